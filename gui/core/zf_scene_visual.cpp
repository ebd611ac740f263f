// zf_scene_visual.cpp - the visual object's geometry, transforms and state:
// construction, the local and absolute matrices, coordinate conversions,
// the cached absolute opacity, enabled state and update rectangle, the
// property setters and the tree hooks. Alignment of children is in
// zf_scene_layout.cpp, painting and effects in zf_scene_visual_paint.cpp,
// hit testing in zf_scene_hittest.cpp, the text caret in zf_scene_caret.cpp
// and input, focus and the tab order in zf_scene_input.cpp.
//
// [SECTION] Hook and enumerations
// [SECTION] Construction
// [SECTION] Geometry
// [SECTION] Caches
// [SECTION] State setters
// [SECTION] Painting
// [SECTION] Tree hooks
// [SECTION] Registration

#include "gui/core/zf_scene_visual.h"

#include "framework/ident_maps.h"
#include "gui/core/zf_scene_anim.h"
#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_scene_canvas.h"
#include "gui/core/zf_scene_host.h"
#include "gui/core/zf_scene_internal.h"
#include "gui/core/zf_scene_intf.h"
#include "gui/core/zf_scene_paint.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------- [SECTION] Hook and enumerations

TzfDesigner* zfDesigner = nullptr;

TzfDesigner::~TzfDesigner()
{
    if (zfDesigner == this) zfDesigner = nullptr;
}

void TzfDesigner::AddScene(IzfScene* AScene)
{
    if (!FScenes) FScenes = std::make_unique<std::vector<IzfScene*>>();
    if (std::find(FScenes->begin(), FScenes->end(), AScene) == FScenes->end()) FScenes->push_back(AScene);
}

void TzfDesigner::RemoveScene(IzfScene* AScene)
{
    if (!FScenes) return;
    FScenes->erase(std::remove(FScenes->begin(), FScenes->end(), AScene), FScenes->end());
    if (FScenes->empty()) FScenes.reset();
}

void TzfDesigner::CallDesignSelect(TzfObject* AObject)
{
    if (!FScenes) return;
    // A copy: selecting may make or free scenes.
    // A freed scene has left the list by then, so each is looked up again
    // before it is called.
    const std::vector<IzfScene*> scenes = *FScenes;
    const auto listed = [this](IzfScene* AScene) {
        return FScenes && std::find(FScenes->begin(), FScenes->end(), AScene) != FScenes->end();
    };
    for (IzfScene* scene : scenes) {
        if (!listed(scene)) continue;
        scene->DoDesignSelect(AObject);
        if (listed(scene)) scene->AddUpdateRect(zfRect(0, 0, 10000, 10000));
    }
}

namespace {
std::vector<std::pair<const void*, std::function<void(TComponent*)>>>& ChangeListeners()
{
    static std::vector<std::pair<const void*, std::function<void(TComponent*)>>> listeners;
    return listeners;
}
} // namespace

void zfSetDesignChangeListener(const void* AKey, std::function<void(TComponent*)> AListener)
{
    auto& listeners = ChangeListeners();
    const auto it = std::find_if(listeners.begin(), listeners.end(), [AKey](const auto& L) { return L.first == AKey; });
    if (it != listeners.end()) listeners.erase(it);
    if (AListener) listeners.emplace_back(AKey, std::move(AListener));
}

void zfDesignModified(TComponent* ADesigner)
{
    if (zfDesigner) zfDesigner->Modified(ADesigner);
    // A listener may take itself or another out while it runs: each key is
    // looked up again before its call.
    std::vector<const void*> keys;
    for (const auto& listener : ChangeListeners()) keys.push_back(listener.first);
    for (const void* key : keys) {
        auto& listeners = ChangeListeners();
        const auto it =
            std::find_if(listeners.begin(), listeners.end(), [key](const auto& L) { return L.first == key; });
        if (it == listeners.end()) continue;
        const auto listener = it->second;
        listener(ADesigner);
    }
}

const TEnumInfo& TzfAlignInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfAlign>(u"TzfAlign", {
        FW_ENUM_ENTRY(TzfAlign, vaNone),
        FW_ENUM_ENTRY(TzfAlign, vaTopLeft),
        FW_ENUM_ENTRY(TzfAlign, vaTopRight),
        FW_ENUM_ENTRY(TzfAlign, vaBottomLeft),
        FW_ENUM_ENTRY(TzfAlign, vaBottomRight),
        FW_ENUM_ENTRY(TzfAlign, vaTop),
        FW_ENUM_ENTRY(TzfAlign, vaLeft),
        FW_ENUM_ENTRY(TzfAlign, vaRight),
        FW_ENUM_ENTRY(TzfAlign, vaBottom),
        FW_ENUM_ENTRY(TzfAlign, vaMostTop),
        FW_ENUM_ENTRY(TzfAlign, vaMostBottom),
        FW_ENUM_ENTRY(TzfAlign, vaMostLeft),
        FW_ENUM_ENTRY(TzfAlign, vaMostRight),
        FW_ENUM_ENTRY(TzfAlign, vaClient),
        FW_ENUM_ENTRY(TzfAlign, vaContents),
        FW_ENUM_ENTRY(TzfAlign, vaCenter),
        FW_ENUM_ENTRY(TzfAlign, vaVertCenter),
        FW_ENUM_ENTRY(TzfAlign, vaHorzCenter),
        FW_ENUM_ENTRY(TzfAlign, vaHorizontal),
        FW_ENUM_ENTRY(TzfAlign, vaVertical),
        FW_ENUM_ENTRY(TzfAlign, vaScale),
        FW_ENUM_ENTRY(TzfAlign, vaFit),
        FW_ENUM_ENTRY(TzfAlign, vaFitLeft),
        FW_ENUM_ENTRY(TzfAlign, vaFitRight),
    });
    return info;
}

