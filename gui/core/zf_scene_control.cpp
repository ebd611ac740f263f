// zf_scene_control.cpp - the styled control: style lookup, application of
// the style clone and its parts, data binding; and the content container.
//
// [SECTION] Construction
// [SECTION] Style lookup
// [SECTION] Style application
// [SECTION] Painting and focus
// [SECTION] Data binding
// [SECTION] Content

#include "gui/core/zf_scene_visual.h"

#include "gui/core/zf_scene_internal.h"
#include "gui/core/zf_scene_intf.h"
#include "gui/core/zf_scene_style.h"

#include "framework/streams.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// ---------------------------------------------------------------- [SECTION] Construction

TzfControl::TzfControl(TComponent* AOwner) : TzfVisualObject(AOwner) {}

TzfControl::~TzfControl()
{
    FActionLink.reset();
    if (FBindingObjects) {
        // Last to first; each bound control also forgets this one as its
        // source, or it would hold a link to a freed control.
        while (!FBindingObjects->empty()) {
            TzfControl* bound = FBindingObjects->back();
            RemoveBindingObject(bound);
            if (bound->FBindingSource == this) {
                bound->FBindingSource = nullptr;
                RemoveFreeNotify(bound);
            }
        }
        FBindingObjects.reset();
    }
    if (FBindingSource) {
        FBindingSource->RemoveBindingObject(this);
        FBindingSource->RemoveFreeNotify(this);
        FBindingSource = nullptr;
    }
    // The style object goes with the children; no part is kept past here.
    FStyleObject = nullptr;
}

void TzfControl::SetResource(const WideString& AValue)
{
    FResource = AValue;
    FNeedStyleLookup = true;
    if (!HasState(csLoading)) ApplyResource();
}

void TzfControl::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfVisualObject::Notification(AComponent, AOperation);
    if (AOperation != TOperation::opRemove || !AComponent) return;
    // By address: the component may be half destroyed.
    if (AComponent == static_cast<TComponent*>(FStyleObject)) FStyleObject = nullptr;
    if (AComponent == static_cast<TComponent*>(FBindingSource)) FBindingSource = nullptr;
    // A freed action has already let go of its links, so the link of that
    // action is the one left without one.
    if (FActionLink && (AComponent == FActionLink->Action() || !FActionLink->Action())) SetAction(nullptr);
    if (FBindingObjects) {
        auto& list = *FBindingObjects;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [AComponent](TzfControl* A) { return static_cast<TComponent*>(A) == AComponent; }),
                   list.end());
    }
}

// ---------------------------------------------------------------- [SECTION] Style lookup

WideString TzfControl::StyleNameOfClass(const TClassInfo* AClass)
{
    if (!AClass || AClass->Name().size() <= 3) return {};
    return AClass->Name().substr(3) + u"style";
}

namespace {

// A style of the default style written to a form stream, while the style
// lives.
struct TWrittenStyle {
    TzfObject* Source = nullptr;
    std::unique_ptr<TzfObjectWatch> Alive;
    std::vector<std::uint8_t> Bytes;
};

// Never destroyed: a style freed at the program's end, after the static
// objects went, still finds the watches it clears.
std::vector<TWrittenStyle>& WrittenStyles()
{
    static auto* written = new std::vector<TWrittenStyle>;
    return *written;
}

bool InDefaultStyle(const TzfObject& AObject)
{
    for (const TzfObject* p = &AObject; p; p = p->Parent())
        if (p == DefaultStyles) return true;
    return false;
}

// A copy of AFound, as its Clone makes it. The default style is read from
// the library's resource and not changed after, so each of its styles is
// written once and every control that takes it reads its copy from those
// bytes: writing was some 40 % of a copy, and the rows of a list or a tree
// coming into sight take two or three styles each.
TzfObject* CopyOf(TzfObject& AFound, TComponent* AOwner)
{
    if (!DefaultStyles || !InDefaultStyle(AFound)) return AFound.Clone(AOwner);
    auto& written = WrittenStyles();
    written.erase(std::remove_if(written.begin(), written.end(),
                                 [](const TWrittenStyle& A) { return !A.Alive->Alive(); }),
                  written.end());
    auto kept = std::find_if(written.begin(), written.end(),
                             [&](const TWrittenStyle& A) { return A.Source == &AFound; });
    if (kept == written.end()) {
        TMemoryStream data;
        AFound.SaveToBinStream(data);
        written.push_back({&AFound, std::make_unique<TzfObjectWatch>(&AFound), data.Bytes()});
        kept = written.end() - 1;
    }
    // A copy of the bytes: reading may copy other styles meanwhile.
    TMemoryStream data;
    data.WriteBuffer(kept->Bytes.data(), static_cast<std::int64_t>(kept->Bytes.size()));
    data.SetPosition(0);
    return zfReadCopy(AFound, data, AOwner);
}

} // namespace

