// controls_win.cpp - the windows of the framework's controls on Windows:
// one Unicode window class whose procedure hands every message to the
// control's WndProc and takes every exception to the exception display,
// the message handlers, and the hidden message windows of AllocateHWnd.
//
// [SECTION] Window class and procedure
// [SECTION] TWinControl
// [SECTION] TCustomControl
// [SECTION] Message windows

#include "framework/controls.h"

#include "framework/forms.h"
#include "framework/win.h"

#include <memory>

namespace {

// ---------------------------------------------------------------- [SECTION] Window class and procedure

const wchar_t kControlClass[] = L"TFrameworkControl";
// FindControl knows the framework's windows by these class names, so another control class has to
// be added there as well.
const wchar_t kControlClassDbl[] = L"TFrameworkControlDbl";
// Popups that come and go over other windows keep what they cover, so
// closing one repaints nothing beneath it.
const wchar_t kControlClassSaveBits[] = L"TFrameworkControlSaveBits";
const wchar_t kMessageWindowClass[] = L"TFrameworkMessageWindow";

HWND Wnd(TWindowHandle AHandle) { return static_cast<HWND>(AHandle); }

// A class that already exists counts as success. GetLastError is read only when registration
// failed, directly after it. The + 1 on the background is how Win32 tells a system colour index
// from a brush handle.
bool RegisterWindowClass(const wchar_t* AName, UINT AStyle, WNDPROC AProc)
{
    WNDCLASSEXW wc {};
    wc.cbSize = sizeof(wc);
    wc.style = AStyle;
    wc.lpfnWndProc = AProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = AName;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

HWND CreateWindowOrRaise(DWORD AExStyle, const wchar_t* AClass, const wchar_t* ACaption, DWORD AStyle, int AX,
    int AY, int AWidth, int AHeight, HWND AParent, void* AParam)
{
    // Some failures set no error code (Wine with no display to open sets
    // none). The code is cleared first, so that such a failure does not
    // report what an earlier call left behind.
    SetLastError(ERROR_SUCCESS);
    // AParam comes back as lpCreateParams in WM_NCCREATE, where the window procedures pick up
    // their object.
    HWND wnd = CreateWindowExW(AExStyle, AClass, ACaption, AStyle, AX, AY, AWidth, AHeight, AParent, nullptr,
        GetModuleHandleW(nullptr), AParam);
    if (wnd) return wnd;
    // Read before any other call can change it.
    const DWORD code = GetLastError();
    WideString why = code != ERROR_SUCCESS
        ? SysErrorMessage(code)
        : WideString(u"the system gave no reason");
    // Failure always leaves by exception, so callers need no test for a null window.
    throw Exception(u"Error creating window of class " + FromWin(AClass) + u": " + why);
}

namespace {

// Each class is registered when a window first needs it: a program that
// makes only forms does not wait for the others at start-up.
const wchar_t* ControlClass(std::uint32_t AClassStyle)
{
    // Tested first because this class takes double clicks too: a style of CS_DBLCLKS | CS_SAVEBITS
    // must end here and not in the plain double-click class.
    if (AClassStyle & CS_SAVEBITS) {
        // A static local registers the class once, on first use. The result is not tested here: if
        // registration failed, creating the window fails and CreateWindowOrRaise reports it.
        static const bool saveBits =
            RegisterWindowClass(kControlClassSaveBits, CS_DBLCLKS | CS_SAVEBITS, ControlWindowProc);
        (void)saveBits;
        return kControlClassSaveBits;
    }
    if (AClassStyle & CS_DBLCLKS) {
        static const bool dbl = RegisterWindowClass(kControlClassDbl, CS_DBLCLKS, ControlWindowProc);
        (void)dbl;
        return kControlClassDbl;
    }
    static const bool plain = RegisterWindowClass(kControlClass, 0, ControlWindowProc);
    (void)plain;
    return kControlClass;
}

// A negative GetKeyState means the key is down. It gives the state as of the message being
// handled, which fits the key messages that carry no shift flags themselves.
TShiftState KeyboardShift()
{
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0) s.Include(TShiftStateFlag::ssShift);
    if (GetKeyState(VK_CONTROL) < 0) s.Include(TShiftStateFlag::ssCtrl);
    if (GetKeyState(VK_MENU) < 0) s.Include(TShiftStateFlag::ssAlt);
    return s;
}

// The coordinates are signed 16-bit values: with the mouse captured, a point left of the window
// arrives as 0xFFF6, which must read as -10 and not 65526.
std::int32_t LoX(LPARAM A) { return static_cast<std::int16_t>(LOWORD(A)); }
std::int32_t HiY(LPARAM A) { return static_cast<std::int16_t>(HIWORD(A)); }

} // namespace

LRESULT CALLBACK ControlWindowProc(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam)
{
    // The control's address travels in the creation data and is stored in the window, where later
    // messages and FindControl read it.
    if (AMsg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(ALParam);
        SetWindowLongPtrW(AWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(AWnd, GWLP_USERDATA));
    // Messages sent while the window is made, before the control holds the
    // handle, and after it let go of it, get the default handling.
    if (!control || control->Handle() != AWnd) return DefWindowProcW(AWnd, AMsg, AWParam, ALParam);
    try {
        if (AMsg != WM_PAINT) return control->WndProc(AMsg, AWParam, ALParam);
        // Paints are timed for the pace of long steps (BeginPacedWork).
        RECT update{};
        // Asked before WndProc runs, since painting validates the region and would leave nothing
        // to measure.
        GetUpdateRect(AWnd, &update, FALSE);
        LARGE_INTEGER frequency, before, after;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&before);
        const LRESULT result = control->WndProc(AMsg, AWParam, ALParam);
        QueryPerformanceCounter(&after);
        // Ticks become milliseconds: 25,000 ticks at 10,000,000 a second give 2.5. A paint that
        // throws is not noted.
        NoteWindowPainted(AWnd, update,
                          1000.0 * static_cast<double>(after.QuadPart - before.QuadPart)
                              / static_cast<double>(frequency.QuadPart));
        return result;
    } catch (...) {
        // A paint that failed is not asked for again and again.
        if (AMsg == WM_PAINT) ValidateRect(AWnd, nullptr);
        // Called inside the catch block, while the exception is still the current one; only the
        // control is passed along.
        HandleCallbackException(control);
        return 0;
    }
}

// Cursors without a case of their own show the arrow. That would include crNone, so WndProc deals
// with it before calling here.
const wchar_t* SystemCursor(TCursor ACursor)
{
    switch (ACursor) {
    case crCross: return IDC_CROSS;
    case crIBeam: return IDC_IBEAM;
    case crSizeNESW: return IDC_SIZENESW;
    case crSizeNS: return IDC_SIZENS;
    case crSizeNWSE: return IDC_SIZENWSE;
    case crSizeWE: return IDC_SIZEWE;
    case crUpArrow: return IDC_UPARROW;
    case crHourGlass: case crSQLWait: return IDC_WAIT;
    case crNo: case crNoDrop: return IDC_NO;
    case crAppStart: return IDC_APPSTARTING;
    case crHelp: return IDC_HELP;
    case crHandPoint: return IDC_HAND;
    case crSizeAll: return IDC_SIZEALL;
    default: return IDC_ARROW;
    }
}

TShiftState ShiftOfKeys(std::uintptr_t AKeys)
{
    TShiftState s;
    if (AKeys & MK_SHIFT) s.Include(TShiftStateFlag::ssShift);
    if (AKeys & MK_CONTROL) s.Include(TShiftStateFlag::ssCtrl);
    if (AKeys & MK_LBUTTON) s.Include(TShiftStateFlag::ssLeft);
    if (AKeys & MK_RBUTTON) s.Include(TShiftStateFlag::ssRight);
    if (AKeys & MK_MBUTTON) s.Include(TShiftStateFlag::ssMiddle);
    // The key flags of a mouse message have no bit for Alt, so it is asked for separately.
    if (GetKeyState(VK_MENU) < 0) s.Include(TShiftStateFlag::ssAlt);
    return s;
}

// ---------------------------------------------------------------- [SECTION] TWinControl

void SetControlWindowStyles(TCreateParams& AParams)
{
    // A child style needs a parent window, so a control without one becomes a popup. WS_VISIBLE is
    // left out because CreateWnd shows the window itself once the handle is stored.
    AParams.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (AParams.WndParent ? WS_CHILD : WS_POPUP);
    AParams.ExStyle = 0;
    AParams.ClassStyle = CS_DBLCLKS;
}

void TWinControl::CreateWnd()
{
    TCreateParams params;
    // Virtual, so a derived class can change the styles or the caption before the window is made.
    CreateParams(params);
    HWND wnd = CreateWindowOrRaise(params.ExStyle, ControlClass(params.ClassStyle), WinStr(params.Caption),
        params.Style, params.X, params.Y, params.Width, params.Height, Wnd(params.WndParent), this);
    // Stored before ShowWindow, so that the messages showing sends reach the control's WndProc and
    // not the default handling.
    FHandle = wnd;
    if (FVisible) ShowWindow(wnd, (params.Style & WS_CHILD) ? SW_SHOWNOACTIVATE : SW_SHOW);
}

void TWinControl::DestroyWnd()
{
    const HWND wnd = Wnd(FHandle);
    // Cleared first, so that the messages sent by ReleaseCapture and DestroyWindow no longer match
    // the control and get the default handling. A focused control therefore gets no DoExit when
    // its window is destroyed.
    FHandle = nullptr;
    if (GetCapture() == wnd) ReleaseCapture();
    SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
    DestroyWindow(wnd);
}

std::intptr_t TWinControl::DefaultHandler(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam)
{
    return DefWindowProcW(Wnd(FHandle), AMsg, AWParam, ALParam);
}

// Cases that return 0 end the message here; those that break go on to DefaultHandler after the
// control's handler has run.
std::intptr_t TWinControl::WndProc(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam)
{
    switch (AMsg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        const TMouseButton button = (AMsg == WM_LBUTTONDOWN || AMsg == WM_LBUTTONDBLCLK) ? TMouseButton::mbLeft
            : (AMsg == WM_RBUTTONDOWN || AMsg == WM_RBUTTONDBLCLK)                    ? TMouseButton::mbRight
                                                                                      : TMouseButton::mbMiddle;
        TShiftState shift = ShiftOfKeys(AWParam);
        // Windows sends the double-click message in place of the second button-down, so a double
        // click calls MouseDown twice, the second time with ssDouble.
        if (AMsg == WM_LBUTTONDBLCLK || AMsg == WM_RBUTTONDBLCLK || AMsg == WM_MBUTTONDBLCLK)
            shift.Include(TShiftStateFlag::ssDouble);
        MouseDown(button, shift, LoX(ALParam), HiY(ALParam));
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const TMouseButton button = AMsg == WM_LBUTTONUP ? TMouseButton::mbLeft
            : AMsg == WM_RBUTTONUP                       ? TMouseButton::mbRight
                                                         : TMouseButton::mbMiddle;
        MouseUp(button, ShiftOfKeys(AWParam), LoX(ALParam), HiY(ALParam));
        return 0;
    }
    case WM_MOUSEMOVE:
        MouseMove(ShiftOfKeys(AWParam), LoX(ALParam), HiY(ALParam));
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        TKeyCode key = static_cast<TKeyCode>(AWParam);
        KeyDown(key, KeyboardShift());
        // A handler that cleared the key has used it up. Otherwise the default handling follows,
        // which Alt combinations and other system keys depend on.
        if (key == 0) return 0;
        break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        TKeyCode key = static_cast<TKeyCode>(AWParam);
        KeyUp(key, KeyboardShift());
        if (key == 0) return 0;
        break;
    }
    case WM_CHAR: {
        // One UTF-16 unit at a time: a character outside the basic plane arrives as two messages
        // and two KeyPress calls.
        WideChar c = static_cast<WideChar>(AWParam);
        KeyPress(c);
        return 0;
    }
    case WM_SETFOCUS:
        DoEnter();
        break;
    case WM_KILLFOCUS:
        DoExit();
        break;
    case WM_SIZE:
        // A minimised window reports no useful size, so the control keeps its last bounds and
        // layout.
        if (AWParam != SIZE_MINIMIZED) {
            RECT r;
            // The outer size is taken, not the client size in ALParam, because FWidth and FHeight
            // are also what window creation and SetWindowPos are given.
            GetWindowRect(Wnd(FHandle), &r);
            WindowResized(r.right - r.left, r.bottom - r.top);
        }
        break;
    case WM_MOVE: {
        RECT r;
        GetWindowRect(Wnd(FHandle), &r);
        POINT p { r.left, r.top };
        // A child's position counts from its parent's client area, as SetWindowPos expects, while
        // a popup's stays in screen coordinates. The :: picks the Win32 function over the member
        // of the same name.
        if (GetWindowLongW(Wnd(FHandle), GWL_STYLE) & WS_CHILD) ::ScreenToClient(GetParent(Wnd(FHandle)), &p);
        WindowMoved(p.x, p.y);
        break;
    }
    case WM_SETCURSOR:
        // Over the client area a control with a cursor of its own shows it.
        if (reinterpret_cast<HWND>(AWParam) == Wnd(FHandle) && LOWORD(ALParam) == HTCLIENT && FCursor != crDefault) {
            ::SetCursor(FCursor == crNone ? nullptr : LoadCursorW(nullptr, SystemCursor(FCursor)));
            // TRUE tells Windows the cursor is set; going on to the default handling could replace
            // it.
            return TRUE;
        }
        break;
    default: break;
    }
    return DefaultHandler(AMsg, AWParam, ALParam);
}

