// zf_inspector.cpp - the property inspector; see zf_inspector.h.
//
// [SECTION] Values as text
// [SECTION] Construction
// [SECTION] Rows
// [SECTION] Editors
// [SECTION] Committing an edit
// [SECTION] Keys and scrolling
// [SECTION] Destroyed objects
// [SECTION] Registration

#include "gui/design/zf_inspector.h"

#include "framework/class_registry.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_textbox.h"
#include "gui/core/zf_classes.h"
#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_scene_paint.h"
#include "gui/core/zf_scene_path.h"
#include "gui/design/zf_dsgn.h"
#include "gui/design/zf_dsgn_bmp.h"
#include "gui/design/zf_dsgn_path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr TKeyCode kEnd = 35, kHome = 36, kUp = 38, kDown = 40, kAdd = 107, kSubtract = 109;
constexpr float kOutOfSight = 2000;
const char16_t* const kEditorStyle = u"inspectorEditor";

// ---------------------------------------------------------------- [SECTION] Values as text

const TPropInfo* FindProp(TObject* AObject, WideStringView AName)
{
    const TClassInfo* info = AObject ? ClassRegistry().ClassOf(*AObject) : nullptr;
    return info ? info->FindProperty(AName) : nullptr;
}

WideString EnumText(const TPropInfo& AProp, const TPropValue& AValue)
{
    const auto value = std::get_if<TEnumValue>(&AValue);
    if (!value || !AProp.Enum || value->Ordinal < 0 || value->Ordinal >= AProp.Enum->Count()) return {};
    return AProp.Enum->Name(value->Ordinal);
}

// The members' names, "," between them.
WideString SetText(const TPropInfo& AProp, const TPropValue& AValue)
{
    const auto value = std::get_if<TSetValue>(&AValue);
    if (!value || !AProp.Enum) return {};
    WideString text;
    for (int i = 0; i < AProp.Enum->Count() && i < 64; ++i) {
        if (!((value->Bits >> i) & 1u)) continue;
        if (!text.empty()) text += u',';
        text += AProp.Enum->Name(i);
    }
    return text;
}

// The shortest text that reads back as the same value: a value a 32-bit
// float holds (most float properties are 32-bit) as that float, so 0.3
// reads "0.3" and not "0.30000001192092896"; any other to the double.
WideString ShortestFloatText(double AValue)
{
    if (!std::isfinite(AValue)) return FloatToStr(AValue);
    const bool single = std::fabs(AValue) <= std::numeric_limits<float>::max() &&
                        static_cast<double>(static_cast<float>(AValue)) == AValue;
    char text[40] = {};
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, AValue);
        // Whatever the C locale says, the decimal mark is a point.
        for (char& c : text)
            if (c == ',') c = '.';
        double back = 0;
        if (!TryStrToFloat(Utf8ToWide(text), back)) continue;
        if (!(single ? static_cast<float>(back) == static_cast<float>(AValue) : back == AValue)) continue;
        // The same digits without an exponent where that reads as well
        // ("100000", not "1e+05").
        const char* e = std::strchr(text, 'e');
        const int exponent = e ? std::atoi(e + 1) : 0;
        if (e && exponent >= -4 && exponent < 16)
            std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - exponent), AValue);
        for (char& c : text)
            if (c == ',') c = '.';
        return Utf8ToWide(text);
    }
    return FloatToStr(AValue);
}

// Any value as the text editor shows it; empty for kinds without a text.
WideString ValueText(const TPropInfo& AProp, const TPropValue& AValue)
{
    switch (AProp.Kind) {
    case TPropKind::pkInteger:
        if (auto v = std::get_if<std::int32_t>(&AValue)) return IntToStr(*v);
        break;
    case TPropKind::pkInt64:
        if (auto v = std::get_if<std::int64_t>(&AValue)) return IntToStr(*v);
        break;
    case TPropKind::pkFloat:
        if (auto v = std::get_if<double>(&AValue)) return ShortestFloatText(*v);
        break;
    case TPropKind::pkText:
        if (auto v = std::get_if<WideString>(&AValue)) return *v;
        break;
    case TPropKind::pkEnum: return EnumText(AProp, AValue);
    case TPropKind::pkSet: return SetText(AProp, AValue);
    case TPropKind::pkObject:
    case TPropKind::pkEvent: break;
    }
    return {};
}

