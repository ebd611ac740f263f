// scene_host_test.cpp - the scene host without its window: how update
// rectangles are rounded, dropped and merged, how Draw clears or fills the
// background, which roots it paints and in which order, what it does when
// painting fails, and the host's lifetime, roots and references. A host
// drawing for an outside owner keeps its rectangles in its own queue, which
// lets these tests read them on every platform.

#include "tests/gui/core/scene_host_fixture.h"

#include "framework/filer.h"

#include <gtest/gtest.h>

namespace {

class SceneHost : public ::testing::Test {
protected:
    TSceneHostClasses Classes;
    std::unique_ptr<TTestScene> Host = std::make_unique<TTestScene>(nullptr);
    int Delivered = 0;

    // Without a window nothing sizes the buffer.
    void SetUp() override { Host->GetCanvas()->ResizeBuffer(Host->Width(), Host->Height()); }

    // The host queues its rectangles and reports each Draw here.
    void MakeEmbedded()
    {
        Host->SetEmbeddedCallback(TNotifyEvent([this](TObject*) { ++Delivered; }));
    }
    std::vector<TzfRect> Queued()
    {
        std::vector<TzfRect> rects;
        for (int i = 0; i < Host->GetUpdateRectsCount(); ++i) rects.push_back(Host->GetUpdateRect(i));
        return rects;
    }
    void DrawRects(std::vector<TzfRect> ARects)
    {
        Host->Recorder().Log.clear();
        Host->SetUpdateRects(std::move(ARects));
        Host->Draw();
    }
};

std::string Rects(const std::vector<TzfRect>& ARects)
{
    std::string text;
    for (const TzfRect& r : ARects) text += (text.empty() ? "" : " ") + Rc(r);
    return text;
}

// ---------------------------------------------------------------- rectangles

TEST(SceneHostRects, RoundingGoesOutwardToWholeUnits)
{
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
    struct Case { int Count; std::size_t After; };
    for (const Case c : { Case { 1, 1 }, Case { 20, 20 }, Case { 21, 1 }, Case { 40, 1 } }) {
        std::vector<TzfRect> rects;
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
    ASSERT_EQ(Host->Width(), 100);
    ASSERT_EQ(Host->Height(), 100);
    Host->AddUpdateRect(zfRect(0.2f, 0.7f, 10.5f, 10.1f));
    Host->AddUpdateRect(zfRect(100, 5, 120, 6));  // touches the right edge
    Host->AddUpdateRect(zfRect(101, 5, 120, 6));  // beyond it
    Host->AddUpdateRect(zfRect(-0.5f, -9, 3, -1.5f)); // above, but its rounded bottom touches the top
    EXPECT_EQ(Rects(Queued()), "(0,0,11,11) (100,5,121,7) (0,-9,4,0)");
}

TEST_F(SceneHost, RectanglesAreIgnoredWhileUpdatesAreOffOrTheHostLoads)
{
    MakeEmbedded();
    Host->BeginUpdate();
    Host->AddUpdateRect(zfRect(1, 1, 5, 5));
    EXPECT_TRUE(Queued().empty());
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
    Host->AddUpdateRect(zfRect(1, 1, 5, 5));
    EXPECT_TRUE(Queued().empty());
}

// ---------------------------------------------------------------- drawing

TEST_F(SceneHost, TwentyRectanglesClipOneByOneTwentyOneAsTheirUnion)
{
    std::vector<TzfRect> twenty, twentyOne;
    for (int i = 0; i < 21; ++i) {
        const TzfRect r = zfRect(i * 4.0f, 1, i * 4.0f + 2, 3);
        if (i < 20) twenty.push_back(r);
        twentyOne.push_back(r);
    }
    DrawRects(twenty);
    EXPECT_EQ(Host->Lines({ "SetClipRects" }), std::vector<std::string> { "SetClipRects " + Rects(twenty) });
    DrawRects(twentyOne);
    EXPECT_EQ(Host->Lines({ "SetClipRects" }), std::vector<std::string> { "SetClipRects (0,1,82,3)" });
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
        bool Filled;
        TzfColor Inside;
    };
    const Case cases[] = {
        { "no fill", TzfBrushStyle::zfBrushNone, 0xFF112233, false, 0x00112233 },
        { "solid without alpha", TzfBrushStyle::zfBrushSolid, 0x00445566, false, 0x00445566 },
        { "solid", TzfBrushStyle::zfBrushSolid, 0xFF445566, true, 0xFFFFFFFF },
    };
    for (const Case& c : cases) {
        TzfBrush fill(c.Style, c.Color);
        Host->SetFill(&fill);
        Host->GetCanvas()->Clear(0xFFFFFFFF);
        DrawRects({ zfRect(10, 10, 20, 20) });
        const auto fills = Host->Lines({ "FillRect" });
        const std::vector<std::string> expected = c.Filled
            ? std::vector<std::string> { "FillRect (-1,-1,101,101) 0 0 15 1 0" } : std::vector<std::string> {};
        EXPECT_EQ(fills, expected) << c.Name;
        const TzfColor* bits = Host->GetCanvas()->BufferBits();
        EXPECT_EQ(bits[15 * 100 + 15], c.Inside) << c.Name;
        EXPECT_EQ(bits[5 * 100 + 5], 0xFFFFFFFFu) << c.Name;
        EXPECT_EQ(Host->Lines({ "BeginScene", "EndScene" }), (std::vector<std::string> { "BeginScene", "EndScene" }));
    }
}

TEST_F(SceneHost, ASeeThroughChildSceneShowsItsParentOrItsFill)
{
    Host->SetTransparency(true);
    DrawRects({ zfRect(0, 0, 10, 10) });
    EXPECT_EQ(Host->ParentBackgroundPainted, 1);
    EXPECT_TRUE(Host->Lines({ "FillRect" }).empty());
    TzfBrush fill(TzfBrushStyle::zfBrushSolid, 0x80FF0000);
    Host->SetFill(&fill);
    DrawRects({ zfRect(0, 0, 10, 10) });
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
    c->OnPaint = TOnPaintEvent([&](TObject* S, TzfCanvas*, const TzfRect& R) {
        order.push_back("OnPaint " + WideToUtf8(static_cast<TComponent*>(S)->Name()) + " " + Rc(R));
    });
    for (TzfObject* root : { static_cast<TzfObject*>(a), static_cast<TzfObject*>(b), static_cast<TzfObject*>(c),
             static_cast<TzfObject*>(hidden) })
        Host->AddObject(root);
    // The first root fills the host; the others keep their places.
    DrawRects({ zfRect(1, 1, 5, 5), zfRect(2, 2, 8, 8) });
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
    root->OnPainted = [&] {
        if (fail) throw Exception(u"paint failed");
    };
    Host->SetUpdateRects({ zfRect(0, 0, 5, 5) });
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
    first->OnPainted = [&] { delete second; };
    DrawRects({ zfRect(0, 0, 5, 5) });
    EXPECT_EQ(Host->Lines({ "Paint " }), std::vector<std::string> { "Paint First 1" });
    EXPECT_EQ(Host->GetCount(), 1);
}

TEST_F(SceneHost, AFailedSceneStillHandsTheRectanglesOnAndEmptiesThem)
{
    MakeEmbedded();
    Host->Recorder().SceneOK = false;
    Host->AddObject(MakeProbe("Root", 0, 0, 10, 10));
    DrawRects({ zfRect(0, 0, 5, 5) });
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
    EXPECT_EQ(Host->Lines({ "SetClipRects" }), std::vector<std::string> { "SetClipRects (1,1,5,5) (6,6,10,10)" });
    EXPECT_EQ(Delivered, 1);
    // Nothing queued: nothing drawn.
    Host->Draw();
    EXPECT_EQ(Delivered, 1);
}

// ---------------------------------------------------------------- roots and references

TEST_F(SceneHost, TheFirstRootFillsTheClientAreaWhateverItsScale)
{
    TPaintProbe* root = MakeProbe("Root", 7, 7, 10, 10);
    root->Scale()->SetPoint(zfPoint(2, 2));
    Host->AddObject(root);
    Host->SetBounds(0, 0, 300, 120);
    Host->RealignRoot();
    EXPECT_EQ(root->Width(), 150);
    EXPECT_EQ(root->Height(), 60);
    EXPECT_EQ(root->Position()->X(), 0);
}

TEST_F(SceneHost, RemovingARootKeepsItAndForgetsEveryReferenceToIt)
{
    TPaintProbe* root = MakeProbe("Root", 0, 0, 10, 10);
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

TEST_F(SceneHost, TheHostFreesItsRootsAndLeavesTheSceneList)
{
    TPaintProbe* a = MakeProbe("A", 0, 0, 10, 10);
    TPaintProbe* b = MakeProbe("B", 0, 0, 10, 10);
    Host->AddObject(a);
    Host->AddObject(b);
    Host->AddObject(a); // once only
    EXPECT_EQ(Host->GetCount(), 2);
    TLiveness aliveA(a), aliveB(b);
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
    ASSERT_EQ(zfSceneCount, 1);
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
    DefaultCanvasClass = saved;
    EXPECT_EQ(SceneList().size(), listed);
    EXPECT_EQ(zfSceneCount, count);
}

TEST_F(SceneHost, PropertyRules)
{
    Host->SetSnapGridSize(0.001f);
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
    EXPECT_EQ(Rects(Queued()), "(0,0,101,101)");
    EXPECT_EQ(Host->Fill()->Color(), 0xFF00FF00u);
    EXPECT_NE(Host->Fill(), &fill);
}

} // namespace
