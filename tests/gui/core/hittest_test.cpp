// Finding the object under a point: nested rotated objects, hidden,
// disabled and non-hit-testable ones, clipping parents, objects scaled to
// nothing, the strict edges, design mode, and drop targets.

#include "tests/gui/core/paint_probe.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Left, top, width and height in the parent's coordinates, not right and bottom. A child at {40,
// 40, 20, 20} in a parent at {200, 0, 100, 100} spans 240 to 260 across and 40 to 60 down before
// any rotation.
struct Box {
    float x, y, width, height;
};

// A tree of named objects under one root of 400 x 400 on the host.
struct Tree {
    // The host is built by its member initializer before this body runs, so Add can already pass
    // it on as the owner. The classes are registered before the first object is made.
    Tree()
    {
        EnsurePaintClasses();
        root = Add("Root", nullptr, {0, 0, 400, 400});
    }

    // Places a new object under AParent, or directly on the host when AParent is null. Order
    // matters to the callers: of overlapping siblings, the one added later lies on top and is
    // found first. The template argument picks another class where the behaviour depends on it, as
    // with TzfControl.
    template <class T = TzfVisualObject>
    T* Add(const char* AName, TzfVisualObject* AParent, const Box& ABox)
    {
        auto* o = new T(&host);
        o->SetName(Utf8ToWide(AName));
        o->SetBounds(ABox.x, ABox.y, ABox.width, ABox.height);
        if (AParent) o->SetParent(AParent);
        else host.AddObject(o);
        return o;
    }

    // A search that finds no object gives null; naming it "nothing" lets a miss stand in the case
    // tables like any other expected name.
    std::string NameOf(TzfVisualObject* AObject) const { return AObject ? WideToUtf8(AObject->Name()) : "nothing"; }

    // Passed as the owner to each object Add makes, which is why the tests keep plain pointers and
    // can look an object up with FindComponent.
    TFakeSceneHost host{400, 400};
    TzfVisualObject* root;
};

// The root sits unscaled at the host's origin, so a point reads the same in root and host
// coordinates.
struct PointCase {
    const char* name;
    TzfPoint point;
    const char* found;
};

} // namespace

