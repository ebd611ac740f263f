// zf_objects.h - the drawn primitives of the GUI library: visual objects
// that paint themselves with a fill and a stroke brush through the canvas.
// Shapes, the blurred rectangles, text, image and path shapes, and the
// paint box.
//
// [SECTION] The shape base
// [SECTION] Geometric shapes
// [SECTION] Blurred rectangles
// [SECTION] Text
// [SECTION] Image
// [SECTION] Path
// [SECTION] Paint box
// [SECTION] Registration
#pragma once

#include "framework/class_registry.h"
#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_scene_canvas.h"
#include "gui/core/zf_scene_path.h"
#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_scene_visual.h"

#include <memory>

// ---------------------------------------------------------------- [SECTION] The shape base

// Fill and stroke are owned for the shape's whole life; a change of either
// (also through the brush itself) repaints the shape and makes its effects
// be drawn again.
class TzfShape : public TzfVisualObject {
public:
    // Fill solid #FFE0E0E0, stroke solid #FF000000 of thickness 1.
    explicit TzfShape(TComponent* AOwner);
    ~TzfShape() override;

    TzfBrush* Fill() const { return FFill.get(); }
    // Copies the brush into the owned one.
    void SetFill(TzfBrush* AValue);
    TzfBrush* Stroke() const { return FStroke.get(); }
    void SetStroke(TzfBrush* AValue);
    float StrokeThickness() const { return FStrokeThickness; }
    void SetStrokeThickness(float AValue);
    bool isStrokeThicknessStored() const { return FStrokeThickness != 1; }
    TzfStrokeCap StrokeCap() const { return FStrokeCap; }
    void SetStrokeCap(TzfStrokeCap AValue);
    TzfStrokeJoin StrokeJoin() const { return FStrokeJoin; }
    void SetStrokeJoin(TzfStrokeJoin AValue);
    TzfStrokeDash StrokeDash() const { return FStrokeDash; }
    void SetStrokeDash(TzfStrokeDash AValue);

    // The local rectangle, inset by half the stroke thickness when the
    // stroke is drawn, so that the stroke's outer edge touches it.
    TzfRect GetShapeRect();

    // Hands the paint state to the canvas; AfterPaint puts the dash and the
    // thickness back.
    void BeforePaint() override;
    void AfterPaint() override;

protected:
    virtual void FillChanged(TObject* ASender);
    virtual void StrokeChanged(TObject* ASender);
    // Something the picture shows changed.
    void PictureChanged();

private:
    std::unique_ptr<TzfBrush> FFill;
    float FStrokeThickness = 1;
    std::unique_ptr<TzfBrush> FStroke;
    TzfStrokeCap FStrokeCap = TzfStrokeCap::zfCapFlat;
    TzfStrokeJoin FStrokeJoin = TzfStrokeJoin::zfJoinMiter;
    TzfStrokeDash FStrokeDash = TzfStrokeDash::zfDashSolid;
};

// ---------------------------------------------------------------- [SECTION] Geometric shapes

enum class TzfLineType : std::uint8_t { zfLineNormal, zfLineHorizontal, zfLineVertical };
const TEnumInfo& TzfLineTypeInfo();

// One stroke across the shape rectangle; no fill.
class TzfLine : public TzfShape {
public:
    explicit TzfLine(TComponent* AOwner);

    TzfLineType LineType() const { return FLineType; }
    void SetLineType(TzfLineType AValue);

    void Paint() override;

private:
    TzfLineType FLineType = TzfLineType::zfLineNormal;
};

class TzfRectangle : public TzfShape {
public:
    explicit TzfRectangle(TComponent* AOwner);

    // The setters are virtual: the blurred rectangle rebuilds its picture.
    float xRadius() const { return FxRadius; }
    virtual void SetxRadius(float AValue);
    float yRadius() const { return FyRadius; }
    virtual void SetyRadius(float AValue);
    TzfCorners Corners() const { return FCorners; }
    virtual void SetCorners(TzfCorners AValue);
    bool IsCornersStored() const;
    TzfCornerType CornerType() const { return FCornerType; }
    virtual void SetCornerType(TzfCornerType AValue);

