// The ranged controls in a real window, drawn with the linked default style
// through the GDI+ canvas, driven by posted mouse and key messages: a
// progress bar moved by its owner, a track bar pressed, dragged and stepped
// with the arrow keys, and a scroll bar stepped by its arrows and paged on
// its groove. Prints the event log, saves the window as bars_demo.png
// beside the program, and exits 0 when the log is the one expected.
//
// Run: build/windows/wine-run.sh build/windows/tests/gui/controls/bars_demo.exe
#include "framework/class_registry.h"
#include "framework/win.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_objects.h"
#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene.h"
#include "gui/core/zf_utils.h"
#include "gui/gdiplus/zf_canvas_gdip.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gLog;

std::string Num(float A)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", A);
    return buf;
}

void Settle(HWND AWindow)
{
    for (int i = 0; i < 5; ++i) {
        ProcessPendingMessages();
        UpdateWindow(AWindow);
        Sleep(10);
    }
}

LPARAM At(int X, int Y) { return MAKELPARAM(static_cast<WORD>(X), static_cast<WORD>(Y)); }

HWND MakeForm(int W, int H)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = L"BarsDemoForm";
    RegisterClassW(&wc);
    const HWND form = CreateWindowExW(WS_EX_TOPMOST, L"BarsDemoForm", L"Bars", WS_POPUP, 60, 60, W, H, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    ShowWindow(form, SW_SHOWNOACTIVATE);
    return form;
}

int Run()
{
    SetCursorPos(1250, 1000); // the real pointer stays away
    const HWND form = MakeForm(300, 170);
    TzfScene host(nullptr);
    host.SetParentWindow(form);
    host.SetBounds(0, 0, 300, 170);

    auto* root = new TzfBackground(nullptr);
    root->SetBounds(0, 0, 300, 170);
    host.AddObject(root);

    auto* progress = new TzfProgressBar(root);
    progress->SetParent(root);
    progress->SetBounds(20, 20, 200, 20);

    auto* track = new TzfTrackBar(root);
    track->SetParent(root);
    track->SetBounds(20, 60, 200, 15);
    track->OnChange = TNotifyEvent([track](TObject*) { gLog.push_back("track " + Num(track->Value())); });

    auto* bar = new TzfScrollBar(root);
    bar->SetParent(root);
    bar->SetBounds(20, 100, 200, 18);
    bar->SetViewportSize(20);
    bar->OnChange = TNotifyEvent([bar](TObject*) { gLog.push_back("scroll " + Num(bar->Value())); });

    auto* vbar = new TzfScrollBar(root);
    vbar->SetParent(root);
    vbar->SetOrientation(TzfOrientation::zfVertical);
    vbar->SetBounds(250, 20, 18, 130);
    vbar->SetViewportSize(30);
    vbar->SetValue(20);

    host.SetVisible(true);
    const HWND wnd = static_cast<HWND>(host.Handle());
    Settle(wnd);

    auto post = [wnd](UINT AMsg, WPARAM AW, LPARAM AL) {
        PostMessageW(wnd, AMsg, AW, AL);
        Settle(wnd);
    };
    auto click = [&](int X, int Y) {
        post(WM_MOUSEMOVE, 0, At(X, Y));
        post(WM_LBUTTONDOWN, MK_LBUTTON, At(X, Y));
        post(WM_LBUTTONUP, 0, At(X, Y));
    };

    // The owner moves the progress bar: range first, value last.
    for (float v : {25.f, 60.f}) {
        progress->SetValue(v);
        TzfObject* ind = progress->FindResource(u"hindicator");
        gLog.push_back("progress " + Num(v) + " indicator " +
                       Num(ind && ind->GetVisual() ? ind->GetVisual()->Width() : -1));
    }
    // The track bar: a press on the groove jumps to the pointer, a drag of
    // the thumb follows it, the arrow keys step it.
    click(20 + 150, 67);
    post(WM_LBUTTONDOWN, MK_LBUTTON, At(20 + 150, 67)); // on the thumb now
    post(WM_MOUSEMOVE, MK_LBUTTON, At(20 + 100, 67));
    post(WM_LBUTTONUP, 0, At(20 + 100, 67));
    post(WM_KEYDOWN, VK_RIGHT, 1);
    post(WM_KEYUP, VK_RIGHT, 0xC0000001);
    post(WM_KEYDOWN, VK_END, 1);
    post(WM_KEYUP, VK_END, 0xC0000001);
    // The scroll bar: the right arrow twice, the left arrow once, then a
    // press on the groove beyond the thumb pages by the viewport.
    click(20 + 200 - 9, 109);
    click(20 + 200 - 9, 109);
    click(20 + 9, 109);
    click(20 + 150, 109);
    Settle(wnd);

    {
        TzfBitmap picture(300, 170);
        host.GetCanvas()->SaveToBits(picture.Bits());
        if (!picture.SaveToFile(ExePath() + u"bars_demo.png", u"")) gLog.push_back("picture not written");
    }
    host.SetVisible(false);
    DestroyWindow(form);

    const std::vector<std::string> expected = {
        "progress 25 indicator 49", "progress 60 indicator 117.6",
        "track 75", "track 50", "track 51", "track 100",
        "scroll 1", "scroll 2", "scroll 1", "scroll 21",
    };
    for (const std::string& line : gLog) std::printf("%s\n", line.c_str());
    if (gLog != expected) {
        std::printf("expected:\n");
        for (const std::string& line : expected) std::printf("  %s\n", line.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main()
{
    if (InitializeZfCanvasGdip() != TGdipStartResult::zfGdipStarted) {
        std::fprintf(stderr, "GDI+ did not start\n");
        return 1;
    }
    TClassRegistry& r = ClassRegistry();
    RegisterFrameworkClasses(r);
    RegisterZfScene(r);
    RegisterZfAni(r);
    RegisterZfShapes(r);
    RegisterZfControls(r);
    RegisterZfLayouts(r);
    r.Freeze();
    int status = 1;
    try {
        status = Run();
    } catch (const Exception& e) {
        std::fprintf(stderr, "the demo failed: %s\n", e.what());
    }
    FreeDefaultStyles();
    FinalizeZfCanvasGdip();
    return status;
}
