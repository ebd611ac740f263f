// paint_scenes.cpp - the benchmark's and the paint cost tests' scenes, and
// their shapes drawn straight through GDI+.
//
// [SECTION] The scenes
// [SECTION] Drawn straight through GDI+

#include "tests/gui/gdiplus/paint_scenes.h"

#include "gui/core/zf_scene.h"

#include "framework/win.h"

#include <cmath>

// ---------------------------------------------------------------- [SECTION] The scenes

namespace {

// Builds two fixed scenes of rectangles and paints the same rectangles a second way, by direct
// GDI+ calls into the host's own back buffer. StartPaintScenes has to succeed first;
// BuildPaintScene then makes the host, its sized buffer and an invisible root, and a builder hangs
// the shapes below it. TDirectPainter walks that tree once in its constructor and keeps a flat
// list of ready GDI+ objects, with markers where a clip opens and closes. Paint and PaintArea only
// replay the list, so a later change to the scene does not reach an existing painter. The painter
// refers to the host's canvas, so the host must outlive it.
constexpr std::int32_t kSceneWidth = 559;
constexpr std::int32_t kSceneHeight = 426;

// X and Y count from the parent's corner. The same radius goes to both axes, and 0 gives the
// square corners that Collect turns into a plain rectangle. Nothing here deletes the shape, so
// callers only borrow the pointer.
TzfRectangle* AddShape(TzfVisualObject& AParent, float X, float Y, float W, float H, float ARadius)
{
    auto* shape = new TzfRectangle(nullptr);
    AParent.AddObject(shape);
    shape->SetBounds(X, Y, W, H);
    shape->SetxRadius(ARadius);
    shape->SetyRadius(ARadius);
    return shape;
}

// A top-to-bottom gradient of three stops.
void Gradient(TzfBrush& ABrush, TzfColor ATop, TzfColor AMiddle, TzfColor ABottom)
{
    ABrush.SetStyle(TzfBrushStyle::zfBrushGradient);
    TzfGradient& gradient = *ABrush.Gradient();
    // Stops the brush already holds would otherwise mix with the three added below.
    gradient.Points()->Clear();
    const std::pair<float, TzfColor> stops[] = {{0, ATop}, {0.5f, AMiddle}, {1, ABottom}};
    for (const auto& stop : stops) {
        auto* point = static_cast<TzfGradientPoint*>(gradient.Points()->Add());
        point->SetOffset(stop.first);
        point->SetColorValue(stop.second);
    }
    // The positions are fractions of the shape's box, which FillOf scales: from (0, 0) to (0, 1)
    // the colours change with height only.
    gradient.StartPosition()->SetPoint(zfPoint(0, 0));
    gradient.StopPosition()->SetPoint(zfPoint(0, 1));
    gradient.Change();
}

void Solid(TzfBrush& ABrush, TzfColor AColor)
{
    ABrush.SetStyle(TzfBrushStyle::zfBrushSolid);
    ABrush.SetSolidColor(AColor);
}

// A thickness of 0 means no stroke at all: AStroke is then ignored, and Collect makes no pen for
// the shape. Returning the shape lets the builders nest AddShape, Styled and keep in one
// expression.
TzfRectangle* Styled(TzfRectangle* AShape, TzfColor AStroke, float AThickness)
{
    if (AThickness > 0) {
        Solid(*AShape->Stroke(), AStroke);
        AShape->SetStrokeThickness(AThickness);
    } else {
        AShape->Stroke()->SetStyle(TzfBrushStyle::zfBrushNone);
    }
    return AShape;
}

// 200 rounded rectangles in 20 columns and 10 rows, each gradient of its own.
void BuildGrid(TBuiltScene& AScene)
{
    // A cell is 27.95 by 42.6 units. The margins of 2.5 and 3 leave gaps of 5 and 6 between
    // neighbours, so strokes 1.5 wide do not touch; the last column ends at 19 * 27.95 + 2.5 +
    // 22.95 = 556.5, inside the 559.
    const float cellW = kSceneWidth / 20.0f, cellH = kSceneHeight / 10.0f;
    for (int i = 0; i < 200; ++i) {
        const int col = i % 20, row = i / 20;
        TzfRectangle* shape =
            AddShape(*AScene.Root, col * cellW + 2.5f, row * cellH + 3, cellW - 5, cellH - 6, 5);
        // The shade runs from 0 to 195 in steps of 5 and starts again after 40 shapes, which is
        // every two rows. At 195 the top colour's green is 244 - 195 = 49 and the bottom colour's
        // red is 32 + 195 = 227, so both stay within their own byte.
        const auto shade = static_cast<TzfColor>(i * 5 % 200);
        Gradient(*shape->Fill(), 0xFFF0F4FFu - (shade << 8), 0xFF6090E0u + shade, 0xFF203060u + (shade << 16));
        Styled(shape, 0xFF101828u, 1.5f);
        AScene.Shapes.push_back(shape);
    }
}

// A wizard page: header with a logo, a list of steps, a clipping list of
// rows (check box and a label bar each, the last row cut by the list's
// edge), a progress bar and three buttons with captions.
void BuildWizard(TBuiltScene& AScene)
{
    TzfVisualObject& root = *AScene.Root;
    // Shapes are listed as they are created, and each parent is created before its children, which
    // gives the painting order. The page adds 44 shapes.
    auto keep = [&](TzfRectangle* AShape) {
        AScene.Shapes.push_back(AShape);
        return AShape;
    };
    TzfRectangle* header = keep(Styled(AddShape(root, 0, 0, 559, 60, 0), 0, 0));
    Gradient(*header->Fill(), 0xFF2B3A55u, 0xFF3C5A80u, 0xFF22304Au);
    Gradient(*keep(Styled(AddShape(*header, 12, 10, 40, 40, 8), 0xFFE0E8F0u, 1.5f))->Fill(), 0xFFFFD060u,
             0xFFF0A020u, 0xFFC07010u);
    TzfRectangle* side = keep(Styled(AddShape(root, 0, 60, 150, 366, 0), 0, 0));
    Solid(*side->Fill(), 0xFFE8ECF2u);
    for (int i = 0; i < 5; ++i) {
        // Steps are placed from the side panel's corner, so the first one lies at 60 + 20 = 80 on
        // the page. Only the second has a gradient.
        TzfRectangle* step = keep(Styled(AddShape(*side, 10, 20 + i * 40.0f, 130, 30, 6), 0xFF8090A8u, 1));
        if (i == 1)
            Gradient(*step->Fill(), 0xFFFFFFFFu, 0xFFD8E4F8u, 0xFFB0C8F0u);
        else
            Solid(*step->Fill(), 0xFFF8F9FBu);
    }
    TzfRectangle* list = keep(Styled(AddShape(root, 160, 70, 389, 290, 4), 0xFF7080A0u, 1));
    Solid(*list->Fill(), 0xFFFFFFFFu);
    // This is the one clipping shape of the page. It makes Collect put a pair of clip markers
    // around the items of the rows.
    list->SetClipChildren(true);
    for (int i = 0; i < 9; ++i) {
        // Row tops run 5, 41, 77 and so on. The eighth row ends at 257 + 32 = 289, just inside the
        // list's height of 290; the ninth starts at 293, so the clip hides it although it is still
        // a shape to be processed.
        TzfRectangle* row = keep(Styled(AddShape(*list, 5, 5 + i * 36.0f, 379, 32, 3), 0xFFC0C8D8u, 1));
        Gradient(*row->Fill(), 0xFFFFFFFFu, 0xFFF2F5FAu, 0xFFE6EBF3u);
        Solid(*keep(Styled(AddShape(*row, 8, 8, 16, 16, 3), 0xFF506080u, 1))->Fill(), 0xFFFFFFFFu);
        // The bars grow from 120 to 280 units and have no radius or stroke, which makes them plain
        // rectangles with a fill only.
        Solid(*keep(Styled(AddShape(*row, 34, 12, 120 + i * 20.0f, 8, 0), 0, 0))->Fill(), 0xFF404858u);
    }
    TzfRectangle* track = keep(Styled(AddShape(root, 160, 370, 389, 14, 7), 0xFF7080A0u, 1));
    Solid(*track->Fill(), 0xFFE0E4EAu);
    Gradient(*keep(Styled(AddShape(*track, 0, 0, 200, 14, 7), 0, 0))->Fill(), 0xFF80D080u, 0xFF40A040u,
             0xFF208020u);
    for (int i = 0; i < 3; ++i) {
        // The third button ends at 259 + 200 + 90 = 549, in line with the right edge of the list
        // and the track.
        TzfRectangle* button = keep(Styled(AddShape(root, 259 + i * 100.0f, 392, 90, 26, 5), 0xFF405070u, 1.5f));
        Gradient(*button->Fill(), 0xFFFFFFFFu, 0xFFE4E9F0u, 0xFFC8D0DCu);
        Solid(*keep(Styled(AddShape(*button, 20, 11, 50, 4, 0), 0, 0))->Fill(), 0xFF202830u);
    }
}

} // namespace

