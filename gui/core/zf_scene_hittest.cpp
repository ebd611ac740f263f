// zf_scene_hittest.cpp - finding the visual object under a point: the
// top-most object for the mouse (ObjectByPoint) and the drop target during
// drag and drop (FindTarget). Children are searched from the one drawn on
// top down; a subtree is left out as soon as its root is hidden, a disabled
// control, or clipped away.

#include "gui/core/zf_scene_visual.h"

#include "gui/core/zf_scene_intf.h"

#include <cmath>

// An object scaled to nothing has no inverse matrix. The identity that
// stands in for it in the conversions would make the object answer for the
// points of its unscaled area, so such an object covers no point at all.
bool TzfVisualObject::pointInObject(float X, float Y)
{
    const float det = zfMatrixDeterminant(GetAbsoluteMatrix());
    if (!(std::fabs(det) >= Epsilon)) return false;
    const TzfPoint p = AbsoluteToLocal(zfPoint(X, Y));
    return p.x > 0 && p.x < FWidth && p.y > 0 && p.y < FHeight;
}

bool TzfVisualObject::CheckHitTest(bool)
{
    if (IsDesignTime()) return !FLocked && !FDesignHide;
    return FHitTest;
}

TzfVisualObject* TzfVisualObject::ObjectByPoint(float X, float Y)
{
    const bool design = IsDesignTime();
    if (!design) {
        if (!FVisible) return nullptr;
        if (dynamic_cast<TzfControl*>(this) && !GetAbsoluteEnabled()) return nullptr;
    }
    if (FClipChildren && !pointInObject(X, Y)) return nullptr;
    if (!(design && FDesignHide))
        for (int i = GetChildrenCount() - 1; i >= 0; --i) {
            TzfVisualObject* child = GetChild(i)->GetVisual();
            if (!child || (!design && !child->FVisible)) continue;
            if (TzfVisualObject* hit = child->ObjectByPoint(X, Y)) return hit;
        }
    return pointInObject(X, Y) && CheckHitTest(FHitTest) ? this : nullptr;
}

// Every object the search reaches without a child answering is asked
// through DragOver, inside the point or not; only one under the point that
// accepts is the target.
TzfVisualObject* TzfVisualObject::FindTarget(const TzfPoint& P, const TzfDragObject& AData)
{
    const bool design = IsDesignTime();
    if (!design) {
        if (!FVisible) return nullptr;
        if (dynamic_cast<TzfControl*>(this) && !GetAbsoluteEnabled()) return nullptr;
    }
    // A handler, here or below, may free this object (a child's handler
    // may free an ancestor): a freed object is neither read nor returned.
    TLiveness self(this);
    const bool searchChildren = !(design && FDesignHide) && !(FClipChildren && !pointInObject(P.x, P.y));
    if (searchChildren)
        for (int i = GetChildrenCount() - 1; i >= 0; --i) {
            // A handler below may have taken children away.
            if (i >= GetChildrenCount()) continue;
            TzfVisualObject* child = GetChild(i)->GetVisual();
            if (!child || (!design && !child->FVisible)) continue;
            TzfVisualObject* target = child->FindTarget(P, AData);
            if (!self.Alive()) return nullptr;
            if (target) return target;
        }
    // Decided before the handler runs, which may free the object.
    const bool hit = pointInObject(P.x, P.y) && CheckHitTest(FHitTest);
    bool accept = false;
    DragOver(AData, P, accept);
    return hit && accept && self.Alive() ? this : nullptr;
}
