// graphics.cpp - the font description, the brush, graphics, the bitmap's
// software canvas, the bitmap and the picture. ColorToRGB is per platform
// (graphics_win.cpp, graphics_native.cpp).
//
// [SECTION] The font
// [SECTION] The brush
// [SECTION] Graphics
// [SECTION] Pixels
// [SECTION] The canvas
// [SECTION] The bitmap
// [SECTION] The picture

#include "framework/graphics.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

// ---------------------------------------------------------------- [SECTION] The font

void TFont::SetName(const WideString& AValue)
{
    // An equal value returns before the event, so a handler that sets the same value again does
    // not recurse.
    if (FName == AValue) return;
    FName = AValue;
    OnChange(this);
}

void TFont::SetHeight(std::int32_t AValue)
{
    if (FHeight == AValue) return;
    FHeight = AValue;
    OnChange(this);
}

void TFont::SetStyle(TFontStyles AValue)
{
    if (FStyle == AValue) return;
    FStyle = AValue;
    OnChange(this);
}

void TFont::Assign(TPersistent* ASource)
{
    // The cast gives null both for a null source and for another class, so both end in
    // TPersistent::Assign.
    auto source = dynamic_cast<TFont*>(ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    // The fields are copied directly because each setter would fire its own event and show
    // listeners a half-copied font. The event comes even when nothing differed.
    FName = source->FName;
    FHeight = source->FHeight;
    FStyle = source->FStyle;
    OnChange(this);
}

// ---------------------------------------------------------------- [SECTION] The brush

void TBrush::SetColor(TColor AValue)
{
    if (FColor == AValue) return;
    FColor = AValue;
    OnChange(this);
}

void TBrush::Assign(TPersistent* ASource)
{
    auto source = dynamic_cast<TBrush*>(ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    FColor = source->FColor;
    OnChange(this);
}

// ---------------------------------------------------------------- [SECTION] Graphics

void TGraphic::SetTransparent(bool AValue)
{
    if (FTransparent == AValue) return;
    FTransparent = AValue;
    Changed();
}

// ---------------------------------------------------------------- [SECTION] Pixels

// A pixel as one value, 0xAARRGGBB: the bytes blue, green, red, alpha of a
// row read as a little-endian number. 24-bit pixels have no alpha and read
// as opaque.
static std::uint32_t ReadPixel(const std::uint8_t* P, std::int32_t ABytes)
{
    // A 24-bit pixel ends at P[2]; P[3] would be the next pixel's blue, or past the buffer for the
    // last pixel.
    const std::uint32_t alpha = ABytes == 4 ? P[3] : 0xFFu;
    return std::uint32_t(P[0]) | std::uint32_t(P[1]) << 8 | std::uint32_t(P[2]) << 16 | alpha << 24;
}

static void WritePixel(std::uint8_t* P, std::int32_t ABytes, std::uint32_t AValue)
{
    P[0] = static_cast<std::uint8_t>(AValue);
    P[1] = static_cast<std::uint8_t>(AValue >> 8);
    P[2] = static_cast<std::uint8_t>(AValue >> 16);
    if (ABytes == 4) P[3] = static_cast<std::uint8_t>(AValue >> 24);
}

// The pixel value (0x00RRGGBB) of a colour, from TColor's 0x00BBGGRR; none
// for a colour without an RGB value.
static std::optional<std::uint32_t> PixelOfColor(TColor AColor)
{
    const TColor rgb = ColorToRGB(AColor);
    if (rgb < 0 || rgb > 0xFFFFFF) return std::nullopt;
    const auto c = static_cast<std::uint32_t>(rgb);
    // Swaps the red and blue ends and keeps green in place: clRed, 0x0000FF, becomes 0xFF0000.
    return (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

// The reverse of PixelOfColor. Alpha is masked away, so the result is a plain colour: 0xFF102030
// gives 0x302010.
static TColor ColorOfPixel(std::uint32_t APixel)
{
    return static_cast<TColor>((APixel & 0xFFu) << 16 | (APixel & 0xFF00u) | (APixel >> 16 & 0xFFu));
}

// The part of [AFrom, ATo) inside [0, ALimit), in 64 bits so that no side
// of a rectangle can overflow.
static void ClipSpan(
    std::int64_t AFrom, std::int64_t ATo, std::int64_t ALimit, std::int64_t& AStart, std::int64_t& AEnd)
{
    // A span wholly outside comes back with AStart at or past AEnd, which callers must test: with
    // limit 10, [-5, 20) gives [0, 10) but [12, 20) gives [12, 10).
    AStart = std::max<std::int64_t>(AFrom, 0);
    AEnd = std::min<std::int64_t>(ATo, ALimit);
}

// ---------------------------------------------------------------- [SECTION] The canvas

TCanvas::TCanvas(TBitmap& ABitmap)
    : FBitmap(ABitmap)
    , FBrush(std::make_unique<TBrush>())
{
}

TCanvas::~TCanvas() = default;

void TCanvas::FillRect(const TRect& R)
{
    const std::optional<std::uint32_t> pixel = PixelOfColor(FBrush->Color());
    if (!pixel) return;
    std::int64_t x0, x1, y0, y1;
    ClipSpan(R.Left, R.Right, FBitmap.Width(), x0, x1);
    ClipSpan(R.Top, R.Bottom, FBitmap.Height(), y0, y1);
    // Also catches reversed rectangles and an empty bitmap, and leaves before Changed, so a fill
    // that touches no pixel fires nothing.
    if (x0 >= x1 || y0 >= y1) return;
    const std::int32_t bytes = FBitmap.BytesPerPixel();
    for (std::int64_t y = y0; y < y1; ++y) {
        std::uint8_t* row = FBitmap.ScanLine(static_cast<std::int32_t>(y));
        // PixelOfColor leaves the top byte 0, which would mean alpha 0 in a 32-bit bitmap, so it
        // is set to 0xFF here; WritePixel drops it for 24-bit.
        for (std::int64_t x = x0; x < x1; ++x)
            WritePixel(row + x * bytes, bytes, *pixel | 0xFF000000u);
    }
    FBitmap.Changed();
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* AGraphic)
{
    if (AGraphic && !AGraphic->Empty()) AGraphic->Draw(*this, R);
}

void TCanvas::StretchBitmap(const TRect& R, const TBitmap& ASource)
{
    // Widened before subtracting, since Right - Left can exceed 32 bits when the sides have
    // opposite signs.
    const std::int64_t width = std::int64_t(R.Right) - R.Left, height = std::int64_t(R.Bottom) - R.Top;
    if (width <= 0 || height <= 0 || ASource.Empty()) return;
    std::int64_t x0, x1, y0, y1;
    // Only the loop range is clipped. The scale below still uses the full width and height, so a
    // rectangle partly outside shows the matching part of the source, not a squeezed whole.
    ClipSpan(R.Left, R.Right, FBitmap.Width(), x0, x1);
    ClipSpan(R.Top, R.Bottom, FBitmap.Height(), y0, y1);
    if (x0 >= x1 || y0 >= y1) return;

    // Drawn onto itself, the rows read would be ones already written.
    std::unique_ptr<TBitmap> copy;
    const TBitmap* source = &ASource;
    if (source == &FBitmap) {
        copy = std::make_unique<TBitmap>();
        // Assign carries the transparency settings too, so the copy yields the same key as the
        // original.
        copy->Assign(&FBitmap);
        source = copy.get();
    }
    const std::optional<std::uint32_t> key = source->TransparentPixel();
    const std::int32_t sourceBytes = source->BytesPerPixel(), targetBytes = FBitmap.BytesPerPixel();
    const std::int64_t sourceWidth = source->Width(), sourceHeight = source->Height();
    for (std::int64_t y = y0; y < y1; ++y) {
        // The source pixel under the centre of the target pixel.
        const std::int64_t sy = (2 * (y - R.Top) + 1) * sourceHeight / (2 * height);
        const std::uint8_t* from = source->ScanLine(static_cast<std::int32_t>(sy));
        std::uint8_t* to = FBitmap.ScanLine(static_cast<std::int32_t>(y));
        for (std::int64_t x = x0; x < x1; ++x) {
            // This is (x - Left + 0.5) * sourceWidth / width in whole numbers. Stretching 2 pixels
            // to 4 gives 0, 0, 1, 1; shrinking 4 to 2 gives 1 and 3. The result stays below
            // sourceWidth because x - Left is below width.
            const std::int64_t sx = (2 * (x - R.Left) + 1) * sourceWidth / (2 * width);
            const std::uint32_t value = ReadPixel(from + sx * sourceBytes, sourceBytes);
            // The key has no alpha byte, so the pixel's alpha is masked off before comparing.
            if (key && (value & 0xFFFFFFu) == *key) continue;
            WritePixel(to + x * targetBytes, targetBytes, value);
        }
    }
    FBitmap.Changed();
}

// ---------------------------------------------------------------- [SECTION] The bitmap

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() = default;

std::int32_t TBitmap::BytesPerPixel() const { return FPixelFormat == TPixelFormat::pf24bit ? 3 : 4; }

void TBitmap::SetSize(std::int32_t AWidth, std::int32_t AHeight)
{
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    // Compared after clamping, so SetSize(-5, 0) on an empty 0 x 0 bitmap does nothing.
    if (AWidth == FWidth && AHeight == FHeight) return;
    // The product needs its own test, in 64 bits: 32768 x 32768 passes both side limits but is
    // 2^30 pixels, over the 2^28 allowed. Throwing here, before any field changes, leaves the
    // bitmap as it was.
    if (AWidth > kMaxBitmapSide || AHeight > kMaxBitmapSide || std::int64_t(AWidth) * AHeight > kMaxBitmapPixels)
        throw EOutOfMemory(u"Out of memory");
    const size_t bytes = static_cast<size_t>(BytesPerPixel());
    std::vector<std::uint8_t> pixels(static_cast<size_t>(AWidth) * static_cast<size_t>(AHeight) * bytes);
    // Rows are packed, so a new width moves every row after the first and the pixels are copied
    // row by row. Going from 3 to 5 pixels at 4 bytes, row 1 moves from offset 12 to 20 and 12
    // bytes are copied.
    const size_t shared = static_cast<size_t>(std::min(AWidth, FWidth)) * bytes;
    // The shared > 0 test keeps a width of 0 from indexing into an empty vector, as when a 0 x 5
    // bitmap grows wider.
    for (std::int32_t y = 0; y < std::min(AHeight, FHeight) && shared > 0; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * AWidth * bytes], &FPixels[static_cast<size_t>(y) * FWidth * bytes],
            shared);
    FPixels.swap(pixels);
    FWidth = AWidth;
    FHeight = AHeight;
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat AValue)
{
    const bool dib = AValue == TPixelFormat::pf24bit || AValue == TPixelFormat::pf32bit;
    // Choosing the current device-independent format again still goes on if the handle type was
    // set to bmDDB, because it must become bmDIB.
    if (AValue == FPixelFormat && (!dib || FHandleType == TBitmapHandleType::bmDIB)) return;
    const std::int32_t from = BytesPerPixel();
    const std::int32_t to = AValue == TPixelFormat::pf24bit ? 3 : 4;
    // pfDevice and pf32bit share one layout, so switching between them changes only the recorded
    // format and keeps alpha.
    if (from != to) {
        const size_t count = static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight);
        std::vector<std::uint8_t> pixels(count * static_cast<size_t>(to));
        for (size_t i = 0; i < count; ++i)
            WritePixel(&pixels[i * to], to, ReadPixel(&FPixels[i * from], from));
        FPixels.swap(pixels);
    }
    // Set only after the conversion, as BytesPerPixel reads this field and must still describe the
    // old pixels above.
    FPixelFormat = AValue;
    if (dib) FHandleType = TBitmapHandleType::bmDIB;
    Changed();
}

void TBitmap::SetHandleType(TBitmapHandleType AValue)
{
    if (FHandleType == AValue) return;
    FHandleType = AValue;
    Changed();
}

TColor TBitmap::TransparentColor() const
{
    if (FTransparentMode == TTransparentMode::tmFixed) return FTransparentColor;
    // Without this, a height of 0 would ask ScanLine for row -1 and throw, and a width of 0 would
    // read a pixel that does not exist.
    if (Empty()) return clDefault;
    return ColorOfPixel(ReadPixel(ScanLine(FHeight - 1), BytesPerPixel()));
}

void TBitmap::SetTransparentColor(TColor AValue)
{
    // The same colour set in tmAuto still goes on, because the mode has to change to tmFixed.
    if (FTransparentColor == AValue && FTransparentMode == TTransparentMode::tmFixed) return;
    FTransparentColor = AValue;
    FTransparentMode = TTransparentMode::tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode AValue)
{
    if (FTransparentMode == AValue) return;
    FTransparentMode = AValue;
    Changed();
}

std::optional<std::uint32_t> TBitmap::TransparentPixel() const
{
    if (!Transparent()) return std::nullopt;
    // In tmAuto the colour is read from the pixels on each call, so painting the bottom-left pixel
    // changes what drawing leaves out.
    return PixelOfColor(TransparentColor());
}

// The pointer leads into FPixels and must not be kept across SetSize, a format conversion or an
// Assign, which can replace that storage.
const std::uint8_t* TBitmap::ScanLine(std::int32_t ARow) const
{
    if (ARow < 0 || ARow >= FHeight) throw EInvalidGraphicOperation(u"Scan line index out of range");
    return FPixels.data() + static_cast<size_t>(ARow) * static_cast<size_t>(FWidth) * BytesPerPixel();
}

std::uint8_t* TBitmap::ScanLine(std::int32_t ARow)
{
    return const_cast<std::uint8_t*>(static_cast<const TBitmap*>(this)->ScanLine(ARow));
}

TCanvas* TBitmap::Canvas()
{
    // The canvas refers to the bitmap, not to its pixels, so it stays usable after a resize or
    // format change.
    if (!FCanvas) FCanvas = std::make_unique<TCanvas>(*this);
    return FCanvas.get();
}

// Fires nothing: Assign tells the change afterwards, while Clone needs no event. OnChange and the
// canvas are not copied, so the target keeps its own listener and brush.
void TBitmap::CopyFrom(const TBitmap& ASource)
{
    if (&ASource == this) return;
    FPixels = ASource.FPixels;
    FWidth = ASource.FWidth;
    FHeight = ASource.FHeight;
    FPixelFormat = ASource.FPixelFormat;
    FHandleType = ASource.FHandleType;
    FTransparentColor = ASource.FTransparentColor;
    FTransparentMode = ASource.FTransparentMode;
    CopyTransparent(ASource);
}

void TBitmap::Assign(TPersistent* ASource)
{
    if (!ASource) {
        // Goes through SetSize, so the format and transparency settings stay, and a bitmap already
        // 0 x 0 fires nothing.
        SetSize(0, 0);
        return;
    }
    if (auto source = dynamic_cast<TBitmap*>(ASource)) {
        CopyFrom(*source);
        Changed();
        return;
    }
    TGraphic::Assign(ASource);
}

void TBitmap::Draw(TCanvas& ACanvas, const TRect& R) { ACanvas.StretchBitmap(R, *this); }

std::unique_ptr<TGraphic> TBitmap::Clone() const
{
    auto copy = std::make_unique<TBitmap>();
    copy->CopyFrom(*this);
    return copy;
}

// ---------------------------------------------------------------- [SECTION] The picture

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Adopt(std::unique_ptr<TGraphic> AGraphic)
{
    // The previous graphic is destroyed here, so pointers got earlier from Graphic or Bitmap are
    // no longer valid.
    FGraphic = std::move(AGraphic);
    // Passes the graphic's later changes on with the picture as sender, replacing any handler the
    // graphic had.
    if (FGraphic) FGraphic->OnChange = TNotifyEvent([this](TObject*) { OnChange(this); });
    OnChange(this);
}

void TPicture::SetGraphic(TGraphic* AValue)
{
    // The held graphic given back is left alone, without a clone or event. A null value goes on
    // even when the picture is already empty, and so still fires OnChange.
    if (AValue == FGraphic.get() && AValue) return;
    Adopt(AValue ? AValue->Clone() : nullptr);
}

TBitmap* TPicture::Bitmap()
{
    // Asking for the bitmap can therefore discard a graphic of another class and fire OnChange.
    if (!dynamic_cast<TBitmap*>(FGraphic.get())) Adopt(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(FGraphic.get());
}

std::int32_t TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }

std::int32_t TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

void TPicture::Assign(TPersistent* ASource)
{
    if (!ASource) {
        SetGraphic(nullptr);
    } else if (auto picture = dynamic_cast<TPicture*>(ASource)) {
        if (picture != this) SetGraphic(picture->Graphic());
    } else if (auto graphic = dynamic_cast<TGraphic*>(ASource)) {
        SetGraphic(graphic);
    } else {
        TPersistent::Assign(ASource);
    }
}

void TPicture::AssignTo(TPersistent* ADest)
{
    // typeid compares the exact classes, so a derived class is refused too. The cast comes first
    // because typeid of a dereferenced null pointer throws.
    if (FGraphic && dynamic_cast<TGraphic*>(ADest) && typeid(*ADest) == typeid(*FGraphic)) {
        ADest->Assign(FGraphic.get());
        return;
    }
    TPersistent::AssignTo(ADest);
}
