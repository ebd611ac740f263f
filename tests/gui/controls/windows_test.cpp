// Windows, panels, bars, the selection item and the popup box: the popup
// box's item, index and text rules and its menu through the recording menu
// service, the window's close part handed to OnCloseClick, the HUD
// window's parts taking its fill, stroke and caption, the status bar's size
// grip taking presses outside design mode, and the unit's palette of
// classes, each made by name.
//
// [SECTION] Popup box
// [SECTION] Windows
// [SECTION] Bars, panels and the selection item
// [SECTION] The unit's palette

#include "framework/forms.h"
#include "framework/menus.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_objects.h"
#include "tests/gui/controls/controls_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fixture adds one counter and one helper to TControlsFixture. Changes counts OnChange calls
// of the popup boxes a test makes; it is one number for the whole test, so tests set it back to 0
// after their preparing calls and before the step they measure.
class Windows : public TControlsFixture {
protected:
    int Changes = 0;

    // The items go in before OnChange is set, so filling the list can't be counted. The handler
    // captures the fixture, not the box, so it stays usable when a test deletes the box it was set
    // on.
    TzfPopupBox* Box(std::initializer_list<const char16_t*> AItems)
    {
        auto* box = Add<TzfPopupBox>(10, 40);
        for (const char16_t* item : AItems) box->Items()->Add(item);
        box->OnChange = TNotifyEvent([this](TObject*) { ++Changes; });
        return box;
    }
};

// ---------------------------------------------------------------- [SECTION] Popup box

