// The ranged controls on the injected clock: a progress bar stores its
// range and value as given and sizes its indicator from them; tracks and
// scroll bars repair their ranges, clamp and snap their values, place the
// thumb and map presses, drags and keys to values; a track bar with a
// TimerInterval reports a burst of changes once; a scroll bar shows the
// parts of its orientation and steps, pages and follows its track.
//
// The parts are plain children named as a style names them: a control finds
// its parts among its children as well as in its style.
//
// [SECTION] Progress bar
// [SECTION] Track values
// [SECTION] Thumb rectangle
// [SECTION] Presses, drags and keys
// [SECTION] The change timer
// [SECTION] Scroll bar

#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_objects.h"
#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene.h"
#include "tests/gui/core/fake_scene.h"
#include "tests/gui/core/test_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

// Builds the controls by hand, names their parts as a style would, and reads back values, sizes
// and event counts. BarsTest registers the classes and shuts the default style out; BarsTimerTest
// adds a clock that moves only when a test steps it. Tables hold the arithmetic of indicator,
// value and thumb, while TrackScene and ScrollParts assemble the larger set-ups for mouse and
// scroll bar tests. Handlers are mostly attached after the set-up calls, so that the counts and
// logs hold only what the test itself caused.
void EnsureClasses()
{
    EnsureRegisteredOnce([](TClassRegistry& r) {
        RegisterZfAni(r);
        RegisterZfShapes(r);
        RegisterZfLayouts(r);
        RegisterZfControls(r);
    });
}

// A part: a rectangle named as the style names it, owned by its parent.
template <class T = TzfRectangle>
T* AddPart(TzfVisualObject& AParent, const char16_t* AName, float AWidth = 10, float AHeight = 10)
{
    auto* part = new T(&AParent);
    part->SetResourceName(AName);
    part->SetWidth(AWidth);
    part->SetHeight(AHeight);
    // Joined last, so the part already has its name and size when the parent first sees it.
    part->SetParent(&AParent);
    return part;
}

// Rectangles are compared as text, so a failed row prints both in full. %g drops trailing zeros,
// which is why the tables can say 43 and not 43.000000.
std::string Text(const TzfRect& R)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g,%g,%g,%g)", R.left, R.top, R.right, R.bottom);
    return buf;
}

// The parts are the test's own children: no style may bring others (the
// Windows build links the default style in).
class BarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureClasses();
        FreeDefaultStyles();
        // Returning false reports that there is no style, so a control finds only the parts the
        // test adds. With a style present, a test of missing parts would find some after all.
        SetZfDefaultStyleSource([](TMemoryStream&) { return false; });
    }
    void TearDown() override { SetZfDefaultStyleSource(nullptr); }
};

// ---------------------------------------------------------------- [SECTION] Progress bar

TEST_F(BarsTest, ProgressBarStoresItsRangeAndValueAsGiven)
{
    TzfProgressBar bar(nullptr);
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Width(), 100);
    EXPECT_EQ(bar.Height(), 20);
    EXPECT_FALSE(bar.CanFocused());
    // Nothing is clamped or repaired: the caller sets the range first.
    bar.SetValue(150);
    bar.SetMin(200);
    bar.SetMax(-5);
    EXPECT_EQ(bar.Value(), 150);
    EXPECT_EQ(bar.Min(), 200);
    EXPECT_EQ(bar.Max(), -5);
    bar.SetValue(-40);
    EXPECT_EQ(bar.Value(), -40);
    // The text is converted to a number on the way in. 12.5 is exact in binary, so the float and
    // the double can be compared for equality.
    bar.SetData(Variant(u"12.5"));
    EXPECT_EQ(bar.Value(), 12.5f);
    EXPECT_EQ(bar.GetData(), Variant(12.5));
}

// The expected size is the groove length, less the groove's margins and the indicator's padding
// along the bar, times (value - min) / (max - min), with that share held between 0 and 1. The
// indicator shows only when the result is above 2, so exactly 2 stays hidden.
struct IndicatorCase {
    const char* name;
    TzfOrientation orientation;
    float min, max, value;
    float grooveLength;
    TzfRect grooveMargins, indicatorPadding;
    float size;   // of the indicator along the bar
    bool visible; // above 2
};

// Two rows traced: with margins 10 and 20 and padding 5 and 5, 200 leaves 160, and half of that is
// 80. In the vertical insets row the top and bottom values count: 200 - 10 - 30 - 5 - 5 = 150, and
// 5 of 10 gives 75.
const IndicatorCase kIndicatorCases[] = {
    {"half of 200", TzfOrientation::zfHorizontal, 0, 100, 50, 200, {}, {}, 100, true},
    {"1 % is 2 wide and hidden", TzfOrientation::zfHorizontal, 0, 100, 1, 200, {}, {}, 2, false},
    {"nothing", TzfOrientation::zfHorizontal, 0, 100, 0, 200, {}, {}, 0, false},
    {"just above 2", TzfOrientation::zfHorizontal, 0, 100, 1.5f, 200, {}, {}, 3, true},
    {"margins and padding come off", TzfOrientation::zfHorizontal, 0, 100, 50, 200, {10, 3, 20, 3}, {5, 1, 5, 1}, 80, true},
    {"shifted range", TzfOrientation::zfHorizontal, 100, 300, 150, 200, {}, {}, 50, true},
    // The value stays as set (the engine reads it back); only the drawn
    // share is kept inside the groove.
    {"overfull draws a full groove", TzfOrientation::zfHorizontal, 0, 100, 150, 200, {}, {}, 200, true},
    {"below Min draws nothing", TzfOrientation::zfHorizontal, 0, 100, -50, 200, {}, {}, 0, false},
    {"vertical half", TzfOrientation::zfVertical, 0, 100, 50, 200, {}, {}, 100, true},
    {"vertical insets", TzfOrientation::zfVertical, 0, 10, 5, 200, {3, 10, 3, 30}, {1, 5, 1, 5}, 75, true},
};

