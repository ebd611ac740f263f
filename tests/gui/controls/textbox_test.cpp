// The text box with the default style under a fake scene host, whose
// recording canvas measures every character 7 units wide: caret and click
// mapping, scrolling, word rules, keys, the length limit, the clipboard
// (in memory) and the edit menu (recorded), focus and commits, painting.
// The default style's text box is 100 x 21 with its content inset 4, 2, 4, 2:
// the content runs from x 4 to 96, 92 units, room for 13 characters.
//
// [SECTION] Geometry
// [SECTION] Word rules
// [SECTION] Keys
// [SECTION] The edit menu
// [SECTION] Focus, commits and data
// [SECTION] Painting

#include "framework/clipboard.h"
#include "framework/menus.h"
#include "gui/controls/zf_textbox.h"
#include "tests/gui/controls/controls_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Virtual-key numbers. A row or test that presses one of these sends character 0 with it; typed
// characters and the Ctrl letters go the other way, with key code 0 and the character set.
constexpr TKeyCode kBack = 8, kEnter = 13, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40,
                   kInsert = 45, kDelete = 46;
const TShiftState kNone{};
const TShiftState kShift{TShiftStateFlag::ssShift};
const TShiftState kCtrl{TShiftStateFlag::ssCtrl};
const TShiftState kCtrlShift{TShiftStateFlag::ssCtrl, TShiftStateFlag::ssShift};

// Boxes made here share Clip, Menus and the three counters, so what one box or table row leaves
// behind is still there for the next. Tests reset what they are about to measure.
class TextBox : public TControlsFixture {
protected:
    TMemoryClipboard Clip;
    TRecordingMenuService Menus;
    int Typing = 0, Changes = 0, Tracking = 0;

    // Each box lands at the same place, (10, 10). The table tests therefore delete theirs at the
    // end of a row, and a test that needs two boxes at once moves one away.
    template <class T = TzfTextBox>
    T* Box(const WideString& AText = u"")
    {
        T* box = Add<T>(10, 10);
        // The text goes in before the handlers are attached, so the starting text adds nothing to
        // the counters.
        box->SetText(AText);
        box->OnTyping = TNotifyEvent([this](TObject*) { ++Typing; });
        box->OnChange = TNotifyEvent([this](TObject*) { ++Changes; });
        box->OnChangeTracking = TNotifyEvent([this](TObject*) { ++Tracking; });
        return box;
    }
    // The box focused (which selects everything) and then put into the
    // state a row asks for: a caret, or a selection from AStart of ALength.
    static void Prepare(TzfTextBox& ABox, int AStart, int ALength)
    {
        ABox.SetFocus();
        // Undoes the select-all that focus brings; without it a row asking for a bare caret could
        // start with the whole text selected.
        ABox.SetSelLength(0);
        ABox.SetCaretPosition(AStart);
        if (ALength != 0) {
            // The caret stays at AStart when the selection is set this way: in KeyTable, copying
            // with 1, 2 prepared expects the caret still at 1, and Left from there lands on 0.
            ABox.SetSelStart(AStart);
            ABox.SetSelLength(ALength);
        }
    }
    void Key(TKeyCode AKey, WideChar AChar = 0, TShiftState AShift = {})
    {
        // The key goes through the host and not to a box, so the box under test needs the focus
        // first.
        Host.SendKeyDown(AKey, AChar, AShift);
    }
    void Type(const std::u16string& AText)
    {
        // Each character is its own key press, so the character filter and the length limit judge
        // them one at a time: "1a2b3" with digits allowed leaves "123".
        for (char16_t c : AText) Key(0, c);
    }
    // X counts from the box's left edge, not from the content's; the fixed height of 10 falls
    // inside the content, which runs from 2 to 19.
    static TzfPoint At(TzfTextBox& ABox, float X) { return ABox.LocalToAbsolute(zfPoint(X, 10)); }
};

// ---------------------------------------------------------------- [SECTION] Geometry

TEST_F(TextBox, ContentIsTheStylesContentPart)
{
    TzfTextBox* box = Box(u"abc");
    const TzfRect r = box->ContentRect();
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.top, 2);
    // Right and bottom are edges, not sizes: 100 - 4 and 21 - 2.
    EXPECT_EQ(r.right, 96);
    EXPECT_EQ(r.bottom, 19);
}

// X is in box units, so the rows write 4 + n for n units into the content and 96 - n for n units
// from its right edge. Position is a gap between characters: 0 lies before the first, 6 after the
// last of "abcdef".
struct TClickCase {
    const char* Name;
    TzfTextAlign Align;
    bool Password;
    float X;
    int Position;
};

