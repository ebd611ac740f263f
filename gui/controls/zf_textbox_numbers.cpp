// zf_textbox_numbers.cpp - the number box and the spin box: value text in
// the number settings, clamping, commits, steps by keys, drags and buttons;
// and the unit's registration.
//
// [SECTION] Number settings
// [SECTION] TzfNumberValue
// [SECTION] TzfNumberBox
// [SECTION] TzfSpinBox
// [SECTION] Registration

#include "framework/ident_maps.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_controls_internal.h"
#include "gui/controls/zf_objects_internal.h"
#include "gui/controls/zf_textbox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

constexpr TKeyCode kUp = 38, kDown = 40;
constexpr const char16_t* kNumberChars = u"0123456789.,-+";
// How far the mouse moves, pressed on a number box, before it drags the
// value: a press that wanders a pixel or two only places the caret or
// selects digits. The platform's own drag rectangle is 4 pixels.
constexpr float kDragThreshold = 4;

// Above AMax becomes AMax, then below AMin becomes AMin: AMin wins when
// the two cross.
float Clamp(float AValue, float AMin, float AMax)
{
    if (AValue > AMax) AValue = AMax;
    if (AValue < AMin) AValue = AMin;
    return AValue;
}

// The up and down keys step the value; the key is consumed.
bool ArrowStep(TKeyCode& AKey, float AIncrement, float& AStep)
{
    if (AKey != kUp && AKey != kDown) return false;
    AStep = AKey == kUp ? AIncrement : -AIncrement;
    AKey = 0;
    return true;
}

// A bound value as a number; none for one that is no number.
std::optional<float> VariantNumber(const Variant& AValue)
{
    try {
        const float v = zfStrToFloat(AValue.ToString());
        if (!std::isnan(v)) return v;
    } catch (const EConvertError&) {
    }
    return std::nullopt;
}

TFormatSettings& NumberSettings()
{
    static TFormatSettings settings = UserFormatSettings();
    return settings;
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Number settings

const TEnumInfo& TzfValueTypeInfo()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfValueType>(u"TzfValueType", {
        FW_ENUM_ENTRY(TzfValueType, zfValueInteger),
        FW_ENUM_ENTRY(TzfValueType, zfValueFloat),
    });
    return info;
}

const TFormatSettings& zfNumberSettings() { return NumberSettings(); }

void SetZfNumberSettings(const TFormatSettings& ASettings) { NumberSettings() = ASettings; }

WideString zfValueText(float AValue, TzfValueType AType, int ADigits, WideChar ASeparator)
{
    char buffer[400];
    const double value = AValue;
    if (std::isfinite(value) && (AType == TzfValueType::zfValueInteger || value == std::trunc(value))) {
        // A float's whole part may pass any integer type: printed, not cast.
        std::snprintf(buffer, sizeof buffer, "%.0f", std::trunc(value));
        WideString text = Utf8ToWide(buffer);
        return text == u"-0" ? WideString(u"0") : text;
    }
    // A float carries no more than about eight digits; a stream's digit
    // count beyond 20 would only print noise.
    std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(ADigits, 0, 20), value);
    WideString text = Utf8ToWide(buffer);
    std::replace(text.begin(), text.end(), u'.', ASeparator);
    return text;
}

// ---------------------------------------------------------------- [SECTION] TzfNumberValue

bool TzfNumberValue::Set(float AValue)
{
    if (AValue == Value || std::isnan(AValue)) return false;
    Value = Clamp(AValue, Min, Max);
    return true;
}

void TzfNumberValue::Parse(const WideString& AText)
{
    try {
        const float v = zfStrToFloat(AText);
        if (!std::isnan(v)) Value = Clamp(v, Min, Max);
    } catch (const EConvertError&) {
        // Not a number: the value stays and its text comes back.
    }
}

WideString TzfNumberValue::Text() const
{
    return zfValueText(Value, Type, DecimalDigits, zfNumberSettings().DecimalSeparator);
}

// The value text goes past SetText, so the caret is brought back into the
// new text here: left beyond it, it would keep the box scrolled past a
// short value, which would then show blank.
void TzfTextBox::ShowValue(const TzfNumberValue& ANumber)
{
    StoreTextQuietly(ANumber.Text());
    SetSelLength(0);
    UpdateCaretePosition();
    Repaint();
}

void TzfTextBox::TakeTypedValue(TzfNumberValue& ANumber)
{
    if (FText == ANumber.Text()) return;
    ANumber.Parse(FText);
    StoreTextQuietly(ANumber.Text());
}

void TzfTextBox::CommitValue(TzfNumberValue& ANumber)
{
    ANumber.Parse(FText);
    StoreTextQuietly(ANumber.Text());
    UpdateCaretePosition();
    Repaint();
    TzfTextBox::Change();
}

// ---------------------------------------------------------------- [SECTION] TzfNumberBox

TzfNumberBox::TzfNumberBox(TComponent* AOwner) : TzfTextBox(AOwner)
{
    SetAllowedChars(kNumberChars);
    SetText(u"0");
}

