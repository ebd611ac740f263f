// The tree view with check boxes under the default style: numbering and the
// row layout, expanders, check boxes and their change reports, selection
// (single, multiple, by mouse), the keyboard and type-ahead on the stepped
// clock.
//
// [SECTION] Work at size
// [SECTION] Numbering and rows
// [SECTION] Expanders
// [SECTION] Check boxes
// [SECTION] Selection
// [SECTION] Keyboard
// [SECTION] Type-ahead

#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_controls_internal.h"
#include "gui/core/zf_scene_internal.h"
#include "tests/gui/controls/controls_fixture.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

// The empty modifier set passed with plain presses; under multi-select it is what makes a press
// replace the selection instead of toggling a row or taking a range.
const TShiftState kNone{};

// The tree used by most tests, top to bottom as laid out:
//   Catalogues (open)
//     Tiles
//     Interiors (closed)
//       Kitchens
//   Materials
//   Archive
class Tree : public TControlsFixture {
protected:
    TzfTreeView* View = nullptr;
    TzfTreeViewItem *Catalogues = nullptr, *Tiles = nullptr, *Interiors = nullptr, *Kitchens = nullptr,
                    *Materials = nullptr, *Archive = nullptr;
    // One entry per event, in the order the handlers ran, so a test can check the sequence as well
    // as the content. Tests clear it just before the step they examine.
    std::vector<std::string> Log;

    // The handlers are attached last, after the rows are built and styled, so the Log a test
    // starts with holds nothing from the construction.
    void SetUp() override
    {
        TControlsFixture::SetUp();
        View = Add<TzfTreeView>(10, 10);
        View->SetBounds(10, 10, 200, 150);
        View->BeginUpdate();
        Catalogues = Row(View, u"Catalogues");
        Tiles = Row(Catalogues, u"Tiles");
        Interiors = Row(Catalogues, u"Interiors");
        Kitchens = Row(Interiors, u"Kitchens");
        Materials = Row(View, u"Materials");
        Archive = Row(View, u"Archive");
        Catalogues->SetIsExpanded(true);
        View->EndUpdate();
        Styled();
        // This entry names the row that is Selected when the event arrives, not the sender; the
        // two handlers below name their sender, which is the row itself.
        View->OnChange = TNotifyEvent([this](TObject*) { Log.push_back("change " + Name(View->Selected())); });
        View->OnChangeCheck = TNotifyEvent([this](TObject* S) { Log.push_back("check " + Name(S)); });
        View->OnItemExpand = TNotifyEvent([this](TObject* S) { Log.push_back("expand " + Name(S)); });
    }

    // An item of the tree (added through the tree view) or a sub-item.
    TzfTreeViewItem* Row(TzfObject* AParent, const WideString& AText)
    {
        // The view goes to the constructor for sub-items too; only the parent set below tells a
        // top-level row from a nested one.
        auto* item = new TzfTreeViewItem(View);
        item->SetText(AText);
        if (AParent == View)
            View->AddObject(item);
        else
            item->SetParent(AParent);
        return item;
    }
    // The styles of the tree and every row, as the first paint applies them.
    void Styled()
    {
        // Realign comes last, so the layout is worked out with the styles in place. A test that
        // adds rows later calls Styled again when it needs their parts.
        View->ApplyResource();
        StyleRows(*View);
        View->Realign();
    }
    static std::string Name(TObject* A)
    {
        // The cast gives null both for a null pointer and for an object of another class, so
        // either one reads as "none".
        auto* item = dynamic_cast<TzfTreeViewItem*>(A);
        return item ? WideToUtf8(item->GetText()) : "none";
    }
    // A point 10 units in from the row's right edge and about half way down a 19-unit row, turned
    // into the absolute coordinates that the host's mouse calls are given.
    TzfPoint At(TzfTreeViewItem& AItem) { return AItem.LocalToAbsolute(zfPoint(AItem.Width() - 10, 9)); }
    void Key(TKeyCode AKey, WideChar AChar = 0, TShiftState AShift = {})
    {
        // The call can change both arguments, so they are copied afterwards: LastKey 0 means the
        // tree consumed the key, and the code coming back unchanged means the key went on.
        Host.SendKeyDown(AKey, AChar, AShift);
        LastKey = AKey;
        LastChar = AChar;
    }
    void Type(const char* AText)
    {
        // Key code 0 marks pure character input. Each byte is widened on its own, so the text must
        // be plain ASCII.
        for (const char* c = AText; *c; ++c) Key(0, WideChar(*c));
    }
    // Names the selected rows in layout order, not in the order they were selected. It walks the
    // global numbers, so a selected row inside a closed branch would be left out.
    std::string Selection()
    {
        std::string s;
        for (int i = 0; i < View->GlobalCount(); ++i)
            if (TzfTreeViewItem* item = View->ItemByGlobalIndex(i); item && item->IsSelected())
                s += (s.empty() ? "" : ",") + Name(item);
        return s;
    }
    TKeyCode LastKey = 0;
    WideChar LastChar = 0;
};

