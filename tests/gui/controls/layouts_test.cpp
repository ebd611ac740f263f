// layouts_test.cpp - the layouts and scroll boxes under a fake scene host on
// the stepped clock: the grid's cells, the scaled layout's stretch, the
// framework control host's pixels and visibility, and the scroll box with
// a style built here: extent, bars, wheel, dragging with coasting, update
// brackets, where children land and what can be hit.
//
// The scroll bar here is the registered "TzfScrollBar": the controls' own
// when the program has it, else a stand-in registered under that name. The
// box reaches bars only through the registry, by that name and their
// published Value, Max, ViewportSize, SmallChange and OnChange, with Value
// clamped to Min .. Max - ViewportSize.
//
// [SECTION] The stand-in bar
// [SECTION] A scroll box style
// [SECTION] Registration
// [SECTION] Grid
// [SECTION] Scaled layout
// [SECTION] Framework control host
// [SECTION] Scroll box: extent and bars
// [SECTION] Wheel
// [SECTION] Dragging
// [SECTION] Children and updates
// [SECTION] Painting and hits
// [SECTION] Streams
// [SECTION] The default style
// [SECTION] A real window (Windows)

#include "framework/controls.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_effects.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_objects.h"
#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene.h"
#include "gui/core/zf_scene_host.h"
#include "tests/gui/core/fake_scene.h"
#include "tests/gui/core/recording_canvas.h"
#include "tests/gui/core/stepped_clock.h"
#include "tests/gui/core/test_classes.h"
#include "tests/gui/core/test_registry.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "framework/win.h"

#include <windows.h>
#endif

#include <algorithm>
#include <functional>
#include <string>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// ---------------------------------------------------------------- [SECTION] The stand-in bar

class TStandInScrollBar : public TzfControl {
public:
    using TzfControl::TzfControl;
    TNotifyEvent OnChange;
    int Changes = 0;

    float Value() const { return FValue; }
    void SetValue(float AValue)
    {
        float v = std::max(std::min(AValue, FMax - FViewportSize), FMin);
        if (v == FValue) return;
        FValue = v;
        ++Changes;
        OnChange(this);
    }
    float Min() const { return FMin; }
    void SetMin(float AValue) { FMin = AValue; }
    float Max() const { return FMax; }
    void SetMax(float AValue)
    {
        FMax = AValue;
        if (FMax - FViewportSize < FValue) SetValue(FMax - FViewportSize);
    }
    float ViewportSize() const { return FViewportSize; }
    void SetViewportSize(float AValue)
    {
        FViewportSize = std::min(AValue, FMax - FMin);
        if (FMax - FViewportSize < FValue) SetValue(FMax - FViewportSize);
    }
    float SmallChange() const { return FSmallChange; }
    void SetSmallChange(float AValue) { FSmallChange = AValue; }

private:
    float FValue = 0, FMin = 0, FMax = 100, FViewportSize = 0, FSmallChange = 1;
};

void EnsureClasses()
{
    static TUseTestClasses classes;
    EnsureRegisteredOnce([](TClassRegistry& r) {
        RegisterZfAni(r);
        RegisterZfShapes(r);
        RegisterZfEffects(r);
        RegisterZfLayouts(r);
        RegisterZfSceneHost(r);
        RegisterZfControls(r);
        // The controls' own scroll bar when the program has one.
        if (r.FindClass(u"TzfScrollBar")) return;
        using S = TStandInScrollBar;
        auto bar = r.AddClass<S, TzfControl>(u"TzfScrollBar", u"Controls");
        bar.Property(u"Min", &S::Min, &S::SetMin);
        bar.Property(u"Max", &S::Max, &S::SetMax);
        bar.Property(u"Value", &S::Value, &S::SetValue);
        bar.Property(u"ViewportSize", &S::ViewportSize, &S::SetViewportSize);
        bar.Property(u"SmallChange", &S::SmallChange, &S::SetSmallChange);
        bar.Event(u"OnChange", &S::OnChange);
    });
}

// ---------------------------------------------------------------- [SECTION] A scroll box style

// A bar of the registered bar class: the stand-in, or the controls' own.
TzfVisualObject* NewBar()
{
    return dynamic_cast<TzfVisualObject*>(ClassRegistry().FindClass(u"TzfScrollBar")->Create(nullptr));
}

// The shape of the default style's entry: a layout root holding a
// "background" (vaContents) with the viewport "content" (vaClient), the
// bars on the right and the bottom, and the small bars hidden.
std::unique_ptr<TzfBackground> MakeStyles()
{
    auto root = std::make_unique<TzfBackground>(nullptr);
    for (const char16_t* name : {u"scrollboxstyle", u"framedscrollboxstyle"}) {
        auto* style = new TzfLayout(nullptr);
        style->SetResourceName(name);
        style->SetParent(root.get());
        auto* background = new TzfLayout(nullptr);
        background->SetResourceName(u"background");
        background->SetAlign(TzfAlign::vaContents);
        background->SetParent(style);
        const auto add = [&](TzfVisualObject* AObject, const char16_t* AName, TzfAlign AAlign, float W, float H) {
            AObject->SetResourceName(AName);
            AObject->SetBounds(0, 0, W, H);
            AObject->SetAlign(AAlign);
            AObject->SetParent(background);
            return AObject;
        };
        add(NewBar(), u"vscrollbar", TzfAlign::vaRight, 18, 50);
        add(NewBar(), u"hscrollbar", TzfAlign::vaBottom, 50, 18);
        add(NewBar(), u"vsmallscrollbar", TzfAlign::vaRight, 8, 50)->SetVisible(false);
        add(NewBar(), u"hsmallscrollbar", TzfAlign::vaBottom, 50, 8)->SetVisible(false);
        add(new TzfLayout(nullptr), u"content", TzfAlign::vaClient, 50, 50);
    }
    // A style without any of the parts.
    auto* plain = new TzfRectangle(nullptr);
    plain->SetResourceName(u"plainstyle");
    plain->SetParent(root.get());
    return root;
}

