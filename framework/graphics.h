// graphics.h - the framework's graphics values: the font description as
// forms and dialogs set it, and the raster images (TGraphic, TBitmap,
// TPicture) with the canvas that draws into a bitmap, as the GUI library's
// own bitmaps and fonts convert to and from them.
//
// Everything here is plain memory and software drawing, the same on every
// platform: a bitmap keeps its pixels itself whatever its handle type says,
// and its canvas fills and stretches with nearest neighbours. Only
// ColorToRGB asks the platform, for system colours.
//
// [SECTION] Colours
// [SECTION] The font
// [SECTION] Rectangles
// [SECTION] The brush
// [SECTION] Graphics
// [SECTION] The canvas
// [SECTION] The bitmap
// [SECTION] The picture
#pragma once

#include "framework/class_registry.h"
#include "framework/components.h"
#include "framework/exceptions.h"
#include "framework/text.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class TBitmap;
class TCanvas;

// ---------------------------------------------------------------- [SECTION] Colours

// A framework colour. A plain colour is 0x00BBGGRR: red in the low byte. A
// negative value names a system colour (0x80000000 | the platform's colour
// index); clNone and clDefault are markers above every plain colour.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);

// The RGB value of a colour: a system colour becomes the platform's current
// value of it; every other value comes back as it is (clNone and clDefault
// too). Natively there are no system colours: they give -1, no RGB value.
TColor ColorToRGB(TColor AColor);

// ---------------------------------------------------------------- [SECTION] The font

enum class TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

// Only what the program uses: the face name, the height in the framework's
// convention (negative: character height in pixels, positive: cell height)
// and the style set.
class TFont : public TPersistent {
public:
    const WideString& Name() const { return FName; }
    void SetName(const WideString& AValue);
    std::int32_t Height() const { return FHeight; }
    void SetHeight(std::int32_t AValue);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles AValue);

    // From another TFont: name, height and style, then OnChange once.
    void Assign(TPersistent* ASource) override;

    // Told after a setter changed something.
    TNotifyEvent OnChange;

private:
    WideString FName = u"Tahoma";
    std::int32_t FHeight = -11;
    TFontStyles FStyle;
};

// ---------------------------------------------------------------- [SECTION] Rectangles

// Whole pixels: columns Left to Right - 1, rows Top to Bottom - 1.
struct TRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    friend bool operator==(const TRect& A, const TRect& B)
    {
        return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
    }
};

inline TRect Rect(std::int32_t ALeft, std::int32_t ATop, std::int32_t ARight, std::int32_t ABottom)
{
    return TRect { ALeft, ATop, ARight, ABottom };
}

// ---------------------------------------------------------------- [SECTION] The brush

class TBrush : public TPersistent {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue); // OnChange only on a change

    // From another TBrush; OnChange once.
    void Assign(TPersistent* ASource) override;

    TNotifyEvent OnChange;

private:
    TColor FColor = clWhite;
};

// ---------------------------------------------------------------- [SECTION] Graphics

// A picture that can draw itself stretched into a rectangle of a canvas.
class TGraphic : public TPersistent {
public:
    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;
    // Nothing to draw: a side of 0.
    virtual bool Empty() const = 0;
    // Whether some of its pixels are left undrawn (for a bitmap: those of
    // its transparent colour). OnChange on a change.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool AValue);

    // Draws the graphic stretched into R of ACanvas; TCanvas::StretchDraw
    // calls it.
    virtual void Draw(TCanvas& ACanvas, const TRect& R) = 0;
    // A new graphic of the same class holding a copy of this one: how a
    // picture keeps a graphic of its own.
    virtual std::unique_ptr<TGraphic> Clone() const = 0;

    // Fires OnChange; for code that wrote the pixels directly.
    void Changed() { OnChange(this); }

    // Told after every change of size, format, transparency or pixels made
    // through the graphic's own operations.
    TNotifyEvent OnChange;

protected:
    TGraphic() = default;
    // The flag alone, for a copy that tells its change once at the end.
    void CopyTransparent(const TGraphic& ASource) { FTransparent = ASource.FTransparent; }

private:
    bool FTransparent = false;
};

// ---------------------------------------------------------------- [SECTION] The canvas

// The drawing surface of a bitmap; the bitmap makes it on first use and
// owns it. Each drawing call clips to the bitmap and then tells the bitmap
// that it changed (its OnChange).
class TCanvas : public TPersistent {
public:
    explicit TCanvas(TBitmap& ABitmap);
    ~TCanvas() override;

    // Solid white at first.
    TBrush* Brush() const { return FBrush.get(); }

    // The platform's device context of the device this canvas stands for,
    // such as a printer's, set by whoever made that context and owns it;
    // drawing back-ends that need a device context draw on it. A bitmap's
    // canvas draws into memory and has none (nullptr).
    void* Handle() const { return FHandle; }
    void SetHandle(void* AValue) { FHandle = AValue; }

    // Fills R with the brush colour; in a 32-bit bitmap the pixels are
    // opaque. A colour without an RGB value (ColorToRGB gives a negative
    // value or one above 0xFFFFFF) fills nothing.
    void FillRect(const TRect& R);
    // AGraphic stretched into R (its Draw); nothing for nullptr or an empty
    // graphic.
    void StretchDraw(const TRect& R, TGraphic* AGraphic);
    // What a bitmap's Draw does: its pixels stretched into R, each target
    // pixel taking the source pixel under its centre. A transparent source
    // leaves the pixels of its transparent colour undrawn. Pixels with
    // alpha keep it into a 32-bit target; 24-bit pixels arrive opaque. A
    // rectangle without width or height draws nothing.
    void StretchBitmap(const TRect& R, const TBitmap& ASource);

private:
    TBitmap& FBitmap;
    std::unique_ptr<TBrush> FBrush;
    void* FHandle = nullptr;
};

