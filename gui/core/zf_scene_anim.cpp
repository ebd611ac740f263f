// zf_scene_anim.cpp - the animation base with its state machine, easing and
// triggers; the animation timer; and the operations of TzfObject that start,
// stop and trigger child animations or make them on the fly.
//
// Handlers run in the middle of these walks (OnFinish, property setters,
// the message pump while waiting) and may free animations, the object
// walked, or both. Every walk therefore re-reads what it walks and checks
// that the objects it goes back to still live.
//
// [SECTION] Helpers
// [SECTION] Enumerations
// [SECTION] The animation
// [SECTION] Triggers
// [SECTION] The timer
// [SECTION] Object operations
// [SECTION] Registration

#include "gui/core/zf_scene_anim.h"

#include "framework/fw_assert.h"
#include "gui/core/zf_scene_intf.h"
#include "gui/core/zf_scene_visual.h"

#include <algorithm>
#include <cmath>
#include <thread>

// ---------------------------------------------------------------- [SECTION] Helpers

namespace {

bool IsHiddenVisual(TzfObject* AObject)
{
    const TzfVisualObject* visual = AObject ? AObject->GetVisual() : nullptr;
    return visual && !visual->Visible();
}

// A part of a control's picture (locked, not hit by the mouse): triggers of
// the control reach its children.
bool PassesTriggers(TzfObject* AChild)
{
    const TzfVisualObject* visual = AChild->GetVisual();
    return visual && visual->Locked() && !visual->HitTest();
}

bool InDesignedScene(TzfObject& AObject)
{
    IzfScene* scene = AObject.GetScene();
    return scene && scene->GetDesignTime();
}

// Points the timer's freed flag at a tick's own flag while the tick runs.
// On every way out of the tick, an exception from a handler included, the
// flag of the tick it runs inside is put back; when a handler freed the
// timer, that enclosing tick is told instead and the freed timer is left
// alone. Without this, the timer's destructor would write into the frame
// of a tick long gone.
class TTickFreedWatch {
public:
    explicit TTickFreedWatch(bool*& AFlag) : FFlag(AFlag), FOuter(AFlag) { FFlag = &FFreed; }
    ~TTickFreedWatch()
    {
        if (!FFreed) FFlag = FOuter;
        else if (FOuter) *FOuter = true;
    }
    TTickFreedWatch(const TTickFreedWatch&) = delete;
    TTickFreedWatch& operator=(const TTickFreedWatch&) = delete;

