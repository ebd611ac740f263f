// forms_win.cpp - forms and the application object on Windows: the form's
// window styles, placing, showing, the modal loop, closing and activation;
// the application's loops over one message step, its hidden owner window
// and its message boxes; forms read from the program's resources.
//
// [SECTION] Helpers
// [SECTION] Forms
// [SECTION] The modal loop
// [SECTION] The application
// [SECTION] Dialogs
// [SECTION] Loading

#include "framework/forms.h"

#include "framework/resource_stream.h"
#include "framework/win.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

// ---------------------------------------------------------------- [SECTION] Helpers

// Posted to a form that asked to be freed (Release).
constexpr UINT CM_RELEASE = WM_APP + 0x3F01;

HWND Wnd(TWindowHandle AHandle) { return static_cast<HWND>(AHandle); }

RECT WorkArea()
{
    RECT r {};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) r = RECT { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    return r;
}

} // namespace

WideString ModuleTitle()
{
    wchar_t path[MAX_PATH] {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    WideString name = FromWin(path, n);
    const size_t slash = name.find_last_of(u"\\/");
    if (slash != WideString::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind(u'.');
    if (dot != WideString::npos) name.erase(dot);
    return name;
}

void ShowExceptionBox(const WideString& ATitle, const WideString& AMessage)
{
    TModalQuestion question;
    MessageBoxW(Wnd(DialogOwnerWindow()), WinStr(AMessage), WinStr(ATitle), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

// A debugger shows the first, a console (a test run) the second.
void WriteDebugText(const WideString& AText)
{
    OutputDebugStringW(WinStr(AText + u"\n"));
    std::fprintf(stderr, "%s\n", WideToUtf8(AText).c_str());
    std::fflush(stderr);
}

// ---------------------------------------------------------------- [SECTION] Forms

void TCustomForm::CreateParams(TCreateParams& AParams)
{
    TWinControl::CreateParams(AParams);
    std::uint32_t style = WS_CLIPCHILDREN;
    std::uint32_t exStyle = 0;
    switch (FBorderStyle) {
    case TFormBorderStyle::bsNone: style |= WS_POPUP; break;
    case TFormBorderStyle::bsSingle: style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_BORDER; break;
    case TFormBorderStyle::bsSizeable: style |= WS_OVERLAPPEDWINDOW; break;
    case TFormBorderStyle::bsDialog:
        style |= WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        exStyle |= WS_EX_DLGMODALFRAME;
        break;
    case TFormBorderStyle::bsToolWindow:
        style |= WS_CAPTION | WS_SYSMENU;
        exStyle |= WS_EX_TOOLWINDOW;
        break;
    case TFormBorderStyle::bsSizeToolWin:
        style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
        exStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    if (FFormStyle == TFormStyle::fsStayOnTop) exStyle |= WS_EX_TOPMOST;
    if (FLayered) exStyle |= WS_EX_LAYERED;
    AParams.WndParent = nullptr;
    if (Application && Application->MainForm() == this && Application->MainFormOnTaskBar()) {
        exStyle |= WS_EX_APPWINDOW;
    } else if (Application) {
        // Owned windows stay above their owner and off the task bar.
        AParams.WndParent = Application->FormOwnerWindow();
        if (AParams.WndParent == FHandle) AParams.WndParent = nullptr;
    }
    AParams.Style = style;
    AParams.ExStyle = exStyle;
    // A client size asked for before the window existed decides its size.
    if (FClientWidth >= 0 || FClientHeight >= 0) {
        RECT r { 0, 0, FClientWidth >= 0 ? FClientWidth : 0, FClientHeight >= 0 ? FClientHeight : 0 };
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
        if (FClientWidth >= 0) AParams.Width = r.right - r.left;
        if (FClientHeight >= 0) AParams.Height = r.bottom - r.top;
    }
}

void TCustomForm::CreateWnd()
{
    // A form is a top-level window whatever it was read into.
    FParentWindow = nullptr;
    TWinControl::CreateWnd();
    RECT r {};
    GetWindowRect(Wnd(FHandle), &r);
    FWidth = r.right - r.left;
    FHeight = r.bottom - r.top;
    FClientWidth = -1;
    FClientHeight = -1;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle AValue)
{
    if (AValue == FBorderStyle) return;
    FBorderStyle = AValue;
    if (!FHandle) return;
    TCreateParams params;
    CreateParams(params);
    const HWND wnd = Wnd(FHandle);
    const LONG visible = GetWindowLongW(wnd, GWL_STYLE) & WS_VISIBLE;
    SetWindowLongW(wnd, GWL_STYLE, static_cast<LONG>(params.Style) | visible);
    SetWindowLongW(wnd, GWL_EXSTYLE, static_cast<LONG>(params.ExStyle));
    SetWindowPos(wnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TCustomForm::SetFormStyle(TFormStyle AValue)
{
    if (AValue == FFormStyle) return;
    FFormStyle = AValue;
    if (!FHandle) return;
    SetWindowPos(Wnd(FHandle), AValue == TFormStyle::fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
        SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetLayered(bool AValue)
{
    if (AValue == FLayered) return;
    FLayered = AValue;
    if (!FHandle) return;
    const HWND wnd = Wnd(FHandle);
    const LONG ex = GetWindowLongW(wnd, GWL_EXSTYLE);
    SetWindowLongW(wnd, GWL_EXSTYLE, AValue ? (ex | WS_EX_LAYERED) : (ex & ~WS_EX_LAYERED));
}

TRect TCustomForm::ClientRect() const
{
    if (FHandle) return TWinControl::ClientRect();
    return Rect(0, 0, FClientWidth >= 0 ? FClientWidth : FWidth, FClientHeight >= 0 ? FClientHeight : FHeight);
}

void TCustomForm::PlaceOnFirstShow()
{
    if (FPlaced) return;
    FPlaced = true;
    RECT area {};
    bool centre = true;
    const auto windowOf = [this](TCustomForm* AForm, RECT& AOut) {
        if (!AForm || AForm == this || !AForm->HandleAllocated() || !AForm->Visible()) return false;
        GetWindowRect(Wnd(AForm->Handle()), &AOut);
        return true;
    };
    switch (FPosition) {
    case TPosition::poDesigned: centre = false; break;
    case TPosition::poScreenCenter: area = WorkArea(); break;
    case TPosition::poMainFormCenter:
        if (!windowOf(Application ? Application->MainForm() : nullptr, area)) area = WorkArea();
        break;
    case TPosition::poOwnerFormCenter:
        if (!windowOf(dynamic_cast<TCustomForm*>(Owner()), area)
            && !windowOf(Application ? Application->MainForm() : nullptr, area))
            area = WorkArea();
        break;
    }
    if (!centre) return;
    if (FHandle) {
        SetBounds(area.left + (area.right - area.left - FWidth) / 2,
            area.top + (area.bottom - area.top - FHeight) / 2, FWidth, FHeight);
        return;
    }
    // Before the window exists its place is only remembered: the window is
    // then made where it belongs, instead of being made at the designed
    // place and moved at once (each a trip to the window system).
    TCreateParams params;
    CreateParams(params);
    FLeft = area.left + (area.right - area.left - params.Width) / 2;
    FTop = area.top + (area.bottom - area.top - params.Height) / 2;
}

void TCustomForm::SetVisible(bool AValue)
{
    if (Loading()) {
        FVisible = AValue;
        return;
    }
    if (AValue == FVisible) return;
    if (AValue) {
        PlaceOnFirstShow();
        HandleNeeded();
        FVisible = true;
        ShowWindow(Wnd(FHandle), SW_SHOW);
        OnShow(this);
    } else {
        FVisible = false;
        if (FHandle) ShowWindow(Wnd(FHandle), SW_HIDE);
        OnHide(this);
    }
}

void TCustomForm::Show()
{
    // A window made by this call is already in front: a new top-level
    // window is made at the top of the order, and showing it activates it.
    const bool made = !FHandle;
    SetVisible(true);
    if (FHandle && !made) SetWindowPos(Wnd(FHandle), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TCustomForm::Minimize()
{
    if (FHandle) ShowWindow(Wnd(FHandle), SW_MINIMIZE);
}

void TCustomForm::Release()
{
    if (FHandle) PostMessageW(Wnd(FHandle), CM_RELEASE, 0, 0);
    else delete this;
}

void TCustomForm::WindowActivated(bool AActive)
{
    if (AActive == FActive) return;
    FActive = AActive;
    if (AActive) Activate();
    else Deactivate();
}

// AFormer when it is still a shown, enabled child of AForm; else the first
// such child in the z-order, depth first.
static HWND FocusableChild(HWND AForm, HWND AFormer)
{
    const auto takes = [](HWND AWindow) { return IsWindowVisible(AWindow) && IsWindowEnabled(AWindow); };
    if (AFormer && IsChild(AForm, AFormer) && takes(AFormer)) return AFormer;
    for (HWND child = GetWindow(AForm, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!takes(child)) continue;
        if (HWND inner = FocusableChild(child, nullptr)) return inner;
        return child;
    }
    return nullptr;
}

std::intptr_t TCustomForm::WndProc(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam)
{
    switch (AMsg) {
    case WM_CLOSE:
        Close();
        return 0;
    case WM_ACTIVATE: {
        if (LOWORD(AWParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            FFocusedChild = focus && IsChild(Wnd(FHandle), focus) ? focus : nullptr;
        }
        TLiveness alive(this);
        WindowActivated(LOWORD(AWParam) != WA_INACTIVE);
        if (!alive.Alive()) return 0;
        break;
    }
    // Activation gives the form's own window the focus, and it takes no
    // keys: the focus goes on to the child that had it, else to the first
    // child that can take it (for a scene, the scene passes it on to its
    // active control).
    case WM_SETFOCUS:
        if (const HWND child = FocusableChild(Wnd(FHandle), static_cast<HWND>(FFocusedChild))) {
            ::SetFocus(child);
            return 0;
        }
        break;
    case CM_RELEASE:
        delete this;
        return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(ALParam);
        info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, FConstraints->MinWidth());
        info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, FConstraints->MinHeight());
        return 0;
    }
    // The program's own resizes (a scene's size grip moves the window
    // itself) stop at the minimum too.
    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(ALParam);
        if (!(pos->flags & SWP_NOSIZE)) {
            pos->cx = std::max<int>(pos->cx, FConstraints->MinWidth());
            pos->cy = std::max<int>(pos->cy, FConstraints->MinHeight());
        }
        break;
    }
    default: break;
    }
    return TWinControl::WndProc(AMsg, AWParam, ALParam);
}

// ---------------------------------------------------------------- [SECTION] The modal loop

namespace {

struct TDisabledWindows {
    HWND Keep;
    std::vector<HWND> Windows;
};

BOOL CALLBACK DisableWindow(HWND AWnd, LPARAM AData)
{
    auto* list = reinterpret_cast<TDisabledWindows*>(AData);
    if (AWnd != list->Keep && IsWindowVisible(AWnd) && IsWindowEnabled(AWnd)) {
        list->Windows.push_back(AWnd);
        EnableWindow(AWnd, FALSE);
    }
    return TRUE;
}

} // namespace

TModalResult TCustomForm::ShowModal()
{
    if (FVisible || FModal) throw EInvalidOperation(u"Cannot make a visible window modal");
    if (GetCapture()) ReleaseCapture();
    HandleNeeded();
    const HWND active = GetActiveWindow();
    TDisabledWindows disabled { Wnd(FHandle), {} };
    EnumThreadWindows(GetCurrentThreadId(), DisableWindow, reinterpret_cast<LPARAM>(&disabled));
    // The other windows come back on every way out, also when the form is
    // freed by its own handlers or a handler throws.
    struct TRestore {
        TDisabledWindows& List;
        HWND Active;
        ~TRestore()
        {
            for (HWND w : List.Windows)
                if (IsWindow(w)) EnableWindow(w, TRUE);
            if (Active && IsWindow(Active)) SetActiveWindow(Active);
        }
    } restore { disabled, active };
    TLiveness alive(this);
    FModal = true;
    FModalResult = mrNone;
    Show();
    while (alive.Alive()) {
        Application->HandleMessage();
        if (!alive.Alive()) break;
        if (Application->Terminated()) {
            FModalResult = mrCancel;
            break;
        }
        if (FModalResult != mrNone) {
            CloseModal();
            if (!alive.Alive() || FModalResult != mrNone) break;
        }
    }
    if (!alive.Alive()) return mrCancel;
    const TModalResult result = FModalResult;
    FModal = false;
    Hide();
    return result;
}

// ---------------------------------------------------------------- [SECTION] The application

bool TApplication::ProcessMessage()
{
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        FTerminated = true;
        FQuitSeen = true;
        FQuitCode = static_cast<int>(msg.wParam);
        return true;
    }
    // Window-less timers (hwnd null, a timer procedure in lParam) run
    // through here too: the platform calls their procedure.
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

void TApplication::ProcessMessages()
{
    FQuitSeen = false;
    // At least one message goes through, however slow it is to handle.
    const DWORD start = GetTickCount();
    for (unsigned handled = 0; handled < kMessagePassMaxMessages && ProcessMessage(); ++handled)
        if (GetTickCount() - start >= kMessagePassBudgetMs) break;
    // The loop that owns the quit request still gets it.
    if (FQuitSeen) PostQuitMessage(FQuitCode);
    FQuitSeen = false;
}

void TApplication::HandleMessage()
{
    if (!ProcessMessage()) WaitMessage();
}

void TApplication::Run()
{
    if (FMainForm && !FTerminated) FMainForm->Show();
    if (!FTerminated) RunLoop();
}

void TApplication::Terminate()
{
    FTerminated = true;
    PostQuitMessage(0);
}

int TApplication::MessageBox(const WideString& AText, const WideString& ACaption, std::uint32_t AFlags)
{
    TModalQuestion question;
    // Asked from a stay-on-top window (an open drop-down's), the box shows
    // above it, not under it.
    if (const HWND from = Wnd(question.AskedFromWindow());
        from && (GetWindowLongPtrW(from, GWL_EXSTYLE) & WS_EX_TOPMOST))
        AFlags |= MB_TOPMOST;
    return MessageBoxW(Wnd(DialogOwnerWindow()), WinStr(AText), WinStr(ACaption), AFlags);
}

// ---------------------------------------------------------------- [SECTION] Dialogs

TWindowHandle DialogOwnerWindow()
{
    // A popup's window is freed when the popup closes, and a dialog owned
    // by it with it: the box vanished and answered 0.
    HWND owner = GetActiveWindow();
    if (auto* form = dynamic_cast<TCustomForm*>(FindControl(owner))) {
        TCustomForm* dialogs = form->DialogOwner();
        owner = dialogs && dialogs->HandleAllocated() ? Wnd(dialogs->Handle()) : nullptr;
    }
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (!owner && main && main->HandleAllocated()) owner = Wnd(main->Handle());
    return owner;
}

namespace {

// The windows the questions shown now were asked from, the latest last.
std::vector<HWND>& AskedFromWindows()
{
    static std::vector<HWND> windows;
    return windows;
}

} // namespace

TModalQuestion::TModalQuestion() : FAskedFrom(GetActiveWindow()) { AskedFromWindows().push_back(Wnd(FAskedFrom)); }

TModalQuestion::~TModalQuestion()
{
    auto& windows = AskedFromWindows();
    const auto at = std::find(windows.rbegin(), windows.rend(), Wnd(FAskedFrom));
    if (at != windows.rend()) windows.erase(std::next(at).base());
    // The platform gives the activation to the dialog's owner, the form
    // under the popup the question was asked from.
    const HWND from = Wnd(FAskedFrom);
    if (from && IsWindow(from) && IsWindowVisible(from) && IsWindowEnabled(from) && GetActiveWindow() != from)
        SetActiveWindow(from);
}

bool TModalQuestion::AskedFrom(TWindowHandle AWindow)
{
    const auto& windows = AskedFromWindows();
    return AWindow && std::find(windows.begin(), windows.end(), Wnd(AWindow)) != windows.end();
}

TWindowHandle TApplication::FormOwnerWindow()
{
    if (FMainFormOnTaskBar && FMainForm && FMainForm->HandleAllocated()) return FMainForm->Handle();
    if (FMainFormOnTaskBar) return nullptr;
    if (!FHiddenWindow) {
        // The window that stands for the program on the task bar when the
        // main form does not; it is never shown.
        WNDCLASSEXW wc {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TFrameworkApplication";
        if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
        FHiddenWindow = CreateWindowExW(0, wc.lpszClassName, WinStr(FTitle), WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0,
            0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    }
    return FHiddenWindow;
}

// ---------------------------------------------------------------- [SECTION] Loading

void SetFormResourceFolder(const WideString&) {}

void InitInheritedComponent(TComponent& AInstance)
{
    if (TBareForms::Active()) return;
    const WideString className = AInstance.ClassName();
    if (className.empty()) throw EFormError(u"A class without registration has no form resource");
    const WideString resource = UpperCase(className);
    if (!TResourceStream::Exists(nullptr, resource, kRtRcData))
        throw EFormError(u"Error reading " + className + u": resource " + resource + u" not found");
    TResourceStream stream(nullptr, resource, kRtRcData);
    ReadFormStream(AInstance, stream);
}