TEST_F(Windows, PopupBoxIndexTextAndChangeRules)
{
    struct Case {
        const char* Name;
        std::vector<const char16_t*> Items;
        // A negative Start is not applied at all: the box is then used as it was made, with
        // nothing chosen.
        int Start;  // ItemIndex before the call, set quietly
        int Index;  // SetItemIndex's argument
        int WantIndex;
        const char16_t* WantText;
        int WantChanges;
    };
    // WantChanges follows the index asked for, not the index that results. With no items, asking
    // for 0 leaves the index at -1, where it already was, and still reports one change. Asking for
    // 1 when 1 is chosen reports none.
    const Case cases[] = {
        {"an item", {u"Tiles", u"Walls"}, -1, 1, 1, u"Walls", 1},
        {"the same index again does nothing", {u"Tiles", u"Walls"}, 1, 1, 1, u"Walls", 0},
        // The text decides: the first equal item wins.
        {"the third item equals the first", {u"Tiles", u"Walls", u"Tiles"}, -1, 2, 0, u"Tiles", 1},
        {"no items", {}, -1, 0, -1, u"", 1},
        {"-1 clears", {u"Tiles"}, 0, -1, -1, u"", 1},
        {"past the last item is none", {u"Tiles", u"Walls"}, 0, 2, -1, u"", 1},
        {"far past the last item", {u"Tiles"}, -1, 1000000, -1, u"", 1},
        {"below -1 is none", {u"Tiles"}, 0, -7, -1, u"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* box = Add<TzfPopupBox>(10, 40);
        for (const char16_t* item : c.Items) box->Items()->Add(item);
        // The starting index is set while OnChange is still unassigned; that is what makes it
        // quiet. Moving this below the handler would add one to the count of each case with a
        // Start of 0 or more.
        if (c.Start >= 0) box->SetItemIndex(c.Start);
        Changes = 0;
        box->OnChange = TNotifyEvent([this](TObject*) { ++Changes; });
        box->SetItemIndex(c.Index);
        EXPECT_EQ(box->ItemIndex(), c.WantIndex);
        EXPECT_EQ(box->GetText(), WideString(c.WantText));
        EXPECT_EQ(Changes, c.WantChanges);
        // Each case works on a box of its own, so the items and index of one case can't reach the
        // next.
        delete box;
    }
}

TEST_F(Windows, PopupBoxTextAndDataChooseByText)
{
    // SetText picks an item by comparing texts and SetData does the same with a report. The steps
    // build on each other: the index goes 1, -1, 2 through SetText, then 0 and -1 through SetData,
    // and Changes is never reset, so the expected counts are running totals.
    TzfPopupBox* box = Box({u"Tiles", u"Walls", u"Doors"});
    box->SetText(u"Walls");
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(box->GetText(), u"Walls");
    box->SetText(u"Windows");
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(box->GetText(), u"") << "a text no item holds is not shown";
    EXPECT_EQ(Changes, 0) << "SetText never reports";
    // The style's text part shows what the box holds.
    box->SetText(u"Doors");
    // The part exists because the box was added to the scene and has its style. The check is on
    // the part's own text, so a box that stored the choice without passing it on would fail here.
    ASSERT_NE(box->TextPart(), nullptr);
    EXPECT_EQ(box->TextPart()->Text(), u"Doors");

    box->SetData(Variant(WideString(u"Tiles")));
    EXPECT_EQ(box->ItemIndex(), 0);
    // This is the first report in the test: the three SetText calls before it left the count at 0,
    // and SetData brings it to 1.
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(box->GetData().ToString(), u"Tiles");
    // A text that no item holds clears the choice, as with SetText, but the move from 0 to -1 is
    // reported, which makes the total 2.
    box->SetData(Variant(WideString(u"Roofs")));
    EXPECT_EQ(box->ItemIndex(), -1);
    EXPECT_EQ(Changes, 2);

    // A packed handler becomes OnChange.
    THandlerOwner owner(nullptr);
    // The same SetData takes two kinds of value: a text chooses an item, a packed handler replaces
    // OnChange. That is why the next choice raises owner.Calls to 1 while Changes stays at 2; the
    // fixture's counter is no longer connected.
    box->SetData(owner.Packed());
    box->SetItemIndex(2);
    EXPECT_EQ(owner.Calls, 1);
    EXPECT_EQ(Changes, 2);

    // Without items every text is emptied.
    box->Items()->Clear();
    box->SetText(u"Tiles");
    EXPECT_EQ(box->GetText(), u"");
    EXPECT_EQ(box->ItemIndex(), -1);
}

// The box translates its text when its style comes, as every text control
// does: the translation of an item still stands for that item.
TEST_F(Windows, PopupBoxKeepsItsItemWhenItsTextIsTranslated)
{
    // The translated text is not among the items, so finding the item by the shown text would give
    // -1. The index has to survive the translation although the text no longer matches.
    UseTranslation({{u"Walls", u"Sciany"}});
    TzfPopupBox* box = Box({u"Tiles", u"Walls"});
    box->SetItemIndex(1);
    // Choosing the item above was itself reported; clearing the count here leaves just what the
    // new style and the translation might report, which must be nothing.
    Changes = 0;
    // Setting the resource makes the style come anew, and that is the moment the box translates
    // its text. Without this step the box would still show the untranslated item.
    box->SetResource(u"");
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(box->GetText(), u"Sciany");
    EXPECT_EQ(Changes, 0);
    // Dropping the translation brings back the item's own text, with the same index as before.
    ResetLang();
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(box->GetText(), u"Walls");
}

TEST_F(Windows, PopupBoxMenuShowsItemsAtTheAnchorAndAChosenEntrySelects)
{
    TRecordingMenuService menus;
    // An origin away from zero tells scene and screen coordinates apart. The menu has to open at
    // 300 + 10 = 310 across and 200 + 40 - 19 = 221 down; a position left in scene coordinates
    // would give 10 and 21.
    Host.ScreenOrigin = zfPoint(300, 200);
    TzfPopupBox* box = Box({u"Tiles", u"Walls", u"Doors"});
    box->SetItemIndex(1);
    Changes = 0;
    std::vector<std::string> order;
    // The entry records how many menus had been shown when the click arrived. "click, 0" therefore
    // proves that OnClick ran before the menu opened, not merely that both happened.
    box->OnClick = TNotifyEvent([&](TObject*) { order.push_back("click, " + std::to_string(menus.Shown.size())); });
    // Choose plays the user: it gets the menu being shown and returns the entry to pick. It
    // returns the third entry, so the box must end at index 2. PopupComponent is checked here,
    // while the menu is open.
    menus.Choose = [&](TPopupMenu& AMenu) {
        order.push_back("menu");
        EXPECT_EQ(AMenu.PopupComponent(), box);
        return AMenu.Items()->Items(2);
    };
    // Press and release both land inside the box, which makes them one click through the host's
    // real mouse path. The second opening further down calls Click directly.
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*box));
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*box));

    ASSERT_EQ(menus.Shown.size(), 1u);
    const auto& shown = menus.Shown[0];
    // Three entries of 20 centred on the box's middle: y = Trunc(21 / 2 -
    // 30) = -19 below the box's top at (10, 40).
    EXPECT_EQ(shown.X, 300 + 10);
    // 21 / 2 - 30 is -19.5, and Trunc cuts towards zero, giving -19. Rounding down would give -20
    // and place the menu one pixel higher.
    EXPECT_EQ(shown.Y, 200 + 40 - 19);
    ASSERT_EQ(shown.Items.size(), 3u);
    const char16_t* captions[] = {u"Tiles", u"Walls", u"Doors"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shown.Items[size_t(i)].Caption, captions[i]);
        EXPECT_TRUE(shown.Items[size_t(i)].Enabled);
        // The check mark shows the index at the moment of opening, which is still 1 here; the
        // choice of the third entry comes after this menu was recorded.
        EXPECT_EQ(shown.Items[size_t(i)].Checked, i == 1) << i;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"click, 0", "menu"})) << "OnClick comes before the menu";
    EXPECT_EQ(box->ItemIndex(), 2);
    EXPECT_EQ(box->GetText(), u"Doors");
    EXPECT_EQ(Changes, 1);

    // Opened again, the menu is made anew: three entries, the new one
    // checked; a cancelled menu changes nothing.
    menus.Choose = nullptr;
    box->Click();
    ASSERT_EQ(menus.Shown.size(), 2u);
    // Three entries, not six: the items are not added to those of the first opening. The mark has
    // moved to the third entry, the one chosen last time.
    ASSERT_EQ(menus.Shown[1].Items.size(), 3u);
    EXPECT_TRUE(menus.Shown[1].Items[2].Checked);
    EXPECT_FALSE(menus.Shown[1].Items[1].Checked);
    EXPECT_EQ(box->ItemIndex(), 2);
    EXPECT_EQ(Changes, 1);
}

