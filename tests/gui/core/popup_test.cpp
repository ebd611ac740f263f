// popup_test.cpp - popups without a window system: placement, opening into
// a scene of their own and coming back, the ways they close, and the
// message popup's choice of default and cancel buttons.

#include "framework/forms.h"
#include "gui/core/zf_scene_host.h"
#include "gui/core/zf_scene_popup.h"
#include "gui/core/zf_scene_style.h"

#include "tests/gui/core/fake_scene.h"
#include "tests/gui/core/scene_host_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A target 100 x 30, a popup 80 x 50, offsets 5 and 3, a rectangle
// (10, 20, 60, 40), each point worked out from the placement's definition.
struct TPlacementCase {
    const char* Name;
    TzfPlacement Placement;
    bool UseRect;
    float X, Y;
};
const TPlacementCase kPlacementCases[] = {
    { "bottom of the target", TzfPlacement::zfPlacementBottom, false, 5, 33 },
    { "above the target", TzfPlacement::zfPlacementTop, false, 5, -53 },
    { "left of the target", TzfPlacement::zfPlacementLeft, false, -85, 3 },
    { "right of the target", TzfPlacement::zfPlacementRight, false, 105, 3 },
    { "centred on the target", TzfPlacement::zfPlacementCenter, false, 15, -7 },
    { "below the rectangle", TzfPlacement::zfPlacementBottom, true, 15, 43 },
    { "above the rectangle", TzfPlacement::zfPlacementTop, true, 15, -33 },
    { "left of the rectangle", TzfPlacement::zfPlacementLeft, true, -75, 23 },
    { "right of the rectangle", TzfPlacement::zfPlacementRight, true, 65, 23 },
    { "centred on the rectangle", TzfPlacement::zfPlacementCenter, true, 0, 8 },
};

TEST(PopupPlacement, PointsByPlacementForTargetAndRectangle)
{
    const TzfRect rect = zfRect(10, 20, 60, 40);
    for (const auto& c : kPlacementCases) {
        SCOPED_TRACE(c.Name);
        const TzfPoint p = zfPlacementPoint(c.Placement, c.UseRect, rect, 100, 30, 80, 50, 5, 3);
        EXPECT_FLOAT_EQ(p.x, c.X);
        EXPECT_FLOAT_EQ(p.y, c.Y);
    }
}

class Popups : public ::testing::Test {
protected:
    void SetUp() override
    {
        Scene = std::make_unique<TTestScene>(nullptr);
        Scene->SetEmbeddedCallback(TNotifyEvent([](TObject*) {}));
        Scene->SetBounds(0, 0, 400, 300);
        Root = MakeProbe("Root", 0, 0, 400, 300);
        Scene->AddObject(Root);
        Target = MakeProbe("Target", 40, 20, 100, 30);
        Target->SetParent(Root);
        Popup = new TzfPopup(Scene.get());
        Popup->SetBounds(0, 0, 80, 50);
        Popup->SetParent(Root);
        Scenes = zfSceneCount;
    }
    // A closed popup's window goes once the messages waiting then are
    // handled, as a program's message loop handles them: after those, every
    // scene a popup opened is gone with the test's own. A popup's scene
    // still alive then is one that nothing would ever free; and one left
    // behind would be counted by the next test in this process.
    void TearDown() override
    {
        Scene.reset();
        // A close that a lost focus asked for comes a message later, and a
        // pass of the loop ends on its time budget: the messages are handled
        // until the scenes are gone, for a while at most.
        for (int pass = 0; pass < 100 && zfSceneCount != Scenes - 1; ++pass)
            if (Application) Application->ProcessMessages();
        EXPECT_EQ(zfSceneCount, Scenes - 1) << "a popup's scene outlived its popup";
    }

    TPoint WindowAt() const { return TPoint { Popup->PopupForm()->Left(), Popup->PopupForm()->Top() }; }

    TSceneHostClasses Classes;
    std::unique_ptr<TTestScene> Scene;
    TPaintProbe* Root = nullptr;
    TPaintProbe* Target = nullptr;
    TzfPopup* Popup = nullptr;
    std::int32_t Scenes = 0;
};

TEST_F(Popups, OpenInAWindowOfTheirOwnAndComeBackWhenClosed)
{
    Popup->SetPlacementTarget(Target);
    Popup->Popup();
    ASSERT_NE(Popup->PopupForm(), nullptr);
    EXPECT_TRUE(Popup->IsOpen());
    EXPECT_TRUE(Popup->Visible());
    EXPECT_EQ(Popup->Parent(), nullptr);
    EXPECT_EQ(Popup->PopupScene()->GetRoot(), Popup);
    EXPECT_EQ(Popup->GetScene(), static_cast<IzfScene*>(Popup->PopupScene()));
    EXPECT_TRUE(Popup->PopupScene()->Transparency());
    EXPECT_EQ(Popup->PopupForm()->Width(), 80);
    EXPECT_EQ(Popup->PopupForm()->Height(), 50);
    EXPECT_EQ(Popup->PopupForm()->Popup(), Popup);
    EXPECT_EQ(Popup->FollowTimer(), nullptr) << "only a popup that stays open and drags with its parent follows it";

    Popup->ClosePopup();
    EXPECT_EQ(Popup->PopupForm(), nullptr);
    EXPECT_FALSE(Popup->IsOpen());
    EXPECT_FALSE(Popup->Visible());
    EXPECT_EQ(Popup->Parent(), Root);
    EXPECT_EQ(Popup->GetScene(), static_cast<IzfScene*>(Scene.get()));
    Popup->ClosePopup(); // closed already: nothing
}

