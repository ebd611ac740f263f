// zf_design_mode.cpp - the design popup of scenes at design time, its
// commands and the tab-order editor; see zf_design_mode.h.
//
// [SECTION] Messages
// [SECTION] Reading design texts
// [SECTION] The popup
// [SECTION] The commands
// [SECTION] Style commands
// [SECTION] The tab-order editor
// [SECTION] Installation

#include "gui/design/zf_design_mode.h"

#include "framework/dialogs.h"
#include "framework/form_text.h"
#include "framework/streams.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_listbox.h"
#include "gui/core/zf_scene_host.h"
#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_scene_popup.h"
#include "gui/core/zf_scene_style.h"

#include <algorithm>
#include <memory>
#include <vector>

// ---------------------------------------------------------------- [SECTION] Messages

namespace {
TzfDesignMessageFunction& MessageFunction()
{
    static TzfDesignMessageFunction function;
    return function;
}

constexpr std::uint32_t kMessageBoxWarning = 0x30; // MB_OK | MB_ICONWARNING
} // namespace

void SetDesignMessageFunction(TzfDesignMessageFunction AFunction) { MessageFunction() = std::move(AFunction); }

void ShowDesignMessage(const WideString& AText)
{
    if (MessageFunction()) MessageFunction()(AText);
    else if (Application) Application->MessageBox(AText, u"Design", kMessageBoxWarning);
}

std::string& CopyBuffer()
{
    static std::string buffer;
    return buffer;
}

// ---------------------------------------------------------------- [SECTION] Reading design texts
//
// CreateObjectFromStream gives what it could read: a nested object of an
// unknown class is silently left out, and objects made before a failure
// stay with the owner. A design file or copied text is therefore checked
// whole first, before anything of it is made: it must parse as the text
// form, and every class it names, at any depth, must be a registered scene
// object (so a style sheet, whose file would be read as it loads, never
// is). Only then is it read into a scratch tree without an owner, and then
// for real under the form; anything that still fails there is freed again.

static WideString FirstWord(const std::string& ALine)
{
    size_t start = ALine.find_first_not_of(" \t");
    if (start == std::string::npos) start = ALine.size();
    size_t end = ALine.find_first_of(" \t", start);
    if (end == std::string::npos) end = ALine.size();
    return Utf8ToWide(ALine.substr(start, end - start));
}

// Empty when the binary form's object at AReader and every object inside it
// are scene objects the registry knows; otherwise what is wrong. The
// nesting is bounded by the text parser that made the binary form.
static WideString CheckClasses(TReader& AReader, const TClassInfo* AObjectClass)
{
    std::uint8_t flags = 0;
    std::int32_t position = 0;
    AReader.ReadPrefix(flags, position);
    const WideString className = AReader.ReadStr();
    AReader.ReadStr(); // the object's name
    const TClassInfo* info = ClassRegistry().FindClass(className);
    if (!info) return u"it names the unknown class \"" + className + u"\"";
    if (!AObjectClass || !info->InheritsFrom(AObjectClass) || !info->IsComponent())
        return u"the class \"" + className + u"\" is no scene object";
    while (!AReader.EndOfList()) {
        AReader.ReadStr(); // a property's name
        AReader.SkipValue();
    }
    AReader.ReadListEnd();
    while (!AReader.EndOfList()) {
        const WideString inner = CheckClasses(AReader, AObjectClass);
        if (!inner.empty()) return inner;
    }
    AReader.ReadListEnd();
    return {};
}

// Empty when the text may be read; otherwise what is wrong with it.
static WideString CheckDesignText(const std::string& AText)
{
    if (AText.find_first_not_of(" \t\r\n") == std::string::npos) return u"it is empty";
    if (AText.find('\0') != std::string::npos) return u"it is not a text (it holds binary data)";
    // The lines as the parser reads them (CR LF, LF or a lone CR).
    for (std::string line : FormTextLines(AText.compare(0, 3, "\xEF\xBB\xBF") == 0 ? AText.substr(3) : AText)) {
        const WideString word = FirstWord(line);
        if (word.empty()) continue;
        if (!SameText(word, u"object") && !SameText(word, u"inherited") && !SameText(word, u"inline"))
            return u"it does not start with an object";
        break;
    }
    TMemoryStream scratch;
    scratch.WriteBuffer(AText.data(), static_cast<std::int64_t>(AText.size()));
    try {
        TMemoryStream binary;
        scratch.SetPosition(0);
        ObjectTextToBinary(scratch, binary);
        binary.SetPosition(0);
        TReader reader(binary);
        reader.ReadSignature();
        const WideString wrong = CheckClasses(reader, ClassRegistry().Find<TzfObject>());
        if (!wrong.empty()) return wrong;
        scratch.SetPosition(0);
        std::unique_ptr<TzfObject> tree(CreateObjectFromStream(nullptr, scratch));
        if (!tree) return u"it is damaged (it is no complete object in the text form)";
    } catch (const ENestingTooDeep& e) {
        return u"it nests too deep (" + e.Message() + u")";
    } catch (const Exception& e) {
        return u"it is damaged (" + e.Message() + u")";
    }
    return {};
}

