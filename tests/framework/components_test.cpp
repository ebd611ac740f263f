// The component model and the published-property registry: ownership,
// names, free notification, property entries, access by dotted path, event
// binding, and the binary form stream of a plain component tree.
//
// [SECTION] Components
// [SECTION] Designing
// [SECTION] The registry
// [SECTION] Identifier maps and the text form
// [SECTION] Binary form stream

#include "framework/class_registry.h"
#include "framework/filer.h"
#include "framework/form_text.h"
#include "framework/ident_maps.h"
#include "tests/framework/form_text_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The ordinals 0 to 2 are also positions in the name list of ShadeNames() and bit numbers in a
// TSet<TShade>, so a new shade has to go into both lists at the same place.
enum class TShade : std::uint8_t { shLight, shDark, shDeep };

const TEnumInfo& ShadeNames()
{
    // A function-local static, so the Shade and Shades properties registered with it share one
    // name table, whose address holds until the program ends.
    static const TEnumInfo info(u"TShade", std::vector<WideString>{u"shLight", u"shDark", u"shDeep"});
    return info;
}

// A sub-object rather than a component: a gadget owns one, and its properties are reached by paths
// such as Pen.Width.
class TPen : public TPersistent {
public:
    void Assign(TPersistent* ASource) override
    {
        // A null source also fails the cast, so null and objects of another class both end in the
        // base's Assign and leave the two fields untouched.
        auto pen = dynamic_cast<TPen*>(ASource);
        if (!pen) return TPersistent::Assign(ASource);
        FWidth = pen->FWidth;
        FShade = pen->FShade;
    }
    float Width() const { return FWidth; }
    void SetWidth(float AValue) { FWidth = AValue; }
    TShade Shade() const { return FShade; }
    void SetShade(TShade AValue) { FShade = AValue; }

private:
    float FWidth = 1;
    TShade FShade = TShade::shLight;
};

class TStop : public TCollectionItem {
public:
    using TCollectionItem::TCollectionItem;
    std::int32_t Offset() const { return FOffset; }
    void SetOffset(std::int32_t AValue) { FOffset = AValue; }

private:
    std::int32_t FOffset = 0;
};

// The main subject of the tests, with a property for nearly each kind of value the registry
// handles. One class plays form, child, event source and handler, so a whole tree can be built
// from it alone.
class TGadget : public TComponent {
public:
    explicit TGadget(TComponent* AOwner) : TComponent(AOwner) {}

    std::int32_t Count() const { return FCount; }
    void SetCount(std::int32_t AValue) { FCount = AValue; }
    std::int64_t Big() const { return FBig; }
    void SetBig(std::int64_t AValue) { FBig = AValue; }
    double Ratio() const { return FRatio; }
    void SetRatio(double AValue) { FRatio = AValue; }
    const WideString& Caption() const { return FCaption; }
    void SetCaption(const WideString& AValue) { FCaption = AValue; }
    TShade Shade() const { return FShade; }
    void SetShade(TShade AValue) { FShade = AValue; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { FVisible = AValue; }
    TSet<TShade> Shades() const { return FShades; }
    void SetShades(TSet<TShade> AValue) { FShades = AValue; }
    // Refuses negative limits.
    std::int32_t Limit() const { return FLimit; }
    // The bool result is how a setter turns a value down: the registry reports false as spRefused.
    // The old limit stays, so -1 on a new gadget leaves 10.
    bool SetLimit(std::int32_t AValue)
    {
        if (AValue < 0) return false;
        FLimit = AValue;
        return true;
    }
    TPen* Pen() const { return FPen.get(); }
    // Copies the values and keeps the gadget's own pen, so pointers to that pen stay valid and the
    // caller still owns the one passed in.
    void SetPen(TPen* AValue) { FPen->Assign(AValue); }
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue) { FColor = AValue; }
    std::int32_t Cursor() const { return FCursor; }
    void SetCursor(std::int32_t AValue) { FCursor = AValue; }
    TCollection* Stops() const { return FStops.get(); }
    // A plain reference to another gadget, null at first. It implies no ownership, and in a stream
    // it may point at a component that is read later.
    TGadget* Buddy() const { return FBuddy; }
    void SetBuddy(TGadget* AValue) { FBuddy = AValue; }
    std::int32_t Readings() const { return FReadings; }

    // A public field, since the registration binds it directly. TTicker below shows the other way,
    // an event with a setter.
    TNotifyEvent OnPing;
    void Ping(TObject* ASender) { ++FPings; }
    // Takes an integer instead of a sender, which gives the event tests a published method whose
    // signature does not fit OnPing.
    void Pong(std::int32_t) {}
    int FPings = 0;
    // Says what is streamed as a child, not who frees it: lifetime belongs to the component owner.
    // Code that builds a tree by hand has to fill both relations.
    std::vector<TGadget*> FChildren;

    // Reports FChildren in order and ignores the root argument. An owned gadget that is missing
    // from the list is not reported.
    void GetChildren(const TGetChildProc& AProc, TComponent*) override
    {
        for (TGadget* c : FChildren) AProc(c);
    }
    // Adds the gadget to its parent's list while a stream is read, which is how a loaded form gets
    // its FChildren. The cast is unchecked, so the parent must be a TGadget.
    void SetParentComponent(TComponent* AValue) override { static_cast<TGadget*>(AValue)->FChildren.push_back(this); }
    void Loaded() override
    {
        TComponent::Loaded();
        // The counter is raised before it is stored, so the first gadget told gets 1 and the next
        // 2. That records the order in which a tree is told.
        FLoadedOrder = ++LoadCounter;
    }
    int FLoadedOrder = 0;
    // Shared by all gadgets, so a test that checks the order sets it back to 0 just before
    // loading.
    static inline int LoadCounter = 0;

private:
    std::int32_t FCount = 0;
    std::int64_t FBig = 0;
    double FRatio = 0;
    WideString FCaption;
    TShade FShade = TShade::shLight;
    bool FVisible = true;
    TSet<TShade> FShades;
    std::int32_t FLimit = 10;
    std::unique_ptr<TPen> FPen = std::make_unique<TPen>();
    // The factory decides the class of new items. Because it makes a TStop, the tests may cast the
    // results of Add() and Items() with static_cast.
    std::unique_ptr<TCollection> FStops =
        std::make_unique<TCollection>(this, [](TCollection* c) -> TCollectionItem* { return new TStop(c); });
    TGadget* FBuddy = nullptr;
    std::int32_t FReadings = 0;
    // The constant is declared further down, which is allowed because member initialisers are
    // compiled as if the class were complete.
    TColor FColor = SystemColorWindow;
    std::int32_t FCursor = crDefault;

public:
    // Used both as the initial colour and as the declared default in EnsureClasses(). The two must
    // agree, or a new gadget would not match its default.
    static constexpr TColor SystemColorWindow = static_cast<TColor>(0x80000005);
};

