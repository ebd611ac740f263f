// zf_scene_paint.h - the paint values of the scene: bounds (margins and
// padding), points, the 2D transform of radial gradients, gradients with
// their stops, brushes with their bitmap, resource and visual parts, fonts,
// and the named brush resource object.
//
// Every value is a TPersistent that an owner (a visual object, a canvas, a
// brush) creates, connects through OnChanged and frees with itself; a value
// owns its own parts the same way and passes their changes on, naming
// itself as the sender. Setters compare exactly and announce only a real
// change. Colours are ARGB with alpha in the top byte; where a colour is
// published it travels as its "#AARRGGBB" text.
//
// [SECTION] Enumerations
// [SECTION] Bounds and points
// [SECTION] Transform
// [SECTION] Gradient
// [SECTION] Brush parts
// [SECTION] Brush
// [SECTION] Font
// [SECTION] Brush resource object
// [SECTION] Registration
#pragma once

#include "framework/class_registry.h"
#include "framework/components.h"
#include "framework/filer.h"
#include "gui/core/zf_forward.h"
#include "gui/core/zf_scene_object.h"
#include "gui/core/zf_scene_types.h"

#include <cstdint>
#include <memory>

class TzfBitmap;
class TzfBrush;
class TzfBrushObject;
class TFont;

// ---------------------------------------------------------------- [SECTION] Enumerations

enum class TzfBrushStyle : std::uint8_t {
    zfBrushNone, zfBrushSolid, zfBrushGradient, zfBrushBitmap, zfBrushResource, zfBrushVisual
};
enum class TzfGradientStyle : std::uint8_t { zfLinearGradient, zfRadialGradient };
enum class TzfWrapMode : std::uint8_t { zfWrapTile, zfWrapTileOriginal, zfWrapTileStretch };
// One value, not a set: bold and italic combine only as zfFontBoldItalic.
enum class TzfFontStyle : std::uint8_t {
    zfFontRegular, zfFontBold, zfFontItalic, zfFontBoldItalic, zfFontUnderline, zfFontStrikeout
};
enum class TzfCorner : std::uint8_t { zfCornerTopLeft, zfCornerTopRight, zfCornerBottomLeft, zfCornerBottomRight };
using TzfCorners = TSet<TzfCorner>;
enum class TzfSide : std::uint8_t { zfSideTop, zfSideLeft, zfSideBottom, zfSideRight };
using TzfSides = TSet<TzfSide>;
// Every corner and every side: what a shape rounds and strokes unless told
// otherwise. Inline, so a static of any unit may use them.
inline const TzfCorners AllCorners{ TzfCorner::zfCornerTopLeft, TzfCorner::zfCornerTopRight,
    TzfCorner::zfCornerBottomLeft, TzfCorner::zfCornerBottomRight };
inline const TzfSides AllSides{ TzfSide::zfSideTop, TzfSide::zfSideLeft, TzfSide::zfSideBottom, TzfSide::zfSideRight };
enum class TzfCornerType : std::uint8_t { zfCornerRound, zfCornerBevel, zfCornerInnerRound, zfCornerInnerLine };

// The names streams write, in ordinal order.
const TEnumInfo& TzfBrushStyleInfo();
const TEnumInfo& TzfGradientStyleInfo();
const TEnumInfo& TzfWrapModeInfo();
const TEnumInfo& TzfFontStyleInfo();
const TEnumInfo& TzfCornerInfo();
const TEnumInfo& TzfSideInfo();
const TEnumInfo& TzfCornerTypeInfo();

// ---------------------------------------------------------------- [SECTION] Bounds and points

// Four sides: the margins and padding of visual objects. Streams carry the
// sides as one text "Rect", and only when they differ from the default
// rectangle the owner gave.
class TzfBounds : public TPersistent {
public:
    explicit TzfBounds(const TzfRect& ADefaultRect);

    float Left() const { return FRect.left; }
    void SetLeft(float AValue);
    float Top() const { return FRect.top; }
    void SetTop(float AValue);
    float Right() const { return FRect.right; }
    void SetRight(float AValue);
    float Bottom() const { return FRect.bottom; }
    void SetBottom(float AValue);

