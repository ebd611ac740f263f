// zf_scene_host_design_mode.cpp - what a host at design time hands to the
// design-time library; see TzfSceneDesignMode in zf_scene_host.h.

#include "gui/core/zf_scene_host.h"

TzfSceneDesignMode* zfSceneDesignMode = nullptr;

void TzfCustomScene::OpenDesignPopup()
{
    if (!FDesignPopupEnabled || !zfSceneDesignMode) return;
    zfSceneDesignMode->OpenDesignPopup(*this);
}

void TzfCustomScene::CopyElement(TObject*)
{
    if (zfSceneDesignMode) zfSceneDesignMode->CopyElement(*this);
}

void TzfCustomScene::PasteElement(TObject*)
{
    if (zfSceneDesignMode) zfSceneDesignMode->PasteElement(*this);
}
