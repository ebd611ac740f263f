// zf_scene_popup.cpp - the platform-free side of popups: placement, opening
// and closing, the modal loop, the message popup and registration. The
// popup window's messages are in zf_scene_popup_win.cpp.
//
// [SECTION] Placement
// [SECTION] The popup window
// [SECTION] The popup
// [SECTION] The message popup
// [SECTION] Registration

#include "gui/core/zf_scene_popup.h"

#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_scene_host.h"
#include "gui/core/zf_scene_internal.h"
#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_scene_style.h"
#include "gui/core/zf_utils.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// ---------------------------------------------------------------- [SECTION] Placement

const TEnumInfo& TzfPlacementInfo()
{
    using P = TzfPlacement;
    static const TEnumInfo info = TEnumInfo::Of<P>(u"TzfPlacement",
        { FW_ENUM_ENTRY(P, zfPlacementBottom), FW_ENUM_ENTRY(P, zfPlacementTop), FW_ENUM_ENTRY(P, zfPlacementLeft),
            FW_ENUM_ENTRY(P, zfPlacementRight), FW_ENUM_ENTRY(P, zfPlacementCenter),
            FW_ENUM_ENTRY(P, zfPlacementAbsolute), FW_ENUM_ENTRY(P, zfPlacementMouse) });
    return info;
}

TzfPoint zfPlacementPoint(TzfPlacement APlacement, bool AUseRect, const TzfRect& R, float ATargetWidth,
                          float ATargetHeight, float W, float Hp, float H, float V)
{
    switch (APlacement) {
    case TzfPlacement::zfPlacementBottom:
        return AUseRect ? zfPoint(R.left + H, R.bottom + V) : zfPoint(H, ATargetHeight + V);
    case TzfPlacement::zfPlacementTop:
        return AUseRect ? zfPoint(R.left + H, R.top - Hp - V) : zfPoint(H, -Hp - V);
    case TzfPlacement::zfPlacementLeft:
        return AUseRect ? zfPoint(R.left - W - H, R.top + V) : zfPoint(-W - H, V);
    case TzfPlacement::zfPlacementRight:
        return AUseRect ? zfPoint(R.right + H, R.top + V) : zfPoint(ATargetWidth + H, V);
    case TzfPlacement::zfPlacementCenter:
        return AUseRect ? zfPoint(R.left + (R.right - R.left - W) / 2 + H, R.top + (R.bottom - R.top - Hp) / 2 + V)
                        : zfPoint((ATargetWidth - W) / 2 + H, (ATargetHeight - Hp) / 2 + V);
    case TzfPlacement::zfPlacementAbsolute:
    case TzfPlacement::zfPlacementMouse: break;
    }
    return zfPoint(0, 0);
}

// ---------------------------------------------------------------- [SECTION] The popup window

TzfPopupForm::TzfPopupForm(TComponent* AOwner) : TCustomForm(AOwner)
{
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetFormStyle(TFormStyle::fsStayOnTop);
}

TzfPopupForm::~TzfPopupForm() { SetOwnerForm(nullptr); }

void TzfPopupForm::Notification(TComponent* AComponent, TOperation AOperation)
{
    TCustomForm::Notification(AComponent, AOperation);
    if (AOperation == TOperation::opRemove && AComponent == FOwnerForm) FOwnerForm = nullptr;
}

void TzfPopupForm::DoClose(TCloseAction& AAction)
{
    TCustomForm::DoClose(AAction);
    AAction = TCloseAction::caFree;
    FSelfClosing = true;
    if (FPopup) FPopup->ClosePopup();
}

TCustomForm* TzfPopupForm::DialogOwner() { return FOwnerForm ? FOwnerForm->DialogOwner() : nullptr; }

void TzfPopupForm::Activated(bool AActive)
{
    if (AActive) {
        KeepOwnerActive();
        return;
    }
    // Told inside whatever handler runs now, perhaps a peek of the popup's
    // own scene: the close comes later, once that handler is done.
    if (FPopup && !FPopup->StaysOpen()) CloseLater();
}

// ---------------------------------------------------------------- [SECTION] The popup

namespace {

// The popups open now, each with the scene it came from.
std::vector<std::pair<TzfPopup*, IzfScene*>>& OpenPopups()
{
    static std::vector<std::pair<TzfPopup*, IzfScene*>> popups;
    return popups;
}

void ForgetOpen(TzfPopup* APopup)
{
    auto& popups = OpenPopups();
    popups.erase(std::remove_if(popups.begin(), popups.end(), [&](const auto& AEntry) { return AEntry.first == APopup; }),
        popups.end());
}

} // namespace

