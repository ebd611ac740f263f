// zf_scene_object.cpp - the object tree: parents and children, the scene
// link, resource and binding lookup, free notification, the unit's class,
// resource and scene lists, and variant texts.
//
// [SECTION] Class tests
// [SECTION] Construction
// [SECTION] Parent and children
// [SECTION] Lookup
// [SECTION] Effects
// [SECTION] Streaming hooks
// [SECTION] Unit lists
// [SECTION] Variants
// [SECTION] Registration

#include "gui/core/zf_scene_object.h"
#include "gui/core/zf_scene_internal.h"

#include "framework/exceptions.h"
#include "gui/core/zf_scene_anim.h"
#include "gui/core/zf_classes.h"
#include "gui/core/zf_lang.h"
#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_scene_host.h"
#include "gui/core/zf_scene_canvas.h"
#include "gui/core/zf_scene_intf.h"
#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_scene_path.h"
#include "gui/core/zf_scene_popup.h"
#include "gui/core/zf_scene_style.h"
#include "gui/core/zf_scene_visual.h"

#include <algorithm>
#include <cstdio>

// ---------------------------------------------------------------- [SECTION] Class tests

// The content container inside styles and scroll boxes: the stream writer
// looks through it.
static bool IsContent(const TzfObject* AObject) { return dynamic_cast<const TzfContent*>(AObject) != nullptr; }

// Appends an entry unless it is listed already; the entry's index.
template <class T>
static int AddOnce(std::vector<T*>& AList, T* AItem)
{
    const auto it = std::find(AList.begin(), AList.end(), AItem);
    if (it != AList.end()) return static_cast<int>(it - AList.begin());
    AList.push_back(AItem);
    return static_cast<int>(AList.size()) - 1;
}

template <class T>
static void RemoveAll(std::vector<T*>& AList, T* AItem)
{
    AList.erase(std::remove(AList.begin(), AList.end(), AItem), AList.end());
}

// ---------------------------------------------------------------- [SECTION] Construction

TzfObject::TzfObject(TComponent* AOwner) : TComponent(AOwner) { AddResource(this); }

TzfObject::TzfObject(TComponent* AOwner, TVisualTag) : TzfObject(AOwner) { FIsVisual = true; }

TzfObject::~TzfObject()
{
    // Whoever watches us learns it before anything else goes.
    for (TzfObjectWatch* w = FWatches; w; w = w->FNext) w->FObject = nullptr;
    FWatches = nullptr;
    if (FScene) FScene->Notification(this, TOperation::opRemove);
    if (FFreeNotify) {
        // The list is taken first: an entry told may unregister itself.
        const auto entries = std::move(FFreeNotify);
        for (TObject* entry : entries->Entries) {
            if (!entry) continue; // left
            if (auto paint = dynamic_cast<IzfFreeNotify*>(entry)) paint->ResourceFreed(this);
            else if (auto object = dynamic_cast<TzfObject*>(entry)) object->Notification(this, TOperation::opRemove);
        }
    }
    RemoveResource(this);
    if (FParent) FParent->RemoveObject(this);
    else if (FScene) FScene->RemoveObject(this);
    FScene = nullptr;
    DeleteChildren();
    FScene = nullptr;
}

// ---------------------------------------------------------------- [SECTION] Parent and children

void TzfObject::ChangeParent() {}

void TzfObject::SetParent(TzfObject* AValue)
{
    if (AValue == FParent) return;
    IzfScene* left = GetScene();
    if (FParent) FParent->RemoveObject(this);
    else if (left) FScene->RemoveObject(this);
    FParent = AValue;
    if (AValue) {
        AValue->AddObject(this);
        ChangeParent();
    }
    // Taken out of its scene, the object takes nothing of the scene's input
    // with it: the focus moves on, the mouse is let go, and a drop-down
    // placed at it closes. Not on the way out of the object or the scene.
    if (left && GetScene() != left && !HasState(csDestroying)
        && !(left->GetComponent() && left->GetComponent()->HasState(csDestroying)))
        zfInputLeavesUnseen(*left);
}

// Marks everything a visual object computed from its place in the tree.
static void ForgetPlace(TzfVisualObject& AObject)
{
    AObject.RecalcAbsolute();
    AObject.RecalcEnabled();
    AObject.RecalcOpacity();
    AObject.RecalcUpdateRect();
}

