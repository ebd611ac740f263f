// zf_effects.cpp - the stack blur and the bitmap effects.
//
// [SECTION] The stack blur
// [SECTION] Helpers
// [SECTION] Shadow
// [SECTION] Blur
// [SECTION] Glow
// [SECTION] Inner glow
// [SECTION] Bevel
// [SECTION] Reflection
// [SECTION] Registration

#include "gui/controls/zf_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// ---------------------------------------------------------------- [SECTION] The stack blur

namespace {

// The four channels of one pixel (or of one plane position) as numbers.
struct TChannels {
    std::int32_t R = 0, G = 0, B = 0, A = 0;

    void Add(const TChannels& C)
    {
        R += C.R;
        G += C.G;
        B += C.B;
        A += C.A;
    }
    void Sub(const TChannels& C)
    {
        R -= C.R;
        G -= C.G;
        B -= C.B;
        A -= C.A;
    }
    void AddWeighted(const TChannels& C, std::int32_t W)
    {
        R += C.R * W;
        G += C.G * W;
        B += C.B * W;
        A += C.A * W;
    }
};

TChannels ChannelsOf(TzfColor P, bool AAlpha)
{
    TChannels c;
    c.R = static_cast<std::int32_t>((P >> 16) & 0xFF);
    c.G = static_cast<std::int32_t>((P >> 8) & 0xFF);
    c.B = static_cast<std::int32_t>(P & 0xFF);
    c.A = AAlpha ? static_cast<std::int32_t>(P >> 24) : 0;
    return c;
}

// The window sum, and the halves entering (in) and leaving (out) it.
struct TSums {
    TChannels Sum, In, Out;

    // One step along the line: the oldest entry of the stack (the window
    // of 2 x radius + 1 entries, ASp its middle) leaves, ANext comes in at
    // its place, and the middle moves on.
    void Slide(std::vector<TChannels>& AStack, std::int32_t& ASp, std::int32_t ARadius, const TChannels& ANext)
    {
        const std::int32_t div = static_cast<std::int32_t>(AStack.size());
        Sum.Sub(Out);
        TChannels& oldest = AStack[static_cast<size_t>((ASp - ARadius + div) % div)];
        Out.Sub(oldest);
        oldest = ANext;
        In.Add(ANext);
        Sum.Add(In);
        ASp = (ASp + 1) % div;
        const TChannels& middle = AStack[static_cast<size_t>(ASp)];
        Out.Add(middle);
        In.Sub(middle);
    }
};

} // namespace

// The triangle weights r1 - |i| sum to r1^2, the divisor. The sums are
// divided directly rather than through a table of 256 x r1^2 quotients:
// the same numbers, without a table that grows with the square of the
// radius.
void Blur(TzfCanvas*, TzfBitmap& ABitmap, std::int32_t ARadius, bool ABlurAlpha)
{
    if (ARadius < 1) return;
    const std::int32_t radius = std::min(ARadius, kzfMaxBlurRadius);
    const std::int32_t w = ABitmap.Width(), h = ABitmap.Height();
    TzfColor* pix = ABitmap.Bits();
    if (!pix || w < 1 || h < 1) return;
    const std::int32_t wm = w - 1, hm = h - 1;
    const size_t wh = static_cast<size_t>(w) * static_cast<size_t>(h);
    const std::int32_t div = 2 * radius + 1, r1 = radius + 1, divsum = r1 * r1;

    std::vector<TChannels> planes(wh);
    std::vector<std::int32_t> vmin(static_cast<size_t>(std::max(w, h)));
    std::vector<TChannels> stack(static_cast<size_t>(div));

    // Rows: from the pixels into the planes.
    size_t yi = 0;
    for (std::int32_t y = 0; y < h; ++y) {
        const size_t yw = static_cast<size_t>(y) * static_cast<size_t>(w);
        TSums s;
        for (std::int32_t i = -radius; i <= radius; ++i) {
            const TChannels p = ChannelsOf(pix[yw + static_cast<size_t>(std::min(wm, std::max(i, 0)))], ABlurAlpha);
            stack[static_cast<size_t>(i + radius)] = p;
            s.Sum.AddWeighted(p, r1 - std::abs(i));
            if (i > 0) s.In.Add(p);
            else s.Out.Add(p);
        }
        std::int32_t sp = radius;
        for (std::int32_t x = 0; x < w; ++x) {
            TChannels& out = planes[yi];
            out.R = s.Sum.R / divsum;
            out.G = s.Sum.G / divsum;
            out.B = s.Sum.B / divsum;
            out.A = s.Sum.A / divsum;
            if (y == 0) vmin[static_cast<size_t>(x)] = std::min(x + radius + 1, wm);
            s.Slide(stack, sp, radius,
                    ChannelsOf(pix[yw + static_cast<size_t>(vmin[static_cast<size_t>(x)])], ABlurAlpha));
            ++yi;
        }
    }

    // Columns: from the planes back into the pixels.
    for (std::int32_t x = 0; x < w; ++x) {
        TSums s;
        std::int64_t yp = -static_cast<std::int64_t>(radius) * w;
        for (std::int32_t i = -radius; i <= radius; ++i) {
            const size_t at = static_cast<size_t>(std::max<std::int64_t>(0, yp) + x);
            const TChannels p = planes[at];
            stack[static_cast<size_t>(i + radius)] = p;
            s.Sum.AddWeighted(p, r1 - std::abs(i));
            if (i > 0) s.In.Add(p);
            else s.Out.Add(p);
            if (i < hm) yp += w;
        }
        size_t at = static_cast<size_t>(x);
        std::int32_t sp = radius;
        for (std::int32_t y = 0; y < h; ++y) {
            pix[at] = static_cast<TzfColor>(s.Sum.A / divsum) << 24 | static_cast<TzfColor>(s.Sum.R / divsum) << 16
                      | static_cast<TzfColor>(s.Sum.G / divsum) << 8 | static_cast<TzfColor>(s.Sum.B / divsum);
            if (x == 0) vmin[static_cast<size_t>(y)] = std::min(y + r1, hm) * w;
            s.Slide(stack, sp, radius,
                    planes[static_cast<size_t>(vmin[static_cast<size_t>(y)]) + static_cast<size_t>(x)]);
            at += static_cast<size_t>(w);
        }
    }
    ABitmap.BitmapChanged();
}

