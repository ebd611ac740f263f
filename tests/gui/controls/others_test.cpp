// The splitter dragging its sibling, the expander's heights, content and
// check, the busy indicator's spokes and dots on a recording canvas, the
// angle dial's drag and change events, and the image control's dialog,
// fit and drag and drop.
//
// [SECTION] Splitter
// [SECTION] Expander
// [SECTION] Busy indicator
// [SECTION] Angle button
// [SECTION] Image control

#include "framework/dialogs.h"
#include "framework/streams.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_objects.h"
#include "tests/gui/controls/controls_fixture.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Passed with each move of a drag, to say that the left button is still down; presses and releases
// pass an empty state.
const TShiftState kHeld{TShiftStateFlag::ssLeft};

// True where the sibling lies on the left or top side of its splitter. vaMostTop is not among
// them, because a splitter aligned so finds no sibling to resize.
bool SiblingFirst(TzfAlign A) { return A == TzfAlign::vaLeft || A == TzfAlign::vaMostLeft || A == TzfAlign::vaTop; }

// The tests lay out children in a Root of 600 by 400 and send mouse events to Host in absolute
// coordinates. Animations move only when Settle() advances the clock, so a test that expects an
// animated value has to call it first.
class Others : public TControlsFixture {
protected:
    // Under Windows the animation timer is the system's: it is ticked by
    // hand at the stepped clock's time.
    void Settle(int AMs)
    {
        // The clock goes first, because the tick reads it: in the other order the animations would
        // still see the old time. The timer is null as long as nothing has created it.
        Advance(AMs);
        if (aniThread) aniThread->DoSyncTimer();
    }
    // A plain aligned child of Root.
    TzfVisualObject* Aligned(TzfAlign AAlign, float ASize)
    {
        // Both sides get the same size because the alignment keeps only one of them: a left child
        // keeps its width and is stretched in height.
        auto* child = new TzfLayout(&Host);
        child->SetParent(Root);
        child->SetWidth(ASize);
        child->SetHeight(ASize);
        child->SetAlign(AAlign);
        return child;
    }
    TzfSplitter* Splitter(TzfAlign AAlign)
    {
        auto* splitter = new TzfSplitter(&Host);
        splitter->SetParent(Root);
        // Where a designer drops it: beyond the sibling, which the parent
        // then lays out first.
        if (SiblingFirst(AAlign)) splitter->Position()->SetPoint(zfPoint(500, 300));
        splitter->SetAlign(AAlign);
        // A splitter across the parent is 5 high; an upright one keeps its default width, which is
        // also 5 and enters the sums below.
        if (AAlign == TzfAlign::vaTop || AAlign == TzfAlign::vaBottom) splitter->SetHeight(5);
        Root->Realign();
        // Applies the style now, so that parts such as the grip exist when a test looks for them.
        splitter->ApplyResource();
        return splitter;
    }
    // Presses the splitter's middle, moves the pointer by (Dx, Dy) and
    // releases it there.
    void Drag(TzfVisualObject& AObject, float Dx, float Dy)
    {
        // Read once, before the press: the splitter moves during the drag, and a point taken from
        // it later would shift the target.
        const TzfPoint start = Inside(AObject);
        Host.SendMouseDown(TMouseButton::mbLeft, {}, start);
        Host.SendMouseMove(kHeld, zfPoint(start.x + Dx, start.y + Dy));
        Host.SendMouseUp(TMouseButton::mbLeft, {}, zfPoint(start.x + Dx, start.y + Dy));
    }
};

// ---------------------------------------------------------------- [SECTION] Splitter

