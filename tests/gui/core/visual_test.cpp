// Visual objects: published defaults and the stored form, local and
// absolute matrices of nested objects, absolute rectangles and coordinate
// conversions, the cached opacity, enabled state and update rectangle and
// their invalidation, the update rectangles a host is asked to redraw, and
// the property setters.
//
// [SECTION] Published properties
// [SECTION] Geometry
// [SECTION] Caches
// [SECTION] Update rectangles
// [SECTION] State setters

#include "tests/gui/core/fake_scene.h"
#include "tests/gui/core/test_classes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

namespace {

// An absolute tolerance in coordinate units. The tests stay within a few hundred units, where
// float rounding is far smaller than this.
constexpr float kTol = 1e-3f;

::testing::AssertionResult RectNear(const TzfRect& AActual, const TzfRect& AExpected)
{
    // Written as a test for closeness, so that a NaN in any coordinate makes the comparison false
    // and the check fails instead of passing.
    if (std::fabs(AActual.left - AExpected.left) <= kTol && std::fabs(AActual.top - AExpected.top) <= kTol
        && std::fabs(AActual.right - AExpected.right) <= kTol && std::fabs(AActual.bottom - AExpected.bottom) <= kTol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << zfRectToString(AActual) << " instead of " << zfRectToString(AExpected);
}

::testing::AssertionResult PointNear(const TzfPoint& AActual, const TzfPoint& AExpected)
{
    // As with rectangles, a NaN coordinate fails. Both points are printed on failure, which a
    // plain boolean check would not do.
    if (std::fabs(AActual.x - AExpected.x) <= kTol && std::fabs(AActual.y - AExpected.y) <= kTol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << zfPointToString(AActual) << " instead of " << zfPointToString(AExpected);
}

// One object of a chain, each the child of the one before.
struct Node {
    // Relative to the parent, or to the host for the first node. It has no default, so each node
    // in a table begins with it.
    TzfPoint Position;
    TzfPoint Scale = {1, 1};
    float Angle = 0;
    float Width = 50;
    float Height = 50;
    // A fraction of the object's own size, not a length: {0.5, 0.5} is the middle and {0, 1} the
    // corner at x = 0 and y = Height.
    TzfPoint Center = {0.5f, 0.5f};
};

// The chain under the host's root list; the last object is returned.
TzfVisualObject* BuildChain(TFakeSceneHost& AHost, const std::vector<Node>& ANodes)
{
    // Stays null until the first node is built, which is how the loop tells the root from the
    // rest. An empty chain would return null.
    TzfVisualObject* parent = nullptr;
    for (const Node& n : ANodes) {
        auto* o = new TzfVisualObject(&AHost);
        o->SetBounds(n.Position.x, n.Position.y, n.Width, n.Height);
        o->Scale()->SetPoint(n.Scale);
        o->RotateCenter()->SetPoint(n.Center);
        o->SetRotateAngle(n.Angle);
        // The transform is set before the link to the parent, so the absolute values the tests
        // read depend on the link taking effect on an object that is already set up.
        if (parent) o->SetParent(parent);
        else AHost.AddObject(o);
        parent = o;
    }
    return parent;
}

// A plain struct and not a test fixture class, so that one test can make several, each with a new
// host. Focus, selection and recorded update rectangles then do not pass from one case to the
// next.
struct Fixture {
    Fixture() { EnsureTestClasses(); }
    TFakeSceneHost host;
};

} // namespace

// ---------------------------------------------------------------- [SECTION] Published properties

TEST(VisualProperties, PublishedInOrderWithTheirDefaults)
{
    EnsureTestClasses();
    const TClassInfo* info = ClassRegistry().FindClass(u"TzfVisualObject");
    ASSERT_NE(info, nullptr);
    std::vector<std::string> own;
    // Only the properties the class declares itself are gathered, in their declared order. A
    // property that is added, removed or moved in the class must get the same change in the list
    // below.
    for (const auto& p : info->OwnProperties()) own.push_back(WideToUtf8(p->Name));
    EXPECT_EQ(own, (std::vector<std::string>{
                       "IsMouseOver", "IsDragOver", "IsFocused", "IsVisible", "Align", "Cursor", "DragMode",
                       "DragDisableHighlight", "Enabled", "Position", "RotateAngle", "RotateCenter", "Locked", "Width",
                       "Height", "Margins", "Padding", "Opacity", "ClipChildren", "ClipParent", "HitTest", "Hint",
                       "ShowHint", "CanClipped", "PopupMenu", "Scale", "Visible", "DesignHide", "OnDragEnter",
                       "OnDragLeave", "OnDragStart", "OnDragOver", "OnDragDrop", "OnKeyDown", "OnKeyUp", "OnClick",
                       "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnMouseWheel", "OnMouseEnter",
                       "OnMouseLeave", "OnPaint"}));

    // Every value a fresh object reads back, declared default or not.
    const TPropValue no = TEnumValue{0}, yes = TEnumValue{1};
    // An entry gives the kind of a value as well as the value: booleans and enumerations are
    // TEnumValue, sizes and coordinates are double, Cursor is a 32-bit integer, and an event
    // without a handler is monostate.
    const struct {
        // A dotted path goes through the property into the object it holds, so Position.X reads
        // one coordinate of the position.
        const char* path;
        TPropValue value;
    } defaults[] = {
        {"IsMouseOver", no},       {"IsDragOver", no},          {"IsFocused", no},
        {"IsVisible", yes},        {"Align", TEnumValue{0}},    {"Cursor", std::int32_t(0)},
        {"DragMode", TEnumValue{0}}, {"DragDisableHighlight", no}, {"Enabled", yes},
        {"Position.X", 0.0},       {"Position.Y", 0.0},         {"RotateAngle", 0.0},
        {"RotateCenter.X", 0.5},   {"RotateCenter.Y", 0.5},     {"Locked", no},
        {"Width", 50.0},           {"Height", 50.0},            {"Margins.Left", 0.0},
        {"Margins.Top", 0.0},      {"Margins.Right", 0.0},      {"Margins.Bottom", 0.0},
        {"Padding.Left", 0.0},     {"Padding.Bottom", 0.0},     {"Opacity", 1.0},
        {"ClipChildren", no},      {"ClipParent", no},          {"HitTest", yes},
        {"Hint", WideString()},    {"ShowHint", no},            {"CanClipped", yes},
        {"PopupMenu", static_cast<TObject*>(nullptr)}, {"Scale.X", 1.0}, {"Scale.Y", 1.0},
        {"Visible", yes},          {"DesignHide", no},          {"OnClick", std::monostate()},
        {"OnPaint", std::monostate()},
    };
    // The one table holds for all three classes, so a constructor that gives one of them another
    // starting value fails here, with the class and the path in the trace.
    for (const char* cls : {"TzfVisualObject", "TzfControl", "TzfContent"}) {
        std::unique_ptr<TComponent> object(ClassRegistry().FindClass(Utf8ToWide(cls))->Create(nullptr));
        for (const auto& d : defaults) {
            SCOPED_TRACE(std::string(cls) + "." + d.path);
            const auto value = GetPropValue(*object, Utf8ToWide(d.path));
            // Stops the test when the path is not found, since the value is dereferenced on the
            // next line.
            ASSERT_TRUE(value.has_value());
            EXPECT_TRUE(*value == d.value);
        }
    }
    std::unique_ptr<TComponent> control(ClassRegistry().FindClass(u"TzfControl")->Create(nullptr));
    // A control without a parent has no place in a tab order and reads -1. The declared default
    // checked below has to be the same number, so that an untouched control counts as unchanged.
    EXPECT_TRUE(*GetPropValue(*control, u"TabOrder") == TPropValue(std::int32_t(-1)));
    const TPropInfo* tab = ClassRegistry().FindClass(u"TzfControl")->FindProperty(u"TabOrder");
    ASSERT_TRUE(tab && tab->Default);
    EXPECT_TRUE(*tab->Default == TPropValue(std::int32_t(-1)));
}

TEST(VisualProperties, OnlyChangedValuesAreStoredAndTheyReadBack)
{
    EnsureTestClasses();
    TzfVisualObject fresh(nullptr);
    const std::string plain = ToText(fresh);
    for (const char* absent : {"IsVisible", "IsFocused", "Opacity", "Align", "Position", "Scale", "Margins", "Visible",
                               "Enabled", "HitTest", "RotateAngle", "Cursor"})
        EXPECT_EQ(plain.find(absent), std::string::npos) << absent << " in\n" << plain;
    // Width is written even when it was never changed, unlike the properties above, so its name
    // must appear in the text of a fresh object.
    EXPECT_NE(plain.find("Width"), std::string::npos);

    TzfVisualObject changed(nullptr);
    changed.SetOpacity(0.25f);
    changed.SetAlign(TzfAlign::vaClient);
    // Points and rectangles are stored as one entry each, such as Position.Point, and not one per
    // coordinate; the search below looks for those names.
    changed.Position()->SetPoint(zfPoint(3, 4.5f));
    changed.Scale()->SetPoint(zfPoint(2, 2));
    changed.Margins()->SetRect(zfRect(1, 2, 3, 4));
    changed.SetRotateAngle(30);
    changed.SetHitTest(false);
    // A cursor with a known number is written by name, here crHandPoint, and the copy must turn
    // that name back into -21.
    changed.SetCursor(-21);
    const std::string text = ToText(changed);
    for (const char* present : {"Opacity", "Align = vaClient", "Position.Point", "Scale.Point", "Margins.Rect",
                                "RotateAngle", "HitTest = False", "Cursor = crHandPoint"})
        EXPECT_NE(text.find(present), std::string::npos) << present << " missing in\n" << text;

    TzfVisualObject copy(nullptr);
    auto in = StreamOf(text);
    copy.LoadFromStream(*in);
    // The numbers used here, such as 0.25, 4.5 and 30, have exact float values, so the way through
    // text can be checked without a tolerance.
    EXPECT_EQ(copy.Opacity(), 0.25f);
    EXPECT_EQ(copy.Align(), TzfAlign::vaClient);
    EXPECT_EQ(copy.Position()->GetPoint(), zfPoint(3, 4.5f));
    EXPECT_EQ(copy.Scale()->GetPoint(), zfPoint(2, 2));
    EXPECT_EQ(copy.Margins()->GetRect(), zfRect(1, 2, 3, 4));
    EXPECT_EQ(copy.RotateAngle(), 30.0f);
    EXPECT_FALSE(copy.HitTest());
    EXPECT_EQ(copy.Cursor(), -21);
    // The origin goes through position, scale and rotation together, so a copy that read its
    // fields but kept an old matrix would give another point.
    EXPECT_TRUE(PointNear(copy.LocalToAbsolute(zfPoint(0, 0)), changed.LocalToAbsolute(zfPoint(0, 0))))
        << "the loaded object rebuilt its matrix";
}

TEST(VisualProperties, OutOfRangeValuesAreRefusedOrLimited)
{
    EnsureTestClasses();
    TzfVisualObject o(nullptr);
    // Both numbers lie beyond a signed 16-bit integer. They are turned down, not cut to a limit,
    // so the cursor stays 0.
    EXPECT_EQ(SetPropValue(o, u"Cursor", std::int32_t(40000)), TSetPropResult::spRefused);
    EXPECT_EQ(SetPropValue(o, u"Cursor", std::int32_t(-40000)), TSetPropResult::spRefused);
    EXPECT_EQ(o.Cursor(), 0);
    EXPECT_EQ(SetPropValue(o, u"IsVisible", TEnumValue{0}), TSetPropResult::spReadOnly);

    // Opacity is limited to the range 0 to 1 instead of being refused; infinity counts as too
    // large and gives 1.
    const struct {
        float in, stored;
    } opacities[] = {{1.5f, 1}, {-1, 0}, {0.3f, 0.3f}, {std::numeric_limits<float>::infinity(), 1}};
    for (const auto& c : opacities) {
        o.SetOpacity(c.in);
        EXPECT_EQ(o.Opacity(), c.stored) << c.in;
    }
    // The last row of the table left 1 behind, and that is the value NaN must not disturb.
    o.SetOpacity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(o.Opacity(), 1.0f) << "NaN leaves the value as it was";

    // Angles are brought back by whole turns: 725 - 720 = 5 and -190 + 360 = 170, while -180 is
    // kept as it is.
    const struct {
        float in, stored;
    } angles[] = {{450, 90}, {-190, 170}, {360, 0}, {-180, -180}, {725, 5}};
    for (const auto& c : angles) {
        o.SetRotateAngle(c.in);
        EXPECT_NEAR(o.RotateAngle(), c.stored, kTol) << c.in;
    }
}

// ---------------------------------------------------------------- [SECTION] Geometry

TEST(VisualGeometry, LocalMatrixRotatesAboutTheCentreBeforeScalingAndMoving)
{
    EnsureTestClasses();
    TzfVisualObject o(nullptr);
    o.SetBounds(10, 20, 100, 50);
    o.Scale()->SetPoint(zfPoint(2, 1));
    o.SetRotateAngle(90);
    // Rotation by 90 degrees about (50, 25) turns (x, y) into
    // (75 - y, x - 25); scaling by (2, 1) and moving by (10, 20) follow.
    const TzfMatrix& m = o.LocalMatrix();
    // Row by row, these are the images of the x axis and the y axis, then the shift. Put together,
    // the steps above turn (x, y) into (2 * (75 - y) + 10, x - 25 + 20) = (160 - 2y, x - 5).
    const float expected[9] = {0, 1, 0, -2, 0, 0, 160, -5, 1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m.At(i / 3, i % 3), expected[i], kTol) << "entry " << i;

    // The centre is taken in unscaled units: it stays put under rotation.
    TzfVisualObject c(nullptr);
    c.SetBounds(0, 0, 40, 20);
    // The centre is 0.25 * 40 = 10 across and 1 * 20 = 20 down. With no offset and no scale, that
    // point must map to itself whatever the angle.
    c.RotateCenter()->SetPoint(zfPoint(0.25f, 1));
    c.SetRotateAngle(33);
    EXPECT_TRUE(PointNear(c.LocalToAbsolute(zfPoint(10, 20)), zfPoint(10, 20)));
}

TEST(VisualGeometry, AbsoluteRectanglesOfNestedTransformedObjects)
{
    struct Case {
        const char* name;
        std::vector<Node> chain;
        // The upright rectangle around the object after all transforms, in the host's coordinates,
        // with left and top the smaller values even when the object is mirrored or turned.
        TzfRect absolute;
    };
    // Work each case from the leaf outwards. In the three-level case the leaf covers 20 to 30 both
    // ways; halving gives 10 to 15; the middle's offset makes y 20 to 25, and the root's offset
    // makes x 20 to 25.
    const Case cases[] = {
        {"default child under a moved, doubled root", {{{10, 20}, {2, 2}}, {{0, 0}}}, {10, 20, 110, 120}},
        {"root 100x50 turned 90 degrees", {{{0, 0}, {1, 1}, 90, 100, 50}}, {25, -25, 75, 75}},
        {"child offset inside an offset parent", {{{10, 10}}, {{5, 5}}}, {15, 15, 65, 65}},
        // (x, y) -> (100 - y, x) about the parent's centre (50, 50).
        {"corner child of a turned parent", {{{0, 0}, {1, 1}, 90, 100, 100}, {{0, 0}, {1, 1}, 0, 10, 10}},
         {90, 0, 100, 10}},
        // The child turned half round about (10, 5) maps to (30 - x, 20 - y),
        // then the parent scales by (2, 3).
        {"turned child of a stretched parent",
         {{{0, 0}, {2, 3}, 0, 100, 100}, {{10, 10}, {1, 1}, 180, 20, 10}},
         {20, 30, 60, 60}},
        {"mirrored root", {{{100, 0}, {-1, 1}}}, {50, 0, 100, 50}},
        {"three levels with a halved middle",
         {{{10, 0}}, {{0, 10}, {0.5f, 0.5f}}, {{20, 20}, {1, 1}, 0, 10, 10}},
         {20, 20, 25, 25}},
        {"zero-scaled parent collapses its child", {{{30, 40}, {0, 0}}, {{5, 5}}}, {30, 40, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        TzfVisualObject* leaf = BuildChain(f.host, c.chain);
        EXPECT_TRUE(RectNear(leaf->GetAbsoluteRect(), c.absolute));
    }
}

TEST(VisualGeometry, ConversionsGoBothWaysThroughNestedTransforms)
{
    Fixture f;
    // Every level has a rotation, and the scales are uneven with one pivot off centre, so a wrong
    // order of the steps or of the levels would show. No scale is zero, so the way back exists.
    TzfVisualObject* leaf = BuildChain(
        f.host, {{{40, 10}, {2, 1}, 30, 80, 60}, {{5, 7}, {0.5f, 3}, -60, 20, 10, {0, 1}}, {{1, 2}, {1.5f, 1.5f}, 17}});
    for (const TzfPoint p : {zfPoint(0, 0), zfPoint(50, 50), zfPoint(-3.5f, 12), zfPoint(200, -150)}) {
        // Both orders are checked, because the two directions are separate calls and each has to
        // undo the other.
        EXPECT_TRUE(PointNear(leaf->AbsoluteToLocal(leaf->LocalToAbsolute(p)), p));
        EXPECT_TRUE(PointNear(leaf->LocalToAbsolute(leaf->AbsoluteToLocal(p)), p));
    }

    // Known values: a root turned 90 degrees about (50, 25), 100 x 50.
    Fixture g;
    TzfVisualObject* turned = BuildChain(g.host, {{{0, 0}, {1, 1}, 90, 100, 50}});
    // Here (x, y) goes to (75 - y, x - 25), so (0, 0) lands on (75, -25) and (100, 50) on (25,
    // 75), while the centre (50, 25) stays.
    const struct {
        TzfPoint local, absolute;
    } points[] = {{{0, 0}, {75, -25}}, {{100, 50}, {25, 75}}, {{50, 25}, {50, 25}}, {{100, 0}, {75, 75}}};
    for (const auto& p : points) {
        EXPECT_TRUE(PointNear(turned->LocalToAbsolute(p.local), p.absolute));
        EXPECT_TRUE(PointNear(turned->AbsoluteToLocal(p.absolute), p.local));
    }
    // Vectors ignore the translation.
    const TzfVector v = turned->LocalToAbsoluteVector(zfVector(1, 0, 1));
    EXPECT_TRUE(PointNear(zfPoint(v.x, v.y), zfPoint(0, 1)));
    const TzfVector back = turned->AbsoluteToLocalVector(zfVector(0, 1, 1));
    EXPECT_TRUE(PointNear(zfPoint(back.x, back.y), zfPoint(1, 0)));
    // The absolute width and height are signed differences between the mapped corners: 25 - 75 =
    // -50 and 75 - (-25) = 100. Under rotation they are not the size of the absolute rectangle.
    EXPECT_NEAR(turned->GetAbsoluteWidth(), -50, kTol);
    EXPECT_NEAR(turned->GetAbsoluteHeight(), 100, kTol);

    // Scale collects along the ancestors, component by component.
    Fixture h;
    // The factors multiply along the chain: 2 * 3 * 0.5 = 3 across and -1 * 4 * 0.5 = -2 down.
    TzfVisualObject* scaled = BuildChain(h.host, {{{0, 0}, {2, -1}}, {{0, 0}, {3, 4}}, {{0, 0}, {0.5f, 0.5f}}});
    EXPECT_TRUE(PointNear(scaled->GetAbsoluteScale(), zfPoint(3, -2)));
}

TEST(VisualGeometry, SingularTransformsGiveFiniteConversions)
{
    // The last scale is not zero, but the product 1e-30 * 1e-30 is too small for a float and
    // becomes 0, so it has to be handled like a true zero.
    for (const TzfPoint scale : {zfPoint(0, 0), zfPoint(0, 1), zfPoint(1e-30f, 1e-30f)}) {
        SCOPED_TRACE(zfPointToString(scale));
        Fixture f;
        TzfVisualObject* o = BuildChain(f.host, {{{10, 10}, scale}});
        const TzfPoint p = o->AbsoluteToLocal(zfPoint(25, 25));
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_TRUE(PointNear(p, zfPoint(25, 25))) << "no inverse: the identity stands in";
    }
    Fixture g;
    // With no size, the pivot is the origin itself, so the rotation must leave an empty rectangle
    // at 0, 0.
    TzfVisualObject* empty = BuildChain(g.host, {{{0, 0}, {1, 1}, 45, 0, 0}});
    EXPECT_TRUE(RectNear(empty->GetAbsoluteRect(), zfRect(0, 0, 0, 0)));
}

TEST(VisualGeometry, SetBoundsRectKeepsTheRotationCentreInPlace)
{
    for (float angle : {0.0f, 90.0f, 30.0f}) {
        SCOPED_TRACE(angle);
        Fixture f;
        TzfVisualObject* o = BuildChain(f.host, {{{20, 30}}, {{10, 5}, {2, 1}, angle, 40, 20}});
        const TzfRect r = zfRect(4, -2, 24, 18);
        // Has to be taken before the call, through the old matrix: the new rectangle is given in
        // the object's old local coordinates, and its middle there is (10 + 4, 10 - 2) = (14, 8).
        // Afterwards the local middle (10, 10) must map to the same place.
        const TzfPoint centre = o->LocalToAbsolute(zfPoint(0.5f * 20 + r.left, 0.5f * 20 + r.top));
        o->SetBoundsRect(r);
        EXPECT_EQ(o->Width(), 20);
        EXPECT_EQ(o->Height(), 20);
        EXPECT_TRUE(PointNear(o->LocalToAbsolute(zfPoint(10, 10)), centre));
        if (angle == 0) {
            // This rectangle leaves the object's scale out of its size. The position becomes 10 +
            // 2 * 4 = 18 and 5 - 2 = 3, and the plain 20 x 20 is added to it.
            EXPECT_TRUE(RectNear(o->GetParentedRect(), zfRect(18, 3, 38, 23)));
        }
    }
    // A rectangle turned inside out mirrors through the scale.
    Fixture g;
    TzfVisualObject* m = BuildChain(g.host, {{{0, 0}, {1, 1}, 0, 40, 20}});
    // Left 40 and right 0 give a width of -40. It is stored as 40 with the x scale turned to -1,
    // and the area covered stays the same.
    m->SetBoundsRect(zfRect(40, 0, 0, 20));
    EXPECT_EQ(m->Width(), 40);
    EXPECT_EQ(m->Scale()->X(), -1);
    EXPECT_TRUE(RectNear(m->GetAbsoluteRect(), zfRect(0, 0, 40, 20)));
}

TEST(VisualGeometry, NegativeSizesAreKeptAtRunTimeAndMirroredInDesignMode)
{
    Fixture f;
    auto* o = new TzfVisualObject(&f.host);
    f.host.AddObject(o);
    o->SetWidth(-10);
    EXPECT_EQ(o->Width(), -10);
    EXPECT_EQ(o->Scale()->X(), 1);
    // The same setter acts differently from here on: the sign moves from the size into the scale,
    // so the object stays mirrored on screen while its size is positive.
    f.host.DesignTime = true;
    o->SetWidth(-20);
    EXPECT_EQ(o->Width(), 20);
    EXPECT_EQ(o->Scale()->X(), -1);
    o->SetHeight(-5);
    EXPECT_EQ(o->Height(), 5);
    EXPECT_EQ(o->Scale()->Y(), -1);
}

// ---------------------------------------------------------------- [SECTION] Caches

TEST(VisualCaches, MovingAParentMovesEveryCachedAreaBelowIt)
{
    // With and without a host, and under a clipping grandparent whose own
    // update rectangle does not visit its children.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        Fixture f;
        auto* top = new TzfVisualObject(&f.host);
        top->SetBounds(0, 0, 400, 400);
        auto* parent = new TzfVisualObject(&f.host);
        parent->SetBounds(10, 10, 100, 100);
        auto* child = new TzfVisualObject(&f.host);
        child->SetBounds(5, 5, 20, 20);
        child->SetParent(parent);
        parent->SetParent(top);
        if (variant > 0) f.host.AddObject(top);
        if (variant == 2) top->SetClipChildren(true);
        // These reads also fill the caches. Without them the checks after the move would pass even
        // if the move invalidated nothing.
        EXPECT_TRUE(RectNear(child->GetUpdateRect(), zfRect(15, 15, 35, 35)));
        EXPECT_TRUE(RectNear(top->GetUpdateRect(), zfRect(0, 0, 400, 400)));
        parent->Position()->SetPoint(zfPoint(50, 60));
        EXPECT_TRUE(RectNear(child->GetAbsoluteRect(), zfRect(55, 65, 75, 85)));
        EXPECT_TRUE(RectNear(child->GetUpdateRect(), zfRect(55, 65, 75, 85)));
        // The child's offset and size are doubled with the parent: 50 + 2 * 5 = 60 for the left
        // edge and 60 + 2 * 20 = 100 for the right.
        parent->Scale()->SetPoint(zfPoint(2, 2));
        EXPECT_TRUE(RectNear(child->GetUpdateRect(), zfRect(60, 70, 100, 110)));
        // Moves the grandparent, two levels above the child, so the invalidation has to go down
        // the whole tree and not only to the direct children.
        top->Position()->SetX(1);
        EXPECT_TRUE(RectNear(child->GetUpdateRect(), zfRect(61, 70, 101, 110)));
        EXPECT_TRUE(RectNear(parent->GetUpdateRect(), zfRect(51, 60, 251, 260)));
    }
}

TEST(VisualCaches, AnObjectMovedToAnotherParentForgetsItsOldPlace)
{
    Fixture f;
    auto* a = new TzfVisualObject(&f.host);
    a->SetBounds(0, 0, 100, 100);
    // Disabled and half transparent, so that the child takes on a place, a state and an opacity
    // from this parent, all of which it must lose later.
    a->SetEnabled(false);
    a->SetOpacity(0.5f);
    auto* b = new TzfVisualObject(&f.host);
    b->SetBounds(200, 300, 100, 100);
    auto* child = new TzfVisualObject(&f.host);
    child->SetParent(a);
    // Added before a, which makes b the host's first root. The order matters for the fading
    // checked below.
    f.host.AddObject(b);
    f.host.AddObject(a);
    // Reading the values here puts the old parent's results into the caches, which the change of
    // parent must then throw away.
    EXPECT_TRUE(RectNear(child->GetAbsoluteRect(), zfRect(0, 0, 50, 50)));
    EXPECT_FALSE(child->GetAbsoluteEnabled());
    // a is not the host's first root, so both disabled levels fade.
    EXPECT_NEAR(child->GetAbsoluteOpacity(), 0.5f * 0.8f * 0.8f, kTol);
    EXPECT_TRUE(RectNear(child->GetUpdateRect(), zfRect(0, 0, 50, 50)));

    child->SetParent(b);
    EXPECT_TRUE(RectNear(child->GetAbsoluteRect(), zfRect(200, 300, 250, 350)));
    EXPECT_TRUE(RectNear(child->GetUpdateRect(), zfRect(200, 300, 250, 350)));
    EXPECT_TRUE(child->GetAbsoluteEnabled());
    EXPECT_NEAR(child->GetAbsoluteOpacity(), 1, kTol);

    child->SetParent(nullptr);
    EXPECT_TRUE(RectNear(child->GetAbsoluteRect(), zfRect(0, 0, 50, 50))) << "alone, its coordinates are the host's";
}

TEST(VisualCaches, OpacityMultipliesDownAndDisabledLevelsFade)
{
    Fixture f;
    auto* root = new TzfVisualObject(&f.host);
    auto* grand = new TzfVisualObject(&f.host);
    auto* parent = new TzfVisualObject(&f.host);
    auto* child = new TzfVisualObject(&f.host);
    f.host.AddObject(root);
    grand->SetParent(root);
    parent->SetParent(grand);
    child->SetParent(parent);

    grand->SetOpacity(0.5f);
    parent->SetOpacity(0.5f);
    // The child itself is opaque, so the result is the product of the two levels above it, 0.5 *
    // 0.5.
    EXPECT_NEAR(child->GetAbsoluteOpacity(), 0.25f, kTol);
    grand->SetOpacity(1);
    parent->SetOpacity(1);

    // Two disabled levels under a grandparent that is not the root.
    parent->SetEnabled(false);
    // Parent and child now each add a factor of 0.8, so the child ends at 0.8 * 0.8 = 0.64,
    // although one disabled ancestor would already disable it.
    child->SetEnabled(false);
    EXPECT_FALSE(child->GetAbsoluteEnabled());
    EXPECT_NEAR(parent->GetAbsoluteOpacity(), 0.8f, kTol);
    EXPECT_NEAR(child->GetAbsoluteOpacity(), 0.64f, kTol);
    // Directly under the root a disabled object does not fade, nor does the
    // root itself.
    grand->SetEnabled(false);
    EXPECT_NEAR(grand->GetAbsoluteOpacity(), 1, kTol);
    root->SetEnabled(false);
    EXPECT_NEAR(root->GetAbsoluteOpacity(), 1, kTol);
    EXPECT_FALSE(child->GetAbsoluteEnabled());

    // Enabling everything again must bring the opacity back to exactly full; a faded value left in
    // a cache at some level would show in the last check.
    root->SetEnabled(true);
    grand->SetEnabled(true);
    parent->SetEnabled(true);
    child->SetEnabled(true);
    EXPECT_TRUE(child->GetAbsoluteEnabled());
    EXPECT_NEAR(child->GetAbsoluteOpacity(), 1, kTol);
}

TEST(VisualCaches, LosingVisibilityOrEnabledStateTakesTheFocus)
{
    Fixture f;
    auto* root = new TzfVisualObject(&f.host);
    auto* parent = new TzfVisualObject(&f.host);
    auto* o = new TzfVisualObject(&f.host);
    f.host.AddObject(root);
    parent->SetParent(root);
    o->SetParent(parent);
    o->SetCanFocused(true);

    f.host.SetFocused(o);
    EXPECT_TRUE(o->IsFocused());
    // The focus is held in two places, by the host and as a state of the object, and hiding must
    // clear both.
    o->SetVisible(false);
    EXPECT_EQ(f.host.GetFocused(), nullptr);
    EXPECT_FALSE(o->IsFocused());

    o->SetVisible(true);
    f.host.SetFocused(o);
    // This time the parent is disabled and not the focused object, so the loss of focus has to
    // reach down to the descendants.
    parent->SetEnabled(false);
    EXPECT_FALSE(o->GetAbsoluteEnabled());
    EXPECT_EQ(f.host.GetFocused(), nullptr);
}

// ---------------------------------------------------------------- [SECTION] Update rectangles

TEST(VisualUpdates, ChangesReportTheOldAndTheNewArea)
{
    struct Case {
        const char* name;
        std::function<void(TzfVisualObject&)> change;
        // The areas that must be reported for redrawing: where the object was and where it is now.
        // Leaving out the first would leave a stale picture behind. For the turn, the second is
        // the old square again, which the box around the turned object contains.
        TzfRect before, after;
    };
    const Case cases[] = {
        {"move", [](TzfVisualObject& o) { o.Position()->SetPoint(zfPoint(100, 10)); }, {10, 10, 60, 60},
         {100, 10, 150, 60}},
        {"grow", [](TzfVisualObject& o) { o.SetWidth(80); }, {10, 10, 60, 60}, {10, 10, 90, 60}},
        {"scale", [](TzfVisualObject& o) { o.Scale()->SetPoint(zfPoint(2, 2)); }, {10, 10, 60, 60},
         {10, 10, 110, 110}},
        {"turn", [](TzfVisualObject& o) { o.SetRotateAngle(45); }, {10, 10, 60, 60}, {10, 10, 60, 60}},
        {"bounds", [](TzfVisualObject& o) { o.SetBounds(0, 0, 20, 20); }, {10, 10, 60, 60}, {0, 0, 20, 20}},
        {"fade", [](TzfVisualObject& o) { o.SetOpacity(0.5f); }, {10, 10, 60, 60}, {10, 10, 60, 60}},
        {"disable", [](TzfVisualObject& o) { o.SetEnabled(false); }, {10, 10, 60, 60}, {10, 10, 60, 60}},
        {"hide", [](TzfVisualObject& o) { o.SetVisible(false); }, {10, 10, 60, 60}, {10, 10, 60, 60}},
        {"clip", [](TzfVisualObject& o) { o.SetClipChildren(true); }, {10, 10, 60, 60}, {10, 10, 60, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        auto* o = new TzfVisualObject(&f.host);
        o->Position()->SetPoint(zfPoint(10, 10));
        f.host.AddObject(o);
        // Building and adding the object may report areas as well, so the record is emptied to
        // leave only those of the change.
        f.host.UpdateRects.clear();
        c.change(*o);
        EXPECT_TRUE(f.host.Covered(c.before));
        EXPECT_TRUE(f.host.Covered(c.after));
    }
}

TEST(VisualUpdates, NothingIsReportedWhileUpdatesAreOffOrTheObjectIsHidden)
{
    // The order matters: the loop below refers to the entry that switches visibility by its index,
    // 6. An entry put in before it means changing that number too.
    const std::function<void(TzfVisualObject&)> changes[] = {
        [](TzfVisualObject& o) { o.Position()->SetPoint(zfPoint(100, 10)); },
        [](TzfVisualObject& o) { o.SetWidth(80); },
        [](TzfVisualObject& o) { o.SetRotateAngle(45); },
        [](TzfVisualObject& o) { o.SetBounds(0, 0, 20, 20); },
        [](TzfVisualObject& o) { o.SetOpacity(0.5f); },
        [](TzfVisualObject& o) { o.SetEnabled(false); },
        [](TzfVisualObject& o) { o.SetVisible(!o.Visible()); },
        [](TzfVisualObject& o) { o.SetClipChildren(true); },
        [](TzfVisualObject& o) { o.Margins()->SetRect(zfRect(1, 1, 1, 1)); },
        [](TzfVisualObject& o) { o.BringToFront(); },
    };
    for (int mode = 0; mode < 3; ++mode) {
        for (size_t i = 0; i < std::size(changes); ++i) {
            SCOPED_TRACE(std::to_string(mode) + "/" + std::to_string(i));
            Fixture f;
            auto* root = new TzfVisualObject(&f.host);
            auto* o = new TzfVisualObject(&f.host);
            // Comes after o in the parent, so that BringToFront has a sibling to pass and really
            // changes the order.
            auto* sibling = new TzfVisualObject(&f.host);
            f.host.AddObject(root);
            o->SetParent(root);
            sibling->SetParent(root);
            if (mode == 0) f.host.DisableUpdate = true; // the host's switch
            if (mode == 1) o->SetVisible(false);        // hidden itself...
            if (mode == 2) root->SetVisible(false);     // ...or under a hidden parent
            // Hiding an object reports its area, so the record is emptied after the mode is set up
            // and before the change.
            f.host.UpdateRects.clear();
            // Showing or hiding the object itself reports its own area
            // (under a hidden parent it does not: nothing of it shows).
            if (mode == 1 && i == 6) continue;
            changes[i](*o);
            // The message is built only when the check fails, that is when there is at least one
            // rectangle, so taking the first one is valid.
            EXPECT_TRUE(f.host.UpdateRects.empty()) << zfRectToString(f.host.UpdateRects.front());
        }
    }
    // The designer draws hidden objects: there, showing or hiding one
    // under a hidden parent reports its area as a repaint does.
    Fixture f;
    f.host.DesignTime = true;
    auto* root = new TzfVisualObject(&f.host);
    auto* o = new TzfVisualObject(&f.host);
    f.host.AddObject(root);
    o->SetParent(root);
    o->SetBounds(10, 10, 20, 20);
    // Outside the designer, this would keep any change of o from being reported, as the third mode
    // above shows.
    root->SetVisible(false);
    f.host.UpdateRects.clear();
    o->SetVisible(false);
    EXPECT_FALSE(f.host.UpdateRects.empty());
    f.host.UpdateRects.clear();
    o->SetVisible(true);
    EXPECT_FALSE(f.host.UpdateRects.empty());
}

TEST(VisualUpdates, UpdateRectangleGrowsForFocusSelectionAndChildren)
{
    Fixture f;
    auto* root = new TzfVisualObject(&f.host);
    root->SetBounds(0, 0, 300, 300);
    auto* o = new TzfVisualObject(&f.host);
    o->SetBounds(100, 100, 40, 20);
    auto* child = new TzfVisualObject(&f.host);
    // Within o this is (130, 90) to (170, 130) in the host's coordinates, so it reaches beyond o
    // above, below and to the right.
    child->SetBounds(30, -10, 40, 40);
    f.host.AddObject(root);
    o->SetParent(root);

    // Every case on its own copy of the state; the child pokes out of o.
    EXPECT_TRUE(RectNear(o->GetUpdateRect(), zfRect(100, 100, 140, 120)));
    child->SetParent(o);
    EXPECT_TRUE(RectNear(o->GetUpdateRect(), zfRect(100, 90, 170, 130))) << "united with the child";
    o->SetClipChildren(true);
    EXPECT_TRUE(RectNear(o->GetUpdateRect(), zfRect(100, 100, 140, 120))) << "clipped children add nothing";
    EXPECT_TRUE(RectNear(child->GetUpdateRect(), zfRect(130, 100, 140, 120))) << "and are cut to the clip";
    // The child is taken out before it is deleted and the clipping is switched off again, so the
    // focus and selection cases start from the plain 40 x 20 rectangle.
    child->SetParent(nullptr);
    delete child;
    o->SetClipChildren(false);

    o->SetCanFocused(true);
    f.host.SetFocused(o);
    // The focus adds 5 on every side.
    EXPECT_TRUE(RectNear(o->GetUpdateRect(), zfRect(95, 95, 145, 125)));
    f.host.UpdateRects.clear();
    f.host.SetFocused(nullptr);
    EXPECT_TRUE(f.host.Covered(zfRect(95, 95, 145, 125))) << "losing the focus repaints the larger area";
    EXPECT_TRUE(RectNear(o->GetUpdateRect(), zfRect(100, 100, 140, 120)));

    f.host.DesignTime = true;
    f.host.Selected = o;
    // The selection is set straight in a field of the host, which tells the object nothing, so the
    // cached rectangle has to be recomputed by hand. The result is 4 larger on each side, but 17
    // larger at the top.
    o->RecalcUpdateRect();
    EXPECT_TRUE(RectNear(o->GetUpdateRect(), zfRect(96, 83, 144, 124)));
    f.host.Selected = nullptr;
    f.host.DesignPlaceObject = o;
    o->RecalcUpdateRect();
    // The rectangle starts 1 to the left, at 99, and the minimum width takes it to 99 + 160 = 259.
    // It also reaches 21 above the object and 1 below it.
    EXPECT_TRUE(RectNear(o->GetUpdateRect(), zfRect(99, 79, 259, 121))) << "at least 160 wide";

    // Updates switched off: only the absolute rectangle.
    f.host.DisableUpdate = true;
    // The object is still the host's DesignPlaceObject here, yet nothing may be added for that any
    // more.
    o->RecalcUpdateRect();
    EXPECT_TRUE(RectNear(o->GetUpdateRect(), zfRect(100, 100, 140, 120)));
}

// ---------------------------------------------------------------- [SECTION] State setters

TEST(VisualState, DesignHideHandsTheSelectionToTheParent)
{
    // Takes the place of the designer hook and records each object it is asked to select. The
    // other two answers are fixed and play no part in the checks.
    struct TRecordingDesigner : TzfDesigner {
        std::vector<TzfObject*> Selected;
        WideString UniqueName(TComponent*, WideStringView) override { return u"Named1"; }
        bool IsSelected(TComponent*, TzfObject*) override { return false; }
        void SelectObject(TComponent*, TzfObject* AObject, TzfObject* const*, int) override
        {
            Selected.push_back(AObject);
        }
    } designer;
    Fixture f;
    auto* root = new TzfVisualObject(&f.host);
    auto* o = new TzfVisualObject(&f.host);
    f.host.AddObject(root);
    o->SetParent(root);
    f.host.DesignTime = true;
    // The object has to be the selected one, since the test is about passing on the selection when
    // it disappears.
    f.host.Selected = o;

    o->SetDesignHide(true); // no hook installed: nothing to ask
    EXPECT_TRUE(o->DesignHide());
    o->SetDesignHide(false);

    // The hook is a global pointer to an object on this stack, so it is cleared right after the
    // one call that needs it and before any check.
    zfDesigner = &designer;
    f.host.UpdateRects.clear();
    o->SetDesignHide(true);
    zfDesigner = nullptr;
    EXPECT_EQ(designer.Selected, std::vector<TzfObject*>{root});
    EXPECT_FALSE(f.host.UpdateRects.empty()) << "the parent repaints";

    // A hidden object stays silent in design mode.
    f.host.UpdateRects.clear();
    // The object is still hidden for the designer from the step above, and that silences it even
    // though its Visible state is unchanged.
    o->Repaint();
    EXPECT_TRUE(f.host.UpdateRects.empty());
    // Invisible objects still repaint in design mode.
    root->SetVisible(false);
    f.host.UpdateRects.clear();
    root->Repaint();
    EXPECT_FALSE(f.host.UpdateRects.empty());

    root->UpdateDesignHide(true);
    EXPECT_TRUE(root->DesignHide() && o->DesignHide());
    // The object was not locked before, so its state here shows that Lock passes from the parent
    // to its children.
    root->Lock();
    EXPECT_TRUE(root->Locked() && o->Locked());
}

TEST(VisualState, StateChangesStartTheirTriggeredAnimations)
{
    Fixture f;
    auto* root = new TzfVisualObject(&f.host);
    auto* o = new TzfVisualObject(&f.host);
    f.host.AddObject(root);
    o->SetParent(root);
    o->SetCanFocused(true);
    // Puts an animation under o that waits for the given property of o to take the given value.
    // The trigger is set before the parent, so it is complete when the animation is attached.
    auto watch = [&](const char* ATrigger) {
        auto* a = new TzfAnimation(&f.host);
        a->SetTrigger(Utf8ToWide(ATrigger));
        a->SetDuration(10);
        a->SetParent(o);
        return a;
    };
    TzfAnimation* focused = watch("IsFocused=true");
    TzfAnimation* visible = watch("IsVisible=true");
    TzfAnimation* over = watch("IsMouseOver=true");

    o->SetDisableFocusEffect(true);
    f.host.SetFocused(o);
    EXPECT_FALSE(focused->Running()) << "the focus effect is switched off";
    // The focus has to be given up first: setting it again on the same object would be no change,
    // and no trigger would be looked at.
    f.host.SetFocused(nullptr);
    o->SetDisableFocusEffect(false);
    f.host.SetFocused(o);
    EXPECT_TRUE(focused->Running());

    // The object starts out visible, so it must be hidden before it can change to true. Changing
    // to false does not match the trigger and starts nothing.
    o->SetVisible(false);
    EXPECT_FALSE(visible->Running());
    o->SetVisible(true);
    EXPECT_TRUE(visible->Running());

    o->MouseEnter();
    EXPECT_TRUE(o->IsMouseOver());
    EXPECT_TRUE(over->Running());
    o->MouseLeave();
    EXPECT_FALSE(o->IsMouseOver());
}

TEST(VisualState, PopupMenuLinkIsDroppedWhenTheMenuGoes)
{
    EnsureTestClasses();
    TzfVisualObject o(nullptr);
    auto* menu = new TPopupMenu(nullptr);
    o.SetPopupMenu(menu);
    EXPECT_EQ(o.PopupMenu(), menu);
    TComponent notAMenu(nullptr);
    EXPECT_EQ(SetPropValue(o, u"PopupMenu", static_cast<TObject*>(&notAMenu)), TSetPropResult::spRefused)
        << "only a pop-up menu is taken";
    // A refused value leaves the earlier link as it was and does not clear it.
    EXPECT_EQ(o.PopupMenu(), menu);
    // The menu has no owner and is deleted while o still refers to it, so o has to learn of its
    // end or it would keep a pointer to freed memory.
    delete menu;
    EXPECT_EQ(o.PopupMenu(), nullptr);
}

TEST(VisualState, TabOrderFollowsTheParentsTabList)
{
    EnsureTestClasses();
    TzfVisualObject parent(nullptr);
    TzfControl* c[3];
    // The loop variable is a reference to the pointer, so that each new control is stored in the
    // array and not in a copy.
    for (auto*& x : c) {
        x = new TzfControl(nullptr);
        x->SetParent(&parent);
    }
    EXPECT_EQ(c[1]->GetTabOrder(), 1);
    // Three controls have the places 0 to 2, so 5 becomes 2. The control moves behind c[2], which
    // takes place 1 in its stead.
    ASSERT_EQ(SetPropValue(*c[1], u"TabOrder", std::int32_t(5)), TSetPropResult::spSet);
    EXPECT_EQ(c[1]->GetTabOrder(), 2) << "limited to the last place";
    EXPECT_EQ(c[2]->GetTabOrder(), 1);
    c[0]->SetTabOrder(-3);
    EXPECT_EQ(c[0]->GetTabOrder(), 0);
    // Deleting a control must also take it out of the parent's tab list, or the list would keep a
    // pointer to freed memory; the others close up.
    delete c[2];
    ASSERT_NE(parent.TabList(), nullptr);
    EXPECT_EQ(*parent.TabList(), (std::vector<TzfVisualObject*>{c[0], c[1]}));
    TzfControl alone(nullptr);
    // Without a parent there is no list to take a place in, so the number set is not kept and the
    // answer stays -1.
    alone.SetTabOrder(3);
    EXPECT_EQ(alone.GetTabOrder(), -1);

    // The tree knows controls by their class.
    auto* plain = new TzfVisualObject(nullptr);
    // A child of the same parent that is no control: it must not turn up in the list gathered
    // below.
    plain->SetParent(&parent);
    std::vector<TzfObject*> controls;
    parent.AddControlsToList(controls);
    EXPECT_EQ(controls, (std::vector<TzfObject*>{c[0], c[1]}));
}

TEST(VisualState, LoadedObjectsTakeTheirSizeAsReferenceAndRebuildTheirMatrix)
{
    EnsureTestClasses();
    TzfVisualObject source(nullptr);
    source.SetBounds(7, 8, 120, 90);
    source.SetRotateAngle(90);
    auto* child = new TzfControl(nullptr);
    // Fills its parent, so its size is not its own but follows from the parent's size.
    child->SetAlign(TzfAlign::vaClient);
    child->SetParent(&source);
    const std::string text = ToText(source);

    TzfVisualObject copy(nullptr);
    auto in = StreamOf(text);
    copy.LoadFromStream(*in);
    // The reference size is never set here; it has to come from the width and height that were
    // loaded.
    EXPECT_EQ(copy.ReferenceWidth(), 120);
    EXPECT_EQ(copy.ReferenceHeight(), 90);
    // The source is moved and turned, so equal rectangles show that the matrix was rebuilt from
    // the loaded position, size and angle.
    EXPECT_TRUE(RectNear(copy.GetAbsoluteRect(), source.GetAbsoluteRect()));
    ASSERT_EQ(copy.GetChildrenCount(), 1);
    auto* loaded = copy.GetChild(0)->GetVisual();
    // With no margins or padding set, the loaded child must fill the whole 120 x 90 of the copy.
    EXPECT_EQ(loaded->Width(), 120);
    EXPECT_EQ(loaded->Height(), 90);
}
