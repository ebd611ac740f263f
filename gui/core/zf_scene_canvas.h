// zf_scene_canvas.h - TzfCanvas, the abstract drawing surface of the GUI
// library: the paint state (fill and stroke, stroke settings and dash,
// font, matrix), the drawing operations a back-end implements, an optional
// 32-bit back buffer of its own, and the operations written once for every
// back-end on top of FillPath and DrawPath (arcs, polygons, chosen sides).
//
// Three kinds of canvas, by constructor: with its own back buffer of a
// given size (the scene host's), drawing into a TzfBitmap's pixels, and
// drawing on a framework canvas such as a printer's. The core creates
// canvases only through the class references DefaultCanvasClass and
// DefaultPrinterCanvasClass, which the drawing back-end sets at start-up.
//
// The back buffer is Width x Height premultiplied ARGB pixels, top row
// first and contiguous. On Windows it is a DIB section selected into a
// memory device context, so a dirty rectangle reaches a window in one
// block copy; natively it is a plain pixel block, and a "device context"
// is a TzfPixelSurface.
//
// [SECTION] Enumerations
// [SECTION] Saved states
// [SECTION] The canvas
// [SECTION] Class references
// [SECTION] State guard
// [SECTION] Platform side
#pragma once

#include "framework/class_registry.h"
#include "framework/components.h"
#include "framework/streams.h"
#include "framework/text.h"
#include "gui/core/zf_forward.h"
#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_scene_types.h"

#include <cstdint>
#include <memory>
#include <vector>

class TCanvas; // the framework's drawing surface of a printer
class TzfPathData;

// ---------------------------------------------------------------- [SECTION] Enumerations

enum class TzfStrokeCap : std::uint8_t { zfCapFlat, zfCapRound };
enum class TzfStrokeJoin : std::uint8_t { zfJoinMiter, zfJoinRound, zfJoinBevel };
enum class TzfStrokeDash : std::uint8_t {
    zfDashSolid, zfDashDash, zfDashDot, zfDashDashDot, zfDashDashDotDot, zfDashCustom
};
// Near is left or top, far is right or bottom.
enum class TzfTextAlign : std::uint8_t { zfTextAlignCenter, zfTextAlignNear, zfTextAlignFar };

const TEnumInfo& TzfStrokeCapInfo();
const TEnumInfo& TzfStrokeJoinInfo();
const TEnumInfo& TzfStrokeDashInfo();
const TEnumInfo& TzfTextAlignInfo();

// A device context: an HDC on Windows, a TzfPixelSurface* natively.
using TzfDC = void*;

// The native stand-in for a window's device context: pixels that
// FlushBuffer and FlushBufferRect copy into.
struct TzfPixelSurface {
    TzfColor* Bits = nullptr;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// ---------------------------------------------------------------- [SECTION] Saved states

// One saved paint state. Index is the back-end's state number, -1 for a
// free slot; the brushes, dash and font are copies the slot owns, kept when
// the slot is freed so that the next save copies into them.
struct TzfSaveData {
    std::int32_t Index = -1;
    TzfMatrix Matrix;
    std::unique_ptr<TzfBrush> Fill;
    std::unique_ptr<TzfBrush> Stroke;
    float StrokeThickness = 0;
    TzfStrokeCap StrokeCap = TzfStrokeCap::zfCapFlat;
    TzfStrokeJoin StrokeJoin = TzfStrokeJoin::zfJoinMiter;
    TzfStrokeDash StrokeDash = TzfStrokeDash::zfDashSolid;
    std::vector<float> Dash;
    float DashOffset = 0;
    std::unique_ptr<TzfFont> Font;
};
using TzfSaveDataArray = std::vector<TzfSaveData>;

// ---------------------------------------------------------------- [SECTION] The canvas

class TzfBackBuffer; // the platform side, below
struct TzfBackBufferDeleter {
    void operator()(TzfBackBuffer* ABuffer) const;
};

// Whether a size-constructed canvas keeps a back buffer of its own.
enum class TzfBuffering : std::uint8_t { zfUnbuffered, zfBuffered };

class TzfCanvas : public TPersistent {
public:
    ~TzfCanvas() override;

    // ---- size and the back buffer
    std::int32_t Width() const { return FWidth; }
    std::int32_t Height() const { return FHeight; }
    bool Buffered() const { return FBuffered; }
    // The back buffer's first pixel; nullptr without a buffer.
    TzfColor* BufferBits() const { return FBufferBits; }
    // The memory device context and DIB section on Windows; nullptr
    // natively and without a buffer.
    TzfDC BufferDC() const;
    void* BufferHandle() const;

