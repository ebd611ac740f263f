// The GDI+ canvas's test card: every canvas operation, text included, drawn
// into one labelled picture and written as "gdip_test_card.png" beside the
// program through the library's own codec, for a person to look at. Each
// cell says what it shows; a healthy card has readable labels, nothing
// clipped at a cell's edge, and every shape where its label says.
//
// Run: build/windows/wine-run.sh build/windows/tests/gui/gdiplus/gdip_test_card.exe
// Exit code 0 when the card was written and reads back at its size.
#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_scene_path.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "tests/gui/gdiplus/memory_dc.h"

#include "framework/paths.h"
#include "framework/streams.h"
#include "framework/win.h"

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Draws a grid of small labelled demonstrations onto one canvas of 1000 by 750 and saves it as a
// PNG. Cells returns pairs of a label and a drawing function; main gives each function the canvas
// and its cell's area, then adds the label strip and a frame. The functions share the canvas with
// its brushes, font and stroke, so each sets what it depends on before it draws. The small helpers
// at the top do that setting. At the end the file is loaded again and its size compared, which
// decides the exit code.
constexpr int kCellWidth = 200, kCellHeight = 150, kColumns = 5, kRows = 5;
// Taken from the bottom of each cell, which leaves the drawing functions an area of 200 by 128.
constexpr float kLabelHeight = 22;
// Colours are ARGB with the alpha in the top byte, so 0xFF is opaque.
constexpr std::uint32_t kInk = 0xFF202020u, kRed = 0xFFD02020u, kBlue = 0xFF2050D0u, kGreen = 0xFF20A040u,
                        kOrange = 0xFFF09020u, kPaper = 0xFFF8F8F4u;

using TCell = std::function<void(TzfCanvas&, const TzfRect&)>;

void Solid(TzfBrush* ABrush, std::uint32_t AColor)
{
    ABrush->SetStyle(TzfBrushStyle::zfBrushSolid);
    ABrush->SetSolidColor(AColor);
}

// Offsets run from 0 to 1. Works on a fill or a stroke brush; old stops are cleared first, because
// the shared brush may still hold those of another use.
void Gradient(TzfBrush* ABrush, TzfGradientStyle AStyle, std::initializer_list<std::pair<float, std::uint32_t>> AStops)
{
    ABrush->SetStyle(TzfBrushStyle::zfBrushGradient);
    ABrush->Gradient()->SetStyle(AStyle);
    ABrush->Gradient()->Points()->Clear();
    for (const auto& stop : AStops) {
        auto point = static_cast<TzfGradientPoint*>(ABrush->Gradient()->Points()->Add());
        point->SetOffset(stop.first);
        point->SetColorValue(stop.second);
    }
}

// Sets family, size and style together, so no part of the font is left over from an earlier text.
void Font(TzfCanvas& C, float ASize, TzfFontStyle AStyle = TzfFontStyle::zfFontRegular,
          const WideString& AFamily = u"Verdana")
{
    C.Font()->SetFamily(AFamily);
    C.Font()->SetSize(ASize);
    C.Font()->SetStyle(AStyle);
}

// Also puts dash, cap and join back to plain values. A cell that wants a round cap or join
// therefore has to set it after this call.
void Stroke(TzfCanvas& C, std::uint32_t AColor, float AThickness, TzfStrokeDash ADash = TzfStrokeDash::zfDashSolid)
{
    Solid(C.Stroke(), AColor);
    C.SetStrokeThickness(AThickness);
    C.SetStrokeDash(ADash);
    C.SetStrokeCap(TzfStrokeCap::zfCapFlat);
    C.SetStrokeJoin(TzfStrokeJoin::zfJoinMiter);
}

// A five-pointed star in a unit box.
std::unique_ptr<TzfPathData> Star()
{
    auto path = std::make_unique<TzfPathData>();
    // Ten points, outer and inner by turns, spanning 2 to 98 across and 0 to 91 down. The callers
    // pass the box on the card where the star is to appear.
    path->SetData(u"M 50 0 L 61 35 L 98 35 L 68 57 L 79 91 L 50 70 L 21 91 L 32 57 L 2 35 L 39 35 Z");
    return path;
}