// Publishes TGadget's properties with other defaults and stored rules.
class TSpecialGadget : public TGadget {
public:
    // These three values must equal the defaults registered for the class. A value equal to its
    // default is left out of the stream, so a reader relies on the constructor to supply it: a
    // Count of 3 is not written and comes back as 3.
    explicit TSpecialGadget(TComponent* AOwner) : TGadget(AOwner)
    {
        SetVisible(false);
        SetCount(3);
        SetShade(TShade::shDeep);
    }
};

// A component that reacts to a new handler, as a timer starts.
class TTicker : public TComponent {
public:
    using TComponent::TComponent;
    void SetOnTick(TNotifyEvent AHandler)
    {
        OnTick = std::move(AHandler);
        // Tests the stored handler, not the parameter, which has just been moved from. An empty
        // handler therefore stops the ticker.
        Running = static_cast<bool>(OnTick);
    }
    TNotifyEvent OnTick;
    bool Running = false;
    void Beat(TObject*) { ++Beats; }
    int Beats = 0;
};

// Its property names a class that may register before or after it.
class TTarget : public TObject {};
class THolder : public TObject {
public:
    TTarget* Target() const { return FTarget; }
    void SetTarget(TTarget* AValue) { FTarget = AValue; }

private:
    TTarget* FTarget = nullptr;
};

// Keeps a log of the components it was told are going away, as their owner or through
// FreeNotification.
class TNotified : public TComponent {
public:
    using TComponent::TComponent;
    void Notification(TComponent* AComponent, TOperation AOperation) override
    {
        // Insertions are ignored. The logged pointers belong to components being destroyed, so
        // they may be compared but not followed.
        if (AOperation == TOperation::opRemove) Removed.push_back(AComponent);
    }
    std::vector<TComponent*> Removed;
};