// Moves a link of AHolder's to AValue: the old component no longer tells
// AHolder when it goes, the new one does.
template <class T>
static void Relink(TComponent* AHolder, T*& ALink, T* AValue)
{
    if (AValue == ALink) return;
    if (ALink) ALink->RemoveFreeNotification(AHolder);
    ALink = AValue;
    if (ALink) ALink->FreeNotification(AHolder);
}

bool zfNonStayingPopupOpen()
{
    const auto& popups = OpenPopups();
    return std::any_of(popups.begin(), popups.end(), [](const auto& AEntry) { return !AEntry.first->StaysOpen(); });
}

bool zfQuestionAskedFrom(TzfPopup& APopup)
{
    TzfPopupForm* form = APopup.PopupForm();
    return form && form->HandleAllocated() && TModalQuestion::AskedFrom(form->Handle());
}

void zfClosePopupsFrom(IzfScene* AScene)
{
    if (!AScene) return;
    for (const auto& [popup, scene] : OpenPopups())
        if (scene == AScene && !popup->StaysOpen() && popup->PopupForm()) zfClosePopupLater(*popup->PopupForm());
}

void zfClosePopupsUnseen()
{
    // Only asked here, closed later: this runs inside the setter or the
    // window change that hid or disabled the anchor, and a close plays the
    // popup's closing animation with messages going on, which would run
    // the program's code in the middle of that change. Messages posted
    // after it (keys, clicks) find the popup closed.
    // A question asked from a popup disables the root it is asked over,
    // perhaps the popup's anchor: the popup stays while the question shows.
    for (const auto& [popup, scene] : OpenPopups())
        if (!popup->StaysOpen() && popup->PopupForm() && !zfQuestionAskedFrom(*popup) && popup->AnchorLeft())
            zfClosePopupLater(*popup->PopupForm());
}

bool zfPopupOpenFrom(TzfPopup& AOuter)
{
    IzfScene* scene = AOuter.PopupScene();
    if (!scene) return false;
    if (zfQuestionAskedFrom(AOuter)) return true;
    const auto& popups = OpenPopups();
    return std::any_of(popups.begin(), popups.end(), [&](const auto& AEntry) { return AEntry.second == scene; });
}

// The open popup whose own scene AScene is: the popup a popup was opened
// from, when it was opened from inside one.
static TzfPopup* PopupOfScene(IzfScene* AScene)
{
    if (!AScene) return nullptr;
    for (const auto& [popup, scene] : OpenPopups())
        if (static_cast<IzfScene*>(popup->PopupScene()) == AScene) return popup;
    return nullptr;
}

TzfPopup::TzfPopup(TComponent* AOwner)
    : TzfControl(AOwner), FPlacementRectangle(std::make_unique<TzfBounds>(zfRect(0, 0, 0, 0)))
{
    SetVisible(false);
}

TzfPopup::~TzfPopup()
{
    SetState(csDestroying, true);
    ClosePopup();
    ForgetOpen(this);
    SetSavedParent(nullptr);
    SetSavedSceneComponent(nullptr);
    Relink(this, FRootSceneComponent, static_cast<TComponent*>(nullptr));
    Relink(this, FOuter, static_cast<TzfPopup*>(nullptr));
    SetPlacementTarget(nullptr);
    SetStyle(nullptr);
}

bool TzfPopup::DesignTime()
{
    IzfScene* scene = GetScene();
    return scene && scene->GetDesignTime();
}

void TzfPopup::SetIsOpen(bool AValue)
{
    if (AValue == FIsOpen) return;
    if (DesignTime()) {
        FIsOpen = false;
        return;
    }
    FIsOpen = AValue;
    if (AValue) Popup();
    else ClosePopup();
}

void TzfPopup::SetPlacementTarget(TzfVisualObject* AValue) { Relink(this, FPlacementTarget, AValue); }

void TzfPopup::SetStyle(TzfResources* AValue) { Relink(this, FStyle, AValue); }

void TzfPopup::SetSavedParent(TzfObject* AValue) { Relink(this, FSavedParent, AValue); }

void TzfPopup::SetSavedSceneComponent(TComponent* AValue) { Relink(this, FSavedSceneComponent, AValue); }

void TzfPopupForm::SetOwnerForm(TCustomForm* AValue) { Relink(this, FOwnerForm, AValue); }

