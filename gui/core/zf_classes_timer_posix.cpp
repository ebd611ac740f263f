// zf_classes_timer_posix.cpp - timers of the native build. There is no
// message loop here: a running timer is a record of its interval and the
// tick it last fired at, and zfProcessTimers fires those that are due on
// zfTickCount, so tests drive timers by stepping the clock and pumping.

#include "gui/core/zf_classes.h"
#include "gui/core/zf_classes_internal.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

struct TSystemTimer {
    std::uintptr_t Handle;
    TzfTimer* Timer;
    std::uint32_t Interval;
    std::uint32_t LastTick;
};

// Never freed, so that a timer destroyed during static destruction still
// finds the list.
std::vector<TSystemTimer>& Timers()
{
    static auto* timers = new std::vector<TSystemTimer>();
    return *timers;
}

std::uintptr_t gNextHandle = 1;

} // namespace

std::uintptr_t zfStartSystemTimer(TzfTimer* ATimer, std::uint32_t AInterval)
{
    const std::uintptr_t handle = gNextHandle++;
    Timers().push_back({handle, ATimer, AInterval, zfTickCount()});
    return handle;
}

void zfStopSystemTimer(std::uintptr_t AHandle)
{
    auto& timers = Timers();
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const TSystemTimer& t) { return t.Handle == AHandle; }),
                 timers.end());
}

std::uint32_t zfSystemTickCount()
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms.count()));
}

void zfProcessTimers()
{
    // Handles, not records: a timer's handler may stop or free any timer,
    // its own included, so each is looked up again before it fires.
    std::vector<std::uintptr_t> handles;
    for (const TSystemTimer& t : Timers()) handles.push_back(t.Handle);
    for (std::uintptr_t handle : handles) {
        auto& timers = Timers();
        const auto it = std::find_if(timers.begin(), timers.end(), [&](const TSystemTimer& t) { return t.Handle == handle; });
        if (it == timers.end()) continue;
        const std::uint32_t now = zfTickCount();
        // Unsigned difference: right across a wrap of the tick count.
        if (now - it->LastTick < it->Interval) continue;
        it->LastTick = now;
        it->Timer->Timer();
    }
}

void zfSystemProcessMessages() { zfProcessTimers(); }
