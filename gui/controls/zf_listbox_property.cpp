// zf_listbox_property.cpp - the property item: a list row whose style
// carries its inline editor, bound by part name and class, each showing
// the item's value of its kind and writing changes back.

#include "gui/controls/zf_listbox.h"
#include "gui/controls/zf_listbox_internal.h"
#include "gui/controls/zf_textbox.h"

// Keeps one value of each kind (check state, text, number, colour, index) for a list row and
// mirrors them into the editors the row's style provides. ApplyStyle finds those editors, hands
// each its stored value and then attaches a handler that copies an edit back into the field and
// raises OnPropertyChange. The setters go the other way: they store first and update the editor
// only if one is bound, so a value set before the style exists waits for ApplyStyle. ForgetEditors
// undoes the binding and has to run while the editors still exist.
TzfPropertyItem::TzfPropertyItem(TComponent* AOwner) : TzfListBoxItem(AOwner) { SetHeight(22); }

// The handlers capture a bare this, so an editor that outlives the item must not keep one.
TzfPropertyItem::~TzfPropertyItem() { ForgetEditors(); }

void TzfPropertyItem::Changed()
{
    if (OnPropertyChange) OnPropertyChange(this);
}

// The editors' events point at this item; a style going away, or the item,
// leaves none behind.
void TzfPropertyItem::ForgetEditors()
{
    if (FCheckEditor) FCheckEditor->OnChange.Clear();
    if (FComboEditor) FComboEditor->OnChange.Clear();
    if (FTextEditor) FTextEditor->OnChange.Clear();
    if (FSpinEditor) FSpinEditor->OnChange.Clear();
    if (FColorEditor) {
        FColorEditor->OnChange.Clear();
        FColorEditor->OnDialogShowing.Clear();
        FColorEditor->OnDialogClosing.Clear();
    }
    // The setters, DoClick and the handlers take null to mean that the style has no such editor.
    FCheckEditor = nullptr;
    FTextEditor = nullptr;
    FSpinEditor = nullptr;
    FColorEditor = nullptr;
    FComboEditor = nullptr;
}

void TzfPropertyItem::ApplyStyle()
{
    TLiveness self(this);
    TzfListBoxItem::ApplyStyle();
    if (!self.Alive()) return;
    ForgetEditors();
    TzfVisualObject* style = StyleObject();
    if (!style) return;
    const bool inList = ListBox() != nullptr;

    // Each editor is looked up on its own, so a style may carry several; a part with the right
    // name but another class is skipped.
    if (auto* check = dynamic_cast<TzfCheckBox*>(style->FindResource(u"propcheck"))) {
        FCheckEditor = check;
        check->OnChange.Clear();
        // Its own style first, so that it shows the value from its first
        // paint; handing the value over reports nothing.
        check->ApplyResource();
        // Applying the check box's style may have destroyed this item or bound another check box;
        // going on would touch freed or stale objects.
        if (!self.Alive() || FCheckEditor != check) return;
        check->SetIsChecked(FPropertyIsChecked);
        check->SetTxtOn(FPropertyTxtOn);
        check->SetTxtOff(FPropertyTxtOff);
        check->OnChange = TNotifyEvent([this](TObject*) {
            if (!FCheckEditor) return;
            FPropertyIsChecked = FCheckEditor->IsChecked();
            // The field is set before the report, so a listener reads the new value, and nothing
            // of the item is used afterwards.
            Changed();
        });
        check->SetVisible(inList);
    }
    if (auto* edit = dynamic_cast<TzfTextBox*>(style->FindResource(u"propedit"))) {
        FTextEditor = edit;
        edit->OnChange.Clear();
        edit->SetText(FPropertyText);
        edit->OnChange = TNotifyEvent([this](TObject*) {
            if (!FTextEditor) return;
            FPropertyText = FTextEditor->GetText();
            Changed();
        });
        edit->SetVisible(inList);
    }
    if (auto* spin = dynamic_cast<TzfSpinBox*>(style->FindResource(u"propspinbox"))) {
        FSpinEditor = spin;
        spin->OnChange.Clear();
        spin->SetValue(FPropertyValue);
        spin->OnChange = TNotifyEvent([this](TObject*) {
            if (!FSpinEditor) return;
            FPropertyValue = FSpinEditor->Value();
            Changed();
        });
        spin->SetVisible(inList);
    }
    if (auto* color = dynamic_cast<TzfColorButton*>(style->FindResource(u"propcolorbutton"))) {
        FColorEditor = color;
        color->OnChange.Clear();
        color->SetColor(FPropertyColor);
        color->OnChange = TNotifyEvent([this](TObject*) {
            if (!FColorEditor) return;
            FPropertyColor = FColorEditor->Color();
            Changed();
        });
        // Both dialog events pass on the sender the button gave, whereas OnPropertyChange sends
        // the item itself.
        color->OnDialogShowing = TzfDialogShowingEvent([this](TObject* ASender, TObject* ADialog) {
            if (OnPropertyColorDialogShowing) OnPropertyColorDialogShowing(ASender, ADialog);
        });
        color->OnDialogClosing = TNotifyEvent([this](TObject* ASender) {
            if (OnPropertyColorDialogClosing) OnPropertyColorDialogClosing(ASender);
        });
        color->SetVisible(inList);
    }
    if (auto* combo = dynamic_cast<TzfComboBox*>(style->FindResource(u"propcombobox"))) {
        FComboEditor = combo;
        // The combo box fires OnChange on every SetItemIndex, even for an unchanged index; with a
        // handler still attached, merely applying a style would report an edit.
        combo->OnChange.Clear();
        combo->SetItemIndex(FPropertyIndex);
        combo->OnChange = TNotifyEvent([this](TObject*) {
            if (!FComboEditor) return;
            FPropertyIndex = FComboEditor->ItemIndex();
            Changed();
        });
        combo->SetVisible(inList);
    }
}

