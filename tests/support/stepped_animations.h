// stepped_animations.h - the animations of the window tests on a clock
// that moves only when a test steps it, and the wait for a change's look
// to settle. A test that counts the work of its steps (rows drawn, styles
// taken, areas asked for) must not count a caret's blink or a colour
// change that a slow frame let fall due inside the count.
#pragma once

#include "gui/core/zf_scene.h"
#include "gui/core/zf_scene_anim.h"
#include "tests/support/window_input.h"

#include <cstdint>

// While it lives, the animations' clock (zfTickCount) stands still: a
// style's animation or a caret's blink started by a step stays where it
// started until Run steps the clock, one animation tick at a time with the
// frame of each drawn before the next, as on an idle machine. The work a
// step does is then the same however busy the machine is. One at a time.
class TSteppedAnimations {
public:
    TSteppedAnimations() : FNow(zfTickCount())
    {
        Current() = this;
        SetZfTickSource([this] { return FNow; });
        // The timer's last tick was taken on the real clock, maybe long
        // ago on a busy machine: settled now, at the clock's start, so
        // that the first step carries one tick and not the real time that
        // passed before the clock was installed.
        if (aniThread) aniThread->DoSyncTimer();
    }
    ~TSteppedAnimations()
    {
        SetZfTickSource(nullptr);
        Current() = nullptr;
    }
    TSteppedAnimations(const TSteppedAnimations&) = delete;
    TSteppedAnimations& operator=(const TSteppedAnimations&) = delete;

    // Ticks until every animation that ends by itself has ended, each
    // tick's frame drawn, for at most AMostMs of animation time; a looping
    // one (a caret's blink) moves along but is not waited for.
    void Run(std::uint32_t AMostMs = 3000)
    {
        SettleInput();
        for (std::uint32_t ran = 0; aniThread && aniThread->EndingCount() > 0 && ran < AMostMs;
             ran += TzfAniThread::kTickMs) {
            FNow += TzfAniThread::kTickMs;
            aniThread->DoSyncTimer();
            SettleInput();
        }
    }

    // One tick of the clock and the animations' timer, with no message let
    // through: a frame the tick asks for stays owed.
    void Tick()
    {
        FNow += TzfAniThread::kTickMs;
        if (aniThread) aniThread->DoSyncTimer();
    }

    static TSteppedAnimations*& Current()
    {
        static TSteppedAnimations* current = nullptr;
        return current;
    }

private:
    std::uint32_t FNow;
};

// The style animations the last steps started, run to their end: on the
// stepped clock when one is in place, else waited for on the real one.
inline void SettleAnimations()
{
    if (TSteppedAnimations* clock = TSteppedAnimations::Current()) {
        clock->Run();
        return;
    }
    SettleUntil([] { return !aniThread || aniThread->EndingCount() == 0; });
}
