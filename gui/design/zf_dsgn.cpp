// zf_dsgn.cpp - the brush designer; see zf_dsgn.h.

#include "gui/design/zf_dsgn.h"

TzfBrushDesign* zfDesign = nullptr;

void SelectInDesign(TPersistent*, TPersistent*) {}

void ShowBrushDialog(TzfBrush*, TzfBrushStyles, bool) {}

void ShowGradientDialog(TzfGradient*) {}

WideString ShowColorDialog(const WideString&) { return {}; }

void RegisterZfDsgn(TClassRegistry&) {}

void InstallZfBrushDialogHook(bool) {}