void TzfPopup::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfControl::Notification(AComponent, AOperation);
    if (AOperation != TOperation::opRemove) return;
    if (AComponent == FSavedSceneComponent) {
        FSavedSceneComponent = nullptr;
        FSavedScene = nullptr;
        FSavedParent = nullptr;
    }
    if (AComponent == FSavedParent) FSavedParent = nullptr;
    if (AComponent == FRootSceneComponent) {
        FRootSceneComponent = nullptr;
        FRootScene = nullptr;
    }
    if (AComponent == FOuter) FOuter = nullptr;
    if (AComponent == FPlacementTarget) FPlacementTarget = nullptr;
    if (AComponent == FStyle) FStyle = nullptr;
    if (AComponent == FSavedFocused) FSavedFocused = nullptr;
    if (AComponent == FFollowTimer) FFollowTimer = nullptr;
    if (AComponent == FPopupForm) {
        // The window went without the popup closing it (its owner freed it):
        // the popup is no longer open.
        FPopupForm = nullptr;
        FPopupScene = nullptr;
        FIsOpen = false;
    }
}

TzfVisualObject* TzfPopup::Target()
{
    if (FPlacementTarget) return FPlacementTarget;
    // While open the popup is the root of its own scene: the parent it came
    // from is the one it stays next to.
    TzfObject* parent = FSavedParent ? FSavedParent : Parent();
    return parent ? parent->GetVisual() : nullptr;
}

TzfVisualObject* TzfPopup::Anchor()
{
    if (FPlacement == TzfPlacement::zfPlacementAbsolute || FPlacement == TzfPlacement::zfPlacementMouse) return nullptr;
    return Target();
}

bool TzfPopup::AnchorLeft()
{
    TzfVisualObject* anchor = Anchor();
    const bool usable = anchor && zfTakesInput(*anchor);
    const bool left = FAnchorUsable && !usable;
    FAnchorUsable = usable;
    return left;
}

void TzfPopup::ApplyPlacement()
{
    if (!FPopupForm) return;
    const float H = FHorizontalOffset, V = FVerticalOffset;
    const TzfRect R = FPlacementRectangle->GetRect();
    std::int32_t left = FPopupForm->Left(), top = FPopupForm->Top();
    switch (FPlacement) {
    case TzfPlacement::zfPlacementAbsolute:
        left = static_cast<std::int32_t>(zfRound(R.left));
        top = static_cast<std::int32_t>(zfRound(R.top));
        break;
    case TzfPlacement::zfPlacementMouse: {
        const TzfPoint cursor = zfPopupCursorPos();
        left = static_cast<std::int32_t>(zfRound(cursor.x + H));
        top = static_cast<std::int32_t>(zfRound(cursor.y + V));
        break;
    }
    default:
        if (TzfVisualObject* target = Target()) {
            TzfPoint p = zfPlacementPoint(FPlacement, !FPlacementRectangle->Empty(), R, target->Width(),
                target->Height(), Width(), Height(), H, V);
            p = target->LocalToAbsolute(p);
            p = zfPoint(std::trunc(p.x), std::trunc(p.y));
            IzfScene* scene = target->GetScene();
            if (!scene) scene = GetScene();
            if (scene) p = scene->LocalToScreen(p);
            left = static_cast<std::int32_t>(zfRound(p.x));
            top = static_cast<std::int32_t>(zfRound(p.y));
        } else {
            const TzfPoint p = zfPlacementPoint(FPlacement, true, R, 0, 0, Width(), Height(), H, V);
            left = static_cast<std::int32_t>(std::trunc(p.x));
            top = static_cast<std::int32_t>(std::trunc(p.y));
        }
        break;
    }
    if (left != FPopupForm->Left() || top != FPopupForm->Top())
        FPopupForm->SetBounds(left, top, FPopupForm->Width(), FPopupForm->Height());
}

