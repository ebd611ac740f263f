// registry_walk_test.cpp - every class the program registers, walked once:
// enumeration tables made for their enumeration, names unique across a
// class and its bases (overrides in place), declared defaults read back by
// fresh instances, references resolved, and writing each property's current
// value back leaves the streamed form unchanged. Then what the registry
// does for the units: a timer bound from a stream starts, and a class of a
// later unit answers the tree's questions itself.

#include "framework/filer.h"
#include "framework/form_text.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_listbox.h"
#include "gui/controls/zf_memo.h"
#include "gui/controls/zf_effects.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_objects.h"
#include "gui/controls/zf_textbox.h"
#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene.h"
#include "tests/gui/core/fake_scene.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/core/test_registry.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// A form that owns a timer and publishes the handler a stream binds to it.
class TTimerForm : public TComponent {
public:
    using TComponent::TComponent;
    void TimerTick(TObject*) { ++Ticks; }
    int Ticks = 0;
};

// Stands for the content of a scroll box and for the list inside a combo
// box: classes of later units that answer the tree's questions themselves.
class TFollowingContent : public TzfVisualObject {
public:
    using TzfVisualObject::TzfVisualObject;
    bool RealignsOnEveryChildSize() const override { return true; }
    void Realign() override
    {
        ++Realigns;
        TzfVisualObject::Realign();
    }
    int Realigns = 0;
};

// A shape the mouse passes through: it overrides HitTest's default.
class TPassiveShape : public TzfRectangle {
public:
    explicit TPassiveShape(TComponent* AOwner) : TzfRectangle(AOwner) { SetHitTest(false); }
};

class TInnerList : public TzfVisualObject {
public:
    using TzfVisualObject::TzfVisualObject;

protected:
    bool IsInnerPart() const override { return true; }
};

void RegisterAll()
{
    EnsureRegisteredOnce([](TClassRegistry& r) {
        RegisterZfAni(r);
        RegisterZfShapes(r);
        RegisterZfEffects(r);
        RegisterZfLayouts(r);
        RegisterZfControls(r);
        RegisterZfTextBox(r);
        RegisterZfListBox(r);
        RegisterZfMemo(r);
        auto form = r.AddClass<TTimerForm, TComponent>(u"TTimerForm");
        form.Method(u"TimerTick", &TTimerForm::TimerTick);
        auto passive = r.AddClass<TPassiveShape, TzfRectangle>(u"TPassiveShape", u"Shapes");
        passive.Property(u"HitTest", &TzfVisualObject::HitTest, &TzfVisualObject::SetHitTest).Default(false);
    });
}

std::vector<std::uint8_t> Written(TComponent& AComponent)
{
    TMemoryStream s;
    TWriter(s).WriteDescendent(AComponent);
    return s.Bytes();
}

} // namespace

TEST(RegistryWalk, EveryClassHasCheckedTablesAndUniqueNames)
{
    RegisterAll();
    int tables = 0;
    for (const auto& info : ClassRegistry().Classes()) {
        std::set<WideString> names;
        for (const TPropInfo* p : info->Properties()) {
            SCOPED_TRACE(WideToUtf8(info->Name() + u"." + p->Name));
            EXPECT_TRUE(names.insert(UpperCase(p->Name)).second) << "published twice";
            EXPECT_EQ(info->FindProperty(p->Name), p) << "found by name as walked";
            if (p->Kind == TPropKind::pkEnum || p->Kind == TPropKind::pkSet) {
                ASSERT_NE(p->Enum, nullptr) << "every enumeration has its table";
                ASSERT_GT(p->Enum->Count(), 0);
            }
            if (!p->Enum) continue;
            const TEnumInfo& e = *p->Enum;
            std::set<WideString> entries;
            for (int i = 0; i < e.Count(); ++i) {
                EXPECT_TRUE(entries.insert(UpperCase(e.Name(i))).second) << WideToUtf8(e.Name(i));
                EXPECT_EQ(e.OrdinalOfValue(e.Value(i)), i) << "values of a table are unique";
            }
            if (p->EnumType) {
                // Made from the enumerators of this very enumeration, which
                // streams write by ordinal: the values run 0, 1, 2, ...
                ASSERT_TRUE(e.EnumType().has_value()) << WideToUtf8(e.TypeName()) << " is copied by hand";
                EXPECT_TRUE(*e.EnumType() == *p->EnumType) << WideToUtf8(e.TypeName()) << " is another's table";
                for (int i = 0; i < e.Count(); ++i) EXPECT_EQ(e.Value(i), i) << WideToUtf8(e.Name(i));
                ++tables;
            }
        }
    }
    EXPECT_GE(tables, 15) << "the walk reached the tables";
}