const TEnumInfo& TzfDragModeInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfDragMode>(u"TzfDragMode", {
        FW_ENUM_ENTRY(TzfDragMode, zfDragManual),
        FW_ENUM_ENTRY(TzfDragMode, zfDragAutomatic),
        FW_ENUM_ENTRY(TzfDragMode, zfDragLeftAutomatic),
    });
    return info;
}

void TzfVisualObject::SetPointQuietly(TzfPosition& APosition, const TzfPoint& APoint)
{
    TNotifyEvent handler = APosition.OnChanged;
    APosition.OnChanged = TNotifyEvent();
    APosition.SetPoint(APoint);
    APosition.OnChanged = handler;
}

static TzfMatrix TranslationMatrix(float DX, float DY)
{
    TzfMatrix m = IdentityMatrix;
    m.m31 = DX;
    m.m32 = DY;
    return m;
}

// ---------------------------------------------------------------- [SECTION] Construction

// The values every part starts from, shared by the objects that never
// change theirs.
static const TzfBounds& NoBounds()
{
    static const TzfBounds value(zfRect(0, 0, 0, 0));
    return value;
}
static const TzfPosition& DefaultPoint(int AWhich)
{
    static const TzfPosition zero(zfPoint(0, 0)), one(zfPoint(1, 1)), half(zfPoint(0.5f, 0.5f));
    return AWhich == 0 ? zero : AWhich == 1 ? one : half;
}

TzfVisualObject::TzfVisualObject(TComponent* AOwner)
    : TzfObject(AOwner, TVisualTag()), FMargins(NoBounds()), FPadding(NoBounds()),
      FPosition(std::make_unique<TzfPosition>(zfPoint(0, 0))), FScale(DefaultPoint(1)), FSkew(DefaultPoint(0)),
      FRotateCenter(DefaultPoint(2))
{
    FPosition->OnChanged = TNotifyEvent([this](TObject*) { MatrixChanged(); });
}

// Each part made takes its default and tells the object of its changes.
static TzfPosition* MakePoint(TzfLazyPart<TzfPosition>& APart, TzfVisualObject* AObject)
{
    return APart.Make([&] {
        auto part = std::make_unique<TzfPosition>(APart->DefaultPoint());
        part->OnChanged = TNotifyEvent([AObject](TObject*) { AObject->MatrixChanged(); });
        return part;
    });
}

TzfPosition* TzfVisualObject::Scale() const { return MakePoint(FScale, const_cast<TzfVisualObject*>(this)); }

TzfPosition* TzfVisualObject::RotateCenter() const
{
    return MakePoint(FRotateCenter, const_cast<TzfVisualObject*>(this));
}

// The margins or the padding, made with their handler AChanged.
static TzfBounds* MakeBounds(TzfLazyPart<TzfBounds>& APart, TzfVisualObject* AObject, void (TzfVisualObject::*AChanged)())
{
    return APart.Make([&] {
        auto part = std::make_unique<TzfBounds>(zfRect(0, 0, 0, 0));
        part->OnChanged = TNotifyEvent([AObject, AChanged](TObject*) { (AObject->*AChanged)(); });
        return part;
    });
}

TzfBounds* TzfVisualObject::Margins() const
{
    return MakeBounds(FMargins, const_cast<TzfVisualObject*>(this), &TzfVisualObject::MarginsChanged);
}

TzfBounds* TzfVisualObject::Padding() const
{
    return MakeBounds(FPadding, const_cast<TzfVisualObject*>(this), &TzfVisualObject::PaddingChanged);
}

TzfRect TzfVisualObject::MarginsRect() const { return FMargins->GetRect(); }

TzfRect TzfVisualObject::PaddingRect() const { return FPadding->GetRect(); }

TzfVisualObject::~TzfVisualObject()
{
    // Flags callbacks that reach the object from here on (a parent, the
    // host) that it is going.
    SetState(csDestroying, true);
    if (FPopupMenu) RemoveFreeNotification(FPopupMenu);
    FTabList.reset();
    FEffectPictures.clear();
}

// ---------------------------------------------------------------- [SECTION] Geometry

TzfVisualObject* TzfVisualObject::VisualParent() const
{
    if (FPaintToParentSet) return FPaintToParent ? FPaintToParent->GetVisual() : nullptr;
    return Parent() ? Parent()->GetVisual() : nullptr;
}

