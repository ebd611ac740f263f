// zf_objects_blur.cpp - the blurred rectangle and capsule: drawn once into
// a cache bitmap, blurred there, and the cache drawn until something that
// shapes it changes.
//
// [SECTION] The blurred shape
// [SECTION] Blurred rectangle
// [SECTION] Blurred capsule

#include "gui/controls/zf_effects.h"
#include "gui/controls/zf_objects_internal.h"

// ---------------------------------------------------------------- [SECTION] The blurred shape

namespace {

// The blur margin: trunc(Softness x 15), within what Blur takes.
std::int32_t BlurMargin(float ASoftness) { return zfTruncClamped(ASoftness * 15, 0, kzfMaxBlurRadius); }

// The object's side in whole pixels (halves to even); 0 for NaN or a side
// past what any bitmap holds, which then gives no cache and no picture.
std::int32_t RoundedSize(float AValue)
{
    if (!(AValue >= 0) || AValue > static_cast<float>(1 << 24)) return 0;
    return static_cast<std::int32_t>(zfRound(AValue));
}

} // namespace

template <class Base>
TzfBlurredShape<Base>::TzfBlurredShape(TComponent* AOwner) : Base(AOwner)
{
    zfResetBrush(*this->Stroke(), TzfBrushStyle::zfBrushNone, this->Stroke()->Color());
}

template <class Base>
TzfBlurredShape<Base>::~TzfBlurredShape() = default;

template <class Base>
void TzfBlurredShape<Base>::SetSoftness(float AValue)
{
    if (FSoftness == AValue) return;
    FSoftness = AValue;
    FCacheStale = true;
    this->Repaint();
}

template <class Base>
void TzfBlurredShape<Base>::SetCorners(TzfCorners AValue)
{
    if (this->Corners() == AValue) return;
    Base::SetCorners(AValue);
    FCacheStale = true;
}

template <class Base>
void TzfBlurredShape<Base>::FillChanged(TObject* ASender)
{
    Base::FillChanged(ASender);
    FCacheStale = true;
}

template <class Base>
void TzfBlurredShape<Base>::StrokeChanged(TObject* ASender)
{
    Base::StrokeChanged(ASender);
    FCacheStale = true;
}

// Sizes the cache to the object's rounded size (making it on the first
// paint), rebuilds it when stale, and draws it. The absolute opacity goes
// into both, so a change of opacity alone leaves the cache as it is.
template <class Base>
void TzfBlurredShape<Base>::Paint()
{
    TzfCanvas* canvas = this->GetCanvas();
    if (!canvas) return;
    const std::int32_t w = RoundedSize(this->Width()), h = RoundedSize(this->Height());
    if (w < 1 || h < 1) return;
    try {
        if (!FCache) {
            FCache = std::make_unique<TzfBitmap>(w, h);
            FCacheStale = true;
        } else if (FCache->Width() != w || FCache->Height() != h) {
            FCache->SetSize(w, h);
            FCacheStale = true;
        }
    } catch (const EOutOfMemory&) {
        FCache.reset();
        return;
    }
    const float opacity = this->GetAbsoluteOpacity();
    if (FCacheStale) {
        const float margin = static_cast<float>(BlurMargin(FSoftness));
        const TzfRect inner = zfRect(margin, margin, this->Width() - margin, this->Height() - margin);
        const TzfBlurCorners c = BlurCorners(inner);
        FCache->Clear(0);
        TzfCanvas* picture = FCache->GetCanvas();
        if (picture && picture->BeginScene()) {
            // Only the brushes go to the cache's canvas; its stroke
            // settings stay its own.
            picture->Fill()->Assign(this->Fill());
            picture->FillRect(inner, c.XRadius, c.YRadius, c.Corners, opacity, c.CornerType);
            picture->Stroke()->Assign(this->Stroke());
            picture->DrawRect(inner, c.XRadius, c.YRadius, c.Corners, opacity, c.CornerType);
            picture->EndScene();
        }
        Blur(picture, *FCache, BlurMargin(FSoftness));
        FCacheStale = false;
    }
    const TzfRect local = this->GetLocalRect();
    canvas->DrawBitmap(*FCache, local, local, opacity, true);
}

template class TzfBlurredShape<TzfRectangle>;
template class TzfBlurredShape<TzfRoundRect>;

// ---------------------------------------------------------------- [SECTION] Blurred rectangle

void TzfBlurRectangle::SetxRadius(float AValue)
{
    if (xRadius() == AValue) return;
    TzfRectangle::SetxRadius(AValue);
    MarkStale();
}

void TzfBlurRectangle::SetyRadius(float AValue)
{
    if (yRadius() == AValue) return;
    TzfRectangle::SetyRadius(AValue);
    MarkStale();
}

void TzfBlurRectangle::SetCornerType(TzfCornerType AValue)
{
    if (CornerType() == AValue) return;
    TzfRectangle::SetCornerType(AValue);
    MarkStale();
}

TzfBlurCorners TzfBlurRectangle::BlurCorners(const TzfRect&)
{
    return TzfBlurCorners{xRadius(), yRadius(), Corners(), CornerType()};
}

// ---------------------------------------------------------------- [SECTION] Blurred capsule

TzfBlurCorners TzfBlurRoundRect::BlurCorners(const TzfRect& AInner)
{
    const float k = zfRectHeight(AInner) / 2;
    return TzfBlurCorners{k, k, Corners(), TzfCornerType::zfCornerRound};
}
