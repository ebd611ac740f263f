// class_registry.h - the published-property registry: for each class its
// name, base, category, factory, published properties in declaration order
// (events among them, as properties of kind pkEvent) and published methods.
//
// Form streams, the text form, animations, triggers, the object inspector
// and event binding from form resources all read and write properties
// through this one registry. Classes register explicitly from one
// Register...(TClassRegistry&) function per unit, called in a fixed order at
// start-up, base units first; the registry is then frozen.
//
//     auto c = ARegistry.AddClass<TzfBadge, TzfControl>(u"TzfBadge", u"Controls");
//     c.Property(u"Count", &TzfBadge::Count, &TzfBadge::SetCount).Default(0);
//     c.Property(u"Shape", &TzfBadge::Shape, &TzfBadge::SetShape, BadgeShapeNames());
//     c.Event(u"OnCountChanged", &TzfBadge::OnCountChanged);
//
// Getters and setters are bound once per class from member-function
// pointers; values travel as one tagged TPropValue.
//
// [SECTION] Values
// [SECTION] Enumerations and sets
// [SECTION] Property and method entries
// [SECTION] Class entries
// [SECTION] The registry
// [SECTION] Binding templates
// [SECTION] Access by name
#pragma once

#include "framework/components.h"
#include "framework/fw_assert.h"
#include "framework/text.h"

#include <any>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

class TClassRegistry;

// ---------------------------------------------------------------- [SECTION] Values

enum class TPropKind : std::uint8_t {
    pkInteger, // 32-bit integer
    pkInt64,
    pkFloat, // single or double, carried as double
    pkText,
    pkEnum, // enumerations, booleans included
    pkSet,
    pkObject, // a sub-object, a collection or a reference to a component
    pkEvent,
};

struct TEnumValue {
    int Ordinal = 0;
    friend bool operator==(TEnumValue A, TEnumValue B) { return A.Ordinal == B.Ordinal; }
};

// Members by ordinal: bit i set when the enumeration's ordinal i is in.
struct TSetValue {
    std::uint64_t Bits = 0;
    friend bool operator==(TSetValue A, TSetValue B) { return A.Bits == B.Bits; }
};

// monostate is nil (no object, no method).
using TPropValue = std::variant<std::monostate, std::int32_t, std::int64_t, double, WideString, TEnumValue, TSetValue,
                                TObject*, TMethod>;

enum class TSetPropResult : std::uint8_t {
    spSet,
    spNoSuchProperty,
    spWrongKind, // the value is not of the property's kind
    spRefused,   // the setter or the value's range refused it
    spReadOnly,
};

// ---------------------------------------------------------------- [SECTION] Enumerations and sets

// One name of an enumeration table with the value it stands for.
struct TEnumEntry {
    WideString Name;
    std::int64_t Value = 0;
};

// An entry made from the enumerator itself, so a table's name can never
// drift from the enumerator it names: FW_ENUM_ENTRY(TzfAlign, vaNone).
#define FW_ENUM_ENTRY(E, V) ::TEnumEntry{u"" #V, static_cast<std::int64_t>(E::V)}

// Names and values in ordinal order. Enumerations use their ordinal as the
// value; identifier maps of integer properties (cursor names) give values.
class TEnumInfo {
public:
    TEnumInfo(WideString ATypeName, std::vector<WideString> ANames);
    TEnumInfo(WideString ATypeName, std::vector<std::pair<WideString, std::int64_t>> ANamedValues);
    // The table of the enumeration E, each entry made by FW_ENUM_ENTRY. The
    // registry test checks that the values run 0, 1, 2, ... in table order
    // (streams write ordinals) and that properties of type E use it.
    template <class E>
    static TEnumInfo Of(WideString ATypeName, std::initializer_list<TEnumEntry> AEntries)
    {
        static_assert(std::is_enum_v<E>, "an enumeration table is made for an enumeration");
        TEnumInfo info(std::move(ATypeName), std::vector<std::pair<WideString, std::int64_t>>());
        for (const TEnumEntry& e : AEntries) {
            info.FNames.push_back(e.Name);
            info.FValues.push_back(e.Value);
        }
        info.FType = std::type_index(typeid(E));
        return info;
    }