// Each test that uses these classes calls this first, so tests can run alone or in any order. The
// flag makes later calls do nothing, as the registry is shared and a class is to be added once.
// Base classes go in before those derived from them.
void EnsureClasses()
{
    static bool done = false;
    if (done) return;
    done = true;
    TClassRegistry& r = ClassRegistry();
    RegisterFrameworkClasses(r);
    auto pen = r.AddClass<TPen, TPersistent>(u"TPen");
    // Width is a float, and Default() does not compile for floats. StoredUnlessDefault gives the
    // value to compare with when writing, without declaring a default.
    pen.Property(u"Width", &TPen::Width, &TPen::SetWidth).StoredUnlessDefault(1);
    pen.Property(u"Shade", &TPen::Shade, &TPen::SetShade, ShadeNames()).Default(TShade::shLight);
    auto stop = r.AddClass<TStop, TCollectionItem>(u"TStop");
    stop.Property(u"Offset", &TStop::Offset, &TStop::SetOffset);
    auto g = r.AddClass<TGadget, TComponent>(u"TGadget", u"Tests");
    g.Property(u"Count", &TGadget::Count, &TGadget::SetCount).Default(0);
    g.Property(u"Big", &TGadget::Big, &TGadget::SetBig);
    g.Property(u"Ratio", &TGadget::Ratio, &TGadget::SetRatio);
    g.Property(u"Caption", &TGadget::Caption, &TGadget::SetCaption);
    g.Property(u"Shade", &TGadget::Shade, &TGadget::SetShade, ShadeNames()).Default(TShade::shLight);
    g.Property(u"Visible", &TGadget::Visible, &TGadget::SetVisible).Default(true);
    // An empty set as default is not the same as no default: here an empty set is left out of the
    // stream, while TSpecialGadget, which drops the default, writes it as [].
    g.Property(u"Shades", &TGadget::Shades, &TGadget::SetShades, ShadeNames()).Default({});
    g.Property(u"Limit", &TGadget::Limit, &TGadget::SetLimit).Default(10);
    g.SubObject(u"Pen", &TGadget::Pen, &TGadget::SetPen);
    g.Property(u"Color", &TGadget::Color, &TGadget::SetColor, ColorIdents()).Default(TGadget::SystemColorWindow);
    g.Property(u"Cursor", &TGadget::Cursor, &TGadget::SetCursor, CursorIdents()).Default(crDefault);
    // Without a setter the collection cannot be replaced by name, which reports spReadOnly, though
    // its items can still be changed and streamed.
    g.SubObject(u"Stops", &TGadget::Stops);
    g.Property(u"Buddy", &TGadget::Buddy, &TGadget::SetBuddy);
    g.ReadOnlyProperty(u"Readings", &TGadget::Readings);
    g.Event(u"OnPing", &TGadget::OnPing);
    g.Method(u"Ping", &TGadget::Ping);
    g.Method(u"Pong", &TGadget::Pong);
    r.AddClass<TNotified, TComponent>(u"TNotified");
    // Re-declared with its own getter and setter, and overridden in place.
    auto special = r.AddClass<TSpecialGadget, TGadget>(u"TSpecialGadget");
    // Spelt in lower case on purpose, to show that the re-declaration matches the base property
    // ignoring case and keeps the base's spelling.
    special.Property(u"visible", &TGadget::Visible, &TGadget::SetVisible).Default(false);
    // Override needs no getter or setter, just the property's value type, and changes the rules
    // for this class while the base's entry stays as it was.
    special.Override<std::int32_t>(u"Count").Default(3);
    special.Override<TShade>(u"Shade").Default(TShade::shDeep);
    special.Override<WideString>(u"Caption").NotStored();
    special.Override<TSet<TShade>>(u"Shades").NoDefault();
    auto ticker = r.AddClass<TTicker, TComponent>(u"TTicker");
    ticker.Event(u"OnTick", &TTicker::OnTick, &TTicker::SetOnTick);
    ticker.Method(u"Beat", &TTicker::Beat);
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Components

TEST(Components, OwnersFreeWhatTheyOwnAndNamesAreUnique)
{
    EnsureClasses();
    // The owner is a TNotified too, so its log shows what an owner is told when one of its
    // components is freed.
    auto owner = std::make_unique<TNotified>(nullptr);
    auto* a = new TNotified(owner.get());
    auto* b = new TNotified(owner.get());
    EXPECT_EQ(owner->ComponentCount(), 2);
    a->SetName(u"Alpha");
    EXPECT_EQ(owner->FindComponent(u"ALPHA"), a);
    EXPECT_THROW(b->SetName(u"alpha"), EComponentError) << "names are unique ignoring case";
    // A name has to be an identifier: a leading digit is refused here and a space in the next
    // line.
    EXPECT_THROW(b->SetName(u"1st"), EComponentError);
    EXPECT_THROW(b->SetName(u"a b"), EComponentError);
    b->SetName(u"Beta_2");
    // Kept for comparing addresses after the delete; the object itself is not used again.
    const TComponent* freed = a;
    delete a;
    EXPECT_EQ(owner->ComponentCount(), 1) << "a freed component leaves its owner";
    ASSERT_EQ(owner->Removed.size(), 1u);
    EXPECT_EQ(owner->Removed[0], freed);
}

// An owner of many components sees them go in any order (a list freed
// from its first item, from its last, one in the middle) and keeps the
// others in their order of insertion, each found by index and by name.
TEST(Components, OwnedComponentsLeaveInAnyOrderAndTheRestKeepTheirOrder)
{
    EnsureClasses();
    auto owner = std::make_unique<TNotified>(nullptr);
    std::vector<TComponent*> expected;
    // The names run from C0 to C299, so a lookup that returned a neighbour after some removals
    // would show.
    for (int i = 0; i < 300; ++i) {
        expected.push_back(new TNotified(owner.get()));
        expected.back()->SetName(u"C" + IntToStr(i));
    }
    // Compares the owner with the expected list by count, index and name. A failed ASSERT leaves
    // this lambda but not the test, and the trace names the stage that failed.
    const auto check = [&](const char* AWhen) {
        SCOPED_TRACE(AWhen);
        ASSERT_EQ(owner->ComponentCount(), static_cast<int>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(owner->Components(static_cast<int>(i)), expected[i]) << i;
        for (TComponent* c : expected) ASSERT_EQ(owner->FindComponent(c->Name()), c);
    };
    // Deletes the component directly, without telling the owner, and then drops it from the
    // expected list so that both sides shrink alike.
    const auto free = [&](size_t AAt) {
        delete expected[AAt];
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(AAt));
    };
    for (int i = 0; i < 100; ++i) free(0);
    check("the first hundred freed first to last");
    for (int i = 0; i < 50; ++i) free(expected.size() - 1);
    check("fifty freed from the last");
    // The middle is worked out again on each pass because the list shrinks: the first pass takes
    // index 75 of 150, the last index 55 of 111.
    for (int i = 0; i < 40; ++i) free(expected.size() / 2);
    check("forty from the middle");
    expected.push_back(new TNotified(owner.get()));
    expected.back()->SetName(u"Late");
    check("one added after");
    const size_t left = expected.size();
    // The log already holds the 190 components freed above. Cleared, it counts just the 111 that
    // are left: 110 survivors and the late one.
    owner->Removed.clear();
    owner->DestroyComponents();
    EXPECT_EQ(owner->ComponentCount(), 0);
    EXPECT_EQ(owner->Removed.size(), left) << "every one left is freed and told once";
}

// Neither component owns the other here, so the notices can come from the FreeNotification link
// alone.
TEST(Components, FreeNotificationTellsBothSides)
{
    EnsureClasses();
    auto watcher = std::make_unique<TNotified>(nullptr);
    auto* watched = new TNotified(nullptr);
    watched->FreeNotification(watcher.get());
    watched->FreeNotification(watcher.get());
    delete watched;
    ASSERT_EQ(watcher->Removed.size(), 1u) << "told once, even when asked twice";
    EXPECT_EQ(watcher->Removed[0], watched);

    // The other side's link is dropped as well: freeing the watcher first
    // must not leave the watched one holding it.
    auto* w2 = new TNotified(nullptr);
    auto other = std::make_unique<TNotified>(nullptr);
    // The roles are swapped: w2 asks to hear about other, yet w2 goes first. The link works both
    // ways, so other is told as well.
    other->FreeNotification(w2);
    delete w2;
    EXPECT_EQ(other->Removed.size(), 1u);
    other.reset(); // would touch the freed w2 if the link stayed
}

// ---------------------------------------------------------------- [SECTION] Designing

// A component made inside a designed form is designed from its own
// constructor on, as a form designer's form makes its components.
class TDesignProbe : public TComponent {
public:
    // The member is set after the base constructor has run, so it shows whether TComponent took
    // the state from its owner by then. Being const, it keeps that answer when the state changes
    // later.
    explicit TDesignProbe(TComponent* AOwner) : TComponent(AOwner), DesigningAtConstruction(HasState(csDesigning)) {}
    const bool DesigningAtConstruction;
};

// Covers the three ways to become designed: being owned when the state is switched on, being made
// under a designed owner, and being inserted into one.
TEST(Components, DesigningPassesFromOwnersToWhatTheyOwn)
{
    EnsureClasses();
    auto form = std::make_unique<TComponent>(nullptr);
    auto* before = new TDesignProbe(form.get());
    EXPECT_FALSE(before->DesigningAtConstruction);
    auto* beforeChild = new TDesignProbe(before);
    form->SetDesigning(true);
    EXPECT_TRUE(before->HasState(csDesigning)) << "already owned components follow their owner";
    EXPECT_TRUE(beforeChild->HasState(csDesigning)) << "down the whole ownership tree";

    auto* made = new TDesignProbe(form.get());
    EXPECT_TRUE(made->DesigningAtConstruction) << "the derived constructor sees the state";
    auto* grandchild = new TDesignProbe(made);
    EXPECT_TRUE(grandchild->DesigningAtConstruction);

    // Released from the smart pointer because InsertComponent below makes the form its owner;
    // until then nothing would free it.
    auto* loose = std::make_unique<TDesignProbe>(nullptr).release();
    EXPECT_FALSE(loose->DesigningAtConstruction) << "nothing designs a component without an owner";
    form->InsertComponent(loose);
    EXPECT_TRUE(loose->HasState(csDesigning)) << "inserting into a designed owner designs it";

    // A second owner that is not designed, made while the form is, shows that the state comes from
    // the owner and is not global.
    auto plain = std::make_unique<TComponent>(nullptr);
    auto* runtime = new TDesignProbe(plain.get());
    EXPECT_FALSE(runtime->DesigningAtConstruction);
    // Switching off goes down the tree as well: grandchild is two levels below the form.
    form->SetDesigning(false);
    EXPECT_FALSE(grandchild->HasState(csDesigning));
}

// ---------------------------------------------------------------- [SECTION] The registry

TEST(Registry, ClassesWalkBaseFirstAndFindNamesIgnoringCase)
{
    EnsureClasses();
    const TClassInfo* g = ClassRegistry().FindClass(u"tgadget");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Name(), u"TGadget");
    EXPECT_EQ(g->Category(), u"Tests");
    EXPECT_TRUE(g->InheritsFrom(ClassRegistry().FindClass(u"TComponent")));
    // Base classes come first, so Name and Tag of TComponent stand before Count, the first
    // property TGadget registers.
    const auto props = g->Properties();
    ASSERT_GE(props.size(), 3u);
    EXPECT_EQ(props[0]->Name, u"Name");
    EXPECT_EQ(props[1]->Name, u"Tag");
    EXPECT_EQ(props[2]->Name, u"Count");
    EXPECT_EQ(g->FindProperty(u"CAPTION")->Kind, TPropKind::pkText);
    // A bool is published as an enumeration with two names, which is why the tests pass False and
    // True as TEnumValue 0 and 1.
    EXPECT_EQ(g->FindProperty(u"Visible")->Enum, &BooleanInfo());
    EXPECT_EQ(g->FindProperty(u"Buddy")->ObjectClass(), g);
    EXPECT_EQ(g->FindProperty(u"nothing"), nullptr);

    TGadget gadget(nullptr);
    EXPECT_EQ(gadget.ClassInfo(), g);
    // Created without an owner, so the caller has to free it.
    std::unique_ptr<TComponent> made(g->Create(nullptr));
    EXPECT_NE(dynamic_cast<TGadget*>(made.get()), nullptr);
}