TEST(HitTest, TheTopMostObjectUnderAPoint)
{
    Tree t;
    TzfVisualObject* r = t.root;
    t.Add("A", r, {10, 10, 50, 50});
    t.Add("Top", r, {30, 30, 50, 50});
    // Turned by 45 degrees, the square keeps its centre (250, 50) and its corners reach about 70.7
    // from it. So (210, 10), 40 off both ways, falls outside since 40 + 40 > 70.7, while (250,
    // 110), 60 below the centre, falls inside.
    TzfVisualObject* rot = t.Add("Rot", r, {200, 0, 100, 100});
    rot->SetRotateAngle(45);
    // Centred on its parent's own centre, so (250, 50) hits it whatever the two angles are.
    TzfVisualObject* rotKid = t.Add("RotKid", rot, {40, 40, 20, 20});
    rotKid->SetRotateAngle(45);
    TzfVisualObject* hidden = t.Add("Hidden", r, {100, 200, 50, 50});
    t.Add("HiddenKid", hidden, {0, 0, 50, 50});
    hidden->SetVisible(false);
    auto* disabled = t.Add<TzfControl>("Disabled", r, {200, 200, 50, 50});
    t.Add("DisabledKid", disabled, {0, 0, 50, 50});
    disabled->SetEnabled(false);
    // A plain visual object, unlike the TzfControl above: being disabled does not take it out of
    // the search.
    t.Add("DisabledPlain", r, {300, 200, 50, 50})->SetEnabled(false);
    TzfVisualObject* noHit = t.Add("NoHit", r, {0, 300, 50, 50});
    noHit->SetHitTest(false);
    t.Add("NoHitKid", noHit, {25, 25, 25, 25});
    TzfVisualObject* clip = t.Add("Clip", r, {100, 300, 50, 50});
    clip->SetClipChildren(true);
    // Spans 125 to 175 across and 325 to 375 down, but the parent ends at 150 and 350. (140, 340)
    // lies in both; (160, 340) lies in the child alone and must miss.
    t.Add("ClipKid", clip, {25, 25, 50, 50});
    // Scaled to 50 x 50 on the host. (320, 320) is 20 from its corner, which becomes 2000 in its
    // own coordinates, well within 5000.
    TzfVisualObject* tiny = t.Add("Tiny", r, {300, 300, 5000, 5000});
    tiny->Scale()->SetPoint(zfPoint(0.01f, 0.01f));
    // On top of everything, but covering nothing: without an inverse their
    // conversions fall back to the identity, which would put them at the
    // host's origin.
    TzfVisualObject* zero = t.Add("Zero", r, {0, 0, 50, 50});
    zero->Scale()->SetPoint(zfPoint(0, 0));
    t.Add("ZeroKid", zero, {0, 0, 50, 50});
    // One zero factor is enough to leave no inverse, even with the other axis at full size.
    t.Add("Flat", r, {0, 0, 50, 50})->Scale()->SetPoint(zfPoint(0, 1));

    const PointCase cases[] = {
        {"inside A", {20, 20}, "A"},
        {"where A and Top overlap", {40, 40}, "Top"},
        {"on A's left edge", {10, 20}, "Root"},
        {"just inside A's left edge", {10.001f, 20}, "A"},
        {"on A's bottom edge", {20, 60}, "Root"},
        {"nowhere", {150, 150}, "Root"},
        {"in a rotated object's corner, outside its turned square", {210, 10}, "Root"},
        {"below the turned square, inside the turned object", {250, 110}, "Rot"},
        {"the centre of a turned child of a turned object", {250, 50}, "RotKid"},
        {"over a hidden object", {120, 220}, "Root"},
        {"over a disabled control and its child", {220, 220}, "Root"},
        {"over a disabled object that is no control", {320, 220}, "DisabledPlain"},
        {"over a non-hit-testable object", {10, 310}, "Root"},
        {"over its hit-testable child", {35, 335}, "NoHitKid"},
        {"over a clipped child inside its parent", {140, 340}, "ClipKid"},
        {"over the clipped child's part outside", {160, 340}, "Root"},
        {"over a tiny-scaled object", {320, 320}, "Tiny"},
        {"outside the host", {-10, 500}, "nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.NameOf(r->ObjectByPoint(c.point.x, c.point.y)), c.found);
    }
    // Asked directly, without the search around it: (20, 20) would lie inside the 50 x 50 bounds
    // if the point were taken over unconverted.
    EXPECT_FALSE(zero->pointInObject(20, 20));
    EXPECT_FALSE(zero->pointInObject(0, 0));
}

TEST(HitTest, InDesignModeLockedAndDesignHiddenObjectsAreNeverHit)
{
    Tree t;
    t.host.DesignTime = true;
    TzfVisualObject* r = t.root;
    // Locking affects the object alone: (30, 30) passes through to the root, while (10, 10) still
    // finds the child, which spans 0 to 20.
    TzfVisualObject* locked = t.Add("Locked", r, {0, 0, 50, 50});
    locked->SetLocked(true);
    t.Add("LockedKid", locked, {0, 0, 20, 20});
    t.Add("Hidden", r, {100, 0, 50, 50})->SetVisible(false);
    TzfVisualObject* designHidden = t.Add("DesignHidden", r, {200, 0, 50, 50});
    t.Add("DesignHiddenKid", designHidden, {0, 0, 50, 50});
    // Unlike locking, this takes the children out as well: the child fills its parent, yet (220,
    // 20) finds the root.
    designHidden->SetDesignHide(true);
    t.Add("NoHit", r, {300, 0, 50, 50})->SetHitTest(false);
    t.Add<TzfControl>("Disabled", r, {0, 100, 50, 50})->SetEnabled(false);

    const PointCase cases[] = {
        {"a locked object", {30, 30}, "Root"},
        {"the locked object's child", {10, 10}, "LockedKid"},
        {"a hidden object", {120, 20}, "Hidden"},
        {"a design-hidden object and its child", {220, 20}, "Root"},
        {"a non-hit-testable object", {320, 20}, "NoHit"},
        {"a disabled control", {20, 120}, "Disabled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.NameOf(r->ObjectByPoint(c.point.x, c.point.y)), c.found);
    }
    // The argument of CheckHitTest is not what decides.
    EXPECT_TRUE(t.root->CheckHitTest(false));
    // Out of design mode the object's own HitTest counts again, so the false set above wins over
    // the true passed in.
    t.host.DesignTime = false;
    EXPECT_FALSE(static_cast<TzfVisualObject*>(t.host.FindComponent(u"NoHit"))->CheckHitTest(true));
}

TEST(HitTest, DropTargetsAreObjectsUnderThePointThatAccept)
{
    Tree t;
    TzfVisualObject* r = t.root;
    std::map<std::string, int> asked;
    // Gives an object a handler that counts its calls by the object's name and answers AAccept.
    // The answer is captured by value because the parameter is gone when the handler runs; the
    // counts are shared by reference.
    auto accepting = [&](TzfVisualObject* AObject, bool AAccept) {
        AObject->OnDragOver = TzfDragOverEvent([&asked, AAccept](TObject* ASender, const TzfDragObject&, TzfPoint,
                                                                   bool& AAccepted) {
            ++asked[WideToUtf8(static_cast<TComponent*>(ASender)->Name())];
            AAccepted = AAccept;
        });
    };
    TzfVisualObject* yes = t.Add("Yes", r, {0, 0, 50, 50});
    accepting(yes, true);
    TzfVisualObject* no = t.Add("No", r, {100, 0, 50, 50});
    accepting(no, false);
    t.Add("Silent", r, {200, 0, 50, 50});
    TzfVisualObject* yesKid = t.Add("YesKid", yes, {10, 10, 10, 10});
    // It is still asked and accepts, but is not returned: at (15, 15) the search settles on its
    // parent.
    yesKid->SetHitTest(false);
    accepting(yesKid, true);
    TzfVisualObject* clip = t.Add("Clip", r, {300, 0, 50, 50});
    clip->SetClipChildren(true);
    accepting(t.Add("ClipKid", clip, {25, 25, 50, 50}), true);
    TzfVisualObject* hidden = t.Add("Hidden", r, {0, 100, 50, 50});
    accepting(hidden, true);
    hidden->SetVisible(false);

    const PointCase cases[] = {
        {"over an accepting object", {30, 30}, "Yes"},
        {"over its accepting child that takes no hits", {15, 15}, "Yes"},
        {"over an object that refuses", {120, 20}, "nothing"},
        {"over an object without a handler", {220, 20}, "nothing"},
        {"outside every accepting object", {380, 380}, "nothing"},
        {"over a clipped child inside its parent", {330, 30}, "ClipKid"},
        {"over the clipped child's part outside", {360, 60}, "nothing"},
        {"over a hidden accepting object", {20, 120}, "nothing"},
    };
    const TzfDragObject data;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.NameOf(r->FindTarget(c.point, data)), c.found);
    }
    // Whoever the search reaches is asked, under the point or not; a child
    // clipped away by its parent, and a hidden object, are not reached.
    asked.clear();
    r->FindTarget(zfPoint(380, 380), data);
    // Silent and Clip have no handler to count, and ClipKid is missing because (380, 380) lies
    // outside Clip. YesKid is asked although it takes no hits.
    EXPECT_EQ(asked, (std::map<std::string, int>{{"No", 1}, {"Yes", 1}, {"YesKid", 1}}));
}

