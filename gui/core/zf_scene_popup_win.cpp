// zf_scene_popup_win.cpp - the popup window on Windows: its window class
// saves what it covers, it shows and hides in place without taking the
// activation, keeps its owner form looking active, closes its popup when it
// loses the activation, when another program takes the foreground or the
// form the popup came from is hidden (unless the popup stays open), or when
// it is destroyed from outside; and the cursor position for placement at
// the mouse.

#include "gui/core/zf_scene_popup.h"

#include "gui/core/zf_scene_host.h"
#include "gui/core/zf_scene_internal.h"

#include "framework/win.h"

namespace {

// Posted to a popup's window that is to close; wParam says why.
constexpr UINT CM_CLOSEPOPUP = WM_APP + 0x3F11;
constexpr WPARAM kActivationLost = 0, kPressElsewhere = 1;
// Posted to a popup's window whose keyboard went to no window.
constexpr UINT CM_TAKEKEYBOARD = WM_APP + 0x3F12;
// The timer of a popup window that watches the foreground and its form.
constexpr UINT_PTR kWatchTimer = 0x3F13;
constexpr UINT kWatchInterval = 100;

// Whether AWindow is a window of another program (not the desktop's, which
// has no program of the user's behind it).
bool OfOtherProgram(HWND AWindow)
{
    DWORD process = 0;
    return AWindow && AWindow != GetDesktopWindow() && GetWindowThreadProcessId(AWindow, &process)
        && process != GetCurrentProcessId();
}

// Whether the thread AThread runs in another program.
bool ThreadOfOtherProgram(DWORD AThread)
{
    if (AThread == 0) return false;
    HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, AThread);
    if (!thread) return AThread != GetCurrentThreadId();
    const DWORD process = GetProcessIdOfThread(thread);
    CloseHandle(thread);
    return process != 0 && process != GetCurrentProcessId();
}

} // namespace

TzfPoint zfPopupCursorPos()
{
    POINT p {};
    GetCursorPos(&p);
    return zfPoint(static_cast<float>(p.x), static_cast<float>(p.y));
}

void TzfPopupForm::CreateParams(TCreateParams& AParams)
{
    TCustomForm::CreateParams(AParams);
    AParams.ClassStyle |= CS_SAVEBITS;
}

