// zf_scene_visual_paint.cpp - painting a tree of visual objects and their
// bitmap effects: the walk over the children with its per-child decisions
// (visibility, clipping, the host's dirty rectangles), the effect pass with
// its cached pictures, painting a subtree into another canvas, the effect
// base class, and the search for an opaque object that hides a rectangle.
//
// [SECTION] Helpers
// [SECTION] Painting children
// [SECTION] What an opaque object hides
// [SECTION] Effects of an object
// [SECTION] Painting elsewhere
// [SECTION] The effect base
// [SECTION] Design frame

#include "gui/core/zf_scene_visual.h"

#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_scene_canvas.h"
#include "gui/core/zf_scene_intf.h"
#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

// ---------------------------------------------------------------- [SECTION] Helpers

namespace {

// ARGB.
constexpr TzfColor kSelectedOutline = 0xB200CC5Au;
constexpr TzfColor kDragOverOutline = 0xB2005ACCu;

// An effect picture larger than this is made at a lower resolution: a
// scaled-up object must not make us allocate without bound.
constexpr double kMaxEffectSide = 8192;
constexpr double kMaxEffectPixels = 16777216; // 64 MiB of pixels

TzfEffect* EnabledEffect(TzfObject* AChild)
{
    auto* effect = dynamic_cast<TzfEffect*>(AChild);
    return effect && effect->Enabled() ? effect : nullptr;
}

// The frame drawn around a child, one unit inside its edges.
void DrawOutline(TzfCanvas& ACanvas, TzfVisualObject& AObject, TzfColor AColor, float AThickness,
                 TzfStrokeDash ADash)
{
    TzfCanvasStateSaver saver(ACanvas);
    ACanvas.SetMatrix(AObject.GetAbsoluteMatrix());
    ACanvas.Stroke()->SetStyle(TzfBrushStyle::zfBrushSolid);
    ACanvas.Stroke()->SetSolidColor(AColor);
    ACanvas.SetStrokeThickness(AThickness);
    ACanvas.SetStrokeCap(TzfStrokeCap::zfCapFlat);
    ACanvas.SetStrokeJoin(TzfStrokeJoin::zfJoinMiter);
    ACanvas.SetStrokeDash(ADash);
    ACanvas.DrawRect(zfRect(1, 1, AObject.Width() - 1, AObject.Height() - 1), 1, 1, AllCorners, 1,
                     TzfCornerType::zfCornerRound);
}

// Whether the child's area, with everything below it, meets a dirty
// rectangle of the frame being painted.
bool MustBeDrawn(IzfScene& AScene, TzfVisualObject& AChild, bool ADesign)
{
    if (ADesign || AChild.InPaintTo()) return true;
    const TzfRect area = zfUnionRect(AChild.GetUpdateRect(), AChild.GetChildrenRect());
    const int count = AScene.GetUpdateRectsCount();
    for (int i = 0; i < count; ++i)
        if (zfIntersectRect(area, AScene.GetUpdateRect(i))) return true;
    return false;
}

// Draws one child that must be drawn: clipped to the parent when asked,
// effects under it, its own picture (with the area of a ClipParent child
// cut out), its children, OnPaint, then the outlines. False when a handler
// (OnPaint of the child or of anything below it) freed the child or the
// parent: the walk over the children ends, and the parent's own caller
// learns the same of it, so the failure climbs level by level to the
// first object whose parent and itself still live.
bool PaintChild(TzfVisualObject& AParent, TzfVisualObject& AChild, TzfCanvas& ACanvas, IzfScene& AScene)
{
    TzfObjectWatch parent(&AParent), child(&AChild);
    std::optional<TzfCanvasStateSaver> clipToParent;
    if (AParent.ClipChildren() && AChild.CanClipped()) {
        clipToParent.emplace(ACanvas);
        ACanvas.SetMatrix(AParent.GetAbsoluteMatrix());
        ACanvas.IntersectClipRect(AParent.GetClipRect());
    }
    ACanvas.SetMatrix(AChild.GetAbsoluteMatrix());
    AChild.BeforePaint();
    if (!AChild.HasAfterPaintEffect()) {
        // Making an effect picture paints the subtree, OnPaint included.
        AChild.ApplyEffect();
        if (!parent.Alive() || !child.Alive()) return false;
    }

    ACanvas.SetMatrix(AChild.GetAbsoluteMatrix());
    if (!AChild.HasDisablePaintEffect()) {
        zfPaintOwnPicture(AChild, ACanvas, AScene);
        if (!parent.Alive() || !child.Alive()) return false;
        AChild.PaintChildren();
        if (!parent.Alive() || !child.Alive()) return false;
        if (AChild.OnPaint) {
            ACanvas.SetMatrix(AChild.GetAbsoluteMatrix());
            AChild.OnPaint(&AChild, &ACanvas, AChild.GetLocalRect());
            if (!parent.Alive() || !child.Alive()) return false;
        }
    }
    AChild.AfterPaint();

    if (zfDesigner && AParent.Owner() && &AChild != AScene.GetSelected()
        && zfDesigner->IsSelected(AScene.GetOwner(), &AChild))
        DrawOutline(ACanvas, AChild, kSelectedOutline, 1, TzfStrokeDash::zfDashDash);
    if (AChild.IsDragOver() && !AChild.DragDisableHighlight())
        DrawOutline(ACanvas, AChild, kDragOverOutline, 3, TzfStrokeDash::zfDashSolid);
    return true;
}

// The scale from local units to the pixels of an effect picture that
// covers ALocal, and the picture's size. The sign of the object's scale is
// dropped: a mirrored object's picture is mirrored by its matrix when it is
// drawn. A picture beyond the limits is made at a lower resolution. False
// when the picture would cover nothing or the numbers are not finite (an
// object scaled to nothing has no picture, and no inverse scale).
bool EffectPixelScale(const TzfRect& ALocal, const TzfPoint& AScale, TzfPoint& APixelScale, std::int32_t& AWidth,
                      std::int32_t& AHeight)
{
    double sx = std::fabs(static_cast<double>(AScale.x));
    double sy = std::fabs(static_cast<double>(AScale.y));
    double w = (static_cast<double>(ALocal.right) - ALocal.left) * sx;
    double h = (static_cast<double>(ALocal.bottom) - ALocal.top) * sy;
    if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h)) return false;
    double f = 1;
    if (w > kMaxEffectSide) f = std::min(f, kMaxEffectSide / w);
    if (h > kMaxEffectSide) f = std::min(f, kMaxEffectSide / h);
    if (w * h * f * f > kMaxEffectPixels) f = std::min(f, std::sqrt(kMaxEffectPixels / (w * h)));
    sx *= f;
    sy *= f;
    w *= f;
    h *= f;
    APixelScale = zfPoint(static_cast<float>(sx), static_cast<float>(sy));
    if (!(APixelScale.x > 0 && APixelScale.y > 0)) return false;
    // Within 1..kMaxEffectSide now; a picture smaller than a pixel gets one.
    AWidth = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::min(w, kMaxEffectSide)));
    AHeight = std::max<std::int32_t>(1, static_cast<std::int32_t>(std::min(h, kMaxEffectSide)));
    return true;
}