// A drag-over handler that frees its own object or an ancestor: no freed
// object is read again or returned; the search goes on at the first level
// that still lives, where the root accepts.
TEST(HitTest, DragOverHandlersThatFreeTheirObjectOrAnAncestor)
{
    struct Case {
        const char* name;
        const char* freed;
    };
    const Case cases[] = {
        {"the handler frees its own object and accepts", "G"},
        {"the handler frees its parent", "B"},
        {"the handler frees its grandparent", "A"},
    };
    const TzfDragObject data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tree for each case, since the handler destroys part of it.
        Tree t;
        t.root->OnDragOver = TzfDragOverEvent([](TObject*, const TzfDragObject&, TzfPoint, bool& AAccept) {
            AAccept = true;
        });
        std::map<std::string, TzfVisualObject*> objects;
        objects["A"] = t.Add("A", t.root, {10, 10, 100, 100});
        objects["B"] = t.Add("B", objects["A"], {10, 10, 50, 50});
        // The offsets add up to 30, so G spans 30 to 50 on the root and (35, 35) lies inside G, B
        // and A alike.
        objects["G"] = t.Add("G", objects["B"], {10, 10, 20, 20});
        TzfVisualObject* victim = objects[c.freed];
        objects["G"]->OnDragOver = TzfDragOverEvent([victim](TObject*, const TzfDragObject&, TzfPoint, bool& AAccept) {
            AAccept = true;
            // Kept as the last statement: the handler belongs to G, which is the victim or lies
            // below it, so its captures must not be used afterwards.
            delete victim;
        });
        // G accepted before it was freed, so returning it would mean reading a dead object's name
        // here.
        EXPECT_EQ(t.NameOf(t.root->FindTarget(zfPoint(35, 35), data)), "Root");
    }
}
