// zf_inspector.cpp - the property inspector; see zf_inspector.h.

#include "gui/design/zf_inspector.h"

void RegisterZfInspector(TClassRegistry&) {}