    TzfRect GetRect() const { return FRect; }
    // Stores all four and announces once, when any side differs.
    void SetRect(const TzfRect& AValue);
    const TzfRect& DefaultRect() const { return FDefaultRect; }

    // ARect moved inward by the sides.
    TzfRect MarginRect(const TzfRect& ARect) const;
    // ARect moved outward by the sides.
    TzfRect PaddinRect(const TzfRect& ARect) const;
    float Width() const;
    float Height() const;
    bool MarginEmpty() const;
    bool Empty() const;

    // From a TzfBounds: its sides (the default rectangle stays).
    void Assign(TPersistent* ASource) override;
    void DefineProperties(TFiler& AFiler) override;

    TNotifyEvent OnChanged;

private:
    void Changed() { OnChanged(this); }

    TzfRect FRect;
    const TzfRect FDefaultRect;
};

// A point: positions, scales, rotation centres, gradient ends. Streams
// carry it as one text "Point" when it differs from the default point.
class TzfPosition : public TPersistent {
public:
    explicit TzfPosition(const TzfPoint& ADefaultPoint);

    float X() const { return FPoint.x; }
    void SetX(float AValue);
    float Y() const { return FPoint.y; }
    void SetY(float AValue);

    TzfPoint GetPoint() const { return FPoint; }
    // Stores both and announces every time, even when nothing differs:
    // owners rely on it to rebuild what depends on the point.
    void SetPoint(const TzfPoint& AValue);
    TzfVector GetVector() const;
    void SetVector(const TzfVector& AValue);
    void Reflect(const TzfVector& ANormal);
    bool Empty() const;
    const TzfPoint& DefaultPoint() const { return FDefaultPoint; }

    // From a TzfPosition: SetPoint with its point, so it always announces.
    void Assign(TPersistent* ASource) override;
    void DefineProperties(TFiler& AFiler) override;

    TNotifyEvent OnChanged;

private:
    friend class TzfTransform; // copies points without their events
    TzfPoint FPoint;
    const TzfPoint FDefaultPoint;
};

// ---------------------------------------------------------------- [SECTION] Transform

// The shape of a radial gradient: scale, then move, with an optional
// rotation about the origin first. Matrix is rebuilt whenever one of the
// points changes; RotateAngle alone does not rebuild it.
class TzfTransform : public TPersistent {
public:
    TzfTransform();
    ~TzfTransform() override;

    const TzfMatrix& Matrix() const { return FMatrix; }
    TzfPosition* Position() const { return FPosition.get(); }
    TzfPosition* Scale() const { return FScale.get(); }
    float RotateAngle() const { return FRotateAngle; }
    // Stores the angle only: Matrix and OnChanged wait for the next rebuild.
    void SetRotateAngle(float AValue);
    TzfPosition* RotateCenter() const { return FRotateCenter.get(); }
    TzfPosition* Projection() const { return FProjection.get(); }

    // Rebuilds Matrix and announces; the points' handler.
    void MatrixChanged(TObject* ASender);

    // From a TzfTransform: the four points (RotateAngle stays), then one
    // rebuild.
    void Assign(TPersistent* ASource) override;

    TNotifyEvent OnChanged;

private:
    TzfMatrix FMatrix = IdentityMatrix;
    float FRotateAngle = 0;
    std::unique_ptr<TzfPosition> FPosition;
    std::unique_ptr<TzfPosition> FScale;
    std::unique_ptr<TzfPosition> FProjection;
    std::unique_ptr<TzfPosition> FRotateCenter;
};

// ---------------------------------------------------------------- [SECTION] Gradient

// A stop: a colour at a place along the gradient. Changing a stop tells
// nobody; whoever changes stops calls TzfGradient::Change.
class TzfGradientPoint : public TCollectionItem {
public:
    explicit TzfGradientPoint(TCollection* ACollection);