bool TzfVisualObject::IsDesignTime()
{
    IzfScene* scene = GetScene();
    return scene && scene->GetDesignTime();
}

bool TzfVisualObject::UpdatesEnabled()
{
    IzfScene* scene = GetScene();
    return scene && !scene->GetDisableUpdate();
}

TzfRect TzfVisualObject::GetLocalRect() { return zfRect(0, 0, FWidth, FHeight); }

TzfRect TzfVisualObject::GetBoundsRect() { return zfRect(0, 0, FWidth, FHeight); }

TzfRect TzfVisualObject::GetClipRect() { return zfRect(0, 0, FWidth, FHeight); }

TzfRect TzfVisualObject::GetParentedRect()
{
    TzfRect r = GetLocalRect();
    return zfOffsetRect(r, FPosition->X(), FPosition->Y());
}

TzfRect TzfVisualObject::GetAbsoluteRect()
{
    return zfNormalizeRect({LocalToAbsolute(zfPoint(0, 0)), LocalToAbsolute(zfPoint(FWidth, 0)),
                            LocalToAbsolute(zfPoint(FWidth, FHeight)), LocalToAbsolute(zfPoint(0, FHeight))});
}

TzfRect TzfVisualObject::GetChildrenRect()
{
    TzfRect r = GetAbsoluteRect();
    if (FClipChildren) return r;
    for (int i = 0; i < GetChildrenCount(); ++i) {
        TzfVisualObject* child = GetChild(i)->GetVisual();
        if (child && child->FVisible) r = zfUnionRect(r, child->GetChildrenRect());
    }
    return r;
}

TzfMatrix TzfVisualObject::GetChildrenMatrix() { return IdentityMatrix; }

TzfMatrix TzfVisualObject::GetAbsoluteMatrix()
{
    if (!FMatrixChanged) return FAbsoluteMatrix;
    const TzfMatrix before = FAbsoluteMatrix;
    if (TzfVisualObject* parent = VisualParent())
        FAbsoluteMatrix = zfMatrixMultiply(zfMatrixMultiply(FLocalMatrix, parent->GetChildrenMatrix()),
                                           parent->GetAbsoluteMatrix());
    else
        FAbsoluteMatrix = FLocalMatrix; // a root's local coordinates are the host's
    FMatrixChanged = false;
    // Marked stale by a realignment that put everything back where it was
    // (a list box's bars and parts when a row is added out of sight): the
    // object has not moved, and its area asks for nothing. The first matrix
    // (all zeros before) always differs.
    if (std::memcmp(&before, &FAbsoluteMatrix, sizeof before) == 0) return FAbsoluteMatrix;
    if (!FInPaintTo) {
        FEffectsChanged = true;
        if (FComputingUpdateRect)
            FMatrixRepaintOwed = true;
        else if (UpdatesEnabled())
            Repaint();
    }
    return FAbsoluteMatrix;
}

TzfMatrix TzfVisualObject::GetInvertAbsoluteMatrix()
{
    TzfMatrix m = GetAbsoluteMatrix();
    zfInvertMatrix(m);
    return m;
}

TzfPoint TzfVisualObject::LocalToAbsolute(const TzfPoint& P)
{
    return zfPointFromVector(zfVectorTransform(zfVector(P, 1), GetAbsoluteMatrix()));
}

TzfPoint TzfVisualObject::AbsoluteToLocal(const TzfPoint& P)
{
    return zfPointFromVector(zfVectorTransform(zfVector(P, 1), GetInvertAbsoluteMatrix()));
}

TzfVector TzfVisualObject::LocalToAbsoluteVector(const TzfVector& V)
{
    return zfVectorTransform(zfVector(V.x, V.y, 0), GetAbsoluteMatrix());
}

TzfVector TzfVisualObject::AbsoluteToLocalVector(const TzfVector& V)
{
    return zfVectorTransform(zfVector(V.x, V.y, 0), GetInvertAbsoluteMatrix());
}

float TzfVisualObject::GetAbsoluteWidth() { return LocalToAbsoluteVector(zfVector(FWidth, FHeight, 0)).x; }

float TzfVisualObject::GetAbsoluteHeight() { return LocalToAbsoluteVector(zfVector(FWidth, FHeight, 0)).y; }

TzfPoint TzfVisualObject::GetAbsoluteScale()
{
    TzfPoint s = FScale->GetPoint();
    for (TzfVisualObject* a = VisualParent(); a; a = a->VisualParent()) {
        s.x *= a->FScale->X();
        s.y *= a->FScale->Y();
    }
    return s;
}

