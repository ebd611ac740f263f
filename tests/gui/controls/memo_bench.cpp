// memo_bench.cpp - what the memo costs with a user's amount of text, in a
// real window under Wine, against the platform's multi-line edit control
// filled with the same text in the same kind of window. One run drives one
// of the two ("ours" or "edit", the first argument) and prints one report
// line per operation, "<operation> <ms> ms" (tests/support/bench_report.h),
// and the control's state after each on standard error;
// scripts/bench-memo.sh runs both in turn, several times, and prints the
// medians with each process's peak memory. Not a test.
//
// The operations, each timed from the first message posted to the window
// holding the keyboard focus until the messages are pumped and the window
// is painted:
//   load         100,000 rows (about 4.4 million characters) set as the text
//   repaint      the whole window painted again, row 50,000 at the top
//   key-middle   a character typed in row 50,000
//   back-middle  Backspace there
//   key-widest   a character typed at the end of the widest row (60,000)
//   back-widest  Backspace there (the row is still the widest)
//   back-widest2 Backspace again: row 70,000 is now the widest
//   end-long     End on a row of 100,000 characters, the caret at its start
//   wrap-key     with word wrap, a character typed in row 1,500 of 3,000
//                logical lines three times the window's width
// The memo's text is measured by GDI+ as in any window of the library.
//
// With "ours-detail" the memo alone is driven through the steps above and
// more (Enter, Down, Page Down, Home), each split into the handling of its
// messages and the painting that follows, with the rows the memo drew, the
// texts it measured ("<step>_handle", "<step>_paint", "<step>_rows_drawn",
// ... report lines) and the window's dirty area before painting (on
// standard error): where a step's time goes.
//
// Run: build/windows/wine-run.sh build/windows/tests/gui/controls/memo_bench.exe ours|edit|ours-detail

#include "framework/win.h"
#include "gui/controls/zf_memo.h"
#include "gui/controls/zf_memo_internal.h"
#include "tests/gui/controls/demo_window.h"
#include "tests/support/bench_report.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr int kWidth = 640, kHeight = 480;

// Row k of the long text: its number and words of a catalogue, from 20 to
// about 70 characters, the same for both controls. Rows 60,000 and 70,000
// are the widest by far.
WideString Row(int K)
{
    static const char16_t* const words[] = {u"cabinet", u"oak", u"door", u"handle", u"tile", u"white", u"matt",
                                            u"gloss", u"wall", u"panel", u"60 cm", u"drawer", u"hinge", u"shelf"};
    WideString row = u"Row " + IntToStr(K) + u":";
    const int words_in_row = 3 + static_cast<int>((static_cast<unsigned>(K) * 2654435761u) >> 29);
    for (int w = 0; w < words_in_row; ++w) row += WideString(u" ") + words[(K * 7 + w * 3) % 14];
    if (K == 60000 || K == 70000) {
        row = u"Row 60000:";
        for (int w = 0; w < 12; ++w) row += u" the widest row of the text";
    }
    // Row 70000 is row 60000 with its last letter t made an i: a hair
    // narrower, until row 60000 loses a letter.
    if (K == 70000) row.back() = u'i';
    return row;
}

WideString LongText()
{
    WideString text;
    text.reserve(4600000);
    for (int k = 0; k < 100000; ++k) {
        if (k > 0) text += u"\r\n";
        text += Row(k);
    }
    return text;
}

// A short row, one of 100,000 characters (words of 9 and a blank) and
// another short row.
WideString LongRowText()
{
    WideString text = u"before\r\n";
    for (int i = 0; i < 10000; ++i) text += u"longwords ";
    return text + u"\r\nafter";
}

// 3,000 logical lines of about 250 characters: three rows each at the
// window's width.
WideString WrapText()
{
    WideString text;
    for (int k = 0; k < 3000; ++k) {
        if (k > 0) text += u"\r\n";
        for (int w = 0; w < 25; ++w) text += Row(k * 25 + w).substr(0, 9) + u" ";
    }
    return text;
}

double Now()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// What the bench asks of either control.
class TSubject {
public:
    virtual ~TSubject() = default;
    HWND Top = nullptr;
    virtual void Load(const WideString& AText, bool AWrap) = 0;
    // The caret at row ARow, character APos, scrolled into view.
    virtual void PlaceCaret(int ARow, int APos) = 0;
    virtual void Settle() = 0;
    virtual std::string State() = 0;