    const WideString& TypeName() const { return FTypeName; }
    // The enumeration the table was made for; empty for tables made from
    // names alone and for identifier maps.
    const std::optional<std::type_index>& EnumType() const { return FType; }
    int Count() const { return static_cast<int>(FNames.size()); }
    const WideString& Name(int AOrdinal) const { return FNames[static_cast<size_t>(AOrdinal)]; }
    std::int64_t Value(int AOrdinal) const { return FValues[static_cast<size_t>(AOrdinal)]; }
    // The ordinal of a name (ASCII case ignored) or of a value; -1 when none.
    int OrdinalOf(WideStringView AName) const;
    int OrdinalOfValue(std::int64_t AValue) const;

private:
    WideString FTypeName;
    std::vector<WideString> FNames;
    std::vector<std::int64_t> FValues;
    std::optional<std::type_index> FType;
};

// "False", "True".
const TEnumInfo& BooleanInfo();

// A set of an enumeration with at most 64 members.
template <class E>
class TSet {
public:
    TSet() = default;
    TSet(std::initializer_list<E> AMembers)
    {
        for (E m : AMembers) Include(m);
    }
    static TSet FromBits(std::uint64_t ABits)
    {
        TSet s;
        s.FBits = ABits;
        return s;
    }
    bool Contains(E A) const { return (FBits >> Bit(A)) & 1u; }
    void Include(E A) { FBits |= std::uint64_t(1) << Bit(A); }
    void Exclude(E A) { FBits &= ~(std::uint64_t(1) << Bit(A)); }
    std::uint64_t Bits() const { return FBits; }
    friend bool operator==(TSet A, TSet B) { return A.FBits == B.FBits; }
    friend bool operator!=(TSet A, TSet B) { return A.FBits != B.FBits; }

private:
    static unsigned Bit(E A)
    {
        const auto bit = static_cast<unsigned>(A);
        FW_ASSERT(bit < 64);
        return bit;
    }
    std::uint64_t FBits = 0;
};

// ---------------------------------------------------------------- [SECTION] Property and method entries

enum class TStoredRule : std::uint8_t {
    srAlways,       // the standard rules: skip declared defaults, 0 floats a fresh instance holds as 0, empty texts, nil
    srNever,        // never written (run-time state such as an index)
    srNotDefault,   // besides the standard rules, skip a value equal to the declared default
    srPredicate,    // the predicate decides, then the standard rules
};

class TPropInfo {
public:
    using TGetter = std::function<TPropValue(TObject&)>;
    using TSetter = std::function<TSetPropResult(TObject&, const TPropValue&)>;
    using TPredicate = std::function<bool(TObject&)>;

    WideString Name;
    TPropKind Kind = TPropKind::pkInteger;
    const TEnumInfo* Enum = nullptr;      // enumerations, sets, identifier maps of integers
    // The C++ enumeration of an enumeration or set property (the element of
    // a set), for the check that its table was made for it.
    std::optional<std::type_index> EnumType;
    // A sub-object the instance owns (a brush, a font, a collection): streams
    // write and read its own properties under dotted names. Setting it (when
    // the class gives a setter) copies the value into the owned object.
    bool SubObject = false;
    bool ReadOnly = false;
    std::optional<TPropValue> Default;
    TStoredRule Stored = TStoredRule::srAlways;
    TPredicate StoredPredicate;
    TGetter Getter;
    TSetter Setter;
    // The inherited entry this one overrides for its class and the classes
    // below it (a new default or stored rule); nullptr for a new property.
    const TPropInfo* Overrides = nullptr;

    TPropValue Get(TObject& AInstance) const { return Getter(AInstance); }
    TSetPropResult Set(TObject& AInstance, const TPropValue& AValue) const;
    // Whether a form stream writes the property of this instance. A float
    // of 0 without a declared default is skipped only when AFreshFloat, the
    // value a fresh instance holds (the writer knows it by the property's
    // path in the object it writes), is 0 too; without it, 0 is written.
    bool IsStored(TObject& AInstance, const double* AFreshFloat = nullptr) const;