void TzfVisualObject::MatrixChanged()
{
    const bool repaint = UpdatesEnabled() && !FInPaintTo;
    if (repaint) Repaint(); // the old area

    TzfMatrix m = IdentityMatrix;
    m.m11 = FScale->X();
    m.m22 = FScale->Y();
    m.m31 = FPosition->X();
    m.m32 = FPosition->Y();
    if (FRotateAngle != 0) {
        // About the centre in unscaled units: rotation comes before scaling
        // and translation.
        const float cx = FRotateCenter->X() * FWidth;
        const float cy = FRotateCenter->Y() * FHeight;
        const TzfMatrix rotation = zfCreateRotationMatrix(zfDegToRad(FRotateAngle));
        m = zfMatrixMultiply(
            zfMatrixMultiply(zfMatrixMultiply(TranslationMatrix(-cx, -cy), rotation), TranslationMatrix(cx, cy)), m);
    }
    FLocalMatrix = m;
    RecalcAbsolute();
    RecalcUpdateRect();

    if (UpdatesEnabled() && !FInPaintTo) Repaint(); // the new area
}

void TzfVisualObject::StoreWidth(float AValue)
{
    if (AValue < 0 && IsDesignTime()) {
        FWidth = -AValue;
        Scale()->SetX(-FScale->X());
    } else {
        FWidth = AValue;
    }
}

void TzfVisualObject::StoreHeight(float AValue)
{
    if (AValue < 0 && IsDesignTime()) {
        FHeight = -AValue;
        Scale()->SetY(-FScale->Y());
    } else {
        FHeight = AValue;
    }
}

// The matrix is not rebuilt: a rotated object keeps its rotation centre
// until the next MatrixChanged.
void TzfVisualObject::SetWidth(float AValue)
{
    if (FWidth == AValue) return;
    Repaint();
    StoreWidth(AValue);
    SizeChanged();
}

void TzfVisualObject::SetHeight(float AValue)
{
    if (FHeight == AValue) return;
    Repaint();
    StoreHeight(AValue);
    SizeChanged();
}

void TzfVisualObject::SizeChanged()
{
    // Outside a scene too: a control built and sized before it joins one
    // would keep its style laid out at its first size.
    if (IsLoading()) return;
    RecalcUpdateRect();
    if (TzfVisualObject* parent = VisualParent())
        if (FAlign != TzfAlign::vaNone || parent->RealignsOnEveryChildSize()) parent->Realign();
    if (GetChildrenCount() > 0) Realign();
    // The old area was asked for before the change; a grown object needs
    // its new one too.
    Repaint();
}

void TzfVisualObject::SetBounds(float X, float Y, float AWidth, float AHeight)
{
    Repaint();
    bool resized = false;
    if (FHeight != AHeight) {
        StoreHeight(AHeight);
        resized = true;
    }
    if (FWidth != AWidth) {
        StoreWidth(AWidth);
        resized = true;
    }
    if (X != FPosition->X() || Y != FPosition->Y()) {
        SetPointQuietly(*FPosition, zfPoint(X, Y));
        MatrixChanged();
    }
    if (IsLoading() || !resized) return;
    TzfVisualObject* parent = VisualParent();
    if (parent && FAlign != TzfAlign::vaNone) parent->Realign();
    if (GetChildrenCount() > 0) Realign();
    RecalcUpdateRect();
    Repaint(); // the new area
}

void TzfVisualObject::SetSizeWithoutChange(float AWidth, float AHeight)
{
    FWidth = FReferenceWidth = AWidth;
    FHeight = FReferenceHeight = AHeight;
}

void TzfVisualObject::SetReferenceSize(float AWidth, float AHeight)
{
    FReferenceWidth = AWidth;
    FReferenceHeight = AHeight;
}

void TzfVisualObject::SetBoundsRect(const TzfRect& R)
{
    Repaint();
    FWidth = zfRectWidth(R);
    FHeight = zfRectHeight(R);
    TzfPoint c = LocalToAbsolute(
        zfPoint(FRotateCenter->X() * FWidth + R.left, FRotateCenter->Y() * FHeight + R.top));
    if (TzfVisualObject* parent = VisualParent()) c = parent->AbsoluteToLocal(c);
    TzfPoint p;
    p.x = c.x - FScale->X() * FRotateCenter->X() * FWidth;
    p.y = c.y - FScale->Y() * FRotateCenter->Y() * FHeight;
    SetPointQuietly(*FPosition, p);
    TzfPoint scale = FScale->GetPoint();
    if (FWidth < 0) {
        FWidth = -FWidth;
        scale.x = -scale.x;
    }
    if (FHeight < 0) {
        FHeight = -FHeight;
        scale.y = -scale.y;
    }
    SetPointQuietly(*Scale(), scale);
    MatrixChanged();
    Realign();
}

// ---------------------------------------------------------------- [SECTION] Caches

namespace {
std::uint64_t StaleMarksCount = 0;
} // namespace

std::uint64_t zfStaleMarks() { return StaleMarksCount; }

// A matrix is computed only after its parent's (GetAbsoluteMatrix asks the
// parent first), so below a stale matrix every matrix is stale already and
// the walk stops there: a tree's row moved down with 25,000 collapsed rows
// under it, none of them computed since they were hidden, marks only its
// own children.
void TzfVisualObject::RecalcAbsolute()
{
    if (FMatrixChanged) return;
    FMatrixChanged = true;
    ++StaleMarksCount;
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (TzfVisualObject* child = GetChild(i)->GetVisual()) child->RecalcAbsolute();
}

