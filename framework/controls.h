// controls.h - the framework's controls: TControl (a child of a window
// control with bounds, alignment, visibility and a cursor) and TWinControl
// (a control with a native window of its own).
//
// A window control makes its window on first need (HandleNeeded): its
// parent's window first, then its own through one Unicode window class of
// the framework, then the windows of its visible child controls. The one
// window procedure of that class hands every message to the control's
// virtual WndProc, which dispatches to virtual handlers (mouse, keys,
// focus, size, paint) before the platform's default handling. No exception
// crosses that procedure: each one goes to the application's exception
// display (TApplication::HandleException) and the message counts as handled.
//
// A class with a window of its own making (the scene host) overrides
// CreateWnd and DestroyWnd; it still takes its parent window, bounds,
// alignment and visibility from here.
//
// Natively there is no window system: no handle is ever made, the client
// area is the control's own size, and the platform calls do nothing.
//
// [SECTION] Values
// [SECTION] TControl
// [SECTION] TWinControl
// [SECTION] TCustomControl
// [SECTION] Helpers
// [SECTION] Registration
#pragma once

#include "framework/components.h"
#include "framework/graphics.h"
#include "framework/ident_maps.h"
#include "framework/input.h"
#include "framework/text.h"

#include <cstdint>
#include <functional>
#include <vector>

class TClassRegistry;
class TWinControl;

// ---------------------------------------------------------------- [SECTION] Values

// A native window handle (an HWND on Windows).
using TWindowHandle = void*;

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint& A, const TPoint& B) { return A.X == B.X && A.Y == B.Y; }
};

// Where a control sits in its parent's client area: placed by its bounds
// (alNone) or stacked against a side, or filling what the others left.
enum class TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };

using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, std::int32_t, std::int32_t>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, std::int32_t, std::int32_t>;
using TKeyEvent = TEvent<TObject*, TKeyCode&, TShiftState>;
using TKeyPressEvent = TEvent<TObject*, WideChar&>;

// ---------------------------------------------------------------- [SECTION] TControl

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    // Leaves its parent.
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    // Moves the control into AValue's list of controls (nullptr: none). A
    // window control's window is remade under the new parent on next need.
    virtual void SetParent(TWinControl* AValue);

    std::int32_t Left() const { return FLeft; }
    std::int32_t Top() const { return FTop; }
    std::int32_t Width() const { return FWidth; }
    std::int32_t Height() const { return FHeight; }
    void SetLeft(std::int32_t AValue) { SetBounds(AValue, FTop, FWidth, FHeight); }
    void SetTop(std::int32_t AValue) { SetBounds(FLeft, AValue, FWidth, FHeight); }
    void SetWidth(std::int32_t AValue) { SetBounds(FLeft, FTop, AValue, FHeight); }
    void SetHeight(std::int32_t AValue) { SetBounds(FLeft, FTop, FWidth, AValue); }
    // Stores the bounds; the parent lays its aligned controls out again.
    virtual void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight);
    TRect BoundsRect() const { return Rect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign AValue);

    // Controls are visible unless told otherwise (forms are not).
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool AValue);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    // The cursor shown over the control's window (crDefault: the class's).
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor AValue) { FCursor = AValue; }
    // The cursor as the registry's integer, for streams.
    std::int32_t CursorValue() const { return FCursor; }
    void SetCursorValue(std::int32_t AValue) { FCursor = static_cast<TCursor>(AValue); }

    // Told after the size changed.
    TNotifyEvent OnResize;

    // Streams nest a control's record in its parent's.
    TComponent* GetParentComponent() const override;
    bool HasParent() const override { return true; }
    void SetParentComponent(TComponent* AValue) override;

protected:
    // The parent keeps the link of its children.
    friend class TWinControl;
    virtual void Resize() { OnResize(this); }

    TWinControl* FParent = nullptr;
    std::int32_t FLeft = 0;
    std::int32_t FTop = 0;
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    TAlign FAlign = TAlign::alNone;
    bool FVisible = true;
    TCursor FCursor = crDefault;
};

// ---------------------------------------------------------------- [SECTION] TWinControl

// How a window control's window is made; CreateParams fills it.
struct TCreateParams {
    WideString Caption;
    std::uint32_t Style = 0;
    std::uint32_t ExStyle = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    TWindowHandle WndParent = nullptr;
    // The window class's extra style (double clicks, shadows, CS_SAVEBITS
    // for popups that keep what they cover).
    std::uint32_t ClassStyle = 0;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    // Destroys the window (and so its children's), then lets go of the
    // child controls, which their owners free.
    ~TWinControl() override;

