// The object tree: parents and children, the scene link, resource and
// binding lookup, stored flags, free notification, the unit's lists and the
// variant texts.

#include "framework/exceptions.h"
#include "tests/gui/core/test_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

TEST(ObjectTree, ReparentingMovesToTheEndAndRunsTheHookTwice)
{
    EnsureTestClasses();
    // Both parents are on the stack and free their children when they go, so the heap objects
    // below need no delete once they have a parent.
    TTestShape a(nullptr), b(nullptr);
    auto* x = new TTestShape(nullptr);
    auto* y = new TTestShape(nullptr);
    x->SetParent(&a);
    y->SetParent(&b);
    // Drops what the first SetParent logged, so only the move from one parent to the other is
    // counted.
    x->Log.clear();
    x->SetParent(&b);
    EXPECT_EQ(a.GetChildrenCount(), 0);
    ASSERT_EQ(b.GetChildrenCount(), 2);
    EXPECT_EQ(b.GetChild(1), x);
    EXPECT_EQ(x->GetIndex(), 1);
    EXPECT_EQ(x->Log, (std::vector<std::string>{"parent", "parent"})) << "AddObject and SetParent both call it";
    x->SetParent(&b);
    EXPECT_EQ(x->Log.size(), 2u) << "the same parent again changes nothing";
    // An index past either end gives null instead of an error.
    EXPECT_EQ(b.GetChild(2), nullptr);
    EXPECT_EQ(b.GetChild(-1), nullptr);

    // The front is the end of the child list. The object is already there, so its index stays 1,
    // while SendToBack moves it to 0.
    x->BringToFront();
    EXPECT_EQ(x->GetIndex(), 1);
    x->SendToBack();
    EXPECT_EQ(x->GetIndex(), 0);
    x->SetIndex(1);
    EXPECT_EQ(b.GetChild(1), x);
    // An object without a parent has no position and reports -1.
    EXPECT_EQ(a.GetIndex(), -1);
}

TEST(ObjectTree, FreeingAParentFreesItsSubtreeAndAChildLeavesItsParent)
{
    EnsureTestClasses();
    TTestShape root(nullptr);
    auto* child = new TTestShape(nullptr);
    auto* grandchild = new TTestShape(nullptr);
    child->SetParent(&root);
    grandchild->SetParent(child);
    // Taken while all three objects exist; the later counts are measured against it.
    const size_t live = ResourceList().size();
    delete grandchild;
    EXPECT_EQ(child->GetChildrenCount(), 0);
    EXPECT_EQ(ResourceList().size(), live - 1);
    auto* late = new TTestShape(nullptr);
    late->SetParent(child);
    // The count was back at its starting value once the late child was made. Freeing the child
    // takes its own new child along, which leaves two fewer.
    root.DeleteChildren();
    EXPECT_EQ(root.GetChildrenCount(), 0);
    EXPECT_EQ(ResourceList().size(), live - 2) << "child and its new child were both freed";
}

TEST(ObjectTree, SceneLinkFollowsTheTree)
{
    EnsureTestClasses();
    TFakeScene scene;
    TTestShape holder(nullptr);
    auto* root = new TTestShape(nullptr);
    auto* child = new TTestShape(nullptr);
    auto* grandchild = new TTestShape(nullptr);
    // Linked before either object has a scene, so the later attachment has to carry the scene down
    // to an existing subtree.
    grandchild->SetParent(child);
    root->SetParentComponent(&scene); // the reader attaches a root this way
    EXPECT_EQ(scene.Roots, std::vector<TzfObject*>{root});
    EXPECT_EQ(root->GetScene(), &scene);
    child->SetParent(root);
    EXPECT_EQ(child->GetScene(), &scene);
    EXPECT_EQ(grandchild->GetScene(), &scene) << "UpdateChildScene fills the subtree";
    EXPECT_EQ(child->GetParentComponent(), root);
    EXPECT_EQ(root->GetParentComponent(), &scene) << "a root names its host";

    // Taking the parent away detaches the child without freeing it, so from here the test owns it
    // and deletes it below.
    child->SetParent(nullptr);
    EXPECT_EQ(child->Parent(), nullptr);
    EXPECT_EQ(child->GetScene(), nullptr);
    EXPECT_EQ(grandchild->GetScene(), &scene) << "descendants keep theirs";
    // The child's own scene is already null, yet the call still passes the null on to its
    // descendants.
    child->SetNewScene(nullptr);
    EXPECT_EQ(grandchild->GetScene(), nullptr);
    delete child;

    scene.Calls.clear();
    // The holder now owns the former root and frees it at the end of the test.
    root->SetParent(&holder);
    EXPECT_EQ(scene.Calls, std::vector<std::string>{"RemoveObject"}) << "a root leaves its host first";

    auto* gone = new TTestShape(nullptr);
    gone->SetParentComponent(&scene);
    // Forgets the calls made while attaching, so the list shows only what the delete causes, in
    // order.
    scene.Calls.clear();
    delete gone;
    EXPECT_EQ(scene.Calls, (std::vector<std::string>{"Notification remove", "RemoveObject"}))
        << "a freed root tells its host, then leaves it";
}

