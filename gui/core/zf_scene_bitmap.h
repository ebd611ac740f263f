// zf_scene_bitmap.h - the raster image of the GUI library and the interface
// of the image codec behind it.
//
// TzfBitmap is one contiguous block of 32-bit premultiplied ARGB pixels,
// rows top first, stride Width x 4 (in memory the bytes of a pixel are
// blue, green, red, alpha), with a canvas made on demand, an optional link
// to a named bitmap resource, and loading and saving through the codec.
//
// The core never names the drawing back-end. It creates codecs and
// canvases only through the class references DefaultFilterClass and
// DefaultCanvasClass (zf_scene_canvas.h), which the back-end sets at
// start-up. Until then every load, save and canvas request throws
// EzfNoClass, and row addresses are nullptr.
//
// [SECTION] Limits and errors
// [SECTION] Framework raster images
// [SECTION] The codec
// [SECTION] The bitmap
// [SECTION] The named resource
// [SECTION] Registration
#pragma once

#include "framework/class_registry.h"
#include "framework/components.h"
#include "framework/filer.h"
#include "framework/graphics.h"
#include "framework/streams.h"
#include "framework/text.h"
#include "gui/core/zf_forward.h"
#include "gui/core/zf_scene_object.h"
#include "gui/core/zf_scene_types.h"

#include <cstdint>
#include <memory>
#include <vector>

class TGraphic; // framework/graphics.h
class TzfBitmap;
class TzfBitmapObject;

// ---------------------------------------------------------------- [SECTION] Limits and errors

// A pixel block is refused (EOutOfMemory, no pixels) when a side is above
// kzfMaxBitmapSide or the pixel count above kzfMaxBitmapPixels, so a stored
// picture that claims a huge size cannot make us allocate without bound.
// The framework's raster images take the same limits, so what one holds the
// other can take.
constexpr std::int32_t kzfMaxBitmapSide = kMaxBitmapSide;
constexpr std::int64_t kzfMaxBitmapPixels = kMaxBitmapPixels; // 1 GiB of pixels

// A canvas, codec or row was asked for while the back-end has not set the
// class reference it comes from.
class EzfNoClass : public Exception { using Exception::Exception; };

// The pixel rectangle that ClearRect fills in a AWidth x AHeight block:
// left and top truncated, right and bottom rounded (halves to even), then
// clipped. False when nothing of it lies in the block. Any float is safe,
// NaN and infinities included.
bool zfClipPixelRect(const TzfRect& R, std::int32_t AWidth, std::int32_t AHeight, int& ALeft, int& ATop,
                     int& ARight, int& ABottom);

// ---------------------------------------------------------------- [SECTION] Framework raster images

// Puts AWidth x AHeight pixels (rows top first; nullptr: none) into a
// framework TPicture (as a new bitmap) or TBitmap (itself) made
// device-independent, 32-bit and of that size, each row copied unchanged,
// premultiplied as it is. Without pixels the destination still takes the
// size and keeps whatever pixels it has. False, touching nothing, when
// ADest is neither: the caller refuses it.
bool zfAssignPixelsToGraphic(const TzfColor* ABits, std::int32_t AWidth, std::int32_t AHeight,
                             TPersistent* ADest);

// ---------------------------------------------------------------- [SECTION] The codec

// The abstract image codec. Every load and save of a bitmap creates one
// object of DefaultFilterClass, makes one call and frees it. Loading sizes
// the bitmap (SetSize) and fills its pixels premultiplied; a false result
// means nothing usable was decoded.
class TzfFilter : public TPersistent {
public:
    TzfFilter() = default;

    // Published: the file patterns it reads ("*.png;*.bmp"), "" here.
    virtual WideString GetFileTypes();
    // Published: the image's width and height; (0, 0) here.
    virtual TzfPoint GetImageSize(const WideString& AFileName);
    virtual bool LoadFromFile(const WideString& AFileName, float ARotate, TzfBitmap& ABitmap) = 0;
    virtual bool LoadThumbnailFromFile(const WideString& AFileName, float AFitWidth, float AFitHeight,
                                       bool AUseEmbedded, TzfBitmap& ABitmap) = 0;
    virtual bool SaveToFile(const WideString& AFileName, TzfBitmap& ABitmap, const WideString& AParams) = 0;
    virtual bool LoadFromStream(TStream& AStream, TzfBitmap& ABitmap) = 0;
    // AFormat is "png", "jpeg" and the like; AParams blank-separated
    // name=value pairs ("quality=100").
    virtual bool SaveToStream(TStream& AStream, TzfBitmap& ABitmap, const WideString& AFormat,
                              const WideString& AParams) = 0;
};

// A class reference of a codec: how the core makes one.
struct TzfFilterClassRef {
    std::unique_ptr<TzfFilter> (*Create)();
};
using TzfFilterClass = const TzfFilterClassRef*;