void TzfPopup::Popup()
{
    if (FClosing) {
        FIsOpen = false;
        return;
    }
    if (FPopupForm) {
        ClosePopup();
        return;
    }
    auto* form = new TzfPopupForm(nullptr);
    FPopupForm = form;
    form->FreeNotification(this);
    TCustomForm* ownerForm = dynamic_cast<TCustomForm*>(Owner());
    IzfScene* scene = GetScene();
    if (TComponent* host = scene ? scene->GetComponent() : nullptr)
        if (auto* hostForm = dynamic_cast<TCustomForm*>(host->Owner())) ownerForm = hostForm;
    form->SetOwnerForm(ownerForm);

    const TzfMatrix m = GetAbsoluteMatrix();
    form->SetBounds(form->Left(), form->Top(), static_cast<std::int32_t>(zfRound(Width() * m.m11)),
        static_cast<std::int32_t>(zfRound(Height() * m.m22)));
    Scale()->SetPoint(zfPoint(m.m11, m.m22));
    ApplyPlacement();
    form->SetPopup(this);
    form->SetSelfClosing(false);

    auto* popupScene = new TzfScene(form);
    FPopupScene = popupScene;
    popupScene->SetTransparency(true);
    popupScene->SetStyle(FStyle ? FStyle : (scene ? scene->GetStyle() : nullptr));
    popupScene->SetBounds(0, 0, static_cast<std::int32_t>(zfRound(Width())),
        static_cast<std::int32_t>(zfRound(Height())));
    popupScene->SetAlign(TAlign::alClient);
    popupScene->SetParent(form);

    SetVisible(true);
    SetSavedParent(Parent());
    FSavedIndex = GetIndex();
    FSavedScene = scene;
    SetSavedSceneComponent(scene ? scene->GetComponent() : nullptr);
    TzfPopup* outer = PopupOfScene(scene);
    Relink(this, FOuter, outer);
    FRootScene = outer ? outer->FRootScene : scene;
    Relink(this, FRootSceneComponent, outer ? outer->FRootSceneComponent : FSavedSceneComponent);
    TzfVisualObject* focused = scene ? scene->GetFocused() : nullptr;
    Relink(this, FSavedFocused, focused == this ? nullptr : focused);
    if (Parent()) Parent()->RemoveObject(this);
    popupScene->AddObject(this);

    // The style is looked up again in the popup's own scene and sheet.
    SetResource(Resource());
    form->SetVisible(true);
    popupScene->SetFocus();

    TLiveness alive(this);
    FIsOpen = true;
    FAnchorUsable = false;
    (void)AnchorLeft();
    OpenPopups().emplace_back(this, scene);
    zfWatchWindowsAsNeeded();
    ApplyTriggerEffect(this, "IsOpen");
    StartTriggerAnimation(this, "IsOpen");
    if (!alive.Alive() || !FPopupForm) return;
    if (FDragWithParent && FStaysOpen) {
        FFollowTimer = new TzfTimer(this);
        FFollowTimer->SetInterval(10);
        FFollowTimer->SetOnTimer(TNotifyEvent([this](TObject* S) { FollowTick(S); }));
    }
}

void TzfPopup::FollowTick(TObject*) { ApplyPlacement(); }

// The host of AScene when it can take the keyboard now: its window made,
// not on its way out with its form, shown and enabled with its form (a
// closing popup's window is disabled).
static TWinControl* KeyboardHost(IzfScene* AScene)
{
    auto* host = dynamic_cast<TWinControl*>(AScene ? AScene->GetComponent() : nullptr);
    if (!host || !host->HandleAllocated() || host->HasState(csDestroying)
        || (host->Owner() && host->Owner()->HasState(csDestroying)) || !zfSceneTakesInput(AScene))
        return nullptr;
    return host;
}

void TzfPopup::GiveKeyboardToChain()
{
    TWinControl* host = KeyboardHost(FSavedScene);
    for (TzfPopup* outer = FOuter; !host && outer; outer = outer->FOuter) host = KeyboardHost(outer->FPopupScene);
    if (!host) host = KeyboardHost(FRootScene);
    if (host) host->SetFocus();
}

