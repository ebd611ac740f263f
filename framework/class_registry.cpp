// class_registry.cpp - enumerations, property entries, class entries, the
// registry and access to properties by dotted path.
//
// [SECTION] Enumerations
// [SECTION] Property entries
// [SECTION] Class entries
// [SECTION] The registry
// [SECTION] Access by name
// [SECTION] Framework classes

#include "framework/class_registry.h"

#include "framework/actions.h"
#include "framework/forms.h"
#include "framework/graphics.h"
#include "framework/menus.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- [SECTION] Enumerations

TEnumInfo::TEnumInfo(WideString ATypeName, std::vector<WideString> ANames)
    : FTypeName(std::move(ATypeName)), FNames(std::move(ANames))
{
    // Without given values, each name's value is its position. FNames and FValues stay parallel,
    // which both lookups rely on.
    for (size_t i = 0; i < FNames.size(); ++i) FValues.push_back(static_cast<std::int64_t>(i));
}

TEnumInfo::TEnumInfo(WideString ATypeName, std::vector<std::pair<WideString, std::int64_t>> ANamedValues)
    : FTypeName(std::move(ATypeName))
{
    // The list was taken by value, so its strings can be moved out instead of copied.
    for (auto& [name, value] : ANamedValues) {
        FNames.push_back(std::move(name));
        FValues.push_back(value);
    }
}

// Gives the position of the name, not its value: with names valued 10 and 20, the second name
// gives 1, and so does OrdinalOfValue(20). The first match wins, and -1 means there is none.
int TEnumInfo::OrdinalOf(WideStringView AName) const
{
    for (size_t i = 0; i < FNames.size(); ++i)
        if (SameText(FNames[i], AName)) return static_cast<int>(i);
    return -1;
}

int TEnumInfo::OrdinalOfValue(std::int64_t AValue) const
{
    for (size_t i = 0; i < FValues.size(); ++i)
        if (FValues[i] == AValue) return static_cast<int>(i);
    return -1;
}

const TEnumInfo& BooleanInfo()
{
    // False comes first so that the ordinals 0 and 1 agree with the numeric values of false and
    // true.
    static const TEnumInfo info(u"Boolean", std::vector<WideString>{u"False", u"True"});
    return info;
}

// ---------------------------------------------------------------- [SECTION] Property entries

TSetPropResult TPropInfo::Set(TObject& AInstance, const TPropValue& AValue) const
{
    if (ReadOnly) return TSetPropResult::spReadOnly;
    return Setter(AInstance, AValue);
}

// Nil means no value, a null object or an empty method. A number 0 or an empty text is not nil;
// IsStored handles those by kind.
static bool IsNil(const TPropValue& AValue)
{
    if (std::holds_alternative<std::monostate>(AValue)) return true;
    if (auto p = std::get_if<TObject*>(&AValue)) return *p == nullptr;
    if (auto p = std::get_if<TMethod>(&AValue)) return !*p;
    return false;
}

// Decides whether a writer has to save the property. The stored rule comes first, so the getter is
// not called for a property that it excludes. After that each kind has its own idea of a value
// that may be left out, and whatever is not left out is written.
bool TPropInfo::IsStored(TObject& AInstance, const double* AFreshFloat) const
{
    if (Stored == TStoredRule::srNever) return false;
    if (Stored == TStoredRule::srPredicate && StoredPredicate && !StoredPredicate(AInstance)) return false;
    const TPropValue value = Get(AInstance);
    // Stands before the ReadOnly test, so a sub-object without a setter still counts as stored as
    // long as it exists.
    if (SubObject) return !IsNil(value);
    if (ReadOnly) return false; // nothing could read it back
    switch (Kind) {
    case TPropKind::pkInteger:
    case TPropKind::pkEnum:
    case TPropKind::pkSet:
        // Comparing variants needs the same alternative as well as the same value. Without a
        // declared default the value is written, even when it is 0.
        if (Default && *Default == value) return false;
        break;
    case TPropKind::pkInt64:
        if (auto p = std::get_if<std::int64_t>(&value); p && *p == 0) return false;
        break;
    case TPropKind::pkFloat:
        // A declared default is skipped; without one, 0 is skipped only
        // where a fresh instance holds 0 too, which is what a reader starts
        // from (a Max or an Opacity of 0 must survive a save and a clone).
        // Every other value is written, as it always was.
        if (Default) {
            if (*Default == value) return false;
        } else if (auto p = std::get_if<double>(&value); p && *p == 0 && !std::signbit(*p) && AFreshFloat &&
                                                         *AFreshFloat == 0) {
            // Reached only for a positive zero when the fresh instance is known to hold 0. An
            // Opacity of 0 against a fresh 1 is written, as is a 0 with no AFreshFloat given;
            // signbit keeps -0.0 from being lost.
            return false;
        }
        break;
    case TPropKind::pkText:
        if (auto p = std::get_if<WideString>(&value); p && p->empty()) return false;
        break;
    case TPropKind::pkObject:
    case TPropKind::pkEvent:
        if (IsNil(value)) return false;
        break;
    }
    // Covers the kinds whose case above did not look at Default, such as a text equal to its
    // declared default.
    if (Stored == TStoredRule::srNotDefault && Default && *Default == value) return false;
    return true;
}

