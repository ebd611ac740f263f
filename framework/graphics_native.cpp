// graphics_native.cpp - colours without a platform: there are no system
// colours to look up.

#include "framework/graphics.h"

TColor ColorToRGB(TColor AColor) { return AColor < 0 ? -1 : AColor; }
