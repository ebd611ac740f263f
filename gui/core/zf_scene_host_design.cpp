// zf_scene_host_design.cpp - the scene host at design time: a small form
// designer of its own. The mouse selects objects, moves them (snapping to
// the grid and to the edges and centres of their siblings), rotates them
// and resizes them by the handles drawn around the selected object; Draw
// paints the selection frame, the snap lines and the place hint over the
// roots. None of it runs at run time: every entry checks DesignTime or is
// only reached from a design-time branch of the input handlers.
//
// Coordinates: the host's mouse positions are client coordinates, which
// are the scene's absolute coordinates; handles are in the selected
// object's local coordinates; positions and sizes of siblings in their
// parent's.
//
// [SECTION] Handles
// [SECTION] Snapping
// [SECTION] Mouse
// [SECTION] Selection and hit test
// [SECTION] Overlays

#include "gui/core/zf_scene_host.h"

#include "gui/core/zf_scene_style.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kHalfHandle = 3;
constexpr double kPi = 3.14159265358979323846;
// Siblings closer than this pull a moved object onto them.
constexpr float kSnapDistance = 2;
// A resize corner this close to a guide's edge lands on it.
constexpr float kPointSnapDistance = 4;
// Guide matches after snapping are equal up to float noise.
constexpr float kSameCoordinate = 0.01f;

constexpr TzfColor kHandleFill = 0xFFFFFFFFu;
constexpr TzfColor kHotHandleFill = 0xFFFF0000u;
constexpr TzfColor kFrameStroke = 0xFF1072C5u;
constexpr TzfColor kPlaceColor = 0xFF5B91DEu;
// The snap grid: light enough not to hide the form, grey so that it shows
// on light and dark backgrounds alike.
constexpr TzfColor kGridColor = 0x60808080u;
constexpr float kMinGridStep = 4;
// Any opacity of 1 or more draws the colour as it is.
constexpr float kHandleOpacity = 2;

TzfVisualObject* VisualParentOf(TzfVisualObject& AObject)
{
    TzfObject* parent = AObject.Parent();
    return parent ? parent->GetVisual() : nullptr;
}

int Index(TzfDesignHandle AHandle) { return static_cast<int>(AHandle); }

TzfDesignHandle HandleAt(int AIndex) { return static_cast<TzfDesignHandle>(AIndex); }

bool IsCorner(TzfDesignHandle AHandle)
{
    return AHandle == TzfDesignHandle::TopLeft || AHandle == TzfDesignHandle::TopRight
        || AHandle == TzfDesignHandle::BottomLeft || AHandle == TzfDesignHandle::BottomRight;
}

// Rounding to a whole number, halves to the even neighbour.
float RoundHalf(float AValue) { return static_cast<float>(zfRound(AValue)); }

// Position and size of a visual object in its parent's coordinates.
struct TBox {
    float X, Y, W, H;
};

TBox BoxOf(TzfVisualObject& AObject)
{
    return { AObject.Position()->X(), AObject.Position()->Y(), AObject.Width(), AObject.Height() };
}

// A rectangle of the object's local coordinates as the scene sees it: the
// box around its four corners.
TzfRect LocalRectToScene(TzfVisualObject& AObject, const TzfRect& R)
{
    return zfNormalizeRect({ AObject.LocalToAbsolute(zfPoint(R.left, R.top)),
        AObject.LocalToAbsolute(zfPoint(R.right, R.top)), AObject.LocalToAbsolute(zfPoint(R.right, R.bottom)),
        AObject.LocalToAbsolute(zfPoint(R.left, R.bottom)) });
}

bool SameRect(const TzfRect& A, const TzfRect& B)
{
    return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}

