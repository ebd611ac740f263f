// Shapes, text, images and effects through the GDI+ canvas under Wine:
// which pixels each covers and with what colour, looked at away from the
// anti-aliased edges (Wine's GDI+ smooths edges differently from
// Windows'). One program: each window-less test costs a GDI+ start.

#include "gui/controls/zf_effects.h"
#include "gui/controls/zf_objects.h"
#include "tests/gui/controls/gdip_scene.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Opaque colours with alpha in the top byte, then red, green and blue. kBlue is red 32, green 64,
// blue 192, which gives it a Darkness of 477; kPaper has 0 and kInk 765.
constexpr TzfColor kPaper = 0xFFFFFFFFu, kBlue = 0xFF2040C0u, kRed = 0xFFD02020u, kInk = 0xFF000000u,
                   kGreen = 0xFF20A040u;

// StartGdipShapes runs before each test and also accepts a canvas that is already started, so the
// fixture needs no teardown between tests. The fatal assertion keeps a test body from running when
// the start fails.
class GdipShapes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartGdipShapes()); }
};

// Adds a shape with a flat fill and stroke. A thickness of 0 means no stroke at all: the brush
// style is set to none and the thickness is left untouched, so AStroke has no visible effect then.
template <class T>
T* Solid(TGdipScene& S, float X, float Y, float W, float H, TzfColor AFill, TzfColor AStroke, float AThickness)
{
    T* shape = S.Add<T>(X, Y, W, H);
    shape->Fill()->SetSolidColor(AFill);
    shape->Stroke()->SetSolidColor(AStroke);
    if (AThickness == 0) shape->Stroke()->SetStyle(TzfBrushStyle::zfBrushNone);
    else shape->SetStrokeThickness(AThickness);
    return shape;
}

// A shift of 16 gives red, 8 green and 0 blue; Channel(kBlue, 0) is 0xC0, or 192.
int Channel(TzfColor C, int AShift) { return static_cast<int>((C >> AShift) & 0xFF); }

// Darkness: 255 x 3 less the sum of the colour channels.
int Darkness(TzfColor C) { return 765 - Channel(C, 16) - Channel(C, 8) - Channel(C, 0); }

} // namespace

// All shapes are painted once on one canvas, spaced apart, and each probe is a rectangle kept a
// little inside or outside an expected edge. Off counts the pixels that differ from the given
// colour, so 0 means the whole probe has it.
TEST_F(GdipShapes, GeometricShapesCoverTheirArea)
{
    TGdipScene s(400, 300, kPaper);
    Solid<TzfRectangle>(s, 10, 10, 100, 60, kBlue, kInk, 0);
    // With a stroke of 6 inside the edge, red covers x 130 to 136 and the fill runs on to 224. The
    // probes at 132 to 135 and 138 to 222 stay clear of both borders.
    Solid<TzfRectangle>(s, 130, 10, 100, 60, kBlue, kRed, 6);
    auto* sides = Solid<TzfSidesRectangle>(s, 250, 10, 100, 60, kBlue, kRed, 6);
    // Only the top is stroked, so blue must reach the left edge. The fill probe starts at x 252,
    // where a left stroke of 6 would still show red up to 256.
    sides->SetSides({TzfSide::zfSideTop});
    Solid<TzfCircle>(s, 10, 100, 100, 40, kGreen, kInk, 0);
    Solid<TzfRoundRect>(s, 130, 100, 100, 40, kGreen, kInk, 0);
    // The pie's centre is (300, 150) and y grows downwards, so 0 to 90 degrees sweeps from the
    // right to the bottom. The far corner of the red probe, (330, 180), is about 42 from the
    // centre, within the radius of 50.
    auto* pie = Solid<TzfPie>(s, 250, 100, 100, 100, kRed, kInk, 0);
    pie->SetStartAngle(0);
    pie->SetEndAngle(90);
    auto* line = Solid<TzfLine>(s, 10, 200, 60, 80, 0, kInk, 4);
    line->SetLineType(TzfLineType::zfLineVertical);
    s.Paint();

    EXPECT_EQ(s.Off(14, 14, 106, 66, kBlue), 0) << "the fill covers the whole object without a stroke";
    EXPECT_EQ(s.Off(0, 0, 8, 300, kPaper), 0) << "nothing left of the shapes";
    EXPECT_EQ(s.Off(132, 20, 135, 60, kRed), 0) << "the stroke lies inside the object's edge";
    EXPECT_EQ(s.Off(138, 18, 222, 62, kBlue), 0);
    EXPECT_EQ(s.Off(258, 12, 342, 15, kRed), 0) << "the sides rectangle strokes its top";
    EXPECT_EQ(s.Off(252, 20, 348, 68, kBlue), 0) << "and fills out to the sides it leaves open";
    EXPECT_EQ(s.Off(12, 102, 40, 110, kPaper), 0) << "the circle is centred: its square starts at 40";
    EXPECT_EQ(s.Off(55, 115, 65, 125, kGreen), 0);
    EXPECT_EQ(s.Off(131, 101, 134, 104, kPaper), 0) << "the capsule's corner is round";
    EXPECT_EQ(s.Off(150, 105, 210, 135, kGreen), 0);
    EXPECT_EQ(s.Off(310, 160, 330, 180, kRed), 0) << "the pie's quarter from 0 to 90 lies below right";
    EXPECT_EQ(s.Off(270, 120, 290, 140, kPaper), 0) << "and nothing in the opposite quarter";
    // The tolerance of 40 per channel lets slightly smoothed pixels of this thin line still count
    // as ink.
    EXPECT_EQ(s.Off(11, 210, 13, 270, kInk, 40), 0) << "a vertical line runs along the left edge";
    EXPECT_EQ(s.Off(20, 210, 70, 270, kPaper), 0);
}

