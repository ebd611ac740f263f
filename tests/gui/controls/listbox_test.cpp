// The list box under the default style: the grid layout in both styles,
// numbering, keyboard selection over columns, type-ahead on the stepped
// clock, the mouse (single, Ctrl, Shift and drag), check boxes, sorting,
// painting of the selection and the alternating rows, removing and
// clearing, and the string list box.
//
// [SECTION] Layout
// [SECTION] Work at size
// [SECTION] Keyboard
// [SECTION] Type-ahead
// [SECTION] Mouse
// [SECTION] Check boxes
// [SECTION] Sorting
// [SECTION] Painting
// [SECTION] Removing and clearing
// [SECTION] String list box
// [SECTION] Property item

#include "gui/controls/zf_listbox.h"
#include "gui/controls/zf_listbox_internal.h"
#include "gui/controls/zf_textbox.h"
#include "tests/gui/controls/controls_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

#include <string>
#include <vector>

namespace {

// Base fixture for the tests here: one list box under Root, plus helpers that fill it, send keys
// and read back the selection. Events are recorded as strings in Log, so a test checks both that
// an event came and in what order. Items are built with Host as owner and Box as parent, which is
// why the tests create them with new and mostly leave them to be freed.
class List : public TControlsFixture {
protected:
    TzfListBox* Box = nullptr;
    // Entries read "change Item 2" or "check Item 1", with the sender's text after the verb, or
    // "none" when the sender is no list item. Tests clear it just before the step they examine.
    std::vector<std::string> Log;

    void SetUp() override
    {
        TControlsFixture::SetUp();
        Box = Add<TzfListBox>(10, 10);
        // A width of 204 leaves 200 inside the frame, the figure the column tests divide: 200 / 3
        // for three equal columns, 200 / 60 for a fixed item width.
        Box->SetBounds(10, 10, 204, 150);
        Box->OnChange = TNotifyEvent([this](TObject* S) { Log.push_back("change " + Name(S)); });
        Box->OnChangeCheck = TNotifyEvent([this](TObject* S) { Log.push_back("check " + Name(S)); });
    }
    // The host frees the lists after the logs the events write to.
    void TearDown() override
    {
        // Walks Root's children instead of clearing Box alone, because tests add further list
        // boxes whose handlers may write to a log local to the test body, gone by now. The cast
        // also finds the derived string and horizontal lists; a list nested deeper than Root's own
        // children is not reached.
        for (int i = 0; i < Root->GetChildrenCount(); ++i)
            if (auto* list = dynamic_cast<TzfListBox*>(Root->GetChild(i))) {
                list->OnChange.Clear();
                list->OnChangeCheck.Clear();
            }
        // Runs last, since the loop above still needs Root and its children alive.
        TControlsFixture::TearDown();
    }
    // Items named "Item 0" ... in child order, added in one update, styled
    // only as a paint would style them.
    void AddItems(int ACount, const std::vector<const char16_t*>& ATexts = {})
    {
        // The update bracket defers the list's work to EndUpdate, so filling 1000 rows does not
        // lay the list out once per item.
        Box->BeginUpdate();
        for (int i = 0; i < ACount; ++i) {
            auto* item = new TzfListBoxItem(&Host);
            // Texts run out before the count without harm: AddItems(3, {u"Tiles"}) gives "Tiles",
            // "Item 1" and "Item 2".
            item->SetText(i < int(ATexts.size()) ? WideString(ATexts[size_t(i)]) : u"Item " + IntToStr(i));
            item->SetParent(Box);
        }
        Box->EndUpdate();
    }
    // The same, every item styled and laid out.
    void Fill(int ACount, const std::vector<const char16_t*>& ATexts = {})
    {
        // The order matters: items first, then the list's style, then the rows' styles, and
        // Realign at the end so that positions are worked out with those styles in place.
        AddItems(ACount, ATexts);
        Box->ApplyResource();
        StyleRows(*Box);
        Box->Realign();
    }
    // The result can be null for an index without an item; most tests dereference it directly, so
    // they must stay below GetCount.
    TzfListBoxItem* At(int AIndex) { return Box->ItemByIndex(AIndex); }
    static std::string Name(TObject* A)
    {
        // The cast yields null both for a null sender and for an object of another class, so
        // either gives "none". OnChange passes no item when the index names none.
        auto* item = dynamic_cast<TzfListBoxItem*>(A);
        return item ? WideToUtf8(item->GetText()) : "none";
    }
    TzfPoint Centre(TzfListBoxItem& AItem) { return Inside(AItem); }
    void Key(TKeyCode AKey, WideChar AChar = 0, TShiftState AShift = {})
    {
        // The fixture hands its own copies over and reads them afterwards: a handler that consumes
        // the key sets it to 0, and that shows in LastKey. Storing the values before the call
        // would hide it.
        Host.SendKeyDown(AKey, AChar, AShift);
        LastKey = AKey;
        LastChar = AChar;
    }
    void Type(const char* AText)
    {
        // Sends each char as a character with key code 0, so no navigation key is involved. The
        // bytes are widened one at a time, which is right for ASCII text and would split a
        // multi-byte character.
        for (const char* c = AText; *c; ++c) Key(0, WideChar(*c));
    }
    // Joins the indices of the selected items in ascending order, "1,3,4" for instance, and gives
    // an empty string when nothing is selected. It asks the items themselves, not the list's
    // index, so the two can be compared.
    std::string Selection()
    {
        std::string s;
        for (int i = 0; i < Box->GetCount(); ++i)
            if (At(i)->IsSelected()) s += (s.empty() ? "" : ",") + std::to_string(i);
        return s;
    }
    // Width of the area inside the frame that the columns share. The layout comes with the list's
    // style and the pointer is not checked, so call this once the style is applied.
    float ViewWidth() { return Box->ContentLayout()->Width(); }
    TKeyCode LastKey = 0;
    WideChar LastChar = 0;
};

// ---------------------------------------------------------------- [SECTION] Layout

TEST_F(List, ANewListHasItemIndexZeroAndColumnsNeverBelowOne)
{
    // The index is 0 although there is no item yet, so Selected is null. The two may disagree
    // until an item arrives at that index.
    EXPECT_EQ(Box->ItemIndex(), 0);
    EXPECT_EQ(Box->Selected(), nullptr);
    EXPECT_EQ(Box->GetCount(), 0);
    Box->SetColumns(0);
    EXPECT_EQ(Box->Columns(), 1);
    Box->SetColumns(-4);
    EXPECT_EQ(Box->Columns(), 1);
    Box->SetColumns(3);
    EXPECT_EQ(Box->Columns(), 3);
    // No SetItemIndex is called here: the item added at the stored index becomes selected by
    // itself.
    Fill(2);
    EXPECT_TRUE(At(0)->IsSelected()) << "index 0 selects the first item once it is there";
}

TEST_F(List, ColumnsShareTheViewportRowByRowAndNumberTheItemsInOrder)
{
    Fill(10);
    Box->SetColumns(3);
    ASSERT_NE(Box->ContentLayout(), nullptr);
    // 200 / 3 = 66.67, so columns have fractional widths and are not rounded to whole pixels.
    const float w = ViewWidth() / 3;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        TzfListBoxItem* item = At(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Name(item), "Item " + std::to_string(i));
        // The remainder gives the column and integer division the row. Item 7 stands in column 1
        // of row 2, at x 66.67 and y 38, with the default row height of 19.
        EXPECT_FLOAT_EQ(item->Position()->X(), (i % 3) * w);
        EXPECT_FLOAT_EQ(item->Position()->Y(), (i / 3) * 19.0f);
        EXPECT_FLOAT_EQ(item->Width(), w);
        EXPECT_FLOAT_EQ(item->Height(), 19);
    }
    EXPECT_FLOAT_EQ(Box->Content()->Height(), 4 * 19.0f) << "four rows, the last one short";
    EXPECT_EQ(Box->ItemByPoint(0, 0), nullptr) << "the frame holds no item";
    // Centre gives a point in the coordinates the host's mouse calls use, while ItemByPoint
    // expects one relative to the box, hence the conversion.
    EXPECT_EQ(Box->ItemByPoint(Box->AbsoluteToLocal(Centre(*At(4))).x, Box->AbsoluteToLocal(Centre(*At(4))).y), At(4));
}

TEST_F(List, ARowIsAsHighAsItsTallestItemWithPaddingAndItemHeightSetsEveryItem)
{
    Fill(4);
    Box->SetColumns(2);
    // Padding lies outside the item's own height. Row 0 becomes 30 + 2 = 32; item 0 has no padding
    // and stretches to 32, whereas item 1 keeps 30 and starts 2 lower.
    At(1)->SetHeight(30);
    At(1)->Padding()->SetTop(2);
    Box->Realign();
    EXPECT_FLOAT_EQ(At(0)->Height(), 32) << "row 0: 30 + 2 of padding";
    EXPECT_FLOAT_EQ(At(1)->Height(), 30);
    EXPECT_FLOAT_EQ(At(1)->Position()->Y(), 2);
    EXPECT_FLOAT_EQ(At(2)->Position()->Y(), 32);
    EXPECT_FLOAT_EQ(At(3)->Height(), 19);

    // A list-wide height replaces the 30 set on item 1 but not its padding, so row 0 is 25 + 2 =
    // 27 high and row 1 starts at 27. The setter lays the list out itself, without a Realign from
    // here.
    Box->SetItemHeight(25);
    EXPECT_FLOAT_EQ(At(1)->Height(), 25);
    EXPECT_FLOAT_EQ(At(0)->Height(), 27) << "its row holds 25 and the padding of item 1";
    for (int i : {2, 3}) EXPECT_FLOAT_EQ(At(i)->Height(), 25) << i;
    EXPECT_FLOAT_EQ(At(2)->Position()->Y(), 27);
}