TEST_F(BarsTest, ProgressBarSizesTheIndicatorOfItsOrientation)
{
    for (const auto& c : kIndicatorCases) {
        SCOPED_TRACE(c.name);
        const bool horizontal = c.orientation == TzfOrientation::zfHorizontal;
        TzfProgressBar bar(nullptr);
        // Both grooves and both indicators exist in every row, so the test can also see that the
        // pair of the other orientation is hidden.
        auto* htrack = AddPart(bar, u"htrack", horizontal ? c.grooveLength : 20, horizontal ? 20 : c.grooveLength);
        auto* vtrack = AddPart(bar, u"vtrack", horizontal ? 20 : 20, horizontal ? 20 : c.grooveLength);
        TzfVisualObject* groove = horizontal ? htrack : vtrack;
        groove->Margins()->SetRect(c.grooveMargins);
        // The starting size of 7 appears in no row's result, so an indicator that was never sized
        // can't pass by chance.
        auto* hind = AddPart(bar, u"hindicator", 7, 7);
        auto* vind = AddPart(bar, u"vindicator", 7, 7);
        TzfVisualObject* shown = horizontal ? hind : vind;
        shown->Padding()->SetRect(c.indicatorPadding);
        bar.SetOrientation(c.orientation);
        bar.SetMin(c.min);
        bar.SetMax(c.max);
        bar.SetValue(c.value);
        bar.Realign(); // a value equal to the old one lays nothing out
        EXPECT_EQ(bar.Value(), c.value);
        EXPECT_FLOAT_EQ(horizontal ? shown->Width() : shown->Height(), c.size);
        EXPECT_EQ(shown->Visible(), c.visible);
        EXPECT_FALSE((horizontal ? vind : hind)->Visible()) << "the other indicator is hidden";
        EXPECT_FALSE((horizontal ? vtrack : htrack)->Visible()) << "the other groove is hidden";
        EXPECT_TRUE(groove->Visible());
    }
}

TEST_F(BarsTest, ProgressBarMovesTheIndicatorOnlyWhenTheValueChanges)
{
    TzfProgressBar bar(nullptr);
    AddPart(bar, u"track", 200, 20); // no htrack: the plain groove serves
    auto* ind = AddPart(bar, u"hindicator");
    bar.SetValue(50);
    EXPECT_EQ(ind->Width(), 100);
    // 50 in a range of 0 to 200 would be 50 wide, so the 100 still read below shows that the
    // setter only stores. The same holds for the new Min: 50 would then lie below it and draw
    // nothing.
    bar.SetMax(200);
    EXPECT_EQ(ind->Width(), 100) << "a new Max alone does not move it";
    bar.SetMin(100);
    EXPECT_EQ(ind->Width(), 100) << "nor does a new Min";
    bar.SetValue(50);
    EXPECT_EQ(ind->Width(), 100) << "an unchanged value does nothing";
    bar.SetMin(0);
    // Now the new range takes effect together with the value: 150 of 200 over a groove of 200
    // gives 150.
    bar.SetValue(150);
    EXPECT_EQ(ind->Width(), 150);
    // The range becomes 0 to 0, which has no share to compute. The value 10 differs from the 150
    // before it, so the unchanged width is due to the empty range and not to an ignored request.
    bar.SetMax(0);
    bar.SetMin(0);
    bar.SetValue(10);
    EXPECT_EQ(ind->Width(), 150) << "Max equal to Min keeps the indicator as it was";
}

TEST_F(BarsTest, ProgressBarSwitchedAtRunTimeShowsTheNewGroove)
{
    TzfProgressBar bar(nullptr);
    auto* htrack = AddPart(bar, u"htrack", 200, 20);
    auto* vtrack = AddPart(bar, u"vtrack", 20, 200);
    auto* hind = AddPart(bar, u"hindicator");
    auto* vind = AddPart(bar, u"vindicator");
    bar.SetValue(25);
    EXPECT_TRUE(htrack->Visible());
    EXPECT_FALSE(vtrack->Visible());
    bar.SetOrientation(TzfOrientation::zfVertical);
    // The layout must run after the switch before the sizes are read; the value itself has not
    // changed. 25 of 100 over the vertical groove of 200 gives the height of 50.
    bar.Realign();
    EXPECT_FALSE(htrack->Visible());
    EXPECT_TRUE(vtrack->Visible()) << "the groove hidden before is shown again";
    EXPECT_TRUE(vind->Visible());
    EXPECT_FALSE(hind->Visible());
    EXPECT_EQ(vind->Height(), 50);
}

TEST_F(BarsTest, ProgressBarWithoutPartsOnlyStores)
{
    TzfProgressBar bar(nullptr);
    bar.SetValue(30);
    bar.SetOrientation(TzfOrientation::zfVertical);
    bar.Realign();
    EXPECT_EQ(bar.Value(), 30);
    // A groove without an indicator: still nothing to size.
    AddPart(bar, u"vtrack", 20, 100);
    // The groove is now found but there is no indicator in it, so the missing part has to be
    // tolerated separately from a missing groove.
    bar.SetValue(40);
    EXPECT_EQ(bar.Value(), 40);
}

// ---------------------------------------------------------------- [SECTION] Track values

struct TrackValueCase {
    // The stored value is the given one rounded to a multiple of the frequency, then held between
    // min and max - viewport. A frequency of 0 means no rounding.
    const char* name;
    float min, max, viewport, frequency;
    float given, stored;
    // The same request again: one that differs from the value but is
    // clamped back to it counts as a change again.
    bool reportsAgain;
};

