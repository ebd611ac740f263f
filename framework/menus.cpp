// menus.cpp - menu items, the pop-up menu and the menu service's switch.
//
// [SECTION] TMenuItem
// [SECTION] TPopupMenu
// [SECTION] The service
// [SECTION] Registration

#include "framework/menus.h"

#include "framework/class_registry.h"
#include "framework/services_internal.h"

#include <algorithm>

// ---------------------------------------------------------------- [SECTION] TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Unlinks from the parent so that its list keeps no pointer to a dead item. When the parent's
// Clear does the deleting, FParent is already null and the list is not touched again.
TMenuItem::~TMenuItem()
{
    Clear();
    if (FParent) FParent->Remove(this);
}

void TMenuItem::Add(TMenuItem* AItem) { Insert(Count(), AItem); }

void TMenuItem::Insert(int AIndex, TMenuItem* AItem)
{
    if (!AItem || AItem == this) return;
    // Detaching comes before clamping because a move within the same parent shortens the list.
    // With A, B, C, Add(A) passes index 3; after the removal Count() is 2, the index becomes 2,
    // and the order is B, C, A.
    if (AItem->FParent) AItem->FParent->Remove(AItem);
    AIndex = std::clamp(AIndex, 0, Count());
    FItems.insert(FItems.begin() + AIndex, AItem);
    AItem->FParent = this;
}

void TMenuItem::Remove(TMenuItem* AItem)
{
    auto it = std::find(FItems.begin(), FItems.end(), AItem);
    if (it == FItems.end()) return;
    FItems.erase(it);
    AItem->FParent = nullptr;
}

void TMenuItem::Clear()
{
    while (!FItems.empty()) {
        TMenuItem* item = FItems.back();
        FItems.pop_back();
        // With the link cut first, the item's destructor doesn't call back into Remove on this
        // list.
        item->FParent = nullptr;
        delete item; // its owner (if any) hears of it through the component's destructor
    }
}