// Guards the rule that streams depend on: a value equal to its default is not written, so a new
// object must already have it. If a constructor and a registration disagreed, a saved value would
// come back changed.
TEST(Registry, FreshInstancesReadBackEveryDeclaredDefault)
{
    EnsureClasses();
    for (const auto& info : ClassRegistry().Classes()) {
        // Classes such as TPen and TStop are not components, so they are passed over.
        if (!info->IsComponent()) continue;
        std::unique_ptr<TComponent> object(info->Create(nullptr));
        for (const TPropInfo* p : info->Properties()) {
            SCOPED_TRACE(WideToUtf8(info->Name() + u"." + p->Name));
            if (p->Enum) {
                EXPECT_GT(p->Enum->Count(), 0);
            }
            if (p->Default) {
                EXPECT_TRUE(p->Get(*object) == *p->Default);
            }
        }
    }
}

TEST(Registry, SettingByNameReportsWhatHappened)
{
    EnsureClasses();
    TGadget g(nullptr);
    // Set values are bit masks over the ordinals: 5 is bits 0 and 2, shLight and shDeep, while 8
    // is bit 3, which the three shades do not have. Enum value 3 is out of range for the same
    // reason.
    const struct {
        const char* name;
        const char16_t* path;
        TPropValue value;
        TSetPropResult want;
    } cases[] = {
        {"integer", u"Count", std::int32_t(5), TSetPropResult::spSet},
        {"int64 takes a 32-bit value", u"Big", std::int32_t(7), TSetPropResult::spSet},
        {"float takes an integer", u"Ratio", std::int32_t(2), TSetPropResult::spSet},
        {"text", u"caption", WideString(u"Hi"), TSetPropResult::spSet},
        {"enum", u"Shade", TEnumValue{2}, TSetPropResult::spSet},
        {"enum out of range", u"Shade", TEnumValue{3}, TSetPropResult::spRefused},
        {"set", u"Shades", TSetValue{5}, TSetPropResult::spSet},
        {"set with a bit beyond the enumeration", u"Shades", TSetValue{8}, TSetPropResult::spRefused},
        {"wrong kind", u"Count", WideString(u"5"), TSetPropResult::spWrongKind},
        {"setter refuses", u"Limit", std::int32_t(-1), TSetPropResult::spRefused},
        {"read-only", u"Readings", std::int32_t(1), TSetPropResult::spReadOnly},
        {"unknown", u"Nope", std::int32_t(1), TSetPropResult::spNoSuchProperty},
        {"dotted into a sub-object", u"Pen.Width", 2.5, TSetPropResult::spSet},
        {"dotted enum", u"Pen.Shade", TEnumValue{1}, TSetPropResult::spSet},
        {"dotted unknown", u"Pen.Colour", 1.0, TSetPropResult::spNoSuchProperty},
        {"dotted through a nil object", u"Buddy.Count", std::int32_t(1), TSetPropResult::spNoSuchProperty},
        {"object of another class", u"Buddy", static_cast<TObject*>(g.Pen()), TSetPropResult::spRefused},
    };
    // The rows work on one gadget in order, so the checks below see their combined effect. They
    // also show that a refused row changes nothing: Count keeps 5 after the text "5", and Limit
    // keeps 10 after -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetPropValue(g, c.path, c.value), c.want);
    }
    EXPECT_EQ(g.Count(), 5);
    EXPECT_EQ(g.Big(), 7);
    EXPECT_EQ(g.Ratio(), 2);
    EXPECT_EQ(g.Caption(), u"Hi");
    EXPECT_EQ(g.Shade(), TShade::shDeep);
    EXPECT_EQ(g.Shades(), (TSet<TShade>{TShade::shLight, TShade::shDeep}));
    EXPECT_EQ(g.Limit(), 10);
    EXPECT_EQ(g.Pen()->Width(), 2.5f);
    EXPECT_EQ(g.Pen()->Shade(), TShade::shDark);
    // The width is a float and the result a double. They compare equal because 2.5 is exact in
    // both.
    EXPECT_TRUE(*GetPropValue(g, u"pen.width") == TPropValue(2.5));

    // A path resolved once keeps working without lookups.
    const TPropRef ref = ResolvePropPath(g, u"Pen.Width");
    ASSERT_TRUE(ref);
    // The reference holds the pen and its property entry. It stays good because the gadget keeps
    // the same pen for life. The last pass sets 2, the value checked next.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ref.Prop->Set(*ref.Instance, double(i)), TSetPropResult::spSet);
    EXPECT_EQ(g.Pen()->Width(), 2);
}

