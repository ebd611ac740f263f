// paint_cost_test.cpp - what the GDI+ canvas keeps between frames: an
// unchanged scene makes no GDI+ object and no heap allocation after its
// first frame and draws the same picture every time; a changed brush,
// announced or not, is drawn with its new look; the surface's transform and clip, which the canvas tracks
// to skip calls, are right after saved states, multiplied transforms and
// clips of the whole surface.

#include "tests/gui/gdiplus/gdip_test_util.h"
#include "tests/gui/gdiplus/paint_scenes.h"
#include "tests/support/allocation_counter.h"

#include <gtest/gtest.h>


namespace {

// Within a small step in every channel: a gradient's centre pixel lies
// near, not on, its middle stop.
::testing::AssertionResult Near(std::uint32_t AActual, std::uint32_t AExpected)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>(AActual >> shift & 0xFF), e = static_cast<int>(AExpected >> shift & 0xFF);
        if (std::abs(a - e) > 8)
            return ::testing::AssertionFailure() << std::hex << AActual << " is not near " << AExpected;
    }
    return ::testing::AssertionSuccess();
}

class PaintCost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartPaintScenes()); }

    static void Frame(TBuiltScene& AScene, std::vector<TzfRect> ARects)
    {
        AScene.Host->SetUpdateRects(std::move(ARects));
        gCountAllocations = true;
        AScene.Host->Draw();
        gCountAllocations = false;
    }
    static std::vector<std::uint32_t> Picture(TBuiltScene& AScene)
    {
        TzfCanvas& canvas = *AScene.Host->GetCanvas();
        std::vector<std::uint32_t> pixels(static_cast<size_t>(canvas.Width()) * canvas.Height());
        canvas.SaveToBits(pixels.data());
        return pixels;
    }
    static std::uint32_t CentreOf(TBuiltScene& AScene, TzfRectangle& AShape)
    {
        const TzfRect r = AShape.GetUpdateRect();
        TzfCanvas& canvas = *AScene.Host->GetCanvas();
        const int x = static_cast<int>((r.left + r.right) / 2), y = static_cast<int>((r.top + r.bottom) / 2);
        return canvas.BufferBits()[static_cast<size_t>(y) * canvas.Width() + x];
    }
};

TEST_F(PaintCost, AnUnchangedSceneMakesNoGdipObjectNorHeapAllocationAfterItsFirstFrame)
{
    for (TPaintSceneKind kind : {TPaintSceneKind::zfGridScene, TPaintSceneKind::zfWizardScene}) {
        SCOPED_TRACE(kind == TPaintSceneKind::zfGridScene ? "grid" : "wizard");
        TBuiltScene scene = BuildPaintScene(kind);
        auto& canvas = static_cast<TzfCanvasGdiPlus&>(*scene.Host->GetCanvas());
        const std::vector<TzfRect> whole = WholeArea(*scene.Host);
        // The first frames of each kind make what is kept: a full repaint,
        // one shape's area and two areas at once (a clip of rectangles).
        const std::vector<TzfRect> one = ShapeArea(*scene.Shapes[scene.Shapes.size() / 2]);
        std::vector<TzfRect> two = one;
        two.push_back(ShapeArea(*scene.Shapes.back()).front());
        Frame(scene, whole);
        const std::vector<std::uint32_t> first = Picture(scene);
        Frame(scene, one);
        Frame(scene, two);

        const std::uint64_t made = GdipCounters().ObjectsMade;
        const std::uint64_t allocated = gAllocations;
        for (int i = 0; i < 40; ++i) {
            Frame(scene, whole);
            Frame(scene, i % 2 ? one : two);
        }
        EXPECT_EQ(GdipCounters().ObjectsMade - made, 0u) << "GDI+ objects made by 80 frames of an unchanged scene";
        EXPECT_EQ(gAllocations - allocated, 0u) << "heap allocations of 80 frames of an unchanged scene";
        Frame(scene, whole);
        EXPECT_TRUE(Picture(scene) == first) << "the kept objects draw what the first frame drew";
        EXPECT_EQ(canvas.FirstStatus(), TGpStatus::Ok);
    }
}

