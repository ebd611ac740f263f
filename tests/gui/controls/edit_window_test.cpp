// edit_window_test.cpp - typing, selecting, clicking and pasting in the text
// box, the memo and the number boxes of a real scene window under Wine,
// drawn and measured by GDI+, driven the way a user drives them: keys and
// characters posted to the window that holds the keyboard focus (as
// GetGUIThreadInfo reports it), through the scene's own character path,
// with the modifiers held in the thread's keyboard state; mouse presses
// posted to the window under the point. The animations run on a stepped
// clock, so that no blink or colour change falls due inside a step's
// count. The clipboard is one in memory, so that
// other programs' and other tests' clipboards neither disturb nor are
// disturbed.
//
// Each table row starts from an empty, focused control and gives the text,
// the caret and the selection after its steps.
//
// [SECTION] Steps
// [SECTION] The table
// [SECTION] Clicks
// [SECTION] Many rows
// [SECTION] Number boxes

#include "framework/clipboard.h"
#include "framework/graphics.h"
#include "framework/menus.h"
#include "gui/controls/zf_memo.h"
#include "gui/controls/zf_memo_internal.h"
#include "gui/controls/zf_textbox.h"
#include "tests/gui/controls/demo_window.h"
#include "tests/support/scene_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

TSceneLibrary* const gLibrary = TSceneLibrary::Register();

std::string Utf8(const WideString& A) { return WideToUtf8(A); }

// What a row reads back from the control under test.
struct TEditState {
    WideString Text;
    int Caret = 0, SelStart = 0, SelLength = 0;
};

class TEditWindow : public TDemoWindow {
public:
    TEditWindow() : TDemoWindow(L"EditWindowTest", L"Edit window test", 420, 330)
    {
        Other = Place(new TzfTextBox(Scene.get()), 10, 10, 120, 22);
        Box = Place(new TzfTextBox(Scene.get()), 10, 40, 300, 22);
        Memo = Place(new TzfMemo(Scene.get()), 10, 70, 300, 80);
        Secret = Place(new TzfTextBox(Scene.get()), 10, 160, 120, 22);
        Secret->SetPassword(true);
        Number = Place(new TzfNumberBox(Scene.get()), 10, 190, 100, 22);
        Spin = Place(new TzfSpinBox(Scene.get()), 120, 190, 100, 22);
        for (auto* number : {static_cast<TzfTextBox*>(Number), static_cast<TzfTextBox*>(Spin)})
            number->OnChange = TNotifyEvent([this, number](TObject*) { Log += "change " + Utf8(number->GetText()) + ";"; });
        Number->SetMax(1000);
        Spin->SetMax(1000);
        Settle();
    }

    // Keys go where the keyboard's messages go: the test fails at once when
    // that is not the scene's window.
    void PostKey(UINT AMsg, WPARAM AW, LPARAM AL)
    {
        EXPECT_EQ(FocusWindow(), Window()) << "the scene's window does not hold the keyboard focus";
        PostKeyAndSettle(AMsg, AW, AL);
    }
    // A key as the keyboard sends it, AHeld held: its key down, which the
    // message loop's TranslateMessage turns into the character the
    // platform makes of it (Ctrl+V gives 22, Ctrl+Backspace DEL), and its
    // key up.
    void Chord(WPARAM AKey, std::initializer_list<int> AHeld = {})
    {
        HoldKeys(AHeld);
        PostKey(WM_KEYDOWN, AKey, 1);
        PostKey(WM_KEYUP, AKey, LPARAM(0xC0000001u));
        HoldKeys({});
    }
    // Characters as they arrive: a character outside the basic plane as its
    // two halves, one WM_CHAR each.
    void Chars(const WideString& AText)
    {
        for (char16_t c : AText) PostKey(WM_CHAR, c, 1);
    }
    void ClickAt(TzfVisualObject& AControl, const TzfPoint& ALocal)
    {
        PressAt(AControl.LocalToAbsolute(ALocal));
    }

    TMemoryClipboard Clip;
    TRecordingMenuService Menus;
    TzfTextBox *Other = nullptr, *Box = nullptr, *Secret = nullptr;
    TzfMemo* Memo = nullptr;
    TzfNumberBox* Number = nullptr;
    TzfSpinBox* Spin = nullptr;
    std::string Log;
};

// ---------------------------------------------------------------- [SECTION] Steps

using TStep = std::function<void(TEditWindow&, TzfVisualObject&)>;