TEST_F(Others, SplitterDragsItsSiblingWithinMinAndMax)
{
    struct TCase {
        const char* Name;
        TzfAlign Align;
        float Dx, Dy;
        float Size;      // the sibling's size afterwards
        float FarEdge;   // its right (or bottom) edge afterwards
    };
    // From 100 a drag of 30 gives 130 or 70, held between 20 and the largest size. That is 600 -
    // 20 - 5 = 575 across and 400 - 20 - 5 = 375 down; the client child does not count against it.
    // A right or bottom sibling grows away from its fixed edge, so its far edge stays at 600 or
    // 400.
    const TCase cases[] = {
        {"left, 30 right", TzfAlign::vaLeft, 30, 0, 130, 130},
        {"left, 30 left", TzfAlign::vaLeft, -30, 0, 70, 70},
        {"left, far left stops at MinSize", TzfAlign::vaLeft, -500, 0, 20, 20},
        {"left, far right stops at MaxSize", TzfAlign::vaLeft, 900, 0, 575, 575},
        {"most left, 30 right", TzfAlign::vaMostLeft, 30, 0, 130, 130},
        {"right, 30 left keeps the right edge", TzfAlign::vaRight, -30, 0, 130, 600},
        {"right, far right stops at MinSize", TzfAlign::vaRight, 500, 0, 20, 600},
        {"top, 30 down", TzfAlign::vaTop, 0, 30, 130, 130},
        {"bottom, 30 up keeps the bottom edge", TzfAlign::vaBottom, 0, -30, 130, 400},
        {"bottom, far up stops at MaxSize", TzfAlign::vaBottom, 0, -900, 375, 400},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case needs an empty parent, since children left over would take part in the layout
        // and in the largest size.
        Root->DeleteChildren();
        // Each case moves along one axis only, so a zero Dy is enough to tell that the width is
        // the side that changes.
        const bool horizontal = c.Dy == 0;
        TzfVisualObject* sibling = Aligned(c.Align, 100);
        TzfSplitter* splitter = Splitter(c.Align);
        // Takes what the other two leave, so its width shows whether the new size reached the
        // parent's layout.
        auto* client = Aligned(TzfAlign::vaClient, 10);
        Root->Realign();
        int changes = 0;
        splitter->OnSplitChange = TNotifyEvent([&](TObject*) { ++changes; });
        Drag(*splitter, c.Dx, c.Dy);
        const TzfRect r = sibling->GetParentedRect();
        EXPECT_FLOAT_EQ(horizontal ? sibling->Width() : sibling->Height(), c.Size);
        EXPECT_FLOAT_EQ(horizontal ? r.right : r.bottom, c.FarEdge);
        EXPECT_FLOAT_EQ(splitter->SplitSize(), c.Size);
        // The single move reports the change; press and release add none.
        EXPECT_EQ(changes, 1);
        EXPECT_FALSE(splitter->Pressed());
        EXPECT_EQ(splitter->ResizeControl(), nullptr) << "forgotten on release";
        // The parent laid the splitter beside the sibling again.
        const TzfRect s = splitter->GetParentedRect();
        // The edge of the splitter that faces the sibling, to be compared with the sibling's edge
        // that faces the splitter. Equal values mean there is neither gap nor overlap.
        const float near = SiblingFirst(c.Align) ? (horizontal ? s.left : s.top) : (horizontal ? s.right : s.bottom);
        const float edge = SiblingFirst(c.Align) ? (horizontal ? r.right : r.bottom) : (horizontal ? r.left : r.top);
        EXPECT_FLOAT_EQ(near, edge);
        // A width of 130 leaves 600 - 135 = 465. With a top or bottom sibling the client keeps the
        // full 600.
        EXPECT_FLOAT_EQ(client->Width(), 600 - (horizontal ? c.Size + 5 : 0));
    }
}

// A drag to the size the previous drag left applies it: the sibling may
// have been sized otherwise in between.
TEST_F(Others, SplitterAppliesTheSizeOfTheDragBefore)
{
    TzfVisualObject* sibling = Aligned(TzfAlign::vaLeft, 100);
    TzfSplitter* splitter = Splitter(TzfAlign::vaLeft);
    Root->Realign();
    int changes = 0;
    splitter->OnSplitChange = TNotifyEvent([&](TObject*) { ++changes; });
    Drag(*splitter, 30, 0);
    EXPECT_FLOAT_EQ(sibling->Width(), 130);
    sibling->SetWidth(100);
    Root->Realign();
    // This drag arrives at 130 again, which is also the size remembered from the first one.
    // Comparing only with the remembered size would skip the resize and leave the sibling at 100.
    Drag(*splitter, 30, 0);
    EXPECT_FLOAT_EQ(sibling->Width(), 130);
    EXPECT_EQ(changes, 2);
}

// MaxSize leaves MinSize to the rest and counts every aligned child of the
// parent (with its padding) against the parent's inner width.
TEST_F(Others, SplitterMaxSizeComesFromTheParentsOtherAlignedChildren)
{
    Root->Margins()->SetLeft(10);
    TzfVisualObject* panel = Aligned(TzfAlign::vaLeft, 100);
    TzfSplitter* splitter = Splitter(TzfAlign::vaLeft);
    TzfVisualObject* right = Aligned(TzfAlign::vaRight, 50);
    // Makes the right child count as 54 instead of 50.
    right->Padding()->SetLeft(4);
    Aligned(TzfAlign::vaTop, 30); // not counted by a horizontal splitter
    Root->Realign();
    // The sizes are computed by the press and read while the button is held, because the release
    // makes the splitter forget its sibling.
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*splitter));
    EXPECT_EQ(splitter->ResizeControl(), panel);
    // 600 - 20 - 10 - (100 + 5 + 54) + 100
    EXPECT_FLOAT_EQ(splitter->MaxSize(), 511);
    EXPECT_FLOAT_EQ(splitter->SplitSize(), 100) << "the press computes without resizing";
    EXPECT_FLOAT_EQ(panel->Width(), 100);
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*splitter));
}

// When no sibling qualifies, the whole drag has to pass without effect. The first block uses an
// alignment that has no sibling at all; the loop then spoils an otherwise fitting left panel in
// three ways.
TEST_F(Others, SplitterFindsNothingAlignedMostTopHiddenOrLocked)
{
    {
        TzfVisualObject* top = Aligned(TzfAlign::vaMostTop, 100);
        TzfSplitter* splitter = Splitter(TzfAlign::vaMostTop);
        Root->Realign();
        Drag(*splitter, 0, 40);
        EXPECT_FLOAT_EQ(top->Height(), 100);
        EXPECT_FLOAT_EQ(splitter->SplitSize(), 0);
    }
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        Root->DeleteChildren();
        // Variant 0 is locked, variant 1 is hidden, and variant 2 is aligned to the top while the
        // splitter is aligned to the left. Only variant 2 has its height checked, since that is
        // the side its alignment keeps.
        TzfVisualObject* panel = Aligned(variant == 2 ? TzfAlign::vaTop : TzfAlign::vaLeft, 100);
        TzfSplitter* splitter = Splitter(TzfAlign::vaLeft);
        Root->Realign();
        if (variant == 0) panel->SetLocked(true);
        if (variant == 1) panel->SetVisibleQuietly(false);
        Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*splitter));
        EXPECT_EQ(splitter->ResizeControl(), nullptr);
        // Sent although there is nothing to resize: the move handler must cope with a null
        // sibling.
        Host.SendMouseMove(kHeld, zfPoint(Inside(*splitter).x + 30, Inside(*splitter).y));
        Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*splitter));
        EXPECT_FLOAT_EQ(variant == 2 ? panel->Height() : panel->Width(), 100);
    }
}

