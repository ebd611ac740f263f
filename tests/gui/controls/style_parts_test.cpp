// Every control finds its style in the default style the build converted,
// by its class name (or its parent's), and in it each part it binds, of the
// class it binds. One row per control class; later controls add rows.

#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_listbox.h"
#include "gui/controls/zf_memo.h"
#include "gui/controls/zf_textbox.h"
#include "gui/core/zf_ani.h"
#include "gui/core/zf_utils.h"
#include "tests/gui/controls/controls_fixture.h"
#include "tests/gui/core/recording_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// A part name and a test of its class.
struct TPart {
    // Not owned. The rows pass string literals, which live as long as the program, so the static
    // table can keep the bare pointer.
    const char16_t* Name;
    // Takes whatever a lookup returned, null included: a missing part answers false just as one of
    // the wrong class does, so callers need no null check first.
    std::function<bool(TzfObject*)> IsRightKind;
};

// The class T disappears into the stored function, which lets parts of different classes sit in
// one vector. A class derived from T passes too, so a row can name a base:
// PartOf<TzfVisualObject>(u"background") accepts a rectangle as well as a plain visual object.
template <class T>
TPart PartOf(const char16_t* AName)
{
    // dynamic_cast of a null pointer gives null, so an absent part comes out as false here and not
    // as a crash.
    return {AName, [](TzfObject* A) { return dynamic_cast<T*>(A) != nullptr; }};
}

// A control of class T; with AResource, one that names its entry, as a
// scroll bar's style names its tracks'.
template <class T>
std::function<TzfControl*()> Make(const char16_t* AResource = nullptr)
{
    // The pointer is captured by value, so the function can be called long after Make has
    // returned, as long as AResource is a literal or lives equally long. Calling it again gives
    // another, separate control.
    return [AResource] {
        // Made without an owner, so whoever calls the function must free the control; the test
        // puts it in a unique_ptr.
        auto* control = new T(nullptr);
        // The name has to be set before ApplyResource runs, since that is when the entry is looked
        // up. With null the control is left to the class-name rule.
        if (AResource) control->SetResource(AResource);
        return control;
    };
}

// A row holds a way to make its control and not the control itself: the table is static, and a
// control kept in it would live until the program ends. To add a control, add a row with its
// entry, its parts and, where needed, its fired triggers.
struct TRow {
    // Returns a new control that the caller owns, with no style applied yet.
    std::function<TzfControl*()> Make;
    // The entry the class-name rule finds ("speedbuttonstyle" for the HUD
    // speed button, which has none of its own).
    const char16_t* Entry;
    // May be empty, as for the panels and size grips; the entry, its class and its triggers are
    // still checked then.
    std::vector<TPart> Parts;
    // Triggers its owner starts by name on it, not properties of its own
    // (the tree item and the expander set IsExpanded on their buttons).
    std::vector<WideString> Fired = {};
};

