// zf_scene_object.h - TzfObject, the node of every scene tree, with the
// unit-level services beside it: the class list by category, the global
// resource list, the scene list, object and event references packed into
// variant texts, and streaming of objects as binary and text form streams.
//
// The owner (a framework component) decides an object's lifetime; the
// parent decides its place in the tree and its painting order. A form
// resource makes the form the owner of every object in it, while each
// object's parent is the object it was nested in.
//
// [SECTION] The node
// [SECTION] Unit functions: classes, resources, scenes
// [SECTION] Variants
// [SECTION] Streams
#pragma once

#include "framework/class_registry.h"
#include "framework/components.h"
#include "framework/filer.h"
#include "framework/streams.h"
#include "framework/variant.h"
#include "gui/core/zf_classes.h"
#include "gui/core/zf_forward.h"
#include "gui/core/zf_utils.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

// The value tags of the binary form stream, under the name the GUI
// library's later units use.
using FormStreamValueTag = TValueType;

// Paint values that link to a named resource object (brushes, path data,
// bitmaps, visual brushes) register with it and are told when it goes, so
// that they drop the link.
class IzfFreeNotify {
public:
    virtual ~IzfFreeNotify() = default;
    virtual void ResourceFreed(TzfObject* AObject) = 0;
};

// What a child effect tells its parent; effects answer, other objects are
// no effect.
struct TzfEffectState {
    bool IsEffect = false;
    bool Enabled = false;
    bool HasTrigger = false;
    bool DisablePaint = false; // the effect replaces the object's own painting
    bool AfterPaint = false;   // the effect is drawn after the object
};

// ---------------------------------------------------------------- [SECTION] The node

class TzfObjectWatch;

class TzfObject : public TComponent {
public:
    explicit TzfObject(TComponent* AOwner);
    ~TzfObject() override;

    // Published, in this order (after Name and Tag).
    int GetIndex() const;
    void SetIndex(int AValue);
    TzfObject* Parent() const { return FParent; }
    virtual void SetParent(TzfObject* AValue);
    const WideString& BindingName() const { return FBindingName; }
    void SetBindingName(const WideString& AValue);
    const WideString& ResourceName() const { return FResourceName; }
    void SetResourceName(const WideString& AValue);

    // Only stored objects are written to streams, enumerated by GetChildren
    // and found by the global FindResource.
    bool Stored() const { return FStored; }
    // Sets the flag on the subtree; a child already holding the value stops
    // the descent below it.
    void SetStored(bool AValue);

    // Virtual operations, in the order later classes rely on.
    virtual void ChangeParent();
    virtual Variant GetBinding(WideStringView AName);
    virtual void SetBinding(WideStringView AName, const Variant& AValue);
    virtual Variant GetData();
    virtual void SetData(const Variant& AValue);
    virtual WideString ItemClass();
    virtual void AddObject(TzfObject* AObject);
    virtual void RemoveObject(TzfObject* AObject);
    virtual void DeleteChildren();
    // Depth first, each child before its subtree; never the object itself.
    virtual TzfObject* FindResource(WideStringView AName);
    virtual void UpdateResource();
    // Animations among the children (zf_scene_anim.cpp). Start and Stop of
    // each child animation whose component name is AName (ASCII case
    // ignored).
    virtual void StartAnimation(WideStringView AName);
    virtual void StopAnimation(WideStringView AName);
    // A state flag of AInstance named ATrigger ("IsMouseOver") changed:
    // every running trigger animation among the children is stopped at its
    // end value, then those whose trigger conditions hold start. Locked
    // visual children that take no mouse pass it on to their own children.
    virtual void StartTriggerAnimation(TzfObject* AInstance, std::string_view ATrigger);
    // The same, letting messages through while each started animation
    // runs (a looping one is not waited for: it would never end).
    virtual void StartTriggerAnimationWait(TzfObject* AInstance, std::string_view ATrigger);
    virtual void StopTriggerAnimation(TzfObject* AInstance);
    // Passes the trigger to each child effect.
    virtual void ApplyTriggerEffect(TzfObject* AInstance, std::string_view ATrigger);