    bool Freed() const { return FFreed; }

private:
    bool*& FFlag;
    bool* const FOuter;
    bool FFreed = false;
};

enum class TTickHold : std::uint8_t { thNone, thHold, thFrame, thStop };

// What a tick does with a running animation other than advancing it. A
// scene that owes a frame holds it until the frame is drawn. A hidden
// parent is ProcessTick's own case (it stops the run); hidden further up, a
// looping run waits for its page to be shown again and one that ends ends
// now, as under a hidden parent.
TTickHold HoldOf(TzfAnimation& AAnimation)
{
    if (IzfScene* scene = AAnimation.GetScene(); scene && scene->GetFramePending()) return TTickHold::thFrame;
    TzfObject* parent = AAnimation.Parent();
    TzfVisualObject* visual = parent ? parent->GetVisual() : nullptr;
    if (!visual || !visual->Visible() || visual->CheckParentVisible()) return TTickHold::thNone;
    return AAnimation.Loop() ? TTickHold::thHold : TTickHold::thStop;
}

// Lets messages through until AAnimation's run ends or it is freed.
void WaitWhileRunning(TzfAnimation* AAnimation)
{
    TLiveness alive(AAnimation);
    // A looping run ends only when something stops it; waiting for it
    // would hang the caller.
    while (alive.Alive() && AAnimation->Running() && !AAnimation->Loop()) {
        zfProcessMessages();
        std::this_thread::yield();
    }
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Enumerations

const TEnumInfo& AnimationTypeNames()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfAnimationType>(u"TzfAnimationType", {
        FW_ENUM_ENTRY(TzfAnimationType, zfAnimationIn),
        FW_ENUM_ENTRY(TzfAnimationType, zfAnimationOut),
        FW_ENUM_ENTRY(TzfAnimationType, zfAnimationInOut),
    });
    return info;
}

const TEnumInfo& InterpolationTypeNames()
{
    static const TEnumInfo info = TEnumInfo::Of<TzfInterpolationType>(u"TzfInterpolationType", {
        FW_ENUM_ENTRY(TzfInterpolationType, zfInterpolationLinear),
        FW_ENUM_ENTRY(TzfInterpolationType, zfInterpolationQuadratic),
        FW_ENUM_ENTRY(TzfInterpolationType, zfInterpolationCubic),
        FW_ENUM_ENTRY(TzfInterpolationType, zfInterpolationQuartic),
        FW_ENUM_ENTRY(TzfInterpolationType, zfInterpolationQuintic),
        FW_ENUM_ENTRY(TzfInterpolationType, zfInterpolationSinusoidal),
        FW_ENUM_ENTRY(TzfInterpolationType, zfInterpolationExponential),
        FW_ENUM_ENTRY(TzfInterpolationType, zfInterpolationCircular),
        FW_ENUM_ENTRY(TzfInterpolationType, zfInterpolationElastic),
        FW_ENUM_ENTRY(TzfInterpolationType, zfInterpolationBack),
        FW_ENUM_ENTRY(TzfInterpolationType, zfInterpolationBounce),
    });
    return info;
}

// ---------------------------------------------------------------- [SECTION] The animation

TzfAnimation::TzfAnimation(TComponent* AOwner) : TzfObject(AOwner) {}

TzfAnimation::~TzfAnimation()
{
    if (aniThread) aniThread->Remove(this);
}

void TzfAnimation::SetEnabled(bool AValue)
{
    if (AValue == FEnabled) return;
    FEnabled = AValue;
    if (InDesignedScene(*this) || HasState(csLoading)) return;
    if (AValue) Start();
    else Stop();
}

void TzfAnimation::Loaded()
{
    TzfObject::Loaded();
    if (FEnabled && !InDesignedScene(*this)) Start();
}

void TzfAnimation::Finish()
{
    // A copy: the handler may free this animation and with it OnFinish.
    const TNotifyEvent handler = OnFinish;
    handler(this);
}

void TzfAnimation::Start()
{
    if (IsHiddenVisual(Parent())) return;
    // A frame sets a property, and a setter (or what it fires) may free the
    // animation or its holder: nothing of this object is touched after that,
    // and above all it is not listed in the timer.
    TLiveness self(this);
    IzfScene* scene = GetScene();
    if (std::fabs(FDuration) < 0.001f || !scene || scene->GetDesignTime()) {
        // Nothing will advance it: the property takes its end value now.
        if (aniThread) aniThread->Remove(this);
        const float duration = FDuration;
        FDelayLeft = 0;
        FTime = FInverse ? 0 : 1;
        FDuration = 1;
        FRunning = true;
        ProcessAnimation();
        if (!self.Alive()) return;
        FRunning = false;
        FTime = 0;
        // The authored duration stays: a later start in a scene runs in it.
        FDuration = duration;
        FEnabled = false;
        Finish();
        return;
    }
    FDelayLeft = FDelay;
    FRunning = true;
    FTime = FInverse ? FDuration : 0;
    FHeldTime = 0;
    ProcessAnimation();
    if (!self.Alive()) return;
    if (!aniThread) aniThread = new TzfAniThread();
    aniThread->Add(this);
    FEnabled = true;
}

void TzfAnimation::Stop()
{
    if (!FRunning) return;
    if (aniThread) aniThread->Remove(this);
    // A run stopped in its delay ends at its end value too.
    FDelayLeft = 0;
    FTime = FInverse ? 0 : FDuration;
    // The last frame's setter may free the animation or its holder.
    TLiveness self(this);
    ProcessAnimation();
    if (!self.Alive()) return;
    FRunning = false;
    FEnabled = false;
    Finish();
}

void TzfAnimation::StopAtCurrent()
{
    if (!FRunning) return;
    if (aniThread) aniThread->Remove(this);
    FDelayLeft = 0;
    FTime = FInverse ? 0 : FDuration;
    FRunning = false;
    FEnabled = false;
    Finish();
}

void TzfAnimation::ProcessTick(float, float ADeltaTime)
{
    if (InDesignedScene(*this) || HasState(csDestroying)) return;
    if (IsHiddenVisual(Parent())) {
        // Stop may free the animation (its OnFinish): nothing after it.
        Stop();
        return;
    }
    if (!FRunning) return;
    ADeltaTime += FHeldTime;
    FHeldTime = 0;
    if (FDelayLeft > 0) {
        // The tick that uses up the delay does not move the animation.
        FDelayLeft -= ADeltaTime;
        return;
    }
    FTime += FInverse ? -ADeltaTime : ADeltaTime;
    if (FTime >= FDuration) {
        FTime = FDuration;
        if (FLoop) {
            if (FAutoReverse) FInverse = true;
            else FTime = 0;
        } else {
            FRunning = false;
        }
    } else if (FTime <= 0) {
        FTime = 0;
        if (FLoop) {
            if (FAutoReverse) FInverse = false;
            else FTime = FDuration;
        } else {
            FRunning = false;
        }
    }
    // A frame sets a property, and a setter (or what it fires) may free the
    // animation or its parent: nothing of this object is read after that.
    TLiveness self(this);
    ProcessAnimation();
    if (!self.Alive()) return;
    if (!FRunning) {
        if (aniThread) aniThread->Remove(this);
        Finish();
    }
}

float TzfAnimation::NormalizedTime() const
{
    if (!(FDuration > 0) || FDelayLeft > 0) return 0;
    const double t = FTime;
    const double d = FDuration;
    const TzfAnimationType type = FAnimationType;
    double r = 0;
    using I = TzfInterpolationType;
    switch (FInterpolation) {
    case I::zfInterpolationLinear: r = zfInterpolateLinear(t, 0, 1, d); break;
    case I::zfInterpolationQuadratic: r = zfInterpolateQuad(t, 0, 1, d, type); break;
    case I::zfInterpolationCubic: r = zfInterpolateCubic(t, 0, 1, d, type); break;
    case I::zfInterpolationQuartic: r = zfInterpolateQuart(t, 0, 1, d, type); break;
    case I::zfInterpolationQuintic: r = zfInterpolateQuint(t, 0, 1, d, type); break;
    case I::zfInterpolationSinusoidal: r = zfInterpolateSine(t, 0, 1, d, type); break;
    case I::zfInterpolationExponential: r = zfInterpolateExpo(t, 0, 1, d, type); break;
    case I::zfInterpolationCircular: r = zfInterpolateCirc(t, 0, 1, d, type); break;
    case I::zfInterpolationElastic: r = zfInterpolateElastic(t, 0, 1, d, 0, 0, type); break;
    case I::zfInterpolationBack: r = zfInterpolateBack(t, 0, 1, d, 0, type); break;
    case I::zfInterpolationBounce: r = zfInterpolateBounce(t, 0, 1, d, type); break;
    default: r = 0; break;
    }
    return static_cast<float>(r);
}

// ---------------------------------------------------------------- [SECTION] Triggers

void TzfAnimation::StartTrigger(TzfObject* AInstance, std::string_view ATrigger)
{
    if (FTrigger.empty() || !AInstance) return;
    if (LowerCase(FTrigger).find(LowerCase(AsciiToWide(ATrigger))) == WideString::npos) return;
    const TClassInfo* info = AInstance->ClassInfo();
    if (!info) return;
    WideString rest = FTrigger;
    bool matched = false;
    while (!rest.empty()) {
        const WideString condition = WideGetToken(rest, u";", u"");
        const size_t eq = condition.find(u'=');
        const WideString name = Trim(WideStringView(condition).substr(0, eq));
        const WideString value = eq == WideString::npos ? WideString() : Trim(WideStringView(condition).substr(eq + 1));
        const TPropInfo* prop = info->FindProperty(name);
        if (!prop || prop->Kind != TPropKind::pkEnum || !prop->Enum) continue;
        const TPropValue current = prop->Get(*AInstance);
        const TEnumValue* e = std::get_if<TEnumValue>(&current);
        if (!e || e->Ordinal < 0 || e->Ordinal >= prop->Enum->Count()) continue;
        if (!SameText(prop->Enum->Name(e->Ordinal), value)) return;
        matched = true;
    }
    if (matched) Start();
}

// ---------------------------------------------------------------- [SECTION] The timer

TzfAniThread* aniThread = nullptr;

TzfAniThread::TzfAniThread() : TzfTimer(nullptr)
{
    FLastTick = zfTickCount();
    OnTimer = TNotifyEvent([this](TObject*) { DoSyncTimer(); });
    SetInterval(kTickMs);
}

TzfAniThread::~TzfAniThread()
{
    if (FFreedDuringTick) *FFreedDuringTick = true;
}

void TzfAniThread::Add(TzfAnimation* AAnimation)
{
    if (!AAnimation) return;
    if (!Contains(AAnimation)) FAnimations.push_back(AAnimation);
    SetInterval(kTickMs);
    SetEnabled(true);
}

void TzfAniThread::AnimationFrameDrawn()
{
    if (FAnimations.empty()) return;
    SetInterval(kTickMs);
    SetEnabled(true);
}

void TzfAniThread::Remove(TzfAnimation* AAnimation)
{
    FAnimations.erase(std::remove(FAnimations.begin(), FAnimations.end(), AAnimation), FAnimations.end());
}

bool TzfAniThread::Contains(const TzfAnimation* AAnimation) const
{
    return std::find(FAnimations.begin(), FAnimations.end(), AAnimation) != FAnimations.end();
}

int TzfAniThread::EndingCount() const
{
    return static_cast<int>(std::count_if(FAnimations.begin(), FAnimations.end(),
                                          [](const TzfAnimation* AAnimation) { return !AAnimation->Loop(); }));
}

void TzfAniThread::DoSyncTimer()
{
    const std::uint32_t now = zfTickCount();
    // Unsigned difference: a wrap of the 32-bit count is an ordinary step.
    const std::uint32_t step = now - FLastTick;
    if (step == 0) return;
    FLastTick = now;
    // A count that went back (an injected clock set back) moves nothing;
    // the next tick steps on from here.
    if (step > 0x7FFFFFFFu) return;
    FElapsed += step;
    FTime = static_cast<float>(static_cast<double>(FElapsed) / 1000.0);
    FDeltaTime = static_cast<float>(step) / 1000.0f;
    // The walk goes over a copy; each entry is advanced only while it is
    // still listed, which also means it still lives (the destructor takes
    // it out).
    const std::vector<TzfAnimation*> walk = FAnimations;
    TTickFreedWatch watch(FFreedDuringTick);
    bool advanced = false;
    bool waitsForFrame = false;
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        // A handler freed the timer: nothing of it may be touched (the
        // watch tells a tick this one runs inside to stop too).
        if (watch.Freed()) return;
        TzfAnimation* animation = *it;
        if (!Contains(animation) || !animation->Running()) continue;
        switch (HoldOf(*animation)) {
        case TTickHold::thFrame:
            waitsForFrame = true;
            animation->HoldTick(FDeltaTime);
            continue;
        case TTickHold::thHold:
            animation->HoldTick(FDeltaTime);
            continue;
        case TTickHold::thStop:
            // Stop may free the animation (its OnFinish).
            animation->Stop();
            continue;
        case TTickHold::thNone:
            break;
        }
        advanced = true;
        if (SameText(animation->BindingName(), u"caret")) {
            // The caret blinks at a third of its nominal speed.
            const auto tag = static_cast<std::int32_t>(static_cast<std::uint32_t>(animation->Tag()) + 1u);
            animation->SetTag(tag);
            if (tag % 3 != 0) continue;
        }
        animation->ProcessTick(FTime, FDeltaTime);
    }
    if (watch.Freed()) return;
    if (advanced) {
        SetInterval(kTickMs);
    } else if (waitsForFrame) {
        // No tick at the rate until the frame is drawn, which arms it
        // again; one wake when the scene stops owing the frame anyway,
        // should the frame never come (a window hidden or minimised after
        // asking for it gets no paint).
        SetInterval(static_cast<std::int32_t>(kzfFramePendingLimitMs));
    } else {
        // Nothing moved: no tick until a frame is drawn or a run starts.
        SetEnabled(false);
    }
}

