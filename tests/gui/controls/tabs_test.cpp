// The tab control: the row's layout and the numbering of the visible tabs,
// pages chosen by index and by clicks (only the chosen page shown), the
// selected tab drawn last, a freed page dropping its link, and a tab
// control with its tabs and pages read from and written to the text form,
// as a form resource holds one.
//
// [SECTION] Layout
// [SECTION] Choosing a page
// [SECTION] The default look in its states
// [SECTION] Text form

#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/core/zf_scene_host.h"
#include "tests/gui/controls/controls_fixture.h"
#include "tests/gui/core/paint_probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string RectText(const TzfRect& R)
{
    return Num(R.left) + "," + Num(R.top) + " " + Num(R.right - R.left) + "x" + Num(R.bottom - R.top);
}

std::string BoundsOf(TzfVisualObject& A) { return RectText(A.GetParentedRect()); }

class Tabs : public TControlsFixture {
protected:
    TzfTabControl* Control = nullptr;
    std::vector<TzfTabItem*> Items;
    std::vector<TzfLayout*> Pages;
    std::vector<std::string> Log;

    // A 300 x 200 tab control at (10, 10) with ACount tabs "T0".., each with
    // a page "P0".., and its style applied.
    void Make(int ACount, bool AWithPages = true)
    {
        Control = new TzfTabControl(&Host);
        Control->SetParent(Root);
        Control->SetBounds(10, 10, 300, 200);
        for (int i = 0; i < ACount; ++i) {
            auto* item = new TzfTabItem(&Host);
            item->SetName(u"T" + IntToStr(i));
            item->SetText(u"Tab " + IntToStr(i));
            item->SetParent(Control);
            Items.push_back(item);
        }
        for (int i = 0; i < ACount && AWithPages; ++i) {
            auto* page = new TzfLayout(&Host);
            page->SetName(u"P" + IntToStr(i));
            page->SetParent(Control);
            Items[size_t(i)]->SetLayout(page);
            Pages.push_back(page);
        }
        Control->OnChange = TNotifyEvent([this](TObject* ASender) {
            Log.push_back("change " + std::to_string(static_cast<TzfTabControl*>(ASender)->ItemIndex()));
        });
        Control->ApplyResource();
    }
    // Which pages are visible ("1" or "0" each, in order) and which tabs are
    // selected.
    std::string PagesShown() const
    {
        std::string s;
        for (TzfLayout* p : Pages) s += p->Visible() && !p->DesignHide() ? "1" : "0";
        return s;
    }
    std::string TabsSelected() const
    {
        std::string s;
        for (TzfTabItem* t : Items) s += t->IsSelected() ? "1" : "0";
        return s;
    }
};

// ---------------------------------------------------------------- [SECTION] Layout

struct TTab {
    bool Visible;
    float Width, Height;
    TzfRect Padding; // left, top, right, bottom
};

struct TLayoutCase {
    const char* Name;
    std::vector<TTab> Tabs;
    float ItemHeight;
    bool FullSize;
    float BackgroundMargin; // left and right of the style's "background" part
    std::vector<int> Index;
    std::vector<std::string> Bounds; // of each tab afterwards
    float Row;
};

const TzfRect kNoPad = zfRect(0, 0, 0, 0);

