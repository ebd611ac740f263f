// zf_controls_checks.cpp - check boxes, radio buttons with their group
// rule, group boxes, and the small buttons of window frames and expanders.
//
// [SECTION] Pressing
// [SECTION] TzfCheckBox
// [SECTION] TzfPathCheckBox
// [SECTION] TzfRadioButton
// [SECTION] Group box and small buttons

#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_controls_internal.h"

// ---------------------------------------------------------------- [SECTION] Pressing

void TzfPressTrack::Down(TzfVisualObject& AControl, TMouseButton AButton)
{
    if (AButton != TMouseButton::mbLeft) return;
    Tracking = true;
    IsPressed = true;
    zfTrigger(AControl, "IsPressed", false);
}

void TzfPressTrack::Move(TzfVisualObject& AControl, TShiftState AShift, float X, float Y)
{
    if (!AShift.Contains(TShiftStateFlag::ssLeft) || !Tracking) return;
    const bool inside = zfPtInRect(zfPoint(X, Y), AControl.GetLocalRect());
    if (inside == IsPressed) return;
    IsPressed = inside;
    zfTrigger(AControl, "IsPressed", false);
}

// The style's "IsPressed" animations are told of the release too: the
// toggle that follows animates only the check mark, and without it the box
// would keep its pressed colour until the mouse next leaves or enters.
bool TzfPressTrack::Up(TzfVisualObject& AControl, float X, float Y)
{
    if (!Tracking) return false;
    Tracking = false;
    const bool inside = zfPtInRect(zfPoint(X, Y), AControl.GetLocalRect());
    if (IsPressed) {
        IsPressed = false;
        zfTrigger(AControl, "IsPressed", false);
    }
    return inside && AControl.GetAbsoluteEnabled();
}

void TzfPressTrack::Cancel(TzfVisualObject& AControl)
{
    Tracking = false;
    if (!IsPressed) return;
    IsPressed = false;
    zfTrigger(AControl, "IsPressed", false);
}

// Space (or Enter, for a check box) acts once per press of the key, which
// is then used: a focused control is not passed over for the Default button.
static bool PressKey(TzfVisualObject& AControl, TKeyCode& AKey, TShiftState AShift, bool AEnterToo)
{
    if (AKey != 32 && !(AEnterToo && AKey == 13)) return false;
    AKey = 0;
    return !AShift.Contains(TShiftStateFlag::ssRepeat) && AControl.GetAbsoluteEnabled();
}

// ---------------------------------------------------------------- [SECTION] TzfCheckBox

TzfCheckBox::TzfCheckBox(TComponent* AOwner) : TzfTextControl(AOwner)
{
    SetWidth(120);
    SetHeight(19);
    SetAutoTranslate(true);
    SetAutoCapture(true);
    SetCanFocused(true);
    SetTextAlign(TzfTextAlign::zfTextAlignNear);
}

void TzfCheckBox::ShowStateText()
{
    if (!FTxtOn.empty() && !FTxtOff.empty()) SetText(FIsChecked ? FTxtOn : FTxtOff);
}

void TzfCheckBox::SetIsChecked(bool AValue)
{
    if (AValue == FIsChecked) return;
    FIsChecked = AValue;
    ShowStateText();
    if (zfTrigger(*this, "IsChecked", false)) OnChange(this);
}

void TzfCheckBox::SetTxtOn(const WideString& AValue)
{
    FTxtOn = AValue;
    ShowStateText();
}

void TzfCheckBox::SetTxtOff(const WideString& AValue)
{
    FTxtOff = AValue;
    ShowStateText();
}

Variant TzfCheckBox::GetData() { return Variant(FIsChecked); }

void TzfCheckBox::SetData(const Variant& AValue)
{
    if (!zfBindNotify(OnChange, AValue)) SetIsChecked(zfVariantToBool(AValue));
}

void TzfCheckBox::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfTextControl::MouseDown(AButton, AShift, X, Y);
    if (self.Alive()) FTrack.Down(*this, AButton);
}

void TzfCheckBox::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TLiveness self(this);
    TzfTextControl::MouseMove(AShift, X, Y, Dx, Dy);
    if (self.Alive()) FTrack.Move(*this, AShift, X, Y);
}

void TzfCheckBox::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    // OnClick comes first and still sees the old state.
    TLiveness self(this);
    TzfTextControl::MouseUp(AButton, AShift, X, Y);
    if (self.Alive() && FTrack.Up(*this, X, Y)) SetIsChecked(!FIsChecked);
}

void TzfCheckBox::KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    TLiveness self(this);
    TzfTextControl::KeyDown(AKey, AKeyChar, AShift);
    if (self.Alive() && PressKey(*this, AKey, AShift, true)) SetIsChecked(!FIsChecked);
}

void TzfCheckBox::CaptureLost()
{
    TLiveness self(this);
    TzfTextControl::CaptureLost();
    if (self.Alive()) FTrack.Cancel(*this);
}

void TzfCheckBox::ApplyStyle()
{
    TLiveness self(this);
    TzfTextControl::ApplyStyle();
    if (self.Alive()) zfTrigger(*this, "IsChecked", false);
}

// ---------------------------------------------------------------- [SECTION] TzfPathCheckBox