// Ends a scene begun on a canvas on every way out.
class TSceneEnder {
public:
    explicit TSceneEnder(TzfCanvas& ACanvas) : FCanvas(ACanvas) {}
    ~TSceneEnder() { FCanvas.EndScene(); }
    TSceneEnder(const TSceneEnder&) = delete;
    TSceneEnder& operator=(const TSceneEnder&) = delete;

private:
    TzfCanvas& FCanvas;
};

// The full pass of one effect: the object painted off-screen into ABitmap
// (made or resized as needed), the effect's processing, and the result
// drawn on ACanvas in the object's matrix. False when an OnPaint in the
// subtree freed the object (alone or with an ancestor) or the effect;
// neither is touched afterwards. The caller keeps ABitmap out of the object
// while this runs, so the picture's canvas outlives a freed object until
// the painting into it has unwound.
// The key of an alpha-only effect's picture: the effect's revision, the
// picture's size and scale, and every alpha byte of the object's picture
// (FNV-1a). Never 0, which stands for "not reusable".
std::uint64_t AlphaKey(const TzfEffect& AEffect, const TzfBitmap& ASource, float AScale)
{
    std::uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](std::uint64_t AValue) {
        for (int i = 0; i < 8; ++i) {
            h ^= (AValue >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    std::uint32_t scaleBits = 0;
    std::memcpy(&scaleBits, &AScale, sizeof scaleBits);
    mix(AEffect.Revision());
    mix(static_cast<std::uint64_t>(ASource.Width()) << 32 | static_cast<std::uint32_t>(ASource.Height()));
    mix(scaleBits);
    const TzfColor* bits = ASource.Bits();
    const size_t count = static_cast<size_t>(ASource.Width()) * static_cast<size_t>(ASource.Height());
    for (size_t i = 0; i < count; ++i) {
        h ^= bits[i] >> 24;
        h *= 1099511628211ull;
    }
    return h ? h : 1;
}

// The full pass of one effect (see RenderEffect). An alpha-only effect
// paints the object into APicture's Source and processes it into Bitmap
// only when the key changed; otherwise the kept Bitmap is drawn as it is.
[[nodiscard]] bool RenderEffect(TzfVisualObject& AObject, TzfEffect& AEffect, TzfEffectPicture& APicture,
                                TzfCanvas& ACanvas)
{
    const TzfRect area = AEffect.GetRect(zfRect(0, 0, AObject.Width(), AObject.Height()));
    TzfPoint scale;
    std::int32_t width = 0, height = 0;
    if (!EffectPixelScale(area, AObject.GetAbsoluteScale(), scale, width, height)) return true;

    const bool keyed = AEffect.ReadsAlphaOnly();
    std::unique_ptr<TzfBitmap>& target = keyed ? APicture.Source : APicture.Bitmap;
    if (!target) target = std::make_unique<TzfBitmap>(width, height);
    else if (target->Width() != width || target->Height() != height) target->SetSize(width, height);
    target->Clear(0);

    // Asked for after the resize: a bitmap's canvas goes with its pixels.
    TzfCanvas& picture = *target->GetCanvas();
    TzfObjectWatch object(&AObject), effect(&AEffect);
    {
        TzfCanvasStateSaver saver(picture);
        if (picture.BeginScene()) {
            TSceneEnder ender(picture);
            picture.SetMatrix(IdentityMatrix);
            const TzfPoint offset = AEffect.GetOffset();
            TzfRect target = zfRect(offset.x, offset.y, offset.x + AObject.Width(), offset.y + AObject.Height());
            zfMultiplyRect(target, scale.x, scale.y);
            AObject.PaintTo(picture, target, nullptr);
        }
    }
    if (!object.Alive() || !effect.Alive()) return false;
    if (keyed) {
        const std::uint64_t key = AlphaKey(AEffect, *APicture.Source, scale.x);
        if (key != APicture.Key || !APicture.Bitmap) {
            // The processed picture is made from a copy of the source, which
            // stays for the next comparison.
            if (!APicture.Bitmap) APicture.Bitmap = std::make_unique<TzfBitmap>(width, height);
            else if (APicture.Bitmap->Width() != width || APicture.Bitmap->Height() != height)
                APicture.Bitmap->SetSize(width, height);
            std::copy_n(APicture.Source->Bits(), static_cast<size_t>(width) * static_cast<size_t>(height),
                        APicture.Bitmap->Bits());
            // An alpha-only effect works on the pixels alone and draws
            // nothing through the canvas, so the source's canvas is handed
            // over: one over the processed picture would cost a GDI+
            // bitmap and surface that nothing ever draws with.
            AEffect.ProcessEffect(picture, *APicture.Bitmap, scale.x);
            APicture.Key = key;
        }
    } else {
        AEffect.ProcessEffect(picture, *APicture.Bitmap, scale.x);
    }

    ACanvas.SetMatrix(AObject.GetAbsoluteMatrix());
    ACanvas.DrawBitmap(*APicture.Bitmap, zfRect(0, 0, static_cast<float>(width), static_cast<float>(height)), area,
                       AObject.GetAbsoluteOpacity(), AObject.RotateAngle() == 0);
    return true;
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Painting children

void TzfVisualObject::PaintChildren()
{
    IzfScene* scene = GetScene();
    if (!scene || GetChildrenCount() == 0) return;
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    const bool design = scene->GetDesignTime();
    int first = 0, last = GetChildrenCount() - 1;
    if (!design) PaintedChildren(first, last);
    // Later children are drawn over earlier ones.
    for (int i = first; i <= last && i < GetChildrenCount(); ++i) {
        TzfVisualObject* child = GetChild(i)->GetVisual();
        if (!child) continue;
        if (!(child->FVisible || (design && !child->FLocked))) continue;
        if (design && child->FDesignHide) continue;
        if (!WalkPaintsChild(*child)) continue;
        if (child->GetScene() != scene) child->SetNewScene(scene);
        if (FClipChildren && !zfIntersectRect(child->GetUpdateRect(), GetUpdateRect())) continue;
        if (MustBeDrawn(*scene, *child, design) && !PaintChild(*this, *child, *canvas, *scene)) return;
        // Effects over the object are drawn even where the object itself
        // needed no drawing. Making their pictures runs OnPaint handlers,
        // which may free the child or this object: the walk ends as after
        // PaintChild, and our caller sees the same of us.
        if (child->HasAfterPaintEffect()) {
            TzfObjectWatch self(this), alive(child);
            canvas->SetMatrix(child->GetAbsoluteMatrix());
            child->ApplyEffect();
            if (!self.Alive() || !alive.Alive()) return;
        }
    }
}

bool TzfVisualObject::WalkPaintsChild(TzfVisualObject&) { return true; }

void TzfVisualObject::PaintedChildren(int& AFirst, int& ALast)
{
    AFirst = 0;
    ALast = GetChildrenCount() - 1;
}

// ---------------------------------------------------------------- [SECTION] What an opaque object hides

namespace {

// A transform that only scales (by positive factors) and moves: a
// rectangle stays one, the right way round.
bool KeepsRectangles(const TzfMatrix& M)
{
    return M.m12 == 0 && M.m21 == 0 && M.m13 == 0 && M.m23 == 0 && M.m11 > 0 && M.m22 > 0 && std::isfinite(M.m11)
        && std::isfinite(M.m22) && std::isfinite(M.m31) && std::isfinite(M.m32);
}

TzfRect AbsoluteToLocalRect(const TzfRect& R, const TzfMatrix& M)
{
    return zfRect((R.left - M.m31) / M.m11, (R.top - M.m32) / M.m22, (R.right - M.m31) / M.m11,
                  (R.bottom - M.m32) / M.m22);
}

bool Inside(const TzfRect& AInner, const TzfRect& AOuter)
{
    return AInner.left >= AOuter.left && AInner.top >= AOuter.top && AInner.right <= AOuter.right
        && AInner.bottom <= AOuter.bottom;
}

// The first object, AObject or one the walk draws below it, that paints
// every pixel of R (absolute) opaque and is drawn whole there: visible, not
// see-through (nor any ancestor), no effect that makes or changes its
// picture, drawn without rotation or mirror, its ancestors' clips around R.
TzfVisualObject* CoverOf(TzfVisualObject& AObject, const TzfRect& R, int ADepth)
{
    if (ADepth > 64 || !AObject.Visible() || AObject.HasEffect() || AObject.InPaintTo()) return nullptr;
    if (AObject.GetAbsoluteOpacity() < 1) return nullptr;
    const TzfMatrix m = AObject.GetAbsoluteMatrix();
    if (!KeepsRectangles(m)) return nullptr;
    if (!zfIntersectRect(AObject.GetUpdateRect(), R)) return nullptr;
    // Its own picture: with a pixel of anti-aliasing around R.
    if (!AObject.CachedClipParent()) {
        const TzfRect local = AbsoluteToLocalRect(zfRect(R.left - 1, R.top - 1, R.right + 1, R.bottom + 1), m);
        const bool clipped = AObject.ClipChildren();
        if ((!clipped || Inside(local, AObject.GetClipRect())) && AObject.PaintsOpaque(local)) return &AObject;
    }
    // Its children, drawn clipped to it when it clips: only inside that.
    if (AObject.ClipChildren() && !Inside(AbsoluteToLocalRect(R, m), AObject.GetClipRect())) return nullptr;
    int first = 0, last = AObject.GetChildrenCount() - 1;
    AObject.PaintedChildren(first, last);
    for (int i = std::max(first, 0); i <= last && i < AObject.GetChildrenCount(); ++i) {
        TzfVisualObject* child = AObject.GetChild(i)->GetVisual();
        if (!child || !child->Visible() || !AObject.WalkPaintsChild(*child)) continue;
        if (AObject.ClipChildren() && !child->CanClipped()) continue;
        if (TzfVisualObject* cover = CoverOf(*child, R, ADepth + 1)) return cover;
    }
    return nullptr;
}

} // namespace

bool TzfVisualObject::PaintsOpaque(const TzfRect&) { return false; }

TzfVisualObject* zfOpaqueCover(TzfVisualObject& ARoot, const TzfRect& R)
{
    IzfScene* scene = ARoot.GetScene();
    if (!scene || scene->GetDesignTime() || zfDesigner) return nullptr;
    return CoverOf(ARoot, R, 0);
}

namespace {
thread_local TzfHiddenAreas* CurrentHiddenAreas = nullptr;
} // namespace

TzfHiddenAreas::TzfHiddenAreas(IzfScene& AScene, TzfCanvas& ACanvas, const std::vector<TzfObject*>& ARoots,
                               const std::vector<TzfRect>& ARects)
    : FScene(AScene), FCanvas(ACanvas), FOuter(CurrentHiddenAreas), FAreas(FOuter ? FOwn : Kept())
{
    CurrentHiddenAreas = this;
    bool any = false;
    FAreas.clear();
    for (const TzfRect& r : ARects) {
        TzfVisualObject* cover = nullptr;
        for (TzfObject* object : ARoots) {
            TzfVisualObject* root = object->GetVisual();
            if (root && root->Visible() && (cover = zfOpaqueCover(*root, r))) break;
        }
        any = any || cover;
        FAreas.push_back(TArea{r, cover, false});
    }
    if (!any) FAreas.clear();
}

TzfHiddenAreas::~TzfHiddenAreas()
{
    FAreas.clear();
    CurrentHiddenAreas = FOuter;
}

std::vector<TzfHiddenAreas::TArea>& TzfHiddenAreas::Kept()
{
    thread_local std::vector<TArea> kept;
    return kept;
}

TzfHiddenAreas* TzfHiddenAreas::Current(IzfScene& AScene, TzfCanvas& ACanvas)
{
    TzfHiddenAreas* areas = CurrentHiddenAreas;
    return areas && !areas->FAreas.empty() && &areas->FScene == &AScene && &areas->FCanvas == &ACanvas ? areas
                                                                                                         : nullptr;
}

bool TzfHiddenAreas::Shows(TzfVisualObject& AObject, std::vector<TzfRect>& AHidden)
{
    AHidden.clear();
    // The cover itself is drawn, and everything after it.
    for (TArea& area : FAreas)
        if (area.Cover == &AObject) area.Reached = true;
    if (AObject.InPaintTo()) return true;
    const TzfRect own = AObject.GetUpdateRect();
    bool shows = false;
    for (const TArea& area : FAreas) {
        if (!zfIntersectRect(own, area.Rect)) continue;
        if (area.Cover && !area.Reached)
            AHidden.push_back(area.Rect);
        else
            shows = true;
    }
    return shows || AHidden.empty();
}

namespace {
std::uint64_t RedrawnRectCount = 0;
} // namespace

bool TzfHiddenAreas::Unreached(std::vector<TzfRect>& ARects)
{
    ARects.clear();
    for (const TArea& area : FAreas)
        if (area.Cover && !area.Reached) ARects.push_back(area.Rect);
    RedrawnRectCount += ARects.size();
    return !ARects.empty();
}

std::uint64_t TzfHiddenAreas::RedrawnRects() { return RedrawnRectCount; }

void zfPaintOwnPicture(TzfVisualObject& AObject, TzfCanvas& ACanvas, IzfScene& AScene)
{
    // Of the object's own picture, what an opaque object drawn after it
    // hides is left out: nothing, or the rectangles hidden cut out of the
    // clip. One list for every object: it is used up before the object
    // paints.
    thread_local std::vector<TzfRect> hidden;
    hidden.clear();
    TzfHiddenAreas* areas = TzfHiddenAreas::Current(AScene, ACanvas);
    if (areas && !areas->Shows(AObject, hidden)) return;
    std::optional<TzfCanvasStateSaver> hiddenOut;
    if (!hidden.empty()) {
        hiddenOut.emplace(ACanvas);
        ACanvas.SetMatrix(IdentityMatrix);
        for (const TzfRect& r : hidden) ACanvas.ExcludeClipRect(r);
        ACanvas.SetMatrix(AObject.GetAbsoluteMatrix());
    }
    // The cut-out of a ClipParent object holds for its own picture only.
    std::optional<TzfCanvasStateSaver> cutOut;
    if (TzfVisualObject* clipParent = AObject.CachedClipParent()) {
        cutOut.emplace(ACanvas);
        ACanvas.SetMatrix(clipParent->GetAbsoluteMatrix());
        ACanvas.ExcludeClipRect(clipParent->GetLocalRect());
        ACanvas.SetMatrix(AObject.GetAbsoluteMatrix());
    }
    if (AObject.ClipChildren()) {
        TzfCanvasStateSaver own(ACanvas);
        ACanvas.SetMatrix(AObject.GetAbsoluteMatrix());
        ACanvas.IntersectClipRect(AObject.GetClipRect());
        AObject.Paint();
    } else {
        AObject.Paint();
    }
}

// ---------------------------------------------------------------- [SECTION] Effects of an object

TzfRect TzfVisualObject::GetEffectsRect()
{
    const TzfRect local = GetLocalRect();
    TzfRect r = local;
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (TzfEffect* effect = EnabledEffect(GetChild(i))) r = zfUnionRect(r, effect->GetRect(local));
    return r;
}

TzfBitmap* TzfVisualObject::EffectBitmap() const
{
    return FEffectPictures.empty() ? nullptr : FEffectPictures.front().Bitmap.get();
}

bool TzfVisualObject::EffectPicturesCurrent()
{
    size_t k = 0;
    for (int i = 0; i < GetChildrenCount(); ++i) {
        TzfEffect* effect = EnabledEffect(GetChild(i));
        if (!effect) continue;
        if (k >= FEffectPictures.size() || FEffectPictures[k].Effect != effect || !FEffectPictures[k].Bitmap)
            return false;
        ++k;
    }
    return k == FEffectPictures.size();
}

// Each enabled effect keeps its own picture, so the cached pass draws what
// the full pass made for that effect. A change of the enabled effects that
// nothing announced (an effect removed) is seen here and makes a full pass.
// An OnPaint run while a picture is made may free this object (alone or
// with an ancestor) or the effect: the pass ends there, and the caller,
// which watches the object, learns it from its own watch.
void TzfVisualObject::ApplyEffect()
{
    IzfScene* scene = GetScene();
    if (GetChildrenCount() == 0 || !scene || !HasEffect()) return;
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    TzfCanvasStateSaver saver(*canvas);

    if (!FEffectsChanged && !HasDisablePaintEffect() && EffectPicturesCurrent()) {
        if (FEffectPictures.empty()) return;
        canvas->SetMatrix(GetAbsoluteMatrix());
        const TzfRect local = zfRect(0, 0, FWidth, FHeight);
        for (const TzfEffectPicture& p : FEffectPictures)
            canvas->DrawBitmap(*p.Bitmap,
                               zfRect(0, 0, static_cast<float>(p.Bitmap->Width()),
                                      static_cast<float>(p.Bitmap->Height())),
                               p.Effect->GetRect(local), GetAbsoluteOpacity(), FRotateAngle == 0);
        return;
    }

    // The bitmaps are reused in order: resized, not made anew. Each is held
    // here while its picture is made and joins the object afterwards.
    std::vector<TzfEffectPicture> old = std::move(FEffectPictures);
    FEffectPictures.clear();
    size_t k = 0;
    for (int i = 0; i < GetChildrenCount(); ++i) {
        TzfEffect* effect = EnabledEffect(GetChild(i));
        if (!effect) continue;
        TzfEffectPicture picture;
        if (k < old.size()) {
            picture = std::move(old[k]);
            // A picture made for another effect is not reused as it is.
            if (picture.Effect != effect) picture.Key = 0;
        }
        picture.Effect = effect;
        ++k;
        // With the effect freed and this object alive, the children moved
        // under the loop and the pictures no longer match the effects:
        // FEffectsChanged stays set, so the next frame makes them all again.
        if (!RenderEffect(*this, *effect, picture, *canvas)) return;
        FEffectPictures.push_back(std::move(picture));
    }
    FEffectsChanged = false;
}

void TzfVisualObject::UpdateEffects()
{
    if (HasEffect()) FEffectsChanged = true;
    for (TzfVisualObject* a = VisualParent(); a; a = a->VisualParent())
        if (a->HasEffect()) a->FEffectsChanged = true;
}

void TzfVisualObject::AncestorEffectsChanged()
{
    IzfScene* scene = GetScene();
    for (TzfVisualObject* a = VisualParent(); a; a = a->VisualParent()) {
        if (!a->HasEffect()) continue;
        a->FEffectsChanged = true;
        if (scene && !scene->GetDisableUpdate()) scene->AddUpdateRect(a->GetUpdateRect());
    }
}

// ---------------------------------------------------------------- [SECTION] Painting elsewhere

void TzfVisualObject::SetInPaintTo(bool AValue)
{
    FInPaintTo = AValue;
    for (int i = 0; i < GetChildrenCount(); ++i)
        if (TzfVisualObject* child = GetChild(i)->GetVisual()) child->SetInPaintTo(AValue);
}

// Everything is put back as it was, the host's update switch and the
// in-paint-to flags included: a PaintTo inside another one (an effect
// within an object whose effect is being made) leaves the outer one's
// state alone. An OnPaint below may free this object (an effect's picture
// is made in the middle of the painting walk); then only the canvas and
// the host, which are not ours, are put back.
void TzfVisualObject::PaintTo(TzfCanvas& ACanvas, const TzfRect& ARect, TzfObject* AParent)
{
    IzfScene* scene = GetScene();
    if (!scene || FWidth * FHeight == 0) return;
    const float sx = static_cast<float>((static_cast<double>(ARect.right) - ARect.left) / FWidth);
    const float sy = static_cast<float>((static_cast<double>(ARect.bottom) - ARect.top) / FHeight);
    if (!std::isfinite(sx) || !std::isfinite(sy)) return;

    const bool oldDisableUpdate = scene->GetDisableUpdate();
    const bool oldAlignDisabled = FAlignDisabled;
    const bool oldInPaintTo = FInPaintTo;
    TzfCanvas* const oldCanvas = FTempCanvas;
    const TzfPoint oldPosition = FPosition->GetPoint();
    const TzfPoint oldScale = FScale->GetPoint();
    const float oldAngle = FRotateAngle;
    const bool oldParentSet = FPaintToParentSet;
    TzfObject* const oldParent = FPaintToParent;

    scene->SetDisableUpdate(true);
    FAlignDisabled = true;
    SetInPaintTo(true);
    SetTempCanvas(&ACanvas);
    const std::uint32_t state = ACanvas.SaveCanvas();

    TzfObjectWatch self(this);
    // The host's updates stay off until the object's state is back, so
    // putting it back asks for no redraw.
    auto restore = [&]() {
        if (self.Alive()) {
            SetPointQuietly(*FPosition, oldPosition);
            SetPointQuietly(*Scale(), oldScale);
            FRotateAngle = oldAngle;
            FPaintToParentSet = oldParentSet;
            FPaintToParent = oldParent;
            MatrixChanged();
            RecalcUpdateRect();
            RecalcAbsoluteNow();
            RecalcOpacity();
            RecalcEnabled();
            SetInPaintTo(oldInPaintTo);
            FAlignDisabled = oldAlignDisabled;
            SetTempCanvas(oldCanvas);
        }
        ACanvas.RestoreCanvas(state);
        scene->SetDisableUpdate(oldDisableUpdate);
    };
    try {
        FPaintToParentSet = true;
        FPaintToParent = AParent;
        SetPointQuietly(*FPosition, zfPoint(ARect.left, ARect.top));
        SetPointQuietly(*Scale(), zfPoint(sx, sy));
        FRotateAngle = 0;
        MatrixChanged();
        ACanvas.SetMatrix(GetAbsoluteMatrix());
        BeforePaint();
        Paint();
        AfterPaint();
        PaintChildren();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// ---------------------------------------------------------------- [SECTION] The effect base

TzfEffect::TzfEffect(TComponent* AOwner) : TzfObject(AOwner) {}

TzfRect TzfEffect::GetRect(const TzfRect& R) { return R; }

TzfPoint TzfEffect::GetOffset() { return zfPoint(0, 0); }

void TzfEffect::ProcessEffect(TzfCanvas&, TzfBitmap&, float) {}

TzfEffectState TzfEffect::EffectState() const
{
    TzfEffectState s;
    s.IsEffect = true;
    s.Enabled = FEnabled;
    s.HasTrigger = !FTrigger.empty();
    s.DisablePaint = FDisablePaint;
    s.AfterPaint = FAfterPaint;
    return s;
}

void TzfEffect::SetEnabled(bool AValue)
{
    if (FEnabled == AValue) return;
    FEnabled = AValue;
    TzfObject* parent = Parent();
    if (AValue && parent && parent->IsVisual()) parent->EffectListChanged();
    UpdateParentEffects();
}

void TzfEffect::UpdateParentEffects()
{
    ++FRevision;
    if (HasState(csLoading)) return;
    TzfVisualObject* parent = Parent() ? Parent()->GetVisual() : nullptr;
    if (!parent) return;
    // Counted as enabled while the area is asked for, so that the area of
    // an effect going off is redrawn too; afterwards the parent's area is
    // worked out again without it.
    const bool enabled = FEnabled;
    FEnabled = true;
    parent->EffectListChanged();
    parent->UpdateEffects();
    parent->RecalcUpdateRect();
    parent->Repaint();
    FEnabled = enabled;
    parent->EffectListChanged();
    parent->RecalcUpdateRect();
}

// Unlike an animation's trigger, where every condition must hold, the last
// condition that can be evaluated decides.
void TzfEffect::ApplyTrigger(TzfObject* AInstance, std::string_view ATrigger)
{
    if (FTrigger.empty() || !AInstance) return;
    if (LowerCase(FTrigger).find(LowerCase(AsciiToWide(ATrigger))) == WideString::npos) return;
    bool result = false;
    if (const TClassInfo* info = AInstance->ClassInfo()) {
        WideString rest = FTrigger;
        while (!rest.empty()) {
            const WideString condition = WideGetToken(rest, u";", u"");
            const size_t eq = condition.find(u'=');
            const WideString name = Trim(WideStringView(condition).substr(0, eq));
            const WideString value =
                eq == WideString::npos ? WideString() : Trim(WideStringView(condition).substr(eq + 1));
            const TPropInfo* prop = info->FindProperty(name);
            if (!prop || prop->Kind != TPropKind::pkEnum || !prop->Enum) continue;
            const TPropValue current = prop->Get(*AInstance);
            const TEnumValue* e = std::get_if<TEnumValue>(&current);
            if (!e || e->Ordinal < 0 || e->Ordinal >= prop->Enum->Count()) continue;
            result = SameText(prop->Enum->Name(e->Ordinal), value);
        }
    }
    SetEnabled(result);
}

// ---------------------------------------------------------------- [SECTION] Design frame

bool zfShowsDesignFrame(TzfVisualObject& AObject)
{
    IzfScene* scene = AObject.GetScene();
    return scene && scene->GetDesignTime() && !AObject.Locked() && !AObject.InPaintTo();
}

void zfDrawDesignFrame(TzfVisualObject& AObject, TzfCanvas& ACanvas)
{
    TzfRect r = AObject.GetLocalRect();
    zfInflateRect(r, -0.5f, -0.5f);
    ACanvas.SetStrokeThickness(1);
    ACanvas.SetStrokeDash(TzfStrokeDash::zfDashDash);
    TzfBrush frame(TzfBrushStyle::zfBrushSolid, 0xA0909090u);
    ACanvas.Stroke()->Assign(&frame);
    ACanvas.DrawRect(r, 0, 0, AllCorners, AObject.GetAbsoluteOpacity(), TzfCornerType::zfCornerRound);
    ACanvas.SetStrokeDash(TzfStrokeDash::zfDashSolid);
}
