// The GDI+ canvas on Wine's GDI+: fills, gradients, strokes, clips, saved
// states, paths, bitmaps, the back buffer on a device context, and what a
// canvas does while GDI+ is not running. Pixels are checked for coverage and
// colour away from shape edges only: Wine anti-aliases differently from
// Windows.
#include "tests/gui/gdiplus/gdip_test_util.h"
#include "tests/gui/gdiplus/memory_dc.h"

#include "gui/core/zf_scene_path.h"
#include "framework/graphics.h"
#include "gui/gdiplus/zf_canvas_gdip.h"

#include "framework/win.h"

#include <functional>
#include <memory>

namespace {

// GDI+ running and this canvas behind the class reference, for the bitmaps'
// own canvases.
class GdipCanvas : public GdipRunningTest {
protected:
    void SetUp() override
    {
        GdipRunningTest::SetUp();
        DefaultCanvasClass = zfCanvasClassOf<TzfCanvasGdiPlus>();
    }
    void TearDown() override { DefaultCanvasClass = nullptr; }
};

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kGreen = 0xFF00C000u;

// A cleared own-buffer canvas with an opaque solid fill and stroke.
std::unique_ptr<TzfCanvasGdiPlus> MakeCanvas(int AWidth, int AHeight, std::uint32_t AFill = kRed)
{
    auto canvas = std::make_unique<TzfCanvasGdiPlus>(AWidth, AHeight);
    canvas->Clear(0);
    canvas->Fill()->SetSolidColor(AFill);
    canvas->Stroke()->SetSolidColor(kBlue);
    canvas->SetStrokeThickness(1);
    return canvas;
}

int Off(const TzfCanvas& ACanvas, int ALeft, int ATop, int ARight, int ABottom, std::uint32_t AColor,
        int ATolerance = 2)
{
    return PixelsOff(ACanvas.BufferBits(), ACanvas.Width(), ALeft, ATop, ARight, ABottom, AColor, ATolerance);
}

std::uint32_t At(const TzfCanvas& ACanvas, int X, int Y) { return ACanvas.BufferBits()[Y * ACanvas.Width() + X]; }
int Red(std::uint32_t AColor) { return (AColor >> 16) & 0xFF; }
int Blue(std::uint32_t AColor) { return AColor & 0xFF; }
int Alpha(std::uint32_t AColor) { return AColor >> 24; }

void SetGradient(TzfBrush& ABrush, TzfGradientStyle AStyle,
                 std::initializer_list<std::pair<float, std::uint32_t>> AStops)
{
    ABrush.SetStyle(TzfBrushStyle::zfBrushGradient);
    ABrush.Gradient()->SetStyle(AStyle);
    ABrush.Gradient()->Points()->Clear();
    for (const auto& stop : AStops) {
        auto point = static_cast<TzfGradientPoint*>(ABrush.Gradient()->Points()->Add());
        point->SetOffset(stop.first);
        point->SetColorValue(stop.second);
    }
}

// A triangle with its apex at the top middle and its base at the bottom.
std::unique_ptr<TzfPathData> Triangle()
{
    auto path = std::make_unique<TzfPathData>();
    path->MoveTo(zfPoint(5, 0));
    path->LineTo(zfPoint(10, 10));
    path->LineTo(zfPoint(0, 10));
    path->ClosePath();
    return path;
}

} // namespace

