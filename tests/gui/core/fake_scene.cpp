// fake_scene.cpp - the scene host for tests.
//
// [SECTION] Input

#include "tests/gui/core/fake_scene.h"

#include <algorithm>
#include <cmath>

// Plays the part of a window for visual objects under test: it holds the root objects, turns
// simulated input into calls on them and logs what they ask for. The input methods pick a target
// from the capture, the focus or a hit test and call its handler. Handlers may free objects, so
// the raw pointers for focus, capture, hover, drag and the current send are cleared in
// Notification, and Send reads its answer from that. Construction registers the host with
// AddScene, and the destructor withdraws it.
TFakeSceneHost::TFakeSceneHost(std::int32_t ACanvasWidth, std::int32_t ACanvasHeight)
    : TComponent(nullptr), FCanvas(std::make_unique<TRecordingCanvas>(ACanvasWidth, ACanvasHeight))
{
    AddScene(this);
}

TFakeSceneHost::~TFakeSceneHost()
{
    // Set before anything is detached, so that an AddObject reached from here on skips its
    // recalculation and repaint.
    FDestroying = true;
    RemoveScene(this);
    // Roots the host does not own leave it, so they never call a host that
    // is gone.
    const std::vector<TzfObject*> roots = Roots;
    // Walks a copy, so a change to Roots during the call cannot upset the loop. It must happen in
    // this body: the canvas and the lists are already gone when the TComponent base is destroyed.
    for (TzfObject* root : roots) root->SetNewScene(nullptr);
    Roots.clear();
}

// One rectangle has to contain R by itself; two that cover it only together do not count.
bool TFakeSceneHost::Covered(const TzfRect& R) const
{
    return std::any_of(UpdateRects.begin(), UpdateRects.end(), [&](const TzfRect& U) {
        return U.left <= R.left && U.top <= R.top && U.right >= R.right && U.bottom >= R.bottom;
    });
}

void TFakeSceneHost::AddObject(TzfObject* AObject)
{
    if (!AObject) return;
    // A root has no parent, so the object leaves its old one before it is listed.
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
    // Logged before the checks, so a null or a non-root object still leaves an entry.
    Calls.push_back("RemoveObject");
    if (!AObject) return;
    const auto it = std::find(Roots.begin(), Roots.end(), AObject);
    if (it == Roots.end()) return;
    // The iterator is used again below, so Roots must not change during this call. The object is
    // only detached, not freed.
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
    // The stored pointer is converted to the base type, not AComponent to the derived one, whose
    // part may already be destroyed.
    if (static_cast<TComponent*>(FCaptured) == AComponent) FCaptured = nullptr;
    if (static_cast<TComponent*>(FHovered) == AComponent) FHovered = nullptr;
    if (static_cast<TComponent*>(FDragTarget) == AComponent) FDragTarget = nullptr;
    // This is how Send learns that its target died inside the handler.
    if (static_cast<TComponent*>(FSending) == AComponent) FSending = nullptr;
    if (static_cast<TComponent*>(Selected) == AComponent) Selected = nullptr;
    if (static_cast<TComponent*>(DesignPlaceObject) == AComponent) DesignPlaceObject = nullptr;
}

// The new object is stored before either handler runs, so GetFocused already returns it inside the
// old one's KillFocus. Setting the same object again calls nothing.
void TFakeSceneHost::SetFocused(TzfVisualObject* AValue)
{
    if (AValue == FFocused) return;
    TzfVisualObject* old = FFocused;
    FFocused = AValue;
    if (old) old->KillFocus();
    if (AValue) AValue->EnterFocus();
}

// Truncation goes towards zero and comes before the origin is added: -1.5 with an origin of 100
// gives 99, where rounding down would give 98.
TzfPoint TFakeSceneHost::LocalToScreen(const TzfPoint& P)
{
    return zfPoint(std::trunc(P.x) + ScreenOrigin.x, std::trunc(P.y) + ScreenOrigin.y);
}

// ---------------------------------------------------------------- [SECTION] Input

template <class F>
bool TFakeSceneHost::Send(TzfVisualObject* AObject, F ACall)
{
    // Kept and put back, so a handler that itself causes a send does not leave the outer one
    // without its target. AObject must not be null.
    TzfVisualObject* const outer = FSending;
    FSending = AObject;
    ACall(*AObject);
    const bool alive = FSending == AObject;
    FSending = outer;
    return alive;
}

TzfVisualObject* TFakeSceneHost::ObjectAt(const TzfPoint& P)
{
    // Roots added later lie on top, hence the reverse order. Roots without a visual are passed
    // over.
    for (auto it = Roots.rbegin(); it != Roots.rend(); ++it)
        if (TzfVisualObject* root = (*it)->GetVisual())
            if (TzfVisualObject* hit = root->ObjectByPoint(P.x, P.y)) return hit;
    return nullptr;
}