TEST(ObjectTree, ResourcesAreFoundNewestFirstAndOnlyWhenStored)
{
    EnsureTestClasses();
    TTestShape older(nullptr), newer(nullptr), hidden(nullptr);
    older.SetResourceName(u"button");
    newer.SetResourceName(u"Button");
    hidden.SetResourceName(u"BUTTON");
    hidden.SetStored(false);
    // Relies on the order of declaration: the last object constructed is the last one registered.
    EXPECT_EQ(ResourceList().back(), &hidden) << "a new object is the last entry";
    // The newest object is passed over because it is not stored, although its name differs from
    // the searched one only in case.
    EXPECT_EQ(FindResource(u"Button"), &newer);
    EXPECT_EQ(FindResource(u"nothing"), nullptr);

    TTestShape root(nullptr);
    root.SetResourceName(u"self");
    auto* a = new TTestShape(nullptr);
    auto* a1 = new TTestShape(nullptr);
    auto* b = new TTestShape(nullptr);
    a->SetParent(&root);
    a1->SetParent(a);
    b->SetParent(&root);
    a1->SetResourceName(u"text");
    b->SetResourceName(u"TEXT");
    // The match in a lies one level deeper than b but is reached first, since a search finishes
    // one child's subtree before going to the next child.
    EXPECT_EQ(root.FindResource(u"text"), a1) << "depth first: a's subtree before b";
    EXPECT_EQ(root.FindResource(u"self"), nullptr) << "never the object itself";
    EXPECT_EQ(root.FindResource(u""), nullptr);
}

TEST(ObjectTree, StoredFlagsAndTheChildrenAStreamSees)
{
    EnsureTestClasses();
    TTestShape root(nullptr);
    auto* a = new TTestShape(nullptr);
    auto* b = new TTestShape(nullptr);
    auto* b1 = new TTestShape(nullptr);
    a->SetParent(&root);
    b->SetParent(&root);
    b1->SetParent(b);
    // Setting the flag also sets it on the child below, so both are false before the root is
    // changed.
    b->SetStored(false);
    root.SetStored(false);
    EXPECT_FALSE(a->Stored());
    EXPECT_FALSE(b1->Stored()) << "b was set with its subtree";
    // Both children differ from the new value here, so the change reaches them.
    root.SetStored(true);
    EXPECT_TRUE(a->Stored());
    EXPECT_TRUE(b->Stored());
    b->SetStored(false);
    // Makes the child differ from its parent, which the next step needs in order to show where the
    // descent ends.
    b1->SetStored(true);
    // The second child is already false, so the walk stops there and never reaches its stored
    // child.
    root.SetStored(false);
    EXPECT_FALSE(b->Stored());
    EXPECT_TRUE(b1->Stored()) << "a child already false stops the descent";

    // A content container's stored children come ahead of it, as children
    // of its parent; the container writes none itself.
    TTestShape form(nullptr);
    auto* content = new TTestContent(nullptr);
    auto* inside = new TTestShape(nullptr);
    auto* hiddenInside = new TTestShape(nullptr);
    auto* after = new TTestShape(nullptr);
    content->SetParent(&form);
    inside->SetParent(content);
    hiddenInside->SetParent(content);
    hiddenInside->SetStored(false);
    after->SetParent(&form);
    std::vector<TComponent*> seen;
    // Reports the stored child of the container first, then the container, then the next sibling.
    // The hidden child is left out because its flag is false.
    form.GetChildren([&](TComponent* c) { seen.push_back(c); }, &form);
    EXPECT_EQ(seen, (std::vector<TComponent*>{inside, content, after}));
    seen.clear();
    // The form has already reported the inner child, so reporting it here as well would list it
    // twice.
    content->GetChildren([&](TComponent* c) { seen.push_back(c); }, &form);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(inside->GetParentComponent(), &form) << "the container is skipped";

    std::vector<TzfObject*> all;
    // This walk ignores the stored flags, starts with the object itself and puts each parent
    // before its children.
    form.AddObjectsToList(all);
    EXPECT_EQ(all, (std::vector<TzfObject*>{&form, content, inside, hiddenInside, after}));
}

