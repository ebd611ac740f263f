// zf_classes_timer.cpp - the timer component, the tick clock and the message
// pump hook. The system timers themselves are the platform's
// (zf_classes_timer_win.cpp, zf_classes_timer_posix.cpp).

#include "gui/core/zf_classes.h"
#include "gui/core/zf_classes_internal.h"

#include <utility>

// ---------------------------------------------------------------- clock and message pump

static TzfTickSource& TickSource()
{
    static TzfTickSource source;
    return source;
}

std::uint32_t zfTickCount()
{
    const TzfTickSource& source = TickSource();
    return source ? source() : zfSystemTickCount();
}

void SetZfTickSource(TzfTickSource ASource) { TickSource() = std::move(ASource); }

static std::function<void()>& MessagePump()
{
    static std::function<void()> pump;
    return pump;
}

void zfProcessMessages()
{
    // A copy: the pump may replace itself while it runs.
    const std::function<void()> pump = MessagePump();
    if (pump) pump();
    else zfSystemProcessMessages();
}

void SetZfProcessMessages(std::function<void()> APump) { MessagePump() = std::move(APump); }

// ---------------------------------------------------------------- timer

TzfTimer::TzfTimer(TComponent* AOwner) : TComponent(AOwner) { UpdateTimer(); }

TzfTimer::~TzfTimer()
{
    FEnabled = false;
    UpdateTimer();
}

void TzfTimer::SetEnabled(bool AValue)
{
    if (AValue == FEnabled) return;
    FEnabled = AValue;
    UpdateTimer();
}

void TzfTimer::SetInterval(std::int32_t AValue)
{
    if (AValue == FInterval) return;
    FInterval = AValue;
    UpdateTimer();
}

void TzfTimer::Loaded()
{
    TComponent::Loaded();
    UpdateTimer();
}

void TzfTimer::UpdateTimer()
{
    if (FSystemTimer) {
        zfStopSystemTimer(FSystemTimer);
        FSystemTimer = 0;
    }
    if (!FEnabled || FInterval <= 0) return;
    if (HasState(csLoading) || HasState(csDestroying) || HasState(csDesigning)) return;
    FSystemTimer = zfStartSystemTimer(this, static_cast<std::uint32_t>(FInterval));
}

void TzfTimer::Timer()
{
    // A copy: the handler may free the timer, and with it OnTimer.
    const TNotifyEvent handler = OnTimer;
    handler(this);
}
