/*
 * Shared support for the GDI+ tests: a fixture start that stops a test when GDI+ is not running, a
 * pixel count whose block overload forwards to the raw-pointer one, and a Wine check.
 */
#include "tests/gui/gdiplus/gdip_test_util.h"

#include "gui/gdiplus/zf_canvas_gdip.h"

#include "framework/win.h"

#include <cstdlib>

void GdipRunningTest::SetUp()
{
    const TGdipStartResult result = InitGDIP();
    ASSERT_TRUE(result == TGdipStartResult::zfGdipStarted || result == TGdipStartResult::zfGdipAlreadyStarted);
    ASSERT_TRUE(GDIPStarted());
}

int PixelsOff(const TPixelBlock& APixels, int ALeft, int ATop, int ARight, int ABottom, std::uint32_t AColor,
              int ATolerance)
{
    return PixelsOff(APixels.Pixels(), APixels.Width(), ALeft, ATop, ARight, ABottom, AColor, ATolerance);
}

int PixelsOff(const std::uint32_t* ABits, int AWidth, int ALeft, int ATop, int ARight, int ABottom,
              std::uint32_t AColor, int ATolerance)
{
    int off = 0;
    for (int y = ATop; y < ABottom; ++y)
        for (int x = ALeft; x < ARight; ++x) {
            // Rows follow each other without padding, and nothing is clipped, so the area must lie
            // inside the pixels: at width 100, (2, 3) is element 302.
            const std::uint32_t pixel = ABits[size_t(y) * AWidth + x];
            for (int shift = 0; shift < 32; shift += 8) {
                const int got = int((pixel >> shift) & 0xFF);
                const int want = int((AColor >> shift) & 0xFF);
                if (std::abs(got - want) > ATolerance) {
                    ++off;
                    // Leaving at the first channel out of tolerance counts a pixel once, however
                    // many channels differ.
                    break;
                }
            }
        }
    return off;
}

bool RunningOnWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports this function; Windows' own does not.
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