TEST(ObjectTree, BindingsAndData)
{
    EnsureTestClasses();
    TTestShape root(nullptr);
    root.SetName(u"Root");
    // The root is both the owner, through the constructor, and the parent, through SetParent; the
    // two links are set separately.
    auto* field = new TTestShape(&root);
    field->SetName(u"Field");
    field->SetParent(&root);
    field->SetBindingName(u"price");
    // Binding names are compared without regard to case.
    EXPECT_EQ(root.FindBinding(u"PRICE"), field);
    EXPECT_EQ(root.GetBinding(u"price").ToString(), u"Field") << "GetData is the name";
    // An unknown binding reads as empty text instead of raising an error.
    EXPECT_EQ(root.GetBinding(u"none").ToString(), u"");
    root.SetBinding(u"price", Variant(u"5")); // SetData does nothing in the base
    // Writing to a name nobody carries is accepted too; the test only needs both calls to return
    // without throwing.
    root.SetBinding(u"none", Variant(u"5"));
}

TEST(ObjectTree, EffectsAreCachedUntilTheChildrenChange)
{
    EnsureTestClasses();
    TTestShape owner(nullptr);
    EXPECT_FALSE(owner.HasEffect());
    auto* effect = new TTestEffect(nullptr);
    // The flags are set by position, with only the first one on; the others are switched on by
    // name as the test goes along.
    effect->State = {true, false, false, false, false};
    effect->SetParent(&owner);
    EXPECT_FALSE(owner.HasEffect()) << "disabled without a trigger";
    // Writing the flag directly does not tell the owner, so its earlier answer stands until
    // EffectListChanged is called.
    effect->State.HasTrigger = true;
    EXPECT_FALSE(owner.HasEffect()) << "cached";
    owner.EffectListChanged();
    EXPECT_TRUE(owner.HasEffect());
    EXPECT_FALSE(owner.HasDisablePaintEffect()) << "only enabled effects";
    effect->State.Enabled = true;
    effect->State.AfterPaint = true;
    // The flags were changed after the last EffectListChanged, and this query still sees them.
    EXPECT_TRUE(owner.HasAfterPaintEffect());
    // Detaching refreshes the owner's answer without a separate call, and gives the effect back to
    // the test to delete.
    effect->SetParent(nullptr);
    EXPECT_FALSE(owner.HasEffect()) << "removing a child recomputes";
    delete effect;
    EXPECT_EQ(owner.HasClipParent(), nullptr);
}

// Paint handlers may free what is being painted; the painting walk learns
// it from watches that cost no allocation.
TEST(ObjectTree, WatchesLearnThatTheirObjectWasFreed)
{
    EnsureTestClasses();
    auto* doomed = new TTestShape(nullptr);
    TTestShape kept(nullptr);
    // Two watches on one object, so releasing one must leave the other linked.
    auto first = std::make_unique<TzfObjectWatch>(doomed);
    auto second = std::make_unique<TzfObjectWatch>(doomed);
    auto other = std::make_unique<TzfObjectWatch>(&kept);
    TzfObjectWatch none(nullptr);
    EXPECT_TRUE(first->Alive());
    // A watch on nothing counts as not alive from the start.
    EXPECT_FALSE(none.Alive());
    first.reset(); // out of order: the second is still linked
    auto third = std::make_unique<TzfObjectWatch>(doomed);
    // Both remaining watches must learn of this, including the one added after another had been
    // released.
    delete doomed;
    EXPECT_FALSE(second->Alive());
    EXPECT_FALSE(third->Alive());
    // A watch on a different object is not affected.
    EXPECT_TRUE(other->Alive());
    second.reset(); // after the object: nothing of it is touched
    third.reset();
    other.reset();
    // The earlier watch on this object was released, and a new one can still be linked to it.
    TzfObjectWatch again(&kept);
    EXPECT_TRUE(again.Alive());
}