// A character 7 wide turns at 3.5: X 4 + 3 gives 0 and 4 + 4 gives 1. Aligned far, the text starts
// at 96 - 42 = 54 and its last character spans 89 to 96 with its middle at 92.5, so 93 gives 6 and
// 92 gives 5. For dots, 12 / 5.5 = 2.18 gives 2.
TEST_F(TextBox, ClicksMapToTheNearerSideOfTheCharacterHit)
{
    // "abcdef" is 42 wide; centred it moves right by (92 - 42) / 2 = 25.
    // Password characters are Font.Size / 2 = 5.5 wide.
    const TClickCase cases[] = {
        {"left of the text", TzfTextAlign::zfTextAlignNear, false, 1, 0},
        {"left half of the first", TzfTextAlign::zfTextAlignNear, false, 4 + 3, 0},
        {"right half of the first", TzfTextAlign::zfTextAlignNear, false, 4 + 4, 1},
        {"left half of the second", TzfTextAlign::zfTextAlignNear, false, 4 + 10, 1},
        {"right half of the second", TzfTextAlign::zfTextAlignNear, false, 4 + 11, 2},
        {"past the end", TzfTextAlign::zfTextAlignNear, false, 90, 6},
        {"centred: before the text", TzfTextAlign::zfTextAlignCenter, false, 4 + 20, 0},
        {"centred: right half of the first", TzfTextAlign::zfTextAlignCenter, false, 4 + 25 + 4, 1},
        {"far: right half of the last", TzfTextAlign::zfTextAlignFar, false, 96 - 3, 6},
        {"far: left half of the last", TzfTextAlign::zfTextAlignFar, false, 96 - 4, 5},
        {"password: whole dots counted", TzfTextAlign::zfTextAlignNear, true, 4 + 12, 2},
        {"password: left of the content", TzfTextAlign::zfTextAlignNear, true, 0, 0},
        {"password: past the end", TzfTextAlign::zfTextAlignNear, true, 90, 6},
    };
    for (const TClickCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TzfTextBox* box = Box(u"abcdef");
        box->SetTextAlign(c.Align);
        box->SetPassword(c.Password);
        // The mapping is asked directly first, then through a real press and release, so a failure
        // shows whether the arithmetic or the mouse handling is off.
        EXPECT_EQ(box->GetCoordinatePosition(c.X), c.Position);
        Host.SendMouseDown(TMouseButton::mbLeft, {}, At(*box, c.X));
        Host.SendMouseUp(TMouseButton::mbLeft, {}, At(*box, c.X));
        EXPECT_EQ(box->CaretPosition(), c.Position);
        // Press and release at one point must leave a bare caret, although taking the focus
        // through SetFocus selects the text.
        EXPECT_EQ(box->SelLength(), 0);
        delete box;
    }
}

// Dots of no width leave a click no place to compute: it neither divides
// by zero nor casts an infinity (the sanitizers stop on either).
TEST_F(TextBox, APasswordBoxWithAFontOfNoSizeTakesAClick)
{
    TzfTextBox* box = Box(u"secret");
    box->SetPassword(true);
    // The dot width is half the font size, so it becomes 0 here, and the 30 - 4 = 26 units into
    // the content have nothing to be divided by. The expected answer is position 0.
    box->Font()->SetSize(0);
    Host.SendMouseDown(TMouseButton::mbLeft, {}, At(*box, 30));
    Host.SendMouseUp(TMouseButton::mbLeft, {}, At(*box, 30));
    EXPECT_EQ(box->CaretPosition(), 0);
    // Painting has no expectation of its own; it runs the drawing of the dots at size 0 as well.
    Root->PaintChildren();
}