    // Posts a key's down and up (and the character the message loop makes
    // of it) to the window holding the keyboard focus, then pumps.
    void Key(WPARAM AKey)
    {
        const HWND focus = FocusWindow();
        PostMessageW(focus, WM_KEYDOWN, AKey, 1);
        PostMessageW(focus, WM_KEYUP, AKey, LPARAM(0xC0000001u));
        Settle();
    }
    void Char(wchar_t AChar)
    {
        PostMessageW(FocusWindow(), WM_CHAR, AChar, 1);
        Settle();
    }
};

class TOurs : public TSubject {
public:
    TOurs() : Window(L"MemoBench", L"memo bench", kWidth, kHeight)
    {
        Memo = Window.Place(new TzfMemo(Window.Scene.get()), 0, 0, kWidth, kHeight);
        Memo->SetAutoSelect(false);
        Top = Window.Form;
        Window.Settle();
        Window.Click(*Memo);
    }
    void Load(const WideString& AText, bool AWrap) override
    {
        Memo->SetWordWrap(AWrap);
        Memo->SetText(AText);
        Settle();
    }
    void PlaceCaret(int ARow, int APos) override
    {
        Memo->SetCaretPosition(ComposeCaretPos(ARow, APos));
        Settle();
    }
    void Settle() override { Window.Settle(); }
    std::string State() override
    {
        return "rows " + std::to_string(Memo->GetLineCount()) + ", caret " +
               std::to_string(Memo->CaretPosition().Line) + ":" + std::to_string(Memo->CaretPosition().Pos) +
               ", widest " + std::to_string(Memo->WidestLine());
    }
    TDemoWindow Window;
    TzfMemo* Memo = nullptr;
};

class TEdit : public TSubject {
public:
    TEdit()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MemoBenchEdit";
        RegisterClassW(&wc);
        Top = CreateWindowExW(0, L"MemoBenchEdit", L"edit bench", WS_POPUP, 60, 60, kWidth, kHeight, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
        ShowWindow(Top, SW_SHOW);
        Font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                           L"Verdana");
        Make(false);
    }
    ~TEdit() override
    {
        DestroyWindow(Top);
        DeleteObject(Font);
    }
    // Word wrap is a style fixed at creation: the control is made again.
    void Make(bool AWrap)
    {
        if (Edit) DestroyWindow(Edit);
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL |
                            (AWrap ? 0 : WS_HSCROLL | ES_AUTOHSCROLL);
        Edit = CreateWindowExW(0, L"EDIT", L"", style, 0, 0, kWidth, kHeight, Top, nullptr, GetModuleHandleW(nullptr),
                               nullptr);
        SendMessageW(Edit, WM_SETFONT, WPARAM(Font), TRUE);
        SendMessageW(Edit, EM_SETLIMITTEXT, 0, 0);
        SetFocus(Edit);
        Wrap = AWrap;
    }
    void Load(const WideString& AText, bool AWrap) override
    {
        if (AWrap != Wrap) Make(AWrap);
        const std::wstring text(AText.begin(), AText.end());
        SendMessageW(Edit, WM_SETTEXT, 0, LPARAM(text.c_str()));
        Settle();
    }
    void PlaceCaret(int ARow, int APos) override
    {
        const LRESULT at = SendMessageW(Edit, EM_LINEINDEX, ARow, 0) + APos;
        SendMessageW(Edit, EM_SETSEL, at, at);
        SendMessageW(Edit, EM_SCROLLCARET, 0, 0);
        Settle();
    }
    void Settle() override
    {
        for (int i = 0; i < 3; ++i) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            UpdateWindow(Top);
            UpdateWindow(Edit);
        }
    }
    std::string State() override
    {
        DWORD from = 0, to = 0;
        SendMessageW(Edit, EM_GETSEL, WPARAM(&from), LPARAM(&to));
        const LRESULT row = SendMessageW(Edit, EM_LINEFROMCHAR, from, 0);
        return "rows " + std::to_string(SendMessageW(Edit, EM_GETLINECOUNT, 0, 0)) + ", caret " +
               std::to_string(row) + ":" + std::to_string(from - SendMessageW(Edit, EM_LINEINDEX, row, 0));
    }
    HWND Edit = nullptr;
    HFONT Font = nullptr;
    bool Wrap = false;
};

