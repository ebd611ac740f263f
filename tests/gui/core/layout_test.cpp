// Alignment of children: every alignment kind with margins and padding, the
// order of docked children, fitting and scaling, anchors that follow a
// growing parent, and the cases without room: negative free space, zero
// sizes and parents too small to lay out.

#include "tests/gui/core/fake_scene.h"
#include "tests/gui/core/test_classes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using A = TzfAlign;

// Box borrows the rectangle type, with right and bottom holding a width and a height. Padding is a
// true left, top, right, bottom rectangle. The last two fields have defaults, so most cases name
// just the alignment and the box.
struct ChildSpec {
    A Align;
    TzfRect Box; // x, y, width, height
    TzfRect Padding = {};
    bool Visible = true;
};

// A child's place as x, y, width, height.
TzfRect Box(const TzfVisualObject& AChild)
{
    // Uses the same x, y, width, height order as ChildSpec::Box, so the result can be held against
    // the expected boxes field by field.
    return zfRect(AChild.Position()->X(), AChild.Position()->Y(), AChild.Width(), AChild.Height());
}

::testing::AssertionResult BoxNear(const TzfRect& AActual, const TzfRect& AExpected)
{
    // The tolerance is absolute, in layout units. The tests are written as "within tolerance", and
    // a comparison with NaN is false, so a NaN in any field gives a failure, not a silent match.
    const float tol = 1e-3f;
    if (std::fabs(AActual.left - AExpected.left) <= tol && std::fabs(AActual.top - AExpected.top) <= tol
        && std::fabs(AActual.right - AExpected.right) <= tol && std::fabs(AActual.bottom - AExpected.bottom) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(x,y,w,h) " << zfRectToString(AActual) << " instead of "
                                         << zfRectToString(AExpected);
}

// The children are all in place before the one realignment, so that each
// keeps the position it was given until then.
std::vector<TzfVisualObject*> Populate(TzfVisualObject& AParent, const std::vector<ChildSpec>& AChildren)
{
    // Pointers are returned in the order of the specs, and the tests index them that way, even
    // where the layout docks the children in another order.
    std::vector<TzfVisualObject*> made;
    AParent.DisableAlign();
    for (const ChildSpec& s : AChildren) {
        auto* c = new TzfVisualObject(AParent.Owner());
        // Right and bottom are passed on as width and height here.
        c->SetBounds(s.Box.left, s.Box.top, s.Box.right, s.Box.bottom);
        c->Padding()->SetRect(s.Padding);
        c->SetVisible(s.Visible);
        c->SetAlign(s.Align);
        c->SetParent(&AParent);
        made.push_back(c);
    }
    AParent.EnableAlign();
    // The one layout pass that the expected boxes describe. It sees the final list of children, so
    // sorting by position works on the given places.
    AParent.Realign();
    return made;
}

} // namespace