void TFakeSceneHost::SendMouseDown(TMouseButton AButton, TShiftState AShift, const TzfPoint& P)
{
    MousePos = P;
    TzfVisualObject* target = ObjectAt(P);
    if (!target) return;
    const TzfPoint local = target->AbsoluteToLocal(P);
    // DragMode is read from the target afterwards, so a target freed by its own handler ends the
    // press here.
    if (!Send(target, [&](TzfVisualObject& O) { O.MouseDown(AButton, AShift, local.x, local.y); })) return;
    const TzfDragMode mode = target->DragMode();
    if (mode == TzfDragMode::zfDragAutomatic
        || (mode == TzfDragMode::zfDragLeftAutomatic && AButton == TMouseButton::mbLeft))
        target->BeginAutoDrag();
}

void TFakeSceneHost::SendMouseMove(TShiftState AShift, const TzfPoint& P)
{
    MousePos = P;
    // Capture bypasses hovering altogether: FHovered stays as it was, and neither enter nor leave
    // is sent.
    if (FCaptured) {
        const TzfPoint local = FCaptured->AbsoluteToLocal(P);
        FCaptured->MouseMove(AShift, local.x, local.y, 0, 0);
        return;
    }
    TzfVisualObject* target = ObjectAt(P);
    if (target != FHovered) {
        if (FHovered) {
            TzfVisualObject* old = FHovered;
            // Cleared before the call, so during MouseLeave no object counts as hovered.
            FHovered = nullptr;
            old->MouseLeave();
            // The handler may have freed or moved what lies under P.
            target = ObjectAt(P);
        }
        FHovered = target;
        if (target && !Send(target, [](TzfVisualObject& O) { O.MouseEnter(); })) return;
    }
    if (!target) return;
    // Worked out after the enter and leave handlers, which may have moved the target.
    const TzfPoint local = target->AbsoluteToLocal(P);
    target->MouseMove(AShift, local.x, local.y, 0, 0);
}

void TFakeSceneHost::SendMouseUp(TMouseButton AButton, TShiftState AShift, const TzfPoint& P)
{
    MousePos = P;
    TzfVisualObject* target = FCaptured ? FCaptured : ObjectAt(P);
    if (!target) return;
    const TzfPoint local = target->AbsoluteToLocal(P);
    target->MouseUp(AButton, AShift, local.x, local.y);
}

void TFakeSceneHost::SendMouseLeaveWindow()
{
    // With the hover forgotten, the next move over the same object sends MouseEnter again.
    TzfVisualObject* old = FHovered;
    FHovered = nullptr;
    if (old) old->MouseLeave();
}

void TFakeSceneHost::SendKeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    TzfVisualObject* root = GetRoot() ? GetRoot()->GetVisual() : nullptr;
    // As the real host: Tab moves the focus; the focused object gets every
    // other key first (a typed character comes with key 0), and a dialog
    // key it leaves goes to the tree.
    if (AKey == 9 && root) {
        // The key is passed by reference, so the zero tells the caller that it was used.
        AKey = 0;
        MoveFocus(AShift.Contains(TShiftStateFlag::ssShift));
        return;
    }
    // The object may set AKey to 0 to consume it, which keeps the key from DialogKey below.
    if (FFocused) FFocused->KeyDown(AKey, AKeyChar, AShift);
    if (root && AKey != 0 && zfIsSceneDialogKey(AKey)) root->DialogKey(AKey, AShift);
}

void TFakeSceneHost::SendKeyUp(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    if (FFocused) FFocused->KeyUp(AKey, AKeyChar, AShift);
}

// The real host's walk of the tab order.
void TFakeSceneHost::MoveFocus(bool ABackwards)
{
    TzfVisualObject* root = GetRoot() ? GetRoot()->GetVisual() : nullptr;
    if (!root) return;
    if (TzfVisualObject* next = zfNextTabStop(*root, FFocused, ABackwards)) next->SetFocus();
}

void TFakeSceneHost::SendDragOver(const TzfPoint& P, const TzfDragObject& AData)
{
    TzfVisualObject* root = GetRoot() ? GetRoot()->GetVisual() : nullptr;
    TzfVisualObject* target = root ? root->FindTarget(P, AData) : nullptr;
    // While the target stays the same, nothing is sent, so DragEnter comes once per visit.
    if (target == FDragTarget) return;
    if (FDragTarget) {
        TzfVisualObject* old = FDragTarget;
        FDragTarget = nullptr;
        // The old object's DragLeave runs inside a Send on the new target. If that handler frees
        // the new target, the method stops with no drag target and no DragEnter.
        if (!target) old->DragLeave();
        else if (!Send(target, [&](TzfVisualObject&) { old->DragLeave(); })) return;
    }
    FDragTarget = target;
    if (target) target->DragEnter(AData, P);
}

void TFakeSceneHost::SendDrop(const TzfPoint& P, const TzfDragObject& AData)
{
    // Brings the target up to date first, so it has had its DragEnter before the drop. FDragTarget
    // is read only afterwards, since those handlers may have freed it.
    SendDragOver(P, AData);
    TzfVisualObject* target = FDragTarget;
    FDragTarget = nullptr;
    if (target) target->DragDrop(AData, P);
}
