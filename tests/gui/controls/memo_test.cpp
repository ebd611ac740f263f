// The memo with the default style under a fake scene host, whose recording
// canvas measures every character 7 units wide: rows and place conversions,
// the incremental row update against a full rebuild after random edits,
// the undo stack, geometry and painting of the visible rows, keys, mouse,
// clipboard (in memory), the edit menu (recorded) and focus.
// The default style's memo content is inset 4, 2, 4, 2 from the memo.
//
// [SECTION] Rows and places
// [SECTION] Cost of an edit
// [SECTION] Undo
// [SECTION] Geometry and painting
// [SECTION] Keys and mouse

#include "framework/clipboard.h"
#include "framework/menus.h"
#include "gui/controls/zf_memo.h"
#include "gui/controls/zf_memo_internal.h"
#include "tests/gui/controls/controls_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <tuple>
#include <random>
#include <string>
#include <vector>

namespace {

// Key codes as the platform numbers its virtual keys. Key() sends one of these with character 0
// for a command key, while typed text goes the other way round: code 0 with the character, as
// Type() does.
constexpr TKeyCode kBack = 8, kEnter = 13, kPageDown = 34, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39,
                   kDown = 40, kInsert = 45, kDelete = 46;
const TShiftState kNone{};
const TShiftState kShift{TShiftStateFlag::ssShift};
const TShiftState kCtrl{TShiftStateFlag::ssCtrl};
const TShiftState kCtrlShift{TShiftStateFlag::ssCtrl, TShiftStateFlag::ssShift};

// Edits made with these options move the caret and leave an undo record. Tests that pass {}
// instead edit the text alone, so their edits cannot be rolled back.
const TInsertOptions kTyped{TInsertOption::ioMoveCaret, TInsertOption::ioCanUndo};
const TDeleteOptions kDeleted{TDeleteOption::doMoveCaret, TDeleteOption::doCanUndo};

std::string Utf8(const WideString& A) { return WideToUtf8(A); }

// The text with its line breaks visible, for failure messages.
std::string Shown(const WideString& A)
{
    std::string out;
    // Walks UTF-8 bytes, not characters. CR and LF are single bytes in UTF-8 and cannot occur
    // inside a longer sequence, so the other bytes can be copied one at a time and still form the
    // same characters.
    for (char c : Utf8(A)) out += c == '\r' ? std::string("<CR>") : c == '\n' ? std::string("<LF>") : std::string(1, c);
    return out;
}

class Memo : public TControlsFixture {
protected:
    // An in-memory clipboard and a recorder of menus stand in for the platform's, so a test can
    // set what is pasted, read what was copied and choose a menu item without a screen.
    TMemoryClipboard Clip;
    TRecordingMenuService Menus;
    // Counters shared by every memo that Make() builds in one test. A test that builds a second
    // memo sets the counter to 0 just before the step it wants to count.
    int Changes = 0, Tracking = 0;

    // Builds a memo at 10, 10 under Root. At the default 200 x 100 the style's insets leave a
    // content of 192 x 96, which is 27 whole characters of 7 units and, at 14 units a row, 6.86
    // rows.
    template <class T = TzfMemo>
    T* Make(const WideString& AText = u"", float AWidth = 200, float AHeight = 100)
    {
        auto* memo = new T(&Host);
        memo->SetParent(Root);
        memo->SetBounds(10, 10, AWidth, AHeight);
        memo->ApplyResource();
        memo->SetText(AText);
        // The handlers are attached after SetText, so the initial text does not show in Changes or
        // Tracking.
        memo->OnChange = TNotifyEvent([this](TObject*) { ++Changes; });
        memo->OnChangeTracking = TNotifyEvent([this](TObject*) { ++Tracking; });
        return memo;
    }
    // A memo whose content is AChars characters wide.
    TzfMemo* Narrow(int AChars, const WideString& AText = u"") { return Make(AText, 8 + 7.0f * AChars, 100); }
    void Key(TKeyCode AKey, WideChar AChar = 0, TShiftState AShift = {}) { Host.SendKeyDown(AKey, AChar, AShift); }
    // Sends one key press per UTF-16 unit with no modifiers, so typed text takes the memo's own
    // key handling, including its read-only check and the merging of undo records.
    void Type(const std::u16string& AText)
    {
        for (char16_t c : AText) Key(0, c);
    }
    // The memo focused with nothing selected and the caret at P.
    static void Prepare(TzfMemo& AMemo, TCaretPosition P)
    {
        // The order matters. With auto select on, taking the focus selects the whole text, and
        // with it off the focus puts the caret at 0, 0. So auto select goes off first, and the
        // wanted place is set after the focus.
        AMemo.SetAutoSelect(false);
        AMemo.SetFocus();
        AMemo.SetCaretPosition(P);
    }
    // Mouse events are sent in absolute coordinates, while the tests work out their points from
    // the memo's own corner.
    static TzfPoint At(TzfMemo& AMemo, float X, float Y) { return AMemo.LocalToAbsolute(zfPoint(X, Y)); }
    // Copies the row table, so a test can hold the rows of one moment and compare them after a
    // rebuild. The entries are 1-based indexes into the text.
    static std::vector<int> Begs(TzfMemo& AMemo) { return {AMemo.LinesBegs().begin(), AMemo.LinesBegs().end()}; }
    std::vector<std::string> Painted()
    {
        // The log is emptied first, so it holds the calls of this one paint. It is left filled
        // afterwards: a caller can paint through Painted() and then read other calls, such as
        // FillRect, from the same log.
        TRecordingCanvas& canvas = Host.Recorder();
        canvas.Log.clear();
        // The dirty area covers the whole memo, so the rows left out of the result are those the
        // memo itself chose not to draw. Root paints all its children, so a test that counts rows
        // should have one memo.
        Host.DirtyRects = {zfRect(0, 0, 600, 400)};
        Root->PaintChildren();
        std::vector<std::string> rows;
        for (const std::string& line : canvas.Calls("FillText")) rows.push_back(line);
        return rows;
    }
};

// ---------------------------------------------------------------- [SECTION] Rows and places

TEST_F(Memo, RowsBeginAfterEachKindOfLineBreak)
{
    // Begs holds the 1-based index of each row's first character. In "a\r\r\nb" the lone CR is
    // character 2, so a row begins at 3; CR LF takes 3 and 4 as one break, so the last row begins
    // at 5. A break at the end of the text opens one more, empty row.
    const struct {
        const char16_t* Text;
        std::vector<int> Begs;
        std::vector<std::string> Lines;
    } cases[] = {
        {u"ab\r\ncd", {1, 5}, {"ab", "cd"}},
        {u"ab\r\n", {1, 5}, {"ab", ""}},
        {u"ab\ncd", {1, 4}, {"ab", "cd"}},
        {u"ab\rcd", {1, 4}, {"ab", "cd"}},
        {u"a\r\r\nb", {1, 3, 5}, {"a", "", "b"}},
        {u"abc", {1}, {"abc"}},
    };
    TzfMemo* memo = Make();
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.Text));
        memo->SetText(c.Text);
        EXPECT_EQ(Begs(*memo), c.Begs);
        std::vector<std::string> lines;
        for (int i = 0; i < memo->Lines()->Count(); ++i) lines.push_back(Utf8(memo->Lines()->Get(i)));
        EXPECT_EQ(lines, c.Lines);
    }
    // An empty text has no rows at all, unlike "ab\r\n", whose second row is empty but counted.
    // Asking for row 0 is still allowed and gives an empty range, whose end 0 lies before its
    // start 1.
    memo->SetText(u"");
    EXPECT_EQ(memo->GetLineCount(), 0);
    EXPECT_EQ(memo->GetLineBounds(0), std::make_pair(1, 0));
}

