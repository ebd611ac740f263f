// zf_scene_canvas.cpp - the abstract canvas: construction, the back buffer
// and its pixels, the paint state and its saved slots, text measurement,
// the operations built on a temporary path, and the class references.
//
// [SECTION] Enumerations
// [SECTION] Construction
// [SECTION] Back buffer
// [SECTION] Pixels
// [SECTION] Paint state
// [SECTION] Saved states
// [SECTION] Text
// [SECTION] Path operations
// [SECTION] Class references
// [SECTION] Registration

#include "gui/core/zf_scene_canvas.h"

#include "gui/core/zf_scene_path.h"
#include "gui/core/zf_utils.h"

#include <algorithm>

TzfCanvasClass DefaultCanvasClass = nullptr;
TzfCanvasClass DefaultPrinterCanvasClass = nullptr;

// ---------------------------------------------------------------- [SECTION] Enumerations

const TEnumInfo& TzfStrokeCapInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfStrokeCap>(u"TzfStrokeCap", {
        FW_ENUM_ENTRY(TzfStrokeCap, zfCapFlat),
        FW_ENUM_ENTRY(TzfStrokeCap, zfCapRound),
    });
    return info;
}

const TEnumInfo& TzfStrokeJoinInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfStrokeJoin>(u"TzfStrokeJoin", {
        FW_ENUM_ENTRY(TzfStrokeJoin, zfJoinMiter),
        FW_ENUM_ENTRY(TzfStrokeJoin, zfJoinRound),
        FW_ENUM_ENTRY(TzfStrokeJoin, zfJoinBevel),
    });
    return info;
}

const TEnumInfo& TzfStrokeDashInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfStrokeDash>(u"TzfStrokeDash", {
        FW_ENUM_ENTRY(TzfStrokeDash, zfDashSolid),
        FW_ENUM_ENTRY(TzfStrokeDash, zfDashDash),
        FW_ENUM_ENTRY(TzfStrokeDash, zfDashDot),
        FW_ENUM_ENTRY(TzfStrokeDash, zfDashDashDot),
        FW_ENUM_ENTRY(TzfStrokeDash, zfDashDashDotDot),
        FW_ENUM_ENTRY(TzfStrokeDash, zfDashCustom),
    });
    return info;
}

const TEnumInfo& TzfTextAlignInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfTextAlign>(u"TzfTextAlign", {
        FW_ENUM_ENTRY(TzfTextAlign, zfTextAlignCenter),
        FW_ENUM_ENTRY(TzfTextAlign, zfTextAlignNear),
        FW_ENUM_ENTRY(TzfTextAlign, zfTextAlignFar),
    });
    return info;
}

// ---------------------------------------------------------------- [SECTION] Construction

void TzfCanvas::CreatePaint()
{
    FStroke = std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFF000000u);
    FFill = std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFFFFFFFFu);
    FFont = std::make_unique<TzfFont>();
    BindFont();
}

void TzfCanvas::BindFont()
{
    // Virtual at the time of the change, so a back-end's override runs.
    FFont->OnChanged = TNotifyEvent([this](TObject* ASender) { FontChanged(ASender); });
}

TzfCanvas::TzfCanvas(std::int32_t AWidth, std::int32_t AHeight, TzfBuffering ABuffering)
    : FBuffered(ABuffering == TzfBuffering::zfBuffered)
{
    CreatePaint();
    TzfCanvas::ResizeBuffer(AWidth, AHeight);
}

TzfCanvas::TzfCanvas(TzfBitmap& ABitmap)
    : FWidth(ABitmap.Width())
    , FHeight(ABitmap.Height())
    , FBitmap(&ABitmap)
{
    CreatePaint();
}

TzfCanvas::TzfCanvas(TCanvas* ACanvas, std::int32_t AWidth, std::int32_t AHeight)
    : FWidth(AWidth)
    , FHeight(AHeight)
    , FPrinterCanvas(ACanvas)
{
    CreatePaint();
}

TzfCanvas::~TzfCanvas()
{
    FSidesPath.reset();
    FSaveData.clear();
    FFont.reset();
    FStroke.reset();
    FFill.reset();
    TzfCanvas::FreeBuffer();
}

// ---------------------------------------------------------------- [SECTION] Back buffer

TzfDC TzfCanvas::BufferDC() const { return FBuffer ? zfBackBufferDC(*FBuffer) : nullptr; }

void* TzfCanvas::BufferHandle() const { return FBuffer ? zfBackBufferHandle(*FBuffer) : nullptr; }

void TzfCanvas::ResizeBuffer(std::int32_t AWidth, std::int32_t AHeight)
{
    if (AWidth == FWidth && AHeight == FHeight) return;
    TzfCanvas::FreeBuffer();
    FWidth = std::max(AWidth, 1);
    FHeight = std::max(AHeight, 1);
    if (!FBuffered) return;
    FBuffer = zfCreateBackBuffer(FWidth, FHeight); // nothing is left behind when it throws
    FBufferBits = zfBackBufferBits(*FBuffer);
}

