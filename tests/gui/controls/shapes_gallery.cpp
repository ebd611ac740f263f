// The shapes gallery: every shape, text, image and path mode, blurred
// rectangle and bitmap effect of the controls library, each drawn through
// the GDI+ canvas in a labelled cell of one picture, written as
// "shapes_gallery.png" beside the program through the library's own codec,
// for a person to look at. A healthy gallery has readable labels, each
// shape whole inside its cell, and each effect visibly different from the
// plain shape beside it.
//
// Run: build/windows/wine-run.sh build/windows/tests/gui/controls/shapes_gallery.exe
// Exit code 0 when the picture was written and reads back at its size.
#include "gui/controls/zf_effects.h"
#include "gui/controls/zf_objects.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "tests/gui/controls/gdip_scene.h"

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// In units of the picture, a grid row is 7 x 180 = 1260 wide. The label strip takes the lowest 22
// units of the 140 in each cell.
constexpr float kCellWidth = 180, kCellHeight = 140, kLabelHeight = 22, kInset = 16;
constexpr int kColumns = 7;
constexpr TzfColor kPaper = 0xFFF8F8F4u, kInk = 0xFF202020u, kBlue = 0xFF3A6EA5u, kLightBlue = 0xFFBFD4EAu,
                   kOrange = 0xFFE08A2Eu, kGreen = 0xFF3C9A5Fu;

// A cell fills the shape area it is given (in the root's coordinates).
using TCell = std::function<void(TGdipScene&, const TzfRect&)>;

// AFill and AStroke are always set, even for shapes drawn without a fill, so arcs and lines pass 0
// as fill: zero alpha, nothing visible. The rectangle is turned into a position and a size for
// Add, and the shape comes back so a cell can change it further.
template <class T>
T* Shape(TGdipScene& S, const TzfRect& R, TzfColor AFill = kLightBlue, TzfColor AStroke = kBlue, float AThickness = 2)
{
    T* shape = S.Add<T>(R.left, R.top, zfRectWidth(R), zfRectHeight(R));
    shape->Fill()->SetSolidColor(AFill);
    shape->Stroke()->SetSolidColor(AStroke);
    shape->SetStrokeThickness(AThickness);
    return shape;
}

// Wrapping, alignment and auto-size are left at the defaults of TzfText; a cell that wants
// something else sets it on the returned object.
TzfText* Text(TGdipScene& S, const TzfRect& R, const WideString& AText, float ASize, TzfColor AColor = kInk)
{
    auto* text = S.Add<TzfText>(R.left, R.top, zfRectWidth(R), zfRectHeight(R));
    text->Font()->SetFamily(u"Tahoma");
    text->Font()->SetSize(ASize);
    text->Fill()->SetSolidColor(AColor);
    text->SetText(AText);
    return text;
}

// 24 x 24: a dark 6-pixel border with red corners round a light centre
// holding an orange dot, so fit, tile and the nine parts show what they
// keep.
void Picture(TzfBitmap& B)
{
    B.SetSize(24, 24);
    B.Clear(0xFF2F4F6Fu);
    // Each ClearRect overwrites what lies below, so the order is border, centre, dot. The centre
    // covers 6..18, which leaves 6 pixels of border on each side.
    B.ClearRect(zfRect(6, 6, 18, 18), 0xFFE8EEF4u);
    B.ClearRect(zfRect(10, 10, 14, 14), kOrange);
    // The corners are 6 x 6, the same size as the margins in the nine parts cell, so there each
    // red square should fill exactly one corner part.
    for (const TzfRect& c : {zfRect(0, 0, 6, 6), zfRect(18, 0, 24, 6), zfRect(0, 18, 6, 24), zfRect(18, 18, 24, 24)})
        B.ClearRect(c, 0xFFC03030u);
    // Called once after the last write, so whoever reacts to the change finds the finished
    // picture.
    B.BitmapChanged();
}

TzfImage* Image(TGdipScene& S, const TzfRect& R, TzfImageWrap AMode)
{
    auto* image = S.Add<TzfImage>(R.left, R.top, zfRectWidth(R), zfRectHeight(R));
    // Draws straight into the bitmap the image already has, so no separate bitmap has to be kept
    // or freed here.
    Picture(*image->Bitmap());
    image->SetWrapMode(AMode);
    return image;
}

