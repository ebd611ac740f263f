// popup_close_window_test.cpp - what a drop-down and a held control do when
// what they belong to goes away, in real windows under Wine, driven as a
// user's input arrives: clicks through the system's input queue at the
// window under the point, keys posted to the window that holds the
// keyboard focus. A drop-down closes when another program's window is
// clicked (a second process, other_program.exe beside this one), when its
// combo box, the combo box's parent or its form is hidden, disabled or
// closed; after any of those Down, Down, Enter choose nothing. A combo box freed with its
// drop-down open leaves the keyboard in its scene, where Tab goes on. A
// repeating button and a scroll bar's groove hidden while held stop and let
// go of the mouse.
//
// Every wait is on a condition (the drop-down's window gone, no input left
// in the queue), bounded only so that a fault ends the test; only the
// checks that nothing more happens let the held controls' timers run for a
// while.
//
// [SECTION] The owner
// [SECTION] Another program
// [SECTION] Unseen
// [SECTION] Freed
// [SECTION] Held controls

#include "framework/forms.h"
#include "framework/win.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_library.h"
#include "gui/controls/zf_listbox.h"
#include "gui/core/zf_scene.h"
#include "gui/core/zf_utils.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "tests/gui/controls/other_program.h"
#include "tests/gui/controls/combo_owner.h"
#include "tests/support/scene_form.h"
#include "tests/support/window_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

TSceneLibrary* const gLibrary = TSceneLibrary::Register();

// ---------------------------------------------------------------- [SECTION] The owner

// The shared form with its combo box, nothing chosen (combo_owner.h).
using TOwner = TComboOwner;

class PopupClose : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gLibrary->Started) << "GDI+ did not start"; }
};

// ---------------------------------------------------------------- [SECTION] Another program

// When the program began to hide a window: the tick of the first
// position change that hides it, while the object lives.
class THideWatch {
public:
    explicit THideWatch(HWND AWindow)
    {
        FWindow = AWindow;
        FAt = 0;
        FHook = SetWindowsHookExW(WH_CALLWNDPROC, Seen, nullptr, GetCurrentThreadId());
    }
    ~THideWatch() { UnhookWindowsHookEx(FHook); }
    DWORD At() const { return FAt; }

private:
    static LRESULT CALLBACK Seen(int ACode, WPARAM AWParam, LPARAM ALParam)
    {
        const auto* msg = reinterpret_cast<const CWPSTRUCT*>(ALParam);
        if (ACode == HC_ACTION && msg->hwnd == FWindow && msg->message == WM_WINDOWPOSCHANGING && !FAt
            && (reinterpret_cast<const WINDOWPOS*>(msg->lParam)->flags & SWP_HIDEWINDOW))
            FAt = GetTickCount();
        return CallNextHookEx(nullptr, ACode, AWParam, ALParam);
    }
    static inline HWND FWindow = nullptr;
    static inline DWORD FAt = 0;
    HHOOK FHook = nullptr;
};

TEST_F(PopupClose, DropDownClosesWhenAnotherProgramIsClicked)
{
    TOwner owner;
    TOtherProgram other(RECT { 760, 420, 960, 570 });
    ASSERT_NE(other.Window(), nullptr) << "other_program.exe did not show its window";
    owner.Activate();
    const HWND drop = OpenList(*owner.Combo);
    ASSERT_NE(drop, nullptr);
    // Left open a while, it stays: Wine's own deactivation of a window
    // that just took the activation does not close it.
    LetTimePass(300);
    ASSERT_TRUE(Shown(owner.Combo->DropDownPopup())) << "open until the user goes elsewhere";

    const DWORD clicked = GetTickCount();
    THideWatch hiding(drop);
    SendClickAt(other.Inside());
    EXPECT_TRUE(SettleUntil([&] { return Gone(owner.Combo->DropDownPopup(), drop); }))
        << "the drop-down stays over the other program";
    // Wine takes about 2 s more to take an activated window off the
    // screen once the program hides it: the figure is the program's.
    EXPECT_NE(hiding.At(), 0u) << "the drop-down's window was never hidden";
    std::printf("the drop-down began to hide %lu ms after the click on the other program\n",
        static_cast<unsigned long>(hiding.At() - clicked));
    EXPECT_EQ(owner.Combo->DropDownPopup()->Parent(), owner.Panel) << "back in its place";
    DWORD process = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &process);
    EXPECT_NE(process, GetCurrentProcessId()) << "the other program is in front";
}

// ---------------------------------------------------------------- [SECTION] Unseen

