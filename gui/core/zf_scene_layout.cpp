// zf_scene_layout.cpp - alignment of a visual object's children: Realign,
// one pass per alignment kind in a fixed order, and the placement of one
// child in the free rectangle that the docked children leave.
//
// The parent's Margins keep space free along its inner edges; each child's
// Padding keeps space free around that child. The free rectangle starts as
// the parent's inner area and shrinks as top, bottom, left and right
// children take their strips; client children fill what is left.
//
// [SECTION] Realign
// [SECTION] One pass
// [SECTION] Placing one child

#include "gui/core/zf_scene_visual.h"

#include "gui/core/zf_scene_paint.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <list>

// Set by the first realignment that finds an aligned child, never cleared:
// until then realigning costs one scan of the children.
static bool gAlignmentInUse = false;

// ---------------------------------------------------------------- [SECTION] Realign

// The kinds in the order their passes run; vaNone and vaTopLeft children
// never move.
static const TzfAlign kPassOrder[] = {
    TzfAlign::vaMostTop,   TzfAlign::vaMostBottom, TzfAlign::vaMostLeft,   TzfAlign::vaMostRight,
    TzfAlign::vaTop,       TzfAlign::vaBottom,     TzfAlign::vaLeft,       TzfAlign::vaRight,
    TzfAlign::vaClient,    TzfAlign::vaHorizontal, TzfAlign::vaVertical,   TzfAlign::vaContents,
    TzfAlign::vaCenter,    TzfAlign::vaHorzCenter, TzfAlign::vaVertCenter, TzfAlign::vaScale,
    TzfAlign::vaFit,       TzfAlign::vaFitLeft,    TzfAlign::vaFitRight,   TzfAlign::vaTopRight,
    TzfAlign::vaBottomLeft, TzfAlign::vaBottomRight,
};

// Clears the align-disabled flag on every way out.
class TAlignGuard {
public:
    explicit TAlignGuard(TzfVisualObject& AObject) : FObject(AObject) { FObject.DisableAlign(); }
    ~TAlignGuard() { FObject.EnableAlign(); }
    TAlignGuard(const TAlignGuard&) = delete;
    TAlignGuard& operator=(const TAlignGuard&) = delete;

private:
    TzfVisualObject& FObject;
};

void TzfVisualObject::Realign()
{
    // Too small to lay anything out in (NaN sizes are too).
    if (HasState(csDestroying) || FAlignDisabled || !(std::fabs(FWidth) >= 2) || !(std::fabs(FHeight) >= 2)) return;
    if (IsLoading()) {
        FReferenceWidth = FWidth;
        FReferenceHeight = FHeight;
        return;
    }
    if (GetChildrenCount() == 0) return;
    TAlignGuard guard(*this);

    for (int i = 0; i < GetChildrenCount() && !gAlignmentInUse; ++i) {
        const TzfVisualObject* child = GetChild(i)->GetVisual();
        if (child && child->FAlign != TzfAlign::vaNone) gAlignmentInUse = true;
    }
    if (!gAlignmentInUse) return;

    // One look at the children finds the kinds they use; a pass runs only
    // for those. A list's 100,000 rows align to nothing, and 22 passes over
    // them cost more than the rest of laying the list out.
    std::uint32_t used = 0;
    const bool design = IsDesignTime();
    for (int i = 0; i < GetChildrenCount(); ++i) {
        const TzfVisualObject* child = GetChild(i)->GetVisual();
        if (child && (child->FVisible || design)) used |= 1u << static_cast<std::uint32_t>(child->FAlign);
    }
    TzfRect free = FMargins->MarginRect(zfRect(0, 0, FWidth, FHeight));
    for (TzfAlign kind : kPassOrder)
        if (used & (1u << static_cast<std::uint32_t>(kind))) AlignPass(kind, free);

    if (FReferenceWidth != FWidth || FReferenceHeight != FHeight) FEffectsChanged = true;
    FReferenceWidth = FWidth;
    FReferenceHeight = FHeight;
    Repaint();
}

// ---------------------------------------------------------------- [SECTION] One pass

enum class TSortKey : std::uint8_t { skChildOrder, skTop, skLeft, skBottom, skRight };

static TSortKey SortKeyOf(TzfAlign AKind)
{
    switch (AKind) {
    case TzfAlign::vaTop:
    case TzfAlign::vaMostTop: return TSortKey::skTop;
    case TzfAlign::vaLeft:
    case TzfAlign::vaMostLeft: return TSortKey::skLeft;
    case TzfAlign::vaBottom:
    case TzfAlign::vaMostBottom: return TSortKey::skBottom;
    case TzfAlign::vaRight:
    case TzfAlign::vaMostRight: return TSortKey::skRight;
    default: return TSortKey::skChildOrder;
    }
}

