// zf_dsgn.h - the brush designer: a form editing a brush's style, colour,
// gradient, bitmap and resource, shown modelessly for the inspector
// (SelectInDesign) or modally on a copy through TzfBrushDialog and the
// Show...Dialog helpers.
#pragma once

#include "framework/text.h"
#include "gui/core/zf_scene_paint.h"

#include <cstdint>

class TClassRegistry;
class TPersistent;
class TzfBrushDesign;

// The shared modeless designer; nullptr while none is open.
extern TzfBrushDesign* zfDesign;

// Bits of the brush styles whose tabs a dialog shows: bit 0 none, 1 solid,
// 2 gradient, 3 bitmap, 4 resource.
using TzfBrushStyles = std::uint32_t;
constexpr TzfBrushStyles kzfAllBrushStyles = 31;

// Shows the shared designer for AObject: a TzfBrush (of APersistent), an
// object whose brush properties it lists, or nothing.
void SelectInDesign(TPersistent* AObject, TPersistent* APersistent);
// Edits ABrush in a modal dialog; ABrush changes only on OK.
void ShowBrushDialog(TzfBrush* ABrush, TzfBrushStyles AStyles, bool AShowBrushList);
// Edits AGradient in a modal dialog showing only the gradient tab.
void ShowGradientDialog(TzfGradient* AGradient);
// Edits a colour text; the chosen colour text on OK, else an empty text.
WideString ShowColorDialog(const WideString& AColor);

// The designer form and the dialog component.
void RegisterZfDsgn(TClassRegistry& ARegistry);
// The colour button's brush dialog: installed by the library's start-up
// (AOn), taken out at its end.
void InstallZfBrushDialogHook(bool AOn);
