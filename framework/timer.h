// timer.h - TTimer, the framework's timer component: a system timer of a
// hidden window of its own, whose expiries arrive as WM_TIMER messages to
// that window and run OnTimer when a message loop dispatches them. An
// exception from OnTimer goes to the application's exception display and
// the timer keeps running.
//
// It runs while Enabled, with an Interval above 0 and a handler, and not
// while it is being read from a form stream (Loaded starts it). Natively
// there are no system timers: it never fires.
#pragma once

#include "framework/components.h"
#include "framework/controls.h"

#include <cstdint>

class TClassRegistry;

class TTimer : public TComponent {
public:
    // Enabled, 1000 ms, no handler.
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    // Milliseconds.
    std::int32_t Interval() const { return FInterval; }
    void SetInterval(std::int32_t AValue);
    // Sets OnTimer and starts or stops the timer to match.
    void SetOnTimer(TNotifyEvent AHandler);

    TNotifyEvent OnTimer;

    void Loaded() override;
    // Whether the system timer runs now.
    bool Running() const { return FRunning; }

protected:
    // One expiry: OnTimer.
    virtual void Timer();

private:
    void UpdateTimer();
    void StopTimer();
    std::intptr_t WndProc(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam);

    bool FEnabled = true;
    std::int32_t FInterval = 1000;
    bool FRunning = false;
    TWindowHandle FWindow = nullptr;
};

// TTimer with its published properties; called by RegisterFrameworkForms.
void RegisterFrameworkTimer(TClassRegistry& ARegistry);
