// zf_dsgn_bmp.h - the bitmap editor: a modal form that loads, pastes,
// views at a scale, crops, clears, resizes and saves a working copy of a
// bitmap and hands it back on OK.
#pragma once

class TClassRegistry;
class TzfBitmap;
class TzfBitmapEditor;

// The editor while one is open; nullptr otherwise.
extern TzfBitmapEditor* zfBitmapEditor;

// Opens a new editor on a copy of ABitmap, modally, and frees it again;
// ABitmap takes the result only when the editor closed with OK. True on
// OK.
bool zfEditBitmap(TzfBitmap& ABitmap);

void RegisterZfDsgnBmp(TClassRegistry& ARegistry);
