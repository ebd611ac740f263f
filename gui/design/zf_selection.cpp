// zf_selection.cpp - the selection frame and grips; see zf_selection.h.

#include "gui/design/zf_selection.h"

void RegisterZfSelection(TClassRegistry&) {}
