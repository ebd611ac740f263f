// zf_scene_input.cpp - the visual object's side of input: the mouse
// (presses, clicks and double clicks, capture, hovering, the wheel), keys
// and dialog keys, the popup menu, drag and drop, the keyboard focus, and
// the tab order of a parent's children. The scene host finds the object a
// message is for and calls the operations here; controls override them and
// call these for the common behaviour.
//
// Every event handler may free its sender (a click may close the form the
// object is on), so nothing touches the object after a handler unless a
// liveness check says it still lives.
//
// [SECTION] Helpers
// [SECTION] State triggers
// [SECTION] Mouse
// [SECTION] Keys
// [SECTION] Popup menu
// [SECTION] Drag and drop
// [SECTION] Focus
// [SECTION] Tab order

#include "gui/core/zf_scene_visual.h"

#include "gui/core/zf_scene_intf.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------- [SECTION] Helpers

namespace {

// The virtual key of the context-menu key.
constexpr TKeyCode kContextMenuKey = 93;

// A screen coordinate as whole pixels, halves to even; false for a value
// no screen has (NaN, or beyond the 32-bit range).
bool ScreenPixel(float AValue, int& APixel)
{
    if (!std::isfinite(AValue)) return false;
    const long double v = AValue;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    const std::int64_t r = zfRound(v);
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max()) return false;
    APixel = static_cast<int>(r);
    return true;
}

} // namespace

// ---------------------------------------------------------------- [SECTION] State triggers

// A state flag changed: animations and effects whose trigger names it
// follow.
bool TzfVisualObject::StateTriggered(std::string_view AName)
{
    TLiveness self(this);
    StartTriggerAnimation(this, AName);
    if (!self.Alive()) return false;
    ApplyTriggerEffect(this, AName);
    return self.Alive();
}

// ---------------------------------------------------------------- [SECTION] Mouse

void TzfVisualObject::Capture()
{
    if (IzfScene* scene = GetScene()) scene->SetCaptured(this);
}

void TzfVisualObject::ReleaseCapture()
{
    IzfScene* scene = GetScene();
    if (scene && scene->GetCaptured() == this) scene->SetCaptured(nullptr);
}

void TzfVisualObject::Click() { OnClick(this); }

void TzfVisualObject::DblClick() { OnDblClick(this); }

// A left press arms a click that the release inside the object fires; the
// second press of a double click fires DblClick at once and keeps its
// release from clicking again. The right button opens the popup menu and
// neither captures nor arms.
void TzfVisualObject::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    const bool doublePress = AShift.Contains(TShiftStateFlag::ssDouble);
    IzfScene* scene = GetScene();
    // Taking the focus fires the "IsFocused" trigger, whose run may end at
    // once and whose OnFinish may free this object.
    TLiveness self(this);
    if (scene && scene->GetDesignTime()) {
        if (doublePress) scene->SetDesignRoot(this);
    } else if (scene && FCanFocused && !FIsFocused && scene->GetFocused() != this) {
        SetFocus();
        if (!self.Alive()) return;
    }

    OnMouseDown(this, AButton, AShift, X, Y);
    if (!self.Alive()) return;

    if (AButton == TMouseButton::mbRight) {
        if (IzfScene* s = GetScene()) ContextMenu(s->LocalToScreen(LocalToAbsolute(zfPoint(X, Y))));
        return;
    }
    if (FAutoCapture) Capture();
    if (doublePress) {
        DblClick();
        if (!self.Alive()) return;
        FDoubleClick = true;
    } else if (AButton == TMouseButton::mbLeft) {
        FClickArmed = true;
    }
}

void TzfVisualObject::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    OnMouseMove(this, AShift, X, Y, Dx, Dy);
}

void TzfVisualObject::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    ReleaseCapture();
    TLiveness self(this);
    OnMouseUp(this, AButton, AShift, X, Y);
    if (!self.Alive()) return;
    // A handler of the press may have disabled the object: then the
    // release does not click.
    if (FClickArmed && !FDoubleClick && zfPtInRect(zfPoint(X, Y), GetLocalRect()) && GetAbsoluteEnabled()) {
        FClickArmed = false;
        Click();
        if (!self.Alive()) return;
    }
    FClickArmed = false;
    FDoubleClick = false;
}

// No release will come: the armed click is forgotten.
void TzfVisualObject::CaptureLost()
{
    ReleaseCapture();
    FClickArmed = false;
    FDoubleClick = false;
}

void TzfVisualObject::MouseWheel(TShiftState AShift, int AWheelDelta, bool& AHandled)
{
    if (!OnMouseWheel) return;
    IzfScene* scene = GetScene();
    OnMouseWheel(this, AShift, AWheelDelta, scene ? scene->GetMousePos() : zfPoint(0, 0), AHandled);
}

void TzfVisualObject::MouseEnter()
{
    FIsMouseOver = true;
    if (!StateTriggered("IsMouseOver")) return;
    OnMouseEnter(this);
}

// The host sends MouseLeave only while the object does not hold the
// capture, and then the release of a press will not reach the object: the
// armed click is forgotten, or a later release on the object after a press
// elsewhere would click.
void TzfVisualObject::MouseLeave()
{
    FIsMouseOver = false;
    FClickArmed = false;
    FDoubleClick = false;
    if (!StateTriggered("IsMouseOver")) return;
    OnMouseLeave(this);
}

// ---------------------------------------------------------------- [SECTION] Keys

