// The scene host's gallery of transparent scenes, drawn by the GDI+ canvas
// in real windows and written beside the program as screenshots for a
// person to look at:
//  - "scene_layered.png": a top-level window made a per-pixel-alpha layered
//    window by its transparent scene, over a striped backdrop window; the
//    panel is translucent, the title bar opaque, the circle half
//    transparent and the frame's inside and the rounded corners fully
//    clear. Wine without a compositing window manager (Xvfb) shows such a
//    window as a shape: pixels of alpha 0 are cut out and the stripes show
//    there, every other pixel is shown opaque, so the translucent parts
//    look solid on the screenshot;
//  - "scene_layered_buffer.png": the same scene's back buffer with its
//    alpha, as it is pushed to the window;
//  - "scene_see_through.png": a see-through child scene over a banded
//    parent panel, a native label and a red window below it: the parent's
//    look and both windows show behind the scene's translucent shapes.
//
// Run: build/windows/wine-run.sh build/windows/tests/gui/gdiplus/scene_gallery.exe
// Exit code 0 when the three pictures were written.
#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_scene_host.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "tests/gui/gdiplus/screen_shot.h"

#include "framework/paths.h"
#include "framework/win.h"

#include <cstdio>
#include <functional>
#include <memory>

namespace {

void Solid(TzfBrush* ABrush, std::uint32_t AColor)
{
    ABrush->SetStyle(TzfBrushStyle::zfBrushSolid);
    ABrush->SetSolidColor(AColor);
}

void Text(TzfCanvas& C, const TzfRect& R, const WideString& AText, std::uint32_t AColor, float ASize,
          TzfTextAlign AAlign = TzfTextAlign::zfTextAlignNear)
{
    Solid(C.Fill(), AColor);
    C.Font()->SetFamily(u"Tahoma");
    C.Font()->SetSize(ASize);
    C.Font()->SetStyle(TzfFontStyle::zfFontBold);
    C.FillText(R, R, AText, true, 1, AAlign, TzfTextAlign::zfTextAlignCenter);
}

// Windows painted by GDI: stripes, bands or one colour (the window's user
// data picks which), also when asked to print themselves.
LRESULT CALLBACK BackdropProc(HWND AWnd, UINT AMsg, WPARAM AW, LPARAM AL)
{
    const auto paint = [AWnd](HDC ADC) {
        RECT r;
        GetClientRect(AWnd, &r);
        const LONG_PTR kind = GetWindowLongPtrW(AWnd, GWLP_USERDATA);
        const int step = kind == 0 ? 16 : 24;
        for (int i = 0; i * step < (kind == 0 ? r.right + r.bottom : r.bottom); ++i) {
            COLORREF color;
            if (kind == 0) color = (i % 2) ? RGB(250, 220, 60) : RGB(40, 160, 80);
            else if (kind == 1) color = RGB(200 - i * 12, 220 - i * 6, 255);
            else color = static_cast<COLORREF>(kind);
            HBRUSH brush = CreateSolidBrush(color);
            RECT band = kind == 0 ? RECT { i * step, 0, i * step + step, r.bottom } : RECT { 0, i * step, r.right, i * step + step };
            if (kind > 1) band = r;
            FillRect(ADC, &band, brush);
            DeleteObject(brush);
        }
    };
    switch (AMsg) {
    case WM_ERASEBKGND:
    case WM_PRINTCLIENT:
        paint(reinterpret_cast<HDC>(AW));
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        paint(BeginPaint(AWnd, &ps));
        EndPaint(AWnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(AWnd, AMsg, AW, AL);
    }
}

HWND MakeWindow(HWND AParent, LONG_PTR AKind, int X, int Y, int W, int H)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc {};
        wc.lpfnWndProc = BackdropProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SceneGalleryWindow";
        registered = RegisterClassW(&wc) != 0;
    }
    // Top-level ones stay over the windows of tests running beside it.
    const HWND wnd = CreateWindowExW(AParent ? 0 : WS_EX_TOPMOST, L"SceneGalleryWindow", L"",
        (AParent ? WS_CHILD : WS_POPUP) | WS_CLIPSIBLINGS,
        X, Y, W, H, AParent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(wnd, GWLP_USERDATA, AKind);
    ShowWindow(wnd, SW_SHOWNOACTIVATE);
    UpdateWindow(wnd);
    return wnd;
}

void Settle()
{
    for (int i = 0; i < 10; ++i) {
        ProcessPendingMessages();
        Sleep(20);
    }
}

WideString ProgramFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return ExtractFilePath(FromWin(path, n));
}

// A transparent scene in AParent at the bounds, whose one root's painting
// is a function of the gallery's; shown at once.
void ShowTransparent(TzfCustomScene& AHost, HWND AParent, const RECT& ABounds, std::function<void(TzfCanvas&)> APaint)
{
    AHost.SetParentWindow(AParent);
    AHost.SetTransparency(true);
    AHost.SetBounds(ABounds.left, ABounds.top, ABounds.right - ABounds.left, ABounds.bottom - ABounds.top);
    auto* root = new TzfVisualObject(nullptr);
    root->SetHitTest(false);
    root->OnPaint = TOnPaintEvent([APaint](TObject*, TzfCanvas* C, const TzfRect&) { APaint(*C); });
    AHost.AddObject(root);
    AHost.SetVisible(true);
    Settle();
}