// Both texts have the same string and font size, so the difference in width comes from stretching
// alone. The auto-size part runs after the painting and checks only the object's bounds.
TEST_F(GdipShapes, TextDrawsInsideItsRectangleAndStretchWidensIt)
{
    TGdipScene s(400, 200, kPaper);
    auto* plain = s.Add<TzfText>(10, 10, 180, 40);
    plain->Font()->SetSize(14);
    plain->SetText(u"Hello");
    auto* stretched = s.Add<TzfText>(10, 100, 360, 60);
    stretched->Font()->SetSize(14);
    stretched->SetText(u"Hello");
    stretched->SetStretch(true);
    s.Paint();

    // Counts the columns with at least one dark pixel in the band of rows. Gaps between letters
    // are not counted, and the threshold of 300 out of 765 leaves out faint smoothed edges.
    auto inkColumns = [&](int ATop, int ABottom) {
        int columns = 0;
        for (int x = 0; x < 400; ++x) {
            bool ink = false;
            for (int y = ATop; y < ABottom && !ink; ++y) ink = Darkness(s.At(x, y)) > 300;
            columns += ink ? 1 : 0;
        }
        return columns;
    };
    const int plainWidth = inkColumns(10, 50), stretchedWidth = inkColumns(100, 160);
    EXPECT_GT(plainWidth, 15) << "the text is drawn";
    EXPECT_EQ(s.Off(0, 0, 400, 8, kPaper), 0) << "nothing above it";
    EXPECT_EQ(s.Off(0, 55, 400, 95, kPaper), 0) << "nothing between the two";
    EXPECT_GT(stretchedWidth, plainWidth * 3) << "stretched across the object";
    EXPECT_EQ(s.Off(0, 0, 8, 200, kPaper), 0);

    // Auto-size measures with the GDI+ canvas: the width follows the text.
    auto* sized = s.Add<TzfText>(10, 60, 5, 5);
    sized->Font()->SetSize(14);
    sized->SetWordWrap(false);
    sized->SetVertTextAlign(TzfTextAlign::zfTextAlignNear);
    sized->SetText(u"Hello");
    // The object starts at 5 by 5 and is not painted, so bounds above 30 by 10 must come from
    // measuring the text. Font size, wrapping and text are all set before auto-size is switched
    // on.
    sized->SetAutoSize(true);
    EXPECT_GT(sized->Width(), 30);
    EXPECT_LT(sized->Width(), 90);
    EXPECT_GT(sized->Height(), 10);
    EXPECT_LT(sized->Height(), 30);
}

// Each bitmap is built from flat colour areas, so the place where a colour turns up tells how the
// image was laid out.
TEST_F(GdipShapes, ImagesFitTileAndKeepTheirNineParts)
{
    TGdipScene s(400, 200, kPaper);
    // A 10 by 10 bitmap centred in 100 by 50 covers x 45 to 55 and y 20 to 30; the red probe stays
    // one pixel inside that.
    auto* fit = s.Add<TzfImage>(0, 0, 100, 50);
    fit->Bitmap()->SetSize(10, 10);
    fit->Bitmap()->Clear(kRed);
    fit->Bitmap()->BitmapChanged();

    auto* tile = s.Add<TzfImage>(120, 0, 100, 40);
    tile->SetWrapMode(TzfImageWrap::zfImageTile);
    tile->Bitmap()->SetSize(30, 30);
    tile->Bitmap()->Clear(kBlue);
    tile->Bitmap()->ClearRect(zfRect(0, 0, 15, 30), kGreen);
    tile->Bitmap()->BitmapChanged();

    auto* nine = s.Add<TzfImage>(240, 0, 100, 30);
    nine->Bitmap()->SetSize(16, 16);
    nine->Bitmap()->Clear(kBlue);
    for (const TzfRect& c : {zfRect(0, 0, 4, 4), zfRect(12, 0, 16, 4), zfRect(0, 12, 4, 16), zfRect(12, 12, 16, 16)})
        nine->Bitmap()->ClearRect(c, kRed);
    nine->Bitmap()->BitmapChanged();
    // Margins of 4 match the red corner squares. Stretched as one piece, a corner would grow to 25
    // by 7.5 and show red in the blue probe, which starts at (250, 6).
    nine->BitmapMargins()->SetRect(zfRect(4, 4, 4, 4));
    s.Paint();

    EXPECT_EQ(s.Off(46, 21, 54, 29, kRed), 0) << "a small bitmap is fitted unscaled in the middle";
    EXPECT_EQ(s.Off(2, 2, 40, 18, kPaper), 0);
    for (int column = 0; column < 3; ++column) {
        const int x = 120 + 30 * column;
        // Each tile is green for 15 pixels, then blue for 15. The probes stay 2 pixels off the
        // colour changes, but their rows run past the seam at y 30, so they check the downward
        // repeat too.
        EXPECT_EQ(s.Off(x + 2, 2, x + 13, 38, kGreen), 0) << "tile column " << column;
        EXPECT_EQ(s.Off(x + 17, 2, x + 28, 38, kBlue), 0) << "tile column " << column;
    }
    // The fourth tile starts at x 210 and would reach 240 if it were not cut at the object's right
    // edge, 220.
    EXPECT_EQ(s.Off(221, 0, 236, 60, kPaper), 0) << "tiles are cut at the object";
    EXPECT_EQ(s.Off(241, 1, 243, 3, kRed), 0) << "corners keep their size";
    EXPECT_EQ(s.Off(337, 27, 339, 29, kRed), 0);
    EXPECT_EQ(s.Off(250, 6, 330, 24, kBlue), 0) << "the centre stretches without the corners";
}

