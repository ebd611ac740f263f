// The platform's menus, dialogs and clipboard under a real desktop, in one
// process, and a scene object's context menu opened by a right click in
// its window: each menu or dialog is found from a watcher thread by its window
// class, pictured, and closed by a posted cancel (or answered with posted
// keys). A menu or dialog that never appears fails the test instead of
// hanging it: the watcher gives up after a while and cancels whatever the
// GUI thread shows. The pictures go beside the program (services_*.png).
//
// [SECTION] Menus
// [SECTION] Dialogs
// [SECTION] The clipboard

#include "framework/clipboard.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/graphics.h"
#include "framework/menus.h"
#include "gui/controls/zf_library.h"
#include "gui/controls/zf_objects.h"
#include "gui/core/zf_scene.h"
#include "gui/core/zf_scene_bitmap.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "tests/gui/gdiplus/memory_dc.h"
#include "tests/support/test_support.h"

#include "framework/win.h"

#include <dlgs.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr auto kAppearTimeout = std::chrono::seconds(15);

// The screen's pixels of a rectangle, taken from any thread and saved as a
// PNG later on the GUI thread (the image codec stays on that thread).
struct TShot {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    void Take(HWND AWindow)
    {
        RECT r;
        if (!GetWindowRect(AWindow, &r)) return;
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min<LONG>(r.right, GetSystemMetrics(SM_CXSCREEN));
        r.bottom = std::min<LONG>(r.bottom, GetSystemMetrics(SM_CYSCREEN));
        if (r.right <= r.left || r.bottom <= r.top) return;
        TMemoryDC memory(r.right - r.left, r.bottom - r.top);
        const HDC screen = GetDC(nullptr);
        const bool copied =
            memory.Valid() && BitBlt(memory.DC(), 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
        if (!copied) return;
        GdiFlush();
        Width = r.right - r.left;
        Height = r.bottom - r.top;
        Pixels.assign(memory.Pixels(), memory.Pixels() + Width * Height);
    }