// Each case builds a parent, lays it out once and compares each child's box. The same parent is
// then laid out again, and the boxes must not move.
TEST(Layout, EveryKindWithMarginsAndPadding)
{
    struct Case {
        const char* name;
        float width, height;
        TzfRect margins;
        std::vector<ChildSpec> children;
        // Fitting uses the smaller of the two scales and centres the rest: a 10 x 30 child in a 90
        // x 90 area grows by 3, not 9, to 30 x 90 and sits at 5 + 30 = 35. Padding counts in the
        // size that is scaled but is not scaled itself: 10 x 20 with 5 on either side is a 20 x 20
        // box, grows to 100 x 100, and leaves the child 90 wide.
        std::vector<TzfRect> expected; // x, y, width, height per child
    };
    // Left, top, right, bottom. In the padded right strip case the free area ends at 95; less 3 of
    // padding and 20 of width the strip starts at 72, and it is 90 - 2 - 4 = 84 high. Its left
    // padding of 1 ends the client at 71, which makes that 71 - 5 = 66 wide.
    const TzfRect m0 = {}, m5 = {5, 5, 5, 5};
    // The nine-child case shows the docking order. The outermost top and bottom take 20 and 7 of
    // the height, so the outermost left and right are 73 high. Between those two the plain top and
    // bottom are 100 - 15 - 6 = 79 wide, and the plain left and right get the 58 between y 30 and
    // 88. The client takes what remains, from x 25 to 90.
    const Case cases[] = {
        {"top, bottom and client inside margins", 100, 100, m5,
         {{A::vaTop, {0, 0, 50, 10}}, {A::vaBottom, {0, 0, 50, 20}}, {A::vaClient, {}}},
         {{5, 5, 90, 10}, {5, 75, 90, 20}, {5, 15, 90, 60}}},
        {"tops stack by their y, not by child order", 100, 100, m0,
         {{A::vaTop, {0, 30, 50, 10}}, {A::vaTop, {0, 10, 50, 10}}},
         {{0, 10, 100, 10}, {0, 0, 100, 10}}},
        {"bottoms stack lowest edge first", 100, 100, m0,
         {{A::vaBottom, {0, 10, 50, 10}}, {A::vaBottom, {0, 50, 50, 10}}},
         {{0, 80, 100, 10}, {0, 90, 100, 10}}},
        {"on equal bottom edges the later child goes lowest", 100, 100, m0,
         {{A::vaBottom, {0, 0, 50, 10}}, {A::vaBottom, {0, 0, 50, 10}}},
         {{0, 80, 100, 10}, {0, 90, 100, 10}}},
        {"a padded left strip", 100, 100, m0,
         {{A::vaLeft, {0, 0, 20, 50}, {2, 0, 3, 0}}, {A::vaClient, {}}},
         {{2, 0, 20, 100}, {25, 0, 75, 100}}},
        {"a padded right strip inside margins", 100, 100, m5,
         {{A::vaRight, {0, 0, 20, 50}, {1, 2, 3, 4}}, {A::vaClient, {}}},
         {{72, 7, 20, 84}, {5, 5, 66, 90}}},
        {"the outer kinds dock first, whatever the child order", 100, 100, m0,
         {{A::vaTop, {0, 0, 50, 10}},
          {A::vaMostTop, {0, 0, 50, 20}},
          {A::vaLeft, {0, 0, 10, 50}},
          {A::vaMostLeft, {0, 0, 15, 50}},
          {A::vaBottom, {0, 0, 50, 5}},
          {A::vaMostBottom, {0, 0, 50, 7}},
          {A::vaRight, {0, 0, 4, 50}},
          {A::vaMostRight, {0, 0, 6, 50}},
          {A::vaClient, {}}},
         {{15, 20, 79, 10},
          {0, 0, 100, 20},
          {15, 30, 10, 58},
          {0, 20, 15, 73},
          {15, 88, 79, 5},
          {0, 93, 100, 7},
          {90, 30, 4, 58},
          {94, 20, 6, 73},
          {25, 30, 65, 58}}},
        {"a padded client", 100, 100, m5, {{A::vaClient, {}, {1, 2, 3, 4}}}, {{6, 7, 86, 84}}},
        {"client children overlap", 100, 100, m0, {{A::vaClient, {}}, {A::vaClient, {}}},
         {{0, 0, 100, 100}, {0, 0, 100, 100}}},
        {"contents ignore the margins", 100, 100, {10, 10, 10, 10}, {{A::vaContents, {}, {1, 2, 3, 4}}},
         {{1, 2, 96, 94}}},
        {"centre truncates a half unit", 101, 100, m0, {{A::vaCenter, {3, 3, 10, 10}}}, {{45, 45, 10, 10}}},
        // One axis centred, the other filled.
        {"horizontal and vertical centres", 100, 100, m0,
         {{A::vaHorzCenter, {3, 7, 20, 10}, {2, 0, 0, 0}}, {A::vaVertCenter, {3, 7, 20, 10}}},
         {{41, 0, 20, 100}, {0, 45, 100, 10}}},
        {"horizontal and vertical keep their own place across", 100, 100, m5,
         {{A::vaHorizontal, {3, 30, 20, 10}}, {A::vaVertical, {40, 3, 10, 20}}},
         {{5, 30, 90, 10}, {40, 5, 10, 90}}},
        {"fit enlarges, fit left and right move to an edge", 100, 100, m0,
         {{A::vaFit, {0, 0, 10, 20}}, {A::vaFitLeft, {0, 0, 10, 20}}, {A::vaFitRight, {0, 0, 10, 20}}},
         {{25, 0, 50, 100}, {0, 0, 50, 100}, {50, 0, 50, 100}}},
        {"fit inside margins", 100, 100, m5, {{A::vaFit, {0, 0, 10, 30}}}, {{35, 5, 30, 90}}},
        {"fit shrinks a large child", 100, 100, m0, {{A::vaFit, {0, 0, 200, 100}}}, {{0, 25, 100, 50}}},
        {"fit keeps the padding", 100, 100, m0, {{A::vaFit, {0, 0, 10, 20}, {5, 0, 5, 0}}}, {{5, 0, 90, 100}}},
        {"fit of a zero-size child", 100, 100, m0, {{A::vaFit, {7, 7, 0, 0}}}, {{50, 50, 0, 0}}},
        {"no room left: children keep their own size", 20, 20, {15, 15, 15, 15},
         {{A::vaTop, {0, 0, 8, 4}}, {A::vaClient, {0, 0, 8, 6}}},
         {{15, 15, 8, 4}, {15, 19, 8, 6}}},
        {"unaligned, top-left and hidden children stay", 100, 100, m0,
         {{A::vaNone, {3, 4, 10, 10}},
          {A::vaTopLeft, {7, 8, 10, 10}},
          {A::vaTop, {0, 50, 10, 10}, {}, false},
          {A::vaTop, {0, 70, 10, 10}}},
         {{3, 4, 10, 10}, {7, 8, 10, 10}, {0, 50, 10, 10}, {0, 0, 100, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnsureTestClasses();
        TComponent owner(nullptr);
        auto* parent = new TzfVisualObject(&owner);
        // The size is set while there are no children yet, so it does not count as growth that
        // anchored or scaled children would follow.
        parent->SetSizeWithoutChange(c.width, c.height);
        parent->Margins()->SetRect(c.margins);
        const auto children = Populate(*parent, c.children);
        // Both loops index the expected boxes with the children's count, so a case with lists of
        // different lengths has to stop here.
        ASSERT_EQ(children.size(), c.expected.size());
        for (size_t i = 0; i < children.size(); ++i) EXPECT_TRUE(BoxNear(Box(*children[i]), c.expected[i])) << i;
        // A finished layout records the size it was made for; later growth is measured from that.
        EXPECT_EQ(parent->ReferenceWidth(), c.width);

        // Laid out once, the layout is a fixed point.
        parent->Realign();
        // The second pass starts from the results of the first. Docked children must still sort
        // the same way by their new places, and a fitted child must now get a scale of 1.
        for (size_t i = 0; i < children.size(); ++i) EXPECT_TRUE(BoxNear(Box(*children[i]), c.expected[i])) << i;
        // The matrices follow the places.
        for (size_t i = 0; i < children.size(); ++i) {
            // The parent has not been moved or scaled, so a child's own origin lands at its
            // position in the parent.
            const TzfPoint p = children[i]->LocalToAbsolute(zfPoint(0, 0));
            EXPECT_NEAR(p.x, c.expected[i].left, 1e-3f);
            EXPECT_NEAR(p.y, c.expected[i].top, 1e-3f);
        }
    }
}

TEST(Layout, AnchorsAndScaledChildrenFollowTheParentsGrowth)
{
    EnsureTestClasses();
    TFakeSceneHost host;
    auto* parent = new TzfVisualObject(&host);
    parent->SetSizeWithoutChange(100, 100);
    host.AddObject(parent);
    // The first layout happens at the size the boxes were made for, so growth is zero and the
    // children stay where they are.
    const auto c = Populate(*parent, {{A::vaTopRight, {80, 10, 20, 20}},
                                      {A::vaBottomLeft, {10, 70, 20, 20}},
                                      {A::vaBottomRight, {80, 70, 20, 20}},
                                      {A::vaScale, {10, 10, 20, 20}}});
    // Growth in width is 50: the right anchors go from x 80 to 130 and keep their size. The scaled
    // child is multiplied by 150 / 100, so its x goes from 10 to 15 and its width from 20 to 30.
    parent->SetWidth(150);
    EXPECT_TRUE(BoxNear(Box(*c[0]), {130, 10, 20, 20}));
    EXPECT_TRUE(BoxNear(Box(*c[1]), {10, 70, 20, 20})) << "a width change leaves the bottom anchor";
    EXPECT_TRUE(BoxNear(Box(*c[2]), {130, 70, 20, 20}));
    EXPECT_TRUE(BoxNear(Box(*c[3]), {15, 10, 30, 20}));
    // Growth is taken from the last layout, not from the first size. The width is unchanged since
    // then, so just the vertical places react: bottom anchors go from 70 to 20, and the scaled
    // child's y and height are halved.
    parent->SetHeight(50);
    EXPECT_TRUE(BoxNear(Box(*c[0]), {130, 10, 20, 20})) << "a height change leaves the right anchor";
    EXPECT_TRUE(BoxNear(Box(*c[1]), {10, 20, 20, 20}));
    EXPECT_TRUE(BoxNear(Box(*c[2]), {130, 20, 20, 20}));
    EXPECT_TRUE(BoxNear(Box(*c[3]), {15, 5, 30, 10}));
    EXPECT_EQ(parent->ReferenceWidth(), 150);
    EXPECT_EQ(parent->ReferenceHeight(), 50);

    // From 100 x 100 to 200 x 50 in one step.
    auto* other = new TzfVisualObject(&host);
    other->SetSizeWithoutChange(100, 100);
    host.AddObject(other);
    const auto s = Populate(*other, {{A::vaScale, {10, 10, 20, 20}}});
    // Both axes change in a single layout, each by its own factor: 2 across gives x 20 and width
    // 40, and 0.5 down gives y 5 and height 10.
    other->SetBounds(0, 0, 200, 50);
    EXPECT_TRUE(BoxNear(Box(*s[0]), {20, 5, 40, 10}));

    // Without a size to measure growth against, nothing is scaled.
    other->SetReferenceSize(0, 50);
    other->Realign();
    EXPECT_TRUE(BoxNear(Box(*s[0]), {20, 5, 40, 10}));
    EXPECT_EQ(other->ReferenceWidth(), 200) << "a completed layout takes the size as reference";
}

TEST(Layout, ParentsWithoutRoomDoNotLayOut)
{
    EnsureTestClasses();
    // One unusable side is enough to stop the layout, even when the other is 100. The NaN entry
    // matters because each ordered comparison with NaN is false, so a plain "too small" test would
    // let it through.
    for (const TzfPoint size : {zfPoint(1.5f, 100), zfPoint(100, -1.9f), zfPoint(0, 0),
                                zfPoint(std::nanf(""), 100)}) {
        SCOPED_TRACE(zfPointToString(size));
        TComponent owner(nullptr);
        auto* parent = new TzfVisualObject(&owner);
        parent->SetSizeWithoutChange(size.x, size.y);
        const auto c = Populate(*parent, {{A::vaClient, {1, 2, 3, 4}}, {A::vaFit, {0, 0, 0, 0}},
                                          {A::vaScale, {1, 1, 1, 1}}, {A::vaCenter, {1, 1, 1, 1}}});
        // A layout would have moved this child to 0, 0 and given it the parent's size. Keeping the
        // box it was given shows that no pass ran.
        EXPECT_TRUE(BoxNear(Box(*c[0]), {1, 2, 3, 4}));
        EXPECT_TRUE(BoxNear(Box(*c[2]), {1, 1, 1, 1}));
    }
}

TEST(Layout, MarginsPaddingAndAlignChangesRealign)
{
    EnsureTestClasses();
    TComponent owner(nullptr);
    auto* parent = new TzfVisualObject(&owner);
    parent->SetSizeWithoutChange(100, 100);
    const auto c = Populate(*parent, {{A::vaClient, {}}});
    parent->Margins()->SetLeft(10);
    EXPECT_TRUE(BoxNear(Box(*c[0]), {10, 0, 90, 100}));
    // Padding is taken off inside the margins: y becomes 5 and the height 100 - 5 - 5 = 90, while
    // x stays at the margin of 10.
    c[0]->Padding()->SetRect(zfRect(0, 5, 0, 5));
    EXPECT_TRUE(BoxNear(Box(*c[0]), {10, 5, 90, 90}));
    c[0]->SetAlign(A::vaTop);
    EXPECT_TRUE(BoxNear(Box(*c[0]), {10, 5, 90, 90})) << "a top strip keeps its height";
    c[0]->SetHeight(20);
    // The strip ends above its bottom padding at 95, so with a height of 20 it starts at 75.
    c[0]->SetAlign(A::vaBottom);
    EXPECT_TRUE(BoxNear(Box(*c[0]), {10, 75, 90, 20}));

    // A child sent to the back is laid out again with the others.
    auto* first = new TzfVisualObject(&owner);
    // Sized and aligned before it has a parent, so joining the parent is the step that lays it
    // out. Its bottom edge is then 10 against 95 for the other strip, which therefore stays
    // lowest. That one's slot begins at 75 - 5 = 70, and this child ends there.
    first->SetHeight(10);
    first->SetAlign(A::vaBottom);
    first->SetParent(parent);
    EXPECT_TRUE(BoxNear(Box(*first), {10, 60, 90, 10})) << "stacked above the lower bottom edge";
    // The bottom edge is now 95 + 10 = 105, past the 95 of the other strip, so the next layout has
    // to swap the two.
    first->Position()->SetY(95); // now the lowest edge, but nothing realigns yet
    EXPECT_TRUE(BoxNear(Box(*c[0]), {10, 75, 90, 20}));
    first->SendToBack();
    EXPECT_TRUE(BoxNear(Box(*first), {10, 90, 90, 10}));
    // The other strip now stacks on top of y 90: less its bottom padding of 5 and its height of 20
    // it starts at 65.
    EXPECT_TRUE(BoxNear(Box(*c[0]), {10, 65, 90, 20}));
}

// A control is often built and sized before it joins a scene: its children
// follow every resize all the same, whichever way it is resized.
TEST(Layout, AResizeOutsideAnySceneLaysTheChildrenOut)
{
    EnsureTestClasses();
    // The lambdas capture nothing and so convert to plain function pointers. Both ways end at 60 x
    // 30; SetBounds also moves the parent, which must not show in the children, whose places are
    // relative to it.
    const struct {
        const char* Name;
        void (*Resize)(TzfVisualObject&);
    } resizes[] = {
        {"SetWidth, SetHeight", [](TzfVisualObject& A) { A.SetWidth(60); A.SetHeight(30); }},
        {"SetBounds", [](TzfVisualObject& A) { A.SetBounds(5, 5, 60, 30); }},
    };
    for (const auto& resize : resizes) {
        SCOPED_TRACE(resize.Name);
        TComponent owner(nullptr);
        auto* parent = new TzfVisualObject(&owner);
        parent->SetSizeWithoutChange(100, 15);
        const auto c = Populate(*parent, {{A::vaContents, {}}, {A::vaRight, {0, 0, 10, 10}}});
        // Without this check the test could pass through a layout started by a scene.
        ASSERT_EQ(parent->GetScene(), nullptr);
        resize.Resize(*parent);
        EXPECT_TRUE(BoxNear(Box(*c[0]), {0, 0, 60, 30}));
        EXPECT_TRUE(BoxNear(Box(*c[1]), {50, 0, 10, 30}));
    }
}

// A child whose own layout settles on another height than its slot gave.
class TSettlingChild : public TzfVisualObject {
public:
    using TzfVisualObject::TzfVisualObject;
    // The inherited layout runs first, and the height is corrected afterwards. The check makes a
    // repeated call leave the size alone, so the child comes to rest at 7.
    void Realign() override
    {
        TzfVisualObject::Realign();
        if (Height() != 7) SetSizeWithoutChange(Width(), 7);
    }
};

TEST(Layout, ADockedChildThatSettlesSmallerGivesTheRestBack)
{
    EnsureTestClasses();
    for (A kind : {A::vaTop, A::vaMostTop}) {
        SCOPED_TRACE(WideToUtf8(TzfAlignInfo().Name(static_cast<int>(kind))));
        TComponent owner(nullptr);
        auto* parent = new TzfVisualObject(&owner);
        parent->SetSizeWithoutChange(100, 100);
        // Populate makes plain objects, so its steps are repeated here by hand for the special
        // child.
        parent->DisableAlign();
        auto* settling = new TSettlingChild(&owner);
        settling->SetBounds(0, 0, 50, 10);
        settling->SetAlign(kind);
        settling->SetParent(parent);
        auto* next = new TzfVisualObject(&owner);
        // The y of 50 sorts this child below the settling one at 0, so its place shows how much of
        // the slot of 10 was really used.
        next->SetBounds(0, 50, 50, 10);
        next->SetAlign(kind);
        next->SetParent(parent);
        parent->EnableAlign();
        parent->Realign();
        EXPECT_EQ(settling->Height(), 7);
        // The outermost kinds keep the slot they took.
        EXPECT_EQ(next->Position()->Y(), kind == A::vaTop ? 7 : 10);
    }
}

// The holder is written out as text at 100 x 100, and its children are cloned into a target of
// another size. The anchored child must move by the difference between the two sizes, as if the
// holder itself had been resized.
TEST(Layout, ClonedChildrenAreLaidOutFromTheSizeTheyWereMadeFor)
{
    EnsureTestClasses();
    TzfVisualObject holder(nullptr);
    holder.SetSizeWithoutChange(100, 100);
    auto* anchored = new TzfVisualObject(nullptr);
    anchored->SetBounds(80, 0, 20, 20);
    anchored->SetAlign(A::vaTopRight);
    anchored->SetParent(&holder);
    auto* client = new TzfVisualObject(nullptr);
    client->SetAlign(A::vaClient);
    client->SetParent(&holder);
    const std::string text = ToText(holder);

    TComponent owner(nullptr);
    auto* target = new TzfVisualObject(&owner);
    target->SetSizeWithoutChange(150, 60);
    auto in = StreamOf(text);
    // The children are attached straight to the target, in their old order; the holder does not
    // come along as a level between, hence the count of two.
    target->CloneChildFromStream(*in);
    ASSERT_EQ(target->GetChildrenCount(), 2);
    const auto* a = target->GetChild(0)->GetVisual();
    const auto* b = target->GetChild(1)->GetVisual();
    // The target is 50 wider than the holder, so x goes from 80 to 130. The top-right anchor
    // ignores the change in height, and y stays 0.
    EXPECT_TRUE(BoxNear(Box(*a), {130, 0, 20, 20}));
    EXPECT_TRUE(BoxNear(Box(*b), {0, 0, 150, 60}));
    // Cloned children are marked as locked and as not stored, although neither was set on the
    // originals here.
    EXPECT_TRUE(a->Locked());
    EXPECT_FALSE(a->Stored());
}