// The lists shared by several rows are put together first and copied into the table. The table is
// filled on the first call only, while the local lists are built again on each call, so call this
// once per loop and not once per row.
const std::vector<TRow>& Rows()
{
    // Parts that many rows ask for under the same name and class are written once here, so a
    // change to one of them reaches each row that uses it.
    const TPart text = PartOf<TzfText>(u"text");
    const TPart foreground = PartOf<TzfBrushObject>(u"foreground");
    const TPart checkmark = PartOf<TzfPath>(u"checkmark");
    const TPart background = PartOf<TzfVisualObject>(u"background");
    // The scroll boxes' viewport, frame, bars and grip.
    const std::vector<TPart> scrollBox = {
        PartOf<TzfVisualObject>(u"background"), PartOf<TzfLayout>(u"content"),
        PartOf<TzfScrollBar>(u"vscrollbar"),    PartOf<TzfScrollBar>(u"hscrollbar"),
        PartOf<TzfSmallScrollBar>(u"vsmallscrollbar"), PartOf<TzfSmallScrollBar>(u"hsmallscrollbar"),
        PartOf<TzfSizeGrip>(u"sizegrip")};
    // The thumb is the one part asked of the tracks and track bars, whether they find their entry
    // by class name or by a name they are given.
    const std::vector<TPart> thumb = {PartOf<TzfThumb>(u"thumb")};
    const std::vector<TPart> tracks = {PartOf<TzfCustomTrack>(u"htrack"), PartOf<TzfCustomTrack>(u"vtrack")};
    // The full-size bars take both tracks and the four arrows, six parts in all. The small scroll
    // bar's row uses the two tracks alone, so it asks for no arrows.
    std::vector<TPart> bar = tracks;
    // Arrows for both orientations are required at once, because one entry serves the horizontal
    // and the vertical bar.
    for (const char16_t* arrow : {u"leftbutton", u"rightbutton", u"topbutton", u"bottombutton"})
        bar.push_back(PartOf<TzfCustomButton>(arrow));
    // The text boxes draw into their content and take two brushes; the
    // spin boxes add their two buttons.
    const std::vector<TPart> textBox = {PartOf<TzfContent>(u"content"), foreground,
                                        PartOf<TzfBrushObject>(u"selection")};
    // Starts as a copy of the text box's three parts, so a part added to textBox is required of
    // the spin boxes too; with the two buttons it comes to five.
    std::vector<TPart> spinBox = textBox;
    spinBox.push_back(PartOf<TzfCustomButton>(u"minusbutton"));
    spinBox.push_back(PartOf<TzfCustomButton>(u"plusbutton"));
    // The memo is a scroll box that paints its content part and takes the
    // text box's two brushes.
    std::vector<TPart> memo = {PartOf<TzfVisualObject>(u"background"), PartOf<TzfLayout>(u"content"),
                               PartOf<TzfScrollBar>(u"vscrollbar"), PartOf<TzfScrollBar>(u"hscrollbar"),
                               PartOf<TzfSmallScrollBar>(u"vsmallscrollbar"),
                               PartOf<TzfSmallScrollBar>(u"hsmallscrollbar"), foreground,
                               PartOf<TzfBrushObject>(u"selection")};
    // Shared by TzfHudWindow and TzfLayerWindow, whose rows both expect the hudwindowstyle entry.
    const std::vector<TPart> hudWindow = {PartOf<TzfCloseButton>(u"close"), PartOf<TzfSizeGrip>(u"sizegrip"),
                                          PartOf<TzfShape>(u"back"),        PartOf<TzfShape>(u"stroke"),
                                          PartOf<TzfVisualObject>(u"caption"), text, foreground};
    std::vector<TPart> listBox = {PartOf<TzfBrushObject>(u"selection")};
    // Copies each scroll box part except the last, the size grip: with seven parts, i runs from 0
    // to 5. The size grip must therefore stay last in scrollBox. Writing i + 1 < size() instead of
    // i < size() - 1 keeps the unsigned size from wrapping if the list were empty.
    for (size_t i = 0; i + 1 < scrollBox.size(); ++i) listBox.push_back(scrollBox[i]);
    // Only the plain list boxes are asked for the alternating row brush, so it goes into a copy
    // and the HUD rows keep the shorter list.
    std::vector<TPart> plainListBox = listBox;
    plainListBox.push_back(PartOf<TzfBrushObject>(u"AlternatingRowBackground"));
    const std::vector<TPart> listItem = {text, foreground, PartOf<TzfCheckBox>(u"check")};
    // Shorter than the list box's parts: the small scroll bars are not asked for here.
    const std::vector<TPart> comboList = {PartOf<TzfBrushObject>(u"selection"), background,
                                          PartOf<TzfLayout>(u"content"), PartOf<TzfScrollBar>(u"vscrollbar"),
                                          PartOf<TzfScrollBar>(u"hscrollbar")};
    const std::vector<TPart> combo = {background, PartOf<TzfContent>(u"Content")};
    const std::vector<TPart> angleParts = {PartOf<TzfVisualObject>(u"tick"), PartOf<TzfText>(u"text"),
                                           PartOf<TzfText>(u"tracktext")};
    // Static, so the reference returned below stays valid after the call and the controls' makers
    // are stored once. The braces copy the local lists, which are gone when the function returns.
    static const std::vector<TRow> rows = {
        {Make<TzfScrollBox>(), u"scrollboxstyle", scrollBox},
        {Make<TzfVertScrollBox>(), u"scrollboxstyle", scrollBox},
        {Make<TzfFramedScrollBox>(), u"framedscrollboxstyle", scrollBox},
        {Make<TzfFramedVertScrollBox>(), u"framedscrollboxstyle", scrollBox},
        {Make<TzfProgressBar>(), u"progressbarstyle",
         {PartOf<TzfVisualObject>(u"htrack"), PartOf<TzfVisualObject>(u"vtrack"),
          PartOf<TzfVisualObject>(u"hindicator"), PartOf<TzfVisualObject>(u"vindicator")}},
        {Make<TzfTrack>(), u"trackstyle", thumb},
        {Make<TzfTrackBar>(), u"trackbarstyle", thumb},
        {Make<TzfHudTrack>(), u"hudtrackstyle", thumb},
        {Make<TzfHudTrackBar>(), u"hudtrackbarstyle", thumb},
        {Make<TzfScrollBar>(), u"scrollbarstyle", bar},
        {Make<TzfSmallScrollBar>(), u"smallscrollbarstyle", tracks},
        {Make<TzfHudScrollBar>(), u"hudscrollbarstyle", bar},
        {Make<TzfTrack>(u"scrollbarhtrackstyle"), u"scrollbarhtrackstyle", thumb},
        {Make<TzfTrack>(u"scrollbarvtrackstyle"), u"scrollbarvtrackstyle", thumb},
        {Make<TzfTrack>(u"smallscrollbarhtrackstyle"), u"smallscrollbarhtrackstyle", thumb},
        {Make<TzfTrack>(u"smallscrollbarvtrackstyle"), u"smallscrollbarvtrackstyle", thumb},
        {Make<TzfTrack>(u"hudscrollbarhtrackstyle"), u"hudscrollbarhtrackstyle", thumb},
        {Make<TzfTrack>(u"hudscrollbarvtrackstyle"), u"hudscrollbarvtrackstyle", thumb},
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
        {[] { return new TzfExpanderButton(nullptr); }, u"expanderbuttonstyle", {}, {u"IsExpanded"}},
        {[] { return new TzfTreeView(nullptr); },
         u"treeviewstyle",
         {PartOf<TzfBrushObject>(u"selection"), PartOf<TzfVisualObject>(u"background"), PartOf<TzfLayout>(u"content"),
          PartOf<TzfScrollBar>(u"vscrollbar"), PartOf<TzfScrollBar>(u"hscrollbar"),
          PartOf<TzfSmallScrollBar>(u"vsmallscrollbar"), PartOf<TzfSmallScrollBar>(u"hsmallscrollbar")}},
        {[] { return new TzfTreeViewItem(nullptr); },
         u"treeviewitemstyle",
         {text, foreground, PartOf<TzfSpeedButton>(u"button"), PartOf<TzfCheckBox>(u"check")}},
        {[] {
             auto* expander = new TzfSpeedButton(nullptr);
             // By its class name a speed button would find speedbuttonstyle, as its own row shows.
             // The name leads it to the tree's expander entry, which has the arrow part.
             expander->SetResource(u"treeviewexpanderbuttonstyle");
             return expander;
         },
         u"treeviewexpanderbuttonstyle",
         {PartOf<TzfPath>(u"arrow")},
         {u"IsExpanded"}},
        {[] { return new TzfTabItem(nullptr); }, u"tabitemstyle", {text, foreground, background}},
        {[] { return new TzfHudTabItem(nullptr); }, u"hudtabitemstyle", {text, foreground, background}},
        {[] { return new TzfTabControl(nullptr); }, u"tabcontrolstyle", {background}},
        {[] { return new TzfHudTabControl(nullptr); }, u"hudtabcontrolstyle", {background}},
        // The glyph, colour, corner and popup buttons.
        {Make<TzfBitmapButton>(), u"bitmapbuttonstyle", {PartOf<TzfImage>(u"image"), text}},
        {Make<TzfToolButton>(), u"toolbuttonstyle", {PartOf<TzfImage>(u"image"), text}},
        {Make<TzfPathButton>(), u"pathbuttonstyle",
         {PartOf<TzfPath>(u"path"), PartOf<TzfVisualObject>(u"pathowner"), text}},
        {Make<TzfToolPathButton>(), u"toolpathbuttonstyle",
         {PartOf<TzfPath>(u"path"), PartOf<TzfVisualObject>(u"pathowner"), text}},
        {Make<TzfAnimatedButton>(), u"animatedbuttonstyle",
         {PartOf<TzfImage>(u"image"), PartOf<TzfBitmapAnimation>(u"animhoveron"),
          PartOf<TzfBitmapAnimation>(u"animhoveroff"), PartOf<TzfBitmapAnimation>(u"animclickon"),
          PartOf<TzfBitmapAnimation>(u"animclickoff")}},
        {Make<TzfColorButton>(), u"colorbuttonstyle", {PartOf<TzfShape>(u"fill")}},
        {Make<TzfCornerButton>(), u"cornerbuttonstyle", {PartOf<TzfRectangle>(u"Background"), text}},
        {Make<TzfHudCornerButton>(), u"hudcornerbuttonstyle", {PartOf<TzfRectangle>(u"Background"), text}},
        {Make<TzfPopupButton>(), u"popupbuttonstyle", {text}},
        {Make<TzfTextBox>(), u"textboxstyle", textBox},
        {Make<TzfRoundTextBox>(), u"roundtextboxstyle", textBox},
        {Make<TzfHudTextBox>(), u"hudtextboxstyle", textBox},
        {Make<TzfHudRoundTextBox>(), u"hudroundtextboxstyle", textBox},
        {Make<TzfNumberBox>(), u"numberboxstyle", textBox},
        {Make<TzfHudNumberBox>(), u"hudnumberboxstyle", textBox},
        {Make<TzfSpinBox>(), u"spinboxstyle", spinBox},
        {Make<TzfHudSpinBox>(), u"hudspinboxstyle", spinBox},
        {Make<TzfMemo>(), u"memostyle", memo},
        {Make<TzfHudMemo>(), u"hudmemostyle", memo},
        // Windows, panels, bars and the popup box.
        {Make<TzfPanel>(), u"panelstyle", {}},
        {Make<TzfHudPanel>(), u"hudpanelstyle", {}},
        {Make<TzfStatusBar>(), u"statusbarstyle", {PartOf<TzfSizeGrip>(u"sizegrip")}},
        {Make<TzfHudStatusBar>(), u"hudstatusbarstyle", {PartOf<TzfSizeGrip>(u"sizegrip")}},
        {Make<TzfToolBar>(), u"toolbarstyle", {}},
        {Make<TzfPopupBox>(), u"popupboxstyle", {text}},
        {Make<TzfHudPopupBox>(), u"hudpopupboxstyle", {text}},
        {Make<TzfHudWindow>(), u"hudwindowstyle", hudWindow},
        {Make<TzfLayerWindow>(), u"hudwindowstyle", hudWindow},
        // ---- list boxes and combo boxes
        {[] { return new TzfListBox(nullptr); }, u"listboxstyle", plainListBox},
        {[] { return new TzfStringListBox(nullptr); }, u"listboxstyle", plainListBox},
        {[] { return new TzfHorzListBox(nullptr); }, u"listboxstyle", plainListBox},
        {[] { return new TzfHudListBox(nullptr); }, u"hudlistboxstyle", listBox},
        {[] { return new TzfHudHorzListBox(nullptr); }, u"hudlistboxstyle", listBox},
        {[] { return new TzfHudStringListBox(nullptr); }, u"hudlistboxstyle", listBox},
        {[] { return new TzfListBoxItem(nullptr); }, u"listboxitemstyle", listItem},
        {Make<TzfListBoxItem>(u"hudlistboxitemstyle"), u"hudlistboxitemstyle", listItem},
        {[] { return new TzfPropertyItem(nullptr); }, u"propertyitemstyle",
         {text, foreground, PartOf<TzfCheckBox>(u"check"), PartOf<TzfCheckBox>(u"propcheck")}},
        {[] { return new TzfComboListBox(nullptr); }, u"combolistboxstyle", comboList},
        {Make<TzfComboListBox>(u"hudcombolistboxstyle"), u"hudcombolistboxstyle", comboList},
        {[] { return new TzfComboBox(nullptr); }, u"comboboxstyle", combo},
        {[] { return new TzfStringComboBox(nullptr); }, u"comboboxstyle", combo},
        {[] { return new TzfHudComboBox(nullptr); }, u"hudcomboboxstyle", combo},
        {[] { return new TzfHudStringComboBox(nullptr); }, u"hudcomboboxstyle", combo},
        // The splitter, expander, angle button and image control.
        {Make<TzfSplitter>(), u"splitterstyle", {PartOf<TzfVisualObject>(u"grip")}},
        {Make<TzfExpander>(),
         u"expanderstyle",
         {text, foreground, PartOf<TzfExpanderButton>(u"button"), PartOf<TzfCheckBox>(u"checkbox")},
         {u"IsExpanded"}},
        {Make<TzfCheckBox>(u"expandercheckboxstyle"), u"expandercheckboxstyle", {checkmark}},
        {Make<TzfAngleButton>(), u"anglebuttonstyle", angleParts},
        {Make<TzfHudAngleButton>(), u"hudanglebuttonstyle", angleParts},
        {Make<TzfImageControl>(), u"imagecontrolstyle", {PartOf<TzfImage>(u"image")}},
    };
    return rows;
}

