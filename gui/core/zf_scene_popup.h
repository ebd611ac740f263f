// zf_scene_popup.h - popups: a styled control that, while open, leaves its
// place in the scene for a borderless, stay-on-top window of its own
// holding a transparent scene, placed next to a target object, inside a
// rectangle, at the mouse or at a screen point; and the message popup, a
// small modal dialog of a title, a message, an icon and a row of buttons.
//
// Closing puts the popup back under the parent it had. A popup that does
// not stay open (a drop-down) also closes when the user goes to another
// program, and when the object it is placed at can no longer be seen or
// used: hidden or disabled up its parents, or its form hidden or closed.
// A popup that stays open is left to its caller (a message popup is placed
// at the root its caller disables). A modal popup
// (PopupModal) lets messages through until a button of its window sets a
// modal result, the application terminates, or the popup closes by any
// other way (its window closed or destroyed, the popup losing the focus):
// those end the loop with 2 (cancel) rather than leave it waiting on a
// window that is gone.
//
// The message popup is made of the controls unit's label, button, image and
// layout, which this unit reaches through the class registry by name: a
// program that has not registered them gets a popup without them.
//
// [SECTION] Placement
// [SECTION] The popup window
// [SECTION] The popup
// [SECTION] The message popup
// [SECTION] Registration
#pragma once

#include "framework/forms.h"
#include "gui/core/zf_scene_visual.h"

#include <cstdint>
#include <initializer_list>

class TClassRegistry;
class TzfBitmap;
class TzfCustomScene;
class TzfPopup;
class TzfResources;
class TzfScene;

// ---------------------------------------------------------------- [SECTION] Placement

enum class TzfPlacement : std::uint8_t {
    zfPlacementBottom, zfPlacementTop, zfPlacementLeft, zfPlacementRight, zfPlacementCenter,
    zfPlacementAbsolute, zfPlacementMouse
};
const TEnumInfo& TzfPlacementInfo();

// Where a popup of size APopupWidth x APopupHeight goes for the first five
// placements: a point in the target's local space (ATargetWidth x
// ATargetHeight), or on the screen when there is no target. AUseRect takes
// the sides from ARect (a set rectangle, or no target at all), else from the
// target's own extent. Absolute and mouse placements give (0, 0) here.
TzfPoint zfPlacementPoint(TzfPlacement APlacement, bool AUseRect, const TzfRect& ARect, float ATargetWidth,
                          float ATargetHeight, float APopupWidth, float APopupHeight, float AHorizontalOffset,
                          float AVerticalOffset);

// ---------------------------------------------------------------- [SECTION] The popup window

// The window an open popup shows in: no border, stay-on-top, its window
// class saving what it covers. Made in code, without a form resource.
class TzfPopupForm : public TCustomForm {
public:
    explicit TzfPopupForm(TComponent* AOwner);
    ~TzfPopupForm() override;

    // The form that keeps looking active while the popup is (the form of the
    // scene the popup came from); nullptr for none. Told when it goes.
    TCustomForm* OwnerForm() const { return FOwnerForm; }
    void SetOwnerForm(TCustomForm* AValue);
    TzfPopup* Popup() const { return FPopup; }
    void SetPopup(TzfPopup* AValue) { FPopup = AValue; }
    // Set when the window closed itself (the user closed it, or it was
    // destroyed): the popup then only forgets it.
    bool SelfClosing() const { return FSelfClosing; }
    void SetSelfClosing(bool AValue) { FSelfClosing = AValue; }

    // Whether the keyboard focus is in this window.
    bool HoldsKeyboard() const;
    // The window takes no more keys or clicks: its popup is closing.
    void StopInput();
    // Once the messages now waiting are handled, a popup that does not stay
    // open closes unless this window is active or a popup opened from
    // inside it is open.
    void CheckActivationLater();
    // Shown and hidden in place: not moved, sized, raised or activated.
    void SetVisible(bool AValue) override;
    // The window goes when its popup closes: the dialogs asked while it is
    // active are owned by the owner form's (nullptr without one).
    TCustomForm* DialogOwner() override;
    std::intptr_t WndProc(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam) override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;

protected:
    void CreateParams(TCreateParams& AParams) override;
    // Closed by the user: the form frees itself and closes its popup.
    void DoClose(TCloseAction& AAction) override;

private:
    // The owner form is told it is still active (its caption stays lit).
    void KeepOwnerActive();
    // Activation changed; losing it closes a popup that does not stay open,
    // later (CloseLater).
    void Activated(bool AActive);
    // Closes the popup once the messages now waiting are handled, unless
    // its window is active again by then.
    void CloseLater();
    // The window was destroyed from outside: the form forgets it and the
    // popup closes.
    void WindowDestroyed();
    // While a popup that does not stay open shows, its window looks every
    // tick at what no message of its own reports: another program taking
    // the foreground (Wine without a window manager tells the program
    // nothing when another program's window is clicked), and the form of
    // the scene it came from hidden. Either closes the popup.
    void Watch(bool AOn);
    void WatchTick();
    // Another program holds the foreground now, and did not when the
    // popup showed.
    bool OtherProgramInFront();
    // The keyboard, taken away to no window just after the popup took it,
    // comes back to the popup's scene (once per window).
    void TakeKeyboardBack();