const TClassInfo* TPropInfo::ObjectClass() const
{
    // Only a class found is kept: until it registers, every use looks again.
    if (!FObjectClass && FObjectRegistry && FObjectType) FObjectClass = FObjectRegistry->FindType(*FObjectType);
    return FObjectClass;
}

// ---------------------------------------------------------------- [SECTION] Class entries

bool TClassInfo::InheritsFrom(const TClassInfo* AClass) const
{
    // The walk starts at the class itself, so a class inherits from itself; nullptr matches
    // nothing and gives false.
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (c == AClass) return true;
    return false;
}

// Lists the ancestors' entries first, then this class's own. With Name and Tag in the parent, a
// class that overrides Tag and adds Size gives Name, the new Tag, Size, so an override does not
// change the order.
std::vector<const TPropInfo*> TClassInfo::Properties() const
{
    std::vector<const TPropInfo*> result = FParent ? FParent->Properties() : std::vector<const TPropInfo*>();
    for (const auto& p : FProperties) {
        if (!p->Overrides) {
            result.push_back(p.get());
            continue;
        }
        // The override takes the place of the entry it overrides.
        const auto it = std::find(result.begin(), result.end(), p->Overrides);
        // Overrides must point to the entry still visible in the parent. One that an ancestor has
        // already replaced is no longer in the list.
        FW_ASSERT(it != result.end());
        *it = p.get();
    }
    return result;
}

const TPropInfo* TClassInfo::FindOwnProperty(WideStringView AName) const
{
    for (const auto& p : FProperties)
        if (SameText(p->Name, AName)) return p.get();
    return nullptr;
}