void TzfCanvas::FreeBuffer()
{
    FBuffer.reset();
    FBufferBits = nullptr;
}

void TzfCanvas::FlushBuffer(std::int32_t X, std::int32_t Y, TzfDC ADC)
{
    if (FBuffer) zfBackBufferCopy(*FBuffer, ADC, X, Y, 0, 0, FWidth, FHeight);
}

// Whole pixels of a rectangle side, kept inside what an int holds.
static std::int32_t TruncSide(float AValue)
{
    constexpr float kFar = 1e9f;
    if (!(AValue > -kFar)) return -static_cast<std::int32_t>(kFar);
    if (AValue > kFar) return static_cast<std::int32_t>(kFar);
    return static_cast<std::int32_t>(AValue);
}

void TzfCanvas::FlushBufferRect(std::int32_t X, std::int32_t Y, TzfDC ADC, const TzfRect& R)
{
    if (!FBuffer) return;
    const std::int32_t l = TruncSide(R.left), t = TruncSide(R.top);
    const std::int32_t r = TruncSide(R.right) + 1, b = TruncSide(R.bottom) + 1;
    if (r <= l || b <= t) return;
    zfBackBufferCopy(*FBuffer, ADC, X + l, Y + t, l, t, r - l, b - t);
}

// ---------------------------------------------------------------- [SECTION] Pixels

void TzfCanvas::Clear(TzfColor AColor)
{
    if (FBufferBits) FillLongword(FBufferBits, FWidth * FHeight, AColor);
}

void TzfCanvas::ClearRect(const TzfRect& R, TzfColor AColor)
{
    if (!FBufferBits) return;
    int l, t, r, b;
    if (zfClipPixelRect(R, FWidth, FHeight, l, t, r, b))
        FillLongwordRect(FBufferBits, FWidth, FHeight, l, t, r, b, AColor);
}

void TzfCanvas::SaveToBits(void* ADest) const
{
    if (FBufferBits) MoveLongword(FBufferBits, ADest, FWidth * FHeight);
}

void TzfCanvas::SaveToStream(TStream& AStream)
{
    if (!FBufferBits) return;
    TzfBitmap picture(FWidth, FHeight);
    MoveLongword(FBufferBits, picture.Bits(), FWidth * FHeight);
    picture.SaveToStream(AStream);
}

void TzfCanvas::AssignTo(TPersistent* ADest)
{
    if (auto bitmap = dynamic_cast<TzfBitmap*>(ADest)) {
        bitmap->SetSize(FWidth, FHeight);
        if (FBufferBits && bitmap->Bits() && bitmap->Width() == FWidth && bitmap->Height() == FHeight) {
            MoveLongword(FBufferBits, bitmap->Bits(), FWidth * FHeight);
            bitmap->SetNeedUpdate(true);
        }
        return;
    }
    if (zfAssignPixelsToGraphic(FBufferBits, FWidth, FHeight, ADest)) return;
    TPersistent::AssignTo(ADest);
}

// ---------------------------------------------------------------- [SECTION] Paint state

void TzfCanvas::SetMatrix(const TzfMatrix& M) { FMatrix = M; }

void TzfCanvas::MultyMatrix(const TzfMatrix&) { }

void TzfCanvas::SetStrokeDash(TzfStrokeDash AValue)
{
    if (AValue == FStrokeDash) return;
    FStrokeDash = AValue;
    switch (AValue) {
    case TzfStrokeDash::zfDashCustom:
        return; // the pattern in place stays
    case TzfStrokeDash::zfDashDash:
        FDash = { 3, 1 };
        break;
    case TzfStrokeDash::zfDashDot:
        FDash = { 1, 1 };
        break;
    case TzfStrokeDash::zfDashDashDot:
        FDash = { 3, 1, 1, 1 };
        break;
    case TzfStrokeDash::zfDashDashDotDot:
        FDash = { 3, 1, 1, 1, 1, 1 };
        break;
    default:
        FDash.clear();
        break;
    }
    FDashOffset = 0;
}

void TzfCanvas::SetCustomDash(const std::vector<float>& ADash, float AOffset)
{
    FStrokeDash = TzfStrokeDash::zfDashCustom;
    FDash = ADash;
    FDashOffset = AOffset;
}

bool TzfCanvas::BeginScene() { return true; }

void TzfCanvas::EndScene() { }

void TzfCanvas::FontChanged(TObject*) { }

void TzfCanvas::LoadFontFromStream(TStream&) { }

// ---------------------------------------------------------------- [SECTION] Saved states