template <class T>
TzfFilterClass zfFilterClassOf()
{
    static const TzfFilterClassRef ref{[]() -> std::unique_ptr<TzfFilter> { return std::make_unique<T>(); }};
    return &ref;
}

// The codec class; nullptr until the back-end (or a test) sets it.
extern TzfFilterClass DefaultFilterClass;

// ---------------------------------------------------------------- [SECTION] The bitmap

class TzfBitmap : public TPersistent, public IzfFreeNotify {
public:
    // Makes a transparent pixel block; a side below 1 becomes 1. A size
    // above the limits throws EOutOfMemory.
    TzfBitmap(std::int32_t AWidth, std::int32_t AHeight);
    // Reads a stored picture (LoadFromStream); no pixels before the codec
    // sizes the bitmap.
    explicit TzfBitmap(TStream& AStream);
    ~TzfBitmap() override;

    // ---- published
    TzfBitmapObject* Resource() const { return FResource; }
    void SetResource(TzfBitmapObject* AValue);
    const WideString& GetResourceName() const { return FResourceName; }
    void SetResourceName(const WideString& AValue);

    // The linked resource's bitmap, looking the name up (and linking) when
    // nothing is linked yet; nullptr when there is none. Painters draw
    // GetBitmap() when it is not nullptr, else this bitmap.
    TzfBitmap* GetBitmap();

    // ---- size and pixels
    // A picture read from a stored form ("PNG") is kept as it was stored
    // and decoded by the first look at its size or pixels (a draw among
    // them); one never looked at is never decoded. The codec's verdict is
    // then what loading it at once would have given: a picture it refuses
    // leaves the bitmap as it was.
    std::int32_t Width() const { Unpack(); return FWidth; }
    std::int32_t Height() const { Unpack(); return FHeight; }
    // nullptr only when a pixel block could not be made (or before a
    // stream-constructed bitmap is decoded).
    TzfColor* Bits() { Unpack(); return FBits.get(); }
    const TzfColor* Bits() const { Unpack(); return FBits.get(); }
    // True while a stored picture waits to be decoded.
    bool Packed() const { return !FPacked.empty(); }
    void SetSize(std::int32_t AWidth, std::int32_t AHeight);
    void SetWidth(std::int32_t AValue);
    void SetHeight(std::int32_t AValue);
    // Gives up the pixel block and makes a new transparent one of the
    // stored size; the canvas and the back-end's handle go with the old
    // block. The only place a pixel block is made.
    void Recreate();
    // Colours are premultiplied here (zfPremultyAlpha). No event.
    void Clear(TzfColor AColor);
    void ClearRect(const TzfRect& R, TzfColor AColor);
    // The stored (premultiplied) value; outside the bitmap reading gives 0
    // and writing does nothing. No event.
    TzfColor GetPixels(std::int32_t X, std::int32_t Y) const;
    void SetPixels(std::int32_t X, std::int32_t Y, TzfColor AValue);
    // Through DefaultCanvasClass; nullptr outside 0..Height-1, without
    // pixels or without a canvas class.
    TzfColor* GetScanline(std::int32_t ARow);
    // Fires OnChanged; for callers that wrote pixels through rows.
    void BitmapChanged();
    void DoLoaded(TObject* ASender);
    // Made on first use from DefaultCanvasClass (throws EzfNoClass without
    // one); owned by the bitmap and dropped with the pixel block, so it must
    // not be kept across a resize.
    TzfCanvas* GetCanvas();

    // ---- the back-end's binding
    // The back-end's cached image over Bits; not owned. OnHandleFree is the
    // back-end's hook that frees it; NeedUpdate says the pixels were
    // replaced wholesale since the back-end last bound them.
    void* Handle() const { return FHandle; }
    void SetHandle(void* AValue) { FHandle = AValue; }
    bool NeedUpdate() const { return FNeedUpdate; }
    void SetNeedUpdate(bool AValue) { FNeedUpdate = AValue; }

    // ---- transforms and masks
    // Degrees about the centre; the bitmap grows to the turned bounds.
    // Draws through a canvas of DefaultCanvasClass.
    void Rotate(float AAngle);
    // Upside down (rows exchanged).
    void FlipHorizontal();
    // Left and right mirrored.
    void FlipVertical();
    void InvertAlpha();
    // Every pixel that is not fully transparent takes AColor, keeping its
    // own alpha.
    void FillColor(TzfColor AColor);
    // Width x Height bytes, the alpha of each pixel; the caller owns it.
    std::vector<std::uint8_t> CreateMask() const;
    // AMask has rows of Width bytes (as CreateMask makes). Mask byte m at
    // (x - DX, y - DY) takes (255 - m) / 255 of pixel (x, y)'s opacity. A
    // mask shorter than Width x Height is refused (nothing changes).
    void ApplyMask(const std::vector<std::uint8_t>& AMask, std::int32_t DX, std::int32_t DY);
    // A new bitmap of that size with this one drawn into it by the canvas's
    // DrawThumbnail; the caller owns it.
    std::unique_ptr<TzfBitmap> CreateThumbnail(std::int32_t AWidth, std::int32_t AHeight);

