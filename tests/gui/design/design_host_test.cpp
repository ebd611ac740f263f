// design_host_test.cpp - the scene host at design time, without a window:
// a real host on a designed form, drawing for nobody so that its update
// rectangles stay readable, on a recording canvas that also logs the fill
// colour of each filled shape. The mouse is driven through the host's own
// handlers, as the window procedure would.
//
// [SECTION] Handles
// [SECTION] The mouse
// [SECTION] Snapping

#include "gui/core/zf_scene_style.h"
#include "gui/design/zf_design_recording.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/design/design_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

// Logs "Fill #AARRGGBB" before each filled ellipse or rectangle.
class TColourCanvas : public TRecordingCanvas {
public:
    using TRecordingCanvas::TRecordingCanvas;
    void FillEllipse(const TzfRect& R, float AOpacity) override
    {
        LogFill();
        TRecordingCanvas::FillEllipse(R, AOpacity);
    }
    void FillRect(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners, float AOpacity,
                  TzfCornerType ACornerType) override
    {
        LogFill();
        TRecordingCanvas::FillRect(R, AXRadius, AYRadius, ACorners, AOpacity, ACornerType);
    }

private:
    // Reads the brush colour at the moment of the call and pads it to eight hex digits, so opaque
    // red gives "Fill #FFFF0000". The "Fill #" prefix is distinct from "FillRect" and
    // "FillEllipse", which lets a test pick out colours or shapes alone.
    void LogFill()
    {
        char text[32];
        std::snprintf(text, sizeof text, "Fill #%08X", static_cast<unsigned>(Fill()->Color()));
        Log.push_back(text);
    }
};

// The using declarations make two members of TzfCustomScene callable from the tests, which need
// them to stop real drawing and to empty or fill the queue of update rectangles.
class TDesignHost : public TzfScene {
public:
    using TzfScene::TzfScene;
    using TzfCustomScene::SetEmbeddedCallback;
    using TzfCustomScene::SetUpdateRects;
    // The cast holds only while the canvas was made from TColourCanvas, so DefaultCanvasClass has
    // to be switched before a host is created, as SetUp does.
    TColourCanvas& Recorder() { return static_cast<TColourCanvas&>(*GetCanvas()); }
};

// A visual object that counts what the host asks of it.
class TCountingObject : public TzfVisualObject {
public:
    using TzfVisualObject::TzfVisualObject;
    int Realigns = 0, DesignSelects = 0, DesignClicks = 0;
    // Still runs the base class's realign after counting, so a counted object lays itself out like
    // an ordinary one.
    void Realign() override
    {
        ++Realigns;
        TzfVisualObject::Realign();
    }
    // Unlike Realign, this and DesignClick only count and do not call the base class.
    void DesignSelect() override { ++DesignSelects; }
    void DesignClick() override { ++DesignClicks; }
};

// Copies the queue in its own order, so a comparison also notices a changed order or a rectangle
// queued twice.
std::vector<TzfRect> RectsOf(TDesignHost& AHost)
{
    std::vector<TzfRect> rects;
    for (int i = 0; i < AHost.GetUpdateRectsCount(); ++i) rects.push_back(AHost.GetUpdateRect(i));
    return rects;
}

// Joins the rectangles with single spaces; an empty queue gives an empty string.
std::string RectsText(const std::vector<TzfRect>& ARects)
{
    std::string text;
    for (const TzfRect& r : ARects) text += (text.empty() ? "" : " ") + Rc(r);
    return text;
}

// The form owns the host and the objects the helpers make, so the raw pointers here are borrowed.
// A test may delete an object early, but must not use Host or Root after the form is gone.
class DesignHost : public ::testing::Test {
protected:
    TzfCanvasClass OldCanvas = nullptr;
    std::unique_ptr<TComponent> Form;
    std::unique_ptr<TzfRecordingDesigner> Designer;
    TDesignHost* Host = nullptr;
    TCountingObject* Root = nullptr;

    // The order matters: the canvas class is replaced before the host makes its canvas, and the
    // form is named and set designing before the host is created on it, because the host takes its
    // design time from the form.
    void SetUp() override
    {
        EnsureDesignClasses();
        OldCanvas = DefaultCanvasClass;
        DefaultCanvasClass = zfCanvasClassOf<TColourCanvas>();
        Form = std::make_unique<TComponent>(nullptr);
        Form->SetName(u"Form1");
        Form->SetDesigning(true);
        Designer = std::make_unique<TzfRecordingDesigner>(Form.get());
        Host = new TDesignHost(Form.get());
        Host->SetBounds(0, 0, 400, 300);
        Host->GetCanvas()->ResizeBuffer(400, 300);
        // An empty callback is enough: with one set, the host draws for nobody, and queued update
        // rectangles stay in the queue where RectsOf can read them.
        Host->SetEmbeddedCallback(TNotifyEvent([](TObject*) {}));
    }
    // The form goes first, taking the host and the scene objects with it while the designer still
    // exists. The global canvas class is put back last, so other tests get the one they had.
    void TearDown() override
    {
        Form.reset();
        Designer.reset();
        DefaultCanvasClass = OldCanvas;
    }

