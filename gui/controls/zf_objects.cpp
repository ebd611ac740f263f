// zf_objects.cpp - the shape base, the geometric shapes and the unit's
// registration. Blurred rectangles, text, image, path and paint box live in
// zf_objects_blur.cpp and zf_objects_content.cpp.
//
// [SECTION] The shape base
// [SECTION] Line
// [SECTION] Rectangle
// [SECTION] Sides rectangle
// [SECTION] Round rectangle
// [SECTION] Ellipse and circle
// [SECTION] Pie and arc
// [SECTION] Registration

#include "gui/controls/zf_objects.h"

#include "gui/controls/zf_objects_internal.h"
#include "gui/core/zf_scene_object.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

// ---------------------------------------------------------------- [SECTION] The shape base

TzfShape::TzfShape(TComponent* AOwner)
    : TzfVisualObject(AOwner),
      FFill(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFFE0E0E0u)),
      FStroke(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFF000000u))
{
    // The handlers are hooked here because SetFill, SetStroke and code that edits a brush directly
    // all rely on OnChanged to get the shape redrawn. They call the virtual FillChanged and
    // StrokeChanged, which is how a blurred shape learns that its cache is stale.
    FFill->OnChanged = TNotifyEvent([this](TObject* ASender) { FillChanged(ASender); });
    FStroke->OnChanged = TNotifyEvent([this](TObject* ASender) { StrokeChanged(ASender); });
}

TzfShape::~TzfShape()
{
    // Both handlers hold a bare pointer to this shape, so the brushes go while the visual object
    // beneath it is still whole.
    FStroke.reset();
    FFill.reset();
}

// Assign copies, so the caller keeps its own brush, and the pointer that Fill() handed out stays
// valid. There is no repaint here; it comes through the brush's OnChanged.
void TzfShape::SetFill(TzfBrush* AValue) { FFill->Assign(AValue); }

void TzfShape::SetStroke(TzfBrush* AValue) { FStroke->Assign(AValue); }

// Effects are drawn from the shape's picture, so a repaint alone would leave them showing the old
// outline or colour. Setters that change the picture call this after storing the new value.
void TzfShape::PictureChanged()
{
    UpdateEffects();
    Repaint();
}

void TzfShape::SetStrokeThickness(float AValue)
{
    // An unchanged value returns early, which spares both the repaint and the redrawing of
    // effects. The other setters here keep the same rule.
    if (FStrokeThickness == AValue) return;
    FStrokeThickness = AValue;
    PictureChanged();
}

void TzfShape::SetStrokeCap(TzfStrokeCap AValue)
{
    if (FStrokeCap == AValue) return;
    FStrokeCap = AValue;
    PictureChanged();
}

void TzfShape::SetStrokeJoin(TzfStrokeJoin AValue)
{
    if (FStrokeJoin == AValue) return;
    FStrokeJoin = AValue;
    PictureChanged();
}

void TzfShape::SetStrokeDash(TzfStrokeDash AValue)
{
    if (FStrokeDash == AValue) return;
    FStrokeDash = AValue;
    PictureChanged();
}

// TzfBlurredShape overrides this and StrokeChanged, calls them first and then marks its cache
// stale, so an override has to keep calling the base.
void TzfShape::FillChanged(TObject*) { PictureChanged(); }

void TzfShape::StrokeChanged(TObject*) { PictureChanged(); }

// A stroke is centred on the outline, so half of it falls outside. At 100 by 50 with thickness 4
// the result is (2, 2, 98, 48), and the stroke's outer edge lands on 0 and 100. With stroke style
// zfBrushNone the full (0, 0, 100, 50) is returned, whatever the thickness.
TzfRect TzfShape::GetShapeRect()
{
    TzfRect r = zfRect(0, 0, Width(), Height());
    if (FStroke->Style() != TzfBrushStyle::zfBrushNone) zfInflateRect(r, -FStrokeThickness / 2, -FStrokeThickness / 2);
    return r;
}

