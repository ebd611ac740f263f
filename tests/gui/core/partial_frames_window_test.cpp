// partial_frames_window_test.cpp - frames drawn only where something
// changed, in real scene windows under Wine drawn by GDI+, against the same
// window drawn whole afresh, pixel for pixel: a scene whose root is an
// opaque rectangle, and a styled background with a fill of its own over a
// solid style, each after its first frame, a text change, a move and a
// hover, all reached as a user reaches them (the cursor placed, mouse
// messages posted to the window under it). And a one-line text that
// overflows its box on every side, drawn inside the box and nowhere else.
//
// Every wait is for a condition: no message waiting, no frame owed, no
// animation running; never for a time.

#include "tests/gui/core/partial_frames_scene.h"
#include "tests/support/scene_form.h"

#include "gui/controls/zf_library.h"
#include "gui/gdiplus/zf_canvas_gdip.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

TSceneLibrary* const gLibrary = TSceneLibrary::Register();

class PartialFrames : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gLibrary->Started) << "GDI+ did not start"; }
};

// How many pixels of the window as the frames so far left it differ from
// the window drawn whole afresh. The first picture is kept as APicture
// beside the program.
int DifferFromWhole(TFrameWindow& W, const WideString& APicture)
{
    EXPECT_TRUE(W.Settle());
    const std::vector<TzfColor> stepwise = W.Pixels();
    W.SavePixels(stepwise, APicture);
    const std::vector<TzfColor> whole = W.WholeRedraw();
    int differing = 0;
    for (size_t i = 0; i < whole.size(); ++i) differing += stepwise[i] != whole[i];
    return differing;
}

// Each frame draws only what changed, and leaves out what an opaque object
// drawn over it hides; the window must then be what a whole redraw makes.
// A rectangle root is its own cover (the host paints it, and it hides the
// host's background); a background's style hidden by its own fill is never
// one. Every cover chosen is drawn: no frame has to draw its rectangles
// again.
TEST_F(PartialFrames, EveryFrameEqualsAWholeRedraw)
{
    TzfResources sheet(nullptr);
    FillSolidBackgroundSheet(sheet);
    ASSERT_NE(sheet.StyleRoot(), nullptr);
    struct TCase {
        const char* Name;
        const char16_t* Picture;
        std::function<TzfVisualObject*(TzfScene&)> MakeRoot;
        // Whether the root hides an empty part of it.
        bool RootIsCover;
    } cases[] = {
        {"rectangle root", u"rectangle_root", MakeRectangleRoot, true},
        {"background with a fill over a solid style", u"filled_background",
         [&sheet](TzfScene& AScene) { return MakeFilledBackground(AScene, sheet); }, false},
    };
    const std::uint64_t redrawnBefore = TzfHiddenAreas::RedrawnRects();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const WideString name = c.Picture;
        TFrameWindow w(320, 180, c.MakeRoot);
        TFramesContent content;
        content.PlaceOn(*w.Root);
        ASSERT_TRUE(w.Settle());
        if (auto* background = dynamic_cast<TzfBackground*>(w.Root)) {
            ASSERT_NE(background->StyleObject(), nullptr) << "the sheet's background style is not applied";
        }

        // An empty part of the root, away from every child.
        EXPECT_EQ(zfOpaqueCover(*w.Root, zfRect(200, 40, 260, 90)), c.RootIsCover ? w.Root : nullptr);

        EXPECT_EQ(DifferFromWhole(w, name + u"_first.png"), 0) << "first frame";
        ASSERT_TRUE(w.Click(MiddleOf(*content.Button)));
        ASSERT_EQ(content.Clicks, 1);
        EXPECT_EQ(DifferFromWhole(w, name + u"_text.png"), 0) << "after the text changed";
        ASSERT_TRUE(w.Click(MiddleOf(*content.Button)));
        ASSERT_EQ(content.Clicks, 2);
        EXPECT_EQ(DifferFromWhole(w, name + u"_moved.png"), 0) << "after the shape moved";
        ASSERT_TRUE(w.MoveMouse(zfPoint(300, 10)));
        ASSERT_TRUE(w.MoveMouse(MiddleOf(*content.Button)));
        EXPECT_EQ(DifferFromWhole(w, name + u"_hover.png"), 0) << "with the button hovered";
        ASSERT_TRUE(w.MoveMouse(zfPoint(300, 10)));
        EXPECT_EQ(DifferFromWhole(w, name + u"_left.png"), 0) << "after the mouse left the button";
    }
    EXPECT_EQ(TzfHiddenAreas::RedrawnRects(), redrawnBefore) << "a cover chosen was not drawn";
}

// A text of one line wider and taller than its box (a large font in a
// short box) shows the part of its lines that falls inside the box, where
// the vertical alignment puts them: the same pixels there as the lines
// drawn whole in a box tall enough, aligned alike. Nothing shows outside.
// Wrapped at words, as a text is made, the line becomes two, both taller
// than the box together; unwrapped it stays one.
TEST_F(PartialFrames, AnOverflowingLineDrawsInsideItsBoxOnly)
{
    constexpr TzfColor kPaper = 0xFFFFFFFFu;
    constexpr int kWidth = 320, kHeight = 160;
    TFrameWindow w(kWidth, kHeight, [](TzfScene& AScene) {
        auto* root = new TzfBackground(&AScene);
        SolidFill(root->Fill(), kPaper);
        return root;
    });
    const TzfRect box = zfRect(60, 60, 200, 80);
    TzfText* text = PlaceOverflowingText(*w.Root, box, TzfTextAlign::zfTextAlignNear);
    struct TCase {
        const char* Name;
        bool WordWrap;
        TzfTextAlign VAlign;
        // The top of a box 400 high in which the lines lie where the
        // alignment puts them in the short box.
        float TallTop;
    } cases[] = {
        {"wrapped, top", true, TzfTextAlign::zfTextAlignNear, box.top},
        {"wrapped, middle", true, TzfTextAlign::zfTextAlignCenter, (box.top + box.bottom) / 2 - 200},
        {"wrapped, bottom", true, TzfTextAlign::zfTextAlignFar, box.bottom - 400},
        {"one line, top", false, TzfTextAlign::zfTextAlignNear, box.top},
        {"one line, middle", false, TzfTextAlign::zfTextAlignCenter, (box.top + box.bottom) / 2 - 200},
        {"one line, bottom", false, TzfTextAlign::zfTextAlignFar, box.bottom - 400},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        text->SetWordWrap(c.WordWrap);
        text->SetVertTextAlign(c.VAlign);
        text->SetBounds(box.left, box.top, zfRectWidth(box), zfRectHeight(box));
        ASSERT_TRUE(w.Settle());
        const std::vector<TzfColor> clipped = w.Pixels();
        text->SetBounds(box.left, c.TallTop, zfRectWidth(box), 400);
        ASSERT_TRUE(w.Settle());
        const std::vector<TzfColor> whole = w.Pixels();
        int inside = 0, outside = 0, unlike = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = size_t(y) * kWidth + size_t(x);
                if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) {
                    outside += clipped[i] != kPaper;
                    continue;
                }
                inside += clipped[i] != kPaper;
                unlike += clipped[i] != whole[i];
            }
        EXPECT_GT(inside, 100) << "too little of the line shows in its box";
        EXPECT_EQ(outside, 0) << "the line shows outside its box";
        EXPECT_EQ(unlike, 0) << "the line is not where its alignment puts it";
    }
}

} // namespace
