// The stack blur bit for bit against a plain triangle-weighted convolution
// written here; the effects' areas and offsets, their clamps and refusals
// (a hostile softness or size allocates nothing unbounded), what each
// effect does to the pixels, the effects through the scene's effect pass,
// and the blurred rectangles' cache.
//
// [SECTION] The reference blur
// [SECTION] The stack blur
// [SECTION] Effect geometry
// [SECTION] What the effects do to pixels
// [SECTION] Blurred rectangles

#include "gui/controls/zf_effects.h"
#include "gui/controls/zf_objects.h"
#include "tests/gui/controls/shape_scene.h"
#include "tests/gui/core/test_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace {

// ---------------------------------------------------------------- [SECTION] The reference blur

// One pass of the blur along rows (AAlongRows) or columns: each channel
// becomes the sum of its neighbours within ARadius weighted r1 - |i|,
// border pixels repeated, divided by r1^2 and cut towards zero.
std::vector<std::array<int, 4>> ReferencePass(const std::vector<std::array<int, 4>>& AIn, int W, int H, int ARadius,
                                              bool AAlongRows)
{
    std::vector<std::array<int, 4>> out(AIn.size());
    const int r1 = ARadius + 1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::array<long long, 4> sum{};
            for (int i = -ARadius; i <= ARadius; ++i) {
                const int sx = AAlongRows ? std::clamp(x + i, 0, W - 1) : x;
                const int sy = AAlongRows ? y : std::clamp(y + i, 0, H - 1);
                for (int c = 0; c < 4; ++c) sum[c] += static_cast<long long>(AIn[sy * W + sx][c]) * (r1 - std::abs(i));
            }
            for (int c = 0; c < 4; ++c) out[y * W + x][c] = static_cast<int>(sum[c] / (r1 * r1));
        }
    return out;
}

std::vector<TzfColor> ReferenceBlur(const std::vector<TzfColor>& APixels, int W, int H, int ARadius)
{
    if (ARadius < 1) return APixels;
    std::vector<std::array<int, 4>> planes(APixels.size());
    for (size_t i = 0; i < APixels.size(); ++i)
        for (int c = 0; c < 4; ++c) planes[i][c] = static_cast<int>((APixels[i] >> (8 * c)) & 0xFF);
    planes = ReferencePass(ReferencePass(planes, W, H, ARadius, true), W, H, ARadius, false);
    std::vector<TzfColor> out(APixels.size());
    for (size_t i = 0; i < APixels.size(); ++i)
        for (int c = 0; c < 4; ++c) out[i] |= static_cast<TzfColor>(planes[i][c]) << (8 * c);
    return out;
}

std::vector<TzfColor> PixelsOf(const TzfBitmap& ABitmap)
{
    return std::vector<TzfColor>(ABitmap.Bits(), ABitmap.Bits() + ABitmap.Width() * ABitmap.Height());
}

void Fill(TzfBitmap& ABitmap, const std::vector<TzfColor>& APixels)
{
    std::memcpy(ABitmap.Bits(), APixels.data(), APixels.size() * sizeof(TzfColor));
}

std::uint32_t AlphaAt(const TzfBitmap& B, int X, int Y) { return B.GetPixels(X, Y) >> 24; }

} // namespace

// ---------------------------------------------------------------- [SECTION] The stack blur

TEST(StackBlur, MatchesThePlainConvolutionOverRandomImagesAndRadii)
{
    std::mt19937 random(20261212);
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {17, 5}, {31, 40}, {64, 7}};
    for (const auto& size : sizes)
        for (int radius : {1, 2, 3, 5, 8, 15, 40}) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + " radius " + std::to_string(radius));
            std::vector<TzfColor> pixels(static_cast<size_t>(size.w * size.h));
            for (TzfColor& p : pixels) p = static_cast<TzfColor>(random());
            TzfBitmap b(size.w, size.h);
            Fill(b, pixels);
            Blur(nullptr, b, radius);
            ASSERT_EQ(PixelsOf(b), ReferenceBlur(pixels, size.w, size.h, radius));
        }
}

