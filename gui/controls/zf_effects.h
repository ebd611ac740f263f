// zf_effects.h - the bitmap effects of the GUI library (shadow, blur, outer
// and inner glow, bevel, reflection) and the stack blur they and the
// blurred rectangles use.
//
// An effect is a child of the visual object it applies to. The core's
// effect pass paints the object into a bitmap of the effect's GetRect at
// GetOffset, lets ProcessEffect turn that picture into the effect's, and
// draws it under the object (over it for an after-paint effect).
//
// [SECTION] The stack blur
// [SECTION] Effects
// [SECTION] Registration
#pragma once

#include "framework/class_registry.h"
#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_scene_visual.h"

#include <cstdint>

// ---------------------------------------------------------------- [SECTION] The stack blur

// The largest radius Blur works with; a larger one is taken as this. It
// bounds the blur's working memory and keeps its weighted sums
// (255 x (radius + 1)^2) inside 32 bits, whatever a stream asks for.
constexpr std::int32_t kzfMaxBlurRadius = 255;

// Blurs the bitmap in place with a triangle-weighted window of
// 2 x radius + 1 pixels, horizontally then vertically, repeating the border
// pixels; the premultiplied bytes are averaged as plain numbers. Nothing
// below a radius of 1. The canvas is not used (callers pass the bitmap's or
// nothing). Every caller blurs alpha too (ABlurAlpha true); without it the
// alpha bytes come out as 0.
void Blur(TzfCanvas* ACanvas, TzfBitmap& ABitmap, std::int32_t ARadius, bool ABlurAlpha = true);

// trunc(AValue) limited to ALow..AHigh; NaN gives ALow. For the whole
// pixel counts the effects and blurred shapes derive from float
// properties a stream may set to anything.
std::int32_t zfTruncClamped(float AValue, std::int32_t ALow, std::int32_t AHigh);

// ---------------------------------------------------------------- [SECTION] Effects

// A drop shadow: the object's silhouette recoloured, blurred, moved by
// Distance towards Direction (degrees), with the object's own place cut
// out of it.
class TzfShadowEffect : public TzfEffect {
public:
    explicit TzfShadowEffect(TComponent* AOwner);

    float Distance() const { return FDistance; }
    void SetDistance(float AValue);
    float Direction() const { return FDirection; }
    void SetDirection(float AValue);
    // 0 to 3.
    float Softness() const { return FSoftness; }
    void SetSoftness(float AValue);
    // 0 to 1.
    float Opacity() const { return FOpacity; }
    void SetOpacity(float AValue);
    TzfColor ShadowColorValue() const { return FShadowColor; }
    WideString ShadowColor() const { return zfColorToStr(FShadowColor); }
    void SetShadowColor(const WideString& AValue);

    TzfRect GetRect(const TzfRect& R) override;
    TzfPoint GetOffset() override;
    void ProcessEffect(TzfCanvas& ACanvas, TzfBitmap& ABitmap, float AData) override;
    // The shadow is the object's outline in one colour.
    bool ReadsAlphaOnly() const override { return true; }

private:
    float FDistance = 3;
    float FSoftness = 0.3f;
    TzfColor FShadowColor = 0xFF000000u;
    float FOpacity = 0.6f;
    float FDirection = 45;
};

// The object's picture blurred in place of the object itself.
class TzfBlurEffect : public TzfEffect {
public:
    explicit TzfBlurEffect(TComponent* AOwner);

    // 0 to 9.
    float Softness() const { return FSoftness; }
    void SetSoftness(float AValue);

    TzfRect GetRect(const TzfRect& R) override;
    TzfPoint GetOffset() override;
    void ProcessEffect(TzfCanvas& ACanvas, TzfBitmap& ABitmap, float AData) override;

private:
    float FSoftness = 0.3f;
};

// A halo of GlowColor around the object's opaque pixels.
class TzfGlowEffect : public TzfEffect {
public:
    explicit TzfGlowEffect(TComponent* AOwner);

    // 0 to 9.
    float Softness() const { return FSoftness; }
    void SetSoftness(float AValue);
    // 0 to 1.
    float Opacity() const { return FOpacity; }
    void SetOpacity(float AValue);
    TzfColor GlowColorValue() const { return FGlowColor; }
    WideString GlowColor() const { return zfColorToStr(FGlowColor); }
    void SetGlowColor(const WideString& AValue);

    TzfRect GetRect(const TzfRect& R) override;
    TzfPoint GetOffset() override;
    void ProcessEffect(TzfCanvas& ACanvas, TzfBitmap& ABitmap, float AData) override;

protected:
    // Recolour, blur, cut the object's own pixels out.
    void Glow(TzfBitmap& ABitmap);

private:
    float FSoftness = 0.4f;
    TzfColor FGlowColor = 0xFFFFD700u;
    float FOpacity = 0.9f;
};

// The glow inside the object's edges, drawn over it.
class TzfInnerGlowEffect : public TzfGlowEffect {
public:
    explicit TzfInnerGlowEffect(TComponent* AOwner);

    TzfRect GetRect(const TzfRect& R) override;
    TzfPoint GetOffset() override;
    void ProcessEffect(TzfCanvas& ACanvas, TzfBitmap& ABitmap, float AData) override;
};

// The object lit from Direction as a raised surface whose height is its
// blurred alpha; drawn in place of the object.
class TzfBevelEffect : public TzfEffect {
public:
    explicit TzfBevelEffect(TComponent* AOwner);

    float Direction() const { return FDirection; }
    void SetDirection(float AValue);
    std::int32_t Size() const { return FSize; }
    void SetSize(std::int32_t AValue);

    TzfRect GetRect(const TzfRect& R) override;
    TzfPoint GetOffset() override;
    void ProcessEffect(TzfCanvas& ACanvas, TzfBitmap& ABitmap, float AData) override;

private:
    float FDirection = 45;
    std::int32_t FSize = 10;
};

// The object mirrored below itself (Offset further down), fading from
// Opacity to nothing over Length of its height.
class TzfReflectionEffect : public TzfEffect {
public:
    explicit TzfReflectionEffect(TComponent* AOwner);

    std::int32_t Offset() const { return FOffset; }
    void SetOffset(std::int32_t AValue);
    float Opacity() const { return FOpacity; }
    void SetOpacity(float AValue);
    // 0.1 to 1.
    float Length() const { return FLength; }
    void SetLength(float AValue);

    TzfRect GetRect(const TzfRect& R) override;
    TzfPoint GetOffset() override;
    void ProcessEffect(TzfCanvas& ACanvas, TzfBitmap& ABitmap, float AData) override;

private:
    std::int32_t FOffset = 0;
    float FOpacity = 0.5f;
    float FLength = 0.5f;
};

// ---------------------------------------------------------------- [SECTION] Registration

// The six effects under "Effects"; after RegisterZfScene.
void RegisterZfEffects(TClassRegistry& ARegistry);