void TzfObject::AddObject(TzfObject* AObject)
{
    if (!AObject) return;
    if (!FChildren) FChildren = std::make_unique<TzfObjectList>();
    const bool clipKnown = FClipParentStamp != 0 && FClipParentListStamp == FOwnChildListStamp;
    FChildren->Add(AObject);
    OwnChildListChanged();
    // Appended last, the child is the first with ClipParent only when none
    // before it was: the answer kept stays good without a walk of them.
    if (clipKnown) {
        TzfVisualObject* visual = AObject->GetVisual();
        if (!FClipParentChild && visual && visual->ClipParent()) FClipParentChild = visual;
        FClipParentListStamp = FOwnChildListStamp;
    }
    AObject->FParent = this;
    AObject->FScene = FScene;
    AObject->UpdateChildScene();
    AObject->ChangeParent();
    // A child added can only add an effect: the answer kept is brought up
    // to date here instead of looking at every child again.
    if (!FEffectListChanged) {
        const TzfEffectState s = AObject->EffectState();
        if (s.IsEffect && (s.Enabled || s.HasTrigger)) FHasEffect = true;
    }
    // A visual object's caches belong to the place it had: under a new
    // parent its matrix, enabled state, opacity and area are all computed
    // again. Visual parents extend this with their own update rectangle,
    // realignment and tab list.
    if (TzfVisualObject* visual = AObject->GetVisual()) ForgetPlace(*visual);
}

void TzfObject::RemoveObject(TzfObject* AObject)
{
    if (!AObject) return;
    AObject->FParent = nullptr;
    AObject->FScene = nullptr; // its descendants keep theirs
    // From the end: a list emptied from its last child to its first (every
    // Clear) finds each at once.
    if (FChildren)
        for (int i = FChildren->Count() - 1; i >= 0; --i)
            if (FChildren->Get(i) == AObject) {
                FChildren->Delete(i);
                break;
            }
    OwnChildListChanged();
    FEffectListChanged = true;
    // Not while the object is being destroyed: it is no longer visual then.
    if (TzfVisualObject* visual = AObject->GetVisual()) ForgetPlace(*visual);
}

void TzfObject::DeleteChildren()
{
    if (!FChildren) return;
    // The first child goes first. The list is turned round once and each
    // child taken from its end, so that 100,000 children cost 100,000
    // steps instead of a move of the rest of the list each; the children
    // still waiting stay in the list, where a child that frees a sibling
    // on its way out finds it.
    for (int i = 0, j = FChildren->Count() - 1; i < j; ++i, --j) FChildren->Exchange(i, j);
    while (FChildren && FChildren->Count() > 0) {
        TzfObject* child = FChildren->Pop();
        OwnChildListChanged();
        child->FParent = nullptr;
        delete child;
    }
    FChildren.reset();
}

TzfObject* TzfObject::GetChild(int AIndex) const
{
    if (!FChildren || AIndex >= FChildren->Count() || AIndex < 0) return nullptr;
    return FChildren->Get(AIndex);
}

int TzfObject::GetIndex() const { return FParent && FParent->FChildren ? FParent->FChildren->IndexOf(const_cast<TzfObject*>(this)) : -1; }

void TzfObject::SetIndex(int AValue)
{
    if (!FParent || !FParent->FChildren) return;
    TzfObjectList& list = *FParent->FChildren;
    const int current = list.IndexOf(this);
    if (current < 0) return;
    list.Delete(current);
    list.Insert(std::max(0, std::min(AValue, list.Count())), this);
    FParent->OwnChildListChanged();
}

void TzfObject::BringToFront()
{
    if (!FParent || !FParent->FChildren) return;
    FParent->FChildren->Remove(this);
    FParent->FChildren->Add(this);
    FParent->OwnChildListChanged();
    if (TzfVisualObject* visual = GetVisual()) visual->Repaint();
}

void TzfObject::SendToBack()
{
    if (!FParent || !FParent->FChildren) return;
    FParent->FChildren->Remove(this);
    FParent->FChildren->Insert(0, this);
    FParent->OwnChildListChanged();
    if (TzfVisualObject* parent = FParent->GetVisual()) parent->Realign();
}

void TzfObject::Sort(const TzfObjectList::TCompare& ACompare)
{
    if (FChildren) FChildren->Sort(ACompare);
    OwnChildListChanged();
}