TStep Type(const char16_t* AText)
{
    return [text = WideString(AText)](TEditWindow& W, TzfVisualObject&) { W.Chars(text); };
}
TStep Press(WPARAM AKey)
{
    return [AKey](TEditWindow& W, TzfVisualObject&) { W.Chord(AKey); };
}
TStep ShiftPress(WPARAM AKey)
{
    return [AKey](TEditWindow& W, TzfVisualObject&) { W.Chord(AKey, {VK_SHIFT}); };
}
// Ctrl with a letter key (the platform's character is the control
// character: Ctrl+A is 1), with Shift as well when asked.
TStep CtrlKey(char ALetter, bool AShift = false)
{
    return [ALetter, AShift](TEditWindow& W, TzfVisualObject&) {
        if (AShift)
            W.Chord(WPARAM(ALetter), {VK_CONTROL, VK_SHIFT});
        else
            W.Chord(WPARAM(ALetter), {VK_CONTROL});
    };
}
// Windows makes DEL (127) of Ctrl+Backspace; Wine's translation makes no
// character of it, so DEL is posted between the key's down and up as
// Windows sends it.
TStep CtrlBackspace()
{
    return [](TEditWindow& W, TzfVisualObject&) {
        TDemoWindow::HoldKeys({VK_CONTROL});
        W.PostKey(WM_KEYDOWN, VK_BACK, 1);
        W.PostKey(WM_CHAR, 127, 1);
        W.PostKey(WM_KEYUP, VK_BACK, LPARAM(0xC0000001u));
        TDemoWindow::HoldKeys({});
    };
}
TStep Clipboard(const char16_t* AText)
{
    return [text = WideString(AText)](TEditWindow& W, TzfVisualObject&) { W.Clip.SetText(text); };
}
// The clipboard holding a picture and no text.
TStep ClipboardPicture()
{
    return [](TEditWindow& W, TzfVisualObject&) {
        TBitmap picture;
        picture.SetSize(2, 2);
        W.Clip.SetBitmap(picture);
    };
}
// The program replaces the text.
TStep Program(const char16_t* AText)
{
    return [text = WideString(AText)](TEditWindow&, TzfVisualObject& C) {
        if (auto* memo = dynamic_cast<TzfMemo*>(&C)) memo->SetText(text);
        if (auto* box = dynamic_cast<TzfTextBox*>(&C)) box->SetText(text);
    };
}
// The program empties the memo's Lines and fills them again.
TStep Refill(const char16_t* AText)
{
    return [text = WideString(AText)](TEditWindow&, TzfVisualObject& C) {
        auto& memo = dynamic_cast<TzfMemo&>(C);
        memo.Lines()->Clear();
        memo.Lines()->Add(text);
    };
}
TStep MenuUndo()
{
    return [](TEditWindow& W, TzfVisualObject& C) {
        W.Menus.ChooseCaption(u"Undo");
        W.RightClick(C);
    };
}
TStep DoubleClick()
{
    return [](TEditWindow& W, TzfVisualObject& C) { W.DoubleClick(C); };
}
// The focus moved in by Tab from the box before it.
TStep TabIn()
{
    return [](TEditWindow& W, TzfVisualObject&) {
        W.Click(*W.Other);
        W.Chord(VK_TAB);
    };
}

TEditState StateOf(TzfVisualObject& AControl)
{
    if (auto* memo = dynamic_cast<TzfMemo*>(&AControl))
        return {memo->GetText(), memo->PosToTextPos(memo->CaretPosition()), memo->GetSelStart(),
                memo->GetSelLength()};
    auto& box = dynamic_cast<TzfTextBox&>(AControl);
    return {box.GetText(), box.CaretPosition(), box.SelStart(), box.SelLength()};
}

// A control emptied by the program, clicked into (the focus enters it) and
// the clipboard emptied.
void Reset(TEditWindow& W, TzfVisualObject& AControl)
{
    W.Click(*W.Other);
    Program(u"")(W, AControl);
    W.Clip.SetText(u"");
    W.ClickAt(AControl, zfPoint(6, 10));
}

// ---------------------------------------------------------------- [SECTION] The table

enum class TTarget { Box, Memo };

struct TRow {
    const char* Name;
    TTarget Target;
    std::vector<TStep> Steps;
    const char16_t* Text;
    int Caret, SelStart, SelLength;
    const char16_t* Clip = nullptr; // checked when given
};

const char16_t* const kSmile = u"a\U0001F600b"; // a, two halves, b

