// zf_listbox_combo.cpp - the combo boxes: the drop-down list in its popup,
// the face that paints the chosen item, the mouse, wheel and keys on the
// face, the string combo box and the variants.
//
// [SECTION] TzfComboListBox
// [SECTION] TzfComboBox
// [SECTION] TzfStringComboBox
// [SECTION] Variants
// [SECTION] Registration

#include "gui/controls/zf_controls_internal.h"
#include "gui/controls/zf_listbox.h"
#include "gui/controls/zf_listbox_internal.h"

#include "gui/core/zf_scene_canvas.h"

#include <algorithm>

// ---------------------------------------------------------------- [SECTION] TzfComboListBox

TzfComboListBox::TzfComboListBox(TComponent* AOwner) : TzfListBox(AOwner)
{
    SetCanFocused(false);
    SetHideSelectionUnfocused(false);
}

// A release over an item of the open list chooses it in the combo box; any
// release closes the list, also one that chose nothing.
void TzfComboListBox::MouseUp(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfListBox::MouseUp(AButton, AShift, X, Y);
    if (!self.Alive()) return;
    auto* popup = dynamic_cast<TzfPopup*>(Parent());
    if (!popup || !popup->IsOpen() || !FOwnerComboBox) return;
    TLiveness popupAlive(popup);
    const TzfRect local = GetLocalRect();
    TzfListBoxItem* item = X >= local.left && X < local.right && Y >= local.top && Y < local.bottom
                               ? ItemByPoint(X, Y)
                               : nullptr;
    TzfComboBox* combo = FOwnerComboBox;
    TLiveness comboAlive(combo);
    if (item)
        combo->SetItemIndex(item->Index());
    else
        combo->RestoreChoice();
    if (popupAlive.Alive() && comboAlive.Alive()) combo->CloseDropDown();
}

void TzfComboListBox::KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    auto* popup = dynamic_cast<TzfPopup*>(Parent());
    const bool open = popup && popup->IsOpen() && FOwnerComboBox;
    if (!open || (AKey != 13 && AKey != 27)) {
        TzfListBox::KeyDown(AKey, AKeyChar, AShift);
        return;
    }
    TLiveness self(this), popupAlive(popup);
    TzfComboBox* combo = FOwnerComboBox;
    if (AKey == 13)
        combo->SetItemIndex(ItemIndex());
    else
        combo->RestoreChoice();
    // Consumed: the owner's default or cancel button must not hear it.
    AKey = 0;
    if (self.Alive() && popupAlive.Alive()) combo->CloseDropDown();
}

void TzfComboListBox::ApplyResource()
{
    if (NeedStyleLookup()) TzfListBox::ApplyResource();
}

// ---------------------------------------------------------------- [SECTION] TzfComboBox

TzfComboBox::TzfComboBox(TComponent* AOwner) : TzfControl(AOwner)
{
    SetCanFocused(true);
    FDropDownPopup = new TzfPopup(this);
    FDropDownPopup->FreeNotification(this);
    FDropDownPopup->SetPlacementTarget(this);
    FDropDownPopup->SetStaysOpen(false);
    FDropDownPopup->SetStored(false);
    FDropDownPopup->SetParent(Parent());
    FDropDownPopup->Lock();
    FDropDownPopup->SetDesignHide(true);

    FDropDownList = new TzfComboListBox(this);
    FDropDownList->FreeNotification(this);
    FDropDownList->SetParent(FDropDownPopup);
    FDropDownList->SetOwnerComboBox(this);
    FDropDownList->SetStored(false);
    FDropDownList->SetAlign(TzfAlign::vaClient);
    FDropDownList->SetShowCheckboxes(false);
    SetWidth(100);
    SetHeight(23);
}

TzfComboBox::~TzfComboBox()
{
    FDying = true;
    // The popup takes the list and its items with it; none of them clamps
    // or renumbers on its way out.
    if (FDropDownList) FDropDownList->MarkDying();
    delete FDropDownPopup;
    FDropDownPopup = nullptr;
    FDropDownList = nullptr;
    FContentPart = nullptr;
}

