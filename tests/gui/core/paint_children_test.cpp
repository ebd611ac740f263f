// Painting a tree of visual objects on the recording canvas: the order of
// the calls and the matrix each object is painted in, which children are
// painted (visibility, design mode, the host's dirty rectangles, clipping
// parents), clip rectangles, opacity products, OnPaint and the outlines;
// the effect pass with its cached pictures, rebuilt once per change; and
// painting a subtree into another canvas.
//
// [SECTION] Which children, in which order
// [SECTION] Effects
// [SECTION] Painting elsewhere

#include "tests/gui/core/paint_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// Absolute, not relative. It suits the values compared with it here, matrix elements of at most a
// few hundred and an effect value near 1, and it would be too strict for very large coordinates.
constexpr float kTol = 1e-3f;

::testing::AssertionResult MatrixNear(const TzfMatrix& AActual, const TzfMatrix& AExpected)
{
    // Elements are visited row by row, so i = 5 is row 1, column 2. The comparison is written as a
    // negated "within tolerance" so that a NaN element fails: a comparison with NaN is false, and
    // a plain "greater than" test would let it pass.
    for (int i = 0; i < 9; ++i)
        if (!(std::fabs(AActual.At(i / 3, i % 3) - AExpected.At(i / 3, i % 3)) <= kTol))
            return ::testing::AssertionFailure() << "element " << i << ": " << AActual.At(i / 3, i % 3) << " instead of "
                                                 << AExpected.At(i / 3, i % 3);
    return ::testing::AssertionSuccess();
}

// A root container on the host (not painted itself: the tests paint its
// children as the host paints its roots) and probes placed in it.
struct Scene {
    // Class setup comes before the first object is constructed. The root is given its bounds and
    // then handed to the host, so by the time a test places probes the tree already hangs on the
    // host.
    Scene()
    {
        EnsurePaintClasses();
        root = new TzfVisualObject(&host);
        root->SetBounds(0, 0, 400, 400);
        host.AddObject(root);
    }

    // Left, top and size in the parent's coordinates, not left, top, right, bottom: {100, 100, 50,
    // 50} under the root covers 100 to 150 both ways.
    struct Box {
        float x, y, width, height;
    };
    // Under AParent, or under the root for nullptr.
    TPaintProbe* Probe(const char* AName, TzfVisualObject* AParent, const Box& ABox)
    {
        // The pointer handed back is for access, not ownership. Tests delete a probe only where
        // its destruction is the subject.
        auto* p = new TPaintProbe(&host);
        p->SetName(Utf8ToWide(AName));
        p->SetBounds(ABox.x, ABox.y, ABox.width, ABox.height);
        // Attaching comes last, with name and bounds already set. The order of these calls is also
        // the painting order that the tests expect among siblings, so swapping two Probe calls in
        // a test changes its expected log.
        p->SetParent(AParent ? AParent : root);
        return p;
    }

    // One frame with these dirty rectangles; the log holds only that frame.
    void Paint(std::vector<TzfRect> ADirty = {zfRect(0, 0, 400, 400)})
    {
        // An empty list is not the same as the default argument: it means that nothing is dirty,
        // while the default covers the whole scene. The list stays on the host after the frame.
        host.DirtyRects = std::move(ADirty);
        // Cleared right before the walk, so canvas calls caused by building or changing the scene
        // don't show up in the frame's expectations.
        Log().clear();
        root->PaintChildren();
    }

    // A reference to the live log, not a copy. A reference kept by a test sees the next frame's
    // lines once Paint has run again.
    std::vector<std::string>& Log() { return host.Recorder().Log; }
    // The "Paint ..." lines without the opacity.
    std::vector<std::string> Painted()
    {
        std::vector<std::string> names;
        // The name lies between the six characters of "Paint " and the last space. For "Paint A1
        // 1" the last space is at index 8, so two characters are taken from index 6, giving "A1".
        // The blank in the prefix keeps out other lines that merely begin with "Paint".
        for (const std::string& line : LinesOf(Log(), {"Paint "})) names.push_back(line.substr(6, line.rfind(' ') - 6));
        return names;
    }

    // The host, the root's bounds and the default dirty rectangle all measure 400 by 400, so a
    // default frame doesn't leave out an object inside the scene for lack of a dirty area.
    TFakeSceneHost host{400, 400};
    TzfVisualObject* root;
};

// Save and restore lines without their state numbers, which only count.
std::vector<std::string> Shape(const std::vector<std::string>& ALines)
{
    // Copies the lines one for one, so the result still shows the order and nesting of saves,
    // clips and paints, and can be compared with a fixed list.
    std::vector<std::string> out;
    // Taken by value because a matching line is overwritten with the bare prefix, while the
    // caller's log has to stay as it was.
    for (std::string line : ALines) {
        for (const char* p : {"SaveCanvas", "RestoreCanvas"})
            if (line.rfind(p, 0) == 0) line = p;
        out.push_back(line);
    }
    return out;
}

using Lines = std::vector<std::string>;

// What was painted into an effect picture.
const Lines& PictureLog(TzfCanvas* ACanvas) { return dynamic_cast<TRecordingCanvas&>(*ACanvas).Log; }

// Installs itself in the global zfDesigner for as long as it lives. The destructor sets null
// instead of restoring an earlier designer, so two must not be alive at once; tests create one per
// case and let it die with that case.
class TTestDesigner : public TzfDesigner {
public:
    TTestDesigner() { zfDesigner = this; }
    ~TTestDesigner() override { zfDesigner = nullptr; }
    WideString UniqueName(TComponent*, WideStringView) override { return u"x"; }
    bool IsSelected(TComponent*, TzfObject* AObject) override { return AObject == Selected; }
    void SelectObject(TComponent*, TzfObject*, TzfObject* const*, int) override {}
    // The one object reported as selected, not owned. While it is null, a query about a real
    // object answers false.
    TzfObject* Selected = nullptr;
};

} // namespace