// ---------------------------------------------------------------- [SECTION] The bitmap

// pfDevice keeps 4 bytes a pixel like pf32bit, as the displays the program
// runs on do; it is not one of the device-independent formats.
enum class TPixelFormat : std::uint8_t { pfDevice, pf24bit, pf32bit };
enum class TBitmapHandleType : std::uint8_t { bmDIB, bmDDB };
// tmAuto: the transparent colour is that of the bottom-left pixel;
// tmFixed: the colour last set.
enum class TTransparentMode : std::uint8_t { tmAuto, tmFixed };

// A row index outside the bitmap ("Scan line index out of range").
class EInvalidGraphicOperation : public Exception { using Exception::Exception; };

// A bitmap whose sides pass kMaxBitmapSide or whose pixels pass
// kMaxBitmapPixels is refused with EOutOfMemory and left as it was.
constexpr std::int32_t kMaxBitmapSide = 32768;
constexpr std::int64_t kMaxBitmapPixels = std::int64_t(1) << 28;

// Pixels are rows top first (ScanLine(0) is the top row), each packed:
// Width x 3 bytes (blue, green, red) in pf24bit, Width x 4 bytes (blue,
// green, red, alpha) otherwise, with no padding, the rows one after the
// other. A new bitmap is empty (0 x 0), pfDevice, bmDDB.
class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;

    std::int32_t Width() const override { return FWidth; }
    std::int32_t Height() const override { return FHeight; }
    bool Empty() const override { return FWidth == 0 || FHeight == 0; }
    // A side below 0 becomes 0. Pixels that both sizes share stay, new
    // ones are 0 (transparent black). OnChange on a change.
    void SetSize(std::int32_t AWidth, std::int32_t AHeight);
    void SetWidth(std::int32_t AValue) { SetSize(AValue, FHeight); }
    void SetHeight(std::int32_t AValue) { SetSize(FWidth, AValue); }

    // Changing the format converts the pixels: alpha is dropped going to
    // pf24bit and is 255 for pixels that had none. pf24bit and pf32bit are
    // device-independent formats, so choosing one makes HandleType bmDIB.
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat AValue);
    // Recorded only: the pixels stay where and as they are.
    TBitmapHandleType HandleType() const { return FHandleType; }
    void SetHandleType(TBitmapHandleType AValue);

    // Setting a colour makes the mode tmFixed. In tmAuto the colour is the
    // bottom-left pixel's (clDefault for an empty bitmap).
    TColor TransparentColor() const;
    void SetTransparentColor(TColor AValue);
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode AValue);
    // The pixel value that drawing leaves out, as the bytes blue, green,
    // red lie in a row (0x00RRGGBB, blue in the low byte: not TColor's
    // order); none when the bitmap is not transparent or its transparent
    // colour has no RGB value (see TCanvas::FillRect).
    std::optional<std::uint32_t> TransparentPixel() const;

    // The bytes of row ARow; EInvalidGraphicOperation outside 0..Height-1.
    // Writing through it fires nothing: call Changed() afterwards.
    std::uint8_t* ScanLine(std::int32_t ARow);
    const std::uint8_t* ScanLine(std::int32_t ARow) const;
    // 3 in pf24bit, else 4.
    std::int32_t BytesPerPixel() const;

    TCanvas* Canvas();

    // From another TBitmap: size, format, handle type, transparency and
    // pixels, then OnChange once; nullptr empties the bitmap (0 x 0).
    void Assign(TPersistent* ASource) override;
    void Draw(TCanvas& ACanvas, const TRect& R) override;
    std::unique_ptr<TGraphic> Clone() const override;

private:
    void CopyFrom(const TBitmap& ASource);

    std::vector<std::uint8_t> FPixels;
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    TPixelFormat FPixelFormat = TPixelFormat::pfDevice;
    TBitmapHandleType FHandleType = TBitmapHandleType::bmDDB;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = TTransparentMode::tmAuto;
    std::unique_ptr<TCanvas> FCanvas;
};

// ---------------------------------------------------------------- [SECTION] The picture

// Holds one graphic of its own (a copy of what it was given) and tells its
// changes on.
class TPicture : public TPersistent {
public:
    TPicture();
    ~TPicture() override;

    TGraphic* Graphic() const { return FGraphic.get(); }
    // Keeps a copy of AValue (its Clone); nullptr empties the picture.
    // OnChange.
    void SetGraphic(TGraphic* AValue);
    // The graphic as a bitmap: a graphic of another class, or none, is first
    // replaced by an empty bitmap.
    TBitmap* Bitmap();
    // The graphic's; 0 without one.
    std::int32_t Width() const;
    std::int32_t Height() const;

    // From another picture (its graphic), from a graphic, or nullptr
    // (empties the picture); other sources are asked to copy themselves.
    void Assign(TPersistent* ASource) override;

    // Told when the graphic is replaced or the held graphic changes.
    TNotifyEvent OnChange;

protected:
    // The graphic into a graphic of its own class; anything else refused.
    void AssignTo(TPersistent* ADest) override;

private:
    void Adopt(std::unique_ptr<TGraphic> AGraphic);

    std::unique_ptr<TGraphic> FGraphic;
};