void TzfComboBox::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfControl::Notification(AComponent, AOperation);
    if (AOperation != TOperation::opRemove) return;
    if (AComponent == static_cast<TComponent*>(FDropDownPopup)) FDropDownPopup = nullptr;
    if (AComponent == static_cast<TComponent*>(FDropDownList)) FDropDownList = nullptr;
    if (AComponent == static_cast<TComponent*>(FContentPart)) FContentPart = nullptr;
}

int TzfComboBox::ItemIndex() const { return FDropDownList ? FDropDownList->ItemIndex() : -1; }

int TzfComboBox::GetCount() const { return FDropDownList ? FDropDownList->GetCount() : 0; }

// No comparison with the old index: OnChange fires on every call.
void TzfComboBox::SetItemIndex(int AValue)
{
    if (!FDropDownList) return;
    TLiveness self(this);
    FDropDownList->SetItemIndex(AValue);
    if (!self.Alive()) return;
    if (BindingObjectCount() > 0) {
        ToBindingObjects();
        if (!self.Alive()) return;
    }
    if (OnChange) {
        OnChange(this);
        if (!self.Alive()) return;
    }
    if (StyleObject()) UpdateEffects();
    Repaint();
}

void TzfComboBox::DropDown()
{
    if (!FDropDownPopup || !FDropDownList) return;
    // A press that arrives while the list plays its closing animation (the
    // second press of a double click on the open face) is dropped: the
    // list still shows in its own window and cannot be moved or opened
    // again until the close ends, which it then never did.
    if (FDropDownPopup->Closing()) return;
    if (FDropDownPopup->IsOpen()) {
        RestoreChoice();
        CloseDropDown();
        return;
    }
    // A combo box read from a stream was added to its parent without being
    // told: its popup joins it here.
    if (Parent() && FDropDownPopup->Parent() != Parent()) FDropDownPopup->SetParent(Parent());
    FDropDownPopup->SetPlacement(FPlacement);
    FDropDownPopup->SetWidth(Width());
    FDropDownPopup->SetHeight(DropDownHeight());
    FDropDownList->SetResource(FDropDownList->Resource());
    FChoiceAtDropDown = FDropDownList->ItemIndex();
    TLiveness self(this);
    FDropDownPopup->SetIsOpen(true);
    if (!self.Alive() || !FDropDownList) return;
    // The list takes no focus by a click, but the keys go to it while it is
    // down: it is focused through its scene.
    if (IzfScene* scene = FDropDownList->GetScene()) scene->SetFocused(FDropDownList);
}

// As many rows as there are items, up to DropDownCount, and one at least:
// a list of three items is not dropped down eight rows tall.
float TzfComboBox::DropDownHeight() const
{
    const float itemHeight = FDropDownList ? FDropDownList->ItemHeight() : 0;
    const int rows = std::max(1, std::min(FDropDownCount, GetCount()));
    return static_cast<float>(rows) * (itemHeight > 0 ? itemHeight : Height() - 4);
}

void TzfComboBox::CloseDropDown()
{
    if (!FDropDownPopup || !FDropDownPopup->IsOpen()) return;
    FClosingDropDown = true;
    TLiveness self(this);
    FDropDownPopup->SetIsOpen(false);
    if (self.Alive()) FClosingDropDown = false;
}

// The press that began on an item of the open list moved the list's index;
// a release that chooses nothing puts the choice back as it was, quietly,
// so that the face never shows an item the program was not told of.
void TzfComboBox::RestoreChoice()
{
    if (!FDropDownList || FDropDownList->ItemIndex() == FChoiceAtDropDown) return;
    if (TzfListBoxItem* item = FDropDownList->Selected()) item->SetIsSelected(false);
    FDropDownList->StoreItemIndex(FChoiceAtDropDown);
    if (TzfListBoxItem* item = FDropDownList->Selected()) item->SetIsSelected(true);
    Repaint();
}

