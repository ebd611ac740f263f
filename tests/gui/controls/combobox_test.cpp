// The combo boxes under the default style: the popup and list they make,
// dropping down and closing, choosing an item in the open list by a press
// and release, the wheel and keys on the face, the face painting the chosen
// item, the string combo box's rebuild, and streaming the items as the
// combo box's own.

#include "gui/controls/zf_listbox.h"
#include "tests/gui/controls/controls_fixture.h"
#include "tests/gui/core/recording_canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fixture for the combo box tests. Each test starts with four items in Box, index 0 without any
// call to SetItemIndex, and an empty Log that then gathers one entry per change event.
class Combo : public TControlsFixture {
protected:
    // Null until SetUp has made it, so TearDown can tell whether there is a handler to detach.
    TzfStringComboBox* Box = nullptr;
    std::vector<std::string> Log;

    void SetUp() override
    {
#ifndef _WIN32
        // The open popup's scene makes a canvas of the default class.
        static TUseTestClasses classes;
#endif
        // The base fixture comes first because Add needs the host and root it prepares.
        TControlsFixture::SetUp();
        Box = Add<TzfStringComboBox>(20, 30);
        for (const char16_t* s : {u"Tiles", u"Walls", u"Materials", u"Archive"}) Box->Items()->Add(s);
        // Attached after the items are added, so filling the list leaves nothing in Log. An entry
        // holds the index read while the event runs, as in "combo 2"; the prefix "other" would
        // show that the sender was not the combo box.
        Box->OnChange = TNotifyEvent([this](TObject* S) {
            Log.push_back(std::string(S == Box ? "combo " : "other ") + std::to_string(Box->ItemIndex()));
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture and writes to Log, so it is detached before the base
        // class takes the controls down.
        if (Box) Box->OnChange.Clear();
        TControlsFixture::TearDown();
    }
    // Looked up on each call instead of being kept, so a test works with the list the combo box
    // has at that moment.
    TzfComboListBox& List() { return *Box->DropDownList(); }
    TzfPopup& Popup() { return *Box->DropDownPopup(); }
    // A press and a release at the centre of item AIndex of the open list,
    // in the list's coordinates.
    void ChooseInList(int AIndex)
    {
        TzfListBoxItem* item = List().ItemByIndex(AIndex);
        // A failed ASSERT leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_NE(item, nullptr);
        // The mouse methods are called on the list directly, not through Host, so the item's
        // centre goes from item to absolute to list coordinates.
        const TzfPoint p = List().AbsoluteToLocal(item->LocalToAbsolute(zfPoint(item->Width() / 2, item->Height() / 2)));
        List().MouseDown(TMouseButton::mbLeft, {}, p.x, p.y);
        List().MouseUp(TMouseButton::mbLeft, {}, p.x, p.y);
    }
    // KeyDown takes the key by reference and zeroes it when it acts on it. LastKey therefore ends
    // as 0 for a used key and as the key itself otherwise, as with 13.
    void Key(TKeyCode AKey)
    {
        WideChar c = 0;
        Box->KeyDown(AKey, c, {});
        LastKey = AKey;
    }
    TKeyCode LastKey = 0;
};

// Under Windows an open popup is a real window of the desktop; the controls
// demo drives the drop-down there.
#ifdef _WIN32
#define SKIP_ON_THE_DESKTOP() GTEST_SKIP() << "the popup opens a real window here"
#else
#define SKIP_ON_THE_DESKTOP() (void)0
#endif

TEST_F(Combo, MakesItsPopupBesideItAndItsListInThePopup)
{
    EXPECT_EQ(Popup().Parent(), Root) << "the popup lives beside the combo box";
    EXPECT_EQ(List().Parent(), &Popup());
    EXPECT_EQ(List().OwnerComboBox(), Box);
    // Popup and list are made by the combo box itself, so neither is streamed; the items alone
    // are, as children of the combo box.
    EXPECT_FALSE(Popup().Stored());
    EXPECT_FALSE(List().Stored());
    EXPECT_FALSE(List().CanFocused());
    EXPECT_FALSE(List().HideSelectionUnfocused());
    EXPECT_FALSE(Popup().StaysOpen());
    EXPECT_EQ(Popup().PlacementTarget(), Box);
    EXPECT_FLOAT_EQ(Box->Width(), 100);
    EXPECT_FLOAT_EQ(Box->Height(), 23);
    EXPECT_EQ(Box->DropDownCount(), 8);
    EXPECT_EQ(Box->GetCount(), 4);
    EXPECT_EQ(Box->ItemIndex(), 0);
    EXPECT_EQ(Box->Resource(), u"comboboxstyle");
    EXPECT_EQ(Box->ItemClass(), u"TzfListBoxItem");

    TzfListBoxItem* item = List().ItemByIndex(2);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ListBox(), &List());
    EXPECT_EQ(item->ComboBox(), Box);
    EXPECT_EQ(item->GetParentComponent(), Box) << "items stream under the combo box";

    // Moved elsewhere, the popup follows.
    auto* panel = new TzfLayout(&Host);
    panel->SetParent(Root);
    Box->SetParent(panel);
    EXPECT_EQ(Popup().Parent(), panel);
}

TEST_F(Combo, DropsDownARowPerItemUpToItsCountAndASecondPressClosesIt)
{
    SKIP_ON_THE_DESKTOP();
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Inside(*Box));
    Host.SendMouseUp(TMouseButton::mbLeft, {}, Inside(*Box));
    EXPECT_TRUE(Popup().IsOpen());
    EXPECT_FLOAT_EQ(Popup().Width(), 100);
    EXPECT_FLOAT_EQ(Popup().Height(), 76) << "4 items x (23 - 4) without an item height, not 8 rows";
    EXPECT_EQ(Popup().Placement(), TzfPlacement::zfPlacementBottom);
    EXPECT_NE(List().StyleObject(), nullptr);
    ASSERT_NE(Popup().PopupScene(), nullptr);
    EXPECT_EQ(Popup().PopupScene()->GetFocused(), &List()) << "the keys go to the list while it is down";

