// zf_scene_bitmap.cpp - TzfBitmap, the codec base and the named bitmap
// resource.
//
// [SECTION] Helpers
// [SECTION] The codec
// [SECTION] Construction and the resource link
// [SECTION] Size and pixels
// [SECTION] Transforms and masks
// [SECTION] Assignment
// [SECTION] Framework raster images
// [SECTION] Files and streams
// [SECTION] The named resource
// [SECTION] Registration

#include "gui/core/zf_scene_bitmap.h"

#include "framework/graphics.h"
#include "framework/paths.h"
#include "gui/core/zf_scene_canvas.h"
#include "gui/core/zf_scene_internal.h"
#include "gui/core/zf_utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

// Holds a picture as one premultiplied pixel block and moves it between the codec, the canvas,
// framework images and a linked named resource. Size changes go through Recreate, which lets the
// back-end drop its image, frees the canvas and makes a zeroed block. A picture read from a stored
// form waits as bytes in FPacked; a method that needs the decoded size or pixels calls Unpack
// before it reads FBits, FWidth or FHeight, because decoding can replace all three. Pixel writers
// differ in whether they set FNeedUpdate or fire OnChanged, so look at the method before relying
// on either.
TzfFilterClass DefaultFilterClass = nullptr;

// ---------------------------------------------------------------- [SECTION] Helpers

static std::unique_ptr<TzfFilter> MakeFilter()
{
    if (!DefaultFilterClass) throw EzfNoClass(u"No image filter class is set");
    return DefaultFilterClass->Create();
}

// Alpha is the top byte of a pixel: 0x80402010 gives 0x80.
static std::uint8_t AlphaOf(TzfColor C) { return static_cast<std::uint8_t>(C >> 24); }

// Pixel coordinates far outside any block clamp to a bound that still fits
// an int; NaN goes to the lower bound.
constexpr float kFarPixel = 1e9f;

static int TruncPixel(float AValue)
{
    // Written as a negated comparison because NaN fails each ordered comparison: it lands here and
    // not in the cast below, where converting it to int would be undefined.
    if (!(AValue > -kFarPixel)) return -static_cast<int>(kFarPixel);
    if (AValue > kFarPixel) return static_cast<int>(kFarPixel);
    return static_cast<int>(std::trunc(AValue));
}

static int RoundPixel(float AValue)
{
    if (!(AValue > -kFarPixel)) return -static_cast<int>(kFarPixel);
    if (AValue > kFarPixel) return static_cast<int>(kFarPixel);
    return static_cast<int>(zfRound(AValue));
}

bool zfClipPixelRect(
    const TzfRect& R, std::int32_t AWidth, std::int32_t AHeight, int& ALeft, int& ATop, int& ARight, int& ABottom)
{
    // Left and top are cut towards zero and right and bottom rounded, so a rectangle from 1.9 to
    // 4.5 covers the columns from 1 up to, not including, 4, and one from 1.9 to 5.5 those up to
    // 6.
    ALeft = std::max(TruncPixel(R.left), 0);
    ATop = std::max(TruncPixel(R.top), 0);
    ARight = std::min(RoundPixel(R.right), AWidth);
    ABottom = std::min(RoundPixel(R.bottom), AHeight);
    // An inverted rectangle, or one whose right or bottom was clipped to before its start, becomes
    // empty here, so a caller never gets a negative width or height.
    ABottom = std::max(ABottom, ATop);
    ARight = std::max(ARight, ALeft);
    return ARight >= 0 && ATop >= 0 && ALeft <= AWidth && ATop <= AHeight;
}

// ---------------------------------------------------------------- [SECTION] The codec

WideString TzfFilter::GetFileTypes() { return {}; }

TzfPoint TzfFilter::GetImageSize(const WideString&) { return { 0, 0 }; }

// ---------------------------------------------------------------- [SECTION] Construction and the resource link

TzfBitmap::TzfBitmap(std::int32_t AWidth, std::int32_t AHeight)
    : FHeight(AHeight)
    , FWidth(AWidth)
{
    Recreate();
}

TzfBitmap::TzfBitmap(TStream& AStream) { LoadFromStream(AStream); }