void TzfComboBox::Clear()
{
    if (FDropDownList) FDropDownList->Clear();
}

Variant TzfComboBox::GetData()
{
    TzfListBoxItem* item = FDropDownList ? FDropDownList->Selected() : nullptr;
    return Variant(item ? item->GetText() : WideString());
}

void TzfComboBox::SetData(const Variant& AValue)
{
    if (zfBindNotify(OnChange, AValue)) return;
    TzfControl::SetData(AValue);
}

WideString TzfComboBox::ItemClass() { return u"TzfListBoxItem"; }

void TzfComboBox::AddObject(TzfObject* AObject)
{
    if (!FDropDownList || !zfIsListItemObject(AObject)) {
        TzfControl::AddObject(AObject);
        return;
    }
    FDropDownList->AddObject(AObject);
    if (TzfVisualObject* visual = AObject->GetVisual()) {
        IzfScene* scene = GetScene();
        visual->SetLocked(scene && scene->GetDesignTime());
    }
}

void TzfComboBox::ChangeParent()
{
    TzfControl::ChangeParent();
    // The list joins the new parent when it is back in the scene: an open
    // or closing list is put back under its parent by its own close.
    if (FDropDownPopup && !FDropDownPopup->InOwnWindow()) FDropDownPopup->SetParent(Parent());
}

// At design time the list is shown in place below the face, to be edited.
void TzfComboBox::DesignClick()
{
    TLiveness self(this);
    TzfControl::DesignClick();
    if (!self.Alive() || !FDropDownPopup || !FDropDownList) return;
    FDropDownPopup->SetDesignHide(!FDropDownPopup->DesignHide());
    FDropDownPopup->SetBounds(Position()->X(), Position()->Y() + Height(), Width(), DropDownHeight());
}

void TzfComboBox::MouseDown(TMouseButton AButton, TShiftState AShift, float X, float Y)
{
    TLiveness self(this);
    TzfControl::MouseDown(AButton, AShift, X, Y);
    if (self.Alive() && AButton == TMouseButton::mbLeft) DropDown();
}

void TzfComboBox::MouseWheel(TShiftState AShift, int AWheelDelta, bool& AHandled)
{
    TLiveness self(this);
    TzfControl::MouseWheel(AShift, AWheelDelta, AHandled);
    AHandled = true;
    if (!self.Alive()) return;
    if (AWheelDelta < 0) {
        if (ItemIndex() < GetCount() - 1) SetItemIndex(ItemIndex() + 1);
    } else if (ItemIndex() > 0) {
        SetItemIndex(ItemIndex() - 1);
    }
}

void TzfComboBox::KeyDown(TKeyCode& AKey, WideChar& AKeyChar, TShiftState AShift)
{
    TLiveness self(this);
    TzfControl::KeyDown(AKey, AKeyChar, AShift);
    if (!self.Alive()) return;
    const int n = GetCount();
    if (n == 0) return;
    switch (AKey) {
    case 35: // End
        AKey = 0;
        SetItemIndex(n - 1);
        return;
    case 36: // Home
        AKey = 0;
        SetItemIndex(0);
        return;
    case 37: // Left
        AKey = 0;
        if (ItemIndex() > 0) SetItemIndex(ItemIndex() - 1);
        return;
    case 38: // Up
        AKey = 0;
        if (ItemIndex() > 0) {
            SetItemIndex(ItemIndex() - 1);
            if (self.Alive() && ItemIndex() < 0) SetItemIndex(0);
        }
        return;
    case 39: // Right
        AKey = 0;
        if (ItemIndex() < n - 1) SetItemIndex(ItemIndex() + 1);
        return;
    case 40: // Down
        AKey = 0;
        if (ItemIndex() < n - 1) {
            SetItemIndex(ItemIndex() + 1);
            if (self.Alive() && ItemIndex() > n - 1) SetItemIndex(n - 1);
        }
        return;
    default:
        break;
    }
}

