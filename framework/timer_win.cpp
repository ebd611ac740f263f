// timer_win.cpp - the timer component's system timer: SetTimer on a hidden
// message window of its own, whose WM_TIMER messages run the handler.

#include "framework/timer.h"

#include "framework/forms.h"
#include "framework/win.h"

namespace {
constexpr UINT_PTR kTimerId = 1;
}

bool StartSystemTimer(TWindowHandle& AWindow, std::uint32_t AInterval, const TWindowMessageHandler& AHandler)
{
    if (!AWindow) AWindow = AllocateHWnd(AHandler);
    if (SetTimer(static_cast<HWND>(AWindow), kTimerId, AInterval, nullptr) != 0) return true;
    OutputDebugStringW(WinStr(u"SetTimer failed: " + SysErrorMessage(GetLastError())));
    return false;
}

void StopSystemTimer(TWindowHandle AWindow)
{
    if (AWindow) KillTimer(static_cast<HWND>(AWindow), kTimerId);
}

std::intptr_t TTimer::WndProc(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam)
{
    if (AMsg != WM_TIMER) return DefWindowProcW(static_cast<HWND>(FWindow), AMsg, AWParam, ALParam);
    // An expiry already queued when the timer was stopped does nothing.
    if (!FRunning) return 0;
    try {
        Timer();
    } catch (...) {
        HandleCallbackException(this);
    }
    return 0;
}
