// zf_scene_popup_posix.cpp - the popup window without a window system: it
// keeps its state and never shows; there is no cursor to place at.

#include "gui/core/zf_scene_popup.h"

#include "gui/core/zf_scene_internal.h"

TzfPoint zfPopupCursorPos() { return zfPoint(0, 0); }

void TzfPopupForm::CreateParams(TCreateParams& AParams) { TCustomForm::CreateParams(AParams); }

void TzfPopupForm::SetVisible(bool AValue) { TCustomForm::SetVisible(AValue); }

void TzfPopupForm::KeepOwnerActive() {}

bool TzfPopupForm::HoldsKeyboard() const { return false; }

void TzfPopupForm::WindowDestroyed() {}

// Without a window system there is no foreground, and no form is shown or
// hidden: nothing to watch.
void TzfPopupForm::Watch(bool) {}

void TzfPopupForm::WatchTick() {}

bool TzfPopupForm::OtherProgramInFront() { return false; }

bool zfSceneTakesInput(IzfScene*) { return true; }

void TzfPopupForm::StopInput() {}

// Without a window system no window holds the keyboard.
void* zfKeyboardWindow() { return nullptr; }

void zfGiveKeyboardBack(void*, IzfScene*) {}

bool zfKeyboardLost() { return false; }

void zfWatchWindowsAsNeeded() {}

// Without a window system there is no activation to lose.
void TzfPopupForm::CheckActivationLater() {}

// Without a window system nothing is in a handler of the window.
void TzfPopupForm::CloseLater()
{
    if (FPopup) FPopup->ClosePopup();
}

// Nothing waits in a queue here, so a close "later" could only come at
// once, before the control pressed had its turn: the popup stays.
void zfClosePopupLater(TzfPopupForm&) {}

std::intptr_t TzfPopupForm::WndProc(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam)
{
    return TCustomForm::WndProc(AMsg, AWParam, ALParam);
}
