// zf_scene_host_input.cpp - the scene host's input: which object a mouse,
// wheel, key or character message is for, the hover state, capture, the
// tab order, hints, moving and resizing the top-level window with the
// mouse, and drag and drop (OLE drags from other programs, and drags of
// scene objects between scenes). The window's messages are turned into
// these calls in zf_scene_host_win.cpp.
//
// Every handler an object runs may free the object, another object or the
// host itself (a click may close the form): nothing is touched after a
// handler unless a liveness check says it still lives, and the host reads
// Captured, Hovered and Focused again each time it uses them.
//
// [SECTION] Helpers
// [SECTION] Mouse
// [SECTION] Keys
// [SECTION] Hints
// [SECTION] Drag and drop

#include "gui/core/zf_scene_host.h"
#include "gui/core/zf_scene_internal.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- [SECTION] Helpers

namespace {

// Watches one object for the one drag that runs at a time over all hosts:
// the object is forgotten when it is freed.
class TDragWatch : public TComponent {
public:
    TDragWatch() : TComponent(nullptr) {}
    TzfVisualObject* Get() const { return FObject; }
    void Set(TzfVisualObject* AObject)
    {
        if (AObject == FObject) return;
        if (FObject) FObject->RemoveFreeNotification(this);
        FObject = AObject;
        if (FObject) FObject->FreeNotification(this);
    }
    void Notification(TComponent* AComponent, TOperation AOperation) override
    {
        TComponent::Notification(AComponent, AOperation);
        if (AOperation == TOperation::opRemove && AComponent == FObject) FObject = nullptr;
    }

private:
    TzfVisualObject* FObject = nullptr;
};

// Never freed: a drag may still be watched while statics are destroyed.
TDragWatch& CurrentTarget()
{
    static auto* watch = new TDragWatch();
    return *watch;
}

TDragWatch& DraggedSource()
{
    static auto* watch = new TDragWatch();
    return *watch;
}

// The host whose window holds the mouse for an object drag.
TzfCustomScene* DragHost = nullptr;

constexpr TKeyCode kTab = 9;
constexpr TKeyCode kDelete = 46;

TzfPoint LocalOf(TzfVisualObject& AObject, const TzfPoint& P) { return AObject.AbsoluteToLocal(P); }

} // namespace

bool zfIsSceneDialogKey(TKeyCode AKey)
{
    switch (AKey) {
    case 27: case 13: case 37: case 39: case 38: case 40: case 36: case 35: case 107: case 109: return true;
    default: return false;
    }
}

TzfVisualObject* TzfCustomScene::VisualRoot()
{
    TzfObject* root = GetRoot();
    return root ? root->GetVisual() : nullptr;
}

TzfVisualObject* TzfCustomScene::DraggedObject() { return DraggedSource().Get(); }

bool TzfCustomScene::RunsObjectDrag() const { return DragHost == this; }

TzfVisualObject* TzfCustomScene::CurrentDragTarget() { return CurrentTarget().Get(); }

// ---------------------------------------------------------------- [SECTION] Mouse

void TzfCustomScene::SetHovered(TzfVisualObject* AObject)
{
    if (AObject == FHovered) return;
    TLiveness next(AObject);
    TzfVisualObject* old = FHovered;
    FHovered = nullptr;
    TLiveness self(this);
    if (old) old->MouseLeave();
    if (!self.Alive() || !AObject || !next.Alive()) return;
    FHovered = AObject;
    AObject->MouseEnter();
}

void TzfCustomScene::MouseDown(TMouseButton AButton, TShiftState AShift, std::int32_t X, std::int32_t Y)
{
    TLiveness host(this);
    TCustomControl::MouseDown(AButton, AShift, X, Y);
    if (!host.Alive()) return;
    if (!FDesignTime && !Embedded()) PlatformTakeFocus();
    FRawMousePos = zfPoint(static_cast<float>(X), static_cast<float>(Y));
    FMousePos = SnappedMousePos(FRawMousePos);
    FPrevMousePos = FMousePos;
    FDesignGuideObjects.clear();
    if (FDesignTime) {
        DesignMouseDown(AButton, AShift);
        return;
    }
    // A press here is a click elsewhere for the popups opened from here.
    zfClosePopupsFrom(this);
    TzfVisualObject* target = ObjectByPoint(FMousePos.x, FMousePos.y);
    if (!target) {
        BeginDrag();
        return;
    }
    if (dynamic_cast<IzfSizeGrip*>(target)) {
        BeginResize();
        return;
    }
    TLiveness alive(target);
    const TzfPoint local = LocalOf(*target, FMousePos);
    target->MouseDown(AButton, AShift, local.x, local.y);
    if (!alive.Alive()) return;
    const TzfDragMode mode = target->DragMode();
    if (mode == TzfDragMode::zfDragAutomatic
        || (mode == TzfDragMode::zfDragLeftAutomatic && AButton == TMouseButton::mbLeft))
        target->BeginAutoDrag();
}