const TLayoutCase kLayoutCases[] = {
    {"own widths side by side",
     {{true, 80, 20, kNoPad}, {true, 60, 20, kNoPad}},
     0, false, 0, {0, 1}, {"0,0 80x20", "80,0 60x20"}, 20},
    {"padding spaces the tabs; the tallest with its padding makes the row",
     {{true, 80, 20, zfRect(2, 3, 4, 1)}, {true, 50, 30, kNoPad}},
     0, false, 0, {0, 1}, {"2,3 80x26", "86,0 50x30"}, 30},
    {"a positive ItemHeight overrides taller tabs",
     {{true, 80, 20, kNoPad}, {true, 80, 24, kNoPad}},
     12, false, 0, {0, 1}, {"0,0 80x12", "80,0 80x12"}, 12},
    {"ItemHeight below 0 leaves the row to the tabs",
     {{true, 80, 22, kNoPad}},
     -5, false, 0, {0}, {"0,0 80x22"}, 22},
    {"FullSize shares the width",
     {{true, 80, 20, kNoPad}, {true, 40, 20, kNoPad}, {true, 90, 20, kNoPad}},
     0, true, 0, {0, 1, 2}, {"0,0 100x20", "100,0 100x20", "200,0 100x20"}, 20},
    {"FullSize less the background's side margins, the row still at 0",
     {{true, 80, 20, kNoPad}, {true, 80, 20, kNoPad}},
     0, true, 15, {0, 1}, {"0,0 135x20", "135,0 135x20"}, 20},
    {"a hidden tab is skipped and keeps its number",
     {{true, 80, 20, kNoPad}, {false, 80, 40, kNoPad}, {true, 70, 20, kNoPad}},
     0, false, 0, {0, 0, 1}, {"0,0 80x20", "0,0 80x40", "80,0 70x20"}, 20},
    {"tiny visible tabs still count, the row only as high as they are",
     {{true, 80, 2, kNoPad}, {true, 80, 2, kNoPad}},
     0, false, 0, {0, 1}, {"0,0 80x2", "80,0 80x2"}, 2},
    {"FullSize without a visible tab lays nothing out",
     {{false, 80, 20, kNoPad}},
     0, true, 0, {0}, {"0,0 80x20"}, 0},
};

TEST_F(Tabs, RowLayoutTable)
{
    for (const TLayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.Name);
        // A style of our own whose background narrows the shared width.
        auto* style = new TzfVisualObject(&Host);
        style->SetResourceName(u"testtabstyle");
        auto* background = new TzfRectangle(&Host);
        background->SetResourceName(u"background");
        background->Margins()->SetRect(zfRect(c.BackgroundMargin, 0, c.BackgroundMargin, 0));
        background->SetParent(style);

        auto* control = new TzfTabControl(&Host);
        control->SetParent(Root);
        control->SetBounds(0, 0, 300, 200);
        control->SetResource(u"testtabstyle");
        control->ApplyResource();
        control->SetItemHeight(c.ItemHeight);
        control->SetFullSize(c.FullSize);
        std::vector<TzfTabItem*> items;
        for (const TTab& t : c.Tabs) {
            auto* item = new TzfTabItem(&Host);
            item->SetBounds(0, 0, t.Width, t.Height);
            item->Padding()->SetRect(t.Padding);
            item->SetVisible(t.Visible);
            item->SetParent(control);
            items.push_back(item);
        }
        control->Realign();
        ASSERT_NE(control->BackgroundPart(), nullptr);
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i]->Index(), c.Index[i]);
            EXPECT_EQ(BoundsOf(*items[i]), c.Bounds[i]);
        }
        // The style object covers the area below the row, drawn after the tabs.
        EXPECT_EQ(BoundsOf(*control->StyleObject()), RectText(zfRect(0, c.Row, 300, 200)));
        EXPECT_EQ(control->GetChild(control->GetChildrenCount() - 1), control->StyleObject());
        delete control;
        delete style;
    }
}

TEST_F(Tabs, PagesFillTheControlBelowTheirTab)
{
    Make(2);
    Control->Margins()->SetRect(zfRect(4, 5, 6, 7));
    Items[1]->Padding()->SetRect(zfRect(0, 4, 0, 0));
    Items[1]->SetHeight(20);
    Pages[1]->Padding()->SetRect(zfRect(1, 2, 3, 4));
    Control->Realign();
    // The row is 24 high; the second tab, 4 down, is 20 high. Each tab
    // places its own page, the chosen one or not, below its own height.
    EXPECT_EQ(BoundsOf(*Items[0]), "0,0 80x24");
    EXPECT_EQ(BoundsOf(*Items[1]), "80,4 80x20");
    EXPECT_EQ(BoundsOf(*Pages[0]), "4,29 290x164");
    EXPECT_EQ(BoundsOf(*Pages[1]), "5,27 286x162");
    EXPECT_TRUE(Pages[0]->ClipChildren());
    EXPECT_EQ(Pages[0]->Align(), TzfAlign::vaNone);
}

