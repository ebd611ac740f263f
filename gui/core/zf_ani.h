// zf_ani.h - the property animations: the concrete animations that styles
// and windows place as children of the objects they move. Each drives one
// published property of its parent, or of an object reached from it by a
// dotted path ("Fill.Color", "Parent.Opacity", "Margins.Top"), from a start
// value to a stop value as NormalizedTime runs from 0 to 1. Timing, looping,
// triggers and the timer belong to TzfAnimation.
//
// The path is resolved once, when the animation starts, to the object that
// holds the property and its registry entry; every frame then sets through
// that entry without looking a name up. A path that leads nowhere leaves
// the animation without a target, and it applies nothing. Nothing here
// raises for a missing or mistyped property: a property of another kind
// than the one an animation handles is left alone.
//
// [SECTION] Target
// [SECTION] Colour, gradient, float, bounds
// [SECTION] Bitmap cross-fade
// [SECTION] Key frames
// [SECTION] Path
// [SECTION] Registration
#pragma once

#include "framework/class_registry.h"
#include "framework/components.h"
#include "gui/core/zf_scene_anim.h"
#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_scene_path.h"
#include "gui/core/zf_scene_types.h"
#include "gui/core/zf_utils.h"

#include <memory>

// ---------------------------------------------------------------- [SECTION] Target

// The property an animation drives: the object that holds it and its
// registry entry, found once from a dotted path. Path segments before the
// last that name an object property of the object reached so far move on
// to that property's object; other segments are passed over, so
// "Nothing.Opacity" drives the start object's Opacity. A segment whose
// object property holds nil leaves no target.
//
// The target is a plain reference, so it watches the component it belongs
// to (the last component on the way: the object reached itself, or the one
// owning the sub-object reached) and forgets everything when that
// component is freed. An animation left without a target resolves again on
// its next start.
class TzfAnimationTarget : public TComponent {
public:
    TzfAnimationTarget() : TComponent(nullptr) {}
    ~TzfAnimationTarget() override;

    // Resolves APath from AStart; true when a property was found.
    bool Resolve(TzfObject* AStart, WideStringView APath);
    void Clear();

    bool Resolved() const { return FInstance != nullptr && FProp != nullptr; }
    TObject* Instance() const { return FInstance; }
    const TPropInfo* Prop() const { return FProp; }
    // Whether the resolved property is of AKind; false without a target.
    bool Is(TPropKind AKind) const { return Resolved() && FProp->Kind == AKind; }

    // The property's value; monostate without a target.
    TPropValue Get() const;
    // Sets the property; nothing without a target. A refusal by the
    // property (read-only, out of range) is ignored.
    void Set(const TPropValue& AValue) const;
    // The object an object property holds; nullptr for any other kind.
    TObject* ObjectValue() const;

    void Notification(TComponent* AComponent, TOperation AOperation) override;

private:
    void Watch(TComponent* AHolder);

    TObject* FInstance = nullptr;
    const TPropInfo* FProp = nullptr;
    TComponent* FHolder = nullptr;
};

// ---------------------------------------------------------------- [SECTION] Colour, gradient, float, bounds

// A colour property: a text property takes the colour text ("#AARRGGBB"),
// an integer property the colour value itself.
class TzfColorAnimation : public TzfAnimation {
public:
    // Start and stop colour #FFFFFFFF.
    explicit TzfColorAnimation(TComponent* AOwner);

    // Published, in this order. The colours travel as colour texts; a text
    // that names no colour reads as 0.
    WideString StartValue() const { return zfColorToStr(FStartColor); }
    void SetStartValue(const WideString& AValue) { FStartColor = zfStrToColor(AValue); }
    // The run starts from the property's colour when it starts, not from
    // StartValue.
    bool StartFromCurrent() const { return FStartFromCurrent; }
    void SetStartFromCurrent(bool AValue) { FStartFromCurrent = AValue; }
    WideString StopValue() const { return zfColorToStr(FStopColor); }
    void SetStopValue(const WideString& AValue) { FStopColor = zfStrToColor(AValue); }
    // Dotted from the parent; it counts only until the target is resolved.
    const WideString& PropertyName() const { return FPropertyName; }
    void SetPropertyName(const WideString& AValue) { FPropertyName = AValue; }

