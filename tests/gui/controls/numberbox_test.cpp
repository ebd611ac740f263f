// The number and spin boxes with the default style under a fake scene host:
// value texts in both decimal separators, commits that parse the text back,
// clamping, steps by keys, drags and the spin box's buttons, and which of
// them fire OnChange.

#include "gui/controls/zf_textbox.h"
#include "tests/gui/controls/controls_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The three keys go in as a key code without a character, while Type() sends code 0 with a
// character, so commands and typed text reach the box by separate routes.
constexpr TKeyCode kEnter = 13, kUp = 38, kDown = 40;
using V = TzfValueType;

// Key events go to Host rather than to a box, so a test has to call SetFocus() before it uses
// Key() or Type(). Box() hooks each box it makes to the one counter of the fixture, and a test
// then compares value, shown text and count.
class NumberBox : public TControlsFixture {
protected:
    // Shared by the boxes of one test and not reset between them, so an expected count is a
    // running total.
    int Changes = 0;
    // Taken while the fixture is constructed, before a test body can change the separator.
    TFormatSettings Saved = zfNumberSettings();

    void TearDown() override
    {
        // The number settings live outside the fixture: a comma left behind would change the value
        // texts of tests that run later.
        SetZfNumberSettings(Saved);
        TControlsFixture::TearDown();
    }
    static void UseSeparator(WideChar ASeparator)
    {
        // Begins with default settings, not with Saved, and sets just the separator on top of
        // them.
        TFormatSettings settings;
        settings.DecimalSeparator = ASeparator;
        SetZfNumberSettings(settings);
    }
    template <class T>
    T* Box()
    {
        T* box = Add<T>(10, 10);
        box->OnChange = TNotifyEvent([this](TObject*) { ++Changes; });
        return box;
    }
    void Key(TKeyCode AKey, WideChar AChar = 0) { Host.SendKeyDown(AKey, AChar, {}); }
    void Type(const std::u16string& AText)
    {
        // One key down per UTF-16 unit, with no key up in between.
        for (char16_t c : AText) Key(0, c);
    }
    static std::string Text(TzfTextBox& ABox) { return WideToUtf8(ABox.GetText()); }
};

// Calls the formatting function directly, without a box, so range and focus play no part here. The
// separator is an argument and the shared number settings are left alone.
TEST_F(NumberBox, ValueTexts)
{
    struct TTextCase {
        const char* Name;
        float Value;
        V Type;
        int Digits;
        WideChar Separator;
        const char* Text;
    };
    // Float display rounds and integer display cuts: 3.14159 with three digits gives 3,142, but
    // 2.7 gives 2. Cutting -0.4 leaves a zero whose sign must be dropped. The text of 1e30f is the
    // exact decimal value of the nearest float, so such a value must not pass through an integer
    // on its way to text.
    const TTextCase cases[] = {
        {"a whole float shows no decimals", 3, V::zfValueFloat, 2, u'.', "3"},
        {"a fraction with the dot", 1.5f, V::zfValueFloat, 2, u'.', "1.50"},
        {"a fraction with the comma", 1.5f, V::zfValueFloat, 2, u',', "1,50"},
        {"three digits", 3.14159f, V::zfValueFloat, 3, u',', "3,142"},
        {"negative", -0.75f, V::zfValueFloat, 2, u',', "-0,75"},
        {"integer display truncates", 2.7f, V::zfValueInteger, 2, u'.', "2"},
        {"toward zero", -2.7f, V::zfValueInteger, 2, u'.', "-2"},
        {"no negative zero", -0.4f, V::zfValueInteger, 2, u'.', "0"},
        {"large whole value", 1e9f, V::zfValueInteger, 2, u'.', "1000000000"},
        {"beyond any integer type", 1e30f, V::zfValueInteger, 2, u'.', "1000000015047466219876688855040"},
        {"digits beyond 20 print 20", 0.5f, V::zfValueFloat, 99, u'.', "0.50000000000000000000"},
        {"negative digits print none", 0.25f, V::zfValueFloat, -3, u'.', "0"},
    };
    for (const TTextCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(WideToUtf8(zfValueText(c.Value, c.Type, c.Digits, c.Separator)), c.Text);
    }
}