// ---------------------------------------------------------------- [SECTION] Choosing a page

TEST_F(Tabs, ItemIndexShowsOnePageAndSelectsItsTab)
{
    Make(3);
    EXPECT_EQ(Control->ItemIndex(), -1);
    EXPECT_EQ(PagesShown(), "000") << "no tab chosen, no page";
    const struct {
        int Value;
        const char* Pages;
        const char* Selected;
        std::vector<std::string> Log;
    } steps[] = {
        {1, "010", "010", {"change 1"}},
        {1, "010", "010", {}}, // the same value does nothing
        {2, "001", "001", {"change 2"}},
        {-1, "000", "000", {"change -1"}}, // nothing chosen still fires
        {7, "000", "000", {"change 7"}},   // nor does a number no tab carries
        {0, "100", "100", {"change 0"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Value);
        Log.clear();
        Control->SetItemIndex(s.Value);
        EXPECT_EQ(PagesShown(), s.Pages);
        EXPECT_EQ(TabsSelected(), s.Selected);
        EXPECT_EQ(Log, s.Log);
    }
    // The shown page is drawn after the style object.
    EXPECT_EQ(Control->GetChild(Control->GetChildrenCount() - 1), Pages[0]);
    EXPECT_EQ(Control->TabItem(2), Items[2]);
    EXPECT_EQ(Control->TabItem(3), nullptr);
}

// A style bound to a tab control whose tab is chosen already shows the
// choice at once, as a new window's first frame must; choosing another tab
// afterwards still animates.
TEST_F(Tabs, ABoundStyleShowsTheChosenTabAtOnceAndAChangeAnimates)
{
    Control = new TzfTabControl(&Host);
    Control->SetParent(Root);
    Control->SetBounds(10, 10, 300, 200);
    for (int i = 0; i < 2; ++i) {
        auto* item = new TzfTabItem(&Host);
        item->SetText(u"Tab " + IntToStr(i));
        item->SetParent(Control);
        Items.push_back(item);
    }
    Control->SetItemIndex(1);
    Control->ApplyResource();
    // The style's look: the chosen tab's background rises to the top
    // (padding 0), the others keep a padding of 3.
    const auto top = [](TzfTabItem* AItem) {
        auto* background = dynamic_cast<TzfVisualObject*>(AItem->FindResource(u"background"));
        return background ? background->Padding()->Top() : -1.0f;
    };
    EXPECT_EQ(top(Items[1]), 0.0f) << "the chosen tab's look, not a run toward it";
    EXPECT_EQ(top(Items[0]), 3.0f);
    // A later choice starts from the look the tabs have and runs toward
    // the new one.
    Control->SetItemIndex(0);
    EXPECT_EQ(top(Items[0]), 3.0f) << "a later choice animates";
    EXPECT_EQ(top(Items[1]), 0.0f);
}

TEST_F(Tabs, HidingATabRenumbersTheOthers)
{
    Make(3);
    Control->SetItemIndex(2);
    Items[0]->SetVisible(false);
    Control->Realign();
    EXPECT_EQ(Items[1]->Index(), 0);
    EXPECT_EQ(Items[2]->Index(), 1);
    EXPECT_EQ(Items[0]->Index(), 0) << "the hidden tab keeps its number";
    EXPECT_EQ(Control->TabItem(0), Items[0]) << "and comes first in child order";
    // ItemIndex 2 now belongs to no visible tab: every page of a visible
    // tab is hidden, and the hidden tab's page is not touched.
    EXPECT_EQ(PagesShown(), "000");
    Control->SetItemIndex(1);
    EXPECT_EQ(PagesShown(), "001");
    EXPECT_TRUE(Items[2]->IsSelected());
}

TEST_F(Tabs, LeftReleaseOverATabChoosesItsPage)
{
    Make(3);
    Control->SetItemIndex(0);
    Log.clear();
    const TzfPoint tab1 = Inside(*Items[1]), tab2 = Inside(*Items[2]);
    Host.SendMouseDown(TMouseButton::mbRight, {}, tab1);
    Host.SendMouseUp(TMouseButton::mbRight, {}, tab1);
    EXPECT_EQ(Control->ItemIndex(), 0) << "a right release chooses nothing";
    // Tabs do not capture: the tab under the release is chosen.
    Host.SendMouseDown(TMouseButton::mbLeft, {}, tab1);
    Host.SendMouseUp(TMouseButton::mbLeft, {}, tab2);
    EXPECT_EQ(PagesShown(), "001");
    Host.SendMouseDown(TMouseButton::mbLeft, {}, tab1);
    Host.SendMouseUp(TMouseButton::mbLeft, {}, tab1);
    EXPECT_EQ(PagesShown(), "010");
    EXPECT_EQ(TabsSelected(), "010");
    EXPECT_EQ(Log, (std::vector<std::string>{"change 2", "change 1"}));
}

// What the paint probes drew, in order: "<name> <opacity>".
std::vector<std::string> ProbesPainted(const std::vector<std::string>& ALog)
{
    std::vector<std::string> painted;
    for (const std::string& line : ALog)
        if (line.rfind("Paint ", 0) == 0) painted.push_back(line.substr(6));
    return painted;
}

TEST_F(Tabs, SelectedTabIsDrawnLastOverItsPage)
{
    Make(3);
    auto probe = [this](TzfVisualObject* AParent, const std::string& AName) {
        auto* p = new TPaintProbe(&Host);
        p->SetName(Utf8ToWide(AName));
        p->SetBounds(2, 2, 10, 10);
        p->SetParent(AParent);
    };
    for (size_t i = 0; i < 3; ++i) {
        probe(Items[i], "Tab" + std::to_string(i));
        probe(Pages[i], "Page" + std::to_string(i));
    }
    Control->SetItemIndex(1);
    Host.DirtyRects = {zfRect(0, 0, 600, 400)};
    Host.Recorder().Log.clear();
    Root->PaintChildren();
    const std::vector<std::string> painted = ProbesPainted(Host.Recorder().Log);
    // Only the chosen page; the selected tab at full opacity, last.
    EXPECT_EQ(painted, (std::vector<std::string>{"Tab0 1", "Tab2 1", "Page1 1", "Tab1 1"}));
    EXPECT_TRUE(Items[1]->Visible());
}

TEST_F(Tabs, TabsTooFaintToSeeAreDrawnOnlyForTheShownPage)
{
    Make(3);
    for (size_t i = 0; i < 3; ++i) {
        auto* p = new TPaintProbe(&Host);
        p->SetName(Utf8ToWide("Tab" + std::to_string(i)));
        p->SetBounds(0, 0, 10, 2);
        p->SetParent(Items[i]);
    }
    auto painted = [this]() {
        Host.DirtyRects = {zfRect(0, 0, 600, 400)};
        Host.Recorder().Log.clear();
        Root->PaintChildren();
        return ProbesPainted(Host.Recorder().Log);
    };
    struct Case {
        float Opacity;
        int Selected;
        std::vector<std::string> Painted;
    };
    const Case cases[] = {
        // Hidden headers (the wizard's): only the shown page's tab.
        {0.01f, 1, {"Tab1 0.010"}},
        {0.01f, 2, {"Tab2 0.010"}},
        {0.01f, -1, {}},
        // Faint but seen: every tab, as before.
        {0.02f, 0, {"Tab1 0.020", "Tab2 0.020", "Tab0 0.020"}},
    };
    for (const Case& c : cases) {
        for (TzfTabItem* item : Items) item->SetOpacity(c.Opacity);
        Control->SetItemIndex(c.Selected);
        EXPECT_EQ(painted(), c.Painted) << c.Opacity << " " << c.Selected;
        // The tabs left out are back for everything else.
        for (TzfTabItem* item : Items) EXPECT_TRUE(item->Visible());
    }
}

TEST_F(Tabs, FreeingAPageDropsItsLink)
{
    Make(2);
    delete Pages[1];
    Pages.pop_back();
    EXPECT_EQ(Items[1]->Layout(), nullptr);
    // A tab without a page is still a tab: laid out and chosen, showing no
    // page.
    Control->SetItemIndex(1);
    EXPECT_EQ(PagesShown(), "0");
    EXPECT_TRUE(Items[1]->IsSelected());
    EXPECT_EQ(BoundsOf(*Items[1]), "80,0 80x20");
}

// ---------------------------------------------------------------- [SECTION] The default look in its states

// The default tab looks as the style gallery shows them: a tab alone and a
// row of three tabs with their pages, each made, put in the scene, styled,
// given a state, settled, painted and freed in turn.
struct TLookCase {
    const char* Name;
    bool Row;
    std::function<void(TzfVisualObject&)> State;
};

TzfTabItem& FirstTab(TzfVisualObject& V) { return *static_cast<TzfTabItem*>(V.GetChild(0)); }

// A row of three tabs with a page each, the first chosen; or one tab
// centred in a holder.
template <class TControl, class TItem>
TzfVisualObject* MakeLook(bool ARow)
{
    if (ARow) {
        auto* tabs = new TControl(nullptr);
        for (int i = 0; i < 3; ++i) {
            auto* tab = new TItem(tabs);
            tab->SetText(u"Tab " + IntToStr(i));
            tab->SetBounds(0, 0, 38, 18);
            tab->SetParent(tabs);
            auto* page = new TzfLayout(tabs);
            page->SetParent(tabs);
            tab->SetLayout(page);
        }
        tabs->SetItemIndex(0);
        return tabs;
    }
    auto* holder = new TzfVisualObject(nullptr);
    auto* tab = new TItem(holder);
    tab->SetText(u"Target");
    tab->SetBounds(0, 0, 80, 20);
    tab->SetAlign(TzfAlign::vaCenter);
    tab->SetParent(holder);
    return holder;
}

TEST_F(Tabs, DefaultLooksPaintInEveryState)
{
    const TLookCase cases[] = {
        {"tab: normal", false, [](TzfVisualObject&) {}},
        {"tab: hover", false, [](TzfVisualObject& V) { FirstTab(V).MouseEnter(); }},
        {"tab: selected", false, [](TzfVisualObject& V) { FirstTab(V).Select(true); }},
        {"tab: disabled", false, [](TzfVisualObject& V) { FirstTab(V).SetEnabled(false); }},
        {"row: second", true, [](TzfVisualObject& V) { static_cast<TzfTabControl&>(V).SetItemIndex(1); }},
        {"row: full size, third", true,
         [](TzfVisualObject& V) {
             auto& tabs = static_cast<TzfTabControl&>(V);
             tabs.SetFullSize(true);
             tabs.SetItemIndex(2);
         }},
        {"row: disabled", true, [](TzfVisualObject& V) { V.SetEnabled(false); }},
    };
    // A real host, as the gallery's, which forgets each tree as it goes.
    TUseTestClasses classes;
    TzfScene scene(nullptr);
    TRecordingCanvas paper(400, 300);
    for (auto make : {MakeLook<TzfTabControl, TzfTabItem>, MakeLook<TzfHudTabControl, TzfHudTabItem>}) {
        for (const TLookCase& c : cases) {
            SCOPED_TRACE(c.Name);
            std::unique_ptr<TzfVisualObject> shown(make(c.Row));
            scene.AddObject(shown.get());
            shown->SetBounds(0, 0, 126, 64);
            shown->ApplyResource();
            c.State(*shown);
            Advance(300);
            shown->PaintTo(paper, zfRect(10, 10, 136, 74), nullptr);
            // Every tab is open at the bottom and filled to its edge, so
            // that the chosen one, drawn over the page, hides the page's
            // top line beneath it and merges with the page.
            auto* control = dynamic_cast<TzfTabControl*>(shown.get());
            TzfTabItem& tab = control ? *control->TabItem(control->ItemIndex()) : FirstTab(*shown);
            auto* background = dynamic_cast<TzfSidesRectangle*>(tab.FindResource(u"background"));
            ASSERT_NE(background, nullptr);
            EXPECT_FALSE(background->Sides().Contains(TzfSide::zfSideBottom));
            EXPECT_EQ(background->GetFillRect().bottom, background->Height());
            EXPECT_EQ(background->GetParentedRect().bottom, tab.Height());
        }
    }
}

// ---------------------------------------------------------------- [SECTION] Text form

// As a form resource holds a tab control: its ItemIndex before its tabs,
// the pages after them, the second page hidden in the resource.
const char* const kForm = R"(object Root: TzfLayout
  Width = 300
  Height = 200
  object Tabs: TzfTabControl
    Width = 300
    Height = 200
    ItemIndex = 1
    object Tab1: TzfTabItem
      Text = 'One'
      Layout = Page1
    end
    object Tab2: TzfTabItem
      Text = 'Two'
      Layout = Page2
    end
    object Page1: TzfLayout
    end
    object Page2: TzfLayout
      Visible = False
    end
  end
end
)";