    TCustomForm* FOwnerForm = nullptr;
    TzfPopup* FPopup = nullptr;
    bool FSelfClosing = false;
    bool FKeyboardTakenBack = false;
    // The window of another program that was in front when the popup
    // showed (a popup opened by the program from behind); nullptr once a
    // window of the program is in front.
    void* FForegroundAtShow = nullptr;
};

// ---------------------------------------------------------------- [SECTION] The popup

class TzfPopup : public TzfControl {
public:
    // Hidden, with an empty placement rectangle.
    explicit TzfPopup(TComponent* AOwner);
    // Closes the popup first.
    ~TzfPopup() override;

    // ---- published, in published order
    bool IsOpen() const { return FIsOpen; }
    // Opens (Popup) or closes (ClosePopup); stays false at design time.
    void SetIsOpen(bool AValue);
    float HorizontalOffset() const { return FHorizontalOffset; }
    void SetHorizontalOffset(float AValue) { FHorizontalOffset = AValue; }
    float VerticalOffset() const { return FVerticalOffset; }
    void SetVerticalOffset(float AValue) { FVerticalOffset = AValue; }
    TzfPlacement Placement() const { return FPlacement; }
    void SetPlacement(TzfPlacement AValue) { FPlacement = AValue; }
    // The object the popup is placed next to; without one, the parent it
    // had when it opened. Forgotten when that object is freed.
    TzfVisualObject* PlacementTarget() const { return FPlacementTarget; }
    void SetPlacementTarget(TzfVisualObject* AValue);
    // Owned; changed through its sides (and by streams, which write into
    // it), so the setter does nothing.
    TzfBounds* PlacementRectangle() const { return FPlacementRectangle.get(); }
    void SetPlacementRectangle(TzfBounds*) {}
    bool StaysOpen() const { return FStaysOpen; }
    void SetStaysOpen(bool AValue) { FStaysOpen = AValue; }
    // The style sheet of the popup's own scene; without one, the sheet of
    // the scene the popup came from.
    TzfResources* Style() const { return FStyle; }
    void SetStyle(TzfResources* AValue);
    // With StaysOpen, the window follows its target every 10 ms.
    bool DragWithParent() const { return FDragWithParent; }
    void SetDragWithParent(bool AValue) { FDragWithParent = AValue; }

    // ---- while open
    TzfPopupForm* PopupForm() const { return FPopupForm; }
    TzfScene* PopupScene() const { return FPopupScene; }
    // The timer that keeps the window on its target; nullptr when none runs.
    TzfTimer* FollowTimer() const { return FFollowTimer; }
    TModalResult ModalResult() const { return FModalResult; }
    bool InModalLoop() const { return FModalLoop; }
    // The close runs (its closing animations play): the popup still shows
    // in its window, takes no input, and cannot be opened again or moved
    // to another parent until the close ends.
    bool Closing() const { return FClosing; }
    // In its own window: open, or closing.
    bool InOwnWindow() const { return FPopupForm != nullptr; }
    // Whether the object the popup is placed at (its target, else the
    // parent it came from) went out of sight or out of use since the popup
    // opened: hidden or disabled up its parents, taken out of its scene, or
    // its scene's window hidden, disabled or minimized. Only the change
    // counts: an object already unseen when the popup opened (a holder kept
    // hidden, a disabled control beside it) does not close it, and a popup
    // placed at nothing (zfPlacementAbsolute, zfPlacementMouse) has no such
    // object. A popup that does not stay open then closes.
    bool AnchorLeft();

    // ---- virtual operations, in slot order
    // Puts the open window where Placement says; nothing while closed.
    virtual void ApplyPlacement();
    virtual void FreeNotify() {}
    // Opens the popup and lets messages through until a modal result is set
    // (see the top of this file); closes it and returns the result. On an
    // open popup: ends a running modal loop with 2, else closes; a popup
    // closing already is left closed. Those early returns give 0.
    virtual TModalResult PopupModal();
    // Opens the popup in its window; a second call closes it.
    virtual void Popup();
    // Plays the "IsOpen" triggers out (messages go on meanwhile), puts the
    // popup back under its parent and frees the window. Nothing while closed.
    virtual void ClosePopup();

    void KillFocus() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;
    // A dashed frame at design time only.
    void Paint() override;

private:
    bool DesignTime();
    bool Destroying() const { return HasState(csDestroying); }
    // The object Placement measures from.
    TzfVisualObject* Target();
    // The object the popup is placed at; nullptr for a popup placed at a
    // screen point or at the mouse.
    TzfVisualObject* Anchor();
    void SetSavedParent(TzfObject* AValue);
    void SetSavedSceneComponent(TComponent* AValue);
    void FollowTick(TObject* ASender);
    // The keyboard to the nearest window of the chain the popup was opened
    // from that can still take it: the scene it came from, the popups
    // outwards, finally the scene the chain began in (the owner form's).
    void GiveKeyboardToChain();