// The top-most object under the absolute point at design time, leaving
// out AExcluded with everything inside it: where a moved object would be
// put.
TzfVisualObject* DesignObjectAt(TzfVisualObject& AObject, float X, float Y, const TzfVisualObject* AExcluded)
{
    if (&AObject == AExcluded) return nullptr;
    if (AObject.ClipChildren() && !AObject.pointInObject(X, Y)) return nullptr;
    if (!AObject.DesignHide())
        for (int i = AObject.GetChildrenCount() - 1; i >= 0; --i) {
            TzfVisualObject* child = AObject.GetChild(i)->GetVisual();
            if (!child) continue;
            if (TzfVisualObject* hit = DesignObjectAt(*child, X, Y, AExcluded)) return hit;
        }
    return AObject.pointInObject(X, Y) && AObject.CheckHitTest(AObject.HitTest()) ? &AObject : nullptr;
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Handles

TzfRect zfDesignHandleRect(TzfDesignHandle AHandle, const TzfRect& ABounds, float AWidth, float AHeight)
{
    const float h = kHalfHandle;
    const float cx = AWidth / 2, cy = AHeight / 2;
    const float r = ABounds.right, b = ABounds.bottom;
    switch (AHandle) {
    case TzfDesignHandle::Rotation: return zfRect(cx - h, -13, cx + h, -7);
    case TzfDesignHandle::TopLeft: return zfRect(-h, -h, h, h);
    case TzfDesignHandle::TopRight: return zfRect(r - h, -h, r + h, h);
    case TzfDesignHandle::BottomLeft: return zfRect(-h, b - h, h, b + h);
    case TzfDesignHandle::BottomRight: return zfRect(r - h, b - h, r + h, b + h);
    case TzfDesignHandle::TopCentre: return zfRect(cx - h, -h, cx + h, h);
    case TzfDesignHandle::BottomCentre: return zfRect(cx - h, b - h, cx + h, b + h);
    case TzfDesignHandle::LeftCentre: return zfRect(-h, cy - h, h, cy + h);
    case TzfDesignHandle::RightCentre: return zfRect(r - h, cy - h, r + h, cy + h);
    }
    return zfRect(0, 0, 0, 0);
}

bool zfDesignHandleAt(const TzfPoint& P, const TzfRect& ABounds, float AWidth, float AHeight,
                      TzfDesignHandle& AHandle)
{
    for (int i = 0; i < kzfDesignHandleCount; ++i)
        if (zfPtInRect(P, zfDesignHandleRect(HandleAt(i), ABounds, AWidth, AHeight))) {
            AHandle = HandleAt(i);
            return true;
        }
    return false;
}

static TzfRect zfDesignResizedBoundsUnlimited(TzfDesignHandle AHandle, const TzfRect& B, const TzfPoint& P)
{
    switch (AHandle) {
    case TzfDesignHandle::TopLeft: return zfRect(P.x, P.y, B.right, B.bottom);
    case TzfDesignHandle::TopRight: return zfRect(B.left, P.y, P.x, B.bottom);
    case TzfDesignHandle::BottomLeft: return zfRect(P.x, B.top, B.right, P.y);
    case TzfDesignHandle::BottomRight: return zfRect(B.left, B.top, P.x, P.y);
    case TzfDesignHandle::TopCentre: return zfRect(B.left, P.y, B.right, B.bottom);
    case TzfDesignHandle::BottomCentre: return zfRect(B.left, B.top, B.right, P.y);
    case TzfDesignHandle::LeftCentre: return zfRect(P.x, B.top, B.right, B.bottom);
    case TzfDesignHandle::RightCentre: return zfRect(B.left, B.top, P.x, B.bottom);
    case TzfDesignHandle::Rotation: break;
    }
    return B;
}

// ---------------------------------------------------------------- [SECTION] Snapping

float TzfCustomScene::SnapToGridValue(float AValue) const
{
    if (!FDesignSnapToGrid || FSnapGridSize == 0) return AValue;
    return std::trunc(AValue / FSnapGridSize) * FSnapGridSize;
}

TzfPoint TzfCustomScene::SnappedMousePos(const TzfPoint& P) const
{
    if (!FDesignTime) return P;
    return zfPoint(SnapToGridValue(P.x), SnapToGridValue(P.y));
}

void TzfCustomScene::SnapToGridLines(bool ASnap)
{
    TzfVisualObject* selected = FSelected;
    if (!FDesignSnapToLines || !selected || !selected->Parent()) return;
    TzfObject* parent = selected->Parent();
    // Aligning moves the object, which may run handlers: the children are
    // taken first.
    std::vector<TzfVisualObject*> siblings;
    for (int i = 0; i < parent->GetChildrenCount(); ++i)
        if (TzfVisualObject* child = parent->GetChild(i)->GetVisual(); child && child != selected)
            siblings.push_back(child);
    for (TzfVisualObject* sibling : siblings) {
        const TBox n = BoxOf(*sibling);
        const TBox s = BoxOf(*selected);
        // Each row: the sibling's value, the object's value, and whether
        // the row moves x (else y).
        struct TRow { float N, S; bool X; };
        const TRow rows[] = {
            { n.Y + RoundHalf(n.H / 2), s.Y + RoundHalf(s.H / 2), false },
            { n.X + RoundHalf(n.W / 2), s.X + RoundHalf(s.W / 2), true },
            { n.X, s.X, true },
            { n.Y, s.Y, false },
            { n.X, s.X + s.W, true },
            { n.Y, s.Y + s.H, false },
            { n.X + n.W, s.X, true },
            { n.Y + n.H, s.Y, false },
            { n.X + n.W, s.X + s.W, true },
            { n.Y + n.H, s.Y + s.H, false },
        };
        const auto match = std::find_if(std::begin(rows), std::end(rows),
            [](const TRow& R) { return std::fabs(R.N - R.S) < kSnapDistance; });
        if (match == std::end(rows)) continue;
        if (ASnap) {
            // The object moves by the difference, and so does the pointer it
            // follows, so the next step goes on from the snapped place.
            const float delta = match->N - match->S;
            if (match->X) {
                FMousePos.x += delta;
                selected->Position()->SetX(s.X + delta);
            } else {
                FMousePos.y += delta;
                selected->Position()->SetY(s.Y + delta);
            }
        }
        if (std::find(FDesignGuideObjects.begin(), FDesignGuideObjects.end(), sibling) == FDesignGuideObjects.end())
            FDesignGuideObjects.push_back(sibling);
    }
    AddUpdateRectsFromGridLines();
}

TzfPoint TzfCustomScene::SnapPointToGridLines(const TzfPoint& APoint)
{
    TzfVisualObject* selected = FSelected;
    if (!FDesignSnapToLines || !selected) return APoint;
    TzfVisualObject* parent = VisualParentOf(*selected);
    if (!parent) return APoint;
    SnapToGridLines(false);
    if (FDesignGuideObjects.empty()) return APoint;
    TzfPoint p = parent->AbsoluteToLocal(selected->LocalToAbsolute(APoint));
    for (TzfVisualObject* guide : FDesignGuideObjects) {
        const TBox n = BoxOf(*guide);
        if (std::fabs(p.x - n.X) < kPointSnapDistance) p.x = n.X;
        if (std::fabs(p.y - n.Y) < kPointSnapDistance) p.y = n.Y;
        if (std::fabs(p.x - (n.X + n.W)) < kPointSnapDistance) p.x = n.X + n.W;
        if (std::fabs(p.y - (n.Y + n.H)) < kPointSnapDistance) p.y = n.Y + n.H;
    }
    return selected->AbsoluteToLocal(parent->LocalToAbsolute(p));
}

bool TzfCustomScene::AnyDesignDrag() const
{
    if (FDesignMoving) return true;
    for (int i = 0; i < kzfDesignHandleCount; ++i)
        if (i != Index(TzfDesignHandle::Rotation) && FDesignDrag[i]) return true;
    return false;
}

void TzfCustomScene::AddUpdateRectsFromGridLines()
{
    TzfVisualObject* selected = FSelected;
    if (!FDesignTime || !selected || selected->DesignFrameHidden || !AnyDesignDrag() || FDesignGuideObjects.empty())
        return;
    TzfVisualObject* parent = VisualParentOf(*selected);
    if (!parent) return;
    const TBox s = BoxOf(*selected);
    for (TzfVisualObject* guide : FDesignGuideObjects) {
        const TBox n = BoxOf(*guide);
        const TzfRect lines[] = {
            zfRect(s.X - 1, s.Y + s.H / 2 - 1, n.X + 1, n.Y + n.H / 2 + 1),
            zfRect(s.X + s.W / 2 - 1, s.Y - 1, n.X + n.W / 2 + 1, n.Y + 1),
            zfRect(s.X - 1, s.Y - 1, n.X + 1, n.Y + 1),
            zfRect(s.X - 1, n.Y - 1, n.X + 1, n.Y + 1),
            zfRect(n.X - 1, s.Y - 1, n.X + 1, n.Y + 1),
            zfRect(n.X + n.W - 1, s.Y - 1, n.X + n.W + 1, n.Y + 1),
            zfRect(s.X - 1, n.Y + n.H - 1, n.X + 1, n.Y + n.H + 1),
        };
        for (const TzfRect& line : lines) {
            // The lines lie in the parent's coordinates; the window wants
            // the scene's, which differ as soon as the parent is not the
            // root at the origin.
            const TzfRect scene = LocalRectToScene(*parent, zfNormalizeRect2(line));
            const TzfRect queued = zfRoundUpdateRect(scene);
            if (std::any_of(FUpdateRects.begin(), FUpdateRects.end(),
                    [&](const TzfRect& R) { return SameRect(R, queued); }))
                continue;
            AddUpdateRect(scene);
        }
    }
}

// ---------------------------------------------------------------- [SECTION] Mouse

void TzfCustomScene::DesignMouseDown(TMouseButton AButton, TShiftState AShift)
{
    TLiveness self(this);
    if (FChildren.empty()) {
        // A press on an empty designed scene gives it its root.
        auto* root = new TzfBackground(Owner());
        if (zfDesigner) root->SetName(zfDesigner->UniqueName(Owner(), u"Root"));
        AddObject(root);
        RealignRoot();
    }
    if (AButton == TMouseButton::mbRight) {
        OpenDesignPopup();
        return;
    }
    if (!self.Alive()) return;
    if (TzfVisualObject* selected = FSelected; selected && !selected->DesignFrameHidden) {
        TzfDesignHandle handle;
        const TzfPoint local = selected->AbsoluteToLocal(FRawMousePos);
        if (zfDesignHandleAt(local, selected->GetBoundsRect(), selected->Width(), selected->Height(), handle)) {
            if (zfDesigner) zfDesigner->SelectObject(Owner(), selected, nullptr, 0);
            FDesignDrag[Index(handle)] = true;
            FDesignMoving = false;
            return;
        }
    }
    TzfVisualObject* target = ObjectByPoint(FRawMousePos.x, FRawMousePos.y);
    if (target && target == FSelected && AShift.Contains(TShiftStateFlag::ssDouble)) {
        target->DesignClick();
        return;
    }
    if (target && FSelected && target != FSelected && AShift.Contains(TShiftStateFlag::ssCtrl)) {
        const auto it = std::find(FDesignSelection.begin(), FDesignSelection.end(), target);
        if (it != FDesignSelection.end()) *it = FSelected;
        else FDesignSelection.push_back(target);
        if (zfDesigner)
            zfDesigner->SelectObject(Owner(), FSelected, FDesignSelection.data(),
                                     static_cast<int>(FDesignSelection.size()));
        return;
    }
    FDesignSelection.clear();
    if (TzfVisualObject* old = FSelected) old->Repaint();
    FSelected = target;
    if (!target) {
        // A press on no object at all (a root that does not fill the
        // window) leaves nothing selected and nothing to move.
        if (zfDesigner) zfDesigner->SelectObject(Owner(), nullptr, nullptr, 0);
        return;
    }
    TLiveness alive(target);
    target->DesignSelect();
    if (!alive.Alive() || !self.Alive()) return;
    if (zfDesigner) zfDesigner->SelectObject(Owner(), target, nullptr, 0);
    if (!alive.Alive() || !self.Alive()) return;
    target->Repaint();
    FDesignMoving = true;
}

void TzfCustomScene::UpdateDesignHotFlags()
{
    TzfVisualObject* selected = FSelected;
    const bool shown = selected && !selected->DesignFrameHidden;
    const TzfPoint local = shown ? selected->AbsoluteToLocal(FRawMousePos) : TzfPoint();
    const TzfRect bounds = shown ? selected->GetBoundsRect() : TzfRect();
    for (int i = 0; i < kzfDesignHandleCount; ++i) {
        const bool hot = shown
            && zfPtInRect(local, zfDesignHandleRect(HandleAt(i), bounds, selected->Width(), selected->Height()));
        if (hot == FDesignHot[i]) continue;
        FDesignHot[i] = hot;
        if (!shown) continue;
        TzfRect area = LocalRectToScene(
            *selected, zfDesignHandleRect(HandleAt(i), bounds, selected->Width(), selected->Height()));
        AddUpdateRect(zfInflateRect(area, 2, 2));
    }
}

void TzfCustomScene::DesignMouseMove(TShiftState AShift)
{
    UpdateDesignHotFlags();
    TzfVisualObject* selected = FSelected;
    if (!selected || !AShift.Contains(TShiftStateFlag::ssLeft)) return;
    if (FDesignMoving) DesignMoveSelected(*selected, AShift);
    else if (FDesignDrag[Index(TzfDesignHandle::Rotation)]) DesignRotateSelected(*selected);
    else
        for (int i = 0; i < kzfDesignHandleCount; ++i)
            if (FDesignDrag[i] && i != Index(TzfDesignHandle::Rotation)) {
                DesignResizeSelected(*selected, HandleAt(i));
                break;
            }
}

void TzfCustomScene::DesignMoveSelected(TzfVisualObject& ASelected, TShiftState AShift)
{
    TLiveness self(this);
    TLiveness alive(&ASelected);
    TzfVisualObject* parent = VisualParentOf(ASelected);
    TzfVisualObject& space = parent ? *parent : ASelected;
    const TzfVector step =
        space.AbsoluteToLocalVector(zfVector(FMousePos.x - FPrevMousePos.x, FMousePos.y - FPrevMousePos.y, 0));
    const TzfPoint at = ASelected.Position()->GetPoint();
    ASelected.Position()->SetPoint(zfPoint(SnapToGridValue(at.x + step.x), SnapToGridValue(at.y + step.y)));
    if (!self.Alive() || !alive.Alive()) return;
    SnapToGridLines(true);
    if (!self.Alive() || !alive.Alive()) return;
    // Where the object would be put: the object under the mouse, not
    // counting the moved one; its own parent is no new place.
    TzfVisualObject* place = nullptr;
    for (auto it = FChildren.rbegin(); it != FChildren.rend() && !place; ++it) {
        TzfVisualObject* root = (*it)->GetVisual();
        if (!root) break;
        place = DesignObjectAt(*root, FMousePos.x, FMousePos.y, &ASelected);
    }
    if (place && place == ASelected.Parent()) place = nullptr;
    SetDesignPlaceObject(place);
    if (!place || !AShift.Contains(TShiftStateFlag::ssAlt)) return;
    // ALT puts the object into the place at once, where it is on the
    // screen now.
    const TzfPoint origin = ASelected.LocalToAbsolute(zfPoint(0, 0));
    ASelected.SetParent(place);
    if (!self.Alive() || !alive.Alive()) return;
    ASelected.Position()->SetPoint(place->AbsoluteToLocal(origin));
}

void TzfCustomScene::SetDesignPlaceObject(TzfVisualObject* AObject)
{
    TzfVisualObject* old = FDesignPlaceObject;
    if (old == AObject) return;
    FDesignPlaceObject = AObject;
    // The hint stands above the object: repainting the object alone would
    // leave the label behind.
    for (TzfVisualObject* o : { old, AObject }) {
        if (!o) continue;
        const TzfRect r = o->GetAbsoluteRect();
        AddUpdateRect(zfRect(r.left - 1, r.top - 20, std::max(r.right, r.left + 160) + 1, r.bottom + 1));
    }
}

void TzfCustomScene::DesignRotateSelected(TzfVisualObject& ASelected)
{
    const TzfPoint m = zfPoint(ASelected.Width() / 2, ASelected.Height() / 2);
    const TzfPoint prev = ASelected.AbsoluteToLocal(FPrevMousePos);
    const TzfPoint now = ASelected.AbsoluteToLocal(FMousePos);
    const double ax = prev.x - m.x, ay = prev.y - m.y;
    const double bx = now.x - m.x, by = now.y - m.y;
    const double lengths = std::hypot(ax, ay) * std::hypot(bx, by);
    // A pointer on the centre has no direction: no angle to turn by.
    if (lengths == 0) return;
    const double cosine = std::clamp((ax * bx + ay * by) / lengths, -1.0, 1.0);
    const float angle = static_cast<float>(std::acos(cosine) * 180.0 / kPi);
    const double cross = bx * ay - by * ax; // z of b x a
    ASelected.SetRotateAngle(cross >= 0 ? ASelected.RotateAngle() - angle : ASelected.RotateAngle() + angle);
}

void TzfCustomScene::DesignResizeSelected(TzfVisualObject& ASelected, TzfDesignHandle AHandle)
{
    const TzfPoint p = SnapPointToGridLines(ASelected.AbsoluteToLocal(FMousePos));
    ASelected.SetBoundsRect(zfDesignResizedBounds(AHandle, ASelected.GetBoundsRect(), p));
}

// A handle dragged past the opposite edge stops at the minimum size: the
// object is never turned inside out (a negative size would mirror it, and
// the mirror would be saved as a negative scale).
TzfRect zfDesignResizedBounds(TzfDesignHandle AHandle, const TzfRect& B, const TzfPoint& P)
{
    TzfRect r = zfDesignResizedBoundsUnlimited(AHandle, B, P);
    const float m = kzfDesignMinSize;
    switch (AHandle) {
    case TzfDesignHandle::TopLeft:
    case TzfDesignHandle::BottomLeft:
    case TzfDesignHandle::LeftCentre: r.left = std::min(r.left, r.right - m); break;
    case TzfDesignHandle::TopRight:
    case TzfDesignHandle::BottomRight:
    case TzfDesignHandle::RightCentre: r.right = std::max(r.right, r.left + m); break;
    default: break;
    }
    switch (AHandle) {
    case TzfDesignHandle::TopLeft:
    case TzfDesignHandle::TopRight:
    case TzfDesignHandle::TopCentre: r.top = std::min(r.top, r.bottom - m); break;
    case TzfDesignHandle::BottomLeft:
    case TzfDesignHandle::BottomRight:
    case TzfDesignHandle::BottomCentre: r.bottom = std::max(r.bottom, r.top + m); break;
    default: break;
    }
    return r;
}

void TzfCustomScene::EndDesignDrags()
{
    TLiveness self(this);
    AddUpdateRectsFromGridLines();
    FDesignGuideObjects.clear();
    bool realign = FDesignMoving;
    bool changed = FDesignMoving;
    for (int i = 0; i < kzfDesignHandleCount; ++i) {
        if (!FDesignDrag[i]) continue;
        changed = true;
        if (IsCorner(HandleAt(i))) realign = true;
    }
    FDesignMoving = false;
    std::fill(std::begin(FDesignDrag), std::end(FDesignDrag), false);
    if (!FDesignTime || !changed) return;
    if (realign) {
        TzfVisualObject* selected = FSelected;
        TzfVisualObject* parent = selected ? VisualParentOf(*selected) : nullptr;
        if (parent) parent->Realign();
        else if (selected && !selected->Parent()) RealignRoot();
        if (!self.Alive()) return;
    }
    // Every drag changed the form, an edge or a turn as much as a move:
    // the designer must know, or the change is not saved.
    zfDesignModified(Owner());
}

// ---------------------------------------------------------------- [SECTION] Selection and hit test

void TzfCustomScene::DoDesignSelect(TObject* AObject)
{
    auto* object = dynamic_cast<TzfVisualObject*>(AObject);
    if (!object || object->GetScene() != static_cast<IzfScene*>(this)) return;
    TLiveness self(this);
    FSelected = object;
    object->DesignSelect();
    if (!self.Alive()) return;
    AddUpdateRect(zfRect(0, 0, 10000, 10000));
    Draw();
}

bool TzfCustomScene::DesignHitTest(std::int32_t X, std::int32_t Y)
{
    if (FChildren.empty()) return true;
    if (FDesignMoving) return true;
    for (TzfDesignHandle corner : { TzfDesignHandle::TopLeft, TzfDesignHandle::TopRight, TzfDesignHandle::BottomLeft,
                                    TzfDesignHandle::BottomRight })
        if (FDesignDrag[Index(corner)]) return true;
    const TzfPoint p = zfPoint(static_cast<float>(X), static_cast<float>(Y));
    if (ObjectByPoint(p.x, p.y)) return true;
    return FSelected && zfPtInRect(p, FSelected->GetAbsoluteRect());
}

void TzfCustomScene::ForgetDesignObject(TComponent* AComponent)
{
    FDesignSelection.erase(
        std::remove_if(FDesignSelection.begin(), FDesignSelection.end(),
            [AComponent](TzfObject* O) { return static_cast<TComponent*>(O) == AComponent; }),
        FDesignSelection.end());
    FDesignGuideObjects.erase(
        std::remove_if(FDesignGuideObjects.begin(), FDesignGuideObjects.end(),
            [AComponent](TzfVisualObject* O) { return static_cast<TComponent*>(O) == AComponent; }),
        FDesignGuideObjects.end());
}

// ---------------------------------------------------------------- [SECTION] Overlays

void TzfCustomScene::DrawDesignOverlays()
{
    TLiveness self(this);
    if (FDesignSnapGridShow) DrawSnapGrid();
    if (TzfVisualObject* selected = FSelected; selected && !selected->DesignFrameHidden) {
        DrawSelectionFrame(*selected);
        if (!self.Alive()) return;
        TzfVisualObject* parent = VisualParentOf(*selected);
        if (parent && AnyDesignDrag() && !FDesignGuideObjects.empty()) DrawSnapLines(*selected, *parent);
    }
    if (!self.Alive()) return;
    if (TzfVisualObject* place = FDesignPlaceObject) DrawPlaceHint(*place);
}

void TzfCustomScene::DrawSelectionFrame(TzfVisualObject& ASelected)
{
    TzfCanvas& c = *FCanvas;
    c.Fill()->SetStyle(TzfBrushStyle::zfBrushSolid);
    c.Fill()->SetSolidColor(kHandleFill);
    c.SetStrokeThickness(1);
    c.Stroke()->SetStyle(TzfBrushStyle::zfBrushSolid);
    c.Stroke()->SetSolidColor(kFrameStroke);
    c.SetMatrix(ASelected.GetAbsoluteMatrix());
    TzfRect b = ASelected.GetBoundsRect();
    zfInflateRect(b, -0.5f, -0.5f);
    c.SetStrokeDash(TzfStrokeDash::zfDashDash);
    c.DrawRect(b, 0, 0, AllCorners, 1, TzfCornerType::zfCornerRound);
    c.SetStrokeDash(TzfStrokeDash::zfDashSolid);

    const auto fillFor = [&](TzfDesignHandle AHandle) {
        c.Fill()->SetSolidColor(FDesignHot[Index(AHandle)] ? kHotHandleFill : kHandleFill);
    };
    const auto ellipse = [&](TzfDesignHandle AHandle, float X, float Y) {
        const TzfRect r = zfRect(X - 3, Y - 3, X + 3, Y + 3);
        fillFor(AHandle);
        c.FillEllipse(r, kHandleOpacity);
        c.DrawEllipse(r, kHandleOpacity);
    };
    const auto square = [&](TzfDesignHandle AHandle, float X, float Y) {
        const TzfRect r = zfRect(X - 3, Y - 3, X + 3, Y + 3);
        fillFor(AHandle);
        c.FillRect(r, 0, 0, AllCorners, kHandleOpacity, TzfCornerType::zfCornerRound);
        c.DrawRect(r, 0, 0, AllCorners, kHandleOpacity, TzfCornerType::zfCornerRound);
    };
    const float midX = (b.left + b.right) / 2, midY = (b.top + b.bottom) / 2;
    c.DrawLine(zfPoint(midX, b.top), zfPoint(midX, b.top - 10), 1);
    ellipse(TzfDesignHandle::Rotation, midX, b.top - 10);
    ellipse(TzfDesignHandle::TopLeft, b.left, b.top);
    ellipse(TzfDesignHandle::TopRight, b.right, b.top);
    ellipse(TzfDesignHandle::BottomLeft, b.left, b.bottom);
    ellipse(TzfDesignHandle::BottomRight, b.right, b.bottom);
    if (ASelected.Width() > 12) {
        square(TzfDesignHandle::TopCentre, midX, b.top);
        square(TzfDesignHandle::BottomCentre, midX, b.bottom);
    }
    if (ASelected.Height() > 12) {
        square(TzfDesignHandle::LeftCentre, b.left, midY);
        square(TzfDesignHandle::RightCentre, b.right, midY);
    }
}

// The snap grid over the whole client area, a line on every grid step; a
// step too fine to see (below kMinGridStep) is drawn at the first multiple
// of it that is not, so every line drawn is still a line of the grid.
void TzfCustomScene::DrawSnapGrid()
{
    const float size = FSnapGridSize;
    if (!(size > 0)) return;
    const float step = size * std::ceil(kMinGridStep / size);
    TzfCanvas& c = *FCanvas;
    c.SetMatrix(IdentityMatrix);
    c.SetStrokeThickness(1);
    c.SetStrokeDash(TzfStrokeDash::zfDashSolid);
    c.Stroke()->SetStyle(TzfBrushStyle::zfBrushSolid);
    c.Stroke()->SetSolidColor(kGridColor);
    const float w = static_cast<float>(FWidth), h = static_cast<float>(FHeight);
    // On pixel centres, so a one-unit line stays sharp.
    for (float x = step; x < w; x += step) c.DrawLine(zfPoint(x + 0.5f, 0), zfPoint(x + 0.5f, h), 1);
    for (float y = step; y < h; y += step) c.DrawLine(zfPoint(0, y + 0.5f), zfPoint(w, y + 0.5f), 1);
}

void TzfCustomScene::DrawSnapLines(TzfVisualObject& ASelected, TzfVisualObject& AParent)
{
    TzfCanvas& c = *FCanvas;
    c.SetMatrix(AParent.GetAbsoluteMatrix());
    c.SetStrokeDash(TzfStrokeDash::zfDashDash);
    const auto same = [](float A, float B) { return std::fabs(A - B) < kSameCoordinate; };
    const auto line = [&](float X1, float Y1, float X2, float Y2) {
        // On pixel centres, so a one-unit line stays sharp.
        c.DrawLine(zfPoint(X1 + 0.5f, Y1 + 0.5f), zfPoint(X2 + 0.5f, Y2 + 0.5f), 1);
    };
    const TBox s = BoxOf(ASelected);
    for (TzfVisualObject* guide : FDesignGuideObjects) {
        const TBox g = BoxOf(*guide);
        const float gcy = g.Y + RoundHalf(g.H / 2), scy = s.Y + RoundHalf(s.H / 2);
        const float gcx = g.X + RoundHalf(g.W / 2), scx = s.X + RoundHalf(s.W / 2);
        if (same(gcy, scy)) line(s.X, scy, g.X, gcy);
        if (same(gcx, scx)) line(scx, s.Y, gcx, g.Y);
        if (same(g.Y, s.Y) || same(g.X, s.X)) line(s.X, s.Y, g.X, g.Y);
        if (same(s.Y + s.H, g.Y)) line(s.X, g.Y, g.X, g.Y);
        if (same(s.X + s.W, g.X)) line(g.X, s.Y, g.X, g.Y);
        if (same(g.Y + g.H, s.Y)) line(s.X, s.Y, g.X, s.Y);
        if (same(g.X + g.W, s.X)) line(s.X, s.Y, s.X, g.Y);
        if (same(g.Y + g.H, s.Y + s.H)) line(s.X, s.Y + s.H, g.X, g.Y + g.H);
        if (same(g.X + g.W, s.X + s.W)) line(s.X + s.W, s.Y, g.X + g.W, g.Y);
    }
    c.SetStrokeDash(TzfStrokeDash::zfDashSolid);
}

void TzfCustomScene::DrawPlaceHint(TzfVisualObject& APlace)
{
    TzfCanvas& c = *FCanvas;
    c.SetMatrix(IdentityMatrix);
    const TzfRect r = APlace.GetAbsoluteRect();
    c.SetStrokeThickness(1);
    c.Stroke()->SetStyle(TzfBrushStyle::zfBrushSolid);
    c.Stroke()->SetSolidColor(kPlaceColor);
    c.DrawRect(r, 0, 0, AllCorners, 1, TzfCornerType::zfCornerRound);
    TzfRect label = zfRect(r.left, r.top - 19, r.left + 160, r.top);
    c.Fill()->SetStyle(TzfBrushStyle::zfBrushSolid);
    c.Fill()->SetSolidColor(kPlaceColor);
    c.FillRect(label, 0, 0, AllCorners, 1, TzfCornerType::zfCornerRound);
    c.Fill()->SetSolidColor(0xFFFFFFFFu);
    c.Font()->SetFamily(u"Tahoma");
    c.Font()->SetStyle(TzfFontStyle::zfFontRegular);
    c.Font()->SetSize(9);
    const WideString name = APlace.Name().empty() ? APlace.ClassName() : APlace.Name();
    zfInflateRect(label, -2, -2);
    c.FillText(label, label, u"ALT-drag to place into [" + name + u"]", false, 1, TzfTextAlign::zfTextAlignNear,
               TzfTextAlign::zfTextAlignCenter);
}
