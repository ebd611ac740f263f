// stepped_clock.h - the animation tests' clock: time stands still unless a
// test steps it. The animation timer's tick source is a counter, and the
// waiting operations pump by stepping it one timer interval and ticking the
// animation timer.
#pragma once

#include "gui/core/zf_scene.h"

#include <gtest/gtest.h>

#include <cstdint>

class TSteppedClockTest : public ::testing::Test {
protected:
    static inline std::uint32_t Clock = 0;

    // First thing in SetUp: a fresh animation timer on the counter.
    static void StartClock()
    {
        FreeAniThread();
        Clock = 100000;
        SetZfTickSource([] { return Clock; });
        SetZfProcessMessages([] { Step(33); });
    }
    // Last thing in TearDown, after the objects are freed.
    static void StopClock()
    {
        FreeAniThread();
        SetZfProcessMessages(nullptr);
        SetZfTickSource(nullptr);
    }

    static void Step(std::uint32_t AMs = 250)
    {
        Clock += AMs;
        if (aniThread) aniThread->DoSyncTimer();
    }
};