TEST_F(Windows, PopupBoxOutsideASceneBuildsItsMenuWithoutShowingIt)
{
    TRecordingMenuService menus;
    // This box has neither owner nor parent, so it belongs to no scene and has no place on a
    // screen. Click still fills the menu from the items, and stops short of showing it.
    TzfPopupBox box(nullptr);
    box.Items()->Add(u"Tiles");
    box.Items()->Add(u"Walls");
    box.Click();
    EXPECT_TRUE(menus.Shown.empty());
    ASSERT_EQ(box.PopupMenuOfItems()->Items()->Count(), 2);
    EXPECT_EQ(box.PopupMenuOfItems()->Items()->Items(1)->Caption(), u"Walls");
}

TEST_F(Windows, PopupBoxHandlerFreeingTheBoxEndsTheChoiceCleanly)
{
    TRecordingMenuService menus;
    TzfPopupBox* box = Box({u"Tiles", u"Walls"});
    menus.Choose = [](TPopupMenu& AMenu) { return AMenu.Items()->Items(1); };
    // The handler deletes the box while the box is still inside its own choice. After the report
    // the box's code may not touch its members again, so anything added after that call in the
    // choice would work on freed memory.
    box->OnChange = TNotifyEvent([box](TObject*) { delete box; });
    box->Click();
    EXPECT_EQ(menus.Shown.size(), 1u);
    // The root has no child left, which shows that the handler did run and the box was really
    // deleted, and that the test has nothing to free itself.
    EXPECT_EQ(Root->GetChildrenCount(), 0);
}

// ---------------------------------------------------------------- [SECTION] Windows

