// zf_dsgn_bmp.cpp - the bitmap editor; see zf_dsgn_bmp.h.

#include "gui/design/zf_dsgn_bmp.h"

TzfBitmapEditor* zfBitmapEditor = nullptr;

bool zfEditBitmap(TzfBitmap&) { return false; }

void RegisterZfDsgnBmp(TClassRegistry&) {}