// A handler that frees the sibling in the middle of a drag leaves the
// splitter with nothing to resize rather than a dangling pointer.
TEST_F(Others, SplitterForgetsASiblingFreedDuringTheDrag)
{
    TzfVisualObject* panel = Aligned(TzfAlign::vaLeft, 100);
    TzfSplitter* splitter = Splitter(TzfAlign::vaLeft);
    Root->Realign();
    // Runs inside the first move, while the splitter is still working with the panel. It would
    // delete the same panel again if the second move fired another change, so that move must stop
    // before the event.
    splitter->OnSplitChange = TNotifyEvent([&](TObject*) { delete panel; });
    const TzfPoint start = Inside(*splitter);
    Host.SendMouseDown(TMouseButton::mbLeft, {}, start);
    Host.SendMouseMove(kHeld, zfPoint(start.x + 10, start.y));
    EXPECT_EQ(splitter->ResizeControl(), nullptr);
    Host.SendMouseMove(kHeld, zfPoint(start.x + 20, start.y));
    Host.SendMouseUp(TMouseButton::mbLeft, {}, start);
}

// The cursor follows the alignment alone; no sibling is needed for it. vaMostTop gets the same
// cursor as vaLeft, not the one of vaBottom.
TEST_F(Others, SplitterCursorGripAndDesignFrame)
{
    TzfSplitter* splitter = Splitter(TzfAlign::vaLeft);
    EXPECT_EQ(splitter->Cursor(), crHSplit);
    splitter->SetAlign(TzfAlign::vaBottom);
    EXPECT_EQ(splitter->Cursor(), crVSplit);
    splitter->SetAlign(TzfAlign::vaMostTop);
    EXPECT_EQ(splitter->Cursor(), crHSplit);
    auto* grip = splitter->FindResource(u"grip")->GetVisual();
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(grip->Visible());
    splitter->SetShowGrip(false);
    EXPECT_FALSE(grip->Visible());

    TRecordingCanvas canvas(100, 100);
    // The canvas is local to the test and has to be taken back before it goes out of scope, which
    // the last line does.
    splitter->SetTempCanvas(&canvas);
    splitter->Paint();
    EXPECT_TRUE(canvas.Calls("DrawRect").empty()) << "no frame at run time";
    // The same splitter is painted twice and only this flag differs. The log is not cleared in
    // between, so the single DrawRect belongs to the second paint.
    Host.DesignTime = true;
    splitter->Paint();
    EXPECT_EQ(canvas.Calls("DrawRect").size(), 1u);
    // A dash left on the canvas would show in whatever is stroked next.
    EXPECT_EQ(canvas.StrokeDash(), TzfStrokeDash::zfDashSolid) << "the dash is reset";
    splitter->SetTempCanvas(nullptr);
}

// ---------------------------------------------------------------- [SECTION] Expander

TEST_F(Others, ExpanderHeightsFollowTheButtonAndTheContent)
{
    // The default height of 130 splits into 25 for the button and 105 for the content, which
    // starts right below the button.
    auto* expander = Add<TzfExpander>(10, 10, u"Group");
    TzfCustomButton* button = expander->ButtonPart();
    ASSERT_NE(button, nullptr);
    // Clicking the button must not take the focus away from the control that has it.
    EXPECT_FALSE(button->CanFocused());
    EXPECT_FLOAT_EQ(button->Height(), 25);
    TzfContent* content = expander->Content();
    EXPECT_FLOAT_EQ(content->Position()->Y(), 25);
    EXPECT_FLOAT_EQ(content->Height(), 105);
    EXPECT_FLOAT_EQ(content->Width(), 130);
    ASSERT_NE(expander->TextPart(), nullptr);
    EXPECT_EQ(expander->TextPart()->Text(), u"Group");

    // Only the button's 25 remain. The style and its background must follow, or they would paint
    // over the space given up below.
    expander->SetIsExpanded(false);
    EXPECT_FLOAT_EQ(expander->Height(), 25);
    EXPECT_FLOAT_EQ(expander->StyleObject()->Height(), 25) << "the look shrinks with it";
    EXPECT_FLOAT_EQ(expander->FindResource(u"background")->GetVisual()->Height(), 25);
    EXPECT_FALSE(content->Visible());
    expander->SetIsExpanded(true);
    EXPECT_FLOAT_EQ(expander->Height(), 130);
    EXPECT_TRUE(content->Visible());

    // The content's height is kept while collapsed: a taller expander
    // reopens to its taller content.
    expander->SetHeight(200);
    // 200 - 25 for the button.
    EXPECT_FLOAT_EQ(content->Height(), 175);
    // Goes through the mouse rather than SetIsExpanded(), to show that the button of the style is
    // connected. The second click adds the kept 175 to 25 and returns to 200, not to the default
    // 130.
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*button));
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*button));
    EXPECT_FALSE(expander->IsExpanded()) << "the button toggles";
    EXPECT_FLOAT_EQ(expander->Height(), 25);
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*button));
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*button));
    EXPECT_FLOAT_EQ(expander->Height(), 200);
    EXPECT_FLOAT_EQ(content->Height(), 175);
}

