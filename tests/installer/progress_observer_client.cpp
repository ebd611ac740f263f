// progress_observer_client.cpp - see progress_observer_client.h.

#include "tests/installer/progress_observer_client.h"

#include "framework/win.h"
#include "tests/support/test_support.h"

#include <cstring>

// Starts the observer as a child process with its standard output on a pipe and returns the bytes
// it wrote. A child that cannot start, or that finds no blocks, gives an empty string.
std::string RunObserver(const char* AArgs)
{
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return "pipe failed";
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    const WideString exe = TestProgramFolder() + u"progress_observer.exe";
    std::wstring cmd = L"\"" + std::wstring(exe.begin(), exe.end()) + L"\" " + std::wstring(AArgs, AArgs + strlen(AArgs));
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessW(WinStr(exe), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    // The parent's copy of the write end must go before the loop: while it is open, the pipe has
    // no end and ReadFile would wait forever.
    CloseHandle(writeEnd);
    std::string out;
    if (started) {
        char buf[4096];
        DWORD n = 0;
        while (ReadFile(readEnd, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
        // Waiting comes after the reading, since a child blocked on a full pipe would never exit.
        WaitForSingleObject(pi.hProcess, 10000);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    CloseHandle(readEnd);
    return out;
}