void TWinControl::UpdateWindowBounds()
{
    if (!FHandle) return;
    // SWP_NOZORDER makes the null insert-after window meaningless, so the stacking order stays.
    // WM_MOVE and WM_SIZE arrive during this call, while the fields already hold the new values.
    SetWindowPos(Wnd(FHandle), nullptr, FLeft, FTop, FWidth, FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::UpdateWindowVisible()
{
    if (!FHandle) return;
    // Read from the window itself, since the styles of CreateParams are not kept. A child is shown
    // without activation, as in CreateWnd.
    const bool child = (GetWindowLongW(Wnd(FHandle), GWL_STYLE) & WS_CHILD) != 0;
    ShowWindow(Wnd(FHandle), FVisible ? (child ? SW_SHOWNOACTIVATE : SW_SHOW) : SW_HIDE);
}

void TWinControl::UpdateWindowCaption()
{
    if (FHandle) SetWindowTextW(Wnd(FHandle), WinStr(FCaption));
}

TRect TWinControl::ClientRect() const
{
    // Before the window exists the full bounds stand in. With a window that has a frame, the
    // client area is smaller than FWidth by FHeight.
    if (!FHandle) return Rect(0, 0, FWidth, FHeight);
    RECT r {};
    GetClientRect(Wnd(FHandle), &r);
    return Rect(0, 0, r.right, r.bottom);
}

TPoint TWinControl::ClientToScreen(TPoint APoint) const
{
    POINT p { APoint.X, APoint.Y };
    // Without a window the point comes back unchanged.
    if (FHandle) ::ClientToScreen(Wnd(FHandle), &p);
    return TPoint { p.x, p.y };
}

TPoint TWinControl::ScreenToClient(TPoint APoint) const
{
    POINT p { APoint.X, APoint.Y };
    if (FHandle) ::ScreenToClient(Wnd(FHandle), &p);
    return TPoint { p.x, p.y };
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == Wnd(FHandle); }

void TWinControl::SetFocus()
{
    HandleNeeded();
    // HandleNeeded may have made nothing, for instance while the control is loading; the call then
    // has no effect.
    if (FHandle) ::SetFocus(Wnd(FHandle));
}

bool TWinControl::MouseCapture() const { return FHandle && GetCapture() == Wnd(FHandle); }

void TWinControl::SetMouseCapture(bool AValue)
{
    if (AValue) {
        HandleNeeded();
        if (FHandle) SetCapture(Wnd(FHandle));
    } else if (MouseCapture()) {
        ReleaseCapture();
    }
}

void TWinControl::Invalidate()
{
    if (FHandle) ::InvalidateRect(Wnd(FHandle), nullptr, FALSE);
}

void TWinControl::Invalidate(const TRect& R)
{
    if (!FHandle) return;
    const RECT r { R.Left, R.Top, R.Right, R.Bottom };
    ::InvalidateRect(Wnd(FHandle), &r, FALSE);
}

void TWinControl::Update()
{
    // UpdateWindow sends the paint message straight to the procedure if something is invalid, so
    // the painting is done when this returns.
    if (FHandle) UpdateWindow(Wnd(FHandle));
}

TWinControl* FindControl(TWindowHandle AWnd)
{
    if (!AWnd || !IsWindow(Wnd(AWnd))) return nullptr;
    wchar_t name[64] {};
    GetClassNameW(Wnd(AWnd), name, 64);
    // The class is checked before the user data is read, because in other windows that slot may
    // hold anything. A name cut off at 63 characters cannot equal one of these.
    if (lstrcmpW(name, kControlClass) != 0 && lstrcmpW(name, kControlClassDbl) != 0
        && lstrcmpW(name, kControlClassSaveBits) != 0)
        return nullptr;
    auto* control = reinterpret_cast<TWinControl*>(GetWindowLongPtrW(Wnd(AWnd), GWLP_USERDATA));
    // The handle must match both ways, which rules out a window still being created.
    return control && control->Handle() == AWnd ? control : nullptr;
}

// ---------------------------------------------------------------- [SECTION] TCustomControl

std::intptr_t TCustomControl::WndProc(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam)
{
    if (AMsg != WM_PAINT) return TWinControl::WndProc(AMsg, AWParam, ALParam);
    PAINTSTRUCT ps;
    const HWND wnd = Wnd(FHandle);
    // BeginPaint validates the update region; without it Windows would keep sending WM_PAINT.
    BeginPaint(wnd, &ps);
    // The bracket closes also when Paint throws.
    struct TEnd {
        HWND W;
        PAINTSTRUCT& P;
        ~TEnd() { EndPaint(W, &P); }
    } end { wnd, ps };
    Paint();
    return 0;
}

// ---------------------------------------------------------------- [SECTION] Message windows

namespace {

LRESULT CALLBACK MessageWindowProc(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam)
{
    if (AMsg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(ALParam);
        SetWindowLongPtrW(AWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* handler = reinterpret_cast<TWindowMessageHandler*>(GetWindowLongPtrW(AWnd, GWLP_USERDATA));
    // The creation messages do not reach the handler, whose return value could otherwise cancel
    // the window: 0 for WM_NCCREATE or -1 for WM_CREATE.
    if (!handler || AMsg == WM_NCCREATE || AMsg == WM_CREATE) return DefWindowProcW(AWnd, AMsg, AWParam, ALParam);
    try {
        return (*handler)(AMsg, AWParam, ALParam);
    } catch (...) {
        HandleCallbackException(nullptr);
        return 0;
    }
}

} // namespace

TWindowHandle AllocateHWnd(TWindowMessageHandler AHandler)
{
    static const bool registered = RegisterWindowClass(kMessageWindowClass, 0, MessageWindowProc);
    (void)registered;
    // The handler lives on the heap because the window keeps its address after this function
    // returns. Until the window exists the unique_ptr owns it, so it is freed if creation throws.
    auto handler = std::make_unique<TWindowMessageHandler>(std::move(AHandler));
    HWND wnd = CreateWindowOrRaise(0, kMessageWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, handler.get());
    // From here the window's user data holds the only pointer to the handler, and DeallocateHWnd
    // deletes it.
    handler.release();
    return wnd;
}

// For windows from AllocateHWnd only, since the user data is deleted as a handler. Win32 also
// requires the call to come from the thread that made the window.
void DeallocateHWnd(TWindowHandle AWnd)
{
    if (!AWnd) return;
    auto* handler = reinterpret_cast<TWindowMessageHandler*>(GetWindowLongPtrW(Wnd(AWnd), GWLP_USERDATA));
    // Cleared before DestroyWindow, so that the closing messages get the default handling and the
    // handler can be deleted afterwards.
    SetWindowLongPtrW(Wnd(AWnd), GWLP_USERDATA, 0);
    DestroyWindow(Wnd(AWnd));
    delete handler;
}
