// anim_lifetime_test.cpp - animations whose handlers throw, or free the
// animation or the object holding it, in the middle of the calls that run
// them: the timer's tick, starting and stopping, the waiting trigger walk
// and the waiting form of the Animate operations. The sanitizer build
// proves that nothing freed is touched afterwards; the timer's list shows
// that nothing freed stays listed.

#include "tests/gui/core/paint_probe.h"
#include "tests/gui/core/stepped_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

namespace {

// A frame that frees Victim (the animation itself or its holder), as a
// property setter with side effects may, or throws.
class TFrameAnimation : public TzfAnimation {
public:
    using TzfAnimation::TzfAnimation;
    TzfObject* Victim = nullptr;
    bool Throws = false;

protected:
    void ProcessAnimation() override
    {
        if (Throws) throw std::runtime_error("frame");
        if (TzfObject* victim = std::exchange(Victim, nullptr)) delete victim;
    }
};

class AnimLifetime : public TSteppedClockTest {
protected:
    void SetUp() override
    {
        EnsurePaintClasses();
        StartClock();
        Root = new TzfVisualObject(nullptr);
        Root->SetBounds(0, 0, 100, 100);
        Host.AddObject(Root);
    }
    void TearDown() override
    {
        delete Root;
        StopClock();
    }

    // A holder under the root with an animation it owns and parents.
    TFrameAnimation* NewHeldAnimation(float ADuration)
    {
        auto* holder = new TzfVisualObject(nullptr);
        holder->SetParent(Root);
        auto* a = new TFrameAnimation(holder);
        a->SetParent(holder);
        a->SetDuration(ADuration);
        return a;
    }

    TFakeSceneHost Host;
    TzfVisualObject* Root = nullptr;
};

} // namespace

// A handler that throws out of a tick leaves the timer sound. Here the
// tick that throws runs inside another (a handler of the outer tick pumps
// the timer), and a later handler of the outer tick frees the timer: the
// outer tick must learn of it and stop, not write into the freed timer,
// while the frame of the tick that threw is long gone.
TEST_F(AnimLifetime, AHandlerThrowingOutOfANestedTickLeavesTheTimerSound)
{
    // Walked from the last started: pumping, then throwing, then freeing.
    TFrameAnimation* freeing = NewHeldAnimation(0.25f);
    TFrameAnimation* throwing = NewHeldAnimation(1);
    TFrameAnimation* pumping = NewHeldAnimation(0.25f);
    freeing->OnFinish = TNotifyEvent([](TObject*) { FreeAniThread(); });
    bool thrown = false;
    pumping->OnFinish = TNotifyEvent([&](TObject*) {
        throwing->Throws = true;
        try {
            Step();
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        throwing->Throws = false;
    });
    for (TFrameAnimation* a : {freeing, throwing, pumping}) a->Start();
    Step();
    EXPECT_TRUE(thrown);
    EXPECT_EQ(aniThread, nullptr);
    EXPECT_FALSE(freeing->Running());

    // A new timer ticks on after all that.
    bool finished = false;
    freeing->OnFinish = TNotifyEvent([&](TObject*) { finished = true; });
    freeing->Start();
    Step();
    EXPECT_TRUE(finished);
}

// Each call runs a handler that frees the animation it runs, or the object
// holding it, and must stop touching both. Runs without time to run end
// inside Start, which is how the waiting calls meet a freed animation.
TEST_F(AnimLifetime, CallsStopWhenAHandlerFreesTheAnimationOrItsHolder)
{
    enum class When : std::uint8_t { InAFrame, InOnFinish };
    using Act = std::function<void(TzfVisualObject& AHolder, TFrameAnimation& AAnimation)>;
    struct Case {
        const char* name;
        float duration;
        When when;
        Act act;
    };
    const Case cases[] = {
        {"Start without time to run", 0, When::InAFrame, [](TzfVisualObject&, TFrameAnimation& A) { A.Start(); }},
        {"Start in a scene", 1, When::InAFrame, [](TzfVisualObject&, TFrameAnimation& A) { A.Start(); }},
        {"Stop", 1, When::InAFrame,
         [](TzfVisualObject&, TFrameAnimation& A) {
             TzfObject* victim = std::exchange(A.Victim, nullptr);
             A.Start();
             A.Victim = victim;
             A.Stop();
         }},
        {"the waiting trigger walk", 0, When::InOnFinish,
         [](TzfVisualObject& H, TFrameAnimation& A) {
             A.SetTrigger(u"IsMouseOver=false");
             H.StartTriggerAnimationWait(&H, "IsMouseOver");
         }},
        {"the waiting Animate form", 0, When::InOnFinish,
         [](TzfVisualObject& H, TFrameAnimation& A) {
             H.StartOwnedAnimation(&A, 0, 0, TzfAnimationType::zfAnimationIn,
                                   TzfInterpolationType::zfInterpolationLinear, TzfObject::TzfAnimationEnd::aeWaitAndFree);
         }},
    };
    for (const Case& c : cases)
        for (const bool freeHolder : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (freeHolder ? ", the holder freed" : ", the animation freed"));
            TFrameAnimation* a = NewHeldAnimation(c.duration);
            auto* holder = static_cast<TzfVisualObject*>(a->Parent());
            TzfObject* victim = freeHolder ? static_cast<TzfObject*>(holder) : a;
            if (c.when == When::InAFrame) a->Victim = victim;
            else a->OnFinish = TNotifyEvent([victim](TObject*) { delete victim; });
            TLiveness holderAlive(holder), animationAlive(a);
            c.act(*holder, *a);
            EXPECT_FALSE(animationAlive.Alive()) << "the handler ran";
            EXPECT_EQ(holderAlive.Alive(), !freeHolder);
            EXPECT_FALSE(aniThread && aniThread->Contains(a)) << "a freed animation stays listed in the timer";
            // Ticks after it touch nothing freed.
            Step();
            Step();
            if (holderAlive.Alive()) delete holder;
        }
}