TEST_F(TextBox, CaretXFollowsTheAlignmentAndThePasswordWidth)
{
    TzfTextBox* box = Box(u"abcdef");
    EXPECT_EQ(box->GetCharX(0), 4);
    EXPECT_EQ(box->GetCharX(2), 4 + 14);
    // Position 6 is the gap after the last character, so a text of six characters has seven valid
    // positions.
    EXPECT_EQ(box->GetCharX(6), 4 + 42);
    box->SetTextAlign(TzfTextAlign::zfTextAlignCenter);
    EXPECT_EQ(box->GetCharX(2), 4 + 14 + 25);
    box->SetTextAlign(TzfTextAlign::zfTextAlignFar);
    // Far alignment moves the text by the whole spare width, 92 - 42 = 50, where centring moves it
    // by half.
    EXPECT_EQ(box->GetCharX(0), 4 + 50);
    box->SetTextAlign(TzfTextAlign::zfTextAlignNear);
    box->SetPassword(true);
    EXPECT_EQ(box->GetCharX(2), 4 + 11);
    // Position 9 is cut to 6, and six dots of 5.5 make 33.
    EXPECT_EQ(box->GetCharX(9), 4 + 33) << "a position beyond the text counts as its end";
    // The caret is drawn one unit left of its place, centred on the line.
    box->SetPassword(false);
    // The caret object is looked at only once the box has the focus; the check for null comes
    // before it is dereferenced.
    box->SetFocus();
    box->SetCaretPosition(3);
    ASSERT_NE(box->Caret(), nullptr);
    // The place of position 3 is 25. A caret 2 wide starting at 24 straddles it, while the input
    // method offset checked below is 25 itself, without the shift.
    EXPECT_EQ(box->Caret()->Position()->X(), 4 + 21 - 1);
    EXPECT_EQ(box->Caret()->Width(), 2);
    EXPECT_TRUE(box->Caret()->Visible());
    // The composition window of an input method opens at the caret.
    EXPECT_EQ(box->GetImeCaretOffset(), zfPoint(4 + 21, 2));
}

// FirstVisibleChar counts characters from 1, caret positions count gaps from 0. With the caret at
// the end of 30 characters and room for 13, the first shown is 30 - 13 + 1 = 18.
TEST_F(TextBox, ScrollingKeepsTheCaretInsideTheContent)
{
    TzfTextBox* box = Box(WideString(30, u'x'));
    box->SetFocus();
    Key(kEnd);
    // 13 characters fit: the 18th through the 30th.
    EXPECT_EQ(box->FirstVisibleChar(), 18);
    // Seventeen characters are scrolled away, so the end lies 13 * 7 = 91 units into the content,
    // just inside its 92.
    EXPECT_EQ(box->GetCharX(30), 4 + 13 * 7);
    box->SetCaretPosition(17);
    // Position 17 is the gap right before character 18, the first one shown, and still the view
    // moves back by one, which brings the character left of the caret into sight.
    EXPECT_EQ(box->FirstVisibleChar(), 17) << "a caret left of the first drawn character scrolls back to it";
    Key(kHome);
    EXPECT_EQ(box->FirstVisibleChar(), 1);
    // A click past the right edge while selecting runs the caret one
    // further, so a held drag keeps scrolling.
    // At x 99 the click maps to the character after the last one shown
    // (its right half is passed), one more for the edge: two per move.
    box->SetCaretPosition(13);
    // With the view unscrolled, X 50 is 46 units in. The seventh character spans 42 to 49 with its
    // middle at 45.5, so the click gives 7, which becomes the anchor of the drag.
    Host.SendMouseDown(TMouseButton::mbLeft, {}, At(*box, 50));
    EXPECT_EQ(box->CaretPosition(), 7);
    EXPECT_EQ(box->FirstVisibleChar(), 1);
    // First move: 95 units in is past the middle of the 14th character (94.5), giving 14, and the
    // edge adds one for 15. The view follows to 15 - 13 + 1 = 3. The next move starts from there
    // and gives 17 and 5, then 19 and 7.
    for (int first : {3, 5, 7}) {
        Host.SendMouseMove({}, At(*box, 99));
        EXPECT_EQ(box->FirstVisibleChar(), first);
        EXPECT_EQ(box->CaretPosition(), first + 12);
    }
    // The start stays at the anchor where the button went down, while the caret has run on to 19.
    EXPECT_EQ(box->SelStart(), 7);
    EXPECT_EQ(box->SelText(), WideString(19 - 7, u'x'));
    Host.SendMouseUp(TMouseButton::mbLeft, {}, At(*box, 99));
    EXPECT_FALSE(box->MouseSelecting());
    // A text that shrinks to fit shows whole again, not from the old
    // scrolled place.
    Key(kEnd);
    // The caret stood at 30, beyond the new text, so it must be cut to the new length of 5 as well
    // as the view reset.
    box->SetText(u"short");
    EXPECT_EQ(box->FirstVisibleChar(), 1);
    EXPECT_EQ(box->CaretPosition(), 5);
}

