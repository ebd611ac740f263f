// zf_colors.cpp - the colour-editing controls; see zf_colors.h.
//
// [SECTION] Shared drawing
// [SECTION] TzfColorBox
// [SECTION] TzfColorQuad
// [SECTION] TzfColorPicker
// [SECTION] TzfGradientEdit
// [SECTION] Registration

#include "gui/design/zf_colors.h"

#include "framework/class_registry.h"
#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_scene_canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

// ---------------------------------------------------------------- [SECTION] Shared drawing

namespace {

constexpr float kMarkerSize = 10;
constexpr float kCellSize = 10;
// The strip under the gradient bar that holds the stop handles, and the
// margin left and right of the bar, where the end handles stick out.
constexpr float kHandleStrip = 10;
constexpr float kBarMargin = 10;
// A dragged stop this far outside the control is about to be removed.
constexpr float kRemoveDistance = 10;

// NaN and everything below 0 becomes 0, everything above 1 becomes 1.
float Limited(float AValue) { return AValue >= 0 ? std::min(AValue, 1.0f) : 0.0f; }

bool LeftHeld(TShiftState AShift) { return AShift.Contains(TShiftStateFlag::ssLeft); }

void SetSolid(TzfBrush& ABrush, TzfColor AColor)
{
    ABrush.SetStyle(TzfBrushStyle::zfBrushSolid);
    ABrush.SetSolidColor(AColor);
}

// A side of a cached bitmap: the control's size truncated (the bitmap
// makes a side below 1 into 1).
std::int32_t PixelSide(float ASize)
{
    return ASize >= 1 && ASize < float(kzfMaxBitmapSide) ? static_cast<std::int32_t>(ASize) : 1;
}

// A new bitmap of the control's size whose pixel in column x and row y is
// AColorAt(x / width, y / height).
template <class F>
std::unique_ptr<TzfBitmap> MakePixels(const TzfVisualObject& AControl, F AColorAt)
{
    auto bitmap = std::make_unique<TzfBitmap>(PixelSide(AControl.Width()), PixelSide(AControl.Height()));
    const int w = bitmap->Width();
    const int h = bitmap->Height();
    TzfColor* pixels = bitmap->Bits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * w + x] = AColorAt(static_cast<float>(x) / w, static_cast<float>(y) / h);
    return bitmap;
}

// The round marker of the square and the strip, 10 x 10 around ACentre:
// black ring, white ring, the colour inside. It may stick out of the
// control, which is why both grow their absolute rectangle by 5.
void DrawMarker(TzfCanvas& ACanvas, const TzfPoint& ACentre, TzfColor AColor, float AOpacity)
{
    const float half = kMarkerSize / 2;
    TzfRect r = zfRect(ACentre.x - half, ACentre.y - half, ACentre.x + half, ACentre.y + half);
    ACanvas.SetStrokeThickness(1);
    SetSolid(*ACanvas.Stroke(), 0xFF000000u);
    ACanvas.DrawEllipse(r, AOpacity);
    zfInflateRect(r, -1, -1);
    SetSolid(*ACanvas.Stroke(), 0xFFFFFFFFu);
    ACanvas.DrawEllipse(r, AOpacity);
    zfInflateRect(r, -1, -1);
    SetSolid(*ACanvas.Fill(), AColor);
    ACanvas.FillEllipse(r, AOpacity);
}

// The board under translucent colours: white with light grey cells of
// 10 x 10 anchored at the control's origin, clipped to AArea.
void DrawCheckerboard(TzfCanvas& ACanvas, const TzfVisualObject& AControl, const TzfRect& AArea, float AOpacity)
{
    TzfCanvasStateSaver saver(ACanvas);
    ACanvas.IntersectClipRect(AArea);
    ACanvas.Stroke()->SetStyle(TzfBrushStyle::zfBrushNone);
    SetSolid(*ACanvas.Fill(), 0xFFFFFFFFu);
    ACanvas.FillRect(AArea, 0, 0, AllCorners, AOpacity, TzfCornerType::zfCornerRound);
    SetSolid(*ACanvas.Fill(), 0xFFD3D3D3u);
    const int columns = static_cast<int>(std::min(AControl.Width() / kCellSize, 100000.0f)) + 1;
    const int rows = static_cast<int>(std::min(AControl.Height() / kCellSize, 100000.0f)) + 1;
    for (int i = 0; i <= columns; ++i)
        for (int j = 0; j <= rows; ++j)
            if ((i + j) % 2 == 1)
                ACanvas.FillRect(zfRect(kCellSize * i, kCellSize * j, kCellSize * (i + 1), kCellSize * (j + 1)), 0, 0,
                                 AllCorners, AOpacity, TzfCornerType::zfCornerRound);
}

