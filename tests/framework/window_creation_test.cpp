// window_creation_test.cpp - a window the system refuses to make: the error
// names the window class and the system's own reason, never a code an
// earlier call left behind. (Wine with no display gives no reason at all;
// the error then says "the system gave no reason".)

#include "framework/controls.h"
#include "framework/win.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

LRESULT CALLBACK RefusingProc(HWND AWnd, UINT AMsg, WPARAM AW, LPARAM AL)
{
    if (AMsg == WM_CREATE) return -1;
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

TEST(WindowCreation, TheErrorNamesTheClassAndTheSystemsOwnReason)
{
    const WNDCLASSW wc{0, RefusingProc, 0, 0, GetModuleHandleW(nullptr), nullptr, nullptr, nullptr, nullptr,
                       L"DbinstRefusingWindow"};
    ASSERT_NE(RegisterClassW(&wc), 0);

    const auto messageOf = [](const std::function<void()>& ACreate) {
        try {
            ACreate();
        } catch (const Exception& e) {
            return WideToUtf8(e.Message());
        }
        return std::string("no error");
    };

    // The real path of a control: its window's parent is gone.
    EXPECT_EQ(messageOf([] {
                  TWinControl control(nullptr);
                  control.SetBounds(0, 0, 50, 20);
                  control.SetParentWindow(DestroyedWindow());
                  control.HandleNeeded();
              }),
              "Error creating window of class TFrameworkControlDbl: Invalid window handle.");

    // A refusal after a call that left a code behind (the environment
    // lookup Wine makes when it has no display): the code is the refusal's
    // own, or none, never the one left behind.
    const std::string refused = messageOf([] {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        CreateWindowOrRaise(0, L"DbinstRefusingWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    });
    EXPECT_EQ(refused.rfind("Error creating window of class DbinstRefusingWindow: ", 0), 0u) << refused;
    EXPECT_EQ(refused.find("nvironment"), std::string::npos) << refused;
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}
