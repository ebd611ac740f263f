// The input demo: text boxes, a password box, a number box, a spin box, a
// list box, a combo box and a memo in a real window drawn through GDI+ with the default style, driven by
// posted mouse, key, character and input-method messages. Text is typed
// into one box, selected by keys and by a drag, copied and pasted into
// another, cut through the box's own menu (a recording menu service stands
// in for the desktop's menu and picks the item), composed by the input
// method, numbers are typed, stepped and spun, an item is picked in the
// list and another in the combo box's drop-down, and several lines are
// typed into the memo, one selected and deleted, and the deletion undone
// through the memo's menu; a click and a drag in a text box whose
// 18-point font is taller than its content place the caret and select
// where they fall; several lines are pasted into a one-line box, which
// takes the first, and the picture shows a box whose whole text was
// selected and then shortened by Shift+Left. The demo prints every result
// as it goes, writes input_demo.png and input_demo_large.png beside the
// program for a person
// to look at, and exits 0 when the log is the expected one. Last, a memo
// of 100,000 rows scrolled to the middle, typed into, in
// input_demo_memo.png.
//
// Each part is a step of its own in RunDemo; further controls add their
// own controls to TDemo and their steps and expected lines to RunDemo.
//
// Run: build/windows/wine-run.sh build/windows/tests/gui/controls/input_demo.exe

#include "framework/class_registry.h"
#include "framework/clipboard.h"
#include "framework/menus.h"
#include "framework/win.h"
#include "tests/gui/controls/demo_window.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_library.h"
#include "gui/controls/zf_listbox.h"
#include "gui/controls/zf_memo.h"
#include "gui/controls/zf_textbox.h"
#include "gui/core/zf_scene.h"
#include "gui/gdiplus/zf_canvas_gdip.h"

#include <imm.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Log;

void Note(const std::string& ALine)
{
    std::printf("%s\n", ALine.c_str());
    std::fflush(stdout);
    Log.push_back(ALine);
}

std::string Utf8(const WideString& AText) { return WideToUtf8(AText); }

// The composition window of the input method and its finished strings.
void Compose(HWND AWindow, const wchar_t* AText)
{
    const HIMC context = ImmGetContext(AWindow);
    if (!context) {
        Note("no input context");
        return;
    }
    ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(AText), DWORD(wcslen(AText) * 2), nullptr, 0);
    ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
    ImmReleaseContext(AWindow, context);
}

// The font the input method composes in, as "face height weight"; empty
// without one.
std::string CompositionFont(HWND AWindow)
{
    const HIMC context = ImmGetContext(AWindow);
    if (!context) return std::string();
    LOGFONTW font{};
    const bool got = ImmGetCompositionFontW(context, &font);
    ImmReleaseContext(AWindow, context);
    if (!got) return std::string();
    return Utf8(FromWin(font.lfFaceName)) + " " + std::to_string(font.lfHeight) + " " + std::to_string(font.lfWeight);
}

// Where the window's composition window was put; false without one.
bool CompositionWindow(HWND AWindow, POINT& APoint)
{
    const HIMC context = ImmGetContext(AWindow);
    if (!context) return false;
    COMPOSITIONFORM form{};
    const bool got = ImmGetCompositionWindow(context, &form);
    ImmReleaseContext(AWindow, context);
    APoint = form.ptCurrentPos;
    return got;
}

class TDemo : public TDemoWindow {
public:
    static constexpr int kWidth = 560, kHeight = 350;