void FreeAniThread()
{
    TzfAniThread* thread = aniThread;
    aniThread = nullptr;
    delete thread;
}

// ---------------------------------------------------------------- [SECTION] Object operations

void TzfObject::StartAnimation(WideStringView AName)
{
    TLiveness self(this);
    const int count = GetChildrenCount();
    for (int i = 0; i < count && self.Alive(); ++i)
        if (auto animation = dynamic_cast<TzfAnimation*>(GetChild(i)); animation && SameText(animation->Name(), AName))
            animation->Start();
}

void TzfObject::StopAnimation(WideStringView AName)
{
    TLiveness self(this);
    const int count = GetChildrenCount();
    for (int i = 0; i < count && self.Alive(); ++i)
        if (auto animation = dynamic_cast<TzfAnimation*>(GetChild(i)); animation && SameText(animation->Name(), AName))
            animation->Stop();
}

// The trigger walk of StartTriggerAnimation and its waiting form.
static void TriggerChildren(TzfObject& AObject, TzfObject* AInstance, std::string_view ATrigger, bool AWait)
{
    TLiveness self(&AObject);
    AObject.StopTriggerAnimation(AInstance);
    // The count is taken once; children freed on the way leave gaps that
    // GetChild answers with nullptr.
    const int count = self.Alive() ? AObject.GetChildrenCount() : 0;
    for (int i = 0; i < count && self.Alive(); ++i) {
        TzfObject* child = AObject.GetChild(i);
        if (!child) continue;
        if (auto animation = dynamic_cast<TzfAnimation*>(child)) {
            // A run without time to run ends inside StartTrigger, and its
            // OnFinish may free the animation (or this object with it).
            TLiveness alive(animation);
            animation->StartTrigger(AInstance, ATrigger);
            if (AWait && alive.Alive()) WaitWhileRunning(animation);
        } else if (PassesTriggers(child)) {
            if (AWait) child->StartTriggerAnimationWait(AInstance, ATrigger);
            else child->StartTriggerAnimation(AInstance, ATrigger);
        }
    }
}

