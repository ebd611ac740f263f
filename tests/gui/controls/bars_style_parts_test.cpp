// Every ranged control finds the parts it binds in its entry of the default
// style the build converted: each control is made, takes its style by its
// class name, and its parts are looked up as the control looks them up,
// with the kind the control requires of them.

#include "framework/filer.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_objects.h"
#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene.h"
#include "tests/gui/core/test_registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the converted default style against what the controls need from it. The table test builds
// one control per row through a stored factory, applies its resource, and asks OfKind whether
// every listed part is in the style object with the right kind; a second pass looks the entries up
// under the style root. The other tests go one level deeper, to the styles of the thumbs and to a
// scroll bar moving the track it got from its style. The fixture frees the loaded styles around
// each test, so none depends on what an earlier one loaded.
enum class TPartKind : std::uint8_t { pkVisual, pkThumb, pkTrack };

struct TPart {
    const char16_t* Name;
    TPartKind Kind;
};

// Make is a factory, not a ready control, so the control is built inside the loop, after SetUp has
// registered the classes. Entry plays no part in the first pass, which relies on the control's own
// lookup; it is used only for the search under the style root.
struct TStyleRow {
    const char* Name;
    std::function<TzfControl*()> Make;
    const char16_t* Entry;
    std::vector<TPart> Parts;
};

// A missing part gives false for every kind: pkVisual tests the pointer before using it, and
// dynamic_cast of a null pointer is null.
bool OfKind(TzfObject* APart, TPartKind AKind)
{
    switch (AKind) {
    case TPartKind::pkVisual: return APart && APart->GetVisual();
    case TPartKind::pkThumb: return dynamic_cast<TzfThumb*>(APart) != nullptr;
    case TPartKind::pkTrack: return dynamic_cast<TzfCustomTrack*>(APart) != nullptr;
    }
    return false;
}

// The closure keeps the pointer, not the characters, so the name must outlive the factory; the
// string literals passed here do. An empty name skips SetResource and leaves the control to its
// own default.
template <class T>
std::function<TzfControl*()> Maker(const char16_t* AResource = u"")
{
    return [AResource] {
        auto* c = new T(nullptr);
        if (*AResource) c->SetResource(AResource);
        return c;
    };
}

const std::vector<TPart> kBarParts = {{u"htrack", TPartKind::pkTrack},     {u"vtrack", TPartKind::pkTrack},
                                      {u"leftbutton", TPartKind::pkVisual}, {u"rightbutton", TPartKind::pkVisual},
                                      {u"topbutton", TPartKind::pkVisual},  {u"bottombutton", TPartKind::pkVisual}};
const std::vector<TPart> kThumb = {{u"thumb", TPartKind::pkThumb}};
const std::vector<TPart> kSmallBarParts = {{u"htrack", TPartKind::pkTrack}, {u"vtrack", TPartKind::pkTrack}};

class BarsStyleParts : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureRegisteredOnce([](TClassRegistry& r) {
            RegisterZfAni(r);
        RegisterZfShapes(r);
            RegisterZfControls(r);
            RegisterZfLayouts(r);
        });
        FreeDefaultStyles();
#ifndef _WIN32
        // Natively there are no resources: the converted file stands in.
        SetZfDefaultStyleSource([](TMemoryStream& AStream) {
            // The path comes from the build as narrow text, hence the conversion. Returning true
            // tells the caller that the stream now holds a style.
            AStream.LoadFromFile(Utf8ToWide(DBINST_DEFAULT_STYLE_BIN));
            return true;
        });
#endif
    }
    void TearDown() override
    {
        // Undoes SetUp, so a later test in the same program inherits neither the styles nor the
        // source.
        FreeDefaultStyles();
        SetZfDefaultStyleSource(nullptr);
    }
};

