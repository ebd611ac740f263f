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
    nextPass = end + std::max(kPacedPassIntervalMs, (end - start) * kPacedWorkPerPass);
    return true;
}
