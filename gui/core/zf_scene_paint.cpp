// zf_scene_paint.cpp - the paint values: bounds, points, transform,
// gradient, brush parts, brush, font, the named brush object and their
// registration.
//
// [SECTION] Enumerations
// [SECTION] Bounds
// [SECTION] Position
// [SECTION] Transform
// [SECTION] Gradient
// [SECTION] Brush bitmap
// [SECTION] Brush resource
// [SECTION] Visual
// [SECTION] Brush
// [SECTION] Font
// [SECTION] Brush object
// [SECTION] Registration

#include "gui/core/zf_scene_paint.h"

#include "framework/exceptions.h"
#include "framework/graphics.h"
#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_scene_internal.h"
#include "gui/core/zf_scene_visual.h"

#include <cmath>
#include <limits>

// ---------------------------------------------------------------- [SECTION] Enumerations

const TEnumInfo& TzfBrushStyleInfo()
{
    // The table is a function-local static: it is built on the first call, and the returned
    // reference stays valid for as long as statics live, so registration and later users can share
    // it. The other Info functions below work the same way.
    static const TEnumInfo info = TEnumInfo::Of<TzfBrushStyle>(u"TzfBrushStyle", {
        FW_ENUM_ENTRY(TzfBrushStyle, zfBrushNone),
        FW_ENUM_ENTRY(TzfBrushStyle, zfBrushSolid),
        FW_ENUM_ENTRY(TzfBrushStyle, zfBrushGradient),
        FW_ENUM_ENTRY(TzfBrushStyle, zfBrushBitmap),
        FW_ENUM_ENTRY(TzfBrushStyle, zfBrushResource),
        FW_ENUM_ENTRY(TzfBrushStyle, zfBrushVisual),
    });
    return info;
}

const TEnumInfo& TzfGradientStyleInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfGradientStyle>(u"TzfGradientStyle", {
        FW_ENUM_ENTRY(TzfGradientStyle, zfLinearGradient),
        FW_ENUM_ENTRY(TzfGradientStyle, zfRadialGradient),
    });
    return info;
}

const TEnumInfo& TzfWrapModeInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfWrapMode>(u"TzfWrapMode", {
        FW_ENUM_ENTRY(TzfWrapMode, zfWrapTile),
        FW_ENUM_ENTRY(TzfWrapMode, zfWrapTileOriginal),
        FW_ENUM_ENTRY(TzfWrapMode, zfWrapTileStretch),
    });
    return info;
}

const TEnumInfo& TzfFontStyleInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfFontStyle>(u"TzfFontStyle", {
        FW_ENUM_ENTRY(TzfFontStyle, zfFontRegular),
        FW_ENUM_ENTRY(TzfFontStyle, zfFontBold),
        FW_ENUM_ENTRY(TzfFontStyle, zfFontItalic),
        FW_ENUM_ENTRY(TzfFontStyle, zfFontBoldItalic),
        FW_ENUM_ENTRY(TzfFontStyle, zfFontUnderline),
        FW_ENUM_ENTRY(TzfFontStyle, zfFontStrikeout),
    });
    return info;
}

const TEnumInfo& TzfCornerInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfCorner>(u"TzfCorner", {
        FW_ENUM_ENTRY(TzfCorner, zfCornerTopLeft),
        FW_ENUM_ENTRY(TzfCorner, zfCornerTopRight),
        FW_ENUM_ENTRY(TzfCorner, zfCornerBottomLeft),
        FW_ENUM_ENTRY(TzfCorner, zfCornerBottomRight),
    });
    return info;
}

const TEnumInfo& TzfSideInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfSide>(u"TzfSide", {
        FW_ENUM_ENTRY(TzfSide, zfSideTop),
        FW_ENUM_ENTRY(TzfSide, zfSideLeft),
        FW_ENUM_ENTRY(TzfSide, zfSideBottom),
        FW_ENUM_ENTRY(TzfSide, zfSideRight),
    });
    return info;
}

const TEnumInfo& TzfCornerTypeInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfCornerType>(u"TzfCornerType", {
        FW_ENUM_ENTRY(TzfCornerType, zfCornerRound),
        FW_ENUM_ENTRY(TzfCornerType, zfCornerBevel),
        FW_ENUM_ENTRY(TzfCornerType, zfCornerInnerRound),
        FW_ENUM_ENTRY(TzfCornerType, zfCornerInnerLine),
    });
    return info;
}

// The text properties carry 8-bit texts widened with the ANSI code page;
// numbers and brackets are ASCII, so nothing is lost either way.
static void WriteAnsiText(TWriter& AWriter, const std::string& AText) { AWriter.WriteString(AnsiToWide(AText)); }

static std::string ReadAnsiText(TReader& AReader) { return WideToAnsi(AReader.ReadString()); }

// ---------------------------------------------------------------- [SECTION] Bounds

TzfBounds::TzfBounds(const TzfRect& ADefaultRect) : FRect(ADefaultRect), FDefaultRect(ADefaultRect) {}

// Each edge setter compares exactly and returns early when nothing changes, so writing back a
// value already held raises no notification. Moving several edges one by one notifies once per
// edge that differs; SetRect does it with a single notification.
void TzfBounds::SetLeft(float AValue)
{
    if (FRect.left == AValue) return;
    FRect.left = AValue;
    Changed();
}

void TzfBounds::SetTop(float AValue)
{
    if (FRect.top == AValue) return;
    FRect.top = AValue;
    Changed();
}

void TzfBounds::SetRight(float AValue)
{
    if (FRect.right == AValue) return;
    FRect.right = AValue;
    Changed();
}

void TzfBounds::SetBottom(float AValue)
{
    if (FRect.bottom == AValue) return;
    FRect.bottom = AValue;
    Changed();
}