TEST(Registry, EventsBindToPublishedMethodsOfAMatchingSignature)
{
    EnsureClasses();
    // The form has the method and the button has the event, so a ping of the button must be
    // counted on the form.
    TGadget form(nullptr), button(nullptr);
    const TClassInfo* info = form.ClassInfo();
    // A bound method is a pair of object and published entry, and both halves are checked against
    // the event when it is set.
    const TMethod ping{&form, info->FindMethod(u"ping")};
    ASSERT_TRUE(ping);
    EXPECT_EQ(SetPropValue(button, u"OnPing", ping), TSetPropResult::spSet);
    button.OnPing(&button);
    EXPECT_EQ(form.FPings, 1);
    EXPECT_TRUE(*GetPropValue(button, u"OnPing") == TPropValue(ping));

    const TMethod pong{&form, info->FindMethod(u"Pong")};
    EXPECT_EQ(SetPropValue(button, u"OnPing", pong), TSetPropResult::spRefused) << "another signature";
    TNotified stranger(nullptr);
    // The signature fits, but the entry belongs to TGadget and the object is a TNotified, so
    // calling it would run a method on the wrong class.
    EXPECT_EQ(SetPropValue(button, u"OnPing", TMethod{&stranger, ping.Code}), TSetPropResult::spRefused)
        << "a method of another class";
    // An empty value clears the event, just as reading an event without a published handler gives
    // an empty value.
    EXPECT_EQ(SetPropValue(button, u"OnPing", std::monostate()), TSetPropResult::spSet);
    EXPECT_FALSE(button.OnPing);

    button.OnPing = TNotifyEvent([&](TObject*) { form.FPings += 10; });
    button.OnPing(&button);
    // 1 from the bound Ping and 10 from the lambda. Had the old handler still been attached, this
    // would be 12.
    EXPECT_EQ(form.FPings, 11);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(*GetPropValue(button, u"OnPing")))
        << "a handler set in code is not a published method";
}


TEST(Registry, AnOverrideGivesTheClassItsOwnDefaultAndLeavesTheBaseAlone)
{
    EnsureClasses();
    const TClassInfo* base = ClassRegistry().Find<TGadget>();
    const TClassInfo* special = ClassRegistry().Find<TSpecialGadget>();
    ASSERT_NE(special, nullptr);

    // The same names in the same places, the class's own entries in them.
    const auto baseProps = base->Properties();
    const auto props = special->Properties();
    // An override takes the place of the inherited entry instead of adding one, so the count and
    // the order do not change.
    ASSERT_EQ(props.size(), baseProps.size());
    for (size_t i = 0; i < props.size(); ++i) EXPECT_EQ(props[i]->Name, baseProps[i]->Name) << i;
    EXPECT_EQ(special->FindProperty(u"Visible")->Name, u"Visible") << "the base's spelling is kept";
    EXPECT_EQ(special->FindProperty(u"Visible")->Overrides, base->FindProperty(u"Visible"));
    EXPECT_TRUE(*special->FindProperty(u"Visible")->Default == TPropValue(TEnumValue{0}));
    EXPECT_TRUE(*base->FindProperty(u"Visible")->Default == TPropValue(TEnumValue{1}));
    EXPECT_TRUE(*special->FindProperty(u"Count")->Default == TPropValue(std::int32_t(3)));
    EXPECT_TRUE(*base->FindProperty(u"Count")->Default == TPropValue(std::int32_t(0)));

    // Streams follow each class's rules: the special gadget's defaults are
    // not written, the base's values are, and the caption never is.
    TSpecialGadget g(nullptr);
    // Set to a non-empty text so that its absence below can come only from NotStored.
    g.SetCaption(u"not stored here");
    EXPECT_EQ(TextOf(g), "object TSpecialGadget\r\n  Shades = []\r\n  Stops = <>\r\nend\r\n")
        << "an empty set is written once it has no default";
    // True and 0 are the base's defaults but not this class's, so both must now be written.
    // Comparing with the base's entries would lose them.
    ASSERT_EQ(SetPropValue(g, u"Visible", TEnumValue{1}), TSetPropResult::spSet);
    g.SetCount(0);
    const std::string written = TextOf(g);
    EXPECT_NE(written.find("Count = 0\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Visible = True\r\n"), std::string::npos) << written;
}