    TDemo() : TDemoWindow(L"InputDemoForm", L"Input demo", kWidth, kHeight)
    {
        Caption(u"Input demo: text, password, number and spin boxes, a list, a combo box and a memo", 10, 8, 540);
        Caption(u"Source", 10, 34, 200);
        Source = Edit(Place(new TzfTextBox(Scene.get()), 10, 52, 200, 22), "Source");
        Caption(u"Target", 10, 84, 200);
        Target = Edit(Place(new TzfTextBox(Scene.get()), 10, 102, 200, 22), "Target");
        Caption(u"Password", 10, 134, 200);
        Secret = Edit(Place(new TzfTextBox(Scene.get()), 10, 152, 200, 22), "Password");
        Secret->SetPassword(true);
        Caption(u"Width (m)", 240, 34, 180);
        Number = Edit(Place(new TzfNumberBox(Scene.get()), 240, 52, 100, 22), "Width");
        Number->SetValueType(TzfValueType::zfValueFloat);
        Number->SetMax(50);
        Caption(u"Copies", 240, 84, 180);
        Spin = Edit(Place(new TzfSpinBox(Scene.get()), 240, 102, 100, 22), "Copies");
        Caption(u"Pasted lines", 240, 134, 120);
        Pasted = Place(new TzfTextBox(Scene.get()), 240, 152, 120, 22);
        Caption(u"Catalogue", 370, 34, 180);
        List = Place(new TzfStringListBox(Scene.get()), 370, 52, 180, 82);
        for (const char16_t* s : {u"Tiles", u"Walls", u"Materials", u"Archive"}) List->Items()->Add(s);
        List->SetHideSelectionUnfocused(false);
        List->OnChange = TNotifyEvent([](TObject* ASender) {
            auto* item = dynamic_cast<TzfListBoxItem*>(ASender);
            Note("list picks " + (item ? Utf8(item->GetText()) : std::string("none")));
        });
        Caption(u"Product", 370, 142, 180);
        Combo = Place(new TzfStringComboBox(Scene.get()), 370, 160, 180, 23);
        for (const char16_t* s : {u"CAD Ornel", u"CAD Pelta", u"CAD Ornel PRO"}) Combo->Items()->Add(s);
        Combo->OnChange = TNotifyEvent([this](TObject*) { Note("combo picks " + Utf8(Combo->GetData().ToString())); });
        Caption(u"Notes", 10, 194, 200);
        Notes = Place(new TzfMemo(Scene.get()), 10, 212, 540, 80);
        Caption(u"Large (18)", 10, 302, 200);
        // A font taller than the box's content.
        Large = Place(new TzfTextBox(Scene.get()), 10, 320, 300, 24);
        Large->Font()->SetSize(18);
        Large->SetText(u"Hello World");
        Settle();
    }

    TzfLabel* Caption(const char16_t* AText, float X, float Y, float W)
    {
        auto* label = Place(new TzfLabel(Scene.get()), X, Y, W, 16);
        label->SetText(AText);
        label->SetTextAlign(TzfTextAlign::zfTextAlignNear);
        return label;
    }
    template <class T>
    T* Edit(T* ABox, const std::string& AName)
    {
        ABox->OnChange = TNotifyEvent([ABox, AName](TObject*) { Note("change " + AName + " " + Utf8(ABox->GetText())); });
        return ABox;
    }
    // Presses the spin box's plus button where it is drawn.
    void SpinPlus()
    {
        if (TzfCustomButton* plus = Spin->PlusButton())
            Click(*plus);
        else
            Note("the spin box has no plus button");
    }

    TzfTextBox *Source = nullptr, *Target = nullptr, *Secret = nullptr, *Pasted = nullptr;
    TzfNumberBox* Number = nullptr;
    TzfSpinBox* Spin = nullptr;
    TzfStringListBox* List = nullptr;
    TzfStringComboBox* Combo = nullptr;
    TzfMemo* Notes = nullptr;
    TzfTextBox* Large = nullptr;
};

// Where the character after APrefix starts in ABox, measured on its own
// in a layout of no height limit, in the scene's coordinates, on the
// vertical middle of the box.
TzfPoint AfterPrefix(TDemo& ADemo, TzfTextBox& ABox, const WideString& APrefix)
{
    TzfCanvas& canvas = *ADemo.Scene->GetCanvas();
    canvas.Font()->Assign(ABox.Font());
    TzfRect r = zfRect(0, 0, 10000, 10000);
    canvas.MeasureText(r, r, APrefix, false, TzfTextAlign::zfTextAlignNear, TzfTextAlign::zfTextAlignNear);
    const TzfRect content = ABox.ContentRect();
    return ABox.LocalToAbsolute(zfPoint(content.left + zfRectWidth(r) + 1, ABox.Height() / 2));
}

// The memo's text with each line break shown as "|".
std::string Shown(const TzfMemo& AMemo)
{
    std::string text;
    for (int i = 0; i < AMemo.GetLineCount(); ++i) text += (i ? "|" : "") + Utf8(AMemo.GetLine(i));
    return text;
}

std::string Selection(TzfTextBox& ABox) { return "\"" + Utf8(ABox.SelText()) + "\""; }