void TzfBounds::SetRect(const TzfRect& AValue)
{
    if (FRect == AValue) return;
    FRect = AValue;
    Changed();
}

// Takes the four numbers as distances from each side, not as corner coordinates, and moves every
// edge inwards. With FRect (5, 5, 10, 10) the area (0, 0, 100, 50) becomes (5, 5, 90, 40).
TzfRect TzfBounds::MarginRect(const TzfRect& ARect) const
{
    return zfRect(ARect.left + FRect.left, ARect.top + FRect.top, ARect.right - FRect.right,
                  ARect.bottom - FRect.bottom);
}

// The reverse of MarginRect: every edge moves outwards by its distance. With FRect (5, 5, 10, 10)
// the area (5, 5, 90, 40) grows back to (0, 0, 100, 50).
TzfRect TzfBounds::PaddinRect(const TzfRect& ARect) const
{
    return zfRect(ARect.left - FRect.left, ARect.top - FRect.top, ARect.right + FRect.right,
                  ARect.bottom + FRect.bottom);
}

float TzfBounds::Width() const { return zfRectWidth(FRect); }

float TzfBounds::Height() const { return zfRectHeight(FRect); }

// Tests each distance on its own, because as margins the four numbers are independent. Margins of
// (5, 5, 5, 5) would span no width or height if read as a rectangle, yet they do shift every edge,
// so Empty cannot answer this question.
bool TzfBounds::MarginEmpty() const
{
    return FRect.left == 0 && FRect.top == 0 && FRect.right == 0 && FRect.bottom == 0;
}

bool TzfBounds::Empty() const { return zfIsRectEmpty(FRect); }

// Only the rectangle is copied. FDefaultRect stays this object's own, so whether the new value
// gets written to a stream is still judged against the default given at construction.
void TzfBounds::Assign(TPersistent* ASource)
{
    if (auto source = dynamic_cast<TzfBounds*>(ASource)) SetRect(source->GetRect());
    else TPersistent::Assign(ASource);
}

// Streams the four edges as one text named Rect; the separate edge properties are registered as
// not stored. The text is written only when it differs from the default, so a reader that finds
// none keeps the rectangle from the constructor. Reading goes through SetRect and therefore
// notifies the owner when the value changes.
void TzfBounds::DefineProperties(TFiler& AFiler)
{
    AFiler.DefineProperty(
        u"Rect", [this](TReader& AReader) { SetRect(zfStringToRect(ReadAnsiText(AReader))); },
        [this](TWriter& AWriter) { WriteAnsiText(AWriter, zfRectToString(GetRect())); }, FRect != FDefaultRect);
}

// ---------------------------------------------------------------- [SECTION] Position

TzfPosition::TzfPosition(const TzfPoint& ADefaultPoint) : FPoint(ADefaultPoint), FDefaultPoint(ADefaultPoint) {}

void TzfPosition::SetX(float AValue)
{
    if (FPoint.x == AValue) return;
    FPoint.x = AValue;
    OnChanged(this);
}

void TzfPosition::SetY(float AValue)
{
    if (FPoint.y == AValue) return;
    FPoint.y = AValue;
    OnChanged(this);
}

// Unlike SetX and SetY there is no equality test: every call notifies, even with the point already
// held. SetVector, Reflect, Assign and the stream reader all come through here, so each of them
// notifies exactly once.
void TzfPosition::SetPoint(const TzfPoint& AValue)
{
    FPoint = AValue;
    OnChanged(this);
}

// The third component 1 marks a position rather than a direction, so that the translation in the
// third row of a matrix takes effect on it. SetVector goes the other way by dropping that
// component without dividing by it.
TzfVector TzfPosition::GetVector() const { return zfVector(FPoint.x, FPoint.y, 1); }

void TzfPosition::SetVector(const TzfVector& AValue) { SetPoint(zfPoint(AValue.x, AValue.y)); }

void TzfPosition::Reflect(const TzfVector& ANormal) { SetVector(zfVectorReflect(GetVector(), ANormal)); }

bool TzfPosition::Empty() const { return FPoint.x == 0 && FPoint.y == 0; }

void TzfPosition::Assign(TPersistent* ASource)
{
    if (auto source = dynamic_cast<TzfPosition*>(ASource)) SetPoint(source->GetPoint());
    else TPersistent::Assign(ASource);
}

// The counterpart of the Rect text in TzfBounds: X and Y are registered as not stored and travel
// together as one text named Point, written only when the point differs from the default given at
// construction.
void TzfPosition::DefineProperties(TFiler& AFiler)
{
    AFiler.DefineProperty(
        u"Point", [this](TReader& AReader) { SetPoint(zfStringToPoint(ReadAnsiText(AReader))); },
        [this](TWriter& AWriter) { WriteAnsiText(AWriter, zfPointToString(GetPoint())); }, FPoint != FDefaultPoint);
}

// ---------------------------------------------------------------- [SECTION] Transform

TzfTransform::TzfTransform()
    : FPosition(std::make_unique<TzfPosition>(zfPoint(0, 0))),
      FScale(std::make_unique<TzfPosition>(zfPoint(1, 1))),
      FProjection(std::make_unique<TzfPosition>(zfPoint(0, 0))),
      FRotateCenter(std::make_unique<TzfPosition>(zfPoint(0.5f, 0.5f)))
{
    // The handlers are attached after the points exist, so construction itself triggers no
    // rebuild. Each handler holds this transform's address; the points are owned here and die with
    // it, but the transform must stay where it was built.
    for (TzfPosition* p : {FPosition.get(), FScale.get(), FProjection.get(), FRotateCenter.get()})
        p->OnChanged = TNotifyEvent([this](TObject* ASender) { MatrixChanged(ASender); });
    // The points start at their defaults, which the matrix already is:
    // identity scaled by (1, 1) and moved by (0, 0).
}