void TzfObject::StartTriggerAnimation(TzfObject* AInstance, std::string_view ATrigger)
{
    TriggerChildren(*this, AInstance, ATrigger, false);
}

void TzfObject::StartTriggerAnimationWait(TzfObject* AInstance, std::string_view ATrigger)
{
    TriggerChildren(*this, AInstance, ATrigger, true);
}

void TzfObject::StopTriggerAnimation(TzfObject* AInstance)
{
    TLiveness self(this);
    const int count = GetChildrenCount();
    for (int i = 0; i < count && self.Alive(); ++i) {
        TzfObject* child = GetChild(i);
        if (!child) continue;
        if (auto animation = dynamic_cast<TzfAnimation*>(child)) {
            if (!animation->Trigger().empty()) animation->Stop();
        } else if (PassesTriggers(child)) {
            child->StopTriggerAnimation(AInstance);
        }
    }
}

void TzfObject::ApplyTriggerEffect(TzfObject* AInstance, std::string_view ATrigger)
{
    TLiveness self(this);
    const int count = GetChildrenCount();
    for (int i = 0; i < count && self.Alive(); ++i) {
        TzfObject* child = GetChild(i);
        if (!child) continue;
        if (child->EffectState().IsEffect) child->ApplyTrigger(AInstance, ATrigger);
        else if (PassesTriggers(child)) child->ApplyTriggerEffect(AInstance, ATrigger);
    }
}