    bool FIsOpen = false;
    float FHorizontalOffset = 0;
    float FVerticalOffset = 0;
    TzfPlacement FPlacement = TzfPlacement::zfPlacementBottom;
    TzfVisualObject* FPlacementTarget = nullptr;
    std::unique_ptr<TzfBounds> FPlacementRectangle;
    bool FStaysOpen = false;
    TzfResources* FStyle = nullptr;
    bool FDragWithParent = false;

    // Where the popup was before it opened.
    TzfObject* FSavedParent = nullptr;
    int FSavedIndex = -1;
    IzfScene* FSavedScene = nullptr;
    TComponent* FSavedSceneComponent = nullptr;
    TzfVisualObject* FSavedFocused = nullptr;
    // The popup this one was opened from (from inside its scene), and the
    // scene the chain of such popups began in: where the keyboard goes
    // when the nearer windows can no longer take it.
    TzfPopup* FOuter = nullptr;
    IzfScene* FRootScene = nullptr;
    TComponent* FRootSceneComponent = nullptr;
    TzfPopupForm* FPopupForm = nullptr;
    TzfScene* FPopupScene = nullptr;
    TzfTimer* FFollowTimer = nullptr;
    bool FClosing = false;
    // The anchor could be seen and used when last looked at.
    bool FAnchorUsable = false;
    TModalResult FModalResult = mrNone;
    bool FModalLoop = false;
    bool FLeaveModalLoop = false;
};

// ---------------------------------------------------------------- [SECTION] The message popup

enum class TzfMessageType : std::uint8_t {
    zfMessageWarning, zfMessageError, zfMessageInformation, zfMessageConfirmation, zfMessageCustom
};
enum class TzfMessageButton : std::uint8_t {
    zfButtonYes, zfButtonNo, zfButtonOK, zfButtonCancel, zfButtonAbort, zfButtonRetry, zfButtonIgnore,
    zfButtonAll, zfButtonNoToAll, zfButtonYesToAll, zfButtonHelp
};
constexpr int kzfMessageButtonCount = 11;
const TEnumInfo& TzfMessageTypeInfo();
const TEnumInfo& TzfMessageButtonInfo();

// A set of buttons: bit i for the button of ordinal i.
class TzfMessageButtons {
public:
    TzfMessageButtons() = default;
    TzfMessageButtons(std::initializer_list<TzfMessageButton> AButtons)
    {
        for (TzfMessageButton b : AButtons) FBits |= Bit(b);
    }
    bool Contains(TzfMessageButton AButton) const { return (FBits & Bit(AButton)) != 0; }
    bool Empty() const { return FBits == 0; }

private:
    static std::uint16_t Bit(TzfMessageButton AButton) { return std::uint16_t(1u << static_cast<unsigned>(AButton)); }
    std::uint16_t FBits = 0;
};

// "Yes" ... "Help", the texts the buttons show: constants, so there is
// nothing for the unit's start-up to make or its shut-down to let go.
const WideString& zfMessageButtonCaption(TzfMessageButton AButton);
// The platform's dialog result a button gives: 6 yes, 7 no, 1 OK, 2 cancel,
// ... 0 for Help.
TModalResult zfMessageButtonResult(TzfMessageButton AButton);
// The button Enter presses among AButtons (OK, else Yes, else Retry) and the
// one Escape presses (Cancel, else No, else OK); false when that button is
// not in the set.
bool zfDefaultMessageButton(TzfMessageButtons AButtons, TzfMessageButton& AButton);
bool zfCancelMessageButton(TzfMessageButtons AButtons, TzfMessageButton& AButton);

// Stays open and follows its parent; shows at the top of its owner form's
// client area, centred across the form, or centred under its target.
class TzfMessagePopup : public TzfPopup {
public:
    explicit TzfMessagePopup(TComponent* AOwner);

    void ApplyPlacement() override;
    // The root of the popup's scene is disabled around the loop.
    TModalResult PopupModal() override;
};

// Builds a message popup (see the .cpp for its layout) from a title, a
// message, the icon of AType (or ABitmap) and the buttons of AButtons, runs
// it modally and returns the modal result. AScene's root, when given, is
// disabled meanwhile and its Enabled restored on every way out. The popup is
// owned by AScene's owner, placed at APlacementTarget when given, styled by
// AStyle or else AScene's sheet.
TModalResult MessagePopup(const WideString& ATitle, const WideString& AMessage, TzfMessageType AType,
                          TzfMessageButtons AButtons, TzfCustomScene* AScene = nullptr,
                          TzfVisualObject* APlacementTarget = nullptr, TzfBitmap* ABitmap = nullptr,
                          TzfResources* AStyle = nullptr);

// The mouse cursor's position on the screen; (0, 0) without a window
// system. Popups open there, and so does the design popup.
TzfPoint zfPopupCursorPos();

// ---------------------------------------------------------------- [SECTION] Registration

// TzfPopup and TzfMessagePopup with their enumerations; the scene unit's
// start-up calls it.
void RegisterZfScenePopup(TClassRegistry& ARegistry);