TEST(StackBlur, EdgeCases)
{
    std::mt19937 random(7);
    std::vector<TzfColor> pixels(12 * 10);
    for (TzfColor& p : pixels) p = static_cast<TzfColor>(random());
    TzfBitmap b(12, 10);
    for (int radius : {0, -1, std::numeric_limits<std::int32_t>::min()}) {
        Fill(b, pixels);
        Blur(nullptr, b, radius);
        EXPECT_EQ(PixelsOf(b), pixels) << "radius " << radius << " leaves the bitmap alone";
    }

    // Border pixels repeat and the weights sum to the divisor: one colour
    // stays that colour.
    TzfBitmap flat(23, 11);
    flat.Clear(0xFF3366CCu);
    const std::vector<TzfColor> before = PixelsOf(flat);
    Blur(nullptr, flat, 6);
    EXPECT_EQ(PixelsOf(flat), before);

    // A radius past the bound works as the bound: no table or stack that
    // grows with a hostile radius, no overflowing sums.
    Fill(b, pixels);
    Blur(nullptr, b, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(PixelsOf(b), ReferenceBlur(pixels, 12, 10, kzfMaxBlurRadius));

    // Alpha left out: the alpha bytes come out empty, colours still blur.
    Fill(b, pixels);
    Blur(nullptr, b, 2, false);
    for (TzfColor p : PixelsOf(b)) ASSERT_EQ(p >> 24, 0u);
}

// ---------------------------------------------------------------- [SECTION] Effect geometry

TEST(Effects, AreasAndOffsets)
{
    EnsurePaintClasses();
    const TzfRect local = zfRect(0, 0, 100, 50);
    const float d = 3 * std::cos(zfDegToRad(45));
    const struct {
        const char* name;
        std::function<TzfEffect*()> make;
        TzfRect rect;
        TzfPoint offset;
        bool disablePaint, afterPaint;
    } cases[] = {
        {"shadow: softness 0.3 grows by 6, moved by 3 at 45 degrees", [] { return new TzfShadowEffect(nullptr); },
         zfRect(-6 + d, -6 + d, 106 + d, 56 + d), zfPoint(6, 6), false, false},
        {"blur: grows by 6", [] { return new TzfBlurEffect(nullptr); }, zfRect(-6, -6, 106, 56), zfPoint(6, 6), true,
         false},
        {"glow: softness 0.4 grows by trunc(9.2) + 4", [] { return new TzfGlowEffect(nullptr); },
         zfRect(-13, -13, 113, 63), zfPoint(13, 13), false, false},
        {"inner glow: grows by 20 x 0.4", [] { return new TzfInnerGlowEffect(nullptr); }, zfRect(-8, -8, 108, 58),
         zfPoint(8, 8), false, true},
        {"bevel: grows by 5", [] { return new TzfBevelEffect(nullptr); }, zfRect(-5, -5, 105, 55), zfPoint(5, 5),
         true, false},
        {"reflection: grows by 2, below the object", [] { return new TzfReflectionEffect(nullptr); },
         zfRect(-2, 48, 102, 102), zfPoint(2, 2), false, false},
        {"reflection with offset -30", [] {
             auto* r = new TzfReflectionEffect(nullptr);
             r->SetOffset(-30);
             return r;
         },
         zfRect(-2, 18, 102, 72), zfPoint(2, 2), false, false},
        {"shadow of softness 1, distance 10 straight down", [] {
             auto* s = new TzfShadowEffect(nullptr);
             s->SetSoftness(1);
             s->SetDistance(10);
             s->SetDirection(90);
             return s;
         },
         zfRect(-20, -10, 120, 80), zfPoint(20, 20), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TzfEffect> e(c.make());
        const TzfRect r = e->GetRect(local);
        EXPECT_NEAR(r.left, c.rect.left, 1e-4);
        EXPECT_NEAR(r.top, c.rect.top, 1e-4);
        EXPECT_NEAR(r.right, c.rect.right, 1e-4);
        EXPECT_NEAR(r.bottom, c.rect.bottom, 1e-4);
        EXPECT_EQ(Pt(e->GetOffset()), Pt(c.offset));
        EXPECT_EQ(e->DisablePaint(), c.disablePaint);
        EXPECT_EQ(e->AfterPaint(), c.afterPaint);
    }
}

// Clamped where the range says so (lower bound first), NaN to the lower
// bound; floats without a range refuse what is not finite; colours as
// text.
TEST(Effects, SettersClampAndRefuse)
{
    EnsurePaintClasses();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    TzfShadowEffect shadow(nullptr);
    TzfBlurEffect blur(nullptr);
    TzfGlowEffect glow(nullptr);
    TzfReflectionEffect reflection(nullptr);
    TzfBevelEffect bevel(nullptr);
    const struct {
        const char* name;
        std::function<void(float)> set;
        std::function<float()> get;
        float value, stored;
    } cases[] = {
        {"shadow softness above", [&](float v) { shadow.SetSoftness(v); }, [&] { return shadow.Softness(); }, 5, 3},
        {"shadow softness below", [&](float v) { shadow.SetSoftness(v); }, [&] { return shadow.Softness(); }, -1, 0},
        {"shadow softness NaN", [&](float v) { shadow.SetSoftness(v); }, [&] { return shadow.Softness(); }, nan, 0},
        {"shadow softness huge", [&](float v) { shadow.SetSoftness(v); }, [&] { return shadow.Softness(); }, 1e30f, 3},
        {"shadow opacity", [&](float v) { shadow.SetOpacity(v); }, [&] { return shadow.Opacity(); }, 2, 1},
        {"blur softness", [&](float v) { blur.SetSoftness(v); }, [&] { return blur.Softness(); }, inf, 9},
        {"glow softness", [&](float v) { glow.SetSoftness(v); }, [&] { return glow.Softness(); }, 12, 9},
        {"glow opacity", [&](float v) { glow.SetOpacity(v); }, [&] { return glow.Opacity(); }, -3, 0},
        {"reflection length 0", [&](float v) { reflection.SetLength(v); }, [&] { return reflection.Length(); }, 0,
         0.1f},
        {"reflection length 2", [&](float v) { reflection.SetLength(v); }, [&] { return reflection.Length(); }, 2, 1},
        {"shadow distance NaN is refused", [&](float v) { shadow.SetDistance(v); }, [&] { return shadow.Distance(); },
         nan, 3},
        {"shadow direction infinite is refused", [&](float v) { shadow.SetDirection(v); },
         [&] { return shadow.Direction(); }, inf, 45},
        {"reflection opacity NaN is refused", [&](float v) { reflection.SetOpacity(v); },
         [&] { return reflection.Opacity(); }, nan, 0.5f},
        {"bevel direction unclamped", [&](float v) { bevel.SetDirection(v); }, [&] { return bevel.Direction(); }, 725,
         725},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(c.value);
        EXPECT_EQ(c.get(), c.stored);
    }
    shadow.SetShadowColor(u"#80FF0000");
    EXPECT_EQ(shadow.ShadowColor(), u"#80FF0000");
    glow.SetGlowColor(u"Red");
    EXPECT_EQ(glow.GlowColor(), u"#FFFF0000");

    // Through the registry, as a stream sets them.
    EXPECT_EQ(SetPropValue(blur, u"Softness", TPropValue(1e9)), TSetPropResult::spSet);
    EXPECT_EQ(blur.Softness(), 9);
}

// A stream may give any softness or size: the areas stay bounded, so the
// effect bitmap the scene makes for them does too.
TEST(Effects, HostileSoftnessAndSizeStayBounded)
{
    TShapeScene scene;
    auto* r = scene.Add<TzfRectangle>(40, 30);
    auto* glow = new TzfGlowEffect(&scene.host);
    glow->SetParent(r);
    glow->SetSoftness(std::numeric_limits<float>::max());
    auto* bevel = new TzfBevelEffect(&scene.host);
    bevel->SetParent(r);
    bevel->SetSize(std::numeric_limits<std::int32_t>::max());
    scene.PaintTree();
    // 9 is the most a glow takes: trunc(23 x 9) + 4 = 211 on every side.
    EXPECT_EQ(glow->GetRect(r->GetLocalRect()).right, 40 + 211.f);
    ASSERT_NE(r->EffectBitmap(), nullptr);
    EXPECT_EQ(r->EffectBitmap()->Width(), 40 + 2 * 211);

    auto* blurred = scene.Add<TzfBlurRectangle>(60, 40);
    blurred->SetSoftness(1e30f);
    scene.PaintTree();
    ASSERT_NE(blurred->Cache(), nullptr);
    EXPECT_EQ(blurred->Cache()->Width(), 60);
    blurred->SetSoftness(std::numeric_limits<float>::quiet_NaN());
    scene.PaintTree();
}

// The same from a form stream, as a damaged or hostile style would give
// them: every value goes through its setter, and painting makes nothing
// unbounded.
TEST(Effects, HostileValuesFromAStream)
{
    TShapeScene scene;
    auto* r = scene.Add<TzfRectangle>(40, 30);
    ReadRoot(*r, BinaryFromText("object Card: TzfRectangle\r\n"
                                "  Width = 40\r\n"
                                "  Height = 30\r\n"
                                "  object TzfGlowEffect\r\n"
                                "    Softness = 100000000000\r\n"
                                "  end\r\n"
                                "  object TzfBevelEffect\r\n"
                                "    Size = 2147483647\r\n"
                                "  end\r\n"
                                "  object TzfShadowEffect\r\n"
                                "    Distance = 100000000000000000000.0\r\n"
                                "    Softness = -5\r\n"
                                "  end\r\n"
                                "  object TzfReflectionEffect\r\n"
                                "    Offset = -2147483648\r\n"
                                "    Length = 0\r\n"
                                "    Opacity = 99\r\n"
                                "  end\r\n"
                                "  object TzfBlurEffect\r\n"
                                "    Softness = -100000000000\r\n"
                                "  end\r\n"
                                "end\r\n"));
    ASSERT_EQ(r->GetChildrenCount(), 5);
    EXPECT_EQ(static_cast<TzfGlowEffect*>(r->GetChild(0))->Softness(), 9);
    EXPECT_EQ(static_cast<TzfShadowEffect*>(r->GetChild(2))->Softness(), 0);
    EXPECT_EQ(static_cast<TzfReflectionEffect*>(r->GetChild(3))->Length(), 0.1f);
    EXPECT_EQ(static_cast<TzfBlurEffect*>(r->GetChild(4))->Softness(), 0);
    scene.PaintTree();
    scene.PaintTree();
}

// ---------------------------------------------------------------- [SECTION] What the effects do to pixels

namespace {

// A W x H transparent bitmap with an opaque white block from (X, Y) of
// size S.
std::unique_ptr<TzfBitmap> Block(int W, int H, int X, int Y, int S)
{
    auto b = std::make_unique<TzfBitmap>(W, H);
    b->ClearRect(zfRect(static_cast<float>(X), static_cast<float>(Y), static_cast<float>(X + S),
                        static_cast<float>(Y + S)),
                 0xFFFFFFFFu);
    return b;
}

} // namespace

TEST(Effects, ShadowIsBlurredColourWithTheObjectCutOutAtItsTruePlace)
{
    EnsurePaintClasses();
    TzfShadowEffect shadow(nullptr);
    shadow.SetDistance(4);
    shadow.SetDirection(0);
    shadow.SetShadowColor(u"#FF0000FF");
    auto b = Block(60, 40, 20, 10, 20);
    TRecordingCanvas canvas(*b);
    shadow.ProcessEffect(canvas, *b, 1);
    // The shadow is drawn 4 to the right: pixels 4 left of the object's
    // own place come from under the object and are cut out.
    EXPECT_EQ(AlphaAt(*b, 25, 20), 0u);
    EXPECT_EQ(AlphaAt(*b, 34, 20), 0u);
    EXPECT_GT(AlphaAt(*b, 38, 20), 0u) << "the right part shows beside the object";
    EXPECT_GT(AlphaAt(*b, 14, 20), 0u) << "the blur spreads";
    const TzfColor p = b->GetPixels(38, 20);
    EXPECT_EQ((p >> 16) & 0xFF, 0u) << "blue, not white";
    EXPECT_GT(p & 0xFF, 0u);
    EXPECT_LE(AlphaAt(*b, 38, 20), static_cast<std::uint32_t>(255 * 0.6f + 1)) << "at the shadow's opacity";
}

TEST(Effects, GlowShowsOnlyOutsideAndInnerGlowOnlyInside)
{
    EnsurePaintClasses();
    TzfGlowEffect glow(nullptr);
    auto b = Block(60, 60, 20, 20, 20);
    TRecordingCanvas canvas(*b);
    glow.ProcessEffect(canvas, *b, 1);
    EXPECT_EQ(AlphaAt(*b, 30, 30), 0u);
    EXPECT_GT(AlphaAt(*b, 17, 30), 0u);
    // Gold (#FFD700), give or take the premultiplied rounding.
    const TzfColor gold = zfUnpremultyAlpha(b->GetPixels(17, 30));
    EXPECT_NEAR(static_cast<int>((gold >> 16) & 0xFF), 0xFF, 8);
    EXPECT_NEAR(static_cast<int>((gold >> 8) & 0xFF), 0xD7, 8);
    EXPECT_NEAR(static_cast<int>(gold & 0xFF), 0, 8);

    TzfInnerGlowEffect inner(nullptr);
    auto c = Block(60, 60, 20, 20, 20);
    inner.ProcessEffect(canvas, *c, 1);
    EXPECT_EQ(AlphaAt(*c, 5, 5), 0u) << "outside stays clear";
    EXPECT_GT(AlphaAt(*c, 21, 30), 0u) << "inside the edge glows";
}

TEST(Effects, BlurAndBevelThatDoNothingLeaveThePicture)
{
    EnsurePaintClasses();
    auto b = Block(30, 30, 5, 5, 10);
    const std::vector<TzfColor> before = PixelsOf(*b);
    TRecordingCanvas canvas(*b);
    TzfBlurEffect blur(nullptr);
    blur.SetSoftness(0);
    blur.ProcessEffect(canvas, *b, 1);
    EXPECT_EQ(PixelsOf(*b), before);
    TzfBevelEffect bevel(nullptr);
    bevel.SetSize(0);
    bevel.ProcessEffect(canvas, *b, 1);
    EXPECT_EQ(PixelsOf(*b), before);

    // Softness 0.3 blurs with radius trunc(4.5) = 4.
    blur.SetSoftness(0.3f);
    blur.ProcessEffect(canvas, *b, 1);
    TzfBitmap expected(30, 30);
    Fill(expected, before);
    Blur(nullptr, expected, 4);
    EXPECT_EQ(PixelsOf(*b), PixelsOf(expected));
}

// Lit from the top left (the default 45 degrees) a raised block is
// lighter on one side than the other; the last row and column stay.
TEST(Effects, BevelShadesTheEdgesByTheLight)
{
    EnsurePaintClasses();
    auto b = std::make_unique<TzfBitmap>(40, 40);
    b->ClearRect(zfRect(10, 10, 30, 30), 0xFF808080u);
    b->SetPixels(39, 39, 0xFF808080u);
    TRecordingCanvas canvas(*b);
    TzfBevelEffect bevel(nullptr);
    bevel.SetSize(4);
    bevel.ProcessEffect(canvas, *b, 1);
    const std::uint32_t left = (b->GetPixels(11, 20) >> 8) & 0xFF, right = (b->GetPixels(28, 20) >> 8) & 0xFF;
    EXPECT_NE(left, right);
    EXPECT_EQ(b->GetPixels(39, 39), 0xFF808080u) << "the last row and column are left";
    EXPECT_EQ(AlphaAt(*b, 5, 5), 0u);
}

// An object 50 high at scale 1 has an effect bitmap 54 high; Length 0.5
// keeps 26 rows (53 x 0.5 = 26.5 to the even 26) and clears 28.
TEST(Effects, ReflectionKeepsTheRowsNextToTheObjectFading)
{
    EnsurePaintClasses();
    TzfReflectionEffect reflection(nullptr);
    TzfBitmap b(4, 54);
    b.Clear(0xFFFFFFFFu);
    TRecordingCanvas canvas(b);
    reflection.ProcessEffect(canvas, b, 1);
    int kept = 0;
    for (int y = 0; y < 54; ++y)
        if (AlphaAt(b, 0, y) > 0) ++kept;
    EXPECT_EQ(kept, 26);
    EXPECT_GT(AlphaAt(b, 0, 0), AlphaAt(b, 0, 20)) << "fades away from the object";
    EXPECT_LE(AlphaAt(b, 0, 0), 128u) << "from Opacity 0.5";
    EXPECT_EQ(AlphaAt(b, 0, 26), 0u);

    // An opacity above 1 from a stream keeps the alpha a byte.
    reflection.SetOpacity(40);
    b.Clear(0xFFFFFFFFu);
    reflection.ProcessEffect(canvas, b, 1);
    EXPECT_EQ(AlphaAt(b, 0, 0), 255u);
}

// Through the scene's effect pass: the bitmap covers the effect's area at
// the object's scale, and a setter makes it be drawn again.
TEST(Effects, ThroughTheEffectPass)
{
    TShapeScene scene;
    auto* r = scene.Add<TzfRectangle>(100, 50);
    r->SetBounds(20, 20, 100, 50);
    auto* shadow = new TzfShadowEffect(&scene.host);
    shadow->SetDirection(0); // moved by whole units: the area is 112 x 62 exactly
    shadow->SetParent(r);
    scene.PaintTree();
    ASSERT_NE(r->EffectBitmap(), nullptr);
    EXPECT_EQ(r->EffectBitmap()->Width(), 112);
    EXPECT_EQ(r->EffectBitmap()->Height(), 62);
    EXPECT_FALSE(r->EffectsChanged());
    scene.host.UpdateRects.clear();
    shadow->SetSoftness(1);
    EXPECT_TRUE(r->EffectsChanged());
    EXPECT_FALSE(scene.host.UpdateRects.empty());
    scene.PaintTree();
    EXPECT_EQ(r->EffectBitmap()->Width(), 140);
    scene.host.UpdateRects.clear();
    shadow->SetSoftness(1);
    EXPECT_TRUE(scene.host.UpdateRects.empty()) << "an unchanged value does nothing";
}

namespace {
// A shadow that counts how often it is processed, and how often it was
// handed a canvas over the picture it processes: a shadow works on the
// pixels alone, and such a canvas would be made for it and never used.
class TCountingShadow : public TzfShadowEffect {
public:
    using TzfShadowEffect::TzfShadowEffect;
    int Processed = 0;
    int CanvasOverPicture = 0;
    void ProcessEffect(TzfCanvas& ACanvas, TzfBitmap& ABitmap, float AData) override
    {
        ++Processed;
        if (ACanvas.Bitmap() == &ABitmap) ++CanvasOverPicture;
        TzfShadowEffect::ProcessEffect(ACanvas, ABitmap, AData);
    }
};
} // namespace

// A shadow is the object's outline: a change inside the object that leaves
// the outline as it was (a bar's indicator fading over its track) draws the
// kept shadow; a change of its own properties makes it anew.
TEST(Effects, ShadowIsMadeAgainOnlyWhenTheOutlineOrTheShadowChanges)
{
    TShapeScene scene;
    auto* bar = scene.Add<TzfRectangle>(100, 20);
    auto* indicator = new TzfRectangle(&scene.host);
    indicator->SetBounds(2, 2, 50, 16);
    indicator->SetParent(bar);
    auto* shadow = new TCountingShadow(&scene.host);
    shadow->SetParent(bar);
    scene.PaintTree();
    EXPECT_EQ(shadow->Processed, 1);

    indicator->SetOpacity(0.7f);
    EXPECT_TRUE(bar->EffectsChanged());
    scene.PaintTree();
    EXPECT_FALSE(bar->EffectsChanged());
    EXPECT_EQ(shadow->Processed, 1) << "the outline is the same";
    ASSERT_NE(bar->EffectBitmap(), nullptr);

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"the shadow's distance", [&] { shadow->SetDistance(5); }},
        {"the shadow's colour", [&] { shadow->SetShadowColor(u"#FF0000FF"); }},
    };
    int expected = 1;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.first);
        c.second();
        scene.PaintTree();
        EXPECT_EQ(shadow->Processed, ++expected);
    }
    EXPECT_EQ(shadow->CanvasOverPicture, 0);
}