void TzfPopup::ClosePopup()
{
    if (FClosing || !FPopupForm) return;
    delete FFollowTimer;
    FFollowTimer = nullptr;
    FClosing = true;
    FIsOpen = false;
    ForgetOpen(this);
    zfWatchWindowsAsNeeded();
    // The popup a popup opened from inside this one was opened from.
    IzfScene* const openedFrom = FSavedScene;
    // From here on the popup takes no input: a key or a click that reaches
    // it while its closing animation plays would still choose in a list
    // that is going. Its keyboard goes back to the chain it was opened from
    // when its window holds it (a choice, Escape, the popup freed with its
    // combo box); a popup closed because the user went to another window
    // leaves the keyboard there. Moving the keyboard runs the windows'
    // focus handlers, which may end the popup.
    TLiveness alive(this);
    if (FPopupForm->HoldsKeyboard()) {
        GiveKeyboardToChain();
        if (!alive.Alive()) return;
    }
    if (FPopupForm) FPopupForm->StopInput();
    if (!Destroying()) {
        ApplyTriggerEffect(this, "IsOpen");
        // Messages go on while the closing animations play: anything may
        // happen meanwhile, the popup's own end included.
        StartTriggerAnimationWait(this, "IsOpen");
        if (!alive.Alive()) return;
    }
    SetVisible(false);
    if (FPopupScene) FPopupScene->RemoveObject(this);
    if (!Destroying() && FSavedParent) {
        // Back in its own place among the parent's children, so opening and
        // closing leave the parent's order as it was.
        FSavedParent->AddObject(this);
        if (FSavedIndex >= 0 && Parent() == FSavedParent) SetIndex(FSavedIndex);
    } else if (!Parent()) {
        SetNewScene(FSavedScene);
    }
    // The focus goes back where it was, when that object is still there
    // and can still be seen and used (a drop-down closes because its combo
    // box was hidden or disabled).
    if (!Destroying() && FSavedFocused && FSavedScene && FSavedFocused->GetScene() == FSavedScene
        && FSavedFocused->CheckParentVisible() && FSavedFocused->GetAbsoluteEnabled())
        FSavedFocused->SetFocus();
    Relink(this, FSavedFocused, static_cast<TzfVisualObject*>(nullptr));

    TzfPopupForm* form = FPopupForm;
    FPopupForm = nullptr;
    FPopupScene = nullptr;
    if (form) {
        form->RemoveFreeNotification(this);
        form->SetPopup(nullptr);
        // A window that closed itself frees itself; any other goes once the
        // messages now waiting are handled: the close may come from a
        // handler of the window or of its scene (a choice in the list, a
        // key, the focus lost), which must not find itself freed on return.
        if (!form->SelfClosing()) {
            if (Destroying()) {
                delete form;
            } else {
                form->SetVisible(false);
                form->Release();
            }
        }
    }
    FClosing = false;
    SetSavedParent(nullptr);
    // Closed by code, or after the popups it was opened from began to
    // close (a chain closed at its outer end, one of it freed), the window
    // that held the keyboard is gone and the nearer ones could not take it
    // when it went: keys would go nowhere until the user clicked.
    if (!Destroying() && zfKeyboardLost()) {
        GiveKeyboardToChain();
        if (!alive.Alive()) return;
    }
    // Opened from inside another popup that does not stay open, this one
    // held that popup open while it was; that popup now stays only if the
    // activation came back to it (a choice here gives it its keyboard
    // back), and closes when the user went elsewhere.
    if (TzfPopup* outer = PopupOfScene(openedFrom); outer && !outer->StaysOpen() && outer->PopupForm())
        outer->PopupForm()->CheckActivationLater();
}

TModalResult TzfPopup::PopupModal()
{
    if (FClosing) {
        FIsOpen = false;
        return mrNone;
    }
    if (FPopupForm) {
        if (FModalLoop) {
            FModalResult = mrCancel;
            FLeaveModalLoop = true;
        } else {
            ClosePopup();
        }
        return mrNone;
    }
    SetStaysOpen(true);
    Popup();
    FModalResult = mrNone;
    FModalLoop = true;
    FLeaveModalLoop = false;
    TLiveness alive(this);
    do {
        Application->HandleMessage();
        if (!alive.Alive()) return mrCancel;
        if (Application->Terminated()) {
            FModalResult = mrCancel;
            if (FPopupForm) FPopupForm->SetModalResult(mrCancel);
        }
        ApplyPlacement();
        if (FPopupForm) {
            if (FPopupForm->ModalResult() != mrNone) FModalResult = FPopupForm->ModalResult();
        } else if (FModalResult == mrNone) {
            // Closed by other means (its window closed or destroyed, the
            // focus lost): nothing is left to set a result, so the loop
            // ends as cancelled instead of waiting for ever.
            FModalResult = mrCancel;
        }
    } while (FModalResult == mrNone && !FLeaveModalLoop);
    FModalLoop = false;
    ClosePopup();
    return FModalResult;
}

void TzfPopup::KillFocus()
{
    TLiveness alive(this);
    TzfControl::KillFocus();
    if (alive.Alive()) ClosePopup();
}

void TzfPopup::Paint()
{
    TzfCanvas* canvas = GetCanvas();
    if (canvas && DesignTime() && zfShowsDesignFrame(*this)) zfDrawDesignFrame(*this, *canvas);
}

// ---------------------------------------------------------------- [SECTION] The message popup

const TEnumInfo& TzfMessageTypeInfo()
{
    using T = TzfMessageType;
    static const TEnumInfo info = TEnumInfo::Of<T>(u"TzfMessageType",
        { FW_ENUM_ENTRY(T, zfMessageWarning), FW_ENUM_ENTRY(T, zfMessageError), FW_ENUM_ENTRY(T, zfMessageInformation),
            FW_ENUM_ENTRY(T, zfMessageConfirmation), FW_ENUM_ENTRY(T, zfMessageCustom) });
    return info;
}