// The object the text holds, created with AOwner; nullptr (with AError set)
// when it cannot be read, leaving AOwner as it was.
static TzfObject* ReadDesignText(TComponent* AOwner, const std::string& AText, WideString& AError)
{
    AError = CheckDesignText(AText);
    if (!AError.empty()) return nullptr;
    std::vector<TComponent*> before;
    if (AOwner)
        for (int i = 0; i < AOwner->ComponentCount(); ++i) before.push_back(AOwner->Components(i));
    TMemoryStream stream;
    stream.WriteBuffer(AText.data(), static_cast<std::int64_t>(AText.size()));
    stream.SetPosition(0);
    TzfObject* object = nullptr;
    try {
        object = CreateObjectFromStream(AOwner, stream);
        if (object) return object;
        AError = u"it is damaged (it could not be read as objects)";
    } catch (const ENestingTooDeep& e) {
        AError = u"it nests too deep (" + e.Message() + u")";
    }
    if (AOwner) {
        std::vector<TComponent*> made;
        for (int i = 0; i < AOwner->ComponentCount(); ++i)
            if (std::find(before.begin(), before.end(), AOwner->Components(i)) == before.end())
                made.push_back(AOwner->Components(i));
        // The newest first: a child made later never outlives its parent.
        for (auto it = made.rbegin(); it != made.rend(); ++it) delete *it;
    }
    return nullptr;
}

// The parent a pasted or loaded object goes under: the selection, else the
// root. An empty host takes the object as its root instead of losing it.
static void PlaceReadObject(TzfCustomScene& AHost, TzfObject& AObject)
{
    if (TzfVisualObject* selected = AHost.Selected()) selected->AddObject(&AObject);
    else if (TzfObject* root = AHost.GetRoot()) root->AddObject(&AObject);
    else AHost.AddObject(&AObject);
}

// A pasted or loaded object is new to the designer, and the form changed.
static void AnnounceReadObject(TzfCustomScene& AHost, TzfObject& AObject)
{
    if (zfDesigner) zfDesigner->AddObject(&AObject);
    zfDesignModified(AHost.Owner());
}

// ---------------------------------------------------------------- [SECTION] The popup

namespace {
using THandler = std::function<void(TzfCustomScene&, TMenuItem&)>;

enum class TAutoCheck : std::uint8_t { acNone, acToggle };

TMenuItem* AddItem(TMenuItem& AParent, TzfCustomScene& AHost, WideStringView ACaption, THandler AHandler = {},
                   TAutoCheck ACheck = TAutoCheck::acNone)
{
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(ACaption);
    AParent.Add(item);
    if (AHandler) {
        TzfCustomScene* host = &AHost;
        item->OnClick = TNotifyEvent([host, item, ACheck, AHandler](TObject*) {
            if (ACheck == TAutoCheck::acToggle) item->SetChecked(!item->Checked());
            AHandler(*host, *item);
        });
    }
    return item;
}

template <void (*F)(TzfCustomScene&)>
void Plain(TzfCustomScene& AHost, TMenuItem&)
{
    F(AHost);
}

WideString WithoutTzf(const WideString& AName)
{
    return AName.size() >= 3 && SameText(WideStringView(AName).substr(0, 3), u"Tzf") ? AName.substr(3) : AName;
}

void AddObjectMenu(TMenuItem& ARoot, TzfCustomScene& AHost)
{
    TMenuItem* addObject = AddItem(ARoot, AHost, u"Add object");
    const auto& entries = ObjectList();
    std::vector<std::pair<WideString, TMenuItem*>> categories;
    for (const auto& entry : entries) {
        auto found = std::find_if(categories.begin(), categories.end(),
                                  [&](const auto& c) { return c.first == entry.Category; });
        if (found == categories.end()) categories.emplace_back(entry.Category, AddItem(*addObject, AHost, entry.Category));
    }
    std::vector<const TzfObjectListEntry*> sorted;
    for (const auto& entry : entries) sorted.push_back(&entry);
    std::stable_sort(sorted.begin(), sorted.end(), [](const TzfObjectListEntry* A, const TzfObjectListEntry* B) {
        return CompareText(WithoutTzf(A->Class->Name()), WithoutTzf(B->Class->Name())) < 0;
    });
    for (const TzfObjectListEntry* entry : sorted) {
        auto category = std::find_if(categories.begin(), categories.end(),
                                     [&](const auto& c) { return c.first == entry->Category; });
        AddItem(*category->second, AHost, WithoutTzf(entry->Class->Name()), doDesignPopupAdd);
    }
}
} // namespace

