// zf_canvas_gdip_canvas.cpp - TzfCanvasGdiPlus: drawing surfaces and their
// quality, the world transform, saved states, clipping, brushes and pens
// built from the paint state, shapes, paths, bitmaps, and the unit's start.
//
// [SECTION] Unit state
// [SECTION] Construction
// [SECTION] Transform and states
// [SECTION] Clipping
// [SECTION] Brushes and pens
// [SECTION] Shapes
// [SECTION] Paths
// [SECTION] Bitmaps
// [SECTION] Unit start
//
// Text is in zf_canvas_gdip_text.cpp.

#include "gui/gdiplus/zf_canvas_gdip.h"
#include "gui/gdiplus/zf_canvas_gdip_internal.h"

#include "gui/core/zf_scene_path.h"
#include "gui/core/zf_scene_visual.h"

#include "framework/graphics.h"
#include "framework/win.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <list>
#include <unordered_map>

namespace {

// ---------------------------------------------------------------- [SECTION] Unit state

// Every stop a gradient hands GDI+ goes through these two arrays, shared by
// all canvases on the GUI thread: 101 entries are there from the start, so
// a gradient allocates nothing; a larger one grows them once.
constexpr std::size_t kGradientStops = 101;

std::vector<TGpARGB>& StopColors()
{
    static std::vector<TGpARGB> colors(kGradientStops);
    return colors;
}

std::vector<float>& StopPositions()
{
    static std::vector<float> positions(kGradientStops);
    return positions;
}

// The canvases that draw into a bitmap's cached GDI+ bitmap; their surfaces
// must go before that bitmap does.
std::vector<TzfCanvasGdiPlus*>& BitmapCanvases()
{
    static std::vector<TzfCanvasGdiPlus*> canvases;
    return canvases;
}

bool UnitStarted = false;

// GDI+'s matrix of ours: rows are (m11 m12), (m21 m22), translation (m31 m32);
// m13 and m23 go in as a shear, which for the library's matrices is none.
std::unique_ptr<TGPMatrix> ToGPMatrix(const TzfMatrix& M)
{
    auto matrix = std::make_unique<TGPMatrix>(M.m11, M.m12, M.m21, M.m22, M.m31, M.m32);
    if (M.m13 != 0 || M.m23 != 0) matrix->Shear(M.m13, M.m23);
    return matrix;
}

// The cached GDI+ bitmap over the bitmap's own pixels, made when missing,
// made again when its size no longer matches or it belongs to an earlier
// GDI+ run; nullptr when there are no pixels or GDI+ made none. The bitmap
// frees it through its handle-release notification, which names no canvas:
// the canvas that made the handle may be gone long before the bitmap.
TGPBitmap* BitmapHandle(TzfBitmap& ABitmap)
{
    auto handle = static_cast<TGPBitmap*>(ABitmap.Handle());
    if (handle
        && (!handle->MadeInThisRun() || handle->Width() != static_cast<std::uint32_t>(ABitmap.Width())
            || handle->Height() != static_cast<std::uint32_t>(ABitmap.Height()))) {
        TzfCanvasGdiPlus::FreeBitmapHandle(ABitmap);
        handle = nullptr;
    }
    if (!handle && ABitmap.Bits()) {
        auto made = std::make_unique<TGPBitmap>(ABitmap.Width(), ABitmap.Height(), ABitmap.Width() * 4,
                                                kPixelFormat32bppPARGB,
                                                reinterpret_cast<std::uint8_t*>(ABitmap.Bits()));
        // A wrapper without an object is not kept: the next draw tries again.
        if (made->Handle()) {
            handle = made.release();
            ABitmap.SetHandle(handle);
        }
    }
    ABitmap.SetNeedUpdate(false);
    // One handler shared by every bitmap: assigning it allocates nothing.
    static const TNotifyEvent freeHandle([](TObject* ASender) {
        if (auto bitmap = dynamic_cast<TzfBitmap*>(ASender)) TzfCanvasGdiPlus::FreeBitmapHandle(*bitmap);
    });
    ABitmap.OnHandleFree = freeHandle;
    return handle;
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Construction

TzfCanvasGdiPlus::TzfCanvasGdiPlus(std::int32_t AWidth, std::int32_t AHeight)
    : TzfCanvas(AWidth, AHeight, TzfBuffering::zfBuffered)
{
    // The base made the buffer without our override; the surface comes now.
    if (BufferDC()) SetUpGraphics(std::make_unique<TGPGraphics>(static_cast<HDC>(BufferDC())), true);
    CreateTools();
}

TzfCanvasGdiPlus::TzfCanvasGdiPlus(TzfBitmap& ABitmap)
    : TzfCanvas(ABitmap)
{
    BitmapCanvases().push_back(this);
    if (TGPBitmap* handle = BitmapHandle(ABitmap)) SetUpGraphics(std::make_unique<TGPGraphics>(*handle), false);
    CreateTools();
}

TzfCanvasGdiPlus::TzfCanvasGdiPlus(TCanvas* ACanvas, std::int32_t AWidth, std::int32_t AHeight)
    : TzfCanvas(ACanvas, AWidth, AHeight)
{
    // The device context belongs to the framework canvas and outlives us.
    if (ACanvas && ACanvas->Handle())
        SetUpGraphics(std::make_unique<TGPGraphics>(static_cast<HDC>(ACanvas->Handle())), false);
    CreateTools();
}

TzfCanvasGdiPlus::~TzfCanvasGdiPlus()
{
    auto& canvases = BitmapCanvases();
    canvases.erase(std::remove(canvases.begin(), canvases.end(), this), canvases.end());
    FFontFamily = nullptr;
    FFonts.clear();
    FFormats.clear();
    FFamilies.clear();
    FMeasuredRegion.reset();
    FFontCollection.reset();
    FGraphics.reset();
    FFillBrush.reset();
    FStrokeBrush.reset();
    FPen.reset();
}

void TzfCanvasGdiPlus::CreateTools()
{
    FStrokeBrush = std::make_unique<TGPSolidBrush>(0xFF000000u);
    FPen = std::make_unique<TGPPen>(0xFF000000u, 1.0f, TGpUnit::UnitWorld);
    FFillBrush = std::make_unique<TGPSolidBrush>(0xFFFFFFFFu);
}

// Keeps the surface only when GDI+ made one, so "no surface" is one test.
void TzfCanvasGdiPlus::SetUpGraphics(std::unique_ptr<TGPGraphics> AGraphics, bool AOwnBuffer)
{
    Check(AGraphics->LastStatus());
    if (!AGraphics->Handle()) return;
    Check(AGraphics->SetSmoothingMode(TGpSmoothingMode::SmoothingModeHighQuality));
    Check(AGraphics->SetPixelOffsetMode(TGpPixelOffsetMode::PixelOffsetModeHalf));
    if (AOwnBuffer) {
        Check(AGraphics->SetInterpolationMode(TGpInterpolationMode::InterpolationModeHighQuality));
        Check(AGraphics->SetCompositingMode(TGpCompositingMode::CompositingModeSourceOver));
    }
    Check(AGraphics->SetTextContrast(2));
    // A new surface draws text as the font asks from the start, not only
    // after the next font change.
    SetFontRenderingHint(*AGraphics);
    FGraphics = std::move(AGraphics);
    SurfaceChanged();
}

// A new surface has the identity transform and no clip, but nothing is
// taken for granted about it: the first SetMatrix sets its transform.
void TzfCanvasGdiPlus::SurfaceChanged()
{
    FSurfaceMatrixKnown = false;
    FClipNone = true;
    FClipSerial = ++FClipsMade;
    FClipPiecesKnown = false;
}

void TzfCanvasGdiPlus::Check(TGpStatus AStatus)
{
    if (FFirstStatus == TGpStatus::Ok) FFirstStatus = AStatus;
}

void TzfCanvasGdiPlus::ResizeBuffer(std::int32_t AWidth, std::int32_t AHeight)
{
    // The surface draws into the memory device context the base is about
    // to delete, so it goes first.
    if (AWidth != Width() || AHeight != Height()) FGraphics.reset();
    TzfCanvas::ResizeBuffer(AWidth, AHeight);
    if (!BufferDC()) return;
    FGraphics.reset();
    SetUpGraphics(std::make_unique<TGPGraphics>(static_cast<HDC>(BufferDC())), true);
}

void TzfCanvasGdiPlus::FreeBuffer()
{
    FGraphics.reset();
    TzfCanvas::FreeBuffer();
}

TzfColor* TzfCanvasGdiPlus::GetBitmapScanline(TzfBitmap& ABitmap, std::int32_t ARow)
{
    return BitmapRow(ABitmap, ARow);
}

// ---------------------------------------------------------------- [SECTION] Transform and states

// The painting walk sets each object's matrix several times in a row: only
// a transform that differs from the surface's reaches GDI+, through the
// canvas's one matrix object.
void TzfCanvasGdiPlus::SetMatrix(const TzfMatrix& M)
{
    TzfCanvas::SetMatrix(M);
    if (!FGraphics) return;
    if (FSurfaceMatrixKnown && std::memcmp(&FSurfaceMatrix, &M, sizeof M) == 0) return;
    if (M.m13 != 0 || M.m23 != 0) {
        const auto matrix = ToGPMatrix(M);
        Check(matrix->LastStatus());
        Check(FGraphics->SetTransform(*matrix));
    } else {
        if (!FTransform || !FTransform->MadeInThisRun()) {
            FTransform = std::make_unique<TGPMatrix>(M.m11, M.m12, M.m21, M.m22, M.m31, M.m32);
            Check(FTransform->LastStatus());
        } else {
            Check(FTransform->SetElements(M.m11, M.m12, M.m21, M.m22, M.m31, M.m32));
        }
        Check(FGraphics->SetTransform(*FTransform));
    }
    FSurfaceMatrix = M;
    FSurfaceMatrixKnown = true;
}

void TzfCanvasGdiPlus::MultyMatrix(const TzfMatrix& M)
{
    TzfCanvas::MultyMatrix(M);
    if (!FGraphics) return;
    FSurfaceMatrixKnown = false;
    const auto matrix = ToGPMatrix(M);
    Check(matrix->LastStatus());
    Check(FGraphics->MultiplyTransform(*matrix, TGpMatrixOrder::MatrixOrderPrepend));
}

std::uint32_t TzfCanvasGdiPlus::SaveCanvas()
{
    if (!FGraphics) return 0xFFFFFFFFu;
    const auto& slots = SaveData();
    const auto freeSlot =
        std::find_if(slots.begin(), slots.end(), [](const TzfSaveData& ASlot) { return ASlot.Index == -1; });
    const auto slot = static_cast<std::size_t>(freeSlot - slots.begin());
    // The base keeps the slot under its own index, which is unique among the
    // taken slots; GDI+'s token, which a new surface numbers afresh, is ours.
    SaveState(static_cast<std::int32_t>(slot));
    FStateTokens.resize(SaveData().size());
    TSurfaceState& state = FStateTokens[slot];
    state.Token = FGraphics->Save();
    state.Matrix = FSurfaceMatrix;
    state.MatrixKnown = FSurfaceMatrixKnown;
    state.ClipNone = FClipNone;
    state.ClipSerial = FClipSerial;
    state.PiecesKnown = FClipPiecesKnown;
    if (FClipPiecesKnown) state.Pieces = FClipPieces;
    state.Cut = FClipCut;
    return static_cast<std::uint32_t>(slot);
}

// GDI+'s restore brings the surface's transform and clip back as they were
// at the save, so the matrix set again afterwards costs nothing when it is
// the one saved.
void TzfCanvasGdiPlus::RestoreCanvas(std::uint32_t AState)
{
    if (!FGraphics || AState >= SaveData().size() || SaveData()[AState].Index == -1) return;
    const TSurfaceState& state = FStateTokens[AState];
    Check(FGraphics->Restore(state.Token));
    FSurfaceMatrix = state.Matrix;
    FSurfaceMatrixKnown = state.MatrixKnown;
    FClipNone = state.ClipNone;
    FClipSerial = state.ClipSerial;
    FClipPiecesKnown = state.PiecesKnown;
    if (FClipPiecesKnown) FClipPieces = state.Pieces;
    FClipCut = state.Cut;
    RestoreState(static_cast<std::int32_t>(AState));
}

// ---------------------------------------------------------------- [SECTION] Clipping
//
// Clip rectangles pass through the world transform like any drawing.

namespace {

// A transform that only scales and moves: a rectangle stays one.
bool KeepsRectangles(const TzfMatrix& M)
{
    return M.m12 == 0 && M.m21 == 0 && M.m13 == 0 && M.m23 == 0 && M.m11 != 0 && M.m22 != 0
        && std::isfinite(M.m11) && std::isfinite(M.m22) && std::isfinite(M.m31) && std::isfinite(M.m32);
}

TzfRect ToDevice(const TzfRect& R, const TzfMatrix& M)
{
    const float x1 = R.left * M.m11 + M.m31, x2 = R.right * M.m11 + M.m31;
    const float y1 = R.top * M.m22 + M.m32, y2 = R.bottom * M.m22 + M.m32;
    return zfRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

TzfRect ToWorld(const TzfRect& R, const TzfMatrix& M)
{
    const float x1 = (R.left - M.m31) / M.m11, x2 = (R.right - M.m31) / M.m11;
    const float y1 = (R.top - M.m32) / M.m22, y2 = (R.bottom - M.m32) / M.m22;
    return zfRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

TzfRect Overlap(const TzfRect& A, const TzfRect& B)
{
    return zfRect(std::max(A.left, B.left), std::max(A.top, B.top), std::min(A.right, B.right),
                  std::min(A.bottom, B.bottom));
}

bool IsEmpty(const TzfRect& R) { return !(R.left < R.right && R.top < R.bottom); }

// No cut yet: beyond any surface.
constexpr TzfRect kNoCut{-1e9f, -1e9f, 1e9f, 1e9f};

} // namespace

bool TzfCanvasGdiPlus::ClipPieces(std::vector<TzfRect>& APieces) const
{
    APieces.clear();
    if (FClipNone || !FClipPiecesKnown) return false;
    for (const TzfRect& piece : FClipPieces) {
        const TzfRect r = Overlap(piece, FClipCut);
        if (!IsEmpty(r)) APieces.push_back(r);
    }
    return true;
}

// Whether the rectangles, drawn untransformed, leave nothing of the surface
// out: then a clip to them is no clip. Only a surface of our own size (the
// back buffer, a bitmap) is known whole; a printer's page may be larger.
static bool CoversSurface(const std::vector<TzfRect>& ARects, const TzfMatrix& AMatrix, std::int32_t AWidth,
                          std::int32_t AHeight)
{
    if (std::memcmp(&AMatrix, &IdentityMatrix, sizeof AMatrix) != 0) return false;
    return std::any_of(ARects.begin(), ARects.end(), [&](const TzfRect& R) {
        return R.left <= 0 && R.top <= 0 && R.right >= static_cast<float>(AWidth)
            && R.bottom >= static_cast<float>(AHeight);
    });
}

void TzfCanvasGdiPlus::SetClipRects(const std::vector<TzfRect>& ARects)
{
    if (!FGraphics) return;
    if ((Buffered() || Bitmap()) && FSurfaceMatrixKnown && CoversSurface(ARects, FSurfaceMatrix, Width(), Height()))
        return ResetClipRect();
    ClipChanged();
    if (!FClipRegion || !FClipRegion->MadeInThisRun()) FClipRegion = std::make_unique<TGPRegion>();
    TGPRegion& region = *FClipRegion;
    Check(region.MakeEmpty());
    for (const TzfRect& r : ARects) Check(region.Union(ToGPRectF(r)));
    Check(FGraphics->SetClip(region, TGpCombineMode::CombineModeReplace));
    if (FSurfaceMatrixKnown && KeepsRectangles(FSurfaceMatrix)) {
        FClipPieces.clear();
        for (const TzfRect& r : ARects) FClipPieces.push_back(ToDevice(r, FSurfaceMatrix));
        FClipCut = kNoCut;
        FClipPiecesKnown = true;
    }
}

void TzfCanvasGdiPlus::IntersectClipRect(const TzfRect& R)
{
    if (!FGraphics) return;
    // The pieces stay known through a cut in a transform that keeps
    // rectangles; no clip is the whole surface, where it is ours.
    const bool keep = FSurfaceMatrixKnown && KeepsRectangles(FSurfaceMatrix)
        && (FClipNone ? (Buffered() || Bitmap()) : FClipPiecesKnown);
    if (keep && FClipNone) {
        FClipPieces.assign(1, zfRect(0, 0, static_cast<float>(Width()), static_cast<float>(Height())));
        FClipCut = kNoCut;
    }
    const TzfRect cut = keep ? Overlap(FClipCut, ToDevice(R, FSurfaceMatrix)) : kNoCut;
    ClipChanged();
    Check(FGraphics->SetClip(ToGPRectF(R), TGpCombineMode::CombineModeIntersect));
    if (keep) {
        FClipCut = cut;
        FClipPiecesKnown = true;
    }
}

void TzfCanvasGdiPlus::ExcludeClipRect(const TzfRect& R)
{
    if (!FGraphics) return;
    // A cut-out that takes whole pieces away, or none of any, leaves the
    // clip a set of rectangles: the paint walk cuts out what an opaque
    // object hides.
    bool keep = FClipPiecesKnown && !FClipNone && FSurfaceMatrixKnown && KeepsRectangles(FSurfaceMatrix);
    const TzfRect out = keep ? ToDevice(R, FSurfaceMatrix) : kNoCut;
    // Whether the cut-out takes all of what shows of the piece.
    const auto taken = [&](const TzfRect& APiece) {
        const TzfRect shown = Overlap(APiece, FClipCut);
        return IsEmpty(shown)
            || (out.left <= shown.left && out.top <= shown.top && out.right >= shown.right
                && out.bottom >= shown.bottom);
    };
    for (size_t i = 0; keep && i < FClipPieces.size(); ++i)
        keep = taken(FClipPieces[i]) || IsEmpty(Overlap(Overlap(FClipPieces[i], FClipCut), out));
    ClipChanged();
    Check(FGraphics->SetClip(ToGPRectF(R), TGpCombineMode::CombineModeExclude));
    if (keep) {
        FClipPieces.erase(std::remove_if(FClipPieces.begin(), FClipPieces.end(), taken), FClipPieces.end());
        FClipPiecesKnown = true;
    }
}

void TzfCanvasGdiPlus::ResetClipRect()
{
    if (!FGraphics || FClipNone) return;
    Check(FGraphics->ResetClip());
    FClipNone = true;
    FClipSerial = ++FClipsMade;
    FClipPiecesKnown = false;
}

// ---------------------------------------------------------------- [SECTION] Brushes and pens
//
// The box a brush is fitted to is always read as origin and size, whatever
// form the caller had it in, so a gradient, a texture stretch or a radial
// ellipse lands on the shape wherever the shape lies.

namespace {

enum class TBrushUse : std::uint8_t { zfBrushForFill, zfBrushForStroke };

// Fills the stop arrays; a fill gets the first and last colours carried to
// 0 and 1 when its stops do not reach them. Answers the entry count.
std::int32_t FillStops(const TzfGradient& AGradient, float AOpacity, TBrushUse AUse)
{
    const TzfGradientPoints& points = *AGradient.Points();
    const int n = points.Count();
    const TzfGradientPoint& first = *points.GetPoint(0);
    const TzfGradientPoint& last = *points.GetPoint(n - 1);
    const bool addFirst = AUse == TBrushUse::zfBrushForFill && first.Offset() > 0;
    const bool addLast = AUse == TBrushUse::zfBrushForFill && last.Offset() < 1;
    const std::size_t count = std::size_t(n) + addFirst + addLast;
    auto& colors = StopColors();
    auto& positions = StopPositions();
    if (colors.size() < count) {
        colors.resize(count);
        positions.resize(count);
    }
    std::size_t k = 0;
    if (addFirst) {
        colors[0] = zfOpacity(first.ColorValue(), AOpacity);
        positions[0] = 0;
        k = 1;
    }
    for (int i = 0; i < n; ++i) {
        const TzfGradientPoint& stop = *points.GetPoint(i);
        colors[k + i] = zfOpacity(stop.ColorValue(), AOpacity);
        positions[k + i] = stop.Offset();
    }
    if (addLast) {
        colors[count - 1] = zfOpacity(last.ColorValue(), AOpacity);
        positions[count - 1] = 1.0f;
    }
    return static_cast<std::int32_t>(count);
}

std::unique_ptr<TGPBrush> GradientBrush(TzfBrush& ABrush, const TGpRectF& ABox, float AOpacity, TBrushUse AUse)
{
    const TzfGradient& gradient = *ABrush.Gradient();
    const std::int32_t count = FillStops(gradient, AOpacity, AUse);
    if (gradient.Style() == TzfGradientStyle::zfLinearGradient) {
        const TzfPoint s = gradient.StartPosition()->GetPoint();
        const TzfPoint e = gradient.StopPosition()->GetPoint();
        auto brush = std::make_unique<TGPLinearGradientBrush>(
            MakePoint(ABox.X + s.x * ABox.Width, ABox.Y + s.y * ABox.Height),
            MakePoint(ABox.X + e.x * ABox.Width, ABox.Y + e.y * ABox.Height), ABrush.Color(), ABrush.Color());
        if (AUse == TBrushUse::zfBrushForFill) brush->SetWrapMode(TGpWrapMode::WrapModeTileFlipX);
        brush->SetInterpolationColors(StopColors().data(), StopPositions().data(), count);
        return brush;
    }
    // GDI+ puts blend position 0 on the ellipse's outline and 1 at its
    // centre, so the first stop is painted at the outline.
    TGPGraphicsPath ellipse;
    ellipse.AddEllipse(ABox.X, ABox.Y, ABox.Width, ABox.Height);
    auto brush = std::make_unique<TGPPathGradientBrush>(ellipse);
    const TzfMatrix& m = gradient.RadialTransform()->Matrix();
    brush->SetTransform(TGPMatrix(m.m11, m.m12, m.m21, m.m22, m.m31, m.m32));
    if (AUse == TBrushUse::zfBrushForFill) brush->SetWrapMode(TGpWrapMode::WrapModeTileFlipXY);
    brush->SetSurroundColor(StopColors()[0]);
    brush->SetCenterColor(StopColors()[count - 1]);
    brush->SetInterpolationColors(StopColors().data(), StopPositions().data(), count);
    return brush;
}

std::unique_ptr<TGPBrush> TextureBrush(TzfBrushBitmap& APart, const TGpRectF& ABox, float AStrokeThickness,
                                       TBrushUse AUse)
{
    TzfBitmap* bitmap = APart.Bitmap();
    if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) return nullptr;
    TGPBitmap* handle = BitmapHandle(*bitmap);
    if (!handle) return nullptr;
    if (APart.WrapMode() != TzfWrapMode::zfWrapTileStretch)
        return std::make_unique<TGPTextureBrush>(*handle, static_cast<TGpWrapMode>(APart.WrapMode()));
    auto brush = std::make_unique<TGPTextureBrush>(*handle, TGpWrapMode::WrapModeClamp);
    // A fill stretches over half a stroke more, so an outline drawn over it
    // has the picture under its inner half too. The picture starts at the
    // box's corner; tiles stay anchored at the origin, so neighbouring
    // shapes continue one pattern.
    const float extra = AUse == TBrushUse::zfBrushForFill ? AStrokeThickness / 2 : 0;
    brush->TranslateTransform(ABox.X, ABox.Y);
    brush->ScaleTransform((ABox.Width + extra) / bitmap->Width(), (ABox.Height + extra) / bitmap->Height());
    return brush;
}

// A brush of the paint in ABrush. Paints without a GDI+ form are
// transparent.
std::unique_ptr<TGPBrush> BuildBrush(TzfBrush& ABrush, const TGpRectF& ABox, float AOpacity, float AStrokeThickness,
                                     TBrushUse AUse)
{
    std::unique_ptr<TGPBrush> brush;
    switch (ABrush.Style()) {
    case TzfBrushStyle::zfBrushSolid:
        brush = std::make_unique<TGPSolidBrush>(zfOpacity(ABrush.Color(), AOpacity));
        break;
    case TzfBrushStyle::zfBrushGradient:
        if (ABrush.Gradient()->Points()->Count() >= 2)
            brush = GradientBrush(ABrush, ABox, AOpacity, AUse);
        else
            brush = std::make_unique<TGPSolidBrush>(zfOpacity(ABrush.Color(), AOpacity));
        break;
    case TzfBrushStyle::zfBrushBitmap:
        brush = TextureBrush(*ABrush.Bitmap(), ABox, AStrokeThickness, AUse);
        break;
    default:
        break;
    }
    if (!brush) brush = std::make_unique<TGPSolidBrush>(0u);
    return brush;
}


// What one use of a brush value made: the GDI+ brush with everything it
// was made from, and for a stroke the pen on it with the pen's settings.
// Everything is compared on use, the gradient's stops too (a stop changes
// without telling anybody), so a kept brush is used only for the value and
// box it was made for; the cache being let go on every announced change
// only frees it sooner.
class TGdipPaintEntry final : public TzfPaintCacheEntry {
public:
    bool BrushMatches(const TzfBrush& ABrush, const TGpRectF& ABox, float AOpacity) const
    {
        if (!Brush || !Brush->MadeInThisRun()) return false;
        if (ABrush.Style() != FStyle || ABrush.Color() != FColor || std::memcmp(&ABox, &FBox, sizeof ABox) != 0
            || !SameBits(AOpacity, FOpacity))
            return false;
        if (FStyle != TzfBrushStyle::zfBrushGradient) return true;
        const TzfGradient& gradient = *ABrush.Gradient();
        const TzfGradientPoints& points = *gradient.Points();
        if (gradient.Style() != FGradientStyle || static_cast<std::size_t>(points.Count()) != FStopColors.size())
            return false;
        for (int i = 0; i < points.Count(); ++i) {
            const TzfGradientPoint& stop = *points.GetPoint(i);
            if (stop.ColorValue() != FStopColors[i] || !SameBits(stop.Offset(), FStopOffsets[i])) return false;
        }
        const TzfPoint start = gradient.StartPosition()->GetPoint(), stop = gradient.StopPosition()->GetPoint();
        const TzfMatrix& radial = gradient.RadialTransform()->Matrix();
        return std::memcmp(&start, &FStart, sizeof start) == 0 && std::memcmp(&stop, &FStop, sizeof stop) == 0
            && std::memcmp(&radial, &FRadial, sizeof radial) == 0;
    }

    void KeepBrush(const TzfBrush& ABrush, const TGpRectF& ABox, float AOpacity, std::unique_ptr<TGPBrush> ABuilt)
    {
        Pen.reset();
        Brush = std::move(ABuilt);
        FStyle = ABrush.Style();
        FColor = ABrush.Color();
        FBox = ABox;
        FOpacity = AOpacity;
        FStopColors.clear();
        FStopOffsets.clear();
        if (FStyle != TzfBrushStyle::zfBrushGradient) return;
        const TzfGradient& gradient = *ABrush.Gradient();
        FGradientStyle = gradient.Style();
        for (int i = 0; i < gradient.Points()->Count(); ++i) {
            FStopColors.push_back(gradient.Points()->GetPoint(i)->ColorValue());
            FStopOffsets.push_back(gradient.Points()->GetPoint(i)->Offset());
        }
        FStart = gradient.StartPosition()->GetPoint();
        FStop = gradient.StopPosition()->GetPoint();
        FRadial = gradient.RadialTransform()->Matrix();
    }

    bool PenMatches(const TzfCanvas& ACanvas) const
    {
        return Pen && Pen->MadeInThisRun() && SameBits(ACanvas.StrokeThickness(), FThickness)
            && ACanvas.StrokeCap() == FCap && ACanvas.StrokeJoin() == FJoin
            && SameBits(ACanvas.DashOffset(), FDashOffset) && ACanvas.Dash().size() == FDash.size()
            && std::equal(FDash.begin(), FDash.end(), ACanvas.Dash().begin(),
                          [](float A, float B) { return SameBits(A, B); });
    }

    void KeepPen(const TzfCanvas& ACanvas, std::unique_ptr<TGPPen> ABuilt)
    {
        Pen = std::move(ABuilt);
        FThickness = ACanvas.StrokeThickness();
        FCap = ACanvas.StrokeCap();
        FJoin = ACanvas.StrokeJoin();
        FDash = ACanvas.Dash();
        FDashOffset = ACanvas.DashOffset();
    }

    std::unique_ptr<TGPBrush> Brush;
    std::unique_ptr<TGPPen> Pen;

private:
    static bool SameBits(float A, float B) { return std::memcmp(&A, &B, sizeof A) == 0; }

    TzfBrushStyle FStyle = TzfBrushStyle::zfBrushNone;
    TzfColor FColor = 0;
    TGpRectF FBox{};
    float FOpacity = 0;
    TzfGradientStyle FGradientStyle = TzfGradientStyle::zfLinearGradient;
    std::vector<TzfColor> FStopColors;
    std::vector<float> FStopOffsets;
    TzfPoint FStart{}, FStop{};
    TzfMatrix FRadial{};
    float FThickness = 0;
    TzfStrokeCap FCap = TzfStrokeCap::zfCapFlat;
    TzfStrokeJoin FJoin = TzfStrokeJoin::zfJoinMiter;
    std::vector<float> FDash;
    float FDashOffset = 0;
};

// The entry of one use in a brush's paint cache, made when missing; nullptr
// for a brush that is built for every call.
TGdipPaintEntry* PaintEntry(TzfBrush& ABrush, TBrushUse AUse)
{
    TzfPaintCache* cache = ABrush.PaintCache();
    if (!cache) return nullptr;
    std::unique_ptr<TzfPaintCacheEntry>& slot = AUse == TBrushUse::zfBrushForFill ? cache->Fill : cache->Stroke;
    if (!slot) slot = std::make_unique<TGdipPaintEntry>();
    return static_cast<TGdipPaintEntry*>(slot.get());
}

// A resource brush that resolves is taken into the canvas's brush first,
// which then draws, and caches, as the resolved brush.
void ResolveResource(TzfBrush& ABrush)
{
    if (ABrush.Style() != TzfBrushStyle::zfBrushResource) return;
    TzfBrush* resolved = ABrush.Resource()->GetBrush();
    if (resolved && resolved != &ABrush) ABrush.Assign(resolved);
}

} // namespace

const TGPBrush& TzfCanvasGdiPlus::PrepareFillBrush(const TGpRectF& ABox, float AOpacity)
{
    ResolveResource(*Fill());
    TGdipPaintEntry* entry = PaintEntry(*Fill(), TBrushUse::zfBrushForFill);
    if (entry && entry->BrushMatches(*Fill(), ABox, AOpacity)) return *entry->Brush;
    auto brush = BuildBrush(*Fill(), ABox, AOpacity, StrokeThickness(), TBrushUse::zfBrushForFill);
    Check(brush->LastStatus());
    if (!entry) {
        FFillBrush = std::move(brush);
        return *FFillBrush;
    }
    entry->KeepBrush(*Fill(), ABox, AOpacity, std::move(brush));
    return *entry->Brush;
}

const TGPPen& TzfCanvasGdiPlus::PrepareStrokePen(const TGpRectF& ABox, float AOpacity)
{
    ResolveResource(*Stroke());
    TGdipPaintEntry* entry = PaintEntry(*Stroke(), TBrushUse::zfBrushForStroke);
    if (entry && entry->BrushMatches(*Stroke(), ABox, AOpacity) && entry->PenMatches(*this)) return *entry->Pen;
    const TGPBrush* brush = nullptr;
    if (entry && entry->BrushMatches(*Stroke(), ABox, AOpacity)) {
        brush = entry->Brush.get();
    } else {
        auto built = BuildBrush(*Stroke(), ABox, AOpacity, StrokeThickness(), TBrushUse::zfBrushForStroke);
        Check(built->LastStatus());
        if (entry) {
            entry->KeepBrush(*Stroke(), ABox, AOpacity, std::move(built));
            brush = entry->Brush.get();
        } else {
            FPen.reset();
            FStrokeBrush = std::move(built);
            brush = FStrokeBrush.get();
        }
    }
    auto pen = std::make_unique<TGPPen>(*brush, 1.0f, TGpUnit::UnitWorld);
    Check(pen->LastStatus());
    if (StrokeCap() == TzfStrokeCap::zfCapRound)
        pen->SetLineCap(TGpLineCap::LineCapRound, TGpLineCap::LineCapRound, TGpDashCap::DashCapRound);
    else
        pen->SetLineCap(TGpLineCap::LineCapFlat, TGpLineCap::LineCapFlat, TGpDashCap::DashCapFlat);
    // Dash lengths are in units of the pen's width, as the canvas keeps them.
    if (!Dash().empty()) {
        pen->SetDashOffset(DashOffset());
        pen->SetDashPattern(Dash().data(), static_cast<std::int32_t>(Dash().size()));
    } else {
        pen->SetDashStyle(TGpDashStyle::DashStyleSolid);
    }
    switch (StrokeJoin()) {
    case TzfStrokeJoin::zfJoinRound:
        pen->SetLineJoin(TGpLineJoin::LineJoinRound);
        break;
    case TzfStrokeJoin::zfJoinBevel:
        pen->SetLineJoin(TGpLineJoin::LineJoinBevel);
        break;
    default:
        pen->SetLineJoin(TGpLineJoin::LineJoinMiter);
        break;
    }
    pen->SetWidth(StrokeThickness());
    if (!entry) {
        FPen = std::move(pen);
        return *FPen;
    }
    entry->KeepPen(*this, std::move(pen));
    return *entry->Pen;
}

void TzfCanvasGdiPlus::ApplyFillToRect(const TzfRect& R, float AOpacity)
{
    if (Fill()->Style() == TzfBrushStyle::zfBrushNone) return;
    if (Fill()->Style() == TzfBrushStyle::zfBrushVisual) return PaintVisualFill(nullptr, R, AOpacity);
    Check(FGraphics->FillRectangle(PrepareFillBrush(ToGPRectF(R), AOpacity), ToGPRectF(R)));
}

void TzfCanvasGdiPlus::ApplyFillToPath(const TGPGraphicsPath& APath, const TzfRect& ABox, float AOpacity)
{
    if (Fill()->Style() == TzfBrushStyle::zfBrushNone) return;
    if (Fill()->Style() == TzfBrushStyle::zfBrushVisual) return PaintVisualFill(&APath, ABox, AOpacity);
    Check(FGraphics->FillPath(PrepareFillBrush(ToGPRectF(ABox), AOpacity), APath));
}

// A visual brush paints its object, clipped to the area, at the box. The
// object's opacity and this canvas's stroke come back on every way out;
// the object's opacity only when its painting did not free it.
void TzfCanvasGdiPlus::PaintVisualFill(const TGPGraphicsPath* APath, const TzfRect& R, float AOpacity)
{
    TzfCanvasStateSaver saved(*this);
    ClipChanged();
    if (APath) {
        TGPRegion region(*APath);
        Check(FGraphics->SetClip(region, TGpCombineMode::CombineModeIntersect));
    } else {
        Check(FGraphics->SetClip(ToGPRectF(R), TGpCombineMode::CombineModeIntersect));
    }
    TzfVisualObject* object = Fill()->Visual()->VisualObject();
    if (!object) return;

    struct TKept {
        TzfCanvasGdiPlus& Canvas;
        TzfVisualObject* Object;
        TzfObjectWatch Alive;
        float Opacity;
        TzfBrush Stroke{TzfBrushStyle::zfBrushSolid, 0xFF000000u};
        float Thickness;
        TKept(TzfCanvasGdiPlus& ACanvas, TzfVisualObject* AObject)
            : Canvas(ACanvas), Object(AObject), Alive(AObject), Opacity(AObject->Opacity()),
              Thickness(ACanvas.StrokeThickness())
        {
            Stroke.Assign(ACanvas.Stroke());
        }
        ~TKept()
        {
            if (Alive.Alive()) Object->SetOpacity(Opacity);
            Canvas.Stroke()->Assign(&Stroke);
            Canvas.SetStrokeThickness(Thickness);
        }
    } kept(*this, object);
    object->SetOpacity(AOpacity);
    object->PaintTo(*this, R, nullptr);
}

// ---------------------------------------------------------------- [SECTION] Shapes

namespace {

// 1 minus the circle constant: how far a quarter circle's Bezier control
// points lie from the corner.
constexpr float kCornerControl = 0.4477152502f;

// The corners clockwise from the top-left, each as its corner point and the
// signs that point from it into the rectangle.
struct TCornerPlace {
    TzfCorner Corner;
    bool AtRight;
    bool AtBottom;
};
constexpr TCornerPlace kCornerPlaces[] = {
    {TzfCorner::zfCornerTopLeft, false, false},
    {TzfCorner::zfCornerTopRight, true, false},
    {TzfCorner::zfCornerBottomRight, true, true},
    {TzfCorner::zfCornerBottomLeft, false, true},
};

// One closed figure of the rectangle with the corners in ACorners shaped by
// AType; the radii are at most half the sides.
void AddCorneredRect(TGPGraphicsPath& APath, const TzfRect& R, float ARx, float ARy, TzfCorners ACorners,
                     TzfCornerType AType)
{
    float rx = ARx, ry = ARy;
    if (R.right - R.left - 2 * rx < 0) rx = (R.right - R.left) / 2;
    if (R.bottom - R.top - 2 * ry < 0) ry = (R.bottom - R.top) / 2;
    const float kx = rx * kCornerControl, ky = ry * kCornerControl;
    for (const TCornerPlace& place : kCornerPlaces) {
        const float cx = place.AtRight ? R.right : R.left, cy = place.AtBottom ? R.bottom : R.top;
        const float sx = place.AtRight ? -1.0f : 1.0f, sy = place.AtBottom ? -1.0f : 1.0f;
        // The top-left figure in offsets from the corner into the
        // rectangle, from its vertical side to its horizontal one; the
        // corners that run from a horizontal side take it backwards.
        TGpPointF figure[4];
        int count = 0;
        auto add = [&](float AX, float AY) { figure[count++] = MakePoint(AX, AY); };
        const bool shaped = ACorners.Contains(place.Corner);
        bool curve = false;
        add(0, ry);
        if (!shaped) {
            add(0, 0);
        } else if (AType == TzfCornerType::zfCornerRound) {
            add(0, ky);
            add(kx, 0);
            curve = true;
        } else if (AType == TzfCornerType::zfCornerInnerRound) {
            add(kx, ry);
            add(rx, ky);
            curve = true;
        } else if (AType == TzfCornerType::zfCornerInnerLine) {
            add(kx, ry);
            add(rx, ky);
        }
        add(rx, 0);
        if (place.AtRight != place.AtBottom) std::reverse(figure, figure + count);
        for (int i = 0; i < count; ++i) figure[i] = MakePoint(cx + sx * figure[i].X, cy + sy * figure[i].Y);
        if (curve) {
            APath.AddBezier(figure[0].X, figure[0].Y, figure[1].X, figure[1].Y, figure[2].X, figure[2].Y,
                            figure[3].X, figure[3].Y);
        } else {
            for (int i = 0; i + 1 < count; ++i)
                APath.AddLine(figure[i].X, figure[i].Y, figure[i + 1].X, figure[i + 1].Y);
        }
    }
    APath.CloseFigure();
}

// The outlines of shaped rectangles and ellipses, by their geometry, shared
// by every canvas (a GDI+ path belongs to no surface). The least recently
// used goes when the cache is full; a hit allocates nothing. Keys compare
// bit for bit, so that equal keys always hash alike.
enum class TOutlineKind : std::uint8_t { zfOutlineRect, zfOutlineEllipse };

struct TOutlineKey {
    float Left, Top, Right, Bottom, Rx, Ry;
    std::uint32_t Corners;
    std::uint8_t Kind, Type;
    bool operator==(const TOutlineKey& A) const
    {
        return std::memcmp(this, &A, offsetof(TOutlineKey, Type) + sizeof Type) == 0;
    }
};

struct TOutlineKeyHash {
    std::size_t operator()(const TOutlineKey& K) const
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&K);
        std::size_t h = 14695981039346656037ull;
        for (std::size_t i = 0; i < offsetof(TOutlineKey, Type) + sizeof K.Type; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
        return h;
    }
};

class TOutlineCache {
public:
    // The path kept for the key, or one made by AMake and kept.
    template <class TMake>
    const TGPGraphicsPath& Get(const TOutlineKey& AKey, TMake AMake)
    {
        auto found = FIndex.find(AKey);
        if (found != FIndex.end()) {
            if (found->second->second->MadeInThisRun()) {
                FOrder.splice(FOrder.begin(), FOrder, found->second);
                return *found->second->second;
            }
            FOrder.erase(found->second);
            FIndex.erase(found);
        }
        auto path = std::make_unique<TGPGraphicsPath>();
        AMake(*path);
        FOrder.emplace_front(AKey, std::move(path));
        FIndex.emplace(AKey, FOrder.begin());
        if (FOrder.size() > kOutlineCacheSize) {
            FIndex.erase(FOrder.back().first);
            FOrder.pop_back();
        }
        return *FOrder.front().second;
    }
    void Clear()
    {
        FIndex.clear();
        FOrder.clear();
    }

private:
    static constexpr std::size_t kOutlineCacheSize = 2048;
    using TEntry = std::pair<TOutlineKey, std::unique_ptr<TGPGraphicsPath>>;
    std::list<TEntry> FOrder;
    std::unordered_map<TOutlineKey, std::list<TEntry>::iterator, TOutlineKeyHash> FIndex;
};

TOutlineCache& Outlines()
{
    static TOutlineCache cache;
    return cache;
}

TOutlineKey OutlineKey(TOutlineKind AKind, const TzfRect& R, float ARx, float ARy, TzfCorners ACorners,
                       TzfCornerType AType)
{
    TOutlineKey key;
    std::memset(&key, 0, sizeof key); // padding too: keys compare as bytes
    key.Left = R.left;
    key.Top = R.top;
    key.Right = R.right;
    key.Bottom = R.bottom;
    key.Rx = ARx;
    key.Ry = ARy;
    key.Corners = ACorners.Bits();
    key.Kind = static_cast<std::uint8_t>(AKind);
    key.Type = static_cast<std::uint8_t>(AType);
    return key;
}

const TGPGraphicsPath& CorneredRect(const TzfRect& R, float ARx, float ARy, TzfCorners ACorners, TzfCornerType AType)
{
    return Outlines().Get(OutlineKey(TOutlineKind::zfOutlineRect, R, ARx, ARy, ACorners, AType),
                          [&](TGPGraphicsPath& APath) { AddCorneredRect(APath, R, ARx, ARy, ACorners, AType); });
}

} // namespace

// A solid fill of a colour without alpha leaves every pixel as it was (the
// surface composes over what is there): it is not sent to GDI+, whose fill
// costs the same whatever the colour. A check box's check mark, shown by
// its colour, is one such fill in every row of a list that is not ticked.
static bool FillsNothing(const TzfBrush& ABrush)
{
    return ABrush.Style() == TzfBrushStyle::zfBrushNone ||
           (ABrush.Style() == TzfBrushStyle::zfBrushSolid && (ABrush.Color() >> 24) == 0);
}

// GDI+ keeps the clip in device pixels and gives its bounds through the
// world transform at a cost (Wine makes a region of it for every answer; a
// check box in a row of a list asked three times). The bounds are asked
// once a clip and taken through each transform that only scales and moves.
bool TzfCanvasGdiPlus::ClipWorldBounds(TGpRectF& ABounds) const
{
    const TzfMatrix& m = FSurfaceMatrix;
    if (!FSurfaceMatrixKnown || !KeepsRectangles(m)) return FGraphics->GetClipBounds(ABounds) == TGpStatus::Ok;
    if (FClipBoundsSerial != FClipSerial) {
        TGpRectF b{};
        if (FGraphics->GetClipBounds(b) != TGpStatus::Ok) return false;
        FClipDeviceBounds = ToDevice(zfRect(b.X, b.Y, b.X + b.Width, b.Y + b.Height), m);
        FClipBoundsSerial = FClipSerial;
    }
    const TzfRect w = ToWorld(FClipDeviceBounds, m);
    ABounds = TGpRectF{w.left, w.top, w.right - w.left, w.bottom - w.top};
    return true;
}

// Radii below zero are taken as none in both operations: a negative radius
// would put corner points outside the rectangle.
// Trimming a shape to the clip: GDI+ (Wine's at least) works through a
// shape's whole bounding box whatever the clip, so a page-sized gradient
// under a small repainted area costs as much as a full repaint. Where the
// clip leaves only a plain rectangle of a shape visible, that rectangle is
// filled instead, with the brush still fitted to the whole shape, so every
// pixel inside the clip comes out as before; the two pixels of margin keep
// the cut edges, and their anti-aliasing, outside the clip.
float TzfCanvasGdiPlus::ClipMargin() const
{
    const TzfMatrix& m = FSurfaceMatrixKnown ? FSurfaceMatrix : Matrix();
    const double det = std::fabs(static_cast<double>(m.m11) * m.m22 - static_cast<double>(m.m12) * m.m21);
    return det > 1e-6 ? static_cast<float>(2 / std::sqrt(det)) : 0;
}

bool TzfCanvasGdiPlus::ClipBox(TzfRect& ABox) const
{
    if (!FGraphics || FClipNone) return false;
    TGpRectF b{};
    if (FPieceDrawn)
        b = TGpRectF{FPieceWorld.left, FPieceWorld.top, FPieceWorld.right - FPieceWorld.left,
                     FPieceWorld.bottom - FPieceWorld.top};
    else if (!ClipWorldBounds(b))
        return false;
    const TzfMatrix& m = FSurfaceMatrixKnown ? FSurfaceMatrix : Matrix();
    const double det = std::fabs(static_cast<double>(m.m11) * m.m22 - static_cast<double>(m.m12) * m.m21);
    if (!(det > 1e-6) || !std::isfinite(b.X) || !std::isfinite(b.Width)) return false;
    const float margin = ClipMargin();
    ABox = zfRect(b.X - margin, b.Y - margin, b.X + b.Width + margin, b.Y + b.Height + margin);
    return std::isfinite(margin);
}

bool TzfCanvasGdiPlus::VisibleFillPart(const TzfRect& R, float ARX, float ARY, TzfRect& APart) const
{
    TzfRect clip;
    if (!(R.left <= R.right && R.top <= R.bottom) || !ClipBox(clip)) return false;
    APart = zfRect(std::max(R.left, clip.left), std::max(R.top, clip.top), std::min(R.right, clip.right),
                   std::min(R.bottom, clip.bottom));
    if (APart.left >= APart.right || APart.top >= APart.bottom) {
        APart = zfRect(0, 0, 0, 0);
        return true;
    }
    if (APart.left == R.left && APart.top == R.top && APart.right == R.right && APart.bottom == R.bottom)
        return false;
    // Every kind of corner lies inside its radii's box.
    const bool nearLeft = APart.left < R.left + ARX, nearRight = APart.right > R.right - ARX;
    const bool nearTop = APart.top < R.top + ARY, nearBottom = APart.bottom > R.bottom - ARY;
    return !((nearLeft || nearRight) && (nearTop || nearBottom));
}

bool TzfCanvasGdiPlus::DrawOutlineInClip(const TGPPen& APen, const TzfRect& R, float ARX, float ARY)
{
    TzfRect clip;
    if (!(R.left <= R.right && R.top <= R.bottom) || !ClipBox(clip)) return false;
    const float half = std::fabs(StrokeThickness()) / 2 + 1;
    if (!std::isfinite(half)) return false;
    // Beside the outline: nothing of it shows.
    if (clip.right <= R.left - half || clip.left >= R.right + half || clip.bottom <= R.top - half
        || clip.top >= R.bottom + half)
        return true;
    const float rx = std::max(ARX, 0.0f), ry = std::max(ARY, 0.0f);
    {
        // Inside the outline's hole, clear of its corners (each inside its
        // radii's box), by a pixel of anti-aliasing: nothing of it shows.
        // The clip box's margin is taken off again for this.
        const float pixel = ClipMargin() / 2;
        const TzfRect inner = zfRect(clip.left + 2 * pixel, clip.top + 2 * pixel, clip.right - 2 * pixel,
                                     clip.bottom - 2 * pixel);
        const float in = std::fabs(StrokeThickness()) / 2 + pixel;
        const TzfRect hole = zfRect(R.left + in, R.top + in, R.right - in, R.bottom - in);
        if (pixel > 0 && std::isfinite(in) && inner.left >= hole.left && inner.top >= hole.top
            && inner.right <= hole.right && inner.bottom <= hole.bottom
            && ((inner.left >= hole.left + rx && inner.right <= hole.right - rx)
                || (inner.top >= hole.top + ry && inner.bottom <= hole.bottom - ry)))
            return true;
    }
    // Away from the corners the outline is straight sides; a corner within
    // reach is drawn with the whole outline.
    const float dx = rx + 2 * half, dy = ry + 2 * half;
    const bool nearLeft = clip.left < R.left + dx, nearRight = clip.right > R.right - dx;
    const bool nearTop = clip.top < R.top + dy, nearBottom = clip.bottom > R.bottom - dy;
    if ((nearLeft || nearRight) && (nearTop || nearBottom)) return false;
    if (!(nearLeft || nearRight || nearTop || nearBottom)) return true;
    // A dash pattern runs along the whole outline: a side alone would
    // start it elsewhere.
    if (!Dash().empty()) return false;
    // Each side reaching into the clip, a little beyond it so that the
    // line's ends, caps included, stay outside.
    const auto side = [&](float X1, float Y1, float X2, float Y2) {
        Check(FGraphics->DrawLine(APen, X1, Y1, X2, Y2));
    };
    if (nearTop) side(clip.left - half, R.top, clip.right + half, R.top);
    if (nearBottom) side(clip.left - half, R.bottom, clip.right + half, R.bottom);
    if (nearLeft) side(R.left, clip.top - half, R.left, clip.bottom + half);
    if (nearRight) side(R.right, clip.top - half, R.right, clip.bottom + half);
    return true;
}

TzfRect TzfCanvasGdiPlus::ClipStrip(const TzfRect& R, float& ARX, float& ARY) const
{
    float rx = std::max(ARX, 0.0f), ry = std::max(ARY, 0.0f);
    if (R.right - R.left - 2 * rx < 0) rx = (R.right - R.left) / 2;
    if (R.bottom - R.top - 2 * ry < 0) ry = (R.bottom - R.top) / 2;
    ARX = rx;
    ARY = ry;
    TzfRect clip;
    if (!(R.left <= R.right && R.top <= R.bottom) || !ClipBox(clip)) return R;
    const float half = std::fabs(StrokeThickness()) / 2 + 1;
    if (!std::isfinite(half) || !std::isfinite(rx) || !std::isfinite(ry)) return R;
    // A side moved in stays this far from the clip with its corners, its
    // line and its anti-aliasing; the strip stays tall and wide enough for
    // its corners not to shrink.
    const float mx = rx + 2 * half + 1, my = ry + 2 * half + 1;
    const auto span = [](float ALow, float AHigh, float AClipLow, float AClipHigh, float AMargin, float ARadius,
                         float& AFrom, float& ATo) {
        AFrom = std::max(ALow, AClipLow - AMargin);
        ATo = std::min(AHigh, AClipHigh + AMargin);
        if (ATo - AFrom < 2 * ARadius + 1) {
            AFrom = std::max(ALow, ATo - 2 * ARadius - 1);
            ATo = std::min(AHigh, AFrom + 2 * ARadius + 1);
        }
    };
    TzfRect strip;
    span(R.left, R.right, clip.left, clip.right, mx, rx, strip.left, strip.right);
    span(R.top, R.bottom, clip.top, clip.bottom, my, ry, strip.top, strip.bottom);
    if (!(strip.left < strip.right && strip.top < strip.bottom)) return R;
    return strip;
}

template <class F>
bool TzfCanvasGdiPlus::DrawByPieces(F ADraw)
{
    if (FPieceDrawn || !FSurfaceMatrixKnown || !KeepsRectangles(FSurfaceMatrix)) return false;
    std::vector<TzfRect>& pieces = FPieceScratch;
    if (!ClipPieces(pieces)) return false;
    if (pieces.empty()) return true;
    if (pieces.size() < 2) return false;
    // Overlapping pieces would have a translucent shape drawn twice there.
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j)
            if (!IsEmpty(Overlap(pieces[i], pieces[j]))) return false;
    // Kept apart: drawing a piece may ask for the pieces again.
    FPiecesDrawn.assign(pieces.begin(), pieces.end());
    for (const TzfRect& piece : FPiecesDrawn) {
        const TzfRect world = ToWorld(piece, FSurfaceMatrix);
        const TGpGraphicsState state = FGraphics->Save();
        Check(FGraphics->SetClip(ToGPRectF(world), TGpCombineMode::CombineModeIntersect));
        FPieceDrawn = true;
        FPieceDevice = piece;
        FPieceWorld = world;
        ADraw();
        FPieceDrawn = false;
        if (state) Check(FGraphics->Restore(state));
    }
    return true;
}

bool TzfCanvasGdiPlus::FillOpaqueAsMemory(const TzfRect& R, float ARX, float ARY, float AOpacity)
{
    TzfColor* bits = BufferBits();
    if (!bits || !Buffered() || Fill()->Style() != TzfBrushStyle::zfBrushSolid || (Fill()->Color() >> 24) != 0xFF
        || !(AOpacity >= 1) || !FSurfaceMatrixKnown || !KeepsRectangles(FSurfaceMatrix))
        return false;
    TzfRect piece = FPieceDevice;
    if (!FPieceDrawn) {
        if (!ClipPieces(FPieceScratch) || FPieceScratch.size() != 1) return false;
        piece = FPieceScratch.front();
    }
    piece = Overlap(piece, zfRect(0, 0, static_cast<float>(Width()), static_cast<float>(Height())));
    if (IsEmpty(piece)) return false;
    // The clip's pixels are whole ones: GDI+ draws a pixel [x, x + 1)
    // (the half-pixel offset) wholly inside or wholly outside it.
    if (std::floor(piece.left) != piece.left || std::floor(piece.top) != piece.top
        || std::floor(piece.right) != piece.right || std::floor(piece.bottom) != piece.bottom)
        return false;
    // Every pixel of the clip wholly inside the shape: GDI+ leaves the
    // fill's colour there, as the memory does.
    const TzfRect d = ToDevice(R, FSurfaceMatrix);
    if (!(piece.left >= std::ceil(d.left) && piece.right <= std::floor(d.right) && piece.top >= std::ceil(d.top)
          && piece.bottom <= std::floor(d.bottom)))
        return false;
    const float rx = std::max(ARX, 0.0f) * std::fabs(FSurfaceMatrix.m11);
    const float ry = std::max(ARY, 0.0f) * std::fabs(FSurfaceMatrix.m22);
    if ((rx > 0 || ry > 0) && !(piece.left >= d.left + rx && piece.right <= d.right - rx)
        && !(piece.top >= d.top + ry && piece.bottom <= d.bottom - ry))
        return false;
    // GDI+ draws on the buffer's device context through GDI, which may
    // hold calls back in its batch: they reach the pixels before the
    // memory is written over them.
    GdiFlush();
    ClearRect(piece, Fill()->Color());
    return true;
}

void TzfCanvasGdiPlus::FillRect(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners,
                                float AOpacity, TzfCornerType ACornerType)
{
    if (!FGraphics || FillsNothing(*Fill())) return;
    if (Fill()->Style() != TzfBrushStyle::zfBrushVisual
        && DrawByPieces([&] { FillRectInClip(R, AXRadius, AYRadius, ACorners, AOpacity, ACornerType); }))
        return;
    FillRectInClip(R, AXRadius, AYRadius, ACorners, AOpacity, ACornerType);
}

void TzfCanvasGdiPlus::FillRectInClip(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners,
                                      float AOpacity, TzfCornerType ACornerType)
{
    const float rx = std::max(AXRadius, 0.0f), ry = std::max(AYRadius, 0.0f);
    const bool plain = (rx == 0 && ry == 0) || ACorners.Bits() == 0;
    if (R.left <= R.right && R.top <= R.bottom && FillOpaqueAsMemory(R, plain ? 0 : rx, plain ? 0 : ry, AOpacity))
        return;
    TzfRect part;
    if (Fill()->Style() != TzfBrushStyle::zfBrushVisual
        && VisibleFillPart(R, plain ? 0 : rx, plain ? 0 : ry, part)) {
        if (part.left < part.right)
            Check(FGraphics->FillRectangle(PrepareFillBrush(ToGPRectF(R), AOpacity), ToGPRectF(part)));
        return;
    }
    if (plain) return ApplyFillToRect(R, AOpacity);
    // A clip that reaches a rounded corner: the strip of the shape around
    // the clip is filled, the brush still fitted to the whole shape.
    float sx = rx, sy = ry;
    const TzfRect strip = Fill()->Style() == TzfBrushStyle::zfBrushVisual ? R : ClipStrip(R, sx, sy);
    if (!(strip == R)) return ApplyFillToPath(CorneredRect(strip, sx, sy, ACorners, ACornerType), R, AOpacity);
    ApplyFillToPath(CorneredRect(R, rx, ry, ACorners, ACornerType), R, AOpacity);
}

void TzfCanvasGdiPlus::DrawRect(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners,
                                float AOpacity, TzfCornerType ACornerType)
{
    if (!FGraphics || Stroke()->Style() == TzfBrushStyle::zfBrushNone) return;
    if (DrawByPieces([&] { DrawRectInClip(R, AXRadius, AYRadius, ACorners, AOpacity, ACornerType); })) return;
    DrawRectInClip(R, AXRadius, AYRadius, ACorners, AOpacity, ACornerType);
}

void TzfCanvasGdiPlus::DrawRectInClip(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners,
                                      float AOpacity, TzfCornerType ACornerType)
{
    // The pen is made all the same: the kept pens then stay as a frame
    // that drew the outline leaves them.
    const TGPPen& pen = PrepareStrokePen(ToGPRectF(R), AOpacity);
    if (DrawOutlineInClip(pen, R, AXRadius, AYRadius)) return;
    if (AXRadius < Epsilon && AYRadius < Epsilon) {
        Check(FGraphics->DrawRectangle(pen, ToGPRectF(R)));
        return;
    }
    // A clip that reaches a corner: the outline of the strip of the shape
    // around the clip, which runs along the shape's own outline there (a
    // dash pattern would start elsewhere along it).
    float sx = AXRadius, sy = AYRadius;
    const TzfRect strip = Dash().empty() ? ClipStrip(R, sx, sy) : R;
    if (!(strip == R)) {
        Check(FGraphics->DrawPath(pen, CorneredRect(strip, sx, sy, ACorners, ACornerType)));
        return;
    }
    Check(FGraphics->DrawPath(
        pen, CorneredRect(R, std::max(AXRadius, 0.0f), std::max(AYRadius, 0.0f), ACorners, ACornerType)));
}

void TzfCanvasGdiPlus::FillEllipse(const TzfRect& R, float AOpacity)
{
    if (!FGraphics || FillsNothing(*Fill())) return;
    const TGpRectF box = ToGPRectF(R);
    const TGPGraphicsPath& path = Outlines().Get(
        OutlineKey(TOutlineKind::zfOutlineEllipse, R, 0, 0, TzfCorners(), TzfCornerType::zfCornerRound),
        [&](TGPGraphicsPath& APath) { APath.AddEllipse(box.X, box.Y, box.Width, box.Height); });
    ApplyFillToPath(path, R, AOpacity);
}

void TzfCanvasGdiPlus::DrawEllipse(const TzfRect& R, float AOpacity)
{
    if (!FGraphics || Stroke()->Style() == TzfBrushStyle::zfBrushNone) return;
    Check(FGraphics->DrawEllipse(PrepareStrokePen(ToGPRectF(R), AOpacity), ToGPRectF(R)));
}

void TzfCanvasGdiPlus::DrawLine(const TzfPoint& P1, const TzfPoint& P2, float AOpacity)
{
    if (!FGraphics || Stroke()->Style() == TzfBrushStyle::zfBrushNone) return;
    const TGPPen& pen = PrepareStrokePen(ToGPRectF(zfRect(P1.x, P1.y, P2.x, P2.y)), AOpacity);
    Check(FGraphics->DrawLine(pen, P1.x, P1.y, P2.x, P2.y));
}

// ---------------------------------------------------------------- [SECTION] Paths

namespace {

// Maps a path from its bounds onto a rectangle; not usable (Fits false)
// for an empty path or bounds without area.
class TPathFit {
public:
    TPathFit(const TzfPathData& APath, const TzfRect& R) : FRect(R)
    {
        if (APath.Count() == 0) return;
        FBounds = APath.GetBounds();
        const float area = (FBounds.right - FBounds.left) * (FBounds.bottom - FBounds.top);
        FFits = std::isfinite(area) && area != 0;
    }
    bool Fits() const { return FFits; }
    TGpPointF Map(const TzfPoint& P) const
    {
        return MakePoint(
            FRect.left + (P.x - FBounds.left) / (FBounds.right - FBounds.left) * (FRect.right - FRect.left),
            FRect.top + (P.y - FBounds.top) / (FBounds.bottom - FBounds.top) * (FRect.bottom - FRect.top));
    }

private:
    TzfRect FRect;
    TzfRect FBounds;
    bool FFits = false;
};

// Walks the entries with a current point, handing each segment on mapped:
// ALine (from, to), ABezier (from, c1, c2, to), AClose (from, figure
// start), AMove (to). A curve short of its two following entries ends the
// walk.
template <class TLine, class TBezier, class TClose, class TMove>
void WalkPath(const TzfPathData& APath, const TPathFit& AFit, TLine ALine, TBezier ABezier, TClose AClose,
              TMove AMove)
{
    const auto& points = APath.Points();
    TGpPointF current = AFit.Map(points.front().Point);
    TGpPointF start = current;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TGpPointF p = AFit.Map(points[i].Point);
        switch (points[i].Kind) {
        case TzfPathPointKind::zfPathPointMoveTo:
            AMove(p);
            current = start = p;
            break;
        case TzfPathPointKind::zfPathPointLineTo:
            ALine(current, p);
            current = p;
            break;
        case TzfPathPointKind::zfPathPointCurveTo: {
            if (i + 2 >= points.size()) return;
            const TGpPointF c2 = AFit.Map(points[i + 1].Point);
            const TGpPointF end = AFit.Map(points[i + 2].Point);
            ABezier(current, p, c2, end);
            current = end;
            i += 2;
            break;
        }
        case TzfPathPointKind::zfPathPointClose:
            AClose(current, start);
            current = start;
            break;
        }
    }
}

// The fitted path as one GDI+ path, alternate fill.
void BuildFittedPath(TGPGraphicsPath& APath, const TzfPathData& AData, const TPathFit& AFit)
{
    WalkPath(
        AData, AFit, [&](TGpPointF A, TGpPointF B) { APath.AddLine(A.X, A.Y, B.X, B.Y); },
        [&](TGpPointF A, TGpPointF C1, TGpPointF C2, TGpPointF B) {
            APath.AddBezier(A.X, A.Y, C1.X, C1.Y, C2.X, C2.Y, B.X, B.Y);
        },
        [&](TGpPointF, TGpPointF) { APath.CloseFigure(); }, [&](TGpPointF) { APath.StartFigure(); });
}

} // namespace