void TzfNumberBox::SetValue(float AValue)
{
    if (FNumber.Set(AValue)) ShowValue(FNumber);
}

void TzfNumberBox::Change() { CommitValue(FNumber); }

Variant TzfNumberBox::GetData() { return Variant(static_cast<double>(FNumber.Value)); }

void TzfNumberBox::SetData(const Variant& AValue)
{
    if (zfBindNotify(OnChange, AValue)) return;
    if (const std::optional<float> v = VariantNumber(AValue)) SetValue(*v);
}

void TzfNumberBox::StepBy(float AStep)
{
    TakeTypedValue(FNumber);
    SetValue(FNumber.Value + AStep);
}

void TzfNumberBox::KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    float step = 0;
    if (!ReadOnly() && ArrowStep(AKey, FHorzIncrement, step))
        StepBy(step);
    else
        TzfTextBox::KeyDown(AKey, AKeyChar, AShift);
}

void TzfNumberBox::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfTextBox::MouseDown(AButton, AShift, X, Y);
    if (!self.Alive() || AButton != TMouseButton::mbLeft || ReadOnly()) return;
    FPressed = true;
    FDragging = false;
    FDragPoint = zfPoint(X, Y);
    FVerticalDrag = false;
}

// Once the mouse has left the press by the threshold, each move is one
// step, whatever its distance; one without displacement counts as a
// horizontal step to the left.
void TzfNumberBox::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TLiveness self(this);
    TzfTextBox::MouseMove(AShift, X, Y, Dx, Dy);
    if (!self.Alive() || !FPressed) return;
    if (!FDragging) {
        if (std::fabs(X - FDragPoint.x) < kDragThreshold && std::fabs(Y - FDragPoint.y) < kDragThreshold) return;
        FDragging = true;
        TakeTypedValue(FNumber);
    }
    const float value = FNumber.Value;
    FVerticalDrag = std::fabs(X - FDragPoint.x) < std::fabs(Y - FDragPoint.y);
    if (FVerticalDrag)
        SetValue(Y < FDragPoint.y ? value + FVertIncrement : value - FVertIncrement);
    else
        SetValue(X > FDragPoint.x ? value + FHorzIncrement : value - FHorzIncrement);
    SetChangePending(true);
    FDragPoint = zfPoint(X, Y);
}

void TzfNumberBox::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfTextBox::MouseUp(AButton, AShift, X, Y);
    if (!self.Alive() || !FPressed) return;
    FPressed = false;
    // A press that never dragged only placed the caret: nothing to commit.
    if (!FDragging) return;
    FDragging = false;
    Change();
    if (self.Alive()) Repaint();
}

void TzfNumberBox::PaintChildren()
{
    TzfTextBox::PaintChildren();
    if (!FDragging) return;
    TzfCanvas* canvas = GetCanvas();
    if (!canvas) return;
    const std::uint32_t state = canvas->SaveCanvas();
    canvas->SetMatrix(GetAbsoluteMatrix());
    canvas->Fill()->SetStyle(TzfBrushStyle::zfBrushSolid);
    canvas->Fill()->SetSolidColor(0xAA505050u);
    TzfRect bar = GetLocalRect();
    zfInflateRect(bar, -1, -1);
    if (FVerticalDrag)
        bar.left = bar.right - 5;
    else
        bar.top = bar.bottom - 5;
    canvas->FillRect(bar, 1, 1, AllCorners, GetAbsoluteOpacity(), TzfCornerType::zfCornerRound);
    canvas->RestoreCanvas(state);
}

// ---------------------------------------------------------------- [SECTION] TzfSpinBox

TzfSpinBox::TzfSpinBox(TComponent* AOwner) : TzfTextBox(AOwner)
{
    SetAllowedChars(kNumberChars);
    SetText(u"0");
    SetTextAlign(TzfTextAlign::zfTextAlignCenter);
}

void TzfSpinBox::SetValue(float AValue)
{
    if (FNumber.Set(AValue)) ShowValue(FNumber);
}

void TzfSpinBox::SetValueType(TzfValueType AValue)
{
    if (FNumber.Type == AValue) return;
    FNumber.Type = AValue;
    if (AValue == TzfValueType::zfValueInteger && FIncrement != std::trunc(FIncrement)) FIncrement = 1;
}

void TzfSpinBox::Change() { CommitValue(FNumber); }

Variant TzfSpinBox::GetData() { return Variant(static_cast<double>(FNumber.Value)); }

void TzfSpinBox::SetData(const Variant& AValue)
{
    if (zfBindNotify(OnChange, AValue)) return;
    if (const std::optional<float> v = VariantNumber(AValue)) SetValue(*v);
}

void TzfSpinBox::KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    float step = 0;
    if (!ReadOnly() && ArrowStep(AKey, FIncrement, step)) {
        TakeTypedValue(FNumber);
        SetValue(FNumber.Value + step);
    } else {
        TzfTextBox::KeyDown(AKey, AKeyChar, AShift);
    }
}

void TzfSpinBox::Step(float AStep)
{
    if (ReadOnly()) return;
    TLiveness self(this);
    SetFocus();
    if (!self.Alive()) return;
    TakeTypedValue(FNumber);
    SetValue(FNumber.Value + AStep);
    SetChangePending(true);
    Change();
}

