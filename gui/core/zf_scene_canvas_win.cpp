// zf_scene_canvas_win.cpp - the canvas's back buffer on Windows: a 32-bit
// top-down DIB section selected into a memory device context, so the
// scene host reads its pixels as plain memory and copies a dirty rectangle
// to its window with one BitBlt.

#include "gui/core/zf_scene_canvas.h"

#include "framework/win.h"

struct TzfBackBuffer {
    HDC DC = nullptr;
    HBITMAP Bitmap = nullptr;
    HGDIOBJ OldBitmap = nullptr;
    BITMAPINFOHEADER Info {};
    void* Bits = nullptr;
};

void TzfBackBufferDeleter::operator()(TzfBackBuffer* ABuffer) const
{
    if (!ABuffer) return;
    if (ABuffer->DC) {
        if (ABuffer->OldBitmap) SelectObject(ABuffer->DC, ABuffer->OldBitmap);
        DeleteDC(ABuffer->DC);
    }
    if (ABuffer->Bitmap) DeleteObject(ABuffer->Bitmap);
    delete ABuffer;
}

std::unique_ptr<TzfBackBuffer, TzfBackBufferDeleter> zfCreateBackBuffer(std::int32_t AWidth, std::int32_t AHeight)
{
    // The same bounds as a bitmap's pixel block: a size beyond them is
    // refused before GDI is asked for it.
    if (AWidth > kzfMaxBitmapSide || AHeight > kzfMaxBitmapSide || std::int64_t(AWidth) * AHeight > kzfMaxBitmapPixels)
        throw Exception(u"Can't allocate the DIB handle");
    std::unique_ptr<TzfBackBuffer, TzfBackBufferDeleter> buffer(new TzfBackBuffer);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER); // 40
    info.bmiHeader.biWidth = AWidth;
    info.bmiHeader.biHeight = -AHeight; // negative: the first row is the top one
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    buffer->Info = info.bmiHeader;
    buffer->Bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &buffer->Bits, nullptr, 0);
    if (!buffer->Bitmap || !buffer->Bits) throw Exception(u"Can't allocate the DIB handle");
    buffer->DC = CreateCompatibleDC(nullptr);
    if (!buffer->DC) throw Exception(u"Can't create compatible DC");
    const HGDIOBJ old = SelectObject(buffer->DC, buffer->Bitmap);
    if (!old || old == HGDI_ERROR) throw Exception(u"Can't select an object into DC");
    buffer->OldBitmap = old;
    return buffer;
}

TzfColor* zfBackBufferBits(TzfBackBuffer& ABuffer) { return static_cast<TzfColor*>(ABuffer.Bits); }

TzfDC zfBackBufferDC(TzfBackBuffer& ABuffer) { return ABuffer.DC; }

void* zfBackBufferHandle(TzfBackBuffer& ABuffer) { return ABuffer.Bitmap; }

void zfBackBufferCopy(TzfBackBuffer& ABuffer, TzfDC ADC, std::int32_t X, std::int32_t Y, std::int32_t ALeft,
    std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight)
{
    if (!ADC) return;
    BitBlt(static_cast<HDC>(ADC), X, Y, AWidth, AHeight, ABuffer.DC, ALeft, ATop, SRCCOPY);
}