TEST_F(Windows, CloseClickGoesToOnCloseClickInsteadOfClosingTheForm)
{
    // The handler in place when the style is bound (as a form's stream
    // binds it before the first paint), or given afterwards in code.
    enum class THandler { hNone, hBeforeStyle, hAfterStyle };
    // One pass for each moment a handler can be given. The late one matters most: the close part
    // already exists by then, so a window that looked at OnCloseClick only while binding its style
    // would miss it.
    for (const THandler when : {THandler::hNone, THandler::hBeforeStyle, THandler::hAfterStyle}) {
        const bool handled = when != THandler::hNone;
        SCOPED_TRACE(!handled ? "without OnCloseClick" : when == THandler::hBeforeStyle ? "before" : "after");
        TCountingForm form;
        // The host points at a form that lives for one pass of the loop. The pointer is set back
        // to null at the end of the pass, before the form goes out of scope.
        Host.SceneOwner = &form;
        auto* window = new TzfWindow(&Host);
        int handler = 0;
        TObject* sender = nullptr;
        // The lambda refers to handler and sender, locals of this pass. The window that holds it
        // is deleted within the same pass, so the references can't outlive what they name.
        const auto bind = [&] {
            window->OnCloseClick = TNotifyEvent([&](TObject* S) {
                ++handler;
                sender = S;
            });
        };
        if (when == THandler::hBeforeStyle) bind();
        window->SetResource(u"hudwindowstyle");
        window->SetParent(Root);
        window->SetBounds(20, 20, 200, 150);
        // The style is applied by hand, since no paint happens here. Before that there are no
        // parts, and FindResource could not find "close".
        window->ApplyResource();
        if (when == THandler::hAfterStyle) bind();
        auto* close = dynamic_cast<TzfCloseButton*>(window->FindResource(u"close"));
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->Visible());
        Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*close));
        Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*close));
        // The click has exactly one receiver. Without a handler the form is asked once whether it
        // may close; with one the form is not asked and the handler runs once.
        EXPECT_EQ(form.Queries, handled ? 0 : 1);
        EXPECT_EQ(handler, handled ? 1 : 0);
        // The sender is the close part that was clicked, not the window on which OnCloseClick is
        // set.
        if (handled) { EXPECT_EQ(sender, close); }
        Host.SceneOwner = nullptr;
        delete window;
    }
}

TEST_F(Windows, ShowCloseButtonAndShowSizeGripSwitchTheirParts)
{
    auto* window = new TzfWindow(&Host);
    window->SetResource(u"hudwindowstyle");
    window->SetParent(Root);
    window->ApplyResource();
    EXPECT_FALSE(window->HitTest());
    EXPECT_EQ(window->TextAlign(), TzfTextAlign::zfTextAlignNear);
    window->SetText(u"Catalogue");
    ASSERT_NE(window->TextPart(), nullptr);
    EXPECT_EQ(window->TextPart()->Text(), u"Catalogue");
    // Both switches are turned off before the parts are looked up. Any part pointer taken before
    // these calls belongs to the earlier clone and must not be used after them.
    window->SetShowCloseButton(false);
    window->SetShowSizeGrip(false);
    // The style is cloned anew: look the parts up again.
    ASSERT_NE(window->FindResource(u"close"), nullptr);
    EXPECT_FALSE(window->FindResource(u"close")->GetVisual()->Visible());
    EXPECT_FALSE(window->FindResource(u"sizegrip")->GetVisual()->Visible());
    EXPECT_EQ(window->TextPart()->Text(), u"Catalogue") << "the new clone shows the text";
    // Turning one part back on must leave the other as it was: the new clone takes both settings,
    // so the grip stays hidden.
    window->SetShowCloseButton(true);
    EXPECT_TRUE(window->FindResource(u"close")->GetVisual()->Visible());
    EXPECT_FALSE(window->FindResource(u"sizegrip")->GetVisual()->Visible());
}