void OpenDesignPopup(TzfCustomScene& AHost)
{
    if (!AHost.DesignPopupEnabled()) return;
    AHost.SetDesignPopup(nullptr);
    auto popup = std::make_unique<TPopupMenu>(nullptr);
    popup->SetPopupComponent(&AHost);
    TMenuItem& root = *popup->Items();
    if (!ObjectList().empty()) {
        TzfVisualObject* selected = AHost.Selected();
        const WideString itemClass = selected ? selected->ItemClass() : WideString();
        if (!itemClass.empty())
            AddItem(root, AHost, u"Add " + WithoutTzf(itemClass), Plain<doDesignPopupAddItem>);
        AddObjectMenu(root, AHost);
        AddItem(root, AHost, u"Delete object", Plain<doDesignPopupDel>);
        AddItem(root, AHost, u"Load From File...", Plain<doDesignPopupLoadFromFile>);
        if (selected) {
            AddItem(root, AHost, u"Hide in Design-time", Plain<doDesignPopupDesignHide>, TAutoCheck::acToggle)
                ->SetChecked(selected->DesignHide());
            if (dynamic_cast<TzfControl*>(selected)) {
                AddItem(root, AHost, u"Edit Default Style...", Plain<doDesignPopupEditStyle>);
                AddItem(root, AHost, u"Edit Custom Style...", Plain<doDesignPopupCreateStyle>);
            }
            if (selected->CanFocused()) AddItem(root, AHost, u"Tab Order...", Plain<doDesignPopupTabOrder>);
        }
        TMenuItem* order = AddItem(root, AHost, u"Order");
        AddItem(*order, AHost, u"Bring to front", doDesignPopupReorder);
        AddItem(*order, AHost, u"Send to back", doDesignPopupReorder);
        TMenuItem* edit = AddItem(root, AHost, u"Edit");
        AddItem(*edit, AHost, u"Copy to clipboard", Plain<doDesignPopupCopy>);
        AddItem(*edit, AHost, u"Paste from clipboard", Plain<doDesignPopupPaste>);
        TMenuItem* grid = AddItem(root, AHost, u"Grid");
        struct TGridItem {
            const char16_t* Caption;
            int Tag;
            bool Checked;
        };
        const TGridItem gridItems[] = {
            {u"Show snap grid", 1, AHost.DesignSnapGridShow()},
            {u"Snap to grid", 2, AHost.DesignSnapToGrid()},
            {u"Snap to lines", 3, AHost.DesignSnapToLines()},
            {u"Snap disabled", 4, !AHost.DesignSnapToGrid() && !AHost.DesignSnapToLines()},
        };
        for (const TGridItem& g : gridItems) {
            TMenuItem* item = AddItem(*grid, AHost, g.Caption, doDesignPopupGrid, TAutoCheck::acToggle);
            item->SetTag(g.Tag);
            item->SetChecked(g.Checked);
        }
    }
    const TzfPoint cursor = zfPopupCursorPos();
    AHost.SetDesignInsertPoint(cursor);
    TPopupMenu* shown = popup.get();
    AHost.SetDesignPopup(std::move(popup));
    shown->Popup(static_cast<int>(cursor.x), static_cast<int>(cursor.y));
}

// ---------------------------------------------------------------- [SECTION] The commands