    // Makes the buffer anew for a size that really changed (a side of 0 or
    // below becomes 1); the old pixels are lost and the new ones undefined
    // until cleared. Throws Exception "Can't allocate the DIB handle",
    // "Can't create compatible DC" or "Can't select an object into DC",
    // after which the canvas has no buffer. A back-end calls the base first,
    // then attaches its own drawing context to BufferDC.
    virtual void ResizeBuffer(std::int32_t AWidth, std::int32_t AHeight);
    // A back-end drops its context first, then calls the base.
    virtual void FreeBuffer();
    // The whole buffer to (X, Y) of ADC.
    virtual void FlushBuffer(std::int32_t X, std::int32_t Y, TzfDC ADC);
    // Part of it: whole pixels from trunc(left), trunc(top) up to and
    // including trunc(right), trunc(bottom), so partly touched pixels go too.
    virtual void FlushBufferRect(std::int32_t X, std::int32_t Y, TzfDC ADC, const TzfRect& R);

    // ---- pixels of the back buffer (nothing without one)
    // The value as given: the scene host clears with 0 or an opaque colour
    // whose alpha it stripped, so nothing is premultiplied here.
    void Clear(TzfColor AColor);
    void ClearRect(const TzfRect& R, TzfColor AColor);
    void SaveToBits(void* ADest) const;
    // As a stored picture (TzfBitmap::SaveToStream).
    void SaveToStream(TStream& AStream);

    // ---- paint state; painting objects set these before each call
    const TzfMatrix& Matrix() const { return FMatrix; }
    virtual void SetMatrix(const TzfMatrix& M);
    // Multiplies the back-end's current transformation by M.
    virtual void MultyMatrix(const TzfMatrix& M);
    TzfBrush* Fill() const { return FFill.get(); }
    TzfBrush* Stroke() const { return FStroke.get(); }
    TzfFont* Font() const { return FFont.get(); }
    float StrokeThickness() const { return FStrokeThickness; }
    void SetStrokeThickness(float AValue) { FStrokeThickness = AValue; }
    TzfStrokeCap StrokeCap() const { return FStrokeCap; }
    void SetStrokeCap(TzfStrokeCap AValue) { FStrokeCap = AValue; }
    TzfStrokeJoin StrokeJoin() const { return FStrokeJoin; }
    void SetStrokeJoin(TzfStrokeJoin AValue) { FStrokeJoin = AValue; }
    TzfStrokeDash StrokeDash() const { return FStrokeDash; }
    // Builds the pattern of a preset style (in units of the stroke
    // thickness); zfDashCustom keeps the pattern in place.
    void SetStrokeDash(TzfStrokeDash AValue);
    void SetCustomDash(const std::vector<float>& ADash, float AOffset);
    const std::vector<float>& Dash() const { return FDash; }
    float DashOffset() const { return FDashOffset; }
    // The bitmap drawn into (a canvas made on a bitmap); not owned.
    TzfBitmap* Bitmap() const { return FBitmap; }
    // The framework canvas drawn on (a printer canvas); not owned.
    TCanvas* PrinterCanvas() const { return FPrinterCanvas; }
    const TzfSaveDataArray& SaveData() const { return FSaveData; }

    // ---- scenes
    // Whether drawing may start; draw only after true and end with EndScene.
    virtual bool BeginScene();
    virtual void EndScene();