class LayoutsTest : public TSteppedClockTest {
protected:
    void SetUp() override
    {
        StartClock();
        EnsureClasses();
        TMemoryStream out;
        MakeStyles()->SaveToBinStream(out);
        FStyleBytes = out.Bytes();
        FreeDefaultStyles();
        SetZfDefaultStyleSource([this](TMemoryStream& AStream) {
            AStream.WriteBuffer(FStyleBytes.data(), static_cast<std::int64_t>(FStyleBytes.size()));
            return true;
        });
        Host = std::make_unique<TFakeSceneHost>(400, 400);
    }
    void TearDown() override
    {
        Host.reset();
        FreeDefaultStyles();
        SetZfDefaultStyleSource(nullptr);
        StopClock();
    }

    // A box of 200 x 100 at the origin with its style applied and, inside,
    // a child of AChildW x AChildH at (0, 0).
    template <class B = TzfScrollBox>
    B* MakeBox(float AChildW, float AChildH, TzfVisualObject** AChild = nullptr)
    {
        auto* box = new B(Host.get());
        box->SetBounds(0, 0, 200, 100);
        Host->AddObject(box);
        box->ApplyResource();
        auto* child = new TzfRectangle(Host.get());
        child->SetBounds(0, 0, AChildW, AChildH);
        child->SetParent(box);
        box->Realign();
        if (AChild) *AChild = child;
        return box;
    }
    static float Value(TzfVisualObject* ABar) { return TzfScrollBox::BarValue(ABar); }

    std::unique_ptr<TFakeSceneHost> Host;

private:
    std::vector<std::uint8_t> FStyleBytes;
};

// ---------------------------------------------------------------- [SECTION] Registration

TEST_F(LayoutsTest, ClassesRegisterUnderTheirCategoriesWithTheirDefaults)
{
    struct Row {
        const char16_t* Name;
        const char16_t* Category;
    };
    for (const Row& r : std::vector<Row>{{u"TzfLayout", u"Layout"},
                                         {u"TzfScaledLayout", u"Layout"},
                                         {u"TzfGridLayout", u"Layout"},
                                         {u"TzfSplitLayout", u"Layout"},
                                         {u"TzfNonZFLayout", u"Layout"},
                                         {u"TzfScrollBox", u"Controls"},
                                         {u"TzfVertScrollBox", u"Controls"},
                                         {u"TzfFramedScrollBox", u"Controls"},
                                         {u"TzfFramedVertScrollBox", u"Controls"}}) {
        const TClassInfo* c = ClassRegistry().FindClass(r.Name);
        ASSERT_NE(c, nullptr) << WideToUtf8(r.Name);
        EXPECT_EQ(c->Category(), WideString(r.Category)) << WideToUtf8(r.Name);
    }
    // Layouts take no mouse, and say so in streams.
    TzfLayout layout(nullptr);
    TzfSplitLayout split(nullptr);
    EXPECT_FALSE(layout.HitTest());
    EXPECT_FALSE(split.HitTest());
    EXPECT_FALSE(ClassRegistry().FindClass(u"TzfLayout")->FindProperty(u"HitTest")->IsStored(layout));
    // The styles by name: the vertical boxes name theirs, the framed box
    // finds "framedscrollboxstyle" by its class name.
    EXPECT_EQ(TzfVertScrollBox(nullptr).Resource(), u"scrollboxstyle");
    EXPECT_EQ(TzfFramedVertScrollBox(nullptr).Resource(), u"framedscrollboxstyle");
    EXPECT_EQ(TzfControl::StyleNameOfClass(ClassRegistry().FindClass(u"TzfFramedScrollBox")),
              u"FramedScrollBoxstyle");
}

// ---------------------------------------------------------------- [SECTION] Grid

TEST_F(LayoutsTest, GridPlacesChildrenInCellsAndWraps)
{
    struct Row {
        TzfOrientation Orientation;
        float Width, Height, Margin, Item, ChildPadding;
        int Children;
        std::vector<TzfPoint> Expected; // top-left of each child
        float ExpectedSize;
    };
    using O = TzfOrientation;
    const std::vector<Row> rows = {
        // Three to a row at 200 wide, the fourth on the next row.
        {O::zfHorizontal, 200, 200, 0, 64, 0, 4, {{0, 0}, {64, 0}, {128, 0}, {0, 64}}, 64},
        // Margins shrink the room: two to a row, starting inside them.
        {O::zfHorizontal, 200, 200, 10, 64, 0, 3, {{10, 10}, {74, 10}, {10, 74}}, 64},
        // Column by column: two to a column at 150 high.
        {O::zfVertical, 200, 150, 0, 64, 0, 3, {{0, 0}, {0, 64}, {64, 0}}, 64},
        // A child's padding insets it inside its cell.
        {O::zfHorizontal, 200, 200, 0, 64, 4, 2, {{4, 4}, {68, 4}}, 56},
        // A layout narrower than a cell overflows, one cell to a row.
        {O::zfHorizontal, 50, 200, 0, 64, 0, 2, {{0, 0}, {0, 64}}, 64},
    };
    for (const Row& r : rows) {
        TzfGridLayout grid(nullptr);
        grid.SetBounds(0, 0, r.Width, r.Height);
        grid.Margins()->SetRect(zfRect(r.Margin, r.Margin, r.Margin, r.Margin));
        grid.SetOrientation(r.Orientation);
        std::vector<TzfVisualObject*> children;
        for (int i = 0; i < r.Children; ++i) {
            auto* c = new TzfVisualObject(&grid);
            c->Padding()->SetRect(zfRect(r.ChildPadding, r.ChildPadding, r.ChildPadding, r.ChildPadding));
            c->SetVisible(i != 1); // hidden children take their cell too
            c->SetParent(&grid);
            children.push_back(c);
        }
        grid.SetItemWidth(r.Item + 1);
        grid.SetItemWidth(r.Item);
        for (int i = 0; i < r.Children; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(children[i]->Position()->X(), r.Expected[i].x);
            EXPECT_FLOAT_EQ(children[i]->Position()->Y(), r.Expected[i].y);
            EXPECT_FLOAT_EQ(children[i]->Width(), r.ExpectedSize);
            EXPECT_FLOAT_EQ(children[i]->Height(), r.ExpectedSize);
        }
        EXPECT_FLOAT_EQ(grid.Width(), r.Width); // its own size stays
    }
}