TEST_F(Memo, WithoutACanvasRowsStillBreakAtLineBreaks)
{
    // With no host there is nothing to measure with, yet the rows must be right both after SetText
    // and after an insertion. Adding "\r\nef" behind "cd" makes a third row, index 2.
    TzfMemo memo(nullptr);
    memo.SetText(u"ab\r\ncd");
    EXPECT_EQ(Begs(memo), (std::vector<int>{1, 5}));
    EXPECT_EQ(Utf8(memo.GetLine(1)), "cd");
    memo.InsertAfter(ComposeCaretPos(1, 2), u"\r\nef", {});
    EXPECT_EQ(Utf8(memo.Lines()->Get(2)), "ef");
}

TEST_F(Memo, PlacesAndOffsetsConvertBothWays)
{
    // Offsets count from 0, one less than the entries of the row table: a 0, b 1, CR 2, LF 3, c 4,
    // d 5. Offset 4 is both the raw end of row 0 and the start of row 1, and converting it back
    // gives the start of row 1.
    TzfMemo* memo = Make(u"ab\r\ncd");
    EXPECT_EQ(memo->PosToTextPos(ComposeCaretPos(1, 0)), 4);
    EXPECT_EQ(memo->TextPosToPos(4), ComposeCaretPos(1, 0));
    EXPECT_EQ(memo->TextPosToPos(3), ComposeCaretPos(0, 3)) << "between CR and LF";
    EXPECT_EQ(memo->PosToTextPos(ComposeCaretPos(0, 99)), 4) << "a place beyond the row ends at its raw end";
    EXPECT_EQ(memo->PosToTextPos(ComposeCaretPos(9, 1)), 5) << "a row beyond the last is the last";
    // Steps over a CR LF as one place.
    EXPECT_EQ(memo->GetPositionShift(ComposeCaretPos(0, 2), 1), ComposeCaretPos(1, 0));
    // Going back from the start of a row lands before the CR, at 0:2, and not at 0:3 between CR
    // and LF. At either end of the text a further step stays where it is.
    EXPECT_EQ(memo->GetPositionShift(ComposeCaretPos(1, 0), -1), ComposeCaretPos(0, 2));
    EXPECT_EQ(memo->GetPositionShift(ComposeCaretPos(0, 0), -1), ComposeCaretPos(0, 0));
    EXPECT_EQ(memo->GetPositionShift(ComposeCaretPos(1, 2), 1), ComposeCaretPos(1, 2));
    // Long shifts go through offsets and never land between CR and LF.
    memo->SetText(u"0123456789012\r\nabcdefghijklmnop");
    // The 13 digits take offsets 0 to 12, CR is 13 and LF 14. A shift of 14 would stand between
    // the two, so it moves on to row 1. A shift of 20 counts CR and LF as two characters: 20 - 15
    // = 5, so 1:5.
    EXPECT_EQ(memo->GetPositionShift(ComposeCaretPos(0, 0), 14), ComposeCaretPos(1, 0));
    EXPECT_EQ(memo->GetPositionShift(ComposeCaretPos(0, 0), 20), ComposeCaretPos(1, 5));
    // A lone LF is one character: the caret can stand before it.
    memo->SetText(u"ab\ncd");
    EXPECT_EQ(memo->GetPositionShift(ComposeCaretPos(0, 1), 1), ComposeCaretPos(0, 2));
    EXPECT_EQ(memo->GetPositionShift(ComposeCaretPos(1, 0), -1), ComposeCaretPos(0, 2));
    // The end of the row as a caret place leaves the line break out: row 0 is "ab" followed by LF,
    // and its end is 0:2.
    EXPECT_EQ(memo->GetLineRealEnd(ComposeCaretPos(0, 0)), std::make_pair(0, 2));
}

TEST_F(Memo, WordWrapBreaksBeforeTheFirstTokenThatNoLongerFits)
{
    // The content is 5 x 7 = 35 units wide. "aaa " takes 28 and "bbb" would bring it to 49, so the
    // second row begins at character 5. The blank before the break stays at the end of the row
    // above.
    TzfMemo* memo = Narrow(5);
    memo->SetWordWrap(true);
    memo->SetText(u"aaa bbb ccc");
    EXPECT_EQ(Begs(*memo), (std::vector<int>{1, 5, 9}));
    EXPECT_EQ(Utf8(memo->GetLine(0)), "aaa ");
    // A token wider than the content keeps a row of its own, after an
    // empty one.
    memo->SetText(u"abcdefgh ij");
    // Two rows begin at 1: the empty one and the one holding the 8-character token. Code that
    // searches the row table must therefore cope with equal neighbours. The blank after the token
    // stays in its row, so "ij" begins at 10.
    EXPECT_EQ(Begs(*memo), (std::vector<int>{1, 1, 10}));
    // Leading blanks are a token too: the line still wraps.
    memo->SetText(u"  aaa bbb");
    // The two blanks make up the first row, "aaa" with its blank starts at 3 and "bbb" at 7.
    EXPECT_EQ(Begs(*memo), (std::vector<int>{1, 3, 7}));
    // Switching word wrap off lays the rows out anew without a new SetText: with no line break in
    // the text, one row remains.
    memo->SetWordWrap(false);
    EXPECT_EQ(Begs(*memo), (std::vector<int>{1}));
}

TEST_F(Memo, SetTextAppliesCaseAndInsertionsAreCutToMaxLength)
{
    TzfMemo* memo = Make();
    memo->SetCharCase(TEditCharCase::ecLowerCase);
    memo->SetText(u"ABC");
    EXPECT_EQ(Utf8(memo->GetText()), "abc");
    memo->SetCharCase(TEditCharCase::ecUpperCase);
    EXPECT_EQ(Utf8(memo->GetText()), "abc") << "a new case leaves the present text alone";
    memo->SetCharCase(TEditCharCase::ecNormal);
    memo->SetMaxLength(5);
    // The text has 3 characters and the limit is 5, so 2 of the 4 inserted characters get in. The
    // undo record must hold the length that went in, 2 and not 4, or undoing it would remove text
    // that was there before.
    memo->InsertAfter(ComposeCaretPos(0, 3), u"defg", kTyped);
    EXPECT_EQ(Utf8(memo->GetText()), "abcde");
    ASSERT_EQ(memo->UndoStack()->Count(), 1);
    EXPECT_EQ(memo->UndoStack()->Item(0).Length, 2);
    memo->InsertAfter(ComposeCaretPos(0, 5), u"x", kTyped);
    EXPECT_EQ(Utf8(memo->GetText()), "abcde");
    EXPECT_EQ(memo->UndoStack()->Count(), 1) << "nothing inserted, nothing to undo";
    EXPECT_TRUE(memo->ChangePending());
    EXPECT_GT(Tracking, 0);
}

