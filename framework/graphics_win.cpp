// graphics_win.cpp - system colours are the platform's current ones.

#include "framework/graphics.h"

#include "framework/win.h"

TColor ColorToRGB(TColor AColor)
{
    if (AColor >= 0) return AColor;
    return static_cast<TColor>(GetSysColor(AColor & 0xFF));
}