const TEnumInfo& TzfMessageButtonInfo()
{
    using B = TzfMessageButton;
    static const TEnumInfo info = TEnumInfo::Of<B>(u"TzfMessageButton",
        { FW_ENUM_ENTRY(B, zfButtonYes), FW_ENUM_ENTRY(B, zfButtonNo), FW_ENUM_ENTRY(B, zfButtonOK),
            FW_ENUM_ENTRY(B, zfButtonCancel), FW_ENUM_ENTRY(B, zfButtonAbort), FW_ENUM_ENTRY(B, zfButtonRetry),
            FW_ENUM_ENTRY(B, zfButtonIgnore), FW_ENUM_ENTRY(B, zfButtonAll), FW_ENUM_ENTRY(B, zfButtonNoToAll),
            FW_ENUM_ENTRY(B, zfButtonYesToAll), FW_ENUM_ENTRY(B, zfButtonHelp) });
    return info;
}

namespace {

struct TMessageButtonText {
    const char16_t* Caption;
    TModalResult Result;
};
// By ordinal of TzfMessageButton.
constexpr TMessageButtonText kMessageButtons[kzfMessageButtonCount] = {
    { u"Yes", 6 }, { u"No", 7 }, { u"OK", 1 }, { u"Cancel", 2 }, { u"Abort", 3 }, { u"Retry", 4 },
    { u"Ignore", 5 }, { u"All", 8 }, { u"NoToAll", 9 }, { u"YesToAll", 10 }, { u"Help", 0 },
};

} // namespace

const WideString& zfMessageButtonCaption(TzfMessageButton AButton)
{
    static const WideString captions[kzfMessageButtonCount] = { kMessageButtons[0].Caption,
        kMessageButtons[1].Caption, kMessageButtons[2].Caption, kMessageButtons[3].Caption,
        kMessageButtons[4].Caption, kMessageButtons[5].Caption, kMessageButtons[6].Caption,
        kMessageButtons[7].Caption, kMessageButtons[8].Caption, kMessageButtons[9].Caption,
        kMessageButtons[10].Caption };
    return captions[static_cast<int>(AButton)];
}

TModalResult zfMessageButtonResult(TzfMessageButton AButton) { return kMessageButtons[static_cast<int>(AButton)].Result; }

// The first of the three choices, in order; the last one whether in the set
// or not, so the result says whether it is there.
static bool ChooseButton(TzfMessageButtons AButtons, TzfMessageButton AFirst, TzfMessageButton ASecond,
                         TzfMessageButton AThird, TzfMessageButton& AButton)
{
    AButton = AButtons.Contains(AFirst) ? AFirst : AButtons.Contains(ASecond) ? ASecond : AThird;
    return AButtons.Contains(AButton);
}

bool zfDefaultMessageButton(TzfMessageButtons AButtons, TzfMessageButton& AButton)
{
    using B = TzfMessageButton;
    return ChooseButton(AButtons, B::zfButtonOK, B::zfButtonYes, B::zfButtonRetry, AButton);
}

bool zfCancelMessageButton(TzfMessageButtons AButtons, TzfMessageButton& AButton)
{
    using B = TzfMessageButton;
    return ChooseButton(AButtons, B::zfButtonCancel, B::zfButtonNo, B::zfButtonOK, AButton);
}

TzfMessagePopup::TzfMessagePopup(TComponent* AOwner) : TzfPopup(AOwner)
{
    SetStaysOpen(true);
    SetDragWithParent(true);
}

void TzfMessagePopup::ApplyPlacement()
{
    const float W = Width();
    if (TzfVisualObject* target = PlacementTarget()) {
        SetHorizontalOffset((target->Width() - W) / 2);
    } else if (auto* form = dynamic_cast<TCustomForm*>(Owner())) {
        const TPoint origin = form->ClientToScreen(TPoint { 0, 0 });
        const auto x = static_cast<float>(origin.X), y = static_cast<float>(origin.Y);
        PlacementRectangle()->SetRect(zfRect(x, y, x + W, y));
        SetHorizontalOffset((static_cast<float>(form->Width()) - W) / 2);
    }
    TzfPopup::ApplyPlacement();
}

