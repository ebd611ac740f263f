// Check boxes, radio buttons and the close button: toggling from the mouse
// and the keyboard, TxtOn and TxtOff, the radio group rule with the order
// of its change events, and closing the form.
//
// [SECTION] Check box
// [SECTION] Radio group rule
// [SECTION] Close button

#include "framework/forms.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_objects.h"
#include "tests/gui/controls/controls_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const TShiftState kHeld{TShiftStateFlag::ssLeft};

class Checks : public TControlsFixture {
protected:
    std::vector<std::string> Log;

    template <class T>
    T* Logged(const std::string& AName, float Y, const WideString& AGroup = u"")
    {
        T* control = Add<T>(10, Y, Utf8ToWide(AName));
        if constexpr (std::is_same_v<T, TzfRadioButton>) control->SetGroupName(AGroup);
        control->OnChange = TNotifyEvent([this, AName, control](TObject*) {
            Log.push_back(AName + (control->IsChecked() ? " on" : " off"));
        });
        control->OnClick = TNotifyEvent([this, AName, control](TObject*) {
            Log.push_back(AName + " click" + (control->IsChecked() ? "(on)" : "(off)"));
        });
        return control;
    }
};

// ---------------------------------------------------------------- [SECTION] Check box

TEST_F(Checks, MouseTogglesOnReleaseInsideAfterTheClick)
{
    auto* c = Logged<TzfCheckBox>("c", 10);
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*c));
    EXPECT_TRUE(c->IsPressed());
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*c));
    EXPECT_EQ(Log, (std::vector<std::string>{"c click(off)", "c on"})) << "OnClick sees the old state";
    EXPECT_TRUE(c->IsChecked());
    EXPECT_FALSE(c->IsPressed());

    // Pressed, dragged out and released outside: no change.
    Log.clear();
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*c));
    Host.SendMouseMove(kHeld, Outside(*c));
    EXPECT_FALSE(c->IsPressed());
    Host.SendMouseMove(kHeld, Inside(*c));
    EXPECT_TRUE(c->IsPressed());
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Outside(*c));
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(c->IsChecked());
    EXPECT_FALSE(c->IsPressed());
}

// The box's pressed colour comes from the style's "IsPressed" animations:
// the release must tell them, or the box stays pressed-looking.
TEST_F(Checks, TheBoxLetsGoOfItsPressedLookOnRelease)
{
    auto* c = Logged<TzfCheckBox>("c", 10);
    auto* box = dynamic_cast<TzfRectangle*>(c->FindResource(u"box"));
    ASSERT_NE(box, nullptr);
    const TzfColor normal = box->Fill()->Color();
    // Under Windows the animation timer is the system's: tick it by hand at
    // the stepped clock's time.
    auto settle = [this] {
        Advance(300);
        if (aniThread) aniThread->DoSyncTimer();
    };
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*c));
    settle();
    const TzfColor pressed = box->Fill()->Color();
    EXPECT_NE(pressed, normal);
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*c));
    settle();
    EXPECT_NE(box->Fill()->Color(), pressed);
}

// Enter or Space toggles a check box; Space checks a radio button, the
// least a focusable choice needs. The keys they act on are used up, and a
// held key's repeats do nothing more.
TEST_F(Checks, KeysToggleACheckBoxAndSpaceChecksARadioButton)
{
    auto* c = Logged<TzfCheckBox>("c", 10);
    auto* r = Logged<TzfRadioButton>("r", 40);
    for (TKeyCode k : {TKeyCode(13), TKeyCode(32), TKeyCode(65)}) {
        for (const TShiftState shift : {TShiftState{}, TShiftState{TShiftStateFlag::ssRepeat}}) {
            TKeyCode key = k;
            WideChar ch = 0;
            c->KeyDown(key, ch, shift);
            EXPECT_EQ(key, k == 65 ? 65 : 0);
            key = k;
            r->KeyDown(key, ch, shift);
            EXPECT_EQ(key, k == 32 ? 0 : k);
        }
    }
    EXPECT_EQ(Log, (std::vector<std::string>{"c on", "c off", "r on"}));
    EXPECT_TRUE(r->IsChecked());
}

TEST_F(Checks, TextFollowsTheStateOnlyWithBothTexts)
{
    auto* c = Logged<TzfCheckBox>("own", 10);
    c->SetTxtOn(u"Yes");
    c->SetIsChecked(true);
    EXPECT_EQ(c->GetText(), u"own") << "TxtOff is still empty";
    c->SetTxtOff(u"No");
    EXPECT_EQ(c->GetText(), u"Yes") << "both set: at once";
    c->SetIsChecked(false);
    EXPECT_EQ(c->GetText(), u"No");
    EXPECT_EQ(c->TextPart()->Text(), u"No");
}

TEST_F(Checks, DataIsTheCheckedState)
{
    auto* c = Logged<TzfCheckBox>("c", 10);
    for (const auto& [value, checked] : std::vector<std::pair<Variant, bool>>{
             {Variant(true), true}, {Variant(0), false}, {Variant(u"True"), true}, {Variant(u"false"), false},
             {Variant(1), true}, {Variant(), false}}) {
        c->SetData(value);
        EXPECT_EQ(c->IsChecked(), checked) << WideToUtf8(value.ToString());
        EXPECT_EQ(c->GetData(), Variant(checked));
    }
    // A packed method becomes OnChange and leaves the state alone.
    THandlerOwner owner(nullptr);
    c->SetData(owner.Packed());
    EXPECT_FALSE(c->IsChecked());
    c->SetIsChecked(true);
    EXPECT_EQ(owner.Calls, 1);
}

