// zf_objects.cpp - the shape base and the rectangle.
//
// Sections: the shape base - rectangle - registration

#include "gui/controls/zf_objects.h"

#include "gui/core/zf_scene_object.h"

namespace {

const TzfCorners kAllCorners{TzfCorner::zfCornerTopLeft, TzfCorner::zfCornerTopRight, TzfCorner::zfCornerBottomLeft,
                             TzfCorner::zfCornerBottomRight};

} // namespace

// ---------------------------------------------------------------- the shape base

TzfShape::TzfShape(TComponent* AOwner)
    : TzfVisualObject(AOwner),
      FFill(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFFE0E0E0u)),
      FStroke(std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFF000000u))
{
    FFill->OnChanged = TNotifyEvent([this](TObject* ASender) { FillChanged(ASender); });
    FStroke->OnChanged = TNotifyEvent([this](TObject* ASender) { StrokeChanged(ASender); });
}

TzfShape::~TzfShape()
{
    FStroke.reset();
    FFill.reset();
}

void TzfShape::SetFill(TzfBrush* AValue) { FFill->Assign(AValue); }

void TzfShape::SetStroke(TzfBrush* AValue) { FStroke->Assign(AValue); }

void TzfShape::PictureChanged()
{
    UpdateEffects();
    Repaint();
}

void TzfShape::SetStrokeThickness(float AValue)
{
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

void TzfShape::FillChanged(TObject*) { PictureChanged(); }

void TzfShape::StrokeChanged(TObject*) { PictureChanged(); }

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
    canvas->SetStrokeDash(TzfStrokeDash::zfDashSolid);
    canvas->SetStrokeThickness(1);
}

// ---------------------------------------------------------------- rectangle

TzfRectangle::TzfRectangle(TComponent* AOwner) : TzfShape(AOwner), FCorners(kAllCorners) {}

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

bool TzfRectangle::IsCornersStored() const { return FCorners != kAllCorners; }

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
    canvas->FillRect(r, FxRadius, FyRadius, FCorners, opacity, FCornerType);
    canvas->DrawRect(r, FxRadius, FyRadius, FCorners, opacity, FCornerType);
}

// ---------------------------------------------------------------- registration

void RegisterZfShapes(TClassRegistry& ARegistry)
{
    // Every shape publishes its brushes and stroke, registered once here; a
    // concrete shape that needs another default overrides the entry.
    using S = TzfShape;
    auto c = ARegistry.AddClass<S, TzfVisualObject>(u"TzfShape", u"Shapes");
    c.SubObject(u"Fill", &S::Fill, &S::SetFill);
    c.SubObject(u"Stroke", &S::Stroke, &S::SetStroke);
    c.Property(u"StrokeCap", &S::StrokeCap, &S::SetStrokeCap, TzfStrokeCapInfo()).Default(TzfStrokeCap::zfCapFlat);
    c.Property(u"StrokeDash", &S::StrokeDash, &S::SetStrokeDash, TzfStrokeDashInfo())
        .Default(TzfStrokeDash::zfDashSolid);
    c.Property(u"StrokeJoin", &S::StrokeJoin, &S::SetStrokeJoin, TzfStrokeJoinInfo())
        .Default(TzfStrokeJoin::zfJoinMiter);
    c.Property(u"StrokeThickness", &S::StrokeThickness, &S::SetStrokeThickness)
        .StoredWhen([](const S& A) { return A.isStrokeThicknessStored(); });

    auto r = ARegistry.AddClass<TzfRectangle, TzfShape>(u"TzfRectangle", u"Shapes");
    r.Property(u"xRadius", &TzfRectangle::xRadius, &TzfRectangle::SetxRadius);
    r.Property(u"yRadius", &TzfRectangle::yRadius, &TzfRectangle::SetyRadius);
    r.Property(u"Corners", &TzfRectangle::Corners, &TzfRectangle::SetCorners, TzfCornerInfo())
        .StoredWhen([](const TzfRectangle& A) { return A.IsCornersStored(); });
    r.Property(u"CornerType", &TzfRectangle::CornerType, &TzfRectangle::SetCornerType, TzfCornerTypeInfo())
        .Default(TzfCornerType::zfCornerRound);
    RegisterZFObjects(u"Shapes", {ARegistry.Find<TzfRectangle>()});
}