TEST_F(PopupClose, DropDownOfAnUnseenComboBoxClosesAndChoosesNothing)
{
    struct TCase {
        const char* Name;
        std::function<void(TOwner&)> Act;
    };
    const TCase cases[] = {
        { "the combo box hidden", [](TOwner& O) { O.Combo->SetVisible(false); } },
        { "the combo box disabled", [](TOwner& O) { O.Combo->SetEnabled(false); } },
        { "the combo box's parent hidden", [](TOwner& O) { O.Panel->SetVisible(false); } },
        { "the combo box's parent disabled", [](TOwner& O) { O.Panel->SetEnabled(false); } },
        { "its form hidden", [](TOwner& O) { O.Form->Hide(); } },
        { "its form closed", [](TOwner& O) { O.Form->Close(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TOwner owner;
        TzfStringComboBox* combo = owner.Combo;
        combo->SetItemIndex(0);
        int told = 0;
        combo->OnChange = TNotifyEvent([&](TObject*) { ++told; });
        owner.Activate();
        const HWND drop = OpenList(*combo);
        ASSERT_NE(drop, nullptr);
        ASSERT_EQ(FocusWindow(), static_cast<HWND>(combo->DropDownPopup()->PopupScene()->Handle()))
            << "the open list holds the keyboard";

        c.Act(owner);
        EXPECT_TRUE(SettleUntil([&] { return Gone(combo->DropDownPopup(), drop); })) << "the drop-down stays open";
        for (WPARAM key : { VK_DOWN, VK_DOWN, VK_RETURN }) PressKey(key);
        EXPECT_EQ(combo->ItemIndex(), 0) << "the keys chose";
        EXPECT_EQ(told, 0) << "OnChange fired";
        EXPECT_EQ(combo->DropDownPopup()->Parent(), owner.Panel) << "back in its place";
    }
}

// ---------------------------------------------------------------- [SECTION] Freed

TEST_F(PopupClose, ComboBoxFreedWithItsDropDownOpenLeavesTheKeyboardInItsScene)
{
    TOwner owner;
    owner.Activate();
    const HWND drop = OpenList(*owner.Combo);
    ASSERT_NE(drop, nullptr);
    // Freed by the program while the list is open, from a timer.
    static TzfStringComboBox* doomed;
    doomed = owner.Combo;
    owner.Combo = nullptr;
    SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR AId, DWORD) {
        KillTimer(nullptr, AId);
        delete doomed;
        doomed = nullptr;
    });
    ASSERT_TRUE(SettleUntil([] { return doomed == nullptr; }));
    SettleInput();
    const HWND scene = static_cast<HWND>(owner.Scene->Handle());
    EXPECT_EQ(FocusWindow(), scene) << "the keyboard is back in the owner's scene";
    EXPECT_EQ(GetActiveWindow(), owner.Window());
    ASSERT_TRUE(PressKey(VK_TAB)) << "no window holds the keyboard";
    EXPECT_EQ(owner.Scene->GetFocused(), owner.Next) << "Tab reaches the next control";
}

// ---------------------------------------------------------------- [SECTION] Held controls

// A repeating button and a scroll bar's groove, each held by a real press
// until the program hides it (the groove: its parent) at its third click
// or page: nothing more comes, and the window lets go of the mouse.
TEST_F(PopupClose, HeldControlsHiddenStopAndLetGoOfTheMouse)
{
    TOwner owner;
    owner.Panel->SetVisible(false);
    auto* button = new TzfButton(owner.Form);
    button->SetText(u"More");
    button->SetRepeatClick(true);
    button->SetBounds(20, 170, 90, 24);
    button->SetParent(owner.Root);
    auto* holder = new TzfLayout(owner.Form);
    holder->SetBounds(140, 170, 240, 30);
    holder->SetParent(owner.Root);
    auto* bar = new TzfScrollBar(owner.Form);
    bar->SetBounds(0, 0, 240, 18);
    bar->SetParent(holder);
    bar->SetMax(10000);
    bar->SetViewportSize(10);
    SettleInput();
    ASSERT_NE(bar->Track(), nullptr);

    struct TCase {
        const char* Name;
        std::function<POINT()> Where;
        std::function<void(std::function<void()>)> OnStep;
        TzfVisualObject* Hidden;
    };
    const TCase cases[] = {
        { "a repeating button", [&] { return ScreenCentre(*button); },
            [&](std::function<void()> AStep) { button->OnClick = TNotifyEvent([AStep](TObject*) { AStep(); }); },
            button },
        { "a scroll bar's groove",
            [&] { return ScreenPoint(*bar->Track(), bar->Track()->Width() - 4, bar->Track()->Height() / 2); },
            [&](std::function<void()> AStep) { bar->OnChange = TNotifyEvent([AStep](TObject*) { AStep(); }); },
            holder },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        int steps = 0;
        c.OnStep([&steps, &c] {
            if (++steps == 3) c.Hidden->SetVisible(false);
        });
        owner.Activate();
        const POINT at = c.Where();
        SendMouseButton(at, true);
        EXPECT_TRUE(SettleUntil([&] { return steps >= 3; })) << "the held control did not repeat";
        EXPECT_EQ(owner.Scene->GetCaptured(), nullptr) << "the hidden control holds the mouse";
        EXPECT_EQ(GetCapture(), nullptr) << "the window holds the mouse";
        // Five repeats' time, the button still down.
        LetTimePass(500);
        EXPECT_EQ(steps, 3) << "clicked or paged after it was hidden";
        SendMouseButton(at, false);
        EXPECT_EQ(steps, 3);
        button->OnClick.Clear();
        bar->OnChange.Clear();
        c.Hidden->SetVisible(true);
        SettleInput();
    }
}

} // namespace