TEST(ObjectTree, TheClipParentChildIsRememberedUntilTheTreeChanges)
{
    EnsureTestClasses();
    TzfVisualObject owner(nullptr);
    auto* a = new TzfVisualObject(nullptr);
    auto* b = new TzfVisualObject(nullptr);
    a->SetParent(&owner);
    b->SetParent(&owner);
    // Asking before any flag is set makes the owner remember "none", so the next check shows that
    // setting the flag discards that answer.
    EXPECT_EQ(owner.CachedClipParent(), nullptr);
    b->SetClipParent(true);
    EXPECT_EQ(owner.CachedClipParent(), b);
    a->SetClipParent(true);
    EXPECT_EQ(owner.CachedClipParent(), a) << "the first one";
    // Moves a behind b in the child list, so the first child with the flag is now b, though no
    // flag changed.
    a->BringToFront();
    EXPECT_EQ(owner.CachedClipParent(), b) << "after reordering";
    // The remembered child is the one being freed, so a stale answer here would be a dangling
    // pointer.
    delete b;
    EXPECT_EQ(owner.CachedClipParent(), a) << "after a child went";
    a->SetClipParent(false);
    EXPECT_EQ(owner.CachedClipParent(), nullptr);
    a->SetClipParent(true);
    // The flag stays set while the child leaves, so only the change of the tree can clear the
    // answer.
    a->SetParent(nullptr);
    EXPECT_EQ(owner.CachedClipParent(), nullptr) << "after a child left";
    delete a;
}

namespace {
struct TLink : TObject, IzfFreeNotify {
    TzfObject* Resource = nullptr;
    void ResourceFreed(TzfObject* AObject) override
    {
        // Clears the link only when the freed object is the one it points to; a notice about
        // another object changes nothing.
        if (Resource == AObject) Resource = nullptr;
    }
};
} // namespace

TEST(ObjectTree, FreeNotifyListTellsLinksAndObjects)
{
    EnsureTestClasses();
    TLink link;
    TTestShape watcher(nullptr);
    auto* resource = new TTestShape(nullptr);
    link.Resource = resource;
    resource->AddFreeNotify(&link);
    // Registered a second time on purpose: asking twice must do no harm when the resource goes.
    resource->AddFreeNotify(&link);
    resource->AddFreeNotify(&watcher);
    delete resource;
    EXPECT_EQ(link.Resource, nullptr);
    // Stops the test unless the watching object was told exactly once.
    ASSERT_EQ(watcher.Removed.size(), 1u);

    auto* other = new TTestShape(nullptr);
    link.Resource = other;
    other->AddFreeNotify(&link);
    other->RemoveFreeNotify(&link);
    delete other;
    EXPECT_NE(link.Resource, nullptr) << "unregistered links are not told";
}

// A resource many values link to (a named brush of a long list's rows):
// links come and go in any order, twice or not at all, and when the
// resource goes exactly those still linked are told, once each, in the
// order they first asked.
TEST(ObjectTree, ALongFreeNotifyListTellsTheLinksLeftOnceInTheirOrder)
{
    EnsureTestClasses();
    struct TOrderedLink : TObject, IzfFreeNotify {
        // Shared by all links and not owned, so the numbers collect in the order of the notices.
        // It must be set before the resource is freed.
        std::vector<int>* Told = nullptr;
        int Number = 0;
        void ResourceFreed(TzfObject*) override { Told->push_back(Number); }
    };
    constexpr int kLinks = 1000;
    std::vector<int> told;
    // Sized once at the start, because the resource keeps pointers to the elements and a growing
    // vector would move them.
    std::vector<TOrderedLink> links(kLinks);
    auto* resource = new TTestShape(nullptr);
    for (int i = 0; i < kLinks; ++i) {
        links[size_t(i)].Told = &told;
        links[size_t(i)].Number = i;
        resource->AddFreeNotify(&links[size_t(i)]);
        resource->AddFreeNotify(&links[size_t(i)]);
    }
    std::vector<int> expected;
    for (int i = 0; i < kLinks; ++i) {
        // One removal must undo both registrations. Every third link goes, from 0 to 999, which is
        // 334 of them, and 666 stay.
        if (i % 3 == 0) resource->RemoveFreeNotify(&links[size_t(i)]);
        else expected.push_back(i);
    }
    // Left and asked again: told at its new place, after the others.
    resource->RemoveFreeNotify(&links[1]);
    resource->AddFreeNotify(&links[1]);
    // Link 1 was the first one left, so the expected order now starts with 2, 4, 5 and ends with
    // 998, 1.
    expected.erase(std::find(expected.begin(), expected.end(), 1));
    expected.push_back(1);
    // Link 0 already left in the loop above, so this removes a link that is not registered.
    resource->RemoveFreeNotify(&links[0]); // not linked: nothing changes
    delete resource;
    EXPECT_EQ(told, expected);
}