// The arrow of the button's style turns with the expander's state, which
// reaches the button's animations with the expander as their instance.
TEST_F(Others, ExpanderButtonArrowTurnsWithTheState)
{
    auto* expander = Add<TzfExpander>(10, 10);
    ASSERT_NE(expander->ButtonPart(), nullptr);
    auto* arrow = dynamic_cast<TzfPath*>(expander->ButtonPart()->FindResource(u"arrow"));
    ASSERT_NE(arrow, nullptr);
    // Long enough for the turn to finish, so the exact resting angles can be compared: 90 while
    // open and 0 while closed.
    Settle(300);
    EXPECT_FLOAT_EQ(arrow->RotateAngle(), 90);
    expander->SetIsExpanded(false);
    Settle(300);
    EXPECT_FLOAT_EQ(arrow->RotateAngle(), 0);
}

// The designer's click needs no mouse position and takes the same way as the button, with the same
// two heights.
TEST_F(Others, ExpanderOpensAndClosesOnADesignersClick)
{
    auto* expander = Add<TzfExpander>(10, 10);
    expander->DesignClick();
    EXPECT_FALSE(expander->IsExpanded());
    EXPECT_FLOAT_EQ(expander->Height(), 25);
    expander->DesignClick();
    EXPECT_TRUE(expander->IsExpanded());
    EXPECT_FLOAT_EQ(expander->Height(), 130);
}

// SetParent() on the expander hands the child on to its content. The style must be excepted from
// this: inside the content it would be hidden on collapse, together with the button that opens the
// expander again.
TEST_F(Others, ExpanderChildrenLandInTheContent)
{
    auto* expander = Add<TzfExpander>(10, 10);
    auto* child = new TzfButton(&Host);
    child->SetParent(expander);
    EXPECT_EQ(child->Parent(), expander->Content());
    EXPECT_EQ(expander->StyleObject()->Parent(), expander) << "the style stays on the expander";
    // A new style is applied beside the content, not into it.
    expander->SetResource(u"expanderstyle");
    EXPECT_EQ(expander->StyleObject()->Parent(), expander);
    // Index 0 keeps the new style ahead of the content among the children.
    EXPECT_EQ(expander->StyleObject()->GetIndex(), 0);
    ASSERT_NE(expander->ButtonPart(), nullptr);
}

// Three states have to agree: the expander's check, its check box and the enabled state of the
// content. The box is hidden at first but the state behind it is already checked, so the content
// starts enabled.
TEST_F(Others, ExpanderCheckEnablesTheContent)
{
    auto* expander = Add<TzfExpander>(10, 10);
    TzfCheckBox* check = expander->CheckBoxPart();
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->Visible());
    expander->SetShowCheck(true);
    EXPECT_TRUE(check->Visible());
    EXPECT_TRUE(check->IsChecked());
    int changes = 0;
    expander->OnCheckChange = TNotifyEvent([&](TObject*) { ++changes; });

    // Set from code, the state is passed on to the check box. That must not come back as a second
    // change, hence the count of 1.
    expander->SetIsChecked(false);
    EXPECT_FALSE(expander->Content()->Enabled());
    EXPECT_FALSE(check->IsChecked());
    EXPECT_EQ(changes, 1);

    // A click on the box checks the expander again.
    check->ApplyResource();
    // The opposite direction: the box changes first, and the expander and its content follow, with
    // one more event.
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*check));
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*check));
    EXPECT_TRUE(expander->IsChecked());
    EXPECT_TRUE(expander->Content()->Enabled());
    EXPECT_EQ(changes, 2);
}

