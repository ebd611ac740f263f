// anim_test.cpp - easing curves, the animation state machine stepped by an
// injected clock, trigger texts, the animation timer's walk and clock wrap,
// animations made on the fly, and lifetimes while animations run.
//
// [SECTION] Test objects
// [SECTION] Fixture
// [SECTION] Easing
// [SECTION] Normalised time
// [SECTION] Running
// [SECTION] The timer
// [SECTION] Triggers
// [SECTION] Lifetimes
// [SECTION] Published properties
// [SECTION] The real timer

#include "gui/core/zf_scene.h"
#include "tests/gui/core/stepped_clock.h"
#include "tests/gui/core/test_classes.h"
#include "tests/gui/core/test_registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

// ---------------------------------------------------------------- [SECTION] Test objects

// A float animation that records the eased progress of every value it
// applies.
class TRecordingAnimation : public TzfAnimation {
public:
    using TzfAnimation::TzfAnimation;
    // Start applies a value before the first tick, so after n moving ticks of a single start the
    // list holds n + 1 values.
    std::vector<float> Values;
    // With nothing applied yet the answer is -1. The runs checked through it end between 0 and 1,
    // so an animation that never moved cannot pass for one that did.
    float Last() const { return Values.empty() ? -1.0f : Values.back(); }

protected:
    // NormalizedTime is read at the moment the value is applied, so easing and direction are both
    // in the record: an inverse run of two half steps gives 1, 0.5, 0.
    void ProcessAnimation() override { Values.push_back(NormalizedTime()); }
};

// An animation whose frame frees Victim (its holder), as a property setter
// with side effects may.
class TFreeingAnimation : public TzfAnimation {
public:
    using TzfAnimation::TzfAnimation;
    // Set this after Start when the free should happen in a tick. Start applies a frame itself and
    // would otherwise run the delete inside that call.
    TzfObject* Victim = nullptr;

protected:
    void ProcessAnimation() override
    {
        if (TzfObject* victim = Victim) {
            // The pointer is cleared before the delete because Victim may own this animation. Once
            // the delete returns, this object can be gone, so no member may be touched after it.
            Victim = nullptr;
            delete victim;
        }
    }
};

// A visual object with the flags triggers name settable, and a few
// properties of other kinds.
class TTestVisual : public TzfVisualObject {
public:
    using TzfVisualObject::TzfVisualObject;

    bool IsMouseOver() const { return FIsMouseOver; }
    // The setter only stores the flag in this class's own field and walks no triggers. Tests
    // therefore set the state first and then call StartTrigger or StartTriggerAnimation
    // themselves.
    void SetIsMouseOver(bool AValue) { FIsMouseOver = AValue; }
    bool IsPressed() const { return FIsPressed; }
    void SetIsPressed(bool AValue) { FIsPressed = AValue; }
    bool IsFocused() const { return FIsFocused; }
    void SetIsFocused(bool AValue) { FIsFocused = AValue; }
    TzfAnimationType Kind() const { return FKind; }
    void SetKind(TzfAnimationType AValue) { FKind = AValue; }
    const WideString& Caption() const { return FCaption; }
    void SetCaption(const WideString& AValue) { FCaption = AValue; }

private:
    bool FIsMouseOver = false;
    bool FIsPressed = false;
    bool FIsFocused = false;
    // The trigger test sets zfAnimationOut, which differs from this initial value, so a match on
    // Kind proves that the current value was read.
    TzfAnimationType FKind = TzfAnimationType::zfAnimationIn;
    // Equal to the value in the trigger case "Caption=x". That case must fail because a text
    // property is no condition, not because the texts differ.
    WideString FCaption = u"x";
};

// An effect child that records the triggers passed to it.
class TTriggerEffect : public TzfObject {
public:
    using TzfObject::TzfObject;
    std::vector<std::string> Seen;

protected:
    TzfEffectState EffectState() const override
    {
        TzfEffectState s;
        s.IsEffect = true;
        return s;
    }
    // The view is copied into a string, so the record stays readable after the caller's text has
    // gone.
    void ApplyTrigger(TzfObject*, std::string_view ATrigger) override { Seen.emplace_back(ATrigger); }
};

// A scene whose two answers to animations are plain switches, so that a test can change them
// between ticks without a window or a designer.
class TAnimScene : public TFakeScene {
public:
    // While this is set, Start goes straight to the end value and SetEnabled only stores its flag.
    bool Design = false;
    bool GetDesignTime() override { return Design; }
    // The window has not drawn the last frame asked of it.
    bool Pending = false;
    // While this answers true, ticks leave the animations where they are. Clearing it does not
    // restore the timer's rate by itself; the test also calls AnimationFrameDrawn.
    bool GetFramePending() override { return Pending; }
};

// Runs at the start of each fixture test and of the real timer test, so the registration goes
// through a guard that lets it happen once. It must precede trigger matching and streaming, which
// find properties and classes through the registry.
void EnsureAnimTestClasses()
{
    EnsureRegisteredOnce([](TClassRegistry& r) {
        r.AddClass<TRecordingAnimation, TzfAnimation>(u"TRecordingAnimation");
        // The trigger flags a visual object reads from its state are made
        // settable here, overriding the base's read-only entries.
        auto v = r.AddClass<TTestVisual, TzfVisualObject>(u"TTestVisual");
        v.Property(u"IsMouseOver", &TTestVisual::IsMouseOver, &TTestVisual::SetIsMouseOver);
        v.Property(u"IsPressed", &TTestVisual::IsPressed, &TTestVisual::SetIsPressed);
        v.Property(u"IsFocused", &TTestVisual::IsFocused, &TTestVisual::SetIsFocused);
        // The table of names lets a trigger text such as "Kind=zfAnimationOut" be compared with
        // the enumeration's value.
        v.Property(u"Kind", &TTestVisual::Kind, &TTestVisual::SetKind, AnimationTypeNames());
        v.Property(u"Caption", &TTestVisual::Caption, &TTestVisual::SetCaption);
        r.AddClass<TTriggerEffect, TzfObject>(u"TTriggerEffect");
    });
}

// ---------------------------------------------------------------- [SECTION] Fixture

class AnimTest : public TSteppedClockTest {
protected:
    // Classes come first, because objects rely on their registration, then the clock, so that no
    // animation can start on system time. Root has no owner and is deleted in TearDown.
    void SetUp() override
    {
        EnsureAnimTestClasses();
        StartClock();
        Scene.Design = false;
        Root = new TTestVisual(nullptr);
        Scene.AddObject(Root);
    }
    void TearDown() override
    {
        // The tree goes before the clock. Deleting Root frees the animations it owns, and those
        // still running leave the timer's list while the stepped clock is still in place.
        delete Root;
        StopClock();
    }

    // The number of ticks matters as well as their sum: four ticks of 25 ms record four values,
    // one tick of 100 ms records one.
    static void Ticks(int ACount, std::uint32_t AMs = 33)
    {
        for (int i = 0; i < ACount; ++i) Step(AMs);
    }