    // Animations made on the fly, owned and parented by this object, from
    // the property's current value to ANewValue. AnimateColor and
    // AnimateFloat free their animation when its run ends; AnimateFloatDelay
    // keeps it as a child; AnimateFloatWait lets messages through until the
    // run ends, then frees it. Outside a scene the property takes ANewValue
    // at once. The colour and float animations they make (zf_ani.h) are
    // defined with them in zf_ani.cpp.
    void AnimateColor(const WideString& APropertyName, const WideString& ANewValue, float ADuration = 0.2f,
                      TzfAnimationType AType = TzfAnimationType::zfAnimationIn,
                      TzfInterpolationType AInterpolation = TzfInterpolationType::zfInterpolationLinear);
    void AnimateFloat(const WideString& APropertyName, float ANewValue, float ADuration = 0.2f,
                      TzfAnimationType AType = TzfAnimationType::zfAnimationIn,
                      TzfInterpolationType AInterpolation = TzfInterpolationType::zfInterpolationLinear);
    void AnimateFloatDelay(const WideString& APropertyName, float ANewValue, float ADuration = 0.2f,
                           float ADelay = 0, TzfAnimationType AType = TzfAnimationType::zfAnimationIn,
                           TzfInterpolationType AInterpolation = TzfInterpolationType::zfInterpolationLinear);
    void AnimateFloatWait(const WideString& APropertyName, float ANewValue, float ADuration = 0.2f,
                          TzfAnimationType AType = TzfAnimationType::zfAnimationIn,
                          TzfInterpolationType AInterpolation = TzfInterpolationType::zfInterpolationLinear);
    // What the Animate operations share: AAnimation, already owned by this
    // object, becomes its child with the given timing and starts; AEnd says
    // what becomes of it when the run ends. With aeWaitAndFree the call
    // returns when the run has ended and the animation is freed.
    enum class TzfAnimationEnd : std::uint8_t { aeFreeWhenFinished, aeKeep, aeWaitAndFree };
    void StartOwnedAnimation(TzfAnimation* AAnimation, float ADuration, float ADelay, TzfAnimationType AType,
                             TzfInterpolationType AInterpolation, TzfAnimationEnd AEnd);
    // Frees ASender, a finished animation.
    void DoAniFinished(TObject* ASender);

    void AddFreeNotify(TObject* AObject);
    void RemoveFreeNotify(TObject* AObject);

    // The object itself when it is visual (visual objects override it),
    // else nullptr.
    virtual TzfVisualObject* GetVisual() { return nullptr; }
    bool IsVisual() const { return FIsVisual; }
    IzfScene* GetScene();
    void SetNewScene(IzfScene* AScene);
    void UpdateChildScene();
    TzfObject* GetChild(int AIndex) const;
    int GetChildrenCount() const { return FChildren ? FChildren->Count() : 0; }
    TzfVisualObject* HasClipParent();
    bool HasEffect();
    bool HasDisablePaintEffect();
    bool HasAfterPaintEffect();
    // Marks the cached answer of HasEffect as stale (effects call it when
    // they are switched on or off).
    void EffectListChanged() { FEffectListChanged = true; }
    TzfObject* FindBinding(WideStringView AName);
    void AddObjectsToList(std::vector<TzfObject*>& AList);
    void AddControlsToList(std::vector<TzfObject*>& AList);
    void Sort(const TzfObjectList::TCompare& ACompare);
    void BringToFront();
    void SendToBack();
    // The first visual child with ClipParent set, as HasClipParent finds
    // it, remembered until this object's child list or a ClipParent
    // changes: the painting walk asks for it on every object of every
    // frame, and a child appended to 100,000 is looked at alone.
    TzfVisualObject* CachedClipParent();
    // Marks every remembered answer of CachedClipParent as stale.
    static void ClipParentsChanged();
    // A number that changes whenever any object's child list changes
    // (an object added, removed, moved or sorted): what a container
    // remembers of its children is good while this stays the same.
    static std::uint64_t ChildListsStamp();
    // The value ChildListsStamp took when this object's own child list last
    // changed (0: never): what is remembered of these children holds while
    // it stays the same, whatever changed elsewhere.
    std::uint64_t OwnChildListStamp() const { return FOwnChildListStamp; }
    // Changes ChildListsStamp without a change of a child list: something
    // else a container remembers of its children changed.
    static void ChildListsChanged();

