// scene_transparency_window_test.cpp - transparent scenes in real windows:
// a transparent scene on a top-level window makes it a layered window
// whose per-pixel alpha reaches the screen (read back from the screen over
// a backdrop window), child windows of the host show in that output while
// the scene's alpha stays; a see-through child scene paints its parent's
// background and the sibling windows below it into its buffer, only inside
// the rectangles being drawn; a scene filling a borderless form resizes
// it by its size grip and follows, moves it, and makes it layered; an
// object dragged from one scene is dropped on an object of another; an
// exception thrown by a timer's handler is shown and the timer goes on;
// and a new window's first frame reaches the screen while its thread is
// still busy.
//
// [SECTION] First frame
// [SECTION] Transparency
// [SECTION] On a form
// [SECTION] Dragging objects between scenes
// [SECTION] Timers

#include "tests/gui/core/scene_host_fixture.h"

#include "framework/forms.h"
#include "framework/win.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

HWND Wnd(TzfWindowHandle A) { return static_cast<HWND>(A); }

// Writes its colour (premultiplied ARGB) into the host's back buffer over
// its absolute rectangle: the recording canvas draws no pixels itself.
class TPixelProbe : public TPaintProbe {
public:
    using TPaintProbe::TPaintProbe;
    TzfColor Color = 0;
    void Paint() override
    {
        TPaintProbe::Paint();
        TzfCanvas* canvas = GetCanvas();
        TzfColor* bits = canvas ? canvas->BufferBits() : nullptr;
        if (!bits) return;
        const TzfRect r = GetAbsoluteRect();
        for (int y = std::max(0, int(r.top)); y < std::min(canvas->Height(), int(r.bottom)); ++y)
            for (int x = std::max(0, int(r.left)); x < std::min(canvas->Width(), int(r.right)); ++x)
                bits[y * canvas->Width() + x] = Color;
    }
};

// A window painted in one colour, also when asked to print itself.
LRESULT CALLBACK SolidProc(HWND AWnd, UINT AMsg, WPARAM AW, LPARAM AL)
{
    const auto color = static_cast<COLORREF>(GetWindowLongPtrW(AWnd, GWLP_USERDATA));
    const auto fill = [&](HDC ADC) {
        RECT r;
        GetClientRect(AWnd, &r);
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(ADC, &r, brush);
        DeleteObject(brush);
    };
    switch (AMsg) {
    case WM_ERASEBKGND:
    case WM_PRINTCLIENT:
        fill(reinterpret_cast<HDC>(AW));
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        fill(BeginPaint(AWnd, &ps));
        EndPaint(AWnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(AWnd, AMsg, AW, AL);
    }
}

HWND MakeSolid(HWND AParent, COLORREF AColor, int X, int Y, int W, int H)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc {};
        wc.lpfnWndProc = SolidProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SceneTestSolid";
        registered = RegisterClassW(&wc) != 0;
    }
    // Top-level ones stay over the windows of tests running beside these.
    const HWND wnd = CreateWindowExW(AParent ? 0 : WS_EX_TOPMOST, L"SceneTestSolid", L"",
        (AParent ? WS_CHILD : WS_POPUP) | WS_CLIPSIBLINGS,
        X, Y, W, H, AParent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(wnd, GWLP_USERDATA, static_cast<LONG_PTR>(AColor));
    ShowWindow(wnd, SW_SHOWNOACTIVATE);
    UpdateWindow(wnd);
    return wnd;
}

void Settle(HWND AWnd)
{
    for (int i = 0; i < 4; ++i) {
        ProcessPendingMessages();
        if (AWnd) UpdateWindow(AWnd);
        Sleep(10);
    }
}

std::string Hex(std::uint32_t A)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08X", A);
    return text;
}

TPixelProbe* Pixels(const char* AName, TzfObject* AParent, float X, float Y, float W, float H, TzfColor AColor)
{
    auto* probe = new TPixelProbe(nullptr);
    probe->SetName(Utf8ToWide(AName));
    probe->SetBounds(X, Y, W, H);
    probe->Color = AColor;
    probe->SetParent(AParent);
    return probe;
}

// A transparent scene in AParent at the bounds, with a root that paints
// nothing; its window is made when the test shows it.
TPaintProbe* MakeTransparent(TzfScene& AHost, HWND AParent, int X, int Y, int W, int H)
{
    AHost.SetParentWindow(AParent);
    AHost.SetTransparency(true);
    AHost.SetBounds(X, Y, W, H);
    TPaintProbe* back = MakeProbe("Back", 0, 0, 10, 10);
    AHost.AddObject(back);
    return back;
}