    // DropDown is a toggle: called while the popup is open, it closes it.
    Box->DropDown();
    EXPECT_FALSE(Popup().IsOpen());
    EXPECT_EQ(Popup().Parent(), Root) << "back beside the combo box";

    // Fewer rows than items now, and an explicit item height: 3 x 25 = 75, where all four items
    // would need 100.
    Box->SetDropDownCount(3);
    List().SetItemHeight(25);
    Box->SetPlacement(TzfPlacement::zfPlacementTop);
    Box->DropDown();
    EXPECT_FLOAT_EQ(Popup().Height(), 75);
    EXPECT_EQ(Popup().Placement(), TzfPlacement::zfPlacementTop);
    Box->DropDown();
}

TEST_F(Combo, AReleaseOverAnItemChoosesItAndAnyReleaseCloses)
{
    SKIP_ON_THE_DESKTOP();
    Box->DropDown();
    ASSERT_TRUE(Popup().IsOpen());
    ChooseInList(2);
    EXPECT_EQ(Box->ItemIndex(), 2);
    EXPECT_EQ(Log, (std::vector<std::string>{"combo 2"}));
    EXPECT_FALSE(Popup().IsOpen());
    EXPECT_EQ(Box->GetData().ToString(), u"Materials");

    // Released outside the list, beside it or below it: closed, nothing
    // chosen.
    Log.clear();
    Box->DropDown();
    // Rows are 19 high, so y = 10 presses item 0; the release then lands 40 past the right edge.
    List().MouseDown(TMouseButton::mbLeft, {}, 10, 10);
    List().MouseUp(TMouseButton::mbLeft, {}, List().Width() + 40, 10);
    EXPECT_FALSE(Popup().IsOpen());
    Box->DropDown();
    // No press comes before this release, and it still closes the popup.
    List().MouseUp(TMouseButton::mbLeft, {}, 10, List().Height() + 3);
    EXPECT_FALSE(Popup().IsOpen());
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Box->ItemIndex(), 2) << "the press on item 0 moved the list only while it was open";
    // The list's own selection must be back on the combo box's index after the abandoned press, or
    // the two would disagree.
    EXPECT_TRUE(List().ItemByIndex(2)->IsSelected());
    EXPECT_FALSE(List().ItemByIndex(0)->IsSelected());
}

TEST_F(Combo, TheFaceKeysAndWheelStayInsideTheItems)
{
    struct TCase {
        int From;
        TKeyCode Key;
        int To;
    };
    // Start index, key, expected index. 40 and 39 step forward, 38 and 37 step back, 36 goes to
    // the first item and 35 to the last. Steps stop at the ends: 40 from 3 stays at 3.
    const std::vector<TCase> cases = {
        {0, 40, 1}, {3, 40, 3}, {2, 38, 1}, {0, 38, 0}, {1, 37, 0},
        {0, 37, 0}, {1, 39, 2}, {3, 39, 3}, {2, 36, 0}, {1, 35, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + " key " + std::to_string(c.Key));
        Box->SetItemIndex(c.From);
        Key(c.Key);
        EXPECT_EQ(Box->ItemIndex(), c.To);
        // The key is used up even when the index could not move.
        EXPECT_EQ(LastKey, 0);
    }
    Key(13);
    EXPECT_EQ(LastKey, 13) << "other keys go on";

    Box->SetItemIndex(2);
    // From 2 the first step reaches 3; the other two push against the end and must still be
    // reported as handled.
    for (int delta : {-120, -120, -120}) {
        bool handled = false;
        Box->MouseWheel({}, delta, handled);
        EXPECT_TRUE(handled);
    }
    EXPECT_EQ(Box->ItemIndex(), 3) << "down to the last, not past it";
    // Three steps lead from 3 to 0, and two more test the top end.
    for (int i = 0; i < 5; ++i) {
        bool handled = false;
        Box->MouseWheel({}, 120, handled);
        EXPECT_TRUE(handled);
    }
    EXPECT_EQ(Box->ItemIndex(), 0);
}

