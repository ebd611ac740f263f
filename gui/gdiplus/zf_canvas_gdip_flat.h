// zf_canvas_gdip_flat.h - the part of GDI+'s flat interface this back-end calls.
//
// GDI+ is loaded at run time, so nothing here links against it: the types,
// values and function signatures are declared from GDI+'s documented flat
// interface, and every function is reached through a pointer of the entry
// point table (zf_canvas_gdip_internal.h). Private to gui/gdiplus.
//
// [SECTION] Status
// [SECTION] Values
// [SECTION] Records
// [SECTION] Object handles
// [SECTION] Functions
#pragma once

#include <cstdint>

#include "framework/win.h"

// Fixes the binary contract with GDI+: the enum widths, field order and numbers below must match
// what the library reads and writes, so a changed value or reordered field still compiles but
// breaks calls. GdiplusStartup yields a token, create functions write a handle through their last
// pointer parameter, later calls take that handle, and a matching delete or dispose function
// releases it before GdiplusShutdown gets the token back. Results come back through pointers,
// since the return value is nearly always a status. Brush kinds and bitmaps share base handle
// types, so the compiler cannot tell them apart. The function list at the end is a macro, so one
// line supplies both a name and its signature.
struct IStream;

// ---------------------------------------------------------------- [SECTION] Status

