// Text controls, labels, buttons, check boxes, radio buttons and the small
// frame buttons under a fake scene host, with their default styles, on a
// stepped clock: clicks from the mouse and the keyboard, double clicks,
// repeat timing, toggling, the radio group rule with its change order,
// label sizing and translation, and what a style without parts leaves.
//
// [SECTION] Clicks
// [SECTION] Repeat and toggle
// [SECTION] Text and labels

#include "framework/forms.h"
#include "gui/controls/zf_controls.h"
#include "tests/gui/controls/controls_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shift state for the moves sent between a press and its release, so that they read as moves with
// the left button still down.
const TShiftState kHeld{TShiftStateFlag::ssLeft};

// Tests share one ordered Log, so an expectation on it checks which events fired, their order and,
// for clicks, their time. Mark is the zero point of those times; a test that moves the clock
// between presses sets it again.
class Buttons : public TControlsFixture {
protected:
    std::vector<std::string> Log;

    // Adds a control and hooks both of its events to Log. The name is copied into a string that
    // the handlers capture by value, so they do not depend on AName staying valid. Double click
    // entries carry no time.
    template <class T>
    T* Logged(const char* AName, float X = 10, float Y = 10)
    {
        T* control = Add<T>(X, Y);
        const std::string name = AName;
        control->OnClick = TNotifyEvent([this, name](TObject*) { Log.push_back(name + " click@" + Now()); });
        control->OnDblClick = TNotifyEvent([this, name](TObject*) { Log.push_back(name + " dblclick"); });
        return control;
    }
    std::string Now() const { return std::to_string(Clock - Mark); }
};

// ---------------------------------------------------------------- [SECTION] Clicks

struct TClickCase {
    const char* Name;
    // d = press inside, o = move outside (held), i = move back inside,
    // u = release where the pointer is, D = second press of a double click,
    // U = release outside.
    const char* Steps;
    // The whole expected Log in order, double click entries included, for a button named "b".
    std::vector<std::string> Clicks;
    bool PressedAtEnd;
};

// Each case plays its Steps one letter at a time on a new button and notes the pressed state after
// every letter. The clock never moves here, so all clicks are stamped 0.
TEST_F(Buttons, ClickTable)
{
    const std::vector<TClickCase> cases = {
        {"press and release inside", "du", {"b click@0"}, false},
        {"released outside", "dU", {}, false},
        {"out and back in", "doiu", {"b click@0"}, false},
        {"double click: two clicks, one OnDblClick", "duDu", {"b click@0", "b dblclick", "b click@0"}, false},
    };
    for (const TClickCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Log.clear();
        auto* b = Logged<TzfButton>("b");
        std::vector<bool> pressed;
        for (const char* s = c.Steps; *s; ++s) {
            switch (*s) {
            case 'd': Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*b)); break;
            // The ssDouble flag is what makes this press a double one; no time needs to pass
            // between the two presses.
            case 'D': Host.SendMouseDown(TMouseButton::mbLeft, {TShiftStateFlag::ssDouble}, Inside(*b)); break;
            case 'o': Host.SendMouseMove(kHeld, Outside(*b)); break;
            case 'i': Host.SendMouseMove(kHeld, Inside(*b)); break;
            // Releases at the host's current pointer position, so the outcome depends on the last
            // move: in "doiu" the step i has brought the pointer back inside, and the release
            // clicks.
            case 'u': Host.SendMouseUp(TMouseButton::mbLeft, {}, Host.MousePos); break;
            case 'U': Host.SendMouseUp(TMouseButton::mbLeft, {}, Outside(*b)); break;
            }
            // One entry per step, so index and letter match: "doiu" gives true, false, true,
            // false, the button rising while the held pointer is outside.
            pressed.push_back(b->IsPressed());
        }
        EXPECT_EQ(Log, c.Clicks);
        EXPECT_EQ(b->IsPressed(), c.PressedAtEnd);
        if (std::string(c.Steps) == "doiu") { EXPECT_EQ(pressed, (std::vector<bool>{true, false, true, false})); }
        // The next case puts its button at the same 10, 10, so this one has to go first.
        delete b;
    }
}