TEST_F(TextBox, ALongTextIsCrossedInCoarseSteps)
{
    TzfTextBox* box = Box(WideString(2000, u'x'));
    // Drops the calls logged while the box was set up, so that only the measuring caused by the
    // caret move is counted.
    Host.Recorder().Log.clear();
    // The view has to move by 1987 characters. In steps of 500, 100, 50, 10 and 1 that is 3 + 4 +
    // 1 + 3 + 7 = 18 steps.
    box->SetCaretPosition(2000);
    EXPECT_EQ(box->FirstVisibleChar(), 2000 - 13 + 1);
    // Steps of 500, 100, 50 and 10 before single ones: a few dozen
    // measures, where one character at a time would take thousands.
    EXPECT_LT(Host.Recorder().Calls("MeasureText").size(), 150u);
}

// ---------------------------------------------------------------- [SECTION] Word rules

TEST_F(TextBox, WordBeginningsLeftAndRight)
{
    struct TWordCase {
        const char* Name;
        const char16_t* Text;
        // From is a caret position. Right can exceed the text's length by one, as with 15 for a
        // text of 14 and 1 for an empty one, so it is no valid caret position until it is limited.
        int From, Left, Right;
    };
    // In "one two  three" the words start at 0, 4 and 9 and the length is 14. From 3, on a blank,
    // the search passes "two" and stops at 9; from 8 it passes "three" and meets the end.
    // Leftwards, a position already on a word's start goes to the word before, so 4 gives 0.
    const TWordCase cases[] = {
        {"start", u"one two  three", 0, 0, 4},
        {"inside the first word", u"one two  three", 2, 0, 4},
        {"start of the second word", u"one two  three", 4, 0, 9},
        {"inside the second word", u"one two  three", 6, 4, 9},
        {"on a blank: a word must be passed first", u"one two  three", 3, 0, 9},
        {"between the two blanks: to the end", u"one two  three", 8, 4, 14},
        {"inside the last word: the end", u"one two  three", 11, 9, 14},
        {"end", u"one two  three", 14, 9, 15},
        {"trailing blanks stop before the last", u"ab  ", 0, 0, 3},
        {"one word", u"word", 1, 0, 4},
        {"empty", u"", 0, 0, 1},
    };
    for (const TWordCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TzfTextBox* box = Box(c.Text);
        // Both functions take the position as an argument, so neither focus nor a caret has to be
        // prepared.
        EXPECT_EQ(box->GetPrivWordBeging(c.From), c.Left);
        EXPECT_EQ(box->GetNextWordBeging(c.From), c.Right);
        delete box;
    }
}

// ---------------------------------------------------------------- [SECTION] Keys

struct TKeyCase {
    const char* Name;
    const char16_t* Before;
    int Start, Length; // the caret, or the selection from Start
    // Key and Char are alternatives: command keys carry character 0, characters and Ctrl letters
    // carry key code 0.
    TKeyCode Key;
    WideChar Char;
    TShiftState Shift;
    const char16_t* After;
    // SelStart is the lower end of the selection whichever way it was made, so Caret equals it
    // after Shift+Left and lies beyond it after Shift+Right. With nothing selected the two are the
    // same.
    int Caret, SelStart, SelLength, Typing;
};

