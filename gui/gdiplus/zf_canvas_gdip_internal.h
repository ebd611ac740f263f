// zf_canvas_gdip_internal.h - GDI+'s entry points and the wrapper classes.
//
// Private to gui/gdiplus and its tests. The canvas and the image filter call
// GDI+ only through these wrappers. Each wrapper owns one GDI+ object and
// keeps a status instead of raising: the constructor stores the status of its
// create call, later operations store only failures, so LastStatus() is the
// last failure, or the creation status when nothing failed since.
//
// [SECTION] Entry points
// [SECTION] Record makers
// [SECTION] Wrapper base
// [SECTION] Wrappers
// [SECTION] Encoders
// [SECTION] Streams and pictures
#pragma once

#include "framework/components.h"
#include "framework/text.h"
#include "gui/core/zf_scene_types.h"
#include "gui/gdiplus/zf_canvas_gdip_flat.h"
#include "gui/gdiplus/zf_canvas_gdip_header.h"

#include "framework/streams.h"

#include <objidl.h>

#include <cstdint>
#include <memory>
#include <vector>

// ---------------------------------------------------------------- [SECTION] Entry points

// One pointer per flat function; none while the library is not loaded, or
// when it lacks the name.
struct TGdipEntryPoints {
#define ZF_GDIP_ENTRY(name, result, params) result(WINAPI* name) params = nullptr;
    ZF_GDIP_FUNCTIONS(ZF_GDIP_ENTRY)
#undef ZF_GDIP_ENTRY
};

// The table every call goes through. Tests clear a pointer here to see a
// missing function fail cleanly, and put it back.
TGdipEntryPoints& GdipEntryPoints();

// Where LoadGDIPLibrary loads from: the system folder's "gdiplus.dll".
WideString GdipSystemLibraryPath();
// The path LoadGDIPLibrary uses. Tests point it at a missing file or at a
// library that is not GDI+; nothing else changes it.
using TGdipLibraryPathFunction = WideString (*)();
extern TGdipLibraryPathFunction GdipLibraryPathFunction;

// Counts GDI+ runs: it changes whenever GDI+ is shut down, so a wrapper can
// tell that its object belonged to a run that has ended.
std::uint32_t GdipRunNumber();

// The status of a call whose entry point is none: GdiplusNotInitialized
// while GDI+ is not running, NotImplemented when the running library lacks
// the function.
TGpStatus GdipMissingEntryStatus();

// What went through this layer since the process started: calls of flat
// functions (made or refused for a missing entry point) and wrapper
// objects made. Read by tests and benchmarks as differences.
struct TGdipCounters {
    std::uint64_t Calls = 0;
    std::uint64_t ObjectsMade = 0;
};
TGdipCounters& GdipCounters();

// Calls one flat function through its entry point, or returns
// GdipMissingEntryStatus() without calling when the pointer is none.
template <typename TFunction, typename... TArgs>
TGpStatus GdipCall(TFunction TGdipEntryPoints::*AEntry, TArgs... AArgs)
{
    ++GdipCounters().Calls;
    const TFunction function = GdipEntryPoints().*AEntry;
    if (!function) return GdipMissingEntryStatus();
    return function(AArgs...);
}

// Frees the shared generic sans-serif family, if it was made (FreeGDIP).
void FreeGenericSansSerif();

// ---------------------------------------------------------------- [SECTION] Record makers

inline TGpPointF MakePoint(float X, float Y) { return TGpPointF{X, Y}; }
inline TGpRectF MakeRect(float X, float Y, float AWidth, float AHeight) { return TGpRectF{X, Y, AWidth, AHeight}; }
inline TGpRect MakeRect(std::int32_t X, std::int32_t Y, std::int32_t AWidth, std::int32_t AHeight)
{
    return TGpRect{X, Y, AWidth, AHeight};
}
inline TGpCharacterRange MakeCharacterRange(std::int32_t AFirst, std::int32_t ALength)
{
    return TGpCharacterRange{AFirst, ALength};
}
// GDI+ takes rectangles as origin and size, ours are four sides.
inline TGpRectF ToGPRectF(const TzfRect& R) { return TGpRectF{R.left, R.top, R.right - R.left, R.bottom - R.top}; }