TzfTransform::~TzfTransform() = default;

void TzfTransform::SetRotateAngle(float AValue)
{
    if (FRotateAngle != AValue) FRotateAngle = AValue;
}

// Runs whenever one of the four points changes and rebuilds the matrix from identity, so rounding
// errors do not pile up over many changes. RotateCenter does not enter the matrix; a change of it
// only passes the notification on to the owner.
void TzfTransform::MatrixChanged(TObject*)
{
    TzfMatrix m = IdentityMatrix;
    // Translation sits in the third row, projection in the third column and scale on the diagonal.
    // Position (10, 20) with scale (2, 3), no projection and no rotation gives the rows (2, 0, 0),
    // (0, 3, 0) and (10, 20, 1).
    m.m31 = FPosition->X();
    m.m32 = FPosition->Y();
    m.m13 = FProjection->X();
    m.m23 = FProjection->Y();
    m.m11 = FScale->X();
    m.m22 = FScale->Y();
    // The rotation is the first factor and the scale, move and projection matrix the second; the
    // order matters, since matrix products do not commute. An angle of zero skips the product,
    // which leaves the entries exactly as set.
    if (FRotateAngle != 0) FMatrix = zfMatrixMultiply(zfCreateRotationMatrix(zfDegToRad(FRotateAngle)), m);
    else FMatrix = m;
    OnChanged(this);
}