TEST_F(Buttons, KeysClickAndDialogKeysReachDefaultAndCancel)
{
    auto* ok = Logged<TzfButton>("ok", 10, 10);
    auto* cancel = Logged<TzfButton>("cancel", 100, 10);
    ok->SetDefault(true);
    cancel->SetCancel(true);
    // Enter and space on the focused button click it and are used up, so
    // that no Default button takes them as well; the keyboard's repeats
    // of a held key are used up without clicking.
    cancel->SetFocus();
    for (TKeyCode k : {TKeyCode(13), TKeyCode(32)}) {
        // Two keys with two shift states make four key presses, but only the two without ssRepeat
        // click, hence two entries in Log.
        for (const TShiftState shift : {TShiftState{}, TShiftState{TShiftStateFlag::ssRepeat}}) {
            // KeyDown reports a used key by setting it to 0 in place, so every pass needs its own
            // copy of k.
            TKeyCode key = k;
            WideChar ch = 0;
            cancel->KeyDown(key, ch, shift);
            EXPECT_EQ(key, 0) << "the key is used";
        }
    }
    EXPECT_EQ(Log, (std::vector<std::string>{"cancel click@0", "cancel click@0"}));
    Log.clear();
    // Dialog keys: Enter reaches the default button, Escape the cancel one;
    // each is consumed.
    TKeyCode enter = 13;
    // The key goes to Root and not to a button. Focus is still on cancel, so the click on ok shows
    // that the Default flag decides here.
    Root->DialogKey(enter, {});
    TKeyCode escape = 27;
    Root->DialogKey(escape, {});
    EXPECT_EQ(enter, 0);
    EXPECT_EQ(escape, 0);
    EXPECT_EQ(Log, (std::vector<std::string>{"ok click@0", "cancel click@0"}));
}

// The scene's owner is a plain component whose own owner is the form, so the button has to climb
// past inner to find the form that takes the modal result.
TEST_F(Buttons, ModalResultSetsTheFirstFormAmongTheSceneOwners)
{
    TForm form(nullptr);
    // Declared after form, so it is destroyed before the form that owns it.
    TComponent inner(&form);
    Host.SceneOwner = &inner;
    auto* b = Logged<TzfButton>("b");
    b->SetModalResult(mrOk);
    b->Click();
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_EQ(Log, (std::vector<std::string>{"b click@0"}));
    // Without a form it only clicks.
    Host.SceneOwner = nullptr;
    b->Click();
    EXPECT_EQ(Log.size(), 2u);
}

// ---------------------------------------------------------------- [SECTION] Repeat and toggle

struct TRepeatCase {
    const char* Name;
    bool StaysPressed;
    // Milliseconds the clock advances between the press and the release.
    int HoldMs;
    // Expected clicks, with times counted from the press.
    std::vector<std::string> Clicks;
};

// The first repeat comes 500 ms of delay plus one 100 ms interval after the press, and further
// ones every 100 ms. The release inside adds its own click: 1000 ms gives repeats at 600, 700,
// 800, 900 and 1000, then a second entry at 1000.
TEST_F(Buttons, RepeatTable)
{
#ifdef _WIN32
    GTEST_SKIP() << "timers here are the system's, not the stepped clock's";
#endif
    const std::vector<TRepeatCase> cases = {
        {"released within the delay: one click", false, 450, {"s click@450"}},
        {"held 750 ms: 600, 700, then the release", false, 750, {"s click@600", "s click@700", "s click@750"}},
        {"held 1000 ms", false, 1000,
         {"s click@600", "s click@700", "s click@800", "s click@900", "s click@1000", "s click@1000"}},
        {"StaysPressed never repeats", true, 1000, {"s click@1000"}},
    };
    for (const TRepeatCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Log.clear();
        auto* s = Logged<TzfSpeedButton>("s");
        s->SetStaysPressed(c.StaysPressed);
        // Earlier cases have already moved the clock, the first one by 450 + 500 = 950 ms, so the
        // zero point is set again right before the press.
        Mark = Clock;
        Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*s));
        Advance(c.HoldMs);
        Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*s));
        EXPECT_EQ(Log, c.Clicks);
        // Nothing more once released.
        Log.clear();
        // Long enough for several 100 ms intervals, so a repeat still running after the release
        // would show up in Log.
        Advance(500);
        EXPECT_TRUE(Log.empty());
        delete s;
    }
}

TEST_F(Buttons, EachPressStartsAgainWithTheDelayAndTheHeldButtonRepeatsOutsideToo)
{
#ifdef _WIN32
    GTEST_SKIP() << "timers here are the system's, not the stepped clock's";
#endif
    auto* s = Logged<TzfSpeedButton>("s");
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*s));
    // Past the repeat at 600 and short of the one at 700, which then falls due while the pointer
    // is outside.
    Advance(650);
    Host.SendMouseMove(kHeld, Outside(*s));
    EXPECT_FALSE(s->IsPressed());
    Advance(100);
    // At 750 ms the release is outside and adds no click, so Log holds the two repeats alone.
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Outside(*s));
    EXPECT_EQ(Log, (std::vector<std::string>{"s click@600", "s click@700"}));
    Log.clear();
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*s));
    Advance(550);
    EXPECT_TRUE(Log.empty()) << "the second press waits 500 ms and 100 more again";
    Advance(50);
    // Only the count is checked: Mark has not moved since the first press, so this entry's time is
    // 750 + 600 = 1350. The check comes before the release, which would add a click of its own.
    EXPECT_EQ(Log.size(), 1u);
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*s));
}