// ---------------------------------------------------------------- [SECTION] Wrapper base

// Wrappers live on the C++ heap, not in GDI+'s: a wrapper that outlives
// FreeGDIP is then still ordinary memory, and it only forgets its object.
class TGdiplusBase : public TObject {
public:
    TGpStatus LastStatus() const { return FLastStatus; }
    // Whether the wrapper was made in the GDI+ run still going, so that its
    // object may be used; a cached object made before a restart may not.
    bool MadeInThisRun() const { return OwnObjectAlive(); }

protected:
    TGdiplusBase() { ++GdipCounters().ObjectsMade; }
    // The creation status is kept whatever it is.
    void SetCreateStatus(TGpStatus AStatus) { FLastStatus = AStatus; }
    // Keeps a failure, passes Ok through without storing it; returns AStatus.
    TGpStatus SetStatus(TGpStatus AStatus);
    // Whether an object made by this wrapper still belongs to the running
    // GDI+, so that deleting it is safe.
    bool OwnObjectAlive() const;

    TGpStatus FLastStatus = TGpStatus::Ok;

private:
    std::uint32_t FRunNumber = GdipRunNumber();
};

class TGPGraphics;
class TGPGraphicsPath;
class TGPImage;

// ---------------------------------------------------------------- [SECTION] Wrappers

// A plain record of points and point types copied out of a path.
class TPathData : public TObject {
public:
    std::int32_t Count = 0;
    std::vector<TGpPointF> Points;
    std::vector<std::uint8_t> Types;
};

class TGPRegion : public TGdiplusBase {
public:
    TGPRegion();   // an infinite region
    explicit TGPRegion(const TGPGraphicsPath& APath);
    ~TGPRegion() override;

    TGpStatus MakeEmpty();
    TGpStatus Union(const TGpRectF& ARect);
    // The bounds in the drawing surface's world units.
    TGpStatus GetBounds(TGpRectF& ARect, const TGPGraphics& AGraphics);

    GpRegion* Handle() const { return FHandle; }

private:
    GpRegion* FHandle = nullptr;
};

class TGPFontCollection : public TGdiplusBase {
public:
    GpFontCollection* Handle() const { return FHandle; }

protected:
    TGPFontCollection() = default;
    // Unlike the other wrappers, a collection keeps every status, Ok too.
    TGpStatus SetCollectionStatus(TGpStatus AStatus) { return FLastStatus = AStatus; }

    GpFontCollection* FHandle = nullptr;
};

class TGPPrivateFontCollection : public TGPFontCollection {
public:
    TGPPrivateFontCollection();
    ~TGPPrivateFontCollection() override;

    // GDI+ keeps its own copy of the font bytes.
    TGpStatus AddMemoryFont(const void* AMemory, std::int32_t ALength);
};

class TGPFontFamily : public TGdiplusBase {
public:
    // Searches the installed fonts when no collection is given.
    explicit TGPFontFamily(const WideString& AName, const TGPFontCollection* ACollection = nullptr);
    ~TGPFontFamily() override;

    bool IsAvailable() const { return FHandle != nullptr; }
    bool IsStyleAvailable(std::int32_t AStyle);   // false on failure
    // A new family carrying the status of the copy.
    std::unique_ptr<TGPFontFamily> Clone();
    // GDI+'s generic sans-serif family, made on the first request and freed
    // by FreeGDIP; owned by the unit, never by the caller.
    static TGPFontFamily* GenericSansSerif();

    GpFontFamily* Handle() const { return FHandle; }

private:
    TGPFontFamily(GpFontFamily* AHandle, TGpStatus AStatus);
    GpFontFamily* FHandle = nullptr;
};