bool TzfCanvasGdiPlus::PtInPath(const TzfPoint& P, const TzfRect& R, TzfPathData& APath)
{
    const TPathFit fit(APath, R);
    if (!fit.Fits()) return false;
    if (P.x < R.left || P.x > R.right || P.y < R.top || P.y > R.bottom) return false;
    TGPGraphicsPath path(TGpFillMode::FillModeAlternate);
    BuildFittedPath(path, APath, fit);
    return path.IsVisible(P.x, P.y);
}

void TzfCanvasGdiPlus::FillPath(TzfPathData& APath, const TzfRect& R, float AOpacity)
{
    if (!FGraphics || FillsNothing(*Fill())) return;
    const TPathFit fit(APath, R);
    if (!fit.Fits()) return;
    TGPGraphicsPath path(TGpFillMode::FillModeAlternate);
    BuildFittedPath(path, APath, fit);
    Check(path.LastStatus());
    ApplyFillToPath(path, R, AOpacity);
}

// Each segment is stroked on its own, so dashes restart and caps, not joins,
// show where segments meet.
void TzfCanvasGdiPlus::DrawPath(TzfPathData& APath, const TzfRect& R, float AOpacity)
{
    if (!FGraphics || Stroke()->Style() == TzfBrushStyle::zfBrushNone) return;
    const TPathFit fit(APath, R);
    if (!fit.Fits()) return;
    const TGPPen& pen = PrepareStrokePen(ToGPRectF(APath.GetBounds()), AOpacity);
    TGPGraphics& g = *FGraphics;
    WalkPath(
        APath, fit, [&](TGpPointF A, TGpPointF B) { Check(g.DrawLine(pen, A.X, A.Y, B.X, B.Y)); },
        [&](TGpPointF A, TGpPointF C1, TGpPointF C2, TGpPointF B) {
            Check(g.DrawBezier(pen, A.X, A.Y, C1.X, C1.Y, C2.X, C2.Y, B.X, B.Y));
        },
        [&](TGpPointF A, TGpPointF B) { Check(g.DrawLine(pen, A.X, A.Y, B.X, B.Y)); }, [](TGpPointF) {});
}