namespace {

// Copies a brush unless the copy still shares the source's cache, which
// means the values are equal already.
void CopyBrush(TzfBrush& ADest, TzfBrush& ASource)
{
    if (!ADest.SharesPaintCache(ASource)) ADest.Assign(&ASource);
}

bool SameFont(const TzfFont& A, const TzfFont& B)
{
    return A.ClearType() == B.ClearType() && A.Size() == B.Size() && A.Style() == B.Style()
        && A.Family() == B.Family();
}

} // namespace

// A slot keeps its brush and font objects when it is freed, and the next
// save copies into them: saving and restoring in every frame allocates
// nothing once the slots exist, and copies only what differs.
std::uint32_t TzfCanvas::SaveState(std::int32_t AIndex)
{
    auto slot = std::find_if(FSaveData.begin(), FSaveData.end(), [](const TzfSaveData& s) { return s.Index == -1; });
    if (slot == FSaveData.end()) slot = FSaveData.emplace(FSaveData.end());
    slot->Index = AIndex;
    slot->Matrix = FMatrix;
    if (!slot->Fill) slot->Fill = std::make_unique<TzfBrush>(FFill->DefaultStyle(), FFill->DefaultColor());
    CopyBrush(*slot->Fill, *FFill);
    if (!slot->Stroke) slot->Stroke = std::make_unique<TzfBrush>(FStroke->DefaultStyle(), FStroke->DefaultColor());
    CopyBrush(*slot->Stroke, *FStroke);
    slot->StrokeThickness = FStrokeThickness;
    slot->StrokeCap = FStrokeCap;
    slot->StrokeJoin = FStrokeJoin;
    slot->StrokeDash = FStrokeDash;
    slot->Dash = FDash;
    slot->DashOffset = FDashOffset;
    if (!slot->Font) slot->Font = std::make_unique<TzfFont>();
    if (!SameFont(*slot->Font, *FFont)) slot->Font->Assign(FFont.get());
    return static_cast<std::uint32_t>(AIndex);
}

bool TzfCanvas::RestoreState(std::int32_t AIndex)
{
    if (AIndex == -1) return false;
    auto slot = std::find_if(
        FSaveData.begin(), FSaveData.end(), [AIndex](const TzfSaveData& s) { return s.Index == AIndex; });
    if (slot == FSaveData.end()) return false;
    SetMatrix(slot->Matrix);
    CopyBrush(*FFill, *slot->Fill);
    CopyBrush(*FStroke, *slot->Stroke);
    FStrokeThickness = slot->StrokeThickness;
    FStrokeCap = slot->StrokeCap;
    FStrokeJoin = slot->StrokeJoin;
    FStrokeDash = slot->StrokeDash;
    FDash = slot->Dash;
    FDashOffset = slot->DashOffset;
    // An unchanged font is not announced: its change makes the back-end
    // look the family up again.
    if (!SameFont(*FFont, *slot->Font)) FFont->Assign(slot->Font.get());
    slot->Index = -1;
    return true;
}

// ---------------------------------------------------------------- [SECTION] Text

float TzfCanvas::TextWidth(const WideString& AText)
{
    TzfRect r = zfRect(0, 0, 10000, 20);
    MeasureText(r, r, AText, false, TzfTextAlign::zfTextAlignNear, TzfTextAlign::zfTextAlignCenter);
    return zfRectWidth(r);
}

float TzfCanvas::TextHeight(const WideString& AText)
{
    TzfRect r = zfRect(0, 0, 10000, 10000);
    MeasureText(r, r, AText, false, TzfTextAlign::zfTextAlignNear, TzfTextAlign::zfTextAlignCenter);
    return zfRectHeight(r);
}

// ---------------------------------------------------------------- [SECTION] Path operations
//
// Each builds a temporary path that a unique_ptr frees on every way out,
// a back-end's FillPath or DrawPath that throws included.

void TzfCanvas::FillArc(
    const TzfPoint& ACenter, const TzfPoint& ARadius, float AStartAngle, float ASweepAngle, float AOpacity)
{
    auto path = std::make_unique<TzfPathData>();
    path->AddArc(ACenter, ARadius, AStartAngle, ASweepAngle);
    FillPath(*path, path->GetBounds(), AOpacity);
}

void TzfCanvas::DrawArc(
    const TzfPoint& ACenter, const TzfPoint& ARadius, float AStartAngle, float ASweepAngle, float AOpacity)
{
    auto path = std::make_unique<TzfPathData>();
    path->AddArc(ACenter, ARadius, AStartAngle, ASweepAngle);
    DrawPath(*path, path->GetBounds(), AOpacity);
}

