// zf_colors.h - the colour-editing controls of the brush designer: a square
// choosing saturation and lightness for a hue (with an alpha it carries), a
// hue strip driving such a square, a swatch over a checkerboard, and a bar
// editing a gradient's stops. They draw themselves in code and use no
// style; published references link them (strip to square, square to
// swatch, gradient bar to strip), so choosing a stop, a hue or a point
// updates the others.
#pragma once

#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_scene_visual.h"

#include <memory>

class TClassRegistry;
class TzfBitmap;

// A swatch: the colour over a checkerboard, so that a translucent colour
// shows as such.
class TzfColorBox : public TzfControl {
public:
    explicit TzfColorBox(TComponent* AOwner);
    TzfColor Color() const { return FColor; }
    void SetColor(TzfColor AValue);
    void Paint() override;

private:
    TzfColor FColor = 0;
};

// Saturation grows from left to right, lightness falls from top to bottom.
class TzfColorQuad : public TzfControl {
public:
    explicit TzfColorQuad(TComponent* AOwner);
    ~TzfColorQuad() override;

    // ---- published, in order: Hue, Lum, Sat, Alpha, ColorBox, OnChange
    float Hue() const { return FHue; }
    void SetHue(float AValue);
    float Lum() const { return FLum; }
    void SetLum(float AValue);
    float Sat() const { return FSat; }
    void SetSat(float AValue);
    float Alpha() const { return FAlpha; }
    void SetAlpha(float AValue);
    TzfColorBox* ColorBox() const { return FColorBox; }
    void SetColorBox(TzfColorBox* AValue);
    TNotifyEvent OnChange;

    void Notification(TComponent* AComponent, TOperation AOperation) override;
    TzfRect GetAbsoluteRect() override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void Paint() override;

private:
    void ChangeValue(float& AWhich, float AValue, bool AShown);
    void PickAt(float X, float Y);

    std::unique_ptr<TzfBitmap> FBitmap;
    TzfColorBox* FColorBox = nullptr;
    float FHue = 0;
    float FSat = 0;
    float FLum = 0;
    float FAlpha = 0;
};

// A vertical hue strip, hue 0 at the top.
class TzfColorPicker : public TzfControl {
public:
    explicit TzfColorPicker(TComponent* AOwner);
    ~TzfColorPicker() override;

    // ---- published, in order: Hue, ColorQuad
    float Hue() const { return FHue; }
    void SetHue(float AValue);
    TzfColorQuad* ColorQuad() const { return FColorQuad; }
    void SetColorQuad(TzfColorQuad* AValue);

    // The hue at full saturation and half lightness.
    TzfColor GetColor() const;
    // The hue of AValue here, and all of it (alpha, hue, saturation,
    // lightness) on the linked square.
    void SetColor(TzfColor AValue);

    void Notification(TComponent* AComponent, TOperation AOperation) override;
    TzfRect GetAbsoluteRect() override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void Paint() override;

private:
    std::unique_ptr<TzfBitmap> FBitmap;
    TzfColorQuad* FColorQuad = nullptr;
    float FHue = 0;
};

// A gradient bar with a handle per stop under it: a press on the bar adds a
// stop, a handle is dragged along, past its neighbours, and dropped more
// than 10 units below the control to be removed.
class TzfGradientEdit : public TzfControl {
public:
    // 200 x 20; the gradient has its two default stops.
    explicit TzfGradientEdit(TComponent* AOwner);
    ~TzfGradientEdit() override;

    TzfGradient* Gradient() const { return FGradient.get(); }
    void SetGradient(TzfGradient* AValue);
    int CurrentPoint() const { return FCurrentPoint; }
    void SetCurrentPoint(int AValue);
    // ---- published, in order: OnChange, OnSelectPoint, ColorPicker
    TNotifyEvent OnChange;
    TNotifyEvent OnSelectPoint;
    TzfColorPicker* ColorPicker() const { return FColorPicker; }
    void SetColorPicker(TzfColorPicker* AValue);

    // Stop AIndex's handle; (0, 0, 0, 0) for an index out of range.
    TzfRect GetPointRect(int AIndex) const;
    // Passes the current stop's colour to the strip.
    void UpdateGradient();
    void DoChanged(TObject* ASender);

    void Notification(TComponent* AComponent, TOperation AOperation) override;
    void MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy) override;
    void MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y) override;
    void Paint() override;

private:
    int PointCount() const;
    // Stop AIndex, nullptr for an index out of range.
    TzfGradientPoint* Point(int AIndex) const;
    void ShowPointColor(int AIndex);
    // The offset under local X, limited to 0..1.
    float OffsetAt(float X) const;
    // Whether a stop released at local Y goes (and is hidden while there).
    bool WouldRemove(float Y) const;

    std::unique_ptr<TzfGradient> FGradient;
    std::unique_ptr<TzfBitmap> FBitmap;
    TzfColorPicker* FColorPicker = nullptr;
    int FCurrentPoint = 0;
    bool FDragging = false;
    bool FRemovePreview = false;
};

// Registers the four under "Colors".
void RegisterZfColors(TClassRegistry& ARegistry);