// ---------------------------------------------------------------- [SECTION] First frame

// Wine copies a window's new pixels to the screen when its thread next
// waits for messages, not when the drawing ends. A new window's first
// frame must not wait for what is queued behind it (tens of milliseconds
// of drop target registration, the next frame): here the thread does not
// look at its queue again until another process has read the screen.
TEST(SceneFirstFrame, IsOnTheScreenBeforeTheThreadIsIdle)
{
    TSceneHostClasses classes;
    // A black form, on the screen already, filled by the scene as the
    // installer's window is.
    const HWND form = MakeSolid(nullptr, RGB(0, 0, 0), 400, 60, 120, 90);
    Settle(nullptr);
    auto host = std::make_unique<TTestScene>(nullptr);
    // Solid with no alpha: the background is a plain clear to that colour.
    host->Fill()->SetStyle(TzfBrushStyle::zfBrushSolid);
    host->Fill()->SetSolidColor(0x00C08020u);
    host->SetParentWindow(form);
    host->SetBounds(0, 0, 120, 90);
    host->SetVisible(true);
    const HWND wnd = Wnd(host->Handle());
    // Idle a moment ago, as a program's thread is between showing its
    // window and painting it.
    MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
    UpdateWindow(wnd);
    ASSERT_FALSE(GetUpdateRect(wnd, nullptr, FALSE)) << "the first frame was drawn";

    // The screen's pixel at (460, 105), read by another process as a user's
    // eyes would: the reader beside this program answers it as its exit
    // code.
    std::wstring command = L"\"" + std::wstring(WinStr(TestProgramFolder())) + L"screen_pixel_reader.exe\" 460 105";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION reader {};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &reader))
        << "screen_pixel_reader.exe beside the test program";
    ASSERT_EQ(WaitForSingleObject(reader.hProcess, 30000), WAIT_OBJECT_0) << "the reader did not end";
    DWORD seen = 0;
    GetExitCodeProcess(reader.hProcess, &seen);
    CloseHandle(reader.hThread);
    CloseHandle(reader.hProcess);
    EXPECT_EQ(Hex(seen), Hex(RGB(0xC0, 0x80, 0x20)));
    host.reset();
    DestroyWindow(form);
}

// ---------------------------------------------------------------- [SECTION] Transparency

