// zf_canvas_gdip.h - the GDI+ drawing back-end: loading and starting GDI+,
// and TzfCanvasGdiPlus, the library's concrete canvas.
//
// GDI+ is not linked at build time. InitGDIP loads "gdiplus.dll" by its full
// path from the system folder (never from the program's folder, since the
// installer runs with administrator rights), resolves the flat functions the
// back-end calls and starts GDI+ without its background thread. Everything
// that draws or codes images goes through the wrapper classes of
// zf_canvas_gdip_internal.h, which keep GDI+'s statuses instead of raising.
//
// TzfFilterGdiPlus is the image codec: it decodes every format GDI+ reads
// from files and streams (through TMyStreamAdapter, a COM IStream over our
// streams) and encodes JPEG, PNG, BMP, TIFF and GIF.
//
// [SECTION] Loading and starting
// [SECTION] The canvas
// [SECTION] The image codec
// [SECTION] The unit's start
#pragma once

#include "gui/core/zf_scene_canvas.h"

#include <cstdint>
#include <memory>
#include <vector>

class TGPGraphics;
class TGPMatrix;
class TGPRegion;
class TGPPen;
class TGPBrush;
class TGPGraphicsPath;
class TGPFontFamily;
class TGPFont;
class TGPStringFormat;
class TGPPrivateFontCollection;
struct TGpRectF;
enum class TGpStatus : std::int32_t;

// ---------------------------------------------------------------- [SECTION] Loading and starting

enum class TGdipStartResult : std::uint8_t {
    zfGdipStarted,          // loaded and started by this call
    zfGdipAlreadyStarted,   // a second call: nothing happened
    zfGdipLibraryMissing,   // "gdiplus.dll" could not be loaded
    zfGdipEntryMissing,     // the library lacks a function start-up needs
    zfGdipStartupFailed,    // GDI+ refused to start
};

// Loads "gdiplus.dll" from the system folder and resolves the entry points.
// False when it cannot be loaded: every entry point then stays none. A
// library already loaded is kept.
bool LoadGDIPLibrary();
// Loads the system's imaging codecs, the library GDI+ hands its pictures
// to, and decodes a tiny PNG through them, so that the first picture GDI+
// decodes does not pay for their start. Touches no GDI+ state: any thread
// may call it, before or after GDI+ starts. Every failure just ends it.
void WarmGdipPictureCodecs();
// Unloads the library and clears every entry point; nothing when not loaded.
void FreeGDIPLibrary();

// Loads and starts GDI+ once. On any failure the library is unloaded again,
// so the back-end is either fully running or not at all; wrappers made while
// it is not running hold no GDI+ object and record GdiplusNotInitialized.
TGdipStartResult InitGDIP();
// Frees the shared sans-serif family, removes the notification hook, shuts
// GDI+ down and unloads it. Nothing when GDI+ is not loaded. Wrappers still
// alive afterwards forget their GDI+ objects instead of freeing them.
void FreeGDIP();

bool GDIPLoaded();
bool GDIPStarted();

// ---------------------------------------------------------------- [SECTION] The canvas

// Draws through GDI+ into its own back buffer, into a TzfBitmap's pixels or
// on a framework canvas. Every operation turns the paint state into GDI+
// pens, brushes and paths. What it makes is kept while it still matches,
// so that an unchanged scene is drawn with no GDI+ object made and about
// the calls that draw alone: the brush and pen of a solid or gradient
// brush value live in the brush's paint cache (shared by its copies, let
// go when it changes), the outlines of shaped rectangles and ellipses in a
// cache of the unit keyed by their geometry, and the world transform is
// set through one matrix object, only when it differs from the surface's.
// A clip of update rectangles of which one covers the whole surface is no
// clip at all.
//
// A canvas without a drawing surface (GDI+ not running when it was made,
// after FreeBuffer, a printer canvas) draws nothing, SaveCanvas gives -1
// and restoring does nothing. GDI+'s failures never raise: the first one
// is kept in FirstStatus, for tests and diagnostics.
class TzfCanvasGdiPlus : public TzfCanvas {
public:
    // With its own back buffer.
    TzfCanvasGdiPlus(std::int32_t AWidth, std::int32_t AHeight);
    // Into the bitmap's pixels, through the bitmap's cached GDI+ bitmap.
    explicit TzfCanvasGdiPlus(TzfBitmap& ABitmap);
    // On the device context of a framework canvas (a printer's); a canvas
    // that offers none gives no drawing surface, and nothing is drawn.
    TzfCanvasGdiPlus(TCanvas* ACanvas, std::int32_t AWidth, std::int32_t AHeight);
    ~TzfCanvasGdiPlus() override;