int TMenuItem::IndexOf(const TMenuItem* AItem) const
{
    auto it = std::find(FItems.begin(), FItems.end(), AItem);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

WideString StripHotkey(WideStringView ACaption)
{
    WideString out;
    out.reserve(ACaption.size());
    for (size_t i = 0; i < ACaption.size(); ++i) {
        if (ACaption[i] == u'&') {
            // A pair yields one '&' and skips its second half; a single mark, even at the very
            // end, is dropped. "&&&Copy" thus becomes "&Copy".
            if (i + 1 < ACaption.size() && ACaption[i + 1] == u'&') out += u'&';
            else continue;
            ++i;
            continue;
        }
        out += ACaption[i];
    }
    return out;
}

// Only the items' captions are stripped, so ACaption has to come without marks: "Copy" finds
// "&Copy", but "&Copy" doesn't.
TMenuItem* TMenuItem::Find(WideStringView ACaption) const
{
    for (TMenuItem* item : FItems)
        if (SameText(StripHotkey(item->FCaption), ACaption)) return item;
    return nullptr;
}

void TMenuItem::Click()
{
    if (!FEnabled) return;
    // A copy: the handler may free the item (closing the window the menu
    // belongs to), and with it OnClick, while it runs.
    const TNotifyEvent handler = OnClick;
    handler(this);
}

void TMenuItem::GetChildren(const TGetChildProc& AProc, TComponent* ARoot)
{
    // Iterates over a copy, since AProc may add or remove sub-items and so invalidate iterators
    // into FItems.
    const std::vector<TMenuItem*> items = FItems;
    for (TMenuItem* item : items)
        if (item->Owner() == ARoot) AProc(item);
}

// For a top-level item the menu stands in for its hidden root, which has no owner.
// SetParentComponent reverses this by adding to the menu's root.
TComponent* TMenuItem::GetParentComponent() const
{
    if (FParent && FParent->FMenu) return FParent->FMenu;
    return FParent;
}

// A value that is neither an item nor a pop-up menu, null included, leaves the item where it is.
void TMenuItem::SetParentComponent(TComponent* AValue)
{
    if (auto* item = dynamic_cast<TMenuItem*>(AValue)) item->Add(this);
    else if (auto* menu = dynamic_cast<TPopupMenu*>(AValue)) menu->Items()->Add(this);
}

// ---------------------------------------------------------------- [SECTION] TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr))
{
    FItems->FMenu = this;
}

TPopupMenu::~TPopupMenu()
{
    // Withdraws the free notification, so that the component doesn't later notify a menu that is
    // gone.
    SetPopupComponent(nullptr);
    delete FItems;
}

void TPopupMenu::SetPopupComponent(TComponent* AValue)
{
    // Setting the same component again must not register a second notification.
    if (AValue == FPopupComponent) return;
    if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
    FPopupComponent = AValue;
    if (FPopupComponent) FPopupComponent->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation AOperation)
{
    TComponent::Notification(AComponent, AOperation);
    // The component is being destroyed, so the pointer is only dropped.
    if (AOperation == TOperation::opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::GetChildren(const TGetChildProc& AProc, TComponent* ARoot) { FItems->GetChildren(AProc, ARoot); }

void TPopupMenu::Popup(int X, int Y)
{
    // Watches for the menu being freed by OnPopup or while it is being tracked; members are out of
    // reach after that.
    TLiveness self(this);
    const TNotifyEvent onPopup = OnPopup; // the handler may free the menu
    onPopup(this);
    if (!self.Alive()) return;
    TMenuItem* chosen = MenuService().TrackPopup(*this, X, Y);
    // The menu has closed: the item's handler may free the menu, or open
    // another one, without the first still being tracked.
    if (chosen && self.Alive()) chosen->Click();
}

// ---------------------------------------------------------------- [SECTION] The service

static IMenuService*& InstalledMenuService()
{
    // Null stands for the platform's service. The reference returned lets SetMenuService assign to
    // this one variable.
    static IMenuService* service = nullptr;
    return service;
}

IMenuService& MenuService()
{
    IMenuService* s = InstalledMenuService();
    return s ? *s : PlatformMenuService();
}

IMenuService* SetMenuService(IMenuService* AService)
{
    IMenuService* previous = InstalledMenuService();
    InstalledMenuService() = AService;
    return previous;
}

TRecordingMenuService::TRecordingMenuService() : FPrevious(SetMenuService(this)) {}

// Puts back what was installed at construction, so nested recorders have to end in reverse order
// of creation.
TRecordingMenuService::~TRecordingMenuService() { SetMenuService(FPrevious); }

TMenuItem* TRecordingMenuService::TrackPopup(TPopupMenu& AMenu, int X, int Y)
{
    TShownMenu shown{&AMenu, X, Y, {}};
    TMenuItem* root = AMenu.Items();
    for (int i = 0; i < root->Count(); ++i) {
        const TMenuItem* item = root->Items(i);
        // States are copied as values, so later changes to the items don't alter the record.
        // Hidden items are noted too, with Visible false.
        shown.Items.push_back({item->Caption(), item->Enabled(), item->Checked(), item->Visible()});
    }
    Shown.push_back(std::move(shown));
    return Choose ? Choose(AMenu) : nullptr;
}

void TRecordingMenuService::ChooseCaption(WideStringView ACaption)
{
    WideString caption(ACaption);
    // The lambda owns its copy of the caption, because ACaption's text may be gone by the time a
    // menu is shown. No match gives nullptr, which counts as cancelled.
    Choose = [caption](TPopupMenu& AMenu) { return AMenu.Items()->Find(caption); };
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterFrameworkMenus(TClassRegistry& ARegistry)
{
    auto i = ARegistry.AddClass<TMenuItem, TComponent>(u"TMenuItem");
    i.Property(u"Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    // These defaults have to agree with the initialisers of FChecked, FEnabled and FVisible: a
    // property absent from a stream keeps the value a new item starts with.
    i.Property(u"Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
    i.Property(u"Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
    i.Property(u"Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
    i.Event(u"OnClick", &TMenuItem::OnClick);
    auto m = ARegistry.AddClass<TPopupMenu, TComponent>(u"TPopupMenu");
    m.Event(u"OnPopup", &TPopupMenu::OnPopup);
}