// ---------------------------------------------------------------- [SECTION] Scaled layout

TEST_F(LayoutsTest, ScaledLayoutStretchesItsChildrenAtRunTimeOnly)
{
    auto* scaled = new TzfScaledLayout(Host.get());
    scaled->SetBounds(0, 0, 100, 100);
    scaled->SetOriginalWidth(100);
    scaled->SetOriginalHeight(100);
    Host->AddObject(scaled);
    auto* child = new TzfVisualObject(Host.get());
    child->SetBounds(10, 20, 30, 40);
    child->SetParent(scaled);
    scaled->SetWidth(200);
    scaled->SetHeight(50);
    EXPECT_FLOAT_EQ(scaled->OriginalWidth(), 100);
    const TzfRect r = child->GetAbsoluteRect();
    EXPECT_FLOAT_EQ(r.left, 20);
    EXPECT_FLOAT_EQ(r.top, 10);
    EXPECT_FLOAT_EQ(r.right, 80);
    EXPECT_FLOAT_EQ(r.bottom, 30);

    // Original sizes below 1 become 1: no division by zero.
    scaled->SetOriginalWidth(0);
    scaled->SetOriginalHeight(-5);
    EXPECT_FLOAT_EQ(scaled->OriginalWidth(), 1);
    EXPECT_FLOAT_EQ(scaled->OriginalHeight(), 1);
    EXPECT_TRUE(std::isfinite(scaled->GetChildrenMatrix().m11));

    // In design mode the original size follows: the scale there stays 1.
    Host->DesignTime = true;
    scaled->SetWidth(300);
    EXPECT_FLOAT_EQ(scaled->OriginalWidth(), 300);
    const TzfMatrix m = scaled->GetChildrenMatrix();
    EXPECT_FLOAT_EQ(m.m11, 1);
    EXPECT_FLOAT_EQ(m.m22, 1);
}

// ---------------------------------------------------------------- [SECTION] Framework control host

TEST_F(LayoutsTest, NonZFLayoutKeepsItsControlOnWholePixelsAndVisibleWithItsParents)
{
    auto* outer = new TzfLayout(Host.get());
    outer->SetBounds(0.5f, 0.25f, 300, 300);
    Host->AddObject(outer);
    auto* layout = new TzfNonZFLayout(Host.get());
    layout->SetBounds(10, 20, 100, 50);
    layout->SetParent(outer);
    auto control = std::make_unique<TControl>(nullptr);
    layout->SetControl(control.get());
    // Absolute (10.5, 20.25) to (110.5, 70.25): halves go to the even pixel.
    EXPECT_EQ(control->Left(), 10);
    EXPECT_EQ(control->Top(), 20);
    EXPECT_EQ(control->Width(), 100);
    EXPECT_EQ(control->Height(), 50);
    EXPECT_FALSE(layout->VisibleTimer()->Enabled());

    // Hidden with an ancestor: the check hides the control and stops the
    // timer; shown again, the control follows and the timer watches.
    outer->SetVisible(false);
    EXPECT_FALSE(layout->CheckParentVisible());
    EXPECT_FALSE(control->Visible());
    EXPECT_FALSE(layout->VisibleTimer()->Enabled());
    outer->SetVisible(true);
    layout->CheckParentVisible();
    EXPECT_TRUE(control->Visible());
    EXPECT_TRUE(layout->VisibleTimer()->Enabled());
    EXPECT_EQ(layout->VisibleTimer()->Interval(), 100);
    // The timer's tick is the same check.
    outer->SetVisible(false);
    layout->DoVisibleTimer(nullptr);
    EXPECT_FALSE(control->Visible());

    // A freed control leaves no dangling link.
    control.reset();
    EXPECT_EQ(layout->NonZFControl(), nullptr);
    EXPECT_TRUE(layout->CheckParentVisible() == false);
}

// ---------------------------------------------------------------- [SECTION] Scroll box: extent and bars

TEST_F(LayoutsTest, ContentThatFitsHidesBothBarsAndSitsOnTheViewport)
{
    TzfScrollBox* box = MakeBox(50, 50);
    ASSERT_NE(box->ContentLayout(), nullptr);
    ASSERT_NE(box->VScrollBar(), nullptr);
    ASSERT_NE(box->HScrollBar(), nullptr);
    EXPECT_FALSE(box->VScrollBar()->Enabled());
    EXPECT_FALSE(box->VScrollBar()->Visible());
    EXPECT_FALSE(box->HScrollBar()->Visible());
    EXPECT_FLOAT_EQ(box->Content()->Position()->X(), box->ContentLayout()->Position()->X());
    EXPECT_FLOAT_EQ(box->Content()->Position()->Y(), box->ContentLayout()->Position()->Y());
    // The viewport took the whole box once the bars were gone.
    EXPECT_FLOAT_EQ(box->ContentLayout()->Width(), 200);
    EXPECT_FLOAT_EQ(box->ContentLayout()->Height(), 100);
    // The small bars stay hidden.
    EXPECT_FALSE(box->FindResource(u"vsmallscrollbar")->GetVisual()->Visible());
}