    // Kept out of SetUp because some tests need a scene without a root. The root gets no bounds
    // here.
    void MakeRoot()
    {
        Root = new TCountingObject(Form.get());
        Root->SetName(u"Root1");
        Host->AddObject(Root);
    }
    // The last four numbers are position and size, not edges. Without AParent the object goes
    // under Root, so MakeRoot has to run first.
    TCountingObject* Add(const char16_t* AName, float X, float Y, float W, float H, TzfVisualObject* AParent = nullptr)
    {
        auto* o = new TCountingObject(Form.get());
        o->SetName(AName);
        o->SetParent(AParent ? AParent : Root);
        o->SetBounds(X, Y, W, H);
        return o;
    }
    static TShiftState Shift(std::initializer_list<TShiftStateFlag> AFlags)
    {
        TShiftState s;
        for (TShiftStateFlag f : AFlags) s.Include(f);
        return s;
    }
    // The shift state is empty by default, even for the left button; tests add ssDouble or ssCtrl
    // to change what the press means.
    void Down(int X, int Y, TShiftState AShift = {}, TMouseButton AButton = TMouseButton::mbLeft)
    {
        Host->MouseDown(AButton, AShift, X, Y);
    }
    // The left button counts as held by default. Passing an empty shift state turns the call into
    // a plain hover, which is how the hot handle is tested.
    void Drag(int X, int Y, TShiftState AShift = Shift({ TShiftStateFlag::ssLeft }))
    {
        Host->MouseMove(AShift, X, Y);
    }
    void Up(int X, int Y) { Host->MouseUp(TMouseButton::mbLeft, {}, X, Y); }
    // Selects directly, without a press, so no move or resize is started.
    void Select(TzfVisualObject* AObject) { Host->DoDesignSelect(AObject); }
    // The old log is dropped and the whole 400 by 300 scene is queued, so the log afterwards
    // describes one complete drawing, not a clipped part of it.
    void Redraw()
    {
        Host->Recorder().Log.clear();
        Host->SetUpdateRects({ zfRect(0, 0, 400, 300) });
        Host->Draw();
    }
    // Keeps the order of the log. rfind from position 0 matches at the start of the line only; a
    // line that fits two of the prefixes would be returned twice, so callers pass prefixes that do
    // not overlap.
    std::vector<std::string> Lines(std::initializer_list<const char*> APrefixes)
    {
        std::vector<std::string> lines;
        for (const std::string& line : Host->Recorder().Log)
            for (const char* p : APrefixes)
                if (line.rfind(p, 0) == 0) lines.push_back(line);
        return lines;
    }
};

// ---------------------------------------------------------------- [SECTION] Handles

TEST(DesignHandles, SquaresAroundTheObjectWithEdgesInside)
{
    // Each square reaches 3 units to either side of its centre, limits included: (3, 3) still hits
    // the top-left corner and (3.1, 0) does not. The rotation square is centred 10 above the top
    // edge, so it covers y from -13 to -7.
    const TzfRect bounds = zfRect(0, 0, 40, 30);
    struct Case { TzfPoint P; bool Hit; TzfDesignHandle Handle; };
    const Case cases[] = {
        { zfPoint(20, -10), true, TzfDesignHandle::Rotation },
        { zfPoint(17, -13), true, TzfDesignHandle::Rotation },   // its corner
        { zfPoint(20, -6.9f), false, TzfDesignHandle::Rotation }, // between rotation and top-centre
        { zfPoint(-3, -3), true, TzfDesignHandle::TopLeft },
        { zfPoint(3, 3), true, TzfDesignHandle::TopLeft },
        { zfPoint(3.1f, 0), false, TzfDesignHandle::TopLeft },
        { zfPoint(43, 0), true, TzfDesignHandle::TopRight },
        { zfPoint(0, 33), true, TzfDesignHandle::BottomLeft },
        { zfPoint(40, 30), true, TzfDesignHandle::BottomRight },
        { zfPoint(20, 0), true, TzfDesignHandle::TopCentre },
        { zfPoint(23, 33), true, TzfDesignHandle::BottomCentre },
        { zfPoint(0, 15), true, TzfDesignHandle::LeftCentre },
        { zfPoint(37, 18), true, TzfDesignHandle::RightCentre },
        { zfPoint(20, 15), false, TzfDesignHandle::Rotation },    // the middle is for moving
    };
    for (const Case& c : cases) {
        TzfDesignHandle h = TzfDesignHandle::Rotation;
        EXPECT_EQ(zfDesignHandleAt(c.P, bounds, 40, 30, h), c.Hit) << Pt(c.P);
        // The handle is compared only after a hit, as nothing is asked of the output argument on a
        // miss.
        if (c.Hit) {
            EXPECT_EQ(h, c.Handle) << Pt(c.P);
        }
    }
    // A tiny object's squares overlap: the press order decides.
    TzfDesignHandle h = TzfDesignHandle::Rotation;
    // On a 4 by 4 object, (2, 2) lies in all four corner squares and the top-left one wins. At (2,
    // 6) only the bottom squares reach, since the left-centre one ends at y 5, and the bottom-left
    // one comes first.
    ASSERT_TRUE(zfDesignHandleAt(zfPoint(2, 2), zfRect(0, 0, 4, 4), 4, 4, h));
    EXPECT_EQ(h, TzfDesignHandle::TopLeft);
    ASSERT_TRUE(zfDesignHandleAt(zfPoint(2, 6), zfRect(0, 0, 4, 4), 4, 4, h));
    EXPECT_EQ(h, TzfDesignHandle::BottomLeft);
}