TEST_F(TextBox, KeyTable)
{
    // The last number is the count of OnTyping calls. Backspace and Delete at a bare caret raise
    // it even where no character goes, a paste raises it once, but deleting or cutting a selection
    // does not raise it.
    const TKeyCase cases[] = {
        {"a character inserts at the caret", u"abc", 1, 0, 0, u'x', kNone, u"axbc", 2, 2, 0, 1},
        {"a character replaces the selection", u"abcd", 1, 2, 0, u'x', kNone, u"axd", 2, 2, 0, 1},
        {"backspace deletes before the caret", u"abc", 2, 0, kBack, 0, kNone, u"ac", 1, 1, 0, 1},
        {"backspace at 0 changes nothing but types", u"abc", 0, 0, kBack, 0, kNone, u"abc", 0, 0, 0, 1},
        {"backspace in an empty box types", u"", 0, 0, kBack, 0, kNone, u"", 0, 0, 0, 1},
        {"delete removes after the caret", u"abc", 1, 0, kDelete, 0, kNone, u"ac", 1, 1, 0, 1},
        {"delete at the end changes nothing", u"abc", 3, 0, kDelete, 0, kNone, u"abc", 3, 3, 0, 1},
        {"delete in an empty box types", u"", 0, 0, kDelete, 0, kNone, u"", 0, 0, 0, 1},
        {"delete removes the selection", u"abcd", 1, 2, kDelete, 0, kNone, u"ad", 1, 1, 0, 0},
        {"shift+delete cuts the selection", u"abcd", 1, 2, kDelete, 0, kShift, u"ad", 1, 1, 0, 0},
        {"left", u"abc", 2, 0, kLeft, 0, kNone, u"abc", 1, 1, 0, 0},
        {"left at 0 stays", u"abc", 0, 0, kLeft, 0, kNone, u"abc", 0, 0, 0, 0},
        {"right", u"abc", 1, 0, kRight, 0, kNone, u"abc", 2, 2, 0, 0},
        {"right at the end stays", u"abc", 3, 0, kRight, 0, kNone, u"abc", 3, 3, 0, 0},
        {"left collapses a selection", u"abcd", 1, 2, kLeft, 0, kNone, u"abcd", 0, 0, 0, 0},
        {"home", u"abc", 2, 0, kHome, 0, kNone, u"abc", 0, 0, 0, 0},
        {"end", u"abc", 1, 0, kEnd, 0, kNone, u"abc", 3, 3, 0, 0},
        {"shift+right selects", u"abc", 1, 0, kRight, 0, kShift, u"abc", 2, 1, 1, 0},
        {"shift+left selects", u"abc", 2, 0, kLeft, 0, kShift, u"abc", 1, 1, 1, 0},
        {"shift+end selects to the end", u"abcd", 1, 0, kEnd, 0, kShift, u"abcd", 4, 1, 3, 0},
        {"shift+home selects to the start", u"abcd", 3, 0, kHome, 0, kShift, u"abcd", 0, 0, 3, 0},
        {"ctrl+left to the word's start", u"one two", 6, 0, kLeft, 0, kCtrl, u"one two", 4, 4, 0, 0},
        {"ctrl+right to the next word", u"one two", 1, 0, kRight, 0, kCtrl, u"one two", 4, 4, 0, 0},
        {"ctrl+shift+right selects a word", u"one two", 0, 0, kRight, 0, kCtrlShift, u"one two", 4, 0, 4, 0},
        {"up does nothing", u"abc", 1, 0, kUp, 0, kNone, u"abc", 1, 1, 0, 0},
        {"down does nothing", u"abc", 1, 0, kDown, 0, kNone, u"abc", 1, 1, 0, 0},
        {"ctrl+a selects all", u"abc", 1, 0, 0, u'a', kCtrl, u"abc", 3, 0, 3, 0},
        {"ctrl+A selects all", u"abc", 1, 0, 0, u'A', kCtrl, u"abc", 3, 0, 3, 0},
        {"ctrl+z is swallowed", u"abc", 1, 0, 0, u'z', kCtrl, u"abc", 1, 1, 0, 0},
        {"ctrl+x cuts", u"abcd", 1, 2, 0, u'x', kCtrl, u"ad", 1, 1, 0, 0},
        {"ctrl+v pastes and types", u"abc", 1, 0, 0, u'v', kCtrl, u"aPbc", 2, 2, 0, 1},
        {"shift+insert pastes and types", u"abc", 3, 0, kInsert, 0, kShift, u"abcP", 4, 4, 0, 1},
        {"ctrl+c copies and keeps", u"abcd", 1, 2, 0, u'c', kCtrl, u"abcd", 1, 1, 2, 0},
        {"ctrl+insert copies and keeps", u"abcd", 1, 2, kInsert, 0, kCtrl, u"abcd", 1, 1, 2, 0},
        {"a control character is not typed", u"abc", 1, 0, 0, u'\x1b', kNone, u"abc", 1, 1, 0, 0},
    };
    for (const TKeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cut and copy rows overwrite the clipboard, so it is filled again for each row; the paste
        // rows rely on finding "P".
        Clip.SetText(u"P");
        TzfTextBox* box = Box(c.Before);
        Prepare(*box, c.Start, c.Length);
        // Earlier rows have raised the shared counter, so it starts from 0 right before the key
        // under test.
        Typing = 0;
        Key(c.Key, c.Char, c.Shift);
        EXPECT_EQ(WideToUtf8(box->GetText()), WideToUtf8(c.After));
        EXPECT_EQ(box->CaretPosition(), c.Caret);
        EXPECT_EQ(box->SelStart(), c.SelStart);
        EXPECT_EQ(box->SelLength(), c.SelLength);
        EXPECT_EQ(Typing, c.Typing);
        delete box;
    }
}