// Whether A goes before an already listed B. Top and left edges sort
// smallest first and keep child order on a tie; bottom and right edges sort
// largest first, and on a tie the later child goes first.
static bool SortsBefore(TSortKey AKey, TzfVisualObject& A, TzfVisualObject& B)
{
    switch (AKey) {
    case TSortKey::skTop: return A.Position()->Y() < B.Position()->Y();
    case TSortKey::skLeft: return A.Position()->X() < B.Position()->X();
    case TSortKey::skBottom: return A.Position()->Y() + A.Height() >= B.Position()->Y() + B.Height();
    case TSortKey::skRight: return A.Position()->X() + A.Width() >= B.Position()->X() + B.Width();
    case TSortKey::skChildOrder: return false;
    }
    return false;
}

void TzfVisualObject::AlignPass(TzfAlign AKind, TzfRect& AFree)
{
    const TSortKey key = SortKeyOf(AKind);
    const bool design = IsDesignTime();
    std::list<TzfVisualObject*> listed;
    for (int i = 0; i < GetChildrenCount(); ++i) {
        TzfVisualObject* child = GetChild(i)->GetVisual();
        if (!child || child->FAlign != AKind || !(child->FVisible || design)) continue;
        auto at = listed.begin();
        while (at != listed.end() && !SortsBefore(key, *child, **at)) ++at;
        listed.insert(at, child);
    }
    for (TzfVisualObject* child : listed)
        if (child->FVisible) PlaceChild(*child, AKind, AFree);
}

// ---------------------------------------------------------------- [SECTION] Placing one child

static bool KeepsOwnWidth(TzfAlign AKind)
{
    switch (AKind) {
    case TzfAlign::vaTopLeft:
    case TzfAlign::vaTopRight:
    case TzfAlign::vaBottomLeft:
    case TzfAlign::vaBottomRight:
    case TzfAlign::vaLeft:
    case TzfAlign::vaRight:
    case TzfAlign::vaMostLeft:
    case TzfAlign::vaMostRight:
    case TzfAlign::vaVertical: return true;
    default: return false;
    }
}

static bool KeepsOwnHeight(TzfAlign AKind)
{
    switch (AKind) {
    case TzfAlign::vaTopLeft:
    case TzfAlign::vaTopRight:
    case TzfAlign::vaBottomLeft:
    case TzfAlign::vaBottomRight:
    case TzfAlign::vaTop:
    case TzfAlign::vaBottom:
    case TzfAlign::vaMostTop:
    case TzfAlign::vaMostBottom:
    case TzfAlign::vaHorizontal: return true;
    default: return false;
    }
}

