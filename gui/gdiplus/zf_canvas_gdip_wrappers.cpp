// zf_canvas_gdip_wrappers.cpp - the wrapper classes over GDI+'s objects.
//
// [SECTION] Base
// [SECTION] Regions and fonts
// [SECTION] Images
// [SECTION] Matrices, brushes and pens
// [SECTION] Text layout and paths
// [SECTION] Drawing surface
// [SECTION] Encoders
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "gui/gdiplus/zf_canvas_gdip_internal.h"

#include <new>

using E = TGdipEntryPoints;

namespace {

// Owned by the unit from its first request until FreeGDIP. A plain pointer:
// nothing may call GDI+ from the destructors run at process exit.
TGPFontFamily* GGenericSansSerif = nullptr;

// Both gradient kinds take their stop list alike; an empty list or missing
// arrays never reach GDI+.
template <typename TFunction>
TGpStatus PresetBlend(TFunction E::*AEntry, GpBrush* ABrush, const TGpARGB* AColors, const float* APositions,
                      std::int32_t ACount)
{
    // A count of 0 or below, or a null array, gives InvalidParameter here, and the calling brush
    // method records it through SetStatus. A count of 1 passes this check, so any stricter demand
    // on the stops is left to GDI+.
    if (ACount <= 0 || !AColors || !APositions) return TGpStatus::InvalidParameter;
    return GdipCall(AEntry, ABrush, AColors, APositions, static_cast<INT>(ACount));
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Base

TGpStatus TGdiplusBase::SetStatus(TGpStatus AStatus)
{
    // Only failures are stored, so FLastStatus holds the latest failure and a later Ok does not
    // wipe it. After the results InvalidParameter, Ok, Ok it still reads InvalidParameter. To
    // learn how one particular call went, use the returned value, which is passed through
    // unchanged.
    if (AStatus != TGpStatus::Ok) FLastStatus = AStatus;
    return AStatus;
}

// A handle belongs to the GDI+ run it was made in and means nothing once that run has ended.
// Checking GDIPStarted alone would miss a shutdown followed by a new start: with a stored number
// of 1 and a current number of 2, GDI+ is running but the handle is stale. Each destructor here
// asks this before it frees its handle.
bool TGdiplusBase::OwnObjectAlive() const { return GDIPStarted() && FRunNumber == GdipRunNumber(); }

// ---------------------------------------------------------------- [SECTION] Regions and fonts

TGPRegion::TGPRegion() { SetCreateStatus(GdipCall(&E::GdipCreateRegion, &FHandle)); }

TGPRegion::TGPRegion(const TGPGraphicsPath& APath)
{
    SetCreateStatus(GdipCall(&E::GdipCreateRegionPath, APath.Handle(), &FHandle));
}

TGPRegion::~TGPRegion()
{
    // The handle is null when creation failed, and stale when GDI+ has been shut down since. Both
    // cases skip the delete, so the wrapper itself can still be destroyed after GDI+ has stopped.
    // The other destructors follow the same pattern.
    if (FHandle && OwnObjectAlive()) GdipCall(&E::GdipDeleteRegion, FHandle);
}

TGpStatus TGPRegion::MakeEmpty() { return SetStatus(GdipCall(&E::GdipSetEmpty, FHandle)); }

TGpStatus TGPRegion::Union(const TGpRectF& ARect)
{
    return SetStatus(GdipCall(&E::GdipCombineRegionRect, FHandle, &ARect, TGpCombineMode::CombineModeUnion));
}

// The bounds are worked out for a given drawing surface, because its transform and units decide
// how the region maps. Pass the surface the region was measured or drawn on.
TGpStatus TGPRegion::GetBounds(TGpRectF& ARect, const TGPGraphics& AGraphics)
{
    return SetStatus(GdipCall(&E::GdipGetRegionBounds, FHandle, AGraphics.Handle(), &ARect));
}

TGPPrivateFontCollection::TGPPrivateFontCollection()
{
    SetCollectionStatus(GdipCall(&E::GdipNewPrivateFontCollection, &FHandle));
}

TGPPrivateFontCollection::~TGPPrivateFontCollection()
{
    // Unlike the other delete entries here, this one takes the address of the handle and not the
    // handle itself.
    if (FHandle && OwnObjectAlive()) GdipCall(&E::GdipDeletePrivateFontCollection, &FHandle);
}

// ALength is the size of the font data in bytes. The font becomes reachable by name only through a
// TGPFontFamily that is given this collection.
TGpStatus TGPPrivateFontCollection::AddMemoryFont(const void* AMemory, std::int32_t ALength)
{
    return SetCollectionStatus(GdipCall(&E::GdipPrivateAddMemoryFont, FHandle, AMemory, ALength));
}

// Without a collection the null handle makes GDI+ search the installed fonts. With one, only the
// fonts of that collection are searched, so a privately added font is not found unless its
// collection is passed.
TGPFontFamily::TGPFontFamily(const WideString& AName, const TGPFontCollection* ACollection)
{
    SetCreateStatus(GdipCall(&E::GdipCreateFontFamilyFromName, WinStr(AName),
                             ACollection ? ACollection->Handle() : nullptr, &FHandle));
}

// Takes over a handle that GDI+ has already returned, along with the status of that call. The new
// object owns the handle and its destructor deletes it, so the caller must not delete it as well.
TGPFontFamily::TGPFontFamily(GpFontFamily* AHandle, TGpStatus AStatus) : FHandle(AHandle) { SetCreateStatus(AStatus); }

TGPFontFamily::~TGPFontFamily()
{
    if (FHandle && OwnObjectAlive()) GdipCall(&E::GdipDeleteFontFamily, FHandle);
}

bool TGPFontFamily::IsStyleAvailable(std::int32_t AStyle)
{
    BOOL available = FALSE;
    // False means either that the family lacks the style or that the query failed. Only the
    // failure is recorded through SetStatus.
    if (SetStatus(GdipCall(&E::GdipIsStyleAvailable, FHandle, AStyle, &available)) != TGpStatus::Ok) return false;
    return available != FALSE;
}

std::unique_ptr<TGPFontFamily> TGPFontFamily::Clone()
{
    GpFontFamily* copy = nullptr;
    const TGpStatus status = GdipCall(&E::GdipCloneFontFamily, FHandle, &copy);
    // A failed clone still yields an object, never a null pointer: it carries a null handle and
    // the failing status. The copy variable is used only on Ok, so a value left behind by a failed
    // call is not taken for a handle.
    return std::unique_ptr<TGPFontFamily>(new TGPFontFamily(status == TGpStatus::Ok ? copy : nullptr, status));
}

TGPFontFamily* TGPFontFamily::GenericSansSerif()
{
    // The family is requested once and then shared, so callers get a borrowed pointer and must not
    // delete it. A failed request is kept too: the same wrapper with its null handle is returned
    // until FreeGenericSansSerif runs.
    if (!GGenericSansSerif) {
        GpFontFamily* family = nullptr;
        const TGpStatus status = GdipCall(&E::GdipGetGenericFontFamilySansSerif, &family);
        GGenericSansSerif = new TGPFontFamily(status == TGpStatus::Ok ? family : nullptr, status);
    }
    return GGenericSansSerif;
}

// Must run while GDI+ is still started, otherwise the wrapper's destructor skips the native
// delete. Every pointer handed out by GenericSansSerif dangles afterwards.
void FreeGenericSansSerif()
{
    delete GGenericSansSerif;
    // Clearing the pointer makes a second call harmless and lets the next GenericSansSerif build a
    // new wrapper for the next run.
    GGenericSansSerif = nullptr;
}

// AUnit says how AEmSize is read: a size of 12 in points and a size of 12 in pixels give different
// fonts on most surfaces.
TGPFont::TGPFont(const TGPFontFamily& AFamily, float AEmSize, std::int32_t AStyle, TGpUnit AUnit)
{
    SetCreateStatus(GdipCall(&E::GdipCreateFont, AFamily.Handle(), AEmSize, AStyle, AUnit, &FHandle));
}

TGPFont::~TGPFont()
{
    if (FHandle && OwnObjectAlive()) GdipCall(&E::GdipDeleteFont, FHandle);
}

// ---------------------------------------------------------------- [SECTION] Images

TGPImage::TGPImage(IStream* AStream, bool AUseEmbeddedColorManagement)
{
    // The ICM entry applies the colour profile embedded in the image, the plain one ignores it.
    // GDI+ may put off decoding, so the stream's content should stay intact for as long as the
    // image is in use.
    SetCreateStatus(AUseEmbeddedColorManagement ? GdipCall(&E::GdipLoadImageFromStreamICM, AStream, &FHandle)
                                                : GdipCall(&E::GdipLoadImageFromStream, AStream, &FHandle));
}

TGPImage::TGPImage(GpImage* AHandle, TGpStatus AStatus) : FHandle(AHandle) { SetCreateStatus(AStatus); }

TGPImage::~TGPImage()
{
    if (FHandle && OwnObjectAlive()) GdipCall(&E::GdipDisposeImage, FHandle);
}

// Returns 0 when the query fails, so a caller that divides by the size has to test for 0 first.
// Height and the two resolution getters behave alike.
std::uint32_t TGPImage::Width()
{
    UINT value = 0;
    return SetStatus(GdipCall(&E::GdipGetImageWidth, FHandle, &value)) == TGpStatus::Ok ? value : 0;
}

std::uint32_t TGPImage::Height()
{
    UINT value = 0;
    return SetStatus(GdipCall(&E::GdipGetImageHeight, FHandle, &value)) == TGpStatus::Ok ? value : 0;
}

float TGPImage::HorizontalResolution()
{
    float value = 0;
    return SetStatus(GdipCall(&E::GdipGetImageHorizontalResolution, FHandle, &value)) == TGpStatus::Ok ? value : 0;
}

float TGPImage::VerticalResolution()
{
    float value = 0;
    return SetStatus(GdipCall(&E::GdipGetImageVerticalResolution, FHandle, &value)) == TGpStatus::Ok ? value : 0;
}

std::unique_ptr<TGPImage> TGPImage::GetThumbnailImage(std::uint32_t AWidth, std::uint32_t AHeight)
{
    GpImage* thumb = nullptr;
    // Passing 0 for both sizes lets GDI+ choose the thumbnail size. The two nulls mean that there
    // is no abort callback and no data for it.
    const TGpStatus status = GdipCall(&E::GdipGetImageThumbnail, FHandle, AWidth, AHeight, &thumb,
                                      static_cast<TGpAbortProc>(nullptr), static_cast<void*>(nullptr));
    if (status != TGpStatus::Ok) thumb = nullptr;
    // The thumbnail already exists at this point, so a throwing allocation would lose it. With
    // nothrow a failed allocation can be seen, the native image is disposed by hand, and the
    // caller gets a null pointer. A failed GDI+ call differs: it gives a real object with a null
    // handle and the status.
    TGPImage* image = new (std::nothrow) TGPImage(thumb, status);
    if (!image && thumb) GdipCall(&E::GdipDisposeImage, thumb);
    return std::unique_ptr<TGPImage>(image);
}

// Changes the image in place. After a quarter turn Width and Height trade values, so a 640 by 480
// image reports 480 by 640 and sizes read earlier are out of date.
TGpStatus TGPImage::RotateFlip(TGpRotateFlipType AType)
{
    return SetStatus(GdipCall(&E::GdipImageRotateFlip, FHandle, AType));
}

// AEncoder is the class identifier of an encoder, as listed by GetImageEncoders, and decides the
// file format; the extension in AFileName does not. AParams may be null, which leaves the encoder
// at its defaults.
TGpStatus TGPImage::Save(const WideString& AFileName, const CLSID& AEncoder, const TGpEncoderParameters* AParams)
{
    return SetStatus(GdipCall(&E::GdipSaveImageToFile, FHandle, WinStr(AFileName), &AEncoder, AParams));
}

TGpStatus TGPImage::Save(IStream* AStream, const CLSID& AEncoder, const TGpEncoderParameters* AParams)
{
    return SetStatus(GdipCall(&E::GdipSaveImageToStream, FHandle, AStream, &AEncoder, AParams));
}

TGPBitmap::TGPBitmap(IStream* AStream, bool AUseEmbeddedColorManagement)
{
    SetCreateStatus(AUseEmbeddedColorManagement ? GdipCall(&E::GdipCreateBitmapFromStreamICM, AStream, &FHandle)
                                                : GdipCall(&E::GdipCreateBitmapFromStream, AStream, &FHandle));
}

// When AScan0 is given, GDI+ draws straight into the caller's memory and does not free it, so the
// buffer must outlive the bitmap. AStride is the distance in bytes from one row to the next, not
// the width in pixels.
TGPBitmap::TGPBitmap(std::int32_t AWidth, std::int32_t AHeight, std::int32_t AStride, TGpPixelFormat AFormat,
                     std::uint8_t* AScan0)
{
    SetCreateStatus(GdipCall(&E::GdipCreateBitmapFromScan0, AWidth, AHeight, AStride, AFormat,
                             reinterpret_cast<BYTE*>(AScan0), &FHandle));
}

TGPBitmap::TGPBitmap(std::int32_t AWidth, std::int32_t AHeight, TGpPixelFormat AFormat)
    : TGPBitmap(AWidth, AHeight, 0, AFormat, nullptr)
{
}

// On success AData describes the locked pixels: their address, stride and format. Keep that same
// record and hand it to UnlockBits, which ends the lock and, for a write lock, brings changes back
// into the bitmap. The address must not be used after that.
TGpStatus TGPBitmap::LockBits(const TGpRect& ARect, std::uint32_t AFlags, TGpPixelFormat AFormat,
                              TGpBitmapData& AData)
{
    return SetStatus(GdipCall(&E::GdipBitmapLockBits, FHandle, &ARect, static_cast<UINT>(AFlags), AFormat, &AData));
}

TGpStatus TGPBitmap::UnlockBits(TGpBitmapData& AData)
{
    return SetStatus(GdipCall(&E::GdipBitmapUnlockBits, FHandle, &AData));
}

// Changes only the stored dots per inch, not the pixels. It matters for drawing without a target
// size, where GDI+ derives the drawn size from the resolution.
TGpStatus TGPBitmap::SetResolution(float AXDpi, float AYDpi)
{
    return SetStatus(GdipCall(&E::GdipBitmapSetResolution, FHandle, AXDpi, AYDpi));
}

TGPImageAttributes::TGPImageAttributes() { SetCreateStatus(GdipCall(&E::GdipCreateImageAttributes, &FHandle)); }

TGPImageAttributes::~TGPImageAttributes()
{
    if (FHandle && OwnObjectAlive()) GdipCall(&E::GdipDisposeImageAttributes, FHandle);
}

TGpStatus TGPImageAttributes::SetColorMatrix(const TGpColorMatrix& AMatrix, TGpColorMatrixFlags AFlags,
                                             TGpColorAdjustType AType)
{
    // TRUE switches the adjustment on for the given type. The null stands for the separate grey
    // matrix, which is not supplied, so AMatrix is the only one in play.
    return SetStatus(GdipCall(&E::GdipSetImageAttributesColorMatrix, FHandle, AType, TRUE, &AMatrix,
                              static_cast<const TGpColorMatrix*>(nullptr), AFlags));
}

// ---------------------------------------------------------------- [SECTION] Matrices, brushes and pens

TGPMatrix::TGPMatrix(float M11, float M12, float M21, float M22, float DX, float DY)
{
    SetCreateStatus(GdipCall(&E::GdipCreateMatrix2, M11, M12, M21, M22, DX, DY, &FHandle));
}

TGPMatrix::~TGPMatrix()
{
    if (FHandle && OwnObjectAlive()) GdipCall(&E::GdipDeleteMatrix, FHandle);
}

// AOrder decides whether the shear acts before the existing transform (prepend) or after it
// (append). The two differ as soon as the matrix already scales, rotates or moves. The other
// methods with a TGpMatrixOrder follow the same rule.
TGpStatus TGPMatrix::Shear(float AShearX, float AShearY, TGpMatrixOrder AOrder)
{
    return SetStatus(GdipCall(&E::GdipShearMatrix, FHandle, AShearX, AShearY, AOrder));
}

// Replaces all six elements, so whatever Shear had built up is gone.
TGpStatus TGPMatrix::SetElements(float M11, float M12, float M21, float M22, float DX, float DY)
{
    return SetStatus(GdipCall(&E::GdipSetMatrixElements, FHandle, M11, M12, M21, M22, DX, DY));
}

TGPBrush::~TGPBrush()
{
    if (FHandle && OwnObjectAlive()) GdipCall(&E::GdipDeleteBrush, FHandle);
}

std::unique_ptr<TGPBrush> TGPBrush::Clone()
{
    // The wrapper is made first and GDI+ writes the copy straight into its handle, so the new
    // handle has an owner from the start. The result is a plain TGPBrush even for a gradient or
    // texture brush: it paints like the source but lacks the setters of the derived class.
    std::unique_ptr<TGPBrush> copy(new TGPBrush());
    copy->SetCreateStatus(GdipCall(&E::GdipCloneBrush, FHandle, &copy->FHandle));
    return copy;
}

TGPSolidBrush::TGPSolidBrush(TGpARGB AColor) { SetCreateStatus(GdipCall(&E::GdipCreateSolidFill, AColor, &FHandle)); }

TGPTextureBrush::TGPTextureBrush(const TGPImage& AImage, TGpWrapMode AWrapMode)
{
    SetCreateStatus(GdipCall(&E::GdipCreateTexture, AImage.Handle(), AWrapMode, &FHandle));
}

TGpStatus TGPTextureBrush::ScaleTransform(float SX, float SY, TGpMatrixOrder AOrder)
{
    return SetStatus(GdipCall(&E::GdipScaleTextureTransform, FHandle, SX, SY, AOrder));
}

TGpStatus TGPTextureBrush::TranslateTransform(float DX, float DY, TGpMatrixOrder AOrder)
{
    return SetStatus(GdipCall(&E::GdipTranslateTextureTransform, FHandle, DX, DY, AOrder));
}

TGPLinearGradientBrush::TGPLinearGradientBrush(const TGpPointF& APoint1, const TGpPointF& APoint2, TGpARGB AColor1,
                                               TGpARGB AColor2)
{
    // The brush starts out tiling, so the gradient repeats beyond the two points until SetWrapMode
    // chooses otherwise.
    SetCreateStatus(GdipCall(&E::GdipCreateLineBrush, &APoint1, &APoint2, AColor1, AColor2,
                             TGpWrapMode::WrapModeTile, &FHandle));
}

// The stops replace the two colours given to the constructor. Positions are fractions of the way
// from the first point to the second, so 0.5 is the middle.
TGpStatus TGPLinearGradientBrush::SetInterpolationColors(const TGpARGB* AColors, const float* APositions,
                                                         std::int32_t ACount)
{
    return SetStatus(PresetBlend(&E::GdipSetLinePresetBlend, FHandle, AColors, APositions, ACount));
}

TGpStatus TGPLinearGradientBrush::SetWrapMode(TGpWrapMode AMode)
{
    return SetStatus(GdipCall(&E::GdipSetLineWrapMode, FHandle, AMode));
}

TGpStatus TGPLinearGradientBrush::ScaleTransform(float SX, float SY, TGpMatrixOrder AOrder)
{
    return SetStatus(GdipCall(&E::GdipScaleLineTransform, FHandle, SX, SY, AOrder));
}

TGPPathGradientBrush::TGPPathGradientBrush(const TGPGraphicsPath& APath)
{
    SetCreateStatus(GdipCall(&E::GdipCreatePathGradientFromPath, static_cast<const GpPath*>(APath.Handle()), &FHandle));
}

// Positions run from the path's edge at 0 to its centre at 1, so a stop list written from the
// centre outwards has to be reversed.
TGpStatus TGPPathGradientBrush::SetInterpolationColors(const TGpARGB* AColors, const float* APositions,
                                                       std::int32_t ACount)
{
    return SetStatus(PresetBlend(&E::GdipSetPathGradientPresetBlend, FHandle, AColors, APositions, ACount));
}

TGpStatus TGPPathGradientBrush::SetWrapMode(TGpWrapMode AMode)
{
    return SetStatus(GdipCall(&E::GdipSetPathGradientWrapMode, FHandle, AMode));
}

TGpStatus TGPPathGradientBrush::SetTransform(const TGPMatrix& AMatrix)
{
    return SetStatus(GdipCall(&E::GdipSetPathGradientTransform, FHandle, AMatrix.Handle()));
}

TGpStatus TGPPathGradientBrush::SetCenterColor(TGpARGB AColor)
{
    return SetStatus(GdipCall(&E::GdipSetPathGradientCenterColor, FHandle, AColor));
}

TGpStatus TGPPathGradientBrush::SetSurroundColor(TGpARGB AColor)
{
    // GDI+ takes the count by address and writes back how many colours it used, which is why it
    // needs a variable. A single colour serves the whole boundary.
    INT count = 1;
    return SetStatus(GdipCall(&E::GdipSetPathGradientSurroundColorsWithCount, FHandle, &AColor, &count));
}

TGPPen::TGPPen(TGpARGB AColor, float AWidth, TGpUnit AUnit)
{
    SetCreateStatus(GdipCall(&E::GdipCreatePen1, AColor, AWidth, AUnit, &FHandle));
}

TGPPen::TGPPen(const TGPBrush& ABrush, float AWidth, TGpUnit AUnit)
{
    SetCreateStatus(GdipCall(&E::GdipCreatePen2, ABrush.Handle(), AWidth, AUnit, &FHandle));
}

TGPPen::~TGPPen()
{
    if (FHandle && OwnObjectAlive()) GdipCall(&E::GdipDeletePen, FHandle);
}

TGpStatus TGPPen::SetWidth(float AWidth) { return SetStatus(GdipCall(&E::GdipSetPenWidth, FHandle, AWidth)); }

// All three caps are set in one call, so a caller that wants to change one must pass the current
// values of the other two.
TGpStatus TGPPen::SetLineCap(TGpLineCap AStart, TGpLineCap AEnd, TGpDashCap ADash)
{
    return SetStatus(GdipCall(&E::GdipSetPenLineCap197819, FHandle, AStart, AEnd, ADash));
}

TGpStatus TGPPen::SetLineJoin(TGpLineJoin AJoin) { return SetStatus(GdipCall(&E::GdipSetPenLineJoin, FHandle, AJoin)); }

TGpStatus TGPPen::SetDashStyle(TGpDashStyle AStyle)
{
    return SetStatus(GdipCall(&E::GdipSetPenDashStyle, FHandle, AStyle));
}

// The offset counts in pen widths, as the dash pattern does: 1.5 on a pen of width 4 shifts the
// pattern by 6 units.
TGpStatus TGPPen::SetDashOffset(float AOffset)
{
    return SetStatus(GdipCall(&E::GdipSetPenDashOffset, FHandle, AOffset));
}

// Entries alternate between dash and gap lengths and are multiplied by the pen width. The pattern
// 3, 1 on a pen of width 2 draws dashes of 6 units with gaps of 2, so changing the width rescales
// the pattern.
TGpStatus TGPPen::SetDashPattern(const float* ADashes, std::int32_t ACount)
{
    return SetStatus(GdipCall(&E::GdipSetPenDashArray, FHandle, ADashes, ACount));
}

// ---------------------------------------------------------------- [SECTION] Text layout and paths

TGPStringFormat::TGPStringFormat(std::int32_t AFlags, LANGID ALanguage)
{
    SetCreateStatus(GdipCall(&E::GdipCreateStringFormat, AFlags, ALanguage, &FHandle));
}

TGPStringFormat::~TGPStringFormat()
{
    if (FHandle && OwnObjectAlive()) GdipCall(&E::GdipDeleteStringFormat, FHandle);
}

// A result of 0 can mean no flags or a failed query.
std::int32_t TGPStringFormat::FormatFlags()
{
    INT flags = 0;
    return SetStatus(GdipCall(&E::GdipGetStringFormatFlags, static_cast<const GpStringFormat*>(FHandle), &flags)) ==
                   TGpStatus::Ok
               ? flags
               : 0;
}

// Replaces the whole set. To add one flag, combine it with the result of FormatFlags first, or the
// flags already set are lost.
TGpStatus TGPStringFormat::SetFormatFlags(std::int32_t AFlags)
{
    return SetStatus(GdipCall(&E::GdipSetStringFormatFlags, FHandle, AFlags));
}

TGpStatus TGPStringFormat::SetAlignment(TGpStringAlignment AAlign)
{
    return SetStatus(GdipCall(&E::GdipSetStringFormatAlign, FHandle, AAlign));
}

TGpStatus TGPStringFormat::SetLineAlignment(TGpStringAlignment AAlign)
{
    return SetStatus(GdipCall(&E::GdipSetStringFormatLineAlign, FHandle, AAlign));
}

// Stores the ranges that TGPGraphics measures later, so this call must come before
// MeasureCharacterRanges or MeasureCharacterRange with the same format. Each range is a start and
// a length in characters.
TGpStatus TGPStringFormat::SetMeasurableCharacterRanges(std::int32_t ACount, const TGpCharacterRange* ARanges)
{
    return SetStatus(GdipCall(&E::GdipSetStringFormatMeasurableCharacterRanges, FHandle, ACount, ARanges));
}

std::int32_t TGPStringFormat::MeasurableCharacterRangeCount()
{
    INT count = 0;
    return SetStatus(GdipCall(&E::GdipGetStringFormatMeasurableCharacterRangeCount,
                              static_cast<const GpStringFormat*>(FHandle), &count)) == TGpStatus::Ok
               ? count
               : 0;
}

TGPGraphicsPath::TGPGraphicsPath(TGpFillMode AFillMode)
{
    SetCreateStatus(GdipCall(&E::GdipCreatePath, AFillMode, &FHandle));
}

TGPGraphicsPath::~TGPGraphicsPath()
{
    if (FHandle && OwnObjectAlive()) GdipCall(&E::GdipDeletePath, FHandle);
}

// StartFigure begins a new figure and leaves the previous one open. CloseFigure joins the current
// figure's last point to its first. Without either, the next line or curve is connected to the end
// of the last one.
TGpStatus TGPGraphicsPath::StartFigure() { return SetStatus(GdipCall(&E::GdipStartPathFigure, FHandle)); }
TGpStatus TGPGraphicsPath::CloseFigure() { return SetStatus(GdipCall(&E::GdipClosePathFigure, FHandle)); }

TGpStatus TGPGraphicsPath::AddLine(float X1, float Y1, float X2, float Y2)
{
    return SetStatus(GdipCall(&E::GdipAddPathLine, FHandle, X1, Y1, X2, Y2));
}

// The first and fourth points are the ends of the curve, the second and third are its control
// points.
TGpStatus TGPGraphicsPath::AddBezier(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4, float Y4)
{
    return SetStatus(GdipCall(&E::GdipAddPathBezier, FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}

// X and Y are the top left corner of the bounding rectangle, not the centre. An ellipse centred on
// (50, 50) with radius 20 needs 30, 30, 40, 40.
TGpStatus TGPGraphicsPath::AddEllipse(float X, float Y, float AWidth, float AHeight)
{
    return SetStatus(GdipCall(&E::GdipAddPathEllipse, FHandle, X, Y, AWidth, AHeight));
}

// Adds the glyph outlines as figures, so no TGPFont is involved: family, style and em size come in
// separately. The length is passed explicitly, so GDI+ does not have to look for a terminator.
TGpStatus TGPGraphicsPath::AddString(const WideString& AText, const TGPFontFamily& AFamily, std::int32_t AStyle,
                                     float AEmSize, const TGpRectF& ALayout, const TGPStringFormat& AFormat)
{
    return SetStatus(GdipCall(&E::GdipAddPathString, FHandle, WinStr(AText), static_cast<INT>(AText.size()),
                              static_cast<const GpFontFamily*>(AFamily.Handle()), AStyle, AEmSize, &ALayout,
                              static_cast<const GpStringFormat*>(AFormat.Handle())));
}

std::int32_t TGPGraphicsPath::PointCount()
{
    INT count = 0;
    return SetStatus(GdipCall(&E::GdipGetPointCount, FHandle, &count)) == TGpStatus::Ok ? count : 0;
}

TGpStatus TGPGraphicsPath::GetPathData(TPathData& AData)
{
    // GDI+ copies as many points as the record's count says into the record's
    // arrays, so the arrays are always made to the path's own count.
    const auto clear = [&AData] {
        AData.Count = 0;
        AData.Points.clear();
        AData.Types.clear();
    };
    INT count = 0;
    const TGpStatus countStatus = SetStatus(GdipCall(&E::GdipGetPointCount, FHandle, &count));
    // An empty path is no error: the record is emptied and Ok is returned. A failed count query
    // takes the same way out but returns its failure, so callers have to check the status to tell
    // the two apart.
    if (countStatus != TGpStatus::Ok || count <= 0) {
        clear();
        return countStatus;
    }
    // If the second resize throws, the first array has already grown. Clearing both brings the
    // record back to empty, and the exception becomes an OutOfMemory status like any other
    // failure.
    try {
        AData.Points.resize(static_cast<size_t>(count));
        AData.Types.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        clear();
        return SetStatus(TGpStatus::OutOfMemory);
    }
    // The record only borrows the vectors' storage, so neither may be resized until
    // GdipGetPathData returns. For a new path holding one Bezier curve the count is 4: four points
    // and four type bytes.
    TGpPathDataRecord record{count, AData.Points.data(), AData.Types.data()};
    const TGpStatus status = SetStatus(GdipCall(&E::GdipGetPathData, FHandle, &record));
    if (status != TGpStatus::Ok) {
        clear();
        return status;
    }
    // The count is set last, once both arrays are filled, so on return it matches their sizes: all
    // equal on success, all zero on failure.
    AData.Count = count;
    return status;
}

bool TGPGraphicsPath::IsVisible(float X, float Y)
{
    BOOL inside = FALSE;
    // With no graphics object the point is tested in the path's own coordinates, with no surface
    // transform applied. The test covers the filled area, not a pen's outline, and a failed call
    // counts as outside.
    if (SetStatus(GdipCall(&E::GdipIsVisiblePathPoint, FHandle, X, Y, static_cast<GpGraphics*>(nullptr), &inside)) !=
        TGpStatus::Ok)
        return false;
    return inside != FALSE;
}

// ---------------------------------------------------------------- [SECTION] Drawing surface

TGPGraphics::TGPGraphics(HDC ADC) { SetCreateStatus(GdipCall(&E::GdipCreateFromHDC, ADC, &FHandle)); }

// Drawing on this surface changes the image itself, so the image must stay alive for as long as
// the surface does.
TGPGraphics::TGPGraphics(const TGPImage& AImage)
{
    SetCreateStatus(GdipCall(&E::GdipGetImageGraphicsContext, AImage.Handle(), &FHandle));
}

TGPGraphics::~TGPGraphics()
{
    if (FHandle && OwnObjectAlive()) GdipCall(&E::GdipDeleteGraphics, FHandle);
}

TGpStatus TGPGraphics::SetCompositingMode(TGpCompositingMode AMode)
{
    return SetStatus(GdipCall(&E::GdipSetCompositingMode, FHandle, AMode));
}

TGpStatus TGPGraphics::SetSmoothingMode(TGpSmoothingMode AMode)
{
    return SetStatus(GdipCall(&E::GdipSetSmoothingMode, FHandle, AMode));
}

TGpStatus TGPGraphics::SetPixelOffsetMode(TGpPixelOffsetMode AMode)
{
    return SetStatus(GdipCall(&E::GdipSetPixelOffsetMode, FHandle, AMode));
}

TGpStatus TGPGraphics::SetTextRenderingHint(TGpTextRenderingHint AHint)
{
    return SetStatus(GdipCall(&E::GdipSetTextRenderingHint, FHandle, AHint));
}

TGpStatus TGPGraphics::SetTextContrast(std::uint32_t AContrast)
{
    return SetStatus(GdipCall(&E::GdipSetTextContrast, FHandle, static_cast<UINT>(AContrast)));
}

TGpStatus TGPGraphics::SetInterpolationMode(TGpInterpolationMode AMode)
{
    return SetStatus(GdipCall(&E::GdipSetInterpolationMode, FHandle, AMode));
}

// Replaces the world transform, while MultiplyTransform and ScaleTransform combine with what is
// already there. Use Save and Restore around temporary changes.
TGpStatus TGPGraphics::SetTransform(const TGPMatrix& AMatrix)
{
    return SetStatus(GdipCall(&E::GdipSetWorldTransform, FHandle, AMatrix.Handle()));
}

TGpStatus TGPGraphics::MultiplyTransform(const TGPMatrix& AMatrix, TGpMatrixOrder AOrder)
{
    return SetStatus(
        GdipCall(&E::GdipMultiplyWorldTransform, FHandle, static_cast<const GpMatrix*>(AMatrix.Handle()), AOrder));
}

TGpStatus TGPGraphics::ScaleTransform(float SX, float SY, TGpMatrixOrder AOrder)
{
    return SetStatus(GdipCall(&E::GdipScaleWorldTransform, FHandle, SX, SY, AOrder));
}

TGpStatus TGPGraphics::DrawLine(const TGPPen& APen, float X1, float Y1, float X2, float Y2)
{
    return SetStatus(GdipCall(&E::GdipDrawLine, FHandle, APen.Handle(), X1, Y1, X2, Y2));
}

TGpStatus TGPGraphics::DrawBezier(const TGPPen& APen, float X1, float Y1, float X2, float Y2, float X3, float Y3,
                                  float X4, float Y4)
{
    return SetStatus(GdipCall(&E::GdipDrawBezier, FHandle, APen.Handle(), X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}

TGpStatus TGPGraphics::DrawRectangle(const TGPPen& APen, const TGpRectF& ARect)
{
    return SetStatus(
        GdipCall(&E::GdipDrawRectangle, FHandle, APen.Handle(), ARect.X, ARect.Y, ARect.Width, ARect.Height));
}

TGpStatus TGPGraphics::DrawEllipse(const TGPPen& APen, const TGpRectF& ARect)
{
    return SetStatus(
        GdipCall(&E::GdipDrawEllipse, FHandle, APen.Handle(), ARect.X, ARect.Y, ARect.Width, ARect.Height));
}

TGpStatus TGPGraphics::DrawPath(const TGPPen& APen, const TGPGraphicsPath& APath)
{
    return SetStatus(GdipCall(&E::GdipDrawPath, FHandle, APen.Handle(), APath.Handle()));
}

TGpStatus TGPGraphics::FillRectangle(const TGPBrush& ABrush, const TGpRectF& ARect)
{
    return SetStatus(
        GdipCall(&E::GdipFillRectangle, FHandle, ABrush.Handle(), ARect.X, ARect.Y, ARect.Width, ARect.Height));
}

TGpStatus TGPGraphics::FillPath(const TGPBrush& ABrush, const TGPGraphicsPath& APath)
{
    return SetStatus(GdipCall(&E::GdipFillPath, FHandle, ABrush.Handle(), APath.Handle()));
}

TGpStatus TGPGraphics::DrawString(const WideString& AText, const TGPFont& AFont, const TGpRectF& ALayout,
                                  const TGPStringFormat& AFormat, const TGPBrush& ABrush)
{
    return SetStatus(GdipCall(&E::GdipDrawString, FHandle, WinStr(AText), static_cast<INT>(AText.size()),
                              static_cast<const GpFont*>(AFont.Handle()), &ALayout,
                              static_cast<const GpStringFormat*>(AFormat.Handle()),
                              static_cast<const GpBrush*>(ABrush.Handle())));
}

// Writes one region for each range stored in AFormat by SetMeasurableCharacterRanges, in the same
// order. Three ranges therefore need three regions in ARegions, and their previous content is
// replaced. The regions stay the caller's property.
TGpStatus TGPGraphics::MeasureCharacterRanges(const WideString& AText, const TGPFont& AFont, const TGpRectF& ALayout,
                                              const TGPStringFormat& AFormat, const std::vector<TGPRegion*>& ARegions)
{
    if (ARegions.empty()) return TGpStatus::InvalidParameter;
    std::vector<GpRegion*> handles;
    handles.reserve(ARegions.size());
    // GDI+ wants a flat array of native handles, so they are gathered here first. An empty list or
    // a null entry ends the call before GDI+ is reached; that InvalidParameter is only returned
    // and does not go into FLastStatus.
    for (TGPRegion* region : ARegions) {
        if (!region) return TGpStatus::InvalidParameter;
        handles.push_back(region->Handle());
    }
    return SetStatus(GdipCall(&E::GdipMeasureCharacterRanges, FHandle, WinStr(AText), static_cast<INT>(AText.size()),
                              static_cast<const GpFont*>(AFont.Handle()), &ALayout,
                              static_cast<const GpStringFormat*>(AFormat.Handle()), static_cast<INT>(handles.size()),
                              handles.data()));
}

TGpStatus TGPGraphics::MeasureCharacterRange(const WideString& AText, const TGPFont& AFont, const TGpRectF& ALayout,
                                             const TGPStringFormat& AFormat, TGPRegion& ARegion)
{
    // GDI+ expects an array of handles, and the address of this local serves as an array of one.
    // It spares the vector of the general version, but AFormat must then hold a single range.
    GpRegion* handle = ARegion.Handle();
    return SetStatus(GdipCall(&E::GdipMeasureCharacterRanges, FHandle, WinStr(AText), static_cast<INT>(AText.size()),
                              static_cast<const GpFont*>(AFont.Handle()), &ALayout,
                              static_cast<const GpStringFormat*>(AFormat.Handle()), 1, &handle));
}

// With no target size GDI+ keeps the image's physical size, so its resolution counts: 100 pixels
// at 96 dpi cover 200 pixels on a 192 dpi surface. Use an overload with a rectangle when the size
// in pixels matters.
TGpStatus TGPGraphics::DrawImage(const TGPImage& AImage, std::int32_t X, std::int32_t Y)
{
    return SetStatus(GdipCall(&E::GdipDrawImageI, FHandle, AImage.Handle(), X, Y));
}

TGpStatus TGPGraphics::DrawImage(const TGPImage& AImage, const TGpRectF& ADest)
{
    return SetStatus(
        GdipCall(&E::GdipDrawImageRect, FHandle, AImage.Handle(), ADest.X, ADest.Y, ADest.Width, ADest.Height));
}

TGpStatus TGPGraphics::DrawImage(const TGPImage& AImage, const TGpRect& ADest)
{
    return SetStatus(
        GdipCall(&E::GdipDrawImageRectI, FHandle, AImage.Handle(), ADest.X, ADest.Y, ADest.Width, ADest.Height));
}

TGpStatus TGPGraphics::DrawImage(const TGPImage& AImage, const TGpRectF& ADest, float ASrcX, float ASrcY,
                                 float ASrcWidth, float ASrcHeight, TGpUnit AUnit,
                                 const TGPImageAttributes* AAttributes)
{
    // The attributes are optional, and null draws the image without colour adjustment. The source
    // rectangle is read in AUnit, the destination in the surface's world coordinates.
    const GpImageAttributes* attributes = AAttributes ? AAttributes->Handle() : nullptr;
    return SetStatus(GdipCall(&E::GdipDrawImageRectRect, FHandle, AImage.Handle(), ADest.X, ADest.Y, ADest.Width,
                              ADest.Height, ASrcX, ASrcY, ASrcWidth, ASrcHeight, AUnit, attributes,
                              static_cast<TGpAbortProc>(nullptr), static_cast<void*>(nullptr)));
}

// AMode says how the rectangle combines with the current clip: replace discards it, while
// intersect can only narrow it. ResetClip removes clipping altogether.
TGpStatus TGPGraphics::SetClip(const TGpRectF& ARect, TGpCombineMode AMode)
{
    return SetStatus(GdipCall(&E::GdipSetClipRect, FHandle, ARect.X, ARect.Y, ARect.Width, ARect.Height, AMode));
}

TGpStatus TGPGraphics::SetClip(const TGPRegion& ARegion, TGpCombineMode AMode)
{
    return SetStatus(GdipCall(&E::GdipSetClipRegion, FHandle, ARegion.Handle(), AMode));
}

TGpStatus TGPGraphics::ResetClip() { return SetStatus(GdipCall(&E::GdipResetClip, FHandle)); }

TGpStatus TGPGraphics::GetClipBounds(TGpRectF& ARect) const
{
    // Unlike the other methods of this class, this one returns the status without recording it, so
    // a failure here shows only in the return value.
    return GdipCall(&E::GdipGetClipBounds, FHandle, &ARect);
}

// Returns a token for Restore, or 0 when saving failed. Saves nest: restoring an outer token also
// drops the states saved after it, so tokens should be restored in reverse order.
TGpGraphicsState TGPGraphics::Save()
{
    TGpGraphicsState state = 0;
    return SetStatus(GdipCall(&E::GdipSaveGraphics, FHandle, &state)) == TGpStatus::Ok ? state : 0;
}

TGpStatus TGPGraphics::Restore(TGpGraphicsState AState)
{
    return SetStatus(GdipCall(&E::GdipRestoreGraphics, FHandle, AState));
}

// ---------------------------------------------------------------- [SECTION] Encoders

TGpStatus GetImageEncodersSize(std::uint32_t& ACount, std::uint32_t& ASize)
{
    UINT count = 0, size = 0;
    const TGpStatus status = GdipCall(&E::GdipGetImageEncodersSize, &count, &size);
    // Both outputs are zeroed on failure, so a caller that ignores the status sees an empty list
    // and not leftover values.
    ACount = status == TGpStatus::Ok ? count : 0;
    ASize = status == TGpStatus::Ok ? size : 0;
    return status;
}

// Call GetImageEncodersSize first and pass both of its results on. AEncoders must have room for
// ASize bytes, not just ACount records, because the strings that the records point to are stored
// in the same block. Freeing the block therefore invalidates those pointers too.
TGpStatus GetImageEncoders(std::uint32_t ACount, std::uint32_t ASize, TGpImageCodecInfo* AEncoders)
{
    return GdipCall(&E::GdipGetImageEncoders, static_cast<UINT>(ACount), static_cast<UINT>(ASize), AEncoders);
}
