// actions.cpp - the image list, actions, their links and action lists.
//
// [SECTION] Image list
// [SECTION] Links
// [SECTION] Actions
// [SECTION] Action lists
// [SECTION] Registration

#include "framework/actions.h"

#include <algorithm>

// ---------------------------------------------------------------- [SECTION] Image list

TCustomImageList::TCustomImageList(TComponent* AOwner)
    : TComponent(AOwner), FPlatform(NewPlatformImageList(FWidth, FHeight))
{
}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::SetWidth(std::int32_t AValue)
{
    // An unchanged size returns before SizeChanged, because the reset there empties the list:
    // SetWidth(16) on a fresh list keeps its images, while SetWidth(24) drops them. Values below 1
    // are ignored and the old width stays.
    if (AValue == FWidth || AValue < 1) return;
    FWidth = AValue;
    SizeChanged();
}

void TCustomImageList::SetHeight(std::int32_t AValue)
{
    if (AValue == FHeight || AValue < 1) return;
    FHeight = AValue;
    SizeChanged();
}

// The platform list takes both dimensions at once, so changing width and then height resets it
// twice: 16 x 16 to 32 x 16 to 32 x 32. Set both before adding images.
void TCustomImageList::SizeChanged() { FPlatform->Reset(FWidth, FHeight); }

void TCustomImageList::Clear() { FPlatform->Reset(FWidth, FHeight); }

int TCustomImageList::AddMasked(const TBitmap& ABitmap, TColor AMaskColor)
{
    // A bitmap of the list's size adds one image at the end, so its index is the new count less
    // one: with 3 images present the count becomes 4 and the result is 3.
    if (!FPlatform->AddMasked(ABitmap, AMaskColor)) return -1;
    return FPlatform->Count() - 1;
}

// ---------------------------------------------------------------- [SECTION] Links

TBasicActionLink::TBasicActionLink(TObject* AClient)
{
    // Not virtual here: a subclass's constructor assigns its client itself.
    TBasicActionLink::AssignClient(AClient);
}

TBasicActionLink::~TBasicActionLink()
{
    // The action holds this link as a bare pointer, so the link must take itself out of that list
    // before it goes. If the action was destroyed first, its destructor has already set FAction to
    // nullptr and nothing is called.
    if (FAction) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::AssignClient(TObject*) {}

void TBasicActionLink::Change() { OnChange(FAction); }

void TBasicActionLink::SetAction(TBasicAction* AValue)
{
    // Setting the same action again must not unregister and register, which would move the link to
    // the end of the action's list.
    if (AValue == FAction) return;
    if (FAction) FAction->UnRegisterChanges(this);
    // UnRegisterChanges has already cleared FAction and RegisterChanges sets it again.
    FAction = AValue;
    if (FAction) FAction->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) { return FAction && FAction->Execute(AComponent); }

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

bool TBasicActionLink::IsOnExecuteLinked() { return true; }

void TBasicActionLink::SetOnExecute(const TNotifyEvent&) {}

// A dynamic_cast of nullptr gives nullptr, so a link without an action answers false, as does one
// whose action is only a TBasicAction or TContainedAction. The same holds for the three tests
// below.
bool TActionLink::IsCaptionLinked() { return dynamic_cast<TCustomAction*>(Action()) != nullptr; }
bool TActionLink::IsEnabledLinked() { return dynamic_cast<TCustomAction*>(Action()) != nullptr; }
bool TActionLink::IsHintLinked() { return dynamic_cast<TCustomAction*>(Action()) != nullptr; }
bool TActionLink::IsVisibleLinked() { return dynamic_cast<TCustomAction*>(Action()) != nullptr; }

bool TActionLink::DoShowHint(WideString& AHintStr)
{
    // Without a TCustomAction there is no OnHint to ask, so the text stays as it is and the hint
    // is shown.
    if (auto* action = dynamic_cast<TCustomAction*>(Action())) return action->DoHint(AHintStr);
    return true;
}

// ---------------------------------------------------------------- [SECTION] Actions

TBasicAction::TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

TBasicAction::~TBasicAction()
{
    // FAction is cleared directly, since UnRegisterChanges would erase from FClients while this
    // loop walks it. A link destroyed later finds nullptr and leaves this action alone.
    for (TBasicActionLink* link : FClients) link->FAction = nullptr;
    FClients.clear();
}

bool TBasicAction::Execute(TComponent* AComponent)
{
    if (!OnExecute) return false;
    OnExecute(AComponent ? static_cast<TObject*>(AComponent) : this);
    return true;
}

bool TBasicAction::Update()
{
    if (!OnUpdate) return false;
    OnUpdate(this);
    return true;
}

// The links get the new handler while OnExecute still holds the old one, so a link can compare its
// client's handler with the old value in IsOnExecuteLinked. Storing first would make that
// comparison fail. There is no test for an equal handler: every call goes to the links and ends in
// Change.
void TBasicAction::SetOnExecute(const TNotifyEvent& AValue)
{
    // A copy: a link's setter may add or drop links.
    const std::vector<TBasicActionLink*> links = FClients;
    for (TBasicActionLink* link : links)
        if (HasLink(link)) link->SetOnExecute(AValue);
    OnExecute = AValue;
    Change();
}

void TBasicAction::RegisterChanges(TBasicActionLink* ALink)
{
    // A link listed twice would hear of each change twice, and UnRegisterChanges would remove just
    // one of the entries. Leaving an earlier action is not done here; SetAction does it before
    // calling.
    if (HasLink(ALink)) return;
    ALink->FAction = this;
    FClients.push_back(ALink);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* ALink)
{
    const auto it = std::find(FClients.begin(), FClients.end(), ALink);
    // A link that is not in this list keeps its FAction, so unregistering from the wrong action
    // does not detach it from the right one.
    if (it == FClients.end()) return;
    FClients.erase(it);
    ALink->FAction = nullptr;
}

bool TBasicAction::HasLink(TBasicActionLink* ALink) const
{
    // Compares addresses without touching the link, so it may be asked about a link that has been
    // destroyed since the caller copied the list.
    return std::find(FClients.begin(), FClients.end(), ALink) != FClients.end();
}

void TBasicAction::Change()
{
    // Works on a copy because a handler may register or unregister links, which would invalidate
    // iterators into FClients. A link added meanwhile is not told in this round.
    const std::vector<TBasicActionLink*> links = FClients;
    for (TBasicActionLink* link : links) {
        // A handler may have let go of a later link meanwhile.
        if (HasLink(link)) link->Change();
    }
}

TContainedAction::TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}