// ---------------------------------------------------------------- [SECTION] Helpers

std::int32_t zfTruncClamped(float AValue, std::int32_t ALow, std::int32_t AHigh)
{
    if (!(AValue >= static_cast<float>(ALow))) return ALow;
    if (AValue >= static_cast<float>(AHigh)) return AHigh;
    return static_cast<std::int32_t>(AValue);
}

namespace {

// Clamps into ALow..AHigh (lower bound first); NaN becomes ALow.
float Clamped(float AValue, float ALow, float AHigh)
{
    if (!(AValue >= ALow)) AValue = ALow;
    if (AValue > AHigh) AValue = AHigh;
    return AValue;
}

// The pixel counts the effects derive from Softness. The softness setters
// keep it in range; the bound here covers values set before the clamp
// could act (none today) and keeps NaN out of the conversion.
std::int32_t Softness20(float ASoftness) { return zfTruncClamped(20 * ASoftness, 0, kzfMaxBlurRadius); }

std::int32_t BlurRadius(float AValue) { return zfTruncClamped(AValue, 0, kzfMaxBlurRadius); }

// A cut-out offset rounded (halves to even); an offset beyond the bitmap
// lies outside it whatever its size, so it is held there.
std::int32_t PixelOffset(float AValue, std::int32_t ALimit)
{
    if (std::isnan(AValue)) return 0;
    if (AValue > static_cast<float>(ALimit)) return ALimit;
    if (AValue < -static_cast<float>(ALimit)) return -ALimit;
    return static_cast<std::int32_t>(zfRound(AValue));
}

TzfRect Inflated(const TzfRect& R, float D)
{
    TzfRect r = R;
    zfInflateRect(r, D, D);
    return r;
}

// The setters: nothing when the value is the one stored; otherwise it is
// stored (clamped, lower bound first, for a ranged one) and the parent's
// effect picture is made again.
void SetClamped(TzfEffect& AEffect, float& AField, float AValue, float ALow, float AHigh)
{
    if (AField == AValue) return;
    AField = Clamped(AValue, ALow, AHigh);
    AEffect.UpdateParentEffects();
}

// A float with no range of its own: a value that is not a number, or
// infinite, would carry into the effect's area and its pixel arithmetic,
// so it is refused and the property keeps its value.
void SetFinite(TzfEffect& AEffect, float& AField, float AValue)
{
    if (AField == AValue || !std::isfinite(AValue)) return;
    AField = AValue;
    AEffect.UpdateParentEffects();
}

template <class V>
void SetPlain(TzfEffect& AEffect, V& AField, V AValue)
{
    if (AField == AValue) return;
    AField = AValue;
    AEffect.UpdateParentEffects();
}

// (cos, sin) of an angle in degrees.
TzfPoint CosSin(float ADegrees)
{
    float s = 0, c = 0;
    zfSinCos(zfDegToRad(ADegrees), s, c);
    return zfPoint(c, s);
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Shadow

TzfShadowEffect::TzfShadowEffect(TComponent* AOwner) : TzfEffect(AOwner) {}

void TzfShadowEffect::SetDistance(float AValue) { SetFinite(*this, FDistance, AValue); }

void TzfShadowEffect::SetDirection(float AValue) { SetFinite(*this, FDirection, AValue); }

void TzfShadowEffect::SetSoftness(float AValue) { SetClamped(*this, FSoftness, AValue, 0, 3); }

void TzfShadowEffect::SetOpacity(float AValue) { SetClamped(*this, FOpacity, AValue, 0, 1); }

void TzfShadowEffect::SetShadowColor(const WideString& AValue) { SetPlain(*this, FShadowColor, zfStrToColor(AValue)); }

TzfRect TzfShadowEffect::GetRect(const TzfRect& R)
{
    TzfRect r = Inflated(R, static_cast<float>(Softness20(FSoftness)));
    const TzfPoint d = CosSin(FDirection);
    zfOffsetRect(r, FDistance * d.x, FDistance * d.y);
    return r;
}

TzfPoint TzfShadowEffect::GetOffset()
{
    const float s = static_cast<float>(Softness20(FSoftness));
    return zfPoint(s, s);
}

void TzfShadowEffect::ProcessEffect(TzfCanvas&, TzfBitmap& ABitmap, float AData)
{
    const std::vector<std::uint8_t> mask = ABitmap.CreateMask();
    ABitmap.FillColor(zfCorrectColor(zfOpacity(FShadowColor, FOpacity)));
    Blur(nullptr, ABitmap, BlurRadius(10 * FSoftness + 5));
    const TzfPoint d = CosSin(FDirection);
    const std::int32_t limit = std::max(ABitmap.Width(), ABitmap.Height());
    ABitmap.ApplyMask(mask, -PixelOffset(FDistance * d.x * AData, limit), -PixelOffset(FDistance * d.y * AData, limit));
}

// ---------------------------------------------------------------- [SECTION] Blur

TzfBlurEffect::TzfBlurEffect(TComponent* AOwner) : TzfEffect(AOwner) { SetDisablePaint(true); }

void TzfBlurEffect::SetSoftness(float AValue) { SetClamped(*this, FSoftness, AValue, 0, 9); }

TzfRect TzfBlurEffect::GetRect(const TzfRect& R) { return Inflated(R, static_cast<float>(Softness20(FSoftness))); }

TzfPoint TzfBlurEffect::GetOffset()
{
    const float s = static_cast<float>(Softness20(FSoftness));
    return zfPoint(s, s);
}

void TzfBlurEffect::ProcessEffect(TzfCanvas&, TzfBitmap& ABitmap, float)
{
    if (FSoftness > 0) Blur(nullptr, ABitmap, BlurRadius(15 * FSoftness));
}

// ---------------------------------------------------------------- [SECTION] Glow

TzfGlowEffect::TzfGlowEffect(TComponent* AOwner) : TzfEffect(AOwner) {}

void TzfGlowEffect::SetSoftness(float AValue) { SetClamped(*this, FSoftness, AValue, 0, 9); }

void TzfGlowEffect::SetOpacity(float AValue) { SetClamped(*this, FOpacity, AValue, 0, 1); }

void TzfGlowEffect::SetGlowColor(const WideString& AValue) { SetPlain(*this, FGlowColor, zfStrToColor(AValue)); }

TzfRect TzfGlowEffect::GetRect(const TzfRect& R)
{
    return Inflated(R, static_cast<float>(zfTruncClamped(23 * FSoftness, 0, kzfMaxBlurRadius) + 4));
}

TzfPoint TzfGlowEffect::GetOffset()
{
    const float g = static_cast<float>(zfTruncClamped(23 * FSoftness, 0, kzfMaxBlurRadius) + 4);
    return zfPoint(g, g);
}

void TzfGlowEffect::Glow(TzfBitmap& ABitmap)
{
    const std::vector<std::uint8_t> mask = ABitmap.CreateMask();
    ABitmap.FillColor(zfCorrectColor(zfOpacity(FGlowColor, FOpacity)));
    Blur(nullptr, ABitmap, BlurRadius(10 * FSoftness + 5));
    ABitmap.ApplyMask(mask, 0, 0);
}

void TzfGlowEffect::ProcessEffect(TzfCanvas&, TzfBitmap& ABitmap, float) { Glow(ABitmap); }

// ---------------------------------------------------------------- [SECTION] Inner glow

TzfInnerGlowEffect::TzfInnerGlowEffect(TComponent* AOwner) : TzfGlowEffect(AOwner) { SetAfterPaint(true); }

TzfRect TzfInnerGlowEffect::GetRect(const TzfRect& R)
{
    return Inflated(R, static_cast<float>(Softness20(Softness())));
}

TzfPoint TzfInnerGlowEffect::GetOffset()
{
    const float s = static_cast<float>(Softness20(Softness()));
    return zfPoint(s, s);
}

// The outside becomes the shape that glows; the cut-out then leaves the
// glow only inside the object.
void TzfInnerGlowEffect::ProcessEffect(TzfCanvas&, TzfBitmap& ABitmap, float)
{
    ABitmap.InvertAlpha();
    Glow(ABitmap);
}

// ---------------------------------------------------------------- [SECTION] Bevel

TzfBevelEffect::TzfBevelEffect(TComponent* AOwner) : TzfEffect(AOwner) { SetDisablePaint(true); }

void TzfBevelEffect::SetDirection(float AValue) { SetFinite(*this, FDirection, AValue); }

void TzfBevelEffect::SetSize(std::int32_t AValue) { SetPlain(*this, FSize, AValue); }

TzfRect TzfBevelEffect::GetRect(const TzfRect& R) { return Inflated(R, 5); }

TzfPoint TzfBevelEffect::GetOffset() { return zfPoint(5, 5); }

void TzfBevelEffect::ProcessEffect(TzfCanvas&, TzfBitmap& ABitmap, float)
{
    if (FSize == 0) return;
    const std::int32_t w = ABitmap.Width(), h = ABitmap.Height();
    TzfColor* pix = ABitmap.Bits();
    if (!pix) return;
    // The height field: the picture's alpha, blurred.
    TzfBitmap heights(w, h);
    if (!heights.Bits()) return;
    std::memcpy(heights.Bits(), pix, static_cast<size_t>(w) * static_cast<size_t>(h) * sizeof(TzfColor));
    Blur(nullptr, heights, FSize);
    const TzfColor* hp = heights.Bits();
    auto alphaAt = [&](std::int32_t X, std::int32_t Y) {
        return static_cast<float>(hp[static_cast<size_t>(Y) * static_cast<size_t>(w) + static_cast<size_t>(X)] >> 24)
               / 255;
    };

    const TzfPoint dir = CosSin(FDirection);
    const float lx = dir.x, ly = 0, lz = dir.y;
    const float lightLength = std::sqrt(lx * lx + ly * ly + lz * lz);
    const float shift = 0.4f * static_cast<float>(FSize);
    for (std::int32_t y = h - 2; y >= 0; --y)
        for (std::int32_t x = w - 2; x >= 0; --x) {
            TzfColor& p = pix[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            const std::uint32_t a = p >> 24;
            if (a == 0) continue;
            const float c0 = alphaAt(x, y + 1), c1 = alphaAt(x + 1, y), c2 = alphaAt(x + 1, y + 1);
            const float nx = c2 - c1, ny = 1, nz = c2 - c0;
            const float lengths = lightLength * std::sqrt(nx * nx + ny * ny + nz * nz);
            const float d = lengths <= 1e-40f ? 1.0f : (lx * nx + ly * ny + lz * nz) / lengths;
            p = zfPremultyAlpha(zfOpacity(zfChangeHSL(p, 0, 0, shift * d), static_cast<float>(a) / 255));
        }
    ABitmap.BitmapChanged();
}

// ---------------------------------------------------------------- [SECTION] Reflection

TzfReflectionEffect::TzfReflectionEffect(TComponent* AOwner) : TzfEffect(AOwner) {}

void TzfReflectionEffect::SetOffset(std::int32_t AValue) { SetPlain(*this, FOffset, AValue); }

void TzfReflectionEffect::SetOpacity(float AValue) { SetFinite(*this, FOpacity, AValue); }

void TzfReflectionEffect::SetLength(float AValue) { SetClamped(*this, FLength, AValue, 0.1f, 1); }

TzfRect TzfReflectionEffect::GetRect(const TzfRect& R)
{
    TzfRect r = Inflated(R, 2);
    zfOffsetRect(r, 0, zfRectHeight(R) + static_cast<float>(FOffset));
    return r;
}

TzfPoint TzfReflectionEffect::GetOffset() { return zfPoint(2, 2); }

// The rows next to the object keep the mirrored picture, fading from
// Opacity to nothing; the rest is cleared.
void TzfReflectionEffect::ProcessEffect(TzfCanvas&, TzfBitmap& ABitmap, float)
{
    TzfColor* pix = ABitmap.Bits();
    if (!pix) return;
    ABitmap.FlipHorizontal();
    const std::int32_t w = ABitmap.Width(), h = ABitmap.Height(), hm = h - 1;
    const std::int32_t len = static_cast<std::int32_t>(zfRound(static_cast<float>(hm) * FLength));
    for (std::int32_t i = 0; i <= hm; ++i) {
        TzfColor* row = pix + static_cast<size_t>(h - 1 - i) * static_cast<size_t>(w);
        if (i <= hm - len) {
            std::fill(row, row + w, 0u);
            continue;
        }
        const float fade = static_cast<float>(i - (hm - len)) / static_cast<float>(len) * FOpacity;
        for (std::int32_t x = 0; x < w; ++x) {
            const std::uint32_t a = row[x] >> 24;
            if (a == 0) continue;
            // An opacity above 1 or below 0 from a stream stays a byte.
            const std::uint32_t na =
                static_cast<std::uint32_t>(zfTruncClamped(fade * static_cast<float>(a), 0, 255));
            row[x] = zfPremultyAlpha((row[x] & 0x00FFFFFFu) | na << 24);
        }
    }
    ABitmap.BitmapChanged();
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfEffects(TClassRegistry& ARegistry)
{
    using Sh = TzfShadowEffect;
    auto shadow = ARegistry.AddClass<Sh, TzfEffect>(u"TzfShadowEffect", u"Effects");
    shadow.Property(u"Distance", &Sh::Distance, &Sh::SetDistance);
    shadow.Property(u"Direction", &Sh::Direction, &Sh::SetDirection);
    shadow.Property(u"Softness", &Sh::Softness, &Sh::SetSoftness);
    shadow.Property(u"Opacity", &Sh::Opacity, &Sh::SetOpacity);
    shadow.Property(u"ShadowColor", &Sh::ShadowColor, &Sh::SetShadowColor);

    auto blur = ARegistry.AddClass<TzfBlurEffect, TzfEffect>(u"TzfBlurEffect", u"Effects");
    blur.Property(u"Softness", &TzfBlurEffect::Softness, &TzfBlurEffect::SetSoftness);

    using G = TzfGlowEffect;
    auto glow = ARegistry.AddClass<G, TzfEffect>(u"TzfGlowEffect", u"Effects");
    glow.Property(u"Softness", &G::Softness, &G::SetSoftness);
    glow.Property(u"Opacity", &G::Opacity, &G::SetOpacity);
    glow.Property(u"GlowColor", &G::GlowColor, &G::SetGlowColor);
    ARegistry.AddClass<TzfInnerGlowEffect, G>(u"TzfInnerGlowEffect", u"Effects");

    using Bv = TzfBevelEffect;
    auto bevel = ARegistry.AddClass<Bv, TzfEffect>(u"TzfBevelEffect", u"Effects");
    bevel.Property(u"Direction", &Bv::Direction, &Bv::SetDirection);
    bevel.Property(u"Size", &Bv::Size, &Bv::SetSize).NoDefault();

    using Rf = TzfReflectionEffect;
    auto reflection = ARegistry.AddClass<Rf, TzfEffect>(u"TzfReflectionEffect", u"Effects");
    reflection.Property(u"Opacity", &Rf::Opacity, &Rf::SetOpacity);
    reflection.Property(u"Offset", &Rf::Offset, &Rf::SetOffset).NoDefault();
    reflection.Property(u"Length", &Rf::Length, &Rf::SetLength);

    RegisterZFObjects(u"Effects", {ARegistry.Find<Sh>(), ARegistry.Find<TzfBlurEffect>(), ARegistry.Find<G>(),
                                   ARegistry.Find<TzfInnerGlowEffect>(), ARegistry.Find<Bv>(), ARegistry.Find<Rf>()});
}