// Can be called repeatedly: the classes are registered on the first call only, with Freeze after
// the shapes are in the registry. GDI+ is asked on each call, and finding it already started
// counts as success.
bool StartPaintScenes()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        InitializeZfScene();
        TClassRegistry& r = ClassRegistry();
        RegisterZfShapes(r);
        r.Freeze();
    }
    const TGdipStartResult started = InitializeZfCanvasGdip();
    return started == TGdipStartResult::zfGdipStarted || started == TGdipStartResult::zfGdipAlreadyStarted;
}

// Root and Shapes are plain pointers into the tree under Host. Moving the result leaves them
// valid, because the host itself lives on the heap and does not move.
TBuiltScene BuildPaintScene(TPaintSceneKind AKind)
{
    TBuiltScene scene;
    scene.Host = std::make_unique<TPaintScene>(nullptr);
    scene.Host->SetBounds(0, 0, kSceneWidth, kSceneHeight);
    // Without a window nothing sizes the buffer.
    scene.Host->GetCanvas()->ResizeBuffer(kSceneWidth, kSceneHeight);
    auto* root = new TzfRectangle(nullptr);
    // With neither fill nor stroke the root adds nothing to the picture, which is why the direct
    // painter can start at the root's children.
    root->Fill()->SetStyle(TzfBrushStyle::zfBrushNone);
    root->Stroke()->SetStyle(TzfBrushStyle::zfBrushNone);
    scene.Host->AddObject(root);
    root->SetBounds(0, 0, kSceneWidth, kSceneHeight);
    scene.Root = root;
    if (AKind == TPaintSceneKind::zfGridScene)
        BuildGrid(scene);
    else
        BuildWizard(scene);
    return scene;
}