// The rows show where the comparison with the old value sits: after snapping, before clamping. 14
// with frequency 10 snaps to 10, equals the stored 10 and reports nothing the second time. 120 is
// compared as 120, differs from the stored 100, and reports again though it ends at 100. 99 snaps
// to 100, differs from 95, and does the same.
const TrackValueCase kTrackValueCases[] = {
    {"inside", 0, 100, 0, 0, 42.5f, 42.5f, false},
    {"above Max", 0, 100, 0, 0, 120, 100, true},
    {"below Min", 10, 100, 0, 0, -3, 10, true},
    {"viewport limits the top", 0, 100, 20, 0, 95, 80, true},
    {"frequency 10 given 14", 0, 100, 0, 10, 14, 10, false},
    {"frequency 10 given 15: half to even", 0, 100, 0, 10, 15, 20, false},
    {"frequency 10 given 25: half to even", 0, 100, 0, 10, 25, 20, false},
    {"frequency 10 given -15", -100, 100, 0, 10, -15, -20, false},
    {"snapped, then clamped", 0, 95, 0, 10, 99, 95, true},
    {"a viewport filling the range leaves only Min", 50, 60, 10, 0, 55, 50, true},
};

TEST_F(BarsTest, TrackSnapsAndClampsItsValue)
{
    for (const auto& c : kTrackValueCases) {
        SCOPED_TRACE(c.name);
        TzfTrack track(nullptr);
        track.SetMin(c.min);
        track.SetMax(c.max);
        // Set after Min and Max, because the viewport is cut down to the range in force at that
        // moment.
        track.SetViewportSize(c.viewport);
        track.SetFrequency(c.frequency);
        int changes = 0;
        // Attached after the range is set up, so that only the SetValue calls below are counted.
        track.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
        track.SetValue(c.given);
        EXPECT_FLOAT_EQ(track.Value(), c.stored);
        EXPECT_EQ(changes, c.stored != 0 ? 1 : 0);
        track.SetValue(c.given);
        EXPECT_EQ(changes, (c.stored != 0 ? 1 : 0) + (c.reportsAgain ? 1 : 0));
        // The value itself does nothing, unless snapping moves it off
        // (95 with frequency 10 asks for 100, clamped to 95 again).
        track.SetValue(track.Value());
        if (c.frequency == 0) { EXPECT_EQ(changes, (c.stored != 0 ? 1 : 0) + (c.reportsAgain ? 1 : 0)); }
    }
}

TEST_F(BarsTest, TrackRepairsItsRange)
{
    TzfTrack track(nullptr);
    int changes = 0;
    track.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    track.SetValue(90);
    // The highest value is Max - ViewportSize, here 100 - 30 = 70, so the 90 no longer fits. This
    // push counts as the second change, after the one from SetValue(90).
    track.SetViewportSize(30);
    EXPECT_EQ(track.Value(), 70) << "a larger viewport pushes the value down, as a change";
    EXPECT_EQ(changes, 2);

    track.SetMax(50);
    EXPECT_EQ(track.ViewportSize(), 30);
    EXPECT_EQ(track.Value(), 20) << "Max - ViewportSize, stored without an event";
    EXPECT_EQ(changes, 2);

    // The range of 10 is shorter than the viewport of 30, so the viewport is cut to 10 first; the
    // highest value is then 10 - 10 = 0.
    track.SetMax(10);
    EXPECT_EQ(track.ViewportSize(), 10) << "the viewport shrinks to the range";
    EXPECT_EQ(track.Value(), 0);

    track.SetMin(20);
    EXPECT_FLOAT_EQ(track.Min(), 20);
    EXPECT_EQ(track.Value(), 0) << "a new Min does not clamp the value";
    // A track thus never ends up with Max below Min: the tiny gap keeps the range above zero, so a
    // share of it can still be computed.
    track.SetMax(5);
    EXPECT_FLOAT_EQ(track.Max(), 20.001f) << "a Max below Min becomes Min + 0.001";

    track.SetViewportSize(500);
    EXPECT_FLOAT_EQ(track.ViewportSize(), track.Max() - track.Min());

    // Puts the track back to a plain 0 to 100 before the last check; the viewport and frequency go
    // to 0 so that 37 is stored as given. Then 37 / 5 = 7.4 rounds to 7, and 7 * 5 = 35.
    track.SetFrequency(0);
    track.SetMin(0);
    track.SetMax(100);
    track.SetViewportSize(0);
    track.SetValue(37);
    track.SetFrequency(5);
    EXPECT_EQ(track.Value(), 35) << "a new frequency snaps the value at once";
}

// ---------------------------------------------------------------- [SECTION] Thumb rectangle

struct ThumbRectCase {
    // The expected rectangle is text as Text prints it, in the track's own coordinates: left, top,
    // right, bottom.
    const char* name;
    TzfOrientation orientation;
    float width, height;
    float min, max, viewport, value;
    TzfRect parentMargins, thumbPadding;
    const char* rect;
};