TEST_F(Memo, LinesInsertDeleteAndClearEditTheText)
{
    // Deleting a row must also take one line break with it. A middle row takes the break after it;
    // the last row has none, so the break before it goes. A single row leaves an empty text, and a
    // row number past the end changes nothing.
    const struct {
        const char16_t* Text;
        int Row;
        const char* After;
    } deletes[] = {
        {u"a\r\nb\r\nc", 1, "a\r\nc"},
        {u"a\r\nb\r\nc", 2, "a\r\nb"},
        {u"abc", 0, ""},
        {u"abc", 3, "abc"},
    };
    TzfMemo* memo = Make();
    for (const auto& c : deletes) {
        memo->SetText(c.Text);
        memo->Lines()->Delete(c.Row);
        EXPECT_EQ(Utf8(memo->GetText()), c.After) << Utf8(c.Text) << " row " << c.Row;
    }
    // Into an empty memo the first Add puts no line break before its text, so the result starts
    // with "one". Insert(1) pushes the present row 1 down.
    memo->Lines()->Clear();
    memo->Lines()->Add(u"one");
    memo->Lines()->Add(u"three");
    memo->Lines()->Insert(1, u"two");
    EXPECT_EQ(Utf8(memo->GetText()), "one\r\ntwo\r\nthree");
    EXPECT_EQ(memo->Lines()->Count(), 3);
    TzfWideStringList other;
    other.Add(u"x");
    other.Add(u"y");
    // The list's rows are joined by CR LF with no break after the last one, so two strings make
    // two rows and not three.
    memo->SetLines(&other);
    EXPECT_EQ(Utf8(memo->GetText()), "x\r\ny");
}

// After random edits through the editing primitives the row table equals
// one rebuilt from scratch, with and without word wrap. The lines view
// holds the update bracket, so no realignment rebuilds the rows in
// between. DBINST_MEMO_SEED runs one seed of one's own.
TEST_F(Memo, IncrementalRowsEqualAFullRebuildAfterRandomEdits)
{
    std::vector<unsigned> seeds;
    for (unsigned s = 1; s <= 40; ++s) seeds.push_back(s);
    if (const char* own = std::getenv("DBINST_MEMO_SEED")) seeds = {static_cast<unsigned>(std::strtoul(own, nullptr, 10))};
    // CR and LF are also inserted singly. An insertion can part a CR LF, or set a CR right before
    // an LF, which turns two breaks into one; the row table must follow both. "cccccccc" is wider
    // than the 6-character content, for the rows that a too-wide token makes with word wrap.
    const std::vector<WideString> pieces = {u"a", u"bb", u" ", u"-", u",", u"\r\n", u"\r", u"\n", u"cccccccc", u"dd ee"};
    for (const bool wrap : {false, true}) {
        TzfMemo* memo = Narrow(6);
        memo->SetWordWrap(wrap);
        for (unsigned seed : seeds) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (wrap ? " with word wrap" : " without word wrap"));
            std::mt19937 random(seed);
            // One memo serves all the seeds, so each starts from an empty text, set before the
            // update bracket opens.
            memo->SetText(u"");
            memo->Lines()->BeginUpdate();
            for (int step = 0; step < 60; ++step) {
                const int length = static_cast<int>(memo->GetText().size());
                const int at = std::uniform_int_distribution<int>(0, length)(random);
                const WideString before = memo->GetText();
                // Two steps in three insert, so the text tends to grow. An empty text has nothing
                // to delete and is always inserted into.
                if (length == 0 || random() % 3 != 0) {
                    WideString text;
                    // n starts at 0, 1 or 2 and counts down to 0, which makes one to three pieces.
                    for (int n = static_cast<int>(random() % 3); n >= 0; --n) text += pieces[random() % pieces.size()];
                    memo->InsertAfter(memo->TextPosToPos(at), text, {});
                } else {
                    // The count of 1 to 6 characters may run past the end of the text, and at the
                    // very end there is nothing left to delete. Both have to leave a correct row
                    // table.
                    memo->DeleteFrom(memo->TextPosToPos(at), static_cast<int>(random() % 6) + 1, {});
                }
                // The rows and the widest row kept by the edit are copied before UpdateLines(),
                // which builds the table again. Read afterwards, they would be compared with
                // themselves.
                const std::vector<int> incremental = Begs(*memo);
                const int widest = memo->WidestLine();
                memo->UpdateLines();
                ASSERT_EQ(incremental, Begs(*memo)) << "step " << step << " from \"" << Shown(before) << "\" to \""
                                                    << Shown(memo->GetText()) << "\"";
                if (!wrap && memo->GetLineCount() > 0) {
                    // Widths are compared and not row numbers, because several short rows are
                    // often equally wide. An empty text has no row to measure, so it is left out.
                    ASSERT_EQ(memo->GetLineWidth(widest), memo->GetLineWidth(memo->GetWidestLine())) << "step " << step;
                }
            }
            memo->Lines()->EndUpdate();
        }
    }
}

// ---------------------------------------------------------------- [SECTION] Cost of an edit

// 2,000 rows of 2 to 54 characters (many of equal width); row 1500 is the
// widest (60 characters) and row 400 the next (59).
WideString ManyRows()
{
    // An ordinary row is "r", one digit and a blank, then k % 52 letters. Row 1000 has 3 + 12 = 15
    // characters and row 1499 has 3 + 43 = 46. The cases of AnEditMeasuresOnlyWhatItTouches rest
    // on these lengths, so changing them changes the expected widest rows.
    WideString text;
    for (int k = 0; k < 2000; ++k) {
        if (k > 0) text += u"\r\n";
        if (k == 1500)
            text += WideString(60, u'w');
        else if (k == 400)
            text += WideString(59, u'v');
        else
            text += u"r" + IntToStr(k % 10) + u" " + WideString(static_cast<size_t>(k % 52), u'a');
    }
    return text;
}

// What a user sees after the keys: the widest row and its width (which
// the scrollable width follows), the scrollable height, the caret's place
// and its point in the scrolled content. A memo given the resulting text
// at once, with the caret at the same offset, shows the same.
struct TMemoView {
    int Widest;
    float Width, Height;
    int Caret;
    TzfPoint CaretPoint;
    std::vector<int> Begs;
    // Compares the floats exactly. Both memos work from the same text and the same canvas, so a
    // difference of any size means that the edited memo kept a figure it should have renewed.
    bool operator==(const TMemoView& A) const
    {
        return Widest == A.Widest && Width == A.Width && Height == A.Height && Caret == A.Caret &&
               CaretPoint.x == A.CaretPoint.x && CaretPoint.y == A.CaretPoint.y && Begs == A.Begs;
    }
};

// Lets the test framework print a view when a comparison fails. Of the row table it prints the
// count alone, so two views that differ just in where rows begin print the same line.
std::ostream& operator<<(std::ostream& AOut, const TMemoView& A)
{
    return AOut << "widest " << A.Widest << ", extent " << A.Width << " x " << A.Height << ", caret " << A.Caret
                << " at (" << A.CaretPoint.x << ", " << A.CaretPoint.y << "), " << A.Begs.size() << " rows";
}