// ---------------------------------------------------------------- [SECTION] Bitmaps

void TzfCanvasGdiPlus::FreeBitmapHandle(TzfBitmap& ABitmap)
{
    // A surface drawing into the GDI+ bitmap must not outlive it.
    for (TzfCanvasGdiPlus* canvas : BitmapCanvases())
        if (canvas->Bitmap() == &ABitmap) canvas->FGraphics.reset();
    delete static_cast<TGPBitmap*>(ABitmap.Handle());
    ABitmap.SetHandle(nullptr);
}

void TzfCanvasGdiPlus::DrawBitmap(TzfBitmap& ABitmap, const TzfRect& ASrc, const TzfRect& ADst, float AOpacity,
                                  bool AHighSpeed)
{
    if (!FGraphics) return;
    Check(FGraphics->SetInterpolationMode(AHighSpeed ? TGpInterpolationMode::InterpolationModeNearestNeighbor
                                                     : TGpInterpolationMode::InterpolationModeHighQuality));
    // Nothing shows at no opacity or below; NaN counts as none.
    if (!(AOpacity > 0)) return;
    TGPBitmap* handle = BitmapHandle(ABitmap);
    if (!handle) return;
    const TGpRectF src = ToGPRectF(ASrc);
    if (AOpacity >= 1) {
        Check(FGraphics->DrawImage(*handle, ToGPRectF(ADst), src.X, src.Y, src.Width, src.Height,
                                   TGpUnit::UnitPixel));
        return;
    }
    TGpColorMatrix matrix{};
    for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1;
    matrix.m[3][3] = AOpacity;
    TGPImageAttributes attributes;
    Check(attributes.SetColorMatrix(matrix, TGpColorMatrixFlags::ColorMatrixFlagsDefault,
                                    TGpColorAdjustType::ColorAdjustTypeBitmap));
    Check(FGraphics->DrawImage(*handle, ToGPRectF(ADst), src.X, src.Y, src.Width, src.Height, TGpUnit::UnitPixel,
                               &attributes));
}

