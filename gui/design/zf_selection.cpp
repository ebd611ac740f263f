// zf_selection.cpp - the selection frame and grips; see zf_selection.h.
//
// [SECTION] Helpers
// [SECTION] Selection frame
// [SECTION] Selection point
// [SECTION] Design frame
// [SECTION] Registration

#include "gui/design/zf_selection.h"

#include "framework/class_registry.h"

#include <algorithm>

// ---------------------------------------------------------------- [SECTION] Helpers

namespace {

// Lets the user move and resize a rectangle, or place a point, with the mouse, and publishes the
// classes to the registry. A left press records where and what was grabbed, each move turns the
// pointer into a new position or size, and the release ends the drag and fires OnChange. The press
// must come first, since moves read the press point, drag mode and ratio it stored. Pointer
// coordinates reach the mouse handlers in the object's own space, while positions are in the
// parent's, so the helpers convert between the two.
constexpr TzfColor kFrameColor = 0xFF1072C5;
constexpr TzfColor kHotColor = 0xFFFF0000;
constexpr TzfColor kGripColor = 0xFFFFFFFF;

// Hit order and paint order of the frame's grips differ: a press tests
// clockwise from the top left, the paint goes row by row.
constexpr TzfSelection::TGrip kHitOrder[] = {TzfSelection::TGrip::TopLeft, TzfSelection::TGrip::TopRight,
                                             TzfSelection::TGrip::BottomRight, TzfSelection::TGrip::BottomLeft};
constexpr TzfSelection::TGrip kPaintOrder[] = {TzfSelection::TGrip::TopLeft, TzfSelection::TGrip::TopRight,
                                               TzfSelection::TGrip::BottomLeft, TzfSelection::TGrip::BottomRight};

// Values outside 1 to 20 are brought to the nearer end: 0 becomes 1 and 50 becomes 20.
float LimitGripSize(float AValue) { return std::min(20.0f, std::max(1.0f, AValue)); }

TzfRect Grown(TzfRect R, float ADelta) { return zfInflateRect(R, ADelta, ADelta); }

// The pointer at local (X, Y) of AObject in its parent's coordinates, kept
// within the parent when ABounded. Without a visual parent the absolute
// coordinates stand in for the parent's and nothing limits them.
TzfPoint PointerInParent(TzfVisualObject& AObject, float X, float Y, bool ABounded)
{
    // The way to the parent's space leads through absolute coordinates, so the object's own
    // transform is undone before the parent's is applied.
    const TzfPoint absolute = AObject.LocalToAbsolute(zfPoint(X, Y));
    auto* parent = AObject.Parent() ? AObject.Parent()->GetVisual() : nullptr;
    if (!parent) return absolute;
    TzfPoint p = parent->AbsoluteToLocal(absolute);
    if (ABounded) {
        // In a parent 200 wide, a pointer at 230 is taken as 200 and one at -5 as 0.
        p.x = std::min(parent->Width(), std::max(0.0f, p.x));
        p.y = std::min(parent->Height(), std::max(0.0f, p.y));
    }
    return p;
}

// A displacement in the parent's coordinates in AObject's own.
TzfPoint ParentVectorToLocal(TzfVisualObject& AObject, const TzfPoint& V)
{
    auto* parent = AObject.Parent() ? AObject.Parent()->GetVisual() : nullptr;
    TzfVector v = zfVector(V.x, V.y, 0);
    // V is converted as a vector, not as a point: it is a distance, so the offsets of parent and
    // object must not be added to it. Without a visual parent V already counts as absolute.
    if (parent) v = parent->LocalToAbsoluteVector(v);
    v = AObject.AbsoluteToLocalVector(v);
    return zfPoint(v.x, v.y);
}

// Draws the outline with whatever stroke the canvas holds, so callers run UseFrameStroke first and
// make sure that no dash is left on.
void PaintGrip(TzfCanvas& ACanvas, const TzfRect& R, bool AHot, float AOpacity)
{
    ACanvas.Fill()->SetStyle(TzfBrushStyle::zfBrushSolid);
    ACanvas.Fill()->SetSolidColor(AHot ? kHotColor : kGripColor);
    ACanvas.FillEllipse(R, AOpacity);
    ACanvas.DrawEllipse(R, AOpacity);
}

void UseFrameStroke(TzfCanvas& ACanvas)
{
    ACanvas.SetStrokeThickness(1);
    ACanvas.Stroke()->SetStyle(TzfBrushStyle::zfBrushSolid);
    ACanvas.Stroke()->SetSolidColor(kFrameColor);
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Selection frame

TzfSelection::TzfSelection(TComponent* AOwner) : TzfVisualObject(AOwner) { SetAutoCapture(true); }

TzfSelection::~TzfSelection() = default;

void TzfSelection::SetGripSize(float AValue)
{
    // The test uses the value as asked for, before it is limited, so asking for 50 twice repaints
    // twice although 20 is stored both times.
    if (AValue == FGripSize) return;
    FGripSize = LimitGripSize(AValue);
    Repaint();
}

void TzfSelection::SetHideSelection(bool AValue)
{
    if (AValue == FHideSelection) return;
    FHideSelection = AValue;
    Repaint();
}

// Leaves the present size alone; the new minimum counts from the next corner drag on.
void TzfSelection::SetMinSize(std::int32_t AValue)
{
    if (AValue == FMinSize) return;
    FMinSize = AValue < 1 ? 1 : AValue;
}

// The square is centred on the corner with sides of twice GripSize. For a frame 100 wide with
// GripSize 3, the top right grip runs from 97 to 103 across and from -3 to 3 down.
TzfRect TzfSelection::GripRect(TGrip AGrip) const
{
    const float cx = (AGrip == TGrip::TopLeft || AGrip == TGrip::BottomLeft) ? 0 : Width();
    const float cy = (AGrip == TGrip::TopLeft || AGrip == TGrip::TopRight) ? 0 : Height();
    return zfRect(cx - FGripSize, cy - FGripSize, cx + FGripSize, cy + FGripSize);
}

// The grips stick out of the frame: the absolute rectangle and the update
// rectangle take them in.
TzfRect TzfSelection::GetAbsoluteRect() { return Grown(TzfVisualObject::GetAbsoluteRect(), 5); }

TzfRect TzfSelection::GetUpdateRect() { return Grown(TzfVisualObject::GetUpdateRect(), FGripSize / 2); }

bool TzfSelection::pointInObject(float X, float Y)
{
    // X and Y are absolute here. The frame's own area is tried first, then the grips, because most
    // of each grip lies outside that area and could not be grabbed otherwise.
    if (TzfVisualObject::pointInObject(X, Y)) return true;
    const TzfPoint p = AbsoluteToLocal(zfPoint(X, Y));
    return std::any_of(std::begin(kHitOrder), std::end(kHitOrder),
                       [&](TGrip g) { return zfPtInRect(p, GripRect(g)); });
}

void TzfSelection::Paint()
{
    // Only the drawing stops: hit testing and dragging do not look at this flag.
    if (FHideSelection) return;
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    const float opacity = GetAbsoluteOpacity();
    UseFrameStroke(*canvas);
    TzfRect frame = GetLocalRect();
    zfInflateRect(frame, -0.5f, -0.5f);
    canvas->SetStrokeDash(TzfStrokeDash::zfDashDash);
    canvas->DrawRect(frame, 0, 0, AllCorners, opacity, TzfCornerType::zfCornerRound);
    // The grips' outlines use the same stroke as the frame, so the dash has to be taken off before
    // they are drawn.
    canvas->SetStrokeDash(TzfStrokeDash::zfDashSolid);
    for (TGrip g : kPaintOrder) PaintGrip(*canvas, GripRect(g), GripHot(g), opacity);
}

void TzfSelection::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    // The inherited handler may end with this object destroyed, so no member is touched after it
    // until the guard says the object is still there. The other handlers with this guard follow
    // the same rule.
    TLiveness self(this);
    TzfVisualObject::MouseDown(AButton, AShift, X, Y);
    if (!self.Alive()) return;
    FDownPos = zfPoint(X, Y);
    if (AButton != TMouseButton::mbLeft) return;
    // Kept from the moment of the press, so that rounding during a proportional drag does not add
    // up. A frame of 200 by 100 gives 2; one without height gives 1 instead of a division by zero.
    FRatio = Height() > 0 ? Width() / Height() : 1;
    // A press counts as a move unless a grip below claims it. Where the grips of a tiny frame
    // overlap, the first in kHitOrder wins.
    FDragMode = TDragMode::Move;
    for (TGrip g : kHitOrder) {
        if (!zfPtInRect(FDownPos, GripRect(g))) continue;
        switch (g) {
        case TGrip::TopLeft: FDragMode = TDragMode::TopLeft; break;
        case TGrip::TopRight: FDragMode = TDragMode::TopRight; break;
        case TGrip::BottomRight: FDragMode = TDragMode::BottomRight; break;
        case TGrip::BottomLeft: FDragMode = TDragMode::BottomLeft; break;
        }
        break;
    }
}

void TzfSelection::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TLiveness self(this);
    TzfVisualObject::MouseMove(AShift, X, Y, Dx, Dy);
    if (!self.Alive()) return;
    // An empty shift state means that no button and no modifier key is down: the pointer only
    // hovers, so just the grip highlights are updated, with a repaint only when one changes.
    if (AShift == TShiftState{}) {
        FMovePos = zfPoint(X, Y);
        for (TGrip g : kHitOrder) {
            const bool hot = zfPtInRect(FMovePos, GripRect(g));
            bool& flag = FHot[static_cast<int>(g)];
            if (hot == flag) continue;
            flag = hot;
            Repaint();
        }
        return;
    }
    if (!AShift.Contains(TShiftStateFlag::ssLeft) || FDragMode == TDragMode::None) return;
    FMovePos = zfPoint(X, Y);
    if (FDragMode == TDragMode::Move)
        DragMove();
    else
        DragCorner(FDragMode);
}