std::vector<TzfRect> WholeArea(const TPaintScene& AHost)
{
    return {zfRect(0, 0, static_cast<float>(AHost.Width()), static_cast<float>(AHost.Height()))};
}

std::vector<TzfRect> ShapeArea(TzfRectangle& AShape)
{
    const TzfRect r = AShape.GetUpdateRect();
    // The far edges always gain a unit, even when they are whole: 2.3 to 25.0 becomes 2 to 26.
    // Truncation goes towards zero, so a left edge of -0.5 becomes 0.
    return {zfRect(std::trunc(r.left), std::trunc(r.top), std::trunc(r.right) + 1, std::trunc(r.bottom) + 1)};
}

// ---------------------------------------------------------------- [SECTION] Drawn straight through GDI+

struct TDirectPainter::TItem {
    // A ClipBegin item uses only Matrix and Clip, and a ClipEnd item uses no other field.
    enum class TKind : std::uint8_t { Shape, ClipBegin, ClipEnd } Kind = TKind::Shape;
    std::unique_ptr<TGPMatrix> Matrix;
    // Null for a plain shape, which is drawn from Rect instead.
    std::unique_ptr<TGPGraphicsPath> Path;
    // Null when the shape has no fill that FillOf can make; the fill is then skipped.
    std::unique_ptr<TGPBrush> Brush;
    std::unique_ptr<TGPPen> Pen;
    // A shape without corners is a plain rectangle, as the canvas draws it.
    bool Plain = false;
    // A shape that clips its children is itself drawn within its clip.
    bool Clipped = false;
    TGpRectF Rect{};
    // In the shape's own coordinates, so Matrix has to be set before it is applied.
    TGpRectF Clip{};
    TzfRect Area{}; // the shape's area on the surface
};

