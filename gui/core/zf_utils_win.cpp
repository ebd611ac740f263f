// zf_utils_win.cpp - the program-path and version helpers on Windows.

#include "gui/core/zf_utils.h"

#include "framework/paths.h"
#include "framework/win.h"

#include <vector>

WideString ExeName()
{
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        // A result equal to the buffer size means the path was cut off, so only a smaller one is
        // accepted; otherwise the buffer doubles and the call is repeated.
        if (n < buf.size()) return WideString(reinterpret_cast<const char16_t*>(buf.data()), n);
        buf.resize(buf.size() * 2);
    }
}

bool IsFileReadOnly(WideStringView AFileName)
{
    const WideString name = FileExists(AFileName) ? WideString(AFileName) : ExeName();
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(name.c_str()));
    // A failed query returns a value with all bits set, which would look read-only without the
    // first test.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool IsWin2kUp()
{
    OSVERSIONINFOW info {};
    // The call requires the structure size to be filled in beforehand.
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&info)) return false;
#pragma GCC diagnostic pop
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion > 4;
}