// The opposite sides stay; a handle dragged past them stops at the
// minimum size instead of turning the object inside out: a negative size
// would be saved as a mirroring scale.
TEST(DesignHandles, EachResizeHandleKeepsTheOppositeSidesAndTheMinimumSize)
{
    const TzfRect b = zfRect(0, 0, 40, 30);
    // The point is chosen to be right of the right edge and above the top one. Handles that move
    // the left or the bottom side are therefore dragged past the opposite side and stop m short of
    // it, while the right and the top side simply follow to 50 and -5.
    const TzfPoint p = zfPoint(50, -5);
    struct Case { TzfDesignHandle Handle; TzfRect Out; };
    const float m = kzfDesignMinSize;
    const Case cases[] = {
        { TzfDesignHandle::TopLeft, zfRect(40 - m, -5, 40, 30) },
        { TzfDesignHandle::TopRight, zfRect(0, -5, 50, 30) },
        { TzfDesignHandle::BottomLeft, zfRect(40 - m, 0, 40, m) },
        { TzfDesignHandle::BottomRight, zfRect(0, 0, 50, m) },
        { TzfDesignHandle::TopCentre, zfRect(0, -5, 40, 30) },
        { TzfDesignHandle::BottomCentre, zfRect(0, 0, 40, m) },
        { TzfDesignHandle::LeftCentre, zfRect(40 - m, 0, 40, 30) },
        { TzfDesignHandle::RightCentre, zfRect(0, 0, 50, 30) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rc(zfDesignResizedBounds(c.Handle, b, p)), Rc(c.Out)) << static_cast<int>(c.Handle);
}

// ---------------------------------------------------------------- [SECTION] The mouse

TEST_F(DesignHost, APressOnAnEmptySceneGivesItABackgroundRootNamedByTheDesigner)
{
    ASSERT_TRUE(Host->GetDesignTime()) << "the host takes design time from its designed form";
    ASSERT_EQ(Host->GetCount(), 0);
    Down(10, 10);
    ASSERT_EQ(Host->GetCount(), 1);
    auto* root = dynamic_cast<TzfBackground*>(Host->GetRoot());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Owner(), Form.get());
    EXPECT_EQ(root->Name(), u"Root1");
    EXPECT_EQ(Rc(root->GetBoundsRect()), Rc(zfRect(0, 0, 400, 300))) << "realigned to fill the scene";
    EXPECT_EQ(Host->Selected(), root) << "the press then selects what is under it";
    // The name is asked for before the selection is reported. The button is not released here, and
    // the log holds no "Modified" line yet.
    const std::vector<std::string> expected{ "UniqueName Root Root1", "SelectObject Root1" };
    EXPECT_EQ(Designer->Log(), expected);
}

TEST_F(DesignHost, ClicksSelectDoubleClicksAndCtrlAddToTheSelection)
{
    MakeRoot();
    TCountingObject* a = Add(u"A", 10, 10, 50, 40);
    TCountingObject* b = Add(u"B", 100, 10, 50, 40);
    Down(20, 20);
    Up(20, 20);
    EXPECT_EQ(Host->Selected(), a);
    EXPECT_EQ(a->DesignSelects, 1);
    // The object is already selected by the click before, so the double click goes to DesignClick.
    Down(20, 20, Shift({ TShiftStateFlag::ssDouble }));
    EXPECT_EQ(a->DesignClicks, 1) << "a double click on the selection";
    Up(20, 20);
    Down(110, 20, Shift({ TShiftStateFlag::ssCtrl }));
    Up(110, 20);
    EXPECT_EQ(Host->Selected(), a) << "Ctrl keeps the selected object";
    // The host keeps the object added with Ctrl in a list apart from Selected(). The designer is
    // given both, the selected object first.
    EXPECT_EQ(Host->DesignSelection(), std::vector<TzfObject*>{ b });
    EXPECT_EQ(Designer->Selection(), (std::vector<TzfObject*>{ a, b }));
    Down(110, 20);
    EXPECT_EQ(Host->Selected(), b);
    EXPECT_TRUE(Host->DesignSelection().empty()) << "a plain click starts a new selection";
    Up(110, 20);
    // The host holds a plain pointer to the selected object, so it has to let go of it when the
    // object is freed.
    delete b;
    EXPECT_EQ(Host->Selected(), nullptr) << "a freed selection is forgotten";
}

TEST_F(DesignHost, DragsMoveResizeAndRotateTheSelectedObject)
{
    MakeRoot();
    TCountingObject* o = Add(u"O", 100, 100, 40, 30);
    // One press both selects the object and starts the move. The pointer then goes 15 right and 7
    // down, and the object with it, from (100, 100) to (115, 107). It has no siblings, so no
    // alignment changes these numbers.
    Down(110, 110);
    ASSERT_TRUE(Host->DesignMoving());
    Drag(125, 117);
    EXPECT_EQ(Pt(o->Position()->GetPoint()), Pt(zfPoint(115, 107)));
    Up(125, 117);
    EXPECT_FALSE(Host->DesignMoving());

    // The bottom-right corner of (115, 107, 40, 30) is at (155, 137).
    Down(155, 137);
    // The corner also touches the object itself; the handle is tested first, so the press resizes
    // instead of moving.
    ASSERT_TRUE(Host->DesignDragging(TzfDesignHandle::BottomRight));
    EXPECT_FALSE(Host->DesignMoving());
    Drag(175, 150);
    EXPECT_EQ(Rc(o->GetParentedRect()), Rc(zfRect(115, 107, 175, 150)));
    Up(175, 150);
    // The top-left corner: the bottom-right one stays.
    Down(115, 107);
    ASSERT_TRUE(Host->DesignDragging(TzfDesignHandle::TopLeft));
    Drag(105, 100);
    EXPECT_EQ(Rc(o->GetParentedRect()), Rc(zfRect(105, 100, 175, 150)));
    Up(105, 100);
    // The left edge's centre moves the left side only.
    Down(105, 125);
    ASSERT_TRUE(Host->DesignDragging(TzfDesignHandle::LeftCentre));
    // The pointer also goes 15 down, but an edge handle ignores the other axis: top and bottom
    // stay at 100 and 150.
    Drag(95, 140);
    EXPECT_EQ(Rc(o->GetParentedRect()), Rc(zfRect(95, 100, 175, 150)));
    Up(95, 140);
}