// The whole of ABitmap drawn stretched over ADest.
void DrawStretched(TzfCanvas& ACanvas, TzfBitmap& ABitmap, const TzfRect& ADest, float AOpacity)
{
    const TzfRect source = zfRect(0, 0, static_cast<float>(ABitmap.Width()), static_cast<float>(ABitmap.Height()));
    ACanvas.DrawBitmap(ABitmap, source, ADest, AOpacity, false);
}

// Keeps a plain pointer to another component valid: the new target tells
// AOwner when it is freed, the old one no longer does.
template <class T>
void Relink(TComponent* AOwner, T*& ALink, T* AValue)
{
    if (ALink == AValue) return;
    if (ALink) ALink->RemoveFreeNotification(AOwner);
    ALink = AValue;
    if (ALink) ALink->FreeNotification(AOwner);
}

} // namespace

// ---------------------------------------------------------------- [SECTION] TzfColorBox

TzfColorBox::TzfColorBox(TComponent* AOwner) : TzfControl(AOwner) {}

void TzfColorBox::SetColor(TzfColor AValue)
{
    if (AValue == FColor) return;
    FColor = AValue;
    Repaint();
}

void TzfColorBox::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    const float opacity = GetAbsoluteOpacity();
    const TzfRect local = GetLocalRect();
    DrawCheckerboard(*canvas, *this, local, opacity);
    SetSolid(*canvas->Fill(), FColor);
    canvas->FillRect(local, 0, 0, AllCorners, opacity, TzfCornerType::zfCornerRound);
}

// ---------------------------------------------------------------- [SECTION] TzfColorQuad

TzfColorQuad::TzfColorQuad(TComponent* AOwner) : TzfControl(AOwner) { SetAutoCapture(true); }

TzfColorQuad::~TzfColorQuad() { Relink<TzfColorBox>(this, FColorBox, nullptr); }

// The four setters share their steps; AWhich is the field, AShown whether
// the square shows it (alpha is not drawn, so it asks for no repaint).
void TzfColorQuad::ChangeValue(float& AWhich, float AValue, bool AShown)
{
    if (AValue == AWhich) return;
    AWhich = Limited(AValue);
    if (&AWhich == &FHue) FBitmap.reset();
    TLiveness self(this);
    if (FColorBox) {
        const auto alpha = static_cast<TzfColor>(zfRound(static_cast<long double>(FAlpha) * 255) & 0xFF);
        FColorBox->SetColor((HSLtoRGB(FHue, FSat, FLum) & 0x00FFFFFFu) | (alpha << 24));
    }
    OnChange(this);
    if (self.Alive() && AShown) Repaint();
}

void TzfColorQuad::SetHue(float AValue) { ChangeValue(FHue, AValue, true); }
void TzfColorQuad::SetLum(float AValue) { ChangeValue(FLum, AValue, true); }
void TzfColorQuad::SetSat(float AValue) { ChangeValue(FSat, AValue, true); }
void TzfColorQuad::SetAlpha(float AValue) { ChangeValue(FAlpha, AValue, false); }

void TzfColorQuad::SetColorBox(TzfColorBox* AValue) { Relink(this, FColorBox, AValue); }

void TzfColorQuad::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfControl::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FColorBox) FColorBox = nullptr;
}

TzfRect TzfColorQuad::GetAbsoluteRect()
{
    TzfRect r = TzfControl::GetAbsoluteRect();
    zfInflateRect(r, kMarkerSize / 2, kMarkerSize / 2);
    return r;
}

// Lightness from the row, saturation from the column; an axis of no size
// picks nothing.
void TzfColorQuad::PickAt(float X, float Y)
{
    TLiveness self(this);
    if (Height() != 0) SetLum(1 - Y / Height());
    if (self.Alive() && Width() != 0) SetSat(X / Width());
}