    bool Save(const char16_t* AName) const
    {
        if (Pixels.empty()) return false;
        TzfBitmap picture(Width, Height);
        for (size_t i = 0; i < Pixels.size(); ++i) picture.Bits()[i] = Pixels[i] | 0xFF000000u;
        return picture.SaveToFile(TestProgramFolder() + AName, u"");
    }
};

std::wstring ClassOf(HWND AWindow)
{
    wchar_t name[64] = {};
    GetClassNameW(AWindow, name, 64);
    return name;
}

std::wstring TextOf(HWND AWindow)
{
    wchar_t text[256] = {};
    GetWindowTextW(AWindow, text, 256); // sent across threads: the GUI thread is in its modal loop
    return text;
}

// The visible top-level windows of a thread.
std::vector<HWND> WindowsOf(DWORD AThread)
{
    std::vector<HWND> found;
    EnumThreadWindows(
        AThread,
        [](HWND AWindow, LPARAM AList) -> BOOL {
            if (IsWindowVisible(AWindow)) reinterpret_cast<std::vector<HWND>*>(AList)->push_back(AWindow);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Watches the GUI thread (the one that makes it) for a visible top-level
// window of a class; once it has shown for a moment, pictures it and runs
// the answer (which posts a cancel or keys). Without such a window in
// time, it cancels every window the GUI thread shows and says so.
// Under Wine on Xvfb without a window manager a dialog takes about 2 s to
// return once it has been closed, so each dialog shown costs that much.
class TWatcher {
public:
    using TAnswer = std::function<void(HWND)>;

    TWatcher(const wchar_t* AClass, TAnswer AAnswer)
        : FClass(AClass), FAnswer(std::move(AAnswer)), FGuiThread(GetCurrentThreadId())
    {
        FThread = std::thread([this] { Run(); });
    }
    ~TWatcher() { Wait(); }

    void Wait()
    {
        if (FThread.joinable()) FThread.join();
    }
    bool Found() const { return FFound; }
    HWND Window() const { return FWindow; }
    const TShot& Shot() const { return FShot; }

private:
    void Run()
    {
        const auto end = std::chrono::steady_clock::now() + kAppearTimeout;
        while (std::chrono::steady_clock::now() < end) {
            for (HWND w : WindowsOf(FGuiThread)) {
                if (ClassOf(w) != FClass) continue;
                FWindow = w;
                FFound = true;
                Sleep(250); // let it paint before it is pictured
                FShot.Take(w);
                FAnswer(w);
                return;
            }
            Sleep(50);
        }
        for (HWND w : WindowsOf(FGuiThread)) {
            PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
            PostMessageW(w, WM_KEYDOWN, VK_ESCAPE, 0);
            PostMessageW(w, WM_CANCELMODE, 0, 0);
        }
    }

    std::wstring FClass;
    TAnswer FAnswer;
    DWORD FGuiThread;
    std::atomic<bool> FFound{false};
    HWND FWindow = nullptr;
    TShot FShot;
    std::thread FThread;
};

// The platform's menu window and dialog window classes.
const wchar_t* const kMenuClass = L"#32768";
const wchar_t* const kDialogClass = L"#32770";

void PostKey(HWND AWindow, WPARAM AKey)
{
    PostMessageW(AWindow, WM_KEYDOWN, AKey, 1);
    PostMessageW(AWindow, WM_KEYUP, AKey, 0xC0000001);
}

void Cancel(HWND ADialog) { PostMessageW(ADialog, WM_COMMAND, IDCANCEL, 0); }

TMenuItem* NewItem(const char16_t* ACaption, std::string& ALog)
{
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(ACaption);
    const std::string caption = WideToUtf8(ACaption);
    item->OnClick = TNotifyEvent([&ALog, caption](TObject*) { ALog += "click " + caption + ";"; });
    return item;
}

// ---------------------------------------------------------------- [SECTION] Menus

void NativeMenu()
{
    std::string log;
    TPopupMenu menu(nullptr);
    TMenuItem* copy = NewItem(u"&Copy", log);
    TMenuItem* paste = NewItem(u"Paste", log);
    TMenuItem* hidden = NewItem(u"Hidden", log);
    TMenuItem* more = NewItem(u"More", log);
    copy->SetChecked(true);
    paste->SetEnabled(false);
    hidden->SetVisible(false);
    menu.Items()->Add(copy);
    menu.Items()->Add(NewItem(u"-", log));
    menu.Items()->Add(paste);
    menu.Items()->Add(hidden);
    menu.Items()->Add(more);
    more->Add(NewItem(u"Deep", log));

    // Escape closes it: nothing runs. What the platform shows is read from
    // its menu window.
    struct {
        int Count = -1;
        UINT CopyState = 0, PasteState = 0, MoreState = 0;
        std::wstring CopyText;
    } seen;
    TWatcher cancel(kMenuClass, [&](HWND AMenu) {
        const auto shown = reinterpret_cast<HMENU>(SendMessageW(AMenu, MN_GETHMENU, 0, 0));
        seen.Count = GetMenuItemCount(shown);
        seen.CopyState = GetMenuState(shown, 0, MF_BYPOSITION);
        seen.PasteState = GetMenuState(shown, 2, MF_BYPOSITION);
        seen.MoreState = GetMenuState(shown, 3, MF_BYPOSITION);
        wchar_t text[32] = {};
        GetMenuStringW(shown, 0, text, 32, MF_BYPOSITION);
        seen.CopyText = text;
        PostKey(AMenu, VK_ESCAPE);
    });
    menu.Popup(120, 90);
    cancel.Wait();
    ASSERT_TRUE(cancel.Found()) << "no menu window appeared";
    EXPECT_EQ(log, "");
    EXPECT_EQ(seen.Count, 4) << "the hidden item is left out";
    EXPECT_TRUE(seen.CopyState & MF_CHECKED);
    EXPECT_TRUE(seen.PasteState & MF_GRAYED);
    EXPECT_TRUE(seen.MoreState & MF_POPUP);
    EXPECT_EQ(seen.CopyText, L"&Copy");
    EXPECT_TRUE(cancel.Shot().Save(u"services_menu.png"));

    // Down and Enter choose the first item: its handler runs once the menu
    // has closed.
    TWatcher choose(kMenuClass, [](HWND AMenu) {
        PostKey(AMenu, VK_DOWN);
        PostKey(AMenu, VK_RETURN);
    });
    menu.Popup(120, 90);
    choose.Wait();
    ASSERT_TRUE(choose.Found());
    EXPECT_EQ(log, "click &Copy;");
}

// A right click on a scene object opens the object's pop-up menu at the
// click's screen point, with the object as the menu's pop-up component.
void SceneContextMenu()
{
    auto* form = new TForm(nullptr);
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    form->SetBounds(300, 200, 240, 160);
    auto* scene = new TzfScene(form);
    scene->SetAlign(TAlign::alClient);
    scene->SetParent(form);
    auto* root = new TzfBackground(scene);
    root->SetAlign(TzfAlign::vaClient);
    scene->AddObject(root);
    auto* box = new TzfRectangle(scene);
    box->SetBounds(40, 30, 120, 60);
    box->SetParent(root);
    std::string log;
    auto* menu = new TPopupMenu(form);
    menu->Items()->Add(NewItem(u"&Rename", log));
    box->SetPopupMenu(menu);
    form->Show();
    Application->ProcessMessages();

    RECT shown{};
    TWatcher choose(kMenuClass, [&](HWND AMenu) {
        GetWindowRect(AMenu, &shown);
        PostKey(AMenu, VK_DOWN);
        PostKey(AMenu, VK_RETURN);
    });
    const HWND window = static_cast<HWND>(scene->Handle());
    POINT at{60, 50};
    PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    PostMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(window, WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    for (int i = 0; i < 100 && log.empty(); ++i) {
        Application->ProcessMessages();
        Sleep(20);
    }
    choose.Wait();
    ClientToScreen(window, &at);
    EXPECT_TRUE(choose.Found()) << "no menu window appeared";
    EXPECT_EQ(log, "click &Rename;");
    EXPECT_EQ(menu->PopupComponent(), box);
    EXPECT_NEAR(shown.left, at.x, 2) << "the menu opens at the click";
    EXPECT_NEAR(shown.top, at.y, 2);
    delete form;
}

// ---------------------------------------------------------------- [SECTION] Dialogs

template <class F>
void CancelledDialog(const char* AName, const char16_t* APicture, const std::wstring& ATitle, F AExecute)
{
    SCOPED_TRACE(AName);
    std::wstring title;
    TWatcher watcher(kDialogClass, [&](HWND ADialog) {
        title = TextOf(ADialog);
        Cancel(ADialog);
    });
    EXPECT_FALSE(AExecute()) << "a cancelled dialog answers false";
    watcher.Wait();
    ASSERT_TRUE(watcher.Found()) << "no dialog appeared";
    if (!ATitle.empty()) { EXPECT_EQ(title, ATitle); }
    EXPECT_TRUE(watcher.Shot().Save(APicture));
}

void CommonDialogs()
{
    TTempFolder folder;
    TOpenDialog open(nullptr);
    open.Title = u"Open a picture";
    open.Filter = u"Pictures (*.png;*.bmp)|*.png;*.bmp|All files (*.*)|*.*";
    open.FilterIndex = 2;
    open.InitialDir = folder.Path();
    open.FileName = u"proposed.png";
    open.Options.Include(TOpenOption::ofFileMustExist);
    std::string log;
    open.OnShow = TNotifyEvent([&](TObject*) { log += "show;"; });
    open.OnClose = TNotifyEvent([&](TObject*) { log += "close;"; });
    CancelledDialog("open", u"services_open.png", L"Open a picture", [&] { return open.Execute(); });
    EXPECT_EQ(log, "show;close;");
    EXPECT_EQ(WideToUtf8(open.FileName), "proposed.png") << "unchanged by a cancel";
    EXPECT_EQ(open.FilterIndex, 2);

    // Two files chosen at once come back with their folder, the first also
    // as FileName. The name field is the explorer dialog's combo box or edit.
    folder.WriteFile(u"a.txt", "a");
    folder.WriteFile(u"b.txt", "b");
    const auto typeAndConfirm = [](const wchar_t* AText) {
        return [AText](HWND ADialog) {
            for (int id : {cmb13, edt1}) SetDlgItemTextW(ADialog, id, AText);
            PostMessageW(ADialog, WM_COMMAND, IDOK, 0);
        };
    };
    {
        TOpenDialog many(nullptr);
        many.InitialDir = folder.Path();
        many.Filter = u"Texts|*.txt";
        many.Options.Include(TOpenOption::ofAllowMultiSelect);
        TWatcher watcher(kDialogClass, typeAndConfirm(L"\"a.txt\" \"b.txt\""));
        EXPECT_TRUE(many.Execute());
        watcher.Wait();
        EXPECT_TRUE(watcher.Found());
        ASSERT_EQ(many.Files.size(), 2u);
        EXPECT_TRUE(SameText(many.Files[0], folder.File(u"a.txt"))) << WideToUtf8(many.Files[0]);
        EXPECT_TRUE(SameText(many.Files[1], folder.File(u"b.txt"))) << WideToUtf8(many.Files[1]);
        EXPECT_EQ(many.FileName, many.Files[0]);
    }

    TSaveDialog save(nullptr);
    save.Title = u"Save the scene as";
    save.DefaultExt = u"zf";
    save.Filter = u"Scenes|*.zf";
    save.Options.Include(TOpenOption::ofOverwritePrompt);
    CancelledDialog("save", u"services_save.png", L"Save the scene as", [&] { return save.Execute(); });
    {
        // A name without an extension gets the default one.
        save.InitialDir = folder.Path();
        TWatcher watcher(kDialogClass, typeAndConfirm(L"scene"));
        EXPECT_TRUE(save.Execute());
        watcher.Wait();
        EXPECT_TRUE(watcher.Found());
        EXPECT_TRUE(SameText(save.FileName, folder.File(u"scene.zf"))) << WideToUtf8(save.FileName);
        ASSERT_EQ(save.Files.size(), 1u);
    }

    TColorDialog colour(nullptr);
    colour.Color = 0x2080E0;
    CancelledDialog("colour", u"services_color.png", L"", [&] { return colour.Execute(); });
    EXPECT_EQ(colour.Color, 0x2080E0);

    TFontDialog font(nullptr);
    font.Font().SetName(u"Tahoma");
    font.Font().SetHeight(-16);
    font.Font().SetStyle(TFontStyles{TFontStyle::fsBold});
    CancelledDialog("font", u"services_font.png", L"", [&] { return font.Execute(); });
    EXPECT_EQ(WideToUtf8(font.Font().Name()), "Tahoma");

    // Confirmed, the font dialog hands back the font it showed, with the
    // underline the user ticked added.
    TWatcher ok(kDialogClass, [](HWND ADialog) {
        SendMessageW(GetDlgItem(ADialog, chx2), BM_CLICK, 0, 0); // the dialog's Underline box
        PostMessageW(ADialog, WM_COMMAND, IDOK, 0);
    });
    int changes = 0;
    font.Font().OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    EXPECT_TRUE(font.Execute());
    ok.Wait();
    EXPECT_TRUE(ok.Found());
    EXPECT_EQ(WideToUtf8(font.Font().Name()), "Tahoma");
    EXPECT_EQ(font.Font().Height(), -16);
    EXPECT_EQ(font.Font().Style(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline}));
    EXPECT_EQ(changes, 1) << "the chosen font arrives as one change";
}

// The input query is a dialog of our own: Escape cancels, Enter takes the
// edited text.
void InputQueries()
{
    const std::wstring caption = L"Rename";
    WideString value = u"Kuchnia";
    std::wstring title, prompt, proposed;
    {
        TWatcher watcher(kDialogClass, [&](HWND ADialog) {
            title = TextOf(ADialog);
            prompt = TextOf(GetDlgItem(ADialog, 100));
            proposed = TextOf(GetDlgItem(ADialog, 101));
            PostKey(GetDlgItem(ADialog, 101), VK_ESCAPE);
        });
        EXPECT_FALSE(InputQuery(u"Rename", u"New name of the room:", value));
        watcher.Wait();
        ASSERT_TRUE(watcher.Found()) << "no query appeared";
        EXPECT_TRUE(watcher.Shot().Save(u"services_query.png"));
    }
    EXPECT_EQ(title, caption);
    EXPECT_EQ(prompt, L"New name of the room:");
    EXPECT_EQ(proposed, L"Kuchnia");
    EXPECT_EQ(WideToUtf8(value), "Kuchnia") << "Escape leaves the text";

    TWatcher watcher(kDialogClass, [](HWND ADialog) {
        const HWND edit = GetDlgItem(ADialog, 101);
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"\u0421\u0430\u043B\u043E\u043D"));
        PostKey(edit, VK_RETURN);
    });
    EXPECT_TRUE(InputQuery(u"Rename", u"New name of the room:", value));
    watcher.Wait();
    ASSERT_TRUE(watcher.Found());
    EXPECT_EQ(value, u"\u0421\u0430\u043B\u043E\u043D");
}

// ---------------------------------------------------------------- [SECTION] The clipboard

// Puts a DIB on the clipboard as another program would.
void PutDib(const std::vector<std::uint8_t>& ABytes)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(OpenClipboard(window));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, ABytes.size());
    std::memcpy(GlobalLock(memory), ABytes.data(), ABytes.size());
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_DIB, memory)) GlobalFree(memory);
    CloseClipboard();
    DestroyWindow(window);
}

