// zf_scene_host_insert.cpp - a host at design time inserts objects of
// registered classes: under the design selection, or as the root of an
// empty host. The design popup's "Add" commands and other parts of the
// library (IzfScene::InsertObject) come here.

#include "gui/core/zf_scene_host.h"

#include "framework/class_registry.h"
#include "gui/core/zf_scene_object.h"
#include "gui/core/zf_scene_paint.h"

// A visual object whose class has a text property "Text" shows its class
// name without the "Tzf" prefix, so a new button reads "Button".
static void SetInsertedText(TzfVisualObject& AObject, WideStringView AClassName)
{
    const TClassInfo* info = AObject.ClassInfo();
    const TPropInfo* text = info ? info->FindProperty(u"Text") : nullptr;
    if (!text || text->Kind != TPropKind::pkText || text->ReadOnly) return;
    const WideStringView shown = AClassName.size() > 3 ? AClassName.substr(3) : WideStringView();
    (void)text->Set(AObject, TPropValue(WideString(shown)));
}

void TzfCustomScene::InsertObject(WideStringView AClassName)
{
    const TClassInfo* info = ClassRegistry().FindClass(AClassName);
    const TClassInfo* objectClass = ClassRegistry().Find<TzfObject>();
    if (!info || !objectClass || !info->InheritsFrom(objectClass) || !info->IsComponent()) return;
    // Without a selection an object only goes in as the first root.
    if (!FSelected && GetRoot()) return;
    const WideString className(AClassName);
    const bool fromPopup = FDesignInsertPoint.x > 0;
    auto* ownerControl = dynamic_cast<TWinControl*>(Owner());

    // A failing constructor or setter leaves what was done so far: the
    // designer may show a half set-up object, but the host stays usable.
    try {
        TComponent* made = info->Create(Owner());
        auto* object = dynamic_cast<TzfObject*>(made);
        if (!object) {
            delete made;
            return;
        }
        TzfVisualObject* parent = FSelected;
        // The hook is told in this order: the name, the new object, the
        // selection, the host's own event, then that the form changed.
        if (zfDesigner) object->SetName(zfDesigner->UniqueName(Owner(), className));
        if (parent) parent->AddObject(object);
        else AddObject(object);
        if (zfDesigner) zfDesigner->AddObject(object);
        if (zfDesigner) zfDesigner->SelectObject(Owner(), object, nullptr, 0);
        if (OnSelectedChange) OnSelectedChange(this);
        zfDesignModified(Owner());

        TzfVisualObject* visual = object->GetVisual();
        if (!visual) return;
        if (parent) {
            SetInsertedText(*visual, className);
            // Items are laid out by their container: they keep their place.
            if (ownerControl && fromPopup && className.find(u"Item") == WideString::npos) {
                const TzfPoint client = PlatformScreenToClient(FDesignInsertPoint);
                if (client.x >= 0 && client.y >= 0 && client.x <= static_cast<float>(FWidth)
                    && client.y <= static_cast<float>(FHeight))
                    visual->Position()->SetPoint(parent->AbsoluteToLocal(client));
            }
        } else if (ownerControl && fromPopup) {
            const TPoint inOwner = ownerControl->ScreenToClient(
                TPoint {static_cast<std::int32_t>(FDesignInsertPoint.x), static_cast<std::int32_t>(FDesignInsertPoint.y)});
            visual->Position()->SetPoint(zfPoint(static_cast<float>(inOwner.X), static_cast<float>(inOwner.Y)));
        }
        FDesignInsertPoint = zfPoint(-1, -1);
        FSelected = visual;
        visual->DesignSelect();
        if (parent) visual->DesignInsert();
    } catch (...) {
    }
}

void TzfCustomScene::DesignDeleteSelected()
{
    TzfVisualObject* selected = FSelected;
    TzfObject* root = GetRoot();
    // The root is the whole designed scene: it is never deleted here.
    if (!FDesignTime || !selected || selected == root) return;
    TLiveness self(this);
    TzfVisualObject* next = selected->Parent() ? selected->Parent()->GetVisual() : nullptr;
    if (!next && root) next = root->GetVisual();
    TLiveness alive(selected);
    // Told while it still exists, so that the designer can drop what it
    // keeps of it.
    if (zfDesigner) zfDesigner->DeleteObject(selected);
    if (!self.Alive()) return;
    FSelected = next;
    if (alive.Alive()) delete selected;
    if (!self.Alive()) return;
    next = FSelected;
    if (next) {
        TLiveness nextAlive(next);
        next->DesignSelect();
        if (!self.Alive()) return;
        if (!nextAlive.Alive()) next = FSelected = nullptr;
    }
    if (zfDesigner) zfDesigner->SelectObject(Owner(), next, nullptr, 0);
    if (!self.Alive()) return;
    if (OnSelectedChange) OnSelectedChange(this);
    if (!self.Alive()) return;
    AddUpdateRect(zfRect(0, 0, static_cast<float>(FWidth), static_cast<float>(FHeight)));
    zfDesignModified(Owner());
}

void TzfCustomScene::SetDesignPopup(std::unique_ptr<TPopupMenu> AValue)
{
    FDesignPopup = std::move(AValue);
}