TEST_F(Windows, HudWindowPartsTakeFillStrokeThicknessAndCaption)
{
    auto* window = Add<TzfHudWindow>(20, 20);
    EXPECT_TRUE(window->Font()->Style() == TzfFontStyle::zfFontBold);
    // These four pointers are used through most of the test. That works because the fill, stroke,
    // caption and close-align setters change the existing parts in place; it would not work across
    // SetShowCloseButton, which is why the last check looks the part up again.
    auto* back = dynamic_cast<TzfShape*>(window->FindResource(u"back"));
    auto* stroke = dynamic_cast<TzfShape*>(window->FindResource(u"stroke"));
    auto* caption = window->FindResource(u"caption") ? window->FindResource(u"caption")->GetVisual() : nullptr;
    auto* close = dynamic_cast<TzfCloseButton*>(window->FindResource(u"close"));
    ASSERT_TRUE(back && stroke && caption && close);
    EXPECT_EQ(back->Fill()->Color(), 0xEACACACAu);
    EXPECT_EQ(stroke->Stroke()->Color(), 0x5B000000u);
    EXPECT_EQ(caption->Height(), 21);
    EXPECT_EQ(close->Align(), TzfAlign::vaRight);
    // The grip keeps to the bottom right corner of a window of any size.
    window->SetBounds(20, 20, 150, 120);
    TzfVisualObject* grip = window->FindResource(u"sizegrip")->GetVisual();
    // The grip is 16 by 16, so in a window of 150 by 120 its top left corner is at 150 - 16 = 134
    // and 120 - 16 = 104.
    EXPECT_EQ(grip->GetParentedRect(), zfRect(134, 104, 150, 120));

    // Each setter reaches the parts at once.
    TzfBrush red(TzfBrushStyle::zfBrushSolid, 0xFFC04040u);
    // The fill is replaced through its setter, while the stroke below is changed on the window's
    // own brush. Both ways have to reach the part without the style being applied again.
    window->SetFill(&red);
    EXPECT_EQ(back->Fill()->Color(), 0xFFC04040u);
    window->Stroke()->SetSolidColor(0xFF102030u);
    EXPECT_EQ(stroke->Stroke()->Color(), 0xFF102030u);
    window->SetStrokeThickness(3);
    window->SetStrokeCap(TzfStrokeCap::zfCapRound);
    window->SetStrokeDash(TzfStrokeDash::zfDashDash);
    window->SetStrokeJoin(TzfStrokeJoin::zfJoinRound);
    EXPECT_EQ(stroke->StrokeThickness(), 3);
    EXPECT_EQ(stroke->StrokeCap(), TzfStrokeCap::zfCapRound);
    EXPECT_EQ(stroke->StrokeDash(), TzfStrokeDash::zfDashDash);
    EXPECT_EQ(stroke->StrokeJoin(), TzfStrokeJoin::zfJoinRound);
    // A stroke of 3 gives the stroke part a margin of 3 on each side. The caption is padded by 3
    // at the left, top and right and by 0 at the bottom, where it doesn't touch the frame.
    EXPECT_EQ(stroke->Margins()->GetRect(), zfRect(3, 3, 3, 3));
    EXPECT_EQ(caption->Height(), 23) << "the caption grows with the stroke";
    EXPECT_EQ(caption->Padding()->GetRect(), zfRect(3, 3, 3, 0));

    window->SetCloseAlign(TzfCloseAlign::zfButtonAlignLeft);
    EXPECT_EQ(close->Align(), TzfAlign::vaLeft);

    TzfVisualObject* text = window->TextPart();
    ASSERT_NE(text, nullptr);
    window->SetShowCaption(false);
    // Hiding the caption takes three parts with it: the bar, its text and the close button.
    // DesignHide changes together with Visible, so each part is checked for both.
    for (TzfVisualObject* part : {caption, text, static_cast<TzfVisualObject*>(close)}) {
        EXPECT_FALSE(part->Visible());
        EXPECT_TRUE(part->DesignHide());
    }
    window->SetShowCaption(true);
    for (TzfVisualObject* part : {caption, text, static_cast<TzfVisualObject*>(close)}) {
        EXPECT_TRUE(part->Visible());
        EXPECT_FALSE(part->DesignHide());
    }
    // A close button the window hides stays hidden with the caption shown.
    window->SetShowCloseButton(false);
    window->SetShowCaption(false);
    window->SetShowCaption(true);
    EXPECT_FALSE(window->FindResource(u"close")->GetVisual()->Visible());
}