// A memo of 100,000 rows, scrolled to the middle with the caret in row
// 50,000, where a word is typed and a row selected by Shift+Down; the
// widest row (75,000) gives the horizontal scroll bar. Writes
// input_demo_memo.png, then input_demo_memo_end.png with the caret at the
// end of a row of 100,000 characters.
int ShowManyRows()
{
    TDemoWindow window(L"InputDemoMemo", L"Memo of 100,000 rows", 420, 260);
    auto* memo = window.Place(new TzfMemo(window.Scene.get()), 10, 10, 400, 240);
    memo->SetAutoSelect(false);
    WideString text;
    for (int k = 0; k < 100000; ++k) {
        if (k > 0) text += u"\r\n";
        text += u"Row " + IntToStr(k) + u": catalogue item " + IntToStr(k * 7919 % 100000);
        if (k == 75000) text += u", the widest row of all, far wider than the memo is";
    }
    window.Settle();
    window.Click(*memo);
    const DWORD start = GetTickCount();
    memo->SetText(text);
    window.Settle();
    std::printf("memo of %d rows loaded and painted in %lu ms\n", memo->GetLineCount(),
                static_cast<unsigned long>(GetTickCount() - start));
    memo->SetCaretPosition(ComposeCaretPos(50000, 4));
    window.Settle();
    window.Type(L"new ");
    window.Key(VK_DOWN, {VK_SHIFT});
    int status = 0;
    if (memo->GetLineCount() != 100000 || memo->GetLine(50000).substr(0, 8) != u"Row new " ||
        memo->WidestLine() != 75000 || memo->GetSelLength() <= 0) {
        std::fprintf(stderr, "the memo of 100,000 rows: %d rows, row 50000 \"%s\", widest %d\n",
                     memo->GetLineCount(), Utf8(memo->GetLine(50000)).c_str(), memo->WidestLine());
        status = 1;
    }
    if (!WriteDemoPicture(window, u"input_demo_memo.png")) status = 1;

    // End on a row of 100,000 characters: its last words drawn up to the
    // caret at the right edge (input_demo_memo_end.png).
    WideString longRow;
    for (int i = 0; i < 10000; ++i) longRow += IntToStr(10000 + i) + u" word ";
    memo->SetText(u"before\r\n" + longRow.substr(0, 100000) + u"\r\nafter");
    memo->SetCaretPosition(ComposeCaretPos(1, 0));
    window.Settle();
    window.Key(VK_END);
    if (memo->CaretPosition().Pos != 100000) {
        std::fprintf(stderr, "End on the long row put the caret at %d\n", memo->CaretPosition().Pos);
        status = 1;
    }
    if (!WriteDemoPicture(window, u"input_demo_memo_end.png")) status = 1;
    return status;
}