    // A recording animation owned and parented by AParent (the root by
    // default).
    TRecordingAnimation* NewAnimation(float ADuration, TzfObject* AParent = nullptr)
    {
        // The parent is also the owner, so the animation is freed with it. Under Root the
        // animation is in the scene and runs over time; a parent outside any scene would make
        // Start jump to the end.
        TzfObject* parent = AParent ? AParent : Root;
        auto a = new TRecordingAnimation(parent);
        a->SetParent(parent);
        a->SetDuration(ADuration);
        return a;
    }

    TAnimScene Scene;
    TTestVisual* Root = nullptr;
};

// ---------------------------------------------------------------- [SECTION] Easing

struct EaseCase {
    const char* name;
    // The shape shared by the curves: elapsed time, start, change, duration and direction. Curves
    // with more or fewer parameters go through the small adapters below.
    double (*f)(double, double, double, double, TzfAnimationType);
    TzfAnimationType type;
    double p;
    double expected;
};

// Fixes the overshoot at 0, which the curve replaces by 1.70158. At half way the In curve gives
// 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975, the value in the table.
double Back0(double t, double b, double c, double d, TzfAnimationType k) { return zfInterpolateBack(t, b, c, d, 0, k); }
// Passes 0 for both amplitude and period, so the table checks the values the curve falls back to.
// Explicit parameters are checked in BackAndElasticParameters.
double Elastic0(double t, double b, double c, double d, TzfAnimationType k)
{
    return zfInterpolateElastic(t, b, c, d, 0, 0, k);
}
// Drops the direction, since a straight line is the same in each of them.
double Linear(double t, double b, double c, double d, TzfAnimationType) { return zfInterpolateLinear(t, b, c, d); }

constexpr auto kIn = TzfAnimationType::zfAnimationIn;
constexpr auto kOut = TzfAnimationType::zfAnimationOut;
constexpr auto kInOut = TzfAnimationType::zfAnimationInOut;

// Values worked out by hand from the curves' definitions, on b = 0, c = 1,
// d = 1 at the progress p.
const EaseCase kEaseCases[] = {
    {"linear", Linear, kIn, 0.25, 0.25},
    {"quad in", zfInterpolateQuad, kIn, 0.5, 0.25},
    {"quad out", zfInterpolateQuad, kOut, 0.5, 0.75},
    {"quad in-out first half", zfInterpolateQuad, kInOut, 0.25, 0.125},
    {"quad in-out second half", zfInterpolateQuad, kInOut, 0.75, 0.875},
    {"cubic in", zfInterpolateCubic, kIn, 0.5, 0.125},
    {"cubic out", zfInterpolateCubic, kOut, 0.5, 0.875},
    {"cubic in-out first half", zfInterpolateCubic, kInOut, 0.25, 0.0625},
    {"cubic in-out second half", zfInterpolateCubic, kInOut, 0.75, 0.9375},
    {"quart in", zfInterpolateQuart, kIn, 0.5, 0.0625},
    {"quart out", zfInterpolateQuart, kOut, 0.5, 0.9375},
    {"quart in-out first half", zfInterpolateQuart, kInOut, 0.25, 0.03125},
    {"quart in-out second half", zfInterpolateQuart, kInOut, 0.75, 0.96875},
    {"quint in", zfInterpolateQuint, kIn, 0.5, 0.03125},
    {"quint out", zfInterpolateQuint, kOut, 0.5, 0.96875},
    {"quint in-out first half", zfInterpolateQuint, kInOut, 0.25, 0.015625},
    {"quint in-out second half", zfInterpolateQuint, kInOut, 0.75, 0.984375},
    {"sine in", zfInterpolateSine, kIn, 0.5, 0.29289322},
    {"sine out", zfInterpolateSine, kOut, 0.5, 0.70710678},
    {"sine in-out", zfInterpolateSine, kInOut, 0.25, 0.14644661},
    {"expo in", zfInterpolateExpo, kIn, 0.5, 0.03125},
    {"expo out", zfInterpolateExpo, kOut, 0.5, 0.96875},
    {"expo in-out first half", zfInterpolateExpo, kInOut, 0.25, 0.015625},
    {"expo in-out second half", zfInterpolateExpo, kInOut, 0.75, 0.984375},
    {"circ in", zfInterpolateCirc, kIn, 0.5, 0.13397460},
    {"circ out", zfInterpolateCirc, kOut, 0.5, 0.86602540},
    {"circ in-out first half", zfInterpolateCirc, kInOut, 0.25, 0.06698730},
    {"circ in-out second half", zfInterpolateCirc, kInOut, 0.75, 0.93301270},
    {"back in, overshoot 0 takes 1.70158", Back0, kIn, 0.5, -0.08769750},
    {"back out", Back0, kOut, 0.5, 1.08769750},
    {"back in-out", Back0, kInOut, 0.25, -0.09968184},
    {"elastic in", Elastic0, kIn, 0.5, -0.015625},
    {"elastic out", Elastic0, kOut, 0.5, 1.015625},
    {"elastic in-out", Elastic0, kInOut, 0.25, 0.01196944},
    {"bounce out, second arc", zfInterpolateBounce, kOut, 0.5, 0.765625},
    {"bounce in", zfInterpolateBounce, kIn, 0.5, 0.234375},
    {"bounce in-out first half", zfInterpolateBounce, kInOut, 0.25, 0.1171875},
    {"bounce in-out second half", zfInterpolateBounce, kInOut, 0.75, 0.8828125},
};

// Each case is checked twice, first on the unit range and then on start 10, change -2 and duration
// 4. For "quad in" the second call is made at time 2 and must give 10 - 2 * 0.25 = 9.5, so a curve
// that ignores start, change or duration fails.
TEST(Easing, CurvesTakeTheirValues)
{
    for (const auto& c : kEaseCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.f(c.p, 0, 1, 1, c.type), c.expected, 1e-7);
        // The same curve stretched over other start, change and duration.
        EXPECT_NEAR(c.f(c.p * 4, 10, -2, 4, c.type), 10 - 2 * c.expected, 1e-6);
    }
}

TEST(Easing, EveryCurveRunsFromStartToEnd)
{
    for (const auto& c : kEaseCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.f(0, 3, -2, 0.5, c.type), 3, 1e-9);
        // The end is start plus change, 3 + (-2) = 1, not the change alone. The negative change
        // also checks that the curves work downwards.
        EXPECT_NEAR(c.f(0.5, 3, -2, 0.5, c.type), 1, 1e-9);
        // A run of no length is at its end.
        EXPECT_EQ(c.f(0, 3, -2, 0, c.type), 1);
    }
}