TMemoView ViewOf(TzfMemo& AMemo)
{
    const TzfRect bounds = AMemo.GetContentBounds();
    // The point is relative to the visible content, so the scroll values are added to it below.
    // The edited memo and the fresh one can then be compared even when they are scrolled
    // differently.
    const TzfPoint caret = AMemo.GetPositionPoint(AMemo.CaretPosition());
    return {AMemo.WidestLine(),
            AMemo.WidestWidth(),
            zfRectHeight(bounds),
            AMemo.PosToTextPos(AMemo.CaretPosition()),
            zfPoint(caret.x + AMemo.HScrollBarValue(), caret.y + AMemo.VScrollBarValue()),
            {AMemo.LinesBegs().begin(), AMemo.LinesBegs().end()}};
}

// Loading many rows measures a few of them, and a key or Backspace
// anywhere in them, the widest one included, measures a few texts and
// never rebuilds the row table: a key that measured every row (as finding
// the widest one again by measuring all would) fails here. After each
// edit the memo shows what one given the resulting text shows: the
// widest row (the first of equal ones), the scrollable extent and the
// caret.
TEST_F(Memo, AnEditMeasuresOnlyWhatItTouches)
{
    // Expected widest rows, by length: one Backspace leaves row 1500 with 59 characters, level
    // with row 400, and the first wins. Joined to the row above it is 46 + 60 = 106 characters in
    // row 1499. Two characters typed in row 400 make 61, more than 60. A break at the very start
    // moves row 1500 to 1501.
    const struct {
        const char* Name;
        TCaretPosition At;
        std::vector<std::tuple<TKeyCode, WideChar, TShiftState>> Keys; // key, character, modifiers
        int Widest;
    } cases[] = {
        {"typing in a middle row", ComposeCaretPos(1000, 3), {{0, u'x', kNone}, {0, u'y', kNone}}, 1500},
        {"Backspace in a middle row", ComposeCaretPos(1000, 3), {{kBack, 0, kNone}}, 1500},
        {"typing into the widest row", ComposeCaretPos(1500, 60), {{0, u'x', kNone}}, 1500},
        {"one Backspace in the widest row: two rows of 59, the first wins", ComposeCaretPos(1500, 60), {{kBack, 0, kNone}}, 400},
        {"two Backspaces in the widest row", ComposeCaretPos(1500, 60), {{kBack, 0, kNone}, {kBack, 0, kNone}}, 400},
        {"Delete at the start of the widest row", ComposeCaretPos(1500, 0), {{kDelete, 0, kNone}}, 400},
        {"the widest row split by Enter", ComposeCaretPos(1500, 30), {{kEnter, 0, kNone}}, 400},
        {"the widest row selected and removed", ComposeCaretPos(1500, 0), {{kDown, 0, kShift}, {kDelete, 0, kNone}}, 400},
        {"the row above the widest joined to it", ComposeCaretPos(1500, 0), {{kBack, 0, kNone}}, 1499},
        {"the next row typed past the widest", ComposeCaretPos(400, 59), {{0, u'x', kNone}, {0, u'x', kNone}}, 400},
        {"a line break typed at the very start", ComposeCaretPos(0, 0), {{kEnter, 0, kNone}}, 1501},
    };
    const WideString text = ManyRows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The counters run on across all memos, so costs are taken as differences. This one covers
        // setting the text and asking for the content's extent, on a memo of its own.
        const std::uint64_t measuredBefore = [&] {
            TzfMemo* fresh = Make(u"", 300, 150);
            const std::uint64_t before = zfMemoMeasures();
            fresh->SetText(text);
            fresh->GetContentBounds();
            return zfMemoMeasures() - before;
        }();
        EXPECT_LT(measuredBefore, 120u) << "loading 2,000 rows measured nearly every one";
        TzfMemo* memo = Make(text, 300, 150);
        // Asking for the extent finishes the work of loading before the counters are read below.
        // Otherwise the first key would be charged for it.
        memo->GetContentBounds();
        Prepare(*memo, c.At);
        const std::uint64_t measures = zfMemoMeasures(), rebuilds = zfMemoRebuilds();
        for (const auto& [key, ch, shift] : c.Keys) Key(key, ch, shift);
        // The view is taken before the measures are compared, so the limit of 40 covers both the
        // keys and what it costs to read the extent and the caret's point afterwards.
        const TMemoView after = ViewOf(*memo);
        EXPECT_LE(zfMemoMeasures() - measures, 40u) << "measured nearly every row";
        EXPECT_EQ(zfMemoRebuilds(), rebuilds);
        EXPECT_EQ(after.Widest, c.Widest);
        // GetWidestLine() measures every row, so this check has to stay behind the one on the
        // number of measures.
        EXPECT_EQ(after.Widest, memo->GetWidestLine()) << "the widest by measuring every row";

        TzfMemo* fresh = Make(memo->GetText(), 300, 150);
        // The caret is carried over as a text offset and turned into a place by the fresh memo, so
        // its row comes from that memo's own row table.
        fresh->SetCaretPosition(fresh->TextPosToPos(after.Caret));
        EXPECT_EQ(after, ViewOf(*fresh));
    }
}