void TzfVisualObject::RecalcAbsoluteNow()
{
    GetAbsoluteMatrix();
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (TzfVisualObject* child = GetChild(i)->GetVisual()) child->RecalcAbsoluteNow();
}

void TzfVisualObject::RecalcOpacity()
{
    FOpacityChanged = true;
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (TzfVisualObject* child = GetChild(i)->GetVisual()) child->RecalcOpacity();
}

void TzfVisualObject::RecalcEnabled()
{
    FEnabledChanged = true;
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (TzfVisualObject* child = GetChild(i)->GetVisual()) child->RecalcEnabled();
}

// Every rectangle that contains this one is marked too.
void TzfVisualObject::RecalcUpdateRect()
{
    for (TzfVisualObject* a = VisualParent(); a; a = a->VisualParent()) a->FUpdateRectChanged = true;
    MarkUpdateRectSubtree();
}

// A rectangle is computed on its own, before or after its parent's, so the
// object's own flag says nothing of its descendants; FSubtreeAreasStale
// does: set here on the object and everything below it, and cleared on an
// object and its ancestors when its rectangle is computed (GetUpdateRect).
// A subtree marked and not computed since is passed by: a tree's row moved
// with 25,000 collapsed rows under it is not walked again at every move.
void TzfVisualObject::MarkUpdateRectSubtree()
{
    FUpdateRectChanged = true;
    if (FSubtreeAreasStale) return;
    FSubtreeAreasStale = true;
    ++StaleMarksCount;
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (TzfVisualObject* child = GetChild(i)->GetVisual()) child->MarkUpdateRectSubtree();
}

float TzfVisualObject::GetAbsoluteOpacity()
{
    if (!FOpacityChanged) return FAbsoluteOpacity;
    TzfVisualObject* parent = VisualParent();
    float opacity = parent ? parent->GetAbsoluteOpacity() * FOpacity : FOpacity;
    if (!GetAbsoluteEnabled()) {
        // Disabled objects fade, one step per disabled level, except at the
        // top of the scene.
        IzfScene* scene = GetScene();
        if (scene && scene->GetRoot() != this && (!Parent() || scene->GetRoot() != Parent())) opacity *= 0.8f;
    }
    FAbsoluteOpacity = opacity;
    FOpacityChanged = false;
    return FAbsoluteOpacity;
}

bool TzfVisualObject::GetAbsoluteEnabled()
{
    if (!FEnabledChanged) return FAbsoluteEnabled;
    TzfVisualObject* parent = VisualParent();
    FAbsoluteEnabled = (parent && !parent->GetAbsoluteEnabled()) ? false : FEnabled;
    FEnabledChanged = false;
    if (!FAbsoluteEnabled && FCanFocused && FIsFocused)
        if (IzfScene* scene = GetScene()) scene->SetFocused(nullptr);
    return FAbsoluteEnabled;
}

TzfRect TzfVisualObject::GetUpdateRect()
{
    if (!FUpdateRectChanged) return FUpdateRect;
    // The flag goes first: what is asked below may ask for this rectangle
    // again and then takes the cached one.
    FUpdateRectChanged = false;
    // This rectangle is current now: neither this subtree nor any above it
    // is wholly stale. Every object marked has its subtree marked, so the
    // first ancestor found unmarked has none marked above it.
    for (TzfVisualObject* a = this; a && a->FSubtreeAreasStale; a = a->VisualParent()) a->FSubtreeAreasStale = false;
    ComputeUpdateRect();
    // A matrix brought up to date on the way owes a repaint of the new
    // area, which is known only now (asked for on the way, it was the old
    // one), and which is nothing when an ancestor clips it all away: the
    // first paint of a long list computes every row's matrix.
    if (FMatrixRepaintOwed) {
        FMatrixRepaintOwed = false;
        Repaint();
    }
    return FUpdateRect;
}

void TzfVisualObject::ComputeUpdateRect()
{
    FComputingUpdateRect = true;
    FUpdateRect = GetAbsoluteRect();
    FComputingUpdateRect = false;
    FClippedOut = false;
    if (!UpdatesEnabled() || IsLoading()) return;

    for (TzfVisualObject* a = VisualParent(); a; a = a->VisualParent())
        if (a->FClipChildren) {
            const TzfRect clip = a->GetUpdateRect();
            TzfRect r = FUpdateRect;
            if (!zfIntersectRect(FUpdateRect, r, clip) || a->FClippedOut) FClippedOut = true;
        }

    IzfScene* scene = GetScene();
    if (FCanFocused && FIsFocused) zfInflateRect(FUpdateRect, 5, 5);
    if (scene && scene->GetSelected() == this) {
        zfInflateRect(FUpdateRect, 4, 4);
        FUpdateRect.top -= 13;
    }
    if (scene && scene->GetDesignPlaceObject() == this) {
        zfInflateRect(FUpdateRect, 1, 1);
        FUpdateRect.top -= 20;
        if (zfRectWidth(FUpdateRect) < 160) FUpdateRect.right = FUpdateRect.left + 160;
    }

    if (HasEffect() && !FClipChildren) {
        const TzfRect e = GetEffectsRect();
        FUpdateRect = zfUnionRect(FUpdateRect,
                                  zfNormalizeRect({LocalToAbsolute(zfPoint(e.left, e.top)),
                                                   LocalToAbsolute(zfPoint(e.right, e.top)),
                                                   LocalToAbsolute(zfPoint(e.right, e.bottom)),
                                                   LocalToAbsolute(zfPoint(e.left, e.bottom))}));
    }
    // A hidden child draws nothing (outside design time, where it is
    // drawn): its area would only widen every repaint of this object, as a
    // style's part for the other orientation widens a progress bar's.
    if (!FClipChildren) {
        const bool design = IsDesignTime();
        for (int i = 0; i < GetChildrenCount(); ++i)
            if (TzfVisualObject* child = GetChild(i)->GetVisual(); child && (child->FVisible || design))
                FUpdateRect = zfUnionRect(FUpdateRect, child->GetUpdateRect());
    }
}