void TzfObject::SetStored(bool AValue)
{
    if (AValue == FStored) return;
    FStored = AValue;
    for (int i = 0; i < GetChildrenCount(); ++i) GetChild(i)->SetStored(AValue);
}

IzfScene* TzfObject::GetScene()
{
    if (!FScene && FParent) FScene = FParent->FScene;
    return FScene;
}

void TzfObject::SetNewScene(IzfScene* AScene)
{
    FScene = AScene;
    for (int i = 0; i < GetChildrenCount(); ++i) GetChild(i)->SetNewScene(AScene);
}

void TzfObject::UpdateChildScene()
{
    if (!FScene && FParent) FScene = FParent->FScene;
    for (int i = 0; i < GetChildrenCount(); ++i) GetChild(i)->UpdateChildScene();
}

void TzfObject::AddObjectsToList(std::vector<TzfObject*>& AList)
{
    AList.push_back(this);
    for (int i = 0; i < GetChildrenCount(); ++i) GetChild(i)->AddObjectsToList(AList);
}

void TzfObject::AddControlsToList(std::vector<TzfObject*>& AList)
{
    if (dynamic_cast<TzfControl*>(this)) AList.push_back(this);
    for (int i = 0; i < GetChildrenCount(); ++i) GetChild(i)->AddControlsToList(AList);
}

// ---------------------------------------------------------------- [SECTION] Lookup

void TzfObject::SetBindingName(const WideString& AValue)
{
    if (FBindingName != AValue) FBindingName = AValue;
}

void TzfObject::SetResourceName(const WideString& AValue)
{
    if (FResourceName != AValue) FResourceName = AValue;
}

TzfObject* TzfObject::FindResource(WideStringView AName)
{
    if (AName.empty()) return nullptr;
    for (int i = 0; i < GetChildrenCount(); ++i) {
        TzfObject* child = GetChild(i);
        if (SameText(child->FResourceName, AName)) return child;
        if (TzfObject* found = child->FindResource(AName)) return found;
    }
    return nullptr;
}

TzfObject* TzfObject::FindBinding(WideStringView AName)
{
    if (SameText(FBindingName, AName)) return this;
    for (int i = 0; i < GetChildrenCount(); ++i) {
        TzfObject* child = GetChild(i);
        if (SameText(child->FBindingName, AName)) return child;
        if (TzfObject* found = child->FindBinding(AName)) return found;
    }
    return nullptr;
}

Variant TzfObject::GetBinding(WideStringView AName)
{
    TzfObject* found = FindBinding(AName);
    return found ? found->GetData() : Variant(WideString());
}

void TzfObject::SetBinding(WideStringView AName, const Variant& AValue)
{
    TzfObject* found = FindBinding(AName);
    if (!found) return;
    try {
        found->SetData(AValue);
    } catch (...) {
        // A binding that cannot take the value leaves the object as it was.
    }
}

Variant TzfObject::GetData() { return Name(); }

void TzfObject::SetData(const Variant&) {}

WideString TzfObject::ItemClass() { return {}; }

void TzfObject::UpdateResource()
{
    if (HasState(csLoading) || HasState(csDestroying)) return;
    for (int i = 0; i < GetChildrenCount(); ++i) GetChild(i)->UpdateResource();
}

// Lists shorter than this are searched; longer ones hash.
static constexpr std::size_t kHashFrom = 16;

void TzfObject::HashPlaces(TFreeNotifyList& AList)
{
    for (std::size_t i = 0; i < AList.Entries.size(); ++i)
        if (AList.Entries[i]) AList.Slots.emplace(AList.Entries[i], i);
}

void TzfObject::AddFreeNotify(TObject* AObject)
{
    if (!AObject) return;
    if (!FFreeNotify) FFreeNotify = std::make_unique<TFreeNotifyList>();
    TFreeNotifyList& list = *FFreeNotify;
    if (list.Slots.empty()) {
        if (std::find(list.Entries.begin(), list.Entries.end(), AObject) != list.Entries.end()) return;
        list.Entries.push_back(AObject);
        if (list.Entries.size() >= kHashFrom) HashPlaces(list);
        return;
    }
    if (!list.Slots.emplace(AObject, list.Entries.size()).second) return;
    list.Entries.push_back(AObject);
}