    TzfColor StartColor() const { return FStartColor; }
    void SetStartColor(TzfColor AValue) { FStartColor = AValue; }
    TzfColor StopColor() const { return FStopColor; }
    void SetStopColor(TzfColor AValue) { FStopColor = AValue; }
    const TzfAnimationTarget& Target() const { return FTarget; }

    void Start() override;

protected:
    void ProcessAnimation() override;

private:
    TzfColor FStartColor = 0xFFFFFFFFu;
    TzfColor FStopColor = 0xFFFFFFFFu;
    WideString FPropertyName;
    TzfAnimationTarget FTarget;
    bool FStartFromCurrent = false;
};

// The stop colours of a gradient property: stop i moves between stop i of
// StartValue and of StopValue, for every i all three gradients have; the
// gradient announces its change once per frame.
class TzfGradientAnimation : public TzfAnimation {
public:
    explicit TzfGradientAnimation(TComponent* AOwner);
    ~TzfGradientAnimation() override;

    // Published, in this order. The setters copy the given gradient.
    TzfGradient* StartValue() const { return FStartValue.get(); }
    void SetStartValue(TzfGradient* AValue);
    // The run starts from a copy of the property's gradient.
    bool StartFromCurrent() const { return FStartFromCurrent; }
    void SetStartFromCurrent(bool AValue) { FStartFromCurrent = AValue; }
    TzfGradient* StopValue() const { return FStopValue.get(); }
    void SetStopValue(TzfGradient* AValue);
    const WideString& PropertyName() const { return FPropertyName; }
    void SetPropertyName(const WideString& AValue) { FPropertyName = AValue; }

    const TzfAnimationTarget& Target() const { return FTarget; }

    void Start() override;

protected:
    void ProcessAnimation() override;

private:
    std::unique_ptr<TzfGradient> FStartValue;
    std::unique_ptr<TzfGradient> FStopValue;
    WideString FPropertyName;
    TzfAnimationTarget FTarget;
    bool FStartFromCurrent = false;
};

// A float property. The text caret blinks through one of these on its
// Opacity.
class TzfFloatAnimation : public TzfAnimation {
public:
    explicit TzfFloatAnimation(TComponent* AOwner);

    // Published, in this order.
    float StartValue() const { return FStartValue; }
    void SetStartValue(float AValue) { FStartValue = AValue; }
    // The run starts from the property's value when it starts.
    bool StartFromCurrent() const { return FStartFromCurrent; }
    void SetStartFromCurrent(bool AValue) { FStartFromCurrent = AValue; }
    float StopValue() const { return FStopValue; }
    void SetStopValue(float AValue) { FStopValue = AValue; }
    const WideString& PropertyName() const { return FPropertyName; }
    void SetPropertyName(const WideString& AValue) { FPropertyName = AValue; }

    const TzfAnimationTarget& Target() const { return FTarget; }

    void Start() override;

protected:
    void ProcessAnimation() override;

private:
    float FStartValue = 0;
    float FStopValue = 0;
    WideString FPropertyName;
    TzfAnimationTarget FTarget;
    bool FStartFromCurrent = false;
};

// A bounds property (margins, padding): each side moves between the sides
// of StartValue and StopValue, and the property's bounds take all four.
class TzfRectAnimation : public TzfAnimation {
public:
    // All three bounds (0, 0, 0, 0).
    explicit TzfRectAnimation(TComponent* AOwner);
    ~TzfRectAnimation() override;

    // Published, in this order. The setters copy the given sides.
    TzfBounds* StartValue() const { return FStartValue.get(); }
    void SetStartValue(TzfBounds* AValue);
    bool StartFromCurrent() const { return FStartFromCurrent; }
    void SetStartFromCurrent(bool AValue) { FStartFromCurrent = AValue; }
    TzfBounds* StopValue() const { return FStopValue.get(); }
    void SetStopValue(TzfBounds* AValue);
    const WideString& PropertyName() const { return FPropertyName; }
    void SetPropertyName(const WideString& AValue) { FPropertyName = AValue; }

    // The sides of the last frame.
    TzfBounds* Current() const { return FCurrent.get(); }
    const TzfAnimationTarget& Target() const { return FTarget; }