void TzfVisualObject::Repaint()
{
    IzfScene* scene = GetScene();
    const bool design = scene && scene->GetDesignTime();
    if (!design && !FVisible) return;
    if (!scene || (design && FDesignHide) || scene->GetDisableUpdate()) return;
    if (design || CheckParentVisible()) {
        const TzfRect area = GetUpdateRect();
        // Wholly outside an ancestor that clips: nothing of this object or
        // below it can show, and a long list's rows out of sight would
        // each ask the window system for a rectangle.
        if (FClippedOut && !design) return;
        scene->AddUpdateRect(area);
        AncestorEffectsChanged();
    }
}

bool TzfVisualObject::CheckParentVisible()
{
    for (TzfVisualObject* o = this; o; o = o->VisualParent())
        if (!o->FVisible) return false;
    return true;
}

// ---------------------------------------------------------------- [SECTION] State setters

void TzfVisualObject::SetEnabled(bool AValue)
{
    if (FEnabled == AValue) return;
    FEnabled = AValue;
    RecalcEnabled();
    RecalcOpacity();
    Repaint();
    // The focus, the mouse and the drop-downs leave a control disabled
    // with this object.
    if (!FEnabled && !IsLoading())
        if (IzfScene* scene = GetScene()) zfInputLeavesUnseen(*scene);
}

void TzfVisualObject::SetClipChildren(bool AValue)
{
    if (FClipChildren == AValue) return;
    // Clipping changes the area of the object and of everything below it:
    // what stuck out goes, or comes back.
    Repaint();
    FClipChildren = AValue;
    RecalcUpdateRect();
    Repaint();
}

void TzfVisualObject::SetAlign(TzfAlign AValue)
{
    if (FAlign == AValue) return;
    FAlign = AValue;
    if (TzfVisualObject* parent = VisualParent(); parent && !IsLoading()) parent->Realign();
}

void TzfVisualObject::SetVisible(bool AValue)
{
    if (FVisible == AValue) return;
    // The host's update switch holds here too: while updates are off no
    // area is reported, whether it appears or goes.
    // Nor is one reported under a hidden ancestor: nothing of it shows
    // (a hidden page's control binding its style hides and shows parts);
    // the designer draws hidden objects, and there it is reported, as a
    // repaint is.
    TzfVisualObject* above = VisualParent();
    const bool designing = GetScene() && GetScene()->GetDesignTime();
    const bool seen = !above || designing || above->CheckParentVisible();
    if (FVisible && seen && UpdatesEnabled()) GetScene()->AddUpdateRect(GetUpdateRect()); // the old area
    FVisible = AValue;
    // The ancestors' areas count only visible children.
    RecalcUpdateRect();
    if (!IsLoading())
        if (TzfVisualObject* parent = VisualParent(); parent && FAlign != TzfAlign::vaNone) parent->Realign();
    if (FVisible) {
        if (seen && UpdatesEnabled()) GetScene()->AddUpdateRect(GetUpdateRect());
        StartTriggerAnimation(this, "IsVisible");
    } else if (!IsLoading()) {
        // The focus leaves a control hidden with this object: a text box in
        // a layout hidden or a tab page left takes no more typing; nor does
        // a held button go on clicking, or a drop-down on choosing.
        if (IzfScene* scene = GetScene()) zfInputLeavesUnseen(*scene);
    }
}

void TzfVisualObject::SetRotateAngle(float AValue)
{
    if (FRotateAngle == AValue) return;
    FRotateAngle = zfNormalizeAngle(AValue);
    MatrixChanged();
}

void TzfVisualObject::SetOpacity(float AValue)
{
    if (FOpacity == AValue || std::isnan(AValue)) return;
    FOpacity = std::min(1.0f, std::max(0.0f, AValue));
    RecalcOpacity();
    Repaint();
}

void TzfVisualObject::Lock()
{
    FLocked = true;
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (TzfVisualObject* child = GetChild(i)->GetVisual()) child->Lock();
}

