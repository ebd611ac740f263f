// zf_controls.cpp - the controls unit's start-up: every control class with
// its published properties, in the order of the unit's topics, and the
// designers' palette of them.

#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_controls_internal.h"

#include "framework/fw_assert.h"

#include <initializer_list>

namespace {

// Publishes the two focus properties for the custom button, the check box and the radio button.
// The caller names T, whose accessors are used, and B is deduced from the builder, so T needs
// these four members but no particular base class.
template <class T, class B>
void FocusProperties(B& ABuilder)
{
    ABuilder.Property(u"CanFocused", &T::CanFocused, &T::SetCanFocused).Default(true);
    ABuilder.Property(u"DisableFocusEffect", &T::DisableFocusEffect, &T::SetDisableFocusEffect).Default(false);
}

// Registers the text and button classes, each base ahead of the classes derived from it. A class
// given no category here, such as TzfCustomButton, is a base that the palette leaves out; the
// others name the same category as their group in kPalette, so moving one means changing both
// places.
void RegisterButtons(TClassRegistry& ARegistry)
{
    // RegisterZfControls looks this class up to learn whether the whole unit is registered
    // already, so it has to stay among the classes registered there.
    ARegistry.AddClass<TzfTextControl, TzfControl>(u"TzfTextControl");

    using L = TzfLabel;
    auto label = ARegistry.AddClass<L, TzfTextControl>(u"TzfLabel", u"Controls");
    // Override gives an inherited property another default; Property, as below, publishes a new
    // one.
    label.Override<bool>(u"HitTest").Default(false);
    label.Property(u"AutoSize", &L::AutoSize, &L::SetAutoSize).Default(false);
    label.Property(u"AutoTranslate", &L::AutoTranslate, &L::SetAutoTranslate).Default(true);
    label.Property(u"BindingSource", &L::BindingSource, &L::SetBindingSource);
    TextProperties<L>(label);
    label.Property(u"WordWrap", &L::WordWrap, &L::SetWordWrap).Default(true);

    auto value = ARegistry.AddClass<TzfValueLabel, L>(u"TzfValueLabel", u"Controls");
    // These two reverse the defaults that TzfLabel declares just above, where both are true.
    value.Override<bool>(u"AutoTranslate").Default(false);
    value.Override<bool>(u"WordWrap").Default(false);
    ARegistry.AddClass<TzfHudLabel, L>(u"TzfHudLabel", u"HUD");

    using C = TzfCustomButton;
    auto custom = ARegistry.AddClass<C, TzfTextControl>(u"TzfCustomButton");
    custom.Property(u"Action", &C::GetAction, &C::SetAction);
    custom.Property(u"AutoTranslate", &C::AutoTranslate, &C::SetAutoTranslate).Default(true);
    // StaysPressed first, so that a loaded IsPressed finds it set.
    custom.Property(u"StaysPressed", &C::StaysPressed, &C::SetStaysPressed).NoDefault();
    custom.Property(u"IsPressed", &C::IsPressed, &C::SetIsPressed).NoDefault();
    // The call stands where the two properties belong in the publishing order.
    FocusProperties<C>(custom);
    custom.SubObject(u"Font", &C::Font, &C::SetFont);
    custom.Property(u"ModalResult", &C::ModalResult, &C::SetModalResult).Default(0);
    custom.Property(u"TextAlign", &C::TextAlign, &C::SetTextAlign, TzfTextAlignInfo());
    custom.Property(u"Text", &C::GetText, &C::SetText);
    custom.Property(u"RepeatClick", &C::RepeatClick, &C::SetRepeatClick).Default(false);

    using B = TzfButton;
    // Default and Cancel begin at this class. The speed buttons derive from TzfCustomButton
    // instead and so do not publish them.
    auto button = ARegistry.AddClass<B, C>(u"TzfButton", u"Buttons");
    button.Property(u"Default", &B::Default, &B::SetDefault).Default(false);
    button.Property(u"Cancel", &B::Cancel, &B::SetCancel).Default(false);
    ARegistry.AddClass<TzfRoundButton, B>(u"TzfRoundButton", u"Buttons");
    ARegistry.AddClass<TzfCircleButton, B>(u"TzfCircleButton", u"Buttons");
    auto speed = ARegistry.AddClass<TzfSpeedButton, C>(u"TzfSpeedButton", u"Buttons");
    // A speed button reverses both defaults of TzfCustomButton: it takes no focus and repeats its
    // click.
    speed.Override<bool>(u"CanFocused").Default(false);
    speed.Override<bool>(u"RepeatClick").Default(true);
    ARegistry.AddClass<TzfHudButton, B>(u"TzfHudButton", u"HUD");
    ARegistry.AddClass<TzfHudRoundButton, B>(u"TzfHudRoundButton", u"HUD");
    // This class and the next build on their plain counterparts rather than on TzfButton, so
    // TzfHudSpeedButton comes under the speed button's defaults.
    ARegistry.AddClass<TzfHudCircleButton, TzfCircleButton>(u"TzfHudCircleButton", u"HUD");
    ARegistry.AddClass<TzfHudSpeedButton, TzfSpeedButton>(u"TzfHudSpeedButton", u"HUD");
}

// What a check box and a radio button both publish, in their order, up to
// the text; each adds its own after it.
template <class T, class B>
void TwoStateProperties(B& ABuilder)
{
    // Read-only here, unlike the IsPressed of TzfCustomButton, which has a setter: the lasting
    // state of these controls is IsChecked.
    ABuilder.ReadOnlyProperty(u"IsPressed", &T::IsPressed);
    ABuilder.Property(u"IsChecked", &T::IsChecked, &T::SetIsChecked).NoDefault();
    ABuilder.Property(u"AutoTranslate", &T::AutoTranslate, &T::SetAutoTranslate).Default(true);
    ABuilder.Property(u"BindingSource", &T::BindingSource, &T::SetBindingSource);
    FocusProperties<T>(ABuilder);
    TextProperties<T>(ABuilder);
}

// Registers the boxes, the window buttons and grips, and the expander's button. The check box and
// the radio button share TwoStateProperties and then add their own properties, so a property
// placed in that template appears in both, ahead of TxtOn or GroupName.
void RegisterChecks(TClassRegistry& ARegistry)
{
    using K = TzfCheckBox;
    auto check = ARegistry.AddClass<K, TzfTextControl>(u"TzfCheckBox", u"Boxes");
    TwoStateProperties<K>(check);
    check.Property(u"TxtOn", &K::TxtOn, &K::SetTxtOn);
    check.Property(u"TxtOff", &K::TxtOff, &K::SetTxtOff);
    check.Event(u"OnChange", &K::OnChange);

    auto pathCheck = ARegistry.AddClass<TzfPathCheckBox, K>(u"TzfPathCheckBox", u"Boxes");
    pathCheck.SubObject(u"Path", &TzfPathCheckBox::Path, &TzfPathCheckBox::SetPath);
    ARegistry.AddClass<TzfHudCheckBox, K>(u"TzfHudCheckBox", u"HUD");

    using R = TzfRadioButton;
    auto radio = ARegistry.AddClass<R, TzfTextControl>(u"TzfRadioButton", u"Boxes");
    TwoStateProperties<R>(radio);
    radio.Property(u"GroupName", &R::GroupName, &R::SetGroupName);
    radio.Event(u"OnChange", &R::OnChange);
    ARegistry.AddClass<TzfHudRadioButton, R>(u"TzfHudRadioButton", u"HUD");

    using G = TzfGroupBox;
    auto group = ARegistry.AddClass<G, TzfTextControl>(u"TzfGroupBox", u"Boxes");
    group.Property(u"AutoTranslate", &G::AutoTranslate, &G::SetAutoTranslate).Default(true);
    TextProperties<G>(group);
    ARegistry.AddClass<TzfHudGroupBox, G>(u"TzfHudGroupBox", u"HUD");

    using X = TzfCloseButton;
    // Based on TzfControl, not TzfTextControl, so it publishes no text properties, only its click
    // event and CloseForm.
    auto close = ARegistry.AddClass<X, TzfControl>(u"TzfCloseButton", u"Windows");
    close.Event(u"OnClick", &X::OnClick);
    close.Property(u"CloseForm", &X::CloseForm, &X::SetCloseForm).Default(true);
    ARegistry.AddClass<TzfHudCloseButton, X>(u"TzfHudCloseButton", u"HUD");

    ARegistry.AddClass<TzfSizeGrip, TzfControl>(u"TzfSizeGrip", u"Windows");
    ARegistry.AddClass<TzfHudSizeGrip, TzfSizeGrip>(u"TzfHudSizeGrip", u"HUD");

    // Its base is registered in RegisterButtons, which RegisterZfControls runs first. It has no
    // category, in keeping with its absence from the palette.
    auto expander = ARegistry.AddClass<TzfExpanderButton, TzfCustomButton>(u"TzfExpanderButton");
    expander.Override<bool>(u"CanFocused").Default(false);
}

// The designers' palette: the unit's classes by category, in the order it
// shows them. A class joins it with one line at its place. Style parts
// (TzfSelectionItem, TzfThumb, TzfExpanderButton), the window frames
// TzfWindow and TzfLayerWindow and the bases TzfTextControl,
// TzfCustomButton and TzfCustomTrack stay out: only streams make them.
struct TPaletteGroup {
    // Passed on to RegisterZFObject as the category of each class in the group.
    const char16_t* Category;
    // Only refers to an array of names and does not own it. Initialised directly in kPalette, that
    // array lives as long as the table; a group filled by assigning a braced list would be left
    // pointing at a dead array.
    std::initializer_list<const char16_t*> Classes;
};

// Both orders matter: groups and the names within them are listed from top to bottom. Each name
// must match the one given to AddClass letter for letter, since the lookup is by text and the
// compiler cannot check it.
const TPaletteGroup kPalette[] = {
    {u"Windows", {
        u"TzfBackground",
        u"TzfSizeGrip",
        u"TzfCloseButton",
    }},
    {u"Boxes", {
        u"TzfCheckBox",
        u"TzfPathCheckBox",
        u"TzfRadioButton",
        u"TzfGroupBox",
        u"TzfPopupBox",
    }},
    {u"Controls", {
        u"TzfPanel",
        u"TzfLabel",
        u"TzfValueLabel",
        u"TzfImageControl",
        u"TzfProgressBar",
        u"TzfTrack",
        u"TzfScrollBar",
        u"TzfSmallScrollBar",
        u"TzfAniIndicator",
        u"TzfExpander",
        u"TzfTrackBar",
        u"TzfSplitter",
    }},
    {u"Tool and Status", {
        u"TzfStatusBar",
        u"TzfToolBar",
        u"TzfToolButton",
        u"TzfToolPathButton",
    }},
    {u"Buttons", {
        u"TzfButton",
        u"TzfAnimatedButton",
        u"TzfRoundButton",
        u"TzfCircleButton",
        u"TzfBitmapButton",
        u"TzfPathButton",
        u"TzfSpeedButton",
        u"TzfCornerButton",
        u"TzfColorButton",
        u"TzfAngleButton",
        u"TzfBitmapStateButton",
        u"TzfPopupButton",
    }},
    {u"HUD", {
        u"TzfHudPanel",
        u"TzfHudWindow",
        u"TzfHudButton",
        u"TzfHudSpeedButton",
        u"TzfHudAngleButton",
        u"TzfHudTrack",
        u"TzfHudTrackBar",
        u"TzfHudScrollBar",
        u"TzfHudPopupBox",
        u"TzfHudLabel",
        u"TzfHudCheckBox",
        u"TzfHudRadioButton",
        u"TzfHudGroupBox",
        u"TzfHudCloseButton",
        u"TzfHudStatusBar",
        u"TzfHudSizeGrip",
        u"TzfHudRoundButton",
        u"TzfHudCornerButton",
        u"TzfHudCircleButton",
    }},
};

// Looks up each palette name in the registry and hands the class to RegisterZFObject under its
// group's category. It registers no class itself, so it can run again after a shut-down, but the
// classes must be registered before it is called.
void ListZfControlsClasses(const TClassRegistry& ARegistry)
{
    for (const TPaletteGroup& group : kPalette)
        for (const char16_t* name : group.Classes) {
            const TClassInfo* c = ARegistry.FindClass(name);
            FW_ASSERT(c != nullptr); // a misspelt name must not drop a class
            RegisterZFObject(group.Category, c);
        }
}

// Above 0 while started: the classes are registered by the first start-up
// only, and the shut-down only counts back.
int gStartCount = 0;

} // namespace