// Without a viewport the thumb is a slot, 14 long in these rows, centred on the value: 50 of 100
// gives 50 - 7 = 43. The centre is rounded before the half is taken off, so 20.5 becomes 20 and
// the slot starts at 13. With a viewport the length is its share: 25 of 100 over 200 is 50,
// starting at 30 * 2 = 60. A share of 5 would be 10 long, less than the slot, so the slot is used.
// Side insets are dropped when they leave no width: 4 + 3 on both sides use up all 14.
const ThumbRectCase kThumbRectCases[] = {
    {"slot at the middle", TzfOrientation::zfHorizontal, 100, 15, 0, 100, 0, 50, {}, {}, "(43,0,57,15)"},
    {"slot at Min stays inside", TzfOrientation::zfHorizontal, 100, 15, 0, 100, 0, 0, {}, {}, "(0,0,14,15)"},
    {"slot at Max stays inside", TzfOrientation::zfHorizontal, 100, 15, 0, 100, 0, 100, {}, {}, "(86,0,100,15)"},
    {"offset rounds half to even", TzfOrientation::zfHorizontal, 100, 15, 0, 100, 0, 20.5f, {}, {}, "(13,0,27,15)"},
    {"viewport share", TzfOrientation::zfHorizontal, 200, 15, 0, 100, 25, 30, {}, {}, "(60,0,110,15)"},
    {"viewport share in a shifted range", TzfOrientation::zfHorizontal, 200, 15, 100, 200, 50, 150, {}, {}, "(100,0,200,15)"},
    {"a thin share becomes a slot", TzfOrientation::zfHorizontal, 200, 15, 0, 100, 5, 50, {}, {}, "(93,0,107,15)"},
    {"no range: the whole track", TzfOrientation::zfHorizontal, 100, 15, 0, 0.0f, 0, 0, {}, {}, "(0,0,100,15)"},
    {"insets come off", TzfOrientation::zfHorizontal, 100, 16, 0, 100, 0, 50, {1, 2, 1, 2}, {2, 1, 2, 1}, "(46,3,54,13)"},
    {"too narrow for the side insets", TzfOrientation::zfHorizontal, 100, 16, 0, 100, 0, 50, {4, 0, 4, 0}, {3, 0, 3, 0}, "(43,0,57,16)"},
    {"vertical slot as high as the track is wide", TzfOrientation::zfVertical, 15, 100, 0, 100, 0, 50, {}, {}, "(0,43,15,57)"},
    {"vertical slot at Min", TzfOrientation::zfVertical, 15, 100, 0, 100, 0, 0, {}, {}, "(0,0,15,14)"},
    {"vertical slot at Max", TzfOrientation::zfVertical, 15, 100, 0, 100, 0, 100, {}, {}, "(0,86,15,100)"},
    {"vertical viewport share", TzfOrientation::zfVertical, 15, 200, 0, 100, 25, 75, {}, {}, "(0,150,15,200)"},
    {"vertical insets always come off", TzfOrientation::zfVertical, 15, 100, 0, 100, 0, 50, {1, 2, 1, 2}, {9, 1, 9, 1}, "(0,46,15,54)"},
};

TEST_F(BarsTest, ThumbRectangleTable)
{
    for (const auto& c : kThumbRectCases) {
        SCOPED_TRACE(c.name);
        TzfTrack track(nullptr);
        track.SetWidth(c.width);
        track.SetHeight(c.height);
        track.SetOrientation(c.orientation);
        track.SetMin(c.min);
        track.SetMax(c.max);
        track.SetViewportSize(c.viewport);
        track.SetValue(c.value);
        // Rows without insets get no thumb, which shows that the rectangle can be computed without
        // one. Only the left and top values are tested here, so a new row needs one of them
        // non-zero for its insets to be applied.
        if (c.parentMargins.left || c.parentMargins.top || c.thumbPadding.left || c.thumbPadding.top) {
            // The margins belong to the track and the padding to the thumb; both are taken off. 1
            // + 2 on the left turns 43 into 46.
            track.Margins()->SetRect(c.parentMargins);
            auto* thumb = AddPart<TzfThumb>(track, u"thumb");
            thumb->Padding()->SetRect(c.thumbPadding);
        }
        EXPECT_EQ(Text(track.GetThumbRect()), c.rect);
    }
}

TEST_F(BarsTest, TrackPlacesAndSizesItsThumb)
{
    TzfTrack track(nullptr);
    // Only the width is set; the height of 15 expected below is the track's default. The thumb
    // starts as 30 by 30, so both its sizes have to be overwritten.
    track.SetWidth(200);
    auto* thumb = AddPart<TzfThumb>(track, u"thumb", 30, 30);
    track.SetValue(50);
    EXPECT_EQ(thumb->Track(), &track) << "the lookup links the thumb";
    EXPECT_EQ(thumb->Position()->X(), 93);
    EXPECT_EQ(thumb->Position()->Y(), 0);
    EXPECT_EQ(thumb->Width(), 14);
    EXPECT_EQ(thumb->Height(), 15);
    // 33.3 of 100 over 200 units is 66.6, which is rounded to 67.
    track.SetViewportSize(33.3f);
    EXPECT_EQ(thumb->Width(), 67) << "rounded";
    // A thumb found under another name is no thumb: the track only stores.
    TzfTrack bare(nullptr);
    // The name matches but the type does not: GetThumb accepts only a TzfThumb, so a plain
    // rectangle counts as no thumb.
    AddPart(bare, u"thumb"); // a rectangle
    bare.SetValue(40);
    EXPECT_EQ(bare.GetThumb(), nullptr);
    EXPECT_EQ(bare.Value(), 40);
}

// ---------------------------------------------------------------- [SECTION] Presses, drags and keys

// A track with a thumb in a fake scene, at (10, 10).
struct TrackScene {
    TFakeSceneHost host{400, 200};
    TzfTrackBar* track;
    TzfThumb* thumb;
    std::vector<std::string> log;