// A collapsed expander has a height of 25 that says nothing of its content, so the content's
// height needs a property of its own to survive saving and loading.
TEST_F(Others, ExpanderContentSizeRoundTrip)
{
    // Inner is written directly below Box, as if it were the expander's own child; loading has to
    // move it into the content.
    const char* form = R"(object Root: TzfLayout
  Width = 300
  Height = 300
  object Box: TzfExpander
    Width = 150
    Height = 25
    IsExpanded = False
    ContentSize = '140.5'
    object Inner: TzfButton
    end
  end
end
)";
    TzfLayout root(nullptr);
    TMemoryStream in;
    in.Write(form, std::int64_t(std::char_traits<char>::length(form)));
    // Writing leaves the position at the end, where loading would find nothing to read.
    in.SetPosition(0);
    root.LoadFromStream(in);
    auto* box = dynamic_cast<TzfExpander*>(root.FindComponent(u"Box"));
    auto* inner = root.FindComponent(u"Inner");
    ASSERT_TRUE(box && inner);
    EXPECT_EQ(dynamic_cast<TzfObject*>(inner)->Parent(), box->Content());
    EXPECT_FLOAT_EQ(box->Content()->Height(), 140.5f);
    EXPECT_FALSE(box->IsExpanded());
    box->SetIsExpanded(true);
    // 25 for the button and the loaded 140.5.
    EXPECT_FLOAT_EQ(box->Height(), 165.5f);

    TMemoryStream out;
    root.SaveToStream(out);
    const std::string text(out.Bytes().begin(), out.Bytes().end());
    // The closing quote is left out of the search, so a number written with further digits still
    // matches.
    EXPECT_NE(text.find("ContentSize = '140.5"), std::string::npos) << text;
    // The expander makes its own content, so the stream carries only what the user put inside,
    // written below the expander again.
    EXPECT_EQ(text.find("TzfContent"), std::string::npos) << "the content is not stored";
    EXPECT_NE(text.find("object Inner: TzfButton"), std::string::npos) << text;

    // A size that is not a number is skipped; the rest still loads.
    std::string bad = form;
    // Spoils only the number; the rest of the form stays valid, so the box must still be found.
    bad.replace(bad.find("140.5"), 5, "abc");
    TzfLayout again(nullptr);
    TMemoryStream badIn;
    badIn.Write(bad.data(), std::int64_t(bad.size()));
    badIn.SetPosition(0);
    again.LoadFromStream(badIn);
    auto* badBox = dynamic_cast<TzfExpander*>(again.FindComponent(u"Box"));
    ASSERT_NE(badBox, nullptr);
    // No particular height is asked for, only that the unreadable text did not end up as NaN or
    // infinity in the layout.
    EXPECT_TRUE(std::isfinite(badBox->Content()->Height()));
}

// ---------------------------------------------------------------- [SECTION] Busy indicator

// Records each line and ellipse with the colour it is drawn in.
class TColourCanvas : public TRecordingCanvas {
public:
    TColourCanvas() : TRecordingCanvas(100, 100) {}
    struct TMark {
        TzfColor Colour;
        float Opacity;
    };
    std::vector<TMark> Marks;
    // The colour is copied at the moment of drawing, because the same stroke serves the later
    // marks in another colour. The inherited call keeps the ordinary log complete.
    void DrawLine(const TzfPoint& P1, const TzfPoint& P2, float AOpacity) override
    {
        TRecordingCanvas::DrawLine(P1, P2, AOpacity);
        Marks.push_back({Stroke()->GetSolidColor(), AOpacity});
    }
    void FillEllipse(const TzfRect& R, float AOpacity) override
    {
        TRecordingCanvas::FillEllipse(R, AOpacity);
        Marks.push_back({Fill()->GetSolidColor(), AOpacity});
    }
};

// Every mark is drawn in grey, and while enabled also in black with a factor that fades with the
// distance from the current angle. The two colours are sorted apart and checked against the table.
TEST_F(Others, BusyIndicatorHighlightFollowsTheRotation)
{
    auto* indicator = Add<TzfAniIndicator>(10, 10);
    EXPECT_EQ(indicator->StyleObject(), nullptr) << "it paints itself";
    // A value other than 1 shows that the control's own opacity is multiplied into both colours.
    indicator->SetOpacity(0.5f);
    struct TCase {
        TzfAniIndicatorStyle Style;
        float Angle;
        bool Enabled;
        // The dark mark's factor for each spoke or dot; empty: none drawn.
        std::vector<float> Factors;
    };
    // Spokes lead by Trunc(i / 12 x 30) = 0, 2, 5, 7, 10, 12, 15, 17, 20,
    // 22, 25, 27; dots by Trunc(i / 7 x 30) = 0, 4, 8, 12, 17, 21, 25, 30.
    auto f = [](int k) { return 1 - k / 30.0f; };
    // The k of a mark is the whole angle minus its lead, wrapped into 0 to 29. For 45.7 the first
    // spoke has 45 - 0, wrapped to 15, and the eighth has 45 - 17 = 28. The eighth dot leads by a
    // full 30, so at 12 it has the same factor as the first.
    const TCase cases[] = {
        {TzfAniIndicatorStyle::zfAniIndicatorLine, 0, true,
         {f(0), f(28), f(25), f(23), f(20), f(18), f(15), f(13), f(10), f(8), f(5), f(3)}},
        {TzfAniIndicatorStyle::zfAniIndicatorLine, 45.7f, true,
         {f(15), f(13), f(10), f(8), f(5), f(3), f(0), f(28), f(25), f(23), f(20), f(18)}},
        {TzfAniIndicatorStyle::zfAniIndicatorLine, 45, false, {}},
        {TzfAniIndicatorStyle::zfAniIndicatorCircle, 12, true,
         {f(12), f(8), f(4), f(0), f(25), f(21), f(17), f(12)}},
        {TzfAniIndicatorStyle::zfAniIndicatorCircle, 12, false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Angle) + (c.Enabled ? " on" : " off"));
        indicator->SetStyle(c.Style);
        indicator->SetEnabled(c.Enabled);
        indicator->Rotator()->SetRotateAngle(c.Angle);
        // New for each case, so Marks holds a single paint.
        TColourCanvas canvas;
        indicator->SetTempCanvas(&canvas);
        indicator->Paint();
        indicator->SetTempCanvas(nullptr);
        // The expected number of grey marks, which does not depend on whether the indicator is
        // enabled.
        const size_t marks = c.Style == TzfAniIndicatorStyle::zfAniIndicatorLine ? 12 : 8;
        std::vector<float> grey, dark;
        for (const auto& m : canvas.Marks) {
            // Any third colour fails the test instead of being dropped from both lists.
            if (m.Colour == 0xFFBABABAu) grey.push_back(m.Opacity);
            else if (m.Colour == 0xFF000000u) dark.push_back(m.Opacity);
            else ADD_FAILURE() << std::hex << m.Colour;
        }
        EXPECT_EQ(grey, std::vector<float>(marks, 0.5f));
        // The loop below reads Factors by the index of dark, so a difference in length has to stop
        // the test here.
        ASSERT_EQ(dark.size(), c.Factors.size());
        for (size_t i = 0; i < dark.size(); ++i) EXPECT_NEAR(dark[i], c.Factors[i] * 0.5f, 1e-5f) << i;
    }
}

