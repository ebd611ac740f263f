// zf_scene_anim.h - the base of every animation: duration, delay, looping,
// auto-reverse, easing and trigger texts, the running state machine, and
// the one animation timer that advances all running animations of all
// scenes every 33 ms from the tick clock (zfTickCount).
//
// An animation is a child of the object whose property it changes. The
// concrete kinds (colours, floats, rectangles, ...) override
// ProcessAnimation and apply NormalizedTime to their target.
//
// [SECTION] The animation
// [SECTION] The timer
// [SECTION] Registration
#pragma once

#include "framework/class_registry.h"
#include "gui/core/zf_classes.h"
#include "gui/core/zf_scene_object.h"
#include "gui/core/zf_utils.h"

#include <string_view>
#include <vector>

const TEnumInfo& AnimationTypeNames();
const TEnumInfo& InterpolationTypeNames();

// ---------------------------------------------------------------- [SECTION] The animation

// Idle, running in its delay, or running. Start moves it to running; an
// animation outside a scene, in a designed scene or with a duration below
// 1 ms takes its end value at once instead. A run ends by Stop,
// StopAtCurrent, reaching its end without Loop, or its visual parent being
// hidden. A running animation is registered with the timer; every way out
// of running, the destructor included, unregisters it.
//
// OnFinish is called last wherever a run ends: its handler may free the
// animation.
class TzfAnimation : public TzfObject {
public:
    // Duration 0.2 s, not enabled.
    explicit TzfAnimation(TComponent* AOwner);
    ~TzfAnimation() override;

    // Published, in this order.
    TzfAnimationType AnimationType() const { return FAnimationType; }
    void SetAnimationType(TzfAnimationType AValue) { FAnimationType = AValue; }
    bool AutoReverse() const { return FAutoReverse; }
    void SetAutoReverse(bool AValue) { FAutoReverse = AValue; }
    bool Enabled() const { return FEnabled; }
    // Starts or stops the animation, except while it is loaded or its scene
    // is designed.
    void SetEnabled(bool AValue);
    // Seconds.
    float Delay() const { return FDelay; }
    void SetDelay(float AValue) { FDelay = AValue; }
    float Duration() const { return FDuration; }
    void SetDuration(float AValue) { FDuration = AValue; }
    TzfInterpolationType Interpolation() const { return FInterpolation; }
    void SetInterpolation(TzfInterpolationType AValue) { FInterpolation = AValue; }
    // The run goes from Duration down to 0; auto-reverse flips it.
    bool Inverse() const { return FInverse; }
    void SetInverse(bool AValue) { FInverse = AValue; }
    // Stored and loaded; nothing else reads it.
    bool HideOnFinish() const { return FHideOnFinish; }
    void SetHideOnFinish(bool AValue) { FHideOnFinish = AValue; }
    bool Loop() const { return FLoop; }
    void SetLoop(bool AValue) { FLoop = AValue; }
    // Conditions on the object that fires the trigger, separated by ";":
    // "IsMouseOver=true;IsPressed=false".
    const WideString& Trigger() const { return FTrigger; }
    void SetTrigger(const WideString& AValue) { FTrigger = AValue; }

    TNotifyEvent OnFinish;

    virtual void Start();
    // Ends a running run at its end value; nothing when idle.
    virtual void Stop();
    // Ends a running run where it stands; nothing when idle.
    virtual void StopAtCurrent();
    // Starts the animation when its Trigger names ATrigger (the flag that
    // just changed, ASCII case ignored) and every condition naming an
    // enumeration or boolean property of AInstance holds. Conditions that
    // name no such property are passed over; a trigger with none starts
    // nothing.
    virtual void StartTrigger(TzfObject* AInstance, std::string_view ATrigger);

