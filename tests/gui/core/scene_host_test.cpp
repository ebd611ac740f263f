// scene_host_test.cpp - the scene host without its window: how update
// rectangles are rounded, dropped and merged, how Draw clears or fills the
// background, which roots it paints and in which order, what it does when
// painting fails, and the host's lifetime, roots and references. A host
// drawing for an outside owner keeps its rectangles in its own queue, which
// lets these tests read them on every platform.
//
// [SECTION] Rectangles
// [SECTION] Drawing
// [SECTION] Roots and references
// [SECTION] Published properties
// [SECTION] Input of an embedded host
// [SECTION] The frame

#include "tests/gui/core/scene_host_fixture.h"

#include "framework/filer.h"
#include "gui/controls/zf_objects.h"
#include "gui/core/zf_scene_style.h"
#include "gui/core/zf_scene_visual.h"

#include <gtest/gtest.h>

namespace {

// Drives a scene host that has no window and checks it through its canvas log, its buffer pixels
// and its update queue. The fixture installs the recording canvas, creates the host and sizes its
// buffer by hand. A test then either queues rectangles through the host, which rounds and filters
// them, or sets them directly and draws. Painting probes serve as roots and children, so the log
// tells what was painted and in which order. The derived embedded fixture adds two focusable
// children whose handlers log the input they receive.
class SceneHost : public ::testing::Test {
protected:
    // Declared before Host so that the canvas class is installed when the host is created and
    // restored only after the host is gone. Recorder() casts the canvas to THostCanvas without a
    // check and relies on this order.
    TSceneHostClasses Classes;
    std::unique_ptr<TTestScene> Host = std::make_unique<TTestScene>(nullptr);
    // Counts the calls of the owner's callback; it stays 0 in tests that do not make the host
    // embedded.
    int Delivered = 0;

    // Without a window nothing sizes the buffer.
    void SetUp() override { Host->GetCanvas()->ResizeBuffer(Host->Width(), Host->Height()); }

