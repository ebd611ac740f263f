// selection_test.cpp - the selection frame and the grip point under the
// fake scene host: which grip a press takes, moving within the parent,
// each corner's resize, the minimum size, proportional resizing, the
// limits of the grip size, and the events a drag fires.

#include "gui/design/zf_selection.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/design/design_fixture.h"

#include <gtest/gtest.h>

namespace {

const TShiftState kLeft{TShiftStateFlag::ssLeft};

struct TFrameBox { float x, y, w, h; };

// Records, with the outlines and ellipses, the dash of each outline and the
// fill colour of each ellipse.
class TPaintCanvas : public TRecordingCanvas {
public:
    TPaintCanvas() : TRecordingCanvas(300, 300) {}
    void DrawRect(const TzfRect& R, float AXRadius, float AYRadius, TzfCorners ACorners, float AOpacity,
                  TzfCornerType ACornerType) override
    {
        const bool dashed = StrokeDash() == TzfStrokeDash::zfDashDash;
        Log.push_back("DrawRect " + zfRectToString(R) + (dashed ? " dashed " : " solid ")
                      + WideToUtf8(Stroke()->GetColor()));
        (void)AXRadius, (void)AYRadius, (void)ACorners, (void)AOpacity, (void)ACornerType;
    }
    void FillEllipse(const TzfRect& R, float) override
    {
        Log.push_back("FillEllipse " + zfRectToString(R) + " " + WideToUtf8(Fill()->GetColor()));
    }
    void DrawEllipse(const TzfRect& R, float) override
    {
        Log.push_back("DrawEllipse " + zfRectToString(R) + " " + WideToUtf8(Stroke()->GetColor()));
    }
};

class SelectionTest : public TDesignFixture {
protected:
    // A 200 x 100 parent at (100, 50) of the scene, so that local, parent
    // and scene coordinates all differ.
    TzfVisualObject* Area = nullptr;
    TzfSelection* Frame = nullptr;
    int Tracks = 0;
    int Changes = 0;

    void SetUp() override
    {
        TDesignFixture::SetUp();
        Area = new TzfVisualObject(&Host);
        Area->SetParent(Root);
        Area->SetBounds(100, 50, 200, 100);
        Frame = new TzfSelection(&Host);
        Frame->SetParent(Area);
        Frame->SetBounds(20, 20, 100, 50);
        Frame->OnTrack = TNotifyEvent([this](TObject*) { ++Tracks; });
        Frame->OnChange = TNotifyEvent([this](TObject*) { ++Changes; });
    }

    // Presses at AFrom (local to the frame), moves by (DX, DY) in steps of
    // ASteps and releases there.
    void Drag(TzfPoint AFrom, float DX, float DY, int ASteps = 1, TMouseButton AButton = TMouseButton::mbLeft)
    {
        const TzfPoint start = Frame->LocalToAbsolute(AFrom);
        Host.SendMouseDown(AButton, kLeft, start);
        TzfPoint p = start;
        for (int i = 1; i <= ASteps; ++i) {
            p = zfPoint(start.x + DX * i / ASteps, start.y + DY * i / ASteps);
            Host.SendMouseMove(AButton == TMouseButton::mbLeft ? kLeft : TShiftState{}, p);
        }
        Host.SendMouseUp(AButton, TShiftState{}, p);
    }

    TFrameBox Box() const { return {Frame->Position()->X(), Frame->Position()->Y(), Frame->Width(), Frame->Height()}; }
};

void ExpectBox(const TFrameBox& AActual, const TFrameBox& AExpected)
{
    EXPECT_FLOAT_EQ(AActual.x, AExpected.x);
    EXPECT_FLOAT_EQ(AActual.y, AExpected.y);
    EXPECT_FLOAT_EQ(AActual.w, AExpected.w);
    EXPECT_FLOAT_EQ(AActual.h, AExpected.h);
}

} // namespace