void TzfCustomScene::MouseMove(TShiftState AShift, std::int32_t X, std::int32_t Y)
{
    TLiveness host(this);
    TCustomControl::MouseMove(AShift, X, Y);
    if (!host.Alive()) return;
    const TzfPoint point = zfPoint(static_cast<float>(X), static_cast<float>(Y));
    TCursor cursor = FDefaultCursor;
    std::int32_t left, top, width, height;
    if (FHostDragging) {
        // The grab point stays under the mouse.
        if (PlatformFormBounds(left, top, width, height)) {
            const TzfPoint p = PlatformHostToForm(X, Y);
            PlatformSetFormBounds(static_cast<std::int32_t>(left + zfRound(p.x - FPrevMousePos.x)),
                static_cast<std::int32_t>(top + zfRound(p.y - FPrevMousePos.y)), width, height);
        }
        return;
    }
    if (FHostResizing) {
        FResizeStartWidth = static_cast<std::int32_t>(zfRound(X - FRawMousePos.x + FResizeStartWidth));
        FResizeStartHeight = static_cast<std::int32_t>(zfRound(Y - FRawMousePos.y + FResizeStartHeight));
        if (PlatformFormBounds(left, top, width, height))
            PlatformSetFormBounds(left, top, FResizeStartWidth, FResizeStartHeight);
        SetCursor(crSizeNWSE);
        FRawMousePos = point;
        return;
    }
    FMousePos = SnappedMousePos(point);
    FRawMousePos = point;
    if (FDesignTime) {
        TLiveness self(this);
        DesignMouseMove(AShift);
        // The cursor stays as it is at design time.
        if (self.Alive()) FPrevMousePos = FMousePos;
        return;
    }
    if (TzfVisualObject* dragged = DraggedObject(); dragged && DragHost == this) {
        const TzfPoint screen = LocalToScreen(point);
        TzfCustomScene* over = PlatformSceneAt(screen);
        bool accept = false;
        if (over) accept = over->ObjectDragOver(dragged, over->PlatformScreenToClient(screen));
        else SwitchDragTarget(nullptr, TzfDragObject(), point);
        SetCursor(accept ? crDrag : crNoDrop);
        return;
    }
    if (TzfVisualObject* captured = FCaptured) {
        const TzfPoint local = LocalOf(*captured, FMousePos);
        captured->MouseMove(AShift, local.x, local.y, 0, 0);
        return;
    }
    TLiveness self(this);
    TzfVisualObject* target = ObjectByPoint(FMousePos.x, FMousePos.y);
    if (target) {
        cursor = dynamic_cast<IzfSizeGrip*>(target) ? crSizeNWSE : target->Cursor();
        TLiveness alive(target);
        SetHovered(target);
        if (!self.Alive()) return;
        if (alive.Alive()) {
            const TzfPoint local = LocalOf(*target, FMousePos);
            target->MouseMove(AShift, local.x, local.y, 0, 0);
            if (!self.Alive()) return;
        }
    } else {
        SetHovered(nullptr);
        if (!self.Alive()) return;
    }
    SetCursor(cursor);
    FPrevMousePos = FMousePos;
}

void TzfCustomScene::MouseUp(TMouseButton AButton, TShiftState AShift, std::int32_t X, std::int32_t Y)
{
    TLiveness host(this);
    TCustomControl::MouseUp(AButton, AShift, X, Y);
    if (!host.Alive()) return;
    SetDesignPlaceObject(nullptr);
    EndDesignDrags();
    if (!host.Alive()) return;
    if (FHostDragging) {
        FHostDragging = false;
        if (TzfVisualObject* captured = FCaptured) captured->ReleaseCapture();
    }
    FHostResizing = false;
    if (FDesignTime) return;
    if (TzfVisualObject* dragged = DraggedObject(); dragged && DragHost == this) {
        const TzfPoint screen = LocalToScreen(FMousePos);
        TLiveness self(this);
        if (TzfCustomScene* over = PlatformSceneAt(screen))
            over->ObjectDragDrop(dragged, over->PlatformScreenToClient(screen));
        else
            SwitchDragTarget(nullptr, TzfDragObject(), FMousePos);
        if (self.Alive()) EndObjectDrag();
        return;
    }
    TzfVisualObject* target = FCaptured ? FCaptured : ObjectByPoint(FMousePos.x, FMousePos.y);
    if (!target) return;
    const TzfPoint local = LocalOf(*target, FMousePos);
    target->MouseUp(AButton, AShift, local.x, local.y);
}