bool Layered(const WideString& AFolder)
{
    const HWND backdrop = MakeWindow(nullptr, 0, 40, 40, 360, 260);
    const HWND form = MakeWindow(nullptr, RGB(255, 255, 255), 70, 70, 300, 200);
    bool ok = false;
    {
        TzfScene host(nullptr);
        ShowTransparent(host, form, RECT { 0, 0, 300, 200 }, [](TzfCanvas& C) {
            Solid(C.Fill(), 0xC0203040u);
            C.FillRect(zfRect(10, 10, 290, 190), 16, 16, AllCorners, 1, TzfCornerType::zfCornerRound);
            Solid(C.Fill(), 0xFF2850A0u);
            C.FillRect(zfRect(10, 10, 290, 44), 16, 16,
                { TzfCorner::zfCornerTopLeft, TzfCorner::zfCornerTopRight }, 1, TzfCornerType::zfCornerRound);
            Text(C, zfRect(22, 10, 280, 44), u"Layered scene", 0xFFFFFFFFu, 13);
            Solid(C.Fill(), 0x80FF8000u);
            C.FillEllipse(zfRect(30, 60, 130, 160), 1);
            Text(C, zfRect(30, 162, 150, 186), u"circle: alpha 128", 0xFFFFFFFFu, 9);
            // A clear frame: drawn as an outline only, the stripes show
            // through its inside untouched.
            Solid(C.Stroke(), 0xFFFFFFFFu);
            C.SetStrokeThickness(2);
            C.Fill()->SetStyle(TzfBrushStyle::zfBrushNone);
            C.ClearRect(zfRect(160, 60, 270, 160), 0);
            C.DrawRect(zfRect(160, 60, 270, 160), 0, 0, AllCorners, 1, TzfCornerType::zfCornerRound);
            Text(C, zfRect(160, 162, 280, 186), u"clear: alpha 0", 0xFFFFFFFFu, 9);
        });
        ok = SaveScreen(RECT { 40, 40, 400, 300 }, AFolder + u"scene_layered.png");
        TzfBitmap buffer(host.GetCanvas()->Width(), host.GetCanvas()->Height());
        host.GetCanvas()->SaveToBits(buffer.Bits());
        ok = buffer.SaveToFile(AFolder + u"scene_layered_buffer.png", u"") && ok;
    }
    DestroyWindow(form);
    DestroyWindow(backdrop);
    return ok;
}

bool SeeThrough(const WideString& AFolder)
{
    const HWND form = MakeWindow(nullptr, RGB(255, 255, 255), 40, 360, 380, 250);
    const HWND panel = MakeWindow(form, 1, 10, 10, 360, 230);
    const HWND label = CreateWindowExW(0, L"STATIC", L"A native label below the scene", WS_CHILD | WS_VISIBLE,
        20, 20, 220, 20, panel, nullptr, GetModuleHandleW(nullptr), nullptr);
    const HWND red = MakeWindow(panel, RGB(210, 40, 40), 30, 120, 90, 70);
    bool ok = false;
    {
        TzfScene host(nullptr);
        ShowTransparent(host, panel, RECT { 10, 10, 350, 220 }, [](TzfCanvas& C) {
            Solid(C.Fill(), 0x802060FFu);
            C.FillRect(zfRect(60, 60, 320, 190), 12, 12, AllCorners, 1, TzfCornerType::zfCornerRound);
            Text(C, zfRect(140, 70, 320, 100), u"See-through scene", 0xFFFFFFFFu, 12);
            Solid(C.Stroke(), 0xFF102040u);
            C.SetStrokeThickness(3);
            C.DrawEllipse(zfRect(150, 105, 230, 185), 1);
            Text(C, zfRect(235, 120, 330, 180), u"parent, label and red window behind", 0xFF102040u, 9);
        });
        RECT r;
        GetWindowRect(form, &r);
        ok = SaveScreen(r, AFolder + u"scene_see_through.png");
    }
    DestroyWindow(red);
    DestroyWindow(label);
    DestroyWindow(form);
    return ok;
}

} // namespace

int main()
{
    if (InitializeZfCanvasGdip() != TGdipStartResult::zfGdipStarted) {
        std::fprintf(stderr, "GDI+ did not start\n");
        return 1;
    }
    const WideString folder = ProgramFolder();
    int status = 0;
    if (!Layered(folder)) {
        std::fprintf(stderr, "the layered scene's pictures were not written\n");
        status = 1;
    }
    if (!SeeThrough(folder)) {
        std::fprintf(stderr, "the see-through scene's picture was not written\n");
        status = 1;
    }
    if (status == 0) std::printf("wrote the scene gallery into %s\n", WideToUtf8(folder).c_str());
    FinalizeZfCanvasGdip();
    return status;
}