void TzfCanvasGdiPlus::DrawThumbnail(TzfBitmap& ABitmap, float AWidth, float)
{
    if (!FGraphics || !Bitmap()) return;
    TGPBitmap* handle = BitmapHandle(ABitmap);
    if (!handle) return;
    const float scale = AWidth / ABitmap.Width();
    FSurfaceMatrixKnown = false;
    Check(FGraphics->ScaleTransform(scale, scale, TGpMatrixOrder::MatrixOrderPrepend));
    Check(FGraphics->DrawImage(*handle, MakeRect(0, 0, ABitmap.Width(), ABitmap.Height())));
}

// ---------------------------------------------------------------- [SECTION] Unit start

TGdipStartResult InitializeZfCanvasGdip()
{
    if (UnitStarted) return TGdipStartResult::zfGdipAlreadyStarted;
    UnitStarted = true;
    // A canvas class set before us (a test's recording canvas) stays.
    if (!DefaultCanvasClass) DefaultCanvasClass = zfCanvasClassOf<TzfCanvasGdiPlus>();
    DefaultPrinterCanvasClass = zfCanvasClassOf<TzfCanvasGdiPlus>();
    DefaultFilterClass = zfFilterClassOf<TzfFilterGdiPlus>();
    return InitGDIP();
}

void FinalizeZfCanvasGdip()
{
    if (!UnitStarted) return;
    UnitStarted = false;
    // The kept outlines go while GDI+ can still free them.
    Outlines().Clear();
    FreeGDIP();
}