TEST_F(LayoutsTest, TallContentShowsTheVerticalBarSizedToTheExtent)
{
    TzfScrollBox* box = MakeBox(100, 500);
    TzfVisualObject* v = box->VScrollBar();
    EXPECT_TRUE(v->Visible());
    EXPECT_FALSE(box->HScrollBar()->Visible());
    EXPECT_FLOAT_EQ(box->ContentLayout()->Width(), 200 - 18);
    EXPECT_FLOAT_EQ(TzfScrollBox::BarValue(v, u"Max"), 500);
    EXPECT_FLOAT_EQ(TzfScrollBox::BarValue(v, u"ViewportSize"), 100);
    EXPECT_FLOAT_EQ(TzfScrollBox::BarValue(v, u"SmallChange"), 20);
    EXPECT_FLOAT_EQ(box->Content()->Height(), 500);

    // The bar's value moves the content the other way and is remembered.
    TzfScrollBox::SetBarValue(v, 150);
    EXPECT_FLOAT_EQ(box->Content()->Position()->Y(), -150);
    EXPECT_FLOAT_EQ(box->ScrollPos().y, 150);
    box->Realign();
    EXPECT_FLOAT_EQ(Value(v), 150);
    EXPECT_FLOAT_EQ(box->Content()->Position()->Y(), -150);

    // ScrollTo moves the content, Centre the middle of the range.
    box->ScrollTo(0, 50);
    EXPECT_FLOAT_EQ(Value(v), 100);
    box->Centre();
    EXPECT_FLOAT_EQ(Value(v), 200);

    // The clip window follows the value; what is scrolled away cannot be hit.
    const TzfRect clip = box->Content()->GetClipRect();
    EXPECT_FLOAT_EQ(clip.top, 200);
    EXPECT_FLOAT_EQ(clip.bottom, 300);
    box->Content()->SetHitTest(false);
    EXPECT_EQ(box->Content()->ObjectByPoint(50, 150), nullptr); // below the box
}

TEST_F(LayoutsTest, WideContentShowsBothBarsWithoutOverlapInTheCorner)
{
    TzfScrollBox* box = MakeBox(500, 500);
    EXPECT_TRUE(box->VScrollBar()->Visible());
    EXPECT_TRUE(box->HScrollBar()->Visible());
    EXPECT_FLOAT_EQ(box->HScrollBar()->Padding()->Right(), 18);
    EXPECT_FLOAT_EQ(TzfScrollBox::BarValue(box->HScrollBar(), u"ViewportSize"), 200 - 18);
    TzfScrollBox::SetBarValue(box->HScrollBar(), 40);
    EXPECT_FLOAT_EQ(box->Content()->Position()->X(), -40);
    EXPECT_FLOAT_EQ(box->ScrollPos().x, 40);
}

TEST_F(LayoutsTest, VertScrollBoxNeverScrollsContentAlignedToItsWidth)
{
    TzfVisualObject* child = nullptr;
    auto* box = MakeBox<TzfVertScrollBox>(100, 30, &child);
    child->SetAlign(TzfAlign::vaTop);
    for (int i = 0; i < 9; ++i) {
        auto* row = new TzfRectangle(Host.get());
        row->SetBounds(0, 0, 600, 30);
        row->SetAlign(TzfAlign::vaTop);
        row->SetParent(box);
    }
    box->Realign();
    EXPECT_TRUE(box->VScrollBar()->Visible());
    EXPECT_FALSE(box->HScrollBar()->Visible());
    EXPECT_FLOAT_EQ(box->Content()->Width(), box->ContentLayout()->Width());
}

// A child's size change alone reaches the box through its content.
TEST_F(LayoutsTest, AChildGrowingRealignsTheBox)
{
    TzfVisualObject* child = nullptr;
    TzfScrollBox* box = MakeBox(50, 50, &child);
    EXPECT_FALSE(box->VScrollBar()->Visible());
    child->SetHeight(400);
    EXPECT_TRUE(box->VScrollBar()->Visible());
    EXPECT_FLOAT_EQ(TzfScrollBox::BarValue(box->VScrollBar(), u"Max"), 400);
}

TEST_F(LayoutsTest, ShowScrollBarsOffMakesBarsTransparentButTheWheelStillScrolls)
{
    TzfScrollBox* box = MakeBox(100, 500);
    box->SetAnimated(false);
    box->SetShowScrollBars(false);
    TzfVisualObject* v = box->VScrollBar();
    EXPECT_TRUE(v->Visible());
    EXPECT_FLOAT_EQ(v->Opacity(), 0);
    EXPECT_EQ(v->Align(), TzfAlign::vaNone);
    EXPECT_FLOAT_EQ(v->Position()->Y(), 300); // out of the box
    bool handled = false;
    box->MouseWheel({}, -120, handled);
    EXPECT_TRUE(handled);
    EXPECT_FLOAT_EQ(Value(v), 60);
    box->SetShowScrollBars(true);
    EXPECT_FLOAT_EQ(v->Opacity(), 1);
    EXPECT_EQ(v->Align(), TzfAlign::vaRight);
}

