// forms_window_test.cpp - forms, the application's loops and the exception
// display with real windows under Wine, driven by messages sent and posted
// from inside the test. Each test is a process of its own: the last ones
// end the application.

#include "gui/core/zf_classes.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "gui/gdiplus/zf_canvas_gdip_internal.h"
#include "tests/framework/test_forms.h"
#include "tests/support/window_input.h"

#include "framework/win.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

HWND Wnd(TWindowHandle A) { return static_cast<HWND>(A); }

void SetUpProgram()
{
    EnsureTestForms();
    static const TGdipStartResult started = InitializeZfCanvasGdip();
    ASSERT_TRUE(started == TGdipStartResult::zfGdipStarted || started == TGdipStartResult::zfGdipAlreadyStarted);
}

// What the exception display was asked to show.
struct TShownExceptions {
    std::vector<WideString> Titles;
    std::vector<WideString> Messages;
    TShownExceptions()
    {
        SetShowExceptionFunction([this](const WideString& ATitle, const WideString& AMessage) {
            Titles.push_back(ATitle);
            Messages.push_back(AMessage);
        });
    }
    ~TShownExceptions() { SetShowExceptionFunction(nullptr); }
};

BOOL CALLBACK CountWindow(HWND, LPARAM AData)
{
    ++*reinterpret_cast<int*>(AData);
    return TRUE;
}

int ThreadWindowCount()
{
    int n = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&n));
    return n;
}

COLORREF PixelOf(HWND AWnd, int X, int Y)
{
    const HDC dc = GetDC(AWnd);
    const COLORREF c = GetPixel(dc, X, Y);
    ReleaseDC(AWnd, dc);
    return c;
}