TEST_F(TextBox, CopyAndCutFillTheClipboard)
{
    TzfTextBox* box = Box(u"catalogue");
    Prepare(*box, 0, 3);
    Key(0, u'c', kCtrl);
    EXPECT_EQ(WideToUtf8(Clip.GetText()), "cat");
    Prepare(*box, 3, 3);
    // Characters 3 to 6 of "catalogue" are "alo", which leaves "cat" and "gue".
    Key(kDelete, 0, kShift);
    EXPECT_EQ(WideToUtf8(Clip.GetText()), "alo");
    EXPECT_EQ(WideToUtf8(box->GetText()), "catgue");
    // Nothing selected: the clipboard keeps what it had.
    const int sets = Clip.SetCount;
    Prepare(*box, 2, 0);
    Key(0, u'c', kCtrl);
    // The number of writes is compared and not the text, because writing the same text again would
    // otherwise go unnoticed.
    EXPECT_EQ(Clip.SetCount, sets);
    // A clipboard that refuses the text: the cut keeps the text.
    Prepare(*box, 0, 3);
    Clip.FailNextSet = true;
    // The copy has to come before the removal. In the other order the exception would arrive after
    // the selected text was gone from the box and had not reached the clipboard.
    EXPECT_THROW(box->CutToClipboard(), EClipboardException);
    EXPECT_EQ(WideToUtf8(box->GetText()), "catgue");
}

TEST_F(TextBox, AllowedCharactersFilterTypingOnly)
{
    TzfTextBox* box = Box();
    box->SetAllowedChars(u"0123456789");
    box->SetFocus();
    Type(u"1a2b3");
    EXPECT_EQ(WideToUtf8(box->GetText()), "123");
    // From "123" with the caret at 3, Left goes to 2, Backspace takes the "2" and Delete the "3".
    // The filter does not stand in the way of these keys.
    Key(kLeft);
    Key(kBack);
    Key(kDelete);
    EXPECT_EQ(WideToUtf8(box->GetText()), "1");
    // The Ctrl letters are shortcuts, not typing: Ctrl+V pastes as the
    // Insert key and the menu do (unfiltered).
    Clip.SetText(u"x9");
    // The letter v is not among the allowed digits, so a filter applied before the shortcut was
    // recognised would swallow the paste.
    Key(0, u'v', kCtrl);
    EXPECT_EQ(WideToUtf8(box->GetText()), "1x9");
    Key(kInsert, 0, kShift);
    EXPECT_EQ(WideToUtf8(box->GetText()), "1x9x9");
}

TEST_F(TextBox, MaximumLengthRefusesAnInsertionWhole)
{
    TzfTextBox* box = Box(u"abc");
    // The text already has the three characters allowed, so only an insertion that replaces at
    // least as much as it adds can succeed.
    box->SetMaxLength(3);
    Prepare(*box, 3, 0);
    Type(u"d");
    EXPECT_EQ(WideToUtf8(box->GetText()), "abc");
    Prepare(*box, 1, 1);
    Clip.SetText(u"xy");
    Key(0, u'v', kCtrl);
    EXPECT_EQ(WideToUtf8(box->GetText()), "abc") << "pasting two characters over one would make four";
    EXPECT_EQ(box->SelLength(), 0) << "a refused insertion collapses the selection";
    // One character over one selected keeps the length at 3 - 1 + 1 = 3, which is allowed. The
    // selection is prepared again because the refused paste collapsed it.
    Prepare(*box, 1, 1);
    Type(u"z");
    EXPECT_EQ(WideToUtf8(box->GetText()), "azc");
    // A maximum of 0 means no limit, so the five characters typed next bring the text to eight.
    box->SetMaxLength(0);
    Prepare(*box, 3, 0);
    Type(u"defgh");
    EXPECT_EQ(WideToUtf8(box->GetText()), "azcdefgh");
}

TEST_F(TextBox, ReadOnlyRefusesEveryEdit)
{
    TzfTextBox* box = Box(u"abcd");
    box->SetReadOnly(true);
    Clip.SetText(u"P");
    Prepare(*box, 1, 2);
    for (auto key : {kDelete, kBack}) Key(key);
    // Sets the selection again whatever the two keys did to it, since the cut below needs "bc"
    // selected to have something to copy.
    Prepare(*box, 1, 2);
    Key(0, u'x', kCtrl);
    // By now the clipboard holds the "bc" that the cut copied, so a paste that got through would
    // insert that and not "P".
    Key(0, u'v', kCtrl);
    Key(kInsert, 0, kShift);
    Type(u"q");
    EXPECT_EQ(WideToUtf8(box->GetText()), "abcd");
    EXPECT_EQ(WideToUtf8(Clip.GetText()), "bc") << "the cut still copied";
}