// Without StaysPressed, IsPressed follows the mouse and a value set from code is dropped. With it,
// each press flips the state.
TEST_F(Buttons, StaysPressedTogglesAndOnlyItTakesIsPressedFromOutside)
{
    auto* b = Logged<TzfButton>("b");
    b->SetIsPressed(true);
    EXPECT_FALSE(b->IsPressed()) << "ignored without StaysPressed";
    b->SetStaysPressed(true);
    const std::vector<bool> expected = {true, true, false, false};
    std::vector<bool> seen;
    for (int i = 0; i < 2; ++i) {
        Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*b));
        Host.SendMouseMove(kHeld, Outside(*b));
        // Read while the held pointer is outside: the state has flipped with the press already
        // and, unlike a plain button's, does not drop when the pointer leaves. The first round
        // gives true and true, the second false and false.
        seen.push_back(b->IsPressed());
        Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*b));
        seen.push_back(b->IsPressed());
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Log.size(), 2u) << "the release inside still clicks";
    // The two rounds left the button up, so this call has a visible effect.
    b->SetIsPressed(true);
    EXPECT_TRUE(b->IsPressed());
}

// IsPressed is ignored while StaysPressed is off, so a loaded button comes up pressed only if
// StaysPressed has been applied first. With False the same IsPressed line has no effect.
TEST_F(Buttons, FormStreamAppliesStaysPressedBeforeIsPressed)
{
    for (const bool stays : {false, true}) {
        SCOPED_TRACE(stays);
        const std::string text = std::string("object B: TzfButton\n  StaysPressed = ") + (stays ? "True" : "False") +
                                 "\n  IsPressed = True\nend\n";
        // The pointer owns the loaded object for one pass; b below only looks into it.
        std::unique_ptr<TzfObject> loaded(LoadText(text));
        auto* b = dynamic_cast<TzfButton*>(loaded.get());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->IsPressed(), stays);
    }
}

TEST_F(Buttons, SetDataTakesAMethodAsOnClickAndIgnoresOtherValues)
{
    auto* b = Logged<TzfButton>("b");
    b->SetText(u"Keep");
    // A string is not a method, so neither the text nor the logging handler changes, and GetData
    // still returns the text.
    b->SetData(Variant(u"Other"));
    EXPECT_EQ(b->GetText(), u"Keep");
    EXPECT_EQ(b->GetData().ToString(), u"Keep");
    b->Click();
    EXPECT_EQ(Log.size(), 1u) << "the code handler stays";
    // A packed method becomes OnClick.
    THandlerOwner owner(nullptr);
    // The packed method replaces the logging handler: the next click raises Calls to 1 while Log
    // stays at one entry.
    b->SetData(owner.Packed());
    b->Click();
    EXPECT_EQ(owner.Calls, 1);
    EXPECT_EQ(Log.size(), 1u);
}

// ---------------------------------------------------------------- [SECTION] Text and labels

TEST_F(Buttons, TextControlPushesTextFontAndAlignIntoItsTextPart)
{
    auto* b = Add<TzfButton>(10, 10);
    b->SetText(u"Install");
    b->SetTextAlign(TzfTextAlign::zfTextAlignFar);
    b->Font()->SetSize(15);
    // This part belongs to the current style. After SetResource it is only compared by address,
    // and the new part is fetched through TextPart again.
    TzfText* part = b->TextPart();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Text(), u"Install");
    EXPECT_EQ(part->HorzTextAlign(), TzfTextAlign::zfTextAlignFar);
    EXPECT_EQ(part->Font()->Size(), 15);
    // A new style shows the same state.
    b->SetResource(u"roundbuttonstyle");
    ASSERT_NE(b->TextPart(), nullptr);
    EXPECT_NE(b->TextPart(), part);
    EXPECT_EQ(b->TextPart()->Text(), u"Install");
    EXPECT_EQ(b->TextPart()->HorzTextAlign(), TzfTextAlign::zfTextAlignFar);
}

