// zf_dsgn_path.cpp - the path designer; see zf_dsgn_path.h.

#include "gui/design/zf_dsgn_path.h"

bool zfEditPathData(TzfPathData&, TComponent*) { return false; }

void RegisterZfDsgnPath(TClassRegistry&) {}
