// zf_controls_buttons.cpp - text controls, labels and push buttons: the
// text pushed into the style's "text" part, label sizing, and the button's
// press, click, repeat and toggle.
//
// [SECTION] Shared helpers
// [SECTION] TzfTextControl
// [SECTION] TzfLabel
// [SECTION] TzfCustomButton
// [SECTION] Buttons

#include "framework/forms.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_controls_internal.h"
#include "gui/core/zf_classes.h"

// ---------------------------------------------------------------- [SECTION] Shared helpers

TCustomForm* zfOwnerForm(TzfObject& AObject)
{
    IzfScene* scene = AObject.GetScene();
    // The search starts at the owner of the scene, not of the object, and climbs the Owner chain
    // to the nearest form. Without a scene it starts at null and the result is null.
    for (TComponent* c = scene ? scene->GetOwner() : nullptr; c; c = c->Owner())
        if (auto* form = dynamic_cast<TCustomForm*>(c)) return form;
    return nullptr;
}

// The result says whether AValue was an event, not whether a handler was bound. The check box's
// SetData relies on this: on false it reads the value as a state instead.
bool zfBindNotify(TNotifyEvent& AEvent, const Variant& AValue)
{
    if (!VarIsEvent(AValue)) return false;
    const TMethod method = VariantToEvent(AValue);
    if (!method) {
        AEvent.Clear();
        return true;
    }
    // An event of another signature counts as consumed but leaves AEvent as it was. The test also
    // keeps the any_cast below from meeting a handler of the wrong type, on which it would throw.
    if (method.Code->Signature != std::type_index(typeid(void(TObject*)))) return true;
    std::any handler = method.Code->Bind(method.Data);
    if (handler.has_value()) AEvent.Bind(method, std::any_cast<TNotifyEvent::THandler>(handler));
    return true;
}

// Accepts "true" in any letter case, or text that parses as a number other than zero: "1" and "-1"
// give true, "0" and "yes" give false.
bool zfVariantToBool(const Variant& AValue)
{
    const WideString text = AValue.ToString();
    if (SameText(text, u"true")) return true;
    double number = 0;
    return TryStrToFloat(text, number) && number != 0;
}

// The result is false when AObject was destroyed on the way. A caller that goes on to use the
// object must test it first; the effects step is skipped for the same reason.
bool zfTrigger(TzfObject& AObject, std::string_view ATrigger, bool AWithEffects)
{
    TLiveness self(&AObject);
    AObject.StartTriggerAnimation(&AObject, ATrigger);
    if (self.Alive() && AWithEffects) AObject.ApplyTriggerEffect(&AObject, ATrigger);
    return self.Alive();
}

// ---------------------------------------------------------------- [SECTION] TzfTextControl

TzfTextControl::TzfTextControl(TComponent* AOwner) : TzfControl(AOwner) {}

TzfTextControl::~TzfTextControl()
{
    // The handlers hold a raw pointer to this control, so they are cut before the members are
    // destroyed. Either object may be missing, as each is created on first use.
    if (FFont) FFont->OnChanged.Clear();
    if (FFontFill) FFontFill->OnChanged.Clear();
}

TzfFont* TzfTextControl::Font() const
{
    if (!FFont) {
        FFont = std::make_unique<TzfFont>();
        // The getter is const but the handler must call FontChanged, which is not.
        auto* self = const_cast<TzfTextControl*>(this);
        FFont->OnChanged = TNotifyEvent([self](TObject*) { self->FontChanged(); });
    }
    return FFont.get();
}

TzfBrush* TzfTextControl::FontFill() const
{
    if (!FFontFill) {
        // Opaque black, with alpha in the top byte, until a style or a caller assigns another
        // brush.
        FFontFill = std::make_unique<TzfBrush>(TzfBrushStyle::zfBrushSolid, 0xFF000000u);
        auto* self = const_cast<TzfTextControl*>(this);
        FFontFill->OnChanged = TNotifyEvent([self](TObject*) { self->FontFillChanged(); });
    }
    return FFontFill.get();
}