// Each corner's grip moves its two edges with the pointer and leaves the
// opposite ones; a press inside the frame moves it whole.
TEST_F(SelectionTest, EachCornerResizesFromItsEdgesAndTheInsideMoves)
{
    struct Case { const char* name; TzfPoint press; float dx, dy; TFrameBox expected; };
    const Case cases[] = {
        {"top-left", {0, 0}, 10, 5, {30, 25, 90, 45}},
        {"top-left outwards", {0, 0}, -10, -15, {10, 5, 110, 65}},
        {"top-right", {100, 0}, 10, 5, {20, 25, 110, 45}},
        {"bottom-right", {100, 50}, -20, 10, {20, 20, 80, 60}},
        {"bottom-left", {0, 50}, 10, 10, {30, 20, 90, 60}},
        {"inside moves", {50, 25}, 15, -7, {35, 13, 100, 50}},
        {"top-left grabbed off its centre", {2, -2}, 10, 5, {30, 25, 90, 45}},
        {"a press that does not move", {1, 1}, 0, 0, {20, 20, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frame->SetBounds(20, 20, 100, 50);
        Drag(c.press, c.dx, c.dy, 3);
        ExpectBox(Box(), c.expected);
    }
}

// Where grips overlap (a frame smaller than two grips) the first in the
// order top-left, top-right, bottom-right, bottom-left takes the press.
TEST_F(SelectionTest, OverlappingGripsAreTestedInOrder)
{
    struct Case { const char* name; TzfPoint press; TFrameBox expected; };
    // A 4 x 4 frame with grips of half-side 3, dragged by (+1, +1): a left
    // or top edge keeps its distance to the pointer, a right or bottom edge
    // goes to the pointer.
    const Case cases[] = {
        {"in all four: top-left", {2, 2}, {41, 41, 3, 3}},
        {"right of the top-left grip: top-right", {3.5f, 0}, {40, 41, 4.5f, 3}},
        {"below the top-right grip: bottom-right", {3.5f, 3.5f}, {40, 40, 4.5f, 4.5f}},
        {"left of the bottom-right grip: bottom-left", {0.5f, 3.5f}, {41, 40, 3, 4.5f}},
    };
    Frame->SetMinSize(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frame->SetBounds(40, 40, 4, 4);
        Drag(c.press, 1, 1);
        ExpectBox(Box(), c.expected);
    }
}

TEST_F(SelectionTest, HitTestTakesTheGripsOutsideTheFrame)
{
    struct Case { const char* name; TzfPoint local; bool hit; };
    const Case cases[] = {
        {"inside", {50, 25}, true},         {"top-left grip outside", {-2, -2}, true},
        {"bottom-right grip", {102, 52}, true}, {"beside an edge", {50, -2}, false},
        {"beyond a grip", {-4, -4}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TzfPoint p = Frame->LocalToAbsolute(c.local);
        EXPECT_EQ(Frame->pointInObject(p.x, p.y), c.hit);
    }
}

TEST_F(SelectionTest, MovingStaysInsideTheParentWhileParentBoundsIsOn)
{
    struct Case { const char* name; bool bounded; float dx, dy; TFrameBox expected; };
    const Case cases[] = {
        {"past the left edge", true, -50, 0, {0, 20, 100, 50}},
        {"past the top edge", true, 0, -30, {20, 0, 100, 50}},
        {"past the right and bottom edges", true, 150, 80, {100, 50, 100, 50}},
        {"unbounded", false, -50, -30, {-30, -10, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frame->SetBounds(20, 20, 100, 50);
        Frame->SetParentBounds(c.bounded);
        Drag({50, 25}, c.dx, c.dy);
        ExpectBox(Box(), c.expected);
    }
}

TEST_F(SelectionTest, CornersStopAtTheParentsEdges)
{
    Drag({100, 50}, 500, 500);
    ExpectBox(Box(), {20, 20, 180, 80});
    Drag({0, 0}, -500, -500);
    ExpectBox(Box(), {0, 0, 200, 100});
}

// A resize never leaves less than MinSize; the position is not corrected,
// so a frame shrunk from its top left grows back to the right and down, but
// with ParentBounds never out of its parent, not even past the bottom
// edge (90 + 15 in a parent 100 high).
TEST_F(SelectionTest, MinimumSize)
{
    struct Case { const char* name; TzfPoint press; float dx, dy; TFrameBox expected; };
    const Case cases[] = {
        {"bottom-right to 5 x 5", {100, 50}, -95, -45, {20, 20, 15, 15}},
        {"top-left to 5 x 5", {0, 0}, 95, 45, {115, 65, 15, 15}},
        {"top-left past the opposite corner", {0, 0}, 150, 70, {170, 85, 15, 15}},
        {"top-left to the far corner", {0, 0}, 500, 500, {185, 85, 15, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frame->SetBounds(20, 20, 100, 50);
        Drag(c.press, c.dx, c.dy);
        ExpectBox(Box(), c.expected);
    }
    Frame->SetMinSize(0);
    EXPECT_EQ(Frame->MinSize(), 1);
    Frame->SetMinSize(-7);
    EXPECT_EQ(Frame->MinSize(), 1);
}

TEST_F(SelectionTest, ProportionalKeepsTheRatioOfThePress)
{
    struct Case { const char* name; TzfPoint press; float dx; TFrameBox expected; };
    // 60 x 30 at (20, 20): ratio 2.
    const Case cases[] = {
        {"bottom-right to 10 wide: the height would fall below 15", {60, 30}, -50, {20, 20, 30, 15}},
        {"bottom-right to 80 wide", {60, 30}, 20, {20, 20, 80, 40}},
        {"top-left keeps the bottom right corner", {0, 0}, 50, {50, 35, 30, 15}},
        {"top-right keeps the bottom edge", {60, 0}, 20, {20, 10, 80, 40}},
    };
    Frame->SetProportional(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frame->SetBounds(20, 20, 60, 30);
        Drag(c.press, c.dx, 0);
        ExpectBox(Box(), c.expected);
    }
}

TEST_F(SelectionTest, GripSizeIsLimited)
{
    TzfSelectionPoint point(&Host);
    struct Case { float asked, stored; };
    const Case cases[] = {{25, 20}, {0.2f, 1}, {7.5f, 7.5f}, {20, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        Frame->SetGripSize(c.asked);
        point.SetGripSize(c.asked);
        EXPECT_FLOAT_EQ(Frame->GripSize(), c.stored);
        EXPECT_FLOAT_EQ(point.GripSize(), c.stored);
        EXPECT_FLOAT_EQ(point.Width(), 2 * c.stored);
    }
}

TEST_F(SelectionTest, TrackFiresOnEveryStepAndChangeWhenTheDragEnds)
{
    Drag({50, 25}, 30, 0, 3);
    EXPECT_EQ(Tracks, 3);
    EXPECT_EQ(Changes, 1);
    Drag({100, 50}, 10, 10, 2);
    EXPECT_EQ(Tracks, 5);
    EXPECT_EQ(Changes, 2);
    // The right button starts no drag.
    Drag({50, 25}, 10, 0, 2, TMouseButton::mbRight);
    EXPECT_EQ(Tracks, 5);
    EXPECT_EQ(Changes, 2);
}

TEST_F(SelectionTest, HoveredGripsTurnHotAndLeavingCoolsThem)
{
    Host.SendMouseMove(TShiftState{}, Frame->LocalToAbsolute(zfPoint(101, 49)));
    EXPECT_TRUE(Frame->GripHot(TzfSelection::TGrip::BottomRight));
    EXPECT_FALSE(Frame->GripHot(TzfSelection::TGrip::TopLeft));
    Host.UpdateRects.clear();
    Host.SendMouseMove(TShiftState{}, Frame->LocalToAbsolute(zfPoint(50, 25)));
    EXPECT_FALSE(Frame->GripHot(TzfSelection::TGrip::BottomRight));
    EXPECT_FALSE(Host.UpdateRects.empty());
    Host.SendMouseMove(TShiftState{}, Frame->LocalToAbsolute(zfPoint(1, 1)));
    EXPECT_TRUE(Frame->GripHot(TzfSelection::TGrip::TopLeft));
    Host.SendMouseLeaveWindow();
    EXPECT_FALSE(Frame->GripHot(TzfSelection::TGrip::TopLeft));
}

TEST_F(SelectionTest, ThePointKeepsItsSizeAndFollowsThePointerInsideItsParent)
{
    auto* point = new TzfSelectionPoint(&Host);
    point->SetParent(Area);
    point->Position()->SetPoint(zfPoint(50, 50));
    point->SetWidth(40);
    point->SetHeight(40);
    EXPECT_FLOAT_EQ(point->Width(), 6);
    EXPECT_FLOAT_EQ(point->Height(), 6);
    EXPECT_TRUE(point->DesignFrameHidden);
    int tracks = 0, changes = 0;
    point->OnTrack = TNotifyEvent([&](TObject*) { ++tracks; });
    point->OnChange = TNotifyEvent([&](TObject*) { ++changes; });

    // Hit strictly within the grip size around its origin.
    const TzfPoint centre = point->LocalToAbsolute(zfPoint(0, 0));
    EXPECT_TRUE(point->pointInObject(centre.x - 2.9f, centre.y + 2.9f));
    EXPECT_FALSE(point->pointInObject(centre.x + 3, centre.y));

    Host.SendMouseDown(TMouseButton::mbLeft, kLeft, centre);
    Host.SendMouseMove(kLeft, zfPoint(centre.x + 20, centre.y - 10));
    EXPECT_FLOAT_EQ(point->Position()->X(), 70);
    EXPECT_FLOAT_EQ(point->Position()->Y(), 40);
    Host.SendMouseMove(kLeft, zfPoint(centre.x + 500, centre.y - 500));
    Host.SendMouseUp(TMouseButton::mbLeft, TShiftState{}, zfPoint(centre.x + 500, centre.y - 500));
    EXPECT_FLOAT_EQ(point->Position()->X(), 200);
    EXPECT_FLOAT_EQ(point->Position()->Y(), 0);
    EXPECT_EQ(tracks, 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(SelectionTest, ClassesAreRegisteredUnderDesignWithTheirProperties)
{
    struct Case { const char16_t* name; std::vector<WideString> own; };
    const Case cases[] = {
        {u"TzfSelection", {u"GripSize", u"ParentBounds", u"HideSelection", u"MinSize", u"Proportional", u"OnChange",
                           u"OnTrack"}},
        {u"TzfSelectionPoint", {u"GripSize", u"ParentBounds", u"OnChange", u"OnTrack"}},
        {u"TzfDesignFrame", {u"OnChange", u"OnTrack"}},
    };
    for (const auto& c : cases) {
        const TClassInfo* info = ClassRegistry().FindClass(c.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Category(), u"Design");
        std::vector<WideString> own;
        for (const auto& p : info->OwnProperties()) own.push_back(p->Name);
        EXPECT_EQ(own, c.own);
    }
}

// The dashed outline half a pixel inside, then the grips row by row, the
// one under the mouse red; a hidden selection draws nothing.
TEST_F(SelectionTest, PaintsTheDashedFrameAndTheGrips)
{
    TPaintCanvas canvas;
    Frame->SetTempCanvas(&canvas);
    Host.SendMouseMove(TShiftState{}, Frame->LocalToAbsolute(zfPoint(101, 49)));
    Frame->Paint();
    EXPECT_EQ(canvas.StrokeDash(), TzfStrokeDash::zfDashSolid) << "the dash is set back";
    const std::vector<std::string> expected = {
        "DrawRect (0.500,0.500,99.500,49.500) dashed #FF1072C5",
        "FillEllipse (-3,-3,3,3) #FFFFFFFF",  "DrawEllipse (-3,-3,3,3) #FF1072C5",
        "FillEllipse (97,-3,103,3) #FFFFFFFF", "DrawEllipse (97,-3,103,3) #FF1072C5",
        "FillEllipse (-3,47,3,53) #FFFFFFFF", "DrawEllipse (-3,47,3,53) #FF1072C5",
        "FillEllipse (97,47,103,53) #FFFF0000", "DrawEllipse (97,47,103,53) #FF1072C5",
    };
    EXPECT_EQ(canvas.Log, expected);

    canvas.Log.clear();
    Frame->SetHideSelection(true);
    Frame->Paint();
    EXPECT_TRUE(canvas.Log.empty());
    Frame->SetTempCanvas(nullptr);
}

// A point is red while the mouse is over it or while a scene at design
// time has it selected.
TEST_F(SelectionTest, ThePointIsRedWhenHoveredOrSelected)
{
    auto* point = new TzfSelectionPoint(&Host);
    point->SetParent(Area);
    point->Position()->SetPoint(zfPoint(50, 50));
    TPaintCanvas canvas;
    point->SetTempCanvas(&canvas);
    struct Case { const char* name; bool hover, selected; const char* colour; };
    const Case cases[] = {
        {"plain", false, false, "#FFFFFFFF"}, {"hovered", true, false, "#FFFF0000"},
        {"selected at design time", false, true, "#FFFF0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host.SendMouseMove(TShiftState{}, c.hover ? point->LocalToAbsolute(zfPoint(0, 0)) : zfPoint(590, 390));
        Host.DesignTime = c.selected;
        Host.Selected = c.selected ? point : nullptr;
        canvas.Log.clear();
        point->Paint();
        const auto fills = canvas.Calls("FillEllipse");
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0], std::string("FillEllipse (-3,-3,3,3) ") + c.colour);
    }
    Host.DesignTime = false;
    Host.Selected = nullptr;
    point->SetTempCanvas(nullptr);
}