// The context-menu key opens the popup menu at the object's centre and
// goes no further.
void TzfVisualObject::KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    if (AKey == kContextMenuKey) {
        if (IzfScene* scene = GetScene())
            ContextMenu(scene->LocalToScreen(LocalToAbsolute(zfPoint(FWidth / 2, FHeight / 2))));
        return;
    }
    OnKeyDown(AKey, AKeyChar, AShift);
}

void TzfVisualObject::KeyUp(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift) { OnKeyUp(AKey, AKeyChar, AShift); }

// The children are asked in child order until one takes the key (sets it
// to 0). A child freed by the one asked before it ends the walk where the
// list has shrunk.
void TzfVisualObject::DialogKey(TKeyCode& AKey, TShiftState AShift)
{
    TLiveness self(this);
    for (int i = 0; self.Alive() && i < GetChildrenCount() && AKey != 0; ++i) {
        TzfObject* object = GetChild(i);
        TzfVisualObject* child = object ? object->GetVisual() : nullptr;
        if (child && child->FVisible && child->FEnabled) child->DialogKey(AKey, AShift);
    }
}

// ---------------------------------------------------------------- [SECTION] Popup menu

void TzfVisualObject::ContextMenu(const TzfPoint& P)
{
    if (!FPopupMenu) return;
    int x = 0;
    int y = 0;
    if (!ScreenPixel(P.x, x) || !ScreenPixel(P.y, y)) return;
    FPopupMenu->SetPopupComponent(this);
    FPopupMenu->Popup(x, y);
}

// ---------------------------------------------------------------- [SECTION] Drag and drop

void TzfVisualObject::BeginAutoDrag()
{
    TLiveness self(this);
    OnDragStart(this);
    if (!self.Alive()) return;
    if (IzfScene* scene = GetScene()) scene->BeginVCLDrag(this);
}

void TzfVisualObject::DragEnter(const TzfDragObject& AData, const TzfPoint& APoint)
{
    FIsDragOver = true;
    Repaint();
    if (!StateTriggered("IsDragOver")) return;
    OnDragEnter(this, AData, APoint);
}

// Accept is left as the caller gave it unless a handler decides.
void TzfVisualObject::DragOver(const TzfDragObject& AData, const TzfPoint& APoint, bool& AAccept)
{
    OnDragOver(this, AData, APoint, AAccept);
}

void TzfVisualObject::DragDrop(const TzfDragObject& AData, const TzfPoint& APoint)
{
    FIsDragOver = false;
    Repaint();
    if (!StateTriggered("IsDragOver")) return;
    OnDragDrop(this, AData, APoint);
}

void TzfVisualObject::DragLeave()
{
    FIsDragOver = false;
    Repaint();
    if (!StateTriggered("IsDragOver")) return;
    OnDragLeave(this);
}

// ---------------------------------------------------------------- [SECTION] Focus

void TzfVisualObject::SetFocus()
{
    if (!FCanFocused) return;
    if (IzfScene* scene = GetScene()) scene->SetFocused(this);
}

void TzfVisualObject::EnterFocusChildren(TzfVisualObject*) {}

void TzfVisualObject::EnterFocus()
{
    if (!FCanFocused) return;
    TLiveness self(this);
    for (TzfVisualObject* a = VisualParent(); a && self.Alive(); a = a->VisualParent()) a->EnterFocusChildren(this);
    if (!self.Alive()) return;
    FIsFocused = true;
    FUpdateRectChanged = true; // the focused area is larger
    Repaint();
    if (!FDisableFocusEffect) StateTriggered("IsFocused");
}

void TzfVisualObject::KillFocus()
{
    if (!FCanFocused) return;
    // Still counted as focused while the larger area is repainted.
    FUpdateRectChanged = true;
    Repaint();
    FIsFocused = false;
    FUpdateRectChanged = true;
    if (!FDisableFocusEffect) StateTriggered("IsFocused");
}

// ---------------------------------------------------------------- [SECTION] Tab order

int TzfVisualObject::GetTabOrder()
{
    TzfVisualObject* parent = VisualParent();
    if (!parent || !parent->FTabList) return -1;
    const auto& list = *parent->FTabList;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TzfVisualObject::SetTabOrder(int AValue)
{
    if (IsLoading()) {
        // A value no tab list can reach counts as unset.
        FTabOrder = (AValue < 0 || AValue > std::numeric_limits<std::int16_t>::max())
                        ? std::int16_t(-1)
                        : static_cast<std::int16_t>(AValue);
        return;
    }
    UpdateTabOrder(AValue);
}

void TzfVisualObject::UpdateTabOrder(int AValue)
{
    const int current = GetTabOrder();
    if (current < 0) return;
    auto& list = *VisualParent()->FTabList;
    const int value = std::max(0, std::min(AValue, static_cast<int>(list.size()) - 1));
    if (value == current) return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + value, this);
}

void TzfVisualObject::FixupTabList()
{
    if (!GetScene() || !FTabList) return;
    const int count = static_cast<int>(FTabList->size());
    std::vector<TzfVisualObject*> places(static_cast<size_t>(count), nullptr);
    for (TzfVisualObject* child : *FTabList)
        if (child->FTabOrder >= 0 && child->FTabOrder < count) places[static_cast<size_t>(child->FTabOrder)] = child;
    for (int i = 0; i < count; ++i)
        if (places[static_cast<size_t>(i)]) places[static_cast<size_t>(i)]->UpdateTabOrder(i);
}

void TzfVisualObject::GetTabOrderList(std::vector<TzfVisualObject*>& AList, bool ARecursive)
{
    if (!FTabList) return;
    for (TzfVisualObject* child : *FTabList) {
        AList.push_back(child);
        if (ARecursive) child->GetTabOrderList(AList, true);
    }
}