// The target sits at (40, 20), 100 x 30, in a scene whose screen is its
// client area; the popup is 80 x 50.
struct TWindowCase {
    const char* Name;
    TzfPlacement Placement;
    float H, V;
    std::int32_t Left, Top;
};
const TWindowCase kWindowCases[] = {
    { "bottom-left corner of the target", TzfPlacement::zfPlacementBottom, 0, 0, 40, 50 },
    { "offsets move it right and down", TzfPlacement::zfPlacementBottom, 5, 3, 45, 53 },
    { "bottom edge 3 above the target's top", TzfPlacement::zfPlacementTop, 5, 3, 45, -33 },
    { "right of the target", TzfPlacement::zfPlacementRight, 0, 0, 140, 20 },
    { "rectangle's left and top, halves to even", TzfPlacement::zfPlacementAbsolute, 0, 0, 8, 10 },
};

TEST_F(Popups, WindowGoesWherePlacementSays)
{
    Popup->SetPlacementTarget(Target);
    Popup->Popup();
    for (const auto& c : kWindowCases) {
        SCOPED_TRACE(c.Name);
        Popup->SetPlacement(c.Placement);
        Popup->SetHorizontalOffset(c.H);
        Popup->SetVerticalOffset(c.V);
        Popup->PlacementRectangle()->SetRect(
            c.Placement == TzfPlacement::zfPlacementAbsolute ? zfRect(8.5f, 9.5f, 20, 20) : zfRect(0, 0, 0, 0));
        Popup->ApplyPlacement();
        EXPECT_EQ(WindowAt(), (TPoint { c.Left, c.Top }));
    }

    // At the mouse: wherever the cursor is (a real one on Windows), the
    // offsets move the window from there.
    Popup->SetPlacement(TzfPlacement::zfPlacementMouse);
    Popup->SetHorizontalOffset(0);
    Popup->SetVerticalOffset(0);
    Popup->ApplyPlacement();
    const TPoint cursor = WindowAt();
    Popup->SetHorizontalOffset(5);
    Popup->SetVerticalOffset(3);
    Popup->ApplyPlacement();
    EXPECT_EQ(WindowAt(), (TPoint { cursor.X + 5, cursor.Y + 3 }));
}

TEST_F(Popups, WithoutTargetTheParentOrAScreenRectanglePlacesThem)
{
    Popup->Popup();
    EXPECT_EQ(WindowAt(), (TPoint { 0, 300 })) << "the parent it came from is the target";
    Popup->ClosePopup();

    // Neither target nor parent: the rectangle is in screen pixels and the
    // point is truncated.
    Popup->SetParent(nullptr);
    Popup->PlacementRectangle()->SetRect(zfRect(100.7f, 50, 200, 80.9f));
    Popup->SetHorizontalOffset(0.5f);
    Popup->Popup();
    EXPECT_EQ(WindowAt(), (TPoint { 101, 80 }));
    Popup->ClosePopup();
}

TEST_F(Popups, CloseBySecondPopupByIsOpenAndByLosingTheFocus)
{
    Popup->Popup();
    Popup->Popup();
    EXPECT_FALSE(Popup->IsOpen()) << "a second Popup closes";
    EXPECT_EQ(Popup->Parent(), Root);

    Popup->SetIsOpen(true);
    EXPECT_NE(Popup->PopupForm(), nullptr);
    Popup->SetIsOpen(false);
    EXPECT_EQ(Popup->PopupForm(), nullptr);

    Popup->SetCanFocused(true);
    Popup->Popup();
    Popup->PopupScene()->SetFocused(Popup);
    Popup->PopupScene()->SetFocused(nullptr);
    EXPECT_EQ(Popup->PopupForm(), nullptr) << "losing the focus always closes";
    EXPECT_EQ(Popup->Parent(), Root);
}

