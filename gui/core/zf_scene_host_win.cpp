// zf_scene_host_win.cpp - the scene host's native window on Windows: a
// window class of its own whose procedure hands every message to the host,
// invalidation without erasing, the posted queue message, and WM_PAINT
// drawing the window's update region through the back buffer.
//
// The window is created through the wide-character API from the start, so
// characters and input-method text arrive as UTF-16 without re-setting the
// window procedure afterwards.

#include "gui/core/zf_scene_host.h"

#include "framework/forms.h"
#include "framework/win.h"

#include <vector>

namespace {

const wchar_t kSceneWindowClass[] = L"TzfScene";

HWND Wnd(TzfWindowHandle AHandle) { return static_cast<HWND>(AHandle); }

LRESULT CALLBACK SceneWindowProc(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam)
{
    if (AMsg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(ALParam);
        SetWindowLongPtrW(AWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* host = reinterpret_cast<TzfCustomScene*>(GetWindowLongPtrW(AWnd, GWLP_USERDATA));
    if (!host || host->Handle() != AWnd) return DefWindowProcW(AWnd, AMsg, AWParam, ALParam);
    // No exception may cross into the system's code: it goes to the
    // exception display; a failed paint is lost, the host draws again at
    // the next rectangle.
    try {
        return host->WndProc(AMsg, AWParam, ALParam);
    } catch (...) {
        if (AMsg == WM_PAINT) ValidateRect(AWnd, nullptr);
        HandleCallbackException(host);
        return 0;
    }
}

void RegisterSceneWindowClass()
{
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXW wc {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = SceneWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = nullptr; // nothing is ever erased
    wc.lpszClassName = kSceneWindowClass;
    registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The rectangles of a region in the region's own order.
std::vector<TzfRect> RegionRects(HRGN ARegion)
{
    std::vector<TzfRect> rects;
    const DWORD size = GetRegionData(ARegion, 0, nullptr);
    if (size < sizeof(RGNDATAHEADER)) return rects;
    std::vector<unsigned char> bytes(size);
    auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
    if (GetRegionData(ARegion, size, data) != size) return rects;
    const DWORD count = data->rdh.nCount;
    if (sizeof(RGNDATAHEADER) + std::size_t(count) * sizeof(RECT) > size) return rects;
    const auto* r = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < count; ++i)
        rects.push_back(zfRect(static_cast<float>(r[i].left), static_cast<float>(r[i].top),
            static_cast<float>(r[i].right), static_cast<float>(r[i].bottom)));
    return rects;
}

} // namespace

void TzfCustomScene::CreateWnd()
{
    RegisterSceneWindowClass();
    const HWND parent = Wnd(FParentWindow);
    DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    style |= parent ? WS_CHILD : WS_POPUP;
    // Messages sent while the window is made, before its handle is stored
    // here, go to the default handler.
    HWND wnd = CreateWindowExW(0, kSceneWindowClass, L"", style, FLeft, FTop, FWidth, FHeight, parent, nullptr,
        GetModuleHandleW(nullptr), this);
    if (!wnd) throw Exception(u"Can't create the scene window: " + SysErrorMessage(GetLastError()));
    FHandle = wnd;
    // Shown without taking the activation, as PlatformShow does: a scene
    // window is no place for the keyboard focus of its own accord.
    if (FVisible) ShowWindow(wnd, SW_SHOWNOACTIVATE);
}

void TzfCustomScene::DestroyWnd()
{
    const HWND wnd = Wnd(FHandle);
    FHandle = nullptr;
    FTargetDC = nullptr;
    if (GetCapture() == wnd) ReleaseCapture();
    SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
    DestroyWindow(wnd);
}

void TzfCustomScene::PlatformSetBounds()
{
    if (!HandleAllocated()) return;
    SetWindowPos(Wnd(FHandle), nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TzfCustomScene::PlatformShow(bool AValue)
{
    if (!HandleAllocated()) return;
    ShowWindow(Wnd(FHandle), AValue ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void TzfCustomScene::PlatformInvalidate(const TzfRect* R)
{
    if (!HandleAllocated()) return;
    if (!R) {
        InvalidateRect(Wnd(FHandle), nullptr, FALSE);
        return;
    }
    const RECT r { static_cast<LONG>(R->left), static_cast<LONG>(R->top), static_cast<LONG>(R->right),
        static_cast<LONG>(R->bottom) };
    InvalidateRect(Wnd(FHandle), &r, FALSE);
}

void TzfCustomScene::PlatformPostAddUpdateRect()
{
    if (HandleAllocated()) PostMessageW(Wnd(FHandle), WM_ADDUPDATERECT, 0, 0);
}

void TzfCustomScene::PlatformSetCapture(bool AValue)
{
    if (AValue) SetCapture(Wnd(FHandle));
    else if (GetCapture() == Wnd(FHandle)) ReleaseCapture();
}

TzfPoint TzfCustomScene::PlatformClientToScreen(std::int32_t X, std::int32_t Y)
{
    POINT p { X, Y };
    if (HandleAllocated()) ::ClientToScreen(Wnd(FHandle), &p);
    return zfPoint(static_cast<float>(p.x), static_cast<float>(p.y));
}

std::intptr_t TzfCustomScene::WndProc(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam)
{
    const HWND wnd = Wnd(FHandle);
    switch (AMsg) {
    case WM_PAINT:
        WMPaint();
        return 0;
    case WM_ERASEBKGND: {
        // Never erased: the back buffer already holds the picture, so the
        // window does not flicker. With nothing pending it is shown as is.
        const HDC dc = reinterpret_cast<HDC>(AWParam);
        if (dc && FCanvas && !::GetUpdateRect(wnd, nullptr, FALSE)) FCanvas->FlushBuffer(0, 0, dc);
        return 1;
    }
    case WM_ADDUPDATERECT:
        WMAddUpdateRect();
        return 0;
    case WM_SIZE:
        if (AWParam != SIZE_MINIMIZED) WindowResized(LOWORD(ALParam), HIWORD(ALParam));
        break;
    default:
        break;
    }
    return DefWindowProcW(wnd, AMsg, AWParam, ALParam);
}

void TzfCustomScene::WMPaint()
{
    const HWND wnd = Wnd(FHandle);
    // During a Draw the message stays unhandled; Windows sends it again
    // once the window is free.
    if (FDrawing) return;
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    // The region goes, the target is cleared and the window validated on
    // every way out, also when painting throws.
    // A paint handler may free the host; then only the window's side is
    // cleaned up.
    struct TCleanup {
        TzfCustomScene& Host;
        HWND Wnd;
        HRGN Region;
        TLiveness Alive;
        HDC DC = nullptr;
        ~TCleanup()
        {
            if (DC) {
                if (Alive.Alive()) Host.FTargetDC = nullptr;
                ReleaseDC(Wnd, DC);
            }
            // The platform's processing validates the window.
            DefWindowProcW(Wnd, WM_PAINT, 0, 0);
            DeleteObject(Region);
        }
    } cleanup { *this, wnd, region, TLiveness(this) };
    const int kind = GetUpdateRgn(wnd, region, FALSE);
    if (kind != SIMPLEREGION && kind != COMPLEXREGION) return;
    SetUpdateRects(RegionRects(region));
    cleanup.DC = GetDC(wnd);
    FTargetDC = cleanup.DC;
    Draw();
}

void TzfCustomScene::WMAddUpdateRect()
{
    // One Draw for the whole burst: the messages behind this one go.
    MSG msg;
    while (PeekMessageW(&msg, Wnd(FHandle), WM_ADDUPDATERECT, WM_ADDUPDATERECT, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
    }
    Draw();
}