// The part is looked up again on each call, so no pointer outlives a change of style. Null means
// that there is no such part or that it is not a TzfText, and callers must allow for both.
TzfText* TzfTextControl::TextPart() { return dynamic_cast<TzfText*>(FindResource(u"text")); }

void TzfTextControl::SetText(const WideString& AValue)
{
    // The text is stored before any part is looked for, so a control without a style keeps it and
    // ApplyStyle can hand it over later. Without a "text" part, the style object itself takes the
    // text if it is a TzfText.
    FText = AValue;
    UpdateEffects();
    if (TzfText* part = TextPart()) {
        part->SetText(AValue);
    } else if (auto* shape = dynamic_cast<TzfText*>(StyleObject())) {
        shape->SetText(AValue);
    } else {
        Repaint();
    }
}

// The pointer is not kept: the control goes on using its own font object and the handler attached
// to it.
void TzfTextControl::SetFont(TzfFont* AValue) { Font()->Assign(AValue); }

void TzfTextControl::SetFontFill(TzfBrush* AValue) { FontFill()->Assign(AValue); }

void TzfTextControl::SetTextAlign(TzfTextAlign AValue)
{
    FTextAlign = AValue;
    if (TzfText* part = TextPart())
        part->SetHorzTextAlign(AValue);
    else
        Repaint();
}

void TzfTextControl::SetVertTextAlign(TzfTextAlign AValue)
{
    FVertTextAlign = AValue;
    if (TzfText* part = TextPart())
        part->SetVertTextAlign(AValue);
    else
        Repaint();
}

void TzfTextControl::FontChanged()
{
    // Without a part nothing needs doing here, since ApplyStyle calls this again once a style is
    // in place.
    if (TzfText* part = TextPart()) part->SetFont(Font());
}

void TzfTextControl::FontFillChanged()
{
    if (TzfText* part = TextPart()) part->Fill()->Assign(FontFill());
}

Variant TzfTextControl::GetData() { return Variant(FText); }

bool TzfTextControl::GetCaptionText(WideString& AText) const
{
    AText = FText;
    return true;
}

void TzfTextControl::SetCaptionText(const WideString& AText) { SetText(AText); }

void TzfTextControl::SetData(const Variant& AValue) { SetText(AValue.ToString()); }

void TzfTextControl::ApplyStyle()
{
    TzfControl::ApplyStyle();
    // A "foreground" brush in the style replaces whatever fill was set before the style was
    // applied.
    if (auto* foreground = dynamic_cast<TzfBrushObject*>(FindResource(u"foreground")))
        FontFill()->Assign(foreground->Brush());
    // The setters are called with the values already stored, purely to push them into the new
    // part.
    SetText(FText);
    SetTextAlign(FTextAlign);
    SetVertTextAlign(FVertTextAlign);
    FontChanged();
    if (AutoTranslate()) {
        // SetText stores the translation in FText, so GetData returns the translated text from
        // then on and the next ApplyStyle starts from it.
        const WideString translated = Translate(FText);
        IzfScene* scene = GetScene();
        // A designer edits the text as typed.
        if (scene && !scene->GetDesignTime()) SetText(translated);
    }
}

// ---------------------------------------------------------------- [SECTION] TzfLabel

TzfLabel::TzfLabel(TComponent* AOwner) : TzfTextControl(AOwner)
{
    SetWidth(120);
    SetHeight(15);
    SetAutoTranslate(true);
    FWordWrap = true;
    SetHitTest(false);
}

void TzfLabel::SetWordWrap(bool AValue)
{
    if (FWordWrap == AValue) return;
    FWordWrap = AValue;
    if (TzfText* part = TextPart()) part->SetWordWrap(AValue);
}

void TzfLabel::SetAutoSize(bool AValue)
{
    if (FAutoSize == AValue) return;
    FAutoSize = AValue;
    // Switching on measures at once through ApplyStyle. Switching off leaves the label at its last
    // measured size.
    if (AValue) ApplyStyle();
}

void TzfLabel::SetText(const WideString& AValue)
{
    // The comparison has to come before the base call, which overwrites the stored text. Only a
    // real change measures again, so the SetText in ApplyStyle, which passes the current text,
    // asks for no further pass.
    const bool changed = AValue != GetText();
    TzfTextControl::SetText(AValue);
    if (changed && FAutoSize) ApplyStyle();
}