    // Object properties: the class of the objects they hold. It is looked
    // up on first use rather than at registration, so it does not matter
    // whether that class registers before or after this property; nullptr
    // while it is not registered (or for other kinds).
    const TClassInfo* ObjectClass() const;
    void SetObjectClass(const TClassInfo* AClass) { FObjectClass = AClass; }
    void SetObjectType(const TClassRegistry& ARegistry, std::type_index AType)
    {
        FObjectRegistry = &ARegistry;
        FObjectType = AType;
        FObjectClass = nullptr;
    }

private:
    const TClassRegistry* FObjectRegistry = nullptr;
    std::optional<std::type_index> FObjectType;
    mutable const TClassInfo* FObjectClass = nullptr;
};

// A published method: an event of a matching signature can be bound to it.
class TMethodInfo {
public:
    WideString Name;
    std::type_index Signature = typeid(void);
    // Makes a std::function<Signature> bound to AInstance, in a std::any;
    // empty when AInstance is not of the method's class.
    std::function<std::any(TObject*)> Bind;
};

// A published field: a pointer member of a form or data module that the
// form stream fills with the component of the field's name.
class TFieldInfo {
public:
    WideString Name;
    const TClassInfo* FieldClass = nullptr; // nullptr when unregistered
    // Stores AComponent (or nullptr) in AInstance's field; false when the
    // component is not of the field's type.
    std::function<bool(TObject& AInstance, TComponent* AComponent)> Set;
};

// ---------------------------------------------------------------- [SECTION] Class entries

class TClassInfo {
public:
    using TComponentFactory = std::function<TComponent*(TComponent* AOwner)>;

    const WideString& Name() const { return FName; }
    const TClassInfo* Parent() const { return FParent; }
    const WideString& Category() const { return FCategory; }
    std::type_index Type() const { return FType; }
    bool InheritsFrom(const TClassInfo* AClass) const;

    // Components: a new instance owned by AOwner; nullptr for classes that
    // are not components or are abstract.
    bool IsComponent() const { return static_cast<bool>(FComponentFactory); }
    TComponent* Create(TComponent* AOwner) const { return FComponentFactory ? FComponentFactory(AOwner) : nullptr; }

    // The class's own entries in declaration order: new properties and
    // overrides of inherited ones.
    const std::vector<std::unique_ptr<TPropInfo>>& OwnProperties() const { return FProperties; }
    // Base classes' properties first, then each class's in declaration order;
    // an inherited property a class overrides keeps its base's place and
    // shows the class's entry.
    std::vector<const TPropInfo*> Properties() const;
    // ASCII case ignored; the class's own first, then its bases', so an
    // override hides the entry it overrides.
    const TPropInfo* FindProperty(WideStringView AName) const;
    // Only the class's own entries.
    const TPropInfo* FindOwnProperty(WideStringView AName) const;
    const TMethodInfo* FindMethod(WideStringView AName) const;
    // ASCII case ignored; the class's own first, then its bases'.
    const TFieldInfo* FindField(WideStringView AName) const;
    // Base classes' fields first.
    std::vector<const TFieldInfo*> Fields() const;

private:
    friend class TClassRegistry;
    template <class T>
    friend class TClassBuilder;

    TClassInfo(WideString AName, const TClassInfo* AParent, WideString ACategory, std::type_index AType)
        : FName(std::move(AName)), FParent(AParent), FCategory(std::move(ACategory)), FType(AType)
    {
    }

    WideString FName;
    const TClassInfo* FParent;
    WideString FCategory;
    std::type_index FType;
    TComponentFactory FComponentFactory;
    std::vector<std::unique_ptr<TPropInfo>> FProperties;
    std::vector<std::unique_ptr<TMethodInfo>> FMethods;
    std::vector<std::unique_ptr<TFieldInfo>> FFields;
};

template <class T>
class TClassBuilder;

// ---------------------------------------------------------------- [SECTION] The registry

class TClassRegistry {
public:
    TClassRegistry() = default;
    TClassRegistry(const TClassRegistry&) = delete;
    TClassRegistry& operator=(const TClassRegistry&) = delete;

    // Registers T under AName with base class Base (void for a root class).
    // A late registration, a duplicate name or an unregistered base asserts.
    template <class T, class Base = void>
    TClassBuilder<T> AddClass(WideStringView AName, WideStringView ACategory = {});