// Either separator is understood when typing, whichever one is set; the setting decides only how
// the committed value is written back. The table therefore has one value but two texts for each
// case.
TEST_F(NumberBox, CommitsParseEitherSeparatorAndShowTheLocalesOwn)
{
    struct TCommitCase {
        const char* Name;
        const char16_t* Typed;
        V Type;
        float Value;
        const char* Comma; // the text shown with "," as the separator
        const char* Dot;   // with "."
    };
    // Start: the value 4 in the range 0 .. 10.
    const TCommitCase cases[] = {
        {"a comma", u"1,5", V::zfValueFloat, 1.5f, "1,50", "1.50"},
        {"a dot", u"1.5", V::zfValueFloat, 1.5f, "1,50", "1.50"},
        {"a whole number", u"7", V::zfValueFloat, 7, "7", "7"},
        {"integer display keeps the fraction in the value", u"2.7", V::zfValueInteger, 2.7f, "2", "2"},
        {"negative integer display", u"-2.7", V::zfValueInteger, 0, "0", "0"},
        {"above the maximum", u"12", V::zfValueInteger, 10, "10", "10"},
        {"not a number keeps the value", u"1-2", V::zfValueInteger, 4, "4", "4"},
        {"empty keeps the value", u"", V::zfValueInteger, 4, "4", "4"},
        {"letters are not typed", u"x5y", V::zfValueInteger, 5, "5", "5"},
    };
    for (WideChar separator : {u',', u'.'}) {
        // Set before the box is made, so that all texts of the box are written with this
        // separator.
        UseSeparator(separator);
        for (const TCommitCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (separator == u',' ? " (comma)" : " (dot)"));
            auto* box = Box<TzfNumberBox>();
            box->SetValueType(c.Type);
            box->SetValue(4);
            box->SetFocus(); // selects all: typing replaces the text
            // An empty string types nothing and would leave the selected 4 in place. Key 8,
            // Backspace, deletes the selection instead, which empties the box and counts as an
            // edit.
            if (*c.Typed)
                Type(c.Typed);
            else
                Key(8);
            Key(kEnter);
            EXPECT_FLOAT_EQ(box->Value(), c.Value);
            EXPECT_EQ(Text(*box), separator == u',' ? c.Comma : c.Dot);
            delete box;
        }
    }
    // Two separators times nine cases, including those where the value stays 4. The 9 has to
    // follow the table when a case is added.
    EXPECT_EQ(Changes, 2 * 9) << "each commit after typing fires OnChange";
}

// Works on the default range 0 to 10 first, so 25 ends at 10 and -3 at 0.
TEST_F(NumberBox, SetValueClampsAndLeavesAnEqualValueAlone)
{
    auto* box = Box<TzfNumberBox>();
    EXPECT_EQ(Text(*box), "0");
    EXPECT_EQ(box->Max(), 10);
    box->SetValue(25);
    EXPECT_EQ(box->Value(), 10);
    box->SetValue(-3);
    EXPECT_EQ(box->Value(), 0);
    box->SetValue(6);
    box->SetFocus();
    // Not committed: the text is now 9 while the value is still 6, so the next SetValue(6) finds
    // nothing to change.
    Type(u"9");
    box->SetValue(6);
    EXPECT_EQ(Text(*box), "9") << "the same value does not restore an edited text";
    // With Min 5 and Max 1, a value of 8 is first held down to 1 and then lifted to 5. The lower
    // bound has to be applied last for this result.
    box->SetMin(5);
    box->SetMax(1);
    for (float v : {0.f, 3.f, 8.f}) {
        box->SetValue(v);
        EXPECT_EQ(box->Value(), 5) << "Min wins when the bounds cross";
    }
    // A NaN compares false with both bounds, so comparing alone would let it through the clamping.
    box->SetValue(std::nanf(""));
    EXPECT_EQ(box->Value(), 5) << "not a number is no value";
    EXPECT_EQ(Changes, 0) << "setting the value fires nothing";
}