TEST_F(Others, BusyIndicatorGeometryAndItsClock)
{
    auto* indicator = Add<TzfAniIndicator>(10, 10);
    // A width that differs from the height of 50 puts the centre at (40,25), so a mix-up of the
    // two axes would show.
    indicator->SetWidth(80); // r = 25, d = 25 / 3.7, spokes from r - d
    TRecordingCanvas canvas(100, 100);
    indicator->SetTempCanvas(&canvas);
    indicator->Paint();
    indicator->SetTempCanvas(nullptr);
    const auto lines = canvas.Calls("DrawLine");
    ASSERT_EQ(lines.size(), 12u);
    const float r = 25 - 25 / 3.7f;
    // The first spoke points straight right and runs inward: with r about 18.24 it goes from x =
    // 58.24 to x = 49.12 at the height of the centre.
    EXPECT_EQ(lines[0], "DrawLine " + Pt(zfPoint(r + 40, 25)) + " " + Pt(zfPoint(r / 2 + 40, 25)) + " 1");
    EXPECT_FLOAT_EQ(canvas.StrokeThickness(), 25 / 3.7f / 2);

    // The rotation runs while Enabled and stops with it.
    EXPECT_FALSE(indicator->Animation()->Running());
    indicator->SetEnabled(true);
    EXPECT_TRUE(indicator->Animation()->Running());
    Settle(1000);
    // One second is a tenth of a full turn; the tolerance leaves room for where the ticks fall.
    EXPECT_NEAR(indicator->Rotator()->RotateAngle(), 36, 4);
    indicator->SetEnabled(false);
    EXPECT_FALSE(indicator->Animation()->Running());
}

// ---------------------------------------------------------------- [SECTION] Angle button

class AngleButton : public Others {
protected:
    TzfAngleButton* Dial = nullptr;
    int Changes = 0;
    // The inherited set-up has to run first, because the dial is added to the scene it creates.
    void SetUp() override
    {
        Others::SetUp();
        Dial = Add<TzfAngleButton>(100, 100);
        Dial->OnChange = TNotifyEvent([this](TObject*) { ++Changes; });
    }
    // The absolute point at ADegrees from the centre, counter-clockwise on
    // screen from the right.
    TzfPoint At(float ADegrees)
    {
        const double a = ADegrees * 3.14159265358979323846 / 180;
        // The dial's centre is (15,15) and the point lies 10 away from it. The sine is subtracted
        // because y grows downward: 90 degrees gives (15,5), above the centre.
        return Dial->LocalToAbsolute(zfPoint(15 + 10 * float(std::cos(a)), 15 - 10 * float(std::sin(a))));
    }
    void DragTo(float ADegrees)
    {
        Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*Dial));
        Host.SendMouseMove(kHeld, At(ADegrees));
        Host.SendMouseUp(TMouseButton::mbLeft, {}, At(ADegrees));
    }
};

TEST_F(AngleButton, DragStoresTheSnappedSignedAngle)
{
    struct TCase {
        float Frequency;
        float Degrees;
        float Value;
    };
    // A frequency of 10 turns 136 into Round(13.6) = 14 steps, so 140; a frequency of 0 leaves the
    // angle as it is. Angles below the axis stay negative and are not counted on to 360.
    const TCase cases[] = {
        {15, 50, 45},    // Round(50 / 15) = 3
        {15, -50, -45},  // below the axis: negative
        {0, 50, 50},
        {0, -120, -120},
        {10, 136, 140},
        {0, 170, 170},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Degrees);
        Dial->SetFrequency(c.Frequency);
        DragTo(c.Degrees);
        // The angle went through a point in float coordinates and back, so it cannot be compared
        // exactly.
        EXPECT_NEAR(Dial->Value(), c.Value, 1e-3f);
        auto* tick = Dial->FindResource(u"tick")->GetVisual();
        ASSERT_NE(tick, nullptr);
        // The tick turns clockwise by positive angles: -Value follows the
        // pointer.
        const float expected = -c.Value < -180 ? -c.Value + 360 : -c.Value;
        // A value of 140 expects the tick at -140, and -120 expects it at 120.
        EXPECT_NEAR(tick->RotateAngle(), expected < -180 ? expected + 360 : expected, 1e-3f);
    }
}