TEST_F(BarsStyleParts, EveryControlFindsItsPartsInItsDefaultEntry)
{
    // A progress bar's grooves need only be visual, while the htrack and vtrack of a scroll bar
    // must be real tracks, because the bar hands them its value and viewport. The last six rows
    // make a plain TzfTrack under the resource names of those inner tracks.
    const TStyleRow rows[] = {
        {"progress bar", Maker<TzfProgressBar>(), u"progressbarstyle",
         {{u"htrack", TPartKind::pkVisual}, {u"vtrack", TPartKind::pkVisual},
          {u"hindicator", TPartKind::pkVisual}, {u"vindicator", TPartKind::pkVisual}}},
        {"track", Maker<TzfTrack>(), u"trackstyle", kThumb},
        {"track bar", Maker<TzfTrackBar>(), u"trackbarstyle", kThumb},
        {"hud track", Maker<TzfHudTrack>(), u"hudtrackstyle", kThumb},
        {"hud track bar", Maker<TzfHudTrackBar>(), u"hudtrackbarstyle", kThumb},
        {"scroll bar", Maker<TzfScrollBar>(), u"scrollbarstyle", kBarParts},
        {"small scroll bar", Maker<TzfSmallScrollBar>(), u"smallscrollbarstyle", kSmallBarParts},
        {"hud scroll bar", Maker<TzfHudScrollBar>(), u"hudscrollbarstyle", kBarParts},
        {"scroll bar's horizontal track", Maker<TzfTrack>(u"scrollbarhtrackstyle"), u"scrollbarhtrackstyle", kThumb},
        {"scroll bar's vertical track", Maker<TzfTrack>(u"scrollbarvtrackstyle"), u"scrollbarvtrackstyle", kThumb},
        {"small bar's horizontal track", Maker<TzfTrack>(u"smallscrollbarhtrackstyle"), u"smallscrollbarhtrackstyle", kThumb},
        {"small bar's vertical track", Maker<TzfTrack>(u"smallscrollbarvtrackstyle"), u"smallscrollbarvtrackstyle", kThumb},
        {"hud bar's horizontal track", Maker<TzfTrack>(u"hudscrollbarhtrackstyle"), u"hudscrollbarhtrackstyle", kThumb},
        {"hud bar's vertical track", Maker<TzfTrack>(u"hudscrollbarvtrackstyle"), u"hudscrollbarvtrackstyle", kThumb},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        std::unique_ptr<TzfControl> control(row.Make());
        // StyleObject is read only after this call. The check after it is an ASSERT because the
        // part loop dereferences the style object.
        control->ApplyResource();
        ASSERT_NE(control->StyleObject(), nullptr) << "no style found";
        for (const TPart& part : row.Parts) {
            SCOPED_TRACE(WideToUtf8(part.Name));
            // The search starts at the style object, not at the control, so only the style can
            // supply the part.
            EXPECT_TRUE(OfKind(control->StyleObject()->FindResource(part.Name), part.Kind));
        }
    }
    // The entries above exist under their own names too, so a sheet of
    // one's own can replace any of them.
    TzfObject* root = LoadDefaultStyles();
    ASSERT_NE(root, nullptr);
    for (const auto& row : rows) EXPECT_NE(root->FindResource(row.Entry), nullptr) << WideToUtf8(row.Entry);
}

TEST_F(BarsStyleParts, TheThumbsOfTheDefaultTracksHaveStylesOfTheirOwn)
{
    for (const char16_t* entry : {u"trackstyle", u"trackbarstyle", u"scrollbarhtrackstyle", u"scrollbarvtrackstyle",
                                  u"hudtrackstyle", u"hudtrackbarstyle", u"hudscrollbarhtrackstyle",
                                  u"hudscrollbarvtrackstyle", u"smallscrollbarhtrackstyle"}) {
        SCOPED_TRACE(WideToUtf8(entry));
        TzfTrack track(nullptr);
        track.SetResource(entry);
        track.ApplyResource();
        TzfThumb* thumb = track.GetThumb();
        ASSERT_NE(thumb, nullptr);
        // An empty resource name would mean that the style leaves the thumb without a style of its
        // own; the name must also lead to a style, which the next two lines check.
        EXPECT_FALSE(thumb->Resource().empty());
        thumb->ApplyResource();
        EXPECT_NE(thumb->StyleObject(), nullptr) << WideToUtf8(thumb->Resource());
    }
}

TEST_F(BarsStyleParts, AScrollBarDrivesTheTracksOfItsDefaultStyle)
{
    TzfScrollBar bar(nullptr);
    // Applied before any value is set: the tracks and buttons read below come from the style, as
    // this bar is given no children.
    bar.ApplyResource();
    bar.SetViewportSize(20);
    bar.SetValue(40);
    TzfCustomTrack* track = bar.Track();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->Orientation(), TzfOrientation::zfHorizontal);
    EXPECT_EQ(track->Value(), 40);
    EXPECT_EQ(track->ViewportSize(), 20);
    ASSERT_NE(bar.MaxButton(), nullptr);
    bar.MaxButton()->Click();
    // SmallChange is left at its default, so one click adds 1 to 40. The top is 100 - 20 = 80, so
    // no clamping hides the step.
    EXPECT_EQ(bar.Value(), 41);
    bar.SetOrientation(TzfOrientation::zfVertical);
    EXPECT_EQ(bar.Track()->Orientation(), TzfOrientation::zfVertical);
    EXPECT_FALSE(bar.MinButton() == nullptr);
}

} // namespace
