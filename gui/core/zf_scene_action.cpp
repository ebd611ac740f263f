// zf_scene_action.cpp - the styled control's link to an action: what the
// control takes from the action, and when.
//
// [SECTION] The control's side
// [SECTION] The link

#include "gui/core/zf_scene_visual.h"

#include "framework/exceptions.h"

// ---------------------------------------------------------------- [SECTION] The control's side

TBasicAction* TzfControl::GetAction() { return FActionLink ? FActionLink->Action() : nullptr; }

// Null drops the link but leaves the values already taken from the action on the control. A change
// from one action to another keeps the same link object.
void TzfControl::SetAction(TBasicAction* AValue)
{
    if (!AValue) {
        FActionLink.reset();
        return;
    }
    if (!FActionLink) FActionLink = std::make_unique<TzfControlActionLink>(this);
    FActionLink->SetAction(AValue);
    // The handler captures this control, which holds the link, so it goes when the link does.
    FActionLink->OnChange = TNotifyEvent([this](TObject* ASender) { DoActionChange(ASender); });
    // An action still being read has no values of its own yet: the control
    // then keeps what it was given and takes only what it left at default.
    ActionChange(AValue, AValue->HasState(csLoading));
    AValue->FreeNotification(this);
}

void TzfControl::DoActionChange(TObject* ASender)
{
    // A late notice from an action no longer linked is ignored; one from the current action
    // overwrites with no regard to defaults.
    if (ASender && ASender == GetAction()) ActionChange(ASender, false);
}

void TzfControl::InitiateAction()
{
    if (FActionLink) FActionLink->Update();
}

// False means no caption, so ActionChange and IsCaptionLinked leave the text alone; a control with
// a caption needs its own version of both methods.
bool TzfControl::GetCaptionText(WideString&) const { return false; }

void TzfControl::SetCaptionText(const WideString&) {}

// With ACheckDefaults, a control read with Enabled false keeps it even if the action is enabled,
// while one still at true takes the action's false. A caption equal to the control's name counts
// as default.
void TzfControl::ActionChange(TObject* ASender, bool ACheckDefaults)
{
    auto* action = dynamic_cast<TCustomAction*>(ASender);
    if (!action) return;
    WideString text;
    if (GetCaptionText(text) && (!ACheckDefaults || text.empty() || text == Name()))
        SetCaptionText(action->Caption());
    if (!ACheckDefaults || Enabled()) SetEnabled(action->Enabled());
    if (!ACheckDefaults || Hint().empty()) SetHint(action->Hint());
    if (!ACheckDefaults || Visible()) SetVisible(action->Visible());
    if (!ACheckDefaults || !OnClick) OnClick = action->OnExecute;
}

// ---------------------------------------------------------------- [SECTION] The link

TzfControlActionLink::TzfControlActionLink(TObject* AClient) : TActionLink(AClient)
{
    // The base constructor cannot reach this override, so FClient is set here.
    TzfControlActionLink::AssignClient(AClient);
}

void TzfControlActionLink::AssignClient(TObject* AClient)
{
    FClient = dynamic_cast<TzfControl*>(AClient);
    if (!FClient) throw EConvertError(u"Invalid class typecast: an action link's client must be a TzfControl");
}

TCustomAction* TzfControlActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }

// CustomAction() is dereferenced only after the base test has passed.
bool TzfControlActionLink::IsCaptionLinked()
{
    WideString text;
    return TActionLink::IsCaptionLinked() && FClient->GetCaptionText(text) && text == CustomAction()->Caption();
}

bool TzfControlActionLink::IsEnabledLinked()
{
    return TActionLink::IsEnabledLinked() && FClient->Enabled() == CustomAction()->Enabled();
}

bool TzfControlActionLink::IsHintLinked()
{
    return TActionLink::IsHintLinked() && FClient->Hint() == CustomAction()->Hint();
}

bool TzfControlActionLink::IsVisibleLinked()
{
    return TActionLink::IsVisibleLinked() && FClient->Visible() == CustomAction()->Visible();
}

bool TzfControlActionLink::IsOnExecuteLinked()
{
    return TActionLink::IsOnExecuteLinked() && Action() && FClient->OnClick.SameCode(Action()->OnExecute);
}

// The value passes only while the control still matches the action, so this must run before the
// action stores the new caption: with the action at "Open", a control showing "Open" follows to
// "Save", one showing "Open file" stays. The setters below work alike.
void TzfControlActionLink::SetCaption(const WideString& AValue)
{
    if (IsCaptionLinked()) FClient->SetCaptionText(AValue);
}

void TzfControlActionLink::SetEnabled(bool AValue)
{
    if (IsEnabledLinked()) FClient->SetEnabled(AValue);
}

void TzfControlActionLink::SetHint(const WideString& AValue)
{
    if (IsHintLinked()) FClient->SetHint(AValue);
}

void TzfControlActionLink::SetVisible(bool AValue)
{
    if (IsVisibleLinked()) FClient->SetVisible(AValue);
}

void TzfControlActionLink::SetOnExecute(const TNotifyEvent& AValue)
{
    if (IsOnExecuteLinked()) FClient->OnClick = AValue;
}

// The action may rewrite the hint in place; the result is true either way.
bool TzfControlActionLink::DoShowHint(WideString& AHintStr)
{
    if (TCustomAction* action = CustomAction()) action->DoHint(AHintStr);
    return true;
}