// ---------------------------------------------------------------- [SECTION] Blurred rectangles

TEST(BlurredRectangles, DrawInsideTheMarginBlurOnceAndRebuildOnChange)
{
    TShapeScene scene;
    auto* r = scene.Add<TzfBlurRectangle>(100, 50);
    EXPECT_EQ(r->Stroke()->Style(), TzfBrushStyle::zfBrushNone);
    r->SetxRadius(3);
    r->SetyRadius(3);
    EXPECT_EQ(scene.Paint(*r, {"DrawBitmap"}), (std::vector<std::string>{"DrawBitmap (0,0,100,50) (0,0,100,50) 1 true"}));
    ASSERT_NE(r->Cache(), nullptr);
    auto* cacheCanvas = dynamic_cast<TRecordingCanvas*>(r->Cache()->GetCanvas());
    ASSERT_NE(cacheCanvas, nullptr);
    EXPECT_EQ(cacheCanvas->Calls("FillRect"), (std::vector<std::string>{"FillRect (4,4,96,46) 3 3 15 1 0"}))
        << "softness 0.3: a margin of trunc(4.5)";
    EXPECT_FALSE(r->CacheStale());

    // Drawn from the cache while nothing changes; a change of opacity
    // alone does not rebuild it.
    cacheCanvas->Log.clear();
    r->SetOpacity(0.5f);
    scene.Paint(*r, {});
    EXPECT_TRUE(cacheCanvas->Log.empty());

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"fill through the brush", [&] { r->Fill()->SetSolidColor(0xFF00FF00u); }},
        {"stroke through the brush", [&] { r->Stroke()->SetStyle(TzfBrushStyle::zfBrushSolid); }},
        {"softness", [&] { r->SetSoftness(0.5f); }},
        {"radius", [&] { r->SetxRadius(8); }},
        {"corners", [&] { r->SetCorners({TzfCorner::zfCornerTopLeft}); }},
        {"corner type", [&] { r->SetCornerType(TzfCornerType::zfCornerBevel); }},
        {"size", [&] { r->SetWidth(120); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.first);
        c.second();
        scene.Paint(*r, {});
        auto* canvas = dynamic_cast<TRecordingCanvas*>(r->Cache()->GetCanvas());
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->Calls("FillRect").size(), 1u);
        canvas->Log.clear();
    }
    EXPECT_EQ(r->Cache()->Width(), 120);
}

TEST(BlurredRectangles, TheCapsuleTakesHalfTheInnerHeight)
{
    TShapeScene scene;
    auto* r = scene.Add<TzfBlurRoundRect>(100, 50);
    r->SetSoftness(0.6f); // margin 9
    scene.Paint(*r, {});
    auto* canvas = dynamic_cast<TRecordingCanvas*>(r->Cache()->GetCanvas());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Calls("FillRect"), (std::vector<std::string>{"FillRect (9,9,91,41) 16 16 15 1 0"}));
    EXPECT_EQ(canvas->Calls("DrawRect"), (std::vector<std::string>{"DrawRect (9,9,91,41) 16 16 15 1 0"}));
}