void TzfTransform::Assign(TPersistent* ASource)
{
    auto source = dynamic_cast<TzfTransform*>(ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    // Directly, so the points raise nothing and the matrix is rebuilt once.
    FPosition->FPoint = source->FPosition->FPoint;
    FScale->FPoint = source->FScale->FPoint;
    FProjection->FPoint = source->FProjection->FPoint;
    FRotateCenter->FPoint = source->FRotateCenter->FPoint;
    // One rebuild for all four points, followed by one notification. It also runs when the source
    // held the same values, so the owner hears of every assignment.
    MatrixChanged(this);
}

// ---------------------------------------------------------------- [SECTION] Gradient

TzfGradientPoint::TzfGradientPoint(TCollection* ACollection) : TCollectionItem(ACollection) {}

WideString TzfGradientPoint::GetColor() const { return zfColorToStr(FColor); }

// Only stores the parsed colour; neither the collection nor the gradient is told. Code that edits
// a stop of a live gradient announces it through TzfGradient::Change.
void TzfGradientPoint::SetColor(const WideString& AValue) { FColor = zfStrToColor(AValue); }

void TzfGradientPoint::Assign(TPersistent* ASource)
{
    if (auto source = dynamic_cast<TzfGradientPoint*>(ASource)) {
        FColor = source->FColor;
        FOffset = source->FOffset;
    } else {
        TPersistent::Assign(ASource);
    }
}

// The factory passed to the base class is what creates the items when Add is called. It makes
// nothing but TzfGradientPoint, which is what the static casts from TCollectionItem in this
// section rely on.
TzfGradientPoints::TzfGradientPoints(TPersistent* AOwner)
    : TCollection(AOwner, [](TCollection* ACollection) -> TCollectionItem* { return new TzfGradientPoint(ACollection); })
{
}

// With equal counts the existing stops are overwritten in place, so pointers to them stay valid
// and nothing is allocated; OnChange then fires once for the whole copy. A different count, a
// foreign or null source and self-assignment are left to the base class.
void TzfGradientPoints::Assign(TPersistent* ASource)
{
    auto source = dynamic_cast<TzfGradientPoints*>(ASource);
    if (!source || source == this || source->Count() != Count()) {
        TCollection::Assign(ASource);
        return;
    }
    for (int i = 0; i < Count(); ++i) GetPoint(i)->Assign(source->GetPoint(i));
    OnChange(this);
}

TzfGradientPoint* TzfGradientPoints::GetPoint(int AIndex) const
{
    // Negative indexes are refused as well as those at or past the count, so an empty list throws
    // for every index. The exception names the index that was asked for.
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(u"List index out of bounds (" + IntToStr(AIndex) + u")");
    return static_cast<TzfGradientPoint*>(Items(AIndex));
}

TzfGradient::TzfGradient()
    : FPoints(std::make_unique<TzfGradientPoints>(this)),
      FStartPosition(std::make_unique<TzfPosition>(zfPoint(0, 0))),
      FStopPosition(std::make_unique<TzfPosition>(zfPoint(0, 1))),
      FRadialTransform(std::make_unique<TzfTransform>())
{
    // A new gradient starts with two stops, opaque black at 0 and opaque white at 1, along a line
    // from (0, 0) to (0, 1). They are filled in before the handlers are attached, so nobody is
    // notified during construction.
    auto first = static_cast<TzfGradientPoint*>(FPoints->Add());
    first->SetColorValue(0xFF000000u);
    first->SetOffset(0);
    auto last = static_cast<TzfGradientPoint*>(FPoints->Add());
    last->SetColorValue(0xFFFFFFFFu);
    last->SetOffset(1);
    const TNotifyEvent handler([this](TObject* ASender) { PositionChanged(ASender); });
    FStartPosition->OnChanged = handler;
    FStopPosition->OnChanged = handler;
    FRadialTransform->OnChanged = handler;
}

TzfGradient::~TzfGradient() = default;

void TzfGradient::SetStyle(TzfGradientStyle AValue)
{
    if (FStyle == AValue) return;
    FStyle = AValue;
    OnChanged(this);
}

void TzfGradient::SetStartPosition(TzfPosition* AValue) { FStartPosition->Assign(AValue); }

void TzfGradient::SetStopPosition(TzfPosition* AValue) { FStopPosition->Assign(AValue); }

void TzfGradient::SetRadialTransform(TzfTransform* AValue) { FRadialTransform->Assign(AValue); }

// Writes the first stop's colour and does nothing when there are no stops. Like the stop's own
// setter it raises no notification.
void TzfGradient::SetColor(const WideString& AValue)
{
    if (FPoints->Count() > 0) FPoints->GetPoint(0)->SetColor(AValue);
}

// Addresses the stop at index 1, which is the last one only when there are exactly two; with three
// stops this is the middle one. With fewer than two it does nothing.
void TzfGradient::SetColor1(const WideString& AValue)
{
    if (FPoints->Count() > 1) FPoints->GetPoint(1)->SetColor(AValue);
}

void TzfGradient::Change() { OnChanged(this); }

void TzfGradient::PositionChanged(TObject*) { OnChanged(this); }

// Gives the colour at position AT, which is first brought into 0 to 1. Positions before the first
// stop or after the last take that stop's colour, others are mixed between two neighbours. Stops
// at 0.2 and 0.6 with AT 0.3 mix with a factor of about 0.25, while AT 0.1 gives the first colour
// unmixed. Fewer than two stops give 0, a colour with no alpha.
TzfColor TzfGradient::InterpolateColor(float AT) const
{
    const int n = FPoints->Count();
    if (n < 2) return 0;
    if (!(AT >= 0)) AT = 0; // NaN too
    else if (AT > 1) AT = 1;
    // Reads Items directly instead of going through GetPoint: every index used below lies within 0
    // to n - 1, so the range check and its exception are not needed.
    const auto stop = [this](int AIndex) { return static_cast<const TzfGradientPoint*>(FPoints->Items(AIndex)); };
    if (stop(0)->Offset() > AT) return stop(0)->ColorValue();
    if (stop(n - 1)->Offset() < AT) return stop(n - 1)->ColorValue();
    // The last pair in list order whose first stop lies at or before AT.
    int i = 0;
    // Searching from the back decides hard edges: with stops at 0, 0.5, 0.5 and 1 and AT 0.5, the
    // pair starting at index 2 is found, so the later of the two coinciding stops gives the
    // colour. Stop 0 is at or before AT by now, so the search succeeds unless an offset is NaN,
    // when i may stay 0.
    for (int k = n - 2; k >= 0; --k) {
        if (stop(k)->Offset() <= AT) {
            i = k;
            break;
        }
    }
    const long double from = stop(i)->Offset();
    const long double span = static_cast<long double>(stop(i + 1)->Offset()) - from;
    // Guards the division below. The span is zero when the last two stops coincide and AT lies on
    // them, and may be NaN when an offset is; the negated test catches both, and the pair's first
    // colour is used.
    if (!(span > 0)) return stop(i)->ColorValue();
    // The factor lies within 0 to 1: the pair's second stop was either passed over by the search
    // because it lies beyond AT, or it is the last stop, which the test above found not to lie
    // before AT.
    const float f = static_cast<float>((AT - from) / span);
    return zfInterpolateColor(stop(i)->ColorValue(), stop(i + 1)->ColorValue(), f);
}

void TzfGradient::Assign(TPersistent* ASource)
{
    auto source = dynamic_cast<TzfGradient*>(ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    // Copying onto itself has nothing to copy, but the owner is still notified, as after any other
    // assignment.
    if (source == this) {
        OnChanged(this);
        return;
    }
    TNotifyEvent onChanged = std::move(OnChanged);
    // Emptied explicitly rather than trusting whatever the move left in it, since the handlers of
    // the parts call it while the copy is running.
    OnChanged = TNotifyEvent();
    // The parts' handlers call back into OnChanged, which is empty now, so
    // the owner hears nothing until the copy is complete.
    try {
        FPoints->Assign(source->FPoints.get());
        FStyle = source->FStyle;
        // Only the geometry of the copied style is taken over. The other style's geometry keeps
        // this gradient's earlier values, which show up again if the style is switched later.
        if (FStyle == TzfGradientStyle::zfLinearGradient) {
            FStopPosition->Assign(source->FStopPosition.get());
            FStartPosition->Assign(source->FStartPosition.get());
        } else if (FStyle == TzfGradientStyle::zfRadialGradient) {
            FRadialTransform->Assign(source->FRadialTransform.get());
        }
    } catch (...) {
        // Without this a failed copy would leave the gradient silent for good. The parts copied
        // before the failure stay copied, and no notification is sent for them.
        OnChanged = std::move(onChanged);
        throw;
    }
    OnChanged = std::move(onChanged);
    OnChanged(this);
}

// ---------------------------------------------------------------- [SECTION] Brush bitmap

TzfBrushBitmap::TzfBrushBitmap() : FBitmap(std::make_unique<TzfBitmap>(0, 0)) {}

TzfBrushBitmap::~TzfBrushBitmap() = default;

void TzfBrushBitmap::SetBitmap(TzfBitmap* AValue) { FBitmap->Assign(AValue); }

void TzfBrushBitmap::SetWrapMode(TzfWrapMode AValue)
{
    if (FWrapMode == AValue) return;
    FWrapMode = AValue;
    OnChanged(this);
}

void TzfBrushBitmap::Assign(TPersistent* ASource)
{
    auto source = dynamic_cast<TzfBrushBitmap*>(ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    if (source != this) {
        // The field is written directly because SetWrapMode would notify at once, with the new
        // mode but still the old bitmap. The single notification at the end covers both.
        FWrapMode = source->FWrapMode;
        FBitmap->Assign(source->FBitmap.get());
    }
    OnChanged(this);
}

// ---------------------------------------------------------------- [SECTION] Brush resource

TzfBrushResource::~TzfBrushResource() { zfRelinkResource<TzfBrushObject>(this, FResource, nullptr); }

void TzfBrushResource::SetResource(TzfBrushObject* AValue)
{
    // Unlinking leaves the name as it is.
    if (zfRelinkResource(this, FResource, AValue) && AValue) FResourceName = AValue->ResourceName();
}

// Stores the name without looking it up, so a name can be read from a stream before the object it
// refers to exists. The lookup is left to GetBrush.
void TzfBrushResource::SetResourceName(const WideString& AValue)
{
    if (FResourceName != AValue) FResourceName = AValue;
}

// Resolves the link on demand: without a linked object the name is searched for, and a hit is
// linked through SetResource so that later calls skip the search. A miss is not remembered, so the
// next call searches again and finds an object created in the meantime. The result is nullptr
// while nothing matches.
TzfBrush* TzfBrushResource::GetBrush()
{
    if (!FResource)
        if (auto object = zfFindResourceAs<TzfBrushObject>(FResourceName)) SetResource(object);
    return FResource ? FResource->Brush() : nullptr;
}

void TzfBrushResource::Assign(TPersistent* ASource)
{
    auto source = dynamic_cast<TzfBrushResource*>(ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    const WideString name = source->FResourceName; // the source's name wins over the linked object's
    SetResource(source->FResource);
    // Has to follow SetResource, which puts the linked object's name here. A source that has a
    // name but no link yet still hands the name over, and GetBrush can resolve it on this side
    // later.
    FResourceName = name;
}

// Drops only the pointer and keeps the name, so GetBrush can link to another object of that name
// afterwards. An object other than the linked one is ignored.
void TzfBrushResource::ResourceFreed(TzfObject* AObject)
{
    if (AObject == FResource) FResource = nullptr;
}

// ---------------------------------------------------------------- [SECTION] Visual

TzfVisual::~TzfVisual()
{
    // Leaves the object's notification list; otherwise the object would call ResourceFreed on a
    // destroyed link when it goes. The visual object itself is not owned and lives on.
    if (FVisualObject) FVisualObject->RemoveFreeNotify(this);
}

void TzfVisual::SetVisualObject(TzfVisualObject* AValue)
{
    if (FVisualObject == AValue) return;
    // The old object has to be left while the field still points to it; afterwards its address is
    // lost and it would keep notifying this link.
    if (FVisualObject) FVisualObject->RemoveFreeNotify(this);
    FVisualObject = AValue;
    OnChanged(this);
    // The handler may have relinked us; register only what is linked now.
    if (FVisualObject) FVisualObject->AddFreeNotify(this);
}

void TzfVisual::Assign(TPersistent* ASource)
{
    if (auto source = dynamic_cast<TzfVisual*>(ASource)) SetVisualObject(source->FVisualObject);
    else TPersistent::Assign(ASource);
}

void TzfVisual::ResourceFreed(TzfObject* AObject)
{
    // Told from the object's base destructor: only the address is compared.
    if (FVisualObject && AObject == static_cast<TzfObject*>(FVisualObject)) FVisualObject = nullptr;
}

// ---------------------------------------------------------------- [SECTION] Brush

TzfBrush::TzfBrush(TzfBrushStyle AStyle, TzfColor AColor)
    : FColor(AColor),
      FStyle(AStyle),
      FDefaultColor(AColor),
      FDefaultStyle(AStyle)
{
}

TzfBrush::~TzfBrush() = default;

// A brush's part, made with its default values the first time it is asked
// for, tells the brush of its changes through AChanged.
template <class T>
static T* BrushPart(std::unique_ptr<T>& APart, const TzfBrush* ABrush, void (TzfBrush::*AChanged)(TObject*))
{
    // The handler is attached only after the part is built, so making a part on first use does not
    // count as a change of the brush. The part moves into its slot last, which leaves the slot
    // empty if anything throws. The const_cast lets the const accessors create a part that can
    // still notify the brush.
    if (!APart) {
        auto part = std::make_unique<T>();
        auto brush = const_cast<TzfBrush*>(ABrush);
        part->OnChanged = TNotifyEvent([brush, AChanged](TObject* ASender) { (brush->*AChanged)(ASender); });
        APart = std::move(part);
    }
    return APart.get();
}

TzfBrushBitmap* TzfBrush::Bitmap() const { return BrushPart(FBitmap, this, &TzfBrush::BitmapChanged); }

TzfGradient* TzfBrush::Gradient() const { return BrushPart(FGradient, this, &TzfBrush::GradientChanged); }

TzfBrushResource* TzfBrush::Resource() const { return BrushPart(FResource, this, &TzfBrush::ResourceChanged); }

TzfVisual* TzfBrush::Visual() const { return BrushPart(FVisual, this, &TzfBrush::VisualChanged); }

WideString TzfBrush::GetColor() const { return zfColorToStr(FColor); }

// The colour is kept as the solid colour and, in the gradient style, also becomes the colour of
// the first stop. A brush of another style leaves its gradient alone.
void TzfBrush::SetColor(const WideString& AValue)
{
    SetSolidColor(zfStrToColor(AValue));
    if (FStyle == TzfBrushStyle::zfBrushGradient) Gradient()->SetColor(AValue);
}

// A brush in the resource style answers with the colour of the brush it links to, which may itself
// link onwards; without a resolvable link its own FColor is used. FResolving ends circular links:
// if A links to B and B back to A, the second call on A finds the flag set and returns A's own
// colour.
TzfColor TzfBrush::GetSolidColor()
{
    if (FStyle != TzfBrushStyle::zfBrushResource || FResolving) return FColor;
    TzfBrush* brush = Resource()->GetBrush();
    if (!brush) return FColor;
    FResolving = true;
    TzfColor result;
    try {
        result = brush->GetSolidColor();
    } catch (...) {
        // If the flag stayed set after an exception, every later call would take this brush for
        // one still being resolved and never follow its link again.
        FResolving = false;
        throw;
    }
    FResolving = false;
    return result;
}

void TzfBrush::SetSolidColor(TzfColor AValue)
{
    if (FColor == AValue) return;
    FColor = AValue;
    Changed();
}

void TzfBrush::SetBitmap(TzfBrushBitmap* AValue) { Bitmap()->Assign(AValue); }

void TzfBrush::SetStyle(TzfBrushStyle AValue)
{
    if (FStyle == AValue) return;
    FStyle = AValue;
    Changed();
}

void TzfBrush::SetGradient(TzfGradient* AValue) { Gradient()->Assign(AValue); }

void TzfBrush::SetResource(TzfBrushResource* AValue) { Resource()->Assign(AValue); }

void TzfBrush::SetVisual(TzfVisual* AValue) { Visual()->Assign(AValue); }

void TzfBrush::GradientChanged(TObject*) { Changed(); }

void TzfBrush::VisualChanged(TObject*) { Changed(); }

void TzfBrush::ResourceChanged(TObject*) { Changed(); }

void TzfBrush::BitmapChanged(TObject*) { Changed(); }

// The colour is written only for a solid brush that differs from the colour given at construction.
// The brush of a TzfBrushObject starts solid with 0xFFFFFFFF, so that colour is left out of the
// stream, while 0xFFFF0000 is written.
bool TzfBrush::isColorStored() const
{
    return FStyle == TzfBrushStyle::zfBrushSolid && FColor != FDefaultColor;
}

void TzfBrush::Assign(TPersistent* ASource)
{
    auto source = dynamic_cast<TzfBrush*>(ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    // The handler is set aside while several values and a part are copied, so the owner is not
    // told of a half-copied brush. Both ways out put it back, and only the successful one reports
    // a change.
    TNotifyEvent onChanged = std::move(OnChanged);
    OnChanged = TNotifyEvent();
    try {
        // The defaults come along with the values, so after the copy the stored test for the
        // colour measures against the source's default, not the one this brush was built with.
        FDefaultStyle = source->FDefaultStyle;
        FDefaultColor = source->FDefaultColor;
        // Takes the resolved colour, not the source's raw field: for a source in the resource
        // style this is the linked brush's colour. The copy thus holds a fitting colour of its own
        // for the times when its link cannot be resolved.
        FColor = source->GetSolidColor();
        FStyle = source->FStyle;
        if (source != this) {
            // Only the part that the copied style uses is taken over; asking the source for it
            // creates the part there if it had none. Parts belonging to other styles keep what
            // this brush held before.
            switch (FStyle) {
            case TzfBrushStyle::zfBrushGradient: Gradient()->Assign(source->Gradient()); break;
            case TzfBrushStyle::zfBrushBitmap: Bitmap()->Assign(source->Bitmap()); break;
            case TzfBrushStyle::zfBrushResource: Resource()->Assign(source->Resource()); break;
            case TzfBrushStyle::zfBrushVisual: Visual()->Assign(source->Visual()); break;
            case TzfBrushStyle::zfBrushNone:
            case TzfBrushStyle::zfBrushSolid: break;
            }
        }
    } catch (...) {
        OnChanged = std::move(onChanged);
        throw;
    }
    OnChanged = std::move(onChanged);
    Changed();
    if (source != this && Cacheable()) {
        // Source and copy hold the same cache object from here on, made now if the source had
        // none. It lives until the last brush holding it lets go, and the common pointer is what
        // SharesPaintCache looks for.
        if (!source->FPaintCache) source->FPaintCache = std::make_shared<TzfPaintCache>();
        FPaintCache = source->FPaintCache;
    }
}

// These three styles are described entirely by values the brush holds itself. The others draw on a
// bitmap or on a linked object, so they get no cache.
bool TzfBrush::Cacheable() const
{
    return FStyle == TzfBrushStyle::zfBrushNone || FStyle == TzfBrushStyle::zfBrushSolid
        || FStyle == TzfBrushStyle::zfBrushGradient;
}

bool TzfBrush::SharesPaintCache(const TzfBrush& AOther) const
{
    // Brushes without a cache never count as sharing, even if both pointers are null.
    if (!FPaintCache || FPaintCache != AOther.FPaintCache) return false;
    if (FStyle != TzfBrushStyle::zfBrushGradient) return true;
    // For gradients a common cache is not proof enough, because a stop's colour can be set without
    // notifying the brush. Count, colours and offsets are therefore compared in list order, and
    // one difference ends the sharing; a NaN offset equals nothing and so counts as a difference.
    const TzfGradientPoints& mine = *Gradient()->Points();
    const TzfGradientPoints& theirs = *AOther.Gradient()->Points();
    if (mine.Count() != theirs.Count()) return false;
    for (int i = 0; i < mine.Count(); ++i) {
        const TzfGradientPoint& a = *mine.GetPoint(i);
        const TzfGradientPoint& b = *theirs.GetPoint(i);
        if (a.ColorValue() != b.ColorValue() || !(a.Offset() == b.Offset())) return false;
    }
    return true;
}

// Made on first request, nullptr for styles that cannot be cached. The pointer is borrowed: the
// brush, and any brush sharing the cache, owns it, so callers must not free it.
TzfPaintCache* TzfBrush::PaintCache()
{
    if (!Cacheable()) return nullptr;
    if (!FPaintCache) FPaintCache = std::make_shared<TzfPaintCache>();
    return FPaintCache.get();
}

// ---------------------------------------------------------------- [SECTION] Font

void TzfFont::SetClearType(bool AValue)
{
    if (FClearType == AValue) return;
    FClearType = AValue;
    OnChanged(this);
}

void TzfFont::SetFamily(const WideString& AValue)
{
    if (FFamily == AValue) return;
    FFamily = AValue;
    OnChanged(this);
}

void TzfFont::SetSize(float AValue)
{
    if (FSize == AValue) return;
    FSize = AValue;
    OnChanged(this);
}

void TzfFont::SetStyle(TzfFontStyle AValue)
{
    if (FStyle == AValue) return;
    FStyle = AValue;
    OnChanged(this);
}

void TzfFont::Assign(TPersistent* ASource)
{
    if (auto source = dynamic_cast<TzfFont*>(ASource)) {
        // The fields are written directly instead of through the setters, so the owner gets one
        // notification for the whole font rather than one per changed value.
        FFamily = source->FFamily;
        FSize = source->FSize;
        FStyle = source->FStyle;
        FClearType = source->FClearType;
        OnChanged(this);
        return;
    }
    if (auto font = dynamic_cast<TFont*>(ASource)) {
        FFamily = font->Name();
        // Through float: the magnitude of the lowest height has no int.
        FSize = std::fabs(static_cast<float>(font->Height()));
        // The style sets are matched exactly. A set containing underline or strikeout, such as
        // bold with underline, matches none of the four cases and leaves FStyle as it was;
        // ClearType is not touched by this conversion either.
        const TFontStyles styles = font->Style();
        if (styles == TFontStyles()) FStyle = TzfFontStyle::zfFontRegular;
        else if (styles == TFontStyles{TFontStyle::fsBold}) FStyle = TzfFontStyle::zfFontBold;
        else if (styles == TFontStyles{TFontStyle::fsItalic}) FStyle = TzfFontStyle::zfFontItalic;
        else if (styles == TFontStyles{TFontStyle::fsBold, TFontStyle::fsItalic}) FStyle = TzfFontStyle::zfFontBoldItalic;
        OnChanged(this);
        return;
    }
    TPersistent::Assign(ASource);
}

// The way back from Assign: size 12 becomes height -12, the negative sign being the TFont
// convention for a character height without internal leading. A destination other than a TFont is
// passed to the base class.
void TzfFont::AssignTo(TPersistent* ADest)
{
    auto font = dynamic_cast<TFont*>(ADest);
    if (!font) {
        TPersistent::AssignTo(ADest);
        return;
    }
    font->SetName(FFamily);
    // A size from a stream may be anything: a height that is no number
    // stays as it was, and one beyond the integer range is capped.
    if (!std::isnan(FSize)) {
        // Held as long double because the upper limit 2147483647 has no exact float value; as a
        // float it would round up to 2147483648 and the comparison below would let through a
        // height that does not fit.
        constexpr long double kLow = std::numeric_limits<std::int32_t>::min();
        constexpr long double kHigh = std::numeric_limits<std::int32_t>::max();
        const long double height = -static_cast<long double>(FSize);
        // Both limits are tested before the conversion, since casting a floating value outside the
        // integer range is undefined. A size of 3e9 gives the lowest integer, a size of -3e9 the
        // highest.
        font->SetHeight(height <= kLow    ? std::numeric_limits<std::int32_t>::min()
                        : height >= kHigh ? std::numeric_limits<std::int32_t>::max()
                                          : static_cast<std::int32_t>(zfRound(height)));
    }
    // The first four styles replace the destination's whole style set. Underline and strikeout
    // leave that set as it was, matching Assign, which does not take them over either.
    switch (FStyle) {
    case TzfFontStyle::zfFontRegular: font->SetStyle(TFontStyles()); break;
    case TzfFontStyle::zfFontBold: font->SetStyle({TFontStyle::fsBold}); break;
    case TzfFontStyle::zfFontItalic: font->SetStyle({TFontStyle::fsItalic}); break;
    case TzfFontStyle::zfFontBoldItalic: font->SetStyle({TFontStyle::fsBold, TFontStyle::fsItalic}); break;
    case TzfFontStyle::zfFontUnderline:
    case TzfFontStyle::zfFontStrikeout: break;
    }
}

// ---------------------------------------------------------------- [SECTION] Brush object

TzfBrushObject::TzfBrushObject(TComponent* AOwner)
    : TzfObject(AOwner), FBrush(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFFFFFFFFu))
{
}

TzfBrushObject::~TzfBrushObject() = default;

// The first name given also becomes the resource name, under which brush links find the object. It
// is read back through Name() after the base class has accepted it. A resource name that is
// already set is kept, so renaming the component later does not break links made by name.
void TzfBrushObject::SetName(WideStringView AValue)
{
    TzfObject::SetName(AValue);
    if (ResourceName().empty()) SetResourceName(Name());
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfScenePaint(TClassRegistry& ARegistry)
{
    // The brush object registers first so that the resource link knows its
    // class; its Brush follows once TzfBrush is registered.
    auto brushObject = ARegistry.AddClass<TzfBrushObject, TzfObject>(u"TzfBrushObject", u"Resources");

    // The edges are readable and writable by name but never streamed on their own; the Rect text
    // from DefineProperties carries them. Storing them as well would write the same values twice.
    // X and Y of TzfPosition follow the same pattern with Point.
    auto bounds = ARegistry.AddClass<TzfBounds, TPersistent>(u"TzfBounds");
    bounds.Property(u"Left", &TzfBounds::Left, &TzfBounds::SetLeft).NotStored();
    bounds.Property(u"Top", &TzfBounds::Top, &TzfBounds::SetTop).NotStored();
    bounds.Property(u"Right", &TzfBounds::Right, &TzfBounds::SetRight).NotStored();
    bounds.Property(u"Bottom", &TzfBounds::Bottom, &TzfBounds::SetBottom).NotStored();

    auto position = ARegistry.AddClass<TzfPosition, TPersistent>(u"TzfPosition");
    position.Property(u"X", &TzfPosition::X, &TzfPosition::SetX).NotStored();
    position.Property(u"Y", &TzfPosition::Y, &TzfPosition::SetY).NotStored();

    auto transform = ARegistry.AddClass<TzfTransform, TPersistent>(u"TzfTransform");
    transform.SubObject(u"Position", &TzfTransform::Position);
    transform.SubObject(u"Scale", &TzfTransform::Scale);
    transform.Property(u"RotateAngle", &TzfTransform::RotateAngle, &TzfTransform::SetRotateAngle);
    transform.SubObject(u"RotateCenter", &TzfTransform::RotateCenter);

    auto stop = ARegistry.AddClass<TzfGradientPoint, TCollectionItem>(u"TzfGradientPoint");
    stop.Property(u"Color", &TzfGradientPoint::GetColor, &TzfGradientPoint::SetColor);
    stop.Property(u"Offset", &TzfGradientPoint::Offset, &TzfGradientPoint::SetOffset);
    ARegistry.AddClass<TzfGradientPoints, TCollection>(u"TzfGradientPoints");

    auto gradient = ARegistry.AddClass<TzfGradient, TPersistent>(u"TzfGradient");
    gradient.SubObject(u"Points", &TzfGradient::Points);
    gradient.Property(u"Style", &TzfGradient::Style, &TzfGradient::SetStyle, TzfGradientStyleInfo());
    gradient.SubObject(u"StartPosition", &TzfGradient::StartPosition, &TzfGradient::SetStartPosition).StoredWhen([](const TzfGradient& AGradient) {
        return AGradient.isLinearStored();
    });
    gradient.SubObject(u"StopPosition", &TzfGradient::StopPosition, &TzfGradient::SetStopPosition).StoredWhen([](const TzfGradient& AGradient) {
        return AGradient.isLinearStored();
    });
    gradient.SubObject(u"RadialTransform", &TzfGradient::RadialTransform, &TzfGradient::SetRadialTransform)
        .StoredWhen([](const TzfGradient& AGradient) { return AGradient.isRadialStored(); });

    auto visual = ARegistry.AddClass<TzfVisual, TPersistent>(u"TzfVisual");
    visual.Property(u"VisualObject", &TzfVisual::VisualObject, &TzfVisual::SetVisualObject);

    auto resource = ARegistry.AddClass<TzfBrushResource, TPersistent>(u"TzfBrushResource");
    // The object link is left out of streams and only the name is written. After loading, GetBrush
    // turns the name back into a link on first use, so the order in which brushes and their
    // resources are read does not matter.
    resource.Property(u"Resource", &TzfBrushResource::Resource, &TzfBrushResource::SetResource).NotStored();
    resource.Property(u"ResourceName", &TzfBrushResource::GetResourceName, &TzfBrushResource::SetResourceName);

    auto bitmap = ARegistry.AddClass<TzfBrushBitmap, TPersistent>(u"TzfBrushBitmap");
    bitmap.SubObject(u"Bitmap", &TzfBrushBitmap::Bitmap, &TzfBrushBitmap::SetBitmap);
    bitmap.Property(u"WrapMode", &TzfBrushBitmap::WrapMode, &TzfBrushBitmap::SetWrapMode, TzfWrapModeInfo());

    // Registered after the classes of its four parts, which its sub-object properties refer to. A
    // new part class belongs above this point.
    auto brush = ARegistry.AddClass<TzfBrush, TPersistent>(u"TzfBrush");
    brush.Property(u"Color", &TzfBrush::GetColor, &TzfBrush::SetColor).StoredWhen([](const TzfBrush& ABrush) {
        return ABrush.isColorStored();
    });
    brush.SubObject(u"Bitmap", &TzfBrush::Bitmap, &TzfBrush::SetBitmap).StoredWhen([](const TzfBrush& ABrush) {
        return ABrush.isBitmapStored();
    });
    brush.Property(u"Style", &TzfBrush::Style, &TzfBrush::SetStyle, TzfBrushStyleInfo())
        .StoredWhen([](const TzfBrush& ABrush) { return ABrush.isStyleStored(); });
    brush.SubObject(u"Gradient", &TzfBrush::Gradient, &TzfBrush::SetGradient).StoredWhen([](const TzfBrush& ABrush) {
        return ABrush.isGradientStored();
    });
    brush.SubObject(u"Resource", &TzfBrush::Resource, &TzfBrush::SetResource).StoredWhen([](const TzfBrush& ABrush) {
        return ABrush.isResourceStored();
    });
    brush.SubObject(u"Visual", &TzfBrush::Visual, &TzfBrush::SetVisual).StoredWhen([](const TzfBrush& ABrush) {
        return ABrush.isVisualStored();
    });

    auto font = ARegistry.AddClass<TzfFont, TPersistent>(u"TzfFont");
    // The declared defaults must agree with the values a new font starts with: a value equal to
    // its default is left out of the stream, and the reader then keeps whatever the constructor
    // set.
    font.Property(u"ClearType", &TzfFont::ClearType, &TzfFont::SetClearType).Default(true);
    font.Property(u"Family", &TzfFont::Family, &TzfFont::SetFamily).StoredWhen([](const TzfFont& AFont) {
        return AFont.isFamilyStored();
    });
    font.Property(u"Size", &TzfFont::Size, &TzfFont::SetSize).StoredWhen([](const TzfFont& AFont) {
        return AFont.isSizeStored();
    });
    font.Property(u"Style", &TzfFont::Style, &TzfFont::SetStyle, TzfFontStyleInfo())
        .Default(TzfFontStyle::zfFontRegular);

    brushObject.SubObject(u"Brush", &TzfBrushObject::Brush);
}