TzfPathCheckBox::TzfPathCheckBox(TComponent* AOwner) : TzfCheckBox(AOwner), FPath(std::make_unique<TzfPathData>())
{
    FPath->SetData(u"M 341.236,311.738 L 309.372,342.676 L 291.667,325.488 L 291.667,304.863 L 309.372,321.997 L "
                   u"341.236,291.113 Z");
    FPath->OnChanged = TNotifyEvent([this](TObject*) { ApplyStyle(); });
}

TzfPathCheckBox::~TzfPathCheckBox() { FPath->OnChanged.Clear(); }

void TzfPathCheckBox::SetPath(TzfPathData* AValue) { FPath->Assign(AValue); }

void TzfPathCheckBox::ApplyStyle()
{
    TLiveness self(this);
    TzfCheckBox::ApplyStyle();
    if (!self.Alive()) return;
    if (auto* mark = dynamic_cast<TzfPath*>(FindResource(u"checkmark"))) mark->SetData(FPath.get());
}

// ---------------------------------------------------------------- [SECTION] TzfRadioButton

TzfRadioButton::TzfRadioButton(TComponent* AOwner) : TzfTextControl(AOwner)
{
    SetWidth(120);
    SetHeight(19);
    SetAutoTranslate(true);
    SetAutoCapture(true);
    SetCanFocused(true);
    SetTextAlign(TzfTextAlign::zfTextAlignNear);
}

// The group is formed anew from the current siblings on every call. The new
// state is stored first when it is true, so that each member unchecked on
// the way finds this one checked and accepts.
void TzfRadioButton::SetIsChecked(bool AValue)
{
    if (AValue == FIsChecked) return;
    if (AValue) FIsChecked = true;
    TLiveness self(this);
    int members = 0;
    int checked = 0;
    if (TzfObject* parent = Parent()) {
        for (int i = 0; i < parent->GetChildrenCount() && self.Alive(); ++i) {
            auto* member = dynamic_cast<TzfRadioButton*>(parent->GetChild(i));
            if (!member || member == this || member->FGroupName != FGroupName) continue;
            if (member->FIsChecked) ++checked;
            if (AValue) member->SetIsChecked(false);
            ++members;
        }
    }
    if (!self.Alive()) return;
    if (!AValue && (members == 0 || checked == 0)) return;
    FIsChecked = AValue;
    if (zfTrigger(*this, "IsChecked", false)) OnChange(this);
}

Variant TzfRadioButton::GetData() { return Variant(FIsChecked); }

void TzfRadioButton::SetData(const Variant& AValue)
{
    if (!zfBindNotify(OnChange, AValue)) SetIsChecked(zfVariantToBool(AValue));
}

void TzfRadioButton::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfTextControl::MouseDown(AButton, AShift, X, Y);
    if (self.Alive()) FTrack.Down(*this, AButton);
}

void TzfRadioButton::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TLiveness self(this);
    TzfTextControl::MouseMove(AShift, X, Y, Dx, Dy);
    if (self.Alive()) FTrack.Move(*this, AShift, X, Y);
}

void TzfRadioButton::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfTextControl::MouseUp(AButton, AShift, X, Y);
    if (self.Alive() && FTrack.Up(*this, X, Y)) SetIsChecked(!FIsChecked);
}

void TzfRadioButton::CaptureLost()
{
    TLiveness self(this);
    TzfTextControl::CaptureLost();
    if (self.Alive()) FTrack.Cancel(*this);
}

// Space checks the focused button: a choice made from the keyboard.
void TzfRadioButton::KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    TLiveness self(this);
    TzfTextControl::KeyDown(AKey, AKeyChar, AShift);
    if (self.Alive() && PressKey(*this, AKey, AShift, false)) SetIsChecked(true);
}

void TzfRadioButton::ApplyStyle()
{
    TLiveness self(this);
    TzfTextControl::ApplyStyle();
    if (self.Alive()) zfTrigger(*this, "IsChecked", false);
}

// ---------------------------------------------------------------- [SECTION] Group box and small buttons

TzfGroupBox::TzfGroupBox(TComponent* AOwner) : TzfTextControl(AOwner)
{
    SetWidth(120);
    SetHeight(100);
    SetAutoTranslate(true);
    SetCanFocused(false);
}

TzfCloseButton::TzfCloseButton(TComponent* AOwner) : TzfControl(AOwner)
{
    SetWidth(20);
    SetHeight(20);
    SetCanFocused(false);
}

void TzfCloseButton::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfControl::MouseDown(AButton, AShift, X, Y);
    if (self.Alive() && AButton == TMouseButton::mbLeft) FPressed = true;
}

// The release point is not tested: without capture the button only hears
// releases over it.
void TzfCloseButton::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfControl::MouseUp(AButton, AShift, X, Y);
    if (!self.Alive() || !FPressed) return;
    if (FCloseForm && GetScene())
        if (TCustomForm* form = zfOwnerForm(*this)) {
            form->Close();
            if (!self.Alive()) return;
        }
    FPressed = false;
    OnClick(this);
}

void TzfCloseButton::CaptureLost()
{
    TzfControl::CaptureLost();
    FPressed = false;
}

TzfExpanderButton::TzfExpanderButton(TComponent* AOwner) : TzfCustomButton(AOwner) { SetCanFocused(false); }