// ---------------------------------------------------------------- [SECTION] Which children, in which order

TEST(PaintChildren, LaterChildrenOverEarlierOnesEachInItsAbsoluteMatrix)
{
    Scene s;
    TPaintProbe* a = s.Probe("A", nullptr, {10, 10, 100, 100});
    TPaintProbe* a1 = s.Probe("A1", a, {5, 5, 20, 20});
    a1->SetRotateAngle(30);
    TPaintProbe* b = s.Probe("B", nullptr, {50, 50, 100, 100});
    // The turned child and the scaled sibling give matrices that differ from plain offsets, so a
    // walk that passed on only positions, or left A's matrix in place for B, would fail the
    // comparison below.
    b->Scale()->SetPoint(zfPoint(2, 2));
    s.Paint();
    EXPECT_EQ(s.Painted(), (Lines{"A", "A1", "B"}));
    // Each probe keeps the matrix it was painted in, so the comparison can be made after the
    // frame. GetAbsoluteMatrix gives the expected value independently of the canvas.
    for (TPaintProbe* p : {a, a1, b}) {
        SCOPED_TRACE(WideToUtf8(p->Name()));
        EXPECT_TRUE(MatrixNear(p->MatrixAtPaint, p->GetAbsoluteMatrix()));
    }
    // The host paints nothing without a canvas or children: an empty
    // object's walk makes no call.
    s.Log().clear();
    a1->PaintChildren();
    EXPECT_TRUE(s.Log().empty());
}