[[noreturn]] void NotConvertible(const WideString& AText, const char16_t* AType)
{
    throw EConvertError(u"'" + AText + u"' is not a valid " + AType + u" value");
}

// "a,b" or "[a, b]": names of the set's enumeration.
TSetValue TextToSet(const TPropInfo& AProp, const WideString& AText)
{
    WideString inner = Trim(AText);
    if (!inner.empty() && inner.front() == u'[') {
        if (inner.back() != u']') NotConvertible(AText, u"set");
        inner = Trim(WideStringView(inner).substr(1, inner.size() - 2));
    }
    TSetValue result;
    size_t start = 0;
    while (!inner.empty() && start <= inner.size()) {
        const size_t comma = std::min(inner.find(u',', start), inner.size());
        const WideString name = Trim(WideStringView(inner).substr(start, comma - start));
        const int ordinal = AProp.Enum ? AProp.Enum->OrdinalOf(name) : -1;
        if (ordinal < 0 || ordinal >= 64) NotConvertible(AText, u"set");
        result.Bits |= std::uint64_t(1) << ordinal;
        start = comma + 1;
    }
    return result;
}

// The text typed for a property as a value of its kind; EConvertError when
// the text does not read as one.
TPropValue TextToValue(const TPropInfo& AProp, const WideString& AText)
{
    switch (AProp.Kind) {
    case TPropKind::pkInteger: {
        std::int32_t v = 0;
        if (!TryStrToInt(Trim(AText), v)) NotConvertible(AText, u"integer");
        return v;
    }
    case TPropKind::pkInt64: {
        std::int64_t v = 0;
        if (!TryStrToInt64(Trim(AText), v)) NotConvertible(AText, u"integer");
        return v;
    }
    case TPropKind::pkFloat: {
        double v = 0;
        if (!TryStrToFloat(Trim(AText), v)) NotConvertible(AText, u"floating point");
        return v;
    }
    case TPropKind::pkText: return AText;
    case TPropKind::pkEnum: {
        const int ordinal = AProp.Enum ? AProp.Enum->OrdinalOf(Trim(AText)) : -1;
        if (ordinal < 0) NotConvertible(AText, u"enumeration");
        return TEnumValue{ordinal};
    }
    case TPropKind::pkSet: return TextToSet(AProp, AText);
    case TPropKind::pkObject:
    case TPropKind::pkEvent: break;
    }
    NotConvertible(AText, u"property");
}

// Sets AName of AObject or raises: a value the setter refuses counts as
// one that does not convert.
void SetOrRaise(TObject& AObject, const WideString& AName, const TPropValue& AValue)
{
    const TPropInfo* prop = FindProp(&AObject, AName);
    if (!prop) throw EPropertyError(u"Property " + AName + u" does not exist");
    switch (prop->Set(AObject, AValue)) {
    case TSetPropResult::spSet: return;
    case TSetPropResult::spNoSuchProperty: throw EPropertyError(u"Property " + AName + u" does not exist");
    case TSetPropResult::spReadOnly: throw EPropertyError(u"Property " + AName + u" is read-only");
    case TSetPropResult::spWrongKind:
    case TSetPropResult::spRefused: break;
    }
    throw EConvertError(u"Invalid value for property " + AName);
}

// The label a row's value is shown in.
void SetUpValueLabel(TzfLabel& ALabel)
{
    ALabel.SetResource(kEditorStyle);
    ALabel.SetLocked(true);
    ALabel.SetStored(false);
    ALabel.SetTextAlign(TzfTextAlign::zfTextAlignNear);
    ALabel.SetWordWrap(false);
}

// Every row below AParent (an inspector's content, or a row), depth first.
void CollectRows(TzfObject* AParent, std::vector<TzfTreeViewItem*>& ARows)
{
    for (int i = 0; AParent && i < AParent->GetChildrenCount(); ++i) {
        if (auto* row = dynamic_cast<TzfTreeViewItem*>(AParent->GetChild(i))) {
            ARows.push_back(row);
            CollectRows(row, ARows);
        }
    }
}