// TTicker does work in its setter, so Running shows whether a binding went through the setter or
// straight into the field.
TEST(Registry, EventsBindThroughTheClassSetterFromCodeAndFromStreams)
{
    EnsureClasses();
    TGadget form(nullptr);
    const TMethod ping{&form, form.ClassInfo()->FindMethod(u"Ping")};
    TTicker ticker(nullptr);
    ASSERT_EQ(SetPropValue(ticker, u"OnTick", ping), TSetPropResult::spSet);
    EXPECT_TRUE(ticker.Running) << "the setter saw the handler";
    ticker.OnTick(&ticker);
    EXPECT_EQ(form.FPings, 1);
    ASSERT_EQ(SetPropValue(ticker, u"OnTick", std::monostate()), TSetPropResult::spSet);
    EXPECT_FALSE(ticker.Running) << "and its removal";

    // A stream binding a handler (the root's own published method) goes
    // through the setter too.
    TTicker source(nullptr);
    // The ticker is root and handler in one, since a handler in a stream is looked up among the
    // published methods of the root. After loading, the event must call Beat of the loaded ticker,
    // not of this one.
    ASSERT_EQ(SetPropValue(source, u"OnTick", TMethod{&source, source.ClassInfo()->FindMethod(u"Beat")}),
              TSetPropResult::spSet);
    TMemoryStream s;
    TWriter(s).WriteDescendent(source);
    TTicker loaded(nullptr);
    // Writing leaves the position at the end, so the stream is wound back before it is read.
    s.SetPosition(0);
    TReader(s).ReadRootComponent(loaded);
    EXPECT_TRUE(loaded.Running);
    loaded.OnTick(&loaded);
    EXPECT_EQ(loaded.Beats, 1);
}

TEST(Registry, ObjectClassesResolveWhateverTheRegistrationOrder)
{
    // The holder registers before the class its property names.
    TClassRegistry registry;
    // A registry of its own keeps the order of registration under the test's control, which the
    // shared one, already filled, could not do.
    registry.AddClass<TObject>(u"TObject");
    auto holder = registry.AddClass<THolder, TObject>(u"THolder");
    holder.Property(u"Target", &THolder::Target, &THolder::SetTarget);
    const TPropInfo* target = holder.Info().FindProperty(u"Target");
    EXPECT_EQ(target->ObjectClass(), nullptr) << "not registered yet";
    registry.AddClass<TTarget, TObject>(u"TTarget");
    // The same entry that gave null before now finds the class, so the class is looked up when
    // asked for and not fixed when the property is registered.
    EXPECT_EQ(target->ObjectClass(), registry.FindClass(u"ttarget"));

    // And after it, as before.
    TClassRegistry other;
    other.AddClass<TObject>(u"TObject");
    other.AddClass<TTarget, TObject>(u"TTarget");
    auto holder2 = other.AddClass<THolder, TObject>(u"THolder");
    holder2.Property(u"Target", &THolder::Target, &THolder::SetTarget);
    EXPECT_EQ(holder2.Info().FindProperty(u"Target")->ObjectClass(), other.FindClass(u"TTarget"));
}

TEST(Registry, SubObjectsAreSetByNameAndPath)
{
    EnsureClasses();
    TGadget g(nullptr);
    // A local pen with a shorter life than the gadget's use of it would allow sharing, so the
    // values have to be copied.
    TPen pen;
    pen.SetWidth(4);
    pen.SetShade(TShade::shDark);
    EXPECT_EQ(SetPropValue(g, u"Pen", static_cast<TObject*>(&pen)), TSetPropResult::spSet);
    EXPECT_EQ(g.Pen()->Width(), 4) << "copied into the owned pen";
    EXPECT_EQ(g.Pen()->Shade(), TShade::shDark);
    EXPECT_NE(g.Pen(), &pen);
    EXPECT_EQ(SetPropValue(g, u"Pen", static_cast<TObject*>(nullptr)), TSetPropResult::spRefused)
        << "the owned pen stays";
    // A gadget is an object but not a pen, so its class is checked before the setter may use it.
    EXPECT_EQ(SetPropValue(g, u"Pen", static_cast<TObject*>(&g)), TSetPropResult::spRefused);
    // Refused even for the collection the gadget already has: the missing setter decides, not the
    // value.
    EXPECT_EQ(SetPropValue(g, u"Stops", static_cast<TObject*>(g.Stops())), TSetPropResult::spReadOnly)
        << "a sub-object without a setter";
}

// ---------------------------------------------------------------- [SECTION] Identifier maps and the text form