TEST_F(LayoutsTest, SmallScrollBarsReplaceTheNormalOnes)
{
    TzfScrollBox* box = MakeBox(100, 500);
    box->SetUseSmallScrollBars(true);
    EXPECT_EQ(box->VScrollBar(), box->FindResource(u"vsmallscrollbar"));
    EXPECT_FALSE(box->FindResource(u"vscrollbar")->GetVisual()->Visible());
    EXPECT_TRUE(box->VScrollBar()->Visible());
    box->SetUseSmallScrollBars(false);
    EXPECT_EQ(box->VScrollBar(), box->FindResource(u"vscrollbar"));
}

// ---------------------------------------------------------------- [SECTION] Wheel

TEST_F(LayoutsTest, WheelStepsThreeSmallChangesPerNotch)
{
    struct Row {
        bool Disabled;
        int Delta;
        float Start, Expected;
        bool Handled;
    };
    const std::vector<Row> rows = {
        {false, -120, 0, 60, true},    // one notch down: three fifths of the viewport
        {false, 120, 100, 40, true},   // up, towards the start
        {false, 240, 100, 0, true},    // two notches, clamped at Min
        {false, -600, 350, 400, true}, // clamped at Max - ViewportSize
        {true, -120, 0, 0, false},     // wheel switched off: nothing moves, not handled
    };
    TzfScrollBox* box = MakeBox(100, 500);
    box->SetAnimated(false);
    for (const Row& r : rows) {
        box->SetDisableMouseWheel(r.Disabled);
        TzfScrollBox::SetBarValue(box->VScrollBar(), r.Start);
        bool handled = false;
        box->MouseWheel({}, r.Delta, handled);
        EXPECT_FLOAT_EQ(Value(box->VScrollBar()), r.Expected) << r.Delta;
        EXPECT_EQ(handled, r.Handled);
    }
    // Without a vertical bar the wheel scrolls horizontally.
    TzfScrollBox* wide = MakeBox(1000, 50);
    wide->SetAnimated(false);
    bool handled = false;
    wide->MouseWheel({}, -120, handled);
    EXPECT_TRUE(handled);
    EXPECT_FLOAT_EQ(Value(wide->HScrollBar()), 3 * 40);
}

TEST_F(LayoutsTest, AnimatedWheelGlidesToItsTargetInSevenTenthsOfASecond)
{
    TzfScrollBox* box = MakeBox(100, 500);
    bool handled = false;
    box->MouseWheel({}, -120, handled);
    ASSERT_NE(box->VScrollAni(), nullptr);
    EXPECT_EQ(box->VScrollAni()->Parent(), box->VScrollBar());
    EXPECT_TRUE(box->VScrollAni()->Running());
    Step(350);
    const float half = Value(box->VScrollBar());
    EXPECT_GT(half, 0);
    EXPECT_LT(half, 60);
    EXPECT_FLOAT_EQ(box->Content()->Position()->Y(), -half); // each step through the handler
    // A second notch while gliding adds its way to the glide's target:
    // quick notches lose nothing.
    handled = false;
    box->MouseWheel({}, -120, handled);
    Step(800);
    EXPECT_FALSE(box->VScrollAni()->Running());
    EXPECT_FLOAT_EQ(Value(box->VScrollBar()), 120);
    // Notches past the end stop there: one back turns at once.
    for (int i = 0; i < 20; ++i) {
        handled = false;
        box->MouseWheel({}, -120, handled);
    }
    handled = false;
    box->MouseWheel({}, 120, handled);
    Step(800);
    EXPECT_FLOAT_EQ(Value(box->VScrollBar()), 400 - 60) << "Max less the viewport, one notch back";
}

// ---------------------------------------------------------------- [SECTION] Dragging

TEST_F(LayoutsTest, DraggingMovesTheContentAndCoastsOnSevenTimesTheLastMove)
{
    TzfScrollBox* box = MakeBox(100, 1000);
    TzfScrollBox::SetBarValue(box->VScrollBar(), 300);
    // Without MouseTracking a drag does nothing.
    box->MouseDown(TMouseButton::mbLeft, {}, 50, 50);
    box->MouseMove({}, 50, 40, 0, -10);
    box->MouseUp(TMouseButton::mbLeft, {}, 50, 40);
    EXPECT_FLOAT_EQ(Value(box->VScrollBar()), 300);

    box->SetMouseTracking(true);
    box->MouseDown(TMouseButton::mbLeft, {}, 50, 50);
    box->MouseMove({}, 50, 30, 0, -20); // up by 20: the content follows
    EXPECT_FLOAT_EQ(Value(box->VScrollBar()), 320);
    box->MouseMove({}, 50, 40, 0, 10); // last move: 10 down
    EXPECT_FLOAT_EQ(Value(box->VScrollBar()), 310);
    box->MouseUp(TMouseButton::mbLeft, {}, 50, 40);
    ASSERT_NE(box->VScrollAni(), nullptr);
    EXPECT_FLOAT_EQ(box->VScrollAni()->StopValue(), 310 - 70);
    Step(400);
    EXPECT_TRUE(box->VScrollAni()->Running());
    // A press stops the coasting where it is.
    box->MouseDown(TMouseButton::mbLeft, {}, 50, 50);
    EXPECT_FALSE(box->VScrollAni()->Running());
    const float stopped = Value(box->VScrollBar());
    EXPECT_GT(stopped, 240);
    EXPECT_LT(stopped, 310);
    box->MouseUp(TMouseButton::mbLeft, {}, 50, 50); // no movement: no coasting
    Step(800);
    EXPECT_FLOAT_EQ(Value(box->VScrollBar()), stopped);
}