// The popup's scene is styled by the popup's own sheet, else by the sheet
// of the scene it came from; closing puts the popup back at its old place
// among its parent's children and the focus back on the object that had it.
TEST_F(Popups, TakeTheirOwnersSheetAndGiveBackTheirPlaceAndTheFocus)
{
    TzfResources ownerSheet(nullptr), ownSheet(nullptr);
    Scene->SetStyle(&ownerSheet);
    TPaintProbe* after = MakeProbe("After", 0, 100, 20, 20);
    after->SetParent(Root);
    const int index = Popup->GetIndex();
    ASSERT_LT(index, Root->GetChildrenCount() - 1) << "a sibling lies after the popup";
    Target->SetCanFocused(true);
    Target->SetFocus();
    ASSERT_EQ(Scene->GetFocused(), Target);

    Popup->Popup();
    ASSERT_NE(Popup->PopupScene(), nullptr);
    EXPECT_EQ(Popup->PopupScene()->GetStyle(), &ownerSheet);
    after->SetCanFocused(true);
    after->SetFocus(); // the owner's scene moves on meanwhile
    Popup->ClosePopup();
    EXPECT_EQ(Popup->Parent(), Root);
    EXPECT_EQ(Popup->GetIndex(), index) << "not moved to the end";
    EXPECT_EQ(Scene->GetFocused(), Target);

    Popup->SetStyle(&ownSheet);
    Popup->Popup();
    ASSERT_NE(Popup->PopupScene(), nullptr);
    EXPECT_EQ(Popup->PopupScene()->GetStyle(), &ownSheet);
    Popup->ClosePopup();
    EXPECT_EQ(Popup->GetIndex(), index);
    Popup->SetStyle(nullptr);
    Scene->SetStyle(nullptr);
}

TEST_F(Popups, FollowTimerRunsOnlyWhileOpenStayingAndDragging)
{
    Popup->SetStaysOpen(true);
    Popup->SetDragWithParent(true);
    Popup->Popup();
    ASSERT_NE(Popup->FollowTimer(), nullptr);
    EXPECT_EQ(Popup->FollowTimer()->Interval(), 10);
    Popup->ClosePopup();
    EXPECT_EQ(Popup->FollowTimer(), nullptr);
}

TEST_F(Popups, FreedTargetIsForgottenAndAnOpenPopupClosesWhenFreed)
{
    Popup->SetPlacementTarget(Target);
    delete Target;
    EXPECT_EQ(Popup->PlacementTarget(), nullptr);

    Popup->Popup();
    TLiveness form(Popup->PopupForm());
    delete Popup;
    EXPECT_FALSE(form.Alive());
    EXPECT_EQ(Root->GetChildrenCount(), 0);
}

TEST(PopupDesignTime, IsOpenStaysFalseAndAFrameIsDrawn)
{
    TSceneHostClasses classes;
    TFakeSceneHost host;
    host.DesignTime = true;
    auto* popup = new TzfPopup(&host);
    popup->SetBounds(0, 0, 80, 50);
    host.AddObject(popup);
    popup->SetIsOpen(true);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(popup->PopupForm(), nullptr);
    popup->Paint();
    EXPECT_EQ(LinesOf(host.Recorder().Log, { "DrawRect" }).size(), 1u) << "the dashed design frame";
    host.DesignTime = false;
    popup->Paint();
    EXPECT_EQ(LinesOf(host.Recorder().Log, { "DrawRect" }).size(), 1u) << "nothing at run time";
}

struct TButtonChoiceCase {
    const char* Name;
    TzfMessageButtons Buttons;
    bool HasDefault;
    TzfMessageButton Default;
    bool HasCancel;
    TzfMessageButton Cancel;
};

TEST(MessagePopupButtons, DefaultAndCancelButtonsByTheSet)
{
    using B = TzfMessageButton;
    const TButtonChoiceCase cases[] = {
        { "yes and no", { B::zfButtonYes, B::zfButtonNo }, true, B::zfButtonYes, true, B::zfButtonNo },
        { "OK alone is both", { B::zfButtonOK }, true, B::zfButtonOK, true, B::zfButtonOK },
        { "OK before yes", { B::zfButtonOK, B::zfButtonYes, B::zfButtonCancel }, true, B::zfButtonOK, true,
            B::zfButtonCancel },
        { "cancel before no", { B::zfButtonYes, B::zfButtonNo, B::zfButtonCancel }, true, B::zfButtonYes, true,
            B::zfButtonCancel },
        { "retry, no cancel kind", { B::zfButtonAbort, B::zfButtonRetry, B::zfButtonIgnore }, true,
            B::zfButtonRetry, false, B::zfButtonOK },
        { "no buttons", {}, false, B::zfButtonRetry, false, B::zfButtonOK },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TzfMessageButton chosen;
        EXPECT_EQ(zfDefaultMessageButton(c.Buttons, chosen), c.HasDefault);
        if (c.HasDefault) { EXPECT_EQ(chosen, c.Default); }
        EXPECT_EQ(zfCancelMessageButton(c.Buttons, chosen), c.HasCancel);
        if (c.HasCancel) { EXPECT_EQ(chosen, c.Cancel); }
    }
    EXPECT_EQ(zfMessageButtonCaption(B::zfButtonNoToAll), u"NoToAll");
    EXPECT_EQ(zfMessageButtonResult(B::zfButtonHelp), 0);
}

} // namespace