// FDownPos stays as pressed, because the frame's coordinates travel with it. Pressed at 10 and now
// at 15, the frame moves by 5, which puts the pointer back at 10, so the next step again measures
// only the new movement.
void TzfSelection::DragMove()
{
    TzfPoint p = Position()->GetPoint();
    p.x += FMovePos.x - FDownPos.x;
    p.y += FMovePos.y - FDownPos.y;
    Position()->SetPoint(p);
    KeepInsideParent();
    OnTrack(this);
}

// With ParentBounds the whole frame stays inside its parent, also when the
// minimum size made it larger than the pointer asked for (it would grow past
// the right or bottom edge otherwise).
void TzfSelection::KeepInsideParent()
{
    auto* parent = Parent() ? Parent()->GetVisual() : nullptr;
    if (!FParentBounds || !parent) return;
    // The size is cut before the position is limited, so there is always a place that fits. In a
    // parent 200 wide, a frame 50 wide at 170 goes back to 150. A parent smaller than MinSize wins
    // over MinSize.
    const float w = std::min(Width(), parent->Width());
    const float h = std::min(Height(), parent->Height());
    if (w != Width()) SetWidth(w);
    if (h != Height()) SetHeight(h);
    const TzfPoint at = Position()->GetPoint();
    const TzfPoint inside =
        zfPoint(std::clamp(at.x, 0.0f, std::max(0.0f, parent->Width() - w)),
                std::clamp(at.y, 0.0f, std::max(0.0f, parent->Height() - h)));
    if (inside.x != at.x || inside.y != at.y) Position()->SetPoint(inside);
}