    // ASCII case ignored; nullptr when unknown.
    const TClassInfo* FindClass(WideStringView AName) const;
    // The class of the object's own (dynamic) type; nullptr when unregistered.
    const TClassInfo* ClassOf(const TObject& AObject) const;
    template <class T>
    const TClassInfo* Find() const
    {
        return FindType(typeid(T));
    }
    const TClassInfo* FindType(std::type_index AType) const;

    const std::vector<std::unique_ptr<TClassInfo>>& Classes() const { return FClasses; }

    // After this, registering asserts: the registry is complete.
    void Freeze() { FFrozen = true; }
    bool Frozen() const { return FFrozen; }

private:
    TClassInfo& Add(WideStringView AName, const TClassInfo* AParent, WideStringView ACategory, std::type_index AType);

    std::vector<std::unique_ptr<TClassInfo>> FClasses;
    std::unordered_map<std::type_index, const TClassInfo*> FByType;
    // Keyed by the ASCII upper-case name: streams and forms look classes up
    // by name for every object they read.
    std::unordered_map<WideString, const TClassInfo*> FByName;
    bool FFrozen = false;
};

// The process's registry.
TClassRegistry& ClassRegistry();

// ---------------------------------------------------------------- [SECTION] Binding templates

namespace class_registry_detail {

template <class V, class = void>
struct Traits;

template <>
struct Traits<std::int32_t> {
    static constexpr TPropKind Kind = TPropKind::pkInteger;
    static TPropValue To(std::int32_t A, const TEnumInfo*) { return A; }
    static TSetPropResult From(const TPropValue& A, const TEnumInfo*, std::int32_t& AOut)
    {
        if (auto p = std::get_if<std::int32_t>(&A)) { AOut = *p; return TSetPropResult::spSet; }
        return TSetPropResult::spWrongKind;
    }
};

template <>
struct Traits<std::int64_t> {
    static constexpr TPropKind Kind = TPropKind::pkInt64;
    static TPropValue To(std::int64_t A, const TEnumInfo*) { return A; }
    static TSetPropResult From(const TPropValue& A, const TEnumInfo*, std::int64_t& AOut)
    {
        if (auto p = std::get_if<std::int64_t>(&A)) { AOut = *p; return TSetPropResult::spSet; }
        if (auto p = std::get_if<std::int32_t>(&A)) { AOut = *p; return TSetPropResult::spSet; }
        return TSetPropResult::spWrongKind;
    }
};

template <class F>
struct Traits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static constexpr TPropKind Kind = TPropKind::pkFloat;
    static TPropValue To(F A, const TEnumInfo*) { return static_cast<double>(A); }
    static TSetPropResult From(const TPropValue& A, const TEnumInfo*, F& AOut)
    {
        if (auto p = std::get_if<double>(&A)) {
            // A number the property's type has no room for would turn
            // infinite: refused like any value out of range.
            if (std::isfinite(*p) && std::fabs(*p) > static_cast<double>(std::numeric_limits<F>::max()))
                return TSetPropResult::spRefused;
            AOut = static_cast<F>(*p);
        } else if (auto p = std::get_if<std::int32_t>(&A)) AOut = static_cast<F>(*p);
        else if (auto p = std::get_if<std::int64_t>(&A)) AOut = static_cast<F>(*p);
        else return TSetPropResult::spWrongKind;
        return TSetPropResult::spSet;
    }
};

template <>
struct Traits<WideString> {
    static constexpr TPropKind Kind = TPropKind::pkText;
    static TPropValue To(const WideString& A, const TEnumInfo*) { return A; }
    static TSetPropResult From(const TPropValue& A, const TEnumInfo*, WideString& AOut)
    {
        if (auto p = std::get_if<WideString>(&A)) { AOut = *p; return TSetPropResult::spSet; }
        return TSetPropResult::spWrongKind;
    }
};

template <>
struct Traits<bool> {
    static constexpr TPropKind Kind = TPropKind::pkEnum;
    static TPropValue To(bool A, const TEnumInfo*) { return TEnumValue{A ? 1 : 0}; }
    static TSetPropResult From(const TPropValue& A, const TEnumInfo*, bool& AOut)
    {
        auto p = std::get_if<TEnumValue>(&A);
        if (!p) return TSetPropResult::spWrongKind;
        if (p->Ordinal != 0 && p->Ordinal != 1) return TSetPropResult::spRefused;
        AOut = p->Ordinal == 1;
        return TSetPropResult::spSet;
    }
};