TEST(RegistryWalk, FreshInstancesReadBackTheirDefaultsAndRewriteThemselvesUnchanged)
{
    RegisterAll();
    TUseTestClasses useTestClasses;
    int instances = 0;
    for (const auto& info : ClassRegistry().Classes()) {
        if (!info->IsComponent()) continue;
        SCOPED_TRACE(WideToUtf8(info->Name()));
        std::unique_ptr<TComponent> object(info->Create(nullptr));
        ASSERT_NE(object, nullptr);
        ++instances;
        const auto before = Written(*object);
        for (const TPropInfo* p : info->Properties()) {
            SCOPED_TRACE(WideToUtf8(p->Name));
            if (p->Kind == TPropKind::pkObject && !p->SubObject) {
                EXPECT_NE(p->ObjectClass(), nullptr) << "the class it refers to is registered";
            }
            if (p->Default) {
                EXPECT_TRUE(p->Get(*object) == *p->Default) << "the declared default is the fresh value";
            }
            if (p->ReadOnly || p->SubObject || p->Kind == TPropKind::pkObject || p->Kind == TPropKind::pkEvent)
                continue;
            EXPECT_EQ(p->Set(*object, p->Get(*object)), TSetPropResult::spSet);
        }
        EXPECT_EQ(Written(*object), before) << "writing the current values back changed the stream";
    }
    // The framework's, the scene's, the animations' and the shapes'.
    EXPECT_GE(instances, 20);
    for (const char16_t* name : {u"TzfScene", u"TzfRectangle", u"TzfControl", u"TzfTimer", u"TzfFloatAnimation"})
        EXPECT_NE(ClassRegistry().FindClass(name), nullptr) << WideToUtf8(name);
}

// A float set to 0 (or any value) comes back from every way an object is
// copied: the binary stream, its text form, and a clone. Every published
// float of every registered class, sub-objects' included, so a property
// added later cannot lose its 0 again.
TEST(RegistryWalk, EveryPublishedFloatSurvivesBinaryTextAndClone)
{
    RegisterAll();
    TUseTestClasses useTestClasses;
    auto readInto = [](const TClassInfo& AInfo, TMemoryStream& AStream) {
        std::unique_ptr<TComponent> copy(AInfo.Create(nullptr));
        AStream.SetPosition(0);
        TReader(AStream).ReadRootComponent(*copy);
        return copy;
    };
    int floats = 0;
    for (const auto& info : ClassRegistry().Classes()) {
        if (!info->IsComponent()) continue;
        // 0 is a writer's likeliest default to drop; -2.5 is no class's
        // fresh value.
        for (const double value : {0.0, -2.5}) {
            SCOPED_TRACE(WideToUtf8(info->Name()) + " with every float set to " + std::to_string(value));
            std::unique_ptr<TComponent> object(info->Create(nullptr));
            if (!object) continue;
            ForEachPublishedFloat(*object, [&](TPersistent& AHolder, const TPropInfo& AProp, const WideString&) {
                if (!AProp.ReadOnly) AProp.Set(AHolder, value);
            });
            // What the setters kept (some clamp or refuse) is what must survive.
            const auto expected = PublishedFloats(*object);
            floats += static_cast<int>(expected.size());

            TMemoryStream binary;
            TWriter(binary).WriteDescendent(*object);
            EXPECT_EQ(PublishedFloats(*readInto(*info, binary)), expected) << "binary";

            binary.SetPosition(0);
            TMemoryStream text, back;
            ObjectBinaryToText(binary, text);
            text.SetPosition(0);
            ObjectTextToBinary(text, back);
            EXPECT_EQ(PublishedFloats(*readInto(*info, back)), expected) << "text";

            if (auto zf = dynamic_cast<TzfObject*>(object.get())) {
                std::unique_ptr<TComponent> clone(zf->Clone(nullptr));
                EXPECT_EQ(PublishedFloats(*clone), expected) << "clone";
            }
        }
    }
    EXPECT_GE(floats, 500) << "the walk reached the floats";
}