const TPropInfo* TClassInfo::FindProperty(WideStringView AName) const
{
    // Goes from the class up to its ancestors, so an override is found before the entry it
    // replaces.
    for (const TClassInfo* c = this; c; c = c->FParent)
        if (const TPropInfo* p = c->FindOwnProperty(AName)) return p;
    return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(WideStringView AName) const
{
    // The nearest class wins here too: a method registered again under the same name hides the
    // inherited one.
    for (const TClassInfo* c = this; c; c = c->FParent)
        for (const auto& m : c->FMethods)
            if (SameText(m->Name, AName)) return m.get();
    return nullptr;
}

const TFieldInfo* TClassInfo::FindField(WideStringView AName) const
{
    for (const TClassInfo* c = this; c; c = c->FParent)
        for (const auto& f : c->FFields)
            if (SameText(f->Name, AName)) return f.get();
    return nullptr;
}

std::vector<const TFieldInfo*> TClassInfo::Fields() const
{
    std::vector<const TFieldInfo*> result = FParent ? FParent->Fields() : std::vector<const TFieldInfo*>();
    // Fields have no override mechanism, so a name registered again in a subclass is listed twice,
    // while FindField gives the subclass's entry.
    for (const auto& f : FFields) result.push_back(f.get());
    return result;
}

// ---------------------------------------------------------------- [SECTION] The registry

// Class names compare ignoring ASCII case only, as every name lookup of the
// streams does.
static WideString NameKey(WideStringView AName)
{
    // Add and FindClass must both build their keys here, or a registered class would not be found.
    // "TComponent" and "tcomponent" both become "TCOMPONENT"; letters outside a to z stay as they
    // are.
    WideString key(AName);
    for (WideChar& c : key)
        if (c >= u'a' && c <= u'z') c = static_cast<WideChar>(c - u'a' + u'A');
    return key;
}

TClassInfo& TClassRegistry::Add(WideStringView AName, const TClassInfo* AParent, WideStringView ACategory,
                                std::type_index AType)
{
    FW_ASSERT(!FFrozen);                 // the registry is complete once forms load
    FW_ASSERT(!FindClass(AName));        // class names are unique
    FW_ASSERT(FByType.count(AType) == 0); // a type registers once
    // Each entry is allocated on its own, so its address holds while FClasses grows. The two maps
    // and the parent pointers of subclasses depend on that.
    FClasses.push_back(std::unique_ptr<TClassInfo>(
        new TClassInfo(WideString(AName), AParent, WideString(ACategory), AType)));
    FByType.emplace(AType, FClasses.back().get());
    FByName.emplace(NameKey(AName), FClasses.back().get());
    return *FClasses.back();
}

const TClassInfo* TClassRegistry::FindClass(WideStringView AName) const
{
    const auto it = FByName.find(NameKey(AName));
    return it == FByName.end() ? nullptr : it->second;
}

const TClassInfo* TClassRegistry::FindType(std::type_index AType) const
{
    const auto it = FByType.find(AType);
    return it == FByType.end() ? nullptr : it->second;
}

// typeid gives the object's dynamic type and the lookup is exact: an object of an unregistered
// subclass yields nullptr, not its registered ancestor.
const TClassInfo* TClassRegistry::ClassOf(const TObject& AObject) const { return FindType(typeid(AObject)); }

TClassRegistry& ClassRegistry()
{
    // Built on the first call, so code that runs during static initialization can use it too.
    static TClassRegistry registry;
    return registry;
}

// ---------------------------------------------------------------- [SECTION] Access by name

TPropRef ResolvePropPath(TObject& AObject, WideStringView APath)
{
    TObject* instance = &AObject;
    for (;;) {
        // Looked up afresh on each turn, since the rest of the path belongs to the class of the
        // object just reached.
        const TClassInfo* info = instance->ClassInfo();
        if (!info) return {};
        const size_t dot = APath.find(u'.');
        const TPropInfo* prop = info->FindProperty(APath.substr(0, dot));
        if (!prop) return {};
        if (dot == WideStringView::npos) return {instance, prop};
        if (prop->Kind != TPropKind::pkObject) return {};
        const TPropValue value = prop->Get(*instance);
        auto next = std::get_if<TObject*>(&value);
        if (!next || !*next) return {};
        instance = *next;
        APath = APath.substr(dot + 1);
    }
}

TSetPropResult SetPropValue(TObject& AObject, WideStringView APath, const TPropValue& AValue)
{
    const TPropRef ref = ResolvePropPath(AObject, APath);
    // A null object in the middle of the path is reported the same way as an unknown name.
    // Otherwise the result is that of Set, which refuses read-only properties.
    if (!ref) return TSetPropResult::spNoSuchProperty;
    return ref.Prop->Set(*ref.Instance, AValue);
}

std::optional<TPropValue> GetPropValue(TObject& AObject, WideStringView APath)
{
    const TPropRef ref = ResolvePropPath(AObject, APath);
    // An empty optional means that the path did not resolve; a property that was found but holds
    // nothing still gives a value.
    if (!ref) return std::nullopt;
    return ref.Prop->Get(*ref.Instance);
}

// ---------------------------------------------------------------- [SECTION] Framework classes

void RegisterFrameworkClasses(TClassRegistry& ARegistry)
{
    // Ancestors are registered before their descendants, here and in RegisterFrameworkActions,
    // which names TComponent as a parent. All of this has to run before the registry is frozen, as
    // Add asserts.
    ARegistry.AddClass<TObject>(u"TObject");
    ARegistry.AddClass<TPersistent, TObject>(u"TPersistent");
    auto c = ARegistry.AddClass<TComponent, TPersistent>(u"TComponent");
    // The name travels in the record's header, not as a property.
    c.Property(u"Name", &TComponent::Name, &TComponent::SetName).NotStored();
    c.Property(u"Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
    ARegistry.AddClass<TCollection, TPersistent>(u"TCollection");
    ARegistry.AddClass<TCollectionItem, TPersistent>(u"TCollectionItem");
    ARegistry.AddClass<TFont, TPersistent>(u"TFont");
    // Graphics carry no published properties; registered for their names
    // ("Cannot assign a TPicture to a ...").
    ARegistry.AddClass<TBrush, TPersistent>(u"TBrush");
    ARegistry.AddClass<TCanvas, TPersistent>(u"TCanvas");
    ARegistry.AddClass<TGraphic, TPersistent>(u"TGraphic");
    // Follows TGraphic because it names it as its parent.
    ARegistry.AddClass<TBitmap, TGraphic>(u"TBitmap");
    ARegistry.AddClass<TPicture, TPersistent>(u"TPicture");
    RegisterFrameworkControls(ARegistry);
    RegisterFrameworkForms(ARegistry);
    RegisterFrameworkMenus(ARegistry);
    RegisterFrameworkActions(ARegistry);
}