// ---------------------------------------------------------------- [SECTION] The edit menu

TEST_F(TextBox, MenuItemsFollowTheSelectionTheClipboardAndReadOnly)
{
    struct TMenuCase {
        const char* Name;
        int Start, Length;
        bool ReadOnly;
        const char16_t* Clipboard;
        // Cut and Delete need a selection and a writable box, Copy only a selection, Paste
        // clipboard text and a writable box. Select All goes off once the whole text is selected,
        // as with 0, 5 in "hello".
        bool Cut, Copy, Paste, Delete, SelectAll;
    };
    const TMenuCase cases[] = {
        {"caret only, clipboard empty", 2, 0, false, u"", false, false, false, false, true},
        {"caret only, clipboard text", 2, 0, false, u"P", false, false, true, false, true},
        {"part selected", 1, 2, false, u"P", true, true, true, true, true},
        {"all selected", 0, 5, false, u"P", true, true, true, true, false},
        {"read-only with a selection", 1, 2, true, u"P", false, true, false, false, true},
    };
    for (const TMenuCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TzfTextBox* box = Box(u"hello");
        box->SetReadOnly(c.ReadOnly);
        Clip.SetText(c.Clipboard);
        Prepare(*box, c.Start, c.Length);
        Menus.Shown.clear();
        // The press alone opens the menu, and the selection must survive it: X 50 lies beyond the
        // 35 units of "hello", yet the row with a part selected expects Cut and Copy to be
        // enabled.
        Host.SendMouseDown(TMouseButton::mbRight, {}, At(*box, 50));
        ASSERT_EQ(Menus.Shown.size(), 1u);
        const auto& items = Menus.Shown[0].Items;
        // Items are checked by index below, so their number and order are part of what is tested,
        // and a wrong number has to stop the test here.
        ASSERT_EQ(items.size(), 5u);
        const char* captions[] = {"Cut", "Copy", "Paste", "Delete", "Select All"};
        const bool enabled[] = {c.Cut, c.Copy, c.Paste, c.Delete, c.SelectAll};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(WideToUtf8(items[size_t(i)].Caption), captions[i]);
            EXPECT_EQ(items[size_t(i)].Enabled, enabled[i]) << captions[i];
        }
        delete box;
    }
}

TEST_F(TextBox, EachMenuItemRunsItsOperation)
{
    struct TRunCase {
        const char16_t* Item;
        const char* Text;
        const char* Clipboard;
        int SelLength;
    };
    // "hello" with "ell" selected, "P" on the clipboard.
    const TRunCase cases[] = {
        {u"Cut", "ho", "ell", 0},
        {u"Copy", "hello", "ell", 3},
        {u"Paste", "hPo", "P", 0},
        {u"Delete", "ho", "P", 0},
        {u"Select All", "hello", "P", 5},
    };
    for (const TRunCase& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Item));
        TzfTextBox* box = Box(u"hello");
        Clip.SetText(u"P");
        Prepare(*box, 1, 3);
        // The choice is set before the menu opens because it is carried out during the ContextMenu
        // call; the results are checked as soon as that returns.
        Menus.ChooseCaption(c.Item);
        box->ContextMenu(zfPoint(120.4f, 80.5f));
        ASSERT_EQ(Menus.Shown.size(), 1u);
        EXPECT_EQ(Menus.Shown[0].X, 120);
        EXPECT_EQ(Menus.Shown[0].Y, 80) << "halves round to even";
        EXPECT_EQ(Menus.Shown[0].Menu->PopupComponent(), box);
        EXPECT_EQ(WideToUtf8(box->GetText()), c.Text);
        EXPECT_EQ(WideToUtf8(Clip.GetText()), c.Clipboard);
        EXPECT_EQ(box->SelLength(), c.SelLength);
        // The next row expects exactly one recorded menu, so this row's must go.
        Menus.Shown.clear();
        delete box;
    }
}

// ---------------------------------------------------------------- [SECTION] Focus, commits and data