TEST(SceneTransparency, ALayeredSceneSendsItsAlphaToTheScreen)
{
    TSceneHostClasses classes;
    // A green backdrop, and above it the form of the transparent scene.
    const HWND backdrop = MakeSolid(nullptr, RGB(0, 200, 0), 700, 500, 200, 150);
    const HWND form = MakeSolid(nullptr, RGB(255, 255, 255), 700, 500, 200, 150);
    {
        TzfScene host(nullptr);
        TPaintProbe* back = MakeTransparent(host, form, 0, 0, 200, 150);
        Pixels("Red", back, 0, 0, 100, 150, 0xFFFF0000u);
        Pixels("Clear", back, 100, 0, 100, 150, 0x00000000u);
        // A child window of the host shows in the output; the scene's alpha
        // there stays as drawn.
        const HWND child = MakeSolid(nullptr, RGB(0, 0, 255), 0, 0, 20, 20);
        host.SetVisible(true);
        SetParent(child, Wnd(host.Handle()));
        SetWindowLongW(child, GWL_STYLE, WS_CHILD | WS_VISIBLE);
        SetWindowPos(child, nullptr, 10, 10, 20, 20, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        Settle(nullptr);
        host.AddUpdateRect(zfRect(0, 0, 200, 150));
        Settle(nullptr);
        EXPECT_NE(GetWindowLongW(form, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
        EXPECT_TRUE(host.GetCanvas()->BufferBits());
        // In the buffer: the child window's blue over the red, alpha kept.
        const TzfColor* bits = host.GetCanvas()->BufferBits();
        EXPECT_EQ(Hex(bits[15 * 200 + 15]), "FF0000FF");
        EXPECT_EQ(Hex(bits[15 * 200 + 50]), "FFFF0000");
        // On the screen: red where the scene is opaque, the backdrop where
        // it is transparent, blue where the child window is.
        const HDC screen = GetDC(nullptr);
        EXPECT_EQ(Hex(GetPixel(screen, 750, 575)), Hex(RGB(255, 0, 0)));
        EXPECT_EQ(Hex(GetPixel(screen, 850, 575)), Hex(RGB(0, 200, 0)));
        EXPECT_EQ(Hex(GetPixel(screen, 715, 515)), Hex(RGB(0, 0, 255)));
        ReleaseDC(nullptr, screen);
        // Drawn through the posted message only: a transparent scene on a
        // form never draws in WM_PAINT.
        EXPECT_EQ(GetUpdateRect(Wnd(host.Handle()), nullptr, FALSE), FALSE);
    }
    DestroyWindow(form);
    DestroyWindow(backdrop);
}

TEST(SceneTransparency, ASeeThroughChildSceneShowsItsParentAndTheWindowsBelowIt)
{
    TSceneHostClasses classes;
    // A grey parent panel (not a form) inside a form, a red sibling window
    // below the scene, and the scene itself.
    const HWND form = MakeSolid(nullptr, RGB(255, 255, 255), 50, 50, 300, 200);
    const HWND panel = MakeSolid(form, RGB(128, 128, 128), 10, 10, 280, 180);
    MakeSolid(panel, RGB(255, 0, 0), 20, 20, 40, 40);
    {
        TzfScene host(nullptr);
        TPaintProbe* back = MakeTransparent(host, panel, 10, 10, 200, 150);
        Pixels("Blue", back, 100, 100, 20, 20, 0xFF0000FFu);
        host.SetVisible(true);
        // The sibling was made first: it lies below the scene.
        Settle(Wnd(host.Handle()));
        EXPECT_EQ(GetWindow(panel, GW_CHILD), Wnd(host.Handle())) << "the scene lies over its sibling";
        TzfColor* bits = host.GetCanvas()->BufferBits();
        // Only inside the rectangles drawn: the rest of the buffer keeps
        // what it had.
        for (int i = 0; i < 200 * 150; ++i) bits[i] = 0x12345678u;
        const RECT part { 0, 0, 130, 130 };
        ValidateRect(Wnd(host.Handle()), nullptr);
        InvalidateRect(Wnd(host.Handle()), &part, FALSE);
        UpdateWindow(Wnd(host.Handle()));
        const auto at = [&](int X, int Y) { return Hex(bits[Y * 200 + X] & 0x00FFFFFFu); };
        EXPECT_EQ(at(5, 5), "00808080") << "the parent's background";
        EXPECT_EQ(at(20, 20), "00FF0000") << "the sibling below, at its place relative to the scene";
        EXPECT_EQ(at(110, 110), "000000FF") << "the scene's own object over them";
        EXPECT_EQ(at(150, 140), "00345678") << "outside the drawn rectangle nothing changed";
    }
    DestroyWindow(form);
}

// ---------------------------------------------------------------- [SECTION] On a form

class TGrip : public TPaintProbe, public IzfSizeGrip {
public:
    using TPaintProbe::TPaintProbe;
};

// The scene as forms hold it: filling a borderless form, which its size
// grip resizes (the scene follows through the form's alignment) and which
// a transparent scene makes layered.
TEST(SceneOnAForm, TheGripResizesTheFormAndTheSceneFollows)
{
    TSceneHostClasses classes;
    std::unique_ptr<TForm> form(new TForm(Application));
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    form->SetFormStyle(TFormStyle::fsStayOnTop);
    form->SetBounds(720, 300, 200, 150);
    auto* host = new TzfScene(form.get());
    host->SetParent(form.get());
    host->SetAlign(TAlign::alClient);
    TPaintProbe* back = MakeProbe("Back", 0, 0, 10, 10);
    back->SetHitTest(false);
    host->AddObject(back);
    auto* grip = new TGrip(nullptr);
    grip->SetBounds(180, 130, 20, 20);
    grip->SetParent(back);
    form->Show();
    Settle(nullptr);
    ASSERT_TRUE(host->HandleAllocated());
    EXPECT_EQ(host->Width(), 200);
    const HWND wnd = Wnd(host->Handle());
    SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(190, 140));
    SendMessageW(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(230, 170));
    SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(230, 170));
    EXPECT_EQ(form->Width(), 240);
    EXPECT_EQ(form->Height(), 180);
    EXPECT_EQ(host->Width(), 240) << "the scene fills the form";
    EXPECT_EQ(host->Height(), 180);
    EXPECT_EQ(back->Width(), 240) << "and its root the scene";
    EXPECT_EQ(host->GetCanvas()->Width(), 240);
    // A press on the empty background moves the form.
    SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    SendMessageW(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 70));
    SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(40, 70));
    RECT r;
    GetWindowRect(static_cast<HWND>(form->Handle()), &r);
    EXPECT_EQ(r.left, 710);
    EXPECT_EQ(r.top, 320);
    // Transparent on its form: the form becomes a layered window.
    host->SetTransparency(true);
    EXPECT_NE(GetWindowLongW(static_cast<HWND>(form->Handle()), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
}

// ---------------------------------------------------------------- [SECTION] Dragging objects between scenes

TEST(SceneObjectDrag, AnObjectDraggedFromOneSceneIsDroppedOnAnotherScenesObject)
{
    TSceneHostClasses classes;
    const HWND form = MakeSolid(nullptr, RGB(255, 255, 255), 700, 100, 420, 150);
    std::vector<std::string> log;
    auto makeHost = [&](int ALeft) {
        auto host = std::make_unique<TzfScene>(nullptr);
        host->SetParentWindow(form);
        host->SetBounds(ALeft, 0, 200, 150);
        TPaintProbe* back = MakeProbe("Back", 0, 0, 10, 10);
        back->SetHitTest(false);
        host->AddObject(back);
        host->SetVisible(true);
        return host;
    };
    auto source = makeHost(0);
    auto target = makeHost(210);
    TPaintProbe* dragged = MakeProbe("Dragged", 10, 10, 40, 40);
    dragged->SetParent(source->GetRoot());
    dragged->SetDragMode(TzfDragMode::zfDragAutomatic);
    dragged->OnDragStart = TzfDragStartEvent([&](TObject*) { log.push_back("start"); });
    TPaintProbe* bin = MakeProbe("Bin", 50, 50, 60, 60);
    bin->SetParent(target->GetRoot());
    bin->OnDragOver = TzfDragOverEvent([&](TObject*, const TzfDragObject& D, TzfPoint, bool& AAccept) {
        AAccept = D.Source == dragged;
    });
    bin->OnDragEnter = TzfDragEnterEvent([&](TObject*, const TzfDragObject&, TzfPoint) { log.push_back("enter"); });
    bin->OnDragDrop = TzfDragDropEvent([&](TObject*, const TzfDragObject& D, TzfPoint P) {
        log.push_back(std::string("drop ") + (D.Source == dragged ? "Dragged" : "?") + " at " + Num(P.x) + ","
            + Num(P.y));
    });
    Settle(form);
    const HWND wnd = Wnd(source->Handle());
    SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(TzfCustomScene::DraggedObject(), dragged);
    EXPECT_EQ(GetCapture(), wnd);
    // Over itself the drop is refused; over the other scene's bin it is
    // taken. Points are in the source window's coordinates.
    SendMessageW(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 30));
    EXPECT_EQ(source->Cursor(), crNoDrop);
    // The answer comes from the target entered at the move before, as
    // the platform's drag asks again at every move.
    SendMessageW(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(285, 85));
    SendMessageW(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(290, 90));
    EXPECT_EQ(source->Cursor(), crDrag);
    SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(290, 90));
    EXPECT_EQ(log, (std::vector<std::string> { "start", "enter", "drop Dragged at 80,90" }));
    EXPECT_EQ(TzfCustomScene::DraggedObject(), nullptr);
    EXPECT_EQ(TzfCustomScene::CurrentDragTarget(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    source.reset();
    target.reset();
    DestroyWindow(form);
}

// ---------------------------------------------------------------- [SECTION] Timers

TEST(SceneTimers, AnExceptionFromATimerHandlerIsShownAndTheTimerGoesOn)
{
    std::vector<std::string> shown;
    Application->OnException = TExceptionEvent([&](TObject*, const Exception& E) { shown.push_back(WideToUtf8(E.Message())); });
    int fired = 0;
    {
        TzfTimer timer(nullptr);
        timer.SetInterval(5);
        timer.SetOnTimer(TNotifyEvent([&](TObject*) {
            ++fired;
            throw Exception(u"timer handler failed");
        }));
        const DWORD start = GetTickCount();
        while (fired < 2 && GetTickCount() - start < 3000) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            ProcessPendingMessages();
        }
    }
    Application->OnException = TExceptionEvent();
    EXPECT_GE(fired, 2);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), "timer handler failed");
}

} // namespace