TEST(RegistryWalk, OverriddenDefaultsHoldForTheirClassOnly)
{
    RegisterAll();
    const TClassInfo* visual = ClassRegistry().Find<TzfVisualObject>();
    const TClassInfo* shape = ClassRegistry().Find<TzfShape>();
    const TClassInfo* rectangle = ClassRegistry().Find<TzfRectangle>();
    // The shapes' stroke and brushes are the shape's own, published once.
    for (const char16_t* name : {u"Fill", u"Stroke", u"StrokeCap", u"StrokeDash", u"StrokeJoin", u"StrokeThickness"}) {
        SCOPED_TRACE(WideToUtf8(name));
        EXPECT_NE(shape->FindOwnProperty(name), nullptr);
        EXPECT_EQ(rectangle->FindOwnProperty(name), nullptr);
        EXPECT_EQ(rectangle->FindProperty(name), shape->FindOwnProperty(name));
    }
    EXPECT_EQ(visual->FindProperty(u"HitTest"), rectangle->FindProperty(u"HitTest"));

    // A class below re-declares HitTest with default false: its own entry,
    // in the base's place; the rectangle keeps true.
    const TClassInfo* passive = ClassRegistry().Find<TPassiveShape>();
    const TPropInfo* hitTest = passive->FindProperty(u"HitTest");
    EXPECT_EQ(hitTest->Overrides, visual->FindProperty(u"HitTest"));
    EXPECT_TRUE(*hitTest->Default == TPropValue(TEnumValue{0}));
    EXPECT_TRUE(*rectangle->FindProperty(u"HitTest")->Default == TPropValue(TEnumValue{1}));
    const auto order = passive->Properties();
    const auto base = rectangle->Properties();
    ASSERT_EQ(order.size(), base.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i]->Name, base[i]->Name);

    TUseTestClasses useTestClasses;
    TPassiveShape passiveShape(nullptr);
    TzfRectangle plain(nullptr);
    plain.SetHitTest(false);
    auto text = [](TzfObject& AObject) {
        TMemoryStream out;
        AObject.SaveToStream(out);
        return std::string(reinterpret_cast<const char*>(out.Memory()), static_cast<size_t>(out.Size()));
    };
    EXPECT_EQ(text(passiveShape).find("HitTest"), std::string::npos) << "false is this class's default";
    EXPECT_NE(text(plain).find("HitTest = False"), std::string::npos);
}

TEST(RegistryWalk, AStreamBindingOnTimerStartsTheTimer)
{
    RegisterAll();
    const std::string text = "object Form: TTimerForm\r\n"
                             "  object Timer: TzfTimer\r\n"
                             "    Interval = 250\r\n"
                             "    OnTimer = TimerTick\r\n"
                             "  end\r\n"
                             "end\r\n";
    TMemoryStream in, binary;
    in.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
    in.SetPosition(0);
    ObjectTextToBinary(in, binary);
    binary.SetPosition(0);
    TTimerForm form(nullptr);
    TReader(binary).ReadRootComponent(form);
    auto* timer = dynamic_cast<TzfTimer*>(form.FindComponent(u"Timer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->Running());
    timer->Timer();
    EXPECT_EQ(form.Ticks, 1);

    // Bound by name on a live timer, as an inspector or a trigger does.
    TzfTimer live(nullptr);
    ASSERT_FALSE(live.Running());
    ASSERT_EQ(SetPropValue(live, u"OnTimer", TMethod{&form, form.ClassInfo()->FindMethod(u"TimerTick")}),
              TSetPropResult::spSet);
    EXPECT_TRUE(live.Running());
    ASSERT_EQ(SetPropValue(live, u"OnTimer", std::monostate()), TSetPropResult::spSet);
    EXPECT_FALSE(live.Running());
}

TEST(RegistryWalk, LaterUnitsAnswerTheTreesQuestionsThemselves)
{
    RegisterAll();
    TUseTestClasses useTestClasses;
    TFakeSceneHost host;
    auto* root = new TzfVisualObject(&host);
    host.AddObject(root);
    auto* content = new TFollowingContent(&host);
    content->SetParent(root);
    auto* child = new TzfVisualObject(&host);
    child->SetParent(content);
    const int before = content->Realigns;
    child->SetWidth(child->Width() + 10);
    EXPECT_GT(content->Realigns, before) << "an unaligned child's new size realigns its scroll content";

    auto* list = new TInnerList(&host);
    list->SetParent(root);
    auto* item = new TzfVisualObject(&host);
    item->SetParent(list);
    EXPECT_EQ(item->GetParentComponent(), root) << "the list inside a combo box is looked through";
}