// The state names AObject's trigger keys on when it is an animation or an
// effect: "IsMouseOver=true;IsPressed=false" gives IsMouseOver, IsPressed.
std::vector<WideString> TriggerNames(TzfObject& AObject)
{
    // Stays empty for an object that is neither an animation nor an effect; the loop below then
    // does not run and the result is empty.
    WideString trigger;
    if (auto* animation = dynamic_cast<TzfAnimation*>(&AObject)) trigger = animation->Trigger();
    if (auto* effect = dynamic_cast<TzfEffect*>(&AObject)) trigger = effect->Trigger();
    std::vector<WideString> names;
    // Positions in the string count from 1, so the last character is at size() and the loop
    // condition uses <=. Each call to zfWideGetToken moves position past the token it returns,
    // which is what ends the loop.
    int position = 1;
    while (position <= static_cast<int>(trigger.size())) {
        const WideString condition = zfWideGetToken(position, trigger, u";", u"");
        // Empty conditions are dropped. Without an equals sign find gives npos and substr keeps
        // the whole condition, so "IsPressed" and "IsPressed=true" both give IsPressed.
        if (!condition.empty()) names.push_back(condition.substr(0, condition.find(u'=')));
    }
    return names;
}

// Every trigger under AObject names a property of the control it starts
// on: the nearest control inside the entry that holds it, or else AControl.
void ExpectTriggersName(TzfObject& AObject, const TClassInfo& AControl, const std::vector<WideString>& AFired)
{
    // Looks at the objects below AObject, not at AObject itself: each child's triggers are checked
    // first, then the call goes down into that child.
    for (int i = 0; i < AObject.GetChildrenCount(); ++i) {
        TzfObject* child = AObject.GetChild(i);
        for (const WideString& name : TriggerNames(*child))
            if (std::find(AFired.begin(), AFired.end(), name) == AFired.end()) {
                // A name listed in AFired is let through before this point. The check does not
                // stop the test, so one run reports every name that fails in the entry.
                EXPECT_NE(AControl.FindProperty(name), nullptr)
                    << "trigger " << WideToUtf8(name) << " of " << WideToUtf8(AControl.Name());
            }
        // Null for a child that is not a control or whose class is not registered; the class
        // passed in then stays in force for what lies below. Under the tree item's "button" part,
        // for example, triggers are checked against that button's class and not the tree item's.
        const TClassInfo* own = dynamic_cast<TzfControl*>(child) ? ClassRegistry().ClassOf(*child) : nullptr;
        // AFired goes down unchanged, so the names a row excuses are excused inside nested
        // controls as well.
        ExpectTriggersName(*child, own ? *own : AControl, AFired);
    }
}