// With word wrap, 1,000 lines of words wrapped into several rows each: a
// key, a Backspace and Enter in a line in the middle, each moving words
// across its rows' boundaries, re-wrap that line alone; the rows are those
// of a full wrap of the resulting text.
TEST_F(Memo, WithWordWrapAnEditReWrapsOnlyItsLine)
{
    WideString text;
    int line500 = 0; // the offset where line 500 starts
    for (int k = 0; k < 1000; ++k) {
        if (k > 0) text += u"\r\n";
        // Taken after the line break has been added, so the offset is that of the line's first
        // character.
        if (k == 500) line500 = static_cast<int>(text.size());
        for (int w = 0; w < 6; ++w) text += WideString(static_cast<size_t>(2 + (k + w) % 5), u'a' + w) + u" ";
    }
    const struct {
        const char* Name;
        TCaretPosition At; // rows counted from line 500's first
        std::vector<std::tuple<TKeyCode, WideChar, TShiftState>> Keys;
    } cases[] = {
        {"typing at the end of a row's last word", ComposeCaretPos(0, 2), {{0, u'x', kNone}, {0, u'x', kNone}, {0, u'x', kNone}}},
        {"Backspace at a row's start joins words", ComposeCaretPos(1, 0), {{kBack, 0, kNone}}},
        {"Enter in the middle of a row", ComposeCaretPos(0, 1), {{kEnter, 0, kNone}}},
        {"Backspace at a line's start joins two lines", ComposeCaretPos(0, 0), {{kBack, 0, kNone}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TzfMemo* memo = Narrow(14);
        memo->SetWordWrap(true);
        memo->SetText(text);
        memo->GetContentBounds();
        ASSERT_GT(memo->GetLineCount(), 2000) << "the lines are wrapped";
        const int first = memo->TextPosToPos(line500).Line;
        ASSERT_EQ(memo->TextPosToPos(line500).Pos, 0);
        Prepare(*memo, ComposeCaretPos(first + c.At.Line, c.At.Pos));
        const std::uint64_t measures = zfMemoMeasures(), rebuilds = zfMemoRebuilds();
        for (const auto& [key, ch, shift] : c.Keys) Key(key, ch, shift);
        const TMemoView after = ViewOf(*memo);
        EXPECT_LE(zfMemoMeasures() - measures, 40u) << "re-wrapped more than the edited lines";
        EXPECT_EQ(zfMemoRebuilds(), rebuilds) << "re-wrapped the whole text";

        TzfMemo* fresh = Narrow(14);
        // Word wrap is set before the text, so the fresh memo's rows come from one full wrap, the
        // reference for the rows that the edits left.
        fresh->SetWordWrap(true);
        fresh->SetText(memo->GetText());
        fresh->SetCaretPosition(fresh->TextPosToPos(after.Caret));
        EXPECT_EQ(after, ViewOf(*fresh));
    }
}

// ---------------------------------------------------------------- [SECTION] Undo

TEST_F(Memo, TypingAndDeletingMergeIntoOneRecord)
{
    TzfMemo* memo = Make(u"0123456789");
    Prepare(*memo, ComposeCaretPos(0, 10));
    Type(u"abc");
    ASSERT_EQ(memo->UndoStack()->Count(), 1);
    EXPECT_EQ(memo->UndoStack()->Item(0).ActionType, TActionType::atInsert);
    EXPECT_EQ(memo->UndoStack()->Item(0).Length, 3);
    // A record rolled back leaves the stack, which is why the Backspaces below are again counted
    // from one record.
    EXPECT_TRUE(memo->UndoStack()->RollBackAction());
    EXPECT_EQ(Utf8(memo->GetText()), "0123456789");

    // Backspace from offset 6 removes 5, 4 and 3, each put in front of the fragment. Delete from
    // offset 1 then removes 1, 2 and 6 from "0126789", each added behind. The two runs do not
    // touch, so the second opens a record of its own, and the newest record has the highest index.
    memo->SetCaretPosition(ComposeCaretPos(0, 6));
    for (int i = 0; i < 3; ++i) Key(kBack);
    ASSERT_EQ(memo->UndoStack()->Count(), 1);
    EXPECT_EQ(Utf8(memo->UndoStack()->Item(0).Fragment), "345") << "in text order";
    memo->SetCaretPosition(ComposeCaretPos(0, 1));
    for (int i = 0; i < 3; ++i) Key(kDelete);
    ASSERT_EQ(memo->UndoStack()->Count(), 2);
    EXPECT_EQ(Utf8(memo->UndoStack()->Item(1).Fragment), "126") << "in the order deleted";
    EXPECT_EQ(Utf8(memo->GetText()), "0789");
    memo->UnDo();
    EXPECT_EQ(Utf8(memo->GetText()), "0126789");
    EXPECT_EQ(Utf8(memo->GetSelText()), "126") << "restored text comes back selected";
    memo->UnDo();
    EXPECT_EQ(Utf8(memo->GetText()), "0123456789");
    // With the stack empty, a rollback answers false and changes nothing. Other tests use that
    // answer to end their loops.
    EXPECT_FALSE(memo->UndoStack()->RollBackAction());
    EXPECT_EQ(Utf8(memo->GetText()), "0123456789");
}

// Deletions that do not touch each other stay apart: merged, undoing them
// would put the characters back side by side.
TEST_F(Memo, DeletionsMergeOnlyWhenTheyTouch)
{
    // The second index counts in the text left by the first deletion. After character 4 of
    // "abcdef" is gone, index 4 is "e", which touched it, while index 5 is "f", with "e" still
    // between them.
    const struct {
        int First, Second; // 1-based indexes deleted one after the other
        int Records;
    } cases[] = {
        {4, 3, 1}, // backwards
        {4, 4, 1}, // forwards
        {4, 2, 2}, // one character between them
        {4, 5, 2}, // after it
        {2, 4, 2},
    };
    for (const auto& c : cases) {
        TzfMemo* memo = Make(u"abcdef");
        memo->DeleteFrom(memo->TextPosToPos(c.First - 1), 1, kDeleted);
        memo->DeleteFrom(memo->TextPosToPos(c.Second - 1), 1, kDeleted);
        EXPECT_EQ(memo->UndoStack()->Count(), c.Records) << c.First << ", " << c.Second;
        // Rolls back until the stack is empty. The exact text must return whether the deletions
        // were merged or kept apart.
        while (memo->UndoStack()->RollBackAction()) {
        }
        EXPECT_EQ(Utf8(memo->GetText()), "abcdef") << c.First << ", " << c.Second;
    }
}

TEST_F(Memo, EnterOverASelectionUndoesAsOne)
{
    // Enter here removes " tw" and inserts a line break, two changes to the text. One UnDo() has
    // to reverse both and select the restored text again.
    TzfMemo* memo = Make(u"one two");
    Prepare(*memo, ComposeCaretPos(0, 3));
    Key(kRight, 0, kShift);
    Key(kRight, 0, kShift);
    Key(kRight, 0, kShift);
    Key(kEnter);
    EXPECT_EQ(Utf8(memo->GetText()), "one\r\no");
    memo->UnDo();
    EXPECT_EQ(Utf8(memo->GetText()), "one two");
    EXPECT_EQ(Utf8(memo->GetSelText()), " tw");
    // A deleted line break alone comes back unselected.
    memo->SetText(u"ab\r\ncd");
    memo->SetCaretPosition(ComposeCaretPos(1, 1));
    Key(kLeft); // drops the selection
    Key(kBack);
    EXPECT_EQ(Utf8(memo->GetText()), "abcd");
    memo->UnDo();
    EXPECT_EQ(Utf8(memo->GetText()), "ab\r\ncd");
    EXPECT_FALSE(memo->HasSelection());
}

TEST_F(Memo, UndoingEverythingGivesTheExactText)
{
    const std::vector<WideString> pieces = {u"x", u"yy", u" ", u"\r\n", u"\n", u"zzz zz"};
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // A new memo for each seed starts with an empty undo stack, so rolling everything back
        // ends at this text and not at an earlier seed's.
        TzfMemo* memo = Make(u"first line\r\nsecond line\r\nthird");
        const WideString original = memo->GetText();
        for (int step = 0; step < 40; ++step) {
            const int length = static_cast<int>(memo->GetText().size());
            const int at = std::uniform_int_distribution<int>(0, length)(random);
            // Each edit here carries the option to be undone. A single one without it would shift
            // the offsets held by the earlier records, and the original text could not be reached
            // again.
            if (random() % 2)
                memo->InsertAfter(memo->TextPosToPos(at), pieces[random() % pieces.size()],
                                  random() % 4 ? kTyped : TInsertOptions{TInsertOption::ioCanUndo, TInsertOption::ioSelected});
            else
                memo->DeleteFrom(memo->TextPosToPos(at), static_cast<int>(random() % 4) + 1, kDeleted);
        }
        while (memo->UndoStack()->RollBackAction()) {
        }
        ASSERT_EQ(Utf8(memo->GetText()), Utf8(original));
    }
}

// ---------------------------------------------------------------- [SECTION] Geometry and painting

TEST_F(Memo, LineHeightRoundsHalvesToEven)
{
    TzfMemo* memo = Make();
    // The expected heights fit 1.25 times the font size: 11 gives 13.75 and so 14; 10 gives 12.5,
    // a half, and goes to the even 12; 14 gives 17.5 and goes to the even 18; 2 gives 2.5 and goes
    // to 2.
    const struct {
        float Size, Height;
    } cases[] = {{11, 14}, {10, 12}, {12, 15}, {14, 18}, {2, 2}};
    for (const auto& c : cases) {
        memo->Font()->SetSize(c.Size);
        EXPECT_EQ(memo->GetLineHeight(), c.Height) << c.Size;
    }
}

TEST_F(Memo, PointsMapToPlaces)
{
    TzfMemo* memo = Make(u"abcd\r\nxy\r\n\r\nlast");
    memo->Font()->SetSize(8); // line height 10; a character's right edge counts from 2 on
    const TzfRect content = memo->ContentRect();
    ASSERT_EQ(content.left, 4);
    ASSERT_EQ(content.top, 2);
    // A point goes to the nearer side of a 7-unit character: x 7 is 3 units into the first one and
    // gives position 0, x 8 is 4 units in and gives 1. Rows are 10 high from y 2, so y 13 is row
    // 1. Points above, below or right of the text are held to the first row, the last row and the
    // row's end.
    const struct {
        float X, Y;
        TCaretPosition Place;
    } cases[] = {
        {4, 3, {0, 0}},    {7, 3, {0, 0}},   {8, 3, {0, 1}},    {12, 3, {0, 1}},  {18, 3, {0, 2}},
        {100, 3, {0, 4}},  {100, 13, {1, 2}}, {50, 23, {2, 0}},  {6, 33, {3, 0}},  {4, -20, {0, 0}},
        {300, 300, {3, 4}},
    };
    for (const auto& c : cases) {
        const TCaretPosition p = memo->GetPointPosition(zfPoint(c.X, c.Y));
        EXPECT_EQ(p, c.Place) << c.X << ", " << c.Y << " gave " << p.Line << ", " << p.Pos;
    }
    // Two characters of 7 from the left edge 4 make 18, and one row of 10 below the top 2 makes
    // 12.
    EXPECT_EQ(memo->GetPositionPoint(ComposeCaretPos(1, 2)).x, 18);
    EXPECT_EQ(memo->GetPositionPoint(ComposeCaretPos(1, 2)).y, 12);
    memo->SetCaretPosition(ComposeCaretPos(1, 2));
    EXPECT_EQ(memo->GetImeCaretOffset().x, 18) << "the composition window opens at the caret";
    EXPECT_EQ(memo->GetImeCaretOffset().y, 12);
    memo->SetTextAlign(TzfTextAlign::zfTextAlignFar);
    // Aligned to the far side, "xy" is 14 wide and ends at the content's right edge, so its first
    // place lies 14 units before that edge.
    EXPECT_EQ(memo->GetPositionPoint(ComposeCaretPos(1, 0)).x, content.right - 14);
}

TEST_F(Memo, PaintsTheVisibleRowsAndScrollsTheCaretIntoView)
{
    WideString text;
    for (int i = 0; i < 20; ++i) text += WideString(i ? u"\r\nrow " : u"row ") + Utf8ToWide(std::to_string(i));
    // Line height 14, content 96 high: 6.86 rows, of which the last row
    // drawn is 0 + 6.86 - 1 rounded.
    TzfMemo* memo = Make(text);
    std::vector<std::string> rows = Painted();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_NE(rows.front().find("row 0"), std::string::npos);
    EXPECT_NE(rows.back().find("row 6"), std::string::npos);
    ASSERT_NE(memo->VScrollBar(), nullptr);
    EXPECT_TRUE(memo->VScrollBar()->Visible());

    Prepare(*memo, ComposeCaretPos(0, 0));
    memo->SetCaretPosition(ComposeCaretPos(10, 0));
    // Row 10 ends at 11 x 14 = 154. Less the content's height of 96 that gives a scroll value of
    // 58, the least that shows the row whole.
    EXPECT_EQ(memo->VScrollBarValue(), 14 * (10 - memo->GetPageSize() + 1)) << "the caret row is the last visible";
    rows = Painted();
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(rows.front().find("row " + std::to_string(memo->FirstVisibleRow())), std::string::npos);
    // A selection from above the visible rows starts at the first visible
    // row's left edge.
    memo->SelectAtPos(ComposeCaretPos(0, 3));
    memo->SelectAtPos(ComposeCaretPos(10, 2));
    const TSelArea area = memo->GetSelArea();
    ASSERT_FALSE(area.empty());
    EXPECT_EQ(area.front().left, memo->ContentRect().left);
    EXPECT_EQ(area.front().top, memo->GetPositionPoint(ComposeCaretPos(memo->FirstVisibleRow(), 0)).y);
    EXPECT_EQ(area.back().right, memo->GetPositionPoint(ComposeCaretPos(10, 2)).x);
    memo->SetCaretPosition(ComposeCaretPos(1, 0));
    EXPECT_EQ(memo->VScrollBarValue(), 14) << "the caret row at the top";
}

// A content seven and a half rows high with the caret row scrolled to the
// bottom: the first row is half hidden, and the caret row, whole at the
// bottom, is drawn (rounding the scrolled rows and the page to even
// numbers would stop one row short of it).
TEST_F(Memo, TheCaretRowAtTheBottomIsDrawn)
{
    WideString text;
    for (int i = 0; i < 20; ++i) text += WideString(i ? u"\r\nrow " : u"row ") + Utf8ToWide(std::to_string(i));
    // The 4 units added are the insets at top and bottom, which leaves a content of 105, exactly
    // 7.5 rows of 14.
    TzfMemo* memo = Make(text, 200, 7.5f * 14 + 4);
    ASSERT_EQ(memo->GetPageSize(), 7.5f);
    Prepare(*memo, ComposeCaretPos(0, 0));
    memo->SetCaretPosition(ComposeCaretPos(11, 0));
    // Row 11 ends at 12 x 14 = 168, and 168 - 105 = 63 = 14 x 4.5. Half of row 4 is hidden, so
    // rows 4 to 11 are drawn, eight in all.
    EXPECT_EQ(memo->VScrollBarValue(), 14 * 4.5f);
    const std::vector<std::string> rows = Painted();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_NE(rows.front().find("row 4"), std::string::npos);
    EXPECT_NE(rows.back().find("row 11"), std::string::npos);
    memo->SelectAtPos(ComposeCaretPos(2, 0));
    memo->SelectAtPos(ComposeCaretPos(11, 3));
    EXPECT_EQ(memo->GetSelArea().back().right, memo->GetPositionPoint(ComposeCaretPos(11, 3)).x)
        << "the selection ends at the caret, in the last row drawn";
}

TEST_F(Memo, SelectionShowsPerRowAndWhileFocusedUnlessHideSelectionIsOff)
{
    TzfMemo* memo = Make(u"abcd\r\nef\r\nghij");
    memo->SetAutoSelect(false);
    memo->SelectAtPos(ComposeCaretPos(0, 1));
    memo->SelectAtPos(ComposeCaretPos(2, 2));
    const TSelArea area = memo->GetSelArea();
    ASSERT_EQ(area.size(), 3u);
    // Each row's part runs from its first to its last selected character, 7 units each from the
    // left edge 4. The middle row is covered just as far as its text goes, 14 units, and not to
    // the content's right edge.
    EXPECT_EQ(area[0].left, 4 + 7);
    EXPECT_EQ(area[0].right, 4 + 28);
    EXPECT_EQ(area[1].left, 4);
    EXPECT_EQ(area[1].right, 4 + 14);
    EXPECT_EQ(area[2].right, 4 + 14);
    EXPECT_EQ(area[2].top, 2 + 28);
    // Paints, then counts the fills whose logged call does not contain "(0,0,0,0)". Fills other
    // than the selection's can be among them, so the checks compare with a count taken while the
    // selection is hidden.
    const auto selectionRects = [&] {
        Painted();
        size_t n = 0;
        for (const std::string& call : Host.Recorder().Calls("FillRect"))
            if (call.find("(0,0,0,0)") == std::string::npos) ++n;
        return n;
    };
    const size_t hidden = selectionRects();
    memo->SetHideSelection(false);
    EXPECT_EQ(selectionRects(), hidden + 3);
    memo->SetHideSelection(true);
    memo->SetFocus();
    // Selects again after the focus, which with auto select off puts the caret at 0, 0 with
    // nothing selected. The check that follows asks for at least three more fills, so that others
    // drawn for a focused memo do not fail it.
    memo->SelectAtPos(ComposeCaretPos(2, 2));
    EXPECT_GE(selectionRects(), hidden + 3);
}

TEST_F(Memo, ContentGrowsToTheWidestRowAndWrappingKeepsOffsets)
{
    TzfMemo* memo = Make(u"short\r\n" + WideString(40, u'w') + u"\r\nend");
    EXPECT_EQ(memo->WidestLine(), 1);
    const TzfRect bounds = memo->GetContentBounds();
    // A quarter of the width and a wide character beyond it: room to type
    // on at its end without the view scrolling at every key.
    EXPECT_EQ(zfRectWidth(bounds), 40 * 7 + zfRectWidth(memo->ContentRect()) / 4 + 20);
    EXPECT_EQ(zfRectHeight(bounds), 3 * 14);
    memo->SetCaretPosition(ComposeCaretPos(2, 2));
    const int offset = memo->PosToTextPos(memo->CaretPosition());
    memo->SetWordWrap(true);
    memo->SetText(u"aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll mmm nnn ooo ppp");
    // Offset 30 stands behind the second letter of "hhh". At a width of 100 a row holds three of
    // the words, so the caret's row changes while its offset must not.
    memo->SetCaretPosition(memo->TextPosToPos(30));
    memo->SetWidth(100);
    // Asks for the extent before the caret is read, so that the rows have been laid out for the
    // new width.
    memo->GetContentBounds();
    EXPECT_EQ(memo->PosToTextPos(memo->CaretPosition()), 30);
    EXPECT_GT(memo->GetLineCount(), 3);
    (void)offset;
}

// ---------------------------------------------------------------- [SECTION] Keys and mouse

TEST_F(Memo, KeysEditAndMoveTheCaret)
{
    TzfMemo* memo = Make(u"");
    Prepare(*memo, ComposeCaretPos(0, 0));
    Type(u"one");
    Key(kEnter);
    Type(u"two words");
    EXPECT_EQ(Utf8(memo->GetText()), "one\r\ntwo words");
    EXPECT_EQ(memo->CaretPosition(), ComposeCaretPos(1, 9));
    // Ctrl with Left goes to the start of the word, over the five letters of "words" from 9 to 4.
    // Up then keeps to the end of the 3-character row above.
    Key(kLeft, 0, kCtrl);
    EXPECT_EQ(memo->CaretPosition(), ComposeCaretPos(1, 4));
    Key(kUp);
    EXPECT_EQ(memo->CaretPosition(), ComposeCaretPos(0, 3)) << "the row above is shorter";
    Key(kHome);
    EXPECT_EQ(memo->CaretPosition(), ComposeCaretPos(0, 0));
    Key(kEnd, 0, kCtrl);
    EXPECT_EQ(memo->CaretPosition(), ComposeCaretPos(1, 9));
    Key(kHome, 0, kCtrl);
    Key(kEnd);
    Key(kDelete); // joins the rows, the CR LF as one
    EXPECT_EQ(Utf8(memo->GetText()), "onetwo words");
    Key(kBack);
    EXPECT_EQ(Utf8(memo->GetText()), "ontwo words");
    // A letter sent with Ctrl must not be typed into the text either, so this also checks that an
    // unused combination inserts nothing.
    Key(0, u'z', kCtrl);
    EXPECT_EQ(Utf8(memo->GetText()), "ontwo words") << "Ctrl+Z is no undo";
    memo->SetReadOnly(true);
    Key(kEnter);
    Type(u"x");
    Key(kBack);
    Key(kDelete);
    EXPECT_EQ(Utf8(memo->GetText()), "ontwo words");
}

TEST_F(Memo, ShiftWithMovementKeysSelects)
{
    TzfMemo* memo = Make(u"abcdef\r\nghijkl");
    Prepare(*memo, ComposeCaretPos(0, 3));
    Key(kDown, 0, kShift);
    EXPECT_EQ(memo->CaretPosition(), ComposeCaretPos(1, 3));
    // The selected text carries the line break between the rows, although the selection's painted
    // area does not show it.
    EXPECT_EQ(Utf8(memo->GetSelText()), "def\r\nghi");
    Key(kRight);
    EXPECT_FALSE(memo->HasSelection());
    Key(kPageDown, 0, kShift);
    EXPECT_TRUE(memo->HasSelection());
}

TEST_F(Memo, MouseSelectsAndDoubleClickSelectsAWord)
{
    TzfMemo* memo = Make(u"alpha beta\r\ngamma");
    memo->SetAutoSelect(false);
    // Each x is one unit past a character's edge, well within the half that maps back to that
    // edge: 4 + 14 + 1 gives position 2. The second point, 14 units lower, is in row 1.
    Host.SendMouseDown(TMouseButton::mbLeft, kNone, At(*memo, 4 + 7 * 2 + 1, 5));
    Host.SendMouseMove(kNone, At(*memo, 4 + 7 * 3 + 1, 2 + 14 + 5));
    Host.SendMouseUp(TMouseButton::mbLeft, kNone, At(*memo, 4 + 7 * 3 + 1, 2 + 14 + 5));
    EXPECT_EQ(Utf8(memo->GetSelText()), "pha beta\r\ngam");
    Host.SendMouseDown(TMouseButton::mbLeft, kNone, At(*memo, 4 + 7 * 7 + 1, 5));
    Host.SendMouseUp(TMouseButton::mbLeft, kNone, At(*memo, 4 + 7 * 7 + 1, 5));
    EXPECT_FALSE(memo->HasSelection()) << "an empty mouse selection is dropped";
    // A double click arrives as a button press with the double flag. Position 7 is behind the "b"
    // of "beta"; the whole word is selected around it.
    Host.SendMouseDown(TMouseButton::mbLeft, TShiftState{TShiftStateFlag::ssDouble}, At(*memo, 4 + 7 * 7 + 1, 5));
    EXPECT_EQ(Utf8(memo->GetSelText()), "beta");
    EXPECT_EQ(memo->CaretPosition(), ComposeCaretPos(0, 7)) << "the caret stays where the click put it";
}

TEST_F(Memo, ClipboardKeysAndPasteOverASelection)
{
    TzfMemo* memo = Make(u"hello world");
    Prepare(*memo, ComposeCaretPos(0, 0));
    for (int i = 0; i < 5; ++i) Key(kRight, 0, kShift);
    // Insert with Shift alone pastes, so with both modifiers held Ctrl has to be looked at first.
    Key(kInsert, 0, kCtrlShift);
    EXPECT_EQ(Utf8(Clip.GetText()), "hello") << "Ctrl with Shift copies";
    Key(kEnd);
    Key(kInsert, 0, kShift);
    EXPECT_EQ(Utf8(memo->GetText()), "hello worldhello");
    Clip.SetText(u"X");
    memo->SetCaretPosition(ComposeCaretPos(0, 6));
    for (int i = 0; i < 5; ++i) Key(kRight, 0, kShift);
    Key(0, u'v', kCtrl);
    EXPECT_EQ(Utf8(memo->GetText()), "hello Xhello");
    // The paste replaced "world" by "X", and one UnDo() reverses both halves. It also leaves
    // "world" selected, which the cut below depends on.
    memo->UnDo();
    EXPECT_EQ(Utf8(memo->GetText()), "hello worldhello");
    EXPECT_EQ(Utf8(memo->GetSelText()), "world");
    Key(0, u'x', kCtrl);
    EXPECT_EQ(Utf8(Clip.GetText()), "world");
    EXPECT_EQ(Utf8(memo->GetText()), "hello hello");
    memo->SetReadOnly(true);
    Key(0, u'a', kCtrl);
    Key(0, u'c', kCtrl);
    EXPECT_EQ(Utf8(Clip.GetText()), "hello hello") << "copying works read-only";
    Key(0, u'v', kCtrl);
    Key(0, u'x', kCtrl);
    EXPECT_EQ(Utf8(memo->GetText()), "hello hello");
}

TEST_F(Memo, TheMenuHasSixItemsEnabledByTheirRules)
{
    TzfMemo* memo = Make(u"some text");
    ASSERT_EQ(memo->EditPopup()->Items()->Count(), 6);
    std::vector<std::string> captions;
    for (int i = 0; i < 6; ++i) captions.push_back(Utf8(memo->EditPopup()->Items()->Items(i)->Caption()));
    EXPECT_EQ(captions, (std::vector<std::string>{"Undo", "Cut", "Copy", "Paste", "Delete", "Select All"}));
    // One digit per menu item, in the order of the captions above, read after the memo has brought
    // the items up to date.
    const auto enabled = [&] {
        memo->UpdatePopupMenuItems();
        std::string flags;
        for (int i = 0; i < 6; ++i) flags += memo->EditPopup()->Items()->Items(i)->Enabled() ? '1' : '0';
        return flags;
    };
    Prepare(*memo, ComposeCaretPos(0, 0));
    // The clipboard is empty, nothing has been edited and nothing is selected, so just Select All
    // can be chosen. Once all the text is selected, that item goes off in turn.
    EXPECT_EQ(enabled(), "000001");
    Clip.SetText(u"p");
    Type(u"x");
    Key(kRight, 0, kShift);
    EXPECT_EQ(enabled(), "111111");
    Key(0, u'a', kCtrl);
    EXPECT_EQ(enabled(), "111110");
    memo->SetReadOnly(true);
    // Read-only leaves Copy alone, though there is an edit to undo and text on the clipboard.
    // Select All is off here because everything is still selected.
    EXPECT_EQ(enabled(), "001000");
    memo->SetReadOnly(false);
    // The choice is set before the menu is shown, as the recorder makes it while ContextMenu()
    // runs. Undo takes back the typed "x", and the menu's place comes out in whole units.
    Menus.ChooseCaption(u"Undo");
    memo->ContextMenu(zfPoint(20.5f, 30.4f));
    ASSERT_EQ(Menus.Shown.size(), 1u);
    EXPECT_EQ(Menus.Shown[0].X, 20);
    EXPECT_EQ(Menus.Shown[0].Y, 30);
    EXPECT_EQ(Utf8(memo->GetText()), "some text");
}

TEST_F(Memo, FocusSelectsAllAndLeavingCommits)
{
    TzfMemo* memo = Make(u"ab\r\ncd");
    memo->SetFocus();
    EXPECT_EQ(Utf8(memo->GetSelText()), "ab\r\ncd");
    EXPECT_EQ(memo->CaretPosition(), ComposeCaretPos(1, 2));
    EXPECT_FALSE(memo->ChangePending());
    // With everything selected by the focus, the first typed character replaces the whole text.
    Type(u"z");
    EXPECT_EQ(Utf8(memo->GetText()), "z");
    TzfMemo* other = Make();
    // Both memos count into the same variable, so it is cleared after the second is built. The one
    // change counted is then the first memo committing its text as it loses the focus.
    Changes = 0;
    other->SetFocus();
    EXPECT_EQ(Changes, 1);
    memo->SetAutoSelect(false);
    memo->SetFocus();
    EXPECT_EQ(memo->CaretPosition(), ComposeCaretPos(0, 0));
    EXPECT_FALSE(memo->HasSelection());
}

TEST_F(Memo, StreamsItsTextAndListsItsClassesAndHudMemoFindsItsStyle)
{
    TzfMemo* memo = Make(u"a\r\nb");
    memo->SetWordWrap(true);
    const std::string saved = SavedText(*memo);
    // The text is saved as one property. Its rows are left out of the stream, as they follow from
    // the text.
    EXPECT_NE(saved.find("WordWrap = True"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Text = "), std::string::npos);
    EXPECT_EQ(saved.find("Lines"), std::string::npos);
    // Looks a class up by name in the list of registered objects and gives its category. A class
    // that is not registered gives "none", so the check fails with a readable value.
    const auto category = [](const char16_t* AName) {
        for (const TzfObjectListEntry& entry : ObjectList())
            if (entry.Class && entry.Class->Name() == AName) return WideToUtf8(entry.Category);
        return std::string("none");
    };
    EXPECT_EQ(category(u"TzfMemo"), "Text Edits");
    EXPECT_EQ(category(u"TzfHudMemo"), "HUD");
    TzfHudMemo* hud = Make<TzfHudMemo>(u"x");
    // A content layout and a "foreground" resource can be found just when a style was applied to
    // this class, which Make() asks for through ApplyResource().
    ASSERT_NE(hud->ContentLayout(), nullptr);
    EXPECT_NE(dynamic_cast<TzfObject*>(hud->FindResource(u"foreground")), nullptr);
}

} // namespace