// The grabbed corner follows the pointer: its edges move to the pointer
// less the press point's offset from the corner, so a press that does not
// move leaves the frame where it is. The opposite edges stay.
void TzfSelection::DragCorner(TDragMode AMode)
{
    const bool left = AMode == TDragMode::TopLeft || AMode == TDragMode::BottomLeft;
    const bool top = AMode == TDragMode::TopLeft || AMode == TDragMode::TopRight;
    const TzfPoint p = PointerInParent(*this, FMovePos.x, FMovePos.y, FParentBounds);
    // Asked for here and again at the end, so that both the area the frame leaves and the one it
    // takes up are redrawn.
    Repaint();
    // The old position is read before anything is set, as the displacement and the proportional
    // branch both measure from it.
    const float x0 = Position()->X();
    const float y0 = Position()->Y();
    const float newLeft = p.x - FDownPos.x;
    const float newTop = p.y - FDownPos.y;
    // The displacement in the parent's coordinates, then in the frame's.
    const TzfPoint v = ParentVectorToLocal(*this, zfPoint(left ? x0 - newLeft : p.x - x0, top ? y0 - newTop : p.y - y0));
    // With a left grip the width grows by what the left edge moved out. A frame at 50, 100 wide,
    // pressed at 2 with the pointer now at 42 in the parent, gets its left edge at 40 and a width
    // of 110, so its right edge stays at 150.
    const float width = left ? Width() + v.x : v.x;
    const float height = top ? Height() + v.y : v.y;
    // Width and height can be negative here, once the pointer has crossed the opposite edge; the
    // maximum taken in either branch brings them back to MinSize.
    const float minSize = static_cast<float>(FMinSize);
    if (!FProportional) {
        if (left) Position()->SetX(newLeft);
        if (top) Position()->SetY(newTop);
        SetWidth(std::max(width, minSize));
        SetHeight(std::max(height, minSize));
    } else {
        float w = std::max(width, minSize);
        // The width leads and the height follows from it, so a width that would make the height
        // too small is raised. With a ratio of 2 and MinSize 15, a width of 20 would give a height
        // of 10, so it becomes 30 and the height 15.
        if (w / FRatio < minSize) w = static_cast<float>(zfRound(minSize * FRatio));
        const float h = static_cast<float>(zfRound(w / FRatio));
        // Moves the left edge back by what the limits added to the width, so the right edge holds:
        // a left edge at 140 with a width of 10 raised to 30 goes to 120, and the right edge stays
        // at 150.
        if (left) Position()->SetX(newLeft - (w - width));
        // Has to come before SetHeight, since it needs the old height to find the bottom edge. At
        // 20 with height 50 and a new height of 15, the top goes to 55 and the bottom stays at 70.
        if (top) Position()->SetY(y0 + (Height() - h));
        SetWidth(w);
        SetHeight(h);
    }
    // Comes before OnTrack, so that a handler reads the final position and size.
    KeepInsideParent();
    OnTrack(this);
    Repaint();
}