// Each row is checked from two sides: the entry is found in the style by the name in the table,
// and the control finds its own by its lookup rule. The two results are then compared, part by
// part.
TEST(StyleParts, EveryControlFindsItsEntryAndItsParts)
{
    // Entries with images clone them through the image codec.
    TUseTestClasses testClasses;
    // Comes before the style is loaded and before any ClassOf call, since both work with
    // registered classes.
    TControlsFixture::EnsureClasses();
    TzfObject* styles = TControlsFixture::UseDefaultStyle();
    ASSERT_NE(styles, nullptr);
    for (const TRow& row : Rows()) {
        // Freed at the end of each turn, also when an ASSERT leaves the test early, so a single
        // control is alive at a time. Such an ASSERT ends the whole test, and the rows after it
        // are not tried.
        std::unique_ptr<TzfControl> control(row.Make());
        // Adds the entry's name to each failure in this turn. Rows that share an entry, as
        // TzfListBox and TzfStringListBox do, show the same name.
        SCOPED_TRACE(WideToUtf8(row.Entry));
        // The entry is a direct child of the default style's root.
        TzfObject* entry = nullptr;
        // Stops at the first match. Deeper objects are not searched, so a part that happens to
        // carry an entry's name is not taken for the entry.
        for (int i = 0; i < styles->GetChildrenCount() && !entry; ++i)
            if (SameText(styles->GetChild(i)->ResourceName(), row.Entry)) entry = styles->GetChild(i);
        ASSERT_NE(entry, nullptr) << "no entry";
        // Builds the control's style object; before this call StyleObject and the part lookups
        // through the control have nothing to work on.
        control->ApplyResource();
        // Must stop the test when null, because the typeid below dereferences the pointer, and
        // typeid of a dereferenced null pointer throws.
        ASSERT_NE(control->StyleObject(), nullptr) << "the lookup found nothing";
        // The clone is of the entry: the same class and the same parts.
        EXPECT_EQ(typeid(*control->StyleObject()), typeid(*entry));
        const TClassInfo* controlClass = ClassRegistry().ClassOf(*control);
        ASSERT_NE(controlClass, nullptr);
        // Walks the entry in the style, not the control's copy. The control's class answers for
        // each trigger that is not inside a nested control.
        ExpectTriggersName(*entry, *controlClass, row.Fired);
        for (const TPart& part : row.Parts) {
            SCOPED_TRACE(WideToUtf8(part.Name));
            // Asked twice on purpose: a failure here means the style lacks the part, while a
            // failure only in the next check means the part was lost between the entry and the
            // control.
            EXPECT_TRUE(part.IsRightKind(entry->FindResource(part.Name))) << "in the entry";
            EXPECT_TRUE(part.IsRightKind(control->FindResource(part.Name))) << "through the control";
            // A thumb has no entry under its class name: the track's
            // entry names the one it takes.
            if (auto* thumb = dynamic_cast<TzfThumb*>(control->FindResource(part.Name))) {
                // This thumb belongs to the control's own copy, so styling it leaves the shared
                // entry as it was for later rows.
                thumb->ApplyResource();
                EXPECT_NE(thumb->StyleObject(), nullptr) << "thumb style " << WideToUtf8(thumb->Resource());
            }
        }
    }
}