bool TzfCustomScene::DoMouseWheel(TShiftState AShift, int AWheelDelta, const TzfPoint& AScreenPos)
{
    const TzfPoint client = Embedded() ? AScreenPos : PlatformScreenToClient(AScreenPos);
    bool handled = false;
    if (FDesignTime) return handled;
    if (TzfVisualObject* captured = FCaptured) {
        captured->MouseWheel(AShift, AWheelDelta, handled);
        return handled;
    }
    // Up the parents until one takes it; an object freed on the way ends
    // the walk.
    TzfVisualObject* object = ObjectByPoint(client.x, client.y);
    while (object) {
        TLiveness alive(object);
        object->MouseWheel(AShift, AWheelDelta, handled);
        if (handled || !alive.Alive()) break;
        TzfObject* parent = object->Parent();
        object = parent ? parent->GetVisual() : nullptr;
    }
    return handled;
}

void TzfCustomScene::MouseLeaveWindow()
{
    // A captured object keeps the mouse while the window holds it for it:
    // the release outside still reaches the object, which would otherwise
    // stay pressed.
    if (FCaptured && !Embedded() && PlatformHasCapture()) return;
    TLiveness self(this);
    SetHovered(nullptr);
    if (!self.Alive() || FDesignTime) return;
    // Without the window's capture the release will not come: the press
    // ends here.
    if (TzfVisualObject* captured = FCaptured) {
        FCaptured = nullptr;
        captured->CaptureLost();
    }
}

void TzfCustomScene::MouseCaptureLost()
{
    FHostDragging = false;
    FHostResizing = false;
    if (FDesignTime) return;
    TLiveness self(this);
    if (DragHost == this) {
        // An object drag ends without a drop.
        EndObjectDrag();
        if (!self.Alive()) return;
    }
    // Forgotten first, so that the object's own ReleaseCapture finds
    // nothing to release.
    if (TzfVisualObject* captured = FCaptured) {
        FCaptured = nullptr;
        captured->CaptureLost();
    }
}

void TzfCustomScene::BeginDrag()
{
    FHostDragging = true;
    FPrevMousePos = PlatformCursorInForm();
}

void TzfCustomScene::BeginResize()
{
    FHostResizing = true;
    FPrevMousePos = PlatformCursorInForm();
    std::int32_t left, top;
    if (!PlatformFormBounds(left, top, FResizeStartWidth, FResizeStartHeight)) FHostResizing = false;
}

// ---------------------------------------------------------------- [SECTION] Keys

// The focused object comes first and uses the key or not (a focused button
// takes Enter itself); only a key it leaves is a dialog key for the tree,
// where the Default and Cancel buttons wait for Enter and Escape.
void TzfCustomScene::UnicodeKeyDown(TKeyCode& AKey, WideChar& ACharacter, TShiftState AShift)
{
    TLiveness self(this);
    if (AKey == kTab && VisualRoot()) {
        AKey = 0;
        MoveFocus(AShift.Contains(TShiftStateFlag::ssShift));
        return;
    }
    // A key meant for an object that is gone from sight is not handed on.
    if (zfFocusLeavesUnseen(*this)) return;
    if (TzfVisualObject* focused = FFocused) {
        focused->KeyDown(AKey, ACharacter, AShift);
        if (!self.Alive()) return;
    }
    if (AKey != 0 && zfIsSceneDialogKey(AKey))
        if (TzfVisualObject* root = VisualRoot()) root->DialogKey(AKey, AShift);
}

void TzfCustomScene::UnicodeKeyUp(TKeyCode& AKey, WideChar& ACharacter, TShiftState AShift)
{
    if (FDesignTime && AKey == kDelete && FSelected) {
        // As the popup's "Delete object": never the root, and the designer
        // hears of it.
        TLiveness self(this);
        DesignDeleteSelected();
        if (!self.Alive()) return;
    }
    if (zfFocusLeavesUnseen(*this)) return;
    if (TzfVisualObject* focused = FFocused) focused->KeyUp(AKey, ACharacter, AShift);
}