void TzfSelection::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfVisualObject::MouseUp(AButton, AShift, X, Y);
    if (!self.Alive()) return;
    const bool dragged = FDragMode != TDragMode::None;
    // Cleared before OnChange runs, so a handler finds the drag already over. A left click without
    // movement fires OnChange too, as the press alone set the mode.
    FDragMode = TDragMode::None;
    if (dragged) OnChange(this);
}

void TzfSelection::MouseLeave()
{
    TzfVisualObject::MouseLeave();
    // The hover test in MouseMove no longer runs once the pointer is outside, so a grip would stay
    // highlighted without this.
    FHot.fill(false);
    Repaint();
}

// ---------------------------------------------------------------- [SECTION] Selection point

TzfSelectionPoint::TzfSelectionPoint(TComponent* AOwner) : TzfVisualObject(AOwner)
{
    SetAutoCapture(true);
    DesignFrameHidden = true;
    // The inherited setters are named outright because this class's own ignore their argument. The
    // default GripSize of 3 gives a side of 6.
    TzfVisualObject::SetWidth(2 * FGripSize);
    TzfVisualObject::SetHeight(2 * FGripSize);
}

TzfSelectionPoint::~TzfSelectionPoint() = default;

void TzfSelectionPoint::SetGripSize(float AValue)
{
    if (AValue == FGripSize) return;
    FGripSize = LimitGripSize(AValue);
    TzfVisualObject::SetWidth(2 * FGripSize);
    TzfVisualObject::SetHeight(2 * FGripSize);
    Repaint();
}

void TzfSelectionPoint::SetHeight(float) { TzfVisualObject::SetHeight(2 * FGripSize); }

void TzfSelectionPoint::SetWidth(float) { TzfVisualObject::SetWidth(2 * FGripSize); }

// The grip is drawn around the origin, from -3 to 3 at the default size, while the object's
// rectangle runs from 0 to 6. Growing by GripSize takes in the left and top halves, and the extra
// unit leaves room for the outline.
TzfRect TzfSelectionPoint::GetUpdateRect() { return Grown(TzfVisualObject::GetUpdateRect(), FGripSize + 1); }

bool TzfSelectionPoint::pointInObject(float X, float Y)
{
    const TzfPoint p = AbsoluteToLocal(zfPoint(X, Y));
    // The inherited test is left out, as it would not fit a grip centred on the origin. The hit
    // area is the whole square, not the circle, with its borders excluded: at GripSize 3, 2.9 hits
    // and 3 does not.
    return p.x > -FGripSize && p.x < FGripSize && p.y > -FGripSize && p.y < FGripSize;
}

void TzfSelectionPoint::Paint()
{
    TzfVisualObject::Paint();
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    UseFrameStroke(*canvas);
    IzfScene* scene = GetScene();
    // The grip also stays highlighted while it is the scene's selected object; without a scene
    // only the mouse counts.
    const bool hot = IsMouseOver() || (scene && scene->GetSelected() == this);
    PaintGrip(*canvas, zfRect(-FGripSize, -FGripSize, FGripSize, FGripSize), hot, GetAbsoluteOpacity());
}