class TGPFont : public TGdiplusBase {
public:
    TGPFont(const TGPFontFamily& AFamily, float AEmSize, std::int32_t AStyle, TGpUnit AUnit);
    ~TGPFont() override;

    GpFont* Handle() const { return FHandle; }

private:
    GpFont* FHandle = nullptr;
};

class TGPImage : public TGdiplusBase {
public:
    // Decodes the stream, with its embedded colour profile applied when asked.
    explicit TGPImage(IStream* AStream, bool AUseEmbeddedColorManagement = false);
    ~TGPImage() override;

    // 0 on failure.
    std::uint32_t Width();
    std::uint32_t Height();
    float HorizontalResolution();
    float VerticalResolution();
    // A new image; it holds no GDI+ image and carries the failure when GDI+
    // made no thumbnail.
    std::unique_ptr<TGPImage> GetThumbnailImage(std::uint32_t AWidth, std::uint32_t AHeight);
    TGpStatus RotateFlip(TGpRotateFlipType AType);
    TGpStatus Save(const WideString& AFileName, const CLSID& AEncoder, const TGpEncoderParameters* AParams = nullptr);
    TGpStatus Save(IStream* AStream, const CLSID& AEncoder, const TGpEncoderParameters* AParams = nullptr);

    GpImage* Handle() const { return FHandle; }

protected:
    TGPImage() = default;
    TGPImage(GpImage* AHandle, TGpStatus AStatus);

    GpImage* FHandle = nullptr;
};

class TGPBitmap : public TGPImage {
public:
    explicit TGPBitmap(IStream* AStream, bool AUseEmbeddedColorManagement = false);
    // Over the caller's pixels, which must outlive the bitmap; nothing is
    // copied, so drawing into the bitmap writes into them.
    TGPBitmap(std::int32_t AWidth, std::int32_t AHeight, std::int32_t AStride, TGpPixelFormat AFormat,
              std::uint8_t* AScan0);
    // With pixel memory of GDI+'s own.
    TGPBitmap(std::int32_t AWidth, std::int32_t AHeight, TGpPixelFormat AFormat);

    TGpStatus LockBits(const TGpRect& ARect, std::uint32_t AFlags, TGpPixelFormat AFormat, TGpBitmapData& AData);
    TGpStatus UnlockBits(TGpBitmapData& AData);
    TGpStatus SetResolution(float AXDpi, float AYDpi);
};

class TGPImageAttributes : public TGdiplusBase {
public:
    TGPImageAttributes();
    ~TGPImageAttributes() override;

    // Enabled, without a grey matrix.
    TGpStatus SetColorMatrix(const TGpColorMatrix& AMatrix,
                             TGpColorMatrixFlags AFlags = TGpColorMatrixFlags::ColorMatrixFlagsDefault,
                             TGpColorAdjustType AType = TGpColorAdjustType::ColorAdjustTypeDefault);

    GpImageAttributes* Handle() const { return FHandle; }

private:
    GpImageAttributes* FHandle = nullptr;
};

class TGPMatrix : public TGdiplusBase {
public:
    TGPMatrix(float M11, float M12, float M21, float M22, float DX, float DY);
    ~TGPMatrix() override;

    TGpStatus Shear(float AShearX, float AShearY, TGpMatrixOrder AOrder = TGpMatrixOrder::MatrixOrderPrepend);
    TGpStatus SetElements(float M11, float M12, float M21, float M22, float DX, float DY);

    GpMatrix* Handle() const { return FHandle; }

private:
    GpMatrix* FHandle = nullptr;
};

class TGPBrush : public TGdiplusBase {
public:
    ~TGPBrush() override;

    // A new brush on a GDI+ copy of this one, carrying the copy's status.
    virtual std::unique_ptr<TGPBrush> Clone();

    GpBrush* Handle() const { return FHandle; }

protected:
    TGPBrush() = default;

    GpBrush* FHandle = nullptr;
};