void TzfCustomScene::CharacterTyped(WideChar ACharacter, TShiftState AShift)
{
    TKeyCode key = 0;
    WideChar letter = 0;
    switch (ACharacter) {
    case 1: letter = u'a'; break;
    case 3: letter = u'c'; break;
    case 22: letter = u'v'; break;
    case 24: letter = u'x'; break;
    case 26: letter = u'z'; break;
    case 13: return; // Enter arrives as its key only
    default: break;
    }
    // The clipboard and undo shortcuts reach text objects as letters, with
    // Ctrl alone, the one state in which they act on them. With any other
    // (Ctrl+Shift+Z) the control character goes on as it came, and no
    // control types it: a letter made here would be typed.
    if (letter && AShift == TShiftState{TShiftStateFlag::ssCtrl}) {
        TLiveness self(this);
        UnicodeKeyDown(key, letter, AShift);
        if (!self.Alive()) return;
        key = 0;
        UnicodeKeyUp(key, letter, AShift);
        return;
    }
    UnicodeKeyDown(key, ACharacter, AShift);
}

TzfVisualObject* zfNextTabStop(TzfVisualObject& ARoot, TzfVisualObject* AFocused, bool ABackwards)
{
    std::vector<TzfVisualObject*> list;
    ARoot.GetTabOrderList(list, true);
    const int count = static_cast<int>(list.size());
    const auto it = std::find(list.begin(), list.end(), AFocused);
    // Outside the list the walk starts just before the first entry, or
    // just after the last one going back.
    const int focused = it != list.end() ? static_cast<int>(it - list.begin()) : ABackwards ? count : -1;
    for (int step = 1; step <= count; ++step) {
        const int i = ((ABackwards ? focused - step : focused + step) % count + count) % count;
        TzfVisualObject* o = list[static_cast<size_t>(i)];
        if (o->CheckParentVisible() && o->CanFocused() && o->GetAbsoluteEnabled()) return o;
    }
    return nullptr;
}

// The scene AObject's tree is in; nullptr when the object was taken out of
// its parent's tree or its tree out of the scene (its topmost ancestor is
// then in no scene), or when it is not visible and enabled up its parents.
static IzfScene* UsableIn(TzfVisualObject& AObject)
{
    if (!AObject.CheckParentVisible() || !AObject.GetAbsoluteEnabled()) return nullptr;
    TzfObject* top = &AObject;
    while (top->Parent()) top = top->Parent();
    return top->GetScene();
}

bool zfFocusLeavesUnseen(IzfScene& AScene)
{
    TzfVisualObject* focused = AScene.GetFocused();
    // Asking for the enabled state may already drop the focus of a disabled
    // object; the walk still starts from it.
    if (!focused || UsableIn(*focused) == &AScene) return false;
    TzfObject* root = AScene.GetRoot();
    TzfVisualObject* visualRoot = root ? root->GetVisual() : nullptr;
    if (TzfVisualObject* next = visualRoot ? zfNextTabStop(*visualRoot, focused, false) : nullptr) next->SetFocus();
    if (AScene.GetFocused() == focused) AScene.SetFocused(nullptr);
    return true;
}

bool zfTakesInput(TzfVisualObject& AObject)
{
    IzfScene* scene = UsableIn(AObject);
    return scene && zfSceneTakesInput(scene);
}

void zfInputLeavesUnseen(IzfScene& AScene)
{
    TComponent* host = AScene.GetComponent();
    TLiveness hostAlive(host);
    zfFocusLeavesUnseen(AScene);
    if (host && !hostAlive.Alive()) return;
    // Forgotten first, as when the window loses the capture, so that the
    // object's own release finds nothing left to release.
    TzfVisualObject* captured = AScene.GetCaptured();
    if (captured && !zfTakesInput(*captured)) {
        AScene.SetCaptured(nullptr);
        captured->CaptureLost();
        if (host && !hostAlive.Alive()) return;
    }
    zfClosePopupsUnseen();
}

void TzfCustomScene::KeyboardFocusGained()
{
    if (FDesignTime || FFocused) return;
    TzfVisualObject* root = VisualRoot();
    if (!root) return;
    TzfVisualObject* target = FActiveControl;
    if (!target || !target->CanFocused() || !target->CheckParentVisible() || !target->GetAbsoluteEnabled())
        target = zfNextTabStop(*root, nullptr, false);
    if (target) target->SetFocus();
}

