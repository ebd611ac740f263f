// zf_objects_internal.h - what the files of the unit zf_objects share.
#pragma once

#include "gui/controls/zf_objects.h"

// Gives the brush the style and colour, and makes them its stored defaults
// too (what a stream leaves out), as a subclass's constructor does.
inline void zfResetBrush(TzfBrush& ABrush, TzfBrushStyle AStyle, TzfColor AColor)
{
    TzfBrush fresh(AStyle, AColor);
    ABrush.Assign(&fresh);
}
