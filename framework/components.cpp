// components.cpp - objects, components, ownership and free notification.
//
// [SECTION] TObject, TPersistent
// [SECTION] TComponent
// [SECTION] Collections

#include "framework/components.h"

#include "framework/class_registry.h"
#include "framework/filer.h"
#include "framework/fw_assert.h"

#include <algorithm>

// ---------------------------------------------------------------- [SECTION] TObject, TPersistent

const TClassInfo* TObject::ClassInfo() const { return ClassRegistry().ClassOf(*this); }

WideString TObject::ClassName() const
{
    const TClassInfo* info = ClassInfo();
    return info ? info->Name() : WideString();
}

void TPersistent::DefineProperties(TFiler&) {}

void TPersistent::Assign(TPersistent* ASource)
{
    // The second half of a double dispatch: the source gets its chance once the target's overrides
    // have given up. An AssignTo override that does not know ADest must call the base AssignTo;
    // calling ADest->Assign again would recurse without end.
    if (ASource) ASource->AssignTo(this);
    else AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* ADest) { ADest->AssignError(this); }

void TPersistent::AssignError(TPersistent* ASource)
{
    const WideString source = ASource ? ASource->ClassName() : WideString(u"nil");
    throw EConvertError(u"Cannot assign a " + source + u" to a " + ClassName());
}

// ---------------------------------------------------------------- [SECTION] TComponent

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner) AOwner->InsertComponent(this);
}

// By the time this body runs the derived parts are gone, so those notified may compare the pointer
// but not use the object as its former class. Virtual calls on this object also stop at
// TComponent: a derived class that wants its own Notification to hear of its owned components' end
// must call DestroyComponents in its own destructor.
TComponent::~TComponent()
{
    FState |= csDestroying;
    // Tell everyone linked to us; each removes its link back first, so the
    // list shrinks as we go and no entry is told twice.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        auto& back = other->FFreeNotifies;
        // Without this, the other component would later notify an object that no longer exists.
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        other->Notification(this, TOperation::opRemove);
    }
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::SetName(WideStringView AValue)
{
    if (FName == AValue) return;
    if (!AValue.empty() && !IsValidIdent(AValue))
        throw EComponentError(u"\"" + WideString(AValue) + u"\" is not a valid component name");
    if (!AValue.empty() && FOwner) {
        // A change of case only, "edit1" to "Edit1", finds this component itself and is let
        // through. The check comes before the assignment, so a refused name leaves the old one in
        // place.
        TComponent* other = FOwner->FindComponent(AValue);
        if (other && other != this)
            throw EComponentError(u"A component named " + WideString(AValue) + u" already exists");
    }
    FName = WideString(AValue);
}

void TComponent::SetState(TComponentStateFlag AFlag, bool AOn)
{
    if (AOn) FState |= AFlag;
    else FState &= static_cast<std::uint8_t>(~AFlag);
}

void TComponent::SetDesigning(bool AValue)
{
    SetState(csDesigning, AValue);
    PackComponents();
    for (TComponent* c : FComponents) c->SetDesigning(AValue);
}

TComponent* TComponent::FindComponent(WideStringView AName) const
{
    // Unnamed components all have an empty name, so a search for one would return an arbitrary
    // match.
    if (AName.empty()) return nullptr;
    PackComponents();
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    FW_ASSERT(AComponent && !AComponent->FOwner);
    // The slot must be the index at which the component is stored, because RemoveComponent goes
    // straight to it instead of searching.
    AComponent->FOwnerSlot = FComponents.size();
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    // What a designed form owns is designed too, from its construction on:
    // the base constructor inserts a new component before the derived
    // constructors run, so they already see the state.
    if (HasState(csDesigning)) AComponent->SetDesigning(true);
    // When called from the TComponent constructor, only the base part of AComponent exists here,
    // and its name is still empty.
    Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    FW_ASSERT(AComponent && AComponent->FOwner == this);
    // Told while AComponent is still in the list and still has its owner; DestroyComponents tells
    // only after both links are cut.
    Notification(AComponent, TOperation::opRemove);
    const size_t slot = AComponent->FOwnerSlot;
    FW_ASSERT(slot < FComponents.size() && FComponents[slot] == AComponent);
    if (slot + 1 == FComponents.size()) {
        FComponents.pop_back();
        // Holes that have become the tail go as well, so after a removal the last entry is a live
        // component or the list is empty.
        while (!FComponents.empty() && !FComponents.back()) {
            FComponents.pop_back();
            --FComponentHoles;
        }
    } else {
        FComponents[slot] = nullptr;
        // Packing costs a pass over the whole list, so it waits until holes are the majority. With
        // 200 components removed from the front, the 101st hole triggers it (202 > 200) and 99
        // entries remain; lists with 64 holes or fewer wait for the next reader.
        if (++FComponentHoles > 64 && FComponentHoles * 2 > FComponents.size()) PackComponentsNow();
    }
    AComponent->FOwner = nullptr;
}