// A scene held while a message popup shows: its root disabled, and on
// every way out the root's Enabled given back, then the keyboard: the
// focus to the object that had it, when it can still take it, then the
// platform's keyboard to the window that had it (or, gone meanwhile, to
// the scene's own window). Without that nothing would hold the keyboard
// after the popup: disabling the root took the focus from its object, and
// the popup's window, hidden, hands the activation to no window. Nothing
// for a scene without a visual root; nothing is touched of a root or
// object freed meanwhile.
class TModalScene {
public:
    explicit TModalScene(IzfScene* AScene)
        : FScene(AScene), FSceneAlive(AScene ? AScene->GetComponent() : nullptr),
          FRoot(AScene && AScene->GetRoot() ? AScene->GetRoot()->GetVisual() : nullptr), FAlive(FRoot),
          FFocused(AScene ? AScene->GetFocused() : nullptr), FFocusedAlive(FFocused),
          FKeyboard(zfKeyboardWindow())
    {
        if (!FRoot) return;
        FWasEnabled = FRoot->Enabled();
        FRoot->SetEnabled(false);
    }
    ~TModalScene()
    {
        if (!FRoot) return;
        if (FAlive.Alive()) FRoot->SetEnabled(FWasEnabled);
        if (!FSceneAlive.Alive()) return;
        if (FFocused && FFocusedAlive.Alive() && FFocused->GetScene() == FScene && FFocused->CheckParentVisible()
            && FFocused->GetAbsoluteEnabled())
            FFocused->SetFocus();
        if (FSceneAlive.Alive()) zfGiveKeyboardBack(FKeyboard, FScene);
    }
    TModalScene(const TModalScene&) = delete;
    TModalScene& operator=(const TModalScene&) = delete;

private:
    IzfScene* FScene;
    TLiveness FSceneAlive;
    TzfVisualObject* FRoot;
    TLiveness FAlive;
    TzfVisualObject* FFocused;
    TLiveness FFocusedAlive;
    void* FKeyboard;
    bool FWasEnabled = true;
};

TModalResult TzfMessagePopup::PopupModal()
{
    TModalScene held(GetScene());
    return TzfPopup::PopupModal();
}

namespace {

// A visual object of a class other units register, found by name; nullptr
// when the program has not registered it.
TzfVisualObject* CreateVisual(WideStringView AClassName, TzfObject& AParent)
{
    const TClassInfo* info = ClassRegistry().FindClass(AClassName);
    TComponent* made = info ? info->Create(&AParent) : nullptr;
    auto* visual = dynamic_cast<TzfVisualObject*>(made);
    if (!visual) {
        delete made;
        return nullptr;
    }
    visual->SetParent(&AParent);
    return visual;
}

void Set(TzfObject& AObject, WideStringView APath, const TPropValue& AValue)
{
    (void)SetPropValue(AObject, APath, AValue);
}

TzfVisualObject* AddIcon(TzfMessagePopup& APopup, TzfMessageType AType, TzfBitmap* ABitmap)
{
    static const char16_t* const kIconStyles[] = { u"iconwarning", u"iconerror", u"iconinformation",
        u"iconconfirmation" };
    TzfVisualObject* icon = nullptr;
    if (ABitmap) {
        icon = CreateVisual(u"TzfImage", APopup);
        if (icon) {
            const std::optional<TPropValue> bitmap = GetPropValue(*icon, u"Bitmap");
            auto* const* target = bitmap ? std::get_if<TObject*>(&*bitmap) : nullptr;
            if (auto* picture = target ? dynamic_cast<TzfBitmap*>(*target) : nullptr) picture->Assign(ABitmap);
        }
    } else if (AType != TzfMessageType::zfMessageCustom) {
        auto* control = new TzfControl(&APopup);
        control->SetParent(&APopup);
        control->SetResource(kIconStyles[static_cast<int>(AType)]);
        icon = control;
    }
    if (icon) icon->SetBounds(30, 10, 64, 64);
    return icon;
}

TzfVisualObject* AddLabel(TzfMessagePopup& APopup, const WideString& AText, TzfAlign AAlign, float AHeight,
                          const TzfRect& APadding)
{
    TzfVisualObject* label = CreateVisual(u"TzfLabel", APopup);
    if (!label) return nullptr;
    label->SetAlign(AAlign);
    label->SetHeight(AHeight);
    label->Padding()->SetRect(APadding);
    Set(*label, u"Text", AText);
    Set(*label, u"TextAlign", TEnumValue { static_cast<int>(TzfTextAlign::zfTextAlignNear) });
    return label;
}

void AddButtons(TzfMessagePopup& APopup, TzfMessageButtons AButtons)
{
    TzfVisualObject* row = CreateVisual(u"TzfLayout", APopup);
    if (!row) return;
    row->SetAlign(TzfAlign::vaBottom);
    row->SetHeight(20);
    row->Padding()->SetRect(zfRect(30, 0, 30, 30));
    TzfMessageButton defaultButton, cancelButton;
    const bool hasDefault = zfDefaultMessageButton(AButtons, defaultButton);
    const bool hasCancel = zfCancelMessageButton(AButtons, cancelButton);
    for (int i = 0; i < kzfMessageButtonCount; ++i) {
        const auto kind = static_cast<TzfMessageButton>(i);
        if (!AButtons.Contains(kind)) continue;
        TzfVisualObject* button = CreateVisual(u"TzfButton", *row);
        if (!button) return;
        // Each new button starts far right, so right alignment lines it up
        // after the ones before it.
        button->Position()->SetX(1000);
        button->SetAlign(TzfAlign::vaRight);
        button->Padding()->SetRect(zfRect(7, 0, 0, 0));
        Set(*button, u"Text", zfMessageButtonCaption(kind));
        Set(*button, u"ModalResult", std::int32_t(zfMessageButtonResult(kind)));
        if (hasDefault && kind == defaultButton) Set(*button, u"Default", TEnumValue { 1 });
        if (hasCancel && kind == cancelButton) Set(*button, u"Cancel", TEnumValue { 1 });
    }
}

} // namespace