// The counter is set back between the parts, so each number belongs to one gesture. The parts
// build on each other: the dial stands at 120 after the untracked drag, and the press that follows
// relies on that.
TEST_F(AngleButton, ChangeEventsWithAndWithoutTracking)
{
    // Tracking on: one change during the drag, one more on the release.
    DragTo(50);
    EXPECT_EQ(Changes, 2);
    // Tracking off: only the release reports.
    Changes = 0;
    Dial->SetTracking(false);
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*Dial));
    Host.SendMouseMove(kHeld, At(100));
    Host.SendMouseMove(kHeld, At(120));
    // Two moves have already turned the dial, yet nothing is reported before the release.
    EXPECT_EQ(Changes, 0);
    auto* track = dynamic_cast<TzfText*>(Dial->FindResource(u"tracktext"));
    ASSERT_NE(track, nullptr);
    EXPECT_FLOAT_EQ(track->Opacity(), 1) << "shown to a style while the untracked drag goes on";
    // Only the opacity changes during the drag; the part stays invisible unless a style makes it
    // visible.
    EXPECT_FALSE(track->Visible());
    EXPECT_EQ(track->Text(), u"120\u00B0");
    Host.SendMouseUp(TMouseButton::mbLeft, {}, At(120));
    EXPECT_EQ(Changes, 1);
    EXPECT_FLOAT_EQ(track->Opacity(), 0);
    // A release where the press began changes nothing.
    Changes = 0;
    Host.SendMouseDown(TMouseButton::mbLeft, {}, At(120));
    Host.SendMouseUp(TMouseButton::mbLeft, {}, At(120));
    EXPECT_EQ(Changes, 0);
    // Set from code: reported, and bound controls follow.
    auto* label = Add<TzfValueLabel>(10, 10);
    label->SetBindingSource(Dial);
    Dial->SetValue(-30);
    EXPECT_EQ(Changes, 1);
    // The data is the signed value, the same number the bound label shows as text.
    EXPECT_EQ(Dial->GetData(), Variant(-30.0));
    EXPECT_EQ(label->GetText(), u"-30");
    // Bound data: a packed handler becomes OnChange, a number the value.
    THandlerOwner owner(nullptr);
    // Has to come before the number: from here on the owner's handler receives the change, which
    // is why the last check counts its calls and not Changes. The text "75" is converted on the
    // way in.
    Dial->SetData(owner.Packed());
    Dial->SetData(Variant(u"75"));
    EXPECT_FLOAT_EQ(Dial->Value(), 75);
    EXPECT_EQ(owner.Calls, 1);
}

TEST_F(AngleButton, ShowValueShowsTheRoundedText)
{
    auto* text = dynamic_cast<TzfText*>(Dial->FindResource(u"text"));
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->Visible());
    // Set while the text is still hidden, so showing it later must bring the current value. Only
    // the text is rounded to 45.
    Dial->SetValue(44.6f);
    Dial->SetShowValue(true);
    EXPECT_TRUE(text->Visible());
    // Both visibility and opacity are switched, so a style may rely on either of them.
    EXPECT_FLOAT_EQ(text->Opacity(), 1);
    EXPECT_EQ(text->Text(), u"45\u00B0");
    Dial->SetShowValue(false);
    EXPECT_FALSE(text->Visible());
    EXPECT_FLOAT_EQ(text->Opacity(), 0);
}

// ---------------------------------------------------------------- [SECTION] Image control

class ImageControl : public Others {
protected:
    TUseTestClasses Classes;
    // Takes the place of the real open dialog. AnswerOpen fills in the file name and returns true
    // to accept; without an AnswerOpen the request counts as cancelled. Either way the request is
    // recorded.
    TRecordingDialogService Dialogs;
    TTempFolder Folder;
    TzfImageControl* Control = nullptr;
    int Changes = 0;
    void SetUp() override
    {
        Others::SetUp();
        Control = Add<TzfImageControl>(10, 10);
        Control->OnChange = TNotifyEvent([this](TObject*) { ++Changes; });
    }
    // Writes a valid picture of one colour under the given name, whatever its extension. Files
    // made here therefore differ by name and size only, and a refusal must come from the name. The
    // full path is returned.
    WideString Picture(const char* AName, std::int32_t AWidth, std::int32_t AHeight)
    {
        // Each factor is widened before the multiplication, so the pixel count is not computed in
        // 32 bits.
        const auto bytes = ZrawPicture("png", AWidth, AHeight,
                                       std::vector<TzfColor>(size_t(AWidth) * size_t(AHeight), 0xFF204060u));
        TMemoryStream stream;
        stream.Write(bytes.data(), std::int64_t(bytes.size()));
        const WideString path = Folder.File(Utf8ToWide(AName));
        stream.SaveToFile(path);
        return path;
    }
};

TEST_F(ImageControl, ClickOpensTheDialogForTheCodecsTypes)
{
    ASSERT_NE(Control->ImagePart(), nullptr);
    const WideString file = Picture("p.zraw", 100, 50);
    WideString filter;
    // The filter is copied out while the dialog is being answered, because the dialog is only at
    // hand inside this call.
    Dialogs.AnswerOpen = [&](TOpenDialog& ADialog) {
        filter = ADialog.Filter;
        ADialog.FileName = file;
        return true;
    };
    int clicks = 0;
    Control->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*Control));
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*Control));
    // The control's own reaction to the click does not replace the user's handler: both happen.
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(Dialogs.Requests.size(), 1u);
    EXPECT_EQ(Dialogs.Requests[0].Kind, TRecordingDialogService::TKind::Open);
    EXPECT_EQ(filter, u"*.zraw|*.zraw");
    EXPECT_EQ(Control->Bitmap()->Width(), 100);
    EXPECT_EQ(Control->Bitmap()->Height(), 50);
    EXPECT_EQ(Changes, 1);

    // Cancelled: nothing loads.
    Dialogs.AnswerOpen = nullptr;
    Control->Click();
    // The request was made, but the picture and the change count stay as they were.
    EXPECT_EQ(Dialogs.Requests.size(), 2u);
    EXPECT_EQ(Control->Bitmap()->Width(), 100);
    EXPECT_EQ(Changes, 1);
}