std::vector<TRow> Rows()
{
    std::vector<TRow> rows;
    for (TTarget t : {TTarget::Box, TTarget::Memo}) {
        const bool memo = t == TTarget::Memo;
        rows.push_back({memo ? "memo: Left steps over a pair" : "box: Left steps over a pair", t,
                        {Type(kSmile), Press(VK_LEFT), Press(VK_LEFT)}, kSmile, 1, 1, 0});
        rows.push_back({memo ? "memo: Right steps over a pair" : "box: Right steps over a pair", t,
                        {Type(kSmile), Press(VK_HOME), Press(VK_RIGHT), Press(VK_RIGHT)}, kSmile, 3, 3, 0});
        rows.push_back({memo ? "memo: Backspace deletes a pair whole" : "box: Backspace deletes a pair whole", t,
                        {Type(kSmile), Press(VK_LEFT), Press(VK_BACK)}, u"ab", 1, 1, 0});
        rows.push_back({memo ? "memo: Delete deletes a pair whole" : "box: Delete deletes a pair whole", t,
                        {Type(kSmile), Press(VK_HOME), Press(VK_RIGHT), Press(VK_DELETE)}, u"ab", 1, 1, 0});
        rows.push_back({memo ? "memo: Shift+Right selects a pair whole, Ctrl+C copies it"
                             : "box: Shift+Right selects a pair whole, Ctrl+C copies it",
                        t,
                        {Type(kSmile), Press(VK_HOME), Press(VK_RIGHT), ShiftPress(VK_RIGHT), CtrlKey('C')},
                        kSmile, 3, 1, 2, u"\U0001F600"});
        rows.push_back({memo ? "memo: Ctrl+Shift+Z, V, X and A type nothing"
                             : "box: Ctrl+Shift+Z, V, X and A type nothing",
                        t,
                        {Type(u"ab"), Clipboard(u"pasted"), CtrlKey('Z', true), CtrlKey('V', true),
                         CtrlKey('X', true), CtrlKey('A', true)},
                        u"ab", 2, 2, 0});
        rows.push_back({memo ? "memo: Ctrl+Backspace deletes one character and types nothing"
                             : "box: Ctrl+Backspace deletes one character and types nothing",
                        t, {Type(u"abc"), CtrlBackspace()}, u"ab", 2, 2, 0});
        rows.push_back({memo ? "memo: Ctrl+A, then Shift+Left leaves the last character out"
                             : "box: Ctrl+A, then Shift+Left leaves the last character out",
                        t, {Type(u"hello world"), CtrlKey('A'), ShiftPress(VK_LEFT)}, u"hello world", 10, 0, 10});
        rows.push_back({memo ? "memo: Ctrl+A, Shift+Left, typing replaces the selection"
                             : "box: Ctrl+A, Shift+Left, typing replaces the selection",
                        t, {Type(u"hello world"), CtrlKey('A'), ShiftPress(VK_LEFT), Type(u"X")}, u"Xd", 1, 1, 0});
        rows.push_back({memo ? "memo: an empty clipboard pasted over a selection changes nothing"
                             : "box: an empty clipboard pasted over a selection changes nothing",
                        t, {Type(u"hello"), CtrlKey('A'), CtrlKey('V')}, u"hello", 5, 0, 5});
        rows.push_back({memo ? "memo: a picture on the clipboard pasted changes nothing"
                             : "box: a picture on the clipboard pasted changes nothing",
                        t, {Type(u"hello"), CtrlKey('A'), ClipboardPicture(), CtrlKey('V')}, u"hello", 5, 0, 5});
    }
    rows.push_back({"box: a double click selects all; Shift+Left leaves the last character out", TTarget::Box,
                    {Program(u"hello world"), DoubleClick(), ShiftPress(VK_LEFT)}, u"hello world", 10, 0, 10});
    rows.push_back({"box: tabbing in selects all; Shift+Left leaves the last character out", TTarget::Box,
                    {Program(u"hello world"), TabIn(), ShiftPress(VK_LEFT)}, u"hello world", 10, 0, 10});
    rows.push_back({"box: several lines pasted give the first", TTarget::Box,
                    {Type(u"<>"), Press(VK_LEFT), Clipboard(u"first\r\nsecond\r\nthird"), CtrlKey('V')},
                    u"<first>", 6, 6, 0});
    rows.push_back({"box: a lone LF ends the pasted line too", TTarget::Box,
                    {Clipboard(u"one\ntwo"), CtrlKey('V')}, u"one", 3, 3, 0});
    rows.push_back({"box: a clipboard whose first line is empty changes nothing", TTarget::Box,
                    {Type(u"keep"), CtrlKey('A'), Clipboard(u"\r\nsecond"), CtrlKey('V')}, u"keep", 4, 0, 4});
    rows.push_back({"memo: several lines pasted stay several lines", TTarget::Memo,
                    {Clipboard(u"first\r\nsecond"), CtrlKey('V')}, u"first\r\nsecond", 13, 13, 0});
    rows.push_back({"memo: undo after the program replaced the text leaves it", TTarget::Memo,
                    {Type(u"hello world"), Program(u"XY"), MenuUndo()}, u"XY", 2, 2, 0});
    rows.push_back({"memo: undo after Lines were cleared and refilled leaves them", TTarget::Memo,
                    {Type(u"abc"), Refill(u"new text"), MenuUndo()}, u"new text", 8, 8, 0});
    rows.push_back({"memo: undo still undoes what was typed after a replacement", TTarget::Memo,
                    {Type(u"abc"), Program(u"XY"), Press(VK_END), Type(u"12"), MenuUndo()}, u"XY", 2, 2, 0});
    return rows;
}

// The animations run on the stepped clock: the rows a key draws are those
// of its own frames, never a blink's or a colour's that a slow frame let
// fall due meanwhile.
class EditWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gLibrary->Started) << "GDI+ did not start"; }
    TSteppedAnimations Animations;
};

// The window as the steps left it, each frame drawn only where something
// changed, against the same
// window drawn whole afresh, every object painted again, pixel for pixel
// over the memo. The caret blinks between the two pictures: its bar is
// left out. The first picture is kept as APicture beside the program.
void ExpectDrawnAsWhole(TEditWindow& W, const char16_t* APicture)
{
    TzfMemo& memo = *W.Memo;
    TzfCanvas& canvas = *W.Scene->GetCanvas();
    const auto pixels = [&] {
        std::vector<TzfColor> bits(size_t(canvas.Width()) * size_t(canvas.Height()));
        canvas.SaveToBits(bits.data());
        return bits;
    };
    SettleAnimations();
    const std::vector<TzfColor> stepwise = pixels();
    TzfBitmap picture(canvas.Width(), canvas.Height());
    canvas.SaveToBits(picture.Bits());
    picture.SaveToFile(ExePath() + APicture, u"");
    // Updates ended without a change: the kept picture is stale and the
    // next frame draws every object (the window merely uncovered would be
    // copied from it).
    W.Scene->BeginUpdate();
    W.Scene->EndUpdate();
    W.Settle();
    const std::vector<TzfColor> whole = pixels();
    const TzfPoint caret = memo.LocalToAbsolute(memo.GetPositionPoint(memo.CaretPosition()));
    const TzfPoint topLeft = memo.LocalToAbsolute(zfPoint(0, 0));
    int differing = 0;
    for (int y = int(topLeft.y); y < int(topLeft.y + memo.Height()); ++y)
        for (int x = int(topLeft.x); x < int(topLeft.x + memo.Width()); ++x) {
            const bool atCaret =
                std::abs(x - caret.x) <= 4 && y >= caret.y - 2 && y <= caret.y + memo.GetLineHeight() + 2;
            const size_t i = size_t(y) * size_t(canvas.Width()) + size_t(x);
            if (!atCaret && stepwise[i] != whole[i]) ++differing;
        }
    EXPECT_EQ(differing, 0) << "pixels drawn by the steps differ from the window drawn whole (" << Utf8(APicture)
                            << ")";
}