TEST_F(DesignHost, AHandleDraggedPastTheOppositeEdgeStopsAtTheMinimumSize)
{
    MakeRoot();
    TCountingObject* o = Add(u"O", 100, 100, 40, 30);
    Select(o);
    // The bottom-right corner far past the top-left one.
    Down(140, 130);
    ASSERT_TRUE(Host->DesignDragging(TzfDesignHandle::BottomRight));
    Drag(20, 10);
    Up(20, 10);
    // The top-left corner stays at (100, 100) and both sides stop at the minimum size, although
    // the pointer ended 80 left of and 90 above that corner.
    EXPECT_EQ(Rc(o->GetParentedRect()), Rc(zfRect(100, 100, 100 + kzfDesignMinSize, 100 + kzfDesignMinSize)));
    EXPECT_EQ(Pt(o->Scale()->GetPoint()), Pt(zfPoint(1, 1))) << "never mirrored";
}

// The Delete key deletes as the popup's "Delete object" does: never the
// root, and the designer hears of the deletion, the new selection and the
// change. A freed root would leave the form empty, and a deletion nobody
// hears of would not be saved.
TEST_F(DesignHost, TheDeleteKeyNeverFreesTheRootAndTellsTheDesigner)
{
    MakeRoot();
    TCountingObject* panel = Add(u"Panel", 50, 50, 200, 150);
    TCountingObject* o = Add(u"O", 10, 10, 40, 30, panel);
    // Key code 46 is the Delete key. It is set again before the release, so the key up carries it
    // whatever the key down left in the variable.
    const auto press = [this] {
        TKeyCode key = 46;
        WideChar c = 0;
        Host->UnicodeKeyDown(key, c, {});
        key = 46;
        Host->UnicodeKeyUp(key, c, {});
    };
    Select(Root);
    press();
    EXPECT_EQ(Host->GetRoot(), Root);
    // The four are the host, the root, the panel and the object.
    EXPECT_EQ(Form->ComponentCount(), 4) << "the root and what it holds stay";
    EXPECT_EQ(Designer->ModifiedCount(), 0);

    Select(o);
    // Cleared after the selection, so that the log compared below holds only what the key press
    // caused.
    Designer->ClearLog();
    press();
    EXPECT_EQ(panel->GetChildrenCount(), 0);
    EXPECT_EQ(Host->Selected(), panel);
    // The parent of the deleted object becomes the selection, and the change is reported last,
    // when the scene is already in its new state.
    EXPECT_EQ(Designer->Log(), (std::vector<std::string>{"DeleteObject O", "SelectObject Panel", "Modified Form1"}));
}

// "Show snap grid" draws the grid over the scene at the snap size, a step
// too fine to see at the first multiple of it that is not.
TEST_F(DesignHost, TheSnapGridIsDrawnWhenShownAtTheSnapSize)
{
    MakeRoot();
    Redraw();
    EXPECT_TRUE(Lines({ "DrawLine (10.500,0) (10.500,300)" }).empty());
    Host->SetSnapGridShow(true);
    Host->SetSnapGridSize(10);
    Redraw();
    EXPECT_EQ(Lines({ "DrawLine (10.500,0) (10.500,300)" }).size(), 1u);
    EXPECT_EQ(Lines({ "DrawLine (0,290.500) (400,290.500)" }).size(), 1u);
    // Grid lines lie at the multiples strictly inside the scene: 10 to 390 across gives 39, 10 to
    // 290 down gives 29. Each is shifted by half a unit, so the first is at 10.5.
    EXPECT_EQ(Lines({ "DrawLine" }).size(), 39u + 29u);
    Host->SetSnapGridSize(1.5f);
    Redraw();
    // The third multiple of 1.5 is 4.5, drawn at 5 with the half unit added; the first one would
    // be at 2, which the next check rules out.
    EXPECT_EQ(Lines({ "DrawLine (5,0) (5,300)" }).size(), 1u) << "every third step of 1.5";
    EXPECT_TRUE(Lines({ "DrawLine (2,0)" }).empty());
}

TEST_F(DesignHost, TheRotationHandleTurnsBySignOfTheCrossProduct)
{
    MakeRoot();
    // Centre at (120, 120); the rotation handle at (120, 90).
    struct Case { int X, Y; float Angle; };
    const Case cases[] = {
        { 150, 120, 90 },  // from above the centre to its right: clockwise on the screen
        { 90, 120, -90 },  // to its left
        { 120, 90, 0 },    // no move
        { 120, 120, 0 },   // onto the centre: no direction, no turn
    };
    for (const Case& c : cases) {
        // A new object for each case starts at angle 0, and deleting it at the end keeps it from
        // lying under the next one.
        TCountingObject* o = Add(u"", 100, 100, 40, 40);
        Select(o);
        Down(120, 90);
        ASSERT_TRUE(Host->DesignDragging(TzfDesignHandle::Rotation));
        Drag(c.X, c.Y);
        // Seen from the centre, the drag starts at (0, -30). Going to (30, 0) gives a cross
        // product of 0*0 - (-30)*30 = 900, a positive turn; going to (-30, 0) gives -900, a
        // negative one.
        EXPECT_NEAR(o->RotateAngle(), c.Angle, 0.01) << c.X << "," << c.Y;
        Up(c.X, c.Y);
        delete o;
    }
}

