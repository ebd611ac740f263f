// controls_window_test.cpp - buttons, check and radio buttons and bars in a
// real form under Wine, driven the way a user's input arrives: keys posted
// to the window that holds the keyboard focus (as GetGUIThreadInfo reports
// it), auto-repeats with the repeat bit, mouse presses, moves and releases
// posted to the window under the pointer, and the mouse capture taken by
// another window; each step waits until its input is handled and no frame
// is owed, and the animations run on a stepped clock, tick by tick where a
// step waits for them. One process, the form made once. It also writes
// controls_states.png beside itself: every state a user tells apart
// (normal, hot, pressed, focused, disabled, checked; a progress value past
// its Max; an unfocused track bar) in one picture.
//
// [SECTION] Helpers
// [SECTION] The steps
// [SECTION] The test

#include "framework/forms.h"
#include "framework/win.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_library.h"
#include "gui/controls/zf_listbox.h"
#include "gui/core/zf_scene.h"
#include "gui/core/zf_scene_internal.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "tests/gui/gdiplus/memory_dc.h"
#include "tests/gui/gdiplus/screen_shot.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/scene_form.h"
#include "tests/support/stepped_animations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- [SECTION] Helpers

// A key as the keyboard sends it: to the focus window, a held key as
// further key-downs with the previous-state bit, then the release. The
// loop's TranslateMessage makes the characters.
void PressKey(WPARAM AKey, int ARepeats = 0)
{
    ASSERT_TRUE(::PressKey(AKey, ARepeats)) << "a window holds the keyboard focus";
}

// The form under test: a scene with a row of buttons, the choices and the
// bars, each counting what it hears.
struct TForm1 : TSceneForm {
    TForm1() : TSceneForm(200, 150, 460, 300)
    {
        Ok = AddButton(u"OK", 10, 10);
        Ok->SetDefault(true);
        Browse = AddButton(u"Browse", 100, 10);
        Cancel = AddButton(u"Cancel", 190, 10);
        Cancel->SetCancel(true);
        Repeat = AddButton(u"Repeat", 280, 10);
        Repeat->SetRepeatClick(true);
        Toggle = AddButton(u"Toggle", 370, 10);
        Toggle->SetStaysPressed(true);
        Check = new TzfCheckBox(Scene);
        Check->SetBounds(10, 45, 120, 20);
        Check->SetText(u"Check box");
        Check->SetParent(Root);
        for (int i = 0; i < 2; ++i) {
            Radio[i] = new TzfRadioButton(Scene);
            Radio[i]->SetBounds(140 + 110 * static_cast<float>(i), 45, 100, 20);
            Radio[i]->SetText(i == 0 ? u"First" : u"Second");
            Radio[i]->SetParent(Root);
        }
        Track = new TzfTrackBar(Scene);
        Track->SetBounds(10, 80, 300, 20);
        Track->SetParent(Root);
        Bar = new TzfScrollBar(Scene);
        Bar->SetBounds(10, 115, 300, 18);
        Bar->SetParent(Root);
        Progress = new TzfProgressBar(Scene);
        Progress->SetBounds(10, 150, 300, 20);
        Progress->SetParent(Root);
        Form->Show();
        SettleAnimations();
    }

    TzfButton* AddButton(const char16_t* AText, float X, float Y)
    {
        auto* button = new TzfButton(Scene);
        button->SetBounds(X, Y, 80, 24);
        button->SetText(AText);
        button->SetParent(Root);
        const std::string name = WideToUtf8(AText);
        button->OnClick = TNotifyEvent([this, name](TObject*) { ++Clicks[name]; });
        return button;
    }

    HWND SceneWindow() const { return static_cast<HWND>(Scene->Handle()); }

    // Mouse messages at a scene point, to the window under it (the one
    // holding the capture), each handled before the next.
    void Post(UINT AMsg, const TzfPoint& P, WPARAM AKeys = 0)
    {
        POINT at {LONG(P.x), LONG(P.y)};
        ClientToScreen(SceneWindow(), &at);
        EXPECT_TRUE(PostMouseAndSettle(AMsg, AKeys, at)) << "a window of the test lies under the pointer";
    }
    void Press(const TzfPoint& P)
    {
        Post(WM_MOUSEMOVE, P);
        Post(WM_LBUTTONDOWN, P, MK_LBUTTON);
    }
    void MoveHeld(const TzfPoint& P) { Post(WM_MOUSEMOVE, P, MK_LBUTTON); }
    void Release(const TzfPoint& P) { Post(WM_LBUTTONUP, P); }
    static TzfPoint Centre(TzfVisualObject& A) { return A.LocalToAbsolute(zfPoint(A.Width() / 2, A.Height() / 2)); }