TEST_F(LayoutsTest, CoastingIsClampedByTheBar)
{
    TzfScrollBox* box = MakeBox(100, 500);
    box->SetMouseTracking(true);
    box->MouseDown(TMouseButton::mbLeft, {}, 50, 50);
    box->MouseMove({}, 50, 10, 0, -40); // value 40, velocity -40
    box->MouseUp(TMouseButton::mbLeft, {}, 50, 10);
    Step(1000);
    EXPECT_FLOAT_EQ(Value(box->VScrollBar()), 320); // 40 + 280, within 0 .. 400
    box->MouseDown(TMouseButton::mbLeft, {}, 50, 10);
    box->MouseMove({}, 50, 90, 0, 80);
    box->MouseUp(TMouseButton::mbLeft, {}, 50, 90);
    Step(1000);
    EXPECT_FLOAT_EQ(Value(box->VScrollBar()), 0);
}

// ---------------------------------------------------------------- [SECTION] Children and updates

TEST_F(LayoutsTest, ChildrenLandInTheContentAndEffectsAndAnimationsStayOnTheBox)
{
    TzfVisualObject* child = nullptr;
    TzfScrollBox* box = MakeBox(10, 10, &child);
    EXPECT_EQ(child->Parent(), box->Content());
    auto* effect = new TzfShadowEffect(Host.get());
    effect->SetParent(box);
    EXPECT_EQ(effect->Parent(), box);
    auto* ani = new TzfFloatAnimation(Host.get());
    ani->SetParent(box);
    EXPECT_EQ(ani->Parent(), box);
    // The content is not streamed, locked, and takes no mouse.
    EXPECT_FALSE(box->Content()->Stored());
    EXPECT_TRUE(box->Content()->Locked());
    EXPECT_FALSE(box->Content()->HitTest());
    EXPECT_TRUE(box->Content()->ClipChildren());
}

TEST_F(LayoutsTest, UpdateBracketsDeferRealignmentToTheLastEnd)
{
    TzfVisualObject* child = nullptr;
    TzfScrollBox* box = MakeBox(50, 50, &child);
    auto* scaled = new TzfScaledLayout(Host.get());
    scaled->SetParent(box);
    box->BeginUpdate();
    box->BeginUpdate();
    child->SetHeight(400);
    EXPECT_FALSE(box->VScrollBar()->Visible());
    box->EndUpdate();
    EXPECT_FALSE(box->VScrollBar()->Visible());
    EXPECT_EQ(box->UpdateCount(), 1);
    box->EndUpdate();
    EXPECT_TRUE(box->VScrollBar()->Visible());
    EXPECT_FALSE(box->AlignDisabled());

    // An unmatched EndUpdate leaves the count alone: the next bracket holds.
    box->EndUpdate();
    EXPECT_EQ(box->UpdateCount(), 0);
    box->BeginUpdate();
    EXPECT_TRUE(box->AlignDisabled());
    child->SetHeight(50);
    EXPECT_TRUE(box->VScrollBar()->Visible());
    box->EndUpdate();
    EXPECT_FALSE(box->VScrollBar()->Visible());
}

TEST_F(LayoutsTest, FreeStyleDropsEveryLinkAndAnotherStyleBindsAnew)
{
    TzfScrollBox* box = MakeBox(100, 500);
    bool handled = false;
    box->MouseWheel({}, -120, handled);
    Step(1000);
    const float pos = box->ScrollPos().y;
    EXPECT_FLOAT_EQ(pos, 60);
    box->SetResource(u"framedscrollboxstyle");
    ASSERT_NE(box->VScrollBar(), nullptr);
    EXPECT_EQ(box->VScrollAni(), nullptr);
    // The remembered position survives the change of style.
    EXPECT_FLOAT_EQ(Value(box->VScrollBar()), pos);
    // A style without the parts: no links, and the operations do nothing.
    box->SetResource(u"nosuchstyle");
    EXPECT_NE(box->VScrollBar(), nullptr); // nothing found keeps the old style
    box->SetResource(u"plainstyle");
    EXPECT_EQ(box->VScrollBar(), nullptr);
    EXPECT_EQ(box->HScrollBar(), nullptr);
    EXPECT_EQ(box->ContentLayout(), nullptr);
    box->ScrollTo(10, 10);
    box->Centre();
    handled = false;
    box->MouseWheel({}, -120, handled);
    EXPECT_FALSE(handled);
    box->Realign();
    EXPECT_FLOAT_EQ(box->ScrollPos().y, pos);
}

// ---------------------------------------------------------------- [SECTION] Painting and hits

// Records what the box is asked to draw into its content.
// Not registered: the box's own machinery must not depend on that.
class TPaintingBox : public TzfScrollBox {
public:
    explicit TPaintingBox(TComponent* AOwner) : TzfScrollBox(AOwner) { SetResource(u"scrollboxstyle"); }
    std::vector<TzfRect> Painted;
    std::vector<std::string> LogAtPaint;
    void ContentPaint(TzfCanvas& ACanvas, const TzfRect& ARect) override
    {
        Painted.push_back(ARect);
        LogAtPaint = static_cast<TRecordingCanvas&>(ACanvas).Log;
    }
};

TEST_F(LayoutsTest, ContentPaintDrawsClippedToTheVisibleWindow)
{
    auto* box = MakeBox<TPaintingBox>(100, 500);
    TzfScrollBox::SetBarValue(box->VScrollBar(), 150);
    Host->Recorder().Log.clear();
    box->Content()->Paint();
    ASSERT_EQ(box->Painted.size(), 1u);
    EXPECT_EQ(box->Painted[0], zfRect(0, 0, 182, 500)); // the content's local rectangle
    // The clip is the viewport in the content's coordinates: 150 down.
    const auto& log = box->LogAtPaint;
    EXPECT_NE(std::find(log.begin(), log.end(), "IntersectClipRect (0,150,182,250)"), log.end());
    // Without a bound viewport there is nothing to draw into.
    box->SetResource(u"plainstyle");
    box->Content()->Paint();
    EXPECT_EQ(box->Painted.size(), 1u);
}