void doDesignPopupAddItem(TzfCustomScene& AHost)
{
    if (TzfVisualObject* selected = AHost.Selected()) AHost.InsertObject(selected->ItemClass());
}

void doDesignPopupAdd(TzfCustomScene& AHost, TMenuItem& AItem)
{
    const WideString caption = StripHotkey(AItem.Caption());
    if (caption.empty()) return;
    AHost.InsertObject(u"Tzf" + caption);
}

void doDesignPopupDel(TzfCustomScene& AHost) { AHost.DesignDeleteSelected(); }

void doDesignPopupDesignHide(TzfCustomScene& AHost)
{
    TzfVisualObject* selected = AHost.Selected();
    if (!selected || selected == AHost.GetRoot()) return;
    selected->SetDesignHide(!selected->DesignHide());
    // The object tells the designer of the selection it hands up.
    if (selected->DesignHide() && selected->Parent() && selected->Parent()->GetVisual())
        AHost.SetDesignSelected(selected->Parent()->GetVisual());
    AHost.AddUpdateRect(zfRect(0, 0, static_cast<float>(AHost.Width()), static_cast<float>(AHost.Height())));
    zfDesignModified(AHost.Owner());
}

void doDesignPopupReorder(TzfCustomScene& AHost, TMenuItem& AItem)
{
    TzfVisualObject* selected = AHost.Selected();
    if (!selected) return;
    const WideString caption = StripHotkey(AItem.Caption());
    if (caption == u"Bring to front") selected->BringToFront();
    else if (caption == u"Send to back") selected->SendToBack();
    else return;
    zfDesignModified(AHost.Owner());
}

void doDesignPopupGrid(TzfCustomScene& AHost, TMenuItem& AItem)
{
    const bool on = AItem.Checked();
    switch (AItem.Tag()) {
    case 1: AHost.SetSnapGridShow(on); break;
    case 2:
        AHost.SetDesignSnapToGrid(on);
        AHost.SetDesignSnapToLines(!on);
        break;
    case 3:
        AHost.SetDesignSnapToLines(on);
        AHost.SetDesignSnapToGrid(!on);
        break;
    case 4:
        AHost.SetDesignSnapToGrid(false);
        AHost.SetDesignSnapToLines(false);
        break;
    default: break;
    }
    AHost.ClearUpdateRects();
    AHost.AddUpdateRect(zfRect(0, 0, static_cast<float>(AHost.Width()), static_cast<float>(AHost.Height())));
}

