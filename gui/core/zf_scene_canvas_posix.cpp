// zf_scene_canvas_posix.cpp - the canvas's back buffer natively: a plain
// block of pixels, and TzfPixelSurface targets in place of windows.

#include "gui/core/zf_scene_canvas.h"

#include "gui/core/zf_utils.h"

#include <algorithm>
#include <new>

// Keeps a back buffer as one heap array of pixels and copies clipped rectangles of it into a
// TzfPixelSurface passed as the TzfDC. Width and Height serve the copy both as clip bounds and as
// row stride, so they must match the allocated block. No device context or handle exists here, so
// those accessors return null.
struct TzfBackBuffer {
    std::unique_ptr<TzfColor[]> Bits;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

void TzfBackBufferDeleter::operator()(TzfBackBuffer* ABuffer) const { delete ABuffer; }

std::unique_ptr<TzfBackBuffer, TzfBackBufferDeleter> zfCreateBackBuffer(std::int32_t AWidth, std::int32_t AHeight)
{
    if (AWidth > kzfMaxBitmapSide || AHeight > kzfMaxBitmapSide || std::int64_t(AWidth) * AHeight > kzfMaxBitmapPixels)
        throw Exception(u"Can't allocate the DIB handle");
    std::unique_ptr<TzfBackBuffer, TzfBackBufferDeleter> buffer(new TzfBackBuffer);
    // The nothrow form yields null on exhaustion, which the next line turns into the same
    // Exception as an oversized request.
    buffer->Bits.reset(new (std::nothrow) TzfColor[static_cast<size_t>(std::int64_t(AWidth) * AHeight)]);
    if (!buffer->Bits) throw Exception(u"Can't allocate the DIB handle");
    buffer->Width = AWidth;
    buffer->Height = AHeight;
    return buffer;
}

TzfColor* zfBackBufferBits(TzfBackBuffer& ABuffer) { return ABuffer.Bits.get(); }

TzfDC zfBackBufferDC(TzfBackBuffer&) { return nullptr; }

void* zfBackBufferHandle(TzfBackBuffer&) { return nullptr; }

void zfBackBufferCopy(TzfBackBuffer& ABuffer, TzfDC ADC, std::int32_t X, std::int32_t Y, std::int32_t ALeft,
    std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight)
{
    auto* target = static_cast<TzfPixelSurface*>(ADC);
    if (!target || !target->Bits) return;
    // Clipped on both sides, as a block copy between device contexts is.
    // 64-bit arithmetic: positions come from float rectangles.
    std::int64_t sx = ALeft, sy = ATop, dx = X, dy = Y, w = AWidth, h = AHeight;
    // One skip serves both sides, keeping source and target aligned: ALeft -5 and X -2 skip 5,
    // giving sx 0, dx 3 and w less 5.
    const std::int64_t skipX = std::max<std::int64_t>({ 0, -sx, -dx });
    sx += skipX;
    dx += skipX;
    w -= skipX;
    const std::int64_t skipY = std::max<std::int64_t>({ 0, -sy, -dy });
    sy += skipY;
    dy += skipY;
    h -= skipY;
    // Goes negative when a start lies past the right edge; the check below then drops the copy.
    w = std::min({ w, ABuffer.Width - sx, target->Width - dx });
    h = std::min({ h, ABuffer.Height - sy, target->Height - dy });
    if (w <= 0 || h <= 0) return;
    for (std::int64_t row = 0; row < h; ++row)
        MoveLongword(ABuffer.Bits.get() + (sy + row) * ABuffer.Width + sx,
            target->Bits + (dy + row) * target->Width + dx, static_cast<int>(w));
}