TEST_F(LayoutsTest, ScrolledAwayChildrenCannotBeHit)
{
    TzfVisualObject* top = nullptr;
    TzfScrollBox* box = MakeBox(100, 60, &top);
    auto* below = new TzfRectangle(Host.get());
    below->SetBounds(0, 120, 100, 380);
    below->SetParent(box);
    box->Realign();
    EXPECT_EQ(Host->ObjectAt(zfPoint(50, 30)), top);
    // Below the box the content still extends, but nothing there is shown.
    EXPECT_NE(Host->ObjectAt(zfPoint(50, 130)), below);
    // Scrolled into view, it is hit where it now shows.
    TzfScrollBox::SetBarValue(box->VScrollBar(), 100);
    EXPECT_EQ(Host->ObjectAt(zfPoint(50, 30)), below);
    // The edge of the visible window counts as inside.
    EXPECT_EQ(box->Content()->ObjectByPoint(50, 100), below);
}

TEST_F(LayoutsTest, LayoutsDrawOnlyTheirDesignFrame)
{
    auto* layout = new TzfLayout(Host.get());
    layout->SetBounds(0, 0, 40, 30);
    Host->AddObject(layout);
    auto* scaled = new TzfScaledLayout(Host.get());
    scaled->SetBounds(0, 0, 40, 30);
    Host->AddObject(scaled);
    for (const bool design : {false, true}) {
        Host->DesignTime = design;
        for (TzfVisualObject* o : {static_cast<TzfVisualObject*>(layout), static_cast<TzfVisualObject*>(scaled)}) {
            Host->Recorder().Log.clear();
            o->Paint();
            EXPECT_EQ(Host->Recorder().Calls("DrawRect").size(), design ? 1u : 0u);
            if (design) {
                EXPECT_EQ(Host->Recorder().Calls("DrawRect")[0].rfind("DrawRect (0.500,0.500,39.500,29.500)", 0), 0u)
                    << Host->Recorder().Calls("DrawRect")[0];
            }
            EXPECT_TRUE(Host->Recorder().Calls("Fill").empty());
        }
    }
}

// ---------------------------------------------------------------- [SECTION] Streams

// The content is the box's inner part: streams show the children under the
// box, never the content or the style, and read them back into the content.
TEST_F(LayoutsTest, AStreamedBoxKeepsItsChildrenAndNotItsContent)
{
    TzfVisualObject* child = nullptr;
    TzfScrollBox* box = MakeBox(100, 500, &child);
    child->SetResourceName(u"row");
    box->SetMouseTracking(true);
    TzfScrollBox::SetBarValue(box->VScrollBar(), 120);
    const std::string text = ToText(*box);
    EXPECT_EQ(text.find("TzfScrollContent"), std::string::npos) << text;
    EXPECT_EQ(text.find("vscrollbar"), std::string::npos) << text;
    EXPECT_NE(text.find("MouseTracking = True"), std::string::npos) << text;
    EXPECT_NE(text.find("TzfRectangle"), std::string::npos) << text;

    std::unique_ptr<TzfObject> copy(box->Clone(nullptr));
    auto* read = dynamic_cast<TzfScrollBox*>(copy.get());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->MouseTracking());
    ASSERT_EQ(read->Content()->GetChildrenCount(), 1);
    EXPECT_EQ(read->Content()->GetChild(0)->ResourceName(), u"row");
    EXPECT_FLOAT_EQ(read->ScrollPos().y, 0); // the position is not streamed
}

// ---------------------------------------------------------------- [SECTION] The default style