    // ---- the back-end's operations
    // Follows changes of Font (the font's change event calls it).
    virtual void FontChanged(TObject* ASender);
    // A state number that RestoreCanvas takes back: matrix, brushes, stroke
    // settings, dash, font and clip. A number that is not a saved state
    // restores nothing.
    virtual std::uint32_t SaveCanvas() = 0;
    virtual void RestoreCanvas(std::uint32_t AState) = 0;
    virtual void SetClipRects(const std::vector<TzfRect>& ARects) = 0;
    virtual void IntersectClipRect(const TzfRect& R) = 0;
    virtual void ExcludeClipRect(const TzfRect& R) = 0;
    virtual void ResetClipRect() = 0;
    // Every drawing call scales its paint's alpha by AOpacity (1 as is, 0
    // nothing) and is transformed by Matrix. Outlines use Stroke with the
    // stroke settings, fills and text use Fill.
    virtual void DrawLine(const TzfPoint& P1, const TzfPoint& P2, float AOpacity) = 0;
    // Corners in ACorners take the shape of ACornerType, radii limited to
    // half the width and height of R.
    virtual void FillRect(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners, float AOpacity,
                          TzfCornerType ACornerType) = 0;
    virtual void DrawRect(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners, float AOpacity,
                          TzfCornerType ACornerType) = 0;
    virtual void FillEllipse(const TzfRect& R, float AOpacity) = 0;
    virtual void DrawEllipse(const TzfRect& R, float AOpacity) = 0;
    // The path is mapped from its bounds onto R; an empty path, or one
    // whose bounds have no area, draws nothing and is never hit.
    virtual bool PtInPath(const TzfPoint& P, const TzfRect& R, TzfPathData& APath) = 0;
    virtual void FillPath(TzfPathData& APath, const TzfRect& R, float AOpacity) = 0;
    virtual void DrawPath(TzfPathData& APath, const TzfRect& R, float AOpacity) = 0;
    // The part ASrc of the bitmap into ADst; AHighSpeed samples nearest
    // neighbours instead of filtering.
    virtual void DrawBitmap(TzfBitmap& ABitmap, const TzfRect& ASrc, const TzfRect& ADst, float AOpacity,
                            bool AHighSpeed) = 0;
    // The whole bitmap at the origin, scaled by AWidth / its width.
    virtual void DrawThumbnail(TzfBitmap& ABitmap, float AWidth, float AHeight) = 0;
    // Through a temporary path and FillPath / DrawPath. ClosePolygon ends a
    // closed figure; a point after it starts a new one.
    virtual void FillPolygon(const TzfPolygon& APoints, float AOpacity);
    virtual void DrawPolygon(const TzfPolygon& APoints, float AOpacity);
    // Makes a font that the stream holds available to Font by its family.
    virtual void LoadFontFromStream(TStream& AStream);
    virtual void FillText(const TzfRect& R, const TzfRect& AClip, const WideString& AText, bool AWordWrap,
                          float AOpacity, TzfTextAlign AHAlign, TzfTextAlign AVAlign) = 0;
    // Sets R to the box the text occupies when laid out in R.
    virtual void MeasureText(TzfRect& R, const TzfRect& AClip, const WideString& AText, bool AWordWrap,
                             TzfTextAlign AHAlign, TzfTextAlign AVAlign) = 0;
    virtual bool TextToPath(TzfPathData& APath, const TzfRect& R, const WideString& AText, bool AWordWrap,
                            TzfTextAlign AHAlign, TzfTextAlign AVAlign) = 0;

    // ---- written once for every back-end
    float TextWidth(const WideString& AText);
    float TextHeight(const WideString& AText);
    // The elliptic arc of TzfPathData::AddArc (degrees), drawn where it
    // lies; the fill closes it with the chord.
    void FillArc(const TzfPoint& ACenter, const TzfPoint& ARadius, float AStartAngle, float ASweepAngle,
                 float AOpacity);
    void DrawArc(const TzfPoint& ACenter, const TzfPoint& ARadius, float AStartAngle, float ASweepAngle,
                 float AOpacity);
    // Strokes only the sides in ASides, and the corners in ACorners with
    // their shape.
    void DrawRectSides(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners, float AOpacity,
                       TzfSides ASides, TzfCornerType ACornerType);

    // The row of a bitmap's pixels; nullptr here. A back-end's own
    // GetBitmapScanline answers BitmapRow.
    static TzfColor* GetBitmapScanline(TzfBitmap& ABitmap, std::int32_t ARow);
    // Bits + ARow x Width; nullptr outside 0..Height-1 or without pixels.
    static TzfColor* BitmapRow(TzfBitmap& ABitmap, std::int32_t ARow);

protected:
    // With a back buffer when ABuffering says so. Runs the base
    // ResizeBuffer: a back-end attaches its context in its own constructor.
    TzfCanvas(std::int32_t AWidth, std::int32_t AHeight, TzfBuffering ABuffering);
    // Draws into ABitmap's pixels; no back buffer.
    explicit TzfCanvas(TzfBitmap& ABitmap);
    // Draws on ACanvas; no back buffer.
    TzfCanvas(TCanvas* ACanvas, std::int32_t AWidth, std::int32_t AHeight);

    // Into a TzfBitmap, a framework TBitmap (made 32-bit device-independent)
    // or a framework TPicture (a new such bitmap): the canvas's size, and
    // the rows when there is a buffer.
    void AssignTo(TPersistent* ADest) override;

