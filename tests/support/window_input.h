// window_input.h - a user's input as Windows delivers it, for the tests
// and demos that drive real windows under Wine, and the waits that follow
// it. Keys and characters are posted to the window that holds the keyboard
// focus (as GetGUIThreadInfo reports it), a held key as further key-downs
// with the previous-state bit, the modifiers held through the thread's
// keyboard state; mouse messages go to the window that holds the capture,
// else to the program's window under the point. A step then waits until
// its input is handled and no window owes a frame: on those conditions,
// not on time, so that a busy machine makes a test slower without changing
// what it sees.
#pragma once

#include "framework/win.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>

// A GoogleTest program records the failure and goes on to its next check;
// a demo (no GoogleTest) says so and ends with a failure, so that its run
// cannot pass with a window that never settled.
#if __has_include(<gtest/gtest.h>)
#include <gtest/gtest.h>
#define DBINST_WINDOW_INPUT_GTEST 1
#endif

// The window the keyboard's messages go to: the focus window of AThread
// (this thread's when 0).
inline HWND FocusWindow(DWORD AThread = 0)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(AThread ? AThread : GetCurrentThreadId(), &info) ? info.hwndFocus : nullptr;
}

// How many times longer than on an idle machine a wait may run before it
// counts as a hang: the factor the test run scales its timeouts by when it
// shares each core with busy loops (DBINST_TEST_TIMEOUT_SCALE, set by
// scripts/test.sh --busy), 1 otherwise. A bound is there to turn a hang
// into a clear failure before the timeout ends the program, so it grows
// with the timeout.
inline DWORD WaitScale()
{
    const char* scale = std::getenv("DBINST_TEST_TIMEOUT_SCALE");
    const long value = scale ? std::strtol(scale, nullptr, 10) : 1;
    return value >= 1 && value <= 1000 ? static_cast<DWORD>(value) : 1;
}

// Input or frames still waiting after SettleInput's minute.
inline void ReportUnsettled()
{
    const char* what = "input or a frame still waits after a minute: a window asks for frames without end";
#ifdef DBINST_WINDOW_INPUT_GTEST
    ADD_FAILURE() << what;
#else
    std::fprintf(stderr, "SettleInput: %s\n", what);
    std::exit(EXIT_FAILURE);
#endif
}

// Whether a key, mouse, posted or sent message waits in this thread's
// queue, or one of its windows waits to be painted. Timers are not waited
// for: a blinking caret or a running animation never stops.
inline bool InputOrFrameWaiting()
{
    return HIWORD(GetQueueStatus(QS_KEY | QS_MOUSE | QS_POSTMESSAGE | QS_PAINT | QS_SENDMESSAGE)) != 0;
}

// Lets the messages through until the input posted so far is handled and
// every window has drawn the frame it owes (what handling them asked for
// included). A pass of the message loop ends on its time budget, and on a
// busy machine a few slow frames take one: the wait is for the queue, not
// for a number of passes. False when something was still waiting after a
// minute (a window that asks for frames without end): a fault of what is
// under test, which SettleInput reports itself, since every step of every
// test settles through here and none could be trusted to look.
inline bool SettleInput()
{
    const DWORD start = GetTickCount(), limit = 60000 * WaitScale();
    do {
        ProcessPendingMessages();
        if (!InputOrFrameWaiting()) return true;
    } while (GetTickCount() - start < limit);
    ReportUnsettled();
    return false;
}

// Lets the messages through until ACondition holds, for what comes from
// outside the program's queue (the window system's activation after a
// click through the input queue, a timer's repeats, another thread); false
// when it still does not after ALimitMs (times WaitScale), a limit far
// above what any machine takes: a loaded one took over 20 s to open a list.
inline bool SettleUntil(const std::function<bool()>& ACondition, DWORD ALimitMs = 60000)
{
    const DWORD start = GetTickCount(), limit = ALimitMs * WaitScale();
    for (;;) {
        SettleInput();
        if (ACondition()) return true;
        if (GetTickCount() - start >= limit) return false;
        Sleep(1);
    }
}

// Lets the messages through for AMs of real time: only for a step that
// shows that nothing happens while time passes (a repeat that must have
// stopped), never to wait for something to happen.
inline void LetTimePass(DWORD AMs)
{
    const DWORD start = GetTickCount();
    do {
        ProcessPendingMessages();
        Sleep(5);
    } while (GetTickCount() - start < AMs);
    SettleInput();
}

// The modifiers held from now on (VK_SHIFT, VK_CONTROL), as the thread's
// keyboard state the handlers read; none lets go.
inline void HoldKeys(std::initializer_list<int> AKeys)
{
    BYTE keys[256]{};
    for (int k : AKeys) keys[k] = 0x80;
    SetKeyboardState(keys);
}