// A DIB of 2 x 2 pixels with rows in the given order and bit depth; pixel
// (x, y) has blue 10 * (y * 2 + x) + 1, green 200, red 7 * y, alpha 0.
std::vector<std::uint8_t> SmallDib(int ABits, bool ATopDown)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 2;
    h.biHeight = ATopDown ? -2 : 2;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(ABits);
    h.biCompression = BI_RGB;
    const int stride = (2 * ABits + 31) / 32 * 4;
    std::vector<std::uint8_t> out(sizeof h + stride * 2, 0);
    std::memcpy(out.data(), &h, sizeof h);
    for (int y = 0; y < 2; ++y) {
        const int row = ATopDown ? y : 1 - y;
        for (int x = 0; x < 2; ++x) {
            std::uint8_t* p = out.data() + sizeof h + row * stride + x * (ABits / 8);
            p[0] = static_cast<std::uint8_t>(10 * (y * 2 + x) + 1);
            p[1] = 200;
            p[2] = static_cast<std::uint8_t>(7 * y);
        }
    }
    return out;
}

SIZE_T PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

void ClipboardRoundTrips()
{
    IClipboard& clipboard = Clipboard();
    const WideString text = u"Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 \u2014 \u6F22\u5B57 \U0001F600";
    clipboard.SetText(text);
    EXPECT_TRUE(clipboard.HasText());
    EXPECT_EQ(clipboard.GetText(), text);
    EXPECT_FALSE(clipboard.HasBitmap());

    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    picture.SetSize(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            std::uint8_t* p = picture.ScanLine(y) + x * 4;
            p[0] = static_cast<std::uint8_t>(40 * x + 1);
            p[1] = static_cast<std::uint8_t>(90 * y + 2);
            p[2] = 33;
            p[3] = 255;
        }
    clipboard.SetBitmap(picture);
    EXPECT_TRUE(clipboard.HasBitmap());
    EXPECT_FALSE(clipboard.HasText()) << "a picture replaces the text";
    TBitmap back;
    ASSERT_TRUE(clipboard.GetBitmap(back));
    ASSERT_EQ(back.Width(), 3);
    ASSERT_EQ(back.Height(), 2);
    EXPECT_EQ(back.PixelFormat(), TPixelFormat::pf32bit);
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(std::memcmp(back.ScanLine(y), picture.ScanLine(y), 12), 0) << "row " << y;

    // Pictures other programs put there: both row orders, 24 and 32 bits,
    // no alpha (read as opaque).
    for (int bits : {24, 32})
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(bits) + (topDown ? " bits, top-down" : " bits, bottom-up"));
            PutDib(SmallDib(bits, topDown));
            TBitmap read;
            ASSERT_TRUE(clipboard.GetBitmap(read));
            ASSERT_EQ(read.Width(), 2);
            ASSERT_EQ(read.Height(), 2);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x) {
                    const std::uint8_t* p = read.ScanLine(y) + x * 4;
                    EXPECT_EQ(p[0], 10 * (y * 2 + x) + 1);
                    EXPECT_EQ(p[1], 200);
                    EXPECT_EQ(p[2], 7 * y);
                    EXPECT_EQ(p[3], 255);
                }
        }

    // A header claiming more pixels than the memory holds, and one of a
    // depth the reader does not take, are refused; the bitmap stays.
    std::vector<std::uint8_t> lying = SmallDib(32, false);
    reinterpret_cast<BITMAPINFOHEADER*>(lying.data())->biHeight = 30000;
    std::vector<std::uint8_t> paletted = SmallDib(32, false);
    reinterpret_cast<BITMAPINFOHEADER*>(paletted.data())->biBitCount = 8;
    for (const auto& bad : {lying, paletted}) {
        PutDib(bad);
        EXPECT_FALSE(clipboard.GetBitmap(back));
        EXPECT_EQ(back.Width(), 3);
    }
}