TEST(Easing, BackAndElasticParameters)
{
    // Back In dips to about a tenth of the change below the start.
    double lowest = 1;
    // The curve is lowest near p = 0.42, so steps of a thousandth come close enough to the true
    // minimum for the tolerance below.
    for (int i = 0; i <= 1000; ++i) lowest = std::min(lowest, zfInterpolateBack(i / 1000.0, 0, 1, 1, 0, kIn));
    EXPECT_NEAR(lowest, -0.1, 0.001);
    // An amplitude above the change keeps its size and moves the phase.
    EXPECT_NEAR(zfInterpolateElastic(0.5, 0, 1, 1, 2, 0.3, kOut), 0.96875, 1e-7);
    // An explicit overshoot.
    EXPECT_NEAR(zfInterpolateBack(0.5, 0, 1, 1, 1, kIn), 0.25 * (2 * 0.5 - 1), 1e-12);
}

TEST(Easing, BounceOutIsContinuousAndNeverOvershoots)
{
    // Two arcs of the bounce meet here, at about 0.727, and both reach the full change: 7.5625 *
    // (0.5 / 2.75)^2 + 0.75 = 1 from the left and 7.5625 * (0.25 / 2.75)^2 + 0.9375 = 1 from the
    // right.
    const double joint = 2 / 2.75;
    // Checked just before the joint and then on it, so that both arcs are evaluated and a
    // misplaced boundary shows as a jump.
    EXPECT_NEAR(zfInterpolateBounce(joint - 1e-12, 0, 1, 1, kOut), 1, 1e-9);
    EXPECT_NEAR(zfInterpolateBounce(joint, 0, 1, 1, kOut), 1, 1e-9);
    for (int i = 0; i <= 1000; ++i) {
        SCOPED_TRACE(i);
        // Start 5 and change 2 put the end at 7. The tiny allowance is for rounding only.
        EXPECT_LE(zfInterpolateBounce(i / 1000.0, 5, 2, 1, kOut), 7 + 1e-12);
    }
}

// ---------------------------------------------------------------- [SECTION] Normalised time

struct InterpolationCase {
    const char* name;
    TzfInterpolationType interpolation;
    TzfAnimationType type;
    float expected; // at half the duration
};

// The values are those of the easing table at progress 0.5, so a wrong pairing of interpolation
// and curve shows up here. The last case passes a number beyond the enumeration, for which the
// progress must be 0 instead of some default curve.
const InterpolationCase kInterpolationCases[] = {
    {"linear", TzfInterpolationType::zfInterpolationLinear, kIn, 0.5f},
    {"quadratic out", TzfInterpolationType::zfInterpolationQuadratic, kOut, 0.75f},
    {"cubic in", TzfInterpolationType::zfInterpolationCubic, kIn, 0.125f},
    {"quartic in", TzfInterpolationType::zfInterpolationQuartic, kIn, 0.0625f},
    {"quintic out", TzfInterpolationType::zfInterpolationQuintic, kOut, 0.96875f},
    {"sinusoidal out", TzfInterpolationType::zfInterpolationSinusoidal, kOut, 0.70710678f},
    {"exponential in", TzfInterpolationType::zfInterpolationExponential, kIn, 0.03125f},
    {"circular in", TzfInterpolationType::zfInterpolationCircular, kIn, 0.1339746f},
    {"elastic out", TzfInterpolationType::zfInterpolationElastic, kOut, 1.015625f},
    {"back in", TzfInterpolationType::zfInterpolationBack, kIn, -0.0876975f},
    {"bounce out", TzfInterpolationType::zfInterpolationBounce, kOut, 0.765625f},
    {"in-out of a symmetric curve", TzfInterpolationType::zfInterpolationCubic, kInOut, 0.5f},
    {"not one of the eleven", static_cast<TzfInterpolationType>(11), kIn, 0.0f},
};

TEST_F(AnimTest, NormalizedTimeFollowsTheChosenCurve)
{
    for (const auto& c : kInterpolationCases) {
        SCOPED_TRACE(c.name);
        TRecordingAnimation* a = NewAnimation(0.4f);
        a->SetInterpolation(c.interpolation);
        a->SetAnimationType(c.type);
        a->Start();
        // One step of 200 ms is exactly half of the 0.4 s duration, where the expected values
        // hold.
        Step(200);
        EXPECT_NEAR(a->NormalizedTime(), c.expected, 1e-5);
        // Freed while still running, so the next case starts without this one in the timer's list.
        delete a;
    }
}

TEST_F(AnimTest, NormalizedTimeIsZeroWithoutLengthOrWhileDelayed)
{
    TzfAnimation a(nullptr);
    a.SetDuration(0);
    // The progress is elapsed time over duration, so a zero or negative duration has to be caught
    // before the division.
    EXPECT_EQ(a.NormalizedTime(), 0);
    a.SetDuration(-1);
    EXPECT_EQ(a.NormalizedTime(), 0);

    TRecordingAnimation* delayed = NewAnimation(0.2f);
    delayed->SetDelay(0.5f);
    delayed->Start();
    // Three ticks use 99 ms of the 500 ms delay, so the animation is listed and ticking but has
    // not begun to move.
    Ticks(3);
    EXPECT_GT(delayed->DelayLeft(), 0);
    EXPECT_EQ(delayed->NormalizedTime(), 0);
}

// ---------------------------------------------------------------- [SECTION] Running

