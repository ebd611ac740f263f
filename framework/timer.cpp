// timer.cpp - the timer component; the system timer is the platform's
// (timer_win.cpp; natively none).

#include "framework/timer.h"

#include "framework/class_registry.h"

// The platform's side: starts or stops the system timer of AWindow, made
// on first need. StartSystemTimer gives false when the platform refused.
bool StartSystemTimer(TWindowHandle& AWindow, std::uint32_t AInterval, const TWindowMessageHandler& AHandler);
void StopSystemTimer(TWindowHandle AWindow);

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer()
{
    StopTimer();
    if (FWindow) DeallocateHWnd(FWindow);
}

void TTimer::SetEnabled(bool AValue)
{
    if (AValue == FEnabled) return;
    FEnabled = AValue;
    UpdateTimer();
}

void TTimer::SetInterval(std::int32_t AValue)
{
    if (AValue == FInterval) return;
    FInterval = AValue;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent AHandler)
{
    OnTimer = std::move(AHandler);
    UpdateTimer();
}

void TTimer::Loaded()
{
    TComponent::Loaded();
    UpdateTimer();
}

void TTimer::StopTimer()
{
    if (!FRunning) return;
    StopSystemTimer(FWindow);
    FRunning = false;
}

void TTimer::UpdateTimer()
{
    StopTimer();
    if (!FEnabled || FInterval <= 0 || !OnTimer) return;
    if (HasState(csLoading) || HasState(csDestroying) || HasState(csDesigning)) return;
    FRunning = StartSystemTimer(FWindow, static_cast<std::uint32_t>(FInterval),
        [this](std::uint32_t AMsg, std::uintptr_t AW, std::intptr_t AL) { return WndProc(AMsg, AW, AL); });
}

void TTimer::Timer()
{
    // A copy: the handler may free the timer, and with it OnTimer.
    const TNotifyEvent handler = OnTimer;
    handler(this);
}

void RegisterFrameworkTimer(TClassRegistry& ARegistry)
{
    auto c = ARegistry.AddClass<TTimer, TComponent>(u"TTimer");
    c.Property(u"Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
    c.Property(u"Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
    c.Event(u"OnTimer", &TTimer::OnTimer);
}