void TzfVisualObject::SetDesignHide(bool AValue)
{
    if (FDesignHide == AValue) return;
    FDesignHide = AValue;
    IzfScene* scene = GetScene();
    if (!scene || !scene->GetDesignTime() || !Parent()) return;
    // Hiding the selected object hands the selection to its parent.
    if (AValue && scene->GetSelected() == this && zfDesigner)
        zfDesigner->SelectObject(scene->GetOwner(), Parent(), nullptr, 0);
    if (TzfVisualObject* parent = VisualParent()) parent->Repaint();
}

void TzfVisualObject::UpdateDesignHide(bool AValue)
{
    FDesignHide = AValue;
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (TzfVisualObject* child = GetChild(i)->GetVisual()) child->UpdateDesignHide(AValue);
}

void TzfVisualObject::SetCursor(std::int16_t AValue)
{
    if (FCursor != AValue) FCursor = AValue;
}

bool TzfVisualObject::SetCursorValue(std::int32_t AValue)
{
    if (AValue < std::numeric_limits<std::int16_t>::min() || AValue > std::numeric_limits<std::int16_t>::max())
        return false;
    SetCursor(static_cast<std::int16_t>(AValue));
    return true;
}

void TzfVisualObject::SetPopupMenu(TPopupMenu* AValue)
{
    if (FPopupMenu == AValue) return;
    if (FPopupMenu) RemoveFreeNotification(FPopupMenu);
    FPopupMenu = AValue;
    if (FPopupMenu) FreeNotification(FPopupMenu);
}

void TzfVisualObject::SetTempCanvas(TzfCanvas* ACanvas)
{
    FTempCanvas = ACanvas;
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (TzfVisualObject* child = GetChild(i)->GetVisual()) child->SetTempCanvas(ACanvas);
}

TzfCanvas* TzfVisualObject::GetCanvas()
{
    if (FTempCanvas) return FTempCanvas;
    IzfScene* scene = GetScene();
    return scene ? scene->GetCanvas() : nullptr;
}

void TzfVisualObject::MarginsChanged() { Realign(); }

void TzfVisualObject::PaddingChanged()
{
    if (TzfVisualObject* parent = VisualParent()) parent->Realign();
}

void TzfVisualObject::DesignSelect() {}

void TzfVisualObject::DesignClick() {}

void TzfVisualObject::DesignInsert() {}

// ---------------------------------------------------------------- [SECTION] Painting

namespace {
std::uint64_t StyleVisitsCount = 0;
} // namespace

std::uint64_t zfStyleVisits() { return StyleVisitsCount; }

void TzfVisualObject::ApplyResource()
{
    // Every child reached counts, also one that passes itself by.
    StyleVisitsCount += static_cast<std::uint64_t>(GetChildrenCount());
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (TzfVisualObject* child = GetChild(i)->GetVisual()) child->ApplyResource();
}

void TzfVisualObject::BeforePaint() {}

void TzfVisualObject::Paint() {}

void TzfVisualObject::AfterPaint() {}

// ---------------------------------------------------------------- [SECTION] Tree hooks

void TzfVisualObject::AddObject(TzfObject* AObject)
{
    if (!AObject) return;
    TzfObject::AddObject(AObject);
    TzfVisualObject* child = AObject->GetVisual();
    if (!IsLoading()) {
        // This object's area and its ancestors' are stale; the children it
        // had keep theirs (the new one's was marked as it came), so a list
        // gaining its 100,000th item does not mark the other 99,999.
        for (TzfVisualObject* a = this; a; a = a->VisualParent()) a->FUpdateRectChanged = true;
        if (HasEffect()) {
            FEffectsChanged = true;
            Repaint();
        }
        if (child && child->FAlign != TzfAlign::vaNone) Realign();
    }
    if (child) {
        if (!FTabList) FTabList = std::make_unique<std::vector<TzfVisualObject*>>();
        FTabList->push_back(child);
    }
}