    // Free for the object's users; the core never reads them.
    TObject* LinkObject = nullptr;
    std::int32_t LinkValue = 0;
    WideString LinkText;

    // Binary form stream: the object with its name cleared, children
    // included.
    void SaveToBinStream(TStream& AStream);
    // Reads into this object; every object read stays unnamed and a
    // property that cannot be read is skipped. An unknown class or a broken
    // record raises.
    void LoadFromBinStream(TStream& AStream);
    // A copy through the form stream: same class, owned by AOwner, stored
    // descendants included, all unnamed. Reading errors propagate.
    TzfObject* Clone(TComponent* AOwner);
    // Text form.
    void SaveToStream(TStream& AStream);
    void SaveToStreamNoNames(TStream& AStream);
    // Reads text; objects keep the names read and errors propagate.
    void LoadFromStream(TStream& AStream);
    void CloneChildFromStream(TStream& AStream);

    static void ReaderSetName(TReader& AReader, TComponent* AComponent, WideString& AName);
    static void ReaderError(TReader& AReader, const WideString& AMessage, bool& AHandled);

    // Streaming hooks.
    void GetChildren(const TGetChildProc& AProc, TComponent* ARoot) override;
    TComponent* GetParentComponent() const override;
    bool HasParent() const override { return true; }
    void SetParentComponent(TComponent* AValue) override;

protected:
    // The constructor of visual objects, which sets the visual flag.
    struct TVisualTag {};
    TzfObject(TComponent* AOwner, TVisualTag);
    // Effects answer what they are; see TzfEffectState.
    virtual TzfEffectState EffectState() const { return {}; }
    // Effects react to a trigger of AInstance (ApplyTriggerEffect); other
    // objects ignore it.
    virtual void ApplyTrigger(TzfObject* /*AInstance*/, std::string_view /*ATrigger*/) {}
    // An inner part of a control (a content container, the list inside a
    // combo box): the stream writer and designers take its parent as the
    // parent of its children. A class answers for itself, so no lookup by
    // class name is needed and a renamed class cannot slip through.
    virtual bool IsInnerPart() const { return false; }

private:
    friend class TzfObjectWatch;
    friend int AddResource(TzfObject* AObject);
    friend void RemoveResource(TzfObject* AObject);
    friend const std::vector<TzfObject*>& ResourceList();
    // Where the object stands in the list of live objects, so that it is
    // found there at once when it leaves.
    std::size_t FResourceSlot = static_cast<std::size_t>(-1);

    bool FStored = true;
    WideString FResourceName;
    bool FEffectListChanged = true;
    bool FHasEffect = false;
    bool FIsVisual = false;
    // Who is told when the object goes, in the order they asked. Past a
    // few entries (a named brush many shapes link to) each entry's place is
    // hashed, so that asking and leaving cost the same at any length; a
    // left entry leaves a hole, packed when holes are half the list.
    struct TFreeNotifyList {
        std::vector<TObject*> Entries;
        std::unordered_map<TObject*, std::size_t> Slots; // only past kHashFrom entries
        std::size_t Holes = 0;
    };
    std::unique_ptr<TFreeNotifyList> FFreeNotify;
    // Each entry's place, hashed.
    static void HashPlaces(TFreeNotifyList& AList);
    WideString FBindingName;
    std::unique_ptr<TzfObjectList> FChildren;
    TzfObject* FParent = nullptr;
    IzfScene* FScene = nullptr;
    TzfObjectWatch* FWatches = nullptr;
    TzfVisualObject* FClipParentChild = nullptr;
    std::uint32_t FClipParentStamp = 0; // 0: never asked
    std::uint64_t FOwnChildListStamp = 0;
    std::uint64_t FClipParentListStamp = 0; // FOwnChildListStamp when FClipParentChild was found
    // This object's child list changed: its own stamp moves on.
    void OwnChildListChanged();
};

