// window_creation_test.cpp - a window the system refuses to make: the error
// names the window class and the system's own reason, and when the system
// gives none, says so instead of reporting a code an earlier call left.

#include "framework/controls.h"
#include "framework/win.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

LRESULT CALLBACK RefusingProc(HWND AWnd, UINT AMsg, WPARAM AW, LPARAM AL)
{
    if (AMsg == WM_NCCREATE) return FALSE;
    return DefWindowProcW(AWnd, AMsg, AW, AL);
}

// A bogus parent window: the handle of a window already destroyed.
HWND DestroyedWindow()
{
    HWND wnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(wnd);
    return wnd;
}

} // namespace

TEST(WindowCreation, TheErrorNamesTheClassAndTheSystemsReasonOrSaysThereIsNone)
{
    const WNDCLASSW wc{0, RefusingProc, 0, 0, GetModuleHandleW(nullptr), nullptr, nullptr, nullptr, nullptr,
                       L"DbinstRefusingWindow"};
    ASSERT_NE(RegisterClassW(&wc), 0);

    struct TCase {
        const char* What;
        std::function<void()> Create;
        const char* Expected;
    };
    const TCase cases[] = {
        // The real path of a control: its window's parent is gone.
        {"a control whose parent window is gone",
         [] {
             TWinControl control(nullptr);
             control.SetBounds(0, 0, 50, 20);
             control.SetParentWindow(DestroyedWindow());
             control.HandleNeeded();
         },
         "Error creating window of class TFrameworkControlDbl: Invalid window handle."},
        // A refusal that sets no code, after a call that left one behind
        // (the environment lookup Wine makes when it has no display).
        {"a window procedure that refuses the window",
         [] {
             SetLastError(ERROR_ENVVAR_NOT_FOUND);
             CreateWindowOrRaise(0, L"DbinstRefusingWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
         },
         "Error creating window of class DbinstRefusingWindow: the system gave no reason"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::string message;
        try {
            c.Create();
        } catch (const Exception& e) {
            message = WideToUtf8(e.Message());
        }
        EXPECT_EQ(message, c.Expected);
    }
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}