// A frame drawn under a clip fills only the part of a large shape that the
// clip can show and draws only the straight sides of an outline that reach
// into it (none when none do), and where the clip reaches a rounded corner
// only a strip of the shape around the clip: inside the
// clip every pixel comes out as a full frame draws it, for areas in the
// middle of a gradient shape, across a rounded corner, across a straight
// edge, two areas far apart (whose bounds span many shapes), a sliver
// at the scene's edge and a band across the scene through shapes' bottom
// corners (as a list's or a memo's last row meets its box's corners).
TEST_F(PaintCost, AFrameClippedToSmallAreasLeavesThePixelsOfAFullFrame)
{
    const std::vector<std::vector<TzfRect>> areas = {
        {zfRect(200, 150, 230, 170)},
        {zfRect(155, 65, 175, 85)},
        {zfRect(300, 355, 340, 375)},
        {zfRect(138, 145, 146, 152)},
        {zfRect(170, 110, 200, 125), zfRect(400, 372, 480, 382)},
        {zfRect(0, 0, 559, 1)},
        {zfRect(0, 76, 559, 90)},
    };
    for (TPaintSceneKind kind : {TPaintSceneKind::zfGridScene, TPaintSceneKind::zfWizardScene}) {
        SCOPED_TRACE(kind == TPaintSceneKind::zfGridScene ? "grid" : "wizard");
        TBuiltScene scene = BuildPaintScene(kind);
        Frame(scene, WholeArea(*scene.Host));
        const std::vector<std::uint32_t> full = Picture(scene);
        for (const std::vector<TzfRect>& area : areas) {
            SCOPED_TRACE(::testing::Message() << "first area at " << area.front().left << "," << area.front().top);
            // Scribbled over first: a shape left undrawn would show.
            for (const TzfRect& r : area) scene.Host->GetCanvas()->ClearRect(r, 0xFF00FFu);
            Frame(scene, area);
            const std::vector<std::uint32_t> clipped = Picture(scene);
            size_t differing = 0;
            for (size_t i = 0; i < full.size(); ++i) differing += clipped[i] != full[i];
            EXPECT_EQ(differing, 0u) << "pixels unlike the full frame's";
        }
    }
}

TEST_F(PaintCost, AChangedBrushIsDrawnWithItsNewLook)
{
    TBuiltScene scene = BuildPaintScene(TPaintSceneKind::zfGridScene);
    const std::vector<TzfRect> whole = WholeArea(*scene.Host);
    TzfRectangle& announced = *scene.Shapes[0];
    TzfRectangle& untouched = *scene.Shapes[1];
    TzfRectangle& silent = *scene.Shapes[2];
    Frame(scene, whole);
    const std::uint32_t before = CentreOf(scene, untouched);

    // A change the brush announces lets its kept objects go.
    announced.Fill()->SetStyle(TzfBrushStyle::zfBrushSolid);
    announced.Fill()->SetSolidColor(0xFFFF0000u);
    const std::uint64_t made = GdipCounters().ObjectsMade;
    Frame(scene, whole);
    EXPECT_GT(GdipCounters().ObjectsMade - made, 0u);
    EXPECT_EQ(CentreOf(scene, announced), 0xFFFF0000u);
    EXPECT_EQ(CentreOf(scene, untouched), before);

    // A stop changed without telling anybody is seen: the middle stop is
    // what the centre shows. The next shape's fill is a copy of that brush
    // made before the change, painted right after it: it keeps its look.
    TzfRectangle& copy = *scene.Shapes[3];
    copy.SetFill(silent.Fill());
    Frame(scene, whole);
    const std::uint32_t copied = CentreOf(scene, copy);
    silent.Fill()->Gradient()->Points()->GetPoint(1)->SetColorValue(0xFF00FF00u);
    Frame(scene, whole);
    EXPECT_TRUE(Near(CentreOf(scene, silent), 0xFF00FF00u));
    EXPECT_EQ(CentreOf(scene, copy), copied);
    EXPECT_EQ(CentreOf(scene, untouched), before);

    // Back to a look drawn before: right again, and the other shapes keep
    // theirs.
    announced.Fill()->SetSolidColor(0xFF0000FFu);
    Frame(scene, whole);
    EXPECT_EQ(CentreOf(scene, announced), 0xFF0000FFu);
    EXPECT_EQ(CentreOf(scene, untouched), before);
}