    // A new drawing surface whenever the buffer is made again, also for the
    // same size: fresh quality settings, no clip, the identity transform.
    void ResizeBuffer(std::int32_t AWidth, std::int32_t AHeight) override;
    void FreeBuffer() override;
    // The row's first pixel; nullptr outside 0..Height-1 or without pixels.
    static TzfColor* GetBitmapScanline(TzfBitmap& ABitmap, std::int32_t ARow);

    void SetMatrix(const TzfMatrix& M) override;
    // Prepends M to the surface's transform; Matrix() stays as it was.
    void MultyMatrix(const TzfMatrix& M) override;
    // The index of the saved-state slot used (the first free one); -1
    // without a drawing surface. Restoring a free slot or an index past the
    // slots does nothing.
    std::uint32_t SaveCanvas() override;
    void RestoreCanvas(std::uint32_t AState) override;
    void SetClipRects(const std::vector<TzfRect>& ARects) override;
    void IntersectClipRect(const TzfRect& R) override;
    void ExcludeClipRect(const TzfRect& R) override;
    void ResetClipRect() override;

    void DrawLine(const TzfPoint& P1, const TzfPoint& P2, float AOpacity) override;
    void FillRect(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners, float AOpacity,
                  TzfCornerType ACornerType) override;
    void DrawRect(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners, float AOpacity,
                  TzfCornerType ACornerType) override;
    void FillEllipse(const TzfRect& R, float AOpacity) override;
    void DrawEllipse(const TzfRect& R, float AOpacity) override;
    bool PtInPath(const TzfPoint& P, const TzfRect& R, TzfPathData& APath) override;
    void FillPath(TzfPathData& APath, const TzfRect& R, float AOpacity) override;
    void DrawPath(TzfPathData& APath, const TzfRect& R, float AOpacity) override;
    void DrawBitmap(TzfBitmap& ABitmap, const TzfRect& ASrc, const TzfRect& ADst, float AOpacity,
                    bool AHighSpeed) override;
    // Leaves the scale in the surface's transform; only a canvas drawing
    // into a bitmap draws.
    void DrawThumbnail(TzfBitmap& ABitmap, float AWidth, float AHeight) override;

    // The font family follows Font: a font loaded from a stream first, then
    // the installed fonts, then GDI+'s generic sans-serif family, so text
    // never goes missing for want of a family. Also sets the text rendering
    // hint (ClearType or plain anti-aliasing, by Font's ClearType).
    void FontChanged(TObject* ASender) override;
    // Adds the font file the stream holds, from its position to its end, to
    // the canvas's own font collection; the next font change that names its
    // family finds it. Bytes that are no font are refused by GDI+ and
    // change nothing.
    void LoadFontFromStream(TStream& AStream) override;
    // Lays the text out in R, wrapping at words when asked, and fills it
    // with Fill inside AClip; an opacity of 1 draws at 0.99. Lines taller
    // than R overhang it where the vertical alignment puts them.
    void FillText(const TzfRect& R, const TzfRect& AClip, const WideString& AText, bool AWordWrap, float AOpacity,
                  TzfTextAlign AHAlign, TzfTextAlign AVAlign) override;
    // R becomes the box the laid-out text covers, trailing spaces included;
    // every line counts, also those below R's bottom.
    // Without word wrap the layout has no width: R's right side is set to
    // its left side first, also for an empty text. Works without a drawing
    // surface too, on a scratch one.
    void MeasureText(TzfRect& R, const TzfRect& AClip, const WideString& AText, bool AWordWrap,
                     TzfTextAlign AHAlign, TzfTextAlign AVAlign) override;
    // The glyph outlines of the laid-out text, in canvas units without the
    // matrix; false, the path untouched, for an empty text or a family
    // without Font's style.
    bool TextToPath(TzfPathData& APath, const TzfRect& R, const WideString& AText, bool AWordWrap,
                    TzfTextAlign AHAlign, TzfTextAlign AVAlign) override;