void TzfColorQuad::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TLiveness self(this);
    TzfControl::MouseMove(AShift, X, Y, Dx, Dy);
    if (self.Alive() && LeftHeld(AShift)) PickAt(X, Y);
}

void TzfColorQuad::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfControl::MouseUp(AButton, AShift, X, Y);
    // A click without moving picks too.
    if (self.Alive()) PickAt(X, Y);
}

void TzfColorQuad::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    // Built once per hue; a resize only stretches the old one.
    if (!FBitmap)
        FBitmap = MakePixels(*this, [this](float X, float Y) { return zfCorrectColor(HSLtoRGB(FHue, X, 1 - Y)); });
    const float opacity = GetAbsoluteOpacity();
    DrawStretched(*canvas, *FBitmap, zfRect(0, 0, Width(), Height()), opacity);
    DrawMarker(*canvas, zfPoint(FSat * Width(), (1 - FLum) * Height()), HSLtoRGB(FHue, FSat, FLum), opacity);
}

// ---------------------------------------------------------------- [SECTION] TzfColorPicker

namespace {
constexpr float kStripSaturation = 0.9f;
}

TzfColorPicker::TzfColorPicker(TComponent* AOwner) : TzfControl(AOwner) { SetAutoCapture(true); }

TzfColorPicker::~TzfColorPicker() { Relink<TzfColorQuad>(this, FColorQuad, nullptr); }

void TzfColorPicker::SetHue(float AValue)
{
    if (AValue == FHue) return;
    FHue = Limited(AValue);
    TLiveness self(this);
    if (FColorQuad) FColorQuad->SetHue(FHue);
    if (self.Alive()) Repaint();
}

void TzfColorPicker::SetColorQuad(TzfColorQuad* AValue) { Relink(this, FColorQuad, AValue); }

TzfColor TzfColorPicker::GetColor() const { return HSLtoRGB(FHue, 1.0f, 0.5f); }

void TzfColorPicker::SetColor(TzfColor AValue)
{
    float h = 0, s = 0, l = 0;
    RGBtoHSL(AValue, h, s, l);
    TLiveness self(this);
    SetHue(h);
    // Each step goes through the square's setter, so its OnChange may fire
    // four times; a handler may unlink or free it on the way.
    if (self.Alive() && FColorQuad) FColorQuad->SetAlpha(static_cast<float>(AValue >> 24) / 255);
    if (self.Alive() && FColorQuad) FColorQuad->SetHue(h);
    if (self.Alive() && FColorQuad) FColorQuad->SetSat(s);
    if (self.Alive() && FColorQuad) FColorQuad->SetLum(l);
}

void TzfColorPicker::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfControl::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FColorQuad) FColorQuad = nullptr;
}

TzfRect TzfColorPicker::GetAbsoluteRect()
{
    TzfRect r = TzfControl::GetAbsoluteRect();
    zfInflateRect(r, kMarkerSize / 2, 0);
    return r;
}

void TzfColorPicker::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TLiveness self(this);
    TzfControl::MouseMove(AShift, X, Y, Dx, Dy);
    if (self.Alive() && LeftHeld(AShift) && Height() != 0) SetHue(Y / Height());
}

void TzfColorPicker::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfControl::MouseUp(AButton, AShift, X, Y);
    if (self.Alive() && Height() != 0) SetHue(Y / Height());
}

void TzfColorPicker::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    if (!FBitmap)
        FBitmap = MakePixels(*this, [](float, float Y) { return zfCorrectColor(HSLtoRGB(Y, kStripSaturation, 0.5f)); });
    const float opacity = GetAbsoluteOpacity();
    DrawStretched(*canvas, *FBitmap, zfRect(0, 0, Width(), Height()), opacity);
    DrawMarker(*canvas, zfPoint(Width() / 2, FHue * Height()), HSLtoRGB(FHue, kStripSaturation, 0.5f), opacity);
}

// ---------------------------------------------------------------- [SECTION] TzfGradientEdit

TzfGradientEdit::TzfGradientEdit(TComponent* AOwner)
    : TzfControl(AOwner), FGradient(std::make_unique<TzfGradient>())
{
    FGradient->OnChanged = TNotifyEvent([this](TObject* ASender) { DoChanged(ASender); });
    SetWidth(200);
    SetHeight(20);
    SetAutoCapture(true);
}

