// zf_objects.h - the drawn primitives of the GUI library: visual objects
// that paint themselves with a fill and a stroke brush through the canvas.
// The shape base and the rectangle so far (the text caret is one).
//
// Sections: the shape base - rectangle - registration
#pragma once

#include "framework/class_registry.h"
#include "gui/core/zf_scene_canvas.h"
#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_scene_visual.h"

#include <memory>

// ---------------------------------------------------------------- the shape base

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

// ---------------------------------------------------------------- rectangle

class TzfRectangle : public TzfShape {
public:
    explicit TzfRectangle(TComponent* AOwner);

    float xRadius() const { return FxRadius; }
    void SetxRadius(float AValue);
    float yRadius() const { return FyRadius; }
    void SetyRadius(float AValue);
    TzfCorners Corners() const { return FCorners; }
    void SetCorners(TzfCorners AValue);
    bool IsCornersStored() const;
    TzfCornerType CornerType() const { return FCornerType; }
    void SetCornerType(TzfCornerType AValue);

    // Filled, then stroked, in the shape rectangle.
    void Paint() override;

private:
    float FyRadius = 0;
    float FxRadius = 0;
    TzfCorners FCorners;
    TzfCornerType FCornerType = TzfCornerType::zfCornerRound;
};

// ---------------------------------------------------------------- registration

// The shapes, with their categories; after RegisterZfScene.
void RegisterZfShapes(TClassRegistry& ARegistry);