void TzfSelectionPoint::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfVisualObject::MouseDown(AButton, AShift, X, Y);
    if (!self.Alive()) return;
    if (AButton == TMouseButton::mbLeft) FPressed = true;
}

void TzfSelectionPoint::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TLiveness self(this);
    TzfVisualObject::MouseMove(AShift, X, Y, Dx, Dy);
    if (!self.Alive()) return;
    // The drag depends on the flag set by the left press, not on AShift. Without a visual parent
    // the point does not move and OnTrack stays silent.
    if (!FPressed || !Parent() || !Parent()->GetVisual()) return;
    // The centre jumps to the pointer itself, with no allowance for where in the grip the press
    // fell.
    Position()->SetPoint(PointerInParent(*this, X, Y, FParentBounds));
    OnTrack(this);
}

void TzfSelectionPoint::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfVisualObject::MouseUp(AButton, AShift, X, Y);
    if (!self.Alive()) return;
    const bool pressed = FPressed;
    // Reset before OnChange, so a handler that looks back at the point finds it released. A click
    // without movement fires OnChange as well.
    FPressed = false;
    if (pressed) OnChange(this);
}

void TzfSelectionPoint::MouseEnter()
{
    TzfVisualObject::MouseEnter();
    // The highlight is worked out from IsMouseOver while painting, so entering and leaving only
    // need to ask for a repaint.
    Repaint();
}

void TzfSelectionPoint::MouseLeave()
{
    TzfVisualObject::MouseLeave();
    Repaint();
}

// ---------------------------------------------------------------- [SECTION] Design frame

TzfDesignFrame::TzfDesignFrame(TComponent* AOwner) : TzfVisualObject(AOwner) {}

TzfDesignFrame::~TzfDesignFrame() = default;

// Like the other mouse overrides of this class, passes the event straight on and keeps no drag
// state.
void TzfDesignFrame::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TzfVisualObject::MouseDown(AButton, AShift, X, Y);
}

void TzfDesignFrame::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TzfVisualObject::MouseMove(AShift, X, Y, Dx, Dy);
}

void TzfDesignFrame::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TzfVisualObject::MouseUp(AButton, AShift, X, Y);
}

void TzfDesignFrame::MouseLeave() { TzfVisualObject::MouseLeave(); }

void TzfDesignFrame::Paint() {}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfSelection(TClassRegistry& ARegistry)
{
    using S = TzfSelection;
    auto selection = ARegistry.AddClass<S, TzfVisualObject>(u"TzfSelection", u"Design");
    // The defaults given here repeat the field initialisers in the class, such as 3 for GripSize
    // and 15 for MinSize; change both together, or the registry's idea of a default no longer
    // matches a new object.
    selection.Property(u"GripSize", &S::GripSize, &S::SetGripSize).StoredUnlessDefault(3.0f);
    selection.Property(u"ParentBounds", &S::ParentBounds, &S::SetParentBounds).Default(true);
    selection.Property(u"HideSelection", &S::HideSelection, &S::SetHideSelection).Default(false);
    selection.Property(u"MinSize", &S::MinSize, &S::SetMinSize).Default(std::int32_t(15));
    selection.Property(u"Proportional", &S::Proportional, &S::SetProportional).Default(false);
    selection.Event(u"OnChange", &S::OnChange);
    selection.Event(u"OnTrack", &S::OnTrack);

    using P = TzfSelectionPoint;
    auto point = ARegistry.AddClass<P, TzfVisualObject>(u"TzfSelectionPoint", u"Design");
    point.Property(u"GripSize", &P::GripSize, &P::SetGripSize).StoredUnlessDefault(3.0f);
    point.Property(u"ParentBounds", &P::ParentBounds, &P::SetParentBounds).Default(true);
    point.Event(u"OnChange", &P::OnChange);
    point.Event(u"OnTrack", &P::OnTrack);

    // Publishes just the two events on top of what the base class offers, as the frame has no
    // properties of its own.
    auto frame = ARegistry.AddClass<TzfDesignFrame, TzfVisualObject>(u"TzfDesignFrame", u"Design");
    frame.Event(u"OnChange", &TzfDesignFrame::OnChange);
    frame.Event(u"OnTrack", &TzfDesignFrame::OnTrack);
}
