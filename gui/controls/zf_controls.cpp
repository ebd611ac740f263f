// zf_controls.cpp - the controls unit's start-up: every control class with
// its published properties, in the order of the unit's topics.

#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_controls_internal.h"

namespace {

template <class T, class B>
void FocusProperties(B& ABuilder)
{
    ABuilder.Property(u"CanFocused", &T::CanFocused, &T::SetCanFocused).Default(true);
    ABuilder.Property(u"DisableFocusEffect", &T::DisableFocusEffect, &T::SetDisableFocusEffect).Default(false);
}

void RegisterButtons(TClassRegistry& ARegistry)
{
    ARegistry.AddClass<TzfTextControl, TzfControl>(u"TzfTextControl", u"Controls");

    using L = TzfLabel;
    auto label = ARegistry.AddClass<L, TzfTextControl>(u"TzfLabel", u"Controls");
    label.Override<bool>(u"HitTest").Default(false);
    label.Property(u"AutoSize", &L::AutoSize, &L::SetAutoSize).Default(false);
    label.Property(u"AutoTranslate", &L::AutoTranslate, &L::SetAutoTranslate).Default(true);
    label.Property(u"BindingSource", &L::BindingSource, &L::SetBindingSource);
    TextProperties<L>(label);
    label.Property(u"WordWrap", &L::WordWrap, &L::SetWordWrap).Default(true);

    auto value = ARegistry.AddClass<TzfValueLabel, L>(u"TzfValueLabel", u"Controls");
    value.Override<bool>(u"AutoTranslate").Default(false);
    value.Override<bool>(u"WordWrap").Default(false);
    ARegistry.AddClass<TzfHudLabel, L>(u"TzfHudLabel", u"Controls");

    using C = TzfCustomButton;
    auto custom = ARegistry.AddClass<C, TzfTextControl>(u"TzfCustomButton", u"Controls");
    custom.Property(u"AutoTranslate", &C::AutoTranslate, &C::SetAutoTranslate).Default(true);
    // StaysPressed first, so that a loaded IsPressed finds it set.
    custom.Property(u"StaysPressed", &C::StaysPressed, &C::SetStaysPressed).NoDefault();
    custom.Property(u"IsPressed", &C::IsPressed, &C::SetIsPressed).NoDefault();
    FocusProperties<C>(custom);
    custom.SubObject(u"Font", &C::Font, &C::SetFont);
    custom.Property(u"ModalResult", &C::ModalResult, &C::SetModalResult).Default(0);
    custom.Property(u"TextAlign", &C::TextAlign, &C::SetTextAlign, TzfTextAlignInfo());
    custom.Property(u"Text", &C::GetText, &C::SetText);
    custom.Property(u"RepeatClick", &C::RepeatClick, &C::SetRepeatClick).Default(false);

    using B = TzfButton;
    auto button = ARegistry.AddClass<B, C>(u"TzfButton", u"Controls");
    button.Property(u"Default", &B::Default, &B::SetDefault).Default(false);
    button.Property(u"Cancel", &B::Cancel, &B::SetCancel).Default(false);
    ARegistry.AddClass<TzfRoundButton, B>(u"TzfRoundButton", u"Controls");
    ARegistry.AddClass<TzfCircleButton, B>(u"TzfCircleButton", u"Controls");
    auto speed = ARegistry.AddClass<TzfSpeedButton, C>(u"TzfSpeedButton", u"Controls");
    speed.Override<bool>(u"CanFocused").Default(false);
    speed.Override<bool>(u"RepeatClick").Default(true);
    ARegistry.AddClass<TzfHudButton, B>(u"TzfHudButton", u"HUD");
    ARegistry.AddClass<TzfHudRoundButton, B>(u"TzfHudRoundButton", u"HUD");
    ARegistry.AddClass<TzfHudCircleButton, TzfCircleButton>(u"TzfHudCircleButton", u"HUD");
    ARegistry.AddClass<TzfHudSpeedButton, TzfSpeedButton>(u"TzfHudSpeedButton", u"HUD");
}

// What a check box and a radio button both publish, in their order, up to
// the text; each adds its own after it.
template <class T, class B>
void TwoStateProperties(B& ABuilder)
{
    ABuilder.ReadOnlyProperty(u"IsPressed", &T::IsPressed);
    ABuilder.Property(u"IsChecked", &T::IsChecked, &T::SetIsChecked).NoDefault();
    ABuilder.Property(u"AutoTranslate", &T::AutoTranslate, &T::SetAutoTranslate).Default(true);
    ABuilder.Property(u"BindingSource", &T::BindingSource, &T::SetBindingSource);
    FocusProperties<T>(ABuilder);
    TextProperties<T>(ABuilder);
}

void RegisterChecks(TClassRegistry& ARegistry)
{
    using K = TzfCheckBox;
    auto check = ARegistry.AddClass<K, TzfTextControl>(u"TzfCheckBox", u"Controls");
    TwoStateProperties<K>(check);
    check.Property(u"TxtOn", &K::TxtOn, &K::SetTxtOn);
    check.Property(u"TxtOff", &K::TxtOff, &K::SetTxtOff);
    check.Event(u"OnChange", &K::OnChange);

    auto pathCheck = ARegistry.AddClass<TzfPathCheckBox, K>(u"TzfPathCheckBox", u"Controls");
    pathCheck.SubObject(u"Path", &TzfPathCheckBox::Path, &TzfPathCheckBox::SetPath);
    ARegistry.AddClass<TzfHudCheckBox, K>(u"TzfHudCheckBox", u"HUD");

    using R = TzfRadioButton;
    auto radio = ARegistry.AddClass<R, TzfTextControl>(u"TzfRadioButton", u"Controls");
    TwoStateProperties<R>(radio);
    radio.Property(u"GroupName", &R::GroupName, &R::SetGroupName);
    radio.Event(u"OnChange", &R::OnChange);
    ARegistry.AddClass<TzfHudRadioButton, R>(u"TzfHudRadioButton", u"HUD");

    using G = TzfGroupBox;
    auto group = ARegistry.AddClass<G, TzfTextControl>(u"TzfGroupBox", u"Controls");
    group.Property(u"AutoTranslate", &G::AutoTranslate, &G::SetAutoTranslate).Default(true);
    TextProperties<G>(group);
    ARegistry.AddClass<TzfHudGroupBox, G>(u"TzfHudGroupBox", u"HUD");

    using X = TzfCloseButton;
    auto close = ARegistry.AddClass<X, TzfControl>(u"TzfCloseButton", u"Controls");
    close.Event(u"OnClick", &X::OnClick);
    close.Property(u"CloseForm", &X::CloseForm, &X::SetCloseForm).Default(true);
    ARegistry.AddClass<TzfHudCloseButton, X>(u"TzfHudCloseButton", u"HUD");

    ARegistry.AddClass<TzfSizeGrip, TzfControl>(u"TzfSizeGrip", u"Controls");
    ARegistry.AddClass<TzfHudSizeGrip, TzfSizeGrip>(u"TzfHudSizeGrip", u"HUD");

    auto expander = ARegistry.AddClass<TzfExpanderButton, TzfCustomButton>(u"TzfExpanderButton", u"Controls");
    expander.Override<bool>(u"CanFocused").Default(false);
}

} // namespace

void RegisterZfControls(TClassRegistry& ARegistry)
{
    RegisterButtons(ARegistry);
    RegisterChecks(ARegistry);
    RegisterZfControlsBars(ARegistry);
    RegisterZfControlsTree(ARegistry);
    RegisterZfControlsTabs(ARegistry);
    RegisterZfControlsGlyphs(ARegistry);
}