    // The handlers capture this, so the object must stay where it was built; a copy would still
    // log into the first one. They are attached last, after the viewport and the layout, so the
    // log starts empty.
    explicit TrackScene(float AViewport = 0, bool ATracking = true)
    {
        auto* root = new TzfVisualObject(&host);
        root->SetWidth(400);
        root->SetHeight(200);
        host.AddObject(root);
        track = new TzfTrackBar(root);
        track->SetParent(root);
        track->Position()->SetPoint({10, 10});
        track->SetWidth(200);
        track->SetHeight(20);
        thumb = AddPart<TzfThumb>(*track, u"thumb");
        track->SetViewportSize(AViewport);
        track->SetTracking(ATracking);
        // Places the thumb before the first press, since the scene decides by position whether the
        // thumb or the groove is hit.
        track->Realign();
        track->OnChange = TNotifyEvent([this](TObject*) { log.push_back("change " + Num(track->Value())); });
        track->OnTracking = TNotifyEvent([this](TObject*) { log.push_back("tracking " + Num(track->Value())); });
    }
    static std::string Num(float A)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", A);
        return buf;
    }
};

TEST_F(BarsTest, PressOnTheGrooveJumpsOrPages)
{
    // x is in the track's coordinates; the scene point adds the track's offset of 10. Without a
    // viewport a press sets the value under the pointer: 50 of 200 units gives 25. With one it
    // moves by the viewport towards the pointer: 10 + 20 = 30 or 50 - 20 = 30. From 70 a page up
    // would give 90, but the top is 100 - 20 = 80.
    struct Case {
        const char* name;
        float viewport, start, x;
        float value;
    } const cases[] = {
        {"jumps to the pointer", 0, 0, 50, 25},
        {"jumps back", 0, 80, 20, 10},
        {"pages up", 20, 10, 150, 30},
        {"pages down", 20, 50, 30, 30},
        {"page clamped at the top", 20, 70, 190, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrackScene s(c.viewport);
        s.track->SetValue(c.start);
        s.log.clear();
        const TzfPoint p{10 + c.x, 12};
        // Past the thumb: the track itself is hit.
        s.host.SendMouseDown(TMouseButton::mbLeft, {}, zfPoint(p.x, 12));
        EXPECT_FLOAT_EQ(s.track->Value(), c.value);
        if (c.viewport == 0) {
            EXPECT_TRUE(s.thumb->Pressed()) << "a slider's press goes on to the thumb";
            EXPECT_EQ(s.thumb->PressPoint().x, c.x) << "with the track's own point";
        } else {
            // A page never turns into a drag: a move while held leaves it.
            EXPECT_FALSE(s.thumb->Pressed());
            EXPECT_TRUE(s.track->Paging());
            s.host.SendMouseMove(TShiftState{TShiftStateFlag::ssLeft}, zfPoint(p.x + 1, 12));
            EXPECT_FLOAT_EQ(s.track->Value(), c.value);
        }
        s.host.SendMouseUp(TMouseButton::mbLeft, {}, p);
        EXPECT_FALSE(s.track->Paging());
        // The press is at the far left, where the left button would move the value in every row,
        // so an unchanged value is a real result.
        s.track->MouseDown(TMouseButton::mbRight, {}, 0, 2);
        EXPECT_FLOAT_EQ(s.track->Value(), c.value) << "the right button moves nothing";
    }
}

TEST_F(BarsTest, DragWithTrackingReportsEveryChange)
{
    TrackScene s(0, true);
    // The press is on the thumb, not on the groove, so it moves nothing and logs nothing; it only
    // fixes the grab point.
    s.host.SendMouseDown(TMouseButton::mbLeft, {}, {10 + 3, 15}); // on the thumb at Min
    EXPECT_TRUE(s.thumb->Pressed());
    EXPECT_TRUE(s.track->GetIsTracking());
    EXPECT_TRUE(s.track->IsFocused()) << "the track takes the focus";
    // The value moves with the pointer from the grab point (3 from Min's
    // place): half a unit per unit.
    s.host.SendMouseMove({}, {10 + 50, 15});
    s.host.SendMouseMove({}, {10 + 100, 40}); // off the track: only x counts
    s.host.SendMouseMove({}, {10 + 300, 15});
    // Released where the last move ended, so the value does not change and the log gains nothing.
    // In the log each tracking event comes before its change event.
    s.host.SendMouseUp(TMouseButton::mbLeft, {}, {10 + 300, 15});
    const std::vector<std::string> expected = {"tracking 23.5", "change 23.5", "tracking 48.5", "change 48.5",
                                               "tracking 100", "change 100"};
    EXPECT_EQ(s.log, expected);
    EXPECT_FALSE(s.thumb->Pressed());
    EXPECT_FALSE(s.track->GetIsTracking());
}

TEST_F(BarsTest, DragWithoutTrackingReportsOnceOnRelease)
{
    TrackScene s(0, false);
    s.host.SendMouseDown(TMouseButton::mbLeft, {}, {10 + 3, 15});
    s.host.SendMouseMove({}, {10 + 50, 15});
    s.host.SendMouseMove({}, {10 + 80, 15});
    const std::vector<std::string> during = {"tracking 23.5", "tracking 38.5"};
    EXPECT_EQ(s.log, during) << "no change while dragging";
    s.host.SendMouseUp(TMouseButton::mbLeft, {}, {10 + 80, 15});
    // The release repeats the tracking event for the value already reached, 77 / 2 = 38.5, and
    // then sends the single change. A handler of OnTracking must therefore accept the same value
    // twice.
    const std::vector<std::string> after = {"tracking 23.5", "tracking 38.5", "tracking 38.5", "change 38.5"};
    EXPECT_EQ(s.log, after) << "exactly one on release";
    EXPECT_FALSE(s.track->Tracking()) << "switched off again";
    EXPECT_EQ(s.track->Value(), 38.5);
}

TEST_F(BarsTest, DragWithAViewportMeasuresFromTheGrabPoint)
{
    TrackScene s(50, true); // range 100 over 200 units: thumb 100 wide at 0
    ASSERT_EQ(s.thumb->Width(), 100);
    s.host.SendMouseDown(TMouseButton::mbLeft, {}, {10 + 40, 15}); // 40 into the thumb
    s.host.SendMouseMove({}, {10 + 60, 15});                        // thumb's left now at 20
    EXPECT_FLOAT_EQ(s.track->Value(), 10);
    // 200 - 40 = 160 units would mean 80, but with a viewport of 50 the highest value is 100 - 50
    // = 50.
    s.host.SendMouseMove({}, {10 + 200, 15});
    EXPECT_FLOAT_EQ(s.track->Value(), 50) << "clamped to Max - ViewportSize";
    s.host.SendMouseUp(TMouseButton::mbLeft, {}, {10 + 200, 15});
}

// NaN compares with nothing: stored, it would poison every later value.
TEST_F(BarsTest, NaNIsRefusedByEveryNumberSetter)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TzfTrack track(nullptr);
    track.SetMax(200);
    track.SetValue(50);
    track.SetFrequency(5);
    // The setters share one signature, so pointers to them can go through a single loop. A new
    // number setter has to be added to the list to be covered.
    for (auto set : {&TzfCustomTrack::SetValue, &TzfCustomTrack::SetMax, &TzfCustomTrack::SetMin,
                     &TzfCustomTrack::SetFrequency, &TzfCustomTrack::SetViewportSize})
        (track.*set)(nan);
    EXPECT_EQ(track.Value(), 50);
    EXPECT_EQ(track.Max(), 200);
    EXPECT_EQ(track.Min(), 0);
    EXPECT_EQ(track.Frequency(), 5);
    EXPECT_EQ(track.ViewportSize(), 0);
    // 61 / 5 = 12.2 rounds to 12, giving 60: range and frequency still work after the refused
    // calls.
    track.SetValue(61);
    EXPECT_EQ(track.Value(), 60) << "later values still snap and clamp";

    // The scroll bar is checked on its own because it has its own setters and does not get them
    // from TzfCustomTrack.
    TzfScrollBar bar(nullptr);
    bar.SetValue(30);
    for (auto set : {&TzfScrollBar::SetValue, &TzfScrollBar::SetMax, &TzfScrollBar::SetMin,
                     &TzfScrollBar::SetViewportSize})
        (bar.*set)(nan);
    EXPECT_EQ(bar.Value(), 30);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Min(), 0);
    EXPECT_EQ(bar.ViewportSize(), 0);
    bar.SetValue(500);
    EXPECT_EQ(bar.Value(), 100);
}