namespace {

std::unique_ptr<TGPMatrix> MatrixOf(TzfVisualObject& AObject)
{
    // GDI+ takes six numbers for an affine transform; m31 and m32 are the translation.
    const TzfMatrix m = AObject.GetAbsoluteMatrix();
    return std::make_unique<TGPMatrix>(m.m11, m.m12, m.m21, m.m22, m.m31, m.m32);
}

// The rounded rectangle as four quarter curves joined by straight edges.
std::unique_ptr<TGPGraphicsPath> RoundedPath(const TzfRect& R, float ARx, float ARy)
{
    auto path = std::make_unique<TGPGraphicsPath>();
    const float w = R.right - R.left, h = R.bottom - R.top;
    // Each axis is limited by itself to half the side: a radius of 7 on a width of 10 becomes 5,
    // so opposite curves meet and never cross.
    const float rx = w - 2 * ARx < 0 ? w / 2 : ARx, ry = h - 2 * ARy < 0 ? h / 2 : ARy;
    // The distance of the control points from the corner. A radius of 5 puts them about 2.24 units
    // away from it.
    const float kx = rx * 0.4477152502f, ky = ry * 0.4477152502f;
    const float l = R.left, t = R.top, r = R.right, b = R.bottom;
    // The curves go clockwise from the top left corner. GDI+ joins the end of one to the start of
    // the next with a line, and CloseFigure adds the left edge, so another order would draw lines
    // across the shape.
    path->AddBezier(l, t + ry, l, t + ky, l + kx, t, l + rx, t);
    path->AddBezier(r - rx, t, r - kx, t, r, t + ky, r, t + ry);
    path->AddBezier(r, b - ry, r, b - ky, r - kx, b, r - rx, b);
    path->AddBezier(l + rx, b, l + kx, b, l, b - ky, l, b - ry);
    path->CloseFigure();
    return path;
}

// The fill as the canvas makes it: a linear gradient over the shape's box
// with its end colours carried to 0 and 1, or a solid colour.
std::unique_ptr<TGPBrush> FillOf(TzfBrush& ABrush, const TzfRect& R)
{
    if (ABrush.Style() == TzfBrushStyle::zfBrushSolid) return std::make_unique<TGPSolidBrush>(ABrush.Color());
    // Other styles give no brush, and PaintItems leaves out the fill.
    if (ABrush.Style() != TzfBrushStyle::zfBrushGradient) return nullptr;
    const TzfGradient& gradient = *ABrush.Gradient();
    std::vector<TGpARGB> colors;
    std::vector<float> positions;
    // A gradient needs at least one point here, since the first and the last are read without a
    // check.
    const int n = gradient.Points()->Count();
    // GDI+ wants the blend positions to begin at 0 and end at 1. Stops at 0.2 and 0.8 become 0,
    // 0.2, 0.8 and 1 with the end colours repeated; stops at 0, 0.5 and 1 pass unchanged.
    if (gradient.Points()->GetPoint(0)->Offset() > 0) {
        colors.push_back(gradient.Points()->GetPoint(0)->ColorValue());
        positions.push_back(0);
    }
    for (int i = 0; i < n; ++i) {
        colors.push_back(gradient.Points()->GetPoint(i)->ColorValue());
        positions.push_back(gradient.Points()->GetPoint(i)->Offset());
    }
    if (gradient.Points()->GetPoint(n - 1)->Offset() < 1) {
        colors.push_back(gradient.Points()->GetPoint(n - 1)->ColorValue());
        positions.push_back(1);
    }
    const TGpRectF box = ToGPRectF(R);
    const TzfPoint s = gradient.StartPosition()->GetPoint(), e = gradient.StopPosition()->GetPoint();
    // The two colours only satisfy the constructor; SetInterpolationColors replaces them below.
    auto brush = std::make_unique<TGPLinearGradientBrush>(MakePoint(box.X + s.x * box.Width, box.Y + s.y * box.Height),
                                                          MakePoint(box.X + e.x * box.Width, box.Y + e.y * box.Height),
                                                          ABrush.Color(), ABrush.Color());
    // Beyond the ends of the line the colours are mirrored instead of starting over, so a pixel on
    // the far edge does not take the colour of the opposite end.
    brush->SetWrapMode(TGpWrapMode::WrapModeTileFlipX);
    brush->SetInterpolationColors(colors.data(), positions.data(), static_cast<std::int32_t>(colors.size()));
    return brush;
}

} // namespace

// Needs the host's buffer at its final size, as the drawing surface is bound once to the buffer's
// device context.
TDirectPainter::TDirectPainter(TBuiltScene& AScene) : FCanvas(*AScene.Host->GetCanvas())
{
    // The same surface settings as the canvas's own back buffer.
    FGraphics = std::make_unique<TGPGraphics>(static_cast<HDC>(FCanvas.BufferDC()));
    FGraphics->SetSmoothingMode(TGpSmoothingMode::SmoothingModeHighQuality);
    FGraphics->SetPixelOffsetMode(TGpPixelOffsetMode::PixelOffsetModeHalf);
    FGraphics->SetInterpolationMode(TGpInterpolationMode::InterpolationModeHighQuality);
    FGraphics->SetCompositingMode(TGpCompositingMode::CompositingModeSourceOver);
    FGraphics->SetTextContrast(2);
    FIdentity = std::make_unique<TGPMatrix>(1, 0, 0, 1, 0, 0);
    Collect(*AScene.Root);
}

// Defined here because TItem is incomplete in the header, and destroying the item list needs the
// whole type.
TDirectPainter::~TDirectPainter() = default;

