// screen_shot.h - the screen's pixels of a rectangle saved as a PNG, for
// the galleries and window tests that show what a user would see. Windows
// only; header-only. Needs the image codec (the GDI+ unit started).
#pragma once

#include "gui/core/zf_scene_bitmap.h"
#include "tests/gui/gdiplus/memory_dc.h"

// The screen's pixels of R, opaque, into AFile.
inline bool SaveScreen(const RECT& R, const WideString& AFile)
{
    const int w = R.right - R.left, h = R.bottom - R.top;
    TMemoryDC memory(w, h);
    const HDC screen = GetDC(nullptr);
    const bool copied = memory.Valid() && BitBlt(memory.DC(), 0, 0, w, h, screen, R.left, R.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    if (!copied) return false;
    GdiFlush();
    TzfBitmap picture(w, h);
    for (int i = 0; i < w * h; ++i) picture.Bits()[i] = memory.Pixels()[i] | 0xFF000000u;
    return picture.SaveToFile(AFile, u"");
}