int RunDemo()
{
    TRecordingMenuService menus;
    TDemo demo;

    // Typing, word moves and a selection made with the keys, copied.
    demo.Click(*demo.Source);
    demo.Type(L"Hello world");
    Note("source: " + Utf8(demo.Source->GetText()));
    demo.Key(VK_LEFT, {VK_CONTROL});
    Note("ctrl+left: caret " + std::to_string(demo.Source->CaretPosition()));
    demo.Key(VK_END, {VK_SHIFT});
    Note("shift+end selects " + Selection(*demo.Source));
    demo.Type(3, {VK_CONTROL});
    Note("ctrl+c: clipboard \"" + Utf8(Clipboard().GetText()) + "\"");

    // Pasted into the second box after typed text.
    demo.Click(*demo.Target);
    demo.Type(L"Say ");
    demo.Type(22, {VK_CONTROL});
    Note("target after ctrl+v: " + Utf8(demo.Target->GetText()));
    demo.Key(VK_HOME);
    demo.Key(VK_RIGHT, {VK_SHIFT});
    demo.Key(VK_RIGHT, {VK_SHIFT});
    demo.Key(VK_RIGHT, {VK_SHIFT});
    Note("shift+right x3 selects " + Selection(*demo.Target));
    demo.Key(VK_DELETE);
    Note("delete: " + Utf8(demo.Target->GetText()));

    // The mouse: a drag from the first character past the right edge
    // selects the whole text; the box's menu then cuts it.
    demo.Drag(demo.Source->LocalToAbsolute(zfPoint(3, 11)), demo.Source->LocalToAbsolute(zfPoint(230, 11)));
    Note("drag selects " + Selection(*demo.Source));
    menus.ChooseCaption(u"Cut");
    demo.RightClick(*demo.Source);
    if (menus.Shown.empty()) {
        Note("no menu");
    } else {
        std::string items;
        for (const auto& item : menus.Shown.back().Items)
            items += " " + Utf8(item.Caption) + (item.Enabled ? "+" : "-");
        Note("menu:" + items);
    }
    Note("cut: source \"" + Utf8(demo.Source->GetText()) + "\", clipboard \"" + Utf8(Clipboard().GetText()) + "\"");
    // Focus entering the target selects its text, which the paste replaces.
    menus.ChooseCaption(u"Paste");
    demo.RightClick(*demo.Target);
    Note("menu paste: " + Utf8(demo.Target->GetText()));

    // The input method: the composition window opens at the caret, and a
    // finished composition types its characters.
    demo.Click(*demo.Target);
    demo.Key(VK_END);
    POINT place{};
    demo.Post(WM_IME_STARTCOMPOSITION, 0, 0);
    if (CompositionWindow(demo.Window(), place)) {
        const TzfPoint origin = demo.Target->LocalToAbsolute(zfPoint(0, 0));
        const TzfPoint caret = demo.Target->GetImeCaretOffset();
        const bool atCaret = place.x == LONG(origin.x) + LONG(caret.x) && place.y == LONG(origin.y) + LONG(caret.y);
        Note(std::string("composition window at the caret: ") + (atCaret ? "yes" : "no"));
        // The text box's font, its size taken as points at 96 pixels per
        // inch: 24 pixels high for 18.
        Note("composition font: " + CompositionFont(demo.Window()) + " for " +
             Utf8(demo.Target->Font()->Family()) + " " + std::to_string(int(demo.Target->Font()->Size())));
    } else {
        Note("no composition window");
    }
    Compose(demo.Window(), L"\x00E9t\x00E9");
    demo.Settle();
    Note("composed: " + Utf8(demo.Target->GetText()));

    // A password shows dots but keeps the text.
    demo.Click(*demo.Secret);
    demo.Type(L"s3cret");
    Note("password length " + std::to_string(demo.Secret->GetText().size()));

    // Numbers: typed with either separator, stepped by the arrow keys,
    // spun by the button; letters are not taken.
    demo.Click(*demo.Number);
    demo.Type(L"7x,5");
    demo.Key(VK_RETURN);
    demo.Key(VK_UP);
    Note("number " + Utf8(demo.Number->GetText()));
    demo.SpinPlus();
    demo.SpinPlus();
    Note("spin " + Utf8(demo.Spin->GetText()));
    demo.Click(*demo.Source); // the spin box commits as it loses the focus

    // An item picked in the list; the combo box dropped down and an item
    // picked in its popup window, which closes.
    demo.Click(*demo.List->ItemByIndex(2));
    demo.Click(*demo.Combo);
    TzfPopup* dropDown = demo.Combo->DropDownPopup();
    if (dropDown && dropDown->IsOpen() && dropDown->PopupScene()) {
        TzfListBoxItem* item = demo.Combo->DropDownList()->ItemByIndex(1);
        demo.PressIn(static_cast<HWND>(dropDown->PopupScene()->Handle()), TDemoWindow::Middle(*item));
        Note(std::string("drop-down ") + (dropDown->IsOpen() ? "still open" : "closed"));
    } else {
        Note("the combo box did not drop down");
    }
    Note("picked: list " + Utf8(demo.List->GetData().ToString()) + ", combo " +
         Utf8(demo.Combo->GetData().ToString()));

    // The memo: three lines typed, the middle one selected with the keys
    // and deleted, the deletion undone through the memo's own menu.
    demo.Click(*demo.Notes);
    demo.Type(L"First line");
    demo.Key(VK_RETURN);
    demo.Type(L"Second line");
    demo.Key(VK_RETURN);
    demo.Type(L"Third");
    Note("memo rows " + std::to_string(demo.Notes->GetLineCount()) + ": " + Shown(*demo.Notes));
    demo.Key(VK_UP);
    demo.Key(VK_HOME);
    demo.Key(VK_END, {VK_SHIFT});
    Note("memo selects \"" + Utf8(demo.Notes->GetSelText()) + "\"");
    demo.Key(VK_DELETE);
    Note("memo after delete: " + Shown(*demo.Notes));
    menus.ChooseCaption(u"Undo");
    demo.RightClick(*demo.Notes);
    if (menus.Shown.empty()) {
        Note("no memo menu");
    } else {
        std::string items;
        for (const auto& item : menus.Shown.back().Items)
            items += " " + Utf8(item.Caption) + (item.Enabled ? "+" : "-");
        Note("memo menu:" + items);
    }
    Note("memo after undo: " + Shown(*demo.Notes) + ", selected \"" + Utf8(demo.Notes->GetSelText()) + "\"");

    // Several lines pasted into a one-line box: it takes the first.
    Clipboard().SetText(u"First pasted line\r\nSecond line\r\nThird");
    demo.Click(*demo.Pasted);
    demo.Type(22, {VK_CONTROL});
    Note("one line takes: " + Utf8(demo.Pasted->GetText()));

    // An 18-point text in a box lower than its font: a click falls between
    // the characters under it, a drag selects between two such places.
    TzfTextBox& large = *demo.Large;
    const TzfPoint from = AfterPrefix(demo, large, u"Hello");
    demo.PressAt(from);
    Note("18-point box: a click puts the caret at " + std::to_string(large.CaretPosition()));
    demo.Drag(from, AfterPrefix(demo, large, u"Hello Wor"));
    Note("18-point box: a drag selects " + Selection(large));
    if (!WriteDemoPicture(demo, u"input_demo_large.png")) return 1;

    // The composition font is the target box's: its face, its size taken
    // as points at the screen's 96 pixels per inch, normal weight.
    const TzfFont& targetFont = *demo.Target->Font();
    const int points = int(targetFont.Size());
    const std::string compositionFont = "composition font: " + Utf8(targetFont.Family()) + " " +
        std::to_string(-(points * 96 + 36) / 72) + " 400 for " + Utf8(targetFont.Family()) + " " +
        std::to_string(points);

    // Each box commits (OnChange) when it loses the focus after an edit.
    const std::vector<std::string> expected = {
        "source: Hello world",
        "ctrl+left: caret 6",
        "shift+end selects \"world\"",
        "ctrl+c: clipboard \"world\"",
        "change Source Hello world",
        "target after ctrl+v: Say world",
        "shift+right x3 selects \"Say\"",
        "delete:  world",
        "change Target  world",
        "drag selects \"Hello world\"",
        "menu: Cut+ Copy+ Paste+ Delete+ Select All-",
        "cut: source \"\", clipboard \"Hello world\"",
        "change Source ",
        "menu paste: Hello world",
        "composition window at the caret: yes",
        compositionFont,
        "composed: Hello world\xC3\xA9t\xC3\xA9",
        "change Target Hello world\xC3\xA9t\xC3\xA9",
        "password length 6",
        "change Password s3cret",
        "change Width 7.50",
        "number 8.50",
        "change Width 8.50",
        "change Copies 1",
        "change Copies 2",
        "spin 2",
        "change Copies 2",
        "list picks Materials",
        "combo picks CAD Pelta",
        "drop-down closed",
        "picked: list Materials, combo CAD Pelta",
        "memo rows 3: First line|Second line|Third",
        "memo selects \"Second line\"",
        "memo after delete: First line||Third",
        "memo menu: Undo+ Cut- Copy- Paste+ Delete- Select All+",
        "memo after undo: First line|Second line|Third, selected \"Second line\"",
        "one line takes: First pasted line",
        "18-point box: a click puts the caret at 5",
        "18-point box: a drag selects \" Wor\"",
    };
    int status = 0;
    if (Log != expected) {
        std::fprintf(stderr, "the log differs from the expected one:\n");
        for (const std::string& line : expected) std::fprintf(stderr, "  expected: %s\n", line.c_str());
        status = 1;
    }
    // Focused, for the picture: everything selected, then Shift+Left takes
    // the last character out of the selection.
    demo.Click(*demo.Target);
    demo.Type(1, {VK_CONTROL});
    demo.Key(VK_LEFT, {VK_SHIFT});
    if (demo.Target->SelStart() != 0 || demo.Target->SelLength() != int(demo.Target->GetText().size()) - 1) {
        std::fprintf(stderr, "select all and Shift+Left selected from %d, %d characters\n", demo.Target->SelStart(),
                     demo.Target->SelLength());
        status = 1;
    }
    demo.Notes->SetHideSelection(false); // its restored selection shows unfocused
    if (!WriteDemoPicture(demo, u"input_demo.png")) status = 1;
    if (ShowManyRows() != 0) status = 1;
    return status;
}

} // namespace

int main() { return RunDemoProgram(RunDemo); }