TEST_F(TextBox, OnChangeFiresOnCommitOnlyAfterAnEdit)
{
    TzfTextBox* box = Box(u"abc");
    auto* other = Box<TzfTextBox>(u"x");
    // Both boxes are created at the same place; this one moves below the first. Its handlers raise
    // the same counters.
    other->SetBounds(10, 60, 100, 21);
    Changes = 0;
    box->SetFocus();
    EXPECT_EQ(box->SelLength(), 3) << "entering focus selects all";
    other->SetFocus();
    EXPECT_EQ(Changes, 0) << "focus in and out without typing";
    box->SetFocus();
    Key(kEnter);
    EXPECT_EQ(Changes, 0);
    // Focus selected the whole text, so the z replaces "abc" and the text is now "z". The equal
    // text set further down depends on that.
    Type(u"z");
    Key(kEnter);
    Key(kEnter);
    // Enter reports the change but does not clear the pending state, so the second Enter reports
    // it again and leaving the box a third time.
    EXPECT_EQ(Changes, 2) << "every commit while the change is pending";
    other->SetFocus();
    EXPECT_EQ(Changes, 3) << "and the focus loss";
    // After the focus loss either no caret object or a hidden one will do.
    EXPECT_FALSE(box->Caret() && box->Caret()->Visible());
    Tracking = 0;
    box->SetText(u"z");
    EXPECT_EQ(Tracking, 0) << "an equal text is no change";
    box->SetText(u"new");
    EXPECT_EQ(Tracking, 1);
}

TEST_F(TextBox, DoubleClickSelectsAll)
{
    TzfTextBox* box = Box(u"two words");
    Host.SendMouseDown(TMouseButton::mbLeft, {}, At(*box, 30));
    Host.SendMouseUp(TMouseButton::mbLeft, {}, At(*box, 30));
    EXPECT_EQ(box->SelLength(), 0);
    // The double click is told by the flag in the shift state, so the test needs no timing between
    // the presses.
    Host.SendMouseDown(TMouseButton::mbLeft, TShiftState{TShiftStateFlag::ssDouble}, At(*box, 30));
    Host.SendMouseUp(TMouseButton::mbLeft, {}, At(*box, 30));
    // Nine is the whole of "two words" with its blank, not just the word under the mouse; the
    // release must not collapse the selection either.
    EXPECT_EQ(box->SelLength(), 9);
}

TEST_F(TextBox, DataIsTheTextAndAPackedHandlerBecomesOnChange)
{
    TzfTextBox* box = Box(u"abc");
    EXPECT_EQ(box->GetData().ToString(), u"abc");
    box->SetData(Variant(u"def"));
    EXPECT_EQ(WideToUtf8(box->GetText()), "def");
    THandlerOwner owner(nullptr);
    // Data holding a packed handler is taken as an event and not as text: the text stays "def",
    // and the handler takes the place of the counting one that Box attached.
    box->SetData(owner.Packed());
    EXPECT_EQ(WideToUtf8(box->GetText()), "def");
    box->SetText(u"ghi");
    box->Change();
    // Setting the text and calling Change make one call between them, not one each.
    EXPECT_EQ(owner.Calls, 1);
}

// ---------------------------------------------------------------- [SECTION] Painting

TEST_F(TextBox, PaintsTextOrDotsAndTheSelectionWhenFocused)
{
    TzfTextBox* box = Box(u"secret");
    TRecordingCanvas& canvas = Host.Recorder();
    const auto paint = [&] {
        canvas.Log.clear();
        // The area covers the whole box, so the drawing is not left out for lying outside the
        // parts to repaint.
        Host.DirtyRects = {zfRect(0, 0, 600, 400)};
        Root->PaintChildren();
    };
    paint();
    ASSERT_EQ(canvas.Calls("FillText").size(), 1u);
    EXPECT_NE(canvas.Calls("FillText")[0].find("secret"), std::string::npos);
    box->SetPassword(true);
    paint();
    // A password box must not hand its text to the canvas at all; it draws one ellipse for each of
    // the six characters instead.
    EXPECT_EQ(canvas.Calls("FillText").size(), 0u);
    EXPECT_EQ(canvas.Calls("FillEllipse").size(), 6u);
    box->SetPassword(false);
    box->SetSelStart(1);
    box->SetSelLength(2);
    paint();
    // The baseline is taken with a selection already set but no focus, so it holds the rectangles
    // that are drawn regardless of the selection.
    const size_t unfocused = canvas.Calls("FillRect").size();
    box->SetShowCaret(false); // the caret is a rectangle too
    box->SetFocus();
    // Focus selects everything, so the same range is set again; the two paintings then differ by
    // the focus and not by what is selected.
    box->SetSelStart(1);
    box->SetSelLength(2);
    paint();
    EXPECT_EQ(canvas.Calls("FillRect").size(), unfocused + 1) << "the selection shows only while focused";
    // The box still has the focus here; an empty text must lead to no text call at all, not to one
    // with an empty string.
    box->SetText(u"");
    paint();
    EXPECT_EQ(canvas.Calls("FillText").size(), 0u);
}

} // namespace