TzfGradientEdit::~TzfGradientEdit()
{
    Relink<TzfColorPicker>(this, FColorPicker, nullptr);
    FGradient->OnChanged = TNotifyEvent();
}

void TzfGradientEdit::SetGradient(TzfGradient* AValue) { FGradient->Assign(AValue); }

int TzfGradientEdit::PointCount() const { return FGradient->Points()->Count(); }

TzfGradientPoint* TzfGradientEdit::Point(int AIndex) const
{
    return AIndex >= 0 && AIndex < PointCount() ? FGradient->Points()->GetPoint(AIndex) : nullptr;
}

// The strip gets the colour of stop AIndex; an index that names no stop
// (the gradient was replaced by one with fewer stops) passes nothing.
void TzfGradientEdit::ShowPointColor(int AIndex)
{
    TzfGradientPoint* stop = Point(AIndex);
    if (FColorPicker && stop) FColorPicker->SetColor(stop->ColorValue());
}

void TzfGradientEdit::SetCurrentPoint(int AValue)
{
    if (AValue == FCurrentPoint) return;
    FCurrentPoint = AValue;
    TLiveness self(this);
    OnSelectPoint(this);
    if (self.Alive()) ShowPointColor(FCurrentPoint);
}

void TzfGradientEdit::SetColorPicker(TzfColorPicker* AValue)
{
    Relink(this, FColorPicker, AValue);
    ShowPointColor(FCurrentPoint);
}

TzfRect TzfGradientEdit::GetPointRect(int AIndex) const
{
    const TzfGradientPoint* stop = Point(AIndex);
    if (!stop) return zfRect(0, 0, 0, 0);
    const float x = kBarMargin + stop->Offset() * (Width() - 2 * kBarMargin);
    return zfRect(x - 5, Height() - kHandleStrip, x + 5, Height());
}

void TzfGradientEdit::UpdateGradient() { ShowPointColor(FCurrentPoint); }

void TzfGradientEdit::DoChanged(TObject*)
{
    TLiveness self(this);
    OnChange(this);
    if (self.Alive()) UpdateGradient();
}

void TzfGradientEdit::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfControl::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FColorPicker) {
        FColorPicker = nullptr; // it is going: nothing to unlink
        SetColorPicker(nullptr);
    }
}

float TzfGradientEdit::OffsetAt(float X) const { return Limited((X - kBarMargin) / (Width() - 2 * kBarMargin)); }

void TzfGradientEdit::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfControl::MouseDown(AButton, AShift, X, Y);
    if (!self.Alive()) return;
    FDragging = false;
    if (AButton != TMouseButton::mbLeft) return;

    // A handle: it becomes current and is dragged.
    for (int i = 0; i < PointCount(); ++i) {
        if (!zfPtInRect(zfPoint(X, Y), GetPointRect(i))) continue;
        SetCurrentPoint(i);
        if (!self.Alive()) return;
        OnSelectPoint(this);
        if (!self.Alive()) return;
        FDragging = true;
        Repaint();
        return;
    }

    // The bar: a stop of the colour found there is put in before the first
    // later stop past the first; right of all of them nothing is added.
    if (!(Y > 0 && Y < Height() - kHandleStrip)) return;
    const float offset = OffsetAt(X);
    // A lone stop gives nothing to blend: the new one takes its colour.
    const TzfColor color = PointCount() == 1 ? Point(0)->ColorValue() : FGradient->InterpolateColor(offset);
    int place = -1;
    for (int i = 1; i < PointCount(); ++i)
        if (Point(i)->Offset() > offset) {
            place = i;
            break;
        }
    // A gradient of fewer than two stops (one read from a stream) takes a
    // stop anywhere on the bar, in offset order, so that it can become a
    // gradient again.
    if (PointCount() < 2) {
        place = PointCount();
        for (int i = 0; i < PointCount(); ++i)
            if (Point(i)->Offset() > offset) {
                place = i;
                break;
            }
    }
    if (place < 0) return;
    auto* stop = static_cast<TzfGradientPoint*>(FGradient->Points()->Add());
    stop->SetIndex(place);
    SetCurrentPoint(place);
    if (!self.Alive()) return;
    // A handler of the selection may have changed the stops: the new stop
    // is looked up again rather than trusted.
    if (Point(place) == stop) {
        stop->SetColorValue(color);
        stop->SetOffset(offset);
    }
    Repaint();
    DoChanged(this);
}