// Whatever the length of the tab list, Tab and Shift+Tab come round its
// ends.
void TzfCustomScene::MoveFocus(bool ABackwards)
{
    TzfVisualObject* root = VisualRoot();
    if (!root) return;
    if (TzfVisualObject* next = zfNextTabStop(*root, FFocused, ABackwards)) next->SetFocus();
}

// ---------------------------------------------------------------- [SECTION] Hints

void TzfCustomScene::HintShow(TzfHintInfo& AInfo)
{
    // What the window itself would show: its own hint over its whole area.
    AInfo.HintStr = FHint;
    AInfo.CursorRect = zfRect(0, 0, static_cast<float>(FWidth), static_cast<float>(FHeight));
    TzfVisualObject* object = ObjectByPoint(AInfo.CursorPos.x, AInfo.CursorPos.y);
    if (!object || !object->ShowHint()) {
        AInfo.HintStr.clear();
        return;
    }
    AInfo.HintStr = object->Hint();
    const TzfRect r = object->GetAbsoluteRect();
    AInfo.CursorRect = zfRect(std::trunc(r.left), std::trunc(r.top), std::trunc(r.right), std::trunc(r.bottom));
}

// ---------------------------------------------------------------- [SECTION] Drag and drop

// The old target is left before the new one is entered.
void TzfCustomScene::SwitchDragTarget(TzfVisualObject* ATarget, const TzfDragObject& AData, const TzfPoint& APoint)
{
    TzfVisualObject* old = CurrentTarget().Get();
    if (ATarget == old) return;
    TLiveness next(ATarget);
    CurrentTarget().Set(nullptr);
    if (old) old->DragLeave();
    if (!ATarget || !next.Alive()) return;
    CurrentTarget().Set(ATarget);
    ATarget->DragEnter(AData, APoint);
}

bool TzfCustomScene::OleDragOver(const TzfDragObject& AData, const TzfPoint& AClient)
{
    TzfVisualObject* root = VisualRoot();
    TzfVisualObject* target = root ? root->FindTarget(AClient, AData) : nullptr;
    SwitchDragTarget(target, AData, AClient);
    return target != nullptr;
}

void TzfCustomScene::OleDrop(const TzfDragObject& AData, const TzfPoint& AClient)
{
    TzfVisualObject* target = CurrentTarget().Get();
    CurrentTarget().Set(nullptr);
    if (target) target->DragDrop(AData, AClient);
}

void TzfCustomScene::OleDragLeave()
{
    TzfVisualObject* target = CurrentTarget().Get();
    CurrentTarget().Set(nullptr);
    if (target) target->DragLeave();
}

void TzfCustomScene::BeginVCLDrag(TObject* ASource)
{
    auto* source = dynamic_cast<TzfVisualObject*>(ASource);
    if (!source || Embedded()) return;
    EndObjectDrag();
    DraggedSource().Set(source);
    DragHost = this;
    // No drag threshold: the drag runs from this press on.
    PlatformSetCapture(true);
    SetCursor(crDrag);
}

bool TzfCustomScene::ObjectDragOver(TObject* ASource, const TzfPoint& AClient)
{
    TzfVisualObject* root = VisualRoot();
    if (!root) return false;
    TzfDragObject data;
    data.Source = ASource;
    TzfVisualObject* target = root->FindTarget(AClient, data);
    // An object is never dropped on itself.
    if (target && target == ASource) return false;
    bool accept = false;
    if (TzfVisualObject* current = CurrentTarget().Get()) current->DragOver(data, AClient, accept);
    SwitchDragTarget(target, data, AClient);
    return CurrentTarget().Get() ? accept : false;
}

void TzfCustomScene::ObjectDragDrop(TObject* ASource, const TzfPoint& AClient)
{
    TzfDragObject data;
    data.Source = ASource;
    TzfVisualObject* target = CurrentTarget().Get();
    CurrentTarget().Set(nullptr);
    if (target) target->DragDrop(data, AClient);
}

void TzfCustomScene::EndObjectDrag()
{
    TzfCustomScene* host = DragHost;
    DragHost = nullptr;
    DraggedSource().Set(nullptr);
    if (TzfVisualObject* target = CurrentTarget().Get()) {
        CurrentTarget().Set(nullptr);
        target->DragLeave();
    }
    if (host) {
        if (!host->FCaptured) host->PlatformSetCapture(false);
        host->SetCursor(host->FDefaultCursor);
    }
}
