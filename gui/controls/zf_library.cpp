// zf_library.cpp - the library's start-up in one call; see zf_library.h.

#include "gui/controls/zf_library.h"

#include "gui/controls/zf_actions.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_effects.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_listbox.h"
#include "gui/controls/zf_memo.h"
#include "gui/controls/zf_objects.h"
#include "gui/controls/zf_textbox.h"
#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene.h"

void RegisterZfLibraryClasses(TClassRegistry& ARegistry)
{
    RegisterZfAni(ARegistry);
    RegisterZfShapes(ARegistry);
    RegisterZfEffects(ARegistry);
    // Layouts before the controls: the tree view is a scroll box.
    RegisterZfLayouts(ARegistry);
    RegisterZfControls(ARegistry);
    RegisterZfTextBox(ARegistry);
    RegisterZfMemo(ARegistry);
    RegisterZfActions(ARegistry);
    RegisterZfListBox(ARegistry);
}

void InitializeZfLibrary(const std::function<void(TClassRegistry&)>& AAddMore)
{
    InitializeZfScene();
    TClassRegistry& registry = ClassRegistry();
    RegisterZfLibraryClasses(registry);
    if (AAddMore) AAddMore(registry);
    registry.Freeze();
}

void FinalizeZfLibrary()
{
    FinalizeZfControls();
    FinalizeZfScene();
}