class TGPSolidBrush : public TGPBrush {
public:
    explicit TGPSolidBrush(TGpARGB AColor);
};

class TGPTextureBrush : public TGPBrush {
public:
    TGPTextureBrush(const TGPImage& AImage, TGpWrapMode AWrapMode);

    TGpStatus ScaleTransform(float SX, float SY, TGpMatrixOrder AOrder = TGpMatrixOrder::MatrixOrderPrepend);
    TGpStatus TranslateTransform(float DX, float DY, TGpMatrixOrder AOrder = TGpMatrixOrder::MatrixOrderPrepend);
};

// The stop lists of both gradient brushes: ACount colours and positions.
class TGPLinearGradientBrush : public TGPBrush {
public:
    // Tiled beyond its two points.
    TGPLinearGradientBrush(const TGpPointF& APoint1, const TGpPointF& APoint2, TGpARGB AColor1, TGpARGB AColor2);

    // InvalidParameter, nothing called, for no stops or no arrays.
    TGpStatus SetInterpolationColors(const TGpARGB* AColors, const float* APositions, std::int32_t ACount);
    TGpStatus SetWrapMode(TGpWrapMode AMode);
    TGpStatus ScaleTransform(float SX, float SY, TGpMatrixOrder AOrder = TGpMatrixOrder::MatrixOrderPrepend);
};

class TGPPathGradientBrush : public TGPBrush {
public:
    explicit TGPPathGradientBrush(const TGPGraphicsPath& APath);

    // InvalidParameter, nothing called, for no stops or no arrays.
    TGpStatus SetInterpolationColors(const TGpARGB* AColors, const float* APositions, std::int32_t ACount);
    TGpStatus SetWrapMode(TGpWrapMode AMode);
    TGpStatus SetTransform(const TGPMatrix& AMatrix);
    // The colours at the centre and all round the outline. A preset blend
    // takes their place; Wine's GDI+ paints only these, so the canvas sets
    // both as well.
    TGpStatus SetCenterColor(TGpARGB AColor);
    TGpStatus SetSurroundColor(TGpARGB AColor);
};

class TGPPen : public TGdiplusBase {
public:
    TGPPen(TGpARGB AColor, float AWidth = 1.0f, TGpUnit AUnit = TGpUnit::UnitWorld);
    TGPPen(const TGPBrush& ABrush, float AWidth = 1.0f, TGpUnit AUnit = TGpUnit::UnitWorld);
    ~TGPPen() override;

    TGpStatus SetWidth(float AWidth);
    TGpStatus SetLineCap(TGpLineCap AStart, TGpLineCap AEnd, TGpDashCap ADash);
    TGpStatus SetLineJoin(TGpLineJoin AJoin);
    TGpStatus SetDashStyle(TGpDashStyle AStyle);
    TGpStatus SetDashOffset(float AOffset);
    TGpStatus SetDashPattern(const float* ADashes, std::int32_t ACount);

    GpPen* Handle() const { return FHandle; }

private:
    GpPen* FHandle = nullptr;
};

class TGPStringFormat : public TGdiplusBase {
public:
    explicit TGPStringFormat(std::int32_t AFlags = 0, LANGID ALanguage = 0);
    ~TGPStringFormat() override;

    std::int32_t FormatFlags();   // 0 on failure
    TGpStatus SetFormatFlags(std::int32_t AFlags);
    TGpStatus SetAlignment(TGpStringAlignment AAlign);
    TGpStatus SetLineAlignment(TGpStringAlignment AAlign);
    TGpStatus SetMeasurableCharacterRanges(std::int32_t ACount, const TGpCharacterRange* ARanges);
    std::int32_t MeasurableCharacterRangeCount();   // 0 on failure

    GpStringFormat* Handle() const { return FHandle; }

private:
    GpStringFormat* FHandle = nullptr;
};

class TGPGraphicsPath : public TGdiplusBase {
public:
    explicit TGPGraphicsPath(TGpFillMode AFillMode = TGpFillMode::FillModeAlternate);
    ~TGPGraphicsPath() override;