void TzfLabel::ApplyStyle()
{
    TzfTextControl::ApplyStyle();
    TzfText* part = TextPart();
    if (!part) return;
    part->SetWordWrap(FWordWrap);
    if (!FAutoSize) return;
    // Measuring is done on unwrapped text, so auto size drops the word wrap setting itself. It
    // does not come back when auto size is switched off.
    FWordWrap = false;
    part->SetWordWrap(false);
    part->SetVertTextAlign(TzfTextAlign::zfTextAlignNear);
    part->SetHorzTextAlign(TzfTextAlign::zfTextAlignNear);
    // An aligned part takes its size from its parent, which would defeat the measuring. The
    // alignment is therefore lifted, the part sizes itself, the label copies that size, and only
    // then does the part return to following the label.
    const TzfAlign align = part->Align();
    part->SetAlign(TzfAlign::vaNone);
    part->SetAutoSize(true);
    SetWidth(part->Width());
    SetHeight(part->Height());
    part->SetAutoSize(false);
    part->SetAlign(align);
}

TzfValueLabel::TzfValueLabel(TComponent* AOwner) : TzfLabel(AOwner)
{
    SetAutoTranslate(false);
    SetWordWrap(false);
}

// ---------------------------------------------------------------- [SECTION] TzfCustomButton

TzfCustomButton::TzfCustomButton(TComponent* AOwner) : TzfTextControl(AOwner)
{
    SetWidth(80);
    SetHeight(22);
    SetAutoTranslate(true);
    SetAutoCapture(true);
    SetCanFocused(true);
}

TzfCustomButton::~TzfCustomButton()
{
    // The timer was created without an owner, so nothing else deletes it, and its handler points
    // to this button.
    delete FRepeatTimer;
    FRepeatTimer = nullptr;
}

bool TzfCustomButton::PressedTriggered() { return zfTrigger(*this, "IsPressed", true); }

void TzfCustomButton::SetIsPressed(bool AValue)
{
    // Only a button that stays pressed can be set from code; for the others the state follows the
    // mouse.
    if (!FStaysPressed || AValue == FIsPressed) return;
    FIsPressed = AValue;
    PressedTriggered();
}

void TzfCustomButton::Click()
{
    // Zero stands for no modal result. Any other value reaches the form before the inherited Click
    // runs.
    if (FModalResult != 0)
        if (TCustomForm* form = zfOwnerForm(*this)) form->SetModalResult(FModalResult);
    TzfTextControl::Click();
}

void TzfCustomButton::DblClick()
{
    TLiveness self(this);
    TzfTextControl::DblClick();
    if (self.Alive()) Click();
}

void TzfCustomButton::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    // The inherited call can end in the destruction of this button, after which no member may be
    // read. The other mouse and key methods guard themselves in the same way.
    TLiveness self(this);
    TzfTextControl::MouseDown(AButton, AShift, X, Y);
    if (!self.Alive() || AButton != TMouseButton::mbLeft) return;
    FTracking = true;
    if (FStaysPressed) {
        // The toggle happens on the press; EndPress leaves this state alone on release.
        FIsPressed = !FIsPressed;
    } else {
        FIsPressed = true;
        if (FRepeatClick) {
            if (!FRepeatTimer) {
                // Freed by the destructor; kept apart from the owned
                // components, which the tree streams.
                FRepeatTimer = new TzfTimer(nullptr);
                FRepeatTimer->SetOnTimer(TNotifyEvent([this](TObject*) { RepeatTimer(); }));
            }
            // Each press starts again with the delay.
            FRepeatTimer->SetEnabled(false);
            FRepeatDelay = true;
            // The first expiry, at 500, only shortens the interval to 100. A button held for 1000
            // thus repeats its click at 600, 700, 800, 900 and 1000.
            FRepeatTimer->SetInterval(500);
            FRepeatTimer->SetEnabled(true);
        }
    }
    PressedTriggered();
}

