// memory_dc.h - a memory device context over a 32-bit top-down DIB section,
// whose pixels tests read straight from memory: what a window's or a
// printer's device context would receive. Windows only; header-only, so the
// test card uses it too.
#pragma once

#include "framework/win.h"

#include <cstdint>

class TMemoryDC {
public:
    TMemoryDC(int AWidth, int AHeight) : FWidth(AWidth)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = AWidth;
        info.bmiHeader.biHeight = -AHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        FBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &FBits, nullptr, 0);
        FDC = CreateCompatibleDC(nullptr);
        if (FBitmap && FDC) FOld = SelectObject(FDC, FBitmap);
    }
    ~TMemoryDC()
    {
        if (FOld) SelectObject(FDC, FOld);
        if (FDC) DeleteDC(FDC);
        if (FBitmap) DeleteObject(FBitmap);
    }
    TMemoryDC(const TMemoryDC&) = delete;
    TMemoryDC& operator=(const TMemoryDC&) = delete;

    bool Valid() const { return FOld != nullptr; }
    HDC DC() const { return FDC; }
    int Width() const { return FWidth; }
    // Rows of Width() pixels, top first, 0x00RRGGBB with whatever alpha the
    // drawing left; read after GdiFlush.
    const std::uint32_t* Pixels() const { return static_cast<const std::uint32_t*>(FBits); }

private:
    int FWidth;
    HBITMAP FBitmap = nullptr;
    HDC FDC = nullptr;
    HGDIOBJ FOld = nullptr;
    void* FBits = nullptr;
};