TEST_F(DesignHost, CornerDragsAndMovesRealignTheParentAndEveryDragTellsTheDesigner)
{
    MakeRoot();
    TCountingObject* panel = Add(u"Panel", 50, 50, 300, 200);
    TCountingObject* o = Add(u"O", 100, 50, 40, 40, panel);
    // Absolute: O spans (150, 100) to (190, 140), centre (170, 120).
    struct Case { const char* What; int X, Y, ToX, ToY; bool Realigns; };
    const Case cases[] = {
        { "move", 160, 110, 165, 115, true },
        { "top-left corner", 0, 0, -4, -4, true },
        { "bottom-right corner", 40, 40, 44, 44, true },
        { "top edge", 20, 0, 20, -4, false },
        { "right edge", 40, 20, 44, 20, false },
        { "rotation", 20, -10, 30, -10, false },
    };
    for (const Case& c : cases) {
        Select(o);
        // Handles are given in O's local coordinates, the move in the scene's.
        const bool local = std::string(c.What) != "move";
        const TzfPoint from = local ? o->LocalToAbsolute(zfPoint(c.X, c.Y)) : zfPoint(c.X, c.Y);
        const TzfPoint to = local ? o->LocalToAbsolute(zfPoint(c.ToX, c.ToY)) : zfPoint(c.ToX, c.ToY);
        Down(static_cast<int>(from.x), static_cast<int>(from.y));
        Drag(static_cast<int>(to.x), static_cast<int>(to.y));
        // Both counters are read after the drag and just before the release, so the differences
        // below belong to the release alone.
        const int realigns = panel->Realigns;
        const int modified = Designer->ModifiedCount();
        Up(static_cast<int>(to.x), static_cast<int>(to.y));
        EXPECT_EQ(panel->Realigns - realigns, c.Realigns ? 1 : 0) << c.What;
        EXPECT_EQ(Designer->ModifiedCount() - modified, 1) << c.What;
        EXPECT_EQ(Designer->Log().back(), "Modified Form1") << c.What;
        // Undoes the case, angle first, so that the next one finds its handles at the same places.
        // Realigns caused here do not matter, because the counters are read afresh.
        o->SetRotateAngle(0);
        o->SetBounds(100, 50, 40, 40);
    }
    // A move of a root realigns the scene's root instead.
    Select(Root);
    // Shrunk to 10 by 10 so that a realign is visible. The press at (5, 5) is clear of the handle
    // squares, which reach only 3 units inwards, and so starts a move.
    Root->SetBounds(0, 0, 10, 10);
    Down(5, 5);
    Drag(6, 6);
    Up(6, 6);
    EXPECT_EQ(Rc(Root->GetBoundsRect()), Rc(zfRect(0, 0, 400, 300)));
}

TEST_F(DesignHost, HandlesUnderTheMouseAreDrawnRedAndWhiteAgainWhenItLeaves)
{
    MakeRoot();
    TCountingObject* o = Add(u"O", 100, 100, 40, 30);
    Select(o);
    // Empties what the selection queued, so that only the rectangle asked for by the hover
    // remains.
    Host->SetUpdateRects({});
    // Onto the bottom-right handle, without a button.
    Drag(141, 131, {});
    EXPECT_TRUE(Host->DesignHot(TzfDesignHandle::BottomRight));
    EXPECT_EQ(RectsText(RectsOf(*Host)), "(135,125,146,136)") << "its square, widened by 2, is redrawn";
    Redraw();
    const std::vector<std::string> hot = Lines({ "Fill #" });
    // Rotation, the four corners, then the four edge squares.
    const std::vector<std::string> red{ "Fill #FFFFFFFF", "Fill #FFFFFFFF", "Fill #FFFFFFFF", "Fill #FFFFFFFF",
        "Fill #FFFF0000", "Fill #FFFFFFFF", "Fill #FFFFFFFF", "Fill #FFFFFFFF", "Fill #FFFFFFFF" };
    // The bottom-right corner is the last of the four corners, hence the fifth fill is the red
    // one.
    EXPECT_EQ(hot, red);
    Drag(120, 115, {});
    EXPECT_FALSE(Host->DesignHot(TzfDesignHandle::BottomRight));
    Redraw();
    EXPECT_EQ(Lines({ "Fill #" }), std::vector<std::string>(9, "Fill #FFFFFFFF"));
}