TEST_F(List, ItemWidthDecidesTheColumnsByTheIntegerPartOfTheViewport)
{
    Fill(7);
    ASSERT_FLOAT_EQ(ViewWidth(), 200) << "a 204 wide box leaves 200 inside its frame";
    // Items keep the given 60 and are not stretched to a third of the viewport, so 20 of the 200
    // stay empty. Item 4 is in column 1, x 60; item 6 opens row 2, y 38.
    Box->SetItemWidth(60);
    EXPECT_EQ(Box->Columns(), 3) << "200 / 60 = 3.33";
    EXPECT_FLOAT_EQ(At(4)->Position()->X(), 60);
    EXPECT_FLOAT_EQ(At(4)->Width(), 60);
    EXPECT_FLOAT_EQ(At(6)->Position()->Y(), 38);
    // 200 / 250 has the integer part 0, which would leave no column to put an item in; the count
    // is raised to 1.
    Box->SetItemWidth(250);
    EXPECT_EQ(Box->Columns(), 1) << "never fewer than one";
}

TEST_F(List, ItemSizesTheColumnsCannotBeCountedFromAreClampedOrRefused)
{
    Fill(4);
    struct TCase {
        float Given;
        float Stored;
    };
    // A width near 0 would make more columns than an int holds.
    for (const TCase& c : std::vector<TCase>{{1e-30f, 0.01f}, {-1e-30f, -0.01f}, {0.5f, 0.5f}}) {
        // With the clamp, 200 / 0.01 is 20000 columns, which fits an int, while 200 / 1e-30 would
        // be 2e32. The sign is kept, so a tiny negative width is stored as -0.01, and 0.5 is large
        // enough to pass unchanged.
        SCOPED_TRACE(c.Given);
        Box->SetItemWidth(c.Given);
        EXPECT_FLOAT_EQ(Box->ItemWidth(), c.Stored);
        EXPECT_GE(Box->Columns(), 1);
    }
    // Setting 0 is accepted and replaces the 0.5 left by the loop. Infinity and NaN are then
    // ignored, so the value read back is still that 0 and not an earlier width.
    Box->SetItemWidth(0);
    Box->SetItemWidth(std::numeric_limits<float>::infinity());
    Box->SetItemWidth(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Box->ItemWidth(), 0) << "not a size: refused";

    // In the horizontal style the item height decides the count instead, dividing the viewport's
    // height, so the same overflow has to be prevented on that side.
    auto* horz = Add<TzfHorzListBox>(10, 200);
    horz->SetBounds(10, 200, 420, 61);
    horz->SetItemHeight(1e-30f);
    EXPECT_FLOAT_EQ(horz->ItemHeight(), 0.01f);
    EXPECT_GE(horz->Columns(), 1);
}

TEST_F(List, TheHorizontalStyleFillsColumnsTopToBottomAndNumbersThemSo)
{
    auto* horz = Add<TzfHorzListBox>(10, 200);
    // Wide enough for every column: a horizontal bar would take height
    // from the rows, and widened items stay wide.
    horz->SetBounds(10, 200, 420, 61);
    EXPECT_EQ(horz->ListStyle(), TzfListStyle::zfListHorizontal);
    horz->BeginUpdate();
    for (int i = 0; i < 7; ++i) {
        auto* item = new TzfListBoxItem(&Host);
        item->SetText(u"H" + IntToStr(i));
        // Widths run 40, 45, 50, 55, 60, 65, 70, so the widest item of a column is its last one
        // and the earlier items have to be widened to match.
        item->SetWidth(40 + 5 * float(i));
        item->SetParent(horz);
    }
    horz->EndUpdate();
    horz->ApplyResource();
    StyleRows(*horz);
    // Here "Columns" counts the items stacked in one column: 57 / 19 = 3. A fixed item height is
    // what makes that division possible.
    horz->SetItemHeight(19);
    // 57 inside the frame: three items to a column.
    ASSERT_FLOAT_EQ(horz->ContentLayout()->Height(), 57);
    EXPECT_EQ(horz->Columns(), 3);
    struct TCase {
        int Child;
        float X, Y, W;
    };
    // Columns hold items 0 to 2, 3 to 5 and 6. Their widths are the maxima 50, 65 and 70, so they
    // start at x 0, 50 and 50 + 65 = 115.
    const std::vector<TCase> cases = {
        {0, 0, 0, 50}, {1, 0, 19, 50}, {2, 0, 38, 50}, {3, 50, 0, 65}, {5, 50, 38, 65}, {6, 115, 0, 70},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Child);
        auto* item = dynamic_cast<TzfListBoxItem*>(horz->Content()->GetChild(c.Child));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Index(), c.Child);
        EXPECT_FLOAT_EQ(item->Position()->X(), c.X);
        EXPECT_FLOAT_EQ(item->Position()->Y(), c.Y);
        EXPECT_FLOAT_EQ(item->Width(), c.W) << "each column as wide as its widest item";
    }
    // Right moves along the numbers, that is down a column first.
    horz->SetItemIndex(2);
    horz->SetFocus();
    Key(39);
    EXPECT_EQ(horz->ItemIndex(), 3);
    // The setter keeps 20 as given; the correction to the last index, 6, is made by the layout
    // that follows.
    horz->SetItemIndex(20);
    horz->Realign();
    EXPECT_EQ(horz->ItemIndex(), 6) << "an index beyond the items comes back to the last";
}

// ---------------------------------------------------------------- [SECTION] Work at size