TModalResult MessagePopup(const WideString& ATitle, const WideString& AMessage, TzfMessageType AType,
                          TzfMessageButtons AButtons, TzfCustomScene* AScene, TzfVisualObject* APlacementTarget,
                          TzfBitmap* ABitmap, TzfResources* AStyle)
{
    // Asked from the popup that holds the caller (a button in a flyout),
    // that popup stays open while the question shows.
    TModalQuestion question;
    TModalScene held(AScene);
    // Owned and placed by the form under the popups: a popup's window is
    // freed when the popup closes, and a question owned by it with it.
    TComponent* owner = AScene ? AScene->Owner() : nullptr;
    if (auto* form = dynamic_cast<TCustomForm*>(owner)) owner = form->DialogOwner();
    std::unique_ptr<TzfMessagePopup> popup(new TzfMessagePopup(owner));
    popup->SetWidth(500);
    popup->SetHeight(150);
    popup->SetStyle(AStyle ? AStyle : (AScene ? AScene->Style() : nullptr));
    popup->SetPlacementTarget(APlacementTarget);
    if (APlacementTarget) popup->Scale()->SetPoint(APlacementTarget->GetAbsoluteScale());
    popup->ApplyResource();

    const TzfVisualObject* icon = AddIcon(*popup, AType, ABitmap);
    const float indent = icon ? icon->Width() + 10 : 0;
    if (TzfVisualObject* title = AddLabel(*popup, ATitle, TzfAlign::vaTop, 30, zfRect(30 + indent, 10, 30, 0))) {
        const std::optional<TPropValue> size = GetPropValue(*title, u"Font.Size");
        if (const double* points = size ? std::get_if<double>(&*size) : nullptr)
            Set(*title, u"Font.Size", *points * 1.4);
    }
    AddLabel(*popup, AMessage, TzfAlign::vaClient, 50, zfRect(30 + indent, 0, 30, 0));
    AddButtons(*popup, AButtons);

    TLiveness alive(popup.get());
    const TModalResult result = popup->PopupModal();
    // A handler inside the loop may have freed the popup's owner and with it
    // the popup.
    if (!alive.Alive()) (void)popup.release();
    return result;
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfScenePopup(TClassRegistry& ARegistry)
{
    using P = TzfPopup;
    auto c = ARegistry.AddClass<P, TzfControl>(u"TzfPopup", u"Popup");
    c.Property(u"IsOpen", &P::IsOpen, &P::SetIsOpen).Default(false);
    c.Property(u"HorizontalOffset", &P::HorizontalOffset, &P::SetHorizontalOffset);
    c.Property(u"VerticalOffset", &P::VerticalOffset, &P::SetVerticalOffset);
    c.Property(u"Placement", &P::Placement, &P::SetPlacement, TzfPlacementInfo())
        .Default(TzfPlacement::zfPlacementBottom);
    c.Property(u"PlacementTarget", &P::PlacementTarget, &P::SetPlacementTarget);
    c.SubObject(u"PlacementRectangle", &P::PlacementRectangle, &P::SetPlacementRectangle);
    c.Property(u"StaysOpen", &P::StaysOpen, &P::SetStaysOpen).Default(false);
    c.Property(u"Style", &P::Style, &P::SetStyle);
    c.Property(u"DragWithParent", &P::DragWithParent, &P::SetDragWithParent).Default(false);
    c.Override<bool>(u"Visible").Default(false);
    auto m = ARegistry.AddClass<TzfMessagePopup, P>(u"TzfMessagePopup", u"Popup");
    m.Override<bool>(u"StaysOpen").Default(true);
    m.Override<bool>(u"DragWithParent").Default(true);
}