    // The host queues its rectangles and reports each Draw here.
    void MakeEmbedded()
    {
        // Having a callback is what makes the host embedded: from here on AddUpdateRect keeps its
        // rectangles in the queue that Queued() reads.
        Host->SetEmbeddedCallback(TNotifyEvent([this](TObject*) { ++Delivered; }));
    }
    std::vector<TzfRect> Queued()
    {
        std::vector<TzfRect> rects;
        for (int i = 0; i < Host->GetUpdateRectsCount(); ++i) rects.push_back(Host->GetUpdateRect(i));
        return rects;
    }
    // Replaces the queue directly, without the rounding and client test of AddUpdateRect, so the
    // clip rectangles in the log are the ones given here. The log is cleared first and then holds
    // this one frame only.
    void DrawRects(std::vector<TzfRect> ARects)
    {
        Host->Recorder().Log.clear();
        Host->SetUpdateRects(std::move(ARects));
        Host->Draw();
    }
};

// Joins the rectangles with single blanks, the form a SetClipRects log line has after its name; an
// empty list gives an empty text.
std::string Rects(const std::vector<TzfRect>& ARects)
{
    std::string text;
    for (const TzfRect& r : ARects) text += (text.empty() ? "" : " ") + Rc(r);
    return text;
}

// ---------------------------------------------------------------- [SECTION] Rectangles

TEST(SceneHostRects, RoundingGoesOutwardToWholeUnits)
{
    // Left and top are cut toward zero; right and bottom are cut toward zero and then raised by
    // one. So 10.5 becomes 11, a whole 20 becomes 21, and -0.2 becomes 0 and then 1. A negative
    // left edge therefore moves inward: -1.5 becomes -1.
    struct Case { TzfRect In; TzfRect Out; };
    const Case cases[] = {
        { zfRect(0.2f, 0.7f, 10.5f, 10.1f), zfRect(0, 0, 11, 11) },
        { zfRect(-0.5f, 2, 3, 4), zfRect(0, 2, 4, 5) },
        { zfRect(-1.5f, -2.7f, -0.2f, 5.9f), zfRect(-1, -2, 1, 6) },
        { zfRect(10, 10, 20, 20), zfRect(10, 10, 21, 21) },
    };
    for (const Case& c : cases) EXPECT_EQ(Rc(zfRoundUpdateRect(c.In)), Rc(c.Out)) << Rc(c.In);
}

TEST(SceneHostRects, OnlyRectanglesMeetingTheClientAreaCount)
{
    // The client area is 100 x 80 and its edges count as inside: a left edge of 100 still meets it
    // and 101 does not, and the same holds for 80 and 81 downward.
    struct Case { TzfRect R; bool Meets; };
    const Case cases[] = {
        { zfRect(100, 0, 110, 10), true },   // left edge on the client's right edge
        { zfRect(101, 0, 110, 10), false },
        { zfRect(-10, -10, 0, 0), true },    // touches the top-left corner
        { zfRect(-10, -10, -1, -1), false },
        { zfRect(0, 80, 10, 90), true },
        { zfRect(0, 81, 10, 90), false },
        { zfRect(-50, -50, 500, 500), true }, // not clipped, only tested
    };
    for (const Case& c : cases) EXPECT_EQ(zfUpdateRectMeetsClient(c.R, 100, 80), c.Meets) << Rc(c.R);
}

TEST(SceneHostRects, MoreThanTwentyBecomeTheirBoundingBox)
{
    // Twenty rectangles are the most that stay separate; one more collapses the whole list into a
    // single box.
    struct Case { int Count; std::size_t After; };
    for (const Case c : { Case { 1, 1 }, Case { 20, 20 }, Case { 21, 1 }, Case { 40, 1 } }) {
        std::vector<TzfRect> rects;
        // Rectangle i spans i*5 to i*5+2 across and 3 to 9+i down, so both the right and the
        // bottom edge of the box come from the last one. For 21 rectangles the box is
        // (0,3,102,29).
        for (int i = 0; i < c.Count; ++i) rects.push_back(zfRect(i * 5.0f, 3, i * 5.0f + 2, 9 + i));
        zfMergeUpdateRects(rects);
        ASSERT_EQ(rects.size(), c.After) << c.Count;
        if (c.After == 1 && c.Count > 1) {
            EXPECT_EQ(Rc(rects[0]), Rc(zfRect(0, 3, (c.Count - 1) * 5.0f + 2, 9.0f + c.Count - 1)));
        }
    }
}

TEST_F(SceneHost, QueuedRectanglesAreRoundedAndOutsideOnesDropped)
{
    MakeEmbedded();
    // The expected list depends on this size: 100 is the last left edge that still touches the
    // client area.
    ASSERT_EQ(Host->Width(), 100);
    ASSERT_EQ(Host->Height(), 100);
    Host->AddUpdateRect(zfRect(0.2f, 0.7f, 10.5f, 10.1f));
    Host->AddUpdateRect(zfRect(100, 5, 120, 6));  // touches the right edge
    Host->AddUpdateRect(zfRect(101, 5, 120, 6));  // beyond it
    Host->AddUpdateRect(zfRect(-0.5f, -9, 3, -1.5f)); // above, but its rounded bottom touches the top
    // The client test works on the rounded rectangle. The last one has its bottom at -1.5, which
    // is cut to -1 and raised to 0, so it touches the top edge and stays, although it lay wholly
    // above the area before rounding.
    EXPECT_EQ(Rects(Queued()), "(0,0,11,11) (100,5,121,7) (0,-9,4,0)");
}

TEST_F(SceneHost, RectanglesAreIgnoredWhileUpdatesAreOffOrTheHostLoads)
{
    MakeEmbedded();
    Host->BeginUpdate();
    Host->AddUpdateRect(zfRect(1, 1, 5, 5));
    EXPECT_TRUE(Queued().empty());
    // Ending the update this way must queue nothing itself, since the checks below expect an empty
    // queue and then exactly one rectangle.
    Host->EndUpdateWOInvalidate();
    Host->SetState(csLoading, true);
    Host->AddUpdateRect(zfRect(1, 1, 5, 5));
    EXPECT_TRUE(Queued().empty());
    Host->SetState(csLoading, false);
    Host->AddUpdateRect(zfRect(1, 1, 5, 5));
    EXPECT_EQ(Queued().size(), 1u);
}

TEST_F(SceneHost, AWindowedHostWithoutItsWindowKeepsNoRectangle)
{
    // No callback is set here, so the host counts as windowed, and with no window there is nothing
    // to invalidate and nothing is queued.
    Host->AddUpdateRect(zfRect(1, 1, 5, 5));
    EXPECT_TRUE(Queued().empty());
}

// ---------------------------------------------------------------- [SECTION] Drawing

TEST_F(SceneHost, TwentyRectanglesClipOneByOneTwentyOneAsTheirUnion)
{
    std::vector<TzfRect> twenty, twentyOne;
    for (int i = 0; i < 21; ++i) {
        // Rectangle i spans i*4 to i*4+2, leaving gaps between neighbours, so a union cannot be
        // mistaken for the separate rectangles. The 21st ends at 82, which gives the union
        // (0,1,82,3).
        const TzfRect r = zfRect(i * 4.0f, 1, i * 4.0f + 2, 3);
        if (i < 20) twenty.push_back(r);
        twentyOne.push_back(r);
    }
    DrawRects(twenty);
    EXPECT_EQ(Host->Lines({ "SetClipRects" }), std::vector<std::string> { "SetClipRects " + Rects(twenty) });
    DrawRects(twentyOne);
    EXPECT_EQ(Host->Lines({ "SetClipRects" }), std::vector<std::string> { "SetClipRects (0,1,82,3)" });
    // Draw consumes its rectangles; a second Draw would find none.
    EXPECT_EQ(Host->GetUpdateRectsCount(), 0);
}

TEST_F(SceneHost, ASceneWithoutRootsClearsOrFillsItsBackground)
{
    // What lies in the buffer before, what the fill is, and what a pixel
    // inside the rectangle holds afterwards; no pixel outside it changes.
    struct Case {
        const char* Name;
        TzfBrushStyle Style;
        TzfColor Color;
        // True when the host is expected to call FillRect instead of clearing the rectangle's
        // pixels itself.
        bool Filled;
        TzfColor Inside;
    };
    // Without a usable fill the host writes the brush colour with its alpha set to 0, so
    // 0xFF112233 leaves 0x00112233. A solid colour whose alpha is already 0 is treated the same
    // way. Only the opaque one goes through FillRect, and as the recording canvas merely logs that
    // call, the pixel keeps its earlier white.
    const Case cases[] = {
        { "no fill", TzfBrushStyle::zfBrushNone, 0xFF112233, false, 0x00112233 },
        { "solid without alpha", TzfBrushStyle::zfBrushSolid, 0x00445566, false, 0x00445566 },
        { "solid", TzfBrushStyle::zfBrushSolid, 0xFF445566, true, 0xFFFFFFFF },
    };
    for (const Case& c : cases) {
        TzfBrush fill(c.Style, c.Color);
        Host->SetFill(&fill);
        // White is none of the cleared colours, so a pixel the host did not touch can be told from
        // one it cleared.
        Host->GetCanvas()->Clear(0xFFFFFFFF);
        DrawRects({ zfRect(10, 10, 20, 20) });
        const auto fills = Host->Lines({ "FillRect" });
        // The fill covers the 100 x 100 client area grown by one unit on each side, not just the
        // update rectangle.
        const std::vector<std::string> expected = c.Filled
            ? std::vector<std::string> { "FillRect (-1,-1,101,101) 0 0 15 1 0" } : std::vector<std::string> {};
        EXPECT_EQ(fills, expected) << c.Name;
        const TzfColor* bits = Host->GetCanvas()->BufferBits();
        // The buffer is 100 pixels wide, so this is pixel (15,15), inside the rectangle; the next
        // check reads (5,5), outside it.
        EXPECT_EQ(bits[15 * 100 + 15], c.Inside) << c.Name;
        EXPECT_EQ(bits[5 * 100 + 5], 0xFFFFFFFFu) << c.Name;
        EXPECT_EQ(Host->Lines({ "BeginScene", "EndScene" }), (std::vector<std::string> { "BeginScene", "EndScene" }));
    }
}

TEST_F(SceneHost, ASeeThroughChildSceneShowsItsParentOrItsFill)
{
    Host->SetTransparency(true);
    DrawRects({ zfRect(0, 0, 10, 10) });
    // With no fill, a transparent host asks for its parent's background and draws no fill of its
    // own.
    EXPECT_EQ(Host->ParentBackgroundPainted, 1);
    EXPECT_TRUE(Host->Lines({ "FillRect" }).empty());
    TzfBrush fill(TzfBrushStyle::zfBrushSolid, 0x80FF0000);
    Host->SetFill(&fill);
    DrawRects({ zfRect(0, 0, 10, 10) });
    // Still 1 after the second frame: once there is a fill, even a half transparent one, it
    // replaces the parent's background.
    EXPECT_EQ(Host->ParentBackgroundPainted, 1);
    EXPECT_EQ(Host->Lines({ "FillRect" }).size(), 1u);
}

TEST_F(SceneHost, RootsMeetingARectangleArePaintedOnceInListOrder)
{
    TPaintProbe* a = MakeProbe("A", 0, 0, 30, 30);
    TPaintProbe* b = MakeProbe("B", 50, 50, 30, 30);
    TPaintProbe* c = MakeProbe("C", 0, 0, 30, 30);
    TPaintProbe* hidden = MakeProbe("Hidden", 0, 0, 30, 30);
    hidden->SetVisible(false);
    std::vector<std::string> order;
    // The handler notes the object and the rectangle it is given, which is the probe's own area
    // starting at (0,0), not the update rectangle.
    c->OnPaint = TOnPaintEvent([&](TObject* S, TzfCanvas*, const TzfRect& R) {
        order.push_back("OnPaint " + WideToUtf8(static_cast<TComponent*>(S)->Name()) + " " + Rc(R));
    });
    for (TzfObject* root : { static_cast<TzfObject*>(a), static_cast<TzfObject*>(b), static_cast<TzfObject*>(c),
             static_cast<TzfObject*>(hidden) })
        Host->AddObject(root);
    // The first root fills the host; the others keep their places.
    DrawRects({ zfRect(1, 1, 5, 5), zfRect(2, 2, 8, 8) });
    // Both rectangles meet A and C, yet each is painted once. B starts at 50 and lies outside
    // both, and the hidden root is skipped although its area meets them.
    EXPECT_EQ(Host->Lines({ "Paint " }), (std::vector<std::string> { "Paint A 1", "Paint C 1" }));
    EXPECT_EQ(order, std::vector<std::string> { "OnPaint C (0,0,30,30)" });
    EXPECT_EQ(a->Painted, 1);
    EXPECT_EQ(b->Painted, 0);
    EXPECT_EQ(hidden->Painted, 0);
    // The canvas was reset before the roots painted.
    EXPECT_EQ(Host->GetCanvas()->StrokeThickness(), 1);
}

TEST_F(SceneHost, APaintThatThrowsLeavesTheHostReadyForTheNextDraw)
{
    TPaintProbe* root = MakeProbe("Root", 0, 0, 10, 10);
    Host->AddObject(root);
    bool fail = true;
    // The flag is captured by reference, so clearing it later lets the same handler pass in the
    // second frame.
    root->OnPainted = [&] {
        if (fail) throw Exception(u"paint failed");
    };
    Host->SetUpdateRects({ zfRect(0, 0, 5, 5) });
    // The exception must reach the caller, and the drawing state and the queue must be reset on
    // the way out. Otherwise they would carry over into the next frame.
    EXPECT_THROW(Host->Draw(), Exception);
    EXPECT_FALSE(Host->Drawing());
    EXPECT_EQ(Host->GetUpdateRectsCount(), 0);
    fail = false;
    DrawRects({ zfRect(0, 0, 5, 5) });
    EXPECT_EQ(Host->Lines({ "Paint " }), std::vector<std::string> { "Paint Root 1" });
}

TEST_F(SceneHost, ARootFreedWhilePaintingIsNotTouchedAgain)
{
    TPaintProbe* first = MakeProbe("First", 0, 0, 10, 10);
    TPaintProbe* second = MakeProbe("Second", 0, 0, 10, 10);
    Host->AddObject(first);
    Host->AddObject(second);
    // The second root is due in the same walk and is freed before its turn. The host has to drop
    // it from its list at once, or the walk would go on to a freed object.
    first->OnPainted = [&] { delete second; };
    DrawRects({ zfRect(0, 0, 5, 5) });
    EXPECT_EQ(Host->Lines({ "Paint " }), std::vector<std::string> { "Paint First 1" });
    EXPECT_EQ(Host->GetCount(), 1);
}

// An opaque object hides what is drawn before it in a frame's rectangle,
// which is left out there. A root can hide so too: the host paints it, and
// what is drawn over it shows.
TEST_F(SceneHost, WhatAnOpaqueRootHidesIsLeftOutAndWhatLiesOnItShows)
{
    auto* root = new TzfRectangle(nullptr);
    root->Fill()->SetStyle(TzfBrushStyle::zfBrushSolid);
    // Both the solid style and the full alpha matter here: a see-through fill would hide nothing.
    root->Fill()->SetSolidColor(0xFFF0E0D0u);
    TPaintProbe* child = MakeProbe("Child", 10, 10, 40, 40);
    child->SetParent(root);
    Host->AddObject(root);
    // As first root the rectangle is stretched over the whole client area, so it covers the update
    // rectangle and is itself the chosen cover.
    EXPECT_EQ(zfOpaqueCover(*root, zfRect(20, 20, 30, 30)), root);
    DrawRects({ zfRect(20, 20, 30, 30) });
    EXPECT_EQ(Host->Lines({ "FillRect" }).size(), 1u) << "the root's own fill";
    EXPECT_EQ(Host->Lines({ "Paint " }), std::vector<std::string> { "Paint Child 1" });
}

// A paint handler that hides the object chosen to hide a rectangle, before
// the walk reaches it, leaves that rectangle as a whole frame draws it:
// the host draws it again, nothing left out.
TEST_F(SceneHost, ACoverHiddenWhileAFrameIsDrawnLeavesNothingOut)
{
    TPaintProbe* root = MakeProbe("Root", 0, 0, 100, 100);
    TPaintProbe* before = MakeProbe("Before", 75, 75, 20, 20);
    TPaintProbe* under = MakeProbe("Under", 10, 10, 40, 40);
    auto* cover = new TzfRectangle(nullptr);
    // The cover spans 5 to 65 and so hides the first update rectangle (20 to 30) but not the
    // second (80 to 90). Under meets only the first, Before only the second.
    cover->SetBounds(5, 5, 60, 60);
    cover->Fill()->SetStyle(TzfBrushStyle::zfBrushSolid);
    cover->Fill()->SetSolidColor(0xFF3060A0u);
    // The order of the children is the paint order: Before must come first so that its handler can
    // run before the walk reaches the cover.
    for (TzfVisualObject* child : { static_cast<TzfVisualObject*>(before), static_cast<TzfVisualObject*>(under),
             static_cast<TzfVisualObject*>(cover) })
        child->SetParent(root);
    Host->AddObject(root);
    const std::vector<TzfRect> frame { zfRect(20, 20, 30, 30), zfRect(80, 80, 90, 90) };
    // The counter is shared by all hosts and is not reset, so the test compares it with this
    // starting value.
    const std::uint64_t redrawn = TzfHiddenAreas::RedrawnRects();
    DrawRects(frame);
    EXPECT_EQ(Host->Lines({ "Paint " }), (std::vector<std::string> { "Paint Root 1", "Paint Before 1" }))
        << "what the cover hides is not drawn";
    EXPECT_EQ(TzfHiddenAreas::RedrawnRects(), redrawn);

    before->OnPainted = [&] { cover->SetVisible(false); };
    DrawRects(frame);
    // The first two lines are the frame as planned with the cover. Hiding the cover makes that
    // plan wrong for (20,20,30,30), so this rectangle alone is drawn again: Root and now Under,
    // but not Before, which does not meet it.
    EXPECT_EQ(Host->Lines({ "Paint " }),
              (std::vector<std::string> { "Paint Root 1", "Paint Before 1", "Paint Root 1", "Paint Under 1" }));
    EXPECT_EQ(TzfHiddenAreas::RedrawnRects(), redrawn + 1);
}

TEST_F(SceneHost, AFailedSceneStillHandsTheRectanglesOnAndEmptiesThem)
{
    MakeEmbedded();
    Host->Recorder().SceneOK = false;
    Host->AddObject(MakeProbe("Root", 0, 0, 10, 10));
    DrawRects({ zfRect(0, 0, 5, 5) });
    // The refused BeginScene is the only call in the log: nothing is clipped or painted and no
    // EndScene follows. The owner is still called and the queue still emptied, so the same
    // rectangles are not offered again.
    EXPECT_EQ(Host->Recorder().Log, std::vector<std::string> { "BeginScene" });
    EXPECT_EQ(Delivered, 1);
    EXPECT_EQ(Host->GetUpdateRectsCount(), 0);
}

TEST_F(SceneHost, QueuedRectanglesAreDrawnTogetherAndHandedToTheOwner)
{
    MakeEmbedded();
    Host->AddUpdateRect(zfRect(1, 1, 4, 4));
    Host->AddUpdateRect(zfRect(6, 6, 9, 9));
    Host->Recorder().Log.clear();
    Host->Draw();
    // Rectangles that went through AddUpdateRect arrive rounded: (1,1,4,4) is drawn as (1,1,5,5).
    EXPECT_EQ(Host->Lines({ "SetClipRects" }), std::vector<std::string> { "SetClipRects (1,1,5,5) (6,6,10,10)" });
    EXPECT_EQ(Delivered, 1);
    // Nothing queued: nothing drawn.
    Host->Draw();
    EXPECT_EQ(Delivered, 1);
}

// ---------------------------------------------------------------- [SECTION] Roots and references

TEST_F(SceneHost, TheFirstRootFillsTheClientAreaWhateverItsScale)
{
    TPaintProbe* root = MakeProbe("Root", 7, 7, 10, 10);
    root->Scale()->SetPoint(zfPoint(2, 2));
    Host->AddObject(root);
    Host->SetBounds(0, 0, 300, 120);
    Host->RealignRoot();
    // The root's size is the client size divided by its scale: 300 / 2 = 150 and 120 / 2 = 60. The
    // position it was created with is reset to 0.
    EXPECT_EQ(root->Width(), 150);
    EXPECT_EQ(root->Height(), 60);
    EXPECT_EQ(root->Position()->X(), 0);
}

TEST_F(SceneHost, RemovingARootKeepsItAndForgetsEveryReferenceToIt)
{
    TPaintProbe* root = MakeProbe("Root", 0, 0, 10, 10);
    // The host frees the roots it still holds, so this pointer may be the sole owner only after
    // RemoveObject below has handed the root back.
    std::unique_ptr<TPaintProbe> owned(root);
    Host->AddObject(root);
    Host->SetSelected(root);
    Host->SetCaptured(root);
    Host->SetDesignRoot(root);
    ASSERT_EQ(Host->GetSelected(), root);
    Host->RemoveObject(root);
    EXPECT_EQ(Host->GetCount(), 0);
    EXPECT_EQ(Host->GetRoot(), nullptr);
    EXPECT_EQ(Host->GetSelected(), nullptr);
    EXPECT_EQ(Host->GetCaptured(), nullptr);
    EXPECT_EQ(Host->DesignRoot(), nullptr);
    EXPECT_EQ(root->GetScene(), nullptr);
    // Still alive and usable.
    root->SetWidth(20);
    EXPECT_EQ(root->Width(), 20);
}

// A root leaves with its whole tree: an object inside it that has the focus,
// the capture or the selection is forgotten too, whether the root is taken
// out or freed (a dangling focus would crash the next press).
TEST_F(SceneHost, ARootGoingForgetsTheObjectsInsideItThatTheHostHeld)
{
    // Both ways out are tried: RemoveObject, after which root is freed at the end of the pass, and
    // freeing the root while the host still lists it.
    for (const bool freed : {false, true}) {
        SCOPED_TRACE(freed ? "freed" : "removed");
        auto root = std::make_unique<TzfVisualObject>(nullptr);
        TPaintProbe* inner = MakeProbe("Inner", 0, 0, 10, 10);
        inner->SetParent(root.get());
        inner->SetCanFocused(true);
        Host->AddObject(root.get());
        inner->SetFocus();
        Host->SetCaptured(inner);
        Host->SetSelected(inner);
        // Makes sure the focus was really taken, so that the null check below proves something.
        ASSERT_EQ(Host->GetFocused(), inner);
        if (freed)
            root.reset();
        else
            Host->RemoveObject(root.get());
        EXPECT_EQ(Host->GetFocused(), nullptr);
        EXPECT_EQ(Host->GetCaptured(), nullptr);
        EXPECT_EQ(Host->GetSelected(), nullptr);
    }
}

TEST_F(SceneHost, TheHostFreesItsRootsAndLeavesTheSceneList)
{
    TPaintProbe* a = MakeProbe("A", 0, 0, 10, 10);
    TPaintProbe* b = MakeProbe("B", 0, 0, 10, 10);
    Host->AddObject(a);
    Host->AddObject(b);
    Host->AddObject(a); // once only
    EXPECT_EQ(Host->GetCount(), 2);
    TLiveness aliveA(a), aliveB(b);
    // The scene list holds interface pointers, so the conversion is made while the host lives.
    // Afterwards the address is only compared, not followed.
    IzfScene* scene = Host.get();
    const std::int32_t count = zfSceneCount;
    Host.reset();
    EXPECT_FALSE(aliveA.Alive());
    EXPECT_FALSE(aliveB.Alive());
    EXPECT_EQ(zfSceneCount, count - 1);
    const auto& list = SceneList();
    EXPECT_EQ(std::find(list.begin(), list.end(), scene), list.end());
}

TEST_F(SceneHost, TheLastHostGoingFreesTheAnimationTimer)
{
    // The test needs the fixture's host to be the only one alive; a host left over elsewhere would
    // keep the timer from being freed.
    ASSERT_EQ(zfSceneCount, 1);
    // The timer is created by hand because nothing is animated here. Once the last host frees it,
    // the global pointer must be null again.
    aniThread = new TzfAniThread();
    auto second = std::make_unique<TTestScene>(nullptr);
    second.reset();
    EXPECT_NE(aniThread, nullptr) << "another host still lives";
    Host.reset();
    EXPECT_EQ(aniThread, nullptr);
    EXPECT_EQ(zfSceneCount, 0);
}

TEST_F(SceneHost, WithoutACanvasClassNoHostIsMadeAndNoneIsListed)
{
    const TzfCanvasClass saved = DefaultCanvasClass;
    DefaultCanvasClass = nullptr;
    const std::size_t listed = SceneList().size();
    const std::int32_t count = zfSceneCount;
    EXPECT_THROW(TTestScene(nullptr), EzfNoClass);
    // Restored before the checks. EXPECT_THROW does not leave the test when it fails, so this line
    // is reached either way.
    DefaultCanvasClass = saved;
    // A constructor that throws gets no destructor call of its own, so a host listed or counted
    // before the throw would stay in the list as a dangling entry.
    EXPECT_EQ(SceneList().size(), listed);
    EXPECT_EQ(zfSceneCount, count);
}

TEST_F(SceneHost, PropertyRules)
{
    Host->SetSnapGridSize(0.001f);
    // Steps below 0.01 are raised to 0.01.
    EXPECT_EQ(Host->SnapGridSize(), 0.01f);
    Host->SetSnapGridSize(4);
    EXPECT_EQ(Host->SnapGridSize(), 4);
    // Defaults.
    auto fresh = std::make_unique<TTestScene>(nullptr);
    EXPECT_TRUE(fresh->AnimatedCaret());
    EXPECT_FALSE(fresh->Transparency());
    EXPECT_TRUE(fresh->DesignSnapToLines());
    EXPECT_FALSE(fresh->DesignSnapToGrid());
    EXPECT_FALSE(fresh->DesignSnapGridShow());
    EXPECT_EQ(fresh->Fill()->Style(), TzfBrushStyle::zfBrushNone);
    // Loading with snapping to lines switches grid snapping off.
    fresh->SetDesignSnapToGrid(true);
    fresh->SetState(csLoading, true);
    fresh->Loaded();
    EXPECT_FALSE(fresh->DesignSnapToGrid());
}

TEST_F(SceneHost, FormStreamsCarryTheDesignSwitchesButTheGridShowsOnlyInADesigner)
{
    // Snapping to lines has to be off here: loading with it on switches grid snapping off, and the
    // check on the loaded host would fail.
    Host->SetDesignSnapToLines(false);
    Host->SetDesignSnapToGrid(true);
    Host->SetSnapGridShow(true);
    Host->SetTransparency(true);
    Host->SetAnimatedCaret(false);
    Host->Fill()->SetStyle(TzfBrushStyle::zfBrushSolid);
    Host->Fill()->SetSolidColor(0xFF102030);
    TMemoryStream stream;
    TWriter(stream).WriteDescendent(*Host);
    stream.SetPosition(0);
    TTestScene back(nullptr);
    TReader(stream).ReadRootComponent(back);
    EXPECT_FALSE(back.DesignSnapToLines());
    EXPECT_TRUE(back.DesignSnapToGrid());
    // The grid was switched on in the written host, yet the loaded one does not show it.
    EXPECT_FALSE(back.DesignSnapGridShow());
    EXPECT_TRUE(back.Transparency());
    EXPECT_FALSE(back.AnimatedCaret());
    EXPECT_EQ(back.Fill()->Style(), TzfBrushStyle::zfBrushSolid);
    EXPECT_EQ(back.Fill()->Color(), 0xFF102030u);
}

TEST_F(SceneHost, AChangedFillQueuesTheWholeClientArea)
{
    MakeEmbedded();
    Host->AddUpdateRect(zfRect(1, 1, 2, 2));
    TzfBrush fill(TzfBrushStyle::zfBrushSolid, 0xFF00FF00);
    Host->SetFill(&fill);
    // The whole area replaces the small rectangle queued before it. The client area 0 to 100 is
    // rounded like any other rectangle, which gives 101.
    EXPECT_EQ(Rects(Queued()), "(0,0,101,101)");
    EXPECT_EQ(Host->Fill()->Color(), 0xFF00FF00u);
    // The host keeps a brush of its own with the values copied in; the one passed is a local that
    // dies before the host does.
    EXPECT_NE(Host->Fill(), &fill);
}

// ---------------------------------------------------------------- [SECTION] Published properties

TEST_F(SceneHost, FormsSetEveryPublishedProperty)
{
    std::vector<std::string> names;
    for (const TPropInfo* p : ClassRegistry().Find<TzfScene>()->Properties())
        if (p->Kind != TPropKind::pkEvent) names.push_back(WideToUtf8(p->Name));
    // The list is exact and in published order, with events left out, so adding, removing or
    // moving a published property of the scene means changing it here too.
    EXPECT_EQ(names, (std::vector<std::string> { "Name", "Tag", "Left", "Top", "Width", "Height", "Align", "Visible",
                         "Cursor", "Hint", "ShowHint", "AnimatedCaret", "Fill", "Transparency", "Style", "TabStop",
                         "ActiveControl" }));
    // A fresh host reads back every declared default.
    auto fresh = std::make_unique<TTestScene>(nullptr);
    for (const TPropInfo* p : ClassRegistry().Find<TzfScene>()->Properties())
        if (p->Default) { EXPECT_TRUE(p->Get(*fresh) == *p->Default) << WideToUtf8(p->Name); }
    EXPECT_TRUE(fresh->ShowHint());
    EXPECT_EQ(fresh->Width(), 100);

    // Written into a form stream and read back.
    Host->SetBounds(5, 6, 210, 140);
    Host->SetCursor(-21);
    // Text outside ASCII shows that the hint survives the stream as wide characters.
    Host->SetHint(u"Сцена");
    Host->SetShowHint(false);
    Host->SetAlign(TAlign::alClient);
    Host->SetTabStop(true);
    TMemoryStream stream;
    TWriter(stream).WriteDescendent(*Host);
    stream.SetPosition(0);
    TTestScene back(nullptr);
    TReader(stream).ReadRootComponent(back);
    EXPECT_EQ(back.Left(), 5);
    EXPECT_EQ(back.Top(), 6);
    EXPECT_EQ(back.Width(), 210);
    EXPECT_EQ(back.Height(), 140);
    EXPECT_EQ(back.Cursor(), -21);
    EXPECT_EQ(back.Hint(), u"Сцена");
    EXPECT_FALSE(back.ShowHint());
    EXPECT_EQ(back.Align(), TAlign::alClient);
    EXPECT_TRUE(back.TabStop());
    // The cursor as it was loaded is the one shown over empty places.
    EXPECT_EQ(back.DefaultCursor(), -21);

    // The references take components of their own kind only.
    TzfResources sheet(nullptr);
    TzfControl control(nullptr);
    EXPECT_EQ(SetPropValue(*Host, u"Style", static_cast<TObject*>(&sheet)), TSetPropResult::spSet);
    EXPECT_EQ(Host->GetStyle(), &sheet);
    // A control is a component but not a style sheet, so the setter refuses it.
    EXPECT_EQ(SetPropValue(*Host, u"Style", static_cast<TObject*>(&control)), TSetPropResult::spRefused);
    EXPECT_EQ(SetPropValue(*Host, u"ActiveControl", static_cast<TObject*>(&control)), TSetPropResult::spSet);
    EXPECT_EQ(Host->ActiveControl(), &control);
    // The control and the sheet are locals and die before the fixture's host, so both references
    // are cleared first.
    Host->SetActiveControl(nullptr);
    Host->SetStyle(nullptr);
}

TEST_F(SceneHost, AStyleSheetListsItsScenesAndAFreedOneIsLetGo)
{
    auto first = std::make_unique<TzfResources>(nullptr);
    auto second = std::make_unique<TzfResources>(nullptr);
    TTestScene other(nullptr);
    Host->SetStyle(first.get());
    other.SetStyle(first.get());
    // A sheet lists its scenes in the order they were given to it; changing a scene's style takes
    // it off the old sheet's list.
    EXPECT_EQ(first->SceneUpdaters(), (std::vector<IzfScene*> { Host.get(), &other }));
    Host->SetStyle(second.get());
    EXPECT_EQ(first->SceneUpdaters(), std::vector<IzfScene*> { &other });
    EXPECT_EQ(second->SceneUpdaters(), std::vector<IzfScene*> { Host.get() });
    // Sheets and hosts on different forms: freeing the sheet tells the host.
    second.reset();
    EXPECT_EQ(Host->GetStyle(), nullptr);
    first.reset();
    EXPECT_EQ(other.GetStyle(), nullptr);
    // And a freed host leaves its sheet's list.
    TzfResources sheet(nullptr);
    {
        // The inner scope destroys this host while the sheet still lives, so the list can be read
        // afterwards.
        TTestScene brief(nullptr);
        brief.SetStyle(&sheet);
    }
    EXPECT_TRUE(sheet.SceneUpdaters().empty());
}

// A control whose action updates it, and that can say so.
class TActionControl : public TzfControl {
public:
    explicit TActionControl(TComponent* AOwner) : TzfControl(AOwner) {}
    int Initiated = 0;
    void InitiateAction() override { ++Initiated; }
};

TEST_F(SceneHost, InitiateActionReachesVisibleControlsWithAnAction)
{
    TAction action(nullptr);
    TPaintProbe* root = MakeProbe("Root", 0, 0, 10, 10);
    Host->AddObject(root);
    // Adds a counting control under the given parent, with or without the shared action.
    auto make = [&](TzfObject* AParent, bool AWithAction) {
        auto* c = new TActionControl(nullptr);
        if (AWithAction) c->SetAction(&action);
        c->SetParent(AParent);
        return c;
    };
    TActionControl* shown = make(root, true);
    TActionControl* noAction = make(root, false);
    TActionControl* hidden = make(root, true);
    hidden->SetVisible(false);
    // Visible itself and with an action, but below a hidden parent: the walk must skip the whole
    // branch, not just the hidden control.
    TActionControl* underHidden = make(hidden, true);
    // Shows that the walk goes on below a control that has already been reached.
    TActionControl* nested = make(shown, true);
    Host->InitiateAction();
    EXPECT_EQ(shown->Initiated, 1);
    EXPECT_EQ(noAction->Initiated, 0);
    EXPECT_EQ(hidden->Initiated, 0);
    EXPECT_EQ(underHidden->Initiated, 0);
    EXPECT_EQ(nested->Initiated, 1);
}

// ---------------------------------------------------------------- [SECTION] Input of an embedded host

class SceneEmbedded : public SceneHost {
protected:
    // The root that fills the host. Its hit test is off, so a press beside the children counts as
    // a press on the empty background.
    TPaintProbe* Back = nullptr;
    // A covers x 10 to 50 and B x 60 to 100, both y 10 to 40. So (20,20) hits A, (70,20) hits B
    // and (150,80) hits neither.
    TPaintProbe *A = nullptr, *B = nullptr;
    std::vector<std::string> Log;