// A clone of AFound owned by AOwner when AFound is a visual object; a match
// of another kind (a brush object named like a style) cannot be a style.
static TzfVisualObject* CloneStyle(TzfObject* AFound, TzfControl* AOwner)
{
    if (!AFound || !AFound->GetVisual()) return nullptr;
    TzfObject* clone = CopyOf(*AFound, AOwner);
    if (TzfVisualObject* visual = clone->GetVisual()) return visual;
    delete clone;
    return nullptr;
}

// The scene's sheet counts when there is a scene with a sheet that has a
// tree.
static TzfObject* SceneSheet(TzfObject& AControl)
{
    IzfScene* scene = AControl.GetScene();
    TzfResources* sheet = scene ? scene->GetStyle() : nullptr;
    return sheet ? sheet->StyleRoot() : nullptr;
}

TzfVisualObject* TzfControl::GetResourceObject()
{
    TzfObject* sheet = SceneSheet(*this);
    const TClassInfo* info = ClassInfo();
    const WideString classStyle = StyleNameOfClass(info);

    // 1. The control's own style name, wherever a live style object has it.
    if (!FResource.empty()) {
        TzfObject* found = sheet ? sheet->FindResource(FResource) : nullptr;
        if (!found && DefaultStyles) found = DefaultStyles->FindResource(FResource);
        if (!found) found = ::FindResource(FResource);
        if (TzfVisualObject* clone = CloneStyle(found, this)) {
            clone->SetResourceName(u"");
            return clone;
        }
    }
    // 2. The default style, on first need.
    LoadDefaultStyles();
    // 3. The scene's sheet: the own name, then the class's.
    TzfVisualObject* clone = nullptr;
    if (sheet) {
        if (!FResource.empty()) clone = CloneStyle(sheet->FindResource(FResource), this);
        if (!clone) clone = CloneStyle(sheet->FindResource(classStyle), this);
    }
    // 4.
    if (clone || !DefaultStyles) return clone;
    // 5. The default style: the own name, the class's, the parent class's.
    if (!FResource.empty()) clone = CloneStyle(DefaultStyles->FindResource(FResource), this);
    if (!clone) clone = CloneStyle(DefaultStyles->FindResource(classStyle), this);
    if (!clone && info) clone = CloneStyle(DefaultStyles->FindResource(StyleNameOfClass(info->Parent())), this);
    return clone;
}

// ---------------------------------------------------------------- [SECTION] Style application

// Loaded on the object, then on each descendant, each before its children.
static void LoadedTree(TzfObject& AObject)
{
    if (AObject.HasState(csLoading)) AObject.Loaded();
    for (int i = 0; i < AObject.GetChildrenCount(); ++i) LoadedTree(*AObject.GetChild(i));
}

void TzfControl::ApplyResource()
{
    TzfVisualObject::ApplyResource();
    if (!FNeedStyleLookup) return;
    // From here on nothing is retried until SetResource or UpdateResource.
    FNeedStyleLookup = false;

    IzfScene* scene = nullptr;
    bool restoreUpdates = false;
    bool disabledBefore = false;
    TzfVisualObject* clone = nullptr;
    try {
        clone = GetResourceObject();
        if (!clone) return;
        if (clone->HasState(csLoading)) LoadedTree(*clone);
        scene = GetScene();
        if (scene && HasState(csLoading)) {
            disabledBefore = scene->GetDisableUpdate();
            scene->SetDisableUpdate(true);
            restoreUpdates = true;
        }
        if (FStyleObject) {
            FreeStyle();
            TzfVisualObject* old = FStyleObject;
            FStyleObject = nullptr;
            delete old;
        }
        clone->SetAlign(TzfAlign::vaContents);
        clone->SetDesignHide(false);
        FStyleObject = clone;
        AddObject(clone);
        clone->SetIndex(0); // drawn beneath every other child
        clone = nullptr;    // the tree holds it now
        FStyleObject->SetStored(false);
        FStyleObject->Lock();
        // A style applied while the control is painted into another canvas
        // (PaintTo) is painted there too, in the same pass.
        if (InPaintTo()) FStyleObject->SetInPaintTo(true);
        if (TempCanvas()) FStyleObject->SetTempCanvas(TempCanvas());
        ApplyStyle();
    } catch (...) {
        // A style that cannot be cloned or inserted leaves the control
        // without it; nothing reaches the caller. A clone never inserted
        // goes rather than lingering with the control as its owner.
        delete clone;
    }
    // Also after a failure: a scene left with updates disabled would never
    // draw again.
    if (restoreUpdates) scene->SetDisableUpdate(disabledBefore);
    UpdateEffects();
}