TEST(PaintChildren, VisibilityLockAndDesignHideDecideWithDesignMode)
{
    // The rows amount to two rules. At run time only the visible flag counts. In design mode an
    // object is painted unless it is design-hidden, or is both hidden and locked: hidden alone is
    // still painted, and so is locked alone.
    const struct {
        const char* name;
        bool design, visible, locked, designHide, painted;
    } cases[] = {
        {"visible", false, true, false, false, true},
        {"hidden", false, false, false, false, false},
        {"hidden and locked", false, false, true, false, false},
        {"design-hidden at run time", false, true, false, true, true},
        {"hidden in design mode", true, false, false, false, true},
        {"hidden and locked in design mode", true, false, true, false, false},
        {"locked in design mode", true, true, true, false, true},
        {"design-hidden in design mode", true, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        TPaintProbe* p = s.Probe("P", nullptr, {10, 10, 50, 50});
        // Q carries no flags of its own, so its presence or absence shows that the decision about
        // P holds for P's whole subtree.
        s.Probe("Q", p, {5, 5, 10, 10});
        s.host.DesignTime = c.design;
        p->SetVisible(c.visible);
        p->SetLocked(c.locked);
        p->SetDesignHide(c.designHide);
        s.Paint();
        EXPECT_EQ(s.Painted(), c.painted ? (Lines{"P", "Q"}) : Lines());
    }
}

TEST(PaintChildren, OnlyChildrenMeetingADirtyRectangleAreDrawn)
{
    // Edges count as meeting: A ends at 50,50, and a rectangle that starts there still draws it. B
    // covers 200 to 250 and B1, placed at 100,100 inside it, covers 300 to 350. A dirty area at
    // 320 therefore misses B itself, yet B is drawn along with B1, because what sticks out of it
    // counts too. In the last row the area at 210 meets B but not B1, so B1 is left out.
    const struct {
        const char* name;
        std::vector<TzfRect> dirty;
        Lines painted;
    } cases[] = {
        {"no dirty rectangle", {}, {}},
        {"inside A", {zfRect(0, 0, 10, 10)}, {"A"}},
        {"touching A's corner", {zfRect(50, 50, 60, 60)}, {"A"}},
        {"between the objects", {zfRect(100, 100, 150, 150)}, {}},
        {"only where B's child sticks out", {zfRect(320, 320, 330, 330)}, {"B", "B1"}},
        {"two rectangles", {zfRect(0, 0, 10, 10), zfRect(210, 210, 220, 220)}, {"A", "B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.Probe("A", nullptr, {0, 0, 50, 50});
        TPaintProbe* b = s.Probe("B", nullptr, {200, 200, 50, 50});
        s.Probe("B1", b, {100, 100, 50, 50});
        s.Paint(c.dirty);
        EXPECT_EQ(s.Painted(), c.painted);
    }
    // In design mode every object is drawn.
    Scene d;
    d.Probe("A", nullptr, {0, 0, 50, 50});
    d.host.DesignTime = true;
    // The same empty list that draws nothing in the first row above, so the design-mode flag alone
    // accounts for the difference.
    d.Paint({});
    EXPECT_EQ(d.Painted(), Lines{"A"});
}

TEST(PaintChildren, ClippingParentsCutTheirChildrenAndSkipThoseOutside)
{
    Scene s;
    // P covers 0 to 100 in its own coordinates. Overlapping and Unclipped both reach from 90 to
    // 110 across its right edge and differ in CanClipped, while Outside starts at 200 and lies
    // wholly beyond it.
    TPaintProbe* p = s.Probe("P", nullptr, {100, 100, 100, 100});
    p->SetClipChildren(true);
    TPaintProbe* inside = s.Probe("Inside", p, {10, 10, 20, 20});
    // Inside clips as well, which gives the nested pair of saves in the expected list: the outer
    // one for P's rectangle, the inner one for its own 20 by 20.
    inside->SetClipChildren(true);
    s.Probe("Outside", p, {200, 0, 20, 20});
    s.Probe("Overlapping", p, {90, 90, 20, 20});
    TPaintProbe* unclipped = s.Probe("Unclipped", p, {90, 10, 20, 20});
    unclipped->SetCanClipped(false);
    s.Probe("Hole", unclipped, {2, 2, 5, 5})->SetClipParent(true);
    // Has no line in the expected list. CanClipped set to false spares a child the cut at the
    // parent's edge, but doesn't get a child that lies wholly outside painted.
    s.Probe("UnclippedOutside", p, {300, 0, 20, 20})->SetCanClipped(false);
    s.Paint();
    EXPECT_EQ(Shape(LinesOf(s.Log(), {"Paint", "SaveCanvas", "RestoreCanvas", "IntersectClipRect", "ExcludeClipRect"})),
              (Lines{
                  // a clipping object's own picture is clipped too
                  "SaveCanvas", "IntersectClipRect (0,0,100,100)", "Paint P 1", "RestoreCanvas",
                  // clipped to the parent, and its own picture to itself
                  "SaveCanvas", "IntersectClipRect (0,0,100,100)", "SaveCanvas", "IntersectClipRect (0,0,20,20)",
                  "Paint Inside 1", "RestoreCanvas", "RestoreCanvas",
                  // the part outside the parent is cut off
                  "SaveCanvas", "IntersectClipRect (0,0,100,100)", "Paint Overlapping 1", "RestoreCanvas",
                  // not clipped; a ClipParent child's area is cut out of its
                  // own picture only
                  "SaveCanvas", "ExcludeClipRect (0,0,5,5)", "Paint Unclipped 1", "RestoreCanvas", "Paint Hole 1",
              }));
    // Each clip rectangle is given in the matrix of the object it belongs to.
    const Lines& log = s.Log();
    // Starts at 1 because each clip line is checked against the line before it. Searching with
    // rfind from position 0 can match only at the start, so a result of 0 means "begins with". The
    // rectangles are local, such as (0,0,20,20), and would cut the wrong place if the matrix were
    // not set immediately before.
    for (size_t i = 1; i < log.size(); ++i)
        if (log[i].rfind("IntersectClipRect", 0) == 0 || log[i].rfind("ExcludeClipRect", 0) == 0) {
            EXPECT_EQ(log[i - 1].rfind("SetMatrix", 0), 0u) << log[i];
        }
}

TEST(PaintChildren, EachObjectDrawsWithItsOwnOpacityTimesItsParents)
{
    Scene s;
    // The products by hand: P 0.5; C 0.5 x 0.5 = 0.25; G keeps 0.25, having full opacity itself;
    // Overlap 0.5, untouched by its sibling C.
    TPaintProbe* p = s.Probe("P", nullptr, {0, 0, 100, 100});
    p->SetOpacity(0.5f);
    TPaintProbe* c = s.Probe("C", p, {0, 0, 50, 50});
    c->SetOpacity(0.5f);
    s.Probe("G", c, {0, 0, 10, 10});
    s.Probe("Overlap", p, {10, 10, 50, 50});
    TPaintProbe* d = s.Probe("D", p, {0, 0, 20, 20});
    // D is drawn at 0.5 x 0.8 = 0.4. E, inside it, gets the factor once more, 0.4 x 0.8 = 0.32,
    // rather than just inheriting D's 0.4.
    d->SetEnabled(false);
    s.Probe("E", d, {0, 0, 10, 10});
    s.Paint();
    // Siblings are not composed as a group: each is drawn at its own
    // product. A disabled level fades by 0.8, and so does everything in it.
    EXPECT_EQ(LinesOf(s.Log(), {"Paint"}),
              (Lines{"Paint P 0.500", "Paint C 0.250", "Paint G 0.250", "Paint Overlap 0.500", "Paint D 0.400",
                     "Paint E 0.320"}));
}

TEST(PaintChildren, OnPaintFollowsTheSubtreeAndMayFreeWhatItPaints)
{
    Scene s;
    TPaintProbe* a = s.Probe("A", nullptr, {10, 20, 40, 30});
    // With a turn and an offset, the matrix seen by the handler can't be mistaken for the
    // identity, while the rectangle is expected to stay local: (0,0,40,30), without the position
    // 10,20.
    a->SetRotateAngle(90);
    s.Probe("A1", a, {0, 0, 10, 10});
    // Starts at zero so that a handler that never ran would fail the matrix check below.
    TzfMatrix matrix = ZeroMatrix;
    TzfRect rect;
    // Matrix and rectangle are copied out because the canvas moves on to other objects after the
    // handler. The marker written into the same log fixes the handler's place among the paint
    // lines: after A1, before B.
    a->OnPaint = TOnPaintEvent([&](TObject* ASender, TzfCanvas* ACanvas, const TzfRect& ARect) {
        EXPECT_EQ(ASender, a);
        matrix = ACanvas->Matrix();
        rect = ARect;
        s.Log().push_back("OnPaint");
    });
    s.Probe("B", nullptr, {0, 0, 10, 10});
    s.Paint();
    EXPECT_EQ(LinesOf(s.Log(), {"Paint", "OnPaint"}), (Lines{"Paint A 1", "Paint A1 1", "OnPaint", "Paint B 1"}));
    EXPECT_TRUE(MatrixNear(matrix, a->GetAbsoluteMatrix()));
    EXPECT_EQ(zfRectToString(rect), "(0,0,40,30)");

    // A handler that frees its object ends the walk instead of touching it.
    a->OnPaint = TOnPaintEvent([&](TObject*, TzfCanvas*, const TzfRect&) { delete a; });
    // A and A1 were painted before the handler ran, so they are logged. B, the next sibling, is
    // missing from this frame because the walk over the root's children stops when A is gone.
    s.Paint();
    EXPECT_EQ(s.Painted(), (Lines{"A", "A1"}));
    // A new frame walks the root's remaining children from the start. The variable a dangles from
    // here on and must not be used.
    s.Paint();
    EXPECT_EQ(s.Painted(), Lines{"B"});
}

// A grandchild's OnPaint that frees an ancestor: each level whose object or
// parent is gone stops there, and the walk goes on from the first level
// where both still live.
TEST(PaintChildren, OnPaintFreeingAnAncestorEndsTheWalkUpToWhereBothLive)
{
    struct Case {
        const char* name;
        // A name instead of a pointer, since the objects are built anew for each case inside the
        // loop.
        const char* freed;
        Lines first, second;
    };
    // Freeing B takes G with it, but A and the root live, so the walk goes on to C in the same
    // frame. Freeing A removes a child of the root, so the walk at the root's level ends and C has
    // to wait for the second frame.
    const Case cases[] = {
        {"the parent", "B", {"A", "B", "G", "C"}, {"A", "C"}},
        {"the grandparent", "A", {"A", "B", "G"}, {"C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        TPaintProbe* a = s.Probe("A", nullptr, {0, 0, 100, 100});
        TPaintProbe* b = s.Probe("B", a, {0, 0, 50, 50});
        TPaintProbe* g = s.Probe("G", b, {0, 0, 10, 10});
        s.Probe("C", nullptr, {200, 0, 10, 10});
        TzfVisualObject* victim = std::string(c.freed) == "A" ? a : b;
        // The victim is captured by value, as the pointer is needed when the handler runs. G goes
        // down with either victim, so the handler can't run a second time and delete twice.
        g->OnPaint = TOnPaintEvent([victim](TObject*, TzfCanvas*, const TzfRect&) { delete victim; });
        s.Paint();
        EXPECT_EQ(s.Painted(), c.first);
        s.Paint();
        EXPECT_EQ(s.Painted(), c.second);
    }
}

TEST(PaintChildren, OutlinesForDragOverAndTheDesignersSelection)
{
    // The object is 50 by 30 and the outline runs from 1,1 to 49,29, one unit inside each edge.
    // Both kinds of outline are expected to give this same line, so the cases below need only a
    // count.
    const std::string outline = "DrawRect (1,1,49,29) 1 1 15 1 0";
    // The designer is used without a null check below, so a row may set selectedByDesigner only
    // together with designer. When the host itself has the object selected, no outline is
    // expected, even though the designer reports it as selected too.
    const struct {
        const char* name;
        bool dragOver, disableHighlight, designer, selectedByDesigner, hostSelected;
        int outlines;
    } cases[] = {
        {"nothing", false, false, false, false, false, 0},
        {"dragged over", true, false, false, false, false, 1},
        {"dragged over without highlight", true, true, false, false, false, 0},
        {"selected in the designer", false, false, true, true, false, 1},
        {"designer installed, not selected", false, false, true, false, false, 0},
        {"the host's own selection", false, false, true, true, true, 0},
        {"both", true, false, true, true, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        TPaintProbe* p = s.Probe("P", nullptr, {10, 10, 50, 30});
        // Declared after the scene, so it is destroyed first, and the global designer is empty
        // again before the next case starts.
        std::unique_ptr<TTestDesigner> designer;
        if (c.designer) designer = std::make_unique<TTestDesigner>();
        if (c.selectedByDesigner) designer->Selected = p;
        if (c.hostSelected) {
            s.host.DesignTime = true;
            s.host.Selected = p;
        }
        p->SetDragDisableHighlight(c.disableHighlight);
        if (c.dragOver) p->DragEnter(TzfDragObject(), zfPoint(0, 0));
        s.Paint();
        const Lines drawn = LinesOf(s.Log(), {"DrawRect"});
        // The parentheses pick the constructor that repeats a line: 2 gives two equal outlines,
        // and 0 gives an empty list that also proves no stray rectangle was drawn.
        EXPECT_EQ(drawn, Lines(static_cast<size_t>(c.outlines), outline));
        // The outline's stroke settings do not outlast it.
        EXPECT_EQ(s.host.Recorder().StrokeThickness(), 0);
    }
}

// ---------------------------------------------------------------- [SECTION] Effects

TEST(PaintEffects, ThePictureIsMadeOncePerChangeAndDrawnFromTheCache)
{
    Scene s;
    TPaintProbe* p = s.Probe("P", nullptr, {100, 100, 50, 50});
    TPaintProbe* c = s.Probe("C", p, {10, 10, 10, 10});
    auto* e = new TCountingEffect(&s.host);
    e->SetParent(p);
    // The 50 by 50 object grows by the effect's 5 on each side: the source is 60 by 60 and it is
    // drawn from -5 to 55 in the object's own coordinates.
    const std::string cached = "DrawBitmap (0,0,60,60) (-5,-5,55,55) 1 true";

    s.Paint();
    EXPECT_EQ(e->Processed, 1);
    EXPECT_EQ(e->LastWidth, 60);
    EXPECT_NEAR(e->LastData, 1, kTol);
    // Under the object, in the object's matrix.
    EXPECT_EQ(LinesOf(s.Log(), {"DrawBitmap", "Paint"}), (Lines{cached, "Paint P 1", "Paint C 1"}));
    // The object and its subtree went into the picture, moved in by the
    // effect's offset.
    Lines picture = LinesOf(PictureLog(p->EffectBitmap()->GetCanvas()), {"Paint"});
    // Read from the picture's own canvas, which has a log separate from the host's. That is why
    // the same two paint lines turn up in both places.
    EXPECT_EQ(picture, (Lines{"Paint P 1", "Paint C 1"}));
    EXPECT_TRUE(MatrixNear(c->MatrixAtPaint, c->GetAbsoluteMatrix())) << "painted on the host last";

    // Two further frames, of which the log holds the last. The bitmap must still be drawn there
    // although the effect isn't processed again.
    s.Paint();
    s.Paint();
    EXPECT_EQ(e->Processed, 1) << "nothing changed";
    EXPECT_EQ(LinesOf(s.Log(), {"DrawBitmap"}), Lines{cached});

    // The changes are applied one after another to the same scene and are not undone, so a later
    // row works on the tree the earlier ones left behind: by then C is half transparent and has a
    // child.
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"moved", [&] { p->Position()->SetX(120); }},
        {"a child's opacity", [&] { c->SetOpacity(0.5f); }},
        {"a grandchild added", [&] { s.Probe("G", c, {0, 0, 5, 5}); }},
        {"the effect's own property", [&] { e->UpdateParentEffects(); }},
    };
    int expected = 1;
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        change.change();
        // The first frame after a change must rebuild the picture and the second must reuse it, so
        // the counter rises by exactly one per row, from 1 to 5 over the four changes.
        s.Paint();
        s.Paint();
        EXPECT_EQ(e->Processed, ++expected);
    }

    // A turned object's picture is sampled smoothly.
    p->SetRotateAngle(10);
    // The last value of the bitmap line turns from true to false with the rotation; the source and
    // target rectangles stay the same, because the turn is carried by the matrix.
    s.Paint();
    EXPECT_EQ(LinesOf(s.Log(), {"DrawBitmap"}), Lines{"DrawBitmap (0,0,60,60) (-5,-5,55,55) 1 false"});
}

TEST(PaintEffects, AfterPaintEffectsAreDrawnOverEvenOutsideTheDirtyArea)
{
    Scene s;
    TPaintProbe* p = s.Probe("P", nullptr, {100, 100, 50, 50});
    auto* e = new TCountingEffect(&s.host);
    e->MakeAfterPaint(true);
    e->SetParent(p);
    s.Paint();
    EXPECT_EQ(LinesOf(s.Log(), {"DrawBitmap", "Paint"}),
              (Lines{"Paint P 1", "DrawBitmap (0,0,60,60) (-5,-5,55,55) 1 true"}));
    // The dirty area ends at 10, far from the object at 100 to 150, so the object itself isn't
    // painted. The picture drawn over it still is, and from the cache, as the unchanged counter
    // shows.
    s.Paint({zfRect(0, 0, 10, 10)});
    EXPECT_EQ(LinesOf(s.Log(), {"DrawBitmap", "Paint"}), Lines{"DrawBitmap (0,0,60,60) (-5,-5,55,55) 1 true"});
    EXPECT_EQ(e->Processed, 1);
}

TEST(PaintEffects, ADisablePaintEffectReplacesTheObjectAndIsMadeEveryTime)
{
    Scene s;
    TPaintProbe* p = s.Probe("P", nullptr, {100, 100, 50, 50});
    s.Probe("C", p, {10, 10, 10, 10});
    auto* e = new TCountingEffect(&s.host);
    e->MakeDisablePaint(true);
    e->SetParent(p);
    s.Paint();
    s.Paint();
    EXPECT_EQ(e->Processed, 2);
    EXPECT_TRUE(s.Painted().empty()) << "neither the object nor its children on the host";
    // Four lines are two frames times P and C: the picture's canvas keeps its log from one frame
    // to the next, whereas the host's log is cleared for each, hence the single bitmap in the
    // check that follows.
    EXPECT_EQ(LinesOf(PictureLog(p->EffectBitmap()->GetCanvas()), {"Paint"}).size(), 4u);
    EXPECT_EQ(LinesOf(s.Log(), {"DrawBitmap"}).size(), 1u);
}

TEST(PaintEffects, EveryEffectKeepsItsOwnPicture)
{
    Scene s;
    TPaintProbe* p = s.Probe("P", nullptr, {100, 100, 50, 50});
    // Different offsets make the pictures tell themselves apart: 5 gives 60 by 60 and 10 gives 70
    // by 70 for the same 50 by 50 object. They are drawn in the order in which the effects were
    // attached.
    auto* near = new TCountingEffect(&s.host, 5);
    near->SetParent(p);
    auto* off = new TCountingEffect(&s.host, 7);
    off->SetEnabled(false);
    off->SetParent(p);
    auto* far = new TCountingEffect(&s.host, 10);
    far->SetParent(p);
    EXPECT_EQ(zfRectToString(p->GetEffectsRect()), "(-10,-10,60,60)") << "enabled effects only";

    const Lines both{"DrawBitmap (0,0,60,60) (-5,-5,55,55) 1 true", "DrawBitmap (0,0,70,70) (-10,-10,60,60) 1 true"};
    s.Paint();
    EXPECT_EQ(LinesOf(s.Log(), {"DrawBitmap"}), both);
    s.Paint();
    EXPECT_EQ(LinesOf(s.Log(), {"DrawBitmap"}), both) << "each from its own cached picture";
    // Two after two frames means that each enabled effect was processed once. Had they shared one
    // cached picture, each would have driven out the other's and the sum would be higher.
    EXPECT_EQ(near->Processed + far->Processed, 2);

    // Taking an effect away announces nothing to the object; the pictures
    // no longer match the effects and are made again.
    delete near;
    // The remaining effect goes from 1 to 2 although nothing about it changed, which is the price
    // of noticing the removal by a mismatch between pictures and effects.
    s.Paint();
    EXPECT_EQ(far->Processed, 2);
    EXPECT_EQ(LinesOf(s.Log(), {"DrawBitmap"}), Lines{"DrawBitmap (0,0,70,70) (-10,-10,60,60) 1 true"});
    EXPECT_EQ(off->Processed, 0);
}

TEST(PaintEffects, DegenerateAndHugeScalesNeverMakeUnboundedPictures)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A scale of zero in either direction, or one that is NaN, gives no picture. A negative scale
    // counts by its size, and a zero width with a normal scale still gives a picture of at least
    // one pixel. The huge rows must be cut down: 50 units at a million times would be 50 million
    // pixels a side.
    const struct {
        const char* name;
        TzfPoint scale;
        float width;
        bool processed;
    } cases[] = {
        {"scaled to nothing", {0, 0}, 50, false},
        {"flattened", {0, 1}, 50, false},
        {"not a number", {nan, 1}, 50, false},
        {"mirrored", {-1, 1}, 50, true},
        {"a million times", {1e6f, 1e6f}, 50, true},
        {"huge beyond any pixel count", {1e30f, 1e30f}, 50, true},
        {"no width", {1, 1}, 0, true},
        {"enormous width", {1, 1}, 1e30f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        TPaintProbe* p = s.Probe("P", nullptr, {100, 100, c.width, 50});
        p->Scale()->SetPoint(c.scale);
        auto* e = new TCountingEffect(&s.host);
        e->SetParent(p);
        s.Paint();
        EXPECT_EQ(e->Processed, c.processed ? 1 : 0);
        // An effect that has not run has no sizes to check.
        if (!c.processed) continue;
        EXPECT_GE(e->LastWidth, 1);
        EXPECT_GE(e->LastHeight, 1);
        EXPECT_LE(e->LastWidth, 8192);
        EXPECT_LE(e->LastHeight, 8192);
        // Both limits matter: 8192 by 8192 would be four times 2^24, which is 4096 by 4096, so a
        // picture can't have its greatest width and height together. The product is taken in 64
        // bits because the checks above don't stop the test, and sizes beyond them could overflow
        // an int.
        EXPECT_LE(std::int64_t(e->LastWidth) * e->LastHeight, std::int64_t(1) << 24);
        EXPECT_TRUE(std::isfinite(e->LastData) && e->LastData > 0);
    }
    // The mirrored object's picture has the object's own size; its matrix
    // mirrors it when drawn.
    Scene m;
    TPaintProbe* p = m.Probe("P", nullptr, {100, 100, 50, 50});
    p->Scale()->SetPoint(zfPoint(-1, 1));
    (new TCountingEffect(&m.host))->SetParent(p);
    m.Paint();
    EXPECT_EQ(LinesOf(m.Log(), {"DrawBitmap"}), Lines{"DrawBitmap (0,0,60,60) (-5,-5,55,55) 1 true"});
}

TEST(PaintEffects, EffectsWithinAPictureBeingMadeLeaveItsStateAlone)
{
    Scene s;
    TPaintProbe* p = s.Probe("P", nullptr, {100, 100, 100, 100});
    // Effects sit on two levels: P's picture contains C, which needs a picture of its own. The
    // inner one may therefore be made while the outer is in progress, and must not disturb the
    // state the outer still relies on.
    auto* outer = new TCountingEffect(&s.host);
    outer->SetParent(p);
    TPaintProbe* c = s.Probe("C", p, {10, 10, 50, 50});
    auto* inner = new TCountingEffect(&s.host);
    inner->SetParent(c);
    s.Probe("G", c, {10, 10, 10, 10});
    // The frame covers the object on the host, which lies away from the
    // places its children take in the pictures.
    s.Paint({zfRect(100, 100, 200, 200)});
    EXPECT_EQ(LinesOf(PictureLog(p->EffectBitmap()->GetCanvas()), {"Paint"}),
              (Lines{"Paint P 1", "Paint C 1", "Paint G 1"}))
        << "the grandchild belongs in the outer picture too";
    // One set of lines, though C is painted both into P's picture and on the host: its own picture
    // is made once and used in both places.
    EXPECT_EQ(LinesOf(PictureLog(c->EffectBitmap()->GetCanvas()), {"Paint"}), (Lines{"Paint C 1", "Paint G 1"}));
    EXPECT_EQ(s.Painted(), (Lines{"P", "C", "G"}));
    // Making a picture changes these switches for a while. The inner one must not leave them set,
    // nor switch them back too early for the outer.
    EXPECT_FALSE(s.host.DisableUpdate);
    EXPECT_FALSE(c->InPaintTo());
    s.Paint({zfRect(100, 100, 200, 200)});
    EXPECT_EQ(outer->Processed, 1);
    EXPECT_EQ(inner->Processed, 1);
}

// Making an effect picture paints the subtree, OnPaint included, in the
// middle of the painting walk. A grandchild's OnPaint that frees something
// only while it is painted into a picture: the picture's object, its
// parent, the effect, or (with an effect of its own on the grandchild's
// parent) that inner object. Each level whose object or parent is gone
// stops there, as in the plain walk, and nothing freed is touched on the
// way up (the sanitizer build sees to that); what survives is put back.
TEST(PaintEffects, OnPaintWithinAPictureFreeingItsObjectAnAncestorOrTheEffect)
{
    // The full painting order, expected in both frames when just the effect is freed: the objects
    // are painted as usual and no bitmap is drawn.
    const Lines all{"A", "P", "C", "G", "D", "X"};
    // If P is freed while its picture is made before painting, the walk over A's children stops,
    // so D is missing from the first frame but X, under the root, is not. With the effect drawn
    // over, P, C and G have already been painted on the host by then. In the last row C dies
    // within its own picture, so P's picture is finished without it and still drawn, which is the
    // single bitmap expected.
    const struct {
        const char* name;
        const char* freed;
        bool afterPaint, innerEffect;
        Lines first, second;
        size_t pictures; // drawn on the host in the first frame
    } cases[] = {
        {"the object with the effect", "P", false, false, {"A", "X"}, {"A", "D", "X"}, 0},
        {"its parent", "A", false, false, {"A"}, {"X"}, 0},
        {"the effect", "E", false, false, all, all, 0},
        {"the object, its effect drawn over it", "P", true, false, {"A", "P", "C", "G", "X"}, {"A", "D", "X"}, 0},
        {"the parent, the effect drawn over", "A", true, false, {"A", "P", "C", "G"}, {"X"}, 0},
        {"the effect drawn over", "E", true, false, all, all, 0},
        {"the outer object, from a picture in its picture", "P", false, true, {"A", "X"}, {"A", "D", "X"}, 0},
        {"the inner object, its parent's picture made without it", "C", false, true, {"A", "P", "D", "X"},
         {"A", "P", "D", "X"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        TPaintProbe* a = s.Probe("A", nullptr, {0, 0, 200, 200});
        TPaintProbe* p = s.Probe("P", a, {10, 10, 100, 100});
        auto* e = new TCountingEffect(&s.host);
        e->MakeAfterPaint(c.afterPaint);
        e->SetParent(p);
        TPaintProbe* child = s.Probe("C", p, {10, 10, 50, 50});
        if (c.innerEffect) (new TCountingEffect(&s.host))->SetParent(child);
        TPaintProbe* g = s.Probe("G", child, {10, 10, 10, 10});
        s.Probe("D", a, {150, 150, 10, 10});
        s.Probe("X", nullptr, {300, 300, 10, 10});
        // Taken before any painting, as the reference for checking that P is back in its place
        // after a picture was interrupted.
        const TzfMatrix placed = p->GetAbsoluteMatrix();

        const std::string freed = c.freed;
        // The victim may be an effect rather than a visual object, so the pointer has the common
        // base type, and the cast on the last branch gives the whole chain that type.
        TzfObject* victim = freed == "A" ? a : freed == "P" ? p : freed == "C" ? child : static_cast<TzfObject*>(e);
        // G is painted on the host as well as into pictures, and InPaintTo tells the two apart.
        // The exchange empties the shared variable before the delete begins, so a later painting
        // of G finds null and can't free twice. The capture by reference lets the test see
        // afterwards that the deletion took place.
        g->OnPaint = TOnPaintEvent([&victim](TObject* ASender, TzfCanvas*, const TzfRect&) {
            if (victim && dynamic_cast<TzfVisualObject&>(*ASender).InPaintTo()) delete std::exchange(victim, nullptr);
        });
        s.Paint();
        // An assertion that ends the test, because the expectations below describe a tree from
        // which something was removed.
        ASSERT_EQ(victim, nullptr) << "freed from within a picture";
        EXPECT_EQ(s.Painted(), c.first);
        EXPECT_EQ(LinesOf(s.Log(), {"DrawBitmap"}).size(), c.pictures);
        EXPECT_FALSE(s.host.DisableUpdate);
        // P outlives the frame only in these cases; in the others the pointer dangles and must not
        // be used.
        if (freed == "E" || freed == "C") {
            EXPECT_FALSE(p->InPaintTo());
            EXPECT_EQ(p->TempCanvas(), nullptr);
            EXPECT_TRUE(MatrixNear(p->GetAbsoluteMatrix(), placed));
        }
        s.Paint();
        EXPECT_EQ(s.Painted(), c.second);
    }
}

TEST(PaintEffects, TriggersEnableByTheLastConditionThatCanBeRead)
{
    // Conditions are not joined by "and": the last readable one decides alone. With
    // "IsMouseOver=true;IsDragOver=true", mouse off and drag on enables, while mouse on and drag
    // off disables. An unknown name is skipped, so the condition before it decides. If no
    // condition can be read, as with a name that has no value, the effect ends up disabled.
    const struct {
        const char* name;
        const char* trigger;
        bool mouseOver, dragOver;
        bool enabled;
    } cases[] = {
        {"both hold", "IsMouseOver=true;IsDragOver=true", true, true, true},
        {"the last holds", "IsMouseOver=true;IsDragOver=true", false, true, true},
        {"the last fails", "IsMouseOver=true;IsDragOver=true", true, false, false},
        {"case of names and values", "ismouseover=TRUE", true, false, true},
        {"an unknown property is passed over", "IsMouseOver=true;Nothing=1", true, false, true},
        {"nothing to read", "Nothing=1;IsMouseOver", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        TPaintProbe* p = s.Probe("P", nullptr, {0, 0, 50, 50});
        auto* e = new TCountingEffect(&s.host);
        e->SetTrigger(Utf8ToWide(c.trigger));
        e->SetParent(p);
        if (c.dragOver) p->DragEnter(TzfDragObject(), zfPoint(0, 0));
        // Starts from the opposite of the expected state, so a trigger that did nothing would
        // fail. It has to come after DragEnter, which could otherwise switch the effect later.
        e->SetEnabled(!c.enabled);
        // Entering with the mouse sets the flag and applies the triggers. Without it the flag
        // stays false, so the triggers are applied by hand under the same name, and both branches
        // go through the same evaluation.
        if (c.mouseOver) p->MouseEnter();
        else p->ApplyTriggerEffect(p, "IsMouseOver");
        EXPECT_EQ(e->Enabled(), c.enabled);
    }
    // A trigger that does not name the flag leaves the effect as it is.
    Scene s;
    TPaintProbe* p = s.Probe("P", nullptr, {0, 0, 50, 50});
    auto* e = new TCountingEffect(&s.host);
    e->SetTrigger(u"IsFocused=true");
    e->SetParent(p);
    // The mouse flag changes but the trigger names another one. The effect was enabled to begin
    // with and must still be, instead of being judged by a focus condition that doesn't hold.
    p->MouseEnter();
    EXPECT_TRUE(e->Enabled());
}

TEST(PaintEffects, SwitchingAnEffectRedrawsItsWholeArea)
{
    Scene s;
    TPaintProbe* p = s.Probe("P", nullptr, {100, 100, 50, 50});
    auto* e = new TCountingEffect(&s.host, 10);
    e->SetEnabled(false);
    e->SetParent(p);
    EXPECT_FALSE(p->HasEffect());
    // Drops what the setup announced, so the rectangles checked next come from the switch alone.
    s.host.UpdateRects.clear();
    e->SetEnabled(true);
    EXPECT_TRUE(p->HasEffect());
    // The object covers 100 to 150 and the effect reaches 10 further on each side, hence 90 to
    // 160.
    EXPECT_TRUE(s.host.Covered(zfRect(90, 90, 160, 160)));
    EXPECT_TRUE(s.host.Covered(p->GetUpdateRect()));
    s.Paint();
    EXPECT_EQ(e->Processed, 1);

    s.host.UpdateRects.clear();
    // After this the object's update area shrinks to 100 to 150. The ring out to 90 and 160 must
    // be announced all the same, or the old picture's edge would stay on screen.
    e->SetEnabled(false);
    EXPECT_TRUE(s.host.Covered(zfRect(90, 90, 160, 160))) << "the area it leaves";
    EXPECT_EQ(zfRectToString(p->GetUpdateRect()), "(100,100,150,150)");
}

// ---------------------------------------------------------------- [SECTION] Painting elsewhere

TEST(PaintTo, FillsTheRectangleAndPutsEverythingBack)
{
    // Run with the host's switch off and on, since painting elsewhere sets it for its own
    // purposes. Putting back a fixed false would pass the first round and fail the second.
    for (bool updatesOff : {false, true}) {
        SCOPED_TRACE(updatesOff);
        Scene s;
        TPaintProbe* p = s.Probe("P", nullptr, {10, 20, 50, 50});
        p->SetRotateAngle(30);
        TPaintProbe* c = s.Probe("C", p, {5, 5, 10, 10});
        const TzfMatrix before = c->GetAbsoluteMatrix();
        TRecordingCanvas other(200, 200);
        s.host.DisableUpdate = updatesOff;
        s.host.UpdateRects.clear();

        p->PaintTo(other, zfRect(0, 0, 100, 100), nullptr);
        EXPECT_EQ(LinesOf(other.Log, {"Paint"}), (Lines{"Paint P 1", "Paint C 1"}));
        // The 50 by 50 object fills 100 by 100, a factor of 2. Its position 10,20 and its turn of
        // 30 degrees play no part in the target. The child at 5,5 lands at 10,10, in the last row
        // of the matrix.
        EXPECT_TRUE(MatrixNear(p->MatrixAtPaint, {2, 0, 0, 0, 2, 0, 0, 0, 1}));
        EXPECT_TRUE(MatrixNear(c->MatrixAtPaint, {2, 0, 0, 0, 2, 0, 10, 10, 1}));
        const Lines states = Shape(LinesOf(other.Log, {"SaveCanvas", "RestoreCanvas"}));
        EXPECT_EQ(states, (Lines{"SaveCanvas", "RestoreCanvas"}));

        EXPECT_EQ(zfPointToString(p->Position()->GetPoint()), "(10,20)");
        EXPECT_EQ(zfPointToString(p->Scale()->GetPoint()), "(1,1)");
        EXPECT_EQ(p->RotateAngle(), 30);
        EXPECT_EQ(p->Parent(), s.root);
        EXPECT_TRUE(MatrixNear(c->GetAbsoluteMatrix(), before));
        EXPECT_EQ(c->TempCanvas(), nullptr);
        // With its temporary canvas gone, the child must again draw on the host's canvas, not on
        // the local one that dies at the end of this round.
        EXPECT_EQ(c->GetCanvas(), s.host.GetCanvas());
        EXPECT_FALSE(c->InPaintTo());
        EXPECT_FALSE(p->AlignDisabled());
        EXPECT_EQ(s.host.DisableUpdate, updatesOff) << "the host's switch as it was";
        EXPECT_TRUE(s.host.UpdateRects.empty()) << "painting elsewhere asks for no redraw";
    }
}

TEST(PaintTo, NothingForAnObjectWithoutAreaAndAllPutBackWhenPaintingFails)
{
    Scene s;
    // With a width of 0 there is no factor that would stretch the object to 100. The call has to
    // return before touching the canvas, so not even a save is logged.
    TPaintProbe* flat = s.Probe("Flat", nullptr, {10, 20, 0, 50});
    TRecordingCanvas other(100, 100);
    s.host.DisableUpdate = false;
    flat->PaintTo(other, zfRect(0, 0, 100, 100), nullptr);
    EXPECT_TRUE(other.Log.empty());
    EXPECT_FALSE(s.host.DisableUpdate);

    TPaintProbe* p = s.Probe("P", nullptr, {10, 20, 50, 50});
    TPaintProbe* c = s.Probe("C", p, {5, 5, 10, 10});
    // Thrown while the child is painted, when the parent's position, scale and canvas are already
    // changed for the target. The clean-up must therefore also run as the exception passes
    // through.
    c->OnPainted = [] { throw std::runtime_error("paint failed"); };
    EXPECT_THROW(p->PaintTo(other, zfRect(0, 0, 25, 25), s.root), std::runtime_error);
    // The log was empty before this call, so the one balanced pair belongs to the failed painting.
    EXPECT_EQ(Shape(LinesOf(other.Log, {"SaveCanvas", "RestoreCanvas"})), (Lines{"SaveCanvas", "RestoreCanvas"}));
    EXPECT_EQ(zfPointToString(p->Scale()->GetPoint()), "(1,1)");
    EXPECT_EQ(zfPointToString(p->Position()->GetPoint()), "(10,20)");
    EXPECT_EQ(c->TempCanvas(), nullptr);
    EXPECT_FALSE(c->InPaintTo());
    EXPECT_FALSE(s.host.DisableUpdate);
    // The parent's 10,20 plus the child's 5,5 gives 15,25, and the size of 10 gives 25,35. A
    // leftover factor of 0.5, from fitting 50 into 25, would show up here.
    EXPECT_EQ(zfRectToString(c->GetAbsoluteRect()), "(15,25,25,35)");
}