// Another program holds the clipboard open: copying fails with the
// clipboard's exception, allocates nothing that stays, and what the
// clipboard held is still there afterwards.
void ClipboardHeldByAnotherWindow()
{
    IClipboard& clipboard = Clipboard();
    clipboard.SetText(u"before");

    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        HWND window = CreateWindowExW(0, L"STATIC", L"holder", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        const bool open = OpenClipboard(window) != FALSE;
        SetEvent(held);
        WaitForSingleObject(release, 30000);
        if (open) CloseClipboard();
        DestroyWindow(window);
    });
    WaitForSingleObject(held, 10000);

    const WideString big(4 * 1024 * 1024, u'x'); // 8 MB a copy
    const SIZE_T start = PrivateBytes();
    int thrown = 0;
    for (int i = 0; i < 16; ++i) {
        try {
            clipboard.SetText(big);
        } catch (const EClipboardException&) {
            ++thrown;
        }
    }
    const SIZE_T growth = PrivateBytes() > start ? PrivateBytes() - start : 0;
    SetEvent(release);
    holder.join();
    CloseHandle(held);
    CloseHandle(release);

    EXPECT_EQ(thrown, 16);
    EXPECT_LT(growth, SIZE_T(32) * 1024 * 1024) << "16 failed copies of 8 MB each left memory behind";
    EXPECT_EQ(WideToUtf8(clipboard.GetText()), "before");
    clipboard.SetText(u"after");
    EXPECT_EQ(WideToUtf8(clipboard.GetText()), "after");
}

} // namespace

TEST(NativeServices, MenusDialogsAndTheClipboardUnderTheDesktop)
{
    InitializeZfLibrary();
    ASSERT_EQ(InitializeZfCanvasGdip(), TGdipStartResult::zfGdipStarted);
    {
        SCOPED_TRACE("menu");
        NativeMenu();
    }
    {
        SCOPED_TRACE("a scene object's context menu");
        SceneContextMenu();
    }
    {
        SCOPED_TRACE("dialogs");
        CommonDialogs();
    }
    {
        SCOPED_TRACE("input query");
        InputQueries();
    }
    {
        SCOPED_TRACE("clipboard");
        ClipboardRoundTrips();
        ClipboardHeldByAnotherWindow();
    }
    FinalizeZfLibrary();
    FinalizeZfCanvasGdip();
}