void TzfSpinBox::DoMinusClick(TObject*) { Step(-FIncrement); }

void TzfSpinBox::DoPlusClick(TObject*) { Step(FIncrement); }

void TzfSpinBox::ApplyStyle()
{
    TzfTextBox::ApplyStyle();
    const auto bind = [this](const char16_t* AName, void (TzfSpinBox::*AClick)(TObject*)) -> TzfCustomButton* {
        auto* button = dynamic_cast<TzfCustomButton*>(FindResource(AName));
        if (!button) return nullptr;
        button->SetRepeatClick(true);
        button->OnClick = TNotifyEvent([this, AClick](TObject* ASender) { (this->*AClick)(ASender); });
        return button;
    };
    FMinusButton = bind(u"minusbutton", &TzfSpinBox::DoMinusClick);
    FPlusButton = bind(u"plusbutton", &TzfSpinBox::DoPlusClick);
}

void TzfSpinBox::FreeStyle()
{
    TzfTextBox::FreeStyle();
    FMinusButton = nullptr;
    FPlusButton = nullptr;
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfTextBox(TClassRegistry& ARegistry)
{
    using T = TzfTextBox;
    auto text = ARegistry.AddClass<T, TzfControl>(u"TzfTextBox", u"Text Edits");
    text.Override<std::int32_t>(u"Cursor").Default(crIBeam);
    text.Property(u"CanFocused", &T::CanFocused, &T::SetCanFocused).Default(true);
    text.Property(u"DisableFocusEffect", &T::DisableFocusEffect, &T::SetDisableFocusEffect).Default(false);
    text.SubObject(u"Font", &T::Font, &T::SetFont);
    text.Property(u"Password", &T::Password, &T::SetPassword).Default(false);
    text.Property(u"Text", &T::GetText, &T::SetText);
    text.Property(u"TextAlign", &T::TextAlign, &T::SetTextAlign, TzfTextAlignInfo())
        .Default(TzfTextAlign::zfTextAlignNear);
    text.Property(u"BindingSource", &T::BindingSource, &T::SetBindingSource);
    text.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
    text.Event(u"OnChange", &T::OnChange);
    text.Event(u"OnChangeTracking", &T::OnChangeTracking);
    text.Event(u"OnTyping", &T::OnTyping);
    ARegistry.AddClass<TzfRoundTextBox, T>(u"TzfRoundTextBox", u"Text Edits");

    using N = TzfNumberBox;
    auto number = ARegistry.AddClass<N, T>(u"TzfNumberBox", u"Text Edits");
    number.Property(u"DecimalDigits", &N::DecimalDigits, &N::SetDecimalDigits).Default(2);
    number.Property(u"Min", &N::Min, &N::SetMin).NoDefault();
    number.Property(u"Max", &N::Max, &N::SetMax).NoDefault();
    number.Override<WideString>(u"Text").NotStored();
    number.Property(u"ShowCaret", &N::GetShowCaret, &N::SetShowCaret).Default(true);
    number.Property(u"Value", &N::Value, &N::SetValue).NoDefault();
    number.Property(u"ValueType", &N::ValueType, &N::SetValueType, TzfValueTypeInfo())
        .Default(TzfValueType::zfValueInteger);
    number.Property(u"HorzIncrement", &N::HorzIncrement, &N::SetHorzIncrement).NoDefault();
    number.Property(u"VertIncrement", &N::VertIncrement, &N::SetVertIncrement).NoDefault();

    using S = TzfSpinBox;
    auto spin = ARegistry.AddClass<S, T>(u"TzfSpinBox", u"Text Edits");
    spin.Property(u"DecimalDigits", &S::DecimalDigits, &S::SetDecimalDigits).Default(2);
    spin.Property(u"Min", &S::Min, &S::SetMin).NoDefault();
    spin.Property(u"Max", &S::Max, &S::SetMax).NoDefault();
    spin.Override<WideString>(u"Text").NotStored();
    spin.Property(u"Increment", &S::Increment, &S::SetIncrement).NoDefault();
    spin.Property(u"ShowCaret", &S::GetShowCaret, &S::SetShowCaret).Default(true);
    spin.Property(u"Value", &S::Value, &S::SetValue).NoDefault();
    spin.Property(u"ValueType", &S::ValueType, &S::SetValueType, TzfValueTypeInfo())
        .Default(TzfValueType::zfValueInteger);
    spin.Override<TzfTextAlign>(u"TextAlign").Default(TzfTextAlign::zfTextAlignCenter);

    ARegistry.AddClass<TzfHudTextBox, T>(u"TzfHudTextBox", u"HUD");
    ARegistry.AddClass<TzfHudNumberBox, N>(u"TzfHudNumberBox", u"HUD");
    ARegistry.AddClass<TzfHudRoundTextBox, T>(u"TzfHudRoundTextBox", u"HUD");
    ARegistry.AddClass<TzfHudSpinBox, S>(u"TzfHudSpinBox", u"HUD");
}