    void Start() override;

protected:
    void ProcessAnimation() override;

private:
    std::unique_ptr<TzfBounds> FStartValue;
    std::unique_ptr<TzfBounds> FCurrent;
    std::unique_ptr<TzfBounds> FStopValue;
    WideString FPropertyName;
    TzfAnimationTarget FTarget;
    bool FStartFromCurrent = false;
};

// ---------------------------------------------------------------- [SECTION] Bitmap cross-fade

// A bitmap property fades from StartValue to StopValue: each frame draws
// both, scaled to StartValue's size, with opacities 1 - t and t into a
// working bitmap that the property's bitmap then copies. Only one bitmap
// animation of a parent moves at a time: a frame freezes every other
// running one where it stands.
class TzfBitmapAnimation : public TzfAnimation {
public:
    // Three transparent bitmaps of 1 x 1 pixels.
    explicit TzfBitmapAnimation(TComponent* AOwner);
    ~TzfBitmapAnimation() override;

    // Published, in this order. The setters copy the given picture.
    TzfBitmap* StartValue() const { return FStartValue.get(); }
    void SetStartValue(TzfBitmap* AValue);
    TzfBitmap* StopValue() const { return FStopValue.get(); }
    void SetStopValue(TzfBitmap* AValue);
    const WideString& PropertyName() const { return FPropertyName; }
    void SetPropertyName(const WideString& AValue) { FPropertyName = AValue; }

    // The picture of the last frame.
    TzfBitmap* Current() const { return FCurrent.get(); }
    const TzfAnimationTarget& Target() const { return FTarget; }

    void Start() override;

protected:
    void ProcessAnimation() override;

private:
    std::unique_ptr<TzfBitmap> FStartValue;
    std::unique_ptr<TzfBitmap> FStopValue;
    std::unique_ptr<TzfBitmap> FCurrent;
    WideString FPropertyName;
    TzfAnimationTarget FTarget;
    // Resolution is tried once per run, at its first frame.
    bool FResolveTried = false;
};

// ---------------------------------------------------------------- [SECTION] Key frames

// A key frame: a place in the progress, kept within 0..1.
class TzfKey : public TCollectionItem {
public:
    explicit TzfKey(TCollection* ACollection) : TCollectionItem(ACollection) {}

    float Key() const { return FKey; }
    // Below 0 becomes 0, above 1 becomes 1; NaN becomes 0.
    void SetKey(float AValue);

    // From a TzfKey: its place (and a derived class's value).
    void Assign(TPersistent* ASource) override;

private:
    float FKey = 0;
};

class TzfColorKey : public TzfKey {
public:
    using TzfKey::TzfKey;

    // A colour text.
    const WideString& Value() const { return FValue; }
    void SetValue(const WideString& AValue) { FValue = AValue; }

    void Assign(TPersistent* ASource) override;

private:
    WideString FValue;
};

class TzfFloatKey : public TzfKey {
public:
    using TzfKey::TzfKey;

    float Value() const { return FValue; }
    void SetValue(float AValue) { FValue = AValue; }

    void Assign(TPersistent* ASource) override;

private:
    float FValue = 0;
};

// The keys of an animation in the order they were added; nothing sorts
// them.
class TzfKeys : public TCollection {
public:
    using TCollection::TCollection;

    TzfKey* Key(int AIndex) const { return static_cast<TzfKey*>(Items(AIndex)); }
    // The first pair of neighbouring keys (0 and 1, 1 and 2, ...) whose
    // places enclose ATime, ends included. False with fewer than two keys
    // or when no pair encloses it (a progress outside the keys' range).
    bool FindKeys(float ATime, TzfKey*& AKey1, TzfKey*& AKey2) const;
};

// A colour property through key frames of colour texts. Between the two
// keys that enclose the progress the colour moves linearly; outside every
// pair, or between two keys at one place, nothing is written.
class TzfColorKeyAnimation : public TzfAnimation {
public:
    explicit TzfColorKeyAnimation(TComponent* AOwner);
    ~TzfColorKeyAnimation() override;