// Equal cards get one effect each and are painted together. The probes compare points just inside
// and just outside a card's edge with its middle, using tolerances where an effect may tint the
// pixels slightly.
TEST_F(GdipShapes, EffectsDrawAroundUnderAndOverTheirObject)
{
    TGdipScene s(500, 300, kPaper);
    auto card = [&](float X, float Y) { return Solid<TzfRectangle>(s, X, Y, 80, 50, kBlue, kBlue, 0); };
    s.AddEffect<TzfShadowEffect>(card(20, 20));
    s.AddEffect<TzfGlowEffect>(card(160, 20));
    s.AddEffect<TzfBlurEffect>(card(300, 20))->SetSoftness(0.5f);
    s.AddEffect<TzfReflectionEffect>(card(20, 130));
    s.AddEffect<TzfInnerGlowEffect>(card(160, 130));
    // The two points compared for the bevel, x 303 and 376, lie 3 and 4 pixels in from the card's
    // left and right edges, both within the size of 6.
    s.AddEffect<TzfBevelEffect>(card(300, 130))->SetSize(6);
    auto* blurred = Solid<TzfBlurRectangle>(s, 400, 20, 80, 80, kBlue, kBlue, 0);
    blurred->SetSoftness(0.6f);
    s.Paint();

    // Shadow: the card in place, a grey fringe beyond its lower right.
    EXPECT_EQ(s.Off(24, 24, 96, 66, kBlue), 0);
    // The card ends at (100, 70), so this point is 2 pixels beyond its corner, where bare paper
    // would give 0.
    EXPECT_GT(Darkness(s.At(102, 72)), 20) << "shadow below right";
    EXPECT_EQ(s.Off(0, 0, 10, 10, kPaper), 0) << "none far above left";
    // Glow: gold around the card, the card itself unchanged.
    const TzfColor gold = s.At(157, 45);
    // Red must exceed blue by more than 30. White paper gives a difference of 0 and the card's own
    // blue gives -160, so neither can pass for the glow.
    EXPECT_GT(Channel(gold, 16), Channel(gold, 0) + 30) << std::hex << gold << ": yellowish beside the card";
    EXPECT_EQ(s.Off(166, 26, 234, 64, kBlue), 0);
    // Blur: the middle stays, the edge melts into the paper both ways.
    EXPECT_EQ(s.Off(325, 38, 355, 52, kBlue, 16), 0);
    // Each call tests a single pixel, one 2 left of the edge and one 2 right of it. An unblurred
    // card would give pure paper and pure blue; at least one of them has to be off.
    EXPECT_FALSE(s.Off(298, 45, 299, 46, kPaper, 8) == 0 && s.Off(302, 45, 303, 46, kBlue, 8) == 0)
        << "a hard edge at 300";
    // Reflection: something below the card where only paper was.
    EXPECT_GT(s.Off(30, 185, 90, 195, kPaper, 8), 0);
    // Inner glow over the card: gold inside its edge, the centre still blue.
    EXPECT_GT(s.Off(162, 132, 166, 178, kBlue, 16), 0);
    // This probe lies at least 20 pixels in from every edge of the card; the tolerance of 24
    // allows a faint trace of the glow.
    EXPECT_EQ(s.Off(190, 150, 210, 160, kBlue, 24), 0);
    // Bevel: one lit side and one shaded side.
    EXPECT_NE(Darkness(s.At(303, 155)), Darkness(s.At(376, 155)));
    // Blurred rectangle: solid in the middle, soft inside its margin.
    EXPECT_EQ(s.Off(430, 50, 450, 70, kBlue, 16), 0);
    EXPECT_EQ(s.Off(401, 21, 404, 24, kPaper, 8), 0) << "the margin's corner stays clear";
}