void TzfComboBox::Realign()
{
    TzfControl::Realign();
    if (FRealigning) return;
    FRealigning = true;
    if (FDropDownPopup) FDropDownPopup->SetWidth(Width());
    if (FDropDownList) FDropDownList->SetWidth(Width());
    FRealigning = false;
}

void TzfComboBox::GetChildren(const TGetChildProc& AProc, TComponent* ARoot)
{
    TzfControl::GetChildren(AProc, ARoot);
    TzfScrollContent* content = FDropDownList ? FDropDownList->Content() : nullptr;
    for (int i = 0; content && i < content->GetChildrenCount(); ++i)
        if (content->GetChild(i)->Stored()) AProc(content->GetChild(i));
}

void TzfComboBox::ApplyStyle()
{
    TzfControl::ApplyStyle();
    FContentPart = dynamic_cast<TzfContent*>(FindResource(u"Content"));
    if (!FContentPart) return;
    FContentPart->FreeNotification(this);
    FContentPart->OnPaint = TOnPaintEvent(
        [this](TObject* ASender, TzfCanvas* ACanvas, const TzfRect& ARect) { DoContentPaint(ASender, ACanvas, ARect); });
    if (TzfListBoxItem* item = FDropDownList ? FDropDownList->Selected() : nullptr)
        item->SetWidth(FContentPart->Width());
}

void TzfComboBox::FreeStyle()
{
    TzfControl::FreeStyle();
    if (FContentPart) FContentPart->RemoveFreeNotification(this);
    FContentPart = nullptr;
}

// The chosen item is painted into the face exactly as its style draws it in
// the list, at the face's size, and then given its own size back.
void TzfComboBox::DoContentPaint(TObject*, TzfCanvas* ACanvas, const TzfRect& ARect)
{
    TzfListBoxItem* item = FDropDownList ? FDropDownList->Selected() : nullptr;
    if (!item || !ACanvas || !FContentPart) return;
    const float width = item->Width(), height = item->Height();
    TLiveness alive(item);
    item->ApplyResource();
    if (!alive.Alive()) return;
    // Its parts are laid out for the face's size too: a list never dropped
    // down has not laid its items out at all.
    item->SetSizeWithoutChange(zfRectWidth(ARect), zfRectHeight(ARect));
    item->Realign();
    // Its opacity is the face's while it stands in the face.
    item->RecalcOpacity();
    item->PaintTo(*ACanvas, ARect, FContentPart);
    if (!alive.Alive()) return;
    item->RecalcOpacity();
    item->SetSizeWithoutChange(width, height);
    item->Realign();
}

// ---------------------------------------------------------------- [SECTION] TzfStringComboBox

TzfStringComboBox::TzfStringComboBox(TComponent* AOwner)
    : TzfComboBox(AOwner), FItems(std::make_unique<TzfWideStringList>()), FItemStyle(u"listboxitemstyle")
{
    SetAutoTranslate(true);
    FItems->OnChange = TNotifyEvent([this](TObject*) { RebuildList(); });
    SetResource(u"comboboxstyle");
}

TzfStringComboBox::~TzfStringComboBox() { FItems->OnChange.Clear(); }

void TzfStringComboBox::SetItems(TzfWideStringList* AValue)
{
    if (AValue) FItems->Assign(*AValue);
}

void TzfStringComboBox::SetItemHeight(float AValue)
{
    if (AValue == FItemHeight) return;
    FItemHeight = AValue;
    RebuildList();
}

void TzfStringComboBox::SetTextAlign(TzfTextAlign AValue)
{
    if (AValue == FTextAlign) return;
    FTextAlign = AValue;
    if (!HasState(csLoading)) RebuildList();
}