void TzfShape::BeforePaint()
{
    TzfVisualObject::BeforePaint();
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    // A brush the canvas holds a copy of already, unchanged since, is not
    // copied again: the back-end then draws with what it made for it.
    if (!canvas->Fill()->SharesPaintCache(*FFill)) canvas->Fill()->Assign(FFill.get());
    if (!canvas->Stroke()->SharesPaintCache(*FStroke)) canvas->Stroke()->Assign(FStroke.get());
    // Paint passes no stroke settings to its draw calls, so they must be on the canvas before it
    // runs.
    canvas->SetStrokeThickness(FStrokeThickness);
    canvas->SetStrokeCap(FStrokeCap);
    canvas->SetStrokeJoin(FStrokeJoin);
    canvas->SetStrokeDash(FStrokeDash);
}

void TzfShape::AfterPaint()
{
    TzfVisualObject::AfterPaint();
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    // Later drawing on the same canvas would otherwise inherit this shape's dashes and width. The
    // brushes, cap and join are not put back, so code that draws next should set those it depends
    // on.
    canvas->SetStrokeDash(TzfStrokeDash::zfDashSolid);
    canvas->SetStrokeThickness(1);
}

// ---------------------------------------------------------------- [SECTION] Line

const TEnumInfo& TzfLineTypeInfo()
{
    // Built on the first call and kept for the rest of the program, so the returned reference may
    // be held.
    static const TEnumInfo info = TEnumInfo::Of<TzfLineType>(u"TzfLineType", {
        FW_ENUM_ENTRY(TzfLineType, zfLineNormal),
        FW_ENUM_ENTRY(TzfLineType, zfLineHorizontal),
        FW_ENUM_ENTRY(TzfLineType, zfLineVertical),
    });
    return info;
}

TzfLine::TzfLine(TComponent* AOwner) : TzfShape(AOwner) {}

void TzfLine::SetLineType(TzfLineType AValue)
{
    if (FLineType == AValue) return;
    FLineType = AValue;
    Repaint();
}

void TzfLine::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    const TzfRect r = GetShapeRect();
    // The line starts at the top left corner and by default runs to the opposite one. For 100 by
    // 20 with thickness 2 it goes from (1, 1) to (99, 19); horizontal ends at (99, 1), along the
    // top edge rather than the middle, and vertical at (1, 19), along the left edge.
    TzfPoint to = zfPoint(r.right, r.bottom);
    if (FLineType == TzfLineType::zfLineHorizontal) to = zfPoint(r.right, r.top);
    else if (FLineType == TzfLineType::zfLineVertical) to = zfPoint(r.left, r.bottom);
    canvas->DrawLine(zfPoint(r.left, r.top), to, GetAbsoluteOpacity());
}

// ---------------------------------------------------------------- [SECTION] Rectangle

TzfRectangle::TzfRectangle(TComponent* AOwner) : TzfShape(AOwner), FCorners(AllCorners) {}

void TzfRectangle::SetxRadius(float AValue)
{
    if (FxRadius == AValue) return;
    FxRadius = AValue;
    PictureChanged();
}

void TzfRectangle::SetyRadius(float AValue)
{
    if (FyRadius == AValue) return;
    FyRadius = AValue;
    PictureChanged();
}

void TzfRectangle::SetCorners(TzfCorners AValue)
{
    if (FCorners == AValue) return;
    FCorners = AValue;
    Repaint();
}

// Lets the registration leave Corners out of a stream while all four are set, the state the
// constructor starts from.
bool TzfRectangle::IsCornersStored() const { return FCorners != AllCorners; }

void TzfRectangle::SetCornerType(TzfCornerType AValue)
{
    if (FCornerType == AValue) return;
    FCornerType = AValue;
    PictureChanged();
}

void TzfRectangle::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    const TzfRect r = GetShapeRect();
    const float opacity = GetAbsoluteOpacity();
    // The fill comes first so that the inner half of the stroke lies over its edge. Both calls
    // take the same rectangle, radii and corners, or the outline would part from the fill.
    canvas->FillRect(r, FxRadius, FyRadius, FCorners, opacity, FCornerType);
    canvas->DrawRect(r, FxRadius, FyRadius, FCorners, opacity, FCornerType);
}