    // Whether there is a drawing surface.
    bool HasGraphics() const { return FGraphics != nullptr; }
    // The first failure GDI+ reported to this canvas since it was made or
    // since ClearStatus; Ok when none.
    TGpStatus FirstStatus() const { return FFirstStatus; }
    void ClearStatus() { FFirstStatus = TGpStatus{}; }

    // Frees the bitmap's cached GDI+ bitmap, first taking away the drawing
    // surface of every canvas that draws into it; the bitmap's
    // handle-release notification.
    static void FreeBitmapHandle(TzfBitmap& ABitmap);

private:
    void CreateTools();
    void SetUpGraphics(std::unique_ptr<TGPGraphics> AGraphics, bool AOwnBuffer);
    void Check(TGpStatus AStatus);
    // The brush or pen to draw with; valid until the paint state changes.
    const TGPBrush& PrepareFillBrush(const TGpRectF& ABox, float AOpacity);
    const TGPPen& PrepareStrokePen(const TGpRectF& ABox, float AOpacity);
    void SurfaceChanged();
    void ClipChanged()
    {
        FClipNone = false;
        FClipSerial = ++FClipsMade;
        FClipPiecesKnown = false;
    }
    // The clip as the device rectangles it is the union of, each cut to
    // the rectangles intersected since; false when that is not known (no
    // clip, a clip through a rotation, a cut-out or a path). None when
    // nothing shows.
    bool ClipPieces(std::vector<TzfRect>& APieces) const;
    // Calls ADraw once for each piece of a clip of several rectangles that
    // do not overlap, the surface clipped to the piece and ClipBox giving
    // it: a shape is then trimmed to each piece on its own, where the box
    // around the frame's scattered rectangles is often the whole window.
    // False, ADraw not called, when the clip is no such set of pieces.
    template <class F>
    bool DrawByPieces(F ADraw);
    // Fills the clip with the fill's colour as memory when that is what
    // GDI+ would leave there: an opaque solid fill, a clip of one
    // rectangle of whole pixels (or the piece being drawn) that lies
    // wholly inside R away from its corners of radii ARX, ARY, a buffer of
    // our own and a transform that only scales and moves. False when it
    // is not such a fill.
    bool FillOpaqueAsMemory(const TzfRect& R, float ARX, float ARY, float AOpacity);
    void FillRectInClip(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners, float AOpacity,
                        TzfCornerType ACornerType);
    void DrawRectInClip(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners, float AOpacity,
                        TzfCornerType ACornerType);
    void ApplyFillToRect(const TzfRect& R, float AOpacity);
    // The clip's bounds in world units, widened by two pixels; false when
    // nothing is clipped (or GDI+ cannot say).
    bool ClipBox(TzfRect& ABox) const;
    // The two pixels ClipBox widens the clip by, in world units.
    float ClipMargin() const;
    // The clip's bounds in world units, as GDI+'s GetClipBounds gives them.
    bool ClipWorldBounds(TGpRectF& ABounds) const;
    // Of the rectangle R with corners of radii ARX, ARY, the part a fill
    // can show through the clip, as a plain rectangle (empty when none).
    // False when the whole shape must be filled: no clip, or the clip
    // reaches a rounded corner.
    bool VisibleFillPart(const TzfRect& R, float ARX, float ARY, TzfRect& APart) const;
    // Draws with APen what the clip can show of the outline of R with
    // those radii: nothing when it lies outside the clip, the straight
    // sides that reach into it when no corner does. False when the whole
    // outline must be drawn.
    bool DrawOutlineInClip(const TGPPen& APen, const TzfRect& R, float ARX, float ARY);
    // A rectangle whose rounded outline and fill are those of R (corners of
    // radii ARX, ARY) wherever the clip can show them, with the sides the
    // clip does not reach moved in to a little beyond it, their corners
    // with them: GDI+ then works through a strip about the clip's size
    // instead of R's whole box. R itself when the clip reaches every side
    // or nothing is clipped. ARX and ARY come back as R's corners are
    // drawn (at most half its sides), which the strip keeps.
    TzfRect ClipStrip(const TzfRect& R, float& ARX, float& ARY) const;
    void ApplyFillToPath(const TGPGraphicsPath& APath, const TzfRect& ABox, float AOpacity);
    void PaintVisualFill(const TGPGraphicsPath* APath, const TzfRect& R, float AOpacity);
    std::unique_ptr<TGPFontFamily> ChooseFontFamily(const WideString& AName);
    // The family chosen for AName, the font of the canvas Font and the
    // layout format of the flags and alignments: made on first use, then
    // kept (see FFamilies).
    TGPFontFamily& FamilyNamed(const WideString& AName);
    // The family of the canvas Font, looked up at the first text.
    TGPFontFamily& TextFamily();
    bool HasFaceFor(std::int32_t AStyle);
    const TGPFont& CurrentFont();
    TGPStringFormat& FormatFor(std::int32_t AFlags, TzfTextAlign AHAlign, TzfTextAlign AVAlign);
    // The layout FillText hands GDI+ for a text laid out in R: R itself for
    // wrapped text, widened past GDI+'s far margin for a single line.
    TzfRect UnwrappedLayout(const TzfRect& R, bool AWordWrap, TzfTextAlign AHAlign);
    void SetFontRenderingHint(TGPGraphics& AGraphics);