// One keyboard message posted to the focus window; false, posting
// nothing, when no window of the thread holds the keyboard focus.
inline bool PostKeyMessage(UINT AMsg, WPARAM AW, LPARAM AL)
{
    const HWND focus = FocusWindow();
    return focus && PostMessageW(focus, AMsg, AW, AL);
}
// The same, then settled.
inline bool PostKeyAndSettle(UINT AMsg, WPARAM AW, LPARAM AL)
{
    const bool posted = PostKeyMessage(AMsg, AW, AL);
    SettleInput();
    return posted;
}

// A key as the keyboard sends it: the key-down, ARepeats auto-repeated
// key-downs (previous-state bit set) while held, the key-up; AHeld held
// meanwhile. The message loop's TranslateMessage makes its characters.
// False when no window held the keyboard focus.
inline bool PressKey(WPARAM AKey, int ARepeats = 0, std::initializer_list<int> AHeld = {})
{
    HoldKeys(AHeld);
    bool sent = PostKeyAndSettle(WM_KEYDOWN, AKey, 1);
    for (int i = 0; sent && i < ARepeats; ++i) sent = PostKeyAndSettle(WM_KEYDOWN, AKey, LPARAM(0x40000001));
    sent = sent && PostKeyAndSettle(WM_KEYUP, AKey, LPARAM(0xC0000001u));
    HoldKeys({});
    return sent;
}

// Characters as they arrive, one WM_CHAR each (a character outside the
// basic plane as its two halves), AHeld held; false when no window held
// the keyboard focus.
inline bool TypeChars(const wchar_t* AText, std::initializer_list<int> AHeld = {})
{
    HoldKeys(AHeld);
    bool sent = true;
    for (; sent && *AText; ++AText) sent = PostKeyAndSettle(WM_CHAR, WPARAM(*AText), 1);
    HoldKeys({});
    return sent;
}

// The window a mouse message at the screen point AAt goes to: the one that
// holds the capture, else the deepest visible, enabled window of this
// thread under the point, top-most first. Other programs' windows (tests
// running beside this one on the same desktop) are passed over.
inline HWND MouseWindowAt(POINT AAt)
{
    if (const HWND captured = GetCapture()) return captured;
    const DWORD thread = GetCurrentThreadId();
    for (HWND top = GetTopWindow(nullptr); top; top = GetWindow(top, GW_HWNDNEXT)) {
        RECT r;
        if (GetWindowThreadProcessId(top, nullptr) != thread || !IsWindowVisible(top) || !GetWindowRect(top, &r)
            || !PtInRect(&r, AAt))
            continue;
        HWND at = top;
        for (;;) {
            POINT local = AAt;
            ScreenToClient(at, &local);
            const HWND child = ChildWindowFromPointEx(at, local, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
            if (!child || child == at) return at;
            at = child;
        }
    }
    return nullptr;
}

// A mouse message at the screen point AAt posted, in the client
// coordinates of the window it goes to; false when no window of the thread
// lies there.
inline bool PostMouseAt(UINT AMsg, WPARAM AKeys, POINT AAt)
{
    const HWND target = MouseWindowAt(AAt);
    if (!target) return false;
    POINT local = AAt;
    ScreenToClient(target, &local);
    return PostMessageW(target, AMsg, AKeys, MAKELPARAM(WORD(local.x), WORD(local.y)));
}
// The same, then settled.
inline bool PostMouseAndSettle(UINT AMsg, WPARAM AKeys, POINT AAt)
{
    const bool posted = PostMouseAt(AMsg, AKeys, AAt);
    SettleInput();
    return posted;
}

// A left click at the screen point AAt: the pointer moved there, pressed
// and released, each settled; false when no window of the thread lies
// there.
inline bool ClickAt(POINT AAt)
{
    return PostMouseAndSettle(WM_MOUSEMOVE, 0, AAt) && PostMouseAndSettle(WM_LBUTTONDOWN, MK_LBUTTON, AAt)
        && PostMouseAndSettle(WM_LBUTTONUP, 0, AAt);
}

// The left button pressed or released at the screen point AAt as the
// mouse does it: the pointer moved there and the press sent through the
// system's input queue, to whichever window the system finds under it (a
// popup's press-elsewhere, another program's window); then settled.
inline void SendMouseButton(POINT AAt, bool ADown)
{
    SetCursorPos(AAt.x, AAt.y);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = ADown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof(INPUT));
    SettleInput();
}
// A left click through the system's input queue.
inline void SendClickAt(POINT AAt)
{
    SendMouseButton(AAt, true);
    SendMouseButton(AAt, false);
}