TzfPath* Path(TGdipScene& S, const TzfRect& R, TzfPathWrap AMode)
{
    // The star's points span 0..24 by 0..22, far smaller than the cell area of 148 x 98, so the
    // four wrap modes give clearly different pictures from the same data.
    auto* path = Shape<TzfPath>(S, R, kOrange, kInk, 1.5f);
    // A five-pointed star.
    path->Data()->SetData(u"M 12 0 L 15 8 L 24 8 L 17 13 L 20 22 L 12 17 L 4 22 L 7 13 L 0 8 L 9 8 Z");
    path->SetWrapMode(AMode);
    return path;
}

// The plain shape every effect cell starts from: a rounded card.
TzfRectangle* Card(TGdipScene& S, const TzfRect& R)
{
    // A copy, because zfInflateRect changes its argument. The negative amounts shrink it: 148 x 98
    // becomes 120 x 74, which leaves room in the cell for shadows and glows that reach past the
    // card.
    TzfRect inner = R;
    zfInflateRect(inner, -14, -12);
    auto* card = Shape<TzfRectangle>(S, inner, kLightBlue, kBlue, 2);
    card->SetxRadius(8);
    card->SetyRadius(8);
    return card;
}

// Nothing is drawn here: each entry pairs a label with a function that main calls once the scene
// exists. The order of the add calls is the order in the grid, left to right and then down.
std::vector<std::pair<WideString, TCell>> Cells()
{
    using R = const TzfRect&;
    std::vector<std::pair<WideString, TCell>> cells;
    auto add = [&](const char16_t* ALabel, TCell ACell) { cells.emplace_back(ALabel, std::move(ACell)); };

    // ---- shapes
    add(u"Rectangle, radius 12", [](TGdipScene& S, R A) {
        auto* r = Shape<TzfRectangle>(S, A);
        r->SetxRadius(12);
        r->SetyRadius(12);
    });
    add(u"Bevel and inner corners", [](TGdipScene& S, R A) {
        // The area is 98 high: 44 for this shape, a gap of 10, and 44 for the one below.
        auto* r = Shape<TzfRectangle>(S, zfRect(A.left, A.top, A.right, A.top + 44));
        r->SetxRadius(12);
        r->SetyRadius(12);
        r->SetCornerType(TzfCornerType::zfCornerBevel);
        auto* q = Shape<TzfRectangle>(S, zfRect(A.left, A.top + 54, A.right, A.bottom), kOrange, kInk);
        q->SetxRadius(12);
        q->SetyRadius(12);
        q->SetCornerType(TzfCornerType::zfCornerInnerRound);
        // Only two opposite corners get the inner curve; the other two stay square for comparison.
        q->SetCorners({TzfCorner::zfCornerTopLeft, TzfCorner::zfCornerBottomRight});
    });
    add(u"Sides: top and bottom", [](TGdipScene& S, R A) {
        auto* r = Shape<TzfSidesRectangle>(S, A, kLightBlue, kBlue, 4);
        r->SetSides({TzfSide::zfSideTop, TzfSide::zfSideBottom});
    });
    add(u"Round rect (capsule)", [](TGdipScene& S, R A) {
        // The area becomes 148 x 58. The stroke of 2 insets that to 146 x 56, and the corner
        // radius is half the shorter side, 28.
        Shape<TzfRoundRect>(S, zfRect(A.left, A.top + 20, A.right, A.bottom - 20), kGreen, kInk);
    });
    add(u"Ellipse and circle", [](TGdipScene& S, R A) {
        Shape<TzfEllipse>(S, zfRect(A.left, A.top, A.right, A.top + 40));
        // This box is 148 x 52, so the height limits the circle, which sits centred between left
        // and right.
        Shape<TzfCircle>(S, zfRect(A.left, A.top + 46, A.right, A.bottom), kOrange, kInk);
    });
    add(u"Pie 30..300 and arc", [](TGdipScene& S, R A) {
        auto* pie = Shape<TzfPie>(S, zfRect(A.left, A.top, A.left + 70, A.top + 70), kOrange, kInk);
        pie->SetStartAngle(30);
        pie->SetEndAngle(300);
        // TzfArc reads its end angle as a sweep, unlike TzfPie. The arc starts at 180 and runs on
        // for 270 degrees, while the pie's 30 to 300 also covers 270, so both show three quarters
        // of a turn.
        auto* arc = Shape<TzfArc>(S, zfRect(A.right - 70, A.top, A.right, A.top + 70), 0, kBlue, 4);
        arc->SetStartAngle(180);
        arc->SetEndAngle(270);
    });
    add(u"Lines: normal, across, down", [](TGdipScene& S, R A) {
        Shape<TzfLine>(S, zfRect(A.left, A.top, A.left + 60, A.bottom), 0, kInk, 2);
        // A horizontal line runs along the top of its box, so the box starts 40 down to bring the
        // line nearer the middle.
        auto* h = Shape<TzfLine>(S, zfRect(A.left + 70, A.top + 40, A.right, A.bottom), 0, kBlue, 3);
        h->SetLineType(TzfLineType::zfLineHorizontal);
        // A vertical line follows the left edge of its box, so this one stands 10 units in from
        // the right of the area.
        auto* v = Shape<TzfLine>(S, zfRect(A.right - 10, A.top, A.right, A.bottom), 0, kOrange, 3);
        v->SetLineType(TzfLineType::zfLineVertical);
        v->SetStrokeDash(TzfStrokeDash::zfDashDash);
    });

    // ---- text and paths
    add(u"Text, wrapped, centred", [](TGdipScene& S, R A) {
        Text(S, A, u"The quick brown fox jumps over the lazy dog", 13);
    });
    add(u"Text aligned near and far", [](TGdipScene& S, R A) {
        auto* near = Text(S, zfRect(A.left, A.top, A.right, A.top + 40), u"near, near", 12, kBlue);
        near->SetHorzTextAlign(TzfTextAlign::zfTextAlignNear);
        near->SetVertTextAlign(TzfTextAlign::zfTextAlignNear);
        auto* far = Text(S, zfRect(A.left, A.top + 50, A.right, A.bottom), u"far, far", 12, kOrange);
        far->SetHorzTextAlign(TzfTextAlign::zfTextAlignFar);
        far->SetVertTextAlign(TzfTextAlign::zfTextAlignFar);
    });
    add(u"Auto-size (frame = its size)", [](TGdipScene& S, R A) {
        // The box starts at 6 x 6, far too small for the words, so the final size can only come
        // from SetAutoSize.
        auto* text = Text(S, zfRect(A.left + 4, A.top + 30, A.left + 10, A.top + 36), u"Auto sized", 16);
        text->SetWordWrap(false);
        text->SetVertTextAlign(TzfTextAlign::zfTextAlignNear);
        text->SetAutoSize(true);
        // The frame is built from the text's position and size as they are now, so it must come
        // after every setter that affects the measured size. A later change to the text would
        // leave the frame behind.
        auto* frame = Shape<TzfRectangle>(S, zfRect(text->Position()->X(), text->Position()->Y(),
                                                    text->Position()->X() + text->Width(),
                                                    text->Position()->Y() + text->Height()),
                                          0x00000000u, kOrange, 1);
        frame->SetStrokeDash(TzfStrokeDash::zfDashDot);
    });
    add(u"Stretched text", [](TGdipScene& S, R A) {
        auto* text = Text(S, A, u"Wide", 14, kGreen);
        text->SetStretch(true);
    });
    add(u"Path: stretch", [](TGdipScene& S, R A) { Path(S, A, TzfPathWrap::zfPathStretch); });
    add(u"Path: fit", [](TGdipScene& S, R A) { Path(S, A, TzfPathWrap::zfPathFit); });
    add(u"Path: tile", [](TGdipScene& S, R A) { Path(S, A, TzfPathWrap::zfPathTile); });
    add(u"Path: original", [](TGdipScene& S, R A) { Path(S, A, TzfPathWrap::zfPathOriginal); });

    // ---- images and blurred shapes
    add(u"Image: fit (small stays)", [](TGdipScene& S, R A) { Image(S, A, TzfImageWrap::zfImageFit); });
    add(u"Image: stretch", [](TGdipScene& S, R A) { Image(S, A, TzfImageWrap::zfImageStretch); });
    add(u"Image: tile", [](TGdipScene& S, R A) { Image(S, A, TzfImageWrap::zfImageTile); });
    add(u"Image: original", [](TGdipScene& S, R A) { Image(S, A, TzfImageWrap::zfImageOriginal); });
    add(u"Image: nine parts (6)", [](TGdipScene& S, R A) {
        // The rectangle holds four margin widths, not corners: 6 pixels each for left, top, right
        // and bottom.
        Image(S, A, TzfImageWrap::zfImageFit)->BitmapMargins()->SetRect(zfRect(6, 6, 6, 6));
    });
    add(u"Blur rectangle 0.5", [](TGdipScene& S, R A) {
        auto* r = Shape<TzfBlurRectangle>(S, A, kBlue, kBlue);
        r->SetSoftness(0.5f);
        r->SetxRadius(10);
        r->SetyRadius(10);
    });
    add(u"Blur round rect 0.3", [](TGdipScene& S, R A) {
        // Softness is not set, so the 0.3 in the label holds only while that is the class default.
        // The blur effect cell depends on a default in the same way.
        Shape<TzfBlurRoundRect>(S, zfRect(A.left, A.top + 15, A.right, A.bottom - 15), kInk, kInk);
    });

    // ---- effects
    add(u"Plain card (no effect)", [](TGdipScene& S, R A) { Card(S, A); });
    add(u"Shadow", [](TGdipScene& S, R A) { S.AddEffect<TzfShadowEffect>(Card(S, A)); });
    add(u"Glow (gold)", [](TGdipScene& S, R A) { S.AddEffect<TzfGlowEffect>(Card(S, A)); });
    add(u"Inner glow", [](TGdipScene& S, R A) { S.AddEffect<TzfInnerGlowEffect>(Card(S, A)); });
    add(u"Blur effect 0.3", [](TGdipScene& S, R A) { S.AddEffect<TzfBlurEffect>(Card(S, A)); });
    add(u"Bevel", [](TGdipScene& S, R A) {
        S.AddEffect<TzfBevelEffect>(Card(S, A))->SetSize(6);
    });
    add(u"Reflection", [](TGdipScene& S, R A) {
        // Card shrinks this 64-high area to 40, from 8 to 48 below A.top. That leaves 50 units of
        // the cell under the card for the mirror image.
        TzfRectangle* card = Card(S, zfRect(A.left, A.top - 4, A.right, A.top + 60));
        // The rectangle is in the card's own coordinates, so the text lies on the card only once
        // the card is its parent.
        Text(S, card->GetLocalRect(), u"Mirror", 16, kInk)->SetParent(card);
        S.AddEffect<TzfReflectionEffect>(card)->SetLength(0.8f);
    });
    return cells;
}

} // namespace