    // Published, in this order.
    const WideString& PropertyName() const { return FPropertyName; }
    void SetPropertyName(const WideString& AValue) { FPropertyName = AValue; }
    TzfKeys* Keys() const { return FKeys.get(); }
    // The first key takes the property's colour when the run starts.
    bool StartFromCurrent() const { return FStartFromCurrent; }
    void SetStartFromCurrent(bool AValue) { FStartFromCurrent = AValue; }

    TzfColorKey* AddKey(float AKey, const WideString& AValue);
    const TzfAnimationTarget& Target() const { return FTarget; }

    void Start() override;

protected:
    void ProcessAnimation() override;

private:
    WideString FPropertyName;
    TzfAnimationTarget FTarget;
    std::unique_ptr<TzfKeys> FKeys;
    bool FStartFromCurrent = false;
};

// A float property through key frames of floats.
class TzfFloatKeyAnimation : public TzfAnimation {
public:
    explicit TzfFloatKeyAnimation(TComponent* AOwner);
    ~TzfFloatKeyAnimation() override;

    // Published, in this order.
    const WideString& PropertyName() const { return FPropertyName; }
    void SetPropertyName(const WideString& AValue) { FPropertyName = AValue; }
    TzfKeys* Keys() const { return FKeys.get(); }
    bool StartFromCurrent() const { return FStartFromCurrent; }
    void SetStartFromCurrent(bool AValue) { FStartFromCurrent = AValue; }

    TzfFloatKey* AddKey(float AKey, float AValue);
    const TzfAnimationTarget& Target() const { return FTarget; }

    void Start() override;

protected:
    void ProcessAnimation() override;

private:
    WideString FPropertyName;
    TzfAnimationTarget FTarget;
    std::unique_ptr<TzfKeys> FKeys;
    bool FStartFromCurrent = false;
};

// ---------------------------------------------------------------- [SECTION] Path

// Moves its visual parent along Path, relative to where the parent stood
// when the run started: progress 0 is the path's first point, 1 its last.
// With Rotate the parent turns so that its downward axis points along the
// way (backwards when Inverse). The path is flattened when the run starts
// in a scene that has a canvas.
class TzfPathAnimation : public TzfAnimation {
public:
    explicit TzfPathAnimation(TComponent* AOwner);
    ~TzfPathAnimation() override;

    // Published, in this order. SetPath copies the given path.
    TzfPathData* Path() const { return FPath.get(); }
    void SetPath(TzfPathData* AValue);
    bool Rotate() const { return FRotate; }
    void SetRotate(bool AValue) { FRotate = AValue; }

    // The flattened path of the current run.
    const TzfPolygon& Polygon() const { return FPolygon; }
    TzfVisualObject* MovedObject() const { return FMoved; }

    void Start() override;
    void Notification(TComponent* AComponent, TOperation AOperation) override;

protected:
    void ProcessAnimation() override;

private:
    void SetMoved(TzfVisualObject* AObject);

    std::unique_ptr<TzfPathData> FPath;
    TzfPolygon FPolygon;
    TzfVisualObject* FMoved = nullptr;
    TzfPoint FStartPosition;
    bool FRotate = false;
    std::unique_ptr<TzfSpline> FSpline;
};

// Stores two path texts and the name of a property for styles that switch
// a shape's path; it applies nothing.
class TzfPathSwitcher : public TzfAnimation {
public:
    // Duration 0.001 s.
    explicit TzfPathSwitcher(TComponent* AOwner);

    // Published, in this order.
    const WideString& PathTrue() const { return FPathTrue; }
    void SetPathTrue(const WideString& AValue) { FPathTrue = AValue; }
    const WideString& PathFalse() const { return FPathFalse; }
    void SetPathFalse(const WideString& AValue) { FPathFalse = AValue; }
    const WideString& PropertyName() const { return FPropertyName; }
    void SetPropertyName(const WideString& AValue) { FPropertyName = AValue; }

private:
    WideString FPropertyName;
    WideString FPathTrue;
    WideString FPathFalse;
};

// ---------------------------------------------------------------- [SECTION] Registration

// The nine animation classes under the category "Animations", and the key
// classes (for streams only, listed in no category). After RegisterZfScene.
void RegisterZfAni(TClassRegistry& ARegistry);