    TGpStatus StartFigure();
    TGpStatus CloseFigure();
    TGpStatus AddLine(float X1, float Y1, float X2, float Y2);
    TGpStatus AddBezier(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4);
    TGpStatus AddEllipse(float X, float Y, float AWidth, float AHeight);
    TGpStatus AddString(const WideString& AText, const TGPFontFamily& AFamily, std::int32_t AStyle, float AEmSize,
                        const TGpRectF& ALayout, const TGPStringFormat& AFormat);
    std::int32_t PointCount();   // 0 on failure
    // Sizes the record's arrays to the path's points first, whatever they
    // held, so GDI+ never writes past them; OutOfMemory when they cannot be
    // made. A failure leaves the record empty.
    TGpStatus GetPathData(TPathData& AData);
    // Without a drawing surface; false on failure.
    bool IsVisible(float X, float Y);

    GpPath* Handle() const { return FHandle; }

private:
    GpPath* FHandle = nullptr;
};

class TGPGraphics : public TGdiplusBase {
public:
    explicit TGPGraphics(HDC ADC);
    // Draws into the image's pixels.
    explicit TGPGraphics(const TGPImage& AImage);
    ~TGPGraphics() override;

    TGpStatus SetCompositingMode(TGpCompositingMode AMode);
    TGpStatus SetSmoothingMode(TGpSmoothingMode AMode);
    TGpStatus SetPixelOffsetMode(TGpPixelOffsetMode AMode);
    TGpStatus SetTextRenderingHint(TGpTextRenderingHint AHint);
    TGpStatus SetTextContrast(std::uint32_t AContrast);
    TGpStatus SetInterpolationMode(TGpInterpolationMode AMode);

    TGpStatus SetTransform(const TGPMatrix& AMatrix);
    TGpStatus MultiplyTransform(const TGPMatrix& AMatrix, TGpMatrixOrder AOrder = TGpMatrixOrder::MatrixOrderPrepend);
    TGpStatus ScaleTransform(float SX, float SY, TGpMatrixOrder AOrder = TGpMatrixOrder::MatrixOrderPrepend);

    TGpStatus DrawLine(const TGPPen& APen, float X1, float Y1, float X2, float Y2);
    TGpStatus DrawBezier(const TGPPen& APen, float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4,
                         float Y4);
    TGpStatus DrawRectangle(const TGPPen& APen, const TGpRectF& ARect);
    TGpStatus DrawEllipse(const TGPPen& APen, const TGpRectF& ARect);
    TGpStatus DrawPath(const TGPPen& APen, const TGPGraphicsPath& APath);
    TGpStatus FillRectangle(const TGPBrush& ABrush, const TGpRectF& ARect);
    TGpStatus FillPath(const TGPBrush& ABrush, const TGPGraphicsPath& APath);
    TGpStatus DrawString(const WideString& AText, const TGPFont& AFont, const TGpRectF& ALayout,
                         const TGPStringFormat& AFormat, const TGPBrush& ABrush);
    // One region per measurable range of the format; InvalidParameter,
    // nothing called, for an empty list or a region that is none.
    TGpStatus MeasureCharacterRanges(const WideString& AText, const TGPFont& AFont, const TGpRectF& ALayout,
                                     const TGPStringFormat& AFormat, const std::vector<TGPRegion*>& ARegions);
    // The same for a format with one range, without a list.
    TGpStatus MeasureCharacterRange(const WideString& AText, const TGPFont& AFont, const TGpRectF& ALayout,
                                    const TGPStringFormat& AFormat, TGPRegion& ARegion);