TEST(StyleParts, AScrollBarDrivesTheTracksAndArrowsOfItsEntry)
{
    TControlsFixture::EnsureClasses();
    ASSERT_NE(TControlsFixture::UseDefaultStyle(), nullptr);
    TzfScrollBar bar(nullptr);
    // The tracks and buttons come from the style, so it has to be applied before any of them can
    // be asked for.
    bar.ApplyResource();
    bar.SetViewportSize(20);
    bar.SetValue(40);
    // Gives the track for the current orientation, so it is asked for again after the orientation
    // changes below and this pointer is not reused.
    TzfCustomTrack* track = bar.Track();
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->Orientation(), TzfOrientation::zfHorizontal);
    EXPECT_EQ(track->Value(), 40);
    EXPECT_EQ(track->ViewportSize(), 20);
    ASSERT_NE(bar.MaxButton(), nullptr);
    // One click on the arrow moves the bar by one step, from 40 to 41, which shows the button is
    // wired to the bar and not just present.
    bar.MaxButton()->Click();
    EXPECT_EQ(bar.Value(), 41);
    bar.SetOrientation(TzfOrientation::zfVertical);
    ASSERT_NE(bar.Track(), nullptr);
    EXPECT_EQ(bar.Track()->Orientation(), TzfOrientation::zfVertical);
    EXPECT_NE(bar.MinButton(), nullptr);
}

