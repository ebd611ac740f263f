// zf_classes_timer.cpp - the timer component, the tick clock and the message
// pump hook. The system timers themselves are the platform's
// (zf_classes_timer_win.cpp, zf_classes_timer_posix.cpp).
//
// [SECTION] Clock and message pump
// [SECTION] Timer

#include "gui/core/zf_classes.h"
#include "gui/core/zf_classes_internal.h"

#include <utility>

// ---------------------------------------------------------------- [SECTION] Clock and message pump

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

// ---------------------------------------------------------------- [SECTION] Timer

TzfTimer::TzfTimer(TComponent* AOwner) : TComponent(AOwner) {}

TzfTimer::~TzfTimer()
{
    OnTimer.Clear();
    FEnabled = false;
    KillTimer();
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

void TzfTimer::SetOnTimer(TNotifyEvent AHandler)
{
    // Only a published method can be recognised as the same handler; a
    // handler from code always replaces the old one, and so does the same
    // method on another object (which must not be left to the old one).
    if (AHandler.Method() && AHandler.Method() == OnTimer.Method()) return;
    OnTimer = std::move(AHandler);
    UpdateTimer();
}

void TzfTimer::Loaded()
{
    TComponent::Loaded();
    UpdateTimer();
}

void TzfTimer::KillTimer()
{
    if (!FSystemTimer) return;
    zfStopSystemTimer(FSystemTimer);
    FSystemTimer = 0;
}

void TzfTimer::UpdateTimer()
{
    KillTimer();
    if (!FEnabled || FInterval <= 0 || !OnTimer) return;
    if (HasState(csLoading) || HasState(csDestroying) || HasState(csDesigning)) return;
    FSystemTimer = zfStartSystemTimer(this, static_cast<std::uint32_t>(FInterval));
}

void TzfTimer::Timer()
{
    if (FEnabled && FInterval > 0) DoOnTimer();
}

void TzfTimer::DoOnTimer()
{
    // A copy: the handler may free the timer, and with it OnTimer.
    const TNotifyEvent handler = OnTimer;
    handler(this);
}