TEST_F(BarsTest, DisabledThumbDoesNotDrag)
{
    TrackScene s;
    s.thumb->SetEnabled(false);
    // Called on the thumb directly, past the scene's search for a target, so it is the thumb's own
    // handling of the disabled state that is tested.
    s.thumb->MouseDown(TMouseButton::mbLeft, {}, 1, 1);
    EXPECT_FALSE(s.thumb->Pressed());
}

TEST_F(BarsTest, KeysStepTheTrack)
{
    // Without a frequency an arrow key steps by 1; with one it steps by the frequency, so 40
    // becomes 45. Up goes the same way as Left and Down the same way as Right, also on a
    // horizontal track.
    struct Case {
        const char* name;
        TKeyCode key;
        float frequency, start, value;
    } const cases[] = {
        {"End", 35, 0, 40, 100},   {"Home", 36, 0, 40, 0},      {"Left", 37, 0, 40, 39},
        {"Up", 38, 0, 40, 39},     {"Right", 39, 0, 40, 41},    {"Down", 40, 0, 40, 41},
        {"Right by the frequency", 39, 5, 40, 45}, {"Left at Min", 37, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzfTrackBar track(nullptr);
        track.SetFrequency(c.frequency);
        track.SetValue(c.start);
        // KeyDown changes the key through a reference, so each row works on a copy. It sets the
        // key to 0 when it has used it, even when the value can't move, as with Left at Min.
        TKeyCode key = c.key;
        WideChar ch = 0;
        track.KeyDown(key, ch, {});
        EXPECT_FLOAT_EQ(track.Value(), c.value);
        EXPECT_EQ(key, 0) << "consumed";
    }
    TzfTrackBar track(nullptr);
    TKeyCode key = 'A';
    WideChar ch = u'a';
    track.KeyDown(key, ch, {});
    EXPECT_EQ(key, 'A') << "other keys are left alone";
}

TEST_F(BarsTest, RightKeyReportsOnceWithTrackingAndTwiceWithout)
{
    for (const bool tracking : {true, false}) {
        SCOPED_TRACE(tracking ? "tracking" : "not tracking");
        TzfTrackBar track(nullptr);
        track.SetTracking(tracking);
        int changes = 0;
        track.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
        TKeyCode key = 39;
        WideChar ch = 0;
        track.KeyDown(key, ch, {});
        // One press without tracking gives two reports, so a handler that must act once per key
        // can't simply count events.
        EXPECT_EQ(changes, tracking ? 1 : 2);
    }
}

// ---------------------------------------------------------------- [SECTION] The change timer

class BarsTimerTest : public BarsTest {
protected:
    // Static because the tick source is a lambda without captures and has no fixture object to
    // read from.
    static inline std::uint32_t Clock = 0;
    void SetUp() override
    {
        BarsTest::SetUp();
        // Reset for every test, so none depends on how far an earlier one stepped the clock.
        Clock = 500000;
        SetZfTickSource([] { return Clock; });
    }
    void TearDown() override
    {
        // The real clock is put back before the base class takes down its part, the reverse of
        // SetUp.
        SetZfTickSource(nullptr);
        BarsTest::TearDown();
    }
    // Steps the clock 10 ms at a time, firing due timers on the way.
    static void Advance(std::uint32_t AMs)
    {
        // The time passes in whole steps of 10, so 25 would advance 30. Timers are looked at after
        // each step, so one can fire up to 10 ms late by this clock.
        for (std::uint32_t t = 0; t < AMs; t += 10) {
            Clock += 10;
            zfProcessTimers();
        }
    }
};

TEST_F(BarsTimerTest, ABurstOfChangesReportsOnceAfterTheInterval)
{
#ifdef _WIN32
    GTEST_SKIP() << "system timers run on the real clock here; the stepped clock drives them natively";
#endif
    TzfTrackBar track(nullptr);
    std::vector<std::uint32_t> reported;
    track.OnChange = TNotifyEvent([&](TObject* ASender) {
        EXPECT_EQ(ASender, &track);
        reported.push_back(Clock);
    });
    // A non-zero interval is what creates the timer; it waits disabled until a change starts it.
    track.SetTimerInterval(300);
    ASSERT_NE(track.ChangeTimer(), nullptr);
    EXPECT_FALSE(track.ChangeTimer()->Enabled()) << "made disabled";
    const std::uint32_t first = Clock;
    // The changes fall at 0, 20, 40, 60 and 80 ms, and the loop ends at 100, well before the
    // interval is over.
    for (int i = 1; i <= 5; ++i) {
        track.SetValue(float(i * 10));
        Advance(20); // five changes within 100 ms
    }
    EXPECT_TRUE(reported.empty());
    Advance(400);
    ASSERT_EQ(reported.size(), 1u);
    // Tells a timer started by the first change from one restarted by every change: the latter
    // would report at 80 + 300 = 380, beyond the upper limit. The 10 ms allowed are one step of
    // the clock.
    EXPECT_GE(reported[0], first + 300);
    EXPECT_LE(reported[0], first + 310) << "measured from the first change";
    EXPECT_EQ(track.Value(), 50);
    EXPECT_FALSE(track.ChangeTimer()->Enabled());

    // Back to 0: reports at once; the timer stays, unused.
    TzfTimer* timer = track.ChangeTimer();
    track.SetTimerInterval(0);
    // No Advance follows, so a second report can only have come straight from SetValue.
    track.SetValue(60);
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_EQ(track.ChangeTimer(), timer);
    EXPECT_FALSE(timer->Enabled());
}

// ---------------------------------------------------------------- [SECTION] Scroll bar

// A scroll bar with both tracks (each with a thumb) and the four arrows.
struct ScrollParts {
    TzfTrack* htrack;
    TzfTrack* vtrack;
    TzfCustomButton* left;
    TzfCustomButton* right;
    TzfCustomButton* top;
    TzfCustomButton* bottom;
    // Adds everything a style would bring, for both orientations at once, so a test can see which
    // parts the bar hides. The parts belong to the bar and go with it; this struct only keeps
    // pointers and must not be used after the bar is gone.
    explicit ScrollParts(TzfScrollBar& ABar)
    {
        htrack = AddPart<TzfTrack>(ABar, u"htrack", 150, 18);
        vtrack = AddPart<TzfTrack>(ABar, u"vtrack", 18, 150);
        AddPart<TzfThumb>(*htrack, u"thumb");
        AddPart<TzfThumb>(*vtrack, u"thumb");
        left = AddPart<TzfSpeedButton>(ABar, u"leftbutton");
        right = AddPart<TzfSpeedButton>(ABar, u"rightbutton");
        top = AddPart<TzfSpeedButton>(ABar, u"topbutton");
        bottom = AddPart<TzfSpeedButton>(ABar, u"bottombutton");
    }
    // Names the visible parts in a fixed order, so one comparison catches a part wrongly shown as
    // well as one wrongly hidden.
    std::string Shown() const
    {
        std::string s;
        const std::pair<const char*, TzfVisualObject*> all[] = {{"htrack", htrack}, {"vtrack", vtrack}, {"left", left},
                                                                {"right", right}, {"top", top}, {"bottom", bottom}};
        for (const auto& [name, part] : all)
            if (part->Visible()) s += std::string(s.empty() ? "" : " ") + name;
        return s;
    }
};

TEST_F(BarsTest, ScrollBarShowsThePartsOfItsOrientation)
{
    TFakeSceneHost host;
    // Placed in a host because the bar's behaviour on a switch depends on the host's DesignTime,
    // which is changed below.
    auto* bar = new TzfScrollBar(&host);
    host.AddObject(bar);
    EXPECT_EQ(bar->Width(), 150);
    EXPECT_EQ(bar->Height(), 18);
    ScrollParts parts(*bar);
    // The parts were added after the bar was made, so a layout has to run before it shows and
    // hides them.
    bar->Realign();
    EXPECT_EQ(parts.Shown(), "htrack left right");
    EXPECT_EQ(bar->Track(), parts.htrack);
    EXPECT_EQ(bar->MinButton(), parts.left);
    EXPECT_EQ(bar->MaxButton(), parts.right);
    // AddPart sets no orientation, so the bar itself must have turned this track, although it is
    // hidden at this point.
    EXPECT_EQ(parts.vtrack->Orientation(), TzfOrientation::zfVertical);
    EXPECT_FALSE(parts.htrack->CanFocused());
    EXPECT_FALSE(parts.left->CanFocused());

    bar->SetOrientation(TzfOrientation::zfVertical);
    EXPECT_EQ(parts.Shown(), "vtrack top bottom");
    EXPECT_EQ(bar->Width(), 150) << "at run time the size stays";
    EXPECT_EQ(bar->Track(), parts.vtrack);

    // The earlier switch left the bar at 150 by 18, so the swap now gives 18 by 150 even though
    // the bar turns horizontal: the swap follows the change, not the new orientation.
    host.DesignTime = true;
    bar->SetOrientation(TzfOrientation::zfHorizontal);
    EXPECT_EQ(bar->Width(), 18) << "in design mode width and height swap";
    EXPECT_EQ(bar->Height(), 150);
    EXPECT_EQ(parts.Shown(), "htrack left right");

    TzfSmallScrollBar small(nullptr);
    EXPECT_EQ(small.Height(), 8);
}

TEST_F(BarsTest, ScrollBarRangeRepair)
{
    TzfScrollBar bar(nullptr);
    std::vector<float> changes;
    bar.OnChange = TNotifyEvent([&](TObject*) { changes.push_back(bar.Value()); });
    bar.SetValue(95);
    bar.SetViewportSize(20);
    EXPECT_EQ(bar.Value(), 80);
    // Unlike the track, which stores the corrected value silently, the scroll bar goes through
    // SetValue and so reports it: 50 - 20 = 30.
    bar.SetMax(50);
    EXPECT_EQ(bar.Value(), 30) << "Max - ViewportSize, through SetValue";
    // 10 - 20 is below Min, so the value is held at 0; the viewport is cut to the range of 10 only
    // after that.
    bar.SetMax(10);
    EXPECT_EQ(bar.Value(), 0) << "clamped to Min, then the viewport shrinks";
    EXPECT_EQ(bar.ViewportSize(), 10);
    // Another difference from the track, whose value stays where it was when Min rises above it.
    bar.SetMin(5);
    EXPECT_EQ(bar.Value(), 5) << "a new Min clamps the value";
    bar.SetMax(1);
    EXPECT_FLOAT_EQ(bar.Max(), 5.001f);
    EXPECT_EQ(bar.Value(), 5);
    bar.SetViewportSize(100);
    // 5.001 has no exact float, so the difference to 5 is only close to 0.001 and needs a
    // tolerance.
    EXPECT_NEAR(bar.ViewportSize(), 0.001f, 1e-6f);
    // A request that differs but clamps back to the value still reports.
    const std::vector<float> expected = {95, 80, 30, 0, 5, 5};
    EXPECT_EQ(changes, expected);
}

TEST_F(BarsTest, ScrollBarStepsPagesAndFollowsItsTrack)
{
    TFakeSceneHost host(300, 100);
    auto* bar = new TzfScrollBar(&host);
    host.AddObject(bar);
    ScrollParts parts(*bar);
    bar->SetViewportSize(25);
    bar->SetSmallChange(5);
    std::vector<float> changes;
    bar->OnChange = TNotifyEvent([&](TObject*) { changes.push_back(bar->Value()); });

    parts.right->Click();
    parts.right->Click();
    parts.left->Click();
    EXPECT_EQ(bar->Value(), 5);
    EXPECT_EQ(parts.htrack->Value(), 5) << "the track takes the bar's value";
    EXPECT_EQ(parts.htrack->ViewportSize(), 25);

    // Called on the track in its own coordinates. 140 lies beyond the thumb, so the value goes up
    // by the viewport: 5 + 25 = 30, and the bar takes it over.
    parts.htrack->MouseDown(TMouseButton::mbLeft, {}, 140, 5); // pages by the viewport
    EXPECT_EQ(bar->Value(), 30);
    parts.htrack->GetThumb()->MouseUp(TMouseButton::mbLeft, {}, 0, 0);
    // The track holds the request at 100 - 25 = 75 and passes it to the bar.
    parts.htrack->SetValue(200);
    EXPECT_EQ(bar->Value(), 75) << "the track's change sets the bar, clamped";
    // One entry per action: bar and track set each other's value, but neither direction comes back
    // as a second report.
    const std::vector<float> expected = {5, 10, 5, 30, 75};
    EXPECT_EQ(changes, expected);

    bar->SetData(Variant(20.0));
    EXPECT_EQ(bar->Value(), 20);
    EXPECT_EQ(bar->GetData(), Variant(20.0));
}

TEST_F(BarsTest, BoundControlsFollowTheValue)
{
    TzfTrack track(nullptr);
    TzfProgressBar bar(nullptr);
    TzfScrollBar scroll(nullptr);
    // Both bars listen to one source, and each takes the value into its own range, here 0 to 100
    // for all three.
    bar.SetBindingSource(&track);
    scroll.SetBindingSource(&track);
    track.SetValue(42);
    EXPECT_EQ(bar.Value(), 42);
    EXPECT_EQ(scroll.Value(), 42);
    // Binding depends on Tracking: the track still stores 43, but the bound bar keeps the 42 it
    // had.
    track.SetTracking(false);
    track.SetValue(43);
    EXPECT_EQ(bar.Value(), 42) << "without tracking nothing is pushed";
}

TEST_F(BarsTest, LoadedControlsApplyMinMaxThenValue)
{
    // Published order: Min before Max before Value, so a stream's value
    // lands inside the range it brings.
    TClassRegistry& r = ClassRegistry();
    // A stream with Max 200 and Value 150 shows the need: if Value came first, a track would clamp
    // it to its default Max of 100, and raising Max afterwards would not bring the 150 back.
    for (const char16_t* cls : {u"TzfTrack", u"TzfTrackBar", u"TzfScrollBar", u"TzfProgressBar"}) {
        SCOPED_TRACE(WideToUtf8(cls));
        const TClassInfo* info = r.FindClass(cls);
        ASSERT_NE(info, nullptr);
        std::vector<WideString> names;
        for (const TPropInfo* p : info->Properties()) names.push_back(p->Name);
        // A name that is not found gives the index one past the last. The final comparison shows
        // that Value is present, and with the two before it that Min and Max are present as well.
        auto at = [&](const char16_t* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
        EXPECT_LT(at(u"Min"), at(u"Max"));
        EXPECT_LT(at(u"Max"), at(u"Value"));
        EXPECT_LT(at(u"Value"), static_cast<std::ptrdiff_t>(names.size()));
    }
}

} // namespace