void TzfVisualObject::RemoveObject(TzfObject* AObject)
{
    if (!AObject) return;
    // By address only: the object may be half destroyed already. Searched
    // from the end, where a list being emptied finds it at once.
    if (FTabList) {
        auto& tabs = *FTabList;
        for (size_t i = tabs.size(); i-- > 0;)
            if (static_cast<TzfObject*>(tabs[i]) == AObject) {
                tabs.erase(tabs.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    }
    TzfObject::RemoveObject(AObject);
}

void TzfVisualObject::DeleteChildren()
{
    TzfObject::DeleteChildren();
    FCaret = nullptr; // a child, freed with the others
    FCaretAnimation = nullptr; // the caret's child
    FTabList.reset();
}

void TzfVisualObject::Loaded()
{
    TzfObject::Loaded();
    FReferenceWidth = FWidth;
    FReferenceHeight = FHeight;
    MatrixChanged();
    if (GetChildrenCount() > 0) Realign();
    FixupTabList();
}

void TzfVisualObject::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfObject::Notification(AComponent, AOperation);
    if (AOperation != TOperation::opRemove || !AComponent) return;
    if (AComponent == static_cast<TComponent*>(FPopupMenu)) FPopupMenu = nullptr;
    // The caret and its animation are owned here: whoever frees them, the
    // owner is told.
    if (AComponent == static_cast<TComponent*>(FCaret)) FCaret = nullptr;
    if (AComponent == static_cast<TComponent*>(FCaretAnimation)) FCaretAnimation = nullptr;
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfSceneVisual(TClassRegistry& ARegistry)
{
    using V = TzfVisualObject;
    auto c = ARegistry.AddClass<V, TzfObject>(u"TzfVisualObject", u"Objects");
    // Run-time state: readable, never written to streams.
    c.ReadOnlyProperty(u"IsMouseOver", &V::IsMouseOver);
    c.ReadOnlyProperty(u"IsDragOver", &V::IsDragOver);
    c.ReadOnlyProperty(u"IsFocused", &V::IsFocused);
    c.ReadOnlyProperty(u"IsVisible", &V::Visible);
    c.Property(u"Align", &V::Align, &V::SetAlign, TzfAlignInfo()).Default(TzfAlign::vaNone);
    // Written by name through the cursor map ("crHandPoint").
    c.Property(u"Cursor", &V::CursorValue, &V::SetCursorValue, CursorIdents()).Default(crDefault);
    c.Property(u"DragMode", &V::DragMode, &V::SetDragMode, TzfDragModeInfo()).Default(TzfDragMode::zfDragManual);
    c.Property(u"DragDisableHighlight", &V::DragDisableHighlight, &V::SetDragDisableHighlight).Default(false);
    c.Property(u"Enabled", &V::Enabled, &V::SetEnabled).Default(true);
    c.SubObject(u"Position", &V::Position);
    c.Property(u"RotateAngle", &V::RotateAngle, &V::SetRotateAngle);
    c.SubObject(u"RotateCenter", &V::RotateCenter);
    c.Property(u"Locked", &V::Locked, &V::SetLocked).Default(false);
    c.Property(u"Width", &V::Width, &V::SetWidth);
    c.Property(u"Height", &V::Height, &V::SetHeight);
    c.SubObject(u"Margins", &V::Margins);
    c.SubObject(u"Padding", &V::Padding);
    c.Property(u"Opacity", &V::Opacity, &V::SetOpacity).StoredWhen([](const V& A) { return A.isOpacityStored(); });
    c.Property(u"ClipChildren", &V::ClipChildren, &V::SetClipChildren).Default(false);
    c.Property(u"ClipParent", &V::ClipParent, &V::SetClipParent).Default(false);
    c.Property(u"HitTest", &V::HitTest, &V::SetHitTest).Default(true);
    c.Property(u"Hint", &V::Hint, &V::SetHint);
    c.Property(u"ShowHint", &V::ShowHint, &V::SetShowHint).Default(false);
    c.Property(u"CanClipped", &V::CanClipped, &V::SetCanClipped).Default(true);
    c.Property(u"PopupMenu", &V::PopupMenu, &V::SetPopupMenu);
    c.SubObject(u"Scale", &V::Scale);
    c.Property(u"Visible", &V::Visible, &V::SetVisible).Default(true);
    c.Property(u"DesignHide", &V::DesignHide, &V::SetDesignHide).Default(false);
    c.Event(u"OnDragEnter", &V::OnDragEnter);
    c.Event(u"OnDragLeave", &V::OnDragLeave);
    c.Event(u"OnDragStart", &V::OnDragStart);
    c.Event(u"OnDragOver", &V::OnDragOver);
    c.Event(u"OnDragDrop", &V::OnDragDrop);
    c.Event(u"OnKeyDown", &V::OnKeyDown);
    c.Event(u"OnKeyUp", &V::OnKeyUp);
    c.Event(u"OnClick", &V::OnClick);
    c.Event(u"OnDblClick", &V::OnDblClick);
    c.Event(u"OnMouseDown", &V::OnMouseDown);
    c.Event(u"OnMouseMove", &V::OnMouseMove);
    c.Event(u"OnMouseUp", &V::OnMouseUp);
    c.Event(u"OnMouseWheel", &V::OnMouseWheel);
    c.Event(u"OnMouseEnter", &V::OnMouseEnter);
    c.Event(u"OnMouseLeave", &V::OnMouseLeave);
    c.Event(u"OnPaint", &V::OnPaint);

    auto control = ARegistry.AddClass<TzfControl, V>(u"TzfControl", u"Controls");
    control.Property(u"Resource", &TzfControl::Resource, &TzfControl::SetResource);
    control.Property(u"TabOrder", &TzfControl::GetTabOrder, &TzfControl::SetTabOrder).Default(-1);

    ARegistry.AddClass<TzfContent, V>(u"TzfContent", u"Objects");

    auto effect = ARegistry.AddClass<TzfEffect, TzfObject>(u"TzfEffect", u"Effects");
    effect.Property(u"Trigger", &TzfEffect::Trigger, &TzfEffect::SetTrigger);
    effect.Property(u"Enabled", &TzfEffect::Enabled, &TzfEffect::SetEnabled).Default(true);
}