TEST(FormText, CursorsAndColoursAreWrittenAndReadByName)
{
    EnsureClasses();
    TGadget g(nullptr);
    g.SetCursor(crHandPoint);
    g.SetColor(static_cast<TColor>(0x8000000F));
    const std::string text = TextOf(g);
    EXPECT_NE(text.find("  Color = clBtnFace\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Cursor = crHandPoint\r\n"), std::string::npos) << text;

    // Colours keep red in the lowest byte, so clRed is 0x0000FF. The number 1193046 is 0x123456 in
    // decimal.
    const struct {
        const char* name;
        const char* line;
        TColor color;
        std::int32_t cursor;
    } cases[] = {
        {"names", "  Color = clRed\r\n  Cursor = crIBeam\r\n", 0x0000FF, crIBeam},
        {"names in another case", "  Color = CLSKYBLUE\r\n  Cursor = crsizeall\r\n", 0xF0CAA6, crSizeAll},
        {"numbers without a name", "  Color = 1193046\r\n  Cursor = 7\r\n", 0x123456, 7},
        {"system colour and marker", "  Color = clNone\r\n  Cursor = crDefault\r\n", clNone, crDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new gadget for each row, so that no colour or cursor is left over from the row before.
        TGadget read(nullptr);
        LoadText(read, std::string("object X: TGadget\r\n") + c.line + "end\r\n");
        EXPECT_EQ(read.Color(), c.color);
        EXPECT_EQ(read.Cursor(), c.cursor);
    }
    // A value without a name is written as its number and reads back.
    g.SetCursor(7);
    g.SetColor(0x123456);
    const std::string plain = TextOf(g);
    EXPECT_NE(plain.find("  Color = 1193046\r\n"), std::string::npos) << plain;
    EXPECT_NE(plain.find("  Cursor = 7\r\n"), std::string::npos) << plain;
    TGadget unknown(nullptr);
    // An unknown name is an error and is not replaced by a default, unlike an unknown number,
    // which is kept as it is.
    EXPECT_THROW(LoadText(unknown, "object X: TGadget\r\n  Cursor = crPointy\r\nend\r\n"), EReadError);

    // The maps give each name and each value once.
    for (const TEnumInfo* map : {&CursorIdents(), &ColorIdents()}) {
        // Goes from index to name and back, and from index to value and back. If two entries
        // shared a name or a value, the lookup would return the same index for both, and one of
        // them would fail.
        for (int i = 0; i < map->Count(); ++i) {
            EXPECT_EQ(map->OrdinalOf(map->Name(i)), i) << WideToUtf8(map->Name(i));
            EXPECT_EQ(map->OrdinalOfValue(map->Value(i)), i) << WideToUtf8(map->Name(i));
        }
    }
}

// The expected texts fit 16 significant digits, then zeros up to the 18th decimal. The single
// nearest 0.3 is 0.30000001192092895..., which rounds to 0.3000000119209290 and gains two zeros. A
// whole part of 17 digits no longer fits and switches to scientific form.
TEST(FormText, FloatsAreFixedPointWithEighteenDecimals)
{
    EnsureClasses();
    const struct {
        const char* name;
        double value;
        const char* text;
    } cases[] = {
        {"whole", 50, "50.000000000000000000"},
        {"single nearest 0.3", double(0.3f), "0.300000011920929000"},
        {"negative", -2.5, "-2.500000000000000000"},
        {"a thousandth as a single", double(0.001f), "0.001000000047497451"},
        {"small", 0.0001, "0.000100000000000000"},
        {"small single, cut at the 18th decimal", double(1e-5f), "0.000009999999747379"},
        {"below the last decimal", 1e-20, "0.000000000000000000"},
        {"sixteen digits before the point", 1234567890123456.0, "1234567890123456.000000000000000000"},
        {"seventeen: scientific", 12345678901234567.0, "1.234567890123457E+16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGadget g(nullptr);
        g.SetRatio(c.value);
        const std::string text = TextOf(g);
        // The search includes the line end, so extra digits after the expected ones would fail
        // too.
        EXPECT_NE(text.find(std::string("  Ratio = ") + c.text + "\r\n"), std::string::npos) << text;
    }
}

// ---------------------------------------------------------------- [SECTION] Binary form stream

static std::vector<std::uint8_t> Save(TComponent& ARoot)
{
    TMemoryStream s;
    TWriter w(s);
    w.WriteDescendent(ARoot);
    return s.Bytes();
}

// A reader is tied to its stream when it is made, so a caller passes hooks in on another reader,
// from which they are copied. The root must exist already; its properties are filled in place.
static void Load(TComponent& ARoot, const std::vector<std::uint8_t>& ABytes, TReader* AConfig = nullptr)
{
    TMemoryStream s;
    // An empty vector may have a null data pointer, so nothing is written for it and the reader
    // meets an empty stream.
    if (!ABytes.empty()) s.WriteBuffer(ABytes.data(), static_cast<std::int64_t>(ABytes.size()));
    s.SetPosition(0);
    TReader r(s);
    if (AConfig) {
        r.OnError = AConfig->OnError;
        r.OnSetName = AConfig->OnSetName;
    }
    r.ReadRootComponent(ARoot);
}

TEST(FormStream, PlainComponentsRoundTripWithEveryValueKind)
{
    EnsureClasses();
    TGadget root(nullptr);
    root.SetName(u"Form");
    // Too large for one byte and negative, so both the width and the sign of the stored integer
    // are tested; the next value needs more than 32 bits.
    root.SetCount(-300);
    root.SetBig(std::int64_t(1) << 40);
    root.SetRatio(0.25);
    root.SetCaption(u"Zażółć");
    root.SetShade(TShade::shDark);
    root.SetVisible(false);
    root.SetShades({TShade::shDark, TShade::shDeep});
    root.Pen()->SetWidth(3);
    static_cast<TStop*>(root.Stops()->Add())->SetOffset(7);
    static_cast<TStop*>(root.Stops()->Add())->SetOffset(-2);
    auto* child = new TGadget(&root);
    child->SetName(u"Child");
    // Points back at the root, so the stream has to carry a reference by name instead of a copy of
    // the object.
    child->SetBuddy(&root);
    child->SetTag(5);
    ASSERT_EQ(SetPropValue(*child, u"OnPing", TMethod{&root, root.ClassInfo()->FindMethod(u"Ping")}),
              TSetPropResult::spSet);
    // Ownership alone does not make the child part of the output: it has to be in the list that
    // GetChildren reports.
    root.FChildren.push_back(child);
    const auto bytes = Save(root);

    TGadget copy(nullptr);
    // The gadgets share the counter, so it starts again here for the root to get 1 and its child
    // 2.
    TGadget::LoadCounter = 0;
    Load(copy, bytes);
    EXPECT_EQ(copy.Name(), u"Form");
    EXPECT_EQ(copy.Count(), -300);
    EXPECT_EQ(copy.Big(), std::int64_t(1) << 40);
    EXPECT_EQ(copy.Ratio(), 0.25);
    EXPECT_EQ(copy.Caption(), u"Zażółć");
    EXPECT_EQ(copy.Shade(), TShade::shDark);
    EXPECT_FALSE(copy.Visible());
    EXPECT_EQ(copy.Shades(), (TSet<TShade>{TShade::shDark, TShade::shDeep}));
    EXPECT_EQ(copy.Pen()->Width(), 3);
    ASSERT_EQ(copy.Stops()->Count(), 2);
    EXPECT_EQ(static_cast<TStop*>(copy.Stops()->Items(1))->Offset(), -2);
    ASSERT_EQ(copy.FChildren.size(), 1u);
    TGadget* c = copy.FChildren[0];
    EXPECT_EQ(c->Owner(), &copy);
    EXPECT_EQ(c->Name(), u"Child");
    EXPECT_EQ(c->Tag(), 5);
    EXPECT_EQ(c->Buddy(), &copy) << "a reference resolves after the whole stream";
    // The handler was saved from the first root but must be bound to the copy, so the copy's count
    // goes up.
    c->OnPing(c);
    EXPECT_EQ(copy.FPings, 1) << "the handler is the root's published method";
    EXPECT_EQ(copy.FLoadedOrder, 1) << "Loaded: root first";
    EXPECT_EQ(c->FLoadedOrder, 2);
    EXPECT_FALSE(copy.HasState(csLoading));
    // Saving the copy again also covers what the single checks leave out, such as the order of
    // properties and the first stop's offset.
    EXPECT_EQ(Save(copy), bytes) << "written again, byte for byte";
}

// Big and Ratio declare no default, yet their zeros are missing from the expected bytes as well,
// so leaving a value out does not take a declared default.
TEST(FormStream, DefaultsAreNotWritten)
{
    EnsureClasses();
    TGadget root(nullptr);
    const auto bytes = Save(root);
    // Signature, class name, empty name, the collection (written even when
    // empty, as an empty list), end of properties, no children.
    const std::vector<std::uint8_t> want = {'T', 'P', 'F', '0', 7,   'T', 'G', 'a', 'd', 'g', 'e', 't',
                                            0,   5,   'S', 't', 'o', 'p', 's', 14,  0,   0,   0};
    EXPECT_EQ(bytes, want);
}

// The stream is damaged in the name of one property, while its value stays well formed. One reader
// has no error hook and must throw; the other has a hook and must go on.
TEST(FormStream, ABadPropertyIsSkippedWhenTheHookHandlesIt)
{
    EnsureClasses();
    TGadget root(nullptr);
    root.SetCount(4);
    root.SetCaption(u"kept");
    auto bytes = Save(root);
    // Turn "Count"'s name into an unknown one of the same length.
    for (size_t i = 0; i + 5 <= bytes.size(); ++i)
        if (std::string(bytes.begin() + i, bytes.begin() + i + 5) == "Count") bytes[i] = 'X';

    TGadget strict(nullptr);
    EXPECT_THROW(Load(strict, bytes), EReadError);
    EXPECT_FALSE(strict.HasState(csLoading)) << "a failed read leaves nothing half-loading";

    TGadget lenient(nullptr);
    TMemoryStream unused;
    // Carries the hook for Load() and reads nothing itself, so its stream may stay empty.
    TReader config(unused);
    std::vector<WideString> messages;
    config.OnError = [&](TReader&, const WideString& AMessage, bool& AHandled) {
        messages.push_back(AMessage);
        // Setting the flag tells the reader to carry on; the first gadget, without a hook, got an
        // exception for the same bytes.
        AHandled = true;
    };
    Load(lenient, bytes, &config);
    // Caption is registered after Count and so follows it in the stream. Reading it correctly
    // shows that the unknown property's value was skipped in full.
    EXPECT_EQ(lenient.Caption(), u"kept");
    EXPECT_EQ(lenient.Count(), 0);
    EXPECT_EQ(messages, std::vector<WideString>{u"Property Xount does not exist"});
}

// The 80-bit format has a longer significand and a wider exponent than a double, so the way there
// and back loses nothing and the test can ask for exact equality.
TEST(FormStream, ExtendedFloatsConvertExactly)
{
    // Besides ordinary values, the list has 0.1, which has no exact binary form, and the largest
    // and the smallest positive single.
    for (double v : {0.0, 1.0, -1.0, 0.1, 50.0, 1e-300, 1e300, 3.4028234663852886e38, 1.401298464324817e-45}) {
        std::uint8_t b[10];
        DoubleToExtended(v, b);
        EXPECT_EQ(ExtendedToDouble(b), v) << v;
    }
    // 50 as an 80-bit extended: significand 0xC8 << 56, exponent 16383 + 5.
    std::uint8_t b[10];
    // 50 is 1.5625 times 2 to the 5th. The leading byte 0xC8 is 200, or 1.5625 times 128, and the
    // exponent 16388 is 0x4004, stored low byte first as 04 40.
    DoubleToExtended(50, b);
    const std::uint8_t want[10] = {0, 0, 0, 0, 0, 0, 0, 0xC8, 0x04, 0x40};
    EXPECT_EQ(std::vector<std::uint8_t>(b, b + 10), std::vector<std::uint8_t>(want, want + 10));
}

// The hook says which names are in use. Main is taken, main_1 is taken in another case, so the
// next free number is 2. The source gadget is also called Main, but the hook does not report it,
// so it plays no part.
TEST(FormStream, AFormReadTakesANameNoOtherTopLevelComponentHas)
{
    EnsureClasses();
    TGadget source(nullptr);
    source.SetName(u"Main");
    const auto bytes = Save(source);

    TGadget running(nullptr), second(nullptr);
    running.SetName(u"Main");
    second.SetName(u"main_1");
    SetFindGlobalComponent([&](WideStringView AName) -> TComponent* {
        for (TComponent* c : {static_cast<TComponent*>(&running), static_cast<TComponent*>(&second)})
            if (SameText(c->Name(), AName)) return c;
        return nullptr;
    });
    TGadget loaded(nullptr);
    Load(loaded, bytes);
    // The hook refers to local gadgets and outlives this test unless it is removed, so a later
    // read would look at objects that are gone.
    SetFindGlobalComponent(nullptr);
    EXPECT_EQ(loaded.Name(), u"Main_2") << "Main and main_1 are taken";
}