    std::unique_ptr<TGPGraphics> FGraphics;
    std::unique_ptr<TGPPen> FPen;
    std::unique_ptr<TGPBrush> FStrokeBrush;
    std::unique_ptr<TGPBrush> FFillBrush;
    std::unique_ptr<TGPPrivateFontCollection> FFontCollection;
    // Every text drawn sets the canvas font and asks for a font and a
    // layout format: they are made once and kept, so that a frame of texts
    // drawn before makes no GDI+ object and no heap allocation. A scene
    // uses a few of each; a list that grows past kKeptTextTools starts
    // again. A family kept for a name is chosen again after a font was
    // loaded (Stale), which may be the one the name finds now.
    static constexpr std::size_t kKeptTextTools = 16;
    struct TKeptFamily {
        WideString Name;
        std::unique_ptr<TGPFontFamily> Family;
        bool Stale = false;
    };
    struct TKeptFont {
        const TGPFontFamily* Family;
        float Size;
        TzfFontStyle Style;
        std::unique_ptr<TGPFont> Font;
    };
    struct TKeptFormat {
        std::int32_t Flags;
        TzfTextAlign HAlign;
        TzfTextAlign VAlign;
        std::unique_ptr<TGPStringFormat> Format;
    };
    std::vector<TKeptFamily> FFamilies;
    std::vector<TKeptFont> FFonts;
    std::vector<TKeptFormat> FFormats;
    // The family of the canvas Font, one of FFamilies; none until a text
    // first needs it (see TextFamily).
    TGPFontFamily* FFontFamily = nullptr;
    // The one region a measured text's box is read from.
    std::unique_ptr<TGPRegion> FMeasuredRegion;
    TGpStatus FFirstStatus{}; // Ok
    // The one matrix object every transform goes through, and the one
    // region every clip of rectangles is made in.
    std::unique_ptr<TGPMatrix> FTransform;
    std::unique_ptr<TGPRegion> FClipRegion;
    // The surface's transform when FSurfaceMatrixKnown, and whether it has
    // no clip: what lets SetMatrix and ResetClipRect skip their calls.
    TzfMatrix FSurfaceMatrix{};
    bool FSurfaceMatrixKnown = false;
    bool FClipNone = true;
    // Every clip the surface takes gets a number never given before (a
    // restore brings back the number of the clip it brings back); the
    // device bounds of the clip numbered FClipBoundsSerial are kept
    // (ClipWorldBounds).
    std::uint64_t FClipSerial = 0;
    std::uint64_t FClipsMade = 0;
    mutable std::uint64_t FClipBoundsSerial = ~std::uint64_t(0);
    mutable TzfRect FClipDeviceBounds{};
    // The clip as rectangles (see ClipPieces): the device rectangles of
    // the last SetClipRects and the device rectangle every later
    // IntersectClipRect cut them to; valid while FClipPiecesKnown.
    bool FClipPiecesKnown = false;
    std::vector<TzfRect> FClipPieces;
    TzfRect FClipCut{};
    // While DrawByPieces draws one piece: the piece in device pixels and
    // in world units.
    bool FPieceDrawn = false;
    TzfRect FPieceDevice{};
    TzfRect FPieceWorld{};
    std::vector<TzfRect> FPieceScratch;
    std::vector<TzfRect> FPiecesDrawn;
    // Of each saved-state slot, by slot index: GDI+'s token and what the
    // surface had then, which GDI+'s restore brings back.
    struct TSurfaceState {
        std::uint32_t Token = 0;
        TzfMatrix Matrix{};
        bool MatrixKnown = false;
        bool ClipNone = true;
        std::uint64_t ClipSerial = 0;
        bool PiecesKnown = false;
        std::vector<TzfRect> Pieces;
        TzfRect Cut{};
    };
    std::vector<TSurfaceState> FStateTokens;
};

