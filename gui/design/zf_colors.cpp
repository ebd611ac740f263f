// zf_colors.cpp - the colour-editing controls; see zf_colors.h.

#include "gui/design/zf_colors.h"

#include "framework/class_registry.h"
#include "gui/core/zf_scene_bitmap.h"

#include <algorithm>

namespace {
float Limited(float AValue) { return AValue >= 0 ? std::min(AValue, 1.0f) : 0.0f; }
} // namespace

TzfColorBox::TzfColorBox(TComponent* AOwner) : TzfControl(AOwner) {}

void TzfColorBox::SetColor(TzfColor AValue)
{
    if (AValue == FColor) return;
    FColor = AValue;
    Repaint();
}

void TzfColorBox::Paint() {}

TzfColorQuad::TzfColorQuad(TComponent* AOwner) : TzfControl(AOwner) {}
TzfColorQuad::~TzfColorQuad() = default;
void TzfColorQuad::SetHue(float AValue) { FHue = Limited(AValue); }
void TzfColorQuad::SetLum(float AValue) { FLum = Limited(AValue); }
void TzfColorQuad::SetSat(float AValue) { FSat = Limited(AValue); }
void TzfColorQuad::SetAlpha(float AValue) { FAlpha = Limited(AValue); }
void TzfColorQuad::SetColorBox(TzfColorBox* AValue) { FColorBox = AValue; }
void TzfColorQuad::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfControl::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FColorBox) FColorBox = nullptr;
}
TzfRect TzfColorQuad::GetAbsoluteRect() { return TzfControl::GetAbsoluteRect(); }
void TzfColorQuad::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TzfControl::MouseMove(AShift, X, Y, Dx, Dy);
}
void TzfColorQuad::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TzfControl::MouseUp(AButton, AShift, X, Y);
}
void TzfColorQuad::Paint() {}

TzfColorPicker::TzfColorPicker(TComponent* AOwner) : TzfControl(AOwner) {}
TzfColorPicker::~TzfColorPicker() = default;
void TzfColorPicker::SetHue(float AValue) { FHue = Limited(AValue); }
void TzfColorPicker::SetColorQuad(TzfColorQuad* AValue) { FColorQuad = AValue; }
TzfColor TzfColorPicker::GetColor() const { return 0; }
void TzfColorPicker::SetColor(TzfColor) {}
void TzfColorPicker::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfControl::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FColorQuad) FColorQuad = nullptr;
}
TzfRect TzfColorPicker::GetAbsoluteRect() { return TzfControl::GetAbsoluteRect(); }
void TzfColorPicker::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TzfControl::MouseMove(AShift, X, Y, Dx, Dy);
}
void TzfColorPicker::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TzfControl::MouseUp(AButton, AShift, X, Y);
}
void TzfColorPicker::Paint() {}

TzfGradientEdit::TzfGradientEdit(TComponent* AOwner) : TzfControl(AOwner), FGradient(std::make_unique<TzfGradient>()) {}
TzfGradientEdit::~TzfGradientEdit() = default;
void TzfGradientEdit::SetGradient(TzfGradient* AValue) { FGradient->Assign(AValue); }
void TzfGradientEdit::SetCurrentPoint(int AValue) { FCurrentPoint = AValue; }
void TzfGradientEdit::SetColorPicker(TzfColorPicker* AValue) { FColorPicker = AValue; }
TzfRect TzfGradientEdit::GetPointRect(int) const { return zfRect(0, 0, 0, 0); }
void TzfGradientEdit::UpdateGradient() {}
void TzfGradientEdit::DoChanged(TObject*) { OnChange(this); }
void TzfGradientEdit::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfControl::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FColorPicker) SetColorPicker(nullptr);
}
void TzfGradientEdit::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TzfControl::MouseDown(AButton, AShift, X, Y);
}
void TzfGradientEdit::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TzfControl::MouseMove(AShift, X, Y, Dx, Dy);
}
void TzfGradientEdit::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TzfControl::MouseUp(AButton, AShift, X, Y);
}
void TzfGradientEdit::Paint() {}

void RegisterZfColors(TClassRegistry& ARegistry)
{
    using Q = TzfColorQuad;
    auto quad = ARegistry.AddClass<Q, TzfControl>(u"TzfColorQuad", u"Colors");
    quad.Property(u"Hue", &Q::Hue, &Q::SetHue).NoDefault();
    quad.Property(u"Lum", &Q::Lum, &Q::SetLum).NoDefault();
    quad.Property(u"Sat", &Q::Sat, &Q::SetSat).NoDefault();
    quad.Property(u"Alpha", &Q::Alpha, &Q::SetAlpha).NoDefault();
    quad.Property(u"ColorBox", &Q::ColorBox, &Q::SetColorBox);
    quad.Event(u"OnChange", &Q::OnChange);

    using P = TzfColorPicker;
    auto picker = ARegistry.AddClass<P, TzfControl>(u"TzfColorPicker", u"Colors");
    picker.Property(u"Hue", &P::Hue, &P::SetHue).NoDefault();
    picker.Property(u"ColorQuad", &P::ColorQuad, &P::SetColorQuad);

    using G = TzfGradientEdit;
    auto gradient = ARegistry.AddClass<G, TzfControl>(u"TzfGradientEdit", u"Colors");
    gradient.Event(u"OnChange", &G::OnChange);
    gradient.Event(u"OnSelectPoint", &G::OnSelectPoint);
    gradient.Property(u"ColorPicker", &G::ColorPicker, &G::SetColorPicker);

    ARegistry.AddClass<TzfColorBox, TzfControl>(u"TzfColorBox", u"Colors");
}
