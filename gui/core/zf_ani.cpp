// zf_ani.cpp - the property animations: resolving a dotted property path
// once, taking start values from the property, and applying each frame's
// value; the operations of TzfObject that make colour and float animations
// on the fly.
//
// Handlers run inside these frames (property setters, OnFinish of an
// animation a bitmap frame freezes) and may free what a frame walks; the
// walks check that what they go back to still lives.
//
// [SECTION] Helpers
// [SECTION] Target
// [SECTION] Colour
// [SECTION] Gradient
// [SECTION] Float
// [SECTION] Bounds
// [SECTION] Bitmap
// [SECTION] Key frames
// [SECTION] Path
// [SECTION] Object operations
// [SECTION] Registration

#include "gui/core/zf_ani.h"

#include "gui/core/zf_scene_canvas.h"
#include "gui/core/zf_scene_intf.h"
#include "gui/core/zf_scene_visual.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- [SECTION] Helpers

namespace {

// Resolves the target when it has none yet and there is something to
// resolve from; a resolved target stays for the animation's life.
void EnsureTarget(TzfAnimationTarget& ATarget, TzfObject* AParent, const WideString& APropertyName)
{
    // Nothing happens when the name is empty or there is no parent yet, and a failed attempt
    // leaves the target unresolved, so the next Start tries again. Once a target is resolved, a
    // changed property name is not looked at; only losing the watched component opens the way for
    // a new resolve.
    if (!ATarget.Resolved() && AParent && !APropertyName.empty()) ATarget.Resolve(AParent, APropertyName);
}

// A colour property is a colour text or an integer holding the colour.
bool ReadColor(const TzfAnimationTarget& ATarget, TzfColor& AColor)
{
    // AColor is written only on success. The Start methods rely on this: when the property cannot
    // be read, the start colour they already hold stays in force.
    const TPropValue value = ATarget.Get();
    if (ATarget.Is(TPropKind::pkText)) {
        if (auto text = std::get_if<WideString>(&value)) {
            AColor = zfStrToColor(*text);
            return true;
        }
    } else if (ATarget.Is(TPropKind::pkInteger)) {
        if (auto number = std::get_if<std::int32_t>(&value)) {
            AColor = static_cast<TzfColor>(*number);
            return true;
        }
    }
    return false;
}

// The kind of the property decides the form the colour is handed over in, mirroring ReadColor. A
// property of another kind is left untouched.
void WriteColor(const TzfAnimationTarget& ATarget, TzfColor AColor)
{
    if (ATarget.Is(TPropKind::pkText)) ATarget.Set(zfColorToStr(AColor));
    else if (ATarget.Is(TPropKind::pkInteger)) ATarget.Set(static_cast<std::int32_t>(AColor));
}

bool ReadFloat(const TzfAnimationTarget& ATarget, float& AValue)
{
    // Property values carry floating numbers as double, so the value is narrowed here and widened
    // again in WriteFloat. On each false return AValue keeps what the caller had in it.
    if (!ATarget.Is(TPropKind::pkFloat)) return false;
    const TPropValue value = ATarget.Get();
    const double* number = std::get_if<double>(&value);
    if (!number) return false;
    AValue = static_cast<float>(*number);
    return true;
}

void WriteFloat(const TzfAnimationTarget& ATarget, float AValue)
{
    if (ATarget.Is(TPropKind::pkFloat)) ATarget.Set(static_cast<double>(AValue));
}

// The picture a bitmap stands for: its linked resource's, else its own.
TzfBitmap& Picture(TzfBitmap& ABitmap)
{
    // Both ends of a cross-fade go through here, so a bitmap that only links to a resource is
    // drawn and measured by the linked picture, not by its own pixels.
    TzfBitmap* linked = ABitmap.GetBitmap();
    return linked ? *linked : ABitmap;
}

TzfRect WholeArea(const TzfBitmap& ABitmap)
{
    return zfRect(0, 0, static_cast<float>(ABitmap.Width()), static_cast<float>(ABitmap.Height()));
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Target

TzfAnimationTarget::~TzfAnimationTarget() { Clear(); }

// Walks from AStart down the dotted path and remembers the last object and its property. For
// "Fill.Color" the first round reads the object property Fill and steps into it; the loop then
// ends because no dot is left, and Color is looked up on that sub-object. Each later frame uses
// the stored pair without parsing the path again.
bool TzfAnimationTarget::Resolve(TzfObject* AStart, WideStringView APath)
{
    // Clearing first withdraws the watch on the old holder, and it means that any early return
    // below leaves the target unresolved instead of half pointing at the old property.
    Clear();
    if (!AStart) return false;
    TObject* object = AStart;
    TComponent* holder = AStart;
    WideString rest(APath);
    while (rest.find(u'.') != WideString::npos) {
        // WideGetToken cuts the segment off the front of rest; the loop ends only because rest
        // gets shorter each round.
        const WideString segment = WideGetToken(rest, u".", u"");
        const TClassInfo* info = object->ClassInfo();
        const TPropInfo* prop = info ? info->FindProperty(segment) : nullptr;
        // A segment that is no object property is passed over.
        if (!prop || prop->Kind != TPropKind::pkObject) continue;
        const TPropValue value = prop->Get(*object);
        TObject* const* next = std::get_if<TObject*>(&value);
        // An object property that is empty right now ends the walk: there is nothing further to
        // look the remaining names up on.
        if (!next || !*next) return false;
        object = *next;
        // A sub-object lives as long as the component that owns it.
        if (auto component = dynamic_cast<TComponent*>(object)) holder = component;
    }
    // What is left in rest has no dot and names the property itself. It may be of any kind; the
    // readers and writers check the kind when they use it.
    const TClassInfo* info = object->ClassInfo();
    const TPropInfo* prop = info ? info->FindProperty(rest) : nullptr;
    if (!prop) return false;
    // FInstance may be a plain sub-object that cannot announce its own end, so the nearest
    // component passed on the way down is watched in its place.
    FInstance = object;
    FProp = prop;
    Watch(holder);
    return true;
}

// Expects that no earlier holder is still registered, since FHolder is simply overwritten; Resolve
// sees to that by calling Clear first.
void TzfAnimationTarget::Watch(TComponent* AHolder)
{
    FHolder = AHolder;
    if (FHolder) FHolder->FreeNotification(this);
}

void TzfAnimationTarget::Clear()
{
    // Without this the holder would keep a pointer to this target and notify it after it is gone;
    // the destructor comes through here for that reason.
    if (FHolder) FHolder->RemoveFreeNotification(this);
    FHolder = nullptr;
    FInstance = nullptr;
    FProp = nullptr;
}

void TzfAnimationTarget::Notification(TComponent* AComponent, TOperation AOperation)
{
    // The link is already gone on the freed side; only ours is left.
    if (AOperation == TOperation::opRemove && AComponent == FHolder) {
        // All three go together, because FInstance is the holder or something living inside it.
        // Later frames then find no property to write to, and a later Start can resolve afresh.
        FHolder = nullptr;
        FInstance = nullptr;
        FProp = nullptr;
    }
}

TPropValue TzfAnimationTarget::Get() const
{
    // The empty alternative matches none of the types the callers ask for, so an unresolved target
    // shows up to them as a failed read, not as a zero value.
    if (!Resolved()) return std::monostate();
    return FProp->Get(*FInstance);
}

void TzfAnimationTarget::Set(const TPropValue& AValue) const
{
    // The result of the property's Set is dropped on purpose: a value the property does not take
    // is passed over silently, and the animation goes on.
    if (Resolved()) (void)FProp->Set(*FInstance, AValue);
}

// The object is fetched from the property at each call and not kept, so a frame works on whatever
// object the property holds at that moment. Null comes back both for a property of another kind
// and for an empty one.
TObject* TzfAnimationTarget::ObjectValue() const
{
    if (!Is(TPropKind::pkObject)) return nullptr;
    const TPropValue value = Get();
    TObject* const* object = std::get_if<TObject*>(&value);
    return object ? *object : nullptr;
}

// ---------------------------------------------------------------- [SECTION] Colour

TzfColorAnimation::TzfColorAnimation(TComponent* AOwner) : TzfAnimation(AOwner) {}

// The start colour has to be in place before the base Start, because the base may already run the
// first frame from within that call.
void TzfColorAnimation::Start()
{
    EnsureTarget(FTarget, Parent(), FPropertyName);
    if (FStartFromCurrent) ReadColor(FTarget, FStartColor);
    TzfAnimation::Start();
}

void TzfColorAnimation::ProcessAnimation()
{
    WriteColor(FTarget, zfInterpolateColor(FStartColor, FStopColor, NormalizedTime()));
}

// ---------------------------------------------------------------- [SECTION] Gradient

TzfGradientAnimation::TzfGradientAnimation(TComponent* AOwner)
    : TzfAnimation(AOwner), FStartValue(std::make_unique<TzfGradient>()), FStopValue(std::make_unique<TzfGradient>())
{
}

TzfGradientAnimation::~TzfGradientAnimation() = default;

void TzfGradientAnimation::SetStartValue(TzfGradient* AValue)
{
    // The contents are taken over into the gradient this animation owns; AValue itself is not
    // adopted and stays the caller's. Null leaves the present start value alone.
    if (AValue) FStartValue->Assign(AValue);
}

void TzfGradientAnimation::SetStopValue(TzfGradient* AValue)
{
    if (AValue) FStopValue->Assign(AValue);
}

void TzfGradientAnimation::Start()
{
    EnsureTarget(FTarget, Parent(), FPropertyName);
    // The comparison with FStartValue keeps the gradient from being assigned to itself when the
    // property path leads back to this animation's own start value.
    if (FStartFromCurrent)
        if (auto current = dynamic_cast<TzfGradient*>(FTarget.ObjectValue()); current && current != FStartValue.get())
            FStartValue->Assign(current);
    TzfAnimation::Start();
}

void TzfGradientAnimation::ProcessAnimation()
{
    // The target must currently hold a gradient; otherwise the frame does nothing, which also
    // covers a target that was never resolved.
    auto gradient = dynamic_cast<TzfGradient*>(FTarget.ObjectValue());
    if (!gradient) return;
    const float t = NormalizedTime();
    TzfGradientPoints& stops = *gradient->Points();
    // Stops are paired by index, and only as many as all three gradients have are touched. With 3
    // start stops, 2 final stops and 4 in the target, the first two are recoloured and the other
    // two keep their colours. Offsets are not animated.
    const int common = std::min(FStartValue->Points()->Count(), FStopValue->Points()->Count());
    for (int i = 0; i < stops.Count() && i < common; ++i)
        stops.GetPoint(i)->SetColorValue(zfInterpolateColor(FStartValue->Points()->GetPoint(i)->ColorValue(),
                                                            FStopValue->Points()->GetPoint(i)->ColorValue(), t));
    // The gradient is told of the change once, after the last stop has its new colour.
    gradient->Change();
}

// ---------------------------------------------------------------- [SECTION] Float

TzfFloatAnimation::TzfFloatAnimation(TComponent* AOwner) : TzfAnimation(AOwner) {}

void TzfFloatAnimation::Start()
{
    EnsureTarget(FTarget, Parent(), FPropertyName);
    // If the property cannot be read as a float, FStartValue keeps the value set before, and the
    // animation runs from there.
    if (FStartFromCurrent) ReadFloat(FTarget, FStartValue);
    TzfAnimation::Start();
}

void TzfFloatAnimation::ProcessAnimation()
{
    WriteFloat(FTarget, zfInterpolateSingle(FStartValue, FStopValue, NormalizedTime()));
}

// ---------------------------------------------------------------- [SECTION] Bounds

TzfRectAnimation::TzfRectAnimation(TComponent* AOwner)
    : TzfAnimation(AOwner),
      FStartValue(std::make_unique<TzfBounds>(NullRect)),
      FCurrent(std::make_unique<TzfBounds>(NullRect)),
      FStopValue(std::make_unique<TzfBounds>(NullRect))
{
}

TzfRectAnimation::~TzfRectAnimation() = default;

void TzfRectAnimation::SetStartValue(TzfBounds* AValue)
{
    if (AValue) FStartValue->Assign(AValue);
}

void TzfRectAnimation::SetStopValue(TzfBounds* AValue)
{
    if (AValue) FStopValue->Assign(AValue);
}

void TzfRectAnimation::Start()
{
    EnsureTarget(FTarget, Parent(), FPropertyName);
    // Only bounds can be copied into bounds; anything else is left alone.
    if (FStartFromCurrent)
        if (auto current = dynamic_cast<TzfBounds*>(FTarget.ObjectValue()); current && current != FStartValue.get())
            FStartValue->Assign(current);
    TzfAnimation::Start();
}

void TzfRectAnimation::ProcessAnimation()
{
    // This only saves the work on FCurrent; whether the property really holds bounds is decided
    // further down.
    if (!FTarget.Resolved()) return;
    const float t = NormalizedTime();
    // The four edges move independently, so a rectangle can travel and change its size in the same
    // run. FCurrent collects them first, and the target then receives one Assign with a complete
    // rectangle instead of four partial ones.
    FCurrent->SetLeft(zfInterpolateSingle(FStartValue->Left(), FStopValue->Left(), t));
    FCurrent->SetTop(zfInterpolateSingle(FStartValue->Top(), FStopValue->Top(), t));
    FCurrent->SetRight(zfInterpolateSingle(FStartValue->Right(), FStopValue->Right(), t));
    FCurrent->SetBottom(zfInterpolateSingle(FStartValue->Bottom(), FStopValue->Bottom(), t));
    if (auto bounds = dynamic_cast<TzfBounds*>(FTarget.ObjectValue()); bounds && bounds != FCurrent.get())
        bounds->Assign(FCurrent.get());
}

// ---------------------------------------------------------------- [SECTION] Bitmap

TzfBitmapAnimation::TzfBitmapAnimation(TComponent* AOwner)
    : TzfAnimation(AOwner),
      FStartValue(std::make_unique<TzfBitmap>(1, 1)),
      FStopValue(std::make_unique<TzfBitmap>(1, 1)),
      FCurrent(std::make_unique<TzfBitmap>(1, 1))
{
}

TzfBitmapAnimation::~TzfBitmapAnimation() = default;

void TzfBitmapAnimation::SetStartValue(TzfBitmap* AValue)
{
    // Assigning a bitmap to itself is passed over, as is null; otherwise the contents go into the
    // bitmap this animation owns.
    if (AValue && AValue != FStartValue.get()) FStartValue->Assign(AValue);
}

void TzfBitmapAnimation::SetStopValue(TzfBitmap* AValue)
{
    if (AValue && AValue != FStopValue.get()) FStopValue->Assign(AValue);
}

// Unlike the other animations, this one leaves resolving to its first frame. Resetting the flag
// gives each run one fresh attempt, which matters when the earlier one failed or the watched
// component has gone since.
void TzfBitmapAnimation::Start()
{
    FResolveTried = false;
    TzfAnimation::Start();
}

void TzfBitmapAnimation::ProcessAnimation()
{
    // The flag is set before the attempt, so a name that cannot be resolved costs one lookup per
    // run and not one per frame.
    if (!FResolveTried) {
        FResolveTried = true;
        EnsureTarget(FTarget, Parent(), FPropertyName);
    }
    // One cross-fade at a time per parent: the others stop where they
    // stand. Their OnFinish may free anything, this animation included.
    TLiveness self(this);
    // The parent is watched as well as this animation, because the loop goes back to it for the
    // next child after a handler may have run.
    if (TzfObject* parent = Parent()) {
        TLiveness parentAlive(parent);
        const int count = parent->GetChildrenCount();
        for (int i = 0; i < count && self.Alive() && parentAlive.Alive(); ++i) {
            // Any running bitmap animation among the siblings is stopped, even one that fades a
            // different property. Of two that run together, the one whose frame comes first ends
            // the other.
            auto other = dynamic_cast<TzfBitmapAnimation*>(parent->GetChild(i));
            if (other && other != this && other->Running()) other->StopAtCurrent();
        }
    }
    // Members may be touched only after this test. Fetching the target comes later still, since a
    // handler may have put another bitmap into the property or freed its holder.
    if (!self.Alive()) return;
    auto target = dynamic_cast<TzfBitmap*>(FTarget.ObjectValue());
    // Without a canvas class nothing can be drawn, and a frame must not
    // throw from inside the timer.
    if (!target || target == FCurrent.get() || !DefaultCanvasClass) return;
    TzfBitmap& from = Picture(*FStartValue);
    TzfBitmap& to = Picture(*FStopValue);
    // The frame takes the size of the start picture, and the final picture is stretched to it.
    // From 100 by 50 to 200 by 200, both are drawn into the area 0, 0, 100, 50.
    FCurrent->SetSize(from.Width(), from.Height());
    // FCurrent is reused from frame to frame and both pictures are drawn partly transparent, so
    // the previous frame would show through if it were not wiped.
    FCurrent->Clear(0);
    const float t = NormalizedTime();
    const TzfRect area = WholeArea(*FCurrent);
    TzfCanvas* canvas = FCurrent->GetCanvas();
    canvas->SetMatrix(IdentityMatrix);
    // The opacities add up to 1: at t = 0.25 the start picture is drawn at 0.75 and the final one
    // over it at 0.25. The order matters, since the second drawing blends onto the first.
    canvas->DrawBitmap(from, WholeArea(from), area, 1 - t, false);
    canvas->DrawBitmap(to, WholeArea(to), area, t, false);
    target->Assign(FCurrent.get());
}

// ---------------------------------------------------------------- [SECTION] Key frames

void TzfKey::SetKey(float AValue)
{
    // Written so that NaN lands on 0 too.
    if (!(AValue > 0)) FKey = 0;
    else if (AValue > 1) FKey = 1;
    else FKey = AValue;
}

// A source of any key class gives its position, which is already within 0 to 1 and needs no
// clamping again. Other sources go on to the base class.
void TzfKey::Assign(TPersistent* ASource)
{
    if (auto key = dynamic_cast<TzfKey*>(ASource)) {
        FKey = key->FKey;
        return;
    }
    TCollectionItem::Assign(ASource);
}

// The value is taken only from another colour key, while the position is left to TzfKey. A source
// that is a key of another class therefore changes the position and leaves the colour as it was.
void TzfColorKey::Assign(TPersistent* ASource)
{
    if (auto key = dynamic_cast<TzfColorKey*>(ASource)) FValue = key->FValue;
    TzfKey::Assign(ASource);
}

void TzfFloatKey::Assign(TPersistent* ASource)
{
    if (auto key = dynamic_cast<TzfFloatKey*>(ASource)) FValue = key->FValue;
    TzfKey::Assign(ASource);
}

// Compares neighbours in collection order and does not sort, so keys have to stand in rising
// order. The first enclosing pair wins: with keys at 0, 0.5 and 1, time 0.5 gives the pair 0 and
// 0.5. Fewer than two keys, or a time before the first or after the last, gives false and null
// keys.
bool TzfKeys::FindKeys(float ATime, TzfKey*& AKey1, TzfKey*& AKey2) const
{
    AKey1 = nullptr;
    AKey2 = nullptr;
    for (int i = 0; i + 1 < Count(); ++i) {
        TzfKey* k1 = Key(i);
        TzfKey* k2 = Key(i + 1);
        if (k1->Key() <= ATime && ATime <= k2->Key()) {
            AKey1 = k1;
            AKey2 = k2;
            return true;
        }
    }
    return false;
}

// Where ATime lies between two keys, from 0 at the first to 1 at the
// second; false when no pair encloses it or the pair sits at one place.
static bool KeyProgress(const TzfKeys& AKeys, float ATime, TzfKey*& AKey1, TzfKey*& AKey2, float& AProgress)
{
    if (!AKeys.FindKeys(ATime, AKey1, AKey2)) return false;
    const float span = AKey2->Key() - AKey1->Key();
    // Two keys at one position would mean a division by zero. The callers then skip the frame, and
    // the property keeps its last value.
    if (span == 0) return false;
    // With keys at 0.2 and 0.6, time 0.3 gives 0.1 / 0.4 = 0.25, a quarter of the way from the
    // first key to the second.
    AProgress = (ATime - AKey1->Key()) / span;
    return true;
}

// The function given to the collection makes its items TzfColorKey objects; the static casts in
// AddKey, Start and ProcessAnimation rest on that.
TzfColorKeyAnimation::TzfColorKeyAnimation(TComponent* AOwner)
    : TzfAnimation(AOwner),
      FKeys(std::make_unique<TzfKeys>(this, [](TCollection* c) -> TCollectionItem* { return new TzfColorKey(c); }))
{
}

TzfColorKeyAnimation::~TzfColorKeyAnimation() = default;

// Add puts the new key behind the existing ones, so callers add keys in rising order for FindKeys
// to work. AKey passes through the clamping in SetKey: 1.5 is stored as 1.
TzfColorKey* TzfColorKeyAnimation::AddKey(float AKey, const WideString& AValue)
{
    auto key = static_cast<TzfColorKey*>(FKeys->Add());
    key->SetKey(AKey);
    key->SetValue(AValue);
    return key;
}

void TzfColorKeyAnimation::Start()
{
    EnsureTarget(FTarget, Parent(), FPropertyName);
    TzfColor current = 0;
    // The property is read only when there is a key to receive the colour. The first key's own
    // value is overwritten for good, not just for this run, while its position stays as it is.
    if (FStartFromCurrent && FKeys->Count() > 0 && ReadColor(FTarget, current))
        static_cast<TzfColorKey*>(FKeys->Key(0))->SetValue(zfColorToStr(current));
    TzfAnimation::Start();
}

void TzfColorKeyAnimation::ProcessAnimation()
{
    if (!FTarget.Resolved()) return;
    TzfKey* k1 = nullptr;
    TzfKey* k2 = nullptr;
    float progress = 0;
    if (!KeyProgress(*FKeys, NormalizedTime(), k1, k2, progress)) return;
    // The texts are turned into colours at each frame, so a key's value changed during a run takes
    // effect with the next frame.
    const TzfColor from = zfStrToColor(static_cast<TzfColorKey*>(k1)->Value());
    const TzfColor to = zfStrToColor(static_cast<TzfColorKey*>(k2)->Value());
    WriteColor(FTarget, zfInterpolateColor(from, to, progress));
}

// As with the colour keys, the collection's function guarantees TzfFloatKey items, which the casts
// below depend on.
TzfFloatKeyAnimation::TzfFloatKeyAnimation(TComponent* AOwner)
    : TzfAnimation(AOwner),
      FKeys(std::make_unique<TzfKeys>(this, [](TCollection* c) -> TCollectionItem* { return new TzfFloatKey(c); }))
{
}

TzfFloatKeyAnimation::~TzfFloatKeyAnimation() = default;

TzfFloatKey* TzfFloatKeyAnimation::AddKey(float AKey, float AValue)
{
    auto key = static_cast<TzfFloatKey*>(FKeys->Add());
    key->SetKey(AKey);
    key->SetValue(AValue);
    return key;
}

void TzfFloatKeyAnimation::Start()
{
    EnsureTarget(FTarget, Parent(), FPropertyName);
    float current = 0;
    // The first key in collection order takes the current value, whatever its position. With a
    // first key at 0.3, the property is left alone until time 0.3 and starts moving from there.
    if (FStartFromCurrent && FKeys->Count() > 0 && ReadFloat(FTarget, current))
        static_cast<TzfFloatKey*>(FKeys->Key(0))->SetValue(current);
    TzfAnimation::Start();
}

void TzfFloatKeyAnimation::ProcessAnimation()
{
    if (!FTarget.Resolved()) return;
    TzfKey* k1 = nullptr;
    TzfKey* k2 = nullptr;
    float progress = 0;
    // Times outside the keys are not extended from the nearest pair; such a frame writes nothing.
    if (!KeyProgress(*FKeys, NormalizedTime(), k1, k2, progress)) return;
    WriteFloat(FTarget, zfInterpolateSingle(static_cast<TzfFloatKey*>(k1)->Value(),
                                            static_cast<TzfFloatKey*>(k2)->Value(), progress));
}

// ---------------------------------------------------------------- [SECTION] Path

TzfPathAnimation::TzfPathAnimation(TComponent* AOwner)
    : TzfAnimation(AOwner), FPath(std::make_unique<TzfPathData>())
{
}

// Withdraws the free notification from the moved object, so no request of this animation is left
// behind there.
TzfPathAnimation::~TzfPathAnimation() { SetMoved(nullptr); }

void TzfPathAnimation::SetPath(TzfPathData* AValue)
{
    if (AValue && AValue != FPath.get()) FPath->Assign(AValue);
}

// The one place where FMoved is set to an object: it keeps the pointer and the free notification
// in step, dropping the old registration before making the new one. Null just ends the watch.
void TzfPathAnimation::SetMoved(TzfVisualObject* AObject)
{
    if (AObject == FMoved) return;
    if (FMoved) RemoveFreeNotification(FMoved);
    FMoved = AObject;
    // The parent may be freed or change while this animation lives on.
    if (FMoved) FreeNotification(FMoved);
}

void TzfPathAnimation::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfAnimation::Notification(AComponent, AOperation);
    // Only the pointer is dropped here, as the object is already on its way out. The following
    // frames see the null and do nothing.
    if (AOperation == TOperation::opRemove && AComponent == FMoved) FMoved = nullptr;
}

void TzfPathAnimation::Start()
{
    // The base goes first, so its first frame still moves along the
    // previous run's path; its OnFinish may free this animation.
    TLiveness self(this);
    TzfAnimation::Start();
    if (!self.Alive()) return;
    // The old spline and points go before the canvas test, so a run started without a scene or
    // canvas has no path and its frames return at once, instead of repeating the old way.
    FSpline.reset();
    FPolygon.clear();
    IzfScene* scene = GetScene();
    if (scene && scene->GetCanvas()) {
        FPath->FlattenToPolygon(FPolygon, 0.25f);
        // The spline runs through one sequence of points: a figure's end
        // mark stands still on the point before it.
        for (size_t i = 1; i < FPolygon.size(); ++i)
            if (FPolygon[i] == ClosePolygon) FPolygon[i] = FPolygon[i - 1];
        // Must come after the end marks are replaced, or the spline would run through the mark's
        // coordinates as if they were a place on the path.
        FSpline = std::make_unique<TzfSpline>(FPolygon);
    }
    TzfObject* parent = Parent();
    // What moves is the parent's visual object; without one, FMoved becomes null and the run has
    // no effect.
    SetMoved(parent ? parent->GetVisual() : nullptr);
    // The path is an offset from this position, not a place in the scene. A new run starts from
    // wherever the object stands by then, so repeated runs add up.
    if (FMoved) FStartPosition = FMoved->Position()->GetPoint();
}

void TzfPathAnimation::ProcessAnimation()
{
    if (FPolygon.empty() || !FSpline || !FMoved) return;
    TzfPosition& position = *FMoved->Position();
    // Has to be read before the position is set below: the heading comes from the step between two
    // frames, not from the path itself.
    const TzfPoint before = position.GetPoint();
    // Time is spread over point indices, not over length: with 5 points, t = 0.5 gives spline
    // parameter 2, the third point. Closely spaced points are thus passed more slowly than distant
    // ones.
    const float t = NormalizedTime();
    float sx = 0;
    float sy = 0;
    // A path of one point has no way to go: the spline answers 0 and the
    // object stays where it started.
    FSpline->SplineXY(t * static_cast<float>(FPolygon.size() - 1), sx, sy);
    // Adding to the stored start, and not to the present position, keeps the offsets from piling
    // up from frame to frame.
    position.SetX(FStartPosition.x + sx);
    position.SetY(FStartPosition.y + sy);
    if (!FRotate || t == 0 || t == 1) return;
    const TzfPoint after = position.GetPoint();
    const float dx = after.x - before.x;
    const float dy = after.y - before.y;
    if (dx == 0 || dy == 0) return;
    // The cosine of the angle between the step and the downward y axis. Rounding could carry the
    // quotient just past 1, where acos gives NaN, hence the clamp.
    const double cosine = std::clamp(static_cast<double>(dy) / std::sqrt(double(dx) * dx + double(dy) * dy), -1.0, 1.0);
    const float a = zfRadToDeg(static_cast<float>(std::acos(cosine)));
    // acos gives only 0 to 180 degrees, so the sign of dx picks the side. A step of dx = 3, dy = 4
    // has cosine 0.8 and a of about 36.87: forwards the angle is -36.87, in an inverse run 143.13,
    // which is half a turn away.
    if (Inverse()) FMoved->SetRotateAngle(dx >= 0 ? 180 - a : 180 + a);
    else FMoved->SetRotateAngle(dx >= 0 ? -a : a);
}

TzfPathSwitcher::TzfPathSwitcher(TComponent* AOwner) : TzfAnimation(AOwner) { SetDuration(0.001f); }

// ---------------------------------------------------------------- [SECTION] Object operations

void TzfObject::AnimateColor(const WideString& APropertyName, const WideString& ANewValue, float ADuration,
                             TzfAnimationType AType, TzfInterpolationType AInterpolation)
{
    // The object owns the animation from here on, and the end mode asks for it to be freed when
    // finished, so no pointer is handed back to the caller.
    auto animation = new TzfColorAnimation(this);
    animation->SetPropertyName(APropertyName);
    animation->SetStartFromCurrent(true);
    animation->SetStopValue(ANewValue);
    StartOwnedAnimation(animation, ADuration, 0, AType, AInterpolation, TzfAnimationEnd::aeFreeWhenFinished);
}

// A float animation from the property's current value to ANewValue, owned
// and parented by AObject.
static TzfFloatAnimation* NewFloatAnimation(TzfObject& AObject, const WideString& APropertyName, float ANewValue)
{
    // The property name is only stored here; it is looked up, and the current value read, when the
    // animation starts. A wrong name therefore shows no error at this point.
    auto animation = new TzfFloatAnimation(&AObject);
    animation->SetPropertyName(APropertyName);
    animation->SetStartFromCurrent(true);
    animation->SetStopValue(ANewValue);
    return animation;
}

void TzfObject::AnimateFloat(const WideString& APropertyName, float ANewValue, float ADuration,
                             TzfAnimationType AType, TzfInterpolationType AInterpolation)
{
    StartOwnedAnimation(NewFloatAnimation(*this, APropertyName, ANewValue), ADuration, 0, AType, AInterpolation,
                        TzfAnimationEnd::aeFreeWhenFinished);
}

void TzfObject::AnimateFloatDelay(const WideString& APropertyName, float ANewValue, float ADuration, float ADelay,
                                  TzfAnimationType AType, TzfInterpolationType AInterpolation)
{
    // Unlike AnimateFloat, this passes the delay on and uses aeKeep, so freeing at the end is not
    // asked for and the animation stays with the object that owns it.
    StartOwnedAnimation(NewFloatAnimation(*this, APropertyName, ANewValue), ADuration, ADelay, AType,
                        AInterpolation, TzfAnimationEnd::aeKeep);
}

void TzfObject::AnimateFloatWait(const WideString& APropertyName, float ANewValue, float ADuration,
                                 TzfAnimationType AType, TzfInterpolationType AInterpolation)
{
    StartOwnedAnimation(NewFloatAnimation(*this, APropertyName, ANewValue), ADuration, 0, AType, AInterpolation,
                        TzfAnimationEnd::aeWaitAndFree);
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfAni(TClassRegistry& ARegistry)
{
    // The key items first: streams make them through the key animations'
    // collections and read their properties by these entries.
    auto key = ARegistry.AddClass<TzfKey, TCollectionItem>(u"TzfKey");
    // Reading goes through SetKey, so a position from a stream is clamped to 0 to 1 just like one
    // set in code.
    key.Property(u"Key", &TzfKey::Key, &TzfKey::SetKey);
    auto colorKey = ARegistry.AddClass<TzfColorKey, TzfKey>(u"TzfColorKey");
    colorKey.Property(u"Value", &TzfColorKey::Value, &TzfColorKey::SetValue);
    auto floatKey = ARegistry.AddClass<TzfFloatKey, TzfKey>(u"TzfFloatKey");
    floatKey.Property(u"Value", &TzfFloatKey::Value, &TzfFloatKey::SetValue);
    ARegistry.AddClass<TzfKeys, TCollection>(u"TzfKeys");

    using CA = TzfColorAnimation;
    auto color = ARegistry.AddClass<CA, TzfAnimation>(u"TzfColorAnimation", u"Animations");
    color.Property(u"StartValue", &CA::StartValue, &CA::SetStartValue);
    // A declared default lets a stream leave the property out when it is false, so it has to agree
    // with the value a new animation starts with.
    color.Property(u"StartFromCurrent", &CA::StartFromCurrent, &CA::SetStartFromCurrent).Default(false);
    color.Property(u"StopValue", &CA::StopValue, &CA::SetStopValue);
    color.Property(u"PropertyName", &CA::PropertyName, &CA::SetPropertyName);

    using GA = TzfGradientAnimation;
    auto gradient = ARegistry.AddClass<GA, TzfAnimation>(u"TzfGradientAnimation", u"Animations");
    // The setter copies into the gradient the animation already owns, so assigning through this
    // entry does not replace the object.
    gradient.SubObject(u"StartValue", &GA::StartValue, &GA::SetStartValue);
    gradient.Property(u"StartFromCurrent", &GA::StartFromCurrent, &GA::SetStartFromCurrent).Default(false);
    gradient.SubObject(u"StopValue", &GA::StopValue, &GA::SetStopValue);
    gradient.Property(u"PropertyName", &GA::PropertyName, &GA::SetPropertyName);

    using FA = TzfFloatAnimation;
    auto floats = ARegistry.AddClass<FA, TzfAnimation>(u"TzfFloatAnimation", u"Animations");
    floats.Property(u"StartValue", &FA::StartValue, &FA::SetStartValue);
    floats.Property(u"StartFromCurrent", &FA::StartFromCurrent, &FA::SetStartFromCurrent).Default(false);
    floats.Property(u"StopValue", &FA::StopValue, &FA::SetStopValue);
    floats.Property(u"PropertyName", &FA::PropertyName, &FA::SetPropertyName);

    using RA = TzfRectAnimation;
    auto rect = ARegistry.AddClass<RA, TzfAnimation>(u"TzfRectAnimation", u"Animations");
    rect.SubObject(u"StartValue", &RA::StartValue, &RA::SetStartValue);
    rect.Property(u"StartFromCurrent", &RA::StartFromCurrent, &RA::SetStartFromCurrent).Default(false);
    rect.SubObject(u"StopValue", &RA::StopValue, &RA::SetStopValue);
    rect.Property(u"PropertyName", &RA::PropertyName, &RA::SetPropertyName);

    using BA = TzfBitmapAnimation;
    auto bitmap = ARegistry.AddClass<BA, TzfAnimation>(u"TzfBitmapAnimation", u"Animations");
    // There is no StartFromCurrent here, as Start of the bitmap animation takes nothing from the
    // property.
    bitmap.SubObject(u"StartValue", &BA::StartValue, &BA::SetStartValue);
    bitmap.SubObject(u"StopValue", &BA::StopValue, &BA::SetStopValue);
    bitmap.Property(u"PropertyName", &BA::PropertyName, &BA::SetPropertyName);

    // StartFromCurrent has no declared default: streams always write it.
    using CK = TzfColorKeyAnimation;
    auto colorKeys = ARegistry.AddClass<CK, TzfAnimation>(u"TzfColorKeyAnimation", u"Animations");
    colorKeys.Property(u"PropertyName", &CK::PropertyName, &CK::SetPropertyName);
    // Registered without a setter: the collection itself cannot be exchanged, only filled.
    colorKeys.SubObject(u"Keys", &CK::Keys);
    colorKeys.Property(u"StartFromCurrent", &CK::StartFromCurrent, &CK::SetStartFromCurrent);

    using FK = TzfFloatKeyAnimation;
    auto floatKeys = ARegistry.AddClass<FK, TzfAnimation>(u"TzfFloatKeyAnimation", u"Animations");
    floatKeys.Property(u"PropertyName", &FK::PropertyName, &FK::SetPropertyName);
    floatKeys.SubObject(u"Keys", &FK::Keys);
    floatKeys.Property(u"StartFromCurrent", &FK::StartFromCurrent, &FK::SetStartFromCurrent);

    using PA = TzfPathAnimation;
    auto path = ARegistry.AddClass<PA, TzfAnimation>(u"TzfPathAnimation", u"Animations");
    path.SubObject(u"Path", &PA::Path, &PA::SetPath);
    path.Property(u"Rotate", &PA::Rotate, &PA::SetRotate).Default(false);

    using PS = TzfPathSwitcher;
    auto switcher = ARegistry.AddClass<PS, TzfAnimation>(u"TzfPathSwitcher", u"Animations");
    switcher.Property(u"PathTrue", &PS::PathTrue, &PS::SetPathTrue);
    switcher.Property(u"PathFalse", &PS::PathFalse, &PS::SetPathFalse);
    switcher.Property(u"PropertyName", &PS::PropertyName, &PS::SetPropertyName);

    // Takes the entries made above, so it has to come last. The key classes and TzfKeys are left
    // out of the list; they are known to ARegistry only.
    RegisterZFObjects(u"Animations", {&color.Info(), &gradient.Info(), &floats.Info(), &rect.Info(), &bitmap.Info(),
                                      &colorKeys.Info(), &floatKeys.Info(), &path.Info(), &switcher.Info()});
}