    // ---- the window
    TWindowHandle Handle() const { return FHandle; }
    bool HandleAllocated() const { return FHandle != nullptr; }
    // Makes the window when there is none: the parent's first, then this
    // one, then those of the visible child controls. Nothing while the
    // control is still being read from a form stream.
    void HandleNeeded();
    // Destroys the window of every child control first, then this one's.
    void DestroyHandle();
    // The window made without a parent control becomes a child of this
    // window (nullptr: a top-level window). A parent control's window takes
    // its place.
    TWindowHandle ParentWindow() const { return FParentWindow; }
    void SetParentWindow(TWindowHandle AValue) { FParentWindow = AValue; }
    // The window's procedure; what no handler takes goes to DefaultHandler.
    virtual std::intptr_t WndProc(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam);
    // The platform's default handling of a message.
    std::intptr_t DefaultHandler(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam);

    void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight) override;
    void SetVisible(bool AValue) override;
    const WideString& Caption() const { return FCaption; }
    void SetCaption(const WideString& AValue);

    // ---- child controls
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int AIndex) const { return FControls[static_cast<size_t>(AIndex)]; }
    // Lays the aligned child controls out in the client area: the top,
    // bottom, left and right ones against their sides in list order, the
    // client ones over what remains.
    void Realign();
    void GetChildren(const TGetChildProc& AProc, TComponent* ARoot) override;
    void Loaded() override;

    // ---- geometry
    // The client area (0, 0, width, height) of the window, or of the
    // bounds without one.
    virtual TRect ClientRect() const;
    std::int32_t ClientWidth() const { return ClientRect().Right; }
    std::int32_t ClientHeight() const { return ClientRect().Bottom; }
    TPoint ClientToScreen(TPoint APoint) const;
    TPoint ScreenToClient(TPoint APoint) const;

    // ---- focus, capture, painting
    bool Focused() const;
    // Gives the window the keyboard focus (making it when needed).
    void SetFocus();
    bool MouseCapture() const;
    void SetMouseCapture(bool AValue);
    // The whole client area, without erasing.
    void Invalidate();
    void Invalidate(const TRect& R);
    // Paints what is invalid now instead of at the next paint message.
    void Update();

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    friend class TControl;
    virtual void CreateParams(TCreateParams& AParams);
    // Makes the window (CreateWnd) and then the child controls' windows.
    virtual void CreateHandle();
    // Makes the window from CreateParams and stores it in FHandle.
    virtual void CreateWnd();
    // Destroys the window and clears FHandle.
    virtual void DestroyWnd();

    // ---- handlers the window procedure dispatches to
    virtual void MouseDown(TMouseButton AButton, TShiftState AShift, std::int32_t X, std::int32_t Y);
    virtual void MouseUp(TMouseButton AButton, TShiftState AShift, std::int32_t X, std::int32_t Y);
    virtual void MouseMove(TShiftState AShift, std::int32_t X, std::int32_t Y);
    virtual void KeyDown(TKeyCode& AKey, TShiftState AShift);
    virtual void KeyUp(TKeyCode& AKey, TShiftState AShift);
    virtual void KeyPress(WideChar& AKey);
    virtual void DoEnter() { OnEnter(this); }
    virtual void DoExit() { OnExit(this); }
    // The window took a new size from outside (the user, the platform).
    virtual void WindowResized(std::int32_t AWidth, std::int32_t AHeight);
    virtual void WindowMoved(std::int32_t ALeft, std::int32_t ATop);

    // The platform side of SetBounds and SetVisible, for windows that exist.
    void UpdateWindowBounds();
    void UpdateWindowVisible();
    void UpdateWindowCaption();
    bool Loading() const { return HasState(csLoading); }

    TWindowHandle FHandle = nullptr;
    TWindowHandle FParentWindow = nullptr;
    WideString FCaption;

private:
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    void CreateChildHandles();

    std::vector<TControl*> FControls;
    bool FAligning = false;
};

// ---------------------------------------------------------------- [SECTION] TCustomControl

// A window control that draws itself: Paint runs for every paint message
// (in the platform's paint bracket) and draws nothing in the base.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}
    std::intptr_t WndProc(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam) override;

protected:
    virtual void Paint() {}
};

// ---------------------------------------------------------------- [SECTION] Helpers

// A hidden message window whose messages go to AHandler (timers, posted
// notifications); exceptions from the handler go to the exception display.
// nullptr natively.
using TWindowMessageHandler = std::function<std::intptr_t(std::uint32_t, std::uintptr_t, std::intptr_t)>;
TWindowHandle AllocateHWnd(TWindowMessageHandler AHandler);
void DeallocateHWnd(TWindowHandle AWnd);

// The control whose framework window AWnd is; nullptr for any other window.
TWinControl* FindControl(TWindowHandle AWnd);

// Windows only, for windows of their own making (the scene host): the
// system cursor resource (IDC_...) a cursor id shows, the arrow for the
// default; and the shift state of a mouse message's key flags (MK_...)
// with the Alt key's state.
const wchar_t* SystemCursor(TCursor ACursor);
TShiftState ShiftOfKeys(std::uintptr_t AKeys);

// ---------------------------------------------------------------- [SECTION] Registration

// TControl, TWinControl and TCustomControl with their published properties;
// called by RegisterFrameworkClasses.
void RegisterFrameworkControls(TClassRegistry& ARegistry);
