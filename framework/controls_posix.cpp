// controls_posix.cpp - the controls without a window system: no window is
// ever made, the client area is the control's own size, and every
// platform call does nothing.

#include "framework/controls.h"

// CreateParams calls this on every platform, so it must exist here too.
void SetControlWindowStyles(TCreateParams&) {}

// FHandle stays null, so CreateHandle returns before the layout and the children, and
// HandleAllocated is false for good.
void TWinControl::CreateWnd() {}

void TWinControl::DestroyWnd() { FHandle = nullptr; }

std::intptr_t TWinControl::DefaultHandler(std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

std::intptr_t TWinControl::WndProc(std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

void TWinControl::UpdateWindowBounds() {}

void TWinControl::UpdateWindowVisible() {}

void TWinControl::UpdateWindowCaption() {}

// Realign works from this rectangle, so alignment gives real results even without windows.
TRect TWinControl::ClientRect() const { return Rect(0, 0, FWidth, FHeight); }

// With no window origin to add, client and screen coordinates are the same here.
TPoint TWinControl::ClientToScreen(TPoint APoint) const { return APoint; }

TPoint TWinControl::ScreenToClient(TPoint APoint) const { return APoint; }

bool TWinControl::Focused() const { return false; }

void TWinControl::SetFocus() {}

bool TWinControl::MouseCapture() const { return false; }

void TWinControl::SetMouseCapture(bool) {}

void TWinControl::Invalidate() {}

void TWinControl::Invalidate(const TRect&) {}

void TWinControl::Update() {}

TWinControl* FindControl(TWindowHandle) { return nullptr; }

std::intptr_t TCustomControl::WndProc(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam)
{
    // No paint message is recognised, so Paint is not called from here.
    return TWinControl::WndProc(AMsg, AWParam, ALParam);
}

// The handler is dropped and will not be called.
TWindowHandle AllocateHWnd(TWindowMessageHandler) { return nullptr; }

void DeallocateHWnd(TWindowHandle) {}
