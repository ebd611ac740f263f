// other_program.h - another program started beside the running one
// (other_program.exe, in the same folder): its one window at a given place
// of the screen, for a window test or demo to click as a user clicks
// another program. Ended again when the object goes. Windows only;
// header-only.
#pragma once

#include "framework/win.h"
#include "gui/core/zf_utils.h"

#include <string>

class TOtherProgram {
public:
    // Started with its window at ARect; Window() stays nullptr when it did
    // not start or its window did not show within a generous bound.
    explicit TOtherProgram(const RECT& ARect)
    {
        const WideString folder = ExePath();
        std::wstring line = L"\"" + std::wstring(folder.begin(), folder.end()) + L"other_program.exe\"";
        for (LONG v : { ARect.left, ARect.top, ARect.right - ARect.left, ARect.bottom - ARect.top })
            line += L" " + std::to_wstring(v);
        STARTUPINFOW start {};
        start.cb = sizeof(start);
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &FProcess))
            return;
        // Its window is there once the program has gone idle after making it.
        WaitForInputIdle(FProcess.hProcess, 20000);
        const DWORD begun = GetTickCount();
        while (!(FWindow = FindWindowW(L"DbInstOtherProgram", nullptr)) && GetTickCount() - begun < 20000) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            MsgWaitForMultipleObjects(1, &FProcess.hProcess, FALSE, 20, QS_ALLINPUT);
        }
    }
    ~TOtherProgram()
    {
        if (FWindow) PostMessageW(FWindow, WM_CLOSE, 0, 0);
        if (FProcess.hProcess) {
            if (WaitForSingleObject(FProcess.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(FProcess.hProcess, 1);
            CloseHandle(FProcess.hProcess);
            CloseHandle(FProcess.hThread);
        }
    }
    TOtherProgram(const TOtherProgram&) = delete;
    TOtherProgram& operator=(const TOtherProgram&) = delete;

    HWND Window() const { return FWindow; }
    // A point inside its window, on the screen.
    POINT Inside() const
    {
        RECT r {};
        GetWindowRect(FWindow, &r);
        return POINT { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    }

private:
    PROCESS_INFORMATION FProcess {};
    HWND FWindow = nullptr;
};