void TzfObject::RemoveFreeNotify(TObject* AObject)
{
    if (!FFreeNotify) return;
    TFreeNotifyList& list = *FFreeNotify;
    if (list.Slots.empty()) {
        RemoveAll(list.Entries, AObject);
        return;
    }
    const auto it = list.Slots.find(AObject);
    if (it == list.Slots.end()) return;
    list.Entries[it->second] = nullptr;
    list.Slots.erase(it);
    if (++list.Holes * 2 <= list.Entries.size()) return;
    // Packed in order; the places are hashed again.
    RemoveAll(list.Entries, static_cast<TObject*>(nullptr));
    list.Holes = 0;
    list.Slots.clear();
    if (list.Entries.size() >= kHashFrom) HashPlaces(list);
}

// ---------------------------------------------------------------- [SECTION] Effects

bool TzfObject::HasEffect()
{
    if (FEffectListChanged) {
        FEffectListChanged = false;
        FHasEffect = false;
        for (int i = 0; i < GetChildrenCount() && !FHasEffect; ++i) {
            const TzfEffectState s = GetChild(i)->EffectState();
            FHasEffect = s.IsEffect && (s.Enabled || s.HasTrigger);
        }
    }
    return FHasEffect;
}

bool TzfObject::HasDisablePaintEffect()
{
    // Only an enabled effect can be one: none among 100,000 list rows is
    // known without asking each row at every paint.
    if (!HasEffect()) return false;
    for (int i = 0; i < GetChildrenCount(); ++i) {
        const TzfEffectState s = GetChild(i)->EffectState();
        if (s.IsEffect && s.Enabled && s.DisablePaint) return true;
    }
    return false;
}

bool TzfObject::HasAfterPaintEffect()
{
    if (!HasEffect()) return false;
    for (int i = 0; i < GetChildrenCount(); ++i) {
        const TzfEffectState s = GetChild(i)->EffectState();
        if (s.IsEffect && s.Enabled && s.AfterPaint) return true;
    }
    return false;
}

TzfVisualObject* TzfObject::HasClipParent()
{
    for (int i = 0; i < GetChildrenCount(); ++i) {
        TzfObject* child = GetChild(i);
        TzfVisualObject* visual = child->GetVisual();
        if (visual && visual->ClipParent()) return visual;
    }
    return nullptr;
}

namespace {
// ClipParentStamp changes whenever a ClipParent changes (each object's own
// child list has its stamp); 0 is never used, so a fresh object's answer
// counts as stale.
std::uint32_t ClipParentStamp = 1;
std::uint64_t ChildListStamp = 1;
} // namespace

void TzfObject::ClipParentsChanged()
{
    if (++ClipParentStamp == 0) ClipParentStamp = 1;
    ++ChildListStamp;
}

std::uint64_t TzfObject::ChildListsStamp() { return ChildListStamp; }

void TzfObject::ChildListsChanged() { ++ChildListStamp; }

void TzfObject::OwnChildListChanged()
{
    ++ChildListStamp;
    FOwnChildListStamp = ChildListStamp;
}

TzfVisualObject* TzfObject::CachedClipParent()
{
    if (FClipParentStamp != ClipParentStamp || FClipParentListStamp != FOwnChildListStamp) {
        FClipParentChild = GetChildrenCount() == 0 ? nullptr : HasClipParent();
        FClipParentStamp = ClipParentStamp;
        FClipParentListStamp = FOwnChildListStamp;
    }
    return FClipParentChild;
}

TzfObjectWatch::~TzfObjectWatch()
{
    if (!FObject) return;
    // Watches end in the reverse order of their start, so this one is
    // nearly always first in the list.
    for (TzfObjectWatch** link = &FObject->FWatches; *link; link = &(*link)->FNext)
        if (*link == this) {
            *link = FNext;
            return;
        }
}

// ---------------------------------------------------------------- [SECTION] Streaming hooks

void TzfObject::GetChildren(const TGetChildProc& AProc, TComponent*)
{
    if (IsContent(this)) return;
    for (int i = 0; i < GetChildrenCount(); ++i) {
        TzfObject* child = GetChild(i);
        // The children of a content container are written as children of
        // the container's parent, ahead of the container.
        if (IsContent(child))
            for (int k = 0; k < child->GetChildrenCount(); ++k)
                if (child->GetChild(k)->FStored) AProc(child->GetChild(k));
        if (child->FStored) AProc(child);
    }
}

TComponent* TzfObject::GetParentComponent() const
{
    TComponent* result = FParent;
    if (FParent && FParent->IsInnerPart()) result = FParent->FParent;
    if (!result && FScene) result = FScene->GetComponent();
    return result;
}

