// fake_scene.cpp - the scene host for tests.

#include "tests/gui/core/fake_scene.h"

#include <algorithm>
#include <cmath>

TFakeSceneHost::TFakeSceneHost(std::int32_t ACanvasWidth, std::int32_t ACanvasHeight)
    : TComponent(nullptr), FCanvas(std::make_unique<TRecordingCanvas>(ACanvasWidth, ACanvasHeight))
{
    AddScene(this);
}

TFakeSceneHost::~TFakeSceneHost()
{
    FDestroying = true;
    RemoveScene(this);
    // Roots the host does not own leave it, so they never call a host that
    // is gone.
    const std::vector<TzfObject*> roots = Roots;
    for (TzfObject* root : roots) root->SetNewScene(nullptr);
    Roots.clear();
}

bool TFakeSceneHost::Covered(const TzfRect& R) const
{
    return std::any_of(UpdateRects.begin(), UpdateRects.end(), [&](const TzfRect& U) {
        return U.left <= R.left && U.top <= R.top && U.right >= R.right && U.bottom >= R.bottom;
    });
}

void TFakeSceneHost::AddObject(TzfObject* AObject)
{
    if (!AObject) return;
    if (AObject->Parent()) AObject->SetParent(nullptr);
    Roots.push_back(AObject);
    AObject->SetNewScene(this);
    if (TzfVisualObject* visual = AObject->GetVisual(); visual && !FDestroying) {
        visual->RecalcUpdateRect();
        visual->RecalcAbsolute();
        visual->Repaint();
    }
    // The real host lays its roots out in its client area here; the tests
    // place roots themselves.
}

void TFakeSceneHost::RemoveObject(TzfObject* AObject)
{
    Calls.push_back("RemoveObject");
    if (!AObject) return;
    const auto it = std::find(Roots.begin(), Roots.end(), AObject);
    if (it == Roots.end()) return;
    AObject->SetNewScene(nullptr);
    Roots.erase(it);
}

void TFakeSceneHost::UpdateResource()
{
    if (TzfObject* root = GetRoot()) root->UpdateResource();
}

void TFakeSceneHost::Notification(TComponent* AComponent, TOperation AOperation)
{
    TComponent::Notification(AComponent, AOperation);
    Calls.push_back(AOperation == TOperation::opRemove ? "Notification remove" : "Notification insert");
    if (AOperation != TOperation::opRemove) return;
    // By address: the object is being destroyed.
    if (static_cast<TComponent*>(FFocused) == AComponent) FFocused = nullptr;
    if (static_cast<TComponent*>(FCaptured) == AComponent) FCaptured = nullptr;
    if (static_cast<TComponent*>(Selected) == AComponent) Selected = nullptr;
    if (static_cast<TComponent*>(DesignPlaceObject) == AComponent) DesignPlaceObject = nullptr;
}

void TFakeSceneHost::SetFocused(TzfVisualObject* AValue)
{
    if (AValue == FFocused) return;
    TzfVisualObject* old = FFocused;
    FFocused = AValue;
    if (old) old->KillFocus();
    if (AValue) AValue->EnterFocus();
}

TzfPoint TFakeSceneHost::LocalToScreen(const TzfPoint& P)
{
    return zfPoint(std::trunc(P.x) + ScreenOrigin.x, std::trunc(P.y) + ScreenOrigin.y);
}