// Each operation looks at the items a few times whatever their count: a
// walk per item (a renumbering per freed item, a search per selected one)
// would look at a million here.
TEST_F(List, EveryOperationWalksTheItemsAFewTimesWhateverTheirCount)
{
    constexpr int kItems = 1000;
    // Range and select-all need MultiSelect; without it the list holds one selected item.
    Box->SetMultiSelect(true);
    AddItems(kItems);
    Box->SetFocus();
    struct TCase {
        const char* Name;
        std::function<void()> Run;
    };
    // The cases run in order on one list and build on each other: the added "Zebra" makes 1001
    // items, and "clear" has to stay last because the checks after the loop expect an empty list.
    const std::vector<TCase> cases = {
        {"a range", [&] { Box->SelectRange(At(0), At(kItems - 1)); }},
        {"all", [&] { Box->SelectAll(); }},
        {"none", [&] { Box->ClearSelection(); }},
        {"look-ups of every index", [&] { for (int i = 0; i < kItems; ++i) ASSERT_EQ(At(i)->Index(), i); }},
        {"type-ahead that finds nothing", [&] { Type("q"); }},
        {"Shift+press on a row", [&] {
             // Sets where the Shift range begins, so the press does not depend on the selection
             // the previous cases left.
             Box->SetItemIndex(0);
             Box->MouseDown(TMouseButton::mbLeft, {TShiftStateFlag::ssShift}, 20, 20);
         }},
        {"one item added", [&] {
             auto* item = new TzfListBoxItem(&Host);
             item->SetText(u"Zebra");
             Box->AddObject(item);
         }},
        {"clear", [&] { Box->Clear(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The counter keeps running for the whole program and is shared by the lists, so a case is
        // measured by the difference around it. The limit of 3000 looks leaves room for three
        // passes and none for a nested walk.
        const std::uint64_t before = zfListItemsLookedAt();
        c.Run();
        EXPECT_LE(zfListItemsLookedAt() - before, 3u * kItems);
    }
    EXPECT_EQ(Box->GetCount(), 0);
    EXPECT_EQ(Box->ItemIndex(), -1) << "an emptied list ends at -1";
}

// An item not yet styled is a few heap blocks, whatever its parts could
// hold: its margins, padding, scale, font and text fill are made when
// first asked for. A list of 100,000 is 100,000 times this, so a part made
// eagerly again shows here at once. Clear frees them all without making
// anything per item (a list rebuilt or copied per freed item would).
TEST_F(List, AnItemIsAFewHeapBlocksAndClearMakesNothingPerItem)
{
    constexpr int kItems = 1000;
    // The bound is on the whole fill, with the list's own growth included, divided over 1000
    // items. The printed average shows how close to 8 it is.
    const std::uint64_t made = HeapBlocksOf([&] { AddItems(kItems); });
    std::printf("heap blocks per list item: %.2f\n", double(made) / kItems);
    EXPECT_LE(made, std::uint64_t(kItems) * 8) << "heap blocks per item: " << double(made) / kItems;
    const std::uint64_t clearing = HeapBlocksOf([&] { Box->Clear(); });
    // Fewer than 100 blocks for 1000 freed items: a few temporary ones are allowed, one per item
    // is not.
    EXPECT_LT(clearing, std::uint64_t(kItems / 10));
    EXPECT_EQ(Box->GetCount(), 0);
    // Made on demand, the parts are the defaults they were.
    auto* item = new TzfListBoxItem(&Host);
    // Reading a part of an item that never had one gives the default value. The padding is read as
    // a rectangle, the others through their accessors.
    EXPECT_EQ(item->PaddingRect(), zfRect(0, 0, 0, 0));
    EXPECT_EQ(item->Scale()->GetPoint(), zfPoint(1, 1));
    EXPECT_EQ(item->RotateCenter()->GetPoint(), zfPoint(0.5f, 0.5f));
    EXPECT_EQ(item->Font()->Family(), u"Verdana");
    EXPECT_EQ(item->FontFill()->Color(), 0xFF000000u);
    item->Padding()->SetRect(zfRect(1, 2, 3, 4));
    EXPECT_EQ(item->PaddingRect(), zfRect(1, 2, 3, 4));
    // The unmodified items read a common default. Writing 1, 2, 3, 4 through Padding must first
    // give the item its own copy; were the default written instead, this second, temporary item
    // would show those numbers.
    EXPECT_EQ(TzfListBoxItem(&Host).PaddingRect(), zfRect(0, 0, 0, 0)) << "the shared default stays as it was";
    delete item;
}

// Once the list is laid out, an item added places its own row only, and
// the selection, a search that finds nothing, a press and a key find the
// items by their numbers: each looks at the items it changes or searches
// and at a few more (the rows in sight, a halving search for them), never
// numbering, laying out or searching the whole list again.
TEST_F(List, AddingSelectingAndSearchingWalkNoItemOnceTheListIsLaidOut)
{
    constexpr int kItems = 1000;
    Box->SetMultiSelect(true);
    // A fixed height means that a row's place follows from its number alone: row n starts at 19 *
    // n.
    Box->SetItemHeight(19);
    AddItems(kItems);
    Box->SetFocus();
    Box->ClearSelection();
    auto* strings = Add<TzfStringListBox>(230, 10);
    strings->SetBounds(230, 10, 204, 150);
    strings->Items()->BeginUpdate();
    for (int i = 0; i < kItems; ++i) strings->Items()->Add(u"Item " + IntToStr(i));
    strings->Items()->EndUpdate();
    // Builds the item inside the measured step, as a program adding a row would, and lets
    // AddObject do the placing.
    const auto add = [&](const char16_t* AText) {
        auto* item = new TzfListBoxItem(&Host);
        item->SetText(AText);
        Box->AddObject(item);
    };
    // Row 3 lies from 57 to 76, within the 150 high box. The point is relative to the box, as
    // Box->MouseDown takes it, and is worked out before measuring so that this look-up is not
    // counted.
    const TzfPoint third = Box->AbsoluteToLocal(Centre(*At(3)));
    // The rows in sight, the halving searches that find them and the rows
    // an operation touches besides those it must see.
    constexpr std::uint64_t kFew = 40;
    // The first two cases add one item each to Box, so the later cases that must visit the whole
    // list see 1002.
    const std::uint64_t all = kItems + 2;
    struct TCase {
        const char* Name;
        std::uint64_t MustSee; // the items the operation changes or searches
        std::function<void()> Run;
    };
    // Order matters here too. The range starting at 500 is called while 10 to 12 are selected, and
    // it extends from the first selected item: 10 to 501, that is 492 items. The Shift press comes
    // after "none", so its range starts at the index, 0, and covers four rows.
    const std::vector<TCase> cases = {
        {"one item added", 1, [&] { add(u"Zebra"); }},
        {"and another", 1, [&] { add(u"Zulu"); }},
        {"a string added", 1, [&] { strings->Items()->Add(u"Zebra"); }},
        {"a range of three", 3, [&] { Box->SelectRange(At(10), At(12)); }},
        {"another range, from the first selected on", 501 - 10 + 1, [&] { Box->SelectRange(At(500), At(501)); }},
        {"all", all, [&] { Box->SelectAll(); }},
        {"none", all, [&] { Box->ClearSelection(); }},
        {"type-ahead that finds nothing", all, [&] { Type("q"); }},
        {"Shift+press on a row", 4, [&] { Box->MouseDown(TMouseButton::mbLeft, {TShiftStateFlag::ssShift}, third.x, third.y); }},
        {"a key", 1, [&] { Key(40); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::uint64_t before = zfListItemsLookedAt();
        c.Run();
        EXPECT_LE(zfListItemsLookedAt() - before, c.MustSee + kFew);
    }
    // Down moved the index on to 4, yet item 4 is not selected: with MultiSelect the arrow key
    // changes the index and leaves the selected set alone.
    EXPECT_EQ(Selection(), "0,1,2,3") << "the press selected from the selected item to the row under it";
    EXPECT_EQ(Box->ItemIndex(), 4);
    ASSERT_EQ(Box->GetCount(), kItems + 2);
    EXPECT_EQ(Name(At(kItems + 1)), "Zulu");
    // The last of 1002 items has index 1001, so it starts at 19019 and the content ends at 19038.
    // An item appended without extending the content would be out of the scroll range.
    EXPECT_FLOAT_EQ(At(kItems + 1)->Position()->Y(), (kItems + 1) * 19.0f);
    EXPECT_FLOAT_EQ(Box->Content()->Height(), (kItems + 2) * 19.0f) << "the extent holds the rows added";
    ASSERT_EQ(strings->GetCount(), kItems + 1);
    EXPECT_FLOAT_EQ(strings->ItemByIndex(kItems)->Position()->Y(), kItems * 19.0f);
}

// Adding one item to a list box, or one string to a string list box,
// looks at a few items however many the list holds: the rows laid out
// before stay placed without a look along the children (a paint between,
// which styles the rows in sight, changes none of the list's children),
// the string list box learns what changed from the strings instead of
// comparing them. A pass over the items would count thousands here.
TEST_F(List, AddingOneItemOrStringLooksAtTheSameFewItemsAtEveryCount)
{
    // The new row, looked at as it is laid out and drawn, the selected
    // item, and nothing that grows with the list.
    constexpr std::uint64_t kLooksAtARowPlaced = 8;
    Box->SetItemHeight(19);
    auto* strings = Add<TzfStringListBox>(230, 10);
    strings->SetBounds(230, 10, 204, 150);
    // Marks an area covering both boxes as dirty and paints Root's children, as the host would
    // between two changes. Rows in sight take their styles here, so that work is not charged to
    // the next measured step.
    const auto paint = [this] {
        Host.DirtyRects = {zfRect(0, 0, 600, 400)};
        Root->PaintChildren();
    };
    // One count alone could hide a cost that grows with the list; a tenfold second count makes it
    // break the same limit.
    for (int count : {1000, 10000}) {
        SCOPED_TRACE(count);
        // The second round starts with the 1003 items of the first one still there, so both lists
        // are emptied before refilling.
        Box->Clear();
        AddItems(count);
        strings->Items()->Clear();
        strings->Items()->BeginUpdate();
        for (int i = 0; i < count; ++i) strings->Items()->Add(u"Item " + IntToStr(i));
        strings->Items()->EndUpdate();
        paint();
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            auto* item = new TzfListBoxItem(&Host);
            item->SetText(u"Zebra");
            // Read after the item is built, so only the work of AddObject is counted.
            std::uint64_t before = zfListItemsLookedAt();
            Box->AddObject(item);
            EXPECT_LE(zfListItemsLookedAt() - before, kLooksAtARowPlaced) << "one row placed";
            paint();
            before = zfListItemsLookedAt();
            strings->Items()->Add(u"Zebra");
            EXPECT_LE(zfListItemsLookedAt() - before, kLooksAtARowPlaced) << "one item made and placed, no string compared";
            paint();
        }
        // Three rounds each added one row, so the last index is count + 2 and the content holds
        // count + 3 rows, for instance 1003 * 19 = 19057.
        ASSERT_EQ(Box->GetCount(), count + 3);
        EXPECT_FLOAT_EQ(At(count + 2)->Position()->Y(), (count + 2) * 19.0f);
        EXPECT_FLOAT_EQ(Box->Content()->Height(), (count + 3) * 19.0f);
        ASSERT_EQ(strings->GetCount(), count + 3);
        EXPECT_EQ(strings->ItemByIndex(count + 2)->GetText(), u"Zebra");
        EXPECT_FLOAT_EQ(strings->ItemByIndex(count + 2)->Position()->Y(), (count + 2) * 19.0f);
        EXPECT_FLOAT_EQ(strings->Content()->Height(), (count + 3) * 19.0f);
    }
    // Emptied through the strings, the items go in a pass or two too.
    const std::uint64_t items = static_cast<std::uint64_t>(strings->GetCount());
    const std::uint64_t looked = zfListItemsLookedAt();
    strings->Items()->Clear();
    EXPECT_EQ(strings->GetCount(), 0);
    EXPECT_LE(zfListItemsLookedAt() - looked, 2 * items);
    // The host's items, freed one by one with it, would each lay out the rest.
    Box->Clear();
}

// Rows added one by one, of several heights and in columns, stand where a
// layout of the whole list puts them.
TEST_F(List, ItemsAddedOneByOneStandWhereAWholeLayoutPutsThem)
{
    struct TCase {
        int Columns;
        float ItemHeight;
    };
    // Item height 0 lets items keep their own heights; the other two override them. Together the
    // cases cover one and several columns, with even and uneven rows.
    for (const TCase& c : std::vector<TCase>{{1, 0}, {3, 0}, {1, 19}, {2, 25}}) {
        SCOPED_TRACE(std::to_string(c.Columns) + " columns, item height " + std::to_string(c.ItemHeight));
        Box->Clear();
        Box->SetColumns(c.Columns);
        Box->SetItemHeight(c.ItemHeight);
        std::vector<TzfListBoxItem*> items;
        for (int i = 0; i < 11; ++i) {
            auto* item = new TzfListBoxItem(&Host);
            item->SetText(u"Item " + IntToStr(i));
            // Heights repeat as 19, 26, 33. In one column the tops are 0, 19, 45, 78; in three
            // columns each full row holds one of each and is 33 high, while the last row has two
            // items and is 26.
            item->SetHeight(19 + 7 * float(i % 3));
            Box->AddObject(item);
            items.push_back(item);
        }
        // The rectangles and the extent are copied before Realign, because the whole layout
        // overwrites the positions. Comparing afterwards would compare the layout with itself.
        std::vector<TzfRect> placed;
        for (TzfListBoxItem* item : items) placed.push_back(item->GetParentedRect());
        const float extent = Box->Content()->Height();
        Box->Realign();
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i]->Index(), int(i));
            const TzfRect whole = items[i]->GetParentedRect();
            EXPECT_FLOAT_EQ(placed[i].left, whole.left);
            EXPECT_FLOAT_EQ(placed[i].top, whole.top);
            EXPECT_FLOAT_EQ(placed[i].right, whole.right);
            EXPECT_FLOAT_EQ(placed[i].bottom, whole.bottom);
        }
        EXPECT_FLOAT_EQ(extent, Box->Content()->Height());
    }
}

TEST_F(List, APaintOfALongListScrolledToItsMiddleStylesDrawsAndAsksForOnlyTheRowsInSight)
{
    constexpr int kItems = 5000;
    AddItems(kItems);
    Box->SetFocus();
    // Selecting item 2500 also scrolls it into view, which puts the viewport in the middle of the
    // list without touching the scroll bar.
    Box->SetItemIndex(kItems / 2);
    const auto paint = [this] {
        // The update rectangles and the drawing log are emptied first, so what they hold
        // afterwards comes from this one paint.
        Host.UpdateRects.clear();
        Host.DirtyRects = {zfRect(0, 0, 600, 400)};
        Host.Recorder().Log.clear();
        Root->PaintChildren();
    };
    const auto styled = [this] {
        int count = 0;
        // An item has a style object only once something has styled it, so the count tells how
        // many rows the paints have reached so far. Earlier rows keep theirs, which makes it
        // cumulative.
        for (int i = 0; i < kItems; ++i) count += At(i)->StyleObject() ? 1 : 0;
        return count;
    };
    paint();
    // The two extra rows are those cut by the upper and lower edge. A height of 146, for example,
    // holds 7 whole rows and may touch 9.
    const int rows = int(Box->ContentLayout()->Height() / 19) + 2;
    EXPECT_LE(styled(), rows) << "only the rows in sight took their style";
    EXPECT_GT(styled(), 0);
    // The rows in sight and the parts of their new styles ask for areas; a
    // row out of sight would add one at least.
    EXPECT_LT(Host.UpdateRects.size(), size_t(kItems / 5)) << "the rows out of sight asked for no area";
    std::string texts;
    for (const std::string& call : Host.Recorder().Calls("FillText")) texts += call;
    // The space on each side of the name keeps a longer number from matching: without them "Item
    // 4999" would also be found in "Item 49990".
    EXPECT_NE(texts.find(" Item 2500 "), std::string::npos) << "the selected row is drawn";
    EXPECT_EQ(texts.find(" Item 0 "), std::string::npos) << "the first row is out of sight";
    EXPECT_EQ(texts.find(" Item 4999 "), std::string::npos);
    // A key after the lazy styling: the next row is selected, styled and drawn.
    Key(40);
    EXPECT_EQ(Box->ItemIndex(), kItems / 2 + 1);
    paint();
    EXPECT_TRUE(At(kItems / 2 + 1)->IsSelected());
    EXPECT_NE(At(kItems / 2 + 1)->StyleObject(), nullptr);
    // One more row may have come into sight at the bottom, and the rows styled before still count,
    // hence the limit raised by one.
    EXPECT_LE(styled(), rows + 1);
    // Freed in one pass: one by one, each would lay the list out again.
    Box->Clear();
}

TEST_F(List, AStringListBoxMakesOnlyTheItemsOfTheStringsThatChanged)
{
    auto* strings = Add<TzfStringListBox>(10, 200);
    strings->SetBounds(10, 200, 204, 150);
    for (int i = 0; i < 5; ++i) strings->Items()->Add(u"Item " + IntToStr(i));
    strings->SetItemIndex(3);
    // Pointers are kept to test identity: an item rebuilt with the same text would pass a
    // comparison of texts but not of addresses.
    TzfListBoxItem* kept = strings->ItemByIndex(1);
    TzfListBoxItem* last = strings->ItemByIndex(4);
    // The check state lives in the item and not in the strings, so it survives only if the item
    // object does.
    kept->SetIsChecked(true);
    strings->Items()->Add(u"Item 5");
    EXPECT_EQ(strings->ItemByIndex(1), kept) << "an added string leaves the other items as they are";
    EXPECT_TRUE(kept->IsChecked());
    // The list becomes Item 0, Item 1, New, Item 2 and so on, so "Item 4" moves from index 4 to 5.
    // Index 3 now names "Item 2" and no longer "Item 3": the selection stays with the number and
    // not with the item.
    strings->Items()->Insert(2, u"New");
    ASSERT_EQ(strings->GetCount(), 7);
    EXPECT_EQ(strings->ItemByIndex(2)->GetText(), u"New");
    EXPECT_EQ(strings->ItemByIndex(5), last) << "the items after an inserted string keep their objects";
    EXPECT_EQ(strings->ItemIndex(), 3) << "the index stays as it was, as a rebuild keeps it";
    // Counting over the whole list catches an old item that stays selected after the one now at
    // index 3 has been selected as well.
    int selected = 0;
    for (int i = 0; i < strings->GetCount(); ++i) selected += strings->ItemByIndex(i)->IsSelected() ? 1 : 0;
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(strings->ItemByIndex(3)->IsSelected());
    strings->Items()->Delete(0);
    std::vector<std::string> texts;
    for (int i = 0; i < strings->GetCount(); ++i) texts.push_back(WideToUtf8(strings->ItemByIndex(i)->GetText()));
    EXPECT_EQ(texts, (std::vector<std::string>{"Item 1", "New", "Item 2", "Item 3", "Item 4", "Item 5"}));
    strings->Items()->Clear();
    EXPECT_EQ(strings->GetCount(), 0);
}

// Every change of the strings leaves the items showing them, in their
// order and placed row under row, with one item selected at the index
// kept: the changes at one place (appended, inserted, deleted, replaced,
// objects set, a run of them in one update) are followed where they
// happened; the others (several places in one update, sorting, changes
// made while the list was updating) compare the items with the strings.
TEST_F(List, AStringListBoxShowsItsStringsAfterEveryKindOfChange)
{
    auto* strings = Add<TzfStringListBox>(10, 200);
    strings->SetBounds(10, 200, 204, 150);
    // A reference to the box's own strings, used up to the last case. It stays usable because
    // SetItems fills this list instead of putting another in its place.
    TzfWideStringList& s = *strings->Items();
    for (int i = 0; i < 8; ++i) s.Add(u"Item " + IntToStr(i));
    strings->SetItemIndex(3);
    // Serves as an address to store beside a string; the test does not read it back.
    TObject marker;
    struct TCase {
        const char* Name;
        std::function<void()> Run;
    };
    // The cases are cumulative, each starting from the strings the one before left. The count goes
    // from 8 up to 19 after the accepted duplicate, then to 5, 6, 0 and 2, so the indices used in
    // a case depend on those above it.
    const std::vector<TCase> cases = {
        {"appended", [&] { s.Add(u"Zebra"); }},
        {"inserted first", [&] { s.Insert(0, u"First"); }},
        {"inserted in the middle", [&] { s.Insert(4, u"Middle"); }},
        {"deleted first", [&] { s.Delete(0); }},
        {"deleted in the middle", [&] { s.Delete(3); }},
        {"deleted last", [&] { s.Delete(s.GetCount() - 1); }},
        {"replaced", [&] { s.Put(2, u"Replaced"); }},
        {"an object set", [&] { s.PutObject(1, &marker); }},
        {"added with an object", [&] { s.AddObject(u"With object", &marker); }},
        {"a run appended in one update", [&] {
             s.BeginUpdate();
             s.Add(u"A1");
             s.Add(u"A2");
             s.Add(u"A3");
             s.EndUpdate();
         }},
        {"a run inserted in one update", [&] {
             s.BeginUpdate();
             // The three inserts end as I0, I1, I2 at 2 to 4. Inserting at 2 again, before the
             // strings just added, still gives one unbroken run, though not in the order of the
             // calls.
             s.Insert(2, u"I1");
             s.Insert(3, u"I2");
             s.Insert(2, u"I0");
             s.EndUpdate();
         }},
        {"a run deleted backwards in one update", [&] {
             s.BeginUpdate();
             // Deleting 5 and then 4 removes two neighbours from the back, so the second index is
             // not shifted by the first deletion.
             s.Delete(5);
             s.Delete(4);
             s.EndUpdate();
         }},
        {"two places in one update", [&] {
             s.BeginUpdate();
             // The head and the tail are apart, so no single run describes this update and the
             // items have to be compared with the strings.
             s.Insert(0, u"Head");
             s.Add(u"Tail");
             s.EndUpdate();
         }},
        {"exchanged", [&] { s.Exchange(0, 2); }},
        {"moved", [&] { s.Move(1, 5); }},
        {"changed while the list was updating", [&] {
             // This opens an update on the list box and not on the strings: the strings change at
             // once, one by one, and the items catch up at EndUpdate.
             strings->BeginUpdate();
             s.Add(u"U1");
             s.Delete(0);
             strings->EndUpdate();
         }},
        {"one change while the list was updating", [&] {
             strings->BeginUpdate();
             // A single change under the same condition, to see that a short one is not lost when
             // the list was not free to follow it.
             s.Insert(1, u"U2");
             strings->EndUpdate();
         }},
        {"sorted", [&] { s.SetSorted(true); }},
        {"added to the sorted strings", [&] {
             s.Add(u"Aardvark");
             s.Add(u"Mango");
         }},
        {"a duplicate ignored", [&] { s.Add(u"Mango"); }},
        {"a duplicate accepted", [&] {
             // Without dupAccept the sorted list drops a second "Mango", as the case before shows;
             // after this both copies stay and need an item each.
             s.SetDuplicates(TDuplicates::dupAccept);
             s.Add(u"Mango");
         }},
        {"unsorted and assigned", [&] {
             // Sorting is switched off first so that the assigned strings keep their own order.
             // The source is a local that ends with this lambda, so the strings must be copied out
             // of it.
             s.SetSorted(false);
             TzfWideStringList other;
             for (const char16_t* text : {u"One", u"Two", u"Three", u"Four", u"Five"}) other.Add(text);
             strings->SetItems(&other);
         }},
        {"an empty update", [&] {
             s.BeginUpdate();
             s.EndUpdate();
         }},
        {"text set", [&] { s.SetTextStr(u"a\nb\nc\nd\ne\nf"); }},
        {"cleared", [&] { s.Clear(); }},
        {"filled again", [&] {
             s.Add(u"Again");
             s.Add(u"And again");
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The same checks follow each case: one item per string, equal texts in equal order, rows
        // 19 apart, and the selection at index 3 if there is an item.
        c.Run();
        ASSERT_EQ(strings->GetCount(), s.GetCount());
        int selected = 0;
        for (int i = 0; i < s.GetCount(); ++i) {
            TzfListBoxItem* item = strings->ItemByIndex(i);
            EXPECT_EQ(WideToUtf8(item->GetText()), WideToUtf8(s.Get(i))) << i;
            EXPECT_FLOAT_EQ(item->Position()->Y(), 19.0f * float(i)) << i;
            selected += item->IsSelected() ? 1 : 0;
        }
        // The index stays 3 even with no strings left, so that "filled again" can go on from it.
        // Clearing a plain list box directly ends at -1 instead.
        EXPECT_EQ(strings->ItemIndex(), 3) << "the index stays as a rebuild keeps it";
        EXPECT_EQ(selected, s.GetCount() > 3 ? 1 : 0);
        if (s.GetCount() > 3) { EXPECT_TRUE(strings->ItemByIndex(3)->IsSelected()); }
        // Checked only when the rows are taller than the viewport. Five rows take 95 and may fit,
        // and then the content need not be as low as the rows.
        if (19.0f * float(s.GetCount()) > strings->ContentLayout()->Height()) {
            EXPECT_FLOAT_EQ(strings->Content()->Height(), 19.0f * float(s.GetCount())) << "the extent holds the rows";
        }
    }
}

// ---------------------------------------------------------------- [SECTION] Keyboard

TEST_F(List, ArrowsMoveByItemsAndRowsHomeAndEndToTheEnds)
{
    Fill(10);
    // Ten items in three columns make the rows 0-2, 3-5, 6-8 and a last one with item 9 alone, so
    // the moves meet both a full and a short row.
    Box->SetColumns(3);
    Box->SetFocus();
    struct TCase {
        int From;
        TKeyCode Key;
        int To;
    };
    // Up and Down move by the column count and are then clamped: 8 + 3 = 11 becomes 9, and 1 - 3 =
    // -2 becomes 0. Left and Right move by one. End goes to 10 - 3 = 7, which is not the last
    // item.
    const std::vector<TCase> cases = {
        {4, 38, 1},  // Up: a row up
        {1, 38, 0},  // Up from the first row: clamped to 0
        {0, 38, 0},  // Up at 0: nothing
        {1, 40, 4},  // Down: a row down
        {8, 40, 9},  // Down past the last item: the last
        {9, 40, 9},  // Down at the last: nothing
        {5, 37, 4},  // Left
        {0, 37, 0},  // Left at 0: nothing
        {5, 39, 6},  // Right
        {9, 39, 9},  // Right at the last: nothing
        {5, 36, 0},  // Home
        {2, 35, 7},  // End: N - Columns
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + " key " + std::to_string(c.Key));
        // Starts each case from its own index, so the table can be reordered or extended without
        // side effects, except for the step after the loop.
        Box->SetItemIndex(c.From);
        Key(c.Key);
        EXPECT_EQ(Box->ItemIndex(), c.To);
        EXPECT_EQ(LastKey, 0) << "the six keys are consumed";
        EXPECT_TRUE(Box->Selected()->IsSelected());
        EXPECT_EQ(Selection(), std::to_string(c.To)) << "one item selected without MultiSelect";
    }
    // Down from 7 of 10 lands on 9 at once: the program hears of no index
    // past the end on the way.
    Log.clear();
    // The last case left the index at 7. The key computes 7 + 3 = 10 and must clamp before it sets
    // the index, or the log would hold a "change none" as well.
    Key(40);
    EXPECT_EQ(Box->ItemIndex(), 9);
    EXPECT_EQ(Log, (std::vector<std::string>{"change Item 9"}));
    Key(65);
    EXPECT_EQ(LastKey, 65) << "other keys go on";
}

TEST_F(List, KeysDoNothingInAnEmptyListAndOnChangeNamesTheItemOrNone)
{
    Box->SetFocus();
    // With no items the key is left for others, so LastKey keeps 40, and the index keeps its
    // initial 0.
    Key(40);
    EXPECT_EQ(LastKey, 40);
    EXPECT_EQ(Box->ItemIndex(), 0);
    Fill(3);
    Log.clear();
    // Four calls give three events. The repeated 2 is dropped; 7 lies past the three items but is
    // still a change, from an item to none, and so is 7 to -1.
    Box->SetItemIndex(2);
    Box->SetItemIndex(2);
    Box->SetItemIndex(7);
    Box->SetItemIndex(-1);
    EXPECT_EQ(Log, (std::vector<std::string>{"change Item 2", "change none", "change none"}))
        << "the same index does nothing; one that names no item is kept";
    EXPECT_EQ(Box->ItemIndex(), -1);
    EXPECT_EQ(Selection(), "");
    // The list's data is the text of the selected item, so it is empty when no item is selected.
    EXPECT_EQ(Box->GetData().ToString(), u"");

    Box->BeginUpdate();
    // The index does change inside the update and the data follows it; it is the event alone that
    // is held back, and EndUpdate does not deliver it later.
    Box->SetItemIndex(1);
    Box->EndUpdate();
    EXPECT_EQ(Log.size(), 3u) << "no event inside an update";
    EXPECT_EQ(Box->GetData().ToString(), u"Item 1");
    // Writing the data goes the other way and renames the selected item.
    Box->SetData(Variant(WideString(u"Renamed")));
    EXPECT_EQ(Name(At(1)), "Renamed");
}

// ---------------------------------------------------------------- [SECTION] Type-ahead

class ListTypeAhead : public List {
protected:
    void SetUp() override
    {
        List::SetUp();
        Fill(6, {u"Tiles", u"Archive", u"addons", u"Materials", u"Abacus", u"Walls"});
        // Characters reach the list through the host's keyboard focus, so typing would do nothing
        // here without it.
        Box->SetFocus();
    }
};

TEST_F(ListTypeAhead, FindsItemsByTheirBeginningIgnoringCaseAndWrapsAround)
{
    Box->SetItemIndex(0);
    // The first letter searches from the selected item on, "Tiles" at 0, and stops at "Archive".
    Type("a");
    EXPECT_EQ(Box->ItemIndex(), 1);
    Type("a");
    EXPECT_EQ(Box->ItemIndex(), 2) << "the same letter again: the next item";
    Type("A");
    EXPECT_EQ(Box->ItemIndex(), 4);
    Type("a");
    EXPECT_EQ(Box->ItemIndex(), 1) << "past the last match it starts at the first";
    // The repeated letter was not collected as "aaaa": the text is still "a", the "d" makes it
    // "ad", and the search starts at the current item 1 and finds "addons" at 2.
    Type("d");
    EXPECT_EQ(Box->ItemIndex(), 2) << "\"ad\" from the current item on";
    EXPECT_EQ(Box->TypeAheadText(), u"ad");
    EXPECT_EQ(LastChar, u'd') << "characters are not consumed";

    // With the option off the same typing leaves the index alone, though "Materials" would match.
    Box->SetSelectOnKey(false);
    Type("m");
    EXPECT_EQ(Box->ItemIndex(), 2);
}

TEST_F(ListTypeAhead, TheLastItemIsSearchedLikeAnyOther)
{
    // Renaming "Abacus" puts two matches for "w" at the end of the list, 4 and 5, so a search
    // stopping one short of the end would miss the second.
    At(4)->SetText(u"Windows");
    Box->SetItemIndex(0);
    Type("w");
    EXPECT_EQ(Box->ItemIndex(), 4);
    Type("w");
    EXPECT_EQ(Box->ItemIndex(), 5) << "the same letter again reaches the last item";
    // Calls the timer's handler directly to forget the typed text, so the test does not depend on
    // a clock. The next "w" is then a first letter and not a repeated one.
    Box->DoKeyDownTimer(nullptr);
    Type("w");
    EXPECT_EQ(Box->ItemIndex(), 5) << "a fresh letter starts at the selected last item itself";
}

TEST_F(ListTypeAhead, WithNothingSelectedTheSearchStartsAtTheFirstItem)
{
    // An index of -1 is no place to search from, so the search begins at 0, where "Tiles" matches
    // straight away.
    Box->SetItemIndex(-1);
    Type("t");
    EXPECT_EQ(Box->ItemIndex(), 0);
}

TEST_F(ListTypeAhead, ForgetsTheTypedTextASecondAfterTheLastCharacter)
{
#ifdef _WIN32
    GTEST_SKIP() << "timers here are the system's, not the stepped clock's";
#endif
    Type("ma");
    EXPECT_EQ(Box->ItemIndex(), 3);
    // 10 ms short of the second, so the text is still there. The "t" then restarts the wait, and
    // after another 990 ms, 1980 since "ma", the text is still kept.
    Advance(990);
    EXPECT_EQ(Box->TypeAheadText(), u"ma");
    Type("t");
    EXPECT_EQ(Box->TypeAheadText(), u"mat") << "each character restarts the second";
    Advance(990);
    EXPECT_EQ(Box->TypeAheadText(), u"mat");
    Advance(10);
    EXPECT_EQ(Box->TypeAheadText(), u"") << "the pause is over";
    ASSERT_NE(Box->KeyDownTimer(), nullptr);
    // The timer runs for one pause and is switched off when it has cleared the text; the next
    // character has to start it again.
    EXPECT_FALSE(Box->KeyDownTimer()->Enabled());

    Type("w");
    EXPECT_EQ(Box->ItemIndex(), 5) << "a fresh search after the pause";
    // The "w" had matched, so the user may be in the middle of a word and "wx" is remembered until
    // the pause. A first character that matches nothing is forgotten at once, as the last step
    // shows.
    Type("x");
    EXPECT_EQ(Box->TypeAheadText(), u"wx") << "a longer text that matches nothing stays";
    EXPECT_EQ(Box->ItemIndex(), 5);
    Advance(1000);
    Type("x");
    EXPECT_EQ(Box->TypeAheadText(), u"") << "one unmatched character is dropped";
}

// ---------------------------------------------------------------- [SECTION] Mouse

TEST_F(List, APressSelectsWithMultiSelectCtrlFlipsAndShiftExtends)
{
    Fill(6);
    const TShiftState ctrl{TShiftStateFlag::ssCtrl}, shift{TShiftStateFlag::ssShift};
    // Sends a press and a release at the same item through the host, so hit testing, focus and the
    // click itself take part. The centre is looked up on each call because the items may have
    // moved.
    const auto click = [&](int AIndex, TShiftState AShift = {}) {
        Host.SendMouseDown(TMouseButton::mbLeft, AShift, Centre(*At(AIndex)));
        Host.SendMouseUp(TMouseButton::mbLeft, AShift, Centre(*At(AIndex)));
    };
    click(3);
    EXPECT_EQ(Box->ItemIndex(), 3);
    EXPECT_TRUE(Box->IsFocused());
    EXPECT_EQ(Selection(), "3");

    Box->SetMultiSelect(true);
    click(1);
    EXPECT_EQ(Selection(), "1");
    // The range starts at item 1, the item selected by the plain click before, and ends at the
    // pressed one, which becomes the index.
    click(4, shift);
    EXPECT_EQ(Selection(), "1,2,3,4") << "from the selected item to the pressed one";
    EXPECT_EQ(Box->ItemIndex(), 4);
    click(2, ctrl);
    EXPECT_EQ(Selection(), "1,3,4") << "Ctrl flips one item";
    EXPECT_EQ(Box->ItemIndex(), 4) << "and leaves the index";
    Box->SelectAll();
    EXPECT_EQ(Selection(), "0,1,2,3,4,5");
    // Clears the selected set but not the index, so 4 is still current while no item is selected.
    Box->ClearSelection();
    EXPECT_EQ(Selection(), "");
    EXPECT_EQ(Box->ItemIndex(), 4);

    int clicks = 0;
    // The comparison adds 1 only if the sender is item 5 itself, so an event sent in the list's
    // name would leave the count at 0.
    At(5)->OnClick = TNotifyEvent([&](TObject* S) { clicks += S == At(5); });
    click(5);
    EXPECT_EQ(clicks, 1) << "the item's own OnClick, the item as Sender";
}

TEST_F(List, DraggingWithTheButtonHeldSelectsFromTheAnchor)
{
    Fill(6);
    Box->SetMultiSelect(true);
    // A move event carries the held button in its shift state, which is how the list tells a drag
    // from plain pointer motion.
    const TShiftState held{TShiftStateFlag::ssLeft};
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Centre(*At(1)));
    EXPECT_EQ(Box->SelectionAnchor(), At(1));
    Host.SendMouseMove(held, Centre(*At(2)));
    Host.SendMouseMove(held, Centre(*At(4)));
    EXPECT_EQ(Selection(), "1,2,3,4");
    EXPECT_EQ(Box->ItemIndex(), 4);
    // The range is taken anew from the anchor on every move, so item 4 is deselected again when
    // the pointer goes back to 3.
    Host.SendMouseMove(held, Centre(*At(3)));
    EXPECT_EQ(Selection(), "1,2,3") << "back towards the anchor";
    Host.SendMouseUp(TMouseButton::mbLeft, held, Centre(*At(3)));
    EXPECT_EQ(Box->SelectionAnchor(), nullptr);
    // The shift state still says the button is held. It is the missing anchor that stops the
    // selection, so the release has to clear it.
    Host.SendMouseMove(held, Centre(*At(5)));
    EXPECT_EQ(Box->ItemIndex(), 3) << "after the release moving selects nothing";

    Box->SetMultiSelect(false);
    Box->ClearSelection();
    Host.SendMouseDown(TMouseButton::mbLeft, {}, Centre(*At(0)));
    Host.SendMouseMove(held, Centre(*At(2)));
    EXPECT_EQ(Box->ItemIndex(), 2) << "without MultiSelect the index follows the pointer";
    EXPECT_EQ(Selection(), "2");
    Host.SendMouseUp(TMouseButton::mbLeft, held, Centre(*At(2)));
}

// ---------------------------------------------------------------- [SECTION] Check boxes

TEST_F(List, CheckBoxesShowTheItemsStateAndReportItsChange)
{
    Fill(3);
    At(1)->SetIsChecked(true);
    // The check box is a part of the item's style and does not exist until that is applied. The
    // state was set before, so it has to be kept in the item and handed over now.
    At(1)->ApplyResource();
    TzfCheckBox* box = At(1)->CheckBox();
    ASSERT_NE(box, nullptr) << "the item style's check part";
    ASSERT_NE(At(1)->TextPart(), nullptr);
    EXPECT_EQ(At(1)->TextPart()->Parent(), At(1)->StyleObject()) << "the item's own text, not the check box's";
    EXPECT_EQ(At(1)->TextPart()->Text(), u"Item 1");
    EXPECT_TRUE(box->IsChecked()) << "the state from the style's first application";
    EXPECT_FALSE(box->Visible());
    Box->SetShowCheckboxes(true);
    EXPECT_TRUE(box->Visible());

    // Moves the index away from item 1, so that the change caused by checking it is visible in the
    // log.
    Box->SetItemIndex(0);
    Log.clear();
    // Changing the part writes to the item, then makes the item current, and reports the check
    // last. A handler of OnChangeCheck can therefore rely on the index naming the item that was
    // checked.
    box->SetIsChecked(false);
    EXPECT_FALSE(At(1)->IsChecked());
    EXPECT_EQ(Log, (std::vector<std::string>{"change Item 1", "check Item 1"}));
    EXPECT_TRUE(Box->IsFocused());
    At(2)->ApplyResource();
    // The other direction: the item is set and its part follows. This also moves the index to 2,
    // as OnChangeCheck is still assigned.
    At(2)->SetIsChecked(true);
    EXPECT_TRUE(At(2)->CheckBox()->IsChecked());
    EXPECT_FALSE(At(1)->IsChecked()) << "checking never touches other items";

    EXPECT_EQ(Box->ItemIndex(), 2);
    // Without OnChangeCheck the index stays.
    Box->OnChangeCheck.Clear();
    Log.clear();
    At(0)->ApplyResource();
    At(0)->SetIsChecked(true);
    EXPECT_EQ(Box->ItemIndex(), 2);
    EXPECT_TRUE(Log.empty());

    Box->SetShowCheckboxes(false);
    EXPECT_FALSE(box->Visible());
}

// ---------------------------------------------------------------- [SECTION] Sorting

TEST_F(List, SortedOrdersByTextIgnoringCaseUnlessOnCompareDecides)
{
    // The mixed case matters: compared by character code, the capital in "Archive" would come
    // before "abacus".
    Fill(4, {u"walls", u"Archive", u"tiles", u"abacus"});
    Box->SetSorted(true);
    std::string order;
    for (int i = 0; i < 4; ++i) order += Name(At(i)) + " ";
    EXPECT_EQ(order, "abacus Archive tiles walls ");
    EXPECT_FLOAT_EQ(At(0)->Position()->Y(), 0);
    EXPECT_FLOAT_EQ(At(3)->Position()->Y(), 57);

    Box->OnCompare = TzfListCompareEvent([](TzfListBoxItem* A, TzfListBoxItem* B, int& R) {
        // A positive result puts A after B, so B's length minus A's brings longer texts to the
        // front: "Archive" with 7 characters comes before "abacus" with 6.
        R = int(B->GetText().size()) - int(A->GetText().size());
    });
    // Setting the comparison does not reorder anything by itself; the layout sorts again with it.
    Box->Realign();
    EXPECT_EQ(Name(At(0)), "Archive") << "the longest first";
    EXPECT_EQ(Name(At(3)), "tiles");
}

// ---------------------------------------------------------------- [SECTION] Painting

TEST_F(List, AlternatingRowsAreOddItemsAndTheSelectionShowsWhileFocused)
{
    Fill(6);
    Box->SetColumns(2);
    Box->SetItemIndex(2);
    // Paints the content once into an emptied recorder and returns its FillRect calls, which stand
    // for the row backgrounds and the selection.
    const auto fills = [this] {
        Host.Recorder().Log.clear();
        Box->ContentPaint(Host.Recorder(), Box->Content()->GetLocalRect());
        return Host.Recorder().Calls("FillRect");
    };
    EXPECT_TRUE(fills().empty()) << "unfocused, no rows";
    Box->SetAlternatingRowBackground(true);
    std::vector<std::string> calls = fills();
    ASSERT_EQ(calls.size(), 3u) << "items 1, 3 and 5, whatever their row";
    const float w = ViewWidth() / 2;
    // Item 1 is in the right-hand column, so its rectangle starts at 200 / 2 = 100. The colouring
    // goes by item number and not by row, so with two columns it fills one column.
    EXPECT_NE(calls[0].find("(" + std::to_string(int(w))), std::string::npos) << calls[0];
    Box->SetFocus();
    EXPECT_EQ(fills().size(), 4u) << "and the selected item";
    Box->SetMultiSelect(true);
    Box->SelectRange(At(0), At(3));
    // Three alternating items plus four selected ones. Items 1 and 3 belong to both groups and are
    // filled twice.
    EXPECT_EQ(fills().size(), 3u + 4u);
    EXPECT_EQ(Box->SelectionBrush()->Color(), 0x802A8ADFu);
    EXPECT_EQ(Box->AlternatingRowBrush()->Color(), 0x20000000u);
}

// ---------------------------------------------------------------- [SECTION] Removing and clearing

TEST_F(List, FreeingTheSelectedLastItemMovesTheIndexAndClearEndsAtMinusOne)
{
    Fill(4);
    Box->SetItemIndex(3);
    Log.clear();
    // Deleting the item directly, and not through the list, shows that the list learns of it: the
    // index moves from 3 to the new last item and one event reports it.
    delete At(3);
    EXPECT_EQ(Box->GetCount(), 3);
    EXPECT_EQ(Box->ItemIndex(), 2);
    EXPECT_EQ(Log, (std::vector<std::string>{"change Item 2"}));
    EXPECT_TRUE(At(2)->IsSelected());

    // Index 2 was valid for three items and is past the end for the two that remain, so it becomes
    // 1. The items behind the freed one get new numbers.
    delete At(0);
    EXPECT_EQ(Box->ItemIndex(), 1) << "again the new last";
    EXPECT_EQ(Name(At(0)), "Item 1") << "renumbered";

    Log.clear();
    Box->Clear();
    EXPECT_EQ(Box->GetCount(), 0);
    EXPECT_EQ(Box->ItemIndex(), -1);
    EXPECT_TRUE(Log.empty()) << "no event while clearing";
}

TEST_F(List, SelectingScrollsTheItemIntoView)
{
    Fill(30);
    ASSERT_NE(Box->VScrollBar(), nullptr);
    Box->SetItemIndex(29);
    const float view = Box->ContentLayout()->Height();
    // Scrolling down stops when the item's lower edge meets the bottom of the view, 570 minus the
    // view's height; going up to item 3 stops with its upper edge at the top, at 57.
    EXPECT_FLOAT_EQ(TzfScrollBox::BarValue(Box->VScrollBar()), 30 * 19 - view);
    Box->SetItemIndex(3);
    EXPECT_FLOAT_EQ(TzfScrollBox::BarValue(Box->VScrollBar()), 3 * 19);
    Box->SetItemIndex(5);
    EXPECT_FLOAT_EQ(TzfScrollBox::BarValue(Box->VScrollBar()), 3 * 19) << "already in view";
}

TEST_F(List, ItemsStreamUnderTheirListAndAPropertyListMakesPropertyItems)
{
    Fill(2);
    EXPECT_EQ(At(0)->GetParentComponent(), Box);
    EXPECT_EQ(At(0)->ListBox(), Box);
    EXPECT_EQ(At(0)->ComboBox(), nullptr);
    EXPECT_EQ(Box->ItemClass(), u"TzfListBoxItem");
    Box->SetListType(TzfListType::zfListProperty);
    EXPECT_EQ(Box->ItemClass(), u"TzfPropertyItem");

    auto* selection = new TzfSelectionItem(&Host);
    // Being in the content is not enough to be numbered as a list item, so code that walks the
    // content's children must check the class.
    selection->SetParent(Box);
    EXPECT_EQ(selection->Parent(), Box->Content()) << "a selection item goes among the items";
    EXPECT_EQ(Box->GetCount(), 2) << "and counts as no item";

    // The text nests the items directly under the list, and loading moves them into the content.
    // The loaded object has no parent here, so the unique_ptr frees it, and the items go with it.
    std::unique_ptr<TzfObject> loaded(LoadText("object L: TzfListBox\n"
                                               "  Columns = 2\n"
                                               "  object A: TzfListBoxItem\n    Text = 'One'\n  end\n"
                                               "  object B: TzfListBoxItem\n    Text = 'Two'\n  end\n"
                                               "end\n"));
    auto* list = dynamic_cast<TzfListBox*>(loaded.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Columns(), 2);
    EXPECT_EQ(list->GetCount(), 2) << "the items went into the content";
    EXPECT_EQ(Name(list->ItemByIndex(1)), "Two");
}

// ---------------------------------------------------------------- [SECTION] String list box

TEST_F(List, AStringListBoxMakesOneItemPerStringAndKeepsTheIndex)
{
    auto* strings = Add<TzfStringListBox>(250, 10);
    strings->SetBounds(250, 10, 150, 120);
    std::vector<std::string> log;
    // The handler writes to a log local to this test. The fixture's TearDown clears OnChange on
    // Root's lists before they are freed, so it cannot fire later.
    strings->OnChange = TNotifyEvent([&](TObject* S) { log.push_back(Name(S)); });
    strings->Items()->Add(u"Tiles");
    strings->Items()->Add(u"Walls");
    strings->Items()->Add(u"Materials");
    EXPECT_EQ(strings->GetCount(), 3);
    TzfListBoxItem* first = strings->ItemByIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Resource(), u"listboxitemstyle");
    // The items are made from the strings, so they are marked as not stored.
    EXPECT_FALSE(first->Stored());
    EXPECT_FLOAT_EQ(first->Height(), 19);
    EXPECT_EQ(first->TextAlign(), TzfTextAlign::zfTextAlignNear);

    strings->SetItemIndex(2);
    EXPECT_EQ(strings->GetData().ToString(), u"Materials");
    // Drops the event of SetItemIndex(2), so the log shows only what replacing a string causes.
    log.clear();
    strings->Items()->Put(0, u"Floor tiles");
    EXPECT_EQ(strings->ItemIndex(), 2) << "a rebuild keeps the index";
    EXPECT_EQ(Name(strings->ItemByIndex(0)), "Floor tiles");
    EXPECT_TRUE(log.empty()) << "without an event";
    // Here the data is written to the string behind the selected item as well as to the item, so
    // the text is not lost when the items are next made from the strings.
    strings->SetData(Variant(WideString(u"Stone")));
    EXPECT_EQ(strings->Items()->Get(2), u"Stone");
    EXPECT_EQ(Name(strings->Selected()), "Stone");

    strings->BeginUpdate();
    // The strings already hold four entries while the list still shows three items. Code inside an
    // update must not use one count for the other.
    strings->Items()->Add(u"Archive");
    EXPECT_EQ(strings->GetCount(), 3) << "no rebuild while an update is open";
    strings->EndUpdate();
    EXPECT_EQ(strings->GetCount(), 4);
    strings->SetItemIndex(9);
    EXPECT_EQ(strings->GetData().ToString(), u"");
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Property item

namespace {

// A property row whose style (a live stored object found by its name) holds
// a check, a text, a spin, a colour and a combo editor.
class Property : public List {
protected:
    TzfPropertyItem* Item = nullptr;
    std::vector<std::string> Changes;

    void SetUp() override
    {
        List::SetUp();
        auto* style = new TzfLayout(&Host);
        style->SetResourceName(u"propertytestrow");
        // The layout only serves as a pattern to be found by name, so it is hidden and would
        // otherwise be painted as a control of its own.
        style->SetVisible(false);
        style->SetParent(Root);
        // The resource name is what connects an editor to the item: the item looks the parts up by
        // these names, and a name it does not find leaves that editor null.
        const auto part = [&](TzfControl* AEditor, const char16_t* AName) {
            AEditor->SetResourceName(AName);
            AEditor->SetParent(style);
        };
        part(new TzfCheckBox(&Host), u"propcheck");
        part(new TzfTextBox(&Host), u"propedit");
        auto* spin = new TzfSpinBox(&Host);
        // A maximum of 100 leaves room for the values 4, 5 and 9 that the tests put in.
        spin->SetMax(100);
        part(spin, u"propspinbox");
        part(new TzfColorButton(&Host), u"propcolorbutton");
        auto* combo = new TzfStringComboBox(&Host);
        // Three entries, so the property index 2 set below names a real one.
        for (const char16_t* s : {u"Solid", u"Dashed", u"Dotted"}) combo->Items()->Add(s);
        part(combo, u"propcombobox");

        Box->SetListType(TzfListType::zfListProperty);
        Item = new TzfPropertyItem(&Host);
        Item->SetText(u"Outline");
        Item->SetPropertyIsChecked(true);
        Item->SetPropertyColor(u"#FF336699");
        Item->SetPropertyIndex(2);
        Item->SetPropertyText(u"Frame");
        Item->SetPropertyValue(4);
        Item->SetParent(Box);
        // Attached before the style is applied on purpose: handing the values to the editors must
        // not raise the event, and the first test checks that Changes is still empty.
        Item->OnPropertyChange = TNotifyEvent([this](TObject* S) {
            Changes.push_back(S == Item ? "item" : "other");
        });
        Item->SetResource(u"propertytestrow");
    }
    void TearDown() override
    {
        // The handler writes to Changes, a member of this fixture, and has to go before the host
        // frees the item.
        Item->OnPropertyChange.Clear();
        List::TearDown();
    }
};

TEST_F(Property, EditorsShowTheItemsValuesAndWriteTheirChangesBack)
{
    ASSERT_NE(Item->CheckEditor(), nullptr);
    ASSERT_NE(Item->ColorEditor(), nullptr);
    ASSERT_NE(Item->ComboEditor(), nullptr);
    ASSERT_NE(Item->TextEditor(), nullptr);
    ASSERT_NE(Item->SpinEditor(), nullptr);
    EXPECT_TRUE(Item->CheckEditor()->IsChecked());
    EXPECT_EQ(Item->TextEditor()->GetText(), u"Frame");
    EXPECT_FLOAT_EQ(Item->SpinEditor()->Value(), 4);
    EXPECT_EQ(Item->ColorEditor()->Color(), u"#FF336699");
    EXPECT_EQ(Item->ComboEditor()->ItemIndex(), 2);
    EXPECT_TRUE(Item->CheckEditor()->Visible()) << "shown in a list box";
    EXPECT_TRUE(Changes.empty()) << "handing the values over reports nothing";

    // Each of the four editor changes from here to the button click must write one property and
    // raise one event, which is why four entries are expected below.
    Item->CheckEditor()->SetIsChecked(false);
    EXPECT_FALSE(Item->PropertyIsChecked());
    Item->ColorEditor()->SetColor(u"#FFAA0000");
    EXPECT_EQ(Item->PropertyColor(), u"#FFAA0000");
    Item->ComboEditor()->SetItemIndex(0);
    EXPECT_EQ(Item->PropertyIndex(), 0);
    // The buttons belong to the spin box's own style, so that must be applied before the plus
    // button can be found. One click steps 4 to 5.
    Item->SpinEditor()->ApplyResource();
    auto* plus = dynamic_cast<TzfCustomButton*>(Item->SpinEditor()->FindResource(u"plusbutton"));
    ASSERT_NE(plus, nullptr);
    plus->Click();
    EXPECT_FLOAT_EQ(Item->PropertyValue(), 5) << "a step of the spin box";
    EXPECT_EQ(Changes, (std::vector<std::string>{"item", "item", "item", "item"}));

    // A press on the row edits its text: all of it selected, the box
    // focused; typing and Enter write it back.
    Box->MouseDown(TMouseButton::mbLeft, {}, 20, Item->Position()->Y() + 5);
    Box->MouseUp(TMouseButton::mbLeft, {}, 20, Item->Position()->Y() + 5);
    EXPECT_TRUE(Item->TextEditor()->IsFocused());
    EXPECT_EQ(Item->TextEditor()->SelLength(), 5);
    for (WideChar c : WideString(u"Edge")) Key(0, c);
    // Enter commits the edit; the item's text is checked only after it.
    Key(13);
    EXPECT_EQ(Item->PropertyText(), u"Edge");
    EXPECT_EQ(Changes.back(), "item");

    // The item's setters reach the editors.
    Item->SetPropertyIndex(1);
    EXPECT_EQ(Item->ComboEditor()->ItemIndex(), 1);
    Item->SetPropertyColor(u"#FF00AA00");
    EXPECT_EQ(Item->ColorEditor()->Color(), u"#FF00AA00");
    Item->SetPropertyText(u"Border");
    EXPECT_EQ(Item->TextEditor()->GetText(), u"Border");
    Item->SetPropertyValue(9);
    EXPECT_FLOAT_EQ(Item->SpinEditor()->Value(), 9);

    // Both captions set: the item's text follows the check.
    Item->SetPropertyTxtOn(u"Shown");
    EXPECT_EQ(Item->GetText(), u"Outline") << "one caption is not enough";
    Item->SetPropertyTxtOff(u"Hidden");
    EXPECT_EQ(Item->GetText(), u"Hidden");
    Item->SetPropertyIsChecked(true);
    EXPECT_EQ(Item->GetText(), u"Shown");
    // Setting the same resource again applies the style afresh, and that is when the captions
    // reach the new check editor.
    Item->SetResource(Item->Resource());
    EXPECT_EQ(Item->CheckEditor()->TxtOn(), u"Shown") << "the captions go to the editor with the style";
}

TEST_F(Property, OutsideAListTheEditorsStayHiddenAndAFreshStyleForgetsTheOld)
{
    auto* loose = new TzfPropertyItem(&Host);
    // The parent is Root and not a list, so no list box is there to show the editors. They are
    // still found and connected.
    loose->SetParent(Root);
    loose->SetResource(u"propertytestrow");
    ASSERT_NE(loose->CheckEditor(), nullptr);
    EXPECT_FALSE(loose->CheckEditor()->Visible());
    EXPECT_EQ(loose->PropertyIndex(), -1);
    EXPECT_EQ(loose->PropertyColor(), u"#FF999999");
    EXPECT_FLOAT_EQ(loose->Height(), 22);

    // This style has fewer parts than the one before. The colour and combo editors must be reset
    // to null, or they would point to parts of the style that was replaced.
    loose->SetResource(u"propertyitemstyle");
    EXPECT_NE(loose->CheckEditor(), nullptr) << "the default row has a check editor";
    EXPECT_EQ(loose->ColorEditor(), nullptr);
    EXPECT_EQ(loose->ComboEditor(), nullptr);
}

} // namespace

namespace {

// Needs no controls on screen, so it uses no fixture object and only has the classes registered by
// the static helper.
TEST(ListBoxClasses, TheDesignersFindThemByCategory)
{
    TControlsFixture::EnsureClasses();
    // Searches the registered entries by class name and returns the first match, or "none" for a
    // class that is not listed, so a missing entry shows as a readable mismatch.
    const auto category = [](const char16_t* AName) {
        for (const TzfObjectListEntry& entry : ObjectList())
            if (entry.Class && entry.Class->Name() == AName) return WideToUtf8(entry.Category);
        return std::string("none");
    };
    for (const char16_t* name : {u"TzfListBox", u"TzfComboBox", u"TzfStringListBox", u"TzfStringComboBox",
                                 u"TzfHorzListBox"})
        EXPECT_EQ(category(name), "Lists") << WideToUtf8(name);
    EXPECT_EQ(category(u"TzfListBoxItem"), "Items");
    EXPECT_EQ(category(u"TzfPropertyItem"), "Items");
    for (const char16_t* name : {u"TzfHudListBox", u"TzfHudHorzListBox", u"TzfHudComboBox", u"TzfHudStringListBox",
                                 u"TzfHudStringComboBox"})
        EXPECT_EQ(category(name), "HUD") << WideToUtf8(name);
    EXPECT_EQ(category(u"TzfComboListBox"), "none") << "a combo box makes its own";
    // Started again, the unit lists nothing twice.
    const size_t before = ObjectList().size();
    // Registers a second time and compares the sizes, so a start that runs twice must find its
    // entries already there.
    RegisterZfListBox(ClassRegistry());
    EXPECT_EQ(ObjectList().size(), before);
}

} // namespace