    void ResetClicks() { Clicks.clear(); }

    TzfButton *Ok, *Browse, *Cancel, *Repeat, *Toggle;
    TzfCheckBox* Check;
    TzfRadioButton* Radio[2];
    TzfTrackBar* Track;
    TzfScrollBar* Bar;
    TzfProgressBar* Progress;
    std::map<std::string, int> Clicks;
};

// Another window of the program takes the mouse, as a menu or a window
// opened from a click does.
void TakeCapture()
{
    static HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
        GetModuleHandleW(nullptr), nullptr);
    SetCapture(other);
    SettleInput();
    ReleaseCapture();
}

// ---------------------------------------------------------------- [SECTION] The steps

void RunKeys(TForm1& F)
{
    {
        SCOPED_TRACE("a shown form gives the keyboard to its scene, and the scene to its first tab stop");
        EXPECT_EQ(FocusWindow(), F.SceneWindow());
        EXPECT_EQ(F.Scene->GetFocused(), F.Ok);
        PressKey(VK_RETURN);
        EXPECT_EQ(F.Clicks["OK"], 1) << "Enter reaches the Default button without a click first";
    }
    struct TKeyCase {
        const char* Name;
        TzfVisualObject* Focused;
        WPARAM Key;
        int Repeats;
        std::map<std::string, int> Clicks;
    };
    const TKeyCase cases[] = {
        { "Enter on a focused button clicks it, not the Default one", F.Browse, VK_RETURN, 0, { { "Browse", 1 } } },
        { "Space on a focused button clicks it", F.Cancel, VK_SPACE, 0, { { "Cancel", 1 } } },
        { "Escape the focused button leaves goes to the Cancel button", F.Browse, VK_ESCAPE, 0, { { "Cancel", 1 } } },
        { "Enter a track bar leaves goes to the Default button", F.Track, VK_RETURN, 0, { { "OK", 1 } } },
        { "holding Space is one click", F.Browse, VK_SPACE, 4, { { "Browse", 1 } } },
        { "holding Enter is one click", F.Browse, VK_RETURN, 4, { { "Browse", 1 } } },
        { "holding Enter on a track bar is one click of the Default button", F.Track, VK_RETURN, 4, { { "OK", 1 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Focused->SetFocus();
        F.ResetClicks();
        PressKey(c.Key, c.Repeats);
        std::map<std::string, int> clicks;
        for (const auto& [name, count] : F.Clicks)
            if (count) clicks[name] = count;
        EXPECT_EQ(clicks, c.Clicks);
    }
    {
        SCOPED_TRACE("holding Space on a check box toggles it once");
        F.Check->SetFocus();
        PressKey(VK_SPACE, 4);
        EXPECT_TRUE(F.Check->IsChecked());
        PressKey(VK_SPACE);
        EXPECT_FALSE(F.Check->IsChecked());
    }
    {
        SCOPED_TRACE("Space checks a focused radio button");
        F.Radio[0]->SetFocus();
        PressKey(VK_SPACE);
        EXPECT_TRUE(F.Radio[0]->IsChecked());
        PressKey(VK_TAB);
        EXPECT_EQ(F.Scene->GetFocused(), F.Radio[1]);
        PressKey(VK_SPACE);
        EXPECT_TRUE(F.Radio[1]->IsChecked());
        EXPECT_FALSE(F.Radio[0]->IsChecked());
    }
}

void RunPresses(TForm1& F)
{
    {
        SCOPED_TRACE("a repeating button whose release is lost stops clicking and looks released");
        F.ResetClicks();
        F.Press(TForm1::Centre(*F.Repeat));
        EXPECT_TRUE(SettleUntil([&F] { return F.Clicks["Repeat"] >= 1; })) << "the repeat started";
        EXPECT_TRUE(F.Repeat->IsPressed());
        TakeCapture();
        const int clicks = F.Clicks["Repeat"];
        LetTimePass(500);
        EXPECT_EQ(F.Clicks["Repeat"], clicks);
        EXPECT_FALSE(F.Repeat->IsPressed());
        EXPECT_EQ(F.Scene->GetCaptured(), nullptr);
    }
    {
        SCOPED_TRACE("a repeating button its own click disables stops");
        F.ResetClicks();
        F.Repeat->OnClick = TNotifyEvent([&F](TObject*) {
            ++F.Clicks["Repeat"];
            F.Repeat->SetEnabled(false);
        });
        F.Press(TForm1::Centre(*F.Repeat));
        EXPECT_TRUE(SettleUntil([&F] { return F.Clicks["Repeat"] >= 1; }));
        LetTimePass(1000);
        F.Release(TForm1::Centre(*F.Repeat));
        EXPECT_EQ(F.Clicks["Repeat"], 1);
        F.Repeat->SetEnabled(true);
    }
    {
        SCOPED_TRACE("a button disabled by its press does not click on release");
        F.ResetClicks();
        F.Browse->OnMouseDown = TzfMouseEvent([&F](TObject*, TMouseButton, TShiftState, float, float) {
            F.Browse->SetEnabled(false);
        });
        F.Press(TForm1::Centre(*F.Browse));
        F.Release(TForm1::Centre(*F.Browse));
        EXPECT_EQ(F.Clicks["Browse"], 0);
        F.Browse->OnMouseDown.Clear();
        F.Browse->SetEnabled(true);
    }
    {
        SCOPED_TRACE("a check box whose release is lost is drawn released and not toggled");
        const bool before = F.Check->IsChecked();
        F.Press(TForm1::Centre(*F.Check));
        EXPECT_TRUE(F.Check->IsPressed());
        TakeCapture();
        EXPECT_FALSE(F.Check->IsPressed());
        F.Release(TForm1::Centre(*F.Check));
        EXPECT_EQ(F.Check->IsChecked(), before);
    }
}

void RunBars(TForm1& F)
{
    TzfCustomTrack* groove = F.Bar->Track();
    ASSERT_NE(groove, nullptr);
    F.Bar->SetMax(100);
    F.Bar->SetViewportSize(25);
    F.Bar->SetValue(10);
    SettleAnimations();
    const float y = groove->Height() / 2;
    {
        SCOPED_TRACE("a held groove pages toward the pointer and never drags");
        const TzfPoint at = groove->LocalToAbsolute(zfPoint(groove->Width() * 0.9f, y));
        F.Press(at);
        EXPECT_FLOAT_EQ(F.Bar->Value(), 35) << "one page at the press";
        F.MoveHeld(zfPoint(at.x + 1, at.y));
        EXPECT_FLOAT_EQ(F.Bar->Value(), 35) << "a move does not drag";
        EXPECT_TRUE(SettleUntil([&F] { return F.Bar->Value() >= 75; }));
        LetTimePass(300);
        EXPECT_FLOAT_EQ(F.Bar->Value(), 75) << "paged on until the thumb reached the pointer's end";
        F.Release(at);
        EXPECT_FALSE(groove->Paging());
    }
    {
        SCOPED_TRACE("a groove whose release is lost stops paging");
        F.Bar->SetValue(0);
        const TzfPoint at = groove->LocalToAbsolute(zfPoint(groove->Width() * 0.95f, y));
        F.Press(at);
        TakeCapture();
        EXPECT_FALSE(groove->Paging());
        LetTimePass(800);
        EXPECT_FLOAT_EQ(F.Bar->Value(), 25) << "only the press's page";
        F.Release(at);
    }
    struct TGrabCase {
        const char* Name;
        TzfCustomTrack* Track;
        float Max, Viewport, Value;
    };
    const TGrabCase grabs[] = {
        { "a scroll bar's thumb thinner than its page", groove, 1000, 100, 500 },
        { "a track bar's thumb", F.Track, 1000, 0, 500 },
    };
    for (const auto& c : grabs) {
        SCOPED_TRACE(c.Name);
        if (c.Track == groove) {
            F.Bar->SetMax(c.Max);
            F.Bar->SetViewportSize(c.Viewport);
            F.Bar->SetValue(c.Value);
        } else {
            c.Track->SetMax(c.Max);
            c.Track->SetValue(c.Value);
        }
        SettleAnimations();
        TzfThumb* thumb = c.Track->GetThumb();
        ASSERT_NE(thumb, nullptr);
        // Off the thumb's middle, where a user's pointer lands.
        const TzfPoint grab = thumb->LocalToAbsolute(zfPoint(thumb->Width() * 0.8f, thumb->Height() / 2));
        F.Press(grab);
        F.MoveHeld(zfPoint(grab.x + 1, grab.y));
        F.MoveHeld(grab);
        EXPECT_NEAR(c.Track->Value(), c.Value, 1) << "the value under the grab point stays under it";
        F.MoveHeld(zfPoint(grab.x + 30, grab.y));
        EXPECT_NEAR(c.Track->Value(), c.Value + 30 / c.Track->Width() * c.Max, 1);
        TakeCapture();
        EXPECT_FALSE(c.Track->GetIsTracking()) << "a lost release ends the drag";
        F.Release(grab);
    }
    {
        SCOPED_TRACE("a progress value past Max keeps its value and stays in its groove");
        F.Progress->SetValue(150);
        SettleAnimations();
        EXPECT_EQ(F.Progress->Value(), 150);
        auto* indicator = dynamic_cast<TzfVisualObject*>(F.Progress->FindResource(u"hindicator"));
        ASSERT_NE(indicator, nullptr);
        EXPECT_LE(indicator->Width(), F.Progress->Width());
    }
}

// A row pressed on its text, away from its check box.
TzfPoint RowText(TzfVisualObject& ARow) { return ARow.LocalToAbsolute(zfPoint(ARow.Width() * 0.7f, ARow.Height() / 2)); }

// A tree of a node with 1,000 rows above a closed branch of 20,000, the
// node selected by a press and opened and closed by the numeric-pad keys:
// the rows below it move by the rows it shows, the scroll bar's range
// follows, the selection and the focus stay. What it costs is counted, not
// timed: the rows styled (those in sight take their style, not the 1,000),
// the objects marked stale (not growing with the hidden branch) and the
// times the window system is asked to redraw; once open, the styles its
// later frames take and a repaint's heap blocks. The opened node is
// written to tree_opened.png.
void RunBigTree(TForm1& F)
{
    auto* tree = new TzfTreeView(F.Scene);
    tree->SetBounds(230, 185, 200, 100);
    tree->SetParent(F.Root);
    tree->SetShowCheckboxes(true);
    const auto row = [&](TzfTreeViewItem* AParent, const WideString& AText) {
        auto* item = new TzfTreeViewItem(F.Scene);
        item->SetText(AText);
        if (AParent)
            item->SetParent(AParent);
        else
            tree->AddObject(item);
        return item;
    };
    tree->BeginUpdate();
    TzfTreeViewItem* node = row(nullptr, u"Node");
    for (int i = 0; i < 1000; ++i) row(node, u"Row " + IntToStr(i));
    std::vector<TzfTreeViewItem*> hidden {row(nullptr, u"Below")};
    for (size_t at = 0; hidden.size() < 20000; ++at)
        for (int c = 0; c < 3; ++c) hidden.push_back(row(hidden[at], u"Hidden " + IntToStr(int(hidden.size()))));
    tree->EndUpdate();
    TzfTreeViewItem* below = hidden.front();
    SettleAnimations();
    const TzfPoint at = RowText(*node);
    F.Press(at);
    F.Release(at);
    ASSERT_EQ(tree->Selected(), node);
    const HWND focus = FocusWindow();
    TzfVisualObject* bar = tree->VScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->Enabled()) << "two rows fit";
    const auto styled = [&] {
        int count = 0;
        for (int i = 0; i < node->GetCount(); ++i) count += node->ItemByIndex(i)->CheckBox() ? 1 : 0;
        return count;
    };
    struct TStep {
        const char* Name;
        WPARAM Key;
        bool Open;
        bool CountMarks;
    };
    for (const TStep& step : {TStep {"opened by numeric-pad plus", VK_ADD, true, false},
                              TStep {"closed by numeric-pad minus", VK_SUBTRACT, false, true},
                              TStep {"opened again", VK_ADD, true, true},
                              TStep {"closed again", VK_SUBTRACT, false, true}}) {
        SCOPED_TRACE(step.Name);
        const std::uint64_t marks = zfStaleMarks(), asks = F.Scene->WindowAsks();
        PressKey(step.Key);
        SettleAnimations();
        const std::uint64_t marked = zfStaleMarks() - marks, asked = F.Scene->WindowAsks() - asks;
        ASSERT_EQ(node->IsExpanded(), step.Open);
        EXPECT_EQ(tree->GlobalCount(), step.Open ? 1002 : 2);
        EXPECT_FLOAT_EQ(tree->GetItemRect(below).top, step.Open ? 1001 * 19.0f : 19.0f) << "the row below moved";
        if (step.Open) {
            const TzfPoint first = tree->AbsoluteToLocal(RowText(*node->ItemByIndex(0)));
            EXPECT_EQ(tree->ItemByPoint(first.x, first.y), node->ItemByIndex(0)) << "the first row shows under the node";
        }
        EXPECT_EQ(bar->Enabled(), step.Open);
        if (step.Open) {
            EXPECT_NEAR(TzfScrollBox::BarValue(bar, u"Max"), 1002 * 19.0f, 1) << "the range is every row";
        }
        EXPECT_EQ(tree->Selected(), node) << "the selection stays";
        EXPECT_TRUE(node->IsSelected());
        EXPECT_TRUE(tree->IsFocused());
        EXPECT_EQ(FocusWindow(), focus);
        EXPECT_LE(styled(), 12) << "only the rows in sight take their style";
        // 1,000 rows shown or hidden are a few marks each; the 20,000 rows
        // hidden below would be 40,000 more. Their places were computed as
        // they were added, before their branch was closed: the first move
        // marks them once.
        if (step.CountMarks) { EXPECT_LT(marked, 8000u); }
        // A few frames of the expander's turn, each asking for its areas
        // once; one ask a repaint comes to some 700 here.
        EXPECT_LE(asked, 150u) << "the window is asked for each area once a frame";
        if (step.Key != VK_ADD || step.CountMarks) continue;
        // The opened node as the user sees it.
        SettleAnimations();
        RECT r {};
        GetWindowRect(static_cast<HWND>(F.Form->Handle()), &r);
        const RECT shot {r.left + 220, r.top + 175, r.left + 440, r.top + 295};
        EXPECT_TRUE(SaveScreen(shot, u"tree_opened.png"));
    }
    {
        // Once the rows in sight are styled, the frames after style nothing
        // more: not the hidden expanders of the rows without sub-items
        // (each would be a copy of its style at the frame after the row's
        // first), and a whole repaint of the open node makes no heap block.
        SCOPED_TRACE("frames of the open node after its first");
        PressKey(VK_ADD);
        SettleAnimations();
        ASSERT_TRUE(node->IsExpanded());
        int inSight = 0;
        for (int i = 0; i < node->GetCount(); ++i) {
            TzfTreeViewItem* sub = node->ItemByIndex(i);
            if (!sub->CheckBox()) continue;
            ++inSight;
            ASSERT_NE(sub->ExpanderButton(), nullptr);
            EXPECT_EQ(sub->ExpanderButton()->StyleObject(), nullptr) << "row " << i << ": its hidden expander";
        }
        EXPECT_GT(inSight, 0);
        const std::uint64_t before = gAllocations;
        gCountAllocations = true;
        InvalidateRect(F.SceneWindow(), nullptr, FALSE);
        UpdateWindow(F.SceneWindow());
        gCountAllocations = false;
        EXPECT_EQ(gAllocations - before, 0u) << "heap blocks of a repaint with " << inSight << " rows in sight";
        PressKey(VK_SUBTRACT);
    }
    delete tree;
}

// A list box in three columns and a tree, both with check boxes, reached by
// a press and driven by keys: Space toggles the focused row's check box,
// Down from the second-to-last row of the grid lands on the last item at
// once, and a row of a tree that opens as it is selected stays closed when
// closed.
void RunLists(TForm1& F)
{
    auto* list = new TzfStringListBox(F.Scene);
    list->SetBounds(10, 185, 200, 100);
    list->SetParent(F.Root);
    list->SetColumns(3);
    list->SetShowCheckboxes(true);
    for (int i = 0; i < 10; ++i) list->Items()->Add(u"Item " + IntToStr(i));
    std::vector<std::string> log;
    list->OnChange = TNotifyEvent([&](TObject* ASender) {
        auto* item = dynamic_cast<TzfListBoxItem*>(ASender);
        log.push_back(item ? WideToUtf8(item->GetText()) : std::string("none"));
    });
    list->OnChangeCheck = TNotifyEvent([&](TObject* ASender) {
        auto* item = static_cast<TzfListBoxItem*>(ASender);
        log.push_back("check " + WideToUtf8(item->GetText()) + (item->IsChecked() ? " on" : " off"));
    });
    SettleAnimations();
    {
        SCOPED_TRACE("Down from the second-to-last row of a grid lands on the last item, told once");
        list->ScrollTo(0, -1000);
        SettleAnimations();
        const TzfPoint at = RowText(*list->ItemByIndex(7));
        F.Press(at);
        F.Release(at);
        ASSERT_EQ(list->ItemIndex(), 7);
        log.clear();
        PressKey(VK_DOWN);
        EXPECT_EQ(list->ItemIndex(), 9);
        EXPECT_EQ(log, std::vector<std::string> { "Item 9" });
    }
    {
        SCOPED_TRACE("Space toggles the focused item's check box in a list box");
        log.clear();
        PressKey(VK_SPACE);
        EXPECT_TRUE(list->ItemByIndex(9)->IsChecked());
        ASSERT_NE(list->ItemByIndex(9)->CheckBox(), nullptr);
        EXPECT_TRUE(list->ItemByIndex(9)->CheckBox()->IsChecked()) << "the box shows it";
        PressKey(VK_SPACE);
        EXPECT_FALSE(list->ItemByIndex(9)->IsChecked());
        EXPECT_EQ(log, (std::vector<std::string> { "check Item 9 on", "check Item 9 off" }));
        EXPECT_EQ(list->ItemIndex(), 9) << "and types nothing";
    }

    auto* tree = new TzfTreeView(F.Scene);
    tree->SetBounds(230, 185, 200, 100);
    tree->SetParent(F.Root);
    tree->SetShowCheckboxes(true);
    TzfTreeViewItem* rows[3] {};
    for (int i = 0; i < 3; ++i) {
        rows[i] = new TzfTreeViewItem(F.Scene);
        rows[i]->SetText(u"Folder " + IntToStr(i));
        tree->AddObject(rows[i]);
    }
    for (int i = 0; i < 2; ++i) {
        auto* sub = new TzfTreeViewItem(F.Scene);
        sub->SetText(u"Sub " + IntToStr(i));
        sub->SetParent(rows[0]);
    }
    tree->Realign();
    std::vector<std::string> checks;
    tree->OnChangeCheck = TNotifyEvent([&](TObject* ASender) {
        auto* item = static_cast<TzfTreeViewItem*>(ASender);
        checks.push_back(WideToUtf8(item->GetText()) + (item->IsChecked() ? " on" : " off"));
    });
    SettleAnimations();
    {
        SCOPED_TRACE("Space toggles the focused row's check box in a tree");
        const TzfPoint at = RowText(*rows[1]);
        F.Press(at);
        F.Release(at);
        ASSERT_EQ(tree->Selected(), rows[1]);
        PressKey(VK_SPACE);
        EXPECT_TRUE(rows[1]->IsChecked());
        PressKey(VK_SPACE);
        EXPECT_FALSE(rows[1]->IsChecked());
        EXPECT_EQ(checks, (std::vector<std::string> { "Folder 1 on", "Folder 1 off" }));
        EXPECT_FALSE(rows[0]->IsChecked()) << "no other row";
    }
    {
        SCOPED_TRACE("a row that opens as it is selected stays closed when closed");
        tree->SetAutoExpand(true);
        const TzfPoint at = RowText(*rows[0]);
        F.Press(at);
        F.Release(at);
        ASSERT_EQ(tree->Selected(), rows[0]);
        EXPECT_TRUE(rows[0]->IsExpanded()) << "selecting opens it";
        PressKey(VK_DOWN);
        ASSERT_EQ(tree->Selected()->GetText(), u"Sub 0");
        TzfCustomButton* expander = rows[0]->ExpanderButton();
        ASSERT_NE(expander, nullptr);
        const TzfPoint button = TForm1::Centre(*expander);
        F.Press(button);
        F.Release(button);
        EXPECT_FALSE(rows[0]->IsExpanded()) << "its expander closes it while a sub-row is selected";
        EXPECT_EQ(tree->Selected(), rows[0]) << "the selection moves up to it";
    }
    delete tree;
    RunBigTree(F);
    delete list;
}

// How many pixels of the scene's rectangle R the screen shows far from
// the colour most of them have (the ink of a row's text on its background,
// whatever the selection's colour).
int InkPixels(TForm1& F, const TzfRect& R)
{
    POINT at {LONG(R.left), LONG(R.top)};
    ClientToScreen(F.SceneWindow(), &at);
    const int w = int(zfRectWidth(R)), h = int(zfRectHeight(R));
    TMemoryDC memory(w, h);
    const HDC screen = GetDC(nullptr);
    const bool copied = memory.Valid() && BitBlt(memory.DC(), 0, 0, w, h, screen, at.x, at.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
    if (!copied) return -1;
    GdiFlush();
    std::map<std::uint32_t, int> colours;
    for (int i = 0; i < w * h; ++i) ++colours[memory.Pixels()[i] & 0xFFFFFFu];
    std::uint32_t background = 0;
    int most = 0;
    for (const auto& [colour, count] : colours)
        if (count > most) {
            most = count;
            background = colour;
        }
    const auto channel = [](std::uint32_t C, int AShift) { return int((C >> AShift) & 0xFF); };
    int ink = 0;
    for (int i = 0; i < w * h; ++i) {
        const std::uint32_t c = memory.Pixels()[i];
        int distance = 0;
        for (int shift : {0, 8, 16}) distance += std::abs(channel(c, shift) - channel(background, shift));
        if (distance > 120) ++ink;
    }
    return ink;
}

// Where a row's text stands in the scene, inside its borders.
TzfRect RowInk(TzfVisualObject& ARow)
{
    const TzfPoint topLeft = ARow.LocalToAbsolute(zfPoint(2, 2));
    const TzfPoint bottomRight = ARow.LocalToAbsolute(zfPoint(ARow.Width() * 0.8f, ARow.Height() - 2));
    return zfRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

// A row added to a list box or a string list box shows by itself, with no
// paint asked for by anyone else: in a short list in its place under the
// others, and at the end of a long one once End scrolls there. The screen
// is read where the row stands.
void RunAddedRows(TForm1& F)
{
    auto* list = new TzfListBox(F.Scene);
    list->SetBounds(10, 185, 200, 100);
    list->SetParent(F.Root);
    list->SetItemHeight(19);
    auto* strings = new TzfStringListBox(F.Scene);
    strings->SetBounds(230, 185, 200, 100);
    strings->SetParent(F.Root);
    const auto addItem = [&](const WideString& AText) {
        auto* item = new TzfListBoxItem(F.Scene);
        item->SetText(AText);
        list->AddObject(item);
    };
    const std::vector<TzfListBox*> boxes = {list, strings};
    for (int i = 0; i < 2; ++i) {
        addItem(u"Item " + IntToStr(i));
        strings->Items()->Add(u"Item " + IntToStr(i));
    }
    SettleAnimations();
    for (TzfListBox* box : boxes) {
        TzfRect third = RowInk(*box->ItemByIndex(1));
        zfOffsetRect(third, 0, 19);
        EXPECT_EQ(InkPixels(F, third), 0) << "the place of a third row is empty";
    }
    addItem(u"Added row");
    strings->Items()->Add(u"Added row");
    SettleAnimations();
    for (TzfListBox* box : boxes) {
        SCOPED_TRACE(box == list ? "list box, short" : "string list box, short");
        TzfListBoxItem* added = box->ItemByIndex(2);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->GetText(), u"Added row");
        EXPECT_FLOAT_EQ(added->Position()->Y(), 38);
        EXPECT_GT(InkPixels(F, RowInk(*added)), 20) << "its text shows at once";
    }

    list->Clear();
    list->BeginUpdate();
    for (int i = 0; i < 3000; ++i) addItem(u"Item " + IntToStr(i));
    list->EndUpdate();
    strings->Items()->BeginUpdate();
    for (int i = 3; i < 3000; ++i) strings->Items()->Add(u"Item " + IntToStr(i));
    strings->Items()->EndUpdate();
    SettleAnimations();
    // A row added below the rows in sight changes nothing in sight but the
    // bar: the window is asked to draw the bar's strip again, not the rows
    // (every part of the box realigned to where it was asked for the whole
    // box once).
    for (TzfListBox* box : boxes) {
        SCOPED_TRACE(box == list ? "list box, added out of sight" : "string list box, added out of sight");
        SettleAnimations();
        RECT waiting {};
        ASSERT_FALSE(GetUpdateRect(F.SceneWindow(), &waiting, FALSE)) << "nothing waits to be drawn";
        if (box == list)
            addItem(u"Added at the end");
        else
            strings->Items()->Add(u"Added at the end");
        RECT asked {};
        ASSERT_TRUE(GetUpdateRect(F.SceneWindow(), &asked, FALSE)) << "the bar is drawn again";
        const TzfRect bar = box->VScrollBar()->GetAbsoluteRect();
        const TzfRect rows = box->ContentLayout()->GetAbsoluteRect();
        EXPECT_GE(asked.left, int(bar.left) - 1) << "the rows are not drawn again";
        EXPECT_LE(asked.right, int(bar.right) + 2);
        EXPECT_GE(asked.top, int(rows.top) - 2);
        EXPECT_LE(asked.bottom, int(rows.bottom) + 2);
    }
    SettleAnimations();
    for (TzfListBox* box : boxes) {
        SCOPED_TRACE(box == list ? "list box, long" : "string list box, long");
        const TzfPoint at = RowText(*box->ItemByIndex(0));
        F.Press(at);
        F.Release(at);
        ASSERT_EQ(box->ItemIndex(), 0);
        PressKey(VK_END);
        ASSERT_EQ(box->ItemIndex(), 3000) << "End reaches the row added";
        TzfListBoxItem* added = box->ItemByIndex(3000);
        EXPECT_EQ(added->GetText(), u"Added at the end");
        EXPECT_FLOAT_EQ(added->Position()->Y(), 3000 * 19.0f) << "placed under the others";
        const TzfRect ink = RowInk(*added);
        const TzfPoint viewBottom = box->ContentLayout()->LocalToAbsolute(zfPoint(0, box->ContentLayout()->Height()));
        EXPECT_NEAR(ink.bottom + 2, viewBottom.y, 1.0f) << "at the bottom of the view";
        EXPECT_GT(InkPixels(F, ink), 20) << "its text shows";
    }
    delete strings;
    delete list;
    SettleAnimations();
}

// What one frame after a row added costs does not grow with the rows: the
// add and the frame it asks for, drawn through the window, reach as many
// children (the style walk every control runs before it paints, and the
// objects marked stale) with 100 rows as with 20,000.
void RunFrameCost(TForm1& F)
{
    struct TCost {
        std::uint64_t Reached, Marked;
    };
    const auto frameAfterAdd = [&](int ARows, bool AStrings) {
        TzfListBox* box = AStrings ? new TzfStringListBox(F.Scene) : new TzfListBox(F.Scene);
        box->SetBounds(10, 185, 200, 100);
        box->SetParent(F.Root);
        box->SetItemHeight(19);
        const auto add = [&](const WideString& AText) {
            if (AStrings) {
                static_cast<TzfStringListBox*>(box)->Items()->Add(AText);
                return;
            }
            auto* item = new TzfListBoxItem(F.Scene);
            item->SetText(AText);
            box->AddObject(item);
        };
        box->BeginUpdate();
        for (int i = 0; i < ARows; ++i) add(u"Item " + IntToStr(i));
        box->EndUpdate();
        SettleAnimations();
        const std::uint64_t reached = zfStyleVisits(), marked = zfStaleMarks();
        add(u"Added");
        UpdateWindow(F.SceneWindow());
        const TCost cost {zfStyleVisits() - reached, zfStaleMarks() - marked};
        delete box;
        SettleAnimations();
        return cost;
    };
    for (const bool strings : {false, true}) {
        SCOPED_TRACE(strings ? "string list box" : "list box");
        const TCost few = frameAfterAdd(100, strings), many = frameAfterAdd(20000, strings);
        EXPECT_GT(few.Reached, 0u) << "the frame painted the box";
        EXPECT_EQ(many.Reached, few.Reached) << "the style walk passes the rows by";
        EXPECT_EQ(many.Marked, few.Marked);
    }
}

void SaveStates(TForm1& F)
{
    // Normal OK, hot Cancel, pressed Toggle, focused Browse, disabled
    // Repeat; checked choices; a progress value past Max; the track bar
    // unfocused.
    F.Ok->SetFocus();
    F.Browse->SetFocus();
    F.Repeat->SetEnabled(false);
    F.Toggle->SetIsPressed(true);
    F.Check->SetIsChecked(true);
    F.Radio[0]->SetIsChecked(true);
    F.Track->SetValue(300);
    F.Bar->SetValue(200);
    F.Progress->SetValue(150);
    F.Post(WM_MOUSEMOVE, TForm1::Centre(*F.Cancel));
    SettleAnimations();
    RECT r {};
    GetWindowRect(static_cast<HWND>(F.Form->Handle()), &r);
    r.bottom = r.top + 185;
    EXPECT_TRUE(SaveScreen(r, u"controls_states.png"));
    F.Repeat->SetEnabled(true);
}

// ---------------------------------------------------------------- [SECTION] The test

TEST(ControlsWindow, KeysPressesAndBarsAsAUserMeetsThem)
{
    // The counts of work are not to take in a colour change or an
    // expander's turn that a slow frame let fall due.
    TSteppedAnimations animations;
    InitializeZfLibrary();
    ASSERT_EQ(InitializeZfCanvasGdip(), TGdipStartResult::zfGdipStarted);
    {
        TForm1 form;
        RunKeys(form);
        RunPresses(form);
        RunBars(form);
        RunLists(form);
        RunAddedRows(form);
        RunFrameCost(form);
        SaveStates(form);
    }
    FinalizeZfLibrary();
    FinalizeZfCanvasGdip();
}

} // namespace