void TzfControl::ApplyStyle()
{
    if (!IsFocused() || !CanFocused()) return;
    RecalcUpdateRect();
    Repaint();
    TLiveness self(this);
    StartTriggerAnimation(this, "IsFocused");
    if (self.Alive()) ApplyTriggerEffect(this, "IsFocused");
}

void TzfControl::FreeStyle() {}

TzfObject* TzfControl::FindResource(WideStringView AName)
{
    if (AName.empty()) return nullptr;
    if (FStyleObject) {
        if (TzfObject* part = FStyleObject->FindResource(AName)) return part;
    }
    return TzfVisualObject::FindResource(AName);
}

void TzfControl::UpdateResource()
{
    if (HasState(csLoading) || HasState(csDestroying)) return;
    TzfVisualObject::UpdateResource();
    FNeedStyleLookup = true;
    ApplyResource();
}

// ---------------------------------------------------------------- [SECTION] Painting and focus

void TzfControl::BeforePaint()
{
    TzfVisualObject::BeforePaint();
    ApplyResource();
}

void TzfControl::EnterFocus()
{
    ApplyResource();
    TzfVisualObject::EnterFocus();
}

void TzfControl::Paint() {}

void TzfControl::Loaded()
{
    TzfVisualObject::Loaded();
    IzfScene* scene = GetScene();
    if (scene && scene->GetActiveControl() == this) SetFocus();
}

void TzfControl::SetData(const Variant&) {}

// ---------------------------------------------------------------- [SECTION] Data binding

void TzfControl::SetBindingSource(TzfControl* AValue)
{
    if (AValue == FBindingSource) return;
    if (FBindingSource) {
        FBindingSource->RemoveBindingObject(this);
        FBindingSource->RemoveFreeNotify(this);
    }
    FBindingSource = AValue;
    if (AValue) {
        // Told when the source goes, so the link never dangles.
        AValue->AddFreeNotify(this);
        AValue->AddBindingObject(this);
    }
}

void TzfControl::AddBindingObject(TzfControl* AControl)
{
    if (!AControl) return;
    if (!FBindingObjects) FBindingObjects = std::make_unique<std::vector<TzfControl*>>();
    auto& list = *FBindingObjects;
    if (std::find(list.begin(), list.end(), AControl) != list.end()) return;
    AControl->AddFreeNotify(this);
    list.push_back(AControl);
    ToBindingObjects();
}

void TzfControl::RemoveBindingObject(TzfControl* AControl)
{
    if (!FBindingObjects) return;
    auto& list = *FBindingObjects;
    const auto it = std::find(list.begin(), list.end(), AControl);
    if (it == list.end()) return;
    AControl->RemoveFreeNotify(this);
    list.erase(it);
}

void TzfControl::ToBindingObjects()
{
    if (!FBindingObjects) return;
    // A copy: a control's SetData may change the list.
    const std::vector<TzfControl*> bound = *FBindingObjects;
    for (TzfControl* control : bound) control->SetData(GetData());
}

// ---------------------------------------------------------------- [SECTION] Content

TzfContent::TzfContent(TComponent* AOwner) : TzfVisualObject(AOwner) {}

void TzfContent::Paint() {}

void TzfContent::Realign()
{
    TzfObject* parent = Parent();
    if (parent && !parent->HasState(csLoading)) TzfVisualObject::Realign();
    if (FRealigning || HasState(csLoading)) return;
    FRealigning = true;
    if (TzfVisualObject* owner = parent ? parent->GetVisual() : nullptr; owner && !owner->HasState(csLoading))
        owner->Realign();
    FRealigning = false;
}