TEST_F(DesignHost, TheSelectionFrameIsDashedWithItsHandlesAndHiddenOnRequest)
{
    MakeRoot();
    TCountingObject* o = Add(u"O", 100, 100, 40, 30);
    Select(o);
    Redraw();
    // Coordinates are the object's own, moved by half a unit: the 40 by 30 object gets a frame
    // from 0.5 to 39.5 and 29.5. The rotation and corner handles are circles, the edge handles
    // squares, and a line joins the rotation handle to the top edge. The order of the calls is
    // checked too.
    const std::vector<std::string> frame{
        "DrawRect (0.500,0.500,39.500,29.500) 0 0 15 1 0",
        "DrawLine (20,0.500) (20,-9.500) 1",
        "FillEllipse (17,-12.500,23,-6.500) 2", "DrawEllipse (17,-12.500,23,-6.500) 2",
        "FillEllipse (-2.500,-2.500,3.500,3.500) 2", "DrawEllipse (-2.500,-2.500,3.500,3.500) 2",
        "FillEllipse (36.500,-2.500,42.500,3.500) 2", "DrawEllipse (36.500,-2.500,42.500,3.500) 2",
        "FillEllipse (-2.500,26.500,3.500,32.500) 2", "DrawEllipse (-2.500,26.500,3.500,32.500) 2",
        "FillEllipse (36.500,26.500,42.500,32.500) 2", "DrawEllipse (36.500,26.500,42.500,32.500) 2",
        "FillRect (17,-2.500,23,3.500) 0 0 15 2 0", "DrawRect (17,-2.500,23,3.500) 0 0 15 2 0",
        "FillRect (17,26.500,23,32.500) 0 0 15 2 0", "DrawRect (17,26.500,23,32.500) 0 0 15 2 0",
        "FillRect (-2.500,12,3.500,18) 0 0 15 2 0", "DrawRect (-2.500,12,3.500,18) 0 0 15 2 0",
        "FillRect (36.500,12,42.500,18) 0 0 15 2 0", "DrawRect (36.500,12,42.500,18) 0 0 15 2 0",
    };
    EXPECT_EQ(Lines({ "DrawRect", "DrawLine", "FillEllipse", "DrawEllipse", "FillRect" }), frame);
    // Only objects wider (taller) than 12 get the edge squares.
    o->SetBounds(100, 100, 12, 30);
    Redraw();
    // A width of exactly 12 is not wider than 12, so the top and bottom squares are dropped; the
    // height of 30 keeps the other two.
    EXPECT_EQ(Lines({ "FillRect" }).size(), 2u) << "left and right only";
    // The flag belongs to the object, which stays selected; only its frame and handles are no
    // longer drawn.
    o->DesignFrameHidden = true;
    Redraw();
    EXPECT_TRUE(Lines({ "FillEllipse", "DrawRect", "FillRect" }).empty());
}

// ---------------------------------------------------------------- [SECTION] Snapping

TEST_F(DesignHost, GridValuesAreTruncatedTowardZero)
{
    // 13.9 holds one whole step of 8 and gives 8; -13.9 gives -8, where rounding down would give
    // -16. With a step of 0.5, 1.3 holds two and gives 1. With the grid off the value comes back
    // as it was.
    struct Case { bool Grid; float Size, In, Out; };
    const Case cases[] = {
        { true, 8, 13.9f, 8 }, { true, 8, -13.9f, -8 }, { true, 8, 16, 16 }, { true, 8, 7.99f, 0 },
        { true, 0.5f, 1.3f, 1 }, { false, 8, 13.9f, 13.9f }, { false, 8, -13.9f, -13.9f },
    };
    for (const Case& c : cases) {
        Host->SetDesignSnapToGrid(c.Grid);
        Host->SetSnapGridSize(c.Size);
        EXPECT_FLOAT_EQ(Host->SnapToGridValue(c.In), c.Out) << c.Grid << " " << c.Size << " " << c.In;
    }
}

TEST_F(DesignHost, TheMouseFollowsTheGridAtDesignTimeOnly)
{
    MakeRoot();
    // Snapping to siblings is switched off to leave the grid as the only thing that can change the
    // pointer.
    Host->SetDesignSnapToLines(false);
    Host->SetDesignSnapToGrid(true);
    Host->SetSnapGridSize(8);
    Down(13, 13);
    EXPECT_EQ(Pt(Host->GetMousePos()), Pt(zfPoint(8, 8)));
    Up(13, 13);
    // A form saved with the grid on keeps it in its stream; at run time the
    // mouse is still where it is.
    TzfScene running(nullptr);
    // This scene has no owner, so it is not at design time, and the same settings as above leave
    // the pointer at (13, 13).
    running.SetDesignSnapToGrid(true);
    running.SetSnapGridSize(8);
    running.MouseDown(TMouseButton::mbLeft, {}, 13, 13);
    EXPECT_EQ(Pt(running.GetMousePos()), Pt(zfPoint(13, 13)));
    running.MouseUp(TMouseButton::mbLeft, {}, 13, 13);
}