    // Advances a running run by ADeltaTime seconds, and by the time of the
    // ticks held back since the last advance; the timer calls it. ATime is
    // not used.
    void ProcessTick(float ATime, float ADeltaTime);
    // A tick that does not advance the run now (its scene has not drawn the
    // last frame yet, or it loops on a hidden page): its time is added to
    // the next advance, so the value follows the clock, not the ticks.
    void HoldTick(float ADeltaTime) { FHeldTime += ADeltaTime; }
    // The eased progress: 0 at the start of a run, 1 at its end; 0 while the
    // delay runs, for a Duration not above 0 and for an unknown
    // Interpolation.
    float NormalizedTime() const;

    bool Running() const { return FRunning; }
    // Seconds into the run, from 0 to Duration.
    float CurrentTime() const { return FTime; }
    float DelayLeft() const { return FDelayLeft; }

    void Loaded() override;

protected:
    // Applies the value of the current time to the target; the base has
    // none.
    virtual void ProcessAnimation() {}

private:
    void Finish();

    float FDuration = 0.2f;
    float FDelay = 0;
    float FDelayLeft = 0;
    float FTime = 0;
    float FHeldTime = 0;
    bool FInverse = false;
    WideString FTrigger;
    bool FLoop = false;
    bool FRunning = false;
    bool FHideOnFinish = false;
    TzfInterpolationType FInterpolation = TzfInterpolationType::zfInterpolationLinear;
    TzfAnimationType FAnimationType = TzfAnimationType::zfAnimationIn;
    bool FEnabled = false;
    bool FAutoReverse = false;
};

// ---------------------------------------------------------------- [SECTION] The timer

// The animation timer: one 33 ms timer for every animation of every scene,
// created by the first animation that starts in a scene. Each tick takes
// the milliseconds passed on zfTickCount since the last tick (a wrap of the
// 32-bit count included) and advances every running animation by them, so
// a frame slower than the tick skips ticks instead of queueing them.
//
// It never asks for more frames than the screen draws: an animation whose
// scene has not drawn its last frame yet is held (HoldTick), and so is a
// looping one under a hidden ancestor (a page not shown); one that ends
// and is hidden that way is stopped at its end. A tick that advanced
// nothing stops the system timer; the next start, or the next frame a
// scene draws (AnimationFrameDrawn), arms it again. So nothing ticks while
// nothing on the screen changes.
class TzfAniThread : public TzfTimer {
public:
    TzfAniThread();
    ~TzfAniThread() override;

    // An animation is listed once, however often it starts.
    void Add(TzfAnimation* AAnimation);
    void Remove(TzfAnimation* AAnimation);
    bool Contains(const TzfAnimation* AAnimation) const;
    int Count() const { return static_cast<int>(FAnimations.size()); }
    // How many of them end by themselves (do not loop): a caller that
    // waits for a change's look to settle waits until there are none.
    int EndingCount() const;

    // Seconds since the timer was made, at the last tick that advanced
    // animations, and the step of that tick.
    float Time() const { return FTime; }
    float DeltaTime() const { return FDeltaTime; }

    // One tick: what the system timer runs every 33 ms. The list is walked
    // from its last entry to its first; an animation freed or stopped by
    // another one's handler during the walk is skipped.
    void DoSyncTimer();
    // The interval of a timer that advances animations.
    static constexpr std::int32_t kTickMs = 33;
    // A scene has drawn a frame: a timer stopped for want of one runs again.
    void AnimationFrameDrawn();

private:
    std::vector<TzfAnimation*> FAnimations;
    // Set by the destructor, so that a tick whose handlers free the timer
    // ends its walk (each nested tick has its own).
    bool* FFreedDuringTick = nullptr;
    std::uint32_t FLastTick = 0;
    std::uint64_t FElapsed = 0; // milliseconds
    float FTime = 0;
    float FDeltaTime = 0;
};

// The one animation timer; nullptr until an animation first starts in a
// scene. The unit frees it as the program ends.
extern TzfAniThread* aniThread;
// Frees the animation timer now, also from a handler during its tick; the
// next start in a scene makes a new one. Animations that were running stay
// marked running but are not advanced.
void FreeAniThread();

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfSceneAnimation(TClassRegistry& ARegistry);