    void SetUp() override
    {
        // Replaces the base fixture's set-up: CreateEmbedded sizes the canvas itself and sets the
        // callback, so neither ResizeBuffer nor MakeEmbedded is needed.
        Host->CreateEmbedded(200, 100, TNotifyEvent([this](TObject*) { ++Delivered; }));
        Back = MakeProbe("Back", 0, 0, 10, 10);
        Back->SetHitTest(false);
        Host->AddObject(Back);
        A = Child("A", 10, 10);
        B = Child("B", 60, 10);
    }
    TPaintProbe* Child(const char* AName, float X, float Y)
    {
        TPaintProbe* o = MakeProbe(AName, X, Y, 40, 30);
        o->SetCanFocused(true);
        o->SetParent(Back);
        // The handlers outlive this call, so each one keeps its own copy of the name.
        const std::string n = AName;
        o->OnClick = TNotifyEvent([this, n](TObject*) { Log.push_back(n + " click"); });
        o->OnMouseEnter = TNotifyEvent([this, n](TObject*) { Log.push_back(n + " enter"); });
        o->OnMouseLeave = TNotifyEvent([this, n](TObject*) { Log.push_back(n + " leave"); });
        o->OnKeyDown = TzfKeyEvent([this, n](TKeyCode& K, WideChar& C, TShiftState) {
            Log.push_back(n + " keydown " + std::to_string(K) + " " + std::to_string(C));
        });
        o->OnMouseWheel = TzfMouseWheelEvent([this, n](TObject*, TShiftState, int D, TzfPoint, bool& H) {
            Log.push_back(n + " wheel " + std::to_string(D));
            // Marks the wheel turn as handled; the test expects EmbeddedMouseWheel to return true
            // for it.
            H = true;
        });
        // Accepts every drag, so OleDragOver answers true over A and B and false over the empty
        // background.
        o->OnDragOver = TzfDragOverEvent([](TObject*, const TzfDragObject&, TzfPoint, bool& AAccept) { AAccept = true; });
        o->OnDragEnter = TzfDragEnterEvent([this, n](TObject*, const TzfDragObject&, TzfPoint) {
            Log.push_back(n + " drag enter");
        });
        o->OnDragLeave = TzfDragLeaveEvent([this, n](TObject*) { Log.push_back(n + " drag leave"); });
        o->OnDragDrop = TzfDragDropEvent([this, n](TObject*, const TzfDragObject& D, TzfPoint) {
            Log.push_back(n + " drop " + WideToUtf8(VarToStr(D.Data)));
        });
        return o;
    }
};

TEST_F(SceneEmbedded, AnOutsideOwnerFeedsTheInputAndTakesTheBuffer)
{
    EXPECT_EQ(Host->GetCanvas()->Width(), 200);
    EXPECT_EQ(Back->Width(), 200) << "the root fills the embedded size";
    // Guards the call of front() below, which is undefined on an empty list.
    ASSERT_FALSE(Queued().empty());
    EXPECT_EQ(Rc(Queued().front()), "(0,0,201,101)") << "the whole embedded area first";
    const TShiftState none;
    Host->EmbeddedMouseMove(none, 20, 20);
    Host->EmbeddedMouseDown(TMouseButton::mbLeft, none, 20, 20);
    Host->EmbeddedMouseUp(TMouseButton::mbLeft, none, 20, 20);
    Host->EmbeddedMouseMove(none, 70, 20);
    EXPECT_TRUE(Host->EmbeddedMouseWheel(none, 120)) << "at the last mouse position";
    TKeyCode key = 'K';
    WideChar ch = 0;
    Host->EmbeddedKeyDown(key, ch, none);
    // 9 is the Tab key. The host takes it, moves the focus on from A to B and sets the key to 0,
    // so no handler logs it.
    key = 9;
    Host->EmbeddedKeyDown(key, ch, none);
    EXPECT_EQ(key, 0) << "Tab is the host's";
    EXPECT_EQ(Host->GetFocused(), B);
    // The wheel goes to B, which is under the mouse, but the key goes to A, which took the focus
    // when it was pressed. 'K' is logged as 75 with character 0.
    EXPECT_EQ(Log, (std::vector<std::string> { "A enter", "A click", "A leave", "B enter", "B wheel 120",
                       "A keydown 75 0" }));
    // No window: a press on the empty background starts a move that has
    // nothing to move, and the release ends it.
    Host->EmbeddedMouseDown(TMouseButton::mbLeft, none, 150, 80);
    EXPECT_TRUE(Host->HostDragging());
    Host->EmbeddedMouseUp(TMouseButton::mbLeft, none, 150, 80);
    EXPECT_FALSE(Host->HostDragging());
    Host->Draw();
    EXPECT_EQ(Delivered, 1) << "each Draw ends in the owner's callback";
}

TEST_F(SceneEmbedded, DragTargetsSwitchLeavingTheOldOneFirst)
{
    TzfDragObject data;
    data.Data = WideString(u"text");
    EXPECT_TRUE(Host->OleDragOver(data, zfPoint(20, 20)));
    // A second move within A must not log another enter.
    EXPECT_TRUE(Host->OleDragOver(data, zfPoint(25, 20)));
    EXPECT_TRUE(Host->OleDragOver(data, zfPoint(70, 20)));
    EXPECT_FALSE(Host->OleDragOver(data, zfPoint(150, 80)));
    EXPECT_TRUE(Host->OleDragOver(data, zfPoint(70, 20)));
    // A drop ends the drag on B without a leave, and the current target is cleared.
    Host->OleDrop(data, zfPoint(70, 20));
    EXPECT_EQ(TzfCustomScene::CurrentDragTarget(), nullptr);
    Host->OleDragOver(data, zfPoint(20, 20));
    // The target freed during the drag is forgotten.
    delete A;
    EXPECT_EQ(TzfCustomScene::CurrentDragTarget(), nullptr);
    // With its target gone the leave has nobody to tell, so no line follows the last enter.
    Host->OleDragLeave();
    EXPECT_EQ(Log, (std::vector<std::string> { "A drag enter", "A drag leave", "B drag enter", "B drag leave",
                       "B drag enter", "B drop text", "A drag enter" }));
}

// ---------------------------------------------------------------- [SECTION] The frame

TEST_F(SceneHost, AFrameShowsAnotherScenesRootAndGivesItBack)
{
    MakeEmbedded();
    TPaintProbe* back = MakeProbe("Back", 0, 0, 10, 10);
    Host->AddObject(back);
    auto form = std::make_unique<TFrameForm>(nullptr);
    // No owner is given; the frame belongs to its parent, and a frame not deleted by the test goes
    // with that parent's tree.
    auto* frame = new TzfFrame(nullptr);
    frame->SetBounds(10, 10, 80, 40);
    frame->SetParent(back);
    frame->SetSceneObject(form->Scene);
    EXPECT_EQ(form->Root->Parent(), frame);
    // The root is moved, not copied: the form's scene has no root while the frame shows it.
    EXPECT_EQ(form->Scene->GetRoot(), nullptr);
    EXPECT_EQ(form->Scene->HostFrame(), frame);
    EXPECT_EQ(form->Root->Align(), TzfAlign::vaClient);
    EXPECT_EQ(form->Root->Width(), 80) << "laid out in the frame";
    EXPECT_EQ(form->Root->GetScene(), Host.get());
    // A frame never writes the borrowed root into its own form.
    int enumerated = 0;
    frame->GetChildren([&](TComponent*) { ++enumerated; }, nullptr);
    EXPECT_EQ(enumerated, 0);
    // The frame's own host is never shown in it.
    frame->SetSceneObject(Host.get());
    // The call is ignored and the frame keeps the scene it had. Accepting its own host would put
    // the host's root inside itself.
    EXPECT_EQ(frame->SceneObject(), form->Scene);

    // A second frame: the scene is shown already, so at its first paint it
    // shows a copy of the scene's form, which goes with the frame.
    auto* second = new TzfFrame(nullptr);
    second->SetBounds(10, 50, 80, 40);
    second->SetParent(back);
    second->SetSceneObject(form->Scene);
    // Nothing is shown until the first paint, so the copy is not made by SetSceneObject.
    EXPECT_EQ(second->GetChildrenCount(), 0);
    // Paint is called directly, without a drawn frame, just to trigger the copy.
    second->Paint();
    ASSERT_NE(second->SceneObject(), nullptr);
    EXPECT_NE(second->SceneObject(), form->Scene);
    EXPECT_EQ(second->GetChildrenCount(), 1);
    // Watches the copy's scene so that its end can be seen after the frame is deleted.
    TLiveness copy(second->SceneObject());
    delete second;
    EXPECT_FALSE(copy.Alive()) << "the copy's form went with the frame";

    // Letting go gives the root back; the scene draws itself again.
    frame->SetSceneObject(nullptr);
    EXPECT_EQ(form->Scene->GetRoot(), form->Root);
    EXPECT_EQ(form->Scene->HostFrame(), nullptr);
    EXPECT_EQ(form->Root->GetScene(), form->Scene);
    // Freeing the frame gives it back too.
    frame->SetSceneObject(form->Scene);
    delete frame;
    EXPECT_EQ(form->Scene->GetRoot(), form->Root);
    // A scene freed while shown takes its root with it and the frame lets
    // go.
    auto* third = new TzfFrame(nullptr);
    third->SetParent(back);
    third->SetSceneObject(form->Scene);
    // Frees the scene together with the root that the third frame is showing. The frame must end
    // up with neither a scene nor a child, or it would later reach freed objects.
    form.reset();
    EXPECT_EQ(third->SceneObject(), nullptr);
    EXPECT_EQ(third->GetChildrenCount(), 0);
}

} // namespace