// A stop dragged well above or below the control is removed on release
// (and hidden while it is out there), but two stops always stay: a bar of
// one stop would offer no place to add another.
bool TzfGradientEdit::WouldRemove(float Y) const
{
    return (Y < -kRemoveDistance || Y > Height() + kRemoveDistance) && PointCount() > 2;
}

void TzfGradientEdit::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TLiveness self(this);
    TzfControl::MouseMove(AShift, X, Y, Dx, Dy);
    if (!self.Alive() || !LeftHeld(AShift) || !FDragging) return;
    TzfGradientPoint* stop = Point(FCurrentPoint);
    if (!stop) return; // the stops were replaced during the drag
    const int count = PointCount();
    FRemovePreview = WouldRemove(Y);
    stop->SetOffset(OffsetAt(X));
    // Past a neighbour the two change places, and the current index
    // follows the dragged stop.
    if (FCurrentPoint < count - 1 && Point(FCurrentPoint + 1)->Offset() < stop->Offset()) {
        stop->SetIndex(FCurrentPoint + 1);
        FCurrentPoint = FCurrentPoint + 1;
    }
    if (FCurrentPoint > 0 && Point(FCurrentPoint - 1)->Offset() > stop->Offset()) {
        stop->SetIndex(FCurrentPoint - 1);
        FCurrentPoint = FCurrentPoint - 1;
    }
    Repaint();
    DoChanged(this);
}

void TzfGradientEdit::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfControl::MouseUp(AButton, AShift, X, Y);
    if (!self.Alive()) return;
    FRemovePreview = false;
    const bool dragging = std::exchange(FDragging, false);
    // The release does what the drag showed: a stop hidden goes, one still
    // drawn stays.
    if (!dragging || !WouldRemove(Y) || !Point(FCurrentPoint)) return;
    FGradient->Points()->Delete(FCurrentPoint);
    FCurrentPoint = std::max(FCurrentPoint - 1, 0);
    Repaint();
    DoChanged(this);
}

void TzfGradientEdit::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    if (!FBitmap) FBitmap = std::make_unique<TzfBitmap>(PixelSide(Width()), PixelSide(Height() - kHandleStrip));
    {
        // Refilled on every paint: the stops change without telling us.
        const int w = FBitmap->Width();
        const int h = FBitmap->Height();
        TzfColor* pixels = FBitmap->Bits();
        for (int x = 0; x < w; ++x) {
            // The bitmap holds premultiplied pixels; a translucent stop
            // stored as it stands would be drawn too bright.
            const TzfColor c =
                zfPremultyAlpha(zfCorrectColor(FGradient->InterpolateColor(static_cast<float>(x) / w)));
            for (int y = 0; y < h; ++y) pixels[static_cast<size_t>(y) * w + x] = c;
        }
        FBitmap->SetNeedUpdate(true);
    }
    const float opacity = GetAbsoluteOpacity();
    const TzfRect bar = zfRect(kBarMargin, 0, Width() - kBarMargin, Height() - kHandleStrip);
    DrawCheckerboard(*canvas, *this, bar, opacity);
    canvas->Stroke()->SetStyle(TzfBrushStyle::zfBrushSolid);
    canvas->SetStrokeThickness(0);
    DrawStretched(*canvas, *FBitmap, bar, opacity);

    for (int i = 0; i < PointCount(); ++i) {
        if (i == FCurrentPoint && FRemovePreview) continue;
        TzfRect handle = GetPointRect(i);
        zfInflateRect(handle, -1, -1);
        SetSolid(*canvas->Fill(), Point(i)->ColorValue());
        canvas->FillEllipse(handle, opacity);
        SetSolid(*canvas->Stroke(), 0xFF757575u);
        canvas->DrawEllipse(handle, opacity);
        if (i == FCurrentPoint) {
            zfInflateRect(handle, 1, 1);
            SetSolid(*canvas->Stroke(), 0xFFFFFFFFu);
            canvas->DrawEllipse(handle, opacity);
        }
    }
}

// ---------------------------------------------------------------- [SECTION] Registration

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