// Steps change value and text at once but do not count as an edit. From 0 with an increment of 2,
// two steps up and one down end at 2.
TEST_F(NumberBox, ArrowKeysStepWithoutMakingAChange)
{
    auto* number = Box<TzfNumberBox>();
    number->SetHorzIncrement(2);
    number->SetFocus();
    Key(kUp);
    Key(kUp);
    Key(kDown);
    EXPECT_EQ(number->Value(), 2);
    EXPECT_EQ(Text(*number), "2");
    Key(kEnter);
    EXPECT_EQ(Changes, 0) << "only typing since the focus came makes Enter fire";
    TKeyCode none = 0;
    WideChar a = u'a';
    // Without the selection the 3 would join the 2 already shown instead of replacing it.
    Host.SendKeyDown(none, a, TShiftState{TShiftStateFlag::ssCtrl}); // Ctrl+A selects the digits
    Type(u"3");
    Key(kUp); // the typed 3 becomes the value first: the step starts from it
    EXPECT_EQ(Text(*number), "5");
    Key(kEnter);
    EXPECT_EQ(number->Value(), 5);
    // The one change comes from Enter after the typed 3; the step from 3 to 5 in between reported
    // nothing.
    EXPECT_EQ(Changes, 1);

    auto* spin = Box<TzfSpinBox>();
    spin->SetValueType(V::zfValueFloat);
    spin->SetIncrement(0.5f);
    spin->SetFocus();
    Key(kUp);
    Key(kUp);
    Key(kUp);
    EXPECT_EQ(spin->Value(), 1.5f);
    EXPECT_EQ(Text(*spin), "1.50");
    Key(kDown);
    EXPECT_EQ(Text(*spin), "1");
    spin->SetValueType(V::zfValueInteger);
    EXPECT_EQ(spin->Increment(), 1) << "whole numbers take whole steps";
    // An increment of 0.5 was raised to 1 by the integer type, but 2 is whole already and survives
    // the way to float and back.
    spin->SetIncrement(2);
    spin->SetValueType(V::zfValueFloat);
    spin->SetValueType(V::zfValueInteger);
    EXPECT_EQ(spin->Increment(), 2);
}

// The buttons are parts of the style, so they must be checked for null before use. Their clicks
// differ from arrow keys in that each one commits and fires OnChange.
TEST_F(NumberBox, SpinButtonsStepAndAlwaysCommit)
{
    auto* spin = Box<TzfSpinBox>();
    ASSERT_NE(spin->MinusButton(), nullptr);
    ASSERT_NE(spin->PlusButton(), nullptr);
    EXPECT_TRUE(spin->PlusButton()->RepeatClick());
    EXPECT_EQ(spin->TextAlign(), TzfTextAlign::zfTextAlignCenter);
    spin->SetMax(2);
    // Starting at 0 with Max 2, the three clicks give 1, 2 and 2.
    for (int i = 0; i < 3; ++i) spin->PlusButton()->Click();
    EXPECT_EQ(spin->Value(), 2) << "stopped at the maximum";
    // Nothing focused the box before: the button's click passed the focus to the box itself.
    EXPECT_TRUE(spin->IsFocused());
    EXPECT_EQ(Changes, 3) << "every click commits, also one that changed nothing";
    spin->MinusButton()->Click();
    EXPECT_EQ(spin->Value(), 1);
    EXPECT_EQ(Text(*spin), "1");
    // A new style lets go of the old buttons and binds its own.
    TzfCustomButton* old = spin->PlusButton();
    spin->SetResource(u"hudspinboxstyle");
    EXPECT_NE(spin->PlusButton(), nullptr);
    // The old pointer is only compared, never followed, because its button belonged to the
    // replaced style.
    EXPECT_NE(spin->PlusButton(), old);
}

// The size of a move does not matter, only its direction: the larger displacement picks the axis,
// and the step is the increment of that axis.
TEST_F(NumberBox, EachDragMoveIsOneStep)
{
    auto* box = Box<TzfNumberBox>();
    box->SetMax(100);
    box->SetValue(50);
    // The host takes absolute points, while the cases are written in the box's own coordinates.
    const auto at = [&](float X, float Y) { return box->LocalToAbsolute(zfPoint(X, Y)); };
    Host.SendMouseDown(TMouseButton::mbLeft, {}, at(50, 10));
    EXPECT_TRUE(box->Pressed());
    EXPECT_FALSE(box->Dragging()) << "a press only drags once the mouse has moved a few units";
    struct TStep {
        const char* Name;
        float X, Y, Value;
        bool Vertical;
    };
    // Displacement is measured from the previous move, not from the press: x = 60 is still right
    // of the press at 50, yet it counts as left after 90. From (60,12) to (61,2) is 1 across and
    // 10 up, so the vertical step of 5 applies and 50 becomes 55.
    const TStep steps[] = {
        {"right, any distance", 90, 12, 51, false},
        {"left", 60, 12, 50, false},
        {"up: the vertical step", 61, 2, 55, true},
        {"down", 61, 20, 50, true},
        {"no displacement: a step to the left", 61, 20, 49, false},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.Name);
        Host.SendMouseMove({}, at(s.X, s.Y));
        EXPECT_EQ(box->Value(), s.Value);
        EXPECT_EQ(box->VerticalDrag(), s.Vertical);
    }
    // The indicator bar runs along the bottom after a horizontal step.
    Host.DirtyRects = {zfRect(0, 0, 600, 400)};
    // Cleared so that only the calls of the following paint are searched.
    Host.Recorder().Log.clear();
    Root->PaintChildren();
    bool bar = false;
    for (const std::string& line : Host.Recorder().Calls("FillRect"))
        bar = bar || line.find("(1,15,99,20)") != std::string::npos;
    EXPECT_TRUE(bar) << "no drag bar among the fills";
    Host.SendMouseUp(TMouseButton::mbLeft, {}, at(61, 20));
    EXPECT_FALSE(box->Dragging());
    // The five steps before the release changed the value without firing.
    EXPECT_EQ(Changes, 1) << "the drag's end commits";
    EXPECT_EQ(Text(*box), "49");
}