    // The colour as its "#AARRGGBB" text (the published form).
    WideString GetColor() const;
    void SetColor(const WideString& AValue);
    TzfColor ColorValue() const { return FColor; }
    void SetColorValue(TzfColor AValue) { FColor = AValue; }
    float Offset() const { return FOffset; }
    void SetOffset(float AValue) { FOffset = AValue; }

    // From a TzfGradientPoint: colour and offset.
    void Assign(TPersistent* ASource) override;

private:
    TzfColor FColor = 0;
    float FOffset = 0;
};

// The stops in list order; neither sorted nor clamped.
class TzfGradientPoints : public TCollection {
public:
    explicit TzfGradientPoints(TPersistent* AOwner);

    // EListError for an index outside the list.
    TzfGradientPoint* GetPoint(int AIndex) const;
    // From stops of the same count, stop by stop into the stops in place,
    // so that copying a gradient in every frame allocates nothing;
    // otherwise as a collection copies. OnChange is told once.
    void Assign(TPersistent* ASource) override;
};

class TzfGradient : public TPersistent {
public:
    TzfGradient();
    ~TzfGradient() override;

    TzfGradientPoints* Points() const { return FPoints.get(); }
    TzfGradientStyle Style() const { return FStyle; }
    void SetStyle(TzfGradientStyle AValue);
    // Relative to the painted rectangle: 0 is its left or top edge, 1 its
    // right or bottom edge.
    TzfPosition* StartPosition() const { return FStartPosition.get(); }
    void SetStartPosition(TzfPosition* AValue);
    TzfPosition* StopPosition() const { return FStopPosition.get(); }
    void SetStopPosition(TzfPosition* AValue);
    TzfTransform* RadialTransform() const { return FRadialTransform.get(); }
    void SetRadialTransform(TzfTransform* AValue);

    // Stop 0 (stop 1) takes the colour of the text when it exists; no event.
    void SetColor(const WideString& AValue);
    void SetColor1(const WideString& AValue);

    // Announces; changing stops does not, so their changer calls this.
    void Change();
    // The handler of the positions and the transform.
    void PositionChanged(TObject* ASender);
    // The colour at place AT (clamped into 0..1; NaN counts as 0); 0 for
    // fewer than two stops.
    TzfColor InterpolateColor(float AT) const;

    bool isLinearStored() const { return FStyle == TzfGradientStyle::zfLinearGradient; }
    bool isRadialStored() const { return FStyle == TzfGradientStyle::zfRadialGradient; }

    // From a TzfGradient: the stops, the style and the geometry the style
    // uses (a radial transform keeps its RotateAngle); announces once.
    void Assign(TPersistent* ASource) override;

    TNotifyEvent OnChanged;

private:
    std::unique_ptr<TzfGradientPoints> FPoints;
    TzfGradientStyle FStyle = TzfGradientStyle::zfLinearGradient;
    std::unique_ptr<TzfPosition> FStartPosition;
    std::unique_ptr<TzfPosition> FStopPosition;
    std::unique_ptr<TzfTransform> FRadialTransform;
};

// ---------------------------------------------------------------- [SECTION] Brush parts

// The painted picture of a bitmap brush. The bitmap's own change event is
// not connected: its pixels may change without the brush announcing it.
class TzfBrushBitmap : public TPersistent {
public:
    TzfBrushBitmap();
    ~TzfBrushBitmap() override;

    TzfBitmap* Bitmap() const { return FBitmap.get(); }
    // Copies AValue's picture into the owned bitmap.
    void SetBitmap(TzfBitmap* AValue);
    TzfWrapMode WrapMode() const { return FWrapMode; }
    void SetWrapMode(TzfWrapMode AValue);

    // From a TzfBrushBitmap: wrap mode and picture, then one announcement.
    void Assign(TPersistent* ASource) override;

    TNotifyEvent OnChanged;

private:
    std::unique_ptr<TzfBitmap> FBitmap;
    TzfWrapMode FWrapMode = TzfWrapMode::zfWrapTile;
};

