// messages_test.cpp - the pending-message pump of waiting loops.

#include "framework/win.h"

#include <gtest/gtest.h>

namespace {

int Received = 0;

LRESULT CALLBACK CountingProc(HWND AWnd, UINT AMsg, WPARAM AW, LPARAM AL)
{
    if (AMsg == WM_APP + 1) {
        ++Received;
        return 0;
    }
    return DefWindowProcW(AWnd, AMsg, AW, AL);
}

} // namespace

TEST(ProcessPendingMessages, DispatchesWhatIsWaitingAndKeepsTheQuitRequest)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DbinstPumpProbe";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    Received = 0;
    ASSERT_TRUE(PostMessageW(window, WM_APP + 1, 0, 0));
    PostQuitMessage(7);
    ASSERT_TRUE(PostMessageW(window, WM_APP + 1, 0, 0));
    ProcessPendingMessages();

    // Both window messages reached the window, the one behind the quit
    // request too, and the quit request waits for the message loop.
    EXPECT_EQ(Received, 2);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));

    // With nothing waiting it returns at once and posts nothing.
    ProcessPendingMessages();
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));

    DestroyWindow(window);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}