// Goes depth first and adds a shape before its children, so parents lie beneath. An invisible
// object is skipped with everything below it; a visual that is no rectangle gives no shape item,
// but its children are still visited.
void TDirectPainter::Collect(TzfVisualObject& AObject)
{
    for (int i = 0; i < AObject.GetChildrenCount(); ++i) {
        TzfVisualObject* child = AObject.GetChild(i)->GetVisual();
        if (!child || !child->Visible()) continue;
        if (auto* shape = dynamic_cast<TzfRectangle*>(child)) {
            auto item = std::make_unique<TItem>();
            const TzfRect r = shape->GetShapeRect();
            item->Matrix = MatrixOf(*shape);
            item->Area = shape->GetUpdateRect();
            // Both radii have to be 0; a radius on one axis alone still makes a path.
            item->Plain = shape->xRadius() == 0 && shape->yRadius() == 0;
            item->Clipped = shape->ClipChildren();
            item->Clip = ToGPRectF(shape->GetClipRect());
            item->Rect = ToGPRectF(r);
            if (!item->Plain) item->Path = RoundedPath(r, shape->xRadius(), shape->yRadius());
            item->Brush = FillOf(*shape->Fill(), r);
            if (shape->Stroke()->Style() == TzfBrushStyle::zfBrushSolid)
                item->Pen = std::make_unique<TGPPen>(shape->Stroke()->Color(), shape->StrokeThickness());
            FItems.push_back(std::move(item));
        }
        // Markers are added in pairs around the children, and only if there are any. For the
        // wizard's list the order is the list's shape, ClipBegin, the 27 shapes of its rows,
        // ClipEnd.
        if (child->ClipChildren() && child->GetChildrenCount() > 0) {
            auto begin = std::make_unique<TItem>();
            begin->Kind = TItem::TKind::ClipBegin;
            begin->Matrix = MatrixOf(*child);
            begin->Clip = ToGPRectF(child->GetClipRect());
            FItems.push_back(std::move(begin));
            Collect(*child);
            auto end = std::make_unique<TItem>();
            end->Kind = TItem::TKind::ClipEnd;
            FItems.push_back(std::move(end));
        } else {
            Collect(*child);
        }
    }
}

void TDirectPainter::Paint()
{
    // Clearing to 0 leaves the buffer fully transparent, so nothing of the previous picture blends
    // into the new one.
    FCanvas.ClearRect(zfRect(0, 0, static_cast<float>(FCanvas.Width()), static_cast<float>(FCanvas.Height())), 0);
    PaintItems(nullptr);
}

void TDirectPainter::PaintArea(const TzfRect& AArea)
{
    FCanvas.ClearRect(AArea, 0);
    // GDI+ puts a clip rectangle through the current transform, and the last painting left some
    // shape's matrix there. The identity makes AArea count in surface units.
    FGraphics->SetTransform(*FIdentity);
    FGraphics->SetClip(ToGPRectF(AArea));
    PaintItems(&AArea);
    // Without this the next Paint would still be limited to this area.
    FGraphics->ResetClip();
}

void TDirectPainter::PaintItems(const TzfRect* AArea)
{
    TGpGraphicsState open = 0;
    for (const auto& item : FItems) {
        switch (item->Kind) {
        case TItem::TKind::Shape:
            // Only shapes are skipped by area. Clip markers are always carried out, so that each
            // Save meets its Restore.
            if (AArea && !zfIntersectRect(item->Area, *AArea)) break;
            FGraphics->SetTransform(*item->Matrix);
            if (item->Clipped) {
                open = FGraphics->Save();
                // Intersecting keeps the clip PaintArea has set; replacing it would let the shape
                // draw outside the area.
                FGraphics->SetClip(item->Clip, TGpCombineMode::CombineModeIntersect);
            }
            if (item->Plain) {
                if (item->Brush) FGraphics->FillRectangle(*item->Brush, item->Rect);
                // The stroke follows the fill, so its inner half stays visible.
                if (item->Pen) FGraphics->DrawRectangle(*item->Pen, item->Rect);
            } else {
                if (item->Brush) FGraphics->FillPath(*item->Brush, *item->Path);
                if (item->Pen) FGraphics->DrawPath(*item->Pen, *item->Path);
            }
            if (item->Clipped) FGraphics->Restore(open);
            break;
        case TItem::TKind::ClipBegin:
            open = FGraphics->Save();
            FGraphics->SetTransform(*item->Matrix);
            FGraphics->SetClip(item->Clip, TGpCombineMode::CombineModeIntersect);
            break;
        case TItem::TKind::ClipEnd:
            // Brings back the clip from before the children, together with the transform of that
            // moment; the next shape sets its own matrix anyway.
            FGraphics->Restore(open);
            break;
        }
    }
}