TEST_F(Buttons, ForegroundColoursTheTextAndAStyleWithoutPartsKeepsTheText)
{
    auto* label = Add<TzfLabel>(10, 10);
    auto* foreground = dynamic_cast<TzfBrushObject*>(label->FindResource(u"foreground"));
    ASSERT_NE(foreground, nullptr);
    EXPECT_EQ(label->TextPart()->Fill()->GetColor(), foreground->Brush()->GetColor());
    EXPECT_EQ(label->FontFill()->GetColor(), foreground->Brush()->GetColor());

    // This style loads, so StyleObject is set, but it has no text part. The label must then keep
    // the text itself.
    label->SetResource(u"backgroundstyle");
    ASSERT_NE(label->StyleObject(), nullptr);
    EXPECT_EQ(label->TextPart(), nullptr);
    // Emptied first, so that any rectangle found below comes from SetText.
    Host.UpdateRects.clear();
    label->SetText(u"No part");
    EXPECT_EQ(label->GetText(), u"No part");
    EXPECT_FALSE(Host.UpdateRects.empty()) << "it repaints";
}

TEST_F(Buttons, AutoSizeLabelTakesItsTextsSizeOnOneLine)
{
    auto* label = Add<TzfLabel>(10, 10);
    label->SetText(u"A rather long text for the label");
    label->SetAutoSize(true);
    EXPECT_FALSE(label->WordWrap());
    const float wide = label->Width();
    // 120 is the default label width, so the label must have grown to fit.
    EXPECT_GT(wide, 120) << "one line, wider than the default";
    // The same text again sizes nothing: a width set by hand stays.
    label->SetWidth(50);
    label->SetText(u"A rather long text for the label");
    EXPECT_EQ(label->Width(), 50);
    // A changed text measures again, replacing the width of 50 set by hand.
    label->SetText(u"Short");
    EXPECT_LT(label->Width(), wide);
    EXPECT_GT(label->Width(), 0);
}

TEST_F(Buttons, AutoTranslateShowsTheTranslationAtRunTimeOnly)
{
    UseTranslation({{u"Cancel", u"Abbrechen"}});
    auto* run = Add<TzfLabel>(10, 10, u"Cancel");
    EXPECT_EQ(run->GetText(), u"Abbrechen");
    auto* value = Add<TzfValueLabel>(10, 40, u"Cancel");
    EXPECT_EQ(value->GetText(), u"Cancel") << "value labels are not translated";
    // Set before the label is created, since the text is given at creation.
    Host.DesignTime = true;
    auto* designed = Add<TzfLabel>(10, 70, u"Cancel");
    EXPECT_EQ(designed->GetText(), u"Cancel");
}

// A plain TEST without the fixture's host, so the controls are made with no owner and the class
// setup is called by hand.
TEST(ControlDefaults, SizesAndSwitches)
{
    TControlsFixture::EnsureClasses();
    struct TRow {
        const char* Name;
        std::unique_ptr<TzfVisualObject> Control;
        float Width, Height;
        bool Focusable;
    };
    // A plain array, because the rows hold a unique_ptr and cannot be copied, which a vector
    // filled from a braced list would require.
    TRow rows[] = {
        {"label", std::make_unique<TzfLabel>(nullptr), 120, 15, false},
        {"value label", std::make_unique<TzfValueLabel>(nullptr), 120, 15, false},
        {"button", std::make_unique<TzfButton>(nullptr), 80, 22, true},
        {"circle button", std::make_unique<TzfCircleButton>(nullptr), 21, 21, true},
        {"speed button", std::make_unique<TzfSpeedButton>(nullptr), 23, 23, false},
        {"check box", std::make_unique<TzfCheckBox>(nullptr), 120, 19, true},
        {"radio button", std::make_unique<TzfRadioButton>(nullptr), 120, 19, true},
        {"group box", std::make_unique<TzfGroupBox>(nullptr), 120, 100, false},
        {"close button", std::make_unique<TzfCloseButton>(nullptr), 20, 20, false},
        {"size grip", std::make_unique<TzfSizeGrip>(nullptr), 50, 50, false},
        {"expander button", std::make_unique<TzfExpanderButton>(nullptr), 80, 22, false},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.Name);
        EXPECT_EQ(r.Control->Width(), r.Width);
        EXPECT_EQ(r.Control->Height(), r.Height);
        EXPECT_EQ(r.Control->CanFocused(), r.Focusable);
    }
    EXPECT_FALSE(TzfLabel(nullptr).HitTest());
    EXPECT_TRUE(TzfSpeedButton(nullptr).RepeatClick());
    EXPECT_FALSE(TzfValueLabel(nullptr).WordWrap());
    EXPECT_TRUE(TzfCloseButton(nullptr).CloseForm());
    // Index 9 is the size grip row; adding or removing a row above it shifts this index.
    EXPECT_NE(dynamic_cast<IzfSizeGrip*>(rows[9].Control.get()), nullptr);
}

} // namespace