// The unit's start sets the printer canvas and codec classes always, the
// canvas class only when nobody set it, and a second start changes nothing.
// Each case starts from GDI+ stopped: the tests before it in this program
// start GDI+ through the loader (GdipRunningTest), which the unit's own
// stop leaves running, and the unit's start would then find it running.
TEST(GdipCanvasStart, ClassReferences)
{
    const TzfCanvasClassRef other{};
    struct Case {
        const char* name;
        TzfCanvasClass before;
        TzfCanvasClass after;
    };
    const Case cases[] = {
        {"empty is taken over", nullptr, zfCanvasClassOf<TzfCanvasGdiPlus>()},
        {"another unit's class stays", &other, &other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FinalizeZfCanvasGdip();
        FreeGDIP();
        DefaultCanvasClass = c.before;
        DefaultPrinterCanvasClass = nullptr;
        const TzfFilterClassRef otherFilter{};
        DefaultFilterClass = &otherFilter;
        EXPECT_EQ(InitializeZfCanvasGdip(), TGdipStartResult::zfGdipStarted);
        EXPECT_EQ(DefaultCanvasClass, c.after);
        EXPECT_EQ(DefaultPrinterCanvasClass, zfCanvasClassOf<TzfCanvasGdiPlus>());
        EXPECT_EQ(DefaultFilterClass, zfFilterClassOf<TzfFilterGdiPlus>());
        DefaultFilterClass = nullptr;
        DefaultPrinterCanvasClass = nullptr;
        EXPECT_EQ(InitializeZfCanvasGdip(), TGdipStartResult::zfGdipAlreadyStarted);
        EXPECT_EQ(DefaultPrinterCanvasClass, nullptr);
    }
    FinalizeZfCanvasGdip();
    EXPECT_FALSE(GDIPStarted());
    DefaultCanvasClass = nullptr;
}

// Solid fills cover their shape in their colour and leave the rest alone.
TEST_F(GdipCanvas, SolidFillsCoverTheirShape)
{
    const TzfCorners all{TzfCorner::zfCornerTopLeft, TzfCorner::zfCornerTopRight, TzfCorner::zfCornerBottomLeft,
                         TzfCorner::zfCornerBottomRight};
    struct Case {
        const char* name;
        std::function<void(TzfCanvas&)> draw;
        std::uint32_t inside;   // colour of [15, 25) x [10, 20), premultiplied
        bool cornerPainted;     // pixel (11, 6), inside the box but off a round corner
    };
    const TzfRect box = zfRect(10, 5, 30, 25);
    const auto round = TzfCornerType::zfCornerRound;
    const Case cases[] = {
        {"plain rectangle", [&](TzfCanvas& c) { c.FillRect(box, 0, 0, all, 1, round); }, kRed, true},
        {"radii without corners", [&](TzfCanvas& c) { c.FillRect(box, 8, 8, {}, 1, round); }, kRed, true},
        {"round corners", [&](TzfCanvas& c) { c.FillRect(box, 8, 8, all, 1, round); }, kRed, false},
        {"bevelled corners", [&](TzfCanvas& c) { c.FillRect(box, 8, 8, all, 1, TzfCornerType::zfCornerBevel); },
         kRed, false},
        {"ellipse", [&](TzfCanvas& c) { c.FillEllipse(box, 1); }, kRed, false},
        {"half opacity", [&](TzfCanvas& c) { c.FillRect(box, 0, 0, all, 0.5f, round); }, 0x80800000u, true},
        {"no fill", [&](TzfCanvas& c) { c.Fill()->SetStyle(TzfBrushStyle::zfBrushNone); c.FillEllipse(box, 1); },
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = MakeCanvas(40, 30);
        c.draw(*canvas);
        EXPECT_EQ(Off(*canvas, 15, 10, 25, 20, c.inside, 3), 0);
        EXPECT_EQ(Alpha(At(*canvas, 11, 6)) > 64, c.cornerPainted);
        EXPECT_EQ(Off(*canvas, 0, 0, 40, 3, 0) + Off(*canvas, 0, 27, 40, 30, 0) + Off(*canvas, 33, 0, 40, 30, 0),
                  0);
        EXPECT_EQ(canvas->FirstStatus(), TGpStatus::Ok);
    }
}

// A rectangle wider than twice its radius keeps the radius; a narrow one
// has it cut to half its width, so its round ends meet in the middle.
TEST_F(GdipCanvas, RadiiAreLimitedToHalfTheSide)
{
    auto canvas = MakeCanvas(40, 60);
    canvas->FillRect(zfRect(10, 10, 25, 50), 10, 10, {TzfCorner::zfCornerTopLeft, TzfCorner::zfCornerTopRight}, 1,
                     TzfCornerType::zfCornerRound);
    EXPECT_EQ(Off(*canvas, 14, 22, 21, 48, kRed), 0);    // below the corners, all painted
    EXPECT_LT(Alpha(At(*canvas, 11, 11)), 128);           // the round top-left corner
    EXPECT_GT(Alpha(At(*canvas, 17, 11)), 128);           // the top middle, where the halves meet
}

// Linear gradients run between their positions, carry their end colours to
// the box's sides, and fall back to the solid colour with one stop; a radial
// gradient has its first stop at the outline and its last at the centre.
TEST_F(GdipCanvas, GradientFills)
{
    const TzfRect box = zfRect(0, 0, 100, 40);
    auto canvas = MakeCanvas(100, 40);
    SetGradient(*canvas->Fill(), TzfGradientStyle::zfLinearGradient, {{0.2f, kRed}, {0.8f, kBlue}});
    canvas->Fill()->Gradient()->StartPosition()->SetPoint(zfPoint(0, 0));
    canvas->Fill()->Gradient()->StopPosition()->SetPoint(zfPoint(1, 0));
    canvas->FillRect(box, 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    EXPECT_EQ(Off(*canvas, 1, 1, 18, 39, kRed, 4), 0) << "before the first stop";
    EXPECT_EQ(Off(*canvas, 82, 1, 99, 39, kBlue, 4), 0) << "after the last stop";
    EXPECT_GT(Red(At(*canvas, 40, 20)), Blue(At(*canvas, 40, 20)));
    EXPECT_LT(Red(At(*canvas, 60, 20)), Blue(At(*canvas, 60, 20)));

    canvas->Clear(0);
    SetGradient(*canvas->Fill(), TzfGradientStyle::zfLinearGradient, {{0.5f, kBlue}});
    canvas->Fill()->SetSolidColor(kGreen);
    canvas->FillRect(box, 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    EXPECT_EQ(Off(*canvas, 1, 1, 99, 39, kGreen), 0) << "one stop";

    auto radial = MakeCanvas(60, 60);
    SetGradient(*radial->Fill(), TzfGradientStyle::zfRadialGradient, {{0, kRed}, {1, kBlue}});
    radial->FillEllipse(zfRect(0, 0, 60, 60), 1);
    const std::uint32_t centre = At(*radial, 30, 30), rim = At(*radial, 30, 3);
    EXPECT_GT(Blue(centre), 200);
    EXPECT_LT(Red(centre), 60);
    EXPECT_GT(Red(rim), 150);
    EXPECT_EQ(Alpha(At(*radial, 2, 2)), 0) << "outside the ellipse";

    // A bitmap brush stretched over a box away from the origin.
    TzfBitmap halves(20, 10);
    halves.Clear(kRed);
    halves.ClearRect(zfRect(10, 0, 20, 10), kBlue);
    auto textured = MakeCanvas(60, 30);
    textured->Fill()->SetStyle(TzfBrushStyle::zfBrushBitmap);
    textured->Fill()->Bitmap()->SetBitmap(&halves);
    textured->Fill()->Bitmap()->SetWrapMode(TzfWrapMode::zfWrapTileStretch);
    textured->SetStrokeThickness(0);
    textured->FillRect(zfRect(20, 5, 60, 25), 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    EXPECT_EQ(Off(*textured, 0, 0, 18, 30, 0), 0);
    EXPECT_EQ(Off(*textured, 23, 8, 36, 22, kRed, 8), 0);
    EXPECT_EQ(Off(*textured, 44, 8, 57, 22, kBlue, 8), 0);
}

// Strokes: a line is about as thick as the stroke, a dashed line leaves
// gaps, a rectangle's outline leaves its inside empty.
TEST_F(GdipCanvas, StrokesFollowThicknessAndDashes)
{
    auto coveredRows = [](const TzfCanvas& ACanvas, int X) {
        int rows = 0;
        for (int y = 0; y < ACanvas.Height(); ++y) rows += Alpha(At(ACanvas, X, y)) > 128;
        return rows;
    };
    auto coveredColumns = [](const TzfCanvas& ACanvas, int Y) {
        int columns = 0;
        for (int x = 10; x < 90; ++x) columns += Alpha(At(ACanvas, x, Y)) > 128;
        return columns;
    };
    struct Case {
        const char* name;
        float thickness;
        TzfStrokeDash dash;
        int minRows, maxRows;        // rows covered at x = 50
        int minColumns, maxColumns;  // of the 80 columns between 10 and 90 on the middle row
    };
    const Case cases[] = {
        {"thin", 2, TzfStrokeDash::zfDashSolid, 1, 3, 80, 80},
        {"thick", 8, TzfStrokeDash::zfDashSolid, 7, 9, 80, 80},
        {"dashed", 2, TzfStrokeDash::zfDashDash, 0, 3, 45, 70},
        {"dotted", 2, TzfStrokeDash::zfDashDot, 0, 3, 25, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = MakeCanvas(100, 30);
        canvas->SetStrokeThickness(c.thickness);
        canvas->SetStrokeDash(c.dash);
        canvas->DrawLine(zfPoint(0, 15), zfPoint(100, 15), 1);
        const int rows = coveredRows(*canvas, 50);
        EXPECT_GE(rows, c.minRows);
        EXPECT_LE(rows, c.maxRows);
        const int columns = coveredColumns(*canvas, 15);
        EXPECT_GE(columns, c.minColumns);
        EXPECT_LE(columns, c.maxColumns);
        if (c.dash == TzfStrokeDash::zfDashSolid) { EXPECT_EQ(At(*canvas, 50, 15), kBlue) << "the stroke's colour"; }
    }

    auto framed = MakeCanvas(40, 40);
    framed->SetStrokeThickness(4);
    framed->DrawRect(zfRect(5, 5, 35, 35), -3, -3, {}, 1, TzfCornerType::zfCornerRound);
    EXPECT_EQ(Off(*framed, 10, 10, 30, 30, 0), 0) << "inside the outline";
    EXPECT_EQ(Off(*framed, 10, 4, 30, 7, kBlue, 3), 0) << "the top side";
    framed->Clear(0);
    framed->DrawEllipse(zfRect(5, 5, 35, 35), 1);
    EXPECT_EQ(Off(*framed, 14, 14, 26, 26, 0), 0) << "inside the ellipse";
    EXPECT_GT(Blue(At(*framed, 20, 5)), 128) << "on the ellipse";
}

// Clips: two rectangles let drawing through in both, an excluded one cuts
// a hole, and a saved state brings back the clip, the matrix and the paint.
TEST_F(GdipCanvas, ClipsAndSavedStates)
{
    auto canvas = MakeCanvas(60, 20);
    const TzfRect all = zfRect(0, 0, 60, 20);
    canvas->SetClipRects({zfRect(0, 0, 20, 20), zfRect(40, 0, 60, 20)});
    canvas->ExcludeClipRect(zfRect(5, 5, 15, 15));
    canvas->FillRect(all, 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    EXPECT_EQ(Off(*canvas, 1, 1, 19, 4, kRed), 0);
    EXPECT_EQ(Off(*canvas, 41, 1, 59, 19, kRed), 0);
    EXPECT_EQ(Off(*canvas, 21, 0, 39, 20, 0), 0) << "between the rectangles";
    EXPECT_EQ(Off(*canvas, 6, 6, 14, 14, 0), 0) << "the hole";

    canvas->ResetClipRect();
    canvas->Clear(0);
    const std::uint32_t first = canvas->SaveCanvas();
    canvas->IntersectClipRect(zfRect(0, 0, 10, 20));
    TzfMatrix shifted = IdentityMatrix;
    shifted.m31 = 30;
    canvas->SetMatrix(shifted);
    canvas->Fill()->SetSolidColor(kGreen);
    const std::uint32_t second = canvas->SaveCanvas();
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
    canvas->FillRect(all, 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    EXPECT_EQ(Off(*canvas, 0, 0, 60, 20, 0), 0) << "moved out of the clip";

    canvas->RestoreCanvas(first);
    EXPECT_EQ(canvas->SaveCanvas(), first) << "a restored slot is used again";
    canvas->RestoreCanvas(first);
    canvas->RestoreCanvas(first);   // a free slot: nothing
    canvas->RestoreCanvas(7);       // no such slot: nothing
    canvas->FillRect(all, 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    EXPECT_EQ(Off(*canvas, 1, 1, 59, 19, kRed), 0) << "clip, matrix and fill as saved";
    EXPECT_EQ(canvas->Matrix().m31, 0);

    // A matrix multiplied in moves what follows without changing Matrix().
    canvas->Clear(0);
    canvas->MultyMatrix(shifted);
    canvas->FillRect(zfRect(0, 0, 10, 20), 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    EXPECT_EQ(Off(*canvas, 31, 1, 39, 19, kRed), 0);
    EXPECT_EQ(Off(*canvas, 0, 0, 28, 20, 0), 0);
    EXPECT_EQ(canvas->Matrix().m31, 0);

    // A shape the clip cuts is filled where the clip is now: the clip of
    // a state restored, then another clip, then a moved matrix.
    canvas = MakeCanvas(60, 20);
    canvas->SetMatrix(IdentityMatrix);
    const std::uint32_t plain = canvas->SaveCanvas();
    canvas->IntersectClipRect(zfRect(0, 0, 20, 20));
    canvas->FillRect(all, 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    canvas->RestoreCanvas(plain);
    canvas->Clear(0);
    canvas->IntersectClipRect(zfRect(40, 0, 60, 20));
    canvas->FillRect(all, 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    EXPECT_EQ(Off(*canvas, 41, 1, 59, 19, kRed), 0) << "filled in the clip taken after the restore";
    EXPECT_EQ(Off(*canvas, 0, 0, 39, 20, 0), 0);
    TzfMatrix moved = IdentityMatrix;
    moved.m31 = 30;
    canvas->SetMatrix(moved);
    canvas->Fill()->SetSolidColor(kGreen);
    canvas->FillRect(all, 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    EXPECT_EQ(Off(*canvas, 41, 1, 59, 19, kGreen), 0) << "the clip stays where it was under a moved matrix";
}

// Paths are fitted into their rectangle; a flat path (its bounds take a
// thousandth for the missing height) is neither filled nor hit, but drawn
// as the line it is, along the rectangle's top; a hit outside the rectangle
// is never one.
TEST_F(GdipCanvas, PathsFitTheirRectangle)
{
    auto canvas = MakeCanvas(40, 40);
    auto triangle = Triangle();
    const TzfRect target = zfRect(0, 0, 40, 40);
    canvas->FillPath(*triangle, target, 1);
    EXPECT_EQ(Off(*canvas, 16, 30, 24, 38, kRed), 0) << "above the base";
    EXPECT_EQ(Off(*canvas, 0, 0, 8, 8, 0), 0) << "beside the apex";

    struct Hit {
        const char* name;
        TzfPoint point;
        TzfRect rect;
        bool hit;
    };
    const Hit hits[] = {
        {"inside", zfPoint(20, 30), target, true},
        {"beside the apex", zfPoint(3, 3), target, false},
        {"outside the rectangle", zfPoint(20, 30), zfRect(0, 0, 40, 20), false},
    };
    for (const Hit& h : hits) {
        SCOPED_TRACE(h.name);
        EXPECT_EQ(canvas->PtInPath(h.point, h.rect, *triangle), h.hit);
    }

    TzfPathData flat;
    flat.MoveTo(zfPoint(0, 5));
    flat.LineTo(zfPoint(10, 5));
    flat.LineTo(zfPoint(20, 5));
    canvas->Clear(0);
    canvas->SetStrokeThickness(4);
    canvas->FillPath(flat, target, 1);
    EXPECT_EQ(Off(*canvas, 0, 0, 40, 40, 0), 0);
    EXPECT_FALSE(canvas->PtInPath(zfPoint(20, 0), target, flat));
    canvas->DrawPath(flat, target, 1);
    EXPECT_EQ(Off(*canvas, 0, 0, 40, 1, kBlue, 3), 0);
    EXPECT_EQ(Off(*canvas, 0, 3, 40, 40, 0), 0);
    TzfPathData empty;
    canvas->Clear(0);
    canvas->FillPath(empty, target, 1);
    canvas->DrawPath(empty, target, 1);
    EXPECT_EQ(Off(*canvas, 0, 0, 40, 40, 0), 0);
    EXPECT_FALSE(canvas->PtInPath(zfPoint(20, 20), target, empty));

    canvas->DrawPath(*triangle, target, 1);
    EXPECT_GT(Alpha(At(*canvas, 20, 39)), 128) << "the base";
    EXPECT_EQ(Off(*canvas, 17, 28, 23, 34, 0), 0) << "inside stays empty";

    // Polygons go through the same paths.
    canvas->Clear(0);
    canvas->FillPolygon({zfPoint(10, 10), zfPoint(30, 10), zfPoint(30, 30), zfPoint(10, 30)}, 1);
    EXPECT_EQ(Off(*canvas, 12, 12, 28, 28, kRed), 0);
}

// A bitmap is drawn at its opacity: at most fully, nothing at none or
// below; nearest-neighbour sampling keeps its pixels sharp.
TEST_F(GdipCanvas, BitmapsWithOpacity)
{
    TzfBitmap source(10, 10);
    source.Clear(kRed);
    struct Case {
        const char* name;
        float opacity;
        std::uint32_t inside;
    };
    const Case cases[] = {
        {"opaque", 1, kRed},
        {"above one", 1.5f, kRed},
        {"half", 0.5f, 0x80800000u},
        {"none", 0, 0},
        {"negative", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto canvas = MakeCanvas(40, 40);
        canvas->DrawBitmap(source, zfRect(0, 0, 10, 10), zfRect(10, 10, 30, 30), c.opacity, false);
        EXPECT_EQ(Off(*canvas, 13, 13, 27, 27, c.inside, 3), 0);
        EXPECT_EQ(Off(*canvas, 0, 0, 40, 8, 0), 0);
    }
    EXPECT_NE(source.Handle(), nullptr) << "the GDI+ bitmap stays cached";

    TzfBitmap quarters(2, 2);
    quarters.SetPixels(0, 0, kRed);
    quarters.SetPixels(1, 0, kBlue);
    quarters.SetPixels(0, 1, kGreen);
    quarters.SetPixels(1, 1, kRed);
    auto canvas = MakeCanvas(20, 20);
    canvas->DrawBitmap(quarters, zfRect(0, 0, 2, 2), zfRect(0, 0, 20, 20), 1, true);
    EXPECT_EQ(Off(*canvas, 1, 1, 9, 9, kRed), 0);
    EXPECT_EQ(Off(*canvas, 11, 1, 19, 9, kBlue), 0);
    EXPECT_EQ(Off(*canvas, 1, 11, 9, 19, kGreen), 0);
}

// A canvas made on a bitmap draws into its pixels; the bitmap's resize or
// end takes the canvas's surface with its GDI+ bitmap, and the canvas then
// draws nothing instead of into freed memory.
TEST_F(GdipCanvas, CanvasOnABitmap)
{
    auto bitmap = std::make_unique<TzfBitmap>(20, 20);
    auto canvas = std::make_unique<TzfCanvasGdiPlus>(*bitmap);
    ASSERT_TRUE(canvas->HasGraphics());
    canvas->Fill()->SetSolidColor(kGreen);
    canvas->FillEllipse(zfRect(0, 0, 20, 20), 1);
    EXPECT_EQ(bitmap->GetPixels(10, 10), kGreen);
    EXPECT_EQ(bitmap->GetPixels(0, 0), 0u);
    EXPECT_EQ(TzfCanvasGdiPlus::GetBitmapScanline(*bitmap, 10)[10], kGreen);
    EXPECT_EQ(TzfCanvasGdiPlus::GetBitmapScanline(*bitmap, -1), nullptr);
    EXPECT_EQ(TzfCanvasGdiPlus::GetBitmapScanline(*bitmap, 20), nullptr);

    // The bitmap's own canvas, dropped with its pixels on a resize.
    bitmap->GetCanvas()->FillRect(zfRect(0, 0, 20, 20), 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    bitmap->SetSize(30, 30);
    EXPECT_EQ(bitmap->Handle(), nullptr);
    EXPECT_FALSE(canvas->HasGraphics());
    canvas->FillRect(zfRect(0, 0, 20, 20), 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    EXPECT_EQ(bitmap->GetPixels(5, 5), 0u);

    // A thumbnail is drawn scaled by width.
    auto big = std::make_unique<TzfBitmap>(40, 40);
    big->Clear(kBlue);
    auto thumbnail = big->CreateThumbnail(10, 10);
    EXPECT_EQ(PixelsOff(thumbnail->Bits(), 10, 1, 1, 9, 9, kBlue, 3), 0);

    // A canvas left over from a bitmap that went keeps no surface: a draw
    // reaches nothing (not the freed pixels), and afterwards it still has no
    // surface and no state to save, and GDI+ reported nothing.
    auto orphan = std::make_unique<TzfCanvasGdiPlus>(*big);
    big.reset();
    EXPECT_FALSE(orphan->HasGraphics());
    orphan->Fill()->SetSolidColor(kGreen);
    orphan->FillRect(zfRect(0, 0, 5, 5), 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    EXPECT_FALSE(orphan->HasGraphics());
    EXPECT_EQ(orphan->SaveCanvas(), 0xFFFFFFFFu);
    EXPECT_EQ(orphan->FirstStatus(), TGpStatus::Ok);
}

// The back buffer reaches a device context whole or by a rectangle; a
// resize to the same size gives a fresh surface without the old clip.
TEST_F(GdipCanvas, BackBufferToADeviceContext)
{
    TMemoryDC memory(50, 30);
    ASSERT_TRUE(memory.Valid());
    HDC dc = memory.DC();
    auto target = memory.Pixels();

    auto canvas = MakeCanvas(20, 20);
    canvas->IntersectClipRect(zfRect(0, 0, 1, 1));
    canvas->ResizeBuffer(20, 20);
    canvas->Clear(0);
    canvas->FillRect(zfRect(0, 0, 20, 20), 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    EXPECT_EQ(Off(*canvas, 0, 0, 20, 20, kRed), 0) << "no clip after the resize";
    GdiFlush();
    canvas->FlushBuffer(5, 5, dc);
    GdiFlush();
    EXPECT_EQ(PixelsOff(target, 50, 5, 5, 25, 25, kRed, 0), 0);
    EXPECT_EQ(PixelsOff(target, 50, 26, 0, 50, 30, 0, 0), 0);

    canvas->FlushBufferRect(30, 0, dc, zfRect(0, 0, 4.5f, 9.5f));
    GdiFlush();
    EXPECT_EQ(PixelsOff(target, 50, 30, 0, 35, 10, kRed, 0), 0) << "partly touched pixels go too";
    EXPECT_EQ(PixelsOff(target, 50, 35, 0, 50, 30, 0, 0) + PixelsOff(target, 50, 30, 10, 35, 30, 0, 0), 0);
}

// While GDI+ is not running a canvas has no surface: drawing leaves its
// pixels alone, states are refused, hits are false, and the failure is kept.
TEST(GdipCanvasStopped, DrawsNothingAndSaysWhy)
{
    FreeGDIP();
    ASSERT_FALSE(GDIPStarted());
    auto canvas = MakeCanvas(20, 20);
    EXPECT_FALSE(canvas->HasGraphics());
    EXPECT_EQ(canvas->FirstStatus(), TGpStatus::GdiplusNotInitialized);
    canvas->FillRect(zfRect(0, 0, 20, 20), 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    canvas->DrawLine(zfPoint(0, 0), zfPoint(20, 20), 1);
    TzfBitmap bitmap(4, 4);
    bitmap.Clear(kRed);
    canvas->DrawBitmap(bitmap, zfRect(0, 0, 4, 4), zfRect(0, 0, 20, 20), 1, false);
    EXPECT_EQ(bitmap.Handle(), nullptr);
    EXPECT_EQ(Off(*canvas, 0, 0, 20, 20, 0, 0), 0);
    EXPECT_EQ(canvas->SaveCanvas(), 0xFFFFFFFFu);
    canvas->RestoreCanvas(0xFFFFFFFFu);
    EXPECT_TRUE(canvas->SaveData().empty());
    auto triangle = Triangle();
    EXPECT_FALSE(canvas->PtInPath(zfPoint(20, 30), zfRect(0, 0, 40, 40), *triangle));

    TzfCanvasGdiPlus onBitmap(bitmap);
    EXPECT_FALSE(onBitmap.HasGraphics());
    // A printer canvas on a framework canvas that offers a device context
    // (one GDI+ would draw on while it runs) gets no surface either, leaves
    // the context's pixels alone and answers no hit.
    TMemoryDC memory(20, 20);
    ASSERT_TRUE(memory.Valid());
    TBitmap frameworkBitmap;
    frameworkBitmap.Canvas()->SetHandle(memory.DC());
    TzfCanvasGdiPlus printer(frameworkBitmap.Canvas(), 20, 20);
    EXPECT_FALSE(printer.HasGraphics());
    printer.Fill()->SetSolidColor(kRed);
    printer.FillRect(zfRect(0, 0, 20, 20), 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    GdiFlush();
    EXPECT_EQ(PixelsOff(memory.Pixels(), 20, 0, 0, 20, 20, 0, 0), 0);
    EXPECT_FALSE(printer.PtInPath(zfPoint(20, 30), zfRect(0, 0, 40, 40), *triangle));
    frameworkBitmap.Canvas()->SetHandle(nullptr);
}
