// screen_pixel_reader.cpp - reads one pixel of the screen from a process of
// its own, as a user's eyes would see it, for the window tests that must
// not look at the screen from the thread that draws it.
//
// Usage: screen_pixel_reader X Y. The exit code is the pixel's COLORREF
// (0x00BBGGRR); a missing or bad argument exits with 0xFFFFFFFF, which no
// COLORREF is.

#include "framework/win.h"

#include <cstdlib>

int wmain(int argc, wchar_t** argv)
{
    constexpr int kBadArguments = -1;
    if (argc != 3) return kBadArguments;
    wchar_t* end = nullptr;
    const long x = std::wcstol(argv[1], &end, 10);
    if (*end != 0 || end == argv[1]) return kBadArguments;
    const long y = std::wcstol(argv[2], &end, 10);
    if (*end != 0 || end == argv[2]) return kBadArguments;
    const HDC screen = GetDC(nullptr);
    const COLORREF seen = GetPixel(screen, static_cast<int>(x), static_cast<int>(y));
    ReleaseDC(nullptr, screen);
    return static_cast<int>(seen);
}