// ---------------------------------------------------------------- [SECTION] Work at size

// A tree of 10 folders of 50 rows each (and 500 more rows below the first
// of them): each operation looks at the rows a few times whatever their
// count; a walk per row would look at a million here.
TEST_F(Tree, EveryOperationWalksTheRowsAFewTimesWhateverTheirCount)
{
    // Clear frees the fixture's rows, so Catalogues, Tiles and the others must not be used in this
    // test from here on.
    View->Clear();
    View->SetMultiSelect(true);
    View->BeginUpdate();
    std::vector<TzfTreeViewItem*> folders;
    for (int f = 0; f < 10; ++f) {
        folders.push_back(Row(View, u"Folder " + IntToStr(f)));
        // Each row is expanded while it has no sub-items, so the 500 rows added later below the
        // first one are reachable at once and count in GlobalCount.
        for (int i = 0; i < 50; ++i) Row(folders.back(), u"Row " + IntToStr(i))->SetIsExpanded(true);
        folders.back()->SetIsExpanded(true);
    }
    for (int i = 0; i < 500; ++i) Row(folders[0]->ItemByIndex(0), u"Deep " + IntToStr(i));
    View->EndUpdate();
    // Taken once while everything is open: 10 + 500 + 500 = 1010. The limit below keeps using it
    // after rows are closed or cleared.
    const int count = View->GlobalCount();
    ASSERT_EQ(count, 10 + 10 * 50 + 500);
    View->SetFocus();
    View->SetSelected(View->ItemByGlobalIndex(0));
    struct TCase {
        const char* Name;
        std::function<void()> Run;
    };
    // The cases share one tree and their order matters: the row is closed before it is opened, and
    // Clear comes last because it frees the rows that folders points to.
    const std::vector<TCase> cases = {
        {"a range", [&] { View->SelectRange(View->ItemByGlobalIndex(0), View->ItemByGlobalIndex(count - 1)); }},
        {"all", [&] { View->SelectAll(); }},
        {"none", [&] { View->ClearSelection(); }},
        {"look-ups of every number", [&] {
             // ASSERT_EQ leaves only the lambda, so a mismatch ends this case and the later ones
             // still run. All 1010 look-ups together must stay within the limit, so a look-up
             // cannot walk from the first row each time.
             for (int i = 0; i < count; ++i) ASSERT_EQ(View->ItemByGlobalIndex(i)->GlobalIndex(), i);
         }},
        {"top-level look-ups", [&] { for (int i = 0; i < View->GetCount(); ++i) ASSERT_NE(View->ItemByIndex(i), nullptr); }},
        {"type-ahead that finds nothing", [&] { Type("q"); }},
        {"a row of 500 sub-rows closed", [&] { folders[0]->ItemByIndex(0)->SetIsExpanded(false); }},
        {"and opened", [&] { folders[0]->ItemByIndex(0)->SetIsExpanded(true); }},
        {"every folder closed", [&] { View->CollapseAll(); }},
        {"clear", [&] { View->Clear(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The counter is a running total, so each case is judged by the difference. With 1010 rows
        // the limit is 4040 looks.
        const std::uint64_t before = zfTreeRowsLookedAt();
        c.Run();
        EXPECT_LE(zfTreeRowsLookedAt() - before, 4u * static_cast<std::uint64_t>(count));
    }
    EXPECT_EQ(View->GetCount(), 0);
}

// A node of 1,000 rows opened and closed above a closed branch of 3,000 or
// of 30,000 rows: the rows moved down and up mark their matrices and areas
// stale, and the rows hidden below them add nothing to that work, at every
// opening and closing after the first.
TEST_F(Tree, OpeningANodeMarksTheSameWhateverIsHiddenBelowTheRowsItMoves)
{
    // Builds a fresh tree with about AHidden rows in closed branches and returns the stale marks
    // made by two openings and two closings of the node above them.
    const auto marks = [&](int AHidden) {
        View->Clear();
        View->BeginUpdate();
        TzfTreeViewItem* big = Row(View, u"Big");
        for (int i = 0; i < 1000; ++i) Row(big, u"Row " + IntToStr(i));
        // These two top-level rows stay closed, so they are the only rows of the queue that show;
        // everything hung below them is hidden.
        std::vector<TzfTreeViewItem*> queue {Row(View, u"Below"), Row(View, u"Further")};
        // Fills the branches breadth first, three sub-rows to each row in turn, until the queue is
        // long enough. From 2 rows, 1000 rounds give 3002 for a request of 3000. Indexing is used
        // because push_back can move the vector's storage and would invalidate an iterator.
        for (size_t at = 0; static_cast<int>(queue.size()) < AHidden; ++at)
            for (int c = 0; c < 3; ++c) queue.push_back(Row(queue[at], u"Hidden " + IntToStr(int(queue.size()))));
        View->EndUpdate();
        // The rows' places were computed as they were added, before their
        // branch was closed: the first move below marks them once.
        big->SetIsExpanded(true);
        big->SetIsExpanded(false);
        std::uint64_t work = 0;
        for (bool open : {true, false, true, false}) {
            const std::uint64_t before = zfStaleMarks();
            big->SetIsExpanded(open);
            work += zfStaleMarks() - before;
            // Closed, only Big, Below and Further are numbered; open, the 1000 rows of Big join
            // them.
            EXPECT_EQ(View->GlobalCount(), open ? 1003 : 3);
            // Below sits under Big alone when closed, at 19, and under Big and its 1000 rows when
            // open, at 1001 * 19 = 19019. This shows that the row really moved while its marks
            // were counted.
            EXPECT_FLOAT_EQ(View->GetItemRect(queue[0]).top, open ? 1001 * 19.0f : 19.0f);
        }
        return work;
    };
    const std::uint64_t small = marks(3000), large = marks(30000);
    // The allowance is a fixed 20 marks, not a share: ten times the hidden rows may not add even
    // one mark per hundred of them.
    EXPECT_LE(large, small + 20) << "3,000 hidden: " << small << ", 30,000 hidden: " << large;
    // Four switches of 1000 rows at 8 marks each give a ceiling of 32,000. It keeps the comparison
    // above from passing with two equally large numbers.
    EXPECT_LT(small, 4u * 1000 * 8) << "a few marks per row shown or hidden";
}

// A row not yet styled is a few heap blocks (its parts are made when first
// asked for), and Clear frees a tree of them without making anything per
// row.
TEST_F(Tree, ARowIsAFewHeapBlocksAndClearMakesNothingPerRow)
{
    // Emptied before counting starts, so the blocks counted belong to the new rows alone.
    View->Clear();
    constexpr int kFolders = 10, kRows = 100;
    // Styled is not called in here on purpose for the count: applying styles would make the rows'
    // parts and add their blocks to the figure.
    const std::uint64_t made = HeapBlocksOf([&] {
        View->BeginUpdate();
        for (int f = 0; f < kFolders; ++f) {
            TzfTreeViewItem* folder = Row(View, u"Folder " + IntToStr(f));
            for (int i = 0; i < kRows; ++i) Row(folder, u"Row " + IntToStr(i));
        }
        View->EndUpdate();
    });
    // Each folder is a row itself, so there are 10 * 101 = 1010 rows. Building may take up to 8080
    // blocks, and Clear must make fewer than 101, so even one block per row freed would fail.
    const int rows = kFolders * (kRows + 1);
    EXPECT_LE(made, std::uint64_t(rows) * 8) << "heap blocks per row: " << double(made) / rows;
    EXPECT_LT(HeapBlocksOf([&] { View->Clear(); }), std::uint64_t(rows / 10));
    EXPECT_EQ(View->GetCount(), 0);
}

// ---------------------------------------------------------------- [SECTION] Numbering and rows

TEST_F(Tree, NumbersTheReachableRowsAndLaysThemOutByLevel)
{
    struct TRowCase {
        TzfTreeViewItem* Item;
        int Index;
        int Level;
        float Y; // in the content
    };
    // Indentation takes its 19 units per level out of the row's width, so every right edge stays
    // at w: Tiles starts at 19 and is w - 19 wide.
    const float w = View->ContentLayout()->Width();
    ASSERT_GT(w, 100);
    const std::vector<TRowCase> rows = {
        {Catalogues, 0, 0, 0}, {Tiles, 1, 1, 19}, {Interiors, 2, 1, 38}, {Materials, 3, 0, 57}, {Archive, 4, 0, 76},
    };
    // Three different counts: GlobalCount is every row reachable through open parents, GetCount on
    // the view is the top level only, and GetCount on a row is its direct sub-items, so Kitchens
    // is in none of them here.
    EXPECT_EQ(View->GlobalCount(), 5);
    EXPECT_EQ(View->GetCount(), 3);
    EXPECT_EQ(Catalogues->GetCount(), 2);
    for (const TRowCase& c : rows) {
        SCOPED_TRACE(Name(c.Item));
        EXPECT_EQ(c.Item->GlobalIndex(), c.Index);
        EXPECT_EQ(View->ItemByGlobalIndex(c.Index), c.Item);
        EXPECT_EQ(c.Item->Level(), c.Level);
        EXPECT_TRUE(c.Item->Visible());
        const TzfRect r = View->GetItemRect(c.Item);
        EXPECT_FLOAT_EQ(r.left, 19.0f * c.Level);
        EXPECT_FLOAT_EQ(r.top, c.Y);
        EXPECT_FLOAT_EQ(zfRectWidth(r), w - 19.0f * c.Level);
        EXPECT_FLOAT_EQ(zfRectHeight(r), 19);
    }
    // The closed row's sub-item is hidden and not numbered afresh.
    EXPECT_FALSE(Kitchens->Visible());
    // Level and tree come from the chain of parents, so they hold for a row that is hidden as
    // well.
    EXPECT_EQ(Kitchens->Level(), 2);
    EXPECT_EQ(Kitchens->TreeView(), View);
    EXPECT_EQ(View->ItemByIndex(2), Archive);
    EXPECT_EQ(View->ItemByIndex(3), nullptr);
    EXPECT_EQ(View->GetItemRect(nullptr).right, 0);

    // Opening it brings it in at its place, pushing the rows below down.
    Interiors->SetIsExpanded(true);
    EXPECT_TRUE(Kitchens->Visible());
    EXPECT_EQ(Kitchens->GlobalIndex(), 3);
    EXPECT_EQ(Materials->GlobalIndex(), 4);
    EXPECT_EQ(View->GlobalCount(), 6);
    // Kitchens is at level 2, so 2 * 19 = 38. It takes the place at y 57 that Materials had, and
    // Materials moves one row down to 76.
    EXPECT_FLOAT_EQ(View->GetItemRect(Kitchens).left, 38);
    EXPECT_FLOAT_EQ(View->GetItemRect(Materials).top, 76);
}

TEST_F(Tree, ItemHeightZeroKeepsEachRowsHeightAnyOtherIsEveryRows)
{
    // Three rows of 19 stand above Materials, so Archive starts at 57 + 30 = 87.
    Materials->SetHeight(30);
    View->Realign();
    EXPECT_FLOAT_EQ(View->GetItemRect(Archive).top, 38 + 19 + 30) << "0: each row its own height";
    // A negative height is taken as given too: with four rows above it, Archive starts at 100 for
    // 25 and at -16 for -4.
    for (const float h : {25.0f, -4.0f}) {
        SCOPED_TRACE(h);
        View->SetItemHeight(h);
        EXPECT_FLOAT_EQ(Archive->Height(), h);
        EXPECT_FLOAT_EQ(View->GetItemRect(Archive).top, 4 * h);
    }
}

TEST_F(Tree, AnEmptyTreesExtentIsOneUnitHighAndClearForgetsTheSelection)
{
    View->SetSelected(Tiles);
    Log.clear();
    // The selected row goes with the others. OnChange is not raised for it, so a program that
    // follows the selection by that event must look at Selected itself after Clear.
    View->Clear();
    EXPECT_EQ(View->Selected(), nullptr);
    EXPECT_TRUE(Log.empty()) << "no event";
    EXPECT_EQ(View->GetCount(), 0);
    EXPECT_EQ(View->GlobalCount(), 0);
    const TzfRect extent = View->GetContentBounds();
    EXPECT_FLOAT_EQ(zfRectHeight(extent), 1);
    // Keys need rows and a selection: nothing is consumed.
    View->SetFocus();
    Key(40);
    EXPECT_EQ(LastKey, 40);
}

TEST_F(Tree, SortedOrdersTopLevelRowsIgnoringCaseUnlessOnCompareDecides)
{
    // The lower-case name tells the two orders apart: by character code it would come after
    // Materials, ignoring case it follows Archive. Aardvark would come first in its branch if
    // sub-items were sorted too.
    Row(View, u"archive b");
    Row(Catalogues, u"Aardvark");
    View->SetSorted(true);
    std::vector<std::string> top;
    for (int i = 0; i < View->GetCount(); ++i) top.push_back(Name(View->ItemByIndex(i)));
    EXPECT_EQ(top, (std::vector<std::string>{"Archive", "archive b", "Catalogues", "Materials"}));
    EXPECT_EQ(Name(Catalogues->ItemByIndex(2)), "Aardvark") << "sub-items keep their order";
    EXPECT_EQ(View->ItemByGlobalIndex(0), Archive) << "numbered in the new order";

    // Longest text first.
    View->OnCompare = TzfTreeCompareEvent([](TzfTreeViewItem* A, TzfTreeViewItem* B, int& AResult) {
        // A negative result puts A first: Catalogues against Materials gives 9 - 10 = -1. The
        // sizes are cast before subtracting, since an unsigned difference would wrap. Materials
        // and "archive b" tie at 9, so only the two ends are checked.
        AResult = int(B->GetText().size()) - int(A->GetText().size());
    });
    View->Realign();
    EXPECT_EQ(Name(View->ItemByIndex(0)), "Catalogues");
    EXPECT_EQ(Name(View->ItemByIndex(3)), "Archive");
}

// ---------------------------------------------------------------- [SECTION] Expanders

TEST_F(Tree, TheExpanderShowsWithSubItemsAndOpensAndClosesTheRow)
{
    ASSERT_NE(Catalogues->ExpanderButton(), nullptr);
    EXPECT_TRUE(Catalogues->ExpanderButton()->Visible());
    EXPECT_TRUE(Interiors->ExpanderButton()->Visible());
    // A row without sub-items still has its button after styling; it is only hidden.
    EXPECT_FALSE(Tiles->ExpanderButton()->Visible());
    EXPECT_FALSE(Materials->ExpanderButton()->Visible());

    Host.SendMouseDown(TMouseButton::mbLeft, kNone, Inside(*Interiors->ExpanderButton()));
    Host.SendMouseUp(TMouseButton::mbLeft, kNone, Inside(*Interiors->ExpanderButton()));
    EXPECT_TRUE(Interiors->IsExpanded());
    EXPECT_TRUE(Kitchens->Visible());
    // There is no "change" entry: a click on the expander opens the row without selecting it.
    EXPECT_EQ(Log, (std::vector<std::string>{"expand Interiors"}));

    // Closing a row whose sub-item is selected moves the selection onto it.
    View->SetSelected(Kitchens);
    Log.clear();
    View->SetFocus();
    // The key is consumed although Kitchens has nothing to close.
    Key(109);
    EXPECT_EQ(LastKey, 0);
    EXPECT_EQ(View->Selected(), Kitchens) << "minus closes the selected row, which has none";
    View->SetSelected(Tiles);
    Log.clear();
    Catalogues->SetIsExpanded(false);
    EXPECT_EQ(View->Selected(), Catalogues);
    EXPECT_FALSE(Tiles->IsSelected());
    // The selection moves before the expand event is raised, so an OnItemExpand handler already
    // sees the new Selected. The event reports closing as well as opening.
    EXPECT_EQ(Log, (std::vector<std::string>{"change Catalogues", "expand Catalogues"}));
    EXPECT_FALSE(Tiles->Visible());
    EXPECT_FALSE(Kitchens->Visible()) << "the rows below a closed row go too";
    EXPECT_EQ(View->GlobalCount(), 3);
    Key(107);
    EXPECT_TRUE(Catalogues->IsExpanded()) << "numeric-pad plus opens it again";

    // Selecting a hidden row opens its ancestors; AutoExpand opens the row.
    Interiors->SetIsExpanded(false);
    // Both rows are closed while AutoExpand is still off, so whatever is open afterwards was
    // opened by the selection.
    Catalogues->SetIsExpanded(false);
    View->SetAutoExpand(true);
    View->SetSelected(Interiors);
    EXPECT_TRUE(Catalogues->IsExpanded());
    EXPECT_TRUE(Interiors->IsExpanded());
    EXPECT_TRUE(Interiors->IsSelected());

    // The top-level rows only; rows below keep their own state. (With
    // AutoExpand, closing a row selects and so opens it again.)
    View->SetAutoExpand(false);
    View->CollapseAll();
    EXPECT_FALSE(Catalogues->IsExpanded());
    EXPECT_TRUE(Interiors->IsExpanded());
    EXPECT_EQ(View->GlobalCount(), 3);
    View->ExpandAll();
    // All six rows are back although only the top level was opened, because Interiors kept its
    // open state while it was hidden.
    EXPECT_EQ(View->GlobalCount(), 6);
}

// ---------------------------------------------------------------- [SECTION] Check boxes

TEST_F(Tree, CheckBoxesShowTheItemsStateFromTheFirstPaint)
{
    auto* early = new TzfTreeViewItem(View);
    early->SetText(u"Early");
    early->SetIsChecked(true); // before any style: only the flag
    View->AddObject(early);
    // The box is part of the style, so it does not exist yet; the state set above waits in the
    // item until Styled makes the box.
    EXPECT_EQ(early->CheckBox(), nullptr);
    EXPECT_TRUE(Log.empty());

    View->SetShowCheckboxes(true);
    Styled();
    ASSERT_NE(early->CheckBox(), nullptr);
    EXPECT_TRUE(early->CheckBox()->IsChecked()) << "the box shows the item's state";
    EXPECT_TRUE(early->CheckBox()->Visible());
    EXPECT_TRUE(Log.empty()) << "handing the state over is no change";
    EXPECT_EQ(View->Selected(), nullptr);

    // The check mark's colour follows the state once its animation ran.
    auto* mark = dynamic_cast<TzfPath*>(early->CheckBox()->FindResource(u"checkmark"));
    ASSERT_NE(mark, nullptr);
    // The clock moves first and the animation tick follows, so the tick finds the time already
    // passed. The animation thread may not exist, hence the test for null.
    Advance(300);
    if (aniThread) aniThread->DoSyncTimer();
    // The top eight bits of the colour are its opacity, so only a fully transparent mark gives 0.
    EXPECT_NE(mark->Fill()->Color() >> 24, 0u) << "a checked mark is not transparent";

    View->SetShowCheckboxes(false);
    // Kitchens lies in the closed Interiors and has no global number, so hiding the boxes has to
    // go through sub-items and not only through the numbered rows.
    EXPECT_FALSE(Kitchens->CheckBox()->Visible()) << "hidden down to the deepest row";
}

TEST_F(Tree, OnlyARealChangeOfTheCheckReportsIt)
{
    View->SetShowCheckboxes(true);
    Styled();
    Tiles->SetIsChecked(false); // the current value
    EXPECT_TRUE(Log.empty());

    Tiles->SetIsChecked(true);
    // A real change also selects the row and focuses the tree, and the selection is reported
    // before the check.
    EXPECT_EQ(Log, (std::vector<std::string>{"change Tiles", "check Tiles"}));
    EXPECT_EQ(View->Selected(), Tiles);
    EXPECT_TRUE(View->IsFocused());
    EXPECT_TRUE(Tiles->CheckBox()->IsChecked());
    EXPECT_FALSE(Catalogues->IsChecked()) << "the parent keeps its own";
    EXPECT_FALSE(Interiors->IsChecked());

    Log.clear();
    Catalogues->SetIsChecked(true);
    EXPECT_FALSE(Interiors->IsChecked()) << "sub-items keep their own";
    EXPECT_FALSE(Kitchens->IsChecked());
    // The installer's pattern on a checked row: true, false, true reports
    // the two real changes.
    Materials->SetIsChecked(true);
    Log.clear();
    // Materials is already checked and selected, so the first true does nothing, false and the
    // second true report one change each, and no "change" entry appears.
    for (const bool v : {true, false, true}) Materials->SetIsChecked(v);
    EXPECT_EQ(Log, (std::vector<std::string>{"check Materials", "check Materials"}));

    // A click on the box toggles it and reports it the same way.
    Log.clear();
    Host.SendMouseDown(TMouseButton::mbLeft, kNone, Inside(*Archive->CheckBox()));
    Host.SendMouseUp(TMouseButton::mbLeft, kNone, Inside(*Archive->CheckBox()));
    EXPECT_TRUE(Archive->IsChecked());
    EXPECT_EQ(Log, (std::vector<std::string>{"change Archive", "check Archive"}));
}

// ---------------------------------------------------------------- [SECTION] Selection

TEST_F(Tree, MouseSelectsOneRowOrWithMultiSelectSetsAndRanges)
{
    // Only presses are sent here: a row is selected when the button goes down, without waiting for
    // the release.
    Host.SendMouseDown(TMouseButton::mbLeft, kNone, At(*Interiors));
    EXPECT_EQ(View->Selected(), Interiors);
    EXPECT_TRUE(View->IsFocused());
    Host.SendMouseDown(TMouseButton::mbLeft, kNone, At(*Materials));
    EXPECT_EQ(Selection(), "Materials");
    EXPECT_EQ(Log, (std::vector<std::string>{"change Interiors", "change Materials"}));

    // A press below the rows changes nothing.
    Host.SendMouseDown(TMouseButton::mbLeft, kNone, View->LocalToAbsolute(zfPoint(50, 140)));
    // The press at y 140 was inside the 150-unit view but below the last row, which ends at 5 * 19
    // = 95.
    EXPECT_EQ(View->Selected(), Materials);

    View->SetMultiSelect(true);
    const TShiftState ctrl{TShiftStateFlag::ssCtrl}, shift{TShiftStateFlag::ssShift};
    Host.SendMouseDown(TMouseButton::mbLeft, ctrl, At(*Tiles));
    EXPECT_EQ(Selection(), "Tiles,Materials");
    EXPECT_EQ(View->Selected(), Materials) << "Ctrl leaves Selected";
    Host.SendMouseDown(TMouseButton::mbLeft, ctrl, At(*Tiles));
    EXPECT_EQ(Selection(), "Materials");
    // The range runs from Selected to the pressed row. Selected is still Materials because the
    // Ctrl presses left it alone, so rows 1 to 3 are taken, and then the pressed row becomes
    // Selected.
    Host.SendMouseDown(TMouseButton::mbLeft, shift, At(*Tiles));
    EXPECT_EQ(Selection(), "Tiles,Interiors,Materials");
    EXPECT_EQ(View->Selected(), Tiles);
    Host.SendMouseDown(TMouseButton::mbLeft, kNone, At(*Archive));
    EXPECT_EQ(Selection(), "Archive");

    // A click on the box of an unselected row selects that row alone.
    View->SetShowCheckboxes(true);
    // Puts a second row into the set beside Archive, so that the click on the box has something to
    // drop.
    Host.SendMouseDown(TMouseButton::mbLeft, ctrl, At(*Tiles));
    Host.SendMouseDown(TMouseButton::mbLeft, kNone, Inside(*Materials->CheckBox()));
    Host.SendMouseUp(TMouseButton::mbLeft, kNone, Inside(*Materials->CheckBox()));
    EXPECT_EQ(Selection(), "Materials");
    EXPECT_TRUE(Materials->IsChecked());

    View->SelectAll();
    EXPECT_EQ(Selection(), "Catalogues,Tiles,Interiors,Materials,Archive");
    View->SelectRange(Interiors, nullptr);
    EXPECT_EQ(Selection(), "Catalogues,Tiles,Interiors,Materials,Archive") << "a missing end does nothing";
    View->ClearSelection();
    EXPECT_EQ(Selection(), "");
}

TEST_F(Tree, TheSelectionIsPaintedOnlyWhileFocusedAndForgottenWithItsRow)
{
    View->SetSelected(Materials);
    // Paints straight into the recorder and counts the filled rectangles, one for each selected
    // row. The log is emptied first so that earlier painting is not counted.
    const auto painted = [this] {
        Host.Recorder().Log.clear();
        View->ContentPaint(Host.Recorder(), View->Content()->GetLocalRect());
        return Host.Recorder().Calls("FillRect").size();
    };
    EXPECT_EQ(painted(), 0u) << "unfocused";
    View->SetFocus();
    EXPECT_EQ(painted(), 1u);
    View->SetHideSelectionUnfocused(false);
    View->SetMultiSelect(true);
    View->SelectRange(Tiles, Materials);
    EXPECT_EQ(painted(), 3u);

    // Deleting the row directly, not through the view, must still take it out of the tree's
    // selection, or Selected would point to freed memory.
    delete Materials;
    EXPECT_EQ(View->Selected(), nullptr);
    Log.clear();
    Key(40);
    EXPECT_EQ(LastKey, 40) << "without a selection keys go on";
}

// ---------------------------------------------------------------- [SECTION] Keyboard

TEST_F(Tree, ArrowsHomeAndEndMoveOverTheReachableRows)
{
    struct TKeyCase {
        const char* Name;
        TKeyCode Key;
        TzfTreeViewItem* From;
        TzfTreeViewItem* To;
    };
    // Interiors is closed, so its neighbour below is Materials and not Kitchens. At either end the
    // selection stays put instead of wrapping round.
    const std::vector<TKeyCase> cases = {
        {"down into a sub-item", 40, Catalogues, Tiles},
        {"down past a closed row", 40, Interiors, Materials},
        {"down on the last row", 40, Archive, Archive},
        {"up out of a sub-item", 38, Tiles, Catalogues},
        {"up on the first row", 38, Catalogues, Catalogues},
        {"home", 36, Materials, Catalogues},
        {"end", 35, Tiles, Archive},
    };
    View->SetFocus();
    for (const TKeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case sets its own starting row, so none depends on where the one before it ended.
        View->SetSelected(c.From);
        Key(c.Key);
        EXPECT_EQ(View->Selected(), c.To);
        EXPECT_EQ(LastKey, 0) << "consumed, also when nothing moved";
    }
}

TEST_F(Tree, SelectingScrollsTheRowIntoView)
{
    View->SetBounds(10, 10, 200, 60);
    // Makes 15 rows, 15 * 19 = 285 units, in a view 60 high, so the scroll bar is needed.
    for (int i = 0; i < 10; ++i) Row(View, u"Extra " + IntToStr(i));
    Styled();
    TzfVisualObject* bar = View->VScrollBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->Visible());
    TzfTreeViewItem* last = View->ItemByGlobalIndex(View->GlobalCount() - 1);
    View->SetFocus();
    View->SetSelected(Catalogues);
    Key(35);
    ASSERT_EQ(View->Selected(), last);
    // Goes through absolute coordinates, so the result includes the scrolling; GetItemRect gives
    // the place in the content instead and would not show whether the row is in view.
    const auto viewportY = [this](TzfTreeViewItem* A) {
        return View->ContentLayout()->AbsoluteToLocal(A->LocalToAbsolute(zfPoint(0, 0))).y;
    };
    EXPECT_NEAR(viewportY(last) + 19, View->ContentLayout()->Height(), 0.01) << "its bottom at the viewport's";
    Key(36);
    EXPECT_NEAR(viewportY(Catalogues), 0, 0.01);
    EXPECT_FLOAT_EQ(TzfScrollBox::BarValue(bar), 0);
}

// ---------------------------------------------------------------- [SECTION] Type-ahead

// Rows: Catalogues, Tiles, Interiors, Materials, Archive, Addons, Abacus.
class TypeAhead : public Tree {
protected:
    // The two rows are added after the base set-up has styled the tree, so the styles are applied
    // again. The search starts from Catalogues, the first row.
    void SetUp() override
    {
        Tree::SetUp();
        Row(View, u"Addons");
        Row(View, u"Abacus");
        Styled();
        View->SetFocus();
        View->SetSelected(Catalogues);
    }
};

TEST_F(TypeAhead, FindsRowsByTheirBeginningAndReachesTheLastRow)
{
    Type("a");
    EXPECT_EQ(View->Selected(), Archive);
    // A repeated single letter does not lengthen the text to "aa": it stays "a" and the search
    // moves on past the current row.
    Type("a");
    EXPECT_EQ(Name(View->Selected()), "Addons") << "the same letter again: the next one";
    Type("a");
    EXPECT_EQ(Name(View->Selected()), "Abacus") << "reaches the last row";
    Type("a");
    EXPECT_EQ(View->Selected(), Archive) << "from the last row it starts at the first";
    EXPECT_EQ(View->TypeAheadText(), u"a");
    // A longer text is tried from the current row on, that row included. Archive does not begin
    // with "ad", so the search goes down to Addons.
    Type("d");
    EXPECT_EQ(Name(View->Selected()), "Addons") << "\"ad\" from the current row on";
    EXPECT_EQ(View->TypeAheadText(), u"ad");
    EXPECT_EQ(LastChar, u'd') << "characters are not consumed";

    View->SetSelectOnKey(false);
    Type("m");
    EXPECT_EQ(Name(View->Selected()), "Addons");
}

TEST_F(TypeAhead, ForgetsTheTypedTextASecondAfterTheLastCharacter)
{
#ifdef _WIN32
    GTEST_SKIP() << "timers here are the system's, not the stepped clock's";
#endif
    Type("ad");
    Advance(990);
    EXPECT_EQ(View->TypeAheadText(), u"ad");
    // Typed in upper case but kept as "d", so the text compares without regard to case.
    Type("D");
    EXPECT_EQ(View->TypeAheadText(), u"add") << "each character restarts the second";
    Advance(990);
    EXPECT_EQ(View->TypeAheadText(), u"add");
    // By now 1990 ms have passed since "ad" but exactly 1000 since the "D", and that is what
    // empties the text.
    Advance(10);
    EXPECT_EQ(View->TypeAheadText(), u"");

    Type("t");
    EXPECT_EQ(View->Selected(), Tiles) << "a fresh search after the pause";
    Type("x");
    EXPECT_EQ(View->Selected(), Tiles);
    EXPECT_EQ(View->TypeAheadText(), u"tx") << "a longer text that matches nothing stays";
    Advance(1000);
    // The pause has emptied the text, so "x" stands alone, matches no row and is not kept; the
    // next character would begin a new search and not extend a dead one.
    Type("x");
    EXPECT_EQ(View->TypeAheadText(), u"") << "one unmatched character is dropped";
}

} // namespace