// The triggers the controls fire are the only state names the entries'
// animations key on, so a misspelt one cannot hide a state.
TEST(StyleParts, EntryTriggersNameOnlyStatesTheControlsFire)
{
    TControlsFixture::EnsureClasses();
    TzfObject* styles = TControlsFixture::UseDefaultStyle();
    ASSERT_NE(styles, nullptr);
    // A fixed list: a style that keys on a new state needs its name added here, or the walk below
    // reports it.
    const std::vector<WideString> known = {u"IsPressed",  u"IsMouseOver", u"IsChecked", u"IsFocused", u"IsSelected",
                                           u"IsExpanded", u"IsOpen",      u"IsVisible", u"IsDragOver"};
    // A std::function and not auto, because the lambda calls itself by name and needs a declared
    // type for that.
    std::function<void(TzfObject&)> walk = [&](TzfObject& AObject) {
        for (const WideString& name : TriggerNames(AObject))
            EXPECT_NE(std::find(known.begin(), known.end(), name), known.end()) << WideToUtf8(name);
        for (int i = 0; i < AObject.GetChildrenCount(); ++i) walk(*AObject.GetChild(i));
    };
    // Starts at the style's root, so entries that no row in the table mentions are covered too.
    // Only the spelling is checked here; whether the control at hand has the property is the first
    // test's work.
    walk(*styles);
}

} // namespace
