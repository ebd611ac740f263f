// zf_scene_host_posix.cpp - the scene host without a windowing system: no
// window is ever made, so rectangles are only drawn when a caller runs Draw
// (or a host draws for an outside owner), there is no screen (client and
// screen points are the same), no top-level window to move, no parent to
// show through and no layered output.

#include "gui/core/zf_scene_host.h"
#include "gui/core/zf_scene_internal.h"

// No window, so nothing is ever disabled under a press.
bool zfSceneWindowTakesInput(TzfWindowHandle, std::uint32_t) { return true; }

void TzfCustomScene::CreateWnd() {}

void TzfCustomScene::DestroyWnd()
{
    FHandle = nullptr;
    FTargetDC = nullptr;
}

void TzfCustomScene::PlatformSetBounds() {}

void TzfCustomScene::PlatformShow(bool) {}

void TzfCustomScene::PlatformInvalidate(const TzfRect*) {}

void TzfCustomScene::PlatformPostAddUpdateRect() {}
void TzfCustomScene::MarkFramePending() {}
// Without a window no frame is ever owed.
bool TzfCustomScene::GetFramePending() { return false; }

void TzfCustomScene::PlatformSetCapture(bool) {}

bool TzfCustomScene::PlatformHasCapture() const { return false; }

TzfPoint TzfCustomScene::PlatformClientToScreen(std::int32_t X, std::int32_t Y)
{
    return zfPoint(static_cast<float>(X), static_cast<float>(Y));
}

TzfPoint TzfCustomScene::PlatformScreenToClient(const TzfPoint& P) { return P; }

void TzfCustomScene::PlatformTakeFocus() {}

void TzfCustomScene::PlatformShowCursor() {}

void TzfCustomScene::PlatformSetTabStop() {}

bool TzfCustomScene::PlatformFormBounds(std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&) { return false; }

void TzfCustomScene::PlatformSetFormBounds(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}

TzfPoint TzfCustomScene::PlatformCursorInForm() { return FRawMousePos; }

TzfPoint TzfCustomScene::PlatformHostToForm(std::int32_t X, std::int32_t Y)
{
    return zfPoint(static_cast<float>(X), static_cast<float>(Y));
}

TzfCustomScene* TzfCustomScene::PlatformSceneAt(const TzfPoint&) { return nullptr; }

void TzfCustomScene::PlatformMakeParentLayered() {}

bool TzfCustomScene::ParentIsForm() const { return false; }

void TzfCustomScene::UpdateLayer() {}

void TzfCustomScene::PaintParentBackground(TzfDC) {}

void TzfCustomScene::PaintParentBackgroundClipped() { PaintParentBackground(FCanvas ? FCanvas->BufferDC() : nullptr); }

void TzfCustomScene::ImeStartComposition() {}

void TzfCustomScene::ImeResult() {}

std::intptr_t TzfCustomScene::WndProc(std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

void TzfCustomScene::WMPaint() {}

void TzfCustomScene::WMAddUpdateRect() { Draw(); }

void zfLoadWindowManager() {}

void zfFreeWindowManager() {}

void zfStartOle() {}