TEST_F(Windows, HudWindowPropertiesReloadAsSaved)
{
    // The right side is the default and so is not written, while the left side is. Trying both
    // shows that a reload gives the correct side from the text and from the default alike.
    for (const TzfCloseAlign align : {TzfCloseAlign::zfButtonAlignLeft, TzfCloseAlign::zfButtonAlignRight}) {
        TzfHudWindow window(nullptr);
        window.SetCloseAlign(align);
        // 2.5 is exact in binary, so the value can be compared with EXPECT_EQ after its way
        // through text.
        window.SetStrokeThickness(2.5f);
        window.SetShowCaption(false);
        window.Fill()->SetSolidColor(0xFF336699u);
        const std::string text = SavedText(window);
        SCOPED_TRACE(text);
        std::unique_ptr<TzfObject> loaded(LoadText(text));
        auto* again = dynamic_cast<TzfHudWindow*>(loaded.get());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->ButtonAlign(), align);
        EXPECT_EQ(again->StrokeThickness(), 2.5f);
        EXPECT_FALSE(again->ShowCaption());
        EXPECT_EQ(again->Fill()->Color(), 0xFF336699u);
        // Saving the reloaded window must give the same text again. This also catches properties
        // that are not checked one by one above.
        EXPECT_EQ(SavedText(*again), text);
    }
    // Values at their defaults are left out.
    TzfHudWindow plain(nullptr);
    const std::string text = SavedText(plain);
    for (const char* absent : {"StrokeThickness", "ButtonAlign", "ShowCaption", "DisableShadowOnOSX", "ShowSizeGrip"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in " << text;
}

// ---------------------------------------------------------------- [SECTION] Bars, panels and the selection item

TEST_F(Windows, StatusBarGripTakesPressesOutsideDesignModeOnly)
{
    for (const bool design : {false, true}) {
        SCOPED_TRACE(design ? "design mode" : "running");
        // Design mode is set before the bar is made and styled, so the grip meets the right mode
        // from the start. The flag sits on the host, which serves both passes, and is cleared
        // after the loop.
        Host.DesignTime = design;
        auto* bar = new TzfStatusBar(&Host);
        bar->SetParent(Root);
        EXPECT_EQ(bar->Align(), TzfAlign::vaBottom);
        bar->ApplyResource();
        auto* grip = dynamic_cast<TzfSizeGrip*>(bar->FindResource(u"sizegrip"));
        ASSERT_NE(grip, nullptr);
        EXPECT_TRUE(grip->Visible());
        // Running, the grip takes the mouse and is not locked; in design mode both are the other
        // way round, so the designer's presses pass it by.
        EXPECT_EQ(grip->HitTest(), !design);
        EXPECT_EQ(grip->Locked(), design);
        const TzfPoint middle = Inside(*grip);
        EXPECT_EQ(bar->GetAbsoluteRect().bottom, 400) << "along the bottom of its parent";
        if (!design) {
            EXPECT_EQ(Host.ObjectAt(middle), grip);
            // The object under the mouse must also answer as an IzfSizeGrip. A grip of the right
            // class without that interface would pass the line above and fail here.
            EXPECT_NE(dynamic_cast<IzfSizeGrip*>(Host.ObjectAt(middle)), nullptr);
        } else {
            EXPECT_NE(Host.ObjectAt(middle), grip);
        }
        // The switch works in both modes. The part is looked up again afterwards, as the grip
        // pointer may belong to a style clone that is gone.
        bar->SetShowSizeGrip(false);
        EXPECT_FALSE(bar->FindResource(u"sizegrip")->GetVisual()->Visible());
        delete bar;
    }
    Host.DesignTime = false;
}

TEST_F(Windows, PanelsAndBarsKeepTheirSizesAndPlaces)
{
    // These controls have no owner and no scene, so the sizes are those their constructors give,
    // untouched by the alignment to a parent.
    TzfPanel panel(nullptr);
    TzfToolBar tool(nullptr);
    TzfStatusBar status(nullptr);
    EXPECT_EQ(std::make_pair(panel.Width(), panel.Height()), std::make_pair(120.f, 100.f));
    EXPECT_EQ(std::make_pair(tool.Width(), tool.Height()), std::make_pair(50.f, 40.f));
    EXPECT_EQ(std::make_pair(status.Width(), status.Height()), std::make_pair(50.f, 22.f));
    EXPECT_EQ(tool.Align(), TzfAlign::vaTop);
    // Their aligned places are their defaults: a stream leaves them out.
    EXPECT_EQ(SavedText(tool).find("Align"), std::string::npos);
    EXPECT_EQ(SavedText(status).find("Align"), std::string::npos);
    EXPECT_NE(SavedText(status).find("ShowSizeGrip = True"), std::string::npos) << "always written";
}

TEST_F(Windows, SelectionItemTakesNoMouseAndHidesItsChildrenFromADesigner)
{
    auto* selection = new TzfSelectionItem(&Host);
    selection->SetParent(Root);
    EXPECT_FALSE(selection->HitTest());
    // A plain object with a paint counter serves as the child. Hiding shows in whether
    // PaintChildren calls its handler, not in its Visible flag.
    auto* child = new TzfVisualObject(selection);
    child->SetParent(selection);
    child->SetBounds(0, 0, 10, 10);
    int painted = 0;
    child->OnPaint = TOnPaintEvent([&](TObject*, TzfCanvas*, const TzfRect&) { ++painted; });
    // The dirty area covers the child's 10 by 10 square, so in the first call there is no reason
    // to skip it, and the count of 1 is a fair basis for the second.
    Host.DirtyRects = {zfRect(0, 0, 600, 400)};
    selection->PaintChildren();
    EXPECT_EQ(painted, 1);
    // Only the designing state differs between the two calls. The count stays at 1, so the second
    // call painted no child.
    selection->SetState(csDesigning, true);
    selection->PaintChildren();
    EXPECT_EQ(painted, 1);
}

TEST_F(Windows, TreeViewTakesSelectionItemsIntoItsContent)
{
    auto* tree = new TzfTreeView(&Host);
    tree->SetParent(Root);
    tree->SetBounds(10, 10, 150, 120);
    auto* row = new TzfTreeViewItem(tree);
    // AddObject sorts what it is given: the row counts as an item, while the selection goes into
    // the content without being counted. GetCount is therefore 1 with two objects added.
    tree->AddObject(row);
    auto* selection = new TzfSelectionItem(tree);
    // GetSelection finds the item by this resource name, so the name has to be set for the tree to
    // know its selection item.
    selection->SetResourceName(u"selection");
    tree->AddObject(selection);
    ASSERT_NE(tree->Content(), nullptr);
    EXPECT_EQ(selection->Parent(), tree->Content());
    EXPECT_EQ(tree->Content()->GetChild(tree->Content()->GetChildrenCount() - 1), selection) << "the last child";
    EXPECT_EQ(tree->GetCount(), 1) << "not a row";
    EXPECT_EQ(tree->GetSelection(), selection);
    // The default style's "selection" is a brush, not a selection item.
    tree->ApplyResource();
    // Once the style is applied, the name leads to the style's own resource. That one is of
    // another class, and the tree answers null instead of passing it off as a selection item.
    EXPECT_EQ(tree->GetSelection(), nullptr);
}

// ---------------------------------------------------------------- [SECTION] The unit's palette

struct TPaletteRow {
    const char16_t* Category;
    // The order counts: it is compared element by element with the order of the object list.
    std::vector<const char16_t*> Classes;
};

// The palette as the unit lists it.
const std::vector<TPaletteRow> kPalette = {
    {u"Windows", {u"TzfBackground", u"TzfSizeGrip", u"TzfCloseButton"}},
    {u"Boxes", {u"TzfCheckBox", u"TzfPathCheckBox", u"TzfRadioButton", u"TzfGroupBox", u"TzfPopupBox"}},
    {u"Controls",
     {u"TzfPanel", u"TzfLabel", u"TzfValueLabel", u"TzfImageControl", u"TzfProgressBar", u"TzfTrack",
      u"TzfScrollBar", u"TzfSmallScrollBar", u"TzfAniIndicator", u"TzfExpander", u"TzfTrackBar", u"TzfSplitter"}},
    {u"Tool and Status", {u"TzfStatusBar", u"TzfToolBar", u"TzfToolButton", u"TzfToolPathButton"}},
    {u"Buttons",
     {u"TzfButton", u"TzfAnimatedButton", u"TzfRoundButton", u"TzfCircleButton", u"TzfBitmapButton", u"TzfPathButton",
      u"TzfSpeedButton", u"TzfCornerButton", u"TzfColorButton", u"TzfAngleButton", u"TzfBitmapStateButton",
      u"TzfPopupButton"}},
    {u"HUD",
     {u"TzfHudPanel", u"TzfHudWindow", u"TzfHudButton", u"TzfHudSpeedButton", u"TzfHudAngleButton", u"TzfHudTrack",
      u"TzfHudTrackBar",
      u"TzfHudScrollBar", u"TzfHudPopupBox", u"TzfHudLabel", u"TzfHudCheckBox", u"TzfHudRadioButton",
      u"TzfHudGroupBox", u"TzfHudCloseButton", u"TzfHudStatusBar", u"TzfHudSizeGrip", u"TzfHudRoundButton",
      u"TzfHudCornerButton", u"TzfHudCircleButton"}},
};

// Other units list classes of their own under some of these categories.
const std::vector<std::u16string> kListedElsewhere = {
    u"TzfScrollBox", u"TzfVertScrollBox", u"TzfFramedScrollBox", u"TzfFramedVertScrollBox",
    u"TzfTabControl", u"TzfHudTabControl", u"TzfHudListBox", u"TzfHudHorzListBox", u"TzfHudComboBox",
    u"TzfHudStringListBox", u"TzfHudStringComboBox", u"TzfHudMemo"};

TEST_F(Windows, PaletteMakesEveryClassByNameUnderItsCategoryInOrder)
{
    for (const TPaletteRow& row : kPalette) {
        SCOPED_TRACE(WideToUtf8(row.Category));
        // A sorted list puts each entry before the equal ones it finds, so
        // a category's entries stand newest first.
        std::vector<std::u16string> listed;
        // Each match is put at the front, which turns the list round. Entries standing as C, B, A
        // come out as A, B, C, the order in which the classes were registered and in which
        // kPalette lists them.
        for (const TzfObjectListEntry& e : ObjectList())
            if (e.Category == row.Category
                && std::find(kListedElsewhere.begin(), kListedElsewhere.end(), e.Class->Name())
                       == kListedElsewhere.end())
                listed.insert(listed.begin(), e.Class->Name());
        EXPECT_EQ(listed, std::vector<std::u16string>(row.Classes.begin(), row.Classes.end()));
        for (const char16_t* name : row.Classes) {
            SCOPED_TRACE(WideToUtf8(name));
            const TClassInfo* info = ClassRegistry().FindClass(name);
            ASSERT_NE(info, nullptr);
            // The object is made without an owner, so the unique_ptr is the one that frees it, and
            // each class has to cope with being made outside a scene.
            std::unique_ptr<TComponent> made(info->Create(nullptr));
            ASSERT_NE(made, nullptr);
            // Looking the class up from the object must lead back to the same entry. A class
            // registered under its own name but creating an object of its base would fail here.
            EXPECT_EQ(ClassRegistry().ClassOf(*made), info);
        }
    }
    // Style parts, the window frames and the bases are known to streams
    // only.
    for (const char16_t* name : {u"TzfSelectionItem", u"TzfThumb", u"TzfExpanderButton", u"TzfWindow",
                                 u"TzfLayerWindow", u"TzfTextControl", u"TzfCustomButton", u"TzfCustomTrack"}) {
        SCOPED_TRACE(WideToUtf8(name));
        const TClassInfo* info = ClassRegistry().FindClass(name);
        ASSERT_NE(info, nullptr);
        // The class is found by name, so streams can make it, yet no entry of the palette list
        // points to it.
        for (const TzfObjectListEntry& e : ObjectList()) EXPECT_NE(e.Class, info);
    }
    // The size is taken after the classes are already registered, so any growth comes from the
    // second call alone.
    const std::size_t listed = ObjectList().size();
    RegisterZfControls(ClassRegistry());
    EXPECT_EQ(ObjectList().size(), listed) << "a second start-up registers nothing";
    FinalizeZfControls();
}

TEST_F(Windows, LayerWindowsSelectionItemsAndPopupBoxesGoThroughStreams)
{
    TzfLayerWindow window(nullptr);
    window.SetShowCloseButton(false);
    auto* selection = new TzfSelectionItem(&window);
    selection->SetName(u"Selection");
    selection->SetParent(&window);
    auto* box = new TzfPopupBox(&window);
    box->SetName(u"Box");
    box->SetParent(&window);
    box->Items()->Add(u"Tiles");
    box->Items()->Add(u"Walls");
    // The index is what carries the choice through the stream, since the text is not written. On
    // reload it has to find the items again, or index 1 would have nothing to choose and the text
    // would stay empty.
    box->SetItemIndex(1);
    const std::string text = SavedText(window);
    SCOPED_TRACE(text);
    EXPECT_EQ(text.find("Text ="), std::string::npos) << "the box's text is never written";
    std::unique_ptr<TzfObject> loaded(LoadText(text));
    auto* again = dynamic_cast<TzfLayerWindow*>(loaded.get());
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->ShowCloseButton());
    ASSERT_EQ(again->GetChildrenCount(), 2);
    // Children come back in the order they were given their parent: the selection item first, then
    // the box.
    EXPECT_NE(dynamic_cast<TzfSelectionItem*>(again->GetChild(0)), nullptr);
    auto* boxAgain = dynamic_cast<TzfPopupBox*>(again->GetChild(1));
    ASSERT_NE(boxAgain, nullptr);
    EXPECT_EQ(boxAgain->Items()->Count(), 2);
    EXPECT_EQ(boxAgain->ItemIndex(), 1);
    EXPECT_EQ(boxAgain->GetText(), u"Walls");
}

} // namespace