// Starts the unit, counting nested starts. Two starts, two shut-downs and a third start take the
// count through 1, 2, 1, 0 and 1: the first start registers the classes and lists the palette, the
// second returns at once, and the third only lists the palette. The count is a plain int, so
// starts and shut-downs must not run at the same time on different threads.
void RegisterZfControls(TClassRegistry& ARegistry)
{
    if (gStartCount++ != 0) return;
    // After a shut-down the registry still knows the classes; the palette,
    // which the scene unit's shut-down emptied, is listed again.
    if (!ARegistry.Find<TzfTextControl>()) {
        // Buttons go first because they hold TzfTextControl and TzfCustomButton, the bases of
        // classes in RegisterChecks.
        RegisterButtons(ARegistry);
        RegisterChecks(ARegistry);
        RegisterZfControlsBars(ARegistry);
        RegisterZfControlsWindows(ARegistry);
        RegisterZfControlsTree(ARegistry);
        RegisterZfControlsTabs(ARegistry);
        RegisterZfControlsGlyphs(ARegistry);
        RegisterZfControlsOthers(ARegistry);
    }
    // Stands outside the condition so that a restart fills the palette too, and after it because
    // the lookup needs the registered classes.
    ListZfControlsClasses(ARegistry);
}

// Undoes one start and leaves both the registry and the palette alone.
void FinalizeZfControls()
{
    // An extra shut-down leaves the count at 0. At -1 the next start would see a value other than
    // 0 and return without listing the palette.
    if (gStartCount > 0) --gStartCount;
}