void TzfPropertyItem::FreeStyle()
{
    // Must precede the inherited call: the editors are parts of the style, and ForgetEditors still
    // reaches into them.
    ForgetEditors();
    TzfListBoxItem::FreeStyle();
}

// A press on the row edits its text at once.
void TzfPropertyItem::DoClick(TObject*)
{
    if (!FTextEditor) return;
    FTextEditor->SelectAll();
    FTextEditor->SetFocus();
}

void TzfPropertyItem::SetPropertyValue(float AValue)
{
    // Stops a listener that sets the same value again from going round in circles. The setter does
    // not call Changed itself; a report can come only through the editor's handler.
    if (AValue == FPropertyValue) return;
    FPropertyValue = AValue;
    if (FSpinEditor) FSpinEditor->SetValue(AValue);
}

void TzfPropertyItem::SetPropertyText(const WideString& AValue)
{
    if (AValue == FPropertyText) return;
    FPropertyText = AValue;
    if (FTextEditor) FTextEditor->SetText(AValue);
}

void TzfPropertyItem::SetPropertyColor(const WideString& AValue)
{
    if (AValue == FPropertyColor) return;
    FPropertyColor = AValue;
    if (FColorEditor) FColorEditor->SetColor(AValue);
}

void TzfPropertyItem::SetPropertyIsChecked(bool AValue)
{
    if (AValue == FPropertyIsChecked) return;
    FPropertyIsChecked = AValue;
    if (FCheckEditor) FCheckEditor->SetIsChecked(AValue);
    ShowTxtCaption();
}

void TzfPropertyItem::SetPropertyIndex(int AValue)
{
    if (AValue == FPropertyIndex) return;
    FPropertyIndex = AValue;
    // With a combo box bound this does raise OnPropertyChange: its OnChange fires, and the handler
    // reads the index back from the combo box.
    if (FComboEditor) FComboEditor->SetItemIndex(AValue);
}

void TzfPropertyItem::SetPropertyTxtOn(const WideString& AValue)
{
    FPropertyTxtOn = AValue;
    ShowTxtCaption();
}

void TzfPropertyItem::SetPropertyTxtOff(const WideString& AValue)
{
    FPropertyTxtOff = AValue;
    ShowTxtCaption();
}

void TzfPropertyItem::ShowTxtCaption()
{
    // Both captions are needed. With "Yes" and "No", an unchecked item reads "No" and
    // SetPropertyIsChecked(true) makes it "Yes"; with only one set, the text stays as it was.
    if (!FPropertyTxtOn.empty() && !FPropertyTxtOff.empty())
        SetText(FPropertyIsChecked ? FPropertyTxtOn : FPropertyTxtOff);
}

void RegisterZfPropertyItem(TClassRegistry& ARegistry)
{
    using P = TzfPropertyItem;
    auto item = ARegistry.AddClass<P, TzfListBoxItem>(u"TzfPropertyItem", u"Items");
    item.Property(u"PropertyValue", &P::PropertyValue, &P::SetPropertyValue);
    item.Property(u"PropertyText", &P::PropertyText, &P::SetPropertyText);
    item.Property(u"PropertyColor", &P::PropertyColor, &P::SetPropertyColor).StoredUnlessDefault(u"#FF999999");
    item.Property(u"PropertyIsChecked", &P::PropertyIsChecked, &P::SetPropertyIsChecked).Default(false);
    item.Property(u"PropertyIndex", &P::PropertyIndex, &P::SetPropertyIndex).Default(-1);
    item.Property(u"PropertyTxtOn", &P::PropertyTxtOn, &P::SetPropertyTxtOn);
    item.Property(u"PropertyTxtOff", &P::PropertyTxtOff, &P::SetPropertyTxtOff);
    item.Event(u"OnPropertyColorDialogShowing", &P::OnPropertyColorDialogShowing);
    item.Event(u"OnPropertyColorDialogClosing", &P::OnPropertyColorDialogClosing);
    item.Event(u"OnPropertyChange", &P::OnPropertyChange);
}