// The entries of a polygon: a move to start each figure, lines after it,
// a close entry (without a point) for each ClosePolygon.
static std::unique_ptr<TzfPathData> PolygonPath(const TzfPolygon& APoints)
{
    auto path = std::make_unique<TzfPathData>();
    bool figureStart = true;
    for (const TzfPoint& p : APoints) {
        if (p == ClosePolygon) {
            path->ClosePath();
            figureStart = true;
        } else if (figureStart) {
            path->MoveTo(p);
            figureStart = false;
        } else {
            path->LineTo(p);
        }
    }
    return path;
}

void TzfCanvas::FillPolygon(const TzfPolygon& APoints, float AOpacity)
{
    auto path = PolygonPath(APoints);
    // An open last figure is closed after its last point, so the fill
    // keeps every vertex given.
    if (!APoints.empty() && APoints.back() != ClosePolygon) path->ClosePath();
    FillPath(*path, path->GetBounds(), AOpacity);
}

void TzfCanvas::DrawPolygon(const TzfPolygon& APoints, float AOpacity)
{
    auto path = PolygonPath(APoints);
    DrawPath(*path, path->GetBounds(), AOpacity);
}

// A line when the side is stroked, else a move: the outline pen lifts over
// sides that are not chosen.
static void SideTo(TzfPathData& APath, const TzfPoint& P, bool AStroked)
{
    if (AStroked)
        APath.LineTo(P);
    else
        APath.MoveTo(P);
}

void TzfCanvas::DrawRectSides(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners, float AOpacity,
    TzfSides ASides, TzfCornerType ACornerType)
{
    const float l = R.left, t = R.top, r = R.right, b = R.bottom;
    float rx = AXRadius, ry = AYRadius;
    TzfPathData::LimitRadii(R, rx, ry);
    const bool top = ASides.Contains(TzfSide::zfSideTop), left = ASides.Contains(TzfSide::zfSideLeft);
    const bool bottom = ASides.Contains(TzfSide::zfSideBottom), right = ASides.Contains(TzfSide::zfSideRight);
    if (!FSidesPath) FSidesPath = std::make_unique<TzfPathData>();
    TzfPathData* path = FSidesPath.get();
    path->Clear();
    auto corner = [&](TzfCorner ACorner, const TzfPoint& APoint, bool AFirst, const TzfPoint& AEnd, bool ASecond) {
        if (ACorners.Contains(ACorner)) {
            path->AddCorner(R, rx, ry, ACorner, ACornerType);
        } else {
            SideTo(*path, APoint, AFirst);
            SideTo(*path, AEnd, ASecond);
        }
    };
    path->MoveTo(zfPoint(l, t + ry));
    corner(TzfCorner::zfCornerTopLeft, zfPoint(l, t), left, zfPoint(l + rx, t), top);
    SideTo(*path, zfPoint(r - rx, t), top);
    corner(TzfCorner::zfCornerTopRight, zfPoint(r, t), top, zfPoint(r, t + ry), right);
    SideTo(*path, zfPoint(r, b - ry), right);
    corner(TzfCorner::zfCornerBottomRight, zfPoint(r, b), right, zfPoint(r - rx, b), bottom);
    SideTo(*path, zfPoint(l + rx, b), bottom);
    corner(TzfCorner::zfCornerBottomLeft, zfPoint(l, b), bottom, zfPoint(l, b - ry), left);
    if (left) path->LineTo(zfPoint(l, t + ry));
    DrawPath(*path, R, AOpacity);
}

// ---------------------------------------------------------------- [SECTION] Class references

TzfColor* TzfCanvas::GetBitmapScanline(TzfBitmap&, std::int32_t) { return nullptr; }

TzfColor* TzfCanvas::BitmapRow(TzfBitmap& ABitmap, std::int32_t ARow)
{
    if (!ABitmap.Bits() || ARow < 0 || ARow >= ABitmap.Height()) return nullptr;
    return ABitmap.Bits() + static_cast<size_t>(ARow) * static_cast<size_t>(ABitmap.Width());
}

std::unique_ptr<TzfCanvas> zfCreateCanvas(std::int32_t AWidth, std::int32_t AHeight)
{
    if (!DefaultCanvasClass) throw EzfNoClass(u"No canvas class is set");
    return DefaultCanvasClass->Create(AWidth, AHeight);
}

std::unique_ptr<TzfCanvas> zfCreatePrinterCanvas(TCanvas* ACanvas, std::int32_t AWidth, std::int32_t AHeight)
{
    if (!DefaultPrinterCanvasClass) throw EzfNoClass(u"No printer canvas class is set");
    return DefaultPrinterCanvasClass->CreateFromPrinter(ACanvas, AWidth, AHeight);
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfSceneCanvas(TClassRegistry& ARegistry)
{
    // Abstract: registered so their names show in messages ("Cannot assign
    // a TzfCanvas to a ...") and for the back-end's classes to derive from.
    ARegistry.AddClass<TzfFilter, TPersistent>(u"TzfFilter");
    ARegistry.AddClass<TzfCanvas, TPersistent>(u"TzfCanvas");
}