int main()
{
    if (!StartGdipShapes()) {
        std::fprintf(stderr, "GDI+ did not start\n");
        return 1;
    }
    // Failures after this point set status instead of returning, so the closing
    // FinalizeZfCanvasGdip call still runs. The block below ends the scene's life before that
    // call.
    int status = 0;
    {
        const auto cells = Cells();
        // Rounds up, so a partly filled last row still gets its height: 29 cells give (29 + 6) / 7
        // = 5 rows.
        const int rows = static_cast<int>((cells.size() + kColumns - 1) / kColumns);
        TGdipScene scene(static_cast<std::int32_t>(kCellWidth * kColumns),
                         static_cast<std::int32_t>(kCellHeight * static_cast<float>(rows)), kPaper);
        for (size_t i = 0; i < cells.size(); ++i) {
            // The remainder picks the column and the quotient the row: cell 8 lands in column 1,
            // row 1, at (180, 140).
            const float x = static_cast<float>(i % kColumns) * kCellWidth;
            const float y = static_cast<float>(i / kColumns) * kCellHeight;
            // Cell frame and label strip, drawn by the library's own shapes.
            auto* frame = Shape<TzfRectangle>(scene, zfRect(x, y, x + kCellWidth, y + kCellHeight), kPaper,
                                              0xFFC0C0B8u, 1);
            frame->SetHitTest(false);
            // The strip stays one unit inside the cell and has no stroke, so it does not cover the
            // frame's line. It is added before the label, which has to lie on top of it.
            Shape<TzfRectangle>(scene, zfRect(x + 1, y + kCellHeight - kLabelHeight, x + kCellWidth - 1,
                                              y + kCellHeight - 1),
                                0xFFE4E4DCu, 0, 0)
                ->Stroke()
                ->SetStyle(TzfBrushStyle::zfBrushNone);
            auto* label = Text(scene, zfRect(x + 6, y + kCellHeight - kLabelHeight, x + kCellWidth - 6,
                                             y + kCellHeight),
                               cells[i].first, 11);
            label->Font()->SetStyle(TzfFontStyle::zfFontBold);
            label->SetHorzTextAlign(TzfTextAlign::zfTextAlignNear);
            label->SetWordWrap(false);
            // Cell 0 gets the area (16, 12, 164, 110): 16 free at the sides, 12 above, and 8
            // between the shape and the label strip.
            cells[i].second(scene, zfRect(x + kInset, y + kInset - 4, x + kCellWidth - kInset,
                                          y + kCellHeight - kLabelHeight - 8));
        }
        // One paint for the whole picture, after every cell has added its objects.
        scene.Paint();
        if (!scene.SavePng(u"shapes_gallery.png")) {
            std::fprintf(stderr, "the gallery was not written\n");
            status = 1;
        } else {
            std::printf("wrote shapes_gallery.png (%d cells)\n", static_cast<int>(cells.size()));
        }
    }
    FinalizeZfCanvasGdip();
    return status;
}