    // From another TzfBitmap: a source that links a resource hands over
    // the link (pixels stay); otherwise its size and pixels are copied.
    // From the framework's raster images (framework/graphics.h), taking
    // their size:
    // - a 32-bit device-independent TBitmap: each pixel's four bytes as
    //   they are (taken as premultiplied);
    // - a 24-bit TBitmap: each pixel opaque;
    //   in both, when the TBitmap is transparent, the pixels of its
    //   transparent colour (at any alpha) become 0;
    // - any other TGraphic, and a TPicture's graphic: drawn over the
    //   magenta key (DrawGraphic) onto transparent pixels, then every pixel
    //   made opaque, undrawn ones too (opaque black); an empty graphic, or
    //   a picture without one, leaves one transparent pixel.
    // NeedUpdate and OnChanged follow every copy. Other sources go to the
    // framework's rules ("Cannot assign").
    void Assign(TPersistent* ASource) override;
    // Draws AGraphic stretched into R (each side rounded to the nearest
    // pixel) on a magenta background in a temporary 32-bit bitmap, then
    // copies here, all four bytes, every pixel that is not exactly magenta
    // (alpha not looked at): what the graphic left undrawn - and what it
    // drew in pure magenta - keeps this bitmap's pixel. No event.
    void DrawGraphic(TGraphic* AGraphic, const TzfRect& R);

    // ---- files and streams (each through one codec object)
    // Nothing when the file does not exist.
    void LoadFromFile(const WideString& AFileName, float ARotate = 0);
    void LoadThumbnailFromFile(const WideString& AFileName, float AFitWidth, float AFitHeight, bool AUseEmbedded);
    // The codec's verdict.
    bool SaveToFile(const WideString& AFileName, const WideString& AParams);
    // The codec reads from the stream's position to its end.
    void LoadFromStream(TStream& AStream);
    // The stored picture: "png" when any pixel is below full opacity, else
    // "jpeg" with "quality=100".
    void SaveToStream(TStream& AStream);
    void SaveToStreamFormat(TStream& AStream, const WideString& AFormat, const WideString& AParams);
    // The binary property "PNG": the stored picture, written when the
    // bitmap has pixels.
    void DefineProperties(TFiler& AFiler) override;

    // ---- events (sender: the bitmap)
    TNotifyEvent OnChanged;
    TNotifyEvent OnLoaded;
    TNotifyEvent OnBitmapCreate;
    TNotifyEvent OnBitmapDestroy;
    TNotifyEvent OnHandleFree;

    // The linked resource is going: drop the link, keep the name.
    void ResourceFreed(TzfObject* AObject) override;

protected:
    // Into a framework TPicture or TBitmap (zfAssignPixelsToGraphic); other
    // destinations are refused.
    void AssignTo(TPersistent* ADest) override;

private:
    // Decodes the kept picture, if any. Declared const for the size and
    // pixel getters: what they answer is the decoded picture's.
    void Unpack() const
    {
        if (!FPacked.empty()) const_cast<TzfBitmap*>(this)->DecodePacked();
    }
    void DecodePacked();
    // Keeps the rest of AStream as the picture to decode on first use.
    void KeepPacked(TStream& AStream);
    void ReleaseBlock();
    void CopyPixelsFrom(const TzfBitmap& ASource);
    void Changed() { OnChanged(this); }

    std::unique_ptr<TzfColor[]> FBits;
    void* FHandle = nullptr;
    std::int32_t FHeight = 0;
    std::int32_t FWidth = 0;
    bool FNeedUpdate = false;
    TzfBitmapObject* FResource = nullptr;
    WideString FResourceName;
    std::unique_ptr<TzfCanvas> FCanvas;
    // The stored picture not decoded yet; empty once it is.
    std::vector<std::uint8_t> FPacked;
};

// ---------------------------------------------------------------- [SECTION] The named resource

// A bitmap that painters find by ResourceName. Bitmaps that link it are
// told when it goes.
class TzfBitmapObject : public TzfObject {
public:
    explicit TzfBitmapObject(TComponent* AOwner);
    ~TzfBitmapObject() override;

    // Owned for the object's whole life; 1 x 1 transparent at first.
    TzfBitmap* Bitmap() const { return FBitmap.get(); }

    // A name set while ResourceName is still empty becomes ResourceName.
    void SetName(WideStringView AValue) override;

private:
    std::unique_ptr<TzfBitmap> FBitmap;
};

// ---------------------------------------------------------------- [SECTION] Registration

// TzfBitmap and TzfBitmapObject; called from RegisterZfScene.
void RegisterZfSceneBitmap(TClassRegistry& ARegistry);