// The first expiry only ends the delay; the handler stays one function, so
// that no handler is replaced while it runs. A button that no longer holds
// the mouse (its release was lost) or that a click disabled or hid stops.
void TzfCustomButton::RepeatTimer()
{
    IzfScene* scene = GetScene();
    if (!FTracking || !scene || scene->GetCaptured() != this || !GetAbsoluteEnabled() || !CheckParentVisible()) {
        EndPress();
        return;
    }
    if (FRepeatDelay) {
        FRepeatDelay = false;
        FRepeatTimer->SetInterval(100);
        return;
    }
    Click();
}

void TzfCustomButton::MouseMove(TShiftState AShift, float X, float Y, float Dx, float Dy)
{
    TLiveness self(this);
    TzfTextControl::MouseMove(AShift, X, Y, Dx, Dy);
    if (!self.Alive() || !AShift.Contains(TShiftStateFlag::ssLeft) || !FTracking) return;
    const bool inside = zfPtInRect(zfPoint(X, Y), GetLocalRect());
    // Dragging out of the button shows it released and dragging back shows it pressed again.
    // FTracking stays set throughout, so the press itself is not over.
    if (inside != FIsPressed && !FStaysPressed) {
        FIsPressed = inside;
        PressedTriggered();
    }
}

// Ends a press for a release, a lost capture or a stopped repeat, and may be called twice: the
// second call finds FTracking false and triggers nothing. The result is false only if the button
// was destroyed.
bool TzfCustomButton::EndPress()
{
    if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
    if (!FTracking) return true;
    FTracking = false;
    if (FStaysPressed) return true;
    FIsPressed = false;
    return PressedTriggered();
}

void TzfCustomButton::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    // The press ends before the inherited MouseUp, so code run from there finds the timer stopped
    // and a momentary button already up.
    if (!EndPress()) return;
    TzfTextControl::MouseUp(AButton, AShift, X, Y);
}

void TzfCustomButton::CaptureLost()
{
    TLiveness self(this);
    TzfTextControl::CaptureLost();
    if (self.Alive()) EndPress();
}

void TzfCustomButton::KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    TLiveness self(this);
    TzfTextControl::KeyDown(AKey, AKeyChar, AShift);
    if (!self.Alive() || (AKey != 13 && AKey != 32)) return;
    // Enter and Space are used up even when the click is withheld, for a held key or a disabled
    // button, so they are not handled again elsewhere.
    AKey = 0;
    // Holding the key is one press.
    if (!AShift.Contains(TShiftStateFlag::ssRepeat) && GetAbsoluteEnabled()) Click();
}

// A value that is not an event is ignored here: a button has no other data to set.
void TzfCustomButton::SetData(const Variant& AValue) { zfBindNotify(OnClick, AValue); }

void TzfCustomButton::ApplyStyle()
{
    TLiveness self(this);
    TzfTextControl::ApplyStyle();
    // The fresh style parts know nothing of the current state, so the trigger is run again to show
    // it.
    if (self.Alive()) PressedTriggered();
}

// ---------------------------------------------------------------- [SECTION] Buttons

void TzfButton::DialogKey(TKeyCode& AKey, TShiftState AShift)
{
    TLiveness self(this);
    TzfCustomButton::DialogKey(AKey, AShift);
    if (!self.Alive()) return;
    // Holding Enter or Escape is one press.
    const bool repeat = AShift.Contains(TShiftStateFlag::ssRepeat);
    if (FDefault && AKey == 13) {
        AKey = 0;
        if (!repeat) Click();
        // FCancel is a member, so it may be read below only if the click left the button alive.
        if (!self.Alive()) return;
    }
    if (FCancel && AKey == 27) {
        AKey = 0;
        if (!repeat) Click();
    }
}

TzfCircleButton::TzfCircleButton(TComponent* AOwner) : TzfButton(AOwner)
{
    SetWidth(21);
    SetHeight(21);
}

TzfSpeedButton::TzfSpeedButton(TComponent* AOwner) : TzfCustomButton(AOwner)
{
    SetWidth(23);
    SetHeight(23);
    // A press leaves the focus where it was, and holding the button repeats the click.
    SetCanFocused(false);
    SetRepeatClick(true);
}