TEST(UnitLists, ClassesByCategoryScenesAndSorting)
{
    EnsureTestClasses();
    std::vector<WideString> published;
    for (const TPropInfo* p : ClassRegistry().FindClass(u"TzfObject")->Properties()) published.push_back(p->Name);
    // Compares the order as well as the names.
    EXPECT_EQ(published, (std::vector<WideString>{u"Name", u"Tag", u"Index", u"Parent", u"BindingName", u"ResourceName"}));

    // The library's own classes (the resource objects, the scene frame,
    // the popups) are listed too; only the test categories are looked at
    // here.
    std::vector<TzfObjectListEntry> list;
    for (const auto& entry : ObjectList())
        if (!SameText(entry.Category, u"Resources") && !SameText(entry.Category, u"Layout")
            && !SameText(entry.Category, u"Popup"))
            list.push_back(entry);
    // The checks below index up to the third entry, so the test stops here if the count is wrong.
    ASSERT_EQ(list.size(), 3u);
    // By plain character codes the lower-case name would come last, since capitals sort before
    // small letters.
    EXPECT_EQ(list[0].Category, u"alpha") << "sorted ignoring case";
    EXPECT_EQ(list[1].Category, u"Effects");
    EXPECT_EQ(list[2].Category, u"Shapes");
    EXPECT_EQ(list[0].Class, list[2].Class) << "one class under two categories: two entries";

    TFakeScene s1, s2;
    EXPECT_EQ(AddScene(&s1), 0);
    EXPECT_EQ(AddScene(&s2), 1);
    // Adding a scene again returns its present index and makes no second entry, so one removal is
    // enough to take it out.
    EXPECT_EQ(AddScene(&s1), 0);
    RemoveScene(&s1);
    EXPECT_EQ(SceneList(), std::vector<IzfScene*>{&s2});
    // The list is shared beyond this test and keeps plain pointers, so the scene has to leave it
    // before it goes out of scope.
    RemoveScene(&s2);

    TTestShape parent(nullptr);
    for (int w : {3, 1, 2}) {
        auto* c = new TTestShape(nullptr);
        c->SetWidth(static_cast<float>(w));
        c->SetParent(&parent);
    }
    parent.Sort([](TzfObject* A, TzfObject* B) {
        // The cast drops fractions, which is fine for these whole widths; a difference of 0.5
        // would count as equal.
        return static_cast<int>(static_cast<TTestShape*>(A)->Width() - static_cast<TTestShape*>(B)->Width());
    });
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<TTestShape*>(parent.GetChild(i))->Width(), i + 1);
}

TEST(Variants, ObjectsAndEventsRoundTripThroughText)
{
    EnsureTestClasses();
    TTestShape shape(nullptr);
    const Variant v = ObjectToVariant(&shape);
    EXPECT_TRUE(VarIsObject(v));
    EXPECT_EQ(v.ToString().substr(0, 5), u"zfobj");
    EXPECT_EQ(VariantToObject(v), &shape);
    // The prefix must be in lower case to count as an object reference.
    EXPECT_FALSE(VarIsObject(Variant(u"ZFOBJ1")));
    // Text without the prefix gives null, while the prefix followed by a bad number or by none at
    // all throws, as the next two checks show.
    EXPECT_EQ(VariantToObject(Variant(u"plain")), nullptr);
    EXPECT_THROW(VariantToObject(Variant(u"zfobj12x")), EConvertError);
    EXPECT_THROW(VariantToObject(Variant(u"zfobj")), EConvertError);

    // Pairs the object with a method looked up by name in its class; both parts must survive the
    // trip through text.
    const TMethod click{&shape, shape.ClassInfo()->FindMethod(u"ShapeClick")};
    const Variant e = EventToVariant(click);
    const WideString text = e.ToString();
    ASSERT_EQ(text.size(), 5u + 32u);
    // The search starts after the five-letter prefix, whose small letters are not in the allowed
    // set.
    EXPECT_EQ(text.find_first_not_of(u"0123456789ABCDEF", 5), WideString::npos) << "upper-case hexadecimal";
    EXPECT_TRUE(VarIsEvent(e));
    EXPECT_TRUE(VariantToEvent(e) == click);
    EXPECT_THROW(VariantToEvent(Variant(u"zfmet0123")), EConvertError) << "too few digits";
    // Without the prefix the result is an empty event, which tests as false, and nothing is
    // thrown.
    EXPECT_FALSE(VariantToEvent(Variant(u"nothing")));
}
