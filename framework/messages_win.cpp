// messages_win.cpp - the pending-message pump that waiting loops run while
// the program has no message loop of its own turning.

#include "framework/win.h"

void ProcessPendingMessages()
{
    MSG msg;
    bool quit = false;
    WPARAM quitCode = 0;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            quitCode = msg.wParam;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The message loop owns the quit request: put it back for it.
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
}