// The answer errs towards false: true promises that the fill alone hides everything under ALocal,
// while a needless false only loses that knowledge.
bool TzfRectangle::PaintsOpaque(const TzfRect& ALocal)
{
    // A kind of rectangle may draw otherwise (its sides, a blur).
    if (typeid(*this) != typeid(TzfRectangle)) return false;
    const TzfBrush& fill = *Fill();
    // Alpha is the top byte of the colour: 0xFFE0E0E0 gives 0xFF and passes, 0x80E0E0E0 gives 0x80
    // and does not. For any other brush style this one colour does not describe the whole fill.
    if (fill.Style() != TzfBrushStyle::zfBrushSolid || (fill.Color() >> 24) != 0xFF) return false;
    const TzfRect r = GetShapeRect();
    // The stroke's outer half lies beyond this rectangle and is not counted, as it may be
    // translucent. The test is a negated conjunction, so a NaN bound also ends in false.
    if (!(ALocal.left >= r.left && ALocal.top >= r.top && ALocal.right <= r.right && ALocal.bottom <= r.bottom))
        return false;
    if (FCorners.Bits() == 0) return true;
    // Every kind of corner lies inside its radii's box.
    const float rx = std::max(FxRadius, 0.0f), ry = std::max(FyRadius, 0.0f);
    // It is enough to stay clear of the corners in one direction. At 100 by 40 without stroke and
    // with radii of 10, (0, 10, 100, 30) passes by its vertical range. (5, 5, 95, 35) fails both
    // tests although round corners would still cover it. All four corners count as cut as soon as
    // one is in the set.
    return (ALocal.left >= r.left + rx && ALocal.right <= r.right - rx)
        || (ALocal.top >= r.top + ry && ALocal.bottom <= r.bottom - ry);
}

// ---------------------------------------------------------------- [SECTION] Sides rectangle

TzfSidesRectangle::TzfSidesRectangle(TComponent* AOwner) : TzfRectangle(AOwner), FSides(AllSides) {}

void TzfSidesRectangle::SetSides(TzfSides AValue)
{
    if (FSides == AValue) return;
    FSides = AValue;
    Repaint();
}

bool TzfSidesRectangle::IsSidesStored() const { return FSides != AllSides; }

TzfRect TzfSidesRectangle::GetFillRect()
{
    TzfRect r = GetShapeRect();
    // The shape rectangle starts at the inset, so its left edge is the inset itself, and 0 without
    // a stroke. It is saved first because r.left may change below while the bottom and right still
    // need it. At 100 by 50 with thickness 4 and no top side, (2, 2, 98, 48) becomes (2, 0, 98,
    // 48), so the fill reaches the object's edge where no stroke is drawn.
    const float d = r.left;
    if (!FSides.Contains(TzfSide::zfSideTop)) r.top -= d;
    if (!FSides.Contains(TzfSide::zfSideLeft)) r.left -= d;
    if (!FSides.Contains(TzfSide::zfSideBottom)) r.bottom += d;
    if (!FSides.Contains(TzfSide::zfSideRight)) r.right += d;
    return r;
}

void TzfSidesRectangle::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    const float opacity = GetAbsoluteOpacity();
    canvas->FillRect(GetFillRect(), xRadius(), yRadius(), Corners(), opacity, CornerType());
    // The stroke keeps the plain shape rectangle, so the remaining sides do not move when one is
    // left out.
    canvas->DrawRectSides(GetShapeRect(), xRadius(), yRadius(), Corners(), opacity, FSides, CornerType());
}

// ---------------------------------------------------------------- [SECTION] Round rectangle

TzfRoundRect::TzfRoundRect(TComponent* AOwner) : TzfShape(AOwner), FCorners(AllCorners) {}

void TzfRoundRect::SetCorners(TzfCorners AValue)
{
    if (FCorners == AValue) return;
    FCorners = AValue;
    Repaint();
}

bool TzfRoundRect::IsCornersStored() const { return FCorners != AllCorners; }

// The object's own sides are compared but the inset ones are halved; the inset is equal on both
// axes, so the shorter side stays the same. At 100 by 40 with thickness 2 the shape rectangle is
// 98 by 38 and the radius 19.
float TzfRoundRect::GetRadius()
{
    const TzfRect r = GetShapeRect();
    return Height() < Width() ? zfRectHeight(r) / 2 : zfRectWidth(r) / 2;
}

void TzfRoundRect::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    const TzfRect r = GetShapeRect();
    const float radius = GetRadius(), opacity = GetAbsoluteOpacity();
    canvas->FillRect(r, radius, radius, FCorners, opacity, TzfCornerType::zfCornerRound);
    canvas->DrawRect(r, radius, radius, FCorners, opacity, TzfCornerType::zfCornerRound);
}