void TzfPopupForm::SetVisible(bool AValue)
{
    if (Loading() || AValue == FVisible) {
        TCustomForm::SetVisible(AValue);
        return;
    }
    if (AValue) HandleNeeded();
    FVisible = AValue;
    if (FHandle)
        SetWindowPos(static_cast<HWND>(FHandle), nullptr, 0, 0, 0, 0,
            SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (AValue ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    Watch(AValue && FPopup && !FPopup->StaysOpen());
    if (AValue) OnShow(this);
    else OnHide(this);
}

void TzfPopupForm::KeepOwnerActive()
{
    if (FOwnerForm && FOwnerForm->HandleAllocated())
        SendMessageW(static_cast<HWND>(FOwnerForm->Handle()), WM_NCACTIVATE, TRUE, 0);
}

void TzfPopupForm::WindowDestroyed()
{
    // The form's own DestroyWnd lets go of the window before destroying it,
    // so only a window destroyed by somebody else gets here. The form lets
    // go of it too, and the popup closes as if the window had closed.
    SetWindowLongPtrW(static_cast<HWND>(FHandle), GWLP_USERDATA, 0);
    FHandle = nullptr;
    if (FPopup) FPopup->ClosePopup();
}

bool TzfPopupForm::HoldsKeyboard() const
{
    const HWND wnd = static_cast<HWND>(FHandle);
    const HWND focus = GetFocus();
    return wnd && focus && (focus == wnd || IsChild(wnd, focus));
}

void TzfPopupForm::CloseLater()
{
    if (FHandle) PostMessageW(static_cast<HWND>(FHandle), CM_CLOSEPOPUP, kActivationLost, 0);
}

void TzfPopupForm::TakeKeyboardBack()
{
    if (FKeyboardTakenBack || !FPopup || !FPopup->IsOpen() || GetActiveWindow()) return;
    FKeyboardTakenBack = true;
    if (TzfScene* scene = FPopup->PopupScene()) scene->SetFocus();
}

void TzfPopupForm::Watch(bool AOn)
{
    if (!FHandle) return;
    const HWND wnd = static_cast<HWND>(FHandle);
    if (!AOn) {
        KillTimer(wnd, kWatchTimer);
        return;
    }
    const HWND front = GetForegroundWindow();
    FForegroundAtShow = OfOtherProgram(front) ? front : nullptr;
    SetTimer(wnd, kWatchTimer, kWatchInterval, nullptr);
}

bool TzfPopupForm::OtherProgramInFront()
{
    const HWND front = GetForegroundWindow();
    if (!front || front == FForegroundAtShow) return false;
    if (OfOtherProgram(front)) return true;
    // The program is in front: from now on any other program taking the
    // foreground counts.
    DWORD process = 0;
    if (GetWindowThreadProcessId(front, &process) && process == GetCurrentProcessId()) FForegroundAtShow = nullptr;
    return false;
}

void TzfPopupForm::WatchTick()
{
    if (!FPopup || FPopup->StaysOpen() || zfQuestionAskedFrom(*FPopup)) return;
    if (OtherProgramInFront() || FPopup->AnchorLeft()) FPopup->ClosePopup();
}

bool zfSceneTakesInput(IzfScene* AScene)
{
    auto* host = dynamic_cast<TWinControl*>(AScene ? AScene->GetComponent() : nullptr);
    if (!host || !host->HandleAllocated()) return true;
    const HWND wnd = static_cast<HWND>(host->Handle());
    const HWND top = GetAncestor(wnd, GA_ROOT);
    return IsWindowVisible(wnd) && !IsIconic(top) && IsWindowEnabled(wnd) && IsWindowEnabled(top);
}

void TzfPopupForm::StopInput()
{
    // A disabled window gets no clicks, and Windows takes the keyboard
    // from it when it holds it.
    if (FHandle) EnableWindow(static_cast<HWND>(FHandle), FALSE);
}

void TzfPopupForm::CheckActivationLater() { CloseLater(); }

void* zfKeyboardWindow() { return GetFocus(); }

namespace {

bool TakesKeys(HWND AWnd)
{
    return AWnd && IsWindow(AWnd) && IsWindowVisible(AWnd) && IsWindowEnabled(AWnd)
        && IsWindowEnabled(GetAncestor(AWnd, GA_ROOT)) && !IsIconic(GetAncestor(AWnd, GA_ROOT));
}

} // namespace

bool zfKeyboardLost() { return !TakesKeys(GetFocus()) && !OfOtherProgram(GetForegroundWindow()); }

void zfGiveKeyboardBack(void* AWindow, IzfScene* AScene)
{
    // A window that can take keys has it already; one hidden or disabled
    // (the closed popup's own) only seems to.
    if (TakesKeys(GetFocus())) return;
    HWND target = static_cast<HWND>(AWindow);
    if (!TakesKeys(target)) {
        auto* host = dynamic_cast<TWinControl*>(AScene ? AScene->GetComponent() : nullptr);
        target = host && host->HandleAllocated() ? static_cast<HWND>(host->Handle()) : nullptr;
    }
    if (TakesKeys(target)) SetFocus(target);
}

void zfClosePopupLater(TzfPopupForm& AForm)
{
    if (AForm.HandleAllocated()) PostMessageW(static_cast<HWND>(AForm.Handle()), CM_CLOSEPOPUP, kPressElsewhere, 0);
}

std::intptr_t TzfPopupForm::WndProc(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam)
{
    switch (AMsg) {
    case WM_ACTIVATE: {
        TLiveness alive(this);
        const std::intptr_t result = TCustomForm::WndProc(AMsg, AWParam, ALParam);
        // Losing the activation may close the popup and free this form.
        // The activation lost to no window of the program does not close the
        // popup: Wine without a window manager takes it away from a popup
        // window that has just taken it, and a press in the scene the popup
        // came from closes it anyway. lParam names the window taking the
        // activation when it is one of the program's.
        const bool active = LOWORD(AWParam) != WA_INACTIVE;
        if (alive.Alive() && (active || ALParam != 0)) Activated(active);
        // Left with no window holding the keyboard, the keys of the open
        // popup (a drop-down's arrows, Enter, Escape) would go nowhere: the
        // popup takes the keyboard back once the system is done moving the
        // activation, unless a window of the program took it meanwhile.
        if (alive.Alive() && !active && ALParam == 0 && !FKeyboardTakenBack && FHandle)
            PostMessageW(static_cast<HWND>(FHandle), CM_TAKEKEYBOARD, 0, 0);
        return result;
    }
    case WM_ACTIVATEAPP:
        // The program lost the activation to another program. Wine's own
        // deactivation just after the popup opens names no thread.
        if (!AWParam && ThreadOfOtherProgram(static_cast<DWORD>(ALParam)) && FPopup && !FPopup->StaysOpen())
            CloseLater();
        break;
    case WM_TIMER:
        if (AWParam != kWatchTimer) break;
        WatchTick();
        return 0;
    case WM_MOUSEACTIVATE:
        KeepOwnerActive();
        break;
    case CM_CLOSEPOPUP:
        // An activation lost may have come back meanwhile: then the popup
        // stays open. Nor is it lost to a popup opened from inside this one
        // (a combo box's list), as a menu stays open while its submenu is
        // used: that popup tells this one again when it closes.
        if (FPopup && !FPopup->StaysOpen()
            && (AWParam == kPressElsewhere
                || (GetActiveWindow() != static_cast<HWND>(FHandle) && !zfPopupOpenFrom(*FPopup))))
            FPopup->ClosePopup();
        return 0;
    case CM_TAKEKEYBOARD:
        TakeKeyboardBack();
        return 0;
    case WM_DESTROY:
        // The popup frees this form: nothing of it may be touched after.
        WindowDestroyed();
        return 0;
    default: break;
    }
    return TCustomForm::WndProc(AMsg, AWParam, ALParam);
}