// The link goes first, then the canvas and the back-end's image, and the pixels they work on last.
// Unlike ReleaseBlock this does not fire OnBitmapDestroy, and a picture still packed is dropped
// without being decoded.
TzfBitmap::~TzfBitmap()
{
    zfRelinkResource<TzfBitmapObject>(this, FResource, nullptr);
    FCanvas.reset();
    if (OnHandleFree) OnHandleFree(this);
    FHandle = nullptr;
    FBits.reset();
}

void TzfBitmap::SetResource(TzfBitmapObject* AValue)
{
    // A false result ends the call before the name is touched and before OnChanged fires.
    // Otherwise the name follows the link, so linking nullptr empties it, whereas ResourceFreed
    // keeps it.
    if (!zfRelinkResource(this, FResource, AValue)) return;
    FResourceName = AValue ? AValue->ResourceName() : WideString();
    Changed();
}

void TzfBitmap::SetResourceName(const WideString& AValue)
{
    // Changes the name alone: a link already made stays, since GetBitmap looks a name up only
    // while FResource is null.
    if (AValue == FResourceName) return;
    FResourceName = AValue;
    Changed();
}

TzfBitmap* TzfBitmap::GetBitmap()
{
    // More than a getter: the first successful lookup goes through SetResource and so fires
    // OnChanged. While the name finds nothing, the lookup is repeated at each call, so a resource
    // made later is still picked up.
    if (!FResource)
        if (auto object = zfFindResourceAs<TzfBitmapObject>(FResourceName)) SetResource(object);
    return FResource ? FResource->Bitmap() : nullptr;
}

void TzfBitmap::ResourceFreed(TzfObject* AObject)
{
    // The name is kept so that GetBitmap can link again once a resource of that name exists.
    if (AObject == FResource) FResource = nullptr;
}

// ---------------------------------------------------------------- [SECTION] Size and pixels

void TzfBitmap::ReleaseBlock()
{
    // Handlers run while the old pixels, canvas and handle still exist. When a resize led here,
    // FWidth and FHeight already hold the new size, so they do not describe the block about to go.
    OnBitmapDestroy(this);
    // The back-end's image wraps the old pixels: it goes before they do.
    if (OnHandleFree) OnHandleFree(this);
    FHandle = nullptr;
    FCanvas.reset();
    FBits.reset();
}

void TzfBitmap::Recreate()
{
    // Matters when Recreate is called directly: the size to rebuild is that of the decoded
    // picture, not the one held while it was packed.
    Unpack();
    ReleaseBlock();
    FWidth = std::max(FWidth, 1);
    FHeight = std::max(FHeight, 1);
    // Multiplied in 64 bits, because two large sides would overflow an int before the limit could
    // be tested: 65536 x 65536 is already 2^32.
    const std::int64_t pixels = std::int64_t(FWidth) * FHeight;
    TzfColor* block = nullptr;
    if (FWidth <= kzfMaxBitmapSide && FHeight <= kzfMaxBitmapSide && pixels <= kzfMaxBitmapPixels)
        block = new (std::nothrow) TzfColor[static_cast<size_t>(pixels)];
    // Reached both for a size above the limits and for a failed allocation, which nothrow turns
    // into a null pointer. The old block is gone by now, so a failed resize loses the previous
    // picture.
    if (!block) {
        // No pixels, and a size that says so, so nothing indexes a block
        // that is not there.
        FWidth = 0;
        FHeight = 0;
        throw EOutOfMemory(u"Out of memory");
    }
    FBits.reset(block);
    // The array comes from new without initial values, so it has to be zeroed before
    // OnBitmapCreate lets a handler see it.
    Clear(0);
    FNeedUpdate = true;
    OnBitmapCreate(this);
}

void TzfBitmap::SetSize(std::int32_t AWidth, std::int32_t AHeight)
{
    Unpack();
    // An unchanged size keeps block, pixels and canvas, so callers that need empty pixels must
    // clear them. The comparison uses the size as asked for, before Recreate raises it: SetSize(0,
    // 0) on a 1 x 1 bitmap differs, and gives a fresh transparent 1 x 1 block.
    if (AWidth == FWidth && AHeight == FHeight) return;
    FWidth = AWidth;
    FHeight = AHeight;
    Recreate();
}