// Moves all four edges inwards: with D = 10 a width of 200 becomes 180. D must stay below half of
// the shorter side, or the edges cross.
TzfRect Inset(const TzfRect& R, float D) { return zfRect(R.left + D, R.top + D, R.right - D, R.bottom - D); }

std::unique_ptr<TzfBitmap> Checker()
{
    auto bitmap = std::make_unique<TzfBitmap>(16, 16);
    // Squares of 4 pixels, four to a side. Pixel (0, 0) gives 0 and the yellow colour; pixel (4,
    // 0) gives 1 and the blue one.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) bitmap->SetPixels(x, y, ((x / 4 + y / 4) % 2) ? 0xFF3060C0u : 0xFFF0C040u);
    return bitmap;
}

const TzfCorners kAll{TzfCorner::zfCornerTopLeft, TzfCorner::zfCornerTopRight, TzfCorner::zfCornerBottomLeft,
                      TzfCorner::zfCornerBottomRight};

// The position in the list decides the place on the card, counted along the rows of five. The
// functions capture nothing and the labels are literals, so both remain usable after this returns.
// There are 23 cells, which leaves the last two places of the grid empty.
std::vector<std::pair<const char16_t*, TCell>> Cells()
{
    using T = TzfTextAlign;
    std::vector<std::pair<const char16_t*, TCell>> cells;
    const auto add = [&](const char16_t* ALabel, TCell ACell) { cells.emplace_back(ALabel, std::move(ACell)); };

    add(u"FillRect corners", [](TzfCanvas& C, const TzfRect& R) {
        const TzfCornerType types[] = {TzfCornerType::zfCornerRound, TzfCornerType::zfCornerBevel,
                                       TzfCornerType::zfCornerInnerRound, TzfCornerType::zfCornerInnerLine};
        Solid(C.Fill(), kBlue);
        for (int i = 0; i < 4; ++i) {
            // Steps of 46 with a width of 40 leave gaps of 6, and the fourth shape ends at 186 of
            // 200.
            const float x = R.left + 8 + i * 46;
            C.FillRect(zfRect(x, R.top + 20, x + 40, R.top + 90), 14, 14, kAll, 1, types[i]);
        }
    });
    add(u"DrawRect, dashes", [](TzfCanvas& C, const TzfRect& R) {
        const TzfStrokeDash dashes[] = {TzfStrokeDash::zfDashSolid, TzfStrokeDash::zfDashDash,
                                        TzfStrokeDash::zfDashDot, TzfStrokeDash::zfDashDashDot};
        for (int i = 0; i < 4; ++i) {
            Stroke(C, kRed, 3, dashes[i]);
            const float x = R.left + 10 + i * 45;
            // The radius grows 0, 6, 12, 18 along with the dash styles. At 18 it is half the width
            // of 36, so the last outline has fully round ends.
            C.DrawRect(zfRect(x, R.top + 20, x + 36, R.top + 100), i * 6.0f, i * 6.0f, kAll, 1,
                       TzfCornerType::zfCornerRound);
        }
    });
    add(u"Ellipses", [](TzfCanvas& C, const TzfRect& R) {
        Solid(C.Fill(), kGreen);
        C.FillEllipse(zfRect(R.left + 15, R.top + 15, R.left + 95, R.top + 105), 1);
        Stroke(C, kInk, 4);
        C.DrawEllipse(zfRect(R.left + 105, R.top + 25, R.left + 185, R.top + 95), 1);
    });
    add(u"Lines: caps, joins", [](TzfCanvas& C, const TzfRect& R) {
        Stroke(C, kInk, 9);
        C.DrawLine(zfPoint(R.left + 20, R.top + 25), zfPoint(R.right - 20, R.top + 25), 1);
        // The same line again below the first: a round cap reaches half the thickness, 4.5 units,
        // past each end, which makes it visibly longer than the flat one.
        C.SetStrokeCap(TzfStrokeCap::zfCapRound);
        C.DrawLine(zfPoint(R.left + 20, R.top + 50), zfPoint(R.right - 20, R.top + 50), 1);
        Stroke(C, kOrange, 7);
        // Has to follow Stroke, which has just set the join back to miter and the cap to flat.
        C.SetStrokeJoin(TzfStrokeJoin::zfJoinRound);
        C.DrawPolygon({zfPoint(R.left + 20, R.top + 110), zfPoint(R.left + 60, R.top + 70),
                       zfPoint(R.left + 100, R.top + 110), zfPoint(R.left + 140, R.top + 70),
                       zfPoint(R.left + 180, R.top + 110)},
                      1);
    });
    add(u"Opacity 1, 0.6, 0.3", [](TzfCanvas& C, const TzfRect& R) {
        Solid(C.Fill(), kRed);
        for (int i = 0; i < 3; ++i) {
            const float x = R.left + 15 + i * 55;
            // The opacities are 1, 0.65 and 0.3. Steps of 55 with a width of 70 make neighbours
            // overlap by 15 units, where the blending shows.
            C.FillRect(zfRect(x, R.top + 20, x + 70, R.top + 100), 0, 0, {}, 1 - i * 0.35f,
                       TzfCornerType::zfCornerRound);
        }
    });

    add(u"Linear gradient", [](TzfCanvas& C, const TzfRect& R) {
        Gradient(C.Fill(), TzfGradientStyle::zfLinearGradient, {{0, kRed}, {0.5f, 0xFFFFE040u}, {1, kBlue}});
        // Together with the inset the box runs from 20 to 108 in height and is 180 wide.
        C.FillRect(Inset(zfRect(R.left, R.top + 10, R.right, R.bottom - 10), 10), 10, 10, kAll, 1,
                   TzfCornerType::zfCornerRound);
    });
    add(u"Radial gradient", [](TzfCanvas& C, const TzfRect& R) {
        Gradient(C.Fill(), TzfGradientStyle::zfRadialGradient, {{0, kBlue}, {1, 0xFFFFFFFFu}});
        C.FillEllipse(zfRect(R.left + 40, R.top + 10, R.left + 160, R.top + 115), 1);
    });
    add(u"Texture brush", [](TzfCanvas& C, const TzfRect& R) {
        auto checker = Checker();
        C.Fill()->SetStyle(TzfBrushStyle::zfBrushBitmap);
        // The checker lives until the end of this function, past both shapes that are filled with
        // it.
        C.Fill()->Bitmap()->SetBitmap(checker.get());
        C.Fill()->Bitmap()->SetWrapMode(TzfWrapMode::zfWrapTile);
        C.FillEllipse(zfRect(R.left + 10, R.top + 15, R.left + 95, R.top + 105), 1);
        // Only the wrap mode changes between the two shapes, so any difference in the pattern
        // comes from it.
        C.Fill()->Bitmap()->SetWrapMode(TzfWrapMode::zfWrapTileStretch);
        C.FillRect(zfRect(R.left + 105, R.top + 15, R.left + 190, R.top + 105), 0, 0, {}, 1,
                   TzfCornerType::zfCornerRound);
    });
    add(u"Paths, PtInPath", [](TzfCanvas& C, const TzfRect& R) {
        auto star = Star();
        Solid(C.Fill(), kOrange);
        // The fill and the hit test below use the same box; with different ones the dots would not
        // match the star that is seen.
        const TzfRect box = zfRect(R.left + 10, R.top + 10, R.left + 100, R.top + 110);
        C.FillPath(*star, box, 1);
        Stroke(C, kInk, 2);
        C.DrawPath(*star, zfRect(R.left + 105, R.top + 10, R.left + 195, R.top + 110), 1);
        // Green dots where the star is hit, red where it is not.
        for (float x = box.left + 5; x < box.right; x += 15)
            for (float y = box.top + 5; y < box.bottom; y += 15) {
                // The grid has 6 by 7 dots, 15 units apart and 4 wide. The fill colour is set anew
                // for each dot, as the answer can differ from one to the next.
                Solid(C.Fill(), C.PtInPath(zfPoint(x, y), box, *star) ? kGreen : 0x80D02020u);
                C.FillEllipse(zfRect(x - 2, y - 2, x + 2, y + 2), 1);
            }
    });
    add(u"Polygon, arcs, sides", [](TzfCanvas& C, const TzfRect& R) {
        Solid(C.Fill(), kGreen);
        C.FillPolygon({zfPoint(R.left + 10, R.top + 100), zfPoint(R.left + 40, R.top + 15),
                       zfPoint(R.left + 70, R.top + 100)},
                      1);
        Solid(C.Fill(), kBlue);
        C.FillArc(zfPoint(R.left + 110, R.top + 55), zfPoint(30, 30), 0, 270, 1);
        Stroke(C, kRed, 4);
        // The radius of 38 against the 30 of the filled piece keeps the red arc clear of the blue
        // shape around the same centre.
        C.DrawArc(zfPoint(R.left + 110, R.top + 55), zfPoint(38, 38), 90, 180, 1);
        Stroke(C, kInk, 3);
        // Asks for two of the four sides and one rounded corner, the one where those sides meet.
        C.DrawRectSides(zfRect(R.left + 150, R.top + 20, R.left + 190, R.top + 100), 8, 8,
                        TzfCorners{TzfCorner::zfCornerTopLeft}, 1, TzfSides{TzfSide::zfSideTop, TzfSide::zfSideLeft},
                        TzfCornerType::zfCornerRound);
    });

    add(u"Clips: union, hole", [](TzfCanvas& C, const TzfRect& R) {
        // Gives back the canvas state at the end of the function, so these clips do not reach the
        // label and the later cells.
        TzfCanvasStateSaver saved(C);
        C.SetClipRects({zfRect(R.left + 10, R.top + 10, R.left + 90, R.top + 60),
                        zfRect(R.left + 110, R.top + 60, R.left + 190, R.top + 110)});
        // The hole of 20 by 20 lies inside the second rectangle. It has to come after
        // SetClipRects, since it is cut from the region set there.
        C.ExcludeClipRect(zfRect(R.left + 140, R.top + 75, R.left + 160, R.top + 95));
        Solid(C.Fill(), kBlue);
        // The fill covers the cell's width and a height of 120, so the visible outline comes from
        // the clip alone.
        C.FillRect(zfRect(R.left, R.top, R.right, R.top + 120), 0, 0, {}, 1, TzfCornerType::zfCornerRound);
    });
    add(u"Matrix, saved state", [](TzfCanvas& C, const TzfRect& R) {
        const TzfMatrix before = C.Matrix();
        const std::uint32_t state = C.SaveCanvas();
        TzfMatrix turn = zfCreateRotationMatrix(zfDegToRad(30));
        // The rectangle below is centred on the origin, so it turns about its own middle, and the
        // translation then carries that middle to (100, 60) in the cell.
        turn.m31 = R.left + 100;
        turn.m32 = R.top + 60;
        // The turn is the left factor and applies first; the matrix the canvas already had follows
        // it.
        C.SetMatrix(zfMatrixMultiply(turn, before));
        Solid(C.Fill(), kOrange);
        C.FillRect(zfRect(-50, -25, 50, 25), 6, 6, kAll, 1, TzfCornerType::zfCornerRound);
        C.Fill()->SetSolidColor(kInk);
        Font(C, 13, TzfFontStyle::zfFontBold);
        C.FillText(zfRect(-50, -25, 50, 25), zfRect(-50, -25, 50, 25), u"turned", false, 1, T::zfTextAlignCenter,
                   T::zfTextAlignCenter);
        // The green bar drawn next shows whether the state came back: it should lie level at the
        // lower left, without the turn.
        C.RestoreCanvas(state);
        Solid(C.Fill(), kGreen);
        C.FillRect(zfRect(R.left + 10, R.top + 100, R.left + 40, R.top + 115), 0, 0, {}, 1,
                   TzfCornerType::zfCornerRound);
    });
    add(u"DrawBitmap, thumbnail", [](TzfCanvas& C, const TzfRect& R) {
        auto checker = Checker();
        // The checker is drawn three times across the top, once with the last argument false and
        // once at opacity 0.4, for comparison side by side.
        C.DrawBitmap(*checker, zfRect(0, 0, 16, 16), zfRect(R.left + 10, R.top + 10, R.left + 70, R.top + 70), 1, true);
        C.DrawBitmap(*checker, zfRect(0, 0, 16, 16), zfRect(R.left + 75, R.top + 10, R.left + 135, R.top + 70), 1,
                     false);
        C.DrawBitmap(*checker, zfRect(0, 0, 16, 16), zfRect(R.left + 140, R.top + 10, R.left + 195, R.top + 70), 0.4f,
                     true);
        auto thumbnail = checker->CreateThumbnail(40, 40);
        C.DrawBitmap(*thumbnail, zfRect(0, 0, 40, 40), zfRect(R.left + 10, R.top + 75, R.left + 50, R.top + 115), 1,
                     true);
        // A bitmap can be a target as well: the ellipse goes in through the bitmap's own canvas,
        // and the result is then drawn like any other picture.
        TzfBitmap drawnInto(60, 40);
        TzfCanvas* inner = drawnInto.GetCanvas();
        Solid(inner->Fill(), kRed);
        inner->FillEllipse(zfRect(0, 0, 60, 40), 1);
        C.DrawBitmap(drawnInto, zfRect(0, 0, 60, 40), zfRect(R.left + 60, R.top + 75, R.left + 120, R.top + 115), 1,
                     false);
    });
    add(u"Bitmap turned 30", [](TzfCanvas& C, const TzfRect& R) {
        auto checker = Checker();
        TzfBitmap big(60, 40);
        big.GetCanvas()->DrawBitmap(*checker, zfRect(0, 0, 16, 16), zfRect(0, 0, 60, 40), 1, true);
        big.Rotate(30);
        // Width and Height are read after Rotate, so both rectangles follow the size of the turned
        // picture and not the 60 by 40 it began with. Equal sizes mean it is drawn unscaled.
        C.DrawBitmap(big, zfRect(0, 0, float(big.Width()), float(big.Height())),
                     zfRect(R.left + 50, R.top + 10, R.left + 50 + big.Width(), R.top + 10 + big.Height()), 1, false);
    });
    add(u"Stroke gradients", [](TzfCanvas& C, const TzfRect& R) {
        Gradient(C.Stroke(), TzfGradientStyle::zfLinearGradient, {{0, kRed}, {1, kBlue}});
        // Thickness and dash are set one by one here, because Stroke would turn the gradient brush
        // back into a solid one.
        C.SetStrokeThickness(10);
        C.SetStrokeDash(TzfStrokeDash::zfDashSolid);
        C.DrawEllipse(zfRect(R.left + 20, R.top + 15, R.left + 180, R.top + 105), 1);
    });

    add(u"Text alignment", [](TzfCanvas& C, const TzfRect& R) {
        const TzfRect box = Inset(zfRect(R.left, R.top, R.right, R.top + 120), 8);
        Stroke(C, 0xFFB0B0B0u, 1);
        C.DrawRect(box, 0, 0, {}, 1, TzfCornerType::zfCornerRound);
        Font(C, 11);
        Solid(C.Fill(), kInk);
        const T aligns[] = {T::zfTextAlignNear, T::zfTextAlignCenter, T::zfTextAlignFar};
        const char16_t* names[3][3] = {{u"TL", u"T", u"TR"}, {u"L", u"C", u"R"}, {u"BL", u"B", u"BR"}};
        // The outer index picks the vertical alignment and the inner one the horizontal: v = 2 and
        // h = 0 draw "BL" with far vertical and near horizontal alignment. All nine share one box,
        // so each label shows its own place in it.
        for (int v = 0; v < 3; ++v)
            for (int h = 0; h < 3; ++h) C.FillText(box, box, names[v][h], false, 1, aligns[h], aligns[v]);
    });
    add(u"Wrapped, measured", [](TzfCanvas& C, const TzfRect& R) {
        const TzfRect layout = Inset(zfRect(R.left, R.top, R.right, R.top + 120), 8);
        const WideString text = u"Choose the folder of the product the databases go into.";
        Font(C, 13);
        TzfRect measured = layout;
        // Starts as a copy of the layout and is changed by the call. Wrapping and alignments are
        // the same as in FillText below; otherwise the yellow box would not lie around the drawn
        // text.
        C.MeasureText(measured, layout, text, true, T::zfTextAlignCenter, T::zfTextAlignCenter);
        Solid(C.Fill(), 0xFFFFF0B0u);
        // Painted before the text, which it would cover otherwise.
        C.FillRect(measured, 0, 0, {}, 1, TzfCornerType::zfCornerRound);
        Solid(C.Fill(), kInk);
        C.FillText(layout, layout, text, true, 1, T::zfTextAlignCenter, T::zfTextAlignCenter);
    });
    add(u"Font styles", [](TzfCanvas& C, const TzfRect& R) {
        const std::pair<const char16_t*, TzfFontStyle> styles[] = {
            {u"Regular", TzfFontStyle::zfFontRegular},     {u"Bold", TzfFontStyle::zfFontBold},
            {u"Italic", TzfFontStyle::zfFontItalic},       {u"Bold italic", TzfFontStyle::zfFontBoldItalic},
            {u"Underline", TzfFontStyle::zfFontUnderline}, {u"Strikeout", TzfFontStyle::zfFontStrikeout}};
        Solid(C.Fill(), kInk);
        for (int i = 0; i < 6; ++i) {
            Font(C, 14, styles[i].second);
            // Lines are 19 units high and start at 4, so the sixth ends at 118, above the label
            // strip.
            C.FillText(zfRect(R.left + 10, R.top + 4 + i * 19, R.right - 10, R.top + 23 + i * 19), zfRect(R.left + 10, R.top + 4 + i * 19, R.right - 10, R.top + 23 + i * 19),
                       styles[i].first, false, 1, T::zfTextAlignNear, T::zfTextAlignCenter);
        }
    });
    add(u"Families, fallback", [](TzfCanvas& C, const TzfRect& R) {
        // Each name is written in the font it names. The last one stands for a family that is not
        // installed, to show what the canvas uses instead.
        const char16_t* families[] = {u"Microsoft Sans Serif", u"Verdana", u"Arial", u"Tahoma", u"No Such Font"};
        Solid(C.Fill(), kBlue);
        for (int i = 0; i < 5; ++i) {
            Font(C, 13, TzfFontStyle::zfFontRegular, families[i]);
            C.FillText(zfRect(R.left + 10, R.top + 5 + i * 22, R.right - 10, R.top + 27 + i * 22), zfRect(R.left + 10, R.top + 5 + i * 22, R.right - 10, R.top + 27 + i * 22),
                       families[i], false, 1, T::zfTextAlignNear, T::zfTextAlignCenter);
        }
    });
    add(u"TextToPath, opacity", [](TzfCanvas& C, const TzfRect& R) {
        Font(C, 44, TzfFontStyle::zfFontBold);
        TzfPathData outline;
        const TzfRect layout = zfRect(R.left + 10, R.top + 5, R.right - 10, R.top + 65);
        // The outline is drawn only if the text could be turned into a path. Its own bounds serve
        // as the target box, so it keeps its size and the place the layout gave it.
        if (C.TextToPath(outline, layout, u"Zf", false, T::zfTextAlignCenter, T::zfTextAlignCenter)) {
            Gradient(C.Fill(), TzfGradientStyle::zfLinearGradient, {{0, kRed}, {1, kOrange}});
            C.FillPath(outline, outline.GetBounds(), 1);
            Stroke(C, kInk, 1.5f);
            C.DrawPath(outline, outline.GetBounds(), 1);
        }
        Font(C, 22, TzfFontStyle::zfFontBold);
        Solid(C.Fill(), kBlue);
        C.FillText(zfRect(R.left + 10, R.top + 70, R.right - 10, R.top + 120), zfRect(R.left + 10, R.top + 70, R.right - 10, R.top + 120), u"half opacity",
                   false, 0.5f, T::zfTextAlignCenter, T::zfTextAlignCenter);
    });

    add(u"Text at scale 1.5", [](TzfCanvas& C, const TzfRect& R) {
        const TzfMatrix before = C.Matrix();
        TzfMatrix scale = IdentityMatrix;
        scale.m11 = scale.m22 = 1.5f;
        scale.m31 = R.left + 10;
        scale.m32 = R.top + 10;
        // Scales first and then moves to the cell. The layout of 120 by 70 covers 180 by 105 on
        // the card, from 10 to 190 across, while the text still wraps at 120 of its own units.
        C.SetMatrix(zfMatrixMultiply(scale, before));
        Font(C, 12);
        Solid(C.Fill(), kInk);
        C.FillText(zfRect(0, 0, 120, 70), zfRect(0, 0, 120, 70), u"Scaled text wraps at its own width", true, 1,
                   T::zfTextAlignNear, T::zfTextAlignNear);
        // Put back by hand, as this function saves no state itself.
        C.SetMatrix(before);
    });
    add(u"Text on colour", [](TzfCanvas& C, const TzfRect& R) {
        Gradient(C.Fill(), TzfGradientStyle::zfLinearGradient, {{0, 0xFF303848u}, {1, 0xFF101418u}});
        C.FillRect(zfRect(R.left + 10, R.top + 10, R.right - 10, R.top + 110), 8, 8, kAll, 1,
                   TzfCornerType::zfCornerRound);
        Font(C, 15, TzfFontStyle::zfFontBold);
        Solid(C.Fill(), 0xFFFFFFFFu);
        C.FillText(zfRect(R.left + 10, R.top + 10, R.right - 10, R.top + 60), zfRect(R.left + 10, R.top + 10, R.right - 10, R.top + 60), u"Install", false, 1,
                   T::zfTextAlignCenter, T::zfTextAlignCenter);
        Font(C, 11);
        Solid(C.Fill(), 0xFFB0C4FFu);
        C.FillText(zfRect(R.left + 10, R.top + 55, R.right - 10, R.top + 110), zfRect(R.left + 10, R.top + 55, R.right - 10, R.top + 110),
                   u"Ünïcödé: Łódź, Škoda, Ærøskøbing", true, 1, T::zfTextAlignCenter, T::zfTextAlignCenter);
    });
    add(u"Printer canvas", [](TzfCanvas& C, const TzfRect& R) {
        // A device context standing in for a printer's: what the printer
        // canvas draws reaches it, and is copied into the card.
        TMemoryDC memory(180, 100);
        TBitmap frameworkBitmap;
        // The framework's canvas draws into the memory context from here on. The context is
        // declared first and so destroyed last, after the canvas that uses it.
        frameworkBitmap.Canvas()->SetHandle(memory.DC());
        {
            // The inner block ends the printer canvas before the pixels are read.
            TzfCanvasGdiPlus printer(frameworkBitmap.Canvas(), 180, 100);
            Solid(printer.Fill(), 0xFFFFFFFFu);
            printer.FillRect(zfRect(0, 0, 180, 100), 0, 0, {}, 1, TzfCornerType::zfCornerRound);
            Solid(printer.Stroke(), kInk);
            printer.SetStrokeThickness(2);
            printer.DrawRect(zfRect(4, 4, 176, 96), 10, 10, kAll, 1, TzfCornerType::zfCornerRound);
            Solid(printer.Fill(), kInk);
            printer.Font()->SetSize(14);
            printer.FillText(zfRect(0, 0, 180, 100), zfRect(0, 0, 180, 100), u"Printed page", false, 1,
                             T::zfTextAlignCenter, T::zfTextAlignCenter);
        }
        // GDI may hold drawing calls back in a batch; they have to be carried out before the
        // memory is read directly.
        GdiFlush();
        TzfBitmap page(180, 100);
        // Without a usable memory context there are no pixels to copy, and the cell stays empty.
        if (!memory.Valid()) return;
        // GDI does not maintain the alpha byte, so it is set to opaque; a page with alpha 0 would
        // not show on the card.
        for (int i = 0; i < 180 * 100; ++i) page.Bits()[i] = memory.Pixels()[i] | 0xFF000000u;
        C.DrawBitmap(page, zfRect(0, 0, 180, 100), zfRect(R.left + 10, R.top + 10, R.left + 190, R.top + 110), 1,
                     true);
    });
    return cells;
}

