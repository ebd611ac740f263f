// The geometric shapes on the recording canvas: the rectangles each shape
// hands the canvas (stroke insets, corners, sides, capsules, circles, pies,
// arcs and lines), the paint state around them, hit tests, what a stream
// leaves out, changes through the brushes, and the unit's registration.

#include "gui/controls/zf_effects.h"
#include "gui/controls/zf_objects.h"
#include "tests/gui/controls/shape_scene.h"
#include "tests/gui/core/test_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Lines = std::vector<std::string>;

// Only the style changes; the thickness keeps its value. Most shapes then fill their whole box,
// but pies and arcs still subtract the thickness.
void NoStroke(TzfShape& AShape) { AShape.Stroke()->SetStyle(TzfBrushStyle::zfBrushNone); }

} // namespace

// Every shape's fill and stroke calls, a table of shapes and what they
// draw. Corners 15 are all four; opacity 1; the corner type last.
TEST(Shapes, EachShapeHandsTheCanvasItsGeometry)
{
    // One scene serves all the rows, so each row sets everything it depends on, on a new object.
    TShapeScene scene;
    // After the rectangle, a FillRect or DrawRect line gives the x and y radius, the corner bits,
    // the opacity and the corner type.
    const struct {
        const char* name;
        std::function<TzfVisualObject*(TShapeScene&)> make;
        Lines expected;
    } cases[] = {
        {"rectangle without stroke fills the whole object",
         [](TShapeScene& S) {
             auto* r = S.Add<TzfRectangle>(100, 40);
             NoStroke(*r);
             return r;
         },
         {"FillRect (0,0,100,40) 0 0 15 1 0", "DrawRect (0,0,100,40) 0 0 15 1 0"}},
        {"stroke of 4 insets both by 2",
         [](TShapeScene& S) {
             // Half of the 4 comes off each edge, so 100 x 40 becomes (2,2,98,38). The radii 5 and
             // 6 are passed on unreduced.
             auto* r = S.Add<TzfRectangle>(100, 40);
             r->SetStrokeThickness(4);
             r->SetxRadius(5);
             r->SetyRadius(6);
             r->SetCorners({TzfCorner::zfCornerTopLeft});
             r->SetCornerType(TzfCornerType::zfCornerBevel);
             return r;
         },
         {"FillRect (2,2,98,38) 5 6 1 1 1", "DrawRect (2,2,98,38) 5 6 1 1 1"}},
        {"sides rectangle with the top side only fills out over the others",
         [](TShapeScene& S) {
             // With a stroke of 2, the fill gives way by 1 only at the top, where a line is drawn;
             // on the other three sides it runs to the object's edge. The outline still starts
             // from the fully inset (1,1,99,19), and its corners are curves shrunk to a point
             // because the radii are 0.
             auto* r = S.Add<TzfSidesRectangle>(100, 20);
             r->SetStrokeThickness(2);
             r->SetSides({TzfSide::zfSideTop});
             return r;
         },
         // One line, along the top; the rest of the outline only moves.
         {"FillRect (0,1,100,20) 0 0 15 1 0", "DrawPath (1,1,99,19) 1 M 1,1 C 1,1 1,1 1,1 L 99,1 C 99,1 99,1 99,1 M 99,19 C 99,19 99,19 99,19 M 1,19 C 1,19 1,19 1,19"}},
        {"capsule wider than high: radius half the height",
         [](TShapeScene& S) {
             auto* r = S.Add<TzfRoundRect>(100, 40);
             NoStroke(*r);
             return r;
         },
         {"FillRect (0,0,100,40) 20 20 15 1 0", "DrawRect (0,0,100,40) 20 20 15 1 0"}},
        {"capsule higher than wide: radius half the width",
         [](TShapeScene& S) {
             auto* r = S.Add<TzfRoundRect>(40, 100);
             NoStroke(*r);
             return r;
         },
         {"FillRect (0,0,40,100) 20 20 15 1 0", "DrawRect (0,0,40,100) 20 20 15 1 0"}},
        {"capsule with a stroke takes the inset rectangle's half",
         [](TShapeScene& S) {
             auto* r = S.Add<TzfRoundRect>(100, 40);
             r->SetStrokeThickness(2);
             // The two right corners come out as 10, the bits 2 and 8. The radius is 19 because
             // the inset rectangle is 98 x 38 and half its shorter side counts, not half of the
             // object's 40.
             r->SetCorners({TzfCorner::zfCornerTopRight, TzfCorner::zfCornerBottomRight});
             return r;
         },
         {"FillRect (1,1,99,39) 19 19 10 1 0", "DrawRect (1,1,99,39) 19 19 10 1 0"}},
        {"ellipse in the shape rectangle",
         [](TShapeScene& S) {
             auto* r = S.Add<TzfEllipse>(100, 40);
             r->SetStrokeThickness(2);
             return r;
         },
         {"FillEllipse (1,1,99,39) 1", "DrawEllipse (1,1,99,39) 1"}},
        {"circle: the largest centred one",
         [](TShapeScene& S) {
             // The diameter is the shorter side, 40, and the spare 60 is split evenly: x runs from
             // 30 to 70.
             auto* r = S.Add<TzfCircle>(100, 40);
             NoStroke(*r);
             return r;
         },
         {"FillEllipse (30,0,70,40) 1", "DrawEllipse (30,0,70,40) 1"}},
        {"line, normal: corner to corner of the shape rectangle",
         [](TShapeScene& S) { return S.Add<TzfLine>(10, 50); },
         {"DrawLine (0.500,0.500) (9.500,49.500) 1"}},
        {"line, horizontal: along the top",
         [](TShapeScene& S) {
             // No thickness is set, so the default of 1 insets by 0.5. Both ends then take the
             // top, y = 0.5, and the box height plays no part.
             auto* l = S.Add<TzfLine>(10, 50);
             l->SetLineType(TzfLineType::zfLineHorizontal);
             return l;
         },
         {"DrawLine (0.500,0.500) (9.500,0.500) 1"}},
        {"line, vertical: along the left edge whatever the width",
         [](TShapeScene& S) {
             // Both ends take the left edge, x = 0.5, and y runs from 0.5 to 49.5.
             auto* l = S.Add<TzfLine>(10, 50);
             l->SetLineType(TzfLineType::zfLineVertical);
             return l;
         },
         {"DrawLine (0.500,0.500) (0.500,49.500) 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzfVisualObject* shape = c.make(scene);
        // The prefixes keep the drawing calls and drop other log lines, such as those for the
        // state set around them. Both the lines and their order must match.
        EXPECT_EQ(scene.Paint(*shape, {"Fill", "Draw"}), c.expected);
        // Each shape is gone before the next is made, so only one of them exists in the scene at a
        // time.
        delete shape;
    }
}

// A pie sweeps from start to end; an arc takes its end angle as the sweep.
// Both subtract the stroke from the diameters whatever the stroke.
TEST(Shapes, PieAndArcAngles)
{
    TShapeScene scene;
    auto* pie = scene.Add<TzfPie>(100, 100);
    pie->SetStartAngle(30);
    pie->SetEndAngle(90);
    // The order does not matter here: the thickness of 10 set next still counts although nothing
    // is stroked, giving a radius of (100 - 10) / 2 = 45 instead of 50.
    NoStroke(*pie);
    pie->SetStrokeThickness(10);
    // The expected path is built with TzfPathData itself, so the test pins the centre, radii and
    // angles without writing out the curve points the arc turns into.
    TzfPathData expected;
    expected.MoveTo(zfPoint(50, 50));
    // The last argument is a sweep, so the pie's 30 to 90 becomes 90 - 30 = 60.
    expected.AddArc(zfPoint(50, 50), zfPoint(45, 45), 30, 60);
    expected.LineTo(zfPoint(50, 50));
    expected.ClosePath();
    const std::string pieLine = Rc(expected.GetBounds()) + " 1 " + PathText(expected);
    EXPECT_EQ(scene.Paint(*pie, {"Fill", "Draw"}), (Lines{"FillPath " + pieLine, "DrawPath " + pieLine}));

    auto* arc = scene.Add<TzfArc>(100, 100);
    arc->SetStartAngle(30);
    arc->SetEndAngle(90);
    arc->SetStrokeThickness(10);
    // An arc has no fill brush style from the start, yet a FillPath line is still expected below:
    // the shape makes the call either way.
    EXPECT_EQ(arc->Fill()->Style(), TzfBrushStyle::zfBrushNone);
    TzfPathData sweep;
    // The same setters as for the pie, but here 90 is the sweep, so the arc ends at 120 degrees.
    // It has no lines to the centre and is not closed.
    sweep.AddArc(zfPoint(50, 50), zfPoint(45, 45), 30, 90);
    const std::string arcLine = Rc(sweep.GetBounds()) + " 1 " + PathText(sweep);
    EXPECT_EQ(scene.Paint(*arc, {"Fill", "Draw"}), (Lines{"FillPath " + arcLine, "DrawPath " + arcLine}));
}

TEST(Shapes, PaintStateGoesToTheCanvasAndThicknessAndDashComeBack)
{
    TShapeScene scene;
    auto* r = scene.Add<TzfRectangle>(50, 50);
    r->Fill()->SetSolidColor(0xFF123456u);
    r->Stroke()->SetSolidColor(0xFF654321u);
    r->SetStrokeThickness(3);
    r->SetStrokeCap(TzfStrokeCap::zfCapRound);
    r->SetStrokeJoin(TzfStrokeJoin::zfJoinBevel);
    r->SetStrokeDash(TzfStrokeDash::zfDashDot);
    TRecordingCanvas& canvas = scene.host.Recorder();
    // BeforePaint and AfterPaint are called by hand, without Paint between them, so the canvas can
    // be read while the shape's state is still on it.
    r->BeforePaint();
    EXPECT_EQ(canvas.Fill()->Color(), 0xFF123456u);
    EXPECT_EQ(canvas.Stroke()->Color(), 0xFF654321u);
    EXPECT_EQ(canvas.StrokeThickness(), 3);
    EXPECT_EQ(canvas.StrokeCap(), TzfStrokeCap::zfCapRound);
    EXPECT_EQ(canvas.StrokeJoin(), TzfStrokeJoin::zfJoinBevel);
    EXPECT_EQ(canvas.StrokeDash(), TzfStrokeDash::zfDashDot);
    r->AfterPaint();
    // The canvas is shared, so a thickness of 3 or a dash left behind would carry over to whatever
    // is drawn next. Cap, join and brushes are not checked for a return.
    EXPECT_EQ(canvas.StrokeThickness(), 1);
    EXPECT_EQ(canvas.StrokeDash(), TzfStrokeDash::zfDashSolid);
}

TEST(Shapes, EllipseHitTestUsesTheFullLocalSize)
{
    TShapeScene scene;
    auto* e = scene.Add<TzfEllipse>(100, 50);
    // A stroke of 20 insets the drawn ellipse by 10, so (0, 25) lies outside the drawing. It must
    // still hit, which shows that the stroke plays no part.
    e->SetStrokeThickness(20);
    // Inside means ((x-50)/50)^2 + ((y-25)/25)^2 is at most 1. The border points give exactly 1
    // and count as inside; (2, 2) gives about 0.92 + 0.85 and does not.
    const struct {
        float x, y;
        bool inside;
    } points[] = {
        {50, 25, true}, {0, 25, true} /* on the border */, {100, 25, true}, {50, 0, true},
        {2, 2, false},  {98, 48, false}, {-1, 25, false},
    };
    for (const auto& p : points) EXPECT_EQ(e->pointInObject(p.x, p.y), p.inside) << p.x << "," << p.y;

    auto* circle = scene.Add<TzfCircle>(100, 40);
    // The drawn circle covers only about 30 to 70 in x, but the test uses the 100 x 40 ellipse: at
    // x = 5 that gives (45/50)^2 = 0.81, inside.
    EXPECT_TRUE(circle->pointInObject(5, 20)) << "the circle tests its whole ellipse, not the drawn square";
    auto* arc = scene.Add<TzfArc>(100, 40);
    EXPECT_TRUE(arc->pointInObject(5, 20));
    EXPECT_FALSE(arc->pointInObject(1, 1));

    // A zero width or height makes one radius zero, which the ellipse formula would divide by.
    // Such an object must be missed everywhere, even at its own origin.
    for (const TzfPoint size : {zfPoint(0, 50), zfPoint(50, 0)}) {
        auto* flat = scene.Add<TzfEllipse>(size.x, size.y);
        EXPECT_FALSE(flat->pointInObject(0, 0));
        EXPECT_FALSE(flat->pointInObject(25, 0));
    }
}

TEST(Shapes, PieHitTestAsksTheCanvasForItsSector)
{
    TShapeScene scene;
    auto* pie = scene.Add<TzfPie>(100, 100);
    // Moved away from the origin so that root and local coordinates differ: (60, 70) becomes (50,
    // 50) inside the pie.
    pie->SetBounds(10, 20, 100, 100);
    scene.Log().clear();
    // The result is ignored: the test looks only at the question that reached the recording
    // canvas.
    pie->pointInObject(60, 70);
    const Lines asked = scene.host.Recorder().Calls("PtInPath");
    ASSERT_EQ(asked.size(), 1u);
    // rfind with position 0 can match only at the start of the string, so this checks the
    // beginning of the line.
    EXPECT_EQ(asked[0].rfind("PtInPath (50,50) ", 0), 0u) << asked[0] << ": the point in local units";
    EXPECT_NE(asked[0].find(" M 50,50 "), std::string::npos) << asked[0] << ": from the centre";

    // Without a scene there is no canvas: the ellipse decides.
    TzfPie loose(nullptr);
    // The centre is inside the full ellipse. At (2, 2) both terms are about 0.92, so their sum is
    // past 1 and the point misses.
    loose.SetBounds(0, 0, 100, 100);
    EXPECT_TRUE(loose.pointInObject(50, 50));
    EXPECT_FALSE(loose.pointInObject(2, 2));
}

TEST(Shapes, StreamsLeaveOutWhatIsAtItsDefault)
{
    // No TShapeScene is made in this test, and its constructor is what registers the classes
    // elsewhere, so this has to be done by hand before streaming.
    EnsurePaintClasses();
    TzfRectangle plain(nullptr);
    const std::string text = ToText(plain);
    for (const char* absent : {"StrokeThickness", "Corners", "CornerType", "Fill", "Stroke"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in\n" << text;

    TzfSidesRectangle none(nullptr);
    // An empty set is not the default, which is all sides. It has to be written as [], or a reader
    // would keep all four sides; the binary round trip below confirms that.
    none.SetSides({});
    const std::string noneText = ToText(none);
    EXPECT_NE(noneText.find("Sides = []"), std::string::npos) << noneText;
    TzfSidesRectangle back(nullptr);
    ReadRoot(back, ToBinary(none));
    EXPECT_EQ(back.Sides(), TzfSides{});
    TzfSidesRectangle all(nullptr);
    EXPECT_EQ(ToText(all).find("Sides ="), std::string::npos);

    // Defaults that differ by class: a text is black without outline, an
    // arc has no fill; none of it is written.
    TzfText label(nullptr);
    // The searches look for a bare substring, so these checks also fail if any other written name
    // contains Fill or Stroke.
    TzfArc arc(nullptr);
    EXPECT_EQ(ToText(label).find("Fill"), std::string::npos) << ToText(label);
    EXPECT_EQ(ToText(label).find("Stroke"), std::string::npos) << ToText(label);
    EXPECT_EQ(ToText(arc).find("Fill"), std::string::npos) << ToText(arc);

    // Values that differ come back.
    TzfRoundRect round(nullptr);
    // 2.5 has an exact float value, so the copy can be compared with plain equality.
    round.SetStrokeThickness(2.5f);
    round.SetCorners({TzfCorner::zfCornerBottomLeft});
    round.Fill()->SetSolidColor(0xFF00FF00u);
    TzfRoundRect copy(nullptr);
    ReadRoot(copy, ToBinary(round));
    EXPECT_EQ(copy.StrokeThickness(), 2.5f);
    EXPECT_EQ(copy.Corners(), TzfCorners{TzfCorner::zfCornerBottomLeft});
    EXPECT_EQ(copy.Fill()->Color(), 0xFF00FF00u);
}

// The brushes' own change events repaint the shape and make its effects
// be drawn again; so does every setter that changes the look.
TEST(Shapes, ChangesRepaintAndRefreshEffects)
{
    TShapeScene scene;
    auto* r = scene.Add<TzfRectangle>(50, 50);
    // The effect is a child of the rectangle, whose EffectsChanged flag is what the loop below
    // watches.
    auto* effect = new TzfShadowEffect(&scene.host);
    effect->SetParent(r);
    // The changes run in this order on one rectangle and add up. Each must differ from the value
    // in force at that moment, or the setter would have nothing to report.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"fill colour through the brush", [&] { r->Fill()->SetSolidColor(0xFF0000FFu); }},
        {"stroke style through the brush", [&] { r->Stroke()->SetStyle(TzfBrushStyle::zfBrushNone); }},
        {"fill through SetFill", [&] {
             TzfBrush b(TzfBrushStyle::zfBrushSolid, 0xFFFF0000u);
             r->SetFill(&b);
         }},
        {"thickness", [&] { r->SetStrokeThickness(5); }},
        {"dash", [&] { r->SetStrokeDash(TzfStrokeDash::zfDashDash); }},
        {"radius", [&] { r->SetxRadius(4); }},
        {"corner type", [&] { r->SetCornerType(TzfCornerType::zfCornerInnerLine); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.first);
        // Painting the tree clears the flag left by the previous change. The assert guards that
        // start: with the flag still set, the last check would pass without the change doing
        // anything.
        scene.PaintTree();
        ASSERT_FALSE(r->EffectsChanged());
        // Emptied after the painting and just before the change, so any rectangle found afterwards
        // comes from the change alone.
        scene.host.UpdateRects.clear();
        c.second();
        EXPECT_FALSE(scene.host.UpdateRects.empty());
        EXPECT_TRUE(r->EffectsChanged());
    }
    // An unchanged value does nothing.
    scene.PaintTree();
    scene.host.UpdateRects.clear();
    // 5 is the thickness the table above left behind, so this setter gets the current value;
    // changing the number there means changing it here.
    r->SetStrokeThickness(5);
    r->SetCorners(r->Corners());
    EXPECT_TRUE(scene.host.UpdateRects.empty());
    EXPECT_FALSE(r->EffectsChanged());
}

TEST(Shapes, TheUnitListsItsShapesAndEffectsByCategory)
{
    EnsurePaintClasses();
    auto namesOf = [](const char16_t* ACategory) {
        std::vector<std::string> names;
        for (const TzfObjectListEntry& e : ObjectList())
            if (e.Category == ACategory) names.push_back(WideToUtf8(e.Class->Name()));
        // Both sides are sorted, so the order of registration does not matter, only which names
        // are present and how often.
        std::sort(names.begin(), names.end());
        return names;
    };
    // The comparison is exact: a class registered under Shapes but not listed here fails the test
    // just as a lost one does. The same holds for the effects.
    std::vector<std::string> shapes = {"TzfLine",     "TzfRectangle", "TzfSidesRectangle", "TzfBlurRectangle",
                                       "TzfRoundRect", "TzfBlurRoundRect", "TzfEllipse",     "TzfCircle",
                                       "TzfArc",      "TzfPie",       "TzfText",           "TzfPath",
                                       "TzfImage",    "TzfPaintBox"};
    std::sort(shapes.begin(), shapes.end());
    EXPECT_EQ(namesOf(u"Shapes"), shapes);
    std::vector<std::string> effects = {"TzfShadowEffect", "TzfBlurEffect",  "TzfGlowEffect",
                                        "TzfInnerGlowEffect", "TzfBevelEffect", "TzfReflectionEffect"};
    std::sort(effects.begin(), effects.end());
    EXPECT_EQ(namesOf(u"Effects"), effects);
    // Streams make each by name.
    for (const std::string& name : shapes) {
        const TClassInfo* c = ClassRegistry().FindClass(Utf8ToWide(name));
        // Stops the test before the null pointer would be used on the next line.
        ASSERT_NE(c, nullptr) << name;
        // Made without an owner, so the unique_ptr is the only thing that frees it.
        std::unique_ptr<TComponent> made(c->Create(nullptr));
        EXPECT_NE(dynamic_cast<TzfVisualObject*>(made.get()), nullptr) << name;
    }
}

TEST(Shapes, PaintBoxHandsItsCanvasToOnPaint)
{
    TShapeScene scene;
    auto* box = scene.Add<TzfPaintBox>(30, 30);
    // Both start as null, so the checks fail if the event is never called.
    TObject* sender = nullptr;
    TzfCanvas* given = nullptr;
    box->OnPaint = TzfPaintEvent([&](TObject* ASender, TzfCanvas* ACanvas) {
        sender = ASender;
        given = ACanvas;
    });
    // Run for its effect on the handler only; the returned lines are not used, so no prefixes are
    // given.
    scene.Paint(*box, {});
    EXPECT_EQ(sender, box);
    EXPECT_EQ(given, &scene.host.Recorder());
    // The paint box registers its own OnPaint property, and that entry must point back to the one
    // inherited from TzfVisualObject.
    EXPECT_EQ(ClassRegistry().Find<TzfPaintBox>()->FindProperty(u"OnPaint")->Overrides,
              ClassRegistry().Find<TzfVisualObject>()->FindProperty(u"OnPaint"));
}
