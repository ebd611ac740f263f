// zf_classes_timer_win.cpp - timers of the Windows build: thread timers
// without a window, whose expiries arrive as WM_TIMER messages and run
// their timer procedure when the message loop dispatches them.

#include "gui/core/zf_classes.h"
#include "gui/core/zf_classes_internal.h"

#include "framework/forms.h"
#include "framework/win.h"

#include <algorithm>
#include <vector>

namespace {

struct TSystemTimer {
    UINT_PTR Id;
    TzfTimer* Timer;
};

// Never freed, so that a timer destroyed during static destruction still
// finds the list.
std::vector<TSystemTimer>& Timers()
{
    static auto* timers = new std::vector<TSystemTimer>();
    return *timers;
}

void CALLBACK TimerProc(HWND, UINT, UINT_PTR AId, DWORD)
{
    const auto& timers = Timers();
    const auto it = std::find_if(timers.begin(), timers.end(), [&](const TSystemTimer& t) { return t.Id == AId; });
    // An expiry already queued when its timer was stopped finds nothing.
    if (it == timers.end()) return;
    TzfTimer* timer = it->Timer;
    // No exception crosses into the system's code: it goes to the
    // exception display, and the timer keeps running.
    try {
        timer->Timer();
    } catch (...) {
        HandleCallbackException(timer);
    }
}

} // namespace

std::uintptr_t zfStartSystemTimer(TzfTimer* ATimer, std::uint32_t AInterval)
{
    const UINT_PTR id = SetTimer(nullptr, 0, AInterval, TimerProc);
    if (id == 0) {
        OutputDebugStringW(WinStr(u"SetTimer failed: " + SysErrorMessage(GetLastError())));
        return 0;
    }
    Timers().push_back({id, ATimer});
    return id;
}

void zfStopSystemTimer(std::uintptr_t AHandle)
{
    KillTimer(nullptr, AHandle);
    auto& timers = Timers();
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const TSystemTimer& t) { return t.Id == AHandle; }),
                 timers.end());
}

std::uint32_t zfSystemTickCount() { return GetTickCount(); }

void zfSystemProcessMessages() { ProcessPendingMessages(); }

void zfProcessTimers() { zfSystemProcessMessages(); }