// The name of the picture is appended directly, so the result has to keep its trailing separator.
// If the module name cannot be read, n is 0 and the path is empty.
WideString ProgramFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return ExtractFilePath(FromWin(path, n));
}

} // namespace

// Returns 1 if GDI+ does not start, the file is not written or it reads back at another size.
// Unlike a caller that shares GDI+, this program accepts only a fresh start, as it also ends it.
int main()
{
    if (InitializeZfCanvasGdip() != TGdipStartResult::zfGdipStarted) {
        std::fprintf(stderr, "GDI+ did not start\n");
        return 1;
    }
    int status = 0;
    {
        // The canvas and the bitmaps live in this block so that they are gone before
        // FinalizeZfCanvasGdip runs.
        auto canvas = zfCreateCanvas(kCellWidth * kColumns, kCellHeight * kRows);
        canvas->Clear(kPaper);
        canvas->SetMatrix(IdentityMatrix);
        const auto cells = Cells();
        // The second limit keeps cells beyond the 25 places from being drawn outside the card.
        for (std::size_t i = 0; i < cells.size() && i < std::size_t(kColumns * kRows); ++i) {
            // Index 7 gives column 2 and row 1, so that cell starts at (400, 150).
            const float x = float(i % kColumns) * kCellWidth, y = float(i / kColumns) * kCellHeight;
            const TzfRect cell = zfRect(x, y, x + kCellWidth, y + kCellHeight);
            const TzfRect area = zfRect(x, y, x + kCellWidth, y + kCellHeight - kLabelHeight);
            {
                TzfCanvasStateSaver saved(*canvas);
                // The clip is the whole cell including the label strip, so a drawing cannot spill
                // into its neighbours. The strip is painted afterwards and covers whatever reached
                // into it.
                canvas->IntersectClipRect(cell);
                cells[i].second(*canvas, area);
            }
            Solid(canvas->Fill(), 0xFFE4E4DCu);
            canvas->FillRect(zfRect(x, area.bottom, x + kCellWidth, cell.bottom), 0, 0, {}, 1,
                             TzfCornerType::zfCornerRound);
            Solid(canvas->Fill(), kInk);
            Font(*canvas, 12, TzfFontStyle::zfFontBold, u"Tahoma");
            canvas->FillText(zfRect(x + 6, area.bottom, x + kCellWidth - 6, cell.bottom), cell, cells[i].first, false,
                             1, TzfTextAlign::zfTextAlignNear, TzfTextAlign::zfTextAlignCenter);
            Solid(canvas->Stroke(), 0xFFC0C0B8u);
            canvas->SetStrokeThickness(1);
            // A cell may have used a dashed stroke, which must not show in the frame.
            canvas->SetStrokeDash(TzfStrokeDash::zfDashSolid);
            // Half a unit inwards, a line of thickness 1 covers exactly the outermost pixel row or
            // column instead of being spread over two.
            canvas->DrawRect(zfRect(x + 0.5f, y + 0.5f, x + kCellWidth - 0.5f, y + kCellHeight - 0.5f), 0, 0, {}, 1,
                             TzfCornerType::zfCornerRound);
        }

        // The bitmap takes the canvas's size, because SaveToBits gets only a pointer to the
        // pixels.
        TzfBitmap card(canvas->Width(), canvas->Height());
        canvas->SaveToBits(card.Bits());
        const WideString file = ProgramFolder() + u"gdip_test_card.png";
        if (!card.SaveToFile(file, u"")) {
            std::fprintf(stderr, "the card was not written\n");
            status = 1;
        } else {
            // Starting at 1 by 1 means the sizes can only agree if the file was really loaded. The
            // pixels themselves are not compared.
            TzfBitmap check(1, 1);
            check.LoadFromFile(file);
            if (check.Width() != card.Width() || check.Height() != card.Height()) {
                std::fprintf(stderr, "the card does not read back\n");
                status = 1;
            } else {
                std::printf("wrote %s (%d x %d)\n", WideToUtf8(file).c_str(), card.Width(), card.Height());
            }
        }
    }
    // Reached after a failed write as well, so GDI+ is ended on every path on which it was started
    // here.
    FinalizeZfCanvasGdip();
    return status;
}