// The figure on standard output, the control's state after the step on
// standard error (to see that the step did what it says).
void Report(const char* AName, double AMs, TSubject& ASubject)
{
    BenchReport(AName, AMs, "ms");
    std::fprintf(stderr, "%s: %s\n", AName, ASubject.State().c_str());
}

// Times AStep (posting and pumping) once.
void Timed(const char* AName, TSubject& ASubject, const std::function<void()>& AStep)
{
    const double start = Now();
    AStep();
    Report(AName, Now() - start, ASubject);
}

// With "ours-detail": where a step's time goes in the memo's window. The
// posted messages are dispatched with the window's paint held back (the
// key's handling: the edit, the scroll box's realignment), then the window
// is painted; the rows the memo drew and the texts it measured beside.
void Detail(const char* AName, TOurs& AOurs, const std::function<void()>& APost)
{
    const std::uint64_t rows = zfMemoRowsPainted(), measures = zfMemoMeasures(), characters = zfMemoMeasuredChars();
    const float hscrolled = AOurs.Memo->HScrollBarValue(), vscrolled = AOurs.Memo->VScrollBarValue();
    const double start = Now();
    APost();
    MSG msg;
    for (;;) {
        if (PeekMessageW(&msg, nullptr, 0, WM_PAINT - 1, PM_REMOVE) ||
            PeekMessageW(&msg, nullptr, WM_PAINT + 1, 0xFFFFFFFFu, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        break;
    }
    const double handled = Now();
    const std::uint64_t handledCharacters = zfMemoMeasuredChars() - characters;
    RECT dirty{};
    GetUpdateRect(AOurs.Window.Window(), &dirty, FALSE);
    AOurs.Settle();
    const double painted = Now();
    const std::string name = AName;
    BenchReport((name + "_handle").c_str(), handled - start, "ms");
    BenchReport((name + "_paint").c_str(), painted - handled, "ms");
    BenchReport((name + "_rows_drawn").c_str(), static_cast<double>(zfMemoRowsPainted() - rows), "count");
    BenchReport((name + "_texts_measured").c_str(), static_cast<double>(zfMemoMeasures() - measures), "count");
    BenchReport((name + "_characters_measured").c_str(), static_cast<double>(zfMemoMeasuredChars() - characters),
                "count");
    BenchReport((name + "_characters_measured_handling").c_str(), static_cast<double>(handledCharacters), "count");
    std::fprintf(stderr, "%s: dirty %ld,%ld-%ld,%ld  scrolled %.0f,%.0f to %.0f,%.0f\n", AName, dirty.left, dirty.top,
                 dirty.right, dirty.bottom, hscrolled, vscrolled, AOurs.Memo->HScrollBarValue(),
                 AOurs.Memo->VScrollBarValue());
}

int RunDetail()
{
    TOurs ours;
    ours.Settle();
    const auto post = [](UINT AMsg, WPARAM AKey) {
        const HWND focus = FocusWindow();
        PostMessageW(focus, AMsg, AKey, 1);
        if (AMsg == WM_KEYDOWN) PostMessageW(focus, WM_KEYUP, AKey, LPARAM(0xC0000001u));
    };
    // What a frame costs without rows to draw: the whole window, the empty
    // memo, one row's band of it, and the window without the memo.
    Detail("nothing", ours, [] {});
    for (int i = 0; i < 3; ++i) Detail("frame-empty", ours, [&] { InvalidateRect(ours.Top, nullptr, TRUE); });
    for (int i = 0; i < 3; ++i) Detail("memo-repaint", ours, [&] { ours.Memo->Repaint(); });
    const RECT band{4, 445, 617, 459};
    for (int i = 0; i < 3; ++i) Detail("band", ours, [&] { InvalidateRect(ours.Window.Window(), &band, FALSE); });
    ours.Memo->SetVisible(false);
    for (int i = 0; i < 3; ++i) Detail("band-nomemo", ours, [&] { InvalidateRect(ours.Window.Window(), &band, FALSE); });
    for (int i = 0; i < 3; ++i) Detail("frame-nomemo", ours, [&] { InvalidateRect(ours.Top, nullptr, TRUE); });
    ours.Memo->SetVisible(true);
    ours.Window.Click(*ours.Memo);
    Detail("load", ours, [&] { ours.Memo->SetText(LongText()); });
    ours.PlaceCaret(50000, 10);
    Detail("repaint", ours, [&] { InvalidateRect(ours.Top, nullptr, TRUE); });
    for (int i = 0; i < 3; ++i) {
        Detail("key-middle", ours, [&] { post(WM_CHAR, L'x'); });
        Detail("back-middle", ours, [&] { post(WM_KEYDOWN, VK_BACK); });
    }
    const int widestLength = static_cast<int>(Row(60000).size());
    ours.PlaceCaret(60000, widestLength);
    Detail("key-widest", ours, [&] { post(WM_CHAR, L'x'); });
    Detail("back-widest", ours, [&] { post(WM_KEYDOWN, VK_BACK); });
    Detail("back-widest2", ours, [&] { post(WM_KEYDOWN, VK_BACK); });
    Detail("enter", ours, [&] { post(WM_KEYDOWN, VK_RETURN); });
    Detail("down", ours, [&] { post(WM_KEYDOWN, VK_DOWN); });
    Detail("page-down", ours, [&] { post(WM_KEYDOWN, VK_NEXT); });
    ours.Load(LongRowText(), false);
    ours.PlaceCaret(1, 0);
    Detail("end-long", ours, [&] { post(WM_KEYDOWN, VK_END); });
    Detail("home-long", ours, [&] { post(WM_KEYDOWN, VK_HOME); });
    Detail("end-long", ours, [&] { post(WM_KEYDOWN, VK_END); });
    ours.Load(WrapText(), true);
    ours.PlaceCaret(1500, 100);
    for (int i = 0; i < 3; ++i) Detail("wrap-key", ours, [&] { post(WM_CHAR, L'x'); });
    // The same band drawn again with nothing changed, and one row higher.
    for (int i = 0; i < 3; ++i)
        Detail("wrap-band", ours, [&] { ours.Window.Scene->AddUpdateRect(zfRect(4, 464, 617, 477.99f)); });
    for (int i = 0; i < 3; ++i)
        Detail("wrap-band-up", ours, [&] { ours.Window.Scene->AddUpdateRect(zfRect(4, 450, 617, 463.99f)); });
    return 0;
}

int RunBench(const char* AWhich)
{
    if (std::strcmp(AWhich, "ours-detail") == 0) return RunDetail();
    std::unique_ptr<TSubject> subject;
    if (std::strcmp(AWhich, "edit") == 0)
        subject = std::make_unique<TEdit>();
    else
        subject = std::make_unique<TOurs>();
    TSubject& s = *subject;
    s.Settle();

    const WideString text = LongText();
    Timed("load", s, [&] { s.Load(text, false); });
    s.PlaceCaret(50000, 10);
    Timed("repaint", s, [&] {
        InvalidateRect(s.Top, nullptr, TRUE);
        s.Settle();
    });
    Timed("key-middle", s, [&] { s.Char(L'x'); });
    Timed("back-middle", s, [&] { s.Key(VK_BACK); });
    const int widestLength = static_cast<int>(Row(60000).size());
    s.PlaceCaret(60000, widestLength);
    Timed("key-widest", s, [&] { s.Char(L'x'); });
    Timed("back-widest", s, [&] { s.Key(VK_BACK); });
    Timed("back-widest2", s, [&] { s.Key(VK_BACK); });

    s.Load(LongRowText(), false);
    s.PlaceCaret(1, 0);
    Timed("end-long", s, [&] { s.Key(VK_END); });
    s.Load(WrapText(), true);
    s.PlaceCaret(1500, 100);
    Timed("wrap-key", s, [&] { s.Char(L'x'); });
    return 0;
}

const char* gWhich = "ours";
int Run() { return RunBench(gWhich); }

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1) gWhich = argv[1];
    if (std::strcmp(gWhich, "ours") != 0 && std::strcmp(gWhich, "edit") != 0 &&
        std::strcmp(gWhich, "ours-detail") != 0) {
        std::fprintf(stderr, "usage: memo_bench ours|edit|ours-detail\n");
        return 2;
    }
    return RunDemoProgram(Run);
}
