// gdip_test_util.h - helpers of the GDI+ back-end's tests.
#pragma once

#include "gui/gdiplus/zf_canvas_gdip_internal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Tests that need GDI+ running. Each starts it when it is not (every test
// runs in a process of its own, or after one that stopped GDI+).
class GdipRunningTest : public ::testing::Test {
protected:
    void SetUp() override;
};

// A block of 32-bit premultiplied pixels that a GDI+ bitmap wraps, so what
// GDI+ draws is read straight from memory; all transparent at first.
class TPixelBlock {
public:
    TPixelBlock(int AWidth, int AHeight) : FWidth(AWidth), FHeight(AHeight), FPixels(size_t(AWidth) * AHeight, 0) {}

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    std::uint8_t* Bits() { return reinterpret_cast<std::uint8_t*>(FPixels.data()); }
    const std::uint32_t* Pixels() const { return FPixels.data(); }
    // 0xAARRGGBB.
    std::uint32_t At(int X, int Y) const { return FPixels[size_t(Y) * FWidth + X]; }

private:
    int FWidth;
    int FHeight;
    std::vector<std::uint32_t> FPixels;
};

// How many pixels of the area [left, right) x [top, bottom) differ from the
// colour by more than the tolerance in any channel. Tests look at areas away
// from shape edges: Wine's GDI+ anti-aliases differently from Windows.
int PixelsOff(const TPixelBlock& APixels, int ALeft, int ATop, int ARight, int ABottom, std::uint32_t AColor,
              int ATolerance = 0);
// The same over rows of AWidth pixels at ABits (a canvas's back buffer, a
// bitmap's pixels).
int PixelsOff(const std::uint32_t* ABits, int AWidth, int ALeft, int ATop, int ARight, int ABottom,
              std::uint32_t AColor, int ATolerance = 0);

// Whether the program runs under Wine, whose GDI+ has known gaps that tests
// skip by name (GIF saving, JPEG quality); the product never asks.
bool RunningOnWine();