TEST_F(DesignHost, AMovedObjectSnapsToTheFirstMatchingAlignmentOfEachSibling)
{
    MakeRoot();
    // Siblings holds x, y, width and height, not edges: its right and bottom fields are passed to
    // Add as a size. The moved object is 40 by 20. Guides is the number of siblings that took part
    // in the snapping.
    struct Case {
        const char* What;
        TzfRect Siblings[2];
        int Count;
        TzfPoint From, To;
        int Guides;
    };
    // The reach is less than 2 units: 1.5 snaps, 2 does not. For "right on left", the right edge
    // at 161 + 40 = 201 goes to 200, so the object ends at 160. For "two siblings", the first
    // pulls it to (100, 50), and the second, half a unit away, then pulls x to 99.5.
    const Case cases[] = {
        { "left edges 1.5 apart", { zfRect(100, 50, 40, 20) }, 1, zfPoint(101.5f, 200), zfPoint(100, 200), 1 },
        { "left edges 2 apart", { zfRect(100, 50, 40, 20) }, 1, zfPoint(102, 200), zfPoint(102, 200), 0 },
        { "right on left", { zfRect(200, 50, 40, 20) }, 1, zfPoint(161, 200), zfPoint(160, 200), 1 },
        // Centres and left edges both within reach: the centres come first,
        // and a later sibling then moves x.
        { "two siblings", { zfRect(100, 50, 40, 20), zfRect(99.5f, 300, 10, 10) }, 2, zfPoint(101, 51),
          zfPoint(99.5f, 50), 2 },
    };
    for (const Case& c : cases) {
        std::vector<TCountingObject*> made;
        for (int i = 0; i < c.Count; ++i) {
            const TzfRect& r = c.Siblings[i];
            made.push_back(Add(u"", r.left, r.top, r.right, r.bottom));
        }
        TCountingObject* s = Add(u"", c.From.x, c.From.y, 40, 20);
        Select(s);
        Host->SnapToGridLines(true);
        EXPECT_EQ(Pt(s->Position()->GetPoint()), Pt(c.To)) << c.What;
        EXPECT_EQ(static_cast<int>(Host->DesignGuideObjects().size()), c.Guides) << c.What;
        if (c.Guides > 0) {
            // Guides are listed in the order the siblings were met, so the first one made comes
            // first.
            EXPECT_EQ(Host->DesignGuideObjects().front(), made.front()) << c.What;
        }
        Down(0, 0); // a press empties the guides
        Up(0, 0);
        // The moved object and its siblings are removed, or they would act as neighbours in the
        // next case.
        delete s;
        for (TCountingObject* m : made) delete m;
    }
}

TEST_F(DesignHost, DraggingOntoASiblingSnapsAndTheMouseFollows)
{
    MakeRoot();
    Add(u"N", 200, 50, 40, 20);
    TCountingObject* s = Add(u"S", 100, 150, 40, 20);
    Down(110, 160);
    // 99 to the right puts the left edge at 199: one short of N's.
    Drag(209, 160);
    // The left edge would be at 199 and is pulled to 200, which puts the pointer at 210 instead of
    // 209.
    EXPECT_EQ(Pt(s->Position()->GetPoint()), Pt(zfPoint(200, 150)));
    ASSERT_EQ(Host->DesignGuideObjects().size(), 1u);
    // The pointer was moved with the object: the next step goes on from there.
    Drag(215, 160);
    // From 210 to 215 is 5 units, giving 205. Counted from the real 209 it would be 206, and the
    // object would drift away from the pointer. At 205 it is out of reach of the sibling, so
    // nothing pulls it back.
    EXPECT_EQ(Pt(s->Position()->GetPoint()), Pt(zfPoint(205, 150)));
    Up(215, 160);
    EXPECT_TRUE(Host->DesignGuideObjects().empty());
}

TEST_F(DesignHost, AResizeCornerSnapsToASiblingEdgeWithinFourUnits)
{
    MakeRoot();
    TCountingObject* panel = Add(u"Panel", 20, 10, 300, 200);
    Add(u"N", 200, 100, 50, 30, panel);
    TCountingObject* s = Add(u"S", 100, 100, 40, 30, panel);
    Select(s);
    // Points are in the coordinates of S, which starts at (100, 100) in the panel. N's edges are
    // therefore at x 100 and 150 and y 0 and 30 here; the panel's own position plays no part.
    struct Case { TzfPoint In, Out; };
    const Case cases[] = {
        { zfPoint(146.1f, 10), zfPoint(150, 10) }, // 3.9 from N's right edge
        { zfPoint(146, 10), zfPoint(146, 10) },    // 4 away
        { zfPoint(97, 31), zfPoint(100, 30) },     // onto N's left edge and bottom
    };
    for (const Case& c : cases) {
        const TzfPoint p = Host->SnapPointToGridLines(c.In);
        EXPECT_NEAR(p.x, c.Out.x, 0.001) << Pt(c.In);
        EXPECT_NEAR(p.y, c.Out.y, 0.001) << Pt(c.In);
    }
    Host->SetDesignSnapToLines(false);
    EXPECT_EQ(Pt(Host->SnapPointToGridLines(zfPoint(146.1f, 10))), Pt(zfPoint(146.1f, 10)));
}