template <class E>
struct Traits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr TPropKind Kind = TPropKind::pkEnum;
    static TPropValue To(E A, const TEnumInfo* AInfo)
    {
        return TEnumValue{AInfo->OrdinalOfValue(static_cast<std::int64_t>(A))};
    }
    static TSetPropResult From(const TPropValue& A, const TEnumInfo* AInfo, E& AOut)
    {
        auto p = std::get_if<TEnumValue>(&A);
        if (!p) return TSetPropResult::spWrongKind;
        if (p->Ordinal < 0 || p->Ordinal >= AInfo->Count()) return TSetPropResult::spRefused;
        AOut = static_cast<E>(AInfo->Value(p->Ordinal));
        return TSetPropResult::spSet;
    }
};

template <class E>
struct Traits<TSet<E>> {
    static constexpr TPropKind Kind = TPropKind::pkSet;
    static TPropValue To(TSet<E> A, const TEnumInfo*) { return TSetValue{A.Bits()}; }
    static TSetPropResult From(const TPropValue& A, const TEnumInfo* AInfo, TSet<E>& AOut)
    {
        auto p = std::get_if<TSetValue>(&A);
        if (!p) return TSetPropResult::spWrongKind;
        if (AInfo->Count() < 64 && (p->Bits >> AInfo->Count()) != 0) return TSetPropResult::spRefused;
        AOut = TSet<E>::FromBits(p->Bits);
        return TSetPropResult::spSet;
    }
};

template <class P>
struct Traits<P*, std::enable_if_t<std::is_base_of_v<TObject, P>>> {
    static constexpr TPropKind Kind = TPropKind::pkObject;
    static TPropValue To(P* A, const TEnumInfo*) { return static_cast<TObject*>(A); }
    static TSetPropResult From(const TPropValue& A, const TEnumInfo*, P*& AOut)
    {
        if (std::holds_alternative<std::monostate>(A)) { AOut = nullptr; return TSetPropResult::spSet; }
        auto p = std::get_if<TObject*>(&A);
        if (!p) return TSetPropResult::spWrongKind;
        if (!*p) { AOut = nullptr; return TSetPropResult::spSet; }
        AOut = dynamic_cast<P*>(*p);
        return AOut ? TSetPropResult::spSet : TSetPropResult::spRefused;
    }
};

template <class V>
struct IsSet : std::false_type {};
template <class E>
struct IsSet<TSet<E>> : std::true_type {
    using Element = E;
};

template <class T, class G>
using GetterValue = std::decay_t<decltype((std::declval<T&>().*std::declval<G>())())>;

} // namespace class_registry_detail

// Chained settings of one property entry.
template <class T, class V>
class TPropBuilder {
public:
    TPropBuilder(TPropInfo& AInfo) : FInfo(AInfo) {}

    // The declared default of an integer, enumeration or set property:
    // streams skip a value equal to it. Floats and texts say theirs with
    // StoredUnlessDefault (a float of 0 without one is skipped where a
    // fresh instance holds 0; a text skips ""), or say when they are
    // written with StoredWhen: asking for Default does not compile.
    TPropBuilder& Default(const V& AValue)
    {
        static_assert(!std::is_floating_point_v<V> && !std::is_same_v<V, WideString>,
                      "floats and texts take StoredUnlessDefault or StoredWhen, not Default");
        FInfo.Default = class_registry_detail::Traits<V>::To(AValue, FInfo.Enum);
        return *this;
    }
    // A float or text default: written only when the value differs from it
    // (and a text, as every text, not when it is "").
    TPropBuilder& StoredUnlessDefault(const V& AValue)
    {
        FInfo.Default = class_registry_detail::Traits<V>::To(AValue, FInfo.Enum);
        FInfo.Stored = TStoredRule::srNotDefault;
        return *this;
    }
    // No declared default: an override's way to have every value written.
    TPropBuilder& NoDefault()
    {
        FInfo.Default.reset();
        if (FInfo.Stored == TStoredRule::srNotDefault) FInfo.Stored = TStoredRule::srAlways;
        return *this;
    }
    TPropBuilder& NotStored()
    {
        FInfo.Stored = TStoredRule::srNever;
        return *this;
    }
    TPropBuilder& StoredWhen(std::function<bool(const T&)> APredicate)
    {
        FInfo.Stored = TStoredRule::srPredicate;
        FInfo.StoredPredicate = [p = std::move(APredicate)](TObject& AObject) {
            return p(static_cast<const T&>(dynamic_cast<T&>(AObject)));
        };
        return *this;
    }
    TPropBuilder& Class(const TClassInfo* AClass)
    {
        FInfo.SetObjectClass(AClass);
        return *this;
    }

private:
    TPropInfo& FInfo;
};

