// zf_scene_resources.cpp - the style sheet's list of scenes.

#include "gui/core/zf_scene_resources.h"

#include "framework/class_registry.h"

#include <algorithm>

// Keeps a style sheet's scenes as plain pointers it never frees, with nulls and duplicates refused
// on joining, and registers the sheet's class.
void TzfResources::AddSceneUpdater(IzfScene* AScene)
{
    if (!AScene) return;
    if (std::find(FSceneUpdaters.begin(), FSceneUpdaters.end(), AScene) != FSceneUpdaters.end()) return;
    FSceneUpdaters.push_back(AScene);
}

void TzfResources::RemoveSceneUpdater(IzfScene* AScene)
{
    // Later scenes shift down in order: B leaving A, B, C gives A, C.
    FSceneUpdaters.erase(std::remove(FSceneUpdaters.begin(), FSceneUpdaters.end(), AScene), FSceneUpdaters.end());
}

void RegisterZfResources(TClassRegistry& ARegistry)
{
    // A repeated call adds nothing.
    if (ARegistry.Find<TzfResources>()) return;
    ARegistry.AddClass<TzfResources, TComponent>(u"TzfResources");
}
