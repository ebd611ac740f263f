// test_graphic.h - a graphic of the tests' own (not a bitmap) and small
// builders of framework bitmaps from pixel values, for the framework's and
// the GUI library's raster image tests.
#pragma once

#include "framework/graphics.h"

#include <cstdint>
#include <memory>
#include <vector>

// Paints the left half of the rectangle it is drawn into (rounded down) in
// Color and leaves the right half undrawn, as a graphic with a transparent
// part does.
class TTestHalfGraphic : public TGraphic {
public:
    TTestHalfGraphic(std::int32_t AWidth, std::int32_t AHeight, TColor AColor)
        : FWidth(AWidth)
        , FHeight(AHeight)
        , FColor(AColor)
    {
    }

    std::int32_t Width() const override { return FWidth; }
    std::int32_t Height() const override { return FHeight; }
    bool Empty() const override { return FWidth == 0 || FHeight == 0; }
    void Draw(TCanvas& ACanvas, const TRect& R) override
    {
        ACanvas.Brush()->SetColor(FColor);
        ACanvas.FillRect(Rect(R.Left, R.Top, R.Left + (R.Right - R.Left) / 2, R.Bottom));
    }
    std::unique_ptr<TGraphic> Clone() const override
    {
        return std::make_unique<TTestHalfGraphic>(FWidth, FHeight, FColor);
    }

private:
    std::int32_t FWidth;
    std::int32_t FHeight;
    TColor FColor;
};

// A bitmap of AFormat and AHandleType whose pixels, row by row from the
// top, are the values 0xAARRGGBB in APixels (alpha dropped in pf24bit).
inline std::unique_ptr<TBitmap> MakeFrameworkBitmap(TPixelFormat AFormat, TBitmapHandleType AHandleType,
    std::int32_t AWidth, std::int32_t AHeight, const std::vector<std::uint32_t>& APixels)
{
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(AFormat);
    b->SetHandleType(AHandleType);
    b->SetSize(AWidth, AHeight);
    const std::int32_t bytes = b->BytesPerPixel();
    for (std::int32_t y = 0; y < AHeight; ++y)
        for (std::int32_t x = 0; x < AWidth; ++x) {
            const std::uint32_t v = APixels[static_cast<size_t>(y * AWidth + x)];
            std::uint8_t* p = b->ScanLine(y) + x * bytes;
            for (std::int32_t i = 0; i < bytes; ++i)
                p[i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    return b;
}

// The pixels of a bitmap as 0xAARRGGBB values, row by row from the top;
// pf24bit pixels read with alpha 0.
inline std::vector<std::uint32_t> FrameworkPixels(const TBitmap& ABitmap)
{
    std::vector<std::uint32_t> out;
    const std::int32_t bytes = ABitmap.BytesPerPixel();
    for (std::int32_t y = 0; y < ABitmap.Height(); ++y)
        for (std::int32_t x = 0; x < ABitmap.Width(); ++x) {
            const std::uint8_t* p = ABitmap.ScanLine(y) + x * bytes;
            std::uint32_t v = 0;
            for (std::int32_t i = 0; i < bytes; ++i)
                v |= std::uint32_t(p[i]) << (8 * i);
            out.push_back(v);
        }
    return out;
}