TEST_F(EditWindow, KeySequencesLeaveTextCaretAndSelection)
{
    TEditWindow w;
    for (const TRow& row : Rows()) {
        SCOPED_TRACE(row.Name);
        TzfVisualObject& control = row.Target == TTarget::Memo ? static_cast<TzfVisualObject&>(*w.Memo) : *w.Box;
        Reset(w, control);
        ASSERT_TRUE(control.IsFocused());
        for (const TStep& step : row.Steps) step(w, control);
        const TEditState s = StateOf(control);
        EXPECT_EQ(Utf8(s.Text), Utf8(row.Text));
        EXPECT_EQ(s.Caret, row.Caret) << "caret";
        EXPECT_EQ(s.SelStart, row.SelStart) << "selection start";
        EXPECT_EQ(s.SelLength, row.SelLength) << "selection length";
        if (row.Clip) {
            EXPECT_EQ(Utf8(w.Clip.GetText()), Utf8(row.Clip)) << "clipboard";
        }
    }
}

// ---------------------------------------------------------------- [SECTION] Clicks

// The places GDI+ draws the boundaries of AText at, laid out from ALeft as
// the controls draw their text: the first character's left edge, then the
// right edge of each longer prefix (a pair of halves is one character).
std::vector<std::pair<int, float>> DrawnBoundaries(TzfCanvas& ACanvas, TzfFont& AFont, const TzfRect& AContent,
                                                   const WideString& AText)
{
    ACanvas.Font()->Assign(&AFont);
    std::vector<std::pair<int, float>> places;
    for (int p = 0; p <= int(AText.size()); ++p) {
        if (p > 0 && p < int(AText.size()) && AText[p] >= 0xDC00 && AText[p] <= 0xDFFF) continue;
        TzfRect r = AContent;
        r.right = 10000;
        const WideString measured = p == 0 ? AText.substr(0, 1) : AText.substr(0, size_t(p));
        ACanvas.MeasureText(r, r, measured, false, TzfTextAlign::zfTextAlignNear, TzfTextAlign::zfTextAlignCenter);
        places.push_back({p, p == 0 ? r.left : r.right});
    }
    return places;
}

