// zf_scene_style_posix.cpp - natively a program has no resources: the
// default style comes only from a source a test puts in place.

#include "gui/core/zf_scene_style.h"

bool zfReadDefaultStyleResource(TMemoryStream&) { return false; }