    // Filled, then stroked, in the shape rectangle.
    void Paint() override;
    // A plain rectangle (no kind of its own) with an opaque solid fill
    // covers ALocal when ALocal lies in its fill and off its corners.
    bool PaintsOpaque(const TzfRect& ALocal) override;

private:
    float FyRadius = 0;
    float FxRadius = 0;
    TzfCorners FCorners;
    TzfCornerType FCornerType = TzfCornerType::zfCornerRound;
};

// The rectangle's fill pushed out over the sides left out, and only the
// chosen sides stroked.
class TzfSidesRectangle : public TzfRectangle {
public:
    explicit TzfSidesRectangle(TComponent* AOwner);

    TzfSides Sides() const { return FSides; }
    void SetSides(TzfSides AValue);
    bool IsSidesStored() const;
    // The rectangle filled: the shape rectangle pushed outwards by the
    // stroke inset on every side that is not in Sides.
    TzfRect GetFillRect();

    void Paint() override;

private:
    TzfSides FSides;
};

// A capsule: the corner radius is half the shorter side.
class TzfRoundRect : public TzfShape {
public:
    explicit TzfRoundRect(TComponent* AOwner);

    TzfCorners Corners() const { return FCorners; }
    virtual void SetCorners(TzfCorners AValue);
    bool IsCornersStored() const;
    // Half the shape rectangle's height when the object is wider than
    // high, else half its width.
    float GetRadius();

    void Paint() override;

private:
    TzfCorners FCorners;
};

class TzfEllipse : public TzfShape {
public:
    explicit TzfEllipse(TComponent* AOwner) : TzfShape(AOwner) {}

    void Paint() override;
    // Inside the ellipse of the full local size, border included; never
    // for an object without area.
    bool pointInObject(float X, float Y) override;

protected:
    bool EllipseHit(float X, float Y);
};

// The largest circle centred in the shape rectangle.
class TzfCircle : public TzfEllipse {
public:
    explicit TzfCircle(TComponent* AOwner) : TzfEllipse(AOwner) {}

    TzfRect GetCircleRect();
    void Paint() override;
};

// The angles of pies and arcs, in degrees; start 0, end -90.
class TzfAngledEllipse : public TzfEllipse {
public:
    float StartAngle() const { return FStartAngle; }
    void SetStartAngle(float AValue);
    float EndAngle() const { return FEndAngle; }
    void SetEndAngle(float AValue);

protected:
    explicit TzfAngledEllipse(TComponent* AOwner) : TzfEllipse(AOwner) {}
    // The middle of the object, and the radii less half the stroke
    // thickness whatever the stroke's style.
    TzfPoint ArcCenter() const;
    TzfPoint ArcRadius() const;

private:
    float FStartAngle = 0;
    float FEndAngle = -90;
};

// A sector from StartAngle to EndAngle.
class TzfPie : public TzfAngledEllipse {
public:
    explicit TzfPie(TComponent* AOwner) : TzfAngledEllipse(AOwner) {}

    // Centre, arc, back to the centre, closed.
    void BuildPath(TzfPathData& APath) const;
    void Paint() override;
    // Inside the sector as the canvas tests paths; the ellipse test
    // without a canvas.
    bool pointInObject(float X, float Y) override;
};

// An arc from StartAngle sweeping EndAngle degrees; no fill by default.
class TzfArc : public TzfAngledEllipse {
public:
    explicit TzfArc(TComponent* AOwner);

    void Paint() override;
};

// ---------------------------------------------------------------- [SECTION] Blurred rectangles

// What TzfBlurredShape hands the cache's canvas besides the rectangle.
struct TzfBlurCorners {
    float XRadius = 0, YRadius = 0;
    TzfCorners Corners;
    TzfCornerType CornerType = TzfCornerType::zfCornerRound;
};