// The canvas skips a transform equal to the surface's and a reset of a
// surface without a clip; these check that what it believes the surface
// holds is what GDI+ holds, by where a square lands.
TEST_F(PaintCost, TheTrackedTransformAndClipMatchTheSurface)
{
    struct Case {
        const char* name;
        void (*steps)(TzfCanvasGdiPlus&);
        int x, y; // where the 10 x 10 square at (0, 0) must land
        bool clipped; // the square is clipped away
    };
    static const auto moved = [](float X, float Y) {
        TzfMatrix m = IdentityMatrix;
        m.m31 = X;
        m.m32 = Y;
        return m;
    };
    const Case cases[] = {
        {"restored, then the saved transform again",
         [](TzfCanvasGdiPlus& c) {
             c.SetMatrix(moved(20, 20));
             const std::uint32_t s = c.SaveCanvas();
             c.SetMatrix(moved(40, 40));
             c.RestoreCanvas(s);
             c.SetMatrix(moved(20, 20));
         },
         20, 20, false},
        {"restored, then another transform",
         [](TzfCanvasGdiPlus& c) {
             c.SetMatrix(moved(20, 20));
             const std::uint32_t s = c.SaveCanvas();
             c.SetMatrix(moved(40, 40));
             c.RestoreCanvas(s);
             c.SetMatrix(moved(40, 40));
         },
         40, 40, false},
        {"multiplied, then the first transform again",
         [](TzfCanvasGdiPlus& c) {
             c.SetMatrix(moved(20, 20));
             c.MultyMatrix(moved(20, 0));
             c.SetMatrix(moved(20, 20));
         },
         20, 20, false},
        {"a partial clip, then the whole surface",
         [](TzfCanvasGdiPlus& c) {
             c.SetMatrix(IdentityMatrix);
             c.SetClipRects({zfRect(50, 50, 60, 60)});
             c.SetClipRects({zfRect(0, 0, 64, 64)});
             c.SetMatrix(moved(30, 30));
         },
         30, 30, false},
        {"a partial clip stays a clip",
         [](TzfCanvasGdiPlus& c) {
             c.SetMatrix(IdentityMatrix);
             c.SetClipRects({zfRect(0, 0, 64, 64)});
             c.SetClipRects({zfRect(50, 50, 60, 60)});
             c.SetMatrix(moved(30, 30));
         },
         30, 30, true},
        {"a clip restored away",
         [](TzfCanvasGdiPlus& c) {
             c.SetMatrix(IdentityMatrix);
             const std::uint32_t s = c.SaveCanvas();
             c.IntersectClipRect(zfRect(50, 50, 60, 60));
             c.RestoreCanvas(s);
             c.ResetClipRect();
             c.SetMatrix(moved(10, 30));
         },
         10, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TzfCanvasGdiPlus canvas(64, 64);
        canvas.Clear(0);
        c.steps(canvas);
        canvas.Fill()->SetSolidColor(0xFFFF0000u);
        canvas.FillRect(zfRect(0, 0, 10, 10), 0, 0, TzfCorners(), 1, TzfCornerType::zfCornerRound);
        const auto* bits = reinterpret_cast<const std::uint32_t*>(canvas.BufferBits());
        int painted = 0;
        for (int i = 0; i < 64 * 64; ++i) painted += bits[i] != 0;
        if (c.clipped) {
            EXPECT_EQ(painted, 0);
        } else {
            EXPECT_EQ(painted, 100);
            EXPECT_EQ(PixelsOff(bits, 64, c.x + 1, c.y + 1, c.x + 9, c.y + 9, 0xFFFF0000u), 0);
        }
        EXPECT_EQ(canvas.FirstStatus(), TGpStatus::Ok);
    }
}

// Saving and restoring in a loop reuses the slots' brushes and font: no
// slot is added and the state comes back whole each time.
TEST_F(PaintCost, SavedStatesAreReusedAndComeBackWhole)
{
    TzfCanvasGdiPlus canvas(16, 16);
    canvas.Fill()->SetStyle(TzfBrushStyle::zfBrushGradient);
    canvas.Font()->SetFamily(u"Tahoma");
    for (int i = 0; i < 50; ++i) {
        const std::uint32_t outer = canvas.SaveCanvas();
        const std::uint32_t inner = canvas.SaveCanvas();
        canvas.Fill()->SetSolidColor(0xFF000000u + static_cast<std::uint32_t>(i));
        canvas.Fill()->SetStyle(TzfBrushStyle::zfBrushSolid);
        canvas.Font()->SetFamily(u"Arial");
        canvas.RestoreCanvas(inner);
        EXPECT_EQ(canvas.Fill()->Style(), TzfBrushStyle::zfBrushGradient);
        EXPECT_EQ(canvas.Font()->Family(), u"Tahoma");
        canvas.RestoreCanvas(outer);
    }
    EXPECT_EQ(canvas.SaveData().size(), 2u);
}

} // namespace
