// zf_objects_blur.cpp - the blurred rectangle and capsule: drawn once into
// a cache bitmap, blurred there, and the cache drawn until something that
// shapes it changes.
//
// Sections: the shared painting - blurred rectangle - blurred capsule

#include "gui/controls/zf_effects.h"
#include "gui/controls/zf_objects_internal.h"

// ---------------------------------------------------------------- the shared painting

namespace {

// What the two shapes pass to the cache's canvas.
struct TBlurShape {
    float XRadius = 0, YRadius = 0;
    TzfCorners Corners;
    TzfCornerType CornerType = TzfCornerType::zfCornerRound;
};

// The blur margin: trunc(Softness x 15), within what Blur takes.
std::int32_t BlurMargin(float ASoftness) { return zfTruncClamped(ASoftness * 15, 0, kzfMaxBlurRadius); }

// The rectangle inside the margin that the blurred shape is drawn in.
TzfRect InnerRect(const TzfShape& AShape, float ASoftness)
{
    const float r = static_cast<float>(BlurMargin(ASoftness));
    return zfRect(r, r, AShape.Width() - r, AShape.Height() - r);
}

// The object's side in whole pixels (halves to even); 0 for NaN or a side
// past what any bitmap holds, which then gives no cache and no picture.
std::int32_t RoundedSize(float AValue)
{
    if (!(AValue >= 0) || AValue > static_cast<float>(1 << 24)) return 0;
    return static_cast<std::int32_t>(zfRound(AValue));
}

// Sizes the cache to the object's rounded size (making it on the first
// paint), rebuilds it when stale, and draws it. AShapeOf gives the corner
// arguments for the inner rectangle once it is known.
template <class F>
void PaintBlurred(TzfShape& AShape, std::unique_ptr<TzfBitmap>& ACache, bool& AStale, float ASoftness, F AShapeOf)
{
    TzfCanvas* canvas = AShape.GetCanvas();
    if (!canvas) return;
    const std::int32_t w = RoundedSize(AShape.Width()), h = RoundedSize(AShape.Height());
    if (w < 1 || h < 1) return;
    try {
        if (!ACache) {
            ACache = std::make_unique<TzfBitmap>(w, h);
            AStale = true;
        } else if (ACache->Width() != w || ACache->Height() != h) {
            ACache->SetSize(w, h);
            AStale = true;
        }
    } catch (const EOutOfMemory&) {
        ACache.reset();
        return;
    }
    const float opacity = AShape.GetAbsoluteOpacity();
    if (AStale) {
        const TzfRect q = InnerRect(AShape, ASoftness);
        const TBlurShape s = AShapeOf(q);
        ACache->Clear(0);
        TzfCanvas* picture = ACache->GetCanvas();
        if (picture && picture->BeginScene()) {
            // Only the brushes go to the cache's canvas; its stroke
            // settings stay its own.
            picture->Fill()->Assign(AShape.Fill());
            picture->FillRect(q, s.XRadius, s.YRadius, s.Corners, opacity, s.CornerType);
            picture->Stroke()->Assign(AShape.Stroke());
            picture->DrawRect(q, s.XRadius, s.YRadius, s.Corners, opacity, s.CornerType);
            picture->EndScene();
        }
        Blur(picture, *ACache, BlurMargin(ASoftness));
        AStale = false;
    }
    const TzfRect local = AShape.GetLocalRect();
    canvas->DrawBitmap(*ACache, local, local, opacity, true);
}

} // namespace

// ---------------------------------------------------------------- blurred rectangle

TzfBlurRectangle::TzfBlurRectangle(TComponent* AOwner) : TzfRectangle(AOwner)
{
    zfResetBrush(*Stroke(), TzfBrushStyle::zfBrushNone, Stroke()->Color());
}

TzfBlurRectangle::~TzfBlurRectangle() = default;

void TzfBlurRectangle::SetSoftness(float AValue)
{
    if (FSoftness == AValue) return;
    FSoftness = AValue;
    FCacheStale = true;
    Repaint();
}

void TzfBlurRectangle::SetxRadius(float AValue)
{
    if (xRadius() == AValue) return;
    TzfRectangle::SetxRadius(AValue);
    FCacheStale = true;
}

void TzfBlurRectangle::SetyRadius(float AValue)
{
    if (yRadius() == AValue) return;
    TzfRectangle::SetyRadius(AValue);
    FCacheStale = true;
}

void TzfBlurRectangle::SetCorners(TzfCorners AValue)
{
    if (Corners() == AValue) return;
    TzfRectangle::SetCorners(AValue);
    FCacheStale = true;
}

void TzfBlurRectangle::SetCornerType(TzfCornerType AValue)
{
    if (CornerType() == AValue) return;
    TzfRectangle::SetCornerType(AValue);
    FCacheStale = true;
}

void TzfBlurRectangle::FillChanged(TObject* ASender)
{
    TzfRectangle::FillChanged(ASender);
    FCacheStale = true;
}

void TzfBlurRectangle::StrokeChanged(TObject* ASender)
{
    TzfRectangle::StrokeChanged(ASender);
    FCacheStale = true;
}

void TzfBlurRectangle::Paint()
{
    PaintBlurred(*this, FCache, FCacheStale, FSoftness, [this](const TzfRect&) {
        return TBlurShape{xRadius(), yRadius(), Corners(), CornerType()};
    });
}

// ---------------------------------------------------------------- blurred capsule

TzfBlurRoundRect::TzfBlurRoundRect(TComponent* AOwner) : TzfRoundRect(AOwner)
{
    zfResetBrush(*Stroke(), TzfBrushStyle::zfBrushNone, Stroke()->Color());
}

TzfBlurRoundRect::~TzfBlurRoundRect() = default;

void TzfBlurRoundRect::SetSoftness(float AValue)
{
    if (FSoftness == AValue) return;
    FSoftness = AValue;
    FCacheStale = true;
    Repaint();
}

void TzfBlurRoundRect::SetCorners(TzfCorners AValue)
{
    if (Corners() == AValue) return;
    TzfRoundRect::SetCorners(AValue);
    FCacheStale = true;
}

void TzfBlurRoundRect::FillChanged(TObject* ASender)
{
    TzfRoundRect::FillChanged(ASender);
    FCacheStale = true;
}

void TzfBlurRoundRect::StrokeChanged(TObject* ASender)
{
    TzfRoundRect::StrokeChanged(ASender);
    FCacheStale = true;
}

// The radius is half the inner rectangle's height, whatever the object's
// proportions.
void TzfBlurRoundRect::Paint()
{
    PaintBlurred(*this, FCache, FCacheStale, FSoftness, [this](const TzfRect& Q) {
        const float k = zfRectHeight(Q) / 2;
        return TBlurShape{k, k, Corners(), TzfCornerType::zfCornerRound};
    });
}