// A link to a named brush resource. The link is made by SetResource or,
// lazily, by GetBrush looking ResourceName up; it is dropped without any
// event when the resource object is freed, and the next GetBrush looks the
// name up again.
class TzfBrushResource : public TPersistent, public IzfFreeNotify {
public:
    TzfBrushResource() = default;
    ~TzfBrushResource() override;

    TzfBrushObject* Resource() const { return FResource; }
    // Links AValue and takes its ResourceName; no event.
    void SetResource(TzfBrushObject* AValue);
    const WideString& GetResourceName() const { return FResourceName; }
    // Stores the name and leaves the link as it is; no event.
    void SetResourceName(const WideString& AValue);

    // The linked object's brush, or that of the stored resource object the
    // name finds (which then becomes the link); nullptr when neither.
    TzfBrush* GetBrush();

    // From a TzfBrushResource: its link, then its name.
    void Assign(TPersistent* ASource) override;
    void ResourceFreed(TzfObject* AObject) override;

    // Never raised: the link and name change silently. Kept so every brush
    // part connects the same way.
    TNotifyEvent OnChanged;

private:
    TzfBrushObject* FResource = nullptr;
    WideString FResourceName;
};

// A link to a visual object whose picture is the brush (painters draw
// it). The link is dropped without any event when the object is freed.
class TzfVisual : public TPersistent, public IzfFreeNotify {
public:
    TzfVisual() = default;
    ~TzfVisual() override;

    TzfVisualObject* VisualObject() const { return FVisualObject; }
    void SetVisualObject(TzfVisualObject* AValue);

    // From a TzfVisual: its object.
    void Assign(TPersistent* ASource) override;
    void ResourceFreed(TzfObject* AObject) override;

    TNotifyEvent OnChanged;

private:
    TzfVisualObject* FVisualObject = nullptr;
};

// ---------------------------------------------------------------- [SECTION] Brush

// What a drawing back-end keeps of a brush between drawing calls (its own
// brush and pen objects), behind this opaque base.
class TzfPaintCacheEntry {
public:
    virtual ~TzfPaintCacheEntry() = default;
};

// The back-end's objects made from one brush value, by use. A brush and
// the copies made of it share one until either changes: the one that
// changes lets go of it, and the others keep it, since it still matches
// their value. So whatever is kept here matches every brush that holds it,
// and an unchanged brush is drawn with what was made for it the first time.
struct TzfPaintCache {
    std::unique_ptr<TzfPaintCacheEntry> Fill;
    std::unique_ptr<TzfPaintCacheEntry> Stroke;
};

// The fill or stroke of a shape. The parts belong to the brush for its
// whole life; setting a part copies into it.
class TzfBrush : public TPersistent {
public:
    TzfBrush(TzfBrushStyle AStyle, TzfColor AColor);
    ~TzfBrush() override;

    // The stored solid colour as text (not resolved through a resource).
    WideString GetColor() const;
    // The solid colour and, for a gradient brush, the first stop's colour.
    void SetColor(const WideString& AValue);
    // The colour to paint a solid fill with: for a resource brush the
    // resolved brush's, otherwise the stored one. A chain of resource
    // brushes that leads back to a brush already being resolved ends there
    // with that brush's stored colour.
    TzfColor GetSolidColor();
    void SetSolidColor(TzfColor AValue);
    TzfColor Color() const { return FColor; }
    TzfBrushBitmap* Bitmap() const;
    void SetBitmap(TzfBrushBitmap* AValue);
    TzfBrushStyle Style() const { return FStyle; }
    void SetStyle(TzfBrushStyle AValue);
    TzfGradient* Gradient() const;
    void SetGradient(TzfGradient* AValue);
    TzfBrushResource* Resource() const;
    void SetResource(TzfBrushResource* AValue);
    TzfVisual* Visual() const;
    void SetVisual(TzfVisual* AValue);
    TzfBrushStyle DefaultStyle() const { return FDefaultStyle; }
    TzfColor DefaultColor() const { return FDefaultColor; }

    // The parts' handlers: each announces the brush's change.
    void GradientChanged(TObject* ASender);
    void VisualChanged(TObject* ASender);
    void ResourceChanged(TObject* ASender);
    void BitmapChanged(TObject* ASender);

