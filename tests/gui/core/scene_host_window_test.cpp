// scene_host_window_test.cpp - the scene host in a real window, driven by
// messages: which rectangles a WM_PAINT draws and copies to the window (what
// went stale is drawn, an uncovered area copied from the buffer), the
// posted queue message coalesced into one Draw, the show timer's full
// paint after loading, resizing from either side, a child window of a
// parent, the erase message that never erases, and animations that end
// while the window cannot draw.

#include "tests/gui/core/scene_host_fixture.h"

#include "framework/win.h"
#include "tests/gui/gdiplus/memory_dc.h"
#include "tests/support/stepped_animations.h"
#include "tests/support/window_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace {

HWND Wnd(TzfWindowHandle A) { return static_cast<HWND>(A); }

class SceneWindow : public ::testing::Test {
protected:
    TSceneHostClasses Classes;
    std::unique_ptr<TTestScene> Host;

    void SetUp() override
    {
        Host = std::make_unique<TTestScene>(nullptr);
        Host->SetBounds(30, 40, 200, 150);
        Host->SetVisible(true);
        ASSERT_TRUE(Host->HandleAllocated());
        Paint();
        Host->Recorder().Log.clear();
    }
    // Lets every pending message and paint happen now.
    static void Paint() { SettleInput(); }
    bool Pending() { return ::GetUpdateRect(Wnd(Host->Handle()), nullptr, FALSE) != FALSE; }
    std::vector<std::string> Drawn() { return Host->Lines({ "SetClipRects", "FlushBufferRect" }); }
};

TEST_F(SceneWindow, ShowingTheWindowDrawsTheWholeClientArea)
{
    auto host = std::make_unique<TTestScene>(nullptr);
    host->SetBounds(0, 0, 120, 90);
    host->SetVisible(true);
    ProcessPendingMessages();
    UpdateWindow(Wnd(host->Handle()));
    EXPECT_EQ(host->Lines({ "SetClipRects", "FlushBufferRect" }),
        (std::vector<std::string> { "SetClipRects (0,0,120,90)", "FlushBufferRect (0,0,120,90)" }));
    EXPECT_EQ(host->GetCanvas()->Width(), 120);
}

TEST_F(SceneWindow, APaintDrawsTheRoundedRectanglesOfTheUpdateRegion)
{
    Host->AddUpdateRect(zfRect(10.2f, 10.7f, 20.5f, 20.1f));
    Host->AddUpdateRect(zfRect(100, 100, 110, 110));
    EXPECT_TRUE(Pending());
    Paint();
    EXPECT_EQ(Drawn(), (std::vector<std::string> { "SetClipRects (10,10,21,21) (100,100,111,111)",
                           "FlushBufferRect (10,10,21,21)", "FlushBufferRect (100,100,111,111)" }));
    EXPECT_FALSE(Pending());
    EXPECT_EQ(Host->GetUpdateRectsCount(), 0);
}

TEST_F(SceneWindow, RootsAreDrawnOnlyWhereTheirRectanglesLie)
{
    TPaintProbe* back = MakeProbe("Back", 0, 0, 10, 10);
    TPaintProbe* badge = MakeProbe("Badge", 150, 100, 20, 20);
    Host->AddObject(back);
    Host->AddObject(badge);
    Paint();
    Host->Recorder().Log.clear();
    badge->Repaint();
    Paint();
    // The back root fills the window, so it lies under the badge too.
    EXPECT_EQ(Host->Lines({ "Paint " }), (std::vector<std::string> { "Paint Back 1", "Paint Badge 1" }));
    Host->Recorder().Log.clear();
    back->SetVisible(false);
    Paint();
    badge->Repaint();
    Host->Recorder().Log.clear();
    Paint();
    EXPECT_EQ(Host->Lines({ "Paint " }), std::vector<std::string> { "Paint Badge 1" });
}

