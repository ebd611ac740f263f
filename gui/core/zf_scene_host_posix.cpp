// zf_scene_host_posix.cpp - the scene host without a windowing system: no
// window is ever made, so rectangles are only drawn when a caller runs Draw
// (or a host draws for an outside owner).

#include "gui/core/zf_scene_host.h"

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

void TzfCustomScene::PlatformSetCapture(bool) {}

TzfPoint TzfCustomScene::PlatformClientToScreen(std::int32_t X, std::int32_t Y)
{
    return zfPoint(static_cast<float>(X), static_cast<float>(Y));
}

std::intptr_t TzfCustomScene::WndProc(std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

void TzfCustomScene::WMPaint() {}

void TzfCustomScene::WMAddUpdateRect() { Draw(); }