// Writes the window's picture as a PNG into the test's folder in the build
// tree, for a person to look at.
void SaveScreenshot(HWND AWnd, const WideString& AFileName)
{
    RECT r;
    GetWindowRect(AWnd, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HDC windowDC = GetWindowDC(AWnd);
    const HDC memory = CreateCompatibleDC(windowDC);
    const HBITMAP dib = CreateDIBSection(windowDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, w, h, windowDC, 0, 0, SRCCOPY);
    std::uint32_t count = 0, size = 0;
    if (bits && GetImageEncodersSize(count, size) == TGpStatus::Ok && size > 0) {
        std::vector<std::uint8_t> buffer(size);
        auto* encoders = reinterpret_cast<TGpImageCodecInfo*>(buffer.data());
        if (GetImageEncoders(count, size, encoders) == TGpStatus::Ok)
            for (std::uint32_t i = 0; i < count; ++i)
                if (encoders[i].MimeType && std::wstring(encoders[i].MimeType) == L"image/png") {
                    TGPBitmap picture(w, h, w * 4, kPixelFormat32bppRGB, static_cast<std::uint8_t*>(bits));
                    EXPECT_EQ(picture.Save(AFileName, encoders[i].Clsid), TGpStatus::Ok);
                }
    }
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(AWnd, windowDC);
}

POINT Centre(HWND AWnd)
{
    RECT r;
    GetWindowRect(AWnd, &r);
    return POINT { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

} // namespace

TEST(FormWindows, ASceneFormFromItsResourceShowsItsObjectsAndIsAWindowControl)
{
    SetUpProgram();
    const int windowsBefore = ThreadWindowCount();
    Application->SetMainFormOnTaskBar(true);
    TFormSceneTest* form = nullptr;
    Application->CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Application->MainForm(), form);
    EXPECT_EQ(form->Created, 1);
    ASSERT_NE(form->zfSceneMainAndOnly, nullptr);
    ASSERT_NE(form->Box, nullptr);
    EXPECT_FALSE(form->HandleAllocated()) << "the window is made on first need";

    form->Show();
    ASSERT_TRUE(form->HandleAllocated());
    const HWND wnd = Wnd(form->Handle());
    TzfScene* scene = form->zfSceneMainAndOnly;
    ASSERT_TRUE(scene->HandleAllocated());
    const HWND sceneWnd = Wnd(scene->Handle());
    EXPECT_EQ(GetParent(sceneWnd), wnd) << "the scene's window is a child of the form's";
    EXPECT_TRUE(IsWindowVisible(wnd));
    EXPECT_TRUE(IsWindowVisible(sceneWnd));
    EXPECT_TRUE(IsWindowUnicode(wnd));
    EXPECT_EQ(GetWindowLongW(wnd, GWL_STYLE) & (WS_POPUP | WS_CAPTION), static_cast<LONG>(WS_POPUP)) << "bsNone";
    EXPECT_NE(GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0) << "the main form is on the task bar";
    RECT client;
    GetClientRect(wnd, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 120);
    RECT outer;
    GetWindowRect(wnd, &outer);
    EXPECT_EQ(outer.left, 60);
    EXPECT_EQ(outer.top, 50);
    EXPECT_EQ(scene->Width(), 200);
    EXPECT_EQ(scene->Height(), 120);

    // The scene draws its objects into its window: the red box over the
    // blue root, read back from the window.
    SettleUntil([&] { return form->Ticks > 0; });
    scene->Update();
    EXPECT_EQ(PixelOf(sceneWnd, 50, 40), RGB(255, 0, 0)) << "inside the box";
    EXPECT_EQ(PixelOf(sceneWnd, 150, 90), RGB(0, 0, 255)) << "the root beside it";
    EXPECT_GT(form->Ticks, 0) << "the form's timer fires in the loop";
    SaveScreenshot(wnd, u"scene_form.png");

    // A second form of the class takes a name no other form has.
    {
        std::unique_ptr<TFormSceneTest> second(new TFormSceneTest(Application));
        EXPECT_EQ(form->Name(), u"FormSceneTest");
        EXPECT_EQ(second->Name(), u"FormSceneTest_1");
        EXPECT_FALSE(second->HandleAllocated());
    }

    // A data module reads its resource the same way, and is no main form.
    TTestModule* module = nullptr;
    Application->CreateForm(module);
    ASSERT_NE(module->Clock, nullptr);
    EXPECT_EQ(module->Created, 1);
    EXPECT_FALSE(module->Clock->Enabled());
    EXPECT_EQ(module->Clock->Interval(), 250);
    EXPECT_EQ(Application->MainForm(), form);

    // A form class without a resource of its name does not load.
    {
        TForm bare(nullptr);
        try {
            InitInheritedComponent(bare);
            ADD_FAILURE() << "no resource TFORM";
        } catch (const EFormError& e) {
            EXPECT_EQ(e.Message(), u"Error reading TForm: resource TFORM not found");
        }
    }

    // Client and screen coordinates.
    const TPoint origin = form->ClientToScreen(TPoint { 0, 0 });
    EXPECT_EQ(origin, (TPoint { 60, 50 }));
    EXPECT_EQ(scene->ClientToScreen(TPoint { 5, 6 }), (TPoint { 65, 56 }));
    EXPECT_EQ(form->ScreenToClient(TPoint { 70, 80 }), (TPoint { 10, 30 }));

    // Alignment follows the client size; visibility reaches the window.
    form->SetClientWidth(260);
    EXPECT_EQ(scene->Width(), 260);
    EXPECT_EQ(scene->Height(), 120);
    scene->SetVisible(false);
    EXPECT_FALSE(IsWindowVisible(sceneWnd));
    scene->SetVisible(true);
    EXPECT_TRUE(IsWindowVisible(sceneWnd));

    // Capture, cursor by number, invalidation, focus.
    form->SetMouseCapture(true);
    EXPECT_EQ(GetCapture(), wnd);
    EXPECT_TRUE(form->MouseCapture());
    form->SetMouseCapture(false);
    EXPECT_EQ(GetCapture(), nullptr);
    form->SetCursor(crHandPoint);
    EXPECT_EQ(SendMessageW(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
        TRUE);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    ValidateRect(wnd, nullptr);
    form->Invalidate(Rect(1, 2, 30, 40));
    RECT pending {};
    EXPECT_TRUE(GetUpdateRect(wnd, &pending, FALSE));
    EXPECT_EQ(pending.left, 1);
    EXPECT_EQ(pending.bottom, 40);
    // The focus taken away first, so that the call must bring it. When a
    // window of another program sharing the display is the foreground one,
    // the call also activates the form, which hands the focus on to its
    // scene as a form does: the focus must then be in the form.
    ::SetFocus(nullptr);
    form->SetFocus();
    const HWND focus = GetFocus();
    EXPECT_TRUE(focus == wnd || (focus && IsChild(wnd, focus))) << "the focus is in the form";

    // Stay-on-top and the layered style, also on a window that exists.
    form->SetFormStyle(TFormStyle::fsStayOnTop);
    EXPECT_NE(GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    form->SetFormStyle(TFormStyle::fsNormal);
    EXPECT_EQ(GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    form->SetLayered(true);
    EXPECT_NE(GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    form->SetLayered(false);

    // The frame of a border style; shown windows here have none, since
    // hiding a framed window costs seconds under Wine without a window
    // manager.
    {
        std::unique_ptr<TForm> framed(new TForm(Application));
        framed->SetBorderStyle(TFormBorderStyle::bsDialog);
        framed->SetClientWidth(100);
        framed->HandleNeeded();
        const HWND framedWnd = Wnd(framed->Handle());
        EXPECT_EQ(GetWindowLongW(framedWnd, GWL_STYLE) & WS_CAPTION, static_cast<LONG>(WS_CAPTION));
        EXPECT_NE(GetWindowLongW(framedWnd, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0);
        RECT framedClient;
        GetClientRect(framedWnd, &framedClient);
        EXPECT_EQ(framedClient.right, 100) << "the client size asked for, inside the frame";
        EXPECT_GT(framed->Width(), 100);
    }

    // The minimum size holds against the program's own resizes as a
    // scene's size grip makes them; a larger size passes.
    {
        std::unique_ptr<TForm> limited(new TForm(Application));
        limited->SetBorderStyle(TFormBorderStyle::bsNone);
        limited->Constraints()->SetMinWidth(120);
        limited->Constraints()->SetMinHeight(90);
        limited->HandleNeeded();
        const HWND limitedWnd = Wnd(limited->Handle());
        RECT r;
        SetWindowPos(limitedWnd, nullptr, 0, 0, 40, 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        GetWindowRect(limitedWnd, &r);
        EXPECT_EQ(r.right - r.left, 120);
        EXPECT_EQ(r.bottom - r.top, 90);
        SetWindowPos(limitedWnd, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        GetWindowRect(limitedWnd, &r);
        EXPECT_EQ(r.right - r.left, 200);
        EXPECT_EQ(r.bottom - r.top, 150);
    }

    // A second form: placed at the main form's centre, owned by it, its
    // activation events, its close query and close actions.
    auto* dialog = new TForm(Application);
    dialog->SetBorderStyle(TFormBorderStyle::bsNone);
    dialog->SetPosition(TPosition::poMainFormCenter);
    dialog->SetClientWidth(100);
    dialog->SetClientHeight(60);
    int activations = 0, deactivations = 0, closes = 0;
    bool mayClose = false;
    TCloseAction action = TCloseAction::caHide;
    dialog->OnActivate = TNotifyEvent([&](TObject*) { ++activations; });
    dialog->OnDeactivate = TNotifyEvent([&](TObject*) { ++deactivations; });
    dialog->OnCloseQuery = TCloseQueryEvent([&](TObject*, bool& ACanClose) { ACanClose = mayClose; });
    dialog->OnClose = TCloseEvent([&](TObject*, TCloseAction& AAction) {
        ++closes;
        AAction = action;
    });
    dialog->Show();
    const HWND dialogWnd = Wnd(dialog->Handle());
    EXPECT_EQ(GetWindow(dialogWnd, GW_OWNER), wnd);
    const POINT a = Centre(wnd), b = Centre(dialogWnd);
    EXPECT_LE(std::abs(a.x - b.x), 1);
    EXPECT_LE(std::abs(a.y - b.y), 1);
    SendMessageW(dialogWnd, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(dialog->Active());
    SendMessageW(dialogWnd, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(dialog->Active());
    EXPECT_GE(activations, 1);
    EXPECT_GE(deactivations, 1);

    SendMessageW(dialogWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindowVisible(dialogWnd)) << "the close query said no";
    EXPECT_EQ(closes, 0);
    mayClose = true;
    SendMessageW(dialogWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(dialogWnd)) << "hidden by the default action";
    EXPECT_EQ(closes, 1);
    dialog->Show();
    action = TCloseAction::caFree;
    TLiveness dialogAlive(dialog);
    dialog->Close();
    EXPECT_TRUE(dialogAlive.Alive()) << "freed once the waiting messages are handled";
    EXPECT_TRUE(SettleUntil([&] { return !dialogAlive.Alive(); }));
    EXPECT_FALSE(IsWindow(dialogWnd));

    delete module;
    delete form;
    EXPECT_FALSE(IsWindow(wnd));
    EXPECT_FALSE(IsWindow(sceneWnd));
    EXPECT_EQ(ThreadWindowCount(), windowsBefore) << "no window is left behind";
    EXPECT_EQ(Application->MainForm(), nullptr);
}

// Each modal run costs about two seconds under Wine and Xvfb: hiding an
// active window there waits for the focus to move.
TEST(FormWindows, AModalLoopReturnsItsResultWhileAWindowlessTimerFires)
{
    SetUpProgram();
    TShownExceptions shown;
    std::unique_ptr<TForm> owner(new TForm(Application));
    owner->SetBorderStyle(TFormBorderStyle::bsNone);
    owner->Show();

    // A form shown for the first time comes up centred with its frame
    // counted, over the forms shown before it; showing a form again brings
    // it back over the others.
    RECT area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const auto above = [](HWND AUpper, HWND ALower) {
        for (HWND w = GetWindow(AUpper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
            if (w == ALower) return true;
        return false;
    };
    const struct {
        TFormBorderStyle Border;
        const char* Name;
    } borders[] = { { TFormBorderStyle::bsNone, "bsNone" }, { TFormBorderStyle::bsDialog, "bsDialog" } };
    for (const auto& border : borders) {
        // Left to the application: hiding a framed window costs seconds
        // under Wine without a window manager.
        TForm* centred = new TForm(Application);
        centred->SetBorderStyle(border.Border);
        centred->SetPosition(TPosition::poScreenCenter);
        centred->SetClientWidth(150);
        centred->SetClientHeight(70);
        centred->Show();
        const HWND centredWnd = Wnd(centred->Handle());
        const POINT middle = Centre(centredWnd);
        EXPECT_LE(std::abs(middle.x - (area.left + area.right) / 2), 1) << border.Name;
        EXPECT_LE(std::abs(middle.y - (area.top + area.bottom) / 2), 1) << border.Name;
        RECT client, outer;
        GetClientRect(centredWnd, &client);
        GetWindowRect(centredWnd, &outer);
        EXPECT_EQ(client.right, 150) << border.Name;
        EXPECT_EQ(client.bottom, 70) << border.Name;
        EXPECT_EQ(centred->Left(), outer.left) << border.Name;
        EXPECT_EQ(centred->Top(), outer.top) << border.Name;
        EXPECT_EQ(centred->Width(), outer.right - outer.left) << border.Name;
        EXPECT_TRUE(above(centredWnd, Wnd(owner->Handle()))) << border.Name;
        owner->Show();
        EXPECT_TRUE(above(Wnd(owner->Handle()), centredWnd)) << border.Name;
    }
    std::unique_ptr<TForm> dialog(new TForm(Application));
    dialog->SetBorderStyle(TFormBorderStyle::bsNone);
    dialog->SetPosition(TPosition::poScreenCenter);
    int queries = 0, closes = 0;
    dialog->OnCloseQuery = TCloseQueryEvent([&](TObject*, bool& ACanClose) { ACanClose = ++queries > 1; });
    dialog->OnClose = TCloseEvent([&](TObject*, TCloseAction&) { ++closes; });

    // The window-less timer of the GUI library: a thread timer whose
    // expiries only a dispatching loop delivers.
    int ticks = 0;
    bool ownerDisabled = false, dialogShown = false;
    TzfTimer timer(nullptr);
    timer.SetInterval(10);
    timer.SetOnTimer(TNotifyEvent([&](TObject*) {
        ++ticks;
        ownerDisabled = ownerDisabled || !IsWindowEnabled(Wnd(owner->Handle()));
        dialogShown = dialogShown || IsWindowVisible(Wnd(dialog->Handle()));
        // The first answer is refused by the close query; the loop goes on.
        if (ticks == 3 || ticks == 6) dialog->SetModalResult(mrOk);
    }));
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_GE(ticks, 6);
    EXPECT_EQ(queries, 2);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(ownerDisabled) << "the other windows take no input meanwhile";
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(IsWindowEnabled(Wnd(owner->Handle())));
    EXPECT_FALSE(dialog->Visible());
    EXPECT_FALSE(IsWindowVisible(Wnd(dialog->Handle())));
    EXPECT_FALSE(dialog->Modal());
    const POINT centre = Centre(Wnd(dialog->Handle()));
    EXPECT_LE(std::abs(centre.x - (area.left + area.right) / 2), 1) << "centred on the screen";
    EXPECT_LE(std::abs(centre.y - (area.top + area.bottom) / 2), 1);

    // The window's close command ends the loop with mrCancel; the framework
    // timer (a window of its own) keeps firing meanwhile too.
    int frameworkTicks = 0;
    TTimer closer(nullptr);
    closer.SetInterval(15);
    closer.SetOnTimer(TNotifyEvent([&](TObject*) {
        if (++frameworkTicks == 2) PostMessageW(Wnd(dialog->Handle()), WM_CLOSE, 0, 0);
    }));
    const int before = ticks;
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_GE(frameworkTicks, 2);
    EXPECT_GT(ticks, before);
    closer.SetEnabled(false);

    // A visible form cannot be made modal.
    owner->Show();
    EXPECT_THROW(owner->ShowModal(), EInvalidOperation);

    // A quit request ends the modal loop, and is kept for the main loop.
    timer.SetOnTimer(TNotifyEvent([&](TObject*) { PostQuitMessage(3); }));
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(IsWindowEnabled(Wnd(owner->Handle())));
    EXPECT_TRUE(shown.Messages.empty());
}

TEST(FormWindows, ExceptionsAtWindowAndTimerProceduresGoToTheExceptionDisplay)
{
    SetUpProgram();
    TShownExceptions shown;
    Application->SetTitle(u"Forms test");
    std::unique_ptr<TForm> form(new TForm(Application));
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    form->SetBounds(30, 30, 160, 100);
    int ups = 0;
    form->OnMouseDown = TMouseEvent([](TObject*, TMouseButton, TShiftState, std::int32_t, std::int32_t) {
        throw EConvertError(u"Not a click");
    });
    form->OnMouseUp = TMouseEvent([&](TObject*, TMouseButton, TShiftState, std::int32_t, std::int32_t) { ++ups; });
    form->Show();
    const HWND wnd = Wnd(form->Handle());

    // Through the window procedure: shown, and the window goes on working.
    SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SettleInput();
    ASSERT_EQ(shown.Messages.size(), 1u);
    EXPECT_EQ(shown.Messages[0], u"Not a click.");
    EXPECT_EQ(shown.Titles[0], u"Forms test");
    EXPECT_EQ(ups, 1);

    // Through the framework timer's window: it keeps firing.
    int frameworkTicks = 0;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.SetOnTimer(TNotifyEvent([&](TObject*) {
        if (++frameworkTicks == 1) throw std::runtime_error("Timer out of step");
    }));
    EXPECT_TRUE(SettleUntil([&] { return frameworkTicks >= 3; }));
    timer.SetEnabled(false);
    ASSERT_EQ(shown.Messages.size(), 2u);
    EXPECT_EQ(shown.Messages[1], u"Timer out of step.");

    // Through a window-less timer's procedure: anything thrown, shown as an
    // exception without a message.
    int windowlessTicks = 0;
    TzfTimer windowless(nullptr);
    windowless.SetInterval(10);
    windowless.SetOnTimer(TNotifyEvent([&](TObject*) {
        if (++windowlessTicks == 1) throw 42;
    }));
    EXPECT_TRUE(SettleUntil([&] { return windowlessTicks >= 3; }));
    windowless.SetEnabled(false);
    ASSERT_EQ(shown.Messages.size(), 3u);
    EXPECT_EQ(shown.Messages[2], u"");

    // Through the scene's window procedure: a paint handler that fails.
    auto* scene = new TzfScene(form.get());
    scene->SetParent(form.get());
    scene->SetAlign(TAlign::alClient);
    auto* root = new TzfRectangle(form.get());
    scene->AddObject(root);
    root->OnPaint = TOnPaintEvent([](TObject*, TzfCanvas*, const TzfRect&) { throw EReadError(u"Paint failed"); });
    ASSERT_TRUE(scene->HandleAllocated()) << "a child of a form with a window gets its own at once";
    EXPECT_TRUE(SettleUntil([&] { return shown.Messages.size() >= 4; }));
    ASSERT_GE(shown.Messages.size(), 4u);
    EXPECT_EQ(shown.Messages[3], u"Paint failed.");
    root->OnPaint.Clear();

    // OnException takes the place of the display, with the sender.
    TObject* sender = nullptr;
    WideString message;
    Application->OnException = TExceptionEvent([&](TObject* ASender, const Exception& E) {
        sender = ASender;
        message = E.Message();
    });
    SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    Application->OnException.Clear();
    EXPECT_EQ(sender, form.get());
    EXPECT_EQ(message, u"Not a click");
    EXPECT_GE(shown.Messages.size(), 4u);

    EXPECT_FALSE(Application->Terminated()) << "the program keeps running";
    EXPECT_TRUE(IsWindow(wnd));
}

// A failure reported for the loop before it runs (a resource read while the
// forms are made) waits for it and is shown once as it starts; one reported
// while it runs is shown at once.
TEST(FormWindows, RunShowsTheMainFormAndEndsWhenItCloses)
{
    SetUpProgram();
    TShownExceptions shown;
    TFormSceneTest* form = nullptr;
    Application->CreateForm(form);
    Application->ShowExceptionInLoop(Exception(u"Found while the forms were made"));
    EXPECT_TRUE(shown.Messages.empty()) << "no box before the loop";
    bool wasVisible = false;
    int ticks = 0;
    std::vector<WideString> shownAtFirstTick;
    TzfTimer timer(nullptr);
    timer.SetInterval(10);
    timer.SetOnTimer(TNotifyEvent([&](TObject*) {
        wasVisible = wasVisible || IsWindowVisible(Wnd(form->Handle()));
        if (++ticks == 1) {
            shownAtFirstTick = shown.Messages;
            Application->ShowExceptionInLoop(Exception(u"Found in the loop"));
        }
        if (ticks == 3) PostMessageW(Wnd(form->Handle()), WM_CLOSE, 0, 0);
    }));
    Application->Run();
    EXPECT_TRUE(wasVisible);
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(shownAtFirstTick, std::vector<WideString>({u"Found while the forms were made."}));
    EXPECT_EQ(shown.Messages, std::vector<WideString>({u"Found while the forms were made.", u"Found in the loop."}));
    delete form;
}