// ---------------------------------------------------------------- [SECTION] The image codec

// Loads and saves TzfBitmap pictures through GDI+. Files are opened for the
// call only, read-only and shared; streams are read and written where they
// stand and never freed.
//
// Before GDI+ sees a picture, its header is read here: a picture whose
// header claims a side above kzfMaxBitmapSide or more than
// kzfMaxBitmapPixels pixels is refused like an undecodable one, so a few
// hostile bytes cannot make GDI+ or us allocate without bound. A refused or
// undecodable picture loads nothing: the result is false, the bitmap is
// untouched, GetImageSize gives (0, 0).
class TzfFilterGdiPlus : public TzfFilter {
public:
    // "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif;*.ico;*.jps"
    WideString GetFileTypes() override;
    TzfPoint GetImageSize(const WideString& AFileName) override;
    // An angle that is a whole multiple of 90 degrees turns the picture
    // clockwise by 90, 180 or 270 (a mod 360, negative angles unturned);
    // any other angle draws it turned about its centre into a bitmap of
    // its turned bounds, with transparent corners.
    bool LoadFromFile(const WideString& AFileName, float ARotate, TzfBitmap& ABitmap) override;
    // The picture reduced to fit AFitWidth x AFitHeight, never enlarged;
    // AUseEmbedded takes a thumbnail the file carries when there is one.
    bool LoadThumbnailFromFile(const WideString& AFileName, float AFitWidth, float AFitHeight, bool AUseEmbedded,
                               TzfBitmap& ABitmap) override;
    // The format follows the extension (".jpg", ".jpeg", ".jps", ".png",
    // ".bmp", ".tif", ".tiff", ".gif", any case); any other writes nothing.
    // AParams "quality=N" sets the encoder quality; a quality that is no
    // integer throws EConvertError before anything is written. True when
    // GDI+ wrote the picture.
    bool SaveToFile(const WideString& AFileName, TzfBitmap& ABitmap, const WideString& AParams) override;
    bool LoadFromStream(TStream& AStream, TzfBitmap& ABitmap) override;
    // AFormat "jpeg", "jpg", "jps", "png", "bmp", "tif", "tiff" or "gif",
    // any case; any other writes PNG. Writes at the stream's position.
    bool SaveToStream(TStream& AStream, TzfBitmap& ABitmap, const WideString& AFormat,
                      const WideString& AParams) override;
};

// ---------------------------------------------------------------- [SECTION] The unit's start

// Runs once (later calls answer zfGdipAlreadyStarted and change nothing):
// DefaultCanvasClass becomes TzfCanvasGdiPlus unless another unit or a test
// set it already, DefaultPrinterCanvasClass becomes TzfCanvasGdiPlus and
// DefaultFilterClass TzfFilterGdiPlus, then GDI+ is started (InitGDIP),
// whose result it answers.
TGdipStartResult InitializeZfCanvasGdip();
// Stops GDI+ (FreeGDIP) and lets InitializeZfCanvasGdip run again; the
// class references stay.
void FinalizeZfCanvasGdip();
