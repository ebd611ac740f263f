// services_win.cpp - the hidden window the Windows services share.

#include "framework/services_win.h"

static LRESULT CALLBACK ServiceWindowProc(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam) noexcept
{
    return DefWindowProcW(AWnd, AMsg, AWParam, ALParam);
}

HWND ServiceWindow()
{
    static HWND window = nullptr;
    if (window && IsWindow(window)) return window;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    static const wchar_t* const kClass = L"TFrameworkServiceWindow";
    WNDCLASSW wc{};
    if (!GetClassInfoW(instance, kClass, &wc)) {
        wc.lpfnWndProc = ServiceWindowProc;
        wc.hInstance = instance;
        wc.lpszClassName = kClass;
        RegisterClassW(&wc);
    }
    // Not a message-only window: such a window can never be the foreground
    // window a pop-up menu needs.
    window = CreateWindowExW(WS_EX_TOOLWINDOW, kClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                             nullptr);
    return window;
}