// A shape drawn blurred (a soft shadow of its own), inside a margin of
// trunc(Softness x 15) so the blur stays within the object; no stroke by
// default. The blurred picture is cached and made again only when something
// that shapes it changes or the object's pixel size does. Base is
// TzfRectangle or TzfRoundRect.
template <class Base>
class TzfBlurredShape : public Base {
public:
    explicit TzfBlurredShape(TComponent* AOwner);
    ~TzfBlurredShape() override;

    float Softness() const { return FSoftness; }
    void SetSoftness(float AValue);
    // The cache, once the first paint made it.
    TzfBitmap* Cache() const { return FCache.get(); }
    bool CacheStale() const { return FCacheStale; }

    void SetCorners(TzfCorners AValue) override;
    void Paint() override;

protected:
    void FillChanged(TObject* ASender) override;
    void StrokeChanged(TObject* ASender) override;
    void MarkStale() { FCacheStale = true; }
    // The corners to draw the inner rectangle AInner with.
    virtual TzfBlurCorners BlurCorners(const TzfRect& AInner) = 0;

private:
    std::unique_ptr<TzfBitmap> FCache;
    float FSoftness = 0.3f;
    bool FCacheStale = true;
};

// Made in zf_objects_blur.cpp for these two bases only.
extern template class TzfBlurredShape<TzfRectangle>;
extern template class TzfBlurredShape<TzfRoundRect>;

class TzfBlurRectangle : public TzfBlurredShape<TzfRectangle> {
public:
    explicit TzfBlurRectangle(TComponent* AOwner) : TzfBlurredShape(AOwner) {}

    void SetxRadius(float AValue) override;
    void SetyRadius(float AValue) override;
    void SetCornerType(TzfCornerType AValue) override;

protected:
    TzfBlurCorners BlurCorners(const TzfRect& AInner) override;
};

// The capsule blurred: its radius is half the inner rectangle's height,
// whatever the object's proportions.
class TzfBlurRoundRect : public TzfBlurredShape<TzfRoundRect> {
public:
    explicit TzfBlurRoundRect(TComponent* AOwner) : TzfBlurredShape(AOwner) {}

protected:
    TzfBlurCorners BlurCorners(const TzfRect& AInner) override;
};

// ---------------------------------------------------------------- [SECTION] Text

// A text in the shape's fill colour, laid out in the object by the canvas;
// black and without outline by default.
class TzfText : public TzfShape {
public:
    explicit TzfText(TComponent* AOwner);
    ~TzfText() override;

    const WideString& Text() const { return FText; }
    void SetText(const WideString& AValue);
    TzfFont* Font() const { return FFont.get(); }
    void SetFont(TzfFont* AValue);
    TzfTextAlign VertTextAlign() const { return FVertTextAlign; }
    void SetVertTextAlign(TzfTextAlign AValue);
    TzfTextAlign HorzTextAlign() const { return FHorzTextAlign; }
    void SetHorzTextAlign(TzfTextAlign AValue);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool AValue);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue);
    // The measured text fills the object in both directions; switches
    // AutoSize off.
    bool Stretch() const { return FStretch; }
    void SetStretch(bool AValue);

    Variant GetData() override;
    void SetData(const Variant& AValue) override;
    void Paint() override;
    void Realign() override;
    // With AutoSize: the width follows the measured text unless it wraps,
    // the height unless the text is centred vertically.
    void AdjustSize();

protected:
    virtual void FontChanged(TObject* ASender);

private:
    WideString FText;
    std::unique_ptr<TzfFont> FFont;
    TzfTextAlign FVertTextAlign = TzfTextAlign::zfTextAlignCenter;
    TzfTextAlign FHorzTextAlign = TzfTextAlign::zfTextAlignCenter;
    bool FWordWrap = true;
    bool FAutoSize = false;
    bool FStretch = false;
};