TEST_F(ImageControl, BitmapFitsIntoTheImagePart)
{
    TzfImage* part = Control->ImagePart();
    ASSERT_NE(part, nullptr);
    // The fitted sizes below are worked out for a part of 42 by 42, so another style size has to
    // stop the test here.
    ASSERT_FLOAT_EQ(part->Width(), 42);
    ASSERT_FLOAT_EQ(part->Height(), 42);
    struct TCase {
        std::int32_t W, H, FitW, FitH;
    };
    // The smaller of 42 / W and 42 / H is the scale, and it never exceeds 1. 100 by 50 scales by
    // 0.42 to 42 by 21, and 30 by 300 by 0.14 to 4.2, cut to 4, by 42. 10 by 20 fits already and
    // is not enlarged.
    const TCase cases[] = {{100, 50, 42, 21}, {10, 20, 10, 20}, {84, 84, 42, 42}, {30, 300, 4, 42}, {1, 1, 1, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
        TzfBitmap picture(c.W, c.H);
        picture.Clear(0xFF00FF00u);
        Changes = 0;
        Control->SetBitmap(&picture);
        EXPECT_EQ(Changes, 1);
        EXPECT_EQ(Control->Bitmap()->Width(), c.W) << "the control keeps the full size";
        EXPECT_EQ(part->Bitmap()->Width(), c.FitW);
        EXPECT_EQ(part->Bitmap()->Height(), c.FitH);
        // Samples the middle, which for the 1 by 1 picture is pixel (0,0).
        EXPECT_EQ(part->Bitmap()->GetPixels(c.FitW / 2, c.FitH / 2), 0xFF00FF00u) << "drawn whole";
    }
    // A picture without a style is kept, and shown once the style comes.
    TzfImageControl bare(nullptr);
    TzfBitmap picture(60, 30);
    bare.SetBitmap(&picture);
    EXPECT_EQ(bare.Bitmap()->Width(), 60);
    // The style brings the image part, which must then receive the picture set earlier.
    bare.ApplyResource();
    ASSERT_NE(bare.ImagePart(), nullptr);
    EXPECT_EQ(bare.ImagePart()->Bitmap()->Width(), 60);
}

TEST_F(ImageControl, DragOverAndDropTakeImageFilesAndImages)
{
    // All three hold the same valid picture, so only their extensions can make the difference.
    const WideString good = Picture("ok.zraw", 8, 4);
    const WideString text = Picture("notes.txt", 8, 4);
    const WideString bare = Picture("noext", 8, 4);
    TzfImage image(nullptr);
    TzfBitmap picture(16, 12);
    image.SetBitmap(&picture);
    struct TCase {
        const char* Name;
        TzfDragObject Data;
        bool Accept;
    };
    auto files = [](std::vector<WideString> AFiles) {
        TzfDragObject d;
        d.Files = std::move(AFiles);
        return d;
    };
    TzfDragObject fromImage;
    // The drag object merely points at its source, so image and button have to outlive the cases.
    fromImage.Source = &image;
    TzfDragObject fromButton;
    TzfButton button(nullptr);
    fromButton.Source = &button;
    // With several files the first one decides: the same pair is taken or refused depending on its
    // order. A fitting extension is not enough either, the file must exist.
    const TCase cases[] = {
        {"an image file", files({good, text}), true},
        {"a text file first", files({text, good}), false},
        {"a missing image file", files({Folder.File(u"gone.zraw")}), false},
        {"a name without extension", files({bare}), false},
        {"a dragged image", fromImage, true},
        {"a dragged button", fromButton, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts as the opposite of the expected answer, so the check fails if DragOver leaves it
        // untouched.
        bool accept = !c.Accept;
        Control->DragOver(c.Data, zfPoint(5, 5), accept);
        EXPECT_EQ(accept, c.Accept);
    }
    // Each source has its own width, 16 for the image and 8 for the file, so each drop is seen to
    // replace the picture before it.
    Control->DragDrop(fromImage, zfPoint(5, 5));
    EXPECT_EQ(Control->Bitmap()->Width(), 16);
    Control->DragDrop(files({good}), zfPoint(5, 5));
    EXPECT_EQ(Control->Bitmap()->Width(), 8);
    // Bound data: a file name loads, a packed bitmap is copied.
    Control->SetData(Variant(Folder.File(u"gone.zraw")));
    EXPECT_EQ(Control->Bitmap()->Width(), 8) << "a missing file is not loaded";
    Control->SetData(ObjectToVariant(&picture));
    EXPECT_EQ(Control->Bitmap()->Width(), 16);
    // Hands out the control's own bitmap and not the one passed in, which was only copied from.
    EXPECT_EQ(VariantToObject(Control->GetData()), Control->Bitmap());
}

} // namespace