template <class T>
class TClassBuilder {
public:
    TClassBuilder(TClassRegistry& ARegistry, TClassInfo& AInfo) : FRegistry(ARegistry), FInfo(AInfo) {}

    const TClassInfo& Info() const { return FInfo; }

    // A property read through AGet and written through ASet (a member
    // function taking the value; one returning bool refuses with false).
    // Enumerations and sets name their TEnumInfo. Declaring a property a
    // base class has already published overrides it for this class and the
    // classes below it (same kind and table; the base keeps its own entry).
    template <class G, class S>
    auto Property(WideStringView AName, G AGet, S ASet, const TEnumInfo* AEnum = nullptr)
    {
        using V = class_registry_detail::GetterValue<T, G>;
        TPropInfo& p = NewProperty<V>(AName, AGet, AEnum);
        p.Setter = [ASet, AEnum](TObject& AObject, const TPropValue& AValue) {
            V v{};
            const TSetPropResult r = class_registry_detail::Traits<V>::From(AValue, AEnum, v);
            if (r != TSetPropResult::spSet) return r;
            T& self = dynamic_cast<T&>(AObject);
            if constexpr (std::is_same_v<decltype((self.*ASet)(v)), bool>) {
                return (self.*ASet)(v) ? TSetPropResult::spSet : TSetPropResult::spRefused;
            } else {
                (self.*ASet)(v);
                return TSetPropResult::spSet;
            }
        };
        return TPropBuilder<T, V>(p);
    }
    template <class G, class S>
    auto Property(WideStringView AName, G AGet, S ASet, const TEnumInfo& AEnum)
    {
        return Property(AName, AGet, ASet, &AEnum);
    }

    // A property that can be read but not set.
    template <class G>
    auto ReadOnlyProperty(WideStringView AName, G AGet, const TEnumInfo* AEnum = nullptr)
    {
        using V = class_registry_detail::GetterValue<T, G>;
        TPropInfo& p = NewProperty<V>(AName, AGet, AEnum);
        p.ReadOnly = true;
        p.Setter = [](TObject&, const TPropValue&) { return TSetPropResult::spReadOnly; };
        return TPropBuilder<T, V>(p);
    }

    // Overrides an inherited property for this class and the classes below
    // it, keeping its getter, setter and place: the builder then gives the
    // class's own default or stored rule. V is the property's value type.
    //     c.Override<bool>(u"HitTest").Default(false);
    template <class V>
    TPropBuilder<T, V> Override(WideStringView AName)
    {
        const TPropInfo* inherited = FInfo.Parent() ? FInfo.Parent()->FindProperty(AName) : nullptr;
        FW_ASSERT(inherited != nullptr); // only an inherited property can be overridden
        FW_ASSERT(inherited->Kind == class_registry_detail::Traits<V>::Kind);
        auto p = std::make_unique<TPropInfo>(*inherited);
        p->Overrides = nullptr;
        return TPropBuilder<T, V>(AddProperty(std::move(p)));
    }

    // An owned sub-object (brush, font, collection) streamed as its own
    // properties under dotted names ("Fill.Color"). With ASet (a member
    // taking the object, which copies it into the owned one), the
    // sub-object itself can also be set by name or path ("Fill").
    template <class G>
    auto SubObject(WideStringView AName, G AGet)
    {
        auto b = ReadOnlyProperty(AName, AGet);
        FInfo.FProperties.back()->SubObject = true;
        return b;
    }
    template <class G, class S>
    auto SubObject(WideStringView AName, G AGet, S ASet)
    {
        auto b = Property(AName, AGet, ASet);
        TPropInfo& p = *FInfo.FProperties.back();
        p.SubObject = true;
        // The owned object stays: there is nothing to copy from nil.
        p.Setter = [copy = std::move(p.Setter)](TObject& AObject, const TPropValue& AValue) {
            auto object = std::get_if<TObject*>(&AValue);
            if (std::holds_alternative<std::monostate>(AValue) || (object && !*object)) return TSetPropResult::spRefused;
            return copy(AObject, AValue);
        };
        return b;
    }