// Places AChild, an aligned child of this object, in AFree, which docked
// kinds shrink. Positions and sizes are stored without change events and
// the child's matrix is rebuilt once.
void TzfVisualObject::PlaceChild(TzfVisualObject& AChild, TzfAlign AKind, TzfRect& AFree)
{
    const TzfRect pad = AChild.FPadding->GetRect();
    const float PL = pad.left, PT = pad.top, PR = pad.right, PB = pad.bottom;
    TzfPosition& pos = *AChild.FPosition;

    float w = AFree.right - AFree.left;
    if (w < 0 || KeepsOwnWidth(AKind)) w = AChild.FWidth + PL + PR;
    float h = AFree.bottom - AFree.top;
    if (h < 0 || KeepsOwnHeight(AKind)) h = AChild.FHeight + PT + PB;
    float x = AFree.left;
    float y = AFree.top;
    if (AKind == TzfAlign::vaVertical) x = pos.X() - PL;
    if (AKind == TzfAlign::vaHorizontal) y = pos.Y() - PT;

    switch (AKind) {
    // Anchored to the right or bottom edge: moved by the parent's growth
    // since the last layout.
    case TzfAlign::vaTopRight: pos.SetX(pos.X() + (FWidth - FReferenceWidth)); return;
    case TzfAlign::vaBottomLeft: pos.SetY(pos.Y() + (FHeight - FReferenceHeight)); return;
    case TzfAlign::vaBottomRight:
        pos.SetPoint(zfPoint(pos.X() + (FWidth - FReferenceWidth), pos.Y() + (FHeight - FReferenceHeight)));
        return;
    case TzfAlign::vaTop:
    case TzfAlign::vaMostTop: AFree.top += h; break;
    case TzfAlign::vaBottom:
    case TzfAlign::vaMostBottom:
        AFree.bottom -= h;
        y = AFree.bottom;
        break;
    case TzfAlign::vaLeft:
    case TzfAlign::vaMostLeft: AFree.left += w; break;
    case TzfAlign::vaRight:
    case TzfAlign::vaMostRight:
        AFree.right -= w;
        x = AFree.right;
        break;
    case TzfAlign::vaContents:
        // The whole parent, margins ignored.
        SetPointQuietly(pos, zfPoint(PL, PT));
        AChild.FWidth = FWidth - PL - PR;
        AChild.FHeight = FHeight - PT - PB;
        AChild.MatrixChanged();
        AChild.Realign();
        return;
    case TzfAlign::vaCenter:
    case TzfAlign::vaHorzCenter:
    case TzfAlign::vaVertCenter:
        // Whole units, towards zero.
        if (AKind != TzfAlign::vaVertCenter) {
            x = AFree.left + std::trunc((w - (AChild.FWidth + PL + PR)) / 2);
            w = AChild.FWidth + PL + PR;
        }
        if (AKind != TzfAlign::vaHorzCenter) {
            y = AFree.top + std::trunc((h - (AChild.FHeight + PT + PB)) / 2);
            h = AChild.FHeight + PT + PB;
        }
        break;
    case TzfAlign::vaScale:
        if (FReferenceWidth > 0 && FReferenceHeight > 0 && FWidth > 0 && FHeight > 0) {
            const float sx = FWidth / FReferenceWidth;
            const float sy = FHeight / FReferenceHeight;
            SetPointQuietly(pos, zfPoint(pos.X() * sx, pos.Y() * sy));
            AChild.FWidth *= sx;
            AChild.FHeight *= sy;
            AChild.MatrixChanged();
            AChild.Realign();
        }
        return;
    case TzfAlign::vaFit:
    case TzfAlign::vaFitLeft:
    case TzfAlign::vaFitRight: PlaceFitted(AChild, AKind); return;
    default: break; // vaClient takes the free rectangle and leaves it as it is
    }

    SetPointQuietly(pos, zfPoint(x + PL, y + PT));
    if (w - PL - PR != AChild.FWidth || h - PT - PB != AChild.FHeight) {
        AChild.FWidth = w - PL - PR;
        AChild.FHeight = h - PT - PB;
        AChild.Realign();
    }
    AChild.MatrixChanged();

    // A child whose own layout changed its size hands the difference back
    // to the free rectangle.
    const float dw = w - (AChild.FWidth + PL + PR);
    const float dh = h - (AChild.FHeight + PT + PB);
    if (dw == 0 && dh == 0) return;
    switch (AKind) {
    case TzfAlign::vaTop: AFree.top -= dh; break;
    case TzfAlign::vaBottom: AFree.bottom += dh; break;
    case TzfAlign::vaLeft: AFree.left -= dw; break;
    case TzfAlign::vaRight: AFree.right += dw; break;
    case TzfAlign::vaClient:
        AFree.right += dw;
        AFree.bottom += dh;
        break;
    default: break;
    }
}

// Fits the child's padded box into the parent's whole inner area with its
// aspect kept: shrunk when larger, enlarged when smaller, then centred or
// moved to the left or right edge.
void TzfVisualObject::PlaceFitted(TzfVisualObject& AChild, TzfAlign AKind)
{
    const TzfRect pad = AChild.FPadding->GetRect();
    const float PL = pad.left, PT = pad.top, PR = pad.right, PB = pad.bottom;
    TzfPosition& pos = *AChild.FPosition;
    const TzfRect bounds = FMargins->MarginRect(zfRect(0, 0, FWidth, FHeight));
    TzfRect r = zfRect(pos.X() - PL, pos.Y() - PT, pos.X() + AChild.FWidth + PR, pos.Y() + AChild.FHeight + PB);
    const float ratio = zfFitRect(r, bounds);
    // A box without extent has no ratio to enlarge by (0, or a negative
    // one for a box turned inside out).
    if (ratio > 0 && ratio < 1) {
        r = zfRect(r.left / ratio, r.top / ratio, r.right / ratio, r.bottom / ratio);
        zfRectCenter(r, bounds);
    }
    if (AKind == TzfAlign::vaFitLeft) zfOffsetRect(r, bounds.left - r.left, 0);
    if (AKind == TzfAlign::vaFitRight) zfOffsetRect(r, bounds.right - r.right, 0);
    SetPointQuietly(pos, zfPoint(r.left + PL, r.top + PT));
    AChild.FWidth = zfRectWidth(r) - PL - PR;
    AChild.FHeight = zfRectHeight(r) - PT - PB;
    AChild.MatrixChanged();
    AChild.Realign();
}