TEST_F(Checks, PathCheckBoxGivesItsPathToTheCheckmark)
{
    auto* c = Add<TzfPathCheckBox>(10, 10);
    auto* mark = dynamic_cast<TzfPath*>(c->FindResource(u"checkmark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->Data()->Data(), c->Path()->Data());
    TzfPathData other;
    other.SetData(u"M 0,0 L 10,0 L 10,10 Z");
    c->SetPath(&other);
    mark = dynamic_cast<TzfPath*>(c->FindResource(u"checkmark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->Data()->Data(), other.Data());
}

// ---------------------------------------------------------------- [SECTION] Radio group rule

struct TRadioCase {
    const char* Name;
    std::vector<const char16_t*> Groups; // GroupName of a, b, c
    std::vector<bool> Before;            // set quietly, in order, before the log starts
    int Target;
    bool Value;
    std::vector<std::string> Changes;
    std::vector<bool> After;
};

TEST_F(Checks, RadioGroupTable)
{
    const std::vector<TRadioCase> cases = {
        {"checking one unchecks the checked other, the new one fires last", {u"", u"", u""}, {true, false, false},
         2, true, {"a off", "c on"}, {false, false, true}},
        {"the only checked one cannot be unchecked", {u"", u"", u""}, {false, true, false}, 1, false, {},
         {false, true, false}},
        {"groups differing in case do not meet", {u"G", u"g", u"G"}, {false, true, false}, 0, true, {"a on"},
         {true, true, false}},
        {"with another checked member it can be unchecked", {u"", u"", u""}, {true, true, false}, 0, false,
         {"a off"}, {false, true, false}},
        {"alone in its group: checked, never unchecked", {u"x", u"", u""}, {true, false, false}, 0, false, {},
         {true, false, false}},
        {"the same value changes nothing", {u"", u"", u""}, {true, false, false}, 0, true, {}, {true, false, false}},
    };
    for (const TRadioCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Log.clear();
        std::vector<TzfRadioButton*> radios;
        const char* names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) radios.push_back(Logged<TzfRadioButton>(names[i], 10 + 25 * i, c.Groups[i]));
        // Each start state is set while the button is alone in a group of
        // its own, so that an inconsistent start (two checked, as a loading
        // form can leave) can be made too.
        for (int i = 0; i < 3; ++i) {
            if (!c.Before[i]) continue;
            const WideString group = radios[i]->GroupName();
            radios[i]->SetGroupName(u"setup" + IntToStr(i));
            radios[i]->SetIsChecked(true);
            radios[i]->SetGroupName(group);
        }
        Log.clear();
        radios[size_t(c.Target)]->SetIsChecked(c.Value);
        EXPECT_EQ(Log, c.Changes);
        std::vector<bool> after;
        for (auto* r : radios) after.push_back(r->IsChecked());
        EXPECT_EQ(after, c.After);
        for (auto* r : radios) delete r;
    }
}

TEST_F(Checks, ClickingACheckedRadioButtonKeepsItChecked)
{
    auto* a = Logged<TzfRadioButton>("a", 10);
    auto* b = Logged<TzfRadioButton>("b", 40);
    b->SetIsChecked(true);
    Log.clear();
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*a));
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*a));
    EXPECT_EQ(Log, (std::vector<std::string>{"a click(off)", "b off", "a on"}));
    Log.clear();
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*a));
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*a));
    EXPECT_EQ(Log, (std::vector<std::string>{"a click(on)"}));
    EXPECT_TRUE(a->IsChecked());
}

TEST_F(Checks, RadioButtonsUnderOtherParentsNeverMeet)
{
    auto* a = Logged<TzfRadioButton>("a", 10);
    auto* box = Add<TzfGroupBox>(200, 10);
    auto* b = new TzfRadioButton(&Host);
    b->SetParent(box);
    a->SetIsChecked(true);
    b->SetIsChecked(true);
    EXPECT_TRUE(a->IsChecked());
    EXPECT_TRUE(b->IsChecked());
}

// ---------------------------------------------------------------- [SECTION] Close button

TEST_F(Checks, CloseButtonClosesTheFormWhenAskedAndAlwaysFiresItsOnClick)
{
    for (const bool closeForm : {true, false}) {
        SCOPED_TRACE(closeForm);
        TCountingForm form;
        Host.SceneOwner = &form;
        auto* close = Add<TzfCloseButton>(10, 10);
        close->SetCloseForm(closeForm);
        int clicks = 0;
        close->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
        Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*close));
        Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*close));
        EXPECT_EQ(form.Queries, closeForm ? 1 : 0);
        EXPECT_EQ(clicks, 1);
        // A release without a press on it does nothing.
        Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*close));
        EXPECT_EQ(clicks, 1);
        Host.SceneOwner = nullptr;
        delete close;
    }
}

} // namespace
