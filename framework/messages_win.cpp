// messages_win.cpp - the pending-message pump that waiting loops run while
// the program has no message loop of its own turning: the application
// object's ProcessMessages, under the name the installer's steps call, and
// its paced form for long steps.

#include "framework/forms.h"
#include "framework/win.h"

#include <algorithm>

void ProcessPendingMessages() { Application->ProcessMessages(); }

bool ProcessPendingMessagesPaced()
{
    // One GUI thread: the pace is the program's.
    static DWORD nextPass = 0;
    static bool passed = false;
    const DWORD start = GetTickCount();
    // Unsigned difference, so that a wrap of the count is an ordinary step.
    if (passed && static_cast<LONG>(nextPass - start) > 0) return false;
    passed = true;
    ProcessPendingMessages();
    const DWORD end = GetTickCount();
    // A pass that held a modal window (the exit question) took the user's
    // time, not the screen's: the wait it sets stays below a second, so the
    // window never stops answering for long.
    nextPass = end + std::clamp((end - start) * kPacedWorkPerPass, kPacedPassIntervalMs, kPacedPassMaxGapMs);
    return true;
}