// Tells whether an object was freed while code that may free it ran (a
// paint handler may free the object painted, an ancestor or the host). It
// costs two pointer writes and no allocation: the watch links itself into
// the object's own list, and the object's destructor clears every watch
// in it. Watches live on the stack, within one scope.
class TzfObjectWatch {
public:
    explicit TzfObjectWatch(TzfObject* AObject) : FObject(AObject)
    {
        if (!FObject) return;
        FNext = FObject->FWatches;
        FObject->FWatches = this;
    }
    ~TzfObjectWatch();
    TzfObjectWatch(const TzfObjectWatch&) = delete;
    TzfObjectWatch& operator=(const TzfObjectWatch&) = delete;

    bool Alive() const { return FObject != nullptr; }

private:
    friend class TzfObject;
    TzfObject* FObject;
    TzfObjectWatch* FNext = nullptr;
};

// ---------------------------------------------------------------- [SECTION] Unit functions: classes, resources, scenes

struct TzfObjectListEntry {
    WideString Category;
    const TClassInfo* Class;
};

// The classes by category, sorted by category ignoring case, for the
// designers. Empty until the first registration.
const std::vector<TzfObjectListEntry>& ObjectList();
void RegisterZFObject(WideStringView ACategory, const TClassInfo* AClass);
// Lists each class under the category; the classes are already in the
// registry (AddClass), which is what lets streams create them by name.
void RegisterZFObjects(WideStringView ACategory, std::initializer_list<const TClassInfo*> AClasses);

// Every live object in order of creation.
const std::vector<TzfObject*>& ResourceList();
int AddResource(TzfObject* AObject);
void RemoveResource(TzfObject* AObject);
// The newest stored object with this ResourceName (ASCII case ignored).
TzfObject* FindResource(WideStringView AName);

const std::vector<IzfScene*>& SceneList();
int AddScene(IzfScene* AScene);
void RemoveScene(IzfScene* AScene);

// ---------------------------------------------------------------- [SECTION] Variants

// "zfobj" and the object's address in decimal.
Variant ObjectToVariant(TObject* AObject);
bool VarIsObject(const Variant& AValue);
// Throws EConvertError for malformed digits; nullptr without the prefix.
TObject* VariantToObject(const Variant& AValue);
// "zfmet", then the method's object and its entry as sixteen upper-case
// hexadecimal digits each.
Variant EventToVariant(const TMethod& AEvent);
bool VarIsEvent(const Variant& AValue);
TMethod VariantToEvent(const Variant& AValue);

// ---------------------------------------------------------------- [SECTION] Streams

// Creates the object a binary form stream describes, owned by AOwner; any
// failure gives nullptr (an object created before it stays with AOwner),
// with the reason in AError when it is given. A read nesting too deep
// (ENestingTooDeep, see framework/filer.h) is the exception: nothing of it
// stays and it propagates, so that a stream nested in another read fails
// that read as a whole instead of leaving a hole in it.
TzfObject* CreateObjectFromBinStream(TComponent* AOwner, TStream& AStream, WideString* AError = nullptr);
// The same for a text form stream; with an owner, each nested top-level
// object is read on its own and added to the top object.
TzfObject* CreateObjectFromStream(TComponent* AOwner, TStream& AStream);
// Cuts a text form into the first object without its nested objects (AMain)
// and each nested top-level object (APieces).
void SplitObjectsInStream(TStream& AStream, TMemoryStream& AMain, std::vector<std::unique_ptr<TMemoryStream>>& APieces);
// Reads a text form into AObject; nullptr on any failure but a nesting too
// deep, which propagates.
TzfObject* LoadObjectFromStream(TzfObject* AObject, TStream& AStream);

// The registration of this unit's classes into the registry, after the
// framework's own; InitializeZfScene calls it.
void RegisterZfScene(TClassRegistry& ARegistry);