// ---------------------------------------------------------------- [SECTION] Image

enum class TzfImageWrap : std::uint8_t { zfImageOriginal, zfImageFit, zfImageStretch, zfImageTile };
const TEnumInfo& TzfImageWrapInfo();

// A bitmap drawn by WrapMode, or in nine parts when BitmapMargins are set.
class TzfImage : public TzfVisualObject {
public:
    explicit TzfImage(TComponent* AOwner);
    ~TzfImage() override;

    TzfBitmap* Bitmap() const { return FBitmap.get(); }
    void SetBitmap(TzfBitmap* AValue);
    // Borders, in bitmap pixels and object units at once, that the
    // nine-part drawing keeps unscaled. Written straight: no repaint.
    TzfBounds* BitmapMargins() const { return FBitmapMargins.get(); }
    TzfImageWrap WrapMode() const { return FWrapMode; }
    void SetWrapMode(TzfImageWrap AValue);
    bool DisableInterpolation() const { return FDisableInterpolation; }
    void SetDisableInterpolation(bool AValue) { FDisableInterpolation = AValue; }

    TNotifyEvent OnBitmapLoaded;

    void Loaded() override;
    Variant GetData() override;
    // An object (a bitmap) is copied in; any other value is a file name.
    void SetData(const Variant& AValue) override;
    void Paint() override;
    void Realign() override;

protected:
    virtual void DoBitmapChanged(TObject* ASender);
    void DoBitmapLoaded(TObject* ASender);
    void DoBitmapDestroy(TObject* ASender);

private:
    void PaintNineParts(TzfCanvas& ACanvas, TzfBitmap& B, float AOpacity);

    std::unique_ptr<TzfBitmap> FBitmap;
    std::unique_ptr<TzfBounds> FBitmapMargins;
    TzfImageWrap FWrapMode = TzfImageWrap::zfImageFit;
    bool FDisableInterpolation = false;
};

// Bound data for a bitmap, as images take it: a packed persistent object
// is copied in, any other value is the name of a file to load.
void zfSetBitmapData(TzfBitmap& ABitmap, const Variant& AValue);

// ---------------------------------------------------------------- [SECTION] Path

enum class TzfPathWrap : std::uint8_t { zfPathOriginal, zfPathFit, zfPathStretch, zfPathTile };
const TEnumInfo& TzfPathWrapInfo();

// Vector path data placed in the shape rectangle by WrapMode.
class TzfPath : public TzfShape {
public:
    explicit TzfPath(TComponent* AOwner);
    ~TzfPath() override;

    TzfPathData* Data() const { return FData.get(); }
    // Copies the path in. The object's own SetData (a variant) stays.
    void SetData(TzfPathData* AValue);
    using TzfShape::SetData;
    TzfPathWrap WrapMode() const { return FWrapMode; }
    void SetWrapMode(TzfPathWrap AValue);

    void Paint() override;
    // Against the path mapped onto the shape rectangle when it holds more
    // than one point; the rectangle otherwise and in design mode.
    bool pointInObject(float X, float Y) override;

private:
    std::unique_ptr<TzfPathData> FData;
    TzfPathWrap FWrapMode = TzfPathWrap::zfPathStretch;
};

// ---------------------------------------------------------------- [SECTION] Paint box

using TzfPaintEvent = TEvent<TObject*, TzfCanvas*>;

// Draws nothing itself: its OnPaint does, on the object's canvas.
class TzfPaintBox : public TzfVisualObject {
public:
    explicit TzfPaintBox(TComponent* AOwner);
    ~TzfPaintBox() override;

    // Published in the place of the visual object's OnPaint.
    TzfPaintEvent OnPaint;

    void Paint() override;
};

// ---------------------------------------------------------------- [SECTION] Registration

// The shapes, with their categories; after RegisterZfScene. The effects
// (zf_effects) register apart.
void RegisterZfShapes(TClassRegistry& ARegistry);