void TzfObject::StartOwnedAnimation(TzfAnimation* AAnimation, float ADuration, float ADelay, TzfAnimationType AType,
                                    TzfInterpolationType AInterpolation, TzfAnimationEnd AEnd)
{
    FW_ASSERT(AAnimation && AAnimation->Owner() == this);
    AAnimation->SetParent(this);
    AAnimation->SetAnimationType(AType);
    AAnimation->SetInterpolation(AInterpolation);
    AAnimation->SetDuration(ADuration);
    AAnimation->SetDelay(ADelay);
    if (AEnd == TzfAnimationEnd::aeFreeWhenFinished)
        AAnimation->OnFinish = TNotifyEvent([this](TObject* ASender) { DoAniFinished(ASender); });
    if (AEnd != TzfAnimationEnd::aeWaitAndFree) {
        AAnimation->Start();
        return;
    }
    TLiveness alive(AAnimation);
    // A run without time to run ends inside Start, where a frame or
    // OnFinish may already free it, or this object and it with it.
    AAnimation->Start();
    if (alive.Alive()) WaitWhileRunning(AAnimation);
    // Freeing this object during the wait frees the animation with it.
    if (alive.Alive()) delete AAnimation;
}

void TzfObject::DoAniFinished(TObject* ASender)
{
    // Only animations finish; anything else passed here is not ours to free.
    delete dynamic_cast<TzfAnimation*>(ASender);
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfSceneAnimation(TClassRegistry& ARegistry)
{
    // The timer component: the animation timer is one, and forms may hold
    // others.
    auto t = ARegistry.AddClass<TzfTimer, TComponent>(u"TzfTimer", u"Objects");
    t.Property(u"Enabled", &TzfTimer::Enabled, &TzfTimer::SetEnabled).Default(true);
    t.Property(u"Interval", &TzfTimer::Interval, &TzfTimer::SetInterval).Default(1000);
    t.Event(u"OnTimer", &TzfTimer::OnTimer, &TzfTimer::SetOnTimer);

    using A = TzfAnimation;
    auto a = ARegistry.AddClass<A, TzfObject>(u"TzfAnimation", u"Animations");
    a.Property(u"AnimationType", &A::AnimationType, &A::SetAnimationType, AnimationTypeNames())
        .Default(TzfAnimationType::zfAnimationIn);
    a.Property(u"AutoReverse", &A::AutoReverse, &A::SetAutoReverse).Default(false);
    a.Property(u"Enabled", &A::Enabled, &A::SetEnabled).Default(false);
    a.Property(u"Delay", &A::Delay, &A::SetDelay);
    a.Property(u"Duration", &A::Duration, &A::SetDuration);
    a.Property(u"Interpolation", &A::Interpolation, &A::SetInterpolation, InterpolationTypeNames())
        .Default(TzfInterpolationType::zfInterpolationLinear);
    a.Property(u"Inverse", &A::Inverse, &A::SetInverse).Default(false);
    // No default: the default style writes it on every animation.
    a.Property(u"HideOnFinish", &A::HideOnFinish, &A::SetHideOnFinish);
    a.Property(u"Loop", &A::Loop, &A::SetLoop).Default(false);
    a.Property(u"Trigger", &A::Trigger, &A::SetTrigger);
    a.Event(u"OnFinish", &A::OnFinish);
}