TEST_F(Tabs, TextFormCarriesTheTabsPagesAndChoice)
{
    TzfLayout root(nullptr);
    TMemoryStream in;
    in.Write(kForm, std::int64_t(std::char_traits<char>::length(kForm)));
    in.SetPosition(0);
    root.LoadFromStream(in);
    auto* tabs = dynamic_cast<TzfTabControl*>(root.FindComponent(u"Tabs"));
    auto* tab1 = dynamic_cast<TzfTabItem*>(root.FindComponent(u"Tab1"));
    auto* tab2 = dynamic_cast<TzfTabItem*>(root.FindComponent(u"Tab2"));
    auto* page1 = dynamic_cast<TzfLayout*>(root.FindComponent(u"Page1"));
    auto* page2 = dynamic_cast<TzfLayout*>(root.FindComponent(u"Page2"));
    ASSERT_TRUE(tabs && tab1 && tab2 && page1 && page2);
    EXPECT_EQ(tab1->Layout(), page1);
    EXPECT_EQ(tab2->Layout(), page2);
    EXPECT_EQ(tabs->ItemIndex(), 1);
    EXPECT_EQ(tab2->Index(), 1);
    EXPECT_TRUE(page2->Visible()) << "the stored choice shows its page once loaded";
    EXPECT_FALSE(page1->Visible());
    EXPECT_TRUE(page1->DesignHide());
    // The tab's state follows when its style comes.
    tabs->ApplyResource();
    EXPECT_TRUE(tab2->IsSelected());
    EXPECT_FALSE(tab1->IsSelected());

    const std::string text = SavedText(root);
    EXPECT_NE(text.find("Layout = Page2"), std::string::npos) << text;
    EXPECT_NE(text.find("ItemIndex = 1"), std::string::npos) << text;
    TzfLayout again(nullptr);
    TMemoryStream back;
    back.Write(text.data(), std::int64_t(text.size()));
    back.SetPosition(0);
    again.LoadFromStream(back);
    EXPECT_EQ(SavedText(again), text);
}

} // namespace