    // An event bound straight to its field.
    template <class... Args>
    void Event(WideStringView AName, TEvent<Args...> T::*AField)
    {
        AddEvent<Args...>(AName, AField, [AField](T& ASelf, TEvent<Args...> AEvent) {
            ASelf.*AField = std::move(AEvent);
        });
    }
    // An event whose class reacts to a new handler (a timer starts): every
    // binding, from streams included, goes through ASet.
    template <class... Args, class S>
    void Event(WideStringView AName, TEvent<Args...> T::*AField, S ASet)
    {
        AddEvent<Args...>(AName, AField, [ASet](T& ASelf, TEvent<Args...> AEvent) {
            (ASelf.*ASet)(std::move(AEvent));
        });
    }

    // A published method that events of the same signature can be bound to
    // by name (the handlers form streams name). The method may be declared
    // by a base class of T (a virtual one then runs T's override).
    template <class C, class... Args>
    void Method(WideStringView AName, void (C::*AMethod)(Args...))
    {
        static_assert(std::is_base_of_v<C, T>, "a method of the class or of a base");
        auto m = std::make_unique<TMethodInfo>();
        m->Name = WideString(AName);
        m->Signature = typeid(void(Args...));
        m->Bind = [AMethod](TObject* AData) -> std::any {
            T* self = dynamic_cast<T*>(AData);
            if (!self) return {};
            return std::function<void(Args...)>([self, AMethod](Args... AArgs) { (self->*AMethod)(AArgs...); });
        };
        FW_ASSERT(!FInfo.FindMethod(AName));
        FInfo.FMethods.push_back(std::move(m));
    }

    // A published field the form stream binds to the component of its name;
    // it may be declared by a base class of T.
    template <class C, class F>
    void Field(WideStringView AName, F* C::*AField)
    {
        static_assert(std::is_base_of_v<TComponent, F>, "published fields hold components");
        static_assert(std::is_base_of_v<C, T>, "a field of the class or of a base");
        auto f = std::make_unique<TFieldInfo>();
        f->Name = WideString(AName);
        f->FieldClass = FRegistry.template Find<F>();
        f->Set = [AField](TObject& AInstance, TComponent* AComponent) {
            F* value = AComponent ? dynamic_cast<F*>(AComponent) : nullptr;
            if (AComponent && !value) return false;
            dynamic_cast<T&>(AInstance).*AField = value;
            return true;
        };
        FW_ASSERT(!FInfo.FindField(AName));
        FInfo.FFields.push_back(std::move(f));
    }

private:
    template <class... Args, class F>
    void AddEvent(WideStringView AName, TEvent<Args...> T::*AField, F AAssign)
    {
        using TEv = TEvent<Args...>;
        auto p = std::make_unique<TPropInfo>();
        p->Name = WideString(AName);
        p->Kind = TPropKind::pkEvent;
        p->Getter = [AField](TObject& AObject) -> TPropValue {
            const TMethod& m = (dynamic_cast<T&>(AObject).*AField).Method();
            if (!m) return std::monostate();
            return m;
        };
        p->Setter = [AAssign](TObject& AObject, const TPropValue& AValue) {
            T& self = dynamic_cast<T&>(AObject);
            auto m = std::get_if<TMethod>(&AValue);
            if (!m && !std::holds_alternative<std::monostate>(AValue)) return TSetPropResult::spWrongKind;
            if (!m || !*m) {
                AAssign(self, TEv());
                return TSetPropResult::spSet;
            }
            if (m->Code->Signature != std::type_index(typeid(void(Args...)))) return TSetPropResult::spRefused;
            std::any handler = m->Code->Bind(m->Data);
            if (!handler.has_value()) return TSetPropResult::spRefused;
            TEv event;
            event.Bind(*m, std::any_cast<typename TEv::THandler>(handler));
            AAssign(self, std::move(event));
            return TSetPropResult::spSet;
        };
        AddProperty(std::move(p));
    }

