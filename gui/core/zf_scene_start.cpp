// zf_scene_start.cpp - the scene unit's start-up and shut-down, called by
// each program's entry routine (see zf_scene.h).

#include "gui/core/zf_scene.h"

#include "gui/core/zf_scene_internal.h"

// Below 0 while started: each start-up lowers it, each shut-down of a
// started unit raises it.
static int gStartCount = 0;

// The unit's classes by category, for the designers.
static void ListZfSceneClasses(const TClassRegistry& ARegistry)
{
    RegisterZFObjects(u"Resources",
        { ARegistry.Find<TzfBrushObject>(), ARegistry.Find<TzfPathObject>(), ARegistry.Find<TzfBitmapObject>() });
    RegisterZFObjects(u"Layout", { ARegistry.Find<TzfFrame>() });
    RegisterZFObjects(u"Popup", { ARegistry.Find<TzfPopup>(), ARegistry.Find<TzfMessagePopup>() });
}

void InitializeZfScene()
{
    if (gStartCount-- != 0) return;
    TClassRegistry& registry = ClassRegistry();
    if (!registry.Find<TComponent>()) RegisterFrameworkClasses(registry);
    if (!registry.Find<TzfObject>()) RegisterZfScene(registry);
    ListZfSceneClasses(registry);
    zfLoadWindowManager();
    // OLE is not started here: starting it costs Wine some tens of
    // milliseconds a program's first window would wait for, and only a
    // window's drop target needs it, which is registered after that
    // window's first frame (and starts OLE then).
}

void FinalizeZfScene()
{
    // A shut-down without a start-up would leave the count above 0, and the
    // next start-up would then silently do nothing.
    if (gStartCount == 0) return;
    if (++gStartCount != 0) return;
    zfFreeWindowManager();
    FreeAniThread();
    FreeDefaultStyles();
    FreeZfSceneLists();
    FreeLangLists();
}
