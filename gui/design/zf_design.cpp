// zf_design.cpp - the design-time library's start-up; see zf_design.h.

#include "gui/design/zf_design.h"

#include "framework/class_registry.h"
#include "gui/design/zf_colors.h"
#include "gui/design/zf_design_mode.h"
#include "gui/design/zf_dsgn.h"
#include "gui/design/zf_dsgn_bmp.h"
#include "gui/design/zf_dsgn_path.h"
#include "gui/design/zf_inspector.h"
#include "gui/design/zf_selection.h"

namespace {
// Start-ups not yet matched by a FinalizeZfDesign; a plain int without a lock, so callers must not
// race.
int StartCount = 0;
} // namespace

void RegisterZfDesign(TClassRegistry& ARegistry)
{
    RegisterZfColors(ARegistry);
    RegisterZfSelection(ARegistry);
    // The bitmap editor before the brush designer, which opens it.
    RegisterZfDsgnBmp(ARegistry);
    RegisterZfDsgnPath(ARegistry);
    RegisterZfDsgn(ARegistry);
    RegisterZfInspector(ARegistry);
}

void InitializeZfDesign()
{
    if (StartCount++ > 0) return;
    InstallZfDesignMode(true);
    InstallZfBrushDialogHook(true);
}

void FinalizeZfDesign()
{
    // Testing for zero first keeps a surplus call from taking the count to -1. After two
    // start-ups, the first call goes from 2 to 1 and returns, the second reaches 0 and goes on.
    if (StartCount == 0 || --StartCount > 0) return;
    InstallZfBrushDialogHook(false);
    // Clears zfSceneDesignMode only while it still points at this library's own object.
    InstallZfDesignMode(false);
}