    template <class V, class G>
    TPropInfo& NewProperty(WideStringView AName, G AGet, const TEnumInfo* AEnum)
    {
        using Tr = class_registry_detail::Traits<V>;
        auto p = std::make_unique<TPropInfo>();
        p->Name = WideString(AName);
        p->Kind = Tr::Kind;
        if constexpr (std::is_same_v<V, bool>) AEnum = &BooleanInfo();
        if constexpr (std::is_enum_v<V>) {
            FW_ASSERT(AEnum != nullptr); // every enumeration has its table
            p->EnumType = std::type_index(typeid(V));
        }
        if constexpr (class_registry_detail::IsSet<V>::value) {
            FW_ASSERT(AEnum != nullptr);
            p->EnumType = std::type_index(typeid(typename class_registry_detail::IsSet<V>::Element));
        }
        p->Enum = AEnum;
        if constexpr (std::is_pointer_v<V>) p->SetObjectType(FRegistry, typeid(std::remove_pointer_t<V>));
        p->Getter = [AGet, AEnum](TObject& AObject) -> TPropValue {
            return Tr::To((dynamic_cast<T&>(AObject).*AGet)(), AEnum);
        };
        return AddProperty(std::move(p));
    }

    TPropInfo& AddProperty(std::unique_ptr<TPropInfo> AProp)
    {
        // A class publishes a name once; a name its bases publish is an
        // override of theirs, of the same kind and table.
        FW_ASSERT(!FInfo.FindOwnProperty(AProp->Name));
        if (const TPropInfo* inherited = FInfo.Parent() ? FInfo.Parent()->FindProperty(AProp->Name) : nullptr) {
            FW_ASSERT(inherited->Kind == AProp->Kind);
            FW_ASSERT(inherited->Enum == AProp->Enum);
            FW_ASSERT(inherited->SubObject == AProp->SubObject);
            AProp->Name = inherited->Name;
            AProp->Overrides = inherited;
        }
        FInfo.FProperties.push_back(std::move(AProp));
        return *FInfo.FProperties.back();
    }

    TClassRegistry& FRegistry;
    TClassInfo& FInfo;
};

template <class T, class Base>
TClassBuilder<T> TClassRegistry::AddClass(WideStringView AName, WideStringView ACategory)
{
    static_assert(std::is_base_of_v<TObject, T>, "registered classes derive from TObject");
    const TClassInfo* parent = nullptr;
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>, "the base must be a base of the class");
        parent = Find<Base>();
        FW_ASSERT(parent != nullptr); // bases register first
    }
    TClassInfo& info = Add(AName, parent, ACategory, typeid(T));
    if constexpr (std::is_base_of_v<TComponent, T> && std::is_constructible_v<T, TComponent*>
                  && !std::is_abstract_v<T>) {
        info.FComponentFactory = [](TComponent* AOwner) -> TComponent* { return new T(AOwner); };
    }
    return TClassBuilder<T>(*this, info);
}

// ---------------------------------------------------------------- [SECTION] Access by name

// A property reached through a dotted path ("Fill.Gradient.Style"): the
// object that holds the last part and the entry. Animations resolve a path
// once and then set through it every frame.
struct TPropRef {
    TObject* Instance = nullptr;
    const TPropInfo* Prop = nullptr;
    explicit operator bool() const { return Instance && Prop; }
};

// Each part before the last must be a sub-object or object property holding
// an object; nullptr parts or unknown names give an empty reference.
TPropRef ResolvePropPath(TObject& AObject, WideStringView APath);
[[nodiscard]] TSetPropResult SetPropValue(TObject& AObject, WideStringView APath, const TPropValue& AValue);
// Throws nothing; std::nullopt when the path resolves to no property.
std::optional<TPropValue> GetPropValue(TObject& AObject, WideStringView APath);

// Registers the framework's own classes (TObject, TPersistent, TComponent,
// TCollection, TCollectionItem, the font and the graphics); the first of
// the start-up calls.
void RegisterFrameworkClasses(TClassRegistry& ARegistry);