    // Draws an image: at a point, into a float or an integer rectangle, or a
    // part of it (in AUnit) into a rectangle through optional attributes.
    TGpStatus DrawImage(const TGPImage& AImage, std::int32_t X, std::int32_t Y);
    TGpStatus DrawImage(const TGPImage& AImage, const TGpRectF& ADest);
    TGpStatus DrawImage(const TGPImage& AImage, const TGpRect& ADest);
    TGpStatus DrawImage(const TGPImage& AImage, const TGpRectF& ADest, float ASrcX, float ASrcY, float ASrcWidth,
                        float ASrcHeight, TGpUnit AUnit, const TGPImageAttributes* AAttributes = nullptr);

    TGpStatus SetClip(const TGpRectF& ARect, TGpCombineMode AMode = TGpCombineMode::CombineModeReplace);
    TGpStatus SetClip(const TGPRegion& ARegion, TGpCombineMode AMode = TGpCombineMode::CombineModeReplace);
    TGpStatus ResetClip();
    // The clip's bounds in world units (the world transform undone).
    TGpStatus GetClipBounds(TGpRectF& ARect) const;
    // The token to hand to Restore; 0 when saving failed.
    TGpGraphicsState Save();
    TGpStatus Restore(TGpGraphicsState AState);

    GpGraphics* Handle() const { return FHandle; }

private:
    GpGraphics* FHandle = nullptr;
};

// ---------------------------------------------------------------- [SECTION] Encoders

// The number of image encoders and the byte size of their descriptions.
TGpStatus GetImageEncodersSize(std::uint32_t& ACount, std::uint32_t& ASize);
// AEncoders must hold ASize bytes, as the size query gave.
TGpStatus GetImageEncoders(std::uint32_t ACount, std::uint32_t ASize, TGpImageCodecInfo* AEncoders);

// The index of the image encoder of that MIME type (compared exactly; the
// last match wins) with its class id; -1 when there is none.
std::int32_t GetEncoderClsid(const WideString& AMimeType, CLSID& AClsid);

// ---------------------------------------------------------------- [SECTION] Streams and pictures

// How an adapter holds its stream.
enum class TStreamOwnership : std::uint8_t { soReference, soOwned };

// A COM IStream over one of our streams, through which GDI+ reads and
// writes pictures. Reference-counted: it is destroyed when its last
// reference is released, and frees the stream then only when it owns it.
// No exception leaves it: every stream failure becomes a status.
class TMyStreamAdapter final : public IStream {
public:
    // Made with one reference, which the caller releases (or hands on).
    static TMyStreamAdapter* Create(TStream& AStream, TStreamOwnership AOwnership = TStreamOwnership::soReference);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID AIid, void** AObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE Read(void* ABuffer, ULONG ACount, ULONG* ARead) override;
    HRESULT STDMETHODCALLTYPE Write(const void* ABuffer, ULONG ACount, ULONG* AWritten) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER AMove, DWORD AOrigin, ULARGE_INTEGER* APosition) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER ASize) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* ATarget, ULARGE_INTEGER ACount, ULARGE_INTEGER* ARead,
                                     ULARGE_INTEGER* AWritten) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD AFlags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER AOffset, ULARGE_INTEGER ACount, DWORD AType) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER AOffset, ULARGE_INTEGER ACount, DWORD AType) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* AStat, DWORD AFlags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream** AStream) override;

private:
    TMyStreamAdapter(TStream& AStream, TStreamOwnership AOwnership) : FStream(AStream), FOwnership(AOwnership) {}
    ~TMyStreamAdapter();

    TStream& FStream;
    TStreamOwnership FOwnership;
    ULONG FReferences = 1;
};

// Holds one reference of an adapter and releases it at the end of a scope.
class TStreamAdapterRef {
public:
    explicit TStreamAdapterRef(TStream& AStream) : FAdapter(TMyStreamAdapter::Create(AStream)) {}
    ~TStreamAdapterRef() { FAdapter->Release(); }
    TStreamAdapterRef(const TStreamAdapterRef&) = delete;
    TStreamAdapterRef& operator=(const TStreamAdapterRef&) = delete;
    IStream* Get() const { return FAdapter; }

private:
    TMyStreamAdapter* FAdapter;
};