    // The slot keeping of SaveCanvas and RestoreCanvas for back-ends: the
    // matrix, brushes, stroke settings, dash and font go into the first
    // free slot (or a new one) under AIndex, and come back from the slot
    // holding AIndex, which is freed. RestoreState answers whether a slot
    // held it. Clipping is the back-end's own.
    std::uint32_t SaveState(std::int32_t AIndex);
    bool RestoreState(std::int32_t AIndex);

private:
    void CreatePaint();
    void BindFont();

    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    TzfMatrix FMatrix = IdentityMatrix;
    std::unique_ptr<TzfBrush> FFill;
    std::unique_ptr<TzfBrush> FStroke;
    float FStrokeThickness = 0;
    TzfStrokeCap FStrokeCap = TzfStrokeCap::zfCapFlat;
    TzfStrokeJoin FStrokeJoin = TzfStrokeJoin::zfJoinMiter;
    TzfStrokeDash FStrokeDash = TzfStrokeDash::zfDashSolid;
    std::vector<float> FDash;
    float FDashOffset = 0;
    std::unique_ptr<TzfFont> FFont;
    TzfBitmap* FBitmap = nullptr;
    TzfSaveDataArray FSaveData;
    TCanvas* FPrinterCanvas = nullptr;
    bool FBuffered = false;
    std::unique_ptr<TzfBackBuffer, TzfBackBufferDeleter> FBuffer;
    TzfColor* FBufferBits = nullptr;
    // The outline DrawRectSides builds, kept so that its points' storage
    // is reused frame after frame.
    std::unique_ptr<TzfPathData> FSidesPath;
};

// ---------------------------------------------------------------- [SECTION] Class references

// A class reference of a canvas: its three constructors and its row
// lookup, as the core calls them.
struct TzfCanvasClassRef {
    std::unique_ptr<TzfCanvas> (*Create)(std::int32_t AWidth, std::int32_t AHeight);
    std::unique_ptr<TzfCanvas> (*CreateFromBitmap)(TzfBitmap& ABitmap);
    std::unique_ptr<TzfCanvas> (*CreateFromPrinter)(TCanvas* ACanvas, std::int32_t AWidth, std::int32_t AHeight);
    TzfColor* (*GetBitmapScanline)(TzfBitmap& ABitmap, std::int32_t ARow);
};
using TzfCanvasClass = const TzfCanvasClassRef*;

// T has the constructors T(int, int), T(TzfBitmap&) and T(TCanvas*, int,
// int) and a static GetBitmapScanline.
template <class T>
TzfCanvasClass zfCanvasClassOf()
{
    static const TzfCanvasClassRef ref{
        [](std::int32_t W, std::int32_t H) -> std::unique_ptr<TzfCanvas> { return std::make_unique<T>(W, H); },
        [](TzfBitmap& B) -> std::unique_ptr<TzfCanvas> { return std::make_unique<T>(B); },
        [](TCanvas* C, std::int32_t W, std::int32_t H) -> std::unique_ptr<TzfCanvas> {
            return std::make_unique<T>(C, W, H);
        },
        [](TzfBitmap& B, std::int32_t R) { return T::GetBitmapScanline(B, R); },
    };
    return &ref;
}

// nullptr until the back-end sets them; the canvas class only when a test
// or an earlier unit has not set it already.
extern TzfCanvasClass DefaultCanvasClass;
extern TzfCanvasClass DefaultPrinterCanvasClass;

// A canvas of DefaultCanvasClass with its own back buffer (the scene
// host's), and one of DefaultPrinterCanvasClass; both throw EzfNoClass
// while the class is not set.
std::unique_ptr<TzfCanvas> zfCreateCanvas(std::int32_t AWidth, std::int32_t AHeight);
std::unique_ptr<TzfCanvas> zfCreatePrinterCanvas(TCanvas* ACanvas, std::int32_t AWidth, std::int32_t AHeight);

// ---------------------------------------------------------------- [SECTION] State guard

// Saves the paint state and restores it when the scope ends, on every path
// out.
class TzfCanvasStateSaver {
public:
    explicit TzfCanvasStateSaver(TzfCanvas& ACanvas) : FCanvas(ACanvas), FState(ACanvas.SaveCanvas()) {}
    ~TzfCanvasStateSaver() { FCanvas.RestoreCanvas(FState); }
    TzfCanvasStateSaver(const TzfCanvasStateSaver&) = delete;
    TzfCanvasStateSaver& operator=(const TzfCanvasStateSaver&) = delete;

private:
    TzfCanvas& FCanvas;
    std::uint32_t FState;
};

// ---------------------------------------------------------------- [SECTION] Platform side

// Implemented once per platform (zf_scene_canvas_win.cpp, _posix.cpp).
// Create throws the canvas's three buffer messages and leaves nothing
// behind; Bits is the first pixel; DC and Handle are the memory device
// context and the DIB section (nullptr natively); Copy puts the block
// (ALeft, ATop, AWidth, AHeight) of the buffer at (X, Y) of ADC.
std::unique_ptr<TzfBackBuffer, TzfBackBufferDeleter> zfCreateBackBuffer(std::int32_t AWidth, std::int32_t AHeight);
TzfColor* zfBackBufferBits(TzfBackBuffer& ABuffer);
TzfDC zfBackBufferDC(TzfBackBuffer& ABuffer);
void* zfBackBufferHandle(TzfBackBuffer& ABuffer);
void zfBackBufferCopy(TzfBackBuffer& ABuffer, TzfDC ADC, std::int32_t X, std::int32_t Y, std::int32_t ALeft,
                      std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight);

// The canvas enumerations; called from RegisterZfScene.
void RegisterZfSceneCanvas(TClassRegistry& ARegistry);