// A paint handler that changes another object (a control binding its
// style during its first paint) asks for that object's area while the
// frame is being drawn; the area is drawn next, in both ways of drawing.
TEST_F(SceneWindow, RepaintsAskedForWhileAFrameIsDrawnAreNotLost)
{
    for (const bool queued : { false, true }) {
        SCOPED_TRACE(queued ? "queued" : "window");
        auto host = std::make_unique<TTestScene>(nullptr);
        int delivered = 0;
        if (queued) host->SetEmbeddedCallback(TNotifyEvent([&](TObject*) { ++delivered; }));
        host->SetBounds(0, 0, 200, 150);
        host->SetVisible(true);
        TPaintProbe* back = MakeProbe("Back", 0, 0, 10, 10);
        TPaintProbe* a = MakeProbe("A", 10, 10, 20, 20);
        TPaintProbe* b = MakeProbe("B", 150, 100, 20, 20);
        host->AddObject(back);
        a->SetParent(back);
        b->SetParent(back);
        SettleInput();
        bool changed = false;
        a->OnPainted = [&] {
            if (changed) return;
            changed = true;
            b->SetOpacity(0.5f);
        };
        host->Recorder().Log.clear();
        delivered = 0;
        a->Repaint();
        SettleInput();
        ASSERT_TRUE(changed);
        // B's area is a frame of its own; drawn inside A's frame it would
        // be clipped away.
        EXPECT_EQ(host->Lines({ "SetClipRects", "Paint B " }),
            (std::vector<std::string> { "SetClipRects (10,10,31,31)", "SetClipRects (150,100,171,121)",
                "Paint B 0.500" }));
        EXPECT_EQ(host->GetUpdateRectsCount(), 0);
        if (queued) { EXPECT_EQ(delivered, 2); }
    }
}

// The window keeps its buffer between paints: a paint for an area nothing
// asked to redraw (the window uncovered) copies it from the buffer; what
// objects asked for is drawn, and the whole scene after a resize or after
// updates ended without a redraw.
TEST_F(SceneWindow, AnUncoveredAreaIsCopiedFromTheBufferAndOnlyWhatWentStaleIsDrawn)
{
    struct TCase {
        const char* Name;
        std::function<void(TTestScene&)> Change;
        std::vector<std::string> Drawn;
    };
    const RECT whole{0, 0, 200, 150}, corner{10, 10, 20, 20};
    const std::vector<TCase> cases = {
        {"uncovered", [&](TTestScene& H) { InvalidateRect(Wnd(H.Handle()), &whole, FALSE); },
         {"FlushBufferRect (0,0,200,150)"}},
        {"an object's area, then uncovered",
         [&](TTestScene& H) {
             H.AddUpdateRect(zfRect(10, 10, 20, 20));
             InvalidateRect(Wnd(H.Handle()), &whole, FALSE);
         },
         {"SetClipRects (10,10,21,21)", "FlushBufferRect (10,10,21,21)", "FlushBufferRect (0,0,200,150)"}},
        {"the same area asked for twice and within another",
         [&](TTestScene& H) {
             H.AddUpdateRect(zfRect(10, 10, 20, 20));
             H.AddUpdateRect(zfRect(12, 12, 15, 15));
             H.AddUpdateRect(zfRect(10, 10, 20, 20));
         },
         {"SetClipRects (10,10,21,21)", "FlushBufferRect (10,10,21,21)"}},
        {"resized",
         [&](TTestScene& H) {
             H.SetBounds(30, 40, 180, 140);
             InvalidateRect(Wnd(H.Handle()), &corner, FALSE);
         },
         {"SetClipRects (0,0,180,140)", "FlushBufferRect (0,0,180,140)"}},
        {"updates ended without a redraw",
         [&](TTestScene& H) {
             H.BeginUpdate();
             H.AddUpdateRect(zfRect(50, 50, 60, 60));
             H.EndUpdateWOInvalidate();
             InvalidateRect(Wnd(H.Handle()), &corner, FALSE);
         },
         {"SetClipRects (0,0,200,150)", "FlushBufferRect (0,0,200,150)"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto host = std::make_unique<TTestScene>(nullptr);
        host->SetBounds(30, 40, 200, 150);
        host->SetVisible(true);
        SettleInput();
        host->Recorder().Log.clear();
        c.Change(*host);
        SettleInput();
        EXPECT_EQ(host->Lines({"SetClipRects", "FlushBufferRect"}), c.Drawn);
    }
}

TEST_F(SceneWindow, RectanglesOutsideOrWhileUpdatesAreOffInvalidateNothing)
{
    Host->AddUpdateRect(zfRect(201, 0, 220, 10));
    Host->AddUpdateRect(zfRect(0, -30, 10, -2));
    EXPECT_FALSE(Pending());
    Host->BeginUpdate();
    Host->AddUpdateRect(zfRect(0, 0, 10, 10));
    EXPECT_FALSE(Pending());
    // Ending the update redraws everything.
    Host->EndUpdate();
    Paint();
    EXPECT_EQ(Drawn(), (std::vector<std::string> { "SetClipRects (0,0,200,150)", "FlushBufferRect (0,0,200,150)" }));
}

TEST_F(SceneWindow, ABurstOfQueuedRectanglesEndsInOneDraw)
{
    int delivered = 0;
    Host->SetEmbeddedCallback(TNotifyEvent([&](TObject*) { ++delivered; }));
    Host->AddUpdateRect(zfRect(1, 1, 4, 4));
    Host->AddUpdateRect(zfRect(6, 6, 9, 9));
    Host->AddUpdateRect(zfRect(300, 6, 309, 9)); // dropped, posts nothing
    EXPECT_EQ(Host->GetUpdateRectsCount(), 2);
    EXPECT_FALSE(Pending()) << "queued rectangles do not invalidate";
    ProcessPendingMessages();
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(Host->Lines({ "BeginScene", "SetClipRects", "FlushBufferRect" }),
        (std::vector<std::string> { "BeginScene", "SetClipRects (1,1,5,5) (6,6,10,10)" }));
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, Wnd(Host->Handle()), WM_ADDUPDATERECT, WM_ADDUPDATERECT, PM_NOREMOVE));
}