// Clicks at every boundary and a quarter and three quarters into every
// character put the caret at the boundary nearest the click.
TEST_F(EditWindow, ClicksLandAtTheNearestBoundary)
{
    TEditWindow w;
    const WideString text = u"Wilkommen, fil iii WW \U0001F600 mm.";
    struct TTarget {
        const char* Name;
        TzfVisualObject* Control;
    };
    for (const TTarget& t : {TTarget{"text box", w.Box}, TTarget{"memo", w.Memo}}) {
        SCOPED_TRACE(t.Name);
        w.Click(*w.Other);
        Program(text.c_str())(w, *t.Control);
        w.Settle();
        auto* box = dynamic_cast<TzfTextBox*>(t.Control);
        auto* memo = dynamic_cast<TzfMemo*>(t.Control);
        const TzfRect content = box ? box->ContentRect() : memo->ContentRect();
        TzfFont& font = box ? *box->Font() : *memo->Font();
        const auto places = DrawnBoundaries(*w.Scene->GetCanvas(), font, content, text);
        ASSERT_LT(places.back().second, content.right) << "the text fits without scrolling";
        const float y = box ? (content.top + content.bottom) / 2 : content.top + 5;
        int wrong = 0, clicks = 0;
        for (size_t i = 0; i < places.size(); ++i) {
            std::vector<float> xs{places[i].second};
            if (i + 1 < places.size()) {
                const float a = places[i].second, b = places[i + 1].second;
                xs.push_back(a + (b - a) / 4);
                xs.push_back(a + 3 * (b - a) / 4);
            }
            for (float x : xs) {
                // Clicks land on whole pixels: the expected place is the
                // one nearest the pixel clicked, skipped when two are
                // nearly as near.
                const float px = std::trunc(x);
                int nearest = -1;
                float best = 1e9f, second = 1e9f;
                for (const auto& place : places) {
                    const float d = std::fabs(place.second - px);
                    if (d < best) {
                        second = best;
                        best = d;
                        nearest = place.first;
                    } else if (d < second) {
                        second = d;
                    }
                }
                if (second - best < 0.75f) continue;
                w.ClickAt(*t.Control, zfPoint(px, y));
                const int caret = StateOf(*t.Control).Caret;
                ++clicks;
                if (caret != nearest) {
                    ++wrong;
                    ADD_FAILURE() << "a click at x " << px << " put the caret at " << caret << ", the nearest boundary is "
                                  << nearest;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << clicks << " clicks";
        EXPECT_GT(clicks, 40);
    }
}

// ---------------------------------------------------------------- [SECTION] Many rows

// 3,000 rows of words in the memo of a real window, measured by GDI+: the
// load measures a few of them, and a key, a Backspace in the widest row
// (which is then still the widest, and then no longer) and End on a row of
// 20,000 characters each lay out a few texts, where measuring every row
// again, or stepping the first visible character one at a time, would lay
// out thousands. After each the widest row is the one measuring every row
// finds, and the caret is drawn where the characters before it end.
TEST_F(EditWindow, AMemoOfManyRowsMeasuresOnlyWhatAKeyTouches)
{
    TEditWindow w;
    static const char16_t* const words[] = {u"oak", u"cabinet", u"white", u"tile", u"gloss", u"hinge", u"Wall"};
    WideString text;
    for (int k = 0; k < 3000; ++k) {
        if (k > 0) text += u"\r\n";
        // Row 2000 the widest, row 2500 narrower by a hair: its last
        // letter is an i where row 2000 has an l.
        if (k == 2000 || k == 2500) {
            text += u"the widest row of the text, oak cabinet white gloss wall";
            if (k == 2500) text.back() = u'i';
            continue;
        }
        text += u"row " + IntToStr(k);
        for (int i = 0; i < 2 + (k * 7) % 6; ++i) text += WideString(u" ") + words[(k + i) % 7];
    }
    TzfMemo& memo = *w.Memo;
    w.Click(*w.Other);
    std::uint64_t measures = zfMemoMeasures();
    memo.SetText(text);
    w.Settle();
    EXPECT_LT(zfMemoMeasures() - measures, 300u) << "loading measured most of the 3,000 rows";
    EXPECT_EQ(memo.WidestLine(), 2000);
    memo.SetAutoSelect(false);
    w.ClickAt(memo, zfPoint(6, 10));

    const auto caretDrawnAtItsPlace = [&] {
        const WideString row = memo.GetLine(memo.CaretPosition().Line);
        TzfRect r = memo.ContentRect();
        r.right = 10000;
        w.Scene->GetCanvas()->Font()->Assign(memo.Font());
        w.Scene->GetCanvas()->MeasureText(r, r, row.substr(0, size_t(memo.CaretPosition().Pos)), false,
                                          TzfTextAlign::zfTextAlignNear, TzfTextAlign::zfTextAlignCenter);
        const float expected = (memo.CaretPosition().Pos > 0 ? r.right : memo.ContentRect().left) - memo.HScrollBarValue();
        EXPECT_NEAR(memo.GetPositionPoint(memo.CaretPosition()).x, expected, 0.01f);
        EXPECT_GE(memo.GetPositionPoint(memo.CaretPosition()).x, memo.ContentRect().left);
        EXPECT_LE(memo.GetPositionPoint(memo.CaretPosition()).x, memo.ContentRect().right);
    };
    const struct {
        const char* Name;
        TCaretPosition At;
        std::function<void()> Keys;
        int Widest;
    } steps[] = {
        {"a key in row 1500", ComposeCaretPos(1500, 5), [&] { w.Chars(u"x"); }, 2000},
        {"Backspace in row 1500", ComposeCaretPos(1500, 6), [&] { w.Chord(VK_BACK); }, 2000},
        {"a key at the end of the widest row", ComposeCaretPos(2000, 10000), [&] { w.Chars(u"x"); }, 2000},
        {"Backspace there: still the widest", ComposeCaretPos(2000, 10000), [&] { w.Chord(VK_BACK); }, 2000},
        {"Backspace again: row 2500 is the widest", ComposeCaretPos(2000, 10000), [&] { w.Chord(VK_BACK); }, 2500},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        memo.SetCaretPosition(step.At);
        w.Settle();
        measures = zfMemoMeasures();
        step.Keys();
        EXPECT_LT(zfMemoMeasures() - measures, 60u);
        EXPECT_EQ(memo.WidestLine(), step.Widest);
        caretDrawnAtItsPlace();
    }
    EXPECT_EQ(memo.WidestLine(), memo.GetWidestLine()) << "the widest by measuring every row";

    WideString longRow;
    for (int i = 0; i < 2000; ++i) longRow += u"longwords ";
    memo.SetText(u"before\r\n" + longRow + u"\r\nafter");
    memo.SetCaretPosition(ComposeCaretPos(1, 0));
    w.Settle();
    measures = zfMemoMeasures();
    w.Chord(VK_END);
    EXPECT_EQ(memo.CaretPosition().Pos, 20000);
    EXPECT_LT(zfMemoMeasures() - measures, 60u) << "End stepped through the row";
    caretDrawnAtItsPlace();
    // The first characters drawn are those at the left edge: a click there
    // lands on the boundary GDI+ draws nearest it.
    const int firstShown =
        memo.GetPointPosition(zfPoint(memo.ContentRect().left + 1, memo.ContentRect().top + 14 + 3)).Pos;
    EXPECT_GT(firstShown, 19900);
    EXPECT_LE(firstShown, 20000);
}

// A password box whose font has no size draws dots of no width: a click
// still leaves a caret inside the text.
// A key has the memo draw again the rows it changed, not every visible row:
// the rows each step draws are counted (not timed), so that a repaint of
// the whole memo per key cannot come back. The window's pixels after the
// steps, each drawn only where it changed, must then be those of the whole
// window drawn afresh: a row made shorter leaves no glyphs behind, a
// selection that shrinks no colour, a caret that moved no bar, a word
// wrapped to the next row no copy of itself.
TEST_F(EditWindow, AKeyDrawsOnlyTheRowsItChangesAndLeavesNoStalePixels)
{
    TEditWindow w;
    TzfMemo& memo = *w.Memo;
    struct TStepRows {
        const char* Name;
        std::function<void()> Keys;
        int AtMost; // rows drawn
        int AtLeast;
    };
    const auto runSteps = [&](const std::vector<TStepRows>& ASteps) {
        for (const TStepRows& step : ASteps) {
            SCOPED_TRACE(step.Name);
            const std::uint64_t before = zfMemoRowsPainted();
            step.Keys();
            const int drawn = static_cast<int>(zfMemoRowsPainted() - before);
            EXPECT_LE(drawn, step.AtMost);
            EXPECT_GE(drawn, step.AtLeast);
        }
    };
    WideString text;
    for (int k = 0; k < 40; ++k) text += (k ? u"\r\nrow " : u"row ") + IntToStr(k) + u" oak cabinet gloss";
    memo.SetAutoSelect(false);
    memo.SetText(text);
    w.ClickAt(memo, zfPoint(6, 10));
    memo.SetCaretPosition(ComposeCaretPos(1, 5));
    SettleAnimations();
    const int visible = memo.LastVisibleRow() - memo.FirstVisibleRow() + 1;
    ASSERT_GE(visible, 5) << "the memo shows too few rows for the counts to tell";
    runSteps({
        // One row; the bounds leave room for it drawn twice.
        {"a character typed", [&] { w.Chars(u"x"); }, 2, 1},
        {"Backspace within the row", [&] { w.Chord(VK_BACK); }, 2, 1},
        {"Backspace removing three letters", [&] { for (int i = 0; i < 3; ++i) w.Chord(VK_BACK); }, 6, 1},
        {"Shift+Right selecting", [&] { w.Chord(VK_RIGHT, {VK_SHIFT}); }, 2, 1},
        {"Shift+Down selecting into the next row", [&] { w.Chord(VK_DOWN, {VK_SHIFT}); }, 4, 2},
        {"Right dropping the selection", [&] { w.Chord(VK_RIGHT); }, 4, 2},
        {"Down moving the caret to the next row", [&] { w.Chord(VK_DOWN); }, 3, 1},
        // Rows below move: every visible row from the caret's down.
        {"Enter", [&] { w.Chord(VK_RETURN); }, visible + 1, visible - 3},
        {"Backspace joining two rows", [&] { w.Chord(VK_BACK); }, visible + 1, visible - 3},
        // Scrolling moves every row.
        {"Page Down scrolling", [&] { w.Chord(VK_NEXT); }, 2 * visible + 2, visible},
        {"a character typed after scrolling", [&] { w.Chars(u"y"); }, 2, 1},
    });
    ExpectDrawnAsWhole(w, u"memo_after_keys.png");

    // With word wrap a key draws the rows of its logical line, and the rows
    // below when the line gains or loses a row.
    text.clear();
    for (int k = 0; k < 30; ++k)
        text += (k ? u"\r\nline " : u"line ") + IntToStr(k) + u" white gloss cabinet doors with oak handles and tiles";
    memo.SetWordWrap(true);
    memo.SetText(text);
    memo.SetCaretPosition(ComposeCaretPos(2, 10));
    SettleAnimations();
    ASSERT_GT(memo.GetLineCount(), 30) << "the lines do not wrap in this memo";
    runSteps({
        {"a character typed in a wrapped line", [&] { w.Chars(u"x"); }, 4, 1},
        {"words typed until one moves to the next row", [&] { w.Chars(u" oak oak oak oak oak oak oak"); },
         28 * (visible + 2), 1},
        {"Backspace in a wrapped line", [&] { w.Chord(VK_BACK); }, visible + 2, 1},
    });
    ExpectDrawnAsWhole(w, u"memo_after_wrapped_keys.png");
}

// Typing on at the end of the widest row, wider than the memo: the view
// scrolls by a quarter of its width at a time, not by every character, so
// that nearly every key draws its own row alone (a scroll draws every
// visible row); deleting there, also until another row is the widest,
// neither scrolls nor draws more. End on a row of 20,000 characters places
// the caret from the row's kept width and measures only pieces about a
// screen wide, where measuring the prefix to the caret and the one to the
// first visible character laid out the row twice over. The rows drawn and
// the characters laid out are counted, not timed.
TEST_F(EditWindow, AtTheEndOfTheWidestRowTheViewScrollsInCoarseSteps)
{
    TEditWindow w;
    TzfMemo& memo = *w.Memo;
    WideString text;
    for (int k = 0; k < 30; ++k) {
        if (k > 0) text += u"\r\n";
        text += u"row " + IntToStr(k);
        // Row 10 the widest, row 20 shorter by one letter.
        if (k == 10 || k == 20)
            for (int i = 0; i < (k == 10 ? 12 : 11); ++i) text += u" oak cabinet";
    }
    memo.SetAutoSelect(false);
    memo.SetText(text);
    w.ClickAt(memo, zfPoint(6, 10));
    const WideString widest = memo.GetLine(10);
    memo.SetCaretPosition(ComposeCaretPos(10, int(widest.size())));
    SettleAnimations();
    ASSERT_EQ(memo.WidestLine(), 10);
    ASSERT_GT(memo.HScrollBarValue(), 0) << "the widest row fits: nothing to scroll";
    const TzfRect content = memo.ContentRect();
    const auto caretInView = [&] {
        const float x = memo.GetPositionPoint(memo.CaretPosition()).x;
        EXPECT_GE(x, content.left);
        EXPECT_LE(x, content.right);
    };
    caretInView();
    EXPECT_LE(memo.GetPositionPoint(memo.CaretPosition()).x, content.left + zfRectWidth(content) * 0.8f)
        << "scrolled to the caret with no room left to type on";

    struct TKeys {
        const char* Name;
        std::function<void()> Key;
        int Times;
        int MostScrolls;
        int Widest;
    } keys[] = {
        // Some ten keys fill the quarter of the width left after the
        // caret; a range that shrank by a quarter moves the view once.
        {"letters typed at the end of the widest row", [&] { w.Chars(u"x"); }, 14, 1, 10},
        {"Backspace there, the row still the widest", [&] { w.Chord(VK_BACK); }, 14, 1, 10},
        {"Backspace until row 20 is the widest", [&] { w.Chord(VK_BACK); }, 13, 1, 20},
    };
    for (const TKeys& step : keys) {
        SCOPED_TRACE(step.Name);
        int scrolls = 0;
        for (int i = 0; i < step.Times; ++i) {
            const float scrolled = memo.HScrollBarValue();
            const std::uint64_t rows = zfMemoRowsPainted();
            step.Key();
            if (memo.HScrollBarValue() != scrolled) {
                ++scrolls;
                continue;
            }
            // The row, drawn once or twice.
            EXPECT_LE(zfMemoRowsPainted() - rows, 2u) << "key " << i;
            caretInView();
        }
        EXPECT_LE(scrolls, step.MostScrolls);
        EXPECT_EQ(memo.WidestLine(), step.Widest);
    }

    WideString longRow;
    for (int i = 0; i < 2000; ++i) longRow += u"longwords ";
    memo.SetText(u"before\r\n" + longRow + u"\r\nafter");
    memo.SetCaretPosition(ComposeCaretPos(1, 0));
    w.Settle();
    const std::uint64_t laidOut = zfMemoMeasuredChars();
    w.Chord(VK_END);
    EXPECT_EQ(memo.CaretPosition().Pos, 20000);
    EXPECT_LT(zfMemoMeasuredChars() - laidOut, 5000u) << "End laid out the long row";
    caretInView();
    // The view starts where the characters before the first visible one
    // end, as measuring them all says.
    TzfRect r = memo.ContentRect();
    r.right = 10000;
    w.Scene->GetCanvas()->Font()->Assign(memo.Font());
    w.Scene->GetCanvas()->MeasureText(r, r, longRow.substr(0, size_t(memo.FirstVisibleChar() - 1)), false,
                                      TzfTextAlign::zfTextAlignNear, TzfTextAlign::zfTextAlignCenter);
    EXPECT_NEAR(memo.HScrollBarValue(), r.right - memo.ContentRect().left, 0.5f);
    // The scroll's frame (the rows, the bar, the band the content left)
    // leaves the pixels of the window drawn whole; and so does Home back.
    ExpectDrawnAsWhole(w, u"memo_after_end.png");
    w.Chord(VK_HOME);
    ExpectDrawnAsWhole(w, u"memo_after_home.png");
}

// Where a frame's rectangle lies wholly under the memo's opaque white, the
// window's gradient there is left out and the white filled as memory; a
// memo seen through, or turned, hides nothing and everything is drawn. In
// each case End's frame on a long row (the rows, the bar, the content's
// strip) and Home's leave the pixels of the window drawn whole.
TEST_F(EditWindow, TheBackgroundIsLeftOutOnlyUnderAnOpaqueCover)
{
    TEditWindow w;
    TzfMemo& memo = *w.Memo;
    TzfBrush gradient(TzfBrushStyle::zfBrushGradient, 0xFF000000u);
    gradient.Gradient()->Points()->Clear();
    for (const auto& [offset, colour] : {std::pair{0.0f, 0xFF3060A0u}, std::pair{1.0f, 0xFFE0C080u}}) {
        auto* point = static_cast<TzfGradientPoint*>(gradient.Gradient()->Points()->Add());
        point->SetOffset(offset);
        point->SetColorValue(colour);
    }
    w.Scene->SetFill(&gradient);
    WideString longRow;
    for (int i = 0; i < 2000; ++i) longRow += u"longwords ";
    memo.SetAutoSelect(false);
    memo.SetText(u"before\r\n" + longRow + u"\r\nafter");
    w.ClickAt(memo, zfPoint(6, 10));
    struct TCase {
        const char* Name;
        float Opacity;
        float Angle;
        bool Hides;
    } cases[] = {
        {"opaque", 1, 0, true},
        {"see-through", 0.6f, 0, false},
        {"turned", 1, 3, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        memo.SetOpacity(c.Opacity);
        memo.SetRotateAngle(c.Angle);
        memo.SetCaretPosition(ComposeCaretPos(1, 0));
        w.Settle();
        // The rows' window, a frame's rectangle after a scroll.
        const TzfRect rows = memo.ContentRect();
        const TzfPoint from = memo.LocalToAbsolute(zfPoint(rows.left, rows.top));
        const TzfRect inside = zfRect(std::ceil(from.x), std::ceil(from.y), std::floor(from.x + zfRectWidth(rows)) - 1,
                                      std::floor(from.y + zfRectHeight(rows)) - 1);
        EXPECT_EQ(zfOpaqueCover(*w.Scene->GetRoot()->GetVisual(), inside) != nullptr, c.Hides);
        w.Chord(VK_END);
        ASSERT_GT(memo.HScrollBarValue(), 0) << "End did not scroll";
        ExpectDrawnAsWhole(w, (WideString(u"memo_cover_end_") + Utf8ToWide(c.Name) + u".png").c_str());
        w.Chord(VK_HOME);
        ExpectDrawnAsWhole(w, (WideString(u"memo_cover_home_") + Utf8ToWide(c.Name) + u".png").c_str());
    }
}

TEST_F(EditWindow, APasswordBoxWithAFontOfNoSizeTakesClicks)
{
    TEditWindow w;
    w.Secret->SetText(u"secret");
    w.Secret->Font()->SetSize(0);
    w.Settle();
    w.Click(*w.Secret);
    w.ClickAt(*w.Secret, zfPoint(40, 10));
    EXPECT_GE(w.Secret->CaretPosition(), 0);
    EXPECT_LE(w.Secret->CaretPosition(), 6);
    w.Chars(u"!");
    EXPECT_EQ(w.Secret->GetText().size(), 7u);
}

// ---------------------------------------------------------------- [SECTION] Number boxes

struct TNumberRow {
    const char* Name;
    bool Spin;
    bool ReadOnly;
    std::vector<TStep> Steps;
    const char16_t* Text;
    float Value;
    const char* Log; // the OnChange texts, in order
    const char16_t* Clip = nullptr;
};

TStep PlusButton()
{
    return [](TEditWindow& W, TzfVisualObject&) {
        TzfCustomButton* plus = W.Spin->PlusButton();
        ASSERT_NE(plus, nullptr) << "the spin box has no plus button";
        W.Click(*plus);
    };
}
// A press on the control at local X, moves by ADx each, the release.
TStep DragBy(float X, std::initializer_list<float> ADx)
{
    std::vector<float> moves(ADx);
    return [X, moves](TEditWindow& W, TzfVisualObject& C) {
        TzfPoint p = C.LocalToAbsolute(zfPoint(X, 11));
        W.Mouse(WM_MOUSEMOVE, 0, p);
        W.Mouse(WM_LBUTTONDOWN, MK_LBUTTON, p);
        for (float dx : moves) {
            p.x += dx;
            W.Mouse(WM_MOUSEMOVE, MK_LBUTTON, p);
        }
        W.Mouse(WM_LBUTTONUP, 0, p);
    };
}
// The focus moved in by a click and the digits selected by a double click,
// so that what is typed replaces them.
TStep Focus()
{
    return [](TEditWindow& W, TzfVisualObject& C) {
        W.Click(C);
        W.DoubleClick(C);
    };
}
TStep Blur()
{
    return [](TEditWindow& W, TzfVisualObject&) { W.Click(*W.Other); };
}

TEST_F(EditWindow, NumberBoxesStepFromTheTypedValue)
{
    const std::vector<TNumberRow> rows = {
        {"number box: typed 200, Up gives 201, committed on leaving", false, false,
         {Focus(), Type(u"200"), Press(VK_UP), Blur()}, u"201", 201, "change 201;"},
        {"number box: typed 200, Down gives 199", false, false, {Focus(), Type(u"200"), Press(VK_DOWN)}, u"199", 199,
         ""},
        {"spin box: typed 50, Up gives 51", true, false, {Focus(), Type(u"50"), Press(VK_UP)}, u"51", 51, ""},
        {"spin box: typed 50, the plus button gives 51 and commits it", true, false,
         {Focus(), Type(u"50"), PlusButton()}, u"51", 51, "change 51;"},
        {"number box: typed 20, a drag to the right goes on from 20", false, false,
         {Focus(), Type(u"20"), DragBy(20, {10})}, u"21", 21, "change 21;"},
        {"number box: a press that moves 2 pixels only places the caret", false, false,
         {Focus(), Type(u"7"), Press(VK_RETURN), DragBy(20, {2})}, u"7", 7, "change 7;"},
        {"number box: Ctrl+A and Ctrl+C copy the digits", false, false,
         {Focus(), Type(u"123"), CtrlKey('A'), CtrlKey('C')}, u"123", 0, "", u"123"},
        {"number box: Ctrl+A and Ctrl+V replace the digits", false, false,
         {Focus(), Type(u"123"), Clipboard(u"45"), CtrlKey('A'), CtrlKey('V'), Press(VK_RETURN)}, u"45", 45,
         "change 45;"},
        {"number box: Ctrl+A and Ctrl+X cut the digits", false, false,
         {Focus(), Type(u"123"), CtrlKey('A'), CtrlKey('X')}, u"", 0, "", u"123"},
        {"spin box: Ctrl+A and Ctrl+C copy the digits", true, false,
         {Focus(), Type(u"123"), CtrlKey('A'), CtrlKey('C')}, u"123", 0, "", u"123"},
        {"read-only number box: Up, a drag and Enter change nothing", false, true,
         {Focus(), Press(VK_UP), DragBy(20, {10, 10}), Press(VK_RETURN), Blur()}, u"5", 5, ""},
        {"read-only spin box: Up and the plus button change nothing", true, true,
         {Focus(), Press(VK_UP), PlusButton(), Blur()}, u"5", 5, ""},
    };
    TEditWindow w;
    for (const TNumberRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TzfTextBox& control = row.Spin ? static_cast<TzfTextBox&>(*w.Spin) : *w.Number;
        w.Click(*w.Other);
        control.SetReadOnly(false);
        if (row.Spin)
            w.Spin->SetValue(row.ReadOnly ? 5 : 0);
        else
            w.Number->SetValue(row.ReadOnly ? 5 : 0);
        control.SetReadOnly(row.ReadOnly);
        w.Clip.SetText(u"");
        w.Log.clear();
        for (const TStep& step : row.Steps) step(w, control);
        EXPECT_EQ(Utf8(control.GetText()), Utf8(row.Text));
        EXPECT_EQ(row.Spin ? w.Spin->Value() : w.Number->Value(), row.Value);
        EXPECT_EQ(w.Log, row.Log);
        if (row.Clip) {
            EXPECT_EQ(Utf8(w.Clip.GetText()), Utf8(row.Clip)) << "clipboard";
        }
    }
}

// Enter in a number box beside a Default button: the box commits what was
// typed before the button acts, so the button reads the new value. The box
// commits on Enter itself, and the scene gives the focused control a key
// before it offers the key to the dialog's buttons.
TEST_F(EditWindow, EnterInANumberBoxCommitsBeforeTheDefaultButton)
{
    TEditWindow w;
    auto* ok = w.Place(new TzfButton(w.Scene.get()), 230, 190, 80, 24);
    ok->SetText(u"OK");
    ok->SetDefault(true);
    ok->OnClick = TNotifyEvent([&w](TObject*) { w.Log += "click " + std::to_string(int(w.Number->Value())) + ";"; });
    w.Settle();
    w.Click(*w.Number);
    w.Log.clear();
    w.Chars(u"7");
    w.Chord(VK_RETURN);
    EXPECT_EQ(w.Log, "change 7;click 7;");
}

} // namespace
