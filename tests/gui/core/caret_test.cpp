// The text caret: made on first use as a hidden thin rectangle, shown,
// moved with whole-number rounding, resized, coloured and hidden, freed
// with its object, and its blink stepped by an injected clock.

#include "tests/gui/core/paint_probe.h"

#include "gui/core/zf_ani.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Time stands still unless a test steps it; each step is one tick of the
// animation timer.
class CaretTest : public ::testing::Test {
protected:
    // Static because the captureless lambda given to SetZfTickSource has to reach it. It therefore
    // outlives each test, and SetUp puts it back to 500000.
    static inline std::uint32_t Clock = 0;

    void SetUp() override
    {
        EnsurePaintClasses();
        // Drops an animation timer left by an earlier test before the clock is replaced, so no
        // timer carries over times from the old clock.
        FreeAniThread();
        Clock = 500000;
        SetZfTickSource([] { return Clock; });
        root = new TzfVisualObject(&host);
        root->SetBounds(0, 0, 400, 400);
        host.AddObject(root);
        editor = new TPaintProbe(&host);
        editor->SetName(u"Editor");
        editor->SetBounds(10, 10, 200, 30);
        editor->SetParent(root);
        // Adding the root and placing the objects asks for redraws of its own. Clearing them here
        // means a test sees only the requests it causes.
        host.UpdateRects.clear();
    }
    // Runs while the host and its objects still exist, since fixture members are destroyed only
    // after TearDown.
    void TearDown() override
    {
        FreeAniThread();
        SetZfTickSource(nullptr);
    }

    // The clock moves first, because the timer works out the elapsed time from it. Until an
    // animation has been made there may be no timer, and then only the time advances.
    static void Tick()
    {
        Clock += 33;
        if (aniThread) aniThread->DoSyncTimer();
    }

    // The caret's fill and stroke lines of one frame over the whole host.
    std::vector<std::string> CaretLines()
    {
        // One dirty rectangle over the whole 400 x 400 host keeps clipping from hiding the caret,
        // and the emptied log holds this frame alone.
        host.DirtyRects = {zfRect(0, 0, 400, 400)};
        host.Recorder().Log.clear();
        root->PaintChildren();
        return LinesOf(host.Recorder().Log, {"FillRect", "DrawRect"});
    }

    // Needs an existing caret, as the pointer is dereferenced unchecked. A property that holds
    // some other object gives null.
    TzfBrush* Brush(const char16_t* AName)
    {
        const auto v = GetPropValue(*editor->Caret(), AName);
        return dynamic_cast<TzfBrush*>(std::get<TObject*>(*v));
    }

