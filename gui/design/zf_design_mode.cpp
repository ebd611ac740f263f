// zf_design_mode.cpp - the design popup of scenes at design time; see
// zf_design_mode.h.

#include "gui/design/zf_design_mode.h"

void InstallZfDesignMode(bool) {}