void TzfStringComboBox::RebuildList()
{
    TzfComboListBox* list = DropDownList();
    if (Dying() || HasState(csDestroying) || !FItems || !list) return;
    IzfScene* scene = GetScene();
    if (scene) scene->BeginUpdate();
    const int index = list->ItemIndex();
    list->StoreItemIndex(-1);
    Clear();
    // Laid out once, at the end; each item looks its style up before its
    // first paint.
    list->BeginUpdate();
    zfApplyWithoutRows([&] {
        for (int i = 0; i < FItems->GetCount(); ++i) {
            auto* item = new TzfListBoxItem(this);
            item->SetAutoTranslate(AutoTranslate());
            item->SetParent(this);
            item->SetHeight(FItemHeight);
            item->SetStored(false);
            item->SetLocked(true);
            item->SetResource(FItemStyle);
            item->SetText(FItems->Get(i));
        }
    });
    list->EndUpdate();
    Realign();
    const int count = list->GetCount();
    list->StoreItemIndex(index > count - 1 ? count - 1 : index);
    list->Realign();
    if (scene) scene->EndUpdateWOInvalidate();
}

Variant TzfStringComboBox::GetData() { return zfStringAt(*FItems, ItemIndex()); }

void TzfStringComboBox::SetData(const Variant& AValue)
{
    if (!zfBindNotify(OnChange, AValue)) zfPutStringAt(*FItems, ItemIndex(), AValue);
}

// ---------------------------------------------------------------- [SECTION] Variants

TzfHudComboBox::TzfHudComboBox(TComponent* AOwner) : TzfComboBox(AOwner)
{
    if (DropDownList()) DropDownList()->SetResource(u"hudcombolistboxstyle");
}

TzfHudStringComboBox::TzfHudStringComboBox(TComponent* AOwner) : TzfStringComboBox(AOwner)
{
    SetResource(u"hudcomboboxstyle");
    if (DropDownList()) DropDownList()->SetResource(u"hudcombolistboxstyle");
    SetItemStyle(u"hudlistboxitemstyle");
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfComboBoxes(TClassRegistry& ARegistry)
{
    // Known by name for its style ("combolistboxstyle"), kept off the
    // palette: a combo box makes its own.
    auto dropDown = ARegistry.AddClass<TzfComboListBox, TzfListBox>(u"TzfComboListBox");
    dropDown.Override<bool>(u"CanFocused").Default(false);
    dropDown.Override<bool>(u"HideSelectionUnfocused").Default(false);

    using C = TzfComboBox;
    auto combo = ARegistry.AddClass<C, TzfControl>(u"TzfComboBox", u"Lists");
    combo.Property(u"CanFocused", &C::CanFocused, &C::SetCanFocused).Default(true);
    combo.Property(u"DisableFocusEffect", &C::DisableFocusEffect, &C::SetDisableFocusEffect).Default(false);
    combo.Property(u"ItemIndex", &C::ItemIndex, &C::SetItemIndex).NoDefault();
    combo.Property(u"DropDownCount", &C::DropDownCount, &C::SetDropDownCount).Default(8);
    combo.Property(u"Placement", &C::Placement, &C::SetPlacement, TzfPlacementInfo())
        .Default(TzfPlacement::zfPlacementBottom);
    combo.Property(u"BindingSource", &C::BindingSource, &C::SetBindingSource);
    combo.Event(u"OnChange", &C::OnChange);

    using S = TzfStringComboBox;
    auto strings = ARegistry.AddClass<S, C>(u"TzfStringComboBox", u"Lists");
    strings.Property(u"AutoTranslate", &S::AutoTranslate, &S::SetAutoTranslate).Default(true);
    strings.Property(u"TextAlign", &S::TextAlign, &S::SetTextAlign, TzfTextAlignInfo())
        .Default(TzfTextAlign::zfTextAlignCenter);
    strings.Property(u"ItemHeight", &S::ItemHeight, &S::SetItemHeight);
    strings.SubObject(u"Items", &S::Items, &S::SetItems);
}

void RegisterZfHudComboBoxes(TClassRegistry& ARegistry)
{
    ARegistry.AddClass<TzfHudComboBox, TzfComboBox>(u"TzfHudComboBox", u"HUD");
    ARegistry.AddClass<TzfHudStringComboBox, TzfStringComboBox>(u"TzfHudStringComboBox", u"HUD");
}