    TFakeSceneHost host{400, 400};
    TzfVisualObject* root = nullptr;
    TPaintProbe* editor = nullptr;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(CaretTest, MadeOnFirstUseAsAHiddenThinRectangle)
{
    editor->HideCaret();
    EXPECT_EQ(editor->Caret(), nullptr) << "hiding makes nothing";

    editor->CreateCaret();
    TzfVisualObject* caret = editor->Caret();
    ASSERT_NE(caret, nullptr);
    EXPECT_EQ(WideToUtf8(caret->ClassName()), "TzfRectangle");
    EXPECT_EQ(caret->Owner(), editor);
    EXPECT_EQ(caret->Parent(), editor);
    EXPECT_EQ(caret->Width(), 3);
    EXPECT_EQ(caret->Height(), 20);
    EXPECT_FALSE(caret->Stored()) << "never written with the editor";
    EXPECT_FALSE(caret->HitTest());
    EXPECT_TRUE(caret->Locked());
    EXPECT_FALSE(caret->Visible());
    EXPECT_EQ(Brush(u"Fill")->Style(), TzfBrushStyle::zfBrushSolid);
    EXPECT_EQ(Brush(u"Fill")->Color(), 0xFF0000FFu);
    EXPECT_EQ(Brush(u"Stroke")->Style(), TzfBrushStyle::zfBrushNone);
    EXPECT_EQ(editor->CaretAnimation(), nullptr) << "the host does not animate carets";
    EXPECT_TRUE(host.UpdateRects.empty()) << "a hidden caret asks for no redraw";
    EXPECT_TRUE(CaretLines().empty());

    // A second call must keep the first caret, so pointers taken from Caret() stay good.
    editor->CreateCaret();
    EXPECT_EQ(editor->Caret(), caret) << "one caret";
}

TEST_F(CaretTest, ShownMovedResizedColouredAndHidden)
{
    // No CreateCaret comes first: showing makes the caret when there is none.
    editor->ShowCaret();
    EXPECT_TRUE(editor->Caret()->Visible());
    EXPECT_EQ(CaretLines(), (Lines{"FillRect (0,0,3,20) 0 0 15 1 0", "DrawRect (0,0,3,20) 0 0 15 1 0"}));

    // Halves go to the even neighbour: 10.5 gives 10 but 11.5 gives 12, and -1.5 and -2.5 both
    // give -2. The last row is compared as floats, because 1e30 must come back unchanged and a
    // conversion to an integer type could not hold it.
    const struct {
        TzfPoint in;
        const char* out;
    } positions[] = {
        {{10.5f, 11.5f}, "(10,12)"}, {{0.5f, 2.5f}, "(0,2)"}, {{-1.5f, -2.5f}, "(-2,-2)"},
        {{3.49f, 3.51f}, "(3,4)"},   {{1e30f, -1e30f}, ""},
    };
    for (const auto& p : positions) {
        SCOPED_TRACE(zfPointToString(p.in));
        editor->SetCaretPos(p.in);
        const TzfPoint at = editor->Caret()->Position()->GetPoint();
        if (*p.out) {
            EXPECT_EQ(zfPointToString(at), p.out);
        } else {
            EXPECT_TRUE(at.x == p.in.x && at.y == p.in.y) << "whole already, and out of every integer range";
        }
    }

    editor->SetCaretPos(zfPoint(4, 5));
    editor->SetCaretSize(zfPoint(2, 14));
    EXPECT_EQ(CaretLines(), (Lines{"FillRect (0,0,2,14) 0 0 15 1 0", "DrawRect (0,0,2,14) 0 0 15 1 0"}));
    // The editor lies at (10,10) and the caret at (4,5) inside it, so its corner is (14,15);
    // adding the size 2 x 14 gives (16,29). The paint lines above stay in the caret's own
    // coordinates.
    EXPECT_EQ(zfRectToString(editor->Caret()->GetAbsoluteRect()), "(14,15,16,29)");

    // Moving and resizing have already asked for redraws here, so without this the check below
    // could pass on an old rectangle.
    host.UpdateRects.clear();
    editor->SetCaretColor(0xFF00FF00u);
    EXPECT_EQ(Brush(u"Fill")->Color(), 0xFF00FF00u);
    EXPECT_TRUE(host.Covered(zfRect(14, 15, 16, 29))) << "the new colour is redrawn";

    editor->HideCaret();
    EXPECT_FALSE(editor->Caret()->Visible());
    EXPECT_TRUE(CaretLines().empty());
    EXPECT_EQ(editor->CaretAnimation(), nullptr) << "steady";
}

TEST_F(CaretTest, BlinksOnEveryThirdTickOfTheAnimationTimer)
{
    // Set before the caret exists, since the animation is made along with it.
    host.AnimatedCaret = true;
    editor->ShowCaret();
    auto* blink = dynamic_cast<TzfFloatAnimation*>(editor->CaretAnimation());
    ASSERT_NE(blink, nullptr);
    TzfVisualObject* caret = editor->Caret();
    EXPECT_EQ(blink->Owner(), editor);
    EXPECT_EQ(blink->Parent(), caret);
    EXPECT_EQ(WideToUtf8(blink->BindingName()), "caret");
    EXPECT_EQ(WideToUtf8(blink->PropertyName()), "Opacity");
    EXPECT_EQ(blink->StartValue(), 1);
    EXPECT_EQ(blink->StopValue(), 0);
    EXPECT_FLOAT_EQ(blink->Duration(), 0.1f);
    EXPECT_TRUE(blink->AutoReverse() && blink->Loop());
    EXPECT_TRUE(blink->Running());

    // The caret moves on every third 33 ms tick, by that tick's 33 ms of a
    // 100 ms run from 1 to 0, then back.
    const float expected[] = {1, 1, 0.67f, 0.67f, 0.67f, 0.34f, 0.34f, 0.34f, 0.01f,
                              0.01f, 0.01f, 0, 0, 0, 0.33f, 0.33f, 0.33f, 0.66f};
    // Entry i is the opacity after tick i + 1. Ticks 3, 6 and 9 each take off 0.33, leaving 0.01;
    // tick 12 would pass the end and stops at 0. The way back starts from there, so tick 15 gives
    // 0.33 and not a value that carries the overshoot.
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i + 1);
        Tick();
        EXPECT_NEAR(caret->Opacity(), expected[i], 2e-3f);
    }

    // Hidden, the blink ends at the next tick that reaches it; shown again,
    // it starts over.
    editor->HideCaret();
    // Three ticks are enough whatever the phase, as one in three reaches the blink.
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_FALSE(blink->Running());
    editor->ShowCaret();
    EXPECT_TRUE(blink->Running());
    EXPECT_EQ(editor->CaretAnimation(), blink);
    // The blink had left the opacity part of the way, so showing has to restore it as well as
    // restart the animation.
    EXPECT_EQ(caret->Opacity(), 1);
}

TEST_F(CaretTest, TheCaretGoesWithItsObjectAndCanBeMadeAgain)
{
    host.AnimatedCaret = true;
    editor->ShowCaret();
    // Deleted behind the editor's back: the editor must forget both the caret and the blink that
    // went with it.
    delete editor->Caret();
    EXPECT_EQ(editor->Caret(), nullptr);
    EXPECT_EQ(editor->CaretAnimation(), nullptr) << "the blink was the caret's child";
    // Setting the position is also a first use, and makes a new caret together with its blink.
    editor->SetCaretPos(zfPoint(1, 2));
    ASSERT_NE(editor->Caret(), nullptr);
    EXPECT_NE(editor->CaretAnimation(), nullptr);
    editor->ShowCaret();
    Tick();
    // The blink is running at this point, so the timer still lists it when the editor takes it
    // down.
    delete editor;
    for (int i = 0; i < 3; ++i) Tick(); // the freed blink is no longer advanced
    EXPECT_EQ(aniThread->Count(), 0);
}
