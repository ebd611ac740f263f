// messages_win.cpp - the pending-message pump that waiting loops run while
// the program has no message loop of its own turning: the application
// object's ProcessMessages, under the name the installer's steps call, and
// its paced form for long steps.

#include "framework/forms.h"
#include "framework/win.h"

#include <algorithm>
#include <functional>
#include <utility>

void ProcessPendingMessages() { Application->ProcessMessages(); }

namespace {

// One GUI thread: the pace is the program's.
DWORD gNextPass = 0;
bool gPassed = false;
// Set by BeginPacedWork until the step's first pass: input lets it in early.
bool gFirstPassDeferred = false;
DWORD gNextInputLook = 0;
double gFullFrameMs = 0;
std::function<void()> gPrelude;

constexpr DWORD kInputLookIntervalMs = 10;

// A key, a press of a mouse button or a close request waits for the
// window. Pointer moves do not count: a pointer resting on the window
// would otherwise undo the deferral.
bool UserInputWaiting()
{
    MSG msg;
    const UINT look = PM_NOREMOVE | PM_NOYIELD;
    return PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, look)
        || PeekMessageW(&msg, nullptr, WM_LBUTTONDOWN, WM_MOUSELAST, look)
        || PeekMessageW(&msg, nullptr, WM_CLOSE, WM_CLOSE, look);
}

bool PassDue(DWORD ANow)
{
    // Unsigned difference, so that a wrap of the count is an ordinary step.
    if (!gPassed || static_cast<LONG>(gNextPass - ANow) <= 0) return true;
    if (!gFirstPassDeferred || static_cast<LONG>(gNextInputLook - ANow) > 0) return false;
    gNextInputLook = ANow + kInputLookIntervalMs;
    return UserInputWaiting();
}

} // namespace

bool ProcessPendingMessagesPaced()
{
    const DWORD start = GetTickCount();
    if (!PassDue(start)) return false;
    gPassed = true;
    gFirstPassDeferred = false;
    if (gPrelude) gPrelude();
    ProcessPendingMessages();
    const DWORD end = GetTickCount();
    // A pass that held a modal window (the exit question) took the user's
    // time, not the screen's: the wait it sets stays below a second, so the
    // window never stops answering for long.
    gNextPass = end + std::clamp((end - start) * kPacedWorkPerPass, kPacedPassIntervalMs, kPacedPassMaxGapMs);
    return true;
}

void BeginPacedWork()
{
    const auto frame = static_cast<DWORD>(std::min(gFullFrameMs, static_cast<double>(kPacedPassMaxGapMs)) + 0.5);
    const DWORD now = GetTickCount();
    gNextPass = now + std::clamp(frame * kPacedWorkPerPass, kPacedPassIntervalMs, kPacedPassMaxGapMs);
    gPassed = true;
    gFirstPassDeferred = true;
    gNextInputLook = now;
}

void SetPacedPassPrelude(std::function<void()> APrelude) { gPrelude = std::move(APrelude); }

double FullFrameCostMs() { return gFullFrameMs; }

void NoteWindowPainted(HWND AWindow, const RECT& AUpdate, double AMilliseconds)
{
    RECT client;
    if (!GetClientRect(AWindow, &client)) return;
    const double whole = static_cast<double>(client.right - client.left) * (client.bottom - client.top);
    const double painted = static_cast<double>(std::max(0L, AUpdate.right - AUpdate.left))
        * std::max(0L, AUpdate.bottom - AUpdate.top);
    // A small frame (a button's hover, a bar's indicator) says little about
    // the whole window's: its fixed costs would be scaled up with it.
    if (whole <= 0 || painted * 4 < whole) return;
    gFullFrameMs = AMilliseconds * whole / painted;
}
