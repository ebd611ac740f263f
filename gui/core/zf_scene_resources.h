// zf_scene_resources.h - the style sheet's link to the scenes that use it.
// A style sheet is a component placed beside a scene; every scene whose
// Style is the sheet is listed here, in the order it joined, so that the
// sheet can tell them when its content changes. Freeing the sheet tells
// them nothing: they hold it through the component's free notification.
#pragma once

#include "framework/components.h"
#include "gui/core/zf_forward.h"

#include <vector>

class TClassRegistry;

class TzfResources : public TComponent {
public:
    explicit TzfResources(TComponent* AOwner) : TComponent(AOwner) {}

    // The scenes whose Style is this sheet, in the order they joined.
    const std::vector<IzfScene*>& SceneUpdaters() const { return FSceneUpdaters; }
    // A scene joins once; leaving a list it is not in does nothing.
    void AddSceneUpdater(IzfScene* AScene);
    void RemoveSceneUpdater(IzfScene* AScene);

private:
    std::vector<IzfScene*> FSceneUpdaters;
};

void RegisterZfResources(TClassRegistry& ARegistry);