// The entries the build converted: each scroll box finds its entry and the
// parts it binds there, and lays a tall content out under the viewport.
TEST_F(LayoutsTest, DefaultStyleEntriesHoldTheScrollBoxParts)
{
    FreeDefaultStyles();
#ifndef _WIN32
    SetZfDefaultStyleSource([](TMemoryStream& AStream) {
        AStream.LoadFromFile(Utf8ToWide(DBINST_DEFAULT_STYLE_BIN));
        return true;
    });
#else
    SetZfDefaultStyleSource(nullptr);
#endif
    struct Row {
        const char16_t* Entry;
        std::function<TzfScrollBox*()> Make;
    };
    const std::vector<Row> rows = {
        {u"scrollboxstyle", [this] { return new TzfVertScrollBox(Host.get()); }},
        {u"framedscrollboxstyle", [this] { return new TzfFramedScrollBox(Host.get()); }},
        {u"framedscrollboxstyle", [this] { return new TzfFramedVertScrollBox(Host.get()); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(WideToUtf8(r.Entry));
        TzfObject* entry = LoadDefaultStyles()->FindResource(r.Entry);
        ASSERT_NE(entry, nullptr);
        TzfScrollBox* box = r.Make();
        box->SetBounds(0, 0, 120, 60);
        Host->AddObject(box);
        box->ApplyResource();
        ASSERT_NE(box->ContentLayout(), nullptr);
        auto* row = new TzfRectangle(Host.get());
        row->SetBounds(0, 0, 90, 300);
        row->SetParent(box);
        box->Realign();
        // Only the vertical bar is needed: it shows, at the right of the
        // viewport, over the whole extent; the small bars stay hidden.
        auto* vbar = dynamic_cast<TzfScrollBar*>(box->VScrollBar());
        auto* hbar = dynamic_cast<TzfScrollBar*>(box->HScrollBar());
        ASSERT_TRUE(vbar && hbar);
        EXPECT_EQ(vbar->ResourceName(), u"vscrollbar");
        EXPECT_TRUE(vbar->Visible());
        EXPECT_FALSE(hbar->Visible());
        for (const char16_t* small : {u"vsmallscrollbar", u"hsmallscrollbar"})
            EXPECT_FALSE(box->FindResource(small)->GetVisual()->Visible()) << WideToUtf8(small);
        const TzfRect viewport = box->ContentLayout()->GetAbsoluteRect();
        const TzfRect v = vbar->GetAbsoluteRect();
        EXPECT_FLOAT_EQ(viewport.right, v.left);
        EXPECT_NEAR(v.right, 120, 2.01);
        EXPECT_FLOAT_EQ(v.bottom - v.top, viewport.bottom - viewport.top);
        EXPECT_FLOAT_EQ(vbar->Max(), 300);
        EXPECT_FLOAT_EQ(vbar->ViewportSize(), viewport.bottom - viewport.top);
        const TzfRect content = box->Content()->GetAbsoluteRect();
        EXPECT_FLOAT_EQ(content.left, viewport.left);
        EXPECT_FLOAT_EQ(content.top, viewport.top);
        EXPECT_FLOAT_EQ(content.bottom - content.top, 300);
        // The bar moves the content.
        vbar->SetValue(100);
        EXPECT_FLOAT_EQ(box->Content()->GetAbsoluteRect().top, viewport.top - 100);
        // Small bars on request: the big ones hide.
        box->SetUseSmallScrollBars(true);
        ASSERT_NE(box->VScrollBar(), nullptr);
        EXPECT_EQ(box->VScrollBar()->ResourceName(), u"vsmallscrollbar");
        EXPECT_TRUE(box->VScrollBar()->Visible());
        EXPECT_FALSE(box->FindResource(u"vscrollbar")->GetVisual()->Visible());
        box->SetUseSmallScrollBars(false);
        // The grip, hidden until asked for, sits in the box's bottom-right
        // corner (inside the frame).
        TzfVisualObject* grip = box->FindResource(u"sizegrip")->GetVisual();
        EXPECT_FALSE(grip->Visible());
        box->SetShowSizeGrip(true);
        EXPECT_TRUE(grip->Visible());
        const TzfRect g = grip->GetAbsoluteRect();
        EXPECT_NEAR(g.right, 120, 2.01);
        EXPECT_NEAR(g.bottom, 60, 2.01);
        EXPECT_GT(g.right, 117.9);
        // The bar stops above it rather than covering it.
        EXPECT_LE(vbar->GetAbsoluteRect().bottom, g.top + 0.01);
        EXPECT_TRUE(vbar->Visible());
    }
}

// ---------------------------------------------------------------- [SECTION] A real window (Windows)

#ifdef _WIN32
// A scroll box in a scene window of its own, driven by messages posted to
// the window: the wheel, then a drag with MouseTracking that coasts on when
// released. Prints what the bar showed after each step.
TEST_F(LayoutsTest, AWindowScrollsItsBoxByWheelAndDrag)
{
    SetCursorPos(1250, 1000); // the real pointer stays away
    auto scene = std::make_unique<TzfScene>(nullptr);
    scene->SetBounds(100, 100, 240, 160);
    scene->SetVisible(true);
    auto* box = new TzfVertScrollBox(scene.get());
    box->SetBounds(20, 20, 200, 100);
    scene->AddObject(box);
    box->SetAnimated(false);
    for (int i = 0; i < 12; ++i) {
        auto* row = new TzfRectangle(scene.get());
        row->SetBounds(0, float(i) * 30, 100, 30);
        row->SetAlign(TzfAlign::vaTop);
        row->SetHitTest(false); // presses go to the box
        row->SetParent(box);
    }
    box->ApplyResource();
    ProcessPendingMessages();
    const HWND wnd = static_cast<HWND>(scene->Handle());
    ASSERT_NE(wnd, nullptr);
    TzfVisualObject* bar = box->VScrollBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->Visible());
    std::vector<std::string> log;
    // A pass of the message loop ends on its time budget: on a busy machine
    // the button's press could be handled and its move still wait behind a
    // slow frame, so every step settles until no mouse message waits.
    const auto settle = [] {
        MSG waiting;
        for (int pass = 0; pass < 200; ++pass) {
            ProcessPendingMessages();
            if (!PeekMessageW(&waiting, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) return;
        }
    };
    const auto note = [&](const char* AStep) {
        settle();
        log.push_back(std::string(AStep) + " " + std::to_string(int(std::lround(Value(bar)))) + " content y "
                      + std::to_string(int(std::lround(box->Content()->Position()->Y()))));
    };
    // The wheel's point is in screen coordinates.
    POINT p{100, 60};
    ClientToScreen(wnd, &p);
    const LPARAM wheelAt = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    PostMessageW(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(100, 60));
    ProcessPendingMessages();
    PostMessageW(wnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), wheelAt);
    note("wheel down");
    PostMessageW(wnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), wheelAt);
    note("wheel down");
    PostMessageW(wnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), wheelAt);
    note("wheel up");
    box->SetMouseTracking(true);
    box->SetAnimated(true);
    PostMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 80));
    PostMessageW(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 60));
    note("drag up 20");
    PostMessageW(wnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 55));
    note("drag up 5");
    PostMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(100, 55));
    settle();
    Step(1000);
    note("coasted");
    for (const std::string& line : log) std::printf("%s\n", line.c_str());
    // The box is the scene's root and fills the 240 x 160 window: a notch
    // is three fifths of 160; the release coasts on by 7 x 5.
    const std::vector<std::string> expected = {
        "wheel down 96 content y -96",   "wheel down 192 content y -192", "wheel up 96 content y -96",
        "drag up 20 116 content y -116", "drag up 5 121 content y -121",  "coasted 156 content y -156",
    };
    EXPECT_EQ(log, expected);
}
#endif

} // namespace
