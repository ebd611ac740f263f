// Every control finds its style in the default style the build converted,
// by its class name (or its parent's), and in it each part it binds, of the
// class it binds. One row per control class; later controls add rows.

#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "tests/gui/controls/controls_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// A part name and a test of its class.
struct TPart {
    const char16_t* Name;
    std::function<bool(TzfObject*)> IsRightKind;
};

template <class T>
TPart PartOf(const char16_t* AName)
{
    return {AName, [](TzfObject* A) { return dynamic_cast<T*>(A) != nullptr; }};
}

struct TRow {
    std::function<TzfControl*()> Make;
    // The entry the class-name rule finds ("speedbuttonstyle" for the HUD
    // speed button, which has none of its own).
    const char16_t* Entry;
    std::vector<TPart> Parts;
};

const std::vector<TRow>& Rows()
{
    const TPart text = PartOf<TzfText>(u"text");
    const TPart foreground = PartOf<TzfBrushObject>(u"foreground");
    const TPart checkmark = PartOf<TzfPath>(u"checkmark");
    // The scroll boxes' viewport, frame and grip.
    const std::vector<TPart> scrollBox = {PartOf<TzfVisualObject>(u"background"), PartOf<TzfLayout>(u"content"),
                                          PartOf<TzfSizeGrip>(u"sizegrip")};
    static const std::vector<TRow> rows = {
        {[] { return new TzfScrollBox(nullptr); }, u"scrollboxstyle", scrollBox},
        {[] { return new TzfVertScrollBox(nullptr); }, u"scrollboxstyle", scrollBox},
        {[] { return new TzfFramedScrollBox(nullptr); }, u"framedscrollboxstyle", scrollBox},
        {[] { return new TzfFramedVertScrollBox(nullptr); }, u"framedscrollboxstyle", scrollBox},
        {[] { return new TzfLabel(nullptr); }, u"labelstyle", {text, foreground}},
        {[] { return new TzfValueLabel(nullptr); }, u"valuelabelstyle", {text, foreground}},
        {[] { return new TzfHudLabel(nullptr); }, u"hudlabelstyle", {text, foreground}},
        {[] { return new TzfButton(nullptr); }, u"buttonstyle", {text}},
        {[] { return new TzfRoundButton(nullptr); }, u"roundbuttonstyle", {text}},
        {[] { return new TzfCircleButton(nullptr); }, u"circlebuttonstyle", {text}},
        {[] { return new TzfSpeedButton(nullptr); }, u"speedbuttonstyle", {text}},
        {[] { return new TzfHudButton(nullptr); }, u"hudbuttonstyle", {text}},
        {[] { return new TzfHudRoundButton(nullptr); }, u"hudroundbuttonstyle", {text}},
        {[] { return new TzfHudCircleButton(nullptr); }, u"hudcirclebuttonstyle", {text}},
        {[] { return new TzfHudSpeedButton(nullptr); }, u"speedbuttonstyle", {text}},
        {[] { return new TzfCheckBox(nullptr); }, u"checkboxstyle", {text, foreground}},
        {[] { return new TzfPathCheckBox(nullptr); }, u"pathcheckboxstyle", {text, foreground, checkmark}},
        {[] { return new TzfHudCheckBox(nullptr); }, u"hudcheckboxstyle", {text, foreground}},
        {[] { return new TzfRadioButton(nullptr); }, u"radiobuttonstyle", {text, foreground}},
        {[] { return new TzfHudRadioButton(nullptr); }, u"hudradiobuttonstyle", {text, foreground}},
        {[] { return new TzfGroupBox(nullptr); }, u"groupboxstyle", {text, foreground}},
        {[] { return new TzfHudGroupBox(nullptr); }, u"hudgroupboxstyle", {text, foreground}},
        {[] { return new TzfCloseButton(nullptr); }, u"closebuttonstyle", {}},
        {[] { return new TzfHudCloseButton(nullptr); }, u"hudclosebuttonstyle", {}},
        {[] { return new TzfSizeGrip(nullptr); }, u"sizegripstyle", {}},
        {[] { return new TzfHudSizeGrip(nullptr); }, u"hudsizegripstyle", {}},
        {[] { return new TzfExpanderButton(nullptr); }, u"expanderbuttonstyle", {}},
    };
    return rows;
}

TEST(StyleParts, EveryControlFindsItsEntryAndItsParts)
{
    TControlsFixture::EnsureClasses();
    TzfObject* styles = TControlsFixture::UseDefaultStyle();
    ASSERT_NE(styles, nullptr);
    for (const TRow& row : Rows()) {
        std::unique_ptr<TzfControl> control(row.Make());
        SCOPED_TRACE(WideToUtf8(row.Entry));
        // The entry is a direct child of the default style's root.
        TzfObject* entry = nullptr;
        for (int i = 0; i < styles->GetChildrenCount() && !entry; ++i)
            if (SameText(styles->GetChild(i)->ResourceName(), row.Entry)) entry = styles->GetChild(i);
        ASSERT_NE(entry, nullptr) << "no entry";
        control->ApplyResource();
        ASSERT_NE(control->StyleObject(), nullptr) << "the lookup found nothing";
        // The clone is of the entry: the same class and the same parts.
        EXPECT_EQ(typeid(*control->StyleObject()), typeid(*entry));
        for (const TPart& part : row.Parts) {
            SCOPED_TRACE(WideToUtf8(part.Name));
            EXPECT_TRUE(part.IsRightKind(entry->FindResource(part.Name))) << "in the entry";
            EXPECT_TRUE(part.IsRightKind(control->FindResource(part.Name))) << "through the control";
        }
    }
}

// The triggers the controls fire are the only state names the entries'
// animations key on, so a misspelt one cannot hide a state.
TEST(StyleParts, EntryTriggersNameOnlyStatesTheControlsFire)
{
    TControlsFixture::EnsureClasses();
    TzfObject* styles = TControlsFixture::UseDefaultStyle();
    ASSERT_NE(styles, nullptr);
    const std::vector<std::string> known = {"IsPressed", "IsMouseOver", "IsChecked", "IsFocused", "IsSelected",
                                            "IsExpanded", "IsOpen", "IsVisible", "IsDragOver"};
    std::function<void(TzfObject&)> walk = [&](TzfObject& AObject) {
        if (auto* animation = dynamic_cast<TzfAnimation*>(&AObject)) {
            const std::string trigger = WideToUtf8(animation->Trigger());
            size_t start = 0;
            while (start < trigger.size()) {
                const size_t end = std::min(trigger.find(';', start), trigger.size());
                const std::string term = trigger.substr(start, end - start);
                const std::string name = term.substr(0, term.find('='));
                EXPECT_NE(std::find(known.begin(), known.end(), name), known.end()) << trigger;
                start = end + 1;
            }
        }
        for (int i = 0; i < AObject.GetChildrenCount(); ++i) walk(*AObject.GetChild(i));
    };
    walk(*styles);
}

} // namespace