void TzfBitmap::SetWidth(std::int32_t AValue)
{
    Unpack();
    if (AValue == FWidth) return;
    FWidth = AValue;
    Recreate();
}

void TzfBitmap::SetHeight(std::int32_t AValue)
{
    Unpack();
    if (AValue == FHeight) return;
    FHeight = AValue;
    Recreate();
}

void TzfBitmap::Clear(TzfColor AColor)
{
    // A packed picture is decoded even though its pixels are about to be overwritten, because its
    // size decides how much there is to fill.
    Unpack();
    if (!FBits) return;
    FillLongword(FBits.get(), FWidth * FHeight, zfPremultyAlpha(AColor));
    FNeedUpdate = true;
}

void TzfBitmap::ClearRect(const TzfRect& R, TzfColor AColor)
{
    Unpack();
    if (!FBits) return;
    int l, t, r, b;
    if (!zfClipPixelRect(R, FWidth, FHeight, l, t, r, b)) return;
    FillLongwordRect(FBits.get(), FWidth, FHeight, l, t, r, b, zfPremultyAlpha(AColor));
    FNeedUpdate = true;
}

TzfColor TzfBitmap::GetPixels(std::int32_t X, std::int32_t Y) const
{
    // Has to come before the bounds test, which would otherwise check X and Y against the size
    // from before decoding.
    Unpack();
    if (!FBits || X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return 0;
    return FBits[static_cast<size_t>(Y) * FWidth + X];
}

void TzfBitmap::SetPixels(std::int32_t X, std::int32_t Y, TzfColor AValue)
{
    Unpack();
    if (!FBits || X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
    // Stored as given, so AValue must already be premultiplied, unlike the colours that Clear and
    // ClearRect take. FNeedUpdate is left alone.
    FBits[static_cast<size_t>(Y) * FWidth + X] = AValue;
}

TzfColor* TzfBitmap::GetScanline(std::int32_t ARow)
{
    Unpack();
    // A missing canvas class gives nullptr here, where GetCanvas throws. ARow is passed on
    // unchecked.
    if (!DefaultCanvasClass) return nullptr;
    return DefaultCanvasClass->GetBitmapScanline(*this, ARow);
}

void TzfBitmap::BitmapChanged() { Changed(); }

void TzfBitmap::DoLoaded(TObject*) { OnLoaded(this); }

TzfCanvas* TzfBitmap::GetCanvas()
{
    // Decoding can resize the bitmap, and that frees the canvas, so it must happen before the
    // canvas is made or handed out.
    Unpack();
    if (!FCanvas) {
        if (!DefaultCanvasClass) throw EzfNoClass(u"No canvas class is set");
        FCanvas = DefaultCanvasClass->CreateFromBitmap(*this);
        // The matrix is reset only when the canvas is made; a later caller finds the matrix the
        // previous one left, so it should set its own.
        FCanvas->SetMatrix(IdentityMatrix);
    }
    return FCanvas.get();
}

// ---------------------------------------------------------------- [SECTION] Transforms and masks

static TzfMatrix Translation(float DX, float DY)
{
    // The offset sits in the third row, as suits row vectors: in a product of two matrices the
    // left one is applied first.
    TzfMatrix m = IdentityMatrix;
    m.m31 = DX;
    m.m32 = DY;
    return m;
}

void TzfBitmap::Rotate(float AAngle)
{
    Unpack();
    // A NaN or infinite angle has no turned bounds to size a bitmap by.
    if (AAngle == 0 || !std::isfinite(AAngle) || !FBits) return;
    // Moves the centre to the origin and then turns, so the turn is about the centre. The corners
    // sent through this matrix give the turned bounds, and the second shift brings those bounds
    // back to start at (0, 0).
    TzfMatrix m
        = zfMatrixMultiply(Translation(-FWidth / 2.0f, -FHeight / 2.0f), zfCreateRotationMatrix(zfDegToRad(AAngle)));
    const float w = static_cast<float>(FWidth), h = static_cast<float>(FHeight);
    std::vector<TzfPoint> corners;
    for (const TzfPoint& p : { zfPoint(0, 0), zfPoint(w, 0), zfPoint(w, h), zfPoint(0, h) })
        corners.push_back(zfPointFromVector(zfVectorTransform(zfVector(p), m)));
    const TzfRect bounds = zfNormalizeRect(corners); // capped, so the sizes below fit an int
    m = zfMatrixMultiply(m, Translation(zfRectWidth(bounds) / 2, zfRectHeight(bounds) / 2));
    // Fractions of a pixel are cut off: a 100 x 100 bitmap turned by 45 degrees has bounds about
    // 141.42 wide and becomes 141 x 141.
    auto turned = std::make_unique<TzfBitmap>(static_cast<std::int32_t>(std::trunc(zfRectWidth(bounds))),
        static_cast<std::int32_t>(std::trunc(zfRectHeight(bounds))));
    // Drawing needs a second bitmap because this one is the source. The canvas belongs to turned
    // and must not be used after the reset below.
    TzfCanvas* canvas = turned->GetCanvas();
    canvas->SetMatrix(m);
    canvas->DrawBitmap(*this, zfRect(0, 0, w, h), zfRect(0, 0, w, h), 1, false);
    Assign(turned.get());
    turned.reset();
    Changed();
}

void TzfBitmap::FlipHorizontal()
{
    Unpack();
    // Rows are plain memory of this block: no canvas class is needed.
    if (FBits) {
        std::vector<TzfColor> row(static_cast<size_t>(FWidth));
        // Swaps row i with its mirror row up to and including the middle. With 4 rows i runs over
        // 0 and 1, swapping 0 with 3 and 1 with 2; with 5 rows it also reaches row 2, which is
        // exchanged with itself and stays as it was.
        for (std::int32_t i = 0; i <= (FHeight - 1) / 2; ++i) {
            TzfColor* a = FBits.get() + static_cast<size_t>(i) * FWidth;
            TzfColor* b = FBits.get() + static_cast<size_t>(FHeight - 1 - i) * FWidth;
            MoveLongword(a, row.data(), FWidth);
            MoveLongword(b, a, FWidth);
            MoveLongword(row.data(), b, FWidth);
        }
    }
    Changed();
}

void TzfBitmap::FlipVertical()
{
    Unpack();
    if (FBits) {
        for (std::int32_t y = 0; y < FHeight; ++y) {
            TzfColor* row = FBits.get() + static_cast<size_t>(y) * FWidth;
            // Reverses whole 32-bit pixels, so the channel order inside a pixel is kept.
            std::reverse(row, row + FWidth);
        }
    }
    Changed();
}

void TzfBitmap::InvertAlpha()
{
    Unpack();
    const std::int64_t n = FBits ? std::int64_t(FWidth) * FHeight : 0;
    for (std::int64_t i = 0; i < n; ++i) {
        // The colour channels are scaled by the old alpha, so that is undone before the new alpha
        // is applied: alpha 64 becomes 191. An opaque pixel ends at alpha 0, where premultiplying
        // leaves no colour, so a second call cannot bring it back.
        const TzfColor c = zfUnpremultyAlpha(FBits[i]);
        const TzfColor a = 255u - AlphaOf(c);
        FBits[i] = zfPremultyAlpha((c & 0x00FFFFFFu) | (a << 24));
    }
    Changed();
}

void TzfBitmap::FillColor(TzfColor AColor)
{
    Unpack();
    const std::int64_t n = FBits ? std::int64_t(FWidth) * FHeight : 0;
    for (std::int64_t i = 0; i < n; ++i) {
        const std::uint8_t a = AlphaOf(FBits[i]);
        // Fully transparent pixels are skipped so that the shape stays. Elsewhere the pixel's
        // alpha becomes the opacity given to AColor, for example 128 / 255, about 0.5, which keeps
        // soft edges soft.
        if (a != 0) FBits[i] = zfPremultyAlpha(zfOpacity(AColor, a / 255.0f));
    }
    Changed();
    FNeedUpdate = true;
}

std::vector<std::uint8_t> TzfBitmap::CreateMask() const
{
    Unpack();
    const std::int64_t n = FBits ? std::int64_t(FWidth) * FHeight : 0;
    // One byte per pixel, at y * Width + x, the layout ApplyMask indexes; without pixels the mask
    // is empty.
    std::vector<std::uint8_t> mask(static_cast<size_t>(n));
    for (std::int64_t i = 0; i < n; ++i)
        mask[static_cast<size_t>(i)] = AlphaOf(FBits[i]);
    return mask;
}

void TzfBitmap::ApplyMask(const std::vector<std::uint8_t>& AMask, std::int32_t DX, std::int32_t DY)
{
    Unpack();
    if (!FBits || AMask.size() < static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight)) return;
    for (std::int32_t y = 0; y < FHeight; ++y) {
        // 64-bit, so an offset near the int range cannot overflow.
        const std::int64_t my = std::int64_t(y) - DY;
        // Pixels that the shifted mask does not cover are left as they are. With DX = 2, pixel 5
        // of a row reads mask column 3, while pixels 0 and 1 would read columns -2 and -1 and are
        // passed over.
        if (my < 0 || my >= FHeight) continue;
        for (std::int32_t x = 0; x < FWidth; ++x) {
            const std::int64_t mx = std::int64_t(x) - DX;
            if (mx < 0 || mx >= FWidth) continue;
            const std::uint8_t m = AMask[static_cast<size_t>(mx + my * FWidth)];
            // A zero byte would mean a factor of 1; skipping it also spares the pixel the rounding
            // of being unpremultiplied and premultiplied again.
            if (m == 0) continue;
            TzfColor& p = FBits[static_cast<size_t>(y) * FWidth + x];
            // Mask byte 51 leaves 204 / 255 = 0.8 of the opacity, and 255 leaves none.
            p = zfPremultyAlpha(zfOpacity(zfUnpremultyAlpha(p), (255 - m) / 255.0f));
        }
    }
    Changed();
    FNeedUpdate = true;
}

std::unique_ptr<TzfBitmap> TzfBitmap::CreateThumbnail(std::int32_t AWidth, std::int32_t AHeight)
{
    Unpack();
    auto thumb = std::make_unique<TzfBitmap>(AWidth, AHeight);
    // Throws EzfNoClass without a canvas class; the unique_ptr then frees the new bitmap.
    thumb->GetCanvas()->DrawThumbnail(*this, static_cast<float>(AWidth), static_cast<float>(AHeight));
    return thumb;
}

// ---------------------------------------------------------------- [SECTION] Assignment

// From the framework's raster images; below.
static void AssignRows(TzfBitmap& ATarget, const TBitmap& ASource);
static void AssignGraphic(TzfBitmap& ATarget, TGraphic* AGraphic);

// A source still holding its stored picture hands it over undecoded with
// the pixels it would be decoded over, so that a copy made only to be kept
// (a style's image) decodes nothing until it is drawn.
void TzfBitmap::CopyPixelsFrom(const TzfBitmap& ASource)
{
    // The old packed picture is discarded first, or the Unpack in SetSize would decode it just to
    // be overwritten.
    FPacked.clear();
    // Reads the source's fields and not Width() and Height(), which would decode its packed
    // picture.
    SetSize(ASource.FWidth, ASource.FHeight);
    // The sizes are compared again because SetSize raises a side of 0 to 1: a source without
    // pixels must not be read as if it had one.
    if (FBits && ASource.FBits && FWidth == ASource.FWidth && FHeight == ASource.FHeight)
        MoveLongword(ASource.FBits.get(), FBits.get(), FWidth * FHeight);
    // Set last: had the bytes been here earlier, SetSize would have decoded them at once.
    FPacked = ASource.FPacked;
    FNeedUpdate = true;
}

void TzfBitmap::Assign(TPersistent* ASource)
{
    if (auto source = dynamic_cast<TzfBitmap*>(ASource)) {
        // Without this, CopyPixelsFrom would clear the very packed picture it is meant to copy.
        if (source == this) return;
        if (source->GetBitmap()) {
            SetResource(source->FResource);
            // SetResource has just taken the resource's own name, or returned early and left the
            // old one; either way the source's name is put in its place.
            FResourceName = source->FResourceName;
        } else {
            CopyPixelsFrom(*source);
        }
        Changed();
        return;
    }
    if (auto picture = dynamic_cast<TPicture*>(ASource)) {
        // A picture's graphic is drawn even when it is a 32-bit bitmap, so its alpha is lost,
        // while the same TBitmap assigned directly keeps it.
        AssignGraphic(*this, picture->Graphic());
        return;
    }
    if (auto bitmap = dynamic_cast<TBitmap*>(ASource)) {
        const bool dib32
            = bitmap->PixelFormat() == TPixelFormat::pf32bit && bitmap->HandleType() == TBitmapHandleType::bmDIB;
        // These two layouts can be read byte by byte. A TBitmap of another kind falls through to
        // the TGraphic case and is drawn instead.
        if (dib32 || bitmap->PixelFormat() == TPixelFormat::pf24bit) {
            AssignRows(*this, *bitmap);
            return;
        }
    }
    if (auto graphic = dynamic_cast<TGraphic*>(ASource)) {
        AssignGraphic(*this, graphic);
        return;
    }
    // A null ASource ends here too, since each cast above gives nullptr for it.
    TPersistent::Assign(ASource);
}

void TzfBitmap::AssignTo(TPersistent* ADest)
{
    Unpack();
    if (!zfAssignPixelsToGraphic(FBits.get(), FWidth, FHeight, ADest)) TPersistent::AssignTo(ADest);
}

// ---------------------------------------------------------------- [SECTION] Framework raster images

// The key colour of DrawGraphic: magenta, as a pixel and as a TColor.
constexpr std::uint32_t kKeyPixel = 0xFF00FFu;
// Magenta has equal red and blue bytes, so it is the same number in a TColor as in a pixel
// although the two order their channels differently; the comparison needs no swap.
constexpr TColor kKeyColor = clFuchsia;

static void AssignRows(TzfBitmap& ATarget, const TBitmap& ASource)
{
    const std::int32_t w = ASource.Width(), h = ASource.Height();
    ATarget.SetSize(w, h);
    const std::optional<std::uint32_t> key = ASource.TransparentPixel();
    const bool hasAlpha = ASource.BytesPerPixel() == 4;
    // Fetched after SetSize, which may have replaced the block.
    TzfColor* bits = ATarget.Bits();
    for (std::int32_t y = 0; y < h && bits; ++y) {
        const std::uint8_t* p = ASource.ScanLine(y);
        TzfColor* out = bits + static_cast<size_t>(y) * ATarget.Width();
        for (std::int32_t x = 0; x < w; ++x, p += ASource.BytesPerPixel()) {
            // The bytes 0x10, 0x20, 0x30 (blue, green, red) become 0x302010. With 4 bytes per
            // pixel the fourth is the alpha; with 3 the alpha is 0xFF.
            const std::uint32_t rgb = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
            const std::uint32_t alpha = hasAlpha ? p[3] : 0xFFu;
            // The key is compared as the bytes lie: blue, green, red. Alpha
            // does not enter, so a transparent colour keys its pixels at
            // every opacity.
            out[x] = key && rgb == *key ? 0u : (rgb | alpha << 24);
        }
    }
    // The rows were written behind the bitmap's back, so flag and event are raised by hand, the
    // flag first so that an OnChanged handler already sees it.
    ATarget.SetNeedUpdate(true);
    ATarget.BitmapChanged();
}

static void AssignGraphic(TzfBitmap& ATarget, TGraphic* AGraphic)
{
    if (!AGraphic || AGraphic->Empty()) {
        // Nothing to draw is nothing to see, not one opaque black pixel.
        ATarget.SetSize(0, 0);
        ATarget.Clear(0);
    } else {
        ATarget.SetSize(AGraphic->Width(), AGraphic->Height());
        if (TzfColor* bits = ATarget.Bits()) {
            // From transparent pixels, so what the graphic leaves undrawn
            // does not depend on what the bitmap showed before.
            ATarget.Clear(0);
            ATarget.DrawGraphic(
                AGraphic, zfRect(0, 0, static_cast<float>(ATarget.Width()), static_cast<float>(ATarget.Height())));
            // DrawGraphic copies the fourth byte as drawing left it, which need not be a
            // meaningful alpha, so it is overwritten for the whole block.
            FillAlpha(bits, ATarget.Width() * ATarget.Height(), 0xFF);
        }
    }
    ATarget.SetNeedUpdate(true);
    ATarget.BitmapChanged();
}

void TzfBitmap::DrawGraphic(TGraphic* AGraphic, const TzfRect& R)
{
    Unpack();
    if (!FBits || !AGraphic) return;
    TBitmap keyed;
    keyed.SetPixelFormat(TPixelFormat::pf32bit);
    keyed.SetSize(FWidth, FHeight);
    TCanvas* canvas = keyed.Canvas();
    // The key colour marks what the graphic leaves untouched: a pixel still magenta after the
    // drawing is not copied below.
    canvas->Brush()->SetColor(kKeyColor);
    canvas->FillRect(Rect(0, 0, FWidth, FHeight));
    canvas->StretchDraw(
        Rect(RoundPixel(R.left), RoundPixel(R.top), RoundPixel(R.right), RoundPixel(R.bottom)), AGraphic);
    for (std::int32_t y = 0; y < FHeight; ++y) {
        const std::uint8_t* p = keyed.ScanLine(y);
        TzfColor* out = FBits.get() + static_cast<size_t>(y) * FWidth;
        for (std::int32_t x = 0; x < FWidth; ++x, p += 4) {
            const std::uint32_t value = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
                | std::uint32_t(p[3]) << 24;
            // The top byte is masked off for the test, because drawing may have changed it, but is
            // copied along with the colour. Flag and event are left to the caller, as
            // AssignGraphic does.
            if ((value & 0xFFFFFFu) != kKeyPixel) out[x] = value;
        }
    }
}

bool zfAssignPixelsToGraphic(const TzfColor* ABits, std::int32_t AWidth, std::int32_t AHeight, TPersistent* ADest)
{
    auto picture = dynamic_cast<TPicture*>(ADest);
    auto bitmap = dynamic_cast<TBitmap*>(ADest);
    if (!picture && !bitmap) return false;
    TBitmap made;
    // A TBitmap destination is filled in place; for a TPicture the local bitmap is filled and
    // assigned at the end.
    TBitmap& target = bitmap ? *bitmap : made;
    target.SetHandleType(TBitmapHandleType::bmDIB);
    // Set before the rows are written: the copy below puts AWidth * 4 bytes into each row, which
    // needs 32-bit pixels.
    target.SetPixelFormat(TPixelFormat::pf32bit);
    target.SetSize(AWidth, AHeight);
    if (ABits) {
        for (std::int32_t y = 0; y < AHeight; ++y)
            std::memcpy(target.ScanLine(y), ABits + static_cast<size_t>(y) * AWidth, static_cast<size_t>(AWidth) * 4);
        target.Changed();
    }
    if (picture) picture->Assign(&made);
    return true;
}

// ---------------------------------------------------------------- [SECTION] Files and streams

void TzfBitmap::LoadFromFile(const WideString& AFileName, float ARotate)
{
    Unpack();
    // A missing file returns before a codec is asked for, so it does not throw even when no codec
    // class is set. LoadThumbnailFromFile has no such test and leaves a missing file to the codec.
    if (!FileExists(AFileName)) return;
    if (MakeFilter()->LoadFromFile(AFileName, ARotate, *this)) Changed();
}

void TzfBitmap::LoadThumbnailFromFile(const WideString& AFileName, float AFitWidth, float AFitHeight, bool AUseEmbedded)
{
    Unpack();
    if (MakeFilter()->LoadThumbnailFromFile(AFileName, AFitWidth, AFitHeight, AUseEmbedded, *this)) Changed();
}

bool TzfBitmap::SaveToFile(const WideString& AFileName, const WideString& AParams)
{
    Unpack();
    return MakeFilter()->SaveToFile(AFileName, *this, AParams);
}

void TzfBitmap::LoadFromStream(TStream& AStream)
{
    Unpack();
    // Made before the stream is read, so that a missing codec class throws without moving the
    // stream's position.
    const auto filter = MakeFilter();
    bool loaded;
    if (AStream.Position() > 0) {
        // Codecs expect the picture to start at position 0.
        TMemoryStream rest;
        // Takes everything up to the end, so a stream entered at a position above 0 is used up,
        // whatever the length of the picture in it.
        const std::vector<std::uint8_t> bytes = AStream.ReadBytes(std::max<std::int64_t>(0, AStream.Remaining()));
        if (!bytes.empty()) rest.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        rest.SetPosition(0);
        loaded = filter->LoadFromStream(rest, *this);
    } else {
        loaded = filter->LoadFromStream(AStream, *this);
    }
    if (loaded) Changed();
}

void TzfBitmap::SaveToStream(TStream& AStream)
{
    Unpack();
    const std::int64_t n = FBits ? std::int64_t(FWidth) * FHeight : 0;
    // JPEG stores no alpha, so one pixel below 255 is enough to choose PNG, and the scan stops
    // there. The JPEG route is lossy even at quality 100. A bitmap without pixels counts as
    // opaque.
    bool opaque = true;
    for (std::int64_t i = 0; i < n && opaque; ++i)
        opaque = AlphaOf(FBits[i]) == 255;
    if (opaque)
        SaveToStreamFormat(AStream, u"jpeg", u"quality=100");
    else
        SaveToStreamFormat(AStream, u"png", u"");
}

void TzfBitmap::SaveToStreamFormat(TStream& AStream, const WideString& AFormat, const WideString& AParams)
{
    Unpack();
    MakeFilter()->SaveToStream(AStream, *this, AFormat, AParams);
}

void TzfBitmap::KeepPacked(TStream& AStream)
{
    // Without a codec the picture could never be decoded: said now, where
    // loading it at once said it.
    if (!DefaultFilterClass) throw EzfNoClass(u"No image filter class is set");
    std::vector<std::uint8_t> bytes = AStream.ReadBytes(std::max<std::int64_t>(0, AStream.Remaining()));
    // An empty property changes nothing: the present pixels stay and no event fires.
    if (bytes.empty()) return;
    // The bitmap is taken as changed now, when its picture is read, not
    // later by the draw that decodes it: that draw must not ask for
    // another frame.
    FPacked = std::move(bytes);
    FNeedUpdate = true;
    Changed();
}

void TzfBitmap::DecodePacked()
{
    // Taken out first: the codec sizes this bitmap, which looks here again.
    std::vector<std::uint8_t> bytes;
    bytes.swap(FPacked);
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    // The codec's verdict is not used, as KeepPacked has already fired OnChanged. FPacked is empty
    // by now either way, so a refused picture is not tried again at the next look.
    MakeFilter()->LoadFromStream(stream, *this);
}

void TzfBitmap::DefineProperties(TFiler& AFiler)
{
    TPersistent::DefineProperties(AFiler);
    // The test for having something to write reads FBits directly, since Bits() would decode a
    // packed picture just to answer. Writing does decode it and encodes it anew. Despite the
    // property's name the data can be JPEG, so the codec has to tell the format from the bytes.
    AFiler.DefineBinaryProperty(
        u"PNG", [this](TStream& AStream) { KeepPacked(AStream); },
        [this](TStream& AStream) { SaveToStream(AStream); },
        Packed() || (FBits && std::int64_t(FWidth) * FHeight > 0));
}

// ---------------------------------------------------------------- [SECTION] The named resource

TzfBitmapObject::TzfBitmapObject(TComponent* AOwner)
    : TzfObject(AOwner)
    , FBitmap(std::make_unique<TzfBitmap>(1, 1))
{
}

TzfBitmapObject::~TzfBitmapObject() = default;

void TzfBitmapObject::SetName(WideStringView AValue)
{
    TzfObject::SetName(AValue);
    // Only an empty ResourceName is filled: an object named Logo and later renamed Logo2 keeps the
    // resource name Logo, so bitmaps that refer to it by name still find it.
    if (ResourceName().empty()) SetResourceName(Name());
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfSceneBitmap(TClassRegistry& ARegistry)
{
    auto bitmap = ARegistry.AddClass<TzfBitmap, TPersistent>(u"TzfBitmap");
    auto object = ARegistry.AddClass<TzfBitmapObject, TzfObject>(u"TzfBitmapObject", u"Resources");
    object.SubObject(u"Bitmap", &TzfBitmapObject::Bitmap);
    // Added once the resource class exists, so the link names its class.
    bitmap.Property(u"Resource", &TzfBitmap::Resource, &TzfBitmap::SetResource).NotStored();
    // This name is what gets stored in place of the link; after loading, GetBitmap uses it to find
    // the resource again.
    bitmap.Property(u"ResourceName", &TzfBitmap::GetResourceName, &TzfBitmap::SetResourceName);
}