TEST_F(Combo, EverySetItemIndexReportsEvenTheCurrentOne)
{
    // The setter does not compare with the current index, so a handler must expect events that
    // change nothing.
    Box->SetItemIndex(1);
    Box->SetItemIndex(1);
    EXPECT_EQ(Log, (std::vector<std::string>{"combo 1", "combo 1"}));
    EXPECT_TRUE(List().ItemByIndex(1)->IsSelected());
}

TEST_F(Combo, TheFacePaintsTheChosenItemAsTheListDrawsIt)
{
    Box->SetItemIndex(2);
    // The style is applied first so that its parts exist for FindResource.
    Box->ApplyResource();
    TzfObject* part = Box->FindResource(u"Content");
    ASSERT_NE(dynamic_cast<TzfContent*>(part), nullptr) << "the style's content part";
    // PaintChildren is called directly, so the test supplies the area to repaint, and the recorder
    // is emptied to hold this paint alone.
    Host.DirtyRects = {zfRect(0, 0, 600, 400)};
    Host.Recorder().Log.clear();
    Root->PaintChildren();
    bool shown = false;
    for (const std::string& call : Host.Recorder().Calls("FillText"))
        shown |= call.find("Materials") != std::string::npos;
    EXPECT_TRUE(shown) << "the chosen item's text is drawn in the face";
    // 19 is the row height 23 - 4; drawing the item in the face must not leave it resized.
    TzfListBoxItem* item = List().ItemByIndex(2);
    EXPECT_FLOAT_EQ(item->Height(), 19) << "and the item keeps its own size";
}

TEST_F(Combo, ARebuildKeepsAValidIndexElseTheLastWithoutAnEvent)
{
    Box->SetItemIndex(2);
    Log.clear();
    Box->Items()->Put(0, u"Floor tiles");
    EXPECT_EQ(Box->ItemIndex(), 2);
    EXPECT_EQ(Box->GetCount(), 4);
    // Index 2 survives the first deletion, with three items left. The second leaves two, so the
    // index drops to 1.
    Box->Items()->Delete(3);
    Box->Items()->Delete(2);
    EXPECT_EQ(Box->ItemIndex(), 1) << "beyond the new count: the last item";
    EXPECT_TRUE(Log.empty());

    Box->SetItemHeight(30);
    EXPECT_FLOAT_EQ(List().ItemByIndex(0)->Height(), 30);
    // Setting the data rewrites the text of the chosen item, here index 1, in Items.
    Box->SetData(Variant(WideString(u"Stone")));
    EXPECT_EQ(Box->Items()->Get(1), u"Stone");
    Box->Clear();
    EXPECT_EQ(Box->GetCount(), 0);
    EXPECT_EQ(Box->ItemIndex(), -1);
    EXPECT_EQ(Box->GetData().ToString(), u"");
}

TEST_F(Combo, AComboBoxStreamsItsItemsAsItsOwnChildren)
{
    std::unique_ptr<TzfObject> loaded(LoadText("object C: TzfComboBox\n"
                                               "  DropDownCount = 5\n"
                                               "  object A: TzfListBoxItem\n    Text = 'One'\n  end\n"
                                               "  object B: TzfListBoxItem\n    Text = 'Two'\n  end\n"
                                               "end\n"));
    auto* combo = dynamic_cast<TzfComboBox*>(loaded.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->DropDownCount(), 5);
    EXPECT_EQ(combo->GetCount(), 2) << "the items went into the drop-down list";
    std::vector<TComponent*> children;
    // GetChildren hands out the two items alone, without the popup or the list that holds them.
    combo->GetChildren([&](TComponent* C) { children.push_back(C); }, nullptr);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1], combo->DropDownList()->ItemByIndex(1));

#ifndef _WIN32
    // Read into a parent, it finds its popup a place there when it drops down.
    combo->SetParentComponent(Root);
    combo->DropDown();
    EXPECT_TRUE(combo->DropDownPopup()->IsOpen());
    combo->DropDown();
    EXPECT_EQ(combo->DropDownPopup()->Parent(), Root);
    // Taken out of Root before the test ends, because loaded still owns the combo box and deletes
    // it.
    Root->RemoveObject(combo);
#endif
}

} // namespace