void TComponent::PackComponentsNow() const
{
    size_t to = 0;
    for (TComponent* c : FComponents)
        if (c) {
            // The write position never passes the read position, so packing in place loses
            // nothing. Order is kept, and each slot is renewed to match the new index.
            c->FOwnerSlot = to;
            FComponents[to++] = c;
        }
    FComponents.resize(to);
    FComponentHoles = 0;
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        FComponents.pop_back();
        if (!c) {
            --FComponentHoles;
            continue;
        }
        // Cleared before the delete, or the child's destructor would call RemoveComponent for an
        // entry already popped. The loop tests the list afresh each time, since a child's
        // destructor may free its siblings too.
        c->FOwner = nullptr;
        Notification(c, TOperation::opRemove);
        delete c;
    }
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    // The link is stored on both sides, once each, so whichever component dies first can find and
    // unlink the other. A link to itself would make the destructor notify the object being
    // destroyed.
    if (!AComponent || AComponent == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    auto& back = AComponent->FFreeNotifies;
    if (std::find(back.begin(), back.end(), this) == back.end()) back.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    // Drops both halves of the link, so it does not matter which of the two components the call is
    // made on.
    if (!AComponent) return;
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
    auto& back = AComponent->FFreeNotifies;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}

void TComponent::SetParentComponent(TComponent*) {}

void TComponent::Loaded() { SetState(csLoading, false); }

void TComponent::Notification(TComponent*, TOperation) {}

bool IsValidIdent(WideStringView AText)
{
    if (AText.empty()) return false;
    for (size_t i = 0; i < AText.size(); ++i) {
        const WideChar c = AText[i];
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        // A digit is refused only in first place: "Edit1" passes, "1Edit" fails at i = 0. Letters
        // outside ASCII fail anywhere.
        if (!(letter || (digit && i > 0))) return false;
    }
    return true;
}

static TFindGlobalComponent& GlobalFinder()
{
    // Built on first use, so a finder may be set during static initialisation of another source
    // file.
    static TFindGlobalComponent finder;
    return finder;
}

void SetFindGlobalComponent(TFindGlobalComponent AFinder) { GlobalFinder() = std::move(AFinder); }

TComponent* FindGlobalComponent(WideStringView AName)
{
    return GlobalFinder() ? GlobalFinder()(AName) : nullptr;
}

// ---------------------------------------------------------------- [SECTION] Collections

TCollectionItem::TCollectionItem(TCollection* ACollection) : FCollection(ACollection)
{
    FW_ASSERT(ACollection != nullptr);
    ACollection->FItems.push_back(this);
    // The handler runs before the derived item's constructor body, so it sees the new item in the
    // list but not yet its derived state.
    ACollection->Changed();
}

TCollectionItem::~TCollectionItem()
{
    // While the collection clears itself, it is iterating over FItems; erasing here would
    // invalidate that loop. Otherwise the item leaves the list before the handler is told.
    if (FCollection && !FCollection->FClearing) {
        auto& items = FCollection->FItems;
        items.erase(std::remove(items.begin(), items.end(), this), items.end());
        FCollection->Changed();
    }
}

int TCollectionItem::Index() const
{
    const auto& items = FCollection->FItems;
    return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int AValue)
{
    auto& items = FCollection->FItems;
    const int current = Index();
    // AValue is the final position, counted after the item has been taken out. Moving A to 2 in A
    // B C D gives B C D, then B C A D; 9 is capped to 3.
    AValue = std::max(0, std::min(AValue, static_cast<int>(items.size()) - 1));
    if (AValue == current) return;
    items.erase(items.begin() + current);
    items.insert(items.begin() + AValue, this);
    FCollection->Changed();
}

TCollection::TCollection(TPersistent* AOwner, TItemFactory AFactory) : FOwner(AOwner), FFactory(std::move(AFactory)) {}

TCollection::~TCollection()
{
    // Stays set, so no item touches the list and OnChange is not raised from a dying collection.
    FClearing = true;
    for (TCollectionItem* item : FItems) delete item;
}

void TCollection::Delete(int AIndex)
{
    FW_ASSERT(AIndex >= 0 && AIndex < Count());
    // The item's destructor takes it out of FItems and raises the change, so nothing is erased
    // here.
    delete FItems[static_cast<size_t>(AIndex)];
}

void TCollection::Clear()
{
    if (FItems.empty()) return;
    FClearing = true;
    for (TCollectionItem* item : FItems) delete item;
    FItems.clear();
    FClearing = false;
    Changed();
}

void TCollection::Assign(TPersistent* ASource)
{
    auto source = dynamic_cast<TCollection*>(ASource);
    if (!source) {
        TPersistent::Assign(ASource);
        return;
    }
    if (source == this) return; // clearing first would lose the items
    // With the handler set aside, Clear and each Add raise nothing, and the single Changed at the
    // end reports the whole copy. The handler is put back on failure too, before the exception
    // travels on.
    TNotifyEvent onChange = std::move(OnChange);
    OnChange = TNotifyEvent();
    try {
        Clear();
        for (TCollectionItem* item : source->FItems) Add()->Assign(item);
    } catch (...) {
        OnChange = std::move(onChange);
        throw;
    }
    OnChange = std::move(onChange);
    Changed();
}