// ---------------------------------------------------------------- [SECTION] Ellipse and circle

void TzfEllipse::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    const TzfRect r = GetShapeRect();
    const float opacity = GetAbsoluteOpacity();
    canvas->FillEllipse(r, opacity);
    canvas->DrawEllipse(r, opacity);
}

// X and Y are absolute. The local point is scaled so that the object spans -1 to 1 on both axes,
// which turns the ellipse into a unit circle. At 200 by 100, local (150, 50) gives u = 0.5 and v =
// 0, a hit; the corner (0, 0) gives a sum of 2, a miss.
bool TzfEllipse::EllipseHit(float X, float Y)
{
    const float w = Width(), h = Height();
    // Either side being zero would divide by zero below.
    if (w * h == 0) return false;
    const TzfPoint p = AbsoluteToLocal(zfPoint(X, Y));
    const float u = (2 * p.x - w) / w, v = (2 * p.y - h) / h;
    return u * u + v * v <= 1;
}

bool TzfEllipse::pointInObject(float X, float Y) { return EllipseHit(X, Y); }

TzfRect TzfCircle::GetCircleRect()
{
    // A square on the longer side is never smaller than the shape rectangle, so fitting it never
    // has to enlarge it. At 100 by 60 without stroke the square of 100 becomes (20, 0, 80, 60).
    const float m = std::max(Width(), Height());
    TzfRect square = zfRect(0, 0, m, m);
    zfFitRect(square, GetShapeRect());
    return square;
}

void TzfCircle::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    const TzfRect r = GetCircleRect();
    const float opacity = GetAbsoluteOpacity();
    canvas->FillEllipse(r, opacity);
    canvas->DrawEllipse(r, opacity);
}

// ---------------------------------------------------------------- [SECTION] Pie and arc

void TzfAngledEllipse::SetStartAngle(float AValue)
{
    if (FStartAngle == AValue) return;
    FStartAngle = AValue;
    Repaint();
}

void TzfAngledEllipse::SetEndAngle(float AValue)
{
    if (FEndAngle == AValue) return;
    FEndAngle = AValue;
    Repaint();
}

TzfPoint TzfAngledEllipse::ArcCenter() const { return zfPoint(Width() / 2, Height() / 2); }

TzfPoint TzfAngledEllipse::ArcRadius() const
{
    // At 100 by 60 with thickness 2 the radii are 49 and 29. Unlike GetShapeRect, this does not
    // look at the stroke's style, so hiding the stroke does not make the pie or arc grow.
    return zfPoint((Width() - StrokeThickness()) / 2, (Height() - StrokeThickness()) / 2);
}

// The sector is appended without clearing APath, so callers pass a fresh one.
void TzfPie::BuildPath(TzfPathData& APath) const
{
    const TzfPoint c = ArcCenter();
    APath.MoveTo(c);
    // AddArc takes a sweep, hence the difference: 30 to 90 sweeps 60 degrees here, while TzfArc
    // given the same angles sweeps 90. Nothing is wrapped at 360, so 350 to 10 sweeps -340
    // degrees, not 20.
    APath.AddArc(c, ArcRadius(), StartAngle(), EndAngle() - StartAngle());
    APath.LineTo(c);
    APath.ClosePath();
}

void TzfPie::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    TzfPathData path;
    BuildPath(path);
    // These are the sector's own bounds, not the object's: the default quarter spans only about
    // half the object in each direction.
    const TzfRect bounds = path.GetBounds();
    const float opacity = GetAbsoluteOpacity();
    canvas->FillPath(path, bounds, opacity);
    canvas->DrawPath(path, bounds, opacity);
}

bool TzfPie::pointInObject(float X, float Y)
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return EllipseHit(X, Y);
    TzfPathData path;
    BuildPath(path);
    // The path is built in local coordinates, so the absolute point is converted before the test.
    // Only the canvas can test a path, which is why the method falls back to the whole ellipse
    // without one.
    return canvas->PtInPath(AbsoluteToLocal(zfPoint(X, Y)), path.GetBounds(), path);
}

TzfArc::TzfArc(TComponent* AOwner) : TzfAngledEllipse(AOwner)
{
    // An arc is a stroke: no fill unless a stream gives one.
    zfResetBrush(*Fill(), TzfBrushStyle::zfBrushNone, Fill()->Color());
}