TEST_F(DesignHost, GuideLinesAskForTheirRectanglesInSceneCoordinates)
{
    MakeRoot();
    struct Case { float PanelX, PanelY; const char* Rects; };
    // A rectangle is the line's extent grown by 1 to the left and top and by 2 to the right and
    // bottom. The line through the centres' height, from (10, 15) to (40, 15), gives (9,14,42,17).
    // In the second case the panel's offset of (50, 40) is added throughout.
    const Case cases[] = {
        { 0, 0, "(9,14,42,17) (19,9,47,12) (9,9,42,12) (39,9,42,12) (49,9,52,12) (9,19,42,22)" },
        { 50, 40, "(59,54,92,57) (69,49,97,52) (59,49,92,52) (89,49,92,52) (99,49,102,52) (59,59,92,62)" },
    };
    for (const Case& c : cases) {
        TCountingObject* panel = Add(u"", c.PanelX, c.PanelY, 200, 100);
        Add(u"", 40, 10, 10, 10, panel);
        TCountingObject* s = Add(u"", 10, 10, 20, 10, panel);
        const TzfPoint inside = s->LocalToAbsolute(zfPoint(5, 5));
        Down(static_cast<int>(inside.x), static_cast<int>(inside.y));
        ASSERT_EQ(Host->Selected(), s);
        // The press has emptied the guides, so they are gathered again before their rectangles are
        // asked for.
        Host->SnapToGridLines(false);
        Host->SetUpdateRects({});
        Host->AddUpdateRectsFromGridLines();
        EXPECT_EQ(RectsText(RectsOf(*Host)), c.Rects) << "the fourth equals the third and is left out";
        Host->AddUpdateRectsFromGridLines();
        EXPECT_EQ(RectsText(RectsOf(*Host)), c.Rects) << "rectangles already queued are not queued again";
        Up(static_cast<int>(inside.x), static_cast<int>(inside.y));
        Host->SetUpdateRects({});
        // Guides are gathered once more without a drag, to show that it is the running move, not
        // the list of guides, that makes the lines appear.
        Host->SnapToGridLines(false);
        Host->AddUpdateRectsFromGridLines();
        EXPECT_TRUE(RectsOf(*Host).empty()) << "no drag, no lines";
        delete panel;
    }
}

TEST_F(DesignHost, AMoveDrawsSnapLinesAndTheHintOfWhereAltPutsTheObject)
{
    MakeRoot();
    TCountingObject* box = Add(u"Box", 200, 100, 100, 80);
    TCountingObject* s = Add(u"S", 20, 100, 40, 20);
    Down(30, 110);
    // Onto the box, one unit below its top edge: S's top snaps onto it,
    // and the mouse is over the box.
    Drag(215, 111);
    // The pointer goes 185 right and 1 down, which would put S at (205, 101). Its top is 1 from
    // the box's and snaps to 100, while its left edge is 5 from the box's and stays.
    EXPECT_EQ(Pt(s->Position()->GetPoint()), Pt(zfPoint(205, 100)));
    EXPECT_EQ(Host->GetDesignPlaceObject(), box);
    Redraw();
    const std::vector<std::string> hint = Lines({ "FillText" });
    ASSERT_EQ(hint.size(), 1u);
    EXPECT_NE(hint[0].find("(202,83,358,98)"), std::string::npos) << hint[0];
    EXPECT_NE(hint[0].find("ALT-drag to place into [Box]"), std::string::npos) << hint[0];
    EXPECT_EQ(Host->Recorder().Font()->Family(), u"Tahoma");
    EXPECT_FALSE(Lines({ "DrawLine (205.500,100.500)" }).empty()) << "a snap line joins the top-left corners";
    // With ALT the object goes into the box where it is on the screen: one
    // unit right of (205, 100), its top still snapped.
    Drag(216, 111, Shift({ TShiftStateFlag::ssLeft, TShiftStateFlag::ssAlt }));
    // The parent changes during the drag, not at the release.
    EXPECT_EQ(s->Parent(), box);
    EXPECT_EQ(Pt(s->LocalToAbsolute(zfPoint(0, 0))), Pt(zfPoint(206, 100)));
    // The position is now relative to the box at (200, 100), so (206, 100) on the scene becomes
    // (6, 0).
    EXPECT_EQ(Pt(s->Position()->GetPoint()), Pt(zfPoint(6, 0)));
    Drag(217, 112);
    EXPECT_EQ(Host->GetDesignPlaceObject(), nullptr) << "its own parent is no place to put it";
    Up(217, 112);
}

TEST_F(DesignHost, TheDesignHitTestWantsTheMouseOverObjectsAndTheSelection)
{
    EXPECT_TRUE(Host->DesignHitTest(5, 5)) << "a scene without roots wants the press that makes one";
    MakeRoot();
    Root->SetLocked(true); // the root is not hit: the points below lie on nothing
    TCountingObject* a = Add(u"A", 10, 10, 50, 50);
    TCountingObject* b = Add(u"B", 100, 100, 20, 20);
    b->SetLocked(true);
    EXPECT_TRUE(Host->DesignHitTest(20, 20));
    EXPECT_FALSE(Host->DesignHitTest(300, 200));
    // B is locked and not selected, so a point inside it counts as empty.
    EXPECT_FALSE(Host->DesignHitTest(110, 110));
    Select(b);
    EXPECT_TRUE(Host->DesignHitTest(110, 110)) << "inside the selected object";
    Select(a);
    Down(20, 20);
    // The point lies on no object; the running move alone claims the mouse, so that a drag is not
    // lost when the pointer leaves the object.
    EXPECT_TRUE(Host->DesignHitTest(300, 200)) << "while a move runs";
    Up(20, 20);
    EXPECT_FALSE(Host->DesignHitTest(300, 200));
}

TEST_F(DesignHost, DesignSelectTakesOnlyObjectsOfThisScene)
{
    MakeRoot();
    TCountingObject* o = Add(u"O", 10, 10, 50, 50);
    TCountingObject elsewhere(nullptr);
    Host->DoDesignSelect(&elsewhere);
    EXPECT_EQ(Host->Selected(), nullptr);
    // A refused object is not even told of the attempt.
    EXPECT_EQ(elsewhere.DesignSelects, 0);
    // A selection that comes from the designer reaches the host the same way, and the object is
    // told once.
    Designer->CallDesignSelect(o);
    EXPECT_EQ(Host->Selected(), o);
    EXPECT_EQ(o->DesignSelects, 1);
}

} // namespace