// The component whose property a row (or the nested object it lies in)
// reads: the nearest row, from ARow up, whose object is a component.
TComponent* OwningComponent(TzfTreeViewItem* ARow)
{
    for (TzfObject* p = ARow; p; p = p->Parent()) {
        auto* row = dynamic_cast<TzfTreeViewItem*>(p);
        if (!row) continue;
        if (auto* component = dynamic_cast<TComponent*>(row->LinkObject)) return component;
    }
    return nullptr;
}

bool IsBelow(const TzfObject* AObject, const TzfObject* AAncestor)
{
    for (const TzfObject* p = AObject; p; p = p->Parent())
        if (p == AAncestor) return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Construction

TzfInspector::TzfInspector(TComponent* AOwner)
    : TzfTreeView(AOwner), FDisabledProperties(std::make_unique<TzfWideStringList>())
{
    SetResource(u"treeviewstyle");
    SetHideSelectionUnfocused(false);

    FButtonEditor = new TzfButton(this);
    FButtonEditor->SetResource(kEditorStyle);
    FButtonEditor->SetDisableFocusEffect(true);
    FButtonEditor->SetVisible(false);
    FButtonEditor->SetStored(false);
    FButtonEditor->SetParent(this);
    FButtonEditor->OnClick = TNotifyEvent([this](TObject* ASender) { Commit(ASender); });
    FButtonEditor->Position()->SetX(kOutOfSight);

    FTextEditor = new TzfTextBox(this);
    FTextEditor->SetResource(kEditorStyle);
    FTextEditor->SetDisableFocusEffect(true);
    FTextEditor->Padding()->SetRect(zfRect(0, 0, 0, 0));
    FTextEditor->SetStored(false);
    FTextEditor->SetParent(this);
    FTextEditor->OnChange = TNotifyEvent([this](TObject* ASender) { Commit(ASender); });
    FTextEditor->SetVisible(false);
    FTextEditor->Position()->SetX(kOutOfSight);

    FChoiceEditor = new TzfPopupBox(this);
    FChoiceEditor->SetResource(kEditorStyle);
    FChoiceEditor->SetDisableFocusEffect(true);
    FChoiceEditor->SetStored(false);
    FChoiceEditor->SetParent(this);
    FChoiceEditor->SetTextAlign(TzfTextAlign::zfTextAlignNear);
    FChoiceEditor->OnChange = TNotifyEvent([this](TObject* ASender) { Commit(ASender); });
    FChoiceEditor->SetVisible(false);
    FChoiceEditor->Position()->SetX(kOutOfSight);

    // A change the designer hears of (a drag in a design scene, another
    // editor) shows in the rows.
    zfSetDesignChangeListener(this, [this](TComponent*) { RefreshValues(); });
}

TzfInspector::~TzfInspector()
{
    zfSetDesignChangeListener(this, nullptr);
    UnwatchAll();
}

void TzfInspector::SetDisabledProperties(TzfWideStrings* AValue)
{
    if (AValue) FDisabledProperties->Assign(*AValue);
    else FDisabledProperties->Clear();
}

void TzfInspector::SetSelectedObject(TComponent* AValue)
{
    if (AValue == FSelectedObject) return;
    // A typed value is written (or refused with its message) before its
    // row goes; a refusal does not keep the old object.
    TLiveness value(AValue);
    CommitPending();
    if (AValue && !value.Alive()) AValue = nullptr;
    FSelectedObject = AValue;
    RebuildList();
    RebuildEditor();
}

void TzfInspector::SetShowProperties(bool AValue)
{
    if (AValue == FShowProperties) return;
    CommitPending();
    FShowProperties = AValue;
    RebuildList();
    RebuildEditor();
}

void TzfInspector::SetShowEvents(bool AValue)
{
    if (AValue == FShowEvents) return;
    CommitPending();
    FShowEvents = AValue;
    RebuildList();
    RebuildEditor();
}

TzfControl* TzfInspector::Editor() const
{
    if (FChoiceEditor->Visible()) return FChoiceEditor;
    if (FTextEditor->Visible()) return FTextEditor;
    return FButtonEditor;
}

TzfLabel* TzfInspector::ValueLabel(const TzfTreeViewItem* ARow) const
{
    const auto it = FLabels.find(ARow);
    return it == FLabels.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- [SECTION] Rows

void TzfInspector::RebuildList()
{
    BeginUpdate();
    // The rows go: an editor left showing would edit nothing.
    for (TzfControl* editor : Editors()) {
        editor->LinkObject = nullptr;
        editor->SetVisible(false);
    }
    try {
        Clear();
        FLabels.clear();
        FShown.clear();
        UnwatchAll();
        if (FSelectedObject) {
            // Watched even when it lists no rows, so that its destruction
            // is heard all the same.
            Watch(FSelectedObject);
            AddObject(this, FSelectedObject);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TzfInspector::AddObject(TzfObject* AParent, TObject* AObject)
{
    const TClassInfo* info = AObject ? ClassRegistry().ClassOf(*AObject) : nullptr;
    if (!info) return;
    std::vector<const TPropInfo*> props = info->Properties();
    if (props.empty()) return;
    std::stable_sort(props.begin(), props.end(),
                     [](const TPropInfo* A, const TPropInfo* B) { return CompareText(A->Name, B->Name) < 0; });
    if (auto* component = dynamic_cast<TComponent*>(AObject)) Watch(component);
    FFilling.push_back(AObject);
    struct TPop {
        std::vector<TObject*>& List;
        ~TPop() { List.pop_back(); }
    } pop{FFilling};

    for (const TPropInfo* listed : props) {
        const WideString& name = listed->Name;
        if (FDisabledProperties->IndexOf(name) >= 0) continue;
        const TPropInfo* prop = info->FindProperty(name);
        // A sub-object (a position, margins, a resource's brush) is edited
        // through its own rows or its editor, not set as a whole: it is
        // listed although it has no setter.
        const bool subObject = prop && prop->SubObject && prop->Kind == TPropKind::pkObject;
        if (!prop || (!subObject && (prop->ReadOnly || !prop->Setter))) continue;
        const bool event = prop->Kind == TPropKind::pkEvent;
        if (event && (!FShowEvents || AObject != FSelectedObject)) continue;
        if (!event && !FShowProperties) continue;

        auto* row = new TzfTreeViewItem(this);
        row->SetText(name);
        row->SetLocked(true);
        row->SetStored(false);
        row->LinkObject = AObject;
        row->LinkText = name;
        auto* label = new TzfLabel(this);
        SetUpValueLabel(*label);
        label->SetParent(row);
        label->SetBounds(Width() / 2, 0, Width(), row->Height() + 2);
        FLabels[row] = label;
        row->SetParent(AParent);

        const TPropValue value = prop->Get(*AObject);
        switch (prop->Kind) {
        case TPropKind::pkInteger:
        case TPropKind::pkEnum:
        case TPropKind::pkFloat:
        case TPropKind::pkText: label->SetText(ValueText(*prop, value)); break;
        case TPropKind::pkObject: {
            const auto held = std::get_if<TObject*>(&value);
            TObject* object = held ? *held : nullptr;
            FShown[row] = object;
            if (!object) break;
            if (auto* sceneObject = dynamic_cast<TzfObject*>(object)) {
                label->SetText(sceneObject->Name().empty() ? sceneObject->ResourceName() : sceneObject->Name());
                break;
            }
            const TClassInfo* objectClass = ClassRegistry().ClassOf(*object);
            label->SetText(objectClass ? objectClass->Name() : WideString());
            row->SetIsExpanded(false);
            // A reference back to an object whose rows are being made (a
            // component naming itself, two naming each other) would open
            // without end.
            if (std::find(FFilling.begin(), FFilling.end(), object) == FFilling.end()) AddObject(row, object);
            break;
        }
        case TPropKind::pkInt64:
        case TPropKind::pkSet:
        case TPropKind::pkEvent: break;
        }
    }
}

// ---------------------------------------------------------------- [SECTION] Editors

void TzfInspector::RebuildEditor()
{
    FFailed = false;
    // The labels come back whether or not the new row gets an editor: a
    // row left without one must not lose its value.
    for (TzfControl* editor : Editors()) {
        editor->SetVisible(false);
        if (auto* covered = dynamic_cast<TzfLabel*>(editor->LinkObject)) covered->SetVisible(true);
        editor->LinkObject = nullptr;
    }
    TzfTreeViewItem* row = Selected();
    TObject* object = row ? row->LinkObject : nullptr;
    const TPropInfo* prop = FindProp(object, row ? row->LinkText : WideString());
    if (!prop) return;

    const TPropValue value = prop->Get(*object);
    TzfControl* editor = FTextEditor;
    switch (prop->Kind) {
    case TPropKind::pkEnum: {
        editor = FChoiceEditor;
        FChoiceEditor->Items()->Clear();
        FChoiceEditor->SetItemIndex(-1);
        for (int i = 0; prop->Enum && i < prop->Enum->Count(); ++i) FChoiceEditor->Items()->Add(prop->Enum->Name(i));
        const auto current = std::get_if<TEnumValue>(&value);
        FChoiceEditor->SetItemIndex(current ? current->Ordinal : -1);
        break;
    }
    case TPropKind::pkText:
        FTextEditor->SetText(ValueText(*prop, value));
        FTextEditor->SelectAll();
        break;
    case TPropKind::pkObject: {
        const auto held = std::get_if<TObject*>(&value);
        TObject* v = held ? *held : nullptr;
        if (!dynamic_cast<TzfGradient*>(v) && !dynamic_cast<TzfBrush*>(v) && !dynamic_cast<TzfBitmap*>(v) &&
            !dynamic_cast<TzfPathData*>(v) && !dynamic_cast<TzfFont*>(v))
            return;
        editor = FButtonEditor;
        FButtonEditor->SetText(u"Edit...");
        break;
    }
    case TPropKind::pkEvent: {
        const auto handler = std::get_if<TMethod>(&value);
        FTextEditor->SetText(zfDesigner && handler ? zfDesigner->GetMethodName(*handler) : WideString());
        FTextEditor->SelectAll();
        break;
    }
    case TPropKind::pkInteger:
    case TPropKind::pkInt64:
    case TPropKind::pkFloat:
    case TPropKind::pkSet: FTextEditor->SetText(ValueText(*prop, value)); break;
    }

    FEditorText = FTextEditor->GetText();
    FEditorIndex = FChoiceEditor->ItemIndex();
    TzfLabel* label = ValueLabel(row);
    editor->SetVisible(true);
    editor->SetLocked(true);
    editor->SetStored(false);
    editor->LinkObject = label;
    if (label) label->SetVisible(false);
    if (GetCount() > 0 && Selected()) {
        PlaceEditor();
        editor->SetFocus();
    }
}

void TzfInspector::PlaceEditor()
{
    TzfTreeViewItem* row = Selected();
    if (!row || !Content() || !ContentLayout()) return;
    const TzfRect r = GetItemRect(row);
    const float level = static_cast<float>(row->Level());
    const float h = row->Height();
    const float x = level * h + Width() / 2;
    const float width = ContentLayout()->Width() + ContentLayout()->Position()->X() - Content()->Position()->X() -
                        Width() / 2 - level * h - 1;
    Editor()->SetBounds(x, r.top + 1, width, h - 2);
}

// ---------------------------------------------------------------- [SECTION] Committing an edit

void TzfInspector::DoEditorChange(TObject* ASender)
{
    if (UpdateCount() > 0 || !Selected()) return;
    TzfTreeViewItem* row = Selected();
    TObject* object = row->LinkObject;
    const WideString name = row->LinkText;
    if (ASender == FButtonEditor && FButtonEditor->Visible()) {
        OpenObjectEditor();
    } else if (ASender == FTextEditor && FTextEditor->Visible()) {
        if (!object) throw EPropertyError(u"Property " + name + u" does not exist");
        const TPropInfo* prop = FindProp(object, name);
        if (!prop) throw EPropertyError(u"Property " + name + u" does not exist");
        const WideString text = FTextEditor->GetText();
        auto* label = dynamic_cast<TzfLabel*>(FTextEditor->LinkObject);
        if (prop->Kind == TPropKind::pkEvent) {
            // Without a designer there is nothing that could make a handler.
            if (!zfDesigner) return;
            const WideString handlerName = Trim(text);
            const TMethod handler = handlerName.empty() ? TMethod() : zfDesigner->AddMethod(handlerName);
            // A name that gives no handler (a typing error) is refused: the
            // binding in place stays. An empty name unbinds.
            if (!handlerName.empty() && !handler)
                throw EPropertyError(u"There is no event handler named \"" + handlerName + u"\"");
            SetOrRaise(*object, name, handler ? TPropValue(handler) : TPropValue());
            if (label) label->SetText(handlerName);
        } else {
            SetOrRaise(*object, name, TextToValue(*prop, text));
            if (label) label->SetText(text);
        }
        FEditorText = text;
        TellDesigner();
    } else if (ASender == FChoiceEditor && FChoiceEditor->Visible()) {
        if (FChoiceEditor->ItemIndex() < 0) return;
        if (!object) throw EPropertyError(u"Property " + name + u" does not exist");
        SetOrRaise(*object, name, TEnumValue{FChoiceEditor->ItemIndex()});
        if (auto* label = dynamic_cast<TzfLabel*>(FChoiceEditor->LinkObject)) label->SetText(FChoiceEditor->GetText());
        FEditorIndex = FChoiceEditor->ItemIndex();
        TellDesigner();
    }
}

// The designed form is the selected component's owner (the component
// itself when it has none).
void TzfInspector::TellDesigner()
{
    if (!FSelectedObject) return;
    TComponent* form = FSelectedObject->Owner() ? FSelectedObject->Owner() : FSelectedObject;
    zfDesignModified(form);
}

bool TzfInspector::EditPending() const
{
    if (FTextEditor->Visible()) return FTextEditor->GetText() != FEditorText;
    if (FChoiceEditor->Visible()) return FChoiceEditor->ItemIndex() != FEditorIndex;
    return false;
}

bool TzfInspector::CommitPending()
{
    if (!EditPending() || !Selected()) return true;
    return Commit(Editor());
}

void TzfInspector::RefreshValues()
{
    if (UpdateCount() > 0 || FRefreshing) return;
    TFlagScope refreshing(FRefreshing, true);
    std::vector<TzfTreeViewItem*> rows;
    CollectRows(Content(), rows);
    for (TzfTreeViewItem* row : rows) {
        TzfLabel* label = ValueLabel(row);
        const TPropInfo* prop = label ? FindProp(row->LinkObject, row->LinkText) : nullptr;
        if (!prop) continue;
        const TPropValue value = prop->Get(*row->LinkObject);
        if (prop->Kind == TPropKind::pkObject) {
            const auto held = std::get_if<TObject*>(&value);
            const auto shown = FShown.find(row);
            // Another object in the property: its rows are made anew.
            if (shown != FShown.end() && shown->second != (held ? *held : nullptr)) {
                RebuildKeepingRow();
                return;
            }
            continue;
        }
        switch (prop->Kind) {
        case TPropKind::pkInteger:
        case TPropKind::pkEnum:
        case TPropKind::pkFloat:
        case TPropKind::pkText: label->SetText(ValueText(*prop, value)); break;
        default: break;
        }
    }
    // The editor follows too, unless the user has typed into it.
    if (!EditPending() && (FTextEditor->Visible() || FChoiceEditor->Visible())) {
        TzfTreeViewItem* row = Selected();
        const TPropInfo* prop = row ? FindProp(row->LinkObject, row->LinkText) : nullptr;
        if (prop && prop->Kind != TPropKind::pkEvent && prop->Kind != TPropKind::pkObject) {
            const TPropValue value = prop->Get(*row->LinkObject);
            if (FTextEditor->Visible()) {
                FTextEditor->SetText(ValueText(*prop, value));
                FEditorText = FTextEditor->GetText();
            } else if (const auto current = std::get_if<TEnumValue>(&value)) {
                FChoiceEditor->SetItemIndex(current->Ordinal);
                FEditorIndex = FChoiceEditor->ItemIndex();
            }
        }
    }
}

// The list made anew with the same row selected (found again by its path
// of names) when it is still listed.
void TzfInspector::RebuildKeepingRow()
{
    std::vector<WideString> path;
    for (TzfObject* p = Selected(); p; p = p->Parent())
        if (auto* row = dynamic_cast<TzfTreeViewItem*>(p)) path.insert(path.begin(), row->GetText());
    // What the user typed stays in the editor of the same row.
    const bool pending = EditPending();
    const bool typedInText = FTextEditor->Visible();
    const WideString typed = FTextEditor->GetText();
    const int chosen = FChoiceEditor->ItemIndex();
    RebuildList();
    TzfTreeViewItem* found = nullptr;
    for (const WideString& name : path) {
        TzfTreeViewItem* next = nullptr;
        const int count = found ? found->GetCount() : GetCount();
        for (int i = 0; i < count && !next; ++i) {
            TzfTreeViewItem* row = found ? found->ItemByIndex(i) : ItemByIndex(i);
            if (row->GetText() == name) next = row;
        }
        if (!next) break;
        found = next;
    }
    if (found) TzfTreeView::SetSelected(found);
    RebuildEditor();
    if (!found || found->GetText() != (path.empty() ? WideString() : path.back()) || !pending) return;
    if (typedInText && FTextEditor->Visible()) FTextEditor->SetText(typed);
    else if (!typedInText && FChoiceEditor->Visible()) FChoiceEditor->SetItemIndex(chosen);
}

// The "Edit..." button: the editor of the value's class, on the value.
void TzfInspector::OpenObjectEditor()
{
    TzfTreeViewItem* row = Selected();
    const TPropInfo* prop = FindProp(row->LinkObject, row->LinkText);
    if (!prop) throw EPropertyError(u"Property " + row->LinkText + u" does not exist");
    const TPropValue value = prop->Get(*row->LinkObject);
    const auto held = std::get_if<TObject*>(&value);
    TObject* v = held ? *held : nullptr;
    if (auto* brush = dynamic_cast<TzfBrush*>(v)) {
        // The designer follows the component the brush belongs to (a
        // nested component's brush goes with that component, not with the
        // selected one), so that it never edits a freed brush.
        SelectInDesign(brush, OwningComponent(row));
    } else if (auto* gradient = dynamic_cast<TzfGradient*>(v)) {
        ShowGradientDialog(gradient);
    } else if (auto* bitmap = dynamic_cast<TzfBitmap*>(v)) {
        zfEditBitmap(*bitmap);
    } else if (auto* path = dynamic_cast<TzfPathData*>(v)) {
        zfEditPathData(*path, this);
    } else if (auto* font = dynamic_cast<TzfFont*>(v)) {
        TFontDialog dialog(nullptr);
        dialog.Font().Assign(font);
        if (dialog.Execute()) font->Assign(&dialog.Font());
    }
}

bool TzfInspector::Commit(TObject* AEditor)
{
    // Only what the user changed is written: leaving a row untouched must
    // not write its shown text back (an event bound in code would be
    // cleared, a float rounded to its text).
    if ((AEditor == FTextEditor || AEditor == FChoiceEditor) && !EditPending()) return true;
    // A refresh showing new values is no edit of the user's.
    if (FRefreshing) return true;
    try {
        DoEditorChange(AEditor);
        FFailed = false;
        return true;
    } catch (const Exception&) {
        // The same failing text met again (the focus leaving the editor,
        // then the row changing) is reported once.
        const WideString text = AEditor == FChoiceEditor ? FChoiceEditor->GetText() : FTextEditor->GetText();
        if (!FFailed || text != FFailedText) {
            FFailed = true;
            FFailedText = text;
            HandleCallbackException(this);
        }
        return false;
    }
}

void TzfInspector::SetSelected(TzfTreeViewItem* AItem)
{
    if (AItem == Selected()) return;
    TzfControl* editor = Editor();
    // A text that does not convert keeps its row, so that it can be
    // mended rather than lost.
    if (editor->Visible() && editor != FButtonEditor && !Commit(editor)) return;
    TzfTreeView::SetSelected(AItem);
    RebuildEditor();
}

// ---------------------------------------------------------------- [SECTION] Keys and scrolling

void TzfInspector::VScrollChange(TObject* ASender)
{
    TzfTreeView::VScrollChange(ASender);
    PlaceEditor();
}

void TzfInspector::DialogKey(TKeyCode& AKey, TShiftState AShift)
{
    TzfTreeView::DialogKey(AKey, AShift);
    if (AKey == 0 || GetCount() == 0 || !Selected()) return;
    IzfScene* scene = GetScene();
    TzfControl* editor = Editor();
    if (!scene || scene->GetFocused() != editor) return;
    const int index = Selected()->GlobalIndex();
    int target = -1;
    switch (AKey) {
    case kEnd:
        if (editor == FTextEditor) return;
        target = GlobalCount() - 1;
        break;
    case kHome:
        if (editor == FTextEditor) return;
        target = 0;
        break;
    case kUp:
        if (index > 0) target = index - 1;
        break;
    case kDown:
        if (index < GlobalCount() - 1) target = index + 1;
        break;
    case kAdd: Selected()->SetIsExpanded(true); break;
    case kSubtract: Selected()->SetIsExpanded(false); break;
    default: return;
    }
    AKey = 0;
    if (target < 0) return;
    // Between a freeing of rows and the next layout a number may name none.
    if (TzfTreeViewItem* item = ItemByGlobalIndex(target)) SetSelected(item);
}

// ---------------------------------------------------------------- [SECTION] Destroyed objects

void TzfInspector::Watch(TComponent* AComponent)
{
    if (!AComponent || AComponent == this) return;
    if (std::find(FWatched.begin(), FWatched.end(), AComponent) != FWatched.end()) return;
    AComponent->FreeNotification(this);
    FWatched.push_back(AComponent);
}

void TzfInspector::UnwatchAll()
{
    for (TComponent* watched : FWatched)
        if (watched != Selected()) watched->RemoveFreeNotification(this);
    FWatched.clear();
}

void TzfInspector::Notification(TComponent* AComponent, TOperation AOperation)
{
    TzfTreeView::Notification(AComponent, AOperation);
    if (AOperation != TOperation::opRemove || !AComponent) return;
    const auto it = std::find(FWatched.begin(), FWatched.end(), AComponent);
    if (it == FWatched.end()) return;
    FWatched.erase(it);
    if (AComponent == FSelectedObject) {
        // Its destructor is running: nothing of it may be read again.
        FSelectedObject = nullptr;
        RebuildList();
        RebuildEditor();
        return;
    }
    DropRowsOf(AComponent);
}

void TzfInspector::UncoverLabelsUnder(TzfObject* ARow)
{
    for (TzfControl* editor : Editors()) {
        auto* label = dynamic_cast<TzfObject*>(editor->LinkObject);
        if (label && IsBelow(label, ARow)) {
            editor->LinkObject = nullptr;
            editor->SetVisible(false);
        }
    }
}

// A nested component listed under a row is going: the rows that read it
// go, and the row that showed it shows nothing.
void TzfInspector::DropRowsOf(TComponent* AComponent)
{
    std::vector<TzfTreeViewItem*> rows;
    CollectRows(Content(), rows);
    std::vector<TzfTreeViewItem*> holders;
    for (TzfTreeViewItem* row : rows) {
        auto* holder = dynamic_cast<TzfTreeViewItem*>(row->Parent());
        if (row->LinkObject == static_cast<TObject*>(AComponent) && holder &&
            std::find(holders.begin(), holders.end(), holder) == holders.end())
            holders.push_back(holder);
    }
    if (holders.empty()) return;
    for (TzfTreeViewItem* holder : holders) {
        UncoverLabelsUnder(holder);
        std::vector<TzfTreeViewItem*> doomed;
        CollectRows(holder, doomed);
        for (TzfTreeViewItem* row : doomed) {
            FLabels.erase(row);
            FShown.erase(row);
        }
        // The holder's property no longer holds the object that went.
        FShown[holder] = nullptr;
        for (int i = holder->GetCount() - 1; i >= 0; --i) delete holder->ItemByIndex(i);
        if (TzfLabel* label = ValueLabel(holder)) label->SetText(WideString());
    }
    UpdateGlobalIndexes();
    Realign();
    if (!Selected() || !Editor()->Visible()) RebuildEditor();
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfInspector(TClassRegistry& ARegistry)
{
    using I = TzfInspector;
    auto c = ARegistry.AddClass<I, TzfTreeView>(u"TzfInspector", u"Design");
    c.SubObject(u"DisabledProperties", &I::DisabledProperties, &I::SetDisabledProperties);
    c.Property(u"SelectedObject", &I::SelectedObject, &I::SetSelectedObject);
    c.Property(u"ShowProperties", &I::ShowProperties, &I::SetShowProperties).Default(true);
    c.Property(u"ShowEvents", &I::ShowEvents, &I::SetShowEvents).Default(false);
    RegisterZFObjects(u"Design", {&c.Info()});
}