void doDesignPopupCopy(TzfCustomScene& AHost)
{
    TzfVisualObject* selected = AHost.Selected();
    if (!selected) return;
    TMemoryStream stream;
    selected->SaveToStream(stream);
    CopyBuffer().assign(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

void doDesignPopupPaste(TzfCustomScene& AHost)
{
    if (CopyBuffer().empty()) return;
    WideString error;
    TzfObject* object = ReadDesignText(AHost.Owner(), CopyBuffer(), error);
    if (!object) {
        ShowDesignMessage(u"The copied object cannot be pasted: " + error + u". Nothing was pasted.");
        return;
    }
    if (zfDesigner) object->SetName(zfDesigner->UniqueName(AHost.Owner(), object->ClassName()));
    PlaceReadObject(AHost, *object);
    AnnounceReadObject(AHost, *object);
}

void doDesignPopupLoadFromFile(TzfCustomScene& AHost)
{
    TOpenDialog dialog(nullptr);
    dialog.Filter = u"Zephyra Files|*.zfscene;*.zf";
    if (!dialog.Execute()) return;
    std::string text;
    try {
        TFileStream file(dialog.FileName, TFileMode::fmOpenRead);
        const std::int64_t size = file.Size();
        // A design file is a few hundred kilobytes at most; anything far
        // larger is no design file and is not read into memory.
        constexpr std::int64_t kMaxDesignFile = 64 * 1024 * 1024;
        if (size > kMaxDesignFile) {
            ShowDesignMessage(u"\"" + dialog.FileName + u"\" cannot be loaded: it is too large for a design file. "
                              u"Nothing was loaded.");
            return;
        }
        text.resize(static_cast<size_t>(size));
        if (size > 0) file.ReadBuffer(text.data(), size);
    } catch (const Exception& e) {
        ShowDesignMessage(e.Message());
        return;
    }
    WideString error;
    TzfObject* object = ReadDesignText(AHost.Owner(), text, error);
    if (!object) {
        ShowDesignMessage(u"\"" + dialog.FileName + u"\" cannot be loaded: " + error + u". Nothing was loaded.");
        return;
    }
    PlaceReadObject(AHost, *object);
    if (zfDesigner) object->SetName(zfDesigner->UniqueName(AHost.Owner(), object->ClassName()));
    AnnounceReadObject(AHost, *object);
}

// ---------------------------------------------------------------- [SECTION] Style commands

// The scene's style sheet, made when there is none, with a root.
static TzfResources* EnsureStyleSheet(TzfCustomScene& AHost, bool& AChanged)
{
    TzfResources* sheet = AHost.GetStyle();
    if (!sheet || !sheet->StyleRoot()) AChanged = true;
    if (!sheet) {
        sheet = new TzfResources(AHost.Owner());
        sheet->SetStyleRoot(new TzfBackground(nullptr));
        if (zfDesigner) sheet->SetName(zfDesigner->UniqueName(AHost.Owner(), sheet->ClassName()));
        AHost.SetStyle(sheet);
    } else if (!sheet->StyleRoot()) {
        sheet->SetStyleRoot(new TzfBackground(nullptr));
        if (zfDesigner) sheet->SetName(zfDesigner->UniqueName(AHost.Owner(), sheet->ClassName()));
    }
    return sheet;
}

// A style of that name under the sheet's root (ASCII case ignored).
static bool SheetHolds(TzfObject& ARoot, const WideString& AName)
{
    return !AName.empty() && ARoot.FindResource(AName) != nullptr;
}

// AControl's style as found now, cloned under the sheet's root and owned by
// the sheet's owner, so that it lives as long as the form; nullptr when the
// control finds no style.
static TzfVisualObject* CloneStyleInto(TzfControl& AControl, TzfObject& ARoot, TComponent* AOwner, bool& AChanged)
{
    TzfVisualObject* clone = AControl.GetResourceObject();
    if (!clone) return nullptr;
    AChanged = true;
    if (clone->Owner() != AOwner) {
        if (clone->Owner()) clone->Owner()->RemoveComponent(clone);
        if (AOwner) AOwner->InsertComponent(clone);
    }
    clone->SetAlign(TzfAlign::vaNone);
    ARoot.AddObject(clone);
    if (zfDesigner) zfDesigner->AddObject(clone);
    return clone;
}

// The name a control's default style goes by: its Resource, else its class
// name less "Tzf" followed by "Style".
static WideString DefaultStyleName(TzfControl& AControl)
{
    if (!AControl.Resource().empty()) return AControl.Resource();
    const WideString name = AControl.ClassName();
    return (name.size() > 3 ? name.substr(3) : WideString()) + u"Style";
}

// The styled controls inside a copied style, not the copy itself.
static std::vector<TzfControl*> ControlsInside(TzfVisualObject& AClone)
{
    std::vector<TzfObject*> all;
    AClone.AddControlsToList(all);
    std::vector<TzfControl*> controls;
    for (TzfObject* object : all)
        if (object != &AClone)
            if (auto* control = dynamic_cast<TzfControl*>(object)) controls.push_back(control);
    return controls;
}

void doDesignPopupEditStyle(TzfCustomScene& AHost)
{
    auto* selected = dynamic_cast<TzfControl*>(AHost.Selected());
    if (!selected || !selected->GetScene()) return;
    bool changed = false;
    TzfResources* sheet = EnsureStyleSheet(AHost, changed);
    TzfObject& root = *sheet->StyleRoot();
    const WideString styleName = DefaultStyleName(*selected);
    if (!SheetHolds(root, styleName)) {
        if (TzfVisualObject* clone = CloneStyleInto(*selected, root, AHost.Owner(), changed)) {
            // Under the name the control looks for, whatever name the found
            // style had: a style kept under its parent class's name would
            // never be found again in the sheet.
            clone->SetResourceName(styleName);
            for (TzfControl* control : ControlsInside(*clone)) {
                const WideString name = DefaultStyleName(*control);
                if (SheetHolds(root, name)) continue;
                if (TzfVisualObject* inner = CloneStyleInto(*control, root, AHost.Owner(), changed))
                    inner->SetResourceName(name);
            }
        }
    }
    if (changed) zfDesignModified(AHost.Owner());
    if (zfDesigner) zfDesigner->EditStyle(sheet, styleName);
}

void doDesignPopupCreateStyle(TzfCustomScene& AHost)
{
    auto* selected = dynamic_cast<TzfControl*>(AHost.Selected());
    if (!selected || !selected->GetScene()) return;
    bool changed = false;
    TzfResources* sheet = EnsureStyleSheet(AHost, changed);
    TzfObject& root = *sheet->StyleRoot();
    TComponent* owner = AHost.Owner();
    if (selected->Resource().empty() && zfDesigner) {
        changed = true;
        selected->SetResource(zfDesigner->UniqueName(owner, selected->Name() + u"Style"));
    }
    if (!SheetHolds(root, selected->Resource())) {
        if (TzfVisualObject* clone = CloneStyleInto(*selected, root, owner, changed)) {
            clone->SetResourceName(zfDesigner ? zfDesigner->UniqueName(owner, selected->Name() + u"Style")
                                              : selected->Name());
            selected->SetResource(clone->ResourceName());
            for (TzfControl* control : ControlsInside(*clone)) {
                if (SheetHolds(root, control->Resource())) continue;
                TzfVisualObject* inner = CloneStyleInto(*control, root, owner, changed);
                if (inner && zfDesigner) {
                    inner->SetResourceName(zfDesigner->UniqueName(owner, selected->Name() + control->Resource()));
                    control->SetResource(inner->ResourceName());
                }
            }
        }
    }
    if (changed) zfDesignModified(AHost.Owner());
    if (zfDesigner) zfDesigner->EditStyle(sheet, selected->Resource());
}

// ---------------------------------------------------------------- [SECTION] The tab-order editor

namespace {
TzfTabOrderEditor* ActiveEditor = nullptr;

TzfTabOrderShowFunction& ShowFunction()
{
    static TzfTabOrderShowFunction function;
    return function;
}

TzfVisualObject* VisualParentOf(TzfVisualObject* AObject)
{
    return AObject && AObject->Parent() ? AObject->Parent()->GetVisual() : nullptr;
}
} // namespace

void SetTabOrderShowFunction(TzfTabOrderShowFunction AFunction) { ShowFunction() = std::move(AFunction); }

TzfTabOrderEditor* TzfTabOrderEditor::Active() { return ActiveEditor; }

TzfTabOrderEditor::TzfTabOrderEditor(TzfCustomScene& AHost) : FHost(AHost)
{
    FForm = new TForm(Application);
    FForm->SetBorderStyle(TFormBorderStyle::bsNone);
    FForm->SetPosition(TPosition::poScreenCenter);
    FForm->SetClientWidth(400);
    FForm->SetClientHeight(300);
    FForm->SetBounds(0, 0, 400, 300);
    const int width = 400;

    FScene = new TzfScene(FForm);
    FScene->SetParent(FForm);
    FScene->SetAlign(TAlign::alClient);
    FScene->SetBounds(0, 0, 400, 300);
    FScene->SetTransparency(true);

    FWindow = new TzfHudWindow(FForm);
    FWindow->SetText(u"TabOrder Editor");
    FWindow->SetShowSizeGrip(false);
    FScene->AddObject(FWindow);

    FList = new TzfHudListBox(FForm);
    FList->SetAlign(TzfAlign::vaClient);
    FList->Padding()->SetRect(zfRect(26, 45, 86, 33));
    FList->SetHideSelectionUnfocused(false);
    FList->SetItemHeight(20);
    FWindow->AddObject(FList);

    auto makeButton = [&](const char16_t* ACaption, float ATop) {
        auto* button = new TzfHudButton(FForm);
        button->SetText(ACaption);
        button->SetBounds(static_cast<float>(width - 70), ATop, 50, 26);
        button->OnClick = TNotifyEvent([this](TObject* ASender) { doDesignTabOrderBtnClick(ASender); });
        button->LinkObject = FList;
        FWindow->AddObject(button);
        return button;
    };
    FUp = makeButton(u"Up", 50);
    FDown = makeButton(u"Down", 90);
    FScene->RealignRoot();
}

TzfTabOrderEditor::~TzfTabOrderEditor()
{
    if (ActiveEditor == this) ActiveEditor = nullptr;
    delete FForm;
}

// The parent's tab list holds the parts of its style as well (unstored,
// locked clones): the editor lists only what the form stores, and moves a
// control past the next listed one, so a hidden part never takes a click.
static std::vector<TzfVisualObject*> ListedSiblings(TzfVisualObject& AParent)
{
    std::vector<TzfVisualObject*> ordered;
    AParent.GetTabOrderList(ordered, false);
    ordered.erase(std::remove_if(ordered.begin(), ordered.end(), [](TzfVisualObject* V) { return !V->Stored(); }),
                  ordered.end());
    return ordered;
}

static TzfVisualObject* ChosenControl(TzfHudListBox& AList)
{
    TzfListBoxItem* chosen = AList.Selected();
    return chosen ? dynamic_cast<TzfVisualObject*>(chosen->LinkObject) : nullptr;
}

static void ChooseControl(TzfHudListBox& AList, TzfVisualObject* AControl)
{
    int index = 0;
    for (int i = 0; i < AList.GetCount(); ++i)
        if (AList.ItemByIndex(i)->LinkObject == AControl) index = i;
    AList.StoreItemIndex(-1);
    AList.SetItemIndex(index);
}

void TzfTabOrderEditor::doDesignTabOrderRebuildList(TzfHudListBox& AList)
{
    TzfVisualObject* parent = VisualParentOf(FHost.Selected());
    if (!parent) return;
    TzfVisualObject* remembered = ChosenControl(AList);
    AList.BeginUpdate();
    AList.Clear();
    for (TzfVisualObject* control : ListedSiblings(*parent)) {
        auto* item = new TzfListBoxItem(AList.Owner());
        // The HUD list's own item look, as the HUD string list gives its
        // items: the plain item's dark text is unreadable on the HUD list.
        item->SetResource(u"hudlistboxitemstyle");
        item->SetText(control->Name().empty() ? control->ClassName() : control->Name());
        item->LinkObject = control;
        AList.AddObject(item);
    }
    AList.EndUpdate();
    ChooseControl(AList, remembered);
}

void TzfTabOrderEditor::doDesignTabOrderBtnClick(TObject* ASender)
{
    auto* button = dynamic_cast<TzfHudButton*>(ASender);
    auto* list = button ? dynamic_cast<TzfHudListBox*>(button->LinkObject) : nullptr;
    if (!list) return;
    TzfVisualObject* control = ChosenControl(*list);
    TzfVisualObject* parent = VisualParentOf(FHost.Selected());
    if (control && parent) {
        const std::vector<TzfVisualObject*> listed = ListedSiblings(*parent);
        const auto at = std::find(listed.begin(), listed.end(), control);
        TzfVisualObject* neighbour = nullptr;
        if (at != listed.end()) {
            if (button->GetText() == u"Up" && at != listed.begin()) neighbour = *(at - 1);
            else if (button->GetText() == u"Down" && at + 1 != listed.end()) neighbour = *(at + 1);
        }
        if (neighbour) {
            control->SetTabOrder(neighbour->GetTabOrder());
            zfDesignModified(FHost.Owner());
        }
    }
    doDesignTabOrderRebuildList(*list);
}

void doDesignPopupTabOrder(TzfCustomScene& AHost)
{
    TzfVisualObject* selected = AHost.Selected();
    if (!VisualParentOf(selected)) return;
    TzfTabOrderEditor editor(AHost);
    editor.doDesignTabOrderRebuildList(*editor.List());
    ChooseControl(*editor.List(), selected);
    TzfTabOrderEditor* previous = ActiveEditor;
    ActiveEditor = &editor;
    if (ShowFunction()) ShowFunction()(editor);
    else editor.Form()->ShowModal();
    ActiveEditor = previous;
}

// ---------------------------------------------------------------- [SECTION] Installation

namespace {
class TzfDesignMode : public TzfSceneDesignMode {
public:
    void OpenDesignPopup(TzfCustomScene& AScene) override { ::OpenDesignPopup(AScene); }
    void CopyElement(TzfCustomScene& AScene) override { doDesignPopupCopy(AScene); }
    void PasteElement(TzfCustomScene& AScene) override { doDesignPopupPaste(AScene); }
};
} // namespace

void InstallZfDesignMode(bool AOn)
{
    static TzfDesignMode designMode;
    if (AOn) zfSceneDesignMode = &designMode;
    else if (zfSceneDesignMode == &designMode) zfSceneDesignMode = nullptr;
}