// Runs before the base destructor clears the links, and takes the action out of the list so that
// no dangling pointer stays in FActions.
TContainedAction::~TContainedAction() { SetActionList(nullptr); }

void TContainedAction::SetActionList(TCustomActionList* AValue)
{
    // Joining the same list again is a no-op, which keeps the action's place; leaving and joining
    // would put it at the end. For nullptr, RemoveAction alone does the work, as it also clears
    // FActionList.
    if (AValue == FActionList) return;
    if (FActionList) FActionList->RemoveAction(this);
    if (AValue) AValue->AddAction(this);
}

void TContainedAction::SetCategory(const WideString& AValue)
{
    if (AValue == FCategory) return;
    FCategory = AValue;
    Change();
}

int TContainedAction::Index() const
{
    if (!FActionList) return -1;
    const auto& list = FActionList->FActions;
    // AddAction and RemoveAction keep FActionList and the list's FActions in step, so an action
    // with a list is found in it. The search is linear.
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

void TContainedAction::SetParentComponent(TComponent* AValue)
{
    // A parent that is no action list, or nullptr, is ignored and the action keeps the list it
    // has.
    if (auto* list = dynamic_cast<TCustomActionList*>(AValue)) SetActionList(list);
}

TCustomAction::TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

// The order matters: AField keeps the old value while the setters run, so a link can still tell
// whether its client follows the action. When the caption goes from "Open" to "Load", a client
// showing "Open" still matches and can take "Load", while one renamed to "Browse" does not. The
// field is stored before Change, so OnChange handlers read the new value.
template <class V, class S>
void TCustomAction::SetLinked(V& AField, const V& AValue, S ALinkSetter)
{
    if (AValue == AField) return;
    // A copy: a client's setter may drop its link, or another.
    const std::vector<TBasicActionLink*> links = FClients;
    for (TBasicActionLink* link : links) {
        if (!HasLink(link)) continue;
        // Calling through the member pointer is still a virtual call, so the override in a
        // client's link runs. The Is...Linked test is left to that override. Links that are not
        // TActionLinks are skipped here and hear only Change.
        if (auto* actionLink = dynamic_cast<TActionLink*>(link)) (actionLink->*ALinkSetter)(AValue);
    }
    AField = AValue;
    Change();
}

void TCustomAction::SetCaption(const WideString& AValue) { SetLinked(FCaption, AValue, &TActionLink::SetCaption); }

void TCustomAction::SetEnabled(bool AValue) { SetLinked(FEnabled, AValue, &TActionLink::SetEnabled); }

void TCustomAction::SetHint(const WideString& AValue) { SetLinked(FHint, AValue, &TActionLink::SetHint); }

void TCustomAction::SetVisible(bool AValue) { SetLinked(FVisible, AValue, &TActionLink::SetVisible); }

void TCustomAction::SetImageIndex(std::int32_t AValue)
{
    // TActionLink has no setter for the image index, so links learn of a new one through Change
    // alone.
    if (AValue == FImageIndex) return;
    FImageIndex = AValue;
    Change();
}

bool TCustomAction::DoHint(WideString& AHintStr)
{
    bool show = true;
    if (OnHint) OnHint(AHintStr, show);
    return show;
}

// ---------------------------------------------------------------- [SECTION] Action lists

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomActionList::~TCustomActionList()
{
    while (!FActions.empty()) FActions.back()->SetActionList(nullptr);
    // Withdraws the free notification, so that an image list freed later does not notify a
    // destroyed action list.
    SetImages(nullptr);
}

void TCustomActionList::SetImages(TCustomImageList* AValue)
{
    if (AValue == FImages) return;
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = AValue;
    if (FImages) FImages->FreeNotification(this);
}

void TCustomActionList::AddAction(TContainedAction* AAction)
{
    // There is no check for duplicates: SetActionList calls this only after the action has left
    // its old list.
    FActions.push_back(AAction);
    AAction->FActionList = this;
}

void TCustomActionList::RemoveAction(TContainedAction* AAction)
{
    const auto it = std::find(FActions.begin(), FActions.end(), AAction);
    if (it != FActions.end()) FActions.erase(it);
    AAction->FActionList = nullptr;
}

void TCustomActionList::GetChildren(const TGetChildProc& AProc, TComponent* ARoot)
{
    // Actions of another owner are passed over even though they sit in this list; the rest go out
    // in list order.
    for (TContainedAction* action : FActions)
        if (action->Owner() == ARoot) AProc(action);
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation AOperation)
{
    TComponent::Notification(AComponent, AOperation);
    // The image list is on its way out, so the pointer is just dropped; SetImages would call
    // RemoveFreeNotification on it.
    if (AOperation == TOperation::opRemove && AComponent == FImages) FImages = nullptr;
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterFrameworkActions(TClassRegistry& ARegistry)
{
    {
        auto c = ARegistry.AddClass<TCustomImageList, TComponent>(u"TCustomImageList");
        // The defaults here and below must equal the initial values of the members in the header.
        // A value equal to its default is not written, so a reader would otherwise start from a
        // different one.
        c.Property(u"Width", &TCustomImageList::Width, &TCustomImageList::SetWidth).Default(std::int32_t(16));
        c.Property(u"Height", &TCustomImageList::Height, &TCustomImageList::SetHeight).Default(std::int32_t(16));
    }
    ARegistry.AddClass<TBasicAction, TComponent>(u"TBasicAction");
    ARegistry.AddClass<TContainedAction, TBasicAction>(u"TContainedAction");
    ARegistry.AddClass<TCustomAction, TContainedAction>(u"TCustomAction");
    {
        auto c = ARegistry.AddClass<TAction, TCustomAction>(u"TAction");
        c.Property(u"Caption", &TAction::Caption, &TAction::SetCaption);
        c.Property(u"Category", &TAction::Category, &TAction::SetCategory);
        c.Property(u"Enabled", &TAction::Enabled, &TAction::SetEnabled).Default(true);
        c.Property(u"Hint", &TAction::Hint, &TAction::SetHint);
        c.Property(u"ImageIndex", &TAction::ImageIndex, &TAction::SetImageIndex).Default(std::int32_t(-1));
        c.Property(u"Visible", &TAction::Visible, &TAction::SetVisible).Default(true);
        // The fields are declared by the base; the builder takes them as
        // members of the class it registers.
        c.Event(u"OnExecute", static_cast<TNotifyEvent TAction::*>(&TAction::OnExecute), &TAction::SetOnExecute);
        // OnUpdate is set directly, as no link takes it over; OnExecute above goes through
        // SetOnExecute so that the links follow.
        c.Event(u"OnUpdate", static_cast<TNotifyEvent TAction::*>(&TAction::OnUpdate));
    }
    ARegistry.AddClass<TCustomActionList, TComponent>(u"TCustomActionList");
    {
        auto c = ARegistry.AddClass<TActionList, TCustomActionList>(u"TActionList");
        c.Property(u"Images", &TActionList::Images, &TActionList::SetImages);
    }
}