// What every flat function returns; 0 is success.
enum class TGpStatus : std::int32_t {
    // A scoped enum does not convert to bool, so callers compare with Ok explicitly, as
    // GetEncoderClsid and Encode do.
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    // Not necessarily from GDI+: SaveToStream returns this value itself when copying the encoded
    // bytes to the target stream throws EStreamError.
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

// ---------------------------------------------------------------- [SECTION] Values

enum class TGpUnit : std::int32_t { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3 };
// Decides the inside of a self-overlapping path. Where two loops of the same direction overlap,
// Alternate counts two crossings and leaves a hole, while Winding adds to two and fills it.
enum class TGpFillMode : std::int32_t { FillModeAlternate = 0, FillModeWinding = 1 };
// The existing area is the first operand and the new one the second, which matters for the last
// two modes. With 0..10 existing and 5..15 new, Exclude leaves 0..5 and Complement leaves 10..15.
enum class TGpCombineMode : std::int32_t {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};
// Prepend applies the new step before the transform already set, Append after it. With a
// translation by 10 in place, scaling by 2 takes x = 3 to 3 * 2 + 10 = 16 when prepended and to (3
// + 10) * 2 = 26 when appended.
enum class TGpMatrixOrder : std::int32_t { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
// Says what a texture or gradient paints beyond its own extent: the flip modes mirror alternate
// tiles so that edges meet, and Clamp does not repeat. GDI+ does not accept Clamp for a line
// gradient.
enum class TGpWrapMode : std::int32_t {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4,
};
// SourceOver blends by alpha; SourceCopy replaces the target pixel, alpha included, so drawing a
// transparent colour erases what was there.
enum class TGpCompositingMode : std::int32_t { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };
// HighQuality and AntiAlias smooth edges; Default, HighSpeed and None leave them jagged. Text is
// governed separately by the text rendering hint.
enum class TGpSmoothingMode : std::int32_t {
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
};
// HighQuality and Half shift sampling by half a pixel, so a pixel spans 0..1 rather than
// -0.5..0.5. Changing the mode moves edges and scaled images, not just their quality.
enum class TGpPixelOffsetMode : std::int32_t {
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};
enum class TGpInterpolationMode : std::int32_t {
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};
enum class TGpTextRenderingHint : std::int32_t {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};
enum class TGpLineCap : std::int32_t { LineCapFlat = 0, LineCapSquare = 1, LineCapRound = 2, LineCapTriangle = 3 };
// Value 1 is skipped because dashes have no square cap. The numbers otherwise agree with
// TGpLineCap, so casting LineCapSquare to this type would give a value with no name here.
enum class TGpDashCap : std::int32_t { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };
enum class TGpLineJoin : std::int32_t {
    LineJoinMiter = 0,
    LineJoinBevel = 1,
    LineJoinRound = 2,
    LineJoinMiterClipped = 3,
};
// Custom goes with a pattern set through GdipSetPenDashArray. Its lengths are multiples of the pen
// width: {2, 1} on a pen 3 wide draws 6 and skips 3.
enum class TGpDashStyle : std::int32_t {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5,
};
// Near and Far follow the reading direction, so Near is left in left-to-right text and right in
// right-to-left text. The same type serves the line alignment, where Near is the top.
enum class TGpStringAlignment : std::int32_t {
    StringAlignmentNear = 0,
    StringAlignmentCenter = 1,
    StringAlignmentFar = 2,
};
enum class TGpColorAdjustType : std::int32_t { ColorAdjustTypeDefault = 0, ColorAdjustTypeBitmap = 1 };
enum class TGpColorMatrixFlags : std::int32_t { ColorMatrixFlagsDefault = 0, ColorMatrixFlagsSkipGrays = 1 };
// The low two bits count clockwise quarter turns and 4 adds a horizontal flip after the turn, so
// Rotate90FlipX is 1 + 4 = 5. Odd values swap width and height, which is why LoadTurned sizes its
// bitmap from the swapped sides for 90 and 270.
enum class TGpRotateFlipType : std::int32_t {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
};

// Plain integers in the flat interface, combined as bit sets or compared with
// numbers read elsewhere, so they stay constants rather than enums.
using TGpPixelFormat = std::int32_t;
// In these formats the second lowest byte is the number of bits per pixel: 0x18 is 24 here and
// 0x20 is 32 in the next three. Rows are padded to four bytes, so three pixels take 12 bytes, not
// 9.
constexpr TGpPixelFormat kPixelFormat24bppRGB = 0x21808;
constexpr TGpPixelFormat kPixelFormat32bppRGB = 0x22009;
constexpr TGpPixelFormat kPixelFormat32bppARGB = 0x26200A;
// Colour channels are already multiplied by alpha: half-transparent pure red stores about 128 in
// red, not 255. OverPixels wraps the bitmap's memory in this format and LoadTurned locks in it, so
// rows can be copied without conversion.
constexpr TGpPixelFormat kPixelFormat32bppPARGB = 0xE200B;

// Lock modes are bits, so reading and writing together is 1 | 2 = 3.
constexpr std::uint32_t kImageLockModeRead = 1;
constexpr std::uint32_t kImageLockModeWrite = 2;
// With this bit the caller fills in Scan0 and Stride before locking, and GDI+ uses that buffer
// instead of supplying one.
constexpr std::uint32_t kImageLockModeUserInputBuf = 4;

// Regular is the absence of bits, so it cannot be tested with &. Bold italic is 1 | 2 = 3.
constexpr std::int32_t kFontStyleRegular = 0;
constexpr std::int32_t kFontStyleBold = 1;
constexpr std::int32_t kFontStyleItalic = 2;
constexpr std::int32_t kFontStyleUnderline = 4;
constexpr std::int32_t kFontStyleStrikeout = 8;

constexpr std::int32_t kStringFormatFlagsNoFitBlackBox = 0x4;
constexpr std::int32_t kStringFormatFlagsNoFontFallback = 0x400;
// Without this flag spaces at the end of a line are left out of the measured width, so "ab "
// measures like "ab".
constexpr std::int32_t kStringFormatFlagsMeasureTrailingSpaces = 0x800;
// Flags are set as one whole value, so adding one means reading the current set and combining:
// 0x1000 | 0x4000 gives 0x5000 for no wrapping and no clipping.
constexpr std::int32_t kStringFormatFlagsNoWrap = 0x1000;
constexpr std::int32_t kStringFormatFlagsLineLimit = 0x2000;
constexpr std::int32_t kStringFormatFlagsNoClip = 0x4000;

// 32-bit colour, alpha in the top byte: 0xAARRGGBB.
using TGpARGB = std::uint32_t;
// The token of a saved drawing state.
using TGpGraphicsState = std::uint32_t;

// ---------------------------------------------------------------- [SECTION] Records

struct TGpPointF { float X; float Y; };
// Holds a size, not a far corner: an edge pair of 10 and 30 becomes X = 10, Width = 20. Passing
// right and bottom here would draw too large.
struct TGpRectF { float X; float Y; float Width; float Height; };
struct TGpRect { std::int32_t X; std::int32_t Y; std::int32_t Width; std::int32_t Height; };
struct TGpCharacterRange { std::int32_t First; std::int32_t Length; };
// Colours are row vectors (R, G, B, A, 1) multiplied by the matrix, so the fifth row holds the
// amounts added. Scaling m[3][3] to 0.5 halves the opacity.
struct TGpColorMatrix { float m[5][5]; };

// GDI+'s own path record: the arrays belong to the caller.
struct TGpPathDataRecord {
    // Number of entries in both arrays. GdipGetPointCount gives the size to allocate before
    // GdipGetPathData fills them.
    std::int32_t Count;
    TGpPointF* Points;
    std::uint8_t* Types;
};

// LockBits fills this record and UnlockBits needs the same one back, as LoadTurned does. Scan0
// must not be used after the unlock.
struct TGpBitmapData {
    std::uint32_t Width;
    std::uint32_t Height;
    // Bytes from one row to the next, signed because a bottom-up image has a negative stride.
    // LoadTurned therefore multiplies in ptrdiff_t: with -12, row 2 starts 24 bytes before Scan0.
    std::int32_t Stride;
    TGpPixelFormat PixelFormat;
    void* Scan0;
    UINT_PTR Reserved;
};

struct TGpEncoderParameter {
    GUID Guid;
    // Counts values, not bytes: a single LONG is 1, as ParseParameters sets it.
    ULONG NumberOfValues;
    ULONG Type;
    // Points at the value rather than holding it, so the target must outlive the save call.
    // ParseParameters aims each entry at the block's one Quality field, hence "quality=80
    // quality=60" makes two entries that both read 60.
    void* Value;
};
struct TGpEncoderParameters {
    UINT Count;
    // Declared with one element but read as Count elements, so longer lists need storage of their
    // own, which TParameterBlock provides. On a 64-bit build an entry takes 32 bytes after an
    // 8-byte start: two entries need 72 bytes, while sizeof gives 40.
    TGpEncoderParameter Parameter[1];
};

// GdipGetImageEncoders writes an array of these followed by the text and signatures they point to,
// so the buffer must have the reported byte size, not count * sizeof. The pointers die with that
// buffer; GetEncoderClsid copies the Clsid out before it is freed.
struct TGpImageCodecInfo {
    // Identifies the encoder and is what the save functions take; FormatID names the file format
    // and does not work in its place.
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    // The key GetEncoderClsid searches by, after a null check. The comparison is exact, so the
    // names MimeTypeOf returns must be lower case like GDI+'s own.
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    // SigCount signatures of SigSize bytes each, laid end to end; SigMask has the same layout and
    // marks the bits that count in the comparison.
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

using TGpDebugEventProc = void(WINAPI*)(std::int32_t ALevel, char* AMessage);
using TGpNotificationHookProc = TGpStatus(WINAPI*)(ULONG_PTR* AToken);
using TGpNotificationUnhookProc = void(WINAPI*)(ULONG_PTR AToken);

struct TGpStartupInput {
    // Must be 1 for this layout; an unsupported number makes start-up fail with
    // UnsupportedGdiplusVersion.
    UINT32 GdiplusVersion;
    TGpDebugEventProc DebugEventCallback;
    // When TRUE, the caller must pass a TGpStartupOutput and call its two hooks itself; when
    // FALSE, the output pointer may be null.
    BOOL SuppressBackgroundThread;
    BOOL SuppressExternalCodecs;
};
struct TGpStartupOutput {
    // Writes a token of its own, distinct from the one GdiplusStartup gives, which must later go
    // to NotificationUnhook.
    TGpNotificationHookProc NotificationHook;
    TGpNotificationUnhookProc NotificationUnhook;
};

// ---------------------------------------------------------------- [SECTION] Object handles

// Opaque: GDI+ hands them out and takes them back, nothing reads inside.
struct GpGraphics;
struct GpPen;
// The brush aliases below are this same type, so handing a gradient to a texture function compiles
// and can fail only at run time. One GdipDeleteBrush serves the various kinds.
struct GpBrush;
struct GpPath;
struct GpRegion;
struct GpMatrix;
// Also the type of bitmaps, and released by GdipDisposeImage either way. An image made by
// GdipCreateBitmapFromScan0 over the caller's pixels does not own them, so that memory must
// outlive it.
struct GpImage;
struct GpImageAttributes;
struct GpStringFormat;
struct GpFontFamily;
struct GpFont;
// Its delete function takes the address of the handle, unlike the other delete functions listed
// below, which take the handle itself.
struct GpFontCollection;
// GDI+ keeps every brush kind and the bitmap behind the base handles.
using GpSolidFill = GpBrush;
using GpTexture = GpBrush;
using GpLineGradient = GpBrush;
using GpPathGradient = GpBrush;
using GpBitmap = GpImage;

using TGpAbortProc = BOOL(WINAPI*)(void* AData);

// ---------------------------------------------------------------- [SECTION] Functions

// Every flat function the back-end calls: X(name, return type, parameters).
// The entry point table has one pointer per line, resolved by name.
#define ZF_GDIP_FUNCTIONS(X) \
    /* start-up and memory */ \
    X(GdiplusStartup, TGpStatus, (ULONG_PTR*, const TGpStartupInput*, TGpStartupOutput*)) \
    X(GdiplusShutdown, void, (ULONG_PTR)) \
    X(GdipAlloc, void*, (size_t)) \
    X(GdipFree, void, (void*)) \
    /* drawing surface */ \
    X(GdipCreateFromHDC, TGpStatus, (HDC, GpGraphics**)) \
    X(GdipGetImageGraphicsContext, TGpStatus, (GpImage*, GpGraphics**)) \
    X(GdipDeleteGraphics, TGpStatus, (GpGraphics*)) \
    X(GdipSetCompositingMode, TGpStatus, (GpGraphics*, TGpCompositingMode)) \
    X(GdipSetSmoothingMode, TGpStatus, (GpGraphics*, TGpSmoothingMode)) \
    X(GdipSetPixelOffsetMode, TGpStatus, (GpGraphics*, TGpPixelOffsetMode)) \
    X(GdipSetTextRenderingHint, TGpStatus, (GpGraphics*, TGpTextRenderingHint)) \
    X(GdipSetTextContrast, TGpStatus, (GpGraphics*, UINT)) \
    X(GdipSetInterpolationMode, TGpStatus, (GpGraphics*, TGpInterpolationMode)) \
    X(GdipSetWorldTransform, TGpStatus, (GpGraphics*, GpMatrix*)) \
    X(GdipMultiplyWorldTransform, TGpStatus, (GpGraphics*, const GpMatrix*, TGpMatrixOrder)) \
    X(GdipScaleWorldTransform, TGpStatus, (GpGraphics*, float, float, TGpMatrixOrder)) \
    X(GdipSetClipRect, TGpStatus, (GpGraphics*, float, float, float, float, TGpCombineMode)) \
    X(GdipSetClipRegion, TGpStatus, (GpGraphics*, GpRegion*, TGpCombineMode)) \
    X(GdipResetClip, TGpStatus, (GpGraphics*)) \
    X(GdipGetClipBounds, TGpStatus, (GpGraphics*, TGpRectF*)) \
    X(GdipSaveGraphics, TGpStatus, (GpGraphics*, TGpGraphicsState*)) \
    X(GdipRestoreGraphics, TGpStatus, (GpGraphics*, TGpGraphicsState)) \
    /* drawing */ \
    X(GdipDrawLine, TGpStatus, (GpGraphics*, GpPen*, float, float, float, float)) \
    X(GdipDrawBezier, TGpStatus, (GpGraphics*, GpPen*, float, float, float, float, float, float, float, float)) \
    X(GdipDrawRectangle, TGpStatus, (GpGraphics*, GpPen*, float, float, float, float)) \
    X(GdipDrawEllipse, TGpStatus, (GpGraphics*, GpPen*, float, float, float, float)) \
    X(GdipDrawPath, TGpStatus, (GpGraphics*, GpPen*, GpPath*)) \
    X(GdipFillRectangle, TGpStatus, (GpGraphics*, GpBrush*, float, float, float, float)) \
    X(GdipFillPath, TGpStatus, (GpGraphics*, GpBrush*, GpPath*)) \
    X(GdipDrawImageI, TGpStatus, (GpGraphics*, GpImage*, INT, INT)) \
    X(GdipDrawImageRect, TGpStatus, (GpGraphics*, GpImage*, float, float, float, float)) \
    X(GdipDrawImageRectI, TGpStatus, (GpGraphics*, GpImage*, INT, INT, INT, INT)) \
    X(GdipDrawImageRectRect, TGpStatus, (GpGraphics*, GpImage*, float, float, float, float, float, float, float, \
                                         float, TGpUnit, const GpImageAttributes*, TGpAbortProc, void*)) \
    X(GdipDrawString, TGpStatus, (GpGraphics*, const WCHAR*, INT, const GpFont*, const TGpRectF*, \
                                  const GpStringFormat*, const GpBrush*)) \
    X(GdipMeasureCharacterRanges, TGpStatus, (GpGraphics*, const WCHAR*, INT, const GpFont*, const TGpRectF*, \
                                              const GpStringFormat*, INT, GpRegion**)) \
    /* paths */ \
    X(GdipCreatePath, TGpStatus, (TGpFillMode, GpPath**)) \
    X(GdipDeletePath, TGpStatus, (GpPath*)) \
    X(GdipGetPointCount, TGpStatus, (GpPath*, INT*)) \
    X(GdipGetPathData, TGpStatus, (GpPath*, TGpPathDataRecord*)) \
    X(GdipStartPathFigure, TGpStatus, (GpPath*)) \
    X(GdipClosePathFigure, TGpStatus, (GpPath*)) \
    X(GdipAddPathLine, TGpStatus, (GpPath*, float, float, float, float)) \
    X(GdipAddPathBezier, TGpStatus, (GpPath*, float, float, float, float, float, float, float, float)) \
    X(GdipAddPathEllipse, TGpStatus, (GpPath*, float, float, float, float)) \
    X(GdipAddPathString, TGpStatus, (GpPath*, const WCHAR*, INT, const GpFontFamily*, INT, float, const TGpRectF*, \
                                     const GpStringFormat*)) \
    X(GdipIsVisiblePathPoint, TGpStatus, (GpPath*, float, float, GpGraphics*, BOOL*)) \
    /* matrices and regions */ \
    X(GdipCreateMatrix2, TGpStatus, (float, float, float, float, float, float, GpMatrix**)) \
    X(GdipDeleteMatrix, TGpStatus, (GpMatrix*)) \
    X(GdipShearMatrix, TGpStatus, (GpMatrix*, float, float, TGpMatrixOrder)) \
    X(GdipSetMatrixElements, TGpStatus, (GpMatrix*, float, float, float, float, float, float)) \
    X(GdipCreateRegion, TGpStatus, (GpRegion**)) \
    X(GdipCreateRegionPath, TGpStatus, (GpPath*, GpRegion**)) \
    X(GdipDeleteRegion, TGpStatus, (GpRegion*)) \
    X(GdipSetEmpty, TGpStatus, (GpRegion*)) \
    X(GdipCombineRegionRect, TGpStatus, (GpRegion*, const TGpRectF*, TGpCombineMode)) \
    X(GdipGetRegionBounds, TGpStatus, (GpRegion*, GpGraphics*, TGpRectF*)) \
    /* brushes */ \
    X(GdipDeleteBrush, TGpStatus, (GpBrush*)) \
    X(GdipCloneBrush, TGpStatus, (GpBrush*, GpBrush**)) \
    X(GdipCreateSolidFill, TGpStatus, (TGpARGB, GpSolidFill**)) \
    X(GdipCreateTexture, TGpStatus, (GpImage*, TGpWrapMode, GpTexture**)) \
    X(GdipScaleTextureTransform, TGpStatus, (GpTexture*, float, float, TGpMatrixOrder)) \
    X(GdipTranslateTextureTransform, TGpStatus, (GpTexture*, float, float, TGpMatrixOrder)) \
    X(GdipCreateLineBrush, TGpStatus, (const TGpPointF*, const TGpPointF*, TGpARGB, TGpARGB, TGpWrapMode, \
                                       GpLineGradient**)) \
    X(GdipSetLinePresetBlend, TGpStatus, (GpLineGradient*, const TGpARGB*, const float*, INT)) \
    X(GdipSetLineWrapMode, TGpStatus, (GpLineGradient*, TGpWrapMode)) \
    X(GdipScaleLineTransform, TGpStatus, (GpLineGradient*, float, float, TGpMatrixOrder)) \
    X(GdipCreatePathGradientFromPath, TGpStatus, (const GpPath*, GpPathGradient**)) \
    X(GdipSetPathGradientPresetBlend, TGpStatus, (GpPathGradient*, const TGpARGB*, const float*, INT)) \
    X(GdipSetPathGradientWrapMode, TGpStatus, (GpPathGradient*, TGpWrapMode)) \
    X(GdipSetPathGradientTransform, TGpStatus, (GpPathGradient*, GpMatrix*)) \
    X(GdipSetPathGradientCenterColor, TGpStatus, (GpPathGradient*, TGpARGB)) \
    X(GdipSetPathGradientSurroundColorsWithCount, TGpStatus, (GpPathGradient*, const TGpARGB*, INT*)) \
    /* pens */ \
    X(GdipCreatePen1, TGpStatus, (TGpARGB, float, TGpUnit, GpPen**)) \
    X(GdipCreatePen2, TGpStatus, (GpBrush*, float, TGpUnit, GpPen**)) \
    X(GdipDeletePen, TGpStatus, (GpPen*)) \
    X(GdipSetPenWidth, TGpStatus, (GpPen*, float)) \
    X(GdipSetPenLineCap197819, TGpStatus, (GpPen*, TGpLineCap, TGpLineCap, TGpDashCap)) \
    X(GdipSetPenLineJoin, TGpStatus, (GpPen*, TGpLineJoin)) \
    X(GdipSetPenDashStyle, TGpStatus, (GpPen*, TGpDashStyle)) \
    X(GdipSetPenDashOffset, TGpStatus, (GpPen*, float)) \
    X(GdipSetPenDashArray, TGpStatus, (GpPen*, const float*, INT)) \
    /* images and bitmaps */ \
    X(GdipLoadImageFromStream, TGpStatus, (IStream*, GpImage**)) \
    X(GdipLoadImageFromStreamICM, TGpStatus, (IStream*, GpImage**)) \
    X(GdipCreateBitmapFromStream, TGpStatus, (IStream*, GpBitmap**)) \
    X(GdipCreateBitmapFromStreamICM, TGpStatus, (IStream*, GpBitmap**)) \
    X(GdipCreateBitmapFromScan0, TGpStatus, (INT, INT, INT, TGpPixelFormat, BYTE*, GpBitmap**)) \
    X(GdipDisposeImage, TGpStatus, (GpImage*)) \
    X(GdipGetImageWidth, TGpStatus, (GpImage*, UINT*)) \
    X(GdipGetImageHeight, TGpStatus, (GpImage*, UINT*)) \
    X(GdipGetImageHorizontalResolution, TGpStatus, (GpImage*, float*)) \
    X(GdipGetImageVerticalResolution, TGpStatus, (GpImage*, float*)) \
    X(GdipGetImageThumbnail, TGpStatus, (GpImage*, UINT, UINT, GpImage**, TGpAbortProc, void*)) \
    X(GdipImageRotateFlip, TGpStatus, (GpImage*, TGpRotateFlipType)) \
    X(GdipBitmapLockBits, TGpStatus, (GpBitmap*, const TGpRect*, UINT, TGpPixelFormat, TGpBitmapData*)) \
    X(GdipBitmapUnlockBits, TGpStatus, (GpBitmap*, TGpBitmapData*)) \
    X(GdipBitmapSetResolution, TGpStatus, (GpBitmap*, float, float)) \
    X(GdipCreateImageAttributes, TGpStatus, (GpImageAttributes**)) \
    X(GdipDisposeImageAttributes, TGpStatus, (GpImageAttributes*)) \
    X(GdipSetImageAttributesColorMatrix, TGpStatus, (GpImageAttributes*, TGpColorAdjustType, BOOL, \
                                                     const TGpColorMatrix*, const TGpColorMatrix*, \
                                                     TGpColorMatrixFlags)) \
    /* encoding */ \
    X(GdipGetImageEncodersSize, TGpStatus, (UINT*, UINT*)) \
    X(GdipGetImageEncoders, TGpStatus, (UINT, UINT, TGpImageCodecInfo*)) \
    X(GdipSaveImageToFile, TGpStatus, (GpImage*, const WCHAR*, const CLSID*, const TGpEncoderParameters*)) \
    X(GdipSaveImageToStream, TGpStatus, (GpImage*, IStream*, const CLSID*, const TGpEncoderParameters*)) \
    /* fonts and text layout */ \
    X(GdipCreateFontFamilyFromName, TGpStatus, (const WCHAR*, GpFontCollection*, GpFontFamily**)) \
    X(GdipDeleteFontFamily, TGpStatus, (GpFontFamily*)) \
    X(GdipCloneFontFamily, TGpStatus, (GpFontFamily*, GpFontFamily**)) \
    X(GdipGetGenericFontFamilySansSerif, TGpStatus, (GpFontFamily**)) \
    X(GdipIsStyleAvailable, TGpStatus, (const GpFontFamily*, INT, BOOL*)) \
    X(GdipCreateFont, TGpStatus, (const GpFontFamily*, float, INT, TGpUnit, GpFont**)) \
    X(GdipDeleteFont, TGpStatus, (GpFont*)) \
    X(GdipNewPrivateFontCollection, TGpStatus, (GpFontCollection**)) \
    X(GdipDeletePrivateFontCollection, TGpStatus, (GpFontCollection**)) \
    X(GdipPrivateAddMemoryFont, TGpStatus, (GpFontCollection*, const void*, INT)) \
    X(GdipCreateStringFormat, TGpStatus, (INT, LANGID, GpStringFormat**)) \
    X(GdipDeleteStringFormat, TGpStatus, (GpStringFormat*)) \
    X(GdipSetStringFormatFlags, TGpStatus, (GpStringFormat*, INT)) \
    X(GdipGetStringFormatFlags, TGpStatus, (const GpStringFormat*, INT*)) \
    X(GdipSetStringFormatAlign, TGpStatus, (GpStringFormat*, TGpStringAlignment)) \
    X(GdipSetStringFormatLineAlign, TGpStatus, (GpStringFormat*, TGpStringAlignment)) \
    X(GdipSetStringFormatMeasurableCharacterRanges, TGpStatus, (GpStringFormat*, INT, const TGpCharacterRange*)) \
    X(GdipGetStringFormatMeasurableCharacterRangeCount, TGpStatus, (const GpStringFormat*, INT*))