TEST_F(NumberBox, DataIsTheValue)
{
    auto* box = Box<TzfNumberBox>();
    box->SetValueType(V::zfValueFloat);
    // 2.25 is exact in a float, so value and text can be compared without a tolerance.
    box->SetData(Variant(2.25));
    EXPECT_EQ(box->Value(), 2.25f);
    EXPECT_EQ(box->GetData().ToString(), u"2.25");
    box->SetData(Variant(u"not a number"));
    EXPECT_EQ(box->Value(), 2.25f);
    THandlerOwner owner(nullptr);
    // A packed handler is data too, but no number, and must leave the value alone.
    box->SetData(owner.Packed());
    EXPECT_EQ(box->Value(), 2.25f);
    // Only Value restores the number from a stream.
    const TPropInfo* text = box->ClassInfo()->FindProperty(u"Text");
    ASSERT_NE(text, nullptr);
    // The text is derived from the value; a plain text box, whose text is its content, does store
    // it.
    EXPECT_FALSE(text->IsStored(*box));
    auto* plain = Box<TzfTextBox>();
    plain->SetText(u"kept");
    EXPECT_TRUE(plain->ClassInfo()->FindProperty(u"Text")->IsStored(*plain));
}

} // namespace

namespace {

// A text typed longer than the box scrolls; the value text that replaces
// it is short, and must show whole, not from the scrolled position (which
// left the box blank, or showing only the value's last digit).
TEST_F(NumberBox, AShortValueTextShowsWholeAfterALongTypedOne)
{
    struct TWay {
        const char* Name;
        TKeyCode Key;
        const char* Text;
    };
    // Both ways parse the eighteen digits and clamp to the default maximum of 10, so both end with
    // the two characters of "10".
    const TWay ways[] = {{"committed by Enter", kEnter, "10"},
                         {"stepped by Up from the typed value, clamped to Max", kUp, "10"}};
    for (const TWay& w : ways) {
        SCOPED_TRACE(w.Name);
        auto* box = Box<TzfNumberBox>();
        box->SetFocus();
        Type(u"123456789012345678");
        // Position 1 means not scrolled. If the text had fitted, the checks below would pass
        // without testing anything.
        ASSERT_GT(box->FirstVisibleChar(), 1) << "the typed text scrolled";
        Key(w.Key);
        EXPECT_EQ(Text(*box), w.Text);
        EXPECT_EQ(box->FirstVisibleChar(), 1);
        // A caret left at the end of the typed text would stand at 18, far beyond the two
        // characters now shown.
        EXPECT_LE(box->CaretPosition(), int(std::string(w.Text).size()));
        Host.DirtyRects = {zfRect(0, 0, 600, 400)};
        Host.Recorder().Log.clear();
        Root->PaintChildren();
        const auto texts = Host.Recorder().Calls("FillText");
        ASSERT_EQ(texts.size(), 1u);
        // The spaces on both sides demand the whole text: a scrolled box that painted only the 0
        // would not match.
        EXPECT_NE(texts[0].find(std::string(" ") + w.Text + " "), std::string::npos) << texts[0];
        // Removed so that the next round again finds exactly one FillText call.
        delete box;
    }
}

} // namespace