void TzfObject::SetParentComponent(TComponent* AValue)
{
    if (FParent) FParent->RemoveObject(this);
    if (auto parent = dynamic_cast<TzfObject*>(AValue)) parent->AddObject(this);
    else if (auto scene = dynamic_cast<IzfScene*>(AValue)) scene->AddObject(this);
}

// ---------------------------------------------------------------- [SECTION] Unit lists

static std::vector<TzfObjectListEntry>& ObjectListData()
{
    static std::vector<TzfObjectListEntry> list;
    return list;
}

const std::vector<TzfObjectListEntry>& ObjectList() { return ObjectListData(); }

void RegisterZFObject(WideStringView ACategory, const TClassInfo* AClass)
{
    auto& list = ObjectListData();
    list.insert(list.begin(), {WideString(ACategory), AClass});
    std::stable_sort(list.begin(), list.end(), [](const TzfObjectListEntry& A, const TzfObjectListEntry& B) {
        return CompareText(A.Category, B.Category) < 0;
    });
}

void RegisterZFObjects(WideStringView ACategory, std::initializer_list<const TClassInfo*> AClasses)
{
    for (const TClassInfo* c : AClasses) {
        FW_ASSERT(c != nullptr); // a class is added to the registry before it is listed
        RegisterZFObject(ACategory, c);
    }
}

// Every live object, in the order of construction, for the style lookup
// among them. A program with a long list holds a million of them: each
// knows its own place, so that coming and going cost the same at any
// count. A place left is emptied and the list closed up once the empty
// places are as many as the objects.
namespace {
struct TResourceRegistry {
    std::vector<TzfObject*> List;
    std::size_t Holes = 0;
};

TResourceRegistry& Resources()
{
    static TResourceRegistry registry = [] {
        TResourceRegistry r;
        r.List.reserve(100);
        return r;
    }();
    return registry;
}
} // namespace

static void CloseUpResources(TResourceRegistry& ARegistry)
{
    std::size_t to = 0;
    for (TzfObject* object : ARegistry.List)
        if (object) {
            ARegistry.List[to] = object;
            ++to;
        }
    ARegistry.List.resize(to);
    ARegistry.Holes = 0;
}

const std::vector<TzfObject*>& ResourceList()
{
    TResourceRegistry& registry = Resources();
    if (registry.Holes > 0) {
        CloseUpResources(registry);
        for (std::size_t i = 0; i < registry.List.size(); ++i) registry.List[i]->FResourceSlot = i;
    }
    return registry.List;
}

int AddResource(TzfObject* AObject)
{
    TResourceRegistry& registry = Resources();
    const std::size_t slot = AObject->FResourceSlot;
    if (slot < registry.List.size() && registry.List[slot] == AObject) return static_cast<int>(slot);
    AObject->FResourceSlot = registry.List.size();
    registry.List.push_back(AObject);
    return static_cast<int>(AObject->FResourceSlot);
}

void RemoveResource(TzfObject* AObject)
{
    TResourceRegistry& registry = Resources();
    const std::size_t slot = AObject->FResourceSlot;
    if (slot >= registry.List.size() || registry.List[slot] != AObject) return;
    AObject->FResourceSlot = static_cast<std::size_t>(-1);
    if (slot + 1 == registry.List.size()) {
        registry.List.pop_back();
        while (!registry.List.empty() && !registry.List.back()) {
            registry.List.pop_back();
            --registry.Holes;
        }
        return;
    }
    registry.List[slot] = nullptr;
    if (++registry.Holes > 64 && registry.Holes * 2 > registry.List.size()) ResourceList();
}

TzfObject* FindResource(WideStringView AName)
{
    const auto& list = Resources().List;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it && (*it)->Stored() && SameText((*it)->ResourceName(), AName)) return *it;
    return nullptr;
}

static std::vector<IzfScene*>& SceneListData()
{
    static std::vector<IzfScene*> list;
    return list;
}

const std::vector<IzfScene*>& SceneList() { return SceneListData(); }

int AddScene(IzfScene* AScene) { return AddOnce(SceneListData(), AScene); }

void RemoveScene(IzfScene* AScene) { RemoveAll(SceneListData(), AScene); }