    bool isColorStored() const;
    bool isStyleStored() const { return FStyle != FDefaultStyle; }
    bool isGradientStored() const { return FStyle == TzfBrushStyle::zfBrushGradient; }
    bool isBitmapStored() const { return FStyle == TzfBrushStyle::zfBrushBitmap; }
    bool isResourceStored() const { return FStyle == TzfBrushStyle::zfBrushResource; }
    bool isVisualStored() const { return FStyle == TzfBrushStyle::zfBrushVisual; }

    // From a TzfBrush: defaults, resolved colour, style and the part the
    // style uses; announces once. The copy of a brush that can be cached
    // (see PaintCache) shares the source's cache.
    void Assign(TPersistent* ASource) override;

    // The back-end's objects for this value, made on the first request;
    // nullptr for the styles whose look can change unannounced (a bitmap's
    // pixels, a resource's brush, a visual's picture), which are built for
    // every call.
    TzfPaintCache* PaintCache();
    // Whether both hold the same cache and, for a gradient, equal stops,
    // which means equal values: neither changed since one was copied from
    // the other (a stop changes without telling anybody, so stops are
    // compared).
    bool SharesPaintCache(const TzfBrush& AOther) const;

    TNotifyEvent OnChanged;

private:
    void Changed()
    {
        FPaintCache.reset();
        OnChanged(this);
    }
    bool Cacheable() const;

    TzfColor FColor;
    TzfBrushStyle FStyle;
    TzfColor FDefaultColor;
    TzfBrushStyle FDefaultStyle;
    // The parts are made on first use: most brushes are solid or empty and
    // never touch them, and a style copy makes many brushes. A part made
    // late holds its defaults, as one made up front would.
    mutable std::unique_ptr<TzfBrushBitmap> FBitmap;
    mutable std::unique_ptr<TzfGradient> FGradient;
    mutable std::unique_ptr<TzfBrushResource> FResource;
    mutable std::unique_ptr<TzfVisual> FVisual;
    bool FResolving = false; // GetSolidColor is following a resource chain through this brush
    std::shared_ptr<TzfPaintCache> FPaintCache;
};

// ---------------------------------------------------------------- [SECTION] Font

class TzfFont : public TPersistent {
public:
    TzfFont() = default;

    bool ClearType() const { return FClearType; }
    void SetClearType(bool AValue);
    const WideString& Family() const { return FFamily; }
    void SetFamily(const WideString& AValue);
    float Size() const { return FSize; }
    void SetSize(float AValue);
    TzfFontStyle Style() const { return FStyle; }
    void SetStyle(TzfFontStyle AValue);

    bool isFamilyStored() const { return FFamily != u"Verdana"; }
    bool isSizeStored() const { return FSize != 11; }

    // From a TzfFont (all four) or a framework TFont (name, size from the
    // height, style when the font's set has a matching value); announces
    // once either way.
    void Assign(TPersistent* ASource) override;

    TNotifyEvent OnChanged;

protected:
    // To a framework TFont: name, height (minus the size, rounded), style.
    void AssignTo(TPersistent* ADest) override;

private:
    bool FClearType = true;
    WideString FFamily = u"Verdana";
    float FSize = 11;
    TzfFontStyle FStyle = TzfFontStyle::zfFontRegular;
};

// ---------------------------------------------------------------- [SECTION] Brush resource object

// A named brush that resource brushes link to by ResourceName. A solid
// white brush until styled.
class TzfBrushObject : public TzfObject {
public:
    explicit TzfBrushObject(TComponent* AOwner);
    ~TzfBrushObject() override;

    TzfBrush* Brush() const { return FBrush.get(); }

    // A name given while ResourceName is still empty becomes the
    // ResourceName too.
    void SetName(WideStringView AValue) override;

private:
    std::unique_ptr<TzfBrush> FBrush;
};

// ---------------------------------------------------------------- [SECTION] Registration

// The paint values and TzfBrushObject; after RegisterZfScene's TzfObject.
void RegisterZfScenePaint(TClassRegistry& ARegistry);