TEST_F(SceneWindow, AQuitRequestMetWhileCoalescingIsKept)
{
    Host->SetEmbeddedCallback(TNotifyEvent([](TObject*) {}));
    Host->AddUpdateRect(zfRect(1, 1, 4, 4));
    PostQuitMessage(7);
    Host->AddUpdateRect(zfRect(6, 6, 9, 9));
    // The first posted message, handled directly: the quit comes out of the
    // queue on the way and goes back in.
    MSG first;
    ASSERT_TRUE(PeekMessageW(&first, Wnd(Host->Handle()), WM_ADDUPDATERECT, WM_ADDUPDATERECT, PM_REMOVE));
    DispatchMessageW(&first);
    MSG msg;
    bool quit = false;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT) {
            quit = true;
            EXPECT_EQ(msg.wParam, 7u);
        }
    EXPECT_TRUE(quit);
}

TEST_F(SceneWindow, AboutAMillisecondAfterLoadingTheWholeSceneIsDrawn)
{
    Host->SetState(csLoading, true);
    Host->Loaded();
    const DWORD start = GetTickCount();
    while (!Pending() && GetTickCount() - start < 20000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        // A pending paint stays in the queue until validated: it is read
        // below, so the loop stops at it.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_PAINT) DispatchMessageW(&msg);
    }
    ASSERT_TRUE(Pending());
    Paint();
    EXPECT_EQ(Drawn(), (std::vector<std::string> { "SetClipRects (0,0,200,150)", "FlushBufferRect (0,0,200,150)" }));
    // Once only: the timer is gone.
    Host->Recorder().Log.clear();
    Sleep(20);
    Paint();
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(SceneWindow, ResizingFromEitherSideSizesTheBufferAndTheRoot)
{
    TPaintProbe* root = MakeProbe("Root", 0, 0, 10, 10);
    Host->AddObject(root);
    EXPECT_EQ(root->Width(), 200);
    Host->SetBounds(30, 40, 260, 170);
    EXPECT_EQ(Host->GetCanvas()->Width(), 260);
    EXPECT_EQ(Host->GetCanvas()->Height(), 170);
    EXPECT_EQ(root->Height(), 170);
    RECT r;
    GetClientRect(Wnd(Host->Handle()), &r);
    EXPECT_EQ(r.right, 260);
    // The window sized by someone else.
    MoveWindow(Wnd(Host->Handle()), 30, 40, 180, 90, TRUE);
    EXPECT_EQ(Host->Width(), 180);
    EXPECT_EQ(Host->GetCanvas()->Width(), 180);
    EXPECT_EQ(root->Width(), 180);
    EXPECT_EQ(root->Height(), 90);
}

TEST_F(SceneWindow, TheHostIsAChildOfItsParentWindowAndConvertsPointsToTheScreen)
{
    const HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 50, 60, 300, 200, nullptr,
        nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    ShowWindow(parent, SW_SHOWNOACTIVATE);
    {
        TTestScene child(nullptr);
        child.SetParentWindow(parent);
        child.SetBounds(10, 20, 100, 80);
        child.SetVisible(true);
        EXPECT_EQ(GetParent(Wnd(child.Handle())), parent);
        EXPECT_EQ(GetWindowLongW(Wnd(child.Handle()), GWL_STYLE) & WS_CHILD, WS_CHILD);
        POINT origin { 0, 0 };
        ClientToScreen(Wnd(child.Handle()), &origin);
        const TzfPoint p = child.LocalToScreen(zfPoint(5.7f, 6.2f));
        EXPECT_EQ(p.x, origin.x + 5.0f);
        EXPECT_EQ(p.y, origin.y + 6.0f);
        child.SetTabStop(true);
        EXPECT_EQ(GetWindowLongW(Wnd(child.Handle()), GWL_STYLE) & WS_TABSTOP, WS_TABSTOP);
    }
    DestroyWindow(parent);
}

TEST_F(SceneWindow, EraseNeverErasesAndShowsTheBufferWhenNothingIsPending)
{
    // The message's device context is a bitmap we can read: marked blue,
    // with the back buffer green.
    const HWND wnd = Wnd(Host->Handle());
    TMemoryDC memory(200, 150);
    ASSERT_TRUE(memory.Valid());
    constexpr std::uint32_t kMark = 0x0000FFu, kBuffer = 0x00FF00u;
    auto count = [&](std::uint32_t AColor) {
        const std::uint32_t* p = memory.Pixels();
        return std::count_if(p, p + 200 * 150, [&](std::uint32_t APixel) { return (APixel & 0xFFFFFF) == AColor; });
    };
    auto erase = [&](WPARAM ADC) {
        RECT all { 0, 0, 200, 150 };
        const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(memory.DC(), &all, blue);
        DeleteObject(blue);
        Host->Recorder().Clear(0xFF000000u | kBuffer);
        GdiFlush();
        const LRESULT result = SendMessageW(wnd, WM_ERASEBKGND, ADC, 0);
        GdiFlush();
        EXPECT_EQ(result, 1) << "erased as far as Windows knows";
        return count(kBuffer);
    };
    const WPARAM target = reinterpret_cast<WPARAM>(memory.DC());
    EXPECT_EQ(erase(target), 200 * 150) << "nothing pending: the buffer is shown as it is";
    Host->AddUpdateRect(zfRect(10, 10, 20, 20));
    ASSERT_TRUE(Pending());
    EXPECT_EQ(erase(target), 0) << "a paint is coming: the context is left alone";
    EXPECT_EQ(count(kMark), 200 * 150) << "and never erased";
    Paint();
    EXPECT_EQ(erase(0), 0) << "no context: nothing to show";
}

// A window that cannot draw gets no WM_PAINT, so a frame it owes never
// comes: an animation of its scene, and whoever waits on it, must not wait
// for that frame. Hidden or with its top-level window minimised, before
// the run starts or after a tick already held it for the frame.
TEST_F(SceneWindow, AnAnimationEndsWhileItsWindowCannotDraw)
{
    struct TCase {
        const char* Name;
        bool Minimise;   // the top-level window, else the host is hidden
        bool AfterAHold; // a tick has held the run for the owed frame
    };
    const TCase cases[] = {
        { "hidden", false, false },
        { "minimised", true, false },
        { "hidden after a held tick", false, true },
        { "minimised after a held tick", true, true },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A popup: a window manager's window would take Wine seconds to
        // destroy without one.
        const HWND top = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 50, 60, 300, 200, nullptr, nullptr,
            GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(top, nullptr);
        ShowWindow(top, SW_SHOWNOACTIVATE);
        auto child = std::make_unique<TTestScene>(nullptr);
        child->SetParentWindow(top);
        child->SetBounds(10, 10, 200, 120);
        child->SetVisible(true);
        TPaintProbe* root = MakeProbe("Root", 0, 0, 50, 50);
        child->AddObject(root);
        const HWND wnd = Wnd(child->Handle());
        ProcessPendingMessages();
        UpdateWindow(wnd);
        auto cannotDraw = [&] {
            if (c.Minimise) ShowWindow(top, SW_MINIMIZE);
            else ShowWindow(wnd, SW_HIDE);
            EXPECT_TRUE(c.Minimise ? IsIconic(top) : !IsWindowVisible(wnd));
        };
        // A failing run would wait for ever: after 10 s the window is shown
        // again, which draws the frame and ends the wait, and the test fails.
        // Asynchronously: this thread waits for the watchdog at the end.
        std::atomic<bool> done { false }, rescued { false };
        std::thread watchdog([&] {
            for (int i = 0; i < 1000 && !done; ++i) Sleep(10);
            if (done) return;
            rescued = true;
            ShowWindowAsync(top, SW_RESTORE);
            ShowWindowAsync(wnd, SW_SHOWNOACTIVATE);
        });
        const DWORD start = GetTickCount();
        if (!c.AfterAHold) {
            cannotDraw();
            root->AnimateFloatWait(u"Opacity", 0.25f, 0.3f);
        } else {
            // The start asks for a frame; ticks of a clock that moves a tick
            // at a time, however busy the machine, with no paint let
            // through: the first moves the run, the next ones find its frame
            // owed and hold it.
            {
                TSteppedAnimations clock;
                root->AnimateFloat(u"Opacity", 0.25f, 0.3f);
                for (int tick = 0; tick < 3; ++tick) clock.Tick();
            }
            // Unheld, the run would be a third through (0.75) by now.
            EXPECT_LT(root->Opacity(), 0.99f) << "a tick moved the run";
            EXPECT_GT(root->Opacity(), 0.8f) << "and the next ones held it for its frame";
            cannotDraw();
            while (root->Opacity() != 0.25f && !rescued) {
                zfProcessMessages();
                Sleep(1);
            }
        }
        const DWORD took = GetTickCount() - start;
        done = true;
        watchdog.join();
        EXPECT_FALSE(rescued) << "the run waited for a frame that could not come";
        EXPECT_EQ(root->Opacity(), 0.25f);
        EXPECT_LT(took, 3000u);
        child.reset();
        DestroyWindow(top);
    }
}

TEST_F(SceneWindow, CaptureFollowsTheCapturedObject)
{
    TPaintProbe* root = MakeProbe("Root", 0, 0, 10, 10);
    Host->AddObject(root);
    Host->SetCaptured(root);
    EXPECT_EQ(GetCapture(), Wnd(Host->Handle()));
    Host->SetCaptured(nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SceneWindow, DestroyingTheHostDestroysItsWindow)
{
    const HWND wnd = Wnd(Host->Handle());
    ASSERT_TRUE(IsWindow(wnd));
    Host.reset();
    EXPECT_FALSE(IsWindow(wnd));
}

} // namespace