void FreeZfSceneLists()
{
    // The lists only: the objects and scenes in them are their owners'.
    std::vector<TzfObjectListEntry>().swap(ObjectListData());
    std::vector<TzfObject*>().swap(Resources().List);
    Resources().Holes = 0;
    std::vector<IzfScene*>().swap(SceneListData());
}

// ---------------------------------------------------------------- [SECTION] Variants

static const WideString kObjectPrefix = u"zfobj";
static const WideString kEventPrefix = u"zfmet";

Variant ObjectToVariant(TObject* AObject)
{
    return kObjectPrefix + IntToStr(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(AObject)));
}

bool VarIsObject(const Variant& AValue)
{
    const WideString text = AValue.ToString();
    return !text.empty() && text.compare(0, kObjectPrefix.size(), kObjectPrefix) == 0;
}

TObject* VariantToObject(const Variant& AValue)
{
    if (!VarIsObject(AValue)) return nullptr;
    // All the digits are read: a 64-bit address needs up to 20.
    const WideString digits = AValue.ToString().substr(kObjectPrefix.size());
    std::int64_t address;
    if (!TryStrToInt64(digits, address) || digits.empty() || digits[0] == u' ' || digits[0] == u'$')
        throw EConvertError(u"'" + digits + u"' is not a valid integer value");
    return reinterpret_cast<TObject*>(static_cast<std::intptr_t>(address));
}

static WideString Hex16(std::uint64_t AValue)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(AValue));
    return AsciiToWide(buf);
}

static std::uint64_t ParseHex16(WideStringView AText)
{
    if (AText.size() != 16) throw EConvertError(u"'" + WideString(AText) + u"' is not a valid integer value");
    std::uint64_t v = 0;
    for (WideChar c : AText) {
        unsigned d;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
        else throw EConvertError(u"'" + WideString(AText) + u"' is not a valid integer value");
        v = (v << 4) | d;
    }
    return v;
}

Variant EventToVariant(const TMethod& AEvent)
{
    return kEventPrefix + Hex16(reinterpret_cast<std::uintptr_t>(AEvent.Data))
         + Hex16(reinterpret_cast<std::uintptr_t>(AEvent.Code));
}

bool VarIsEvent(const Variant& AValue)
{
    const WideString text = AValue.ToString();
    return !text.empty() && text.compare(0, kEventPrefix.size(), kEventPrefix) == 0;
}

TMethod VariantToEvent(const Variant& AValue)
{
    if (!VarIsEvent(AValue)) return {};
    const WideString text = AValue.ToString();
    const WideStringView digits = WideStringView(text).substr(kEventPrefix.size());
    const std::uint64_t data = ParseHex16(digits.substr(0, std::min<size_t>(16, digits.size())));
    const std::uint64_t code = ParseHex16(digits.size() > 16 ? digits.substr(16) : WideStringView());
    return {reinterpret_cast<TObject*>(static_cast<std::uintptr_t>(data)),
            reinterpret_cast<const TMethodInfo*>(static_cast<std::uintptr_t>(code))};
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfScene(TClassRegistry& ARegistry)
{
    // The scene stands on the library's lists: their classes come first.
    RegisterZfClasses(ARegistry);
    auto c = ARegistry.AddClass<TzfObject, TComponent>(u"TzfObject", u"Objects");
    c.Property(u"Index", &TzfObject::GetIndex, &TzfObject::SetIndex).NotStored();
    c.Property(u"Parent", &TzfObject::Parent, &TzfObject::SetParent).NotStored();
    c.Property(u"BindingName", &TzfObject::BindingName, &TzfObject::SetBindingName);
    c.Property(u"ResourceName", &TzfObject::ResourceName, &TzfObject::SetResourceName);
    // Bitmaps before the paint values: a bitmap brush holds one.
    RegisterZfSceneBitmap(ARegistry);
    RegisterZfSceneCanvas(ARegistry);
    RegisterZfScenePaint(ARegistry);
    RegisterZfScenePath(ARegistry);
    RegisterZfSceneAnimation(ARegistry);
    // Visual objects own bounds and points of the paint values.
    RegisterZfSceneVisual(ARegistry);
    // Style sheets before the host, whose Style names one.
    RegisterZfSceneStyle(ARegistry);
    // The translation component: a form may hold one beside its sheet.
    RegisterZfLang(ARegistry);
    // The host: its Fill is a brush of the paint values.
    RegisterZfSceneHost(ARegistry);
    // Popups last: each opens a host of its own.
    RegisterZfScenePopup(ARegistry);
}