TEST_F(AnimTest, RunStepsThroughItsDelayToTheEnd)
{
    TRecordingAnimation* a = NewAnimation(0.2f);
    a->SetDelay(0.5f);
    int finished = 0;
    a->OnFinish = TNotifyEvent([&](TObject* ASender) {
        EXPECT_EQ(ASender, a);
        ++finished;
    });
    a->Start();
    ASSERT_NE(aniThread, nullptr);
    EXPECT_TRUE(a->Running());
    EXPECT_TRUE(a->Enabled());
    // The value is applied inside Start, before any tick, so the animated property does not keep
    // its old value through the delay.
    EXPECT_EQ(a->Values, std::vector<float>{0.0f}); // the start value

    // 0.5 s at 33 ms: sixteen ticks use up the delay without moving.
    Ticks(16);
    EXPECT_EQ(a->Values.size(), 1u);
    Step(33);
    ASSERT_EQ(a->Values.size(), 2u);
    // Sixteen ticks make 528 ms, 28 ms more than the delay. That surplus is dropped: the first
    // moving tick counts only its own 33 ms, giving 0.165.
    EXPECT_NEAR(a->Last(), 0.033f / 0.2f, 1e-4);

    // With the tick above these make 6 * 33 = 198 ms, 2 ms short of the end. The next tick reaches
    // 231 ms, and the value must be held at exactly 1 rather than run past it.
    Ticks(5);
    EXPECT_TRUE(a->Running());
    Step(33);
    EXPECT_FALSE(a->Running());
    EXPECT_EQ(a->Last(), 1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(aniThread->Contains(a));
    // The run ended by itself: Enabled stays set.
    EXPECT_TRUE(a->Enabled());
    // A finished animation must not be moved again, so the count taken here has to survive further
    // ticks.
    const size_t applied = a->Values.size();
    Ticks(3);
    EXPECT_EQ(a->Values.size(), applied);
}

TEST_F(AnimTest, LoopWithAutoReverseTurnsAtEachEnd)
{
    TRecordingAnimation* a = NewAnimation(0.1f);
    a->SetLoop(true);
    a->SetAutoReverse(true);
    int finished = 0;
    a->OnFinish = TNotifyEvent([&](TObject*) { ++finished; });
    a->Start();
    // The direction is noted after each tick. It flips in the tick that reaches an end, so the
    // second tick applies 1 and already leaves Inverse set, and the fourth applies 0 and clears
    // it.
    std::vector<bool> inverse;
    for (int i = 0; i < 6; ++i) {
        Step(50);
        inverse.push_back(a->Inverse());
    }
    const std::vector<float> expected{0, 0.5f, 1, 0.5f, 0, 0.5f, 1};
    ASSERT_EQ(a->Values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(a->Values[i], expected[i], 1e-5) << i;
    EXPECT_EQ(inverse, (std::vector<bool>{false, true, true, false, false, true}));
    // Turning round is not finishing: OnFinish is left for the Stop below.
    EXPECT_EQ(finished, 0);

    a->Stop();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(a->Inverse()); // as last set
    EXPECT_EQ(a->Last(), 0.0f); // the end of an inverse run
}

TEST_F(AnimTest, LoopWithoutAutoReverseStartsOver)
{
    TRecordingAnimation* a = NewAnimation(0.1f);
    a->SetLoop(true);
    int finished = 0;
    a->OnFinish = TNotifyEvent([&](TObject*) { ++finished; });
    a->Start();
    Ticks(4, 50);
    // The second tick fills the 0.1 s, and the loop starts over before the value is applied. The
    // record therefore shows 0 where a single run would show 1.
    const std::vector<float> expected{0, 0.5f, 0, 0.5f, 0};
    ASSERT_EQ(a->Values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(a->Values[i], expected[i], 1e-5) << i;
    EXPECT_TRUE(a->Running());
    // Starting over does not call OnFinish, just as turning round does not.
    EXPECT_EQ(finished, 0);
}

TEST_F(AnimTest, InverseRunGoesFromTheEndBack)
{
    TRecordingAnimation* a = NewAnimation(0.1f);
    a->SetInverse(true);
    a->Start();
    Ticks(2, 50);
    const std::vector<float> expected{1, 0.5f, 0};
    ASSERT_EQ(a->Values.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(a->Values[i], expected[i], 1e-5) << i;
    EXPECT_FALSE(a->Running());
}

TEST_F(AnimTest, WithoutTimeToRunTheEndValueComesAtOnce)
{
    struct Case {
        const char* name;
        float duration;
        bool inScene;
        bool design;
    };
    const Case cases[] = {
        {"duration below a millisecond", 0.0005f, true, false},
        {"no scene", 0.2f, false, false},
        {"designed scene", 0.2f, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene.Design = c.design;
        TRecordingAnimation a(nullptr);
        // Without a parent the animation has no scene, which is what the "no scene" case relies
        // on.
        if (c.inScene) a.SetParent(Root);
        a.SetDuration(c.duration);
        int finished = 0;
        a.OnFinish = TNotifyEvent([&](TObject*) { ++finished; });
        a.Start();
        // Only the end value is applied. The start value that a timed run applies first is left
        // out, so nothing flashes back to the beginning.
        EXPECT_EQ(a.Values, std::vector<float>{1.0f});
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(a.Running());
        // Unlike a timed run that ends by itself, which keeps Enabled set, a run that is over
        // inside Start clears it.
        EXPECT_FALSE(a.Enabled());
        // A run that ends at once needs no timer, so there may be none at all; both situations are
        // accepted.
        EXPECT_TRUE(aniThread == nullptr || !aniThread->Contains(&a));
        // The authored duration is kept for a later start in a scene.
        EXPECT_EQ(a.Duration(), c.duration);
        // The animation lives on the stack, while Root lives on to the next case. It is taken out
        // of Root's children before it goes out of scope.
        a.SetParent(nullptr);
    }
    Scene.Design = false;
}

TEST_F(AnimTest, StopAndStopAtCurrent)
{
    TRecordingAnimation* a = NewAnimation(0.2f);
    int finished = 0;
    a->OnFinish = TNotifyEvent([&](TObject*) { ++finished; });
    a->Stop(); // idle: nothing
    EXPECT_TRUE(a->Values.empty());
    EXPECT_EQ(finished, 0);

    a->Start();
    Step(50);
    // Half of nothing more is applied here: 50 ms of 200 ms gave 0.25, and StopAtCurrent leaves
    // that as the last value, where Stop would add the end value. It still counts as a finish and
    // calls OnFinish.
    a->StopAtCurrent();
    EXPECT_NEAR(a->Last(), 0.25f, 1e-5); // keeps what it last applied
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(a->Running());
    EXPECT_FALSE(a->Enabled());
    EXPECT_FALSE(aniThread->Contains(a));

    // Stopped in its delay, a run still ends at its end value.
    a->SetDelay(1);
    a->Start();
    Step(33);
    // Only 33 ms of the one second delay have passed, so the run has never moved. Stop applies the
    // end value all the same, and OnFinish is called a second time.
    a->Stop();
    EXPECT_EQ(a->Last(), 1.0f);
    EXPECT_EQ(finished, 2);
}

TEST_F(AnimTest, HiddenParentStopsAndBlocksTheAnimation)
{
    TRecordingAnimation* a = NewAnimation(0.2f);
    Root->SetVisible(false);
    a->Start();
    // A start under a hidden parent is refused outright: no start value, no end value and no run,
    // unlike a start outside a scene, which jumps to the end.
    EXPECT_FALSE(a->Running());
    EXPECT_TRUE(a->Values.empty());

    Root->SetVisible(true);
    a->Start();
    Step(33);
    Root->SetVisible(false);
    // After this tick the run must be over with its end value applied, although only 66 ms of its
    // 200 ms have passed.
    Step(33);
    EXPECT_FALSE(a->Running());
    EXPECT_EQ(a->Last(), 1.0f);
}

// A page that is not shown: a looping run waits for it, a run that ends
// ends now, as under a hidden parent.
TEST_F(AnimTest, HiddenAncestorHoldsALoopAndEndsARun)
{
    // The animations hang on part, which stays visible itself. Only its parent page is hidden, so
    // the check must look beyond the direct parent.
    auto* page = new TTestVisual(Root);
    page->SetParent(Root);
    auto* part = new TTestVisual(page);
    part->SetParent(page);
    TRecordingAnimation* glow = NewAnimation(1.0f, part);
    glow->SetLoop(true);
    TRecordingAnimation* fade = NewAnimation(1.0f, part);
    glow->Start();
    fade->Start();
    Step(100);
    page->SetVisible(false);
    // Counted after hiding and before the ticks, so any further frame of the loop would show as a
    // difference.
    const size_t frames = glow->Values.size();
    Ticks(5, 100);
    EXPECT_TRUE(glow->Running());
    EXPECT_EQ(glow->Values.size(), frames) << "no frame of a loop on a hidden page";
    EXPECT_FALSE(fade->Running());
    EXPECT_EQ(fade->Last(), 1.0f);
    EXPECT_FALSE(aniThread->Enabled()) << "a tick that moved nothing stops the timer";

    // Shown again, the loop goes on where the clock says.
    page->SetVisible(true);
    // The timer has switched itself off, so no tick would notice that the page is back. The
    // scene's report of a drawn frame is what arms it again; the test makes that call by hand.
    aniThread->AnimationFrameDrawn();
    EXPECT_TRUE(aniThread->Enabled());
    Step(100);
    EXPECT_TRUE(glow->Running());
    EXPECT_NEAR(glow->Last(), 0.7f, 1e-4) << "0.1 s, then 0.5 s held, then 0.1 s";
}

// A frame slower than the tick: the animation is not advanced again until
// the scene has drawn, and then by all the time that passed.
TEST_F(AnimTest, TicksWaitForThePendingFrameAndFollowTheClock)
{
    TRecordingAnimation* a = NewAnimation(1.0f);
    a->Start();
    Step(33);
    Scene.Pending = true;
    Ticks(3, 50);
    // The two values are the start value and the one at 33 ms. The three ticks of 50 ms add none,
    // but their time is not lost: it is included in the next step that moves.
    EXPECT_EQ(a->Values.size(), 2u) << "no value while the frame is pending";
    EXPECT_EQ(aniThread->Interval(), static_cast<std::int32_t>(kzfFramePendingLimitMs))
        << "no tick at the rate while the frame waits, one wake when it no longer holds";

    Scene.Pending = false;
    // Reports the frame as drawn, which returns the timer from its long waiting interval to the
    // normal tick rate.
    aniThread->AnimationFrameDrawn();
    EXPECT_TRUE(aniThread->Enabled());
    EXPECT_EQ(aniThread->Interval(), TzfAniThread::kTickMs);
    Step(40);
    ASSERT_EQ(a->Values.size(), 3u);
    EXPECT_NEAR(a->Last(), 0.223f, 1e-4) << "33 + 150 + 40 ms";
    // One long frame skips ticks rather than queueing them.
    Step(500);
    EXPECT_NEAR(a->Last(), 0.723f, 1e-4);
    EXPECT_EQ(a->Values.size(), 4u);

    // With nothing running the timer stops; a start arms it.
    a->Stop();
    // The timer is switched off by a tick that finds nothing to move, so one more tick is needed
    // before the check.
    Step(33);
    EXPECT_FALSE(aniThread->Enabled());
    a->Start();
    EXPECT_TRUE(aniThread->Enabled());
}

TEST_F(AnimTest, EnabledStartsAndStopsExceptWhileDesigned)
{
    TRecordingAnimation* a = NewAnimation(0.2f);
    a->SetEnabled(true);
    EXPECT_TRUE(a->Running());
    a->SetEnabled(false);
    EXPECT_FALSE(a->Running());
    EXPECT_EQ(a->Last(), 1.0f);

    Scene.Design = true;
    // Emptied so that the check below speaks only of the designed scene and not of the run before
    // it.
    a->Values.clear();
    a->SetEnabled(true);
    // The flag is kept so that it can be edited and saved, while no run starts and no value is
    // applied.
    EXPECT_TRUE(a->Enabled());
    EXPECT_TRUE(a->Values.empty());
    Scene.Design = false;
}

// ---------------------------------------------------------------- [SECTION] The timer

TEST_F(AnimTest, ClockThatWrapsKeepsAnimationsMoving)
{
    Clock = 0xFFFFFFFFu - 40; // 41 ms before the 32-bit count wraps
    TRecordingAnimation* a = NewAnimation(1.0f);
    a->Start();
    Ticks(4, 25); // crosses the wrap
    // The start value and four ticks. The elapsed time has to be the unsigned 32-bit difference:
    // from 0xFFFFFFF0 to 9, for example, that is 25, where a plain comparison would see time
    // running backwards.
    ASSERT_EQ(a->Values.size(), 5u);
    for (size_t i = 1; i < a->Values.size(); ++i) EXPECT_NEAR(a->Values[i], 0.025f * i, 1e-5) << i;
    EXPECT_NEAR(aniThread->DeltaTime(), 0.025f, 1e-6);

    // A count that goes back moves nothing; the run goes on from there.
    Clock -= 500;
    // Called directly because Step would also move the clock forward.
    aniThread->DoSyncTimer();
    EXPECT_EQ(a->Values.size(), 5u);
    Step(100);
    // The run stood at 0.1 and gains the 100 ms of this step. The earlier count must have become
    // the new reference: measured from the old one, the clock would still be 400 ms behind and
    // nothing would move.
    EXPECT_NEAR(a->Last(), 0.2f, 1e-5);
}

TEST_F(AnimTest, TickWithoutTimePassingDoesNothing)
{
    TRecordingAnimation* a = NewAnimation(1.0f);
    a->Start();
    // The clock stands still, so both ticks see a difference of zero and only the start value is
    // recorded.
    aniThread->DoSyncTimer();
    aniThread->DoSyncTimer();
    EXPECT_EQ(a->Values.size(), 1u);
}

TEST_F(AnimTest, CaretBlinksOnEveryThirdTick)
{
    TRecordingAnimation* caret = NewAnimation(10.0f);
    // The binding name is what singles this animation out; in everything else it equals the other
    // one.
    caret->SetBindingName(u"Caret");
    TRecordingAnimation* other = NewAnimation(10.0f);
    caret->Start();
    other->Start();
    Ticks(6, 100);
    EXPECT_EQ(other->Values.size(), 7u);
    // The start value and the third and sixth ticks. The skipped ticks are not made up for: two
    // steps of 0.1 s in a 10 s run give 0.02, where the clock alone would give 0.06.
    EXPECT_EQ(caret->Values.size(), 3u);
    // Each of its steps is one tick's delta.
    EXPECT_NEAR(caret->Last(), 0.02f, 1e-5);
}

#ifndef _WIN32
TEST_F(AnimTest, NativeTimerServiceFiresDueTimers)
{
    TzfTimer timer(nullptr);
    timer.SetInterval(100);
    int fired = 0;
    timer.SetOnTimer(TNotifyEvent([&](TObject* ASender) {
        EXPECT_EQ(ASender, &timer);
        ++fired;
    }));
    // One millisecond short of the interval nothing fires. The next millisecond makes exactly 100,
    // which is enough, so a timer is due when the elapsed time equals its interval.
    Clock += 99;
    zfProcessTimers();
    EXPECT_EQ(fired, 0);
    Clock += 1;
    zfProcessTimers();
    EXPECT_EQ(fired, 1);
    Clock += 250; // several intervals fire once
    zfProcessTimers();
    EXPECT_EQ(fired, 2);
    timer.SetEnabled(false);
    Clock += 1000;
    zfProcessTimers();
    EXPECT_EQ(fired, 2);

    // The animation timer is one of them.
    TRecordingAnimation* a = NewAnimation(1.0f);
    a->Start();
    // One animation tick's worth of time. The value it adds arrives through the general timer
    // service, without a direct call to the animation timer.
    Clock += 33;
    zfProcessTimers();
    EXPECT_EQ(a->Values.size(), 2u);

    // A handler may free its own timer.
    auto* once = new TzfTimer(nullptr);
    once->SetInterval(10);
    // The timer has no owner and frees itself here, so the test has no delete for it. The service
    // must not touch the timer after its handler returns.
    once->SetOnTimer(TNotifyEvent([&](TObject* ASender) { delete static_cast<TzfTimer*>(ASender); }));
    Clock += 10;
    zfProcessTimers();
}
#endif

// ---------------------------------------------------------------- [SECTION] Triggers

struct TriggerCase {
    const char* name;
    const char* trigger;
    bool over, pressed, focused;
    // The property reported as changed. It must be named in the trigger text even when the
    // conditions hold: with "IsFocused=true" and the focus set, a change of IsMouseOver starts
    // nothing.
    const char* fired;
    bool starts;
};

// To start, the changed property must be one of the usable conditions and the known conditions
// must all hold. Names that are no property are passed over, before or after a match, but cannot
// start anything alone. With "IsMouseOver=true;IsPressed=false", over and pressed both set, the
// second condition fails and nothing runs.
const TriggerCase kTriggerCases[] = {
    {"both hold, the first named", "IsMouseOver=true;IsPressed=false", true, false, false, "IsMouseOver", true},
    {"both hold, the second named", "IsMouseOver=true;IsPressed=false", true, false, false, "IsPressed", true},
    {"one fails", "IsMouseOver=true;IsPressed=false", true, true, false, "IsPressed", false},
    {"another flag changed", "IsFocused=true", true, false, true, "IsMouseOver", false},
    {"the flag's case is ignored", "IsMouseOver=true", true, false, false, "ismouseover", true},
    {"the value's case is ignored", " IsMouseOver = TRUE ", true, false, false, "IsMouseOver", true},
    {"a name that is no property starts nothing", "Unknown=true", true, false, false, "Unknown", false},
    {"unknown names are passed over", "Unknown=x;IsMouseOver=true", true, false, false, "IsMouseOver", true},
    {"an unknown last name keeps the match", "IsMouseOver=true;Unknown=x", true, false, false, "IsMouseOver", true},
    {"an enumeration by its name", "Kind=zfAnimationOut", false, false, false, "Kind", true},
    {"a text property is no condition", "Caption=x", false, false, false, "Caption", false},
    {"a condition without a value", "IsMouseOver", true, false, false, "IsMouseOver", false},
    {"empty trigger", "", true, false, false, "IsMouseOver", false},
};

TEST_F(AnimTest, TriggerTextsDecideWhetherToStart)
{
    for (const auto& c : kTriggerCases) {
        SCOPED_TRACE(c.name);
        Root->SetIsMouseOver(c.over);
        Root->SetIsPressed(c.pressed);
        Root->SetIsFocused(c.focused);
        Root->SetKind(TzfAnimationType::zfAnimationOut);
        TRecordingAnimation* a = NewAnimation(1.0f);
        a->SetTrigger(AsciiToWide(c.trigger));
        a->StartTrigger(Root, c.fired);
        EXPECT_EQ(a->Running(), c.starts);
        // Freed so that no earlier case is still running when the next is judged.
        delete a;
    }
    TRecordingAnimation* a = NewAnimation(1.0f);
    a->SetTrigger(u"IsMouseOver=true");
    // Without an object there is nothing to read the condition from, so the trigger counts as not
    // met.
    a->StartTrigger(nullptr, "IsMouseOver");
    EXPECT_FALSE(a->Running());
}

TEST_F(AnimTest, TriggerAnimationWalksChildrenAndLockedParts)
{
    auto trigger = [&](TzfObject* AParent, const char16_t* AText) {
        TRecordingAnimation* a = NewAnimation(1.0f, AParent);
        a->SetTrigger(AText);
        return a;
    };
    TRecordingAnimation* over = trigger(Root, u"IsMouseOver=true");
    TRecordingAnimation* out = trigger(Root, u"IsMouseOver=false");
    TRecordingAnimation* plain = NewAnimation(1.0f);
    auto* part = new TTestVisual(Root); // a locked part of the picture
    part->SetParent(Root);
    part->SetLocked(true);
    // Locked and without hit testing, this part belongs to its parent's picture and the walk
    // enters it. The child below is locked too but keeps its hit testing, and that alone keeps its
    // animation out of the walk.
    part->SetHitTest(false);
    TRecordingAnimation* partOver = trigger(part, u"IsMouseOver=true");
    auto* child = new TTestVisual(Root); // a child that takes the mouse itself
    child->SetParent(Root);
    child->SetLocked(true);
    TRecordingAnimation* childOver = trigger(child, u"IsMouseOver=true");

    plain->Start();
    Root->SetIsMouseOver(true);
    // Conditions are read from the object passed in, not from the animation's parent. The part's
    // own IsMouseOver stays false throughout, yet its animation starts because Root's flag is
    // true.
    Root->StartTriggerAnimation(Root, "IsMouseOver");
    EXPECT_TRUE(over->Running());
    EXPECT_FALSE(out->Running());
    EXPECT_TRUE(plain->Running()); // no trigger: not stopped
    EXPECT_TRUE(partOver->Running());
    EXPECT_FALSE(childOver->Running());

    Step(100);
    Root->SetIsMouseOver(false);
    // The same walk both starts and stops: animations whose condition now holds start, and
    // triggered ones whose condition fails are stopped at their end value.
    Root->StartTriggerAnimation(Root, "IsMouseOver");
    EXPECT_FALSE(over->Running());
    EXPECT_EQ(over->Last(), 1.0f); // stopped at its end value
    EXPECT_TRUE(out->Running());
    EXPECT_FALSE(partOver->Running());
    EXPECT_TRUE(plain->Running());

    // Stops the triggered animations whatever their conditions say. The one without a trigger is
    // left running.
    Root->StopTriggerAnimation(Root);
    EXPECT_FALSE(out->Running());
    EXPECT_TRUE(plain->Running());
}

TEST_F(AnimTest, StartAndStopAnimationByName)
{
    TRecordingAnimation* a = NewAnimation(1.0f);
    a->SetName(u"Glow");
    TRecordingAnimation* b = NewAnimation(1.0f);
    b->SetName(u"Fade");
    // Names are compared without regard to case, here and in StopAnimation below.
    Root->StartAnimation(u"glow");
    EXPECT_TRUE(a->Running());
    EXPECT_FALSE(b->Running());
    Root->StopAnimation(u"GLOW");
    EXPECT_FALSE(a->Running());
    EXPECT_EQ(a->Last(), 1.0f);
}

TEST_F(AnimTest, TriggerEffectsReachEffectsAndLockedParts)
{
    auto* effect = new TTriggerEffect(Root);
    effect->SetParent(Root);
    auto* part = new TTestVisual(Root);
    part->SetParent(Root);
    part->SetLocked(true);
    part->SetHitTest(false);
    auto* partEffect = new TTriggerEffect(part);
    partEffect->SetParent(part);
    auto* child = new TTestVisual(Root);
    child->SetParent(Root);
    auto* childEffect = new TTriggerEffect(child);
    childEffect->SetParent(child);

    Root->ApplyTriggerEffect(Root, "IsFocused");
    // Comparing the whole list also shows that the trigger arrived once and not twice.
    EXPECT_EQ(effect->Seen, std::vector<std::string>{"IsFocused"});
    EXPECT_EQ(partEffect->Seen, std::vector<std::string>{"IsFocused"});
    // This child is not locked, so it handles its own triggers and the walk does not enter it.
    EXPECT_TRUE(childEffect->Seen.empty());
}

// ---------------------------------------------------------------- [SECTION] Lifetimes

TEST_F(AnimTest, FreeingWhileRunningLeavesNothingBehind)
{
    auto* holder = new TTestVisual(Root);
    holder->SetParent(Root);
    TRecordingAnimation* a = NewAnimation(1.0f, holder);
    a->Start();
    a->Start(); // twice: listed once
    // A second entry for the same animation would move it twice in a tick and could leave a stale
    // pointer behind when it is freed.
    EXPECT_EQ(aniThread->Count(), 1);
    Step(100);
    EXPECT_EQ(a->Values.size(), 3u); // two starts and one step
    delete holder;                  // frees the running animation with it
    EXPECT_EQ(aniThread->Count(), 0);
    Ticks(3);
}

TEST_F(AnimTest, FrameThatFreesItsOwnAnimation)
{
    // A property setter that frees the object holding the animation, in
    // the middle of a frame and on the frame that ends the run.
    for (float duration : {1.0f, 0.05f}) {
        SCOPED_TRACE(duration);
        auto* holder = new TTestVisual(Root);
        holder->SetParent(Root);
        auto* a = new TFreeingAnimation(holder);
        a->SetParent(holder);
        a->SetDuration(duration);
        a->Start();
        // Set only now, because Start applies a frame and would free the holder inside that call.
        a->Victim = holder;
        // 100 ms is a middle frame for the duration of 1 s and the last frame for 0.05 s. In the
        // second case the timer must also skip the finishing work, because the animation is gone
        // by then.
        Step(100);
        EXPECT_EQ(aniThread->Count(), 0);
        Ticks(2);
    }
}

TEST_F(AnimTest, HandlersFreeingOthersDuringTheWalk)
{
    // The walk goes from the last registered to the first: the first
    // animation's handler runs first and frees animations on both sides of
    // it in the list, and finally the object holding all of them.
    auto* holder = new TTestVisual(Root);
    holder->SetParent(Root);
    TRecordingAnimation* early = NewAnimation(1.0f, holder);
    TRecordingAnimation* middle = NewAnimation(1.0f, holder);
    TRecordingAnimation* finisher = NewAnimation(0.05f, holder);
    TRecordingAnimation* survivor = NewAnimation(1.0f);
    // The order of the starts sets the order in the list: early, survivor, middle, finisher.
    // Walked backwards, the finisher comes first and the survivor sits between the two it frees.
    early->Start();
    survivor->Start();
    middle->Start();
    finisher->Start();
    finisher->OnFinish = TNotifyEvent([&](TObject*) {
        // The holder goes last. It owns the other two, which it would have freed as well, and also
        // the finisher whose handler is running.
        delete middle;
        delete early;
        delete holder;
    });
    Step(100);
    EXPECT_EQ(aniThread->Count(), 1);
    // The start value and one step: with entries vanishing on both sides, the survivor was neither
    // skipped nor moved twice.
    EXPECT_EQ(survivor->Values.size(), 2u);
    Step(100);
    EXPECT_EQ(survivor->Values.size(), 3u);
}

TEST_F(AnimTest, HandlerFreeingTheTimerDuringItsTick)
{
    TRecordingAnimation* first = NewAnimation(0.05f);
    TRecordingAnimation* later = NewAnimation(1.0f);
    later->Start();
    first->Start(); // walked first
    // The handler frees the timer whose tick is calling it, so the walk must notice this before it
    // reads its list again.
    first->OnFinish = TNotifyEvent([](TObject*) { FreeAniThread(); });
    Step(100);
    EXPECT_EQ(aniThread, nullptr);
    // Only the start value: the tick ended with the timer and never reached this animation.
    EXPECT_EQ(later->Values.size(), 1u);
    // The next start makes a new timer.
    first->Start();
    ASSERT_NE(aniThread, nullptr);
    EXPECT_TRUE(aniThread->Contains(first));
}

TEST_F(AnimTest, HandlerFreeingTheTriggeredObject)
{
    auto* control = new TTestVisual(Root);
    control->SetParent(Root);
    TRecordingAnimation* first = NewAnimation(1.0f, control);
    first->SetTrigger(u"IsMouseOver=true");
    TRecordingAnimation* second = NewAnimation(1.0f, control);
    second->SetTrigger(u"IsMouseOver=true");
    control->SetIsMouseOver(true);
    control->StartTriggerAnimation(control, "IsMouseOver");
    // Stopping the first frees the control, whose walk must then end.
    first->OnFinish = TNotifyEvent([&](TObject*) { delete control; });
    // Neither trigger names IsPressed, so this walk stops both running animations instead of
    // starting them. The first stop frees the control and the second animation with it, and the
    // empty list shows that neither stayed behind.
    control->StartTriggerAnimation(control, "IsPressed");
    EXPECT_EQ(aniThread->Count(), 0);
}

TEST_F(AnimTest, OwnedAnimationsEndAsAsked)
{
    using E = TzfObject::TzfAnimationEnd;
    // Freed when the run ends.
    auto* a = new TRecordingAnimation(Root);
    // The animation is created with an owner only; the call sets its parent, timing and curve and
    // then starts it. Once the run has ended the pointer must not be used.
    Root->StartOwnedAnimation(a, 0.1f, 0, kOut, TzfInterpolationType::zfInterpolationQuadratic, E::aeFreeWhenFinished);
    EXPECT_EQ(Root->GetChildrenCount(), 1);
    EXPECT_EQ(a->AnimationType(), kOut);
    EXPECT_EQ(a->Interpolation(), TzfInterpolationType::zfInterpolationQuadratic);
    // 132 ms, enough for the 0.1 s run to end and the animation to be freed.
    Ticks(4);
    EXPECT_EQ(Root->GetChildrenCount(), 0);
    EXPECT_EQ(aniThread->Count(), 0);

    // Outside a scene: the end value at once, and freed at once.
    TTestVisual loose(nullptr);
    auto* b = new TRecordingAnimation(&loose);
    loose.StartOwnedAnimation(b, 0.1f, 0, kIn, TzfInterpolationType::zfInterpolationLinear, E::aeFreeWhenFinished);
    EXPECT_EQ(loose.GetChildrenCount(), 0);
    // Owner and parent keep separate lists, so the animation must be gone from both.
    EXPECT_EQ(loose.ComponentCount(), 0);

    // Kept with its delay.
    auto* c = new TRecordingAnimation(Root);
    Root->StartOwnedAnimation(c, 0.1f, 0.2f, kIn, TzfInterpolationType::zfInterpolationLinear, E::aeKeep);
    EXPECT_EQ(c->Delay(), 0.2f);
    // 495 ms. The delay takes seven ticks and the run another four, so the run is well over and
    // the animation remains only because it was to be kept.
    Ticks(15);
    EXPECT_FALSE(c->Running());
    EXPECT_EQ(Root->GetChildrenCount(), 1);
    delete c;

    // Waited for, then freed; the pump steps the clock.
    auto* d = new TRecordingAnimation(Root);
    const std::uint32_t before = Clock;
    Root->StartOwnedAnimation(d, 0.2f, 0, kIn, TzfInterpolationType::zfInterpolationLinear, E::aeWaitAndFree);
    // The call returned only after the clock had moved by the full duration, which shows that it
    // waited.
    EXPECT_GE(Clock - before, 200u);
    EXPECT_EQ(Root->GetChildrenCount(), 0);
}

TEST_F(AnimTest, WaitSurvivesTheOwnerBeingFreed)
{
    auto* owner = new TTestVisual(Root);
    owner->SetParent(Root);
    auto* a = new TRecordingAnimation(owner);
    int pumps = 0;
    SetZfProcessMessages([&] {
        // The owner is freed in the middle of the wait and takes the animation with it, so the
        // waiting loop loses both the object it was called on and the one it waits for.
        if (++pumps == 2) delete owner;
        Step(33);
    });
    owner->StartOwnedAnimation(a, 1.0f, 0, kIn, TzfInterpolationType::zfInterpolationLinear,
                               TzfObject::TzfAnimationEnd::aeWaitAndFree);
    // No third pump: the loop has to notice the loss as soon as the second one returns.
    EXPECT_EQ(pumps, 2);
    EXPECT_EQ(Root->GetChildrenCount(), 0);
}

TEST_F(AnimTest, TriggerWaitRunsEachAnimationToItsEnd)
{
    TRecordingAnimation* a = NewAnimation(0.2f);
    a->SetTrigger(u"IsFocused=true");
    TRecordingAnimation* looping = NewAnimation(0.2f);
    looping->SetTrigger(u"IsFocused=true");
    // A loop has no end of its own, so waiting for it would never return.
    looping->SetLoop(true);
    Root->SetIsFocused(true);
    Root->StartTriggerAnimationWait(Root, "IsFocused");
    EXPECT_FALSE(a->Running());
    EXPECT_EQ(a->Last(), 1.0f);
    EXPECT_TRUE(looping->Running()); // started, not waited for
}

// ---------------------------------------------------------------- [SECTION] Published properties

TEST_F(AnimTest, PublishedPropertiesAndTheirStreamedForm)
{
    const TClassInfo* info = ClassRegistry().FindClass(u"TzfAnimation");
    ASSERT_NE(info, nullptr);
    std::vector<WideString> names;
    // These are the properties the class registers itself, without inherited ones. The comparison
    // below also fixes their order.
    for (const auto& p : info->OwnProperties()) names.push_back(p->Name);
    EXPECT_EQ(names, (std::vector<WideString>{u"AnimationType", u"AutoReverse", u"Enabled", u"Delay", u"Duration",
                                              u"Interpolation", u"Inverse", u"HideOnFinish", u"Loop", u"Trigger",
                                              u"OnFinish"}));

    TRecordingAnimation fresh(nullptr);
    EXPECT_EQ(fresh.Duration(), 0.2f);
    const std::string text = ToText(fresh);
    // HideOnFinish has no default, so even a fresh animation writes it.
    EXPECT_NE(text.find("HideOnFinish = False"), std::string::npos) << text;
    // The duration is written even at its initial value, with three decimals. Enabled and Loop are
    // left out while they have their defaults.
    EXPECT_NE(text.find("Duration = 0.200"), std::string::npos) << text;
    EXPECT_EQ(text.find("Enabled"), std::string::npos) << text;
    EXPECT_EQ(text.find("Loop"), std::string::npos) << text;

    TRecordingAnimation styled(nullptr);
    styled.SetLoop(true);
    styled.SetInterpolation(TzfInterpolationType::zfInterpolationBounce);
    styled.SetTrigger(u"IsMouseOver=true");
    styled.SetDelay(0.5f);
    TRecordingAnimation copy(nullptr);
    auto stream = StreamOf(ToText(styled));
    copy.LoadFromStream(*stream);
    // Comparing the two texts covers the streamed properties together, including those not checked
    // one by one below.
    EXPECT_EQ(ToText(copy), ToText(styled));
    EXPECT_TRUE(copy.Loop());
    EXPECT_EQ(copy.Interpolation(), TzfInterpolationType::zfInterpolationBounce);
}

TEST_F(AnimTest, LoadedEnabledAnimationStarts)
{
    // Loaded outside a scene it takes its end value at once; its duration
    // survives for when it runs in a scene.
    auto stream = StreamOf(std::string("object TRecordingAnimation\n  Enabled = True\n  Duration = 0.500\n"
                                       "  HideOnFinish = False\nend\n"));
    TRecordingAnimation a(nullptr);
    a.LoadFromStream(*stream);
    EXPECT_EQ(a.Values, std::vector<float>{1.0f});
    EXPECT_EQ(a.Duration(), 0.5f);
    a.SetParent(Root);
    a.Start();
    EXPECT_TRUE(a.Running());
    // Detached before it leaves the stack, because Root is deleted later, in TearDown.
    a.SetParent(nullptr);
}

// ---------------------------------------------------------------- [SECTION] The real timer

TEST(AnimRealTimer, AnimationFinishesOnTheSystemTimer)
{
    EnsureAnimTestClasses();
    // An earlier test may have left a timer made under the stepped clock. It is freed before the
    // sources are reset, so that the start below makes a new one on system time.
    FreeAniThread();
    SetZfTickSource(nullptr);
    SetZfProcessMessages(nullptr);
    TAnimScene scene;
    auto* root = new TTestVisual(nullptr);
    scene.AddObject(root);
    auto* a = new TRecordingAnimation(root);
    a->SetParent(root);
    a->SetDuration(0.1f);
    a->Start();
    // A loose bound: the run takes 0.1 s; this waits up to 30 s of pumping.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The deadline keeps a timer that never fires from hanging the test; the run is then still
    // going and the check below fails.
    while (a->Running() && std::chrono::steady_clock::now() < until) {
        zfProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(a->Running());
    EXPECT_EQ(a->Last(), 1.0f);
    // At least the start value and one applied by a tick. An exact count would depend on how busy
    // the machine is.
    EXPECT_GE(a->Values.size(), 2u);
    delete root;
    FreeAniThread();
}

} // namespace