// The end angle is the sweep: an arc from 30 to 90 sweeps 90 degrees.
void TzfArc::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    const float opacity = GetAbsoluteOpacity();
    canvas->FillArc(ArcCenter(), ArcRadius(), StartAngle(), EndAngle(), opacity);
    canvas->DrawArc(ArcCenter(), ArcRadius(), StartAngle(), EndAngle(), opacity);
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfShapes(TClassRegistry& ARegistry)
{
    // Every shape publishes its brushes and stroke, registered once here; a
    // concrete shape that needs another default overrides the entry.
    using S = TzfShape;
    // Base classes come before the classes that name them as parent; keep that order when adding a
    // shape.
    auto c = ARegistry.AddClass<S, TzfVisualObject>(u"TzfShape", u"Shapes");
    c.SubObject(u"Fill", &S::Fill, &S::SetFill);
    c.SubObject(u"Stroke", &S::Stroke, &S::SetStroke);
    // A declared default has to equal the value the constructor leaves. A stream omits a property
    // at its default, and loading then keeps whatever the new object started with.
    c.Property(u"StrokeCap", &S::StrokeCap, &S::SetStrokeCap, TzfStrokeCapInfo()).Default(TzfStrokeCap::zfCapFlat);
    c.Property(u"StrokeDash", &S::StrokeDash, &S::SetStrokeDash, TzfStrokeDashInfo())
        .Default(TzfStrokeDash::zfDashSolid);
    c.Property(u"StrokeJoin", &S::StrokeJoin, &S::SetStrokeJoin, TzfStrokeJoinInfo())
        .Default(TzfStrokeJoin::zfJoinMiter);
    c.Property(u"StrokeThickness", &S::StrokeThickness, &S::SetStrokeThickness)
        .StoredWhen([](const S& A) { return A.isStrokeThicknessStored(); });

    auto line = ARegistry.AddClass<TzfLine, S>(u"TzfLine", u"Shapes");
    // NoDefault declares no value that may be omitted, so even zfLineNormal is written.
    line.Property(u"LineType", &TzfLine::LineType, &TzfLine::SetLineType, TzfLineTypeInfo()).NoDefault();

    using R = TzfRectangle;
    auto r = ARegistry.AddClass<R, S>(u"TzfRectangle", u"Shapes");
    r.Property(u"xRadius", &R::xRadius, &R::SetxRadius);
    r.Property(u"yRadius", &R::yRadius, &R::SetyRadius);
    r.Property(u"Corners", &R::Corners, &R::SetCorners, TzfCornerInfo())
        .StoredWhen([](const R& A) { return A.IsCornersStored(); });
    r.Property(u"CornerType", &R::CornerType, &R::SetCornerType, TzfCornerTypeInfo())
        .Default(TzfCornerType::zfCornerRound);

    auto sides = ARegistry.AddClass<TzfSidesRectangle, R>(u"TzfSidesRectangle", u"Shapes");
    sides.Property(u"Sides", &TzfSidesRectangle::Sides, &TzfSidesRectangle::SetSides, TzfSideInfo())
        .StoredWhen([](const TzfSidesRectangle& A) { return A.IsSidesStored(); });

    // The parent named here is TzfRectangle although the C++ base is the TzfBlurredShape template
    // in between, which has no entry of its own; Softness is therefore published on each blurred
    // class.
    auto blurRect = ARegistry.AddClass<TzfBlurRectangle, R>(u"TzfBlurRectangle", u"Shapes");
    blurRect.Property(u"Softness", &TzfBlurRectangle::Softness, &TzfBlurRectangle::SetSoftness);

    auto round = ARegistry.AddClass<TzfRoundRect, S>(u"TzfRoundRect", u"Shapes");
    round.Property(u"Corners", &TzfRoundRect::Corners, &TzfRoundRect::SetCorners, TzfCornerInfo())
        .StoredWhen([](const TzfRoundRect& A) { return A.IsCornersStored(); });

    auto blurRound = ARegistry.AddClass<TzfBlurRoundRect, TzfRoundRect>(u"TzfBlurRoundRect", u"Shapes");
    blurRound.Property(u"Softness", &TzfBlurRoundRect::Softness, &TzfBlurRoundRect::SetSoftness);

    ARegistry.AddClass<TzfEllipse, S>(u"TzfEllipse", u"Shapes");
    ARegistry.AddClass<TzfCircle, TzfEllipse>(u"TzfCircle", u"Shapes");
    using A = TzfAngledEllipse;
    // Its constructor is protected, so it is never created itself; the entry exists to give TzfArc
    // and TzfPie their two angles.
    auto angled = ARegistry.AddClass<A, TzfEllipse>(u"TzfAngledEllipse", u"Shapes");
    angled.Property(u"StartAngle", &A::StartAngle, &A::SetStartAngle);
    angled.Property(u"EndAngle", &A::EndAngle, &A::SetEndAngle);
    ARegistry.AddClass<TzfArc, A>(u"TzfArc", u"Shapes");
    ARegistry.AddClass<TzfPie, A>(u"TzfPie", u"Shapes");

    using T = TzfText;
    auto text = ARegistry.AddClass<T, S>(u"TzfText", u"Shapes");
    text.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(false);
    text.SubObject(u"Font", &T::Font, &T::SetFont);
    text.Property(u"HorzTextAlign", &T::HorzTextAlign, &T::SetHorzTextAlign, TzfTextAlignInfo())
        .Default(TzfTextAlign::zfTextAlignCenter);
    text.Property(u"VertTextAlign", &T::VertTextAlign, &T::SetVertTextAlign, TzfTextAlignInfo())
        .Default(TzfTextAlign::zfTextAlignCenter);
    text.Property(u"Text", &T::Text, &T::SetText);
    text.Property(u"Stretch", &T::Stretch, &T::SetStretch).Default(false);
    text.Property(u"WordWrap", &T::WordWrap, &T::SetWordWrap).Default(true);

    auto path = ARegistry.AddClass<TzfPath, S>(u"TzfPath", u"Shapes");
    // The cast picks the overload that takes a path; TzfPath also brings in the variant SetData,
    // so the bare name would be ambiguous.
    path.SubObject(u"Data", &TzfPath::Data, static_cast<void (TzfPath::*)(TzfPathData*)>(&TzfPath::SetData));
    path.Property(u"WrapMode", &TzfPath::WrapMode, &TzfPath::SetWrapMode, TzfPathWrapInfo())
        .Default(TzfPathWrap::zfPathStretch);

    using I = TzfImage;
    // Derived from the visual object rather than TzfShape, so an image publishes no brushes or
    // stroke settings.
    auto image = ARegistry.AddClass<I, TzfVisualObject>(u"TzfImage", u"Shapes");
    image.SubObject(u"Bitmap", &I::Bitmap, &I::SetBitmap);
    // Without a setter the margins object can only be edited in place, not replaced.
    image.SubObject(u"BitmapMargins", &I::BitmapMargins);
    image.Property(u"WrapMode", &I::WrapMode, &I::SetWrapMode, TzfImageWrapInfo()).NoDefault();
    image.Property(u"DisableInterpolation", &I::DisableInterpolation, &I::SetDisableInterpolation).Default(false);
    image.Event(u"OnBitmapLoaded", &I::OnBitmapLoaded);

    auto paintBox = ARegistry.AddClass<TzfPaintBox, TzfVisualObject>(u"TzfPaintBox", u"Shapes");
    paintBox.Event(u"OnPaint", &TzfPaintBox::OnPaint);

    // This stays last because Find looks up entries that the calls above create. TzfShape and
    // TzfAngledEllipse are left out of the list, as they only serve as bases.
    RegisterZFObjects(u"Shapes", {ARegistry.Find<TzfLine>(), ARegistry.Find<R>(), ARegistry.Find<TzfSidesRectangle>(),
                                  ARegistry.Find<TzfBlurRectangle>(), ARegistry.Find<TzfRoundRect>(),
                                  ARegistry.Find<TzfBlurRoundRect>(), ARegistry.Find<TzfEllipse>(),
                                  ARegistry.Find<TzfCircle>(), ARegistry.Find<TzfArc>(), ARegistry.Find<TzfPie>(),
                                  ARegistry.Find<T>(), ARegistry.Find<TzfPath>(), ARegistry.Find<I>(),
                                  ARegistry.Find<TzfPaintBox>()});
}
