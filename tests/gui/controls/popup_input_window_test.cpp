// popup_input_window_test.cpp - when popups close and when they do not, and
// where the keyboard and the mouse are afterwards, in real windows under
// Wine, driven as a user's input arrives: clicks through the system's input
// queue, keys posted to the window that holds the keyboard focus.
//
// A popup that does not stay open stays while what it is placed at was
// already out of sight or use when it opened (a hidden holder, a disabled
// control), and closes only when the user goes elsewhere. Hiding or
// disabling the parent of a combo box whose list is open returns at once
// (the close comes later, closing animation and all) and the keys that
// follow find the list closed. A combo box inside a popup that does not
// stay open opens its list over that popup and chooses by keys and by the
// mouse, the popup staying open; a click elsewhere or another program
// closes both. After a message popup answered by Enter the keyboard is
// back in the owner's scene. A held repeating button stops with its form
// hidden or its window disabled; a list closes on a disabled window, on a
// combo box taken out of its scene and on a minimized form; a scroll bar
// freed while its groove is held lets go of the mouse.
//
// Every wait is on a condition; only the checks that nothing more happens
// let time pass.
//
// [SECTION] The owner
// [SECTION] Placed at what cannot be seen
// [SECTION] Closed later
// [SECTION] A combo box in a popup
// [SECTION] After a message popup
// [SECTION] The window out of use

#include "framework/forms.h"
#include "framework/win.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_listbox.h"
#include "gui/core/zf_scene.h"
#include "gui/core/zf_scene_anim.h"
#include "gui/core/zf_scene_popup.h"
#include "tests/gui/controls/other_program.h"
#include "tests/gui/controls/combo_owner.h"
#include "tests/support/scene_form.h"
#include "tests/support/window_input.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TSceneLibrary* const gLibrary = TSceneLibrary::Register();

// ---------------------------------------------------------------- [SECTION] The owner

using TOwner = TChosenComboOwner;

class PopupInput : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gLibrary->Started); }
};

// ---------------------------------------------------------------- [SECTION] Placed at what cannot be seen

TEST_F(PopupInput, NonStayingPopupStaysBesideWhatWasUnseenWhenItOpenedUntilTheUserGoesElsewhere)
{
    struct TCase {
        const char* Name;
        TzfPlacement Placement;
        bool InHiddenHolder; // else placed at a disabled button
    };
    const TCase cases[] = {
        { "in a hidden holder, below it", TzfPlacement::zfPlacementBottom, true },
        { "in a hidden holder, at a screen point", TzfPlacement::zfPlacementAbsolute, true },
        { "at the mouse, in a hidden holder", TzfPlacement::zfPlacementMouse, true },
        { "beside a disabled control", TzfPlacement::zfPlacementRight, false },
        { "at a screen point, its target disabled", TzfPlacement::zfPlacementAbsolute, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TOwner owner;
        auto* holder = new TzfLayout(owner.Form);
        holder->SetBounds(200, 120, 100, 40);
        holder->SetParent(owner.Root);
        holder->SetVisible(false);
        auto* popup = new TzfPopup(owner.Form);
        popup->SetBounds(0, 0, 150, 60);
        popup->SetPlacement(c.Placement);
        popup->PlacementRectangle()->SetRect(zfRect(320, 420, 470, 480));
        auto* back = new TzfRectangle(popup);
        back->SetBounds(0, 0, 150, 60);
        back->SetParent(popup);
        popup->SetParent(holder);
        if (!c.InHiddenHolder) {
            owner.Next->SetEnabled(false);
            popup->SetPlacementTarget(owner.Next);
        }
        // The mouse away from the place clicked below, where a popup at the
        // mouse would open.
        SetCursorPos(320, 300);
        popup->Popup();
        ASSERT_TRUE(SettleUntil([&] { return Shown(popup); }));
        const HWND window = PopupWindow(popup);
        // Many ticks of the popup's watch.
        LetTimePass(400);
        EXPECT_TRUE(Shown(popup)) << "closed by itself";

        SendClickAt(owner.Empty());
        EXPECT_TRUE(SettleUntil([&] { return Gone(popup, window); })) << "a click elsewhere left it open";
    }
}

// ---------------------------------------------------------------- [SECTION] Closed later

TEST_F(PopupInput, ParentHiddenOrDisabledWithTheListOpenReturnsAtOnceAndTheListClosesAfter)
{
    struct TCase {
        const char* Name;
        bool Animated;
        std::function<void(TOwner&)> Act;
    };
    const TCase cases[] = {
        { "parent hidden", false, [](TOwner& O) { O.Panel->SetVisible(false); } },
        { "parent disabled", false, [](TOwner& O) { O.Panel->SetEnabled(false); } },
        { "parent hidden, closing animation", true, [](TOwner& O) { O.Panel->SetVisible(false); } },
        { "parent disabled, closing animation", true, [](TOwner& O) { O.Panel->SetEnabled(false); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TOwner owner;
        TzfStringComboBox* combo = owner.Combo;
        TzfPopup* drop = combo->DropDownPopup();
        TCountingAnimation* closing = nullptr;
        if (c.Animated) {
            closing = new TCountingAnimation(owner.Form);
            closing->SetTrigger(u"IsOpen=false");
            closing->SetDuration(0.4f);
            closing->SetParent(drop);
        }
        int told = 0;
        combo->OnChange = TNotifyEvent([&](TObject*) { ++told; });
        const HWND window = OpenList(*combo);
        ASSERT_NE(window, nullptr);

        c.Act(owner);
        EXPECT_TRUE(drop->IsOpen()) << "closed inside the setter";
        if (closing) {
            EXPECT_EQ(closing->Steps, 0) << "the closing animation ran inside the setter";
        }
        // Keys posted at once, while the list still shows.
        for (WPARAM key : { VK_DOWN, VK_DOWN, VK_RETURN }) {
            PostKeyMessage(WM_KEYDOWN, key, 1);
            PostKeyMessage(WM_KEYUP, key, LPARAM(0xC0000001u));
        }
        EXPECT_TRUE(SettleUntil([&] { return Gone(drop, window); })) << "the list stays open";
        if (closing) {
            EXPECT_GT(closing->Steps, 0) << "the closing animation did not play";
        }
        EXPECT_EQ(combo->ItemIndex(), 0) << "the keys chose";
        EXPECT_EQ(told, 0) << "OnChange fired";
        EXPECT_EQ(drop->Parent(), owner.Panel) << "back in its place";
    }
}

// ---------------------------------------------------------------- [SECTION] A combo box in a popup

// A popup that does not stay open, under the Next button, holding a combo
// box.
struct TOuter {
    explicit TOuter(TOwner& AOwner)
    {
        Popup = NewFlyout(AOwner.Form, *AOwner.Root, AOwner.Next, 220, 70, u"#FFFFF4C2");
        Combo = AOwner.NewCombo(*Popup, 20, 20);
        Combo->SetItemIndex(0);
        Combo->OnChange = TNotifyEvent([this](TObject*) { ++Told; });
    }
    bool Open()
    {
        Popup->Popup();
        return SettleUntil([&] { return Shown(Popup); });
    }
    TzfPopup* Popup;
    TzfStringComboBox* Combo;
    int Told = 0;
};

TEST_F(PopupInput, ComboBoxInANonStayingPopupChoosesWhileThePopupStaysOpen)
{
    TOwner owner;
    TOuter outer(owner);
    ASSERT_TRUE(outer.Open());
    TzfPopup* drop = outer.Combo->DropDownPopup();

    struct TChoice {
        const char* Name;
        int Index;
        std::function<void()> Choose;
    };
    const TChoice choices[] = {
        { "by keys", 1, [] { PressKey(VK_DOWN); PressKey(VK_RETURN); } },
        { "by the mouse", 3, [&] { SendClickAt(ItemPoint(*outer.Combo, 3)); } },
    };
    int told = 0;
    for (const auto& c : choices) {
        SCOPED_TRACE(c.Name);
        const HWND list = OpenList(*outer.Combo);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(Shown(outer.Popup)) << "opening the list closed the popup it is in";
        c.Choose();
        EXPECT_TRUE(SettleUntil([&] { return Gone(drop, list); }));
        EXPECT_EQ(outer.Combo->ItemIndex(), c.Index);
        EXPECT_EQ(outer.Told, ++told);
        // The popup's watch looks a few times.
        LetTimePass(300);
        EXPECT_TRUE(Shown(outer.Popup)) << "a choice closed the popup";
    }

    // A click elsewhere closes both.
    const HWND list = OpenList(*outer.Combo);
    ASSERT_NE(list, nullptr);
    const HWND outerWindow = PopupWindow(outer.Popup);
    SendClickAt(owner.Empty());
    EXPECT_TRUE(SettleUntil([&] { return Gone(drop, list) && Gone(outer.Popup, outerWindow); }))
        << "a click on the owner form left a popup open";
    EXPECT_EQ(outer.Combo->ItemIndex(), 3);
}

TEST_F(PopupInput, AnotherProgramClosesAComboBoxListAndThePopupItIsIn)
{
    TOwner owner;
    TOtherProgram other(RECT { 760, 420, 960, 570 });
    ASSERT_NE(other.Window(), nullptr) << "other_program.exe did not show its window";
    owner.Activate();
    TOuter outer(owner);
    ASSERT_TRUE(outer.Open());
    const HWND list = OpenList(*outer.Combo);
    ASSERT_NE(list, nullptr);
    const HWND outerWindow = PopupWindow(outer.Popup);
    SendClickAt(other.Inside());
    EXPECT_TRUE(SettleUntil([&] { return Gone(outer.Combo->DropDownPopup(), list) && Gone(outer.Popup, outerWindow); }))
        << "a popup stays over the other program";
    EXPECT_EQ(outer.Told, 0);
}

// ---------------------------------------------------------------- [SECTION] After a message popup

// Answers the next message popup with Enter, once it holds the keyboard:
// a timer of the thread, since the message popup's loop runs inside the
// handler that opened it.
void AnswerWithEnterWhenShown(HWND AOwnerScene)
{
    static HWND owner;
    owner = AOwnerScene;
    SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR AId, DWORD) {
        const HWND focus = FocusWindow();
        wchar_t name[32] {};
        if (!focus || focus == owner || !GetClassNameW(focus, name, 32) || std::wstring(name) != L"TzfScene") return;
        KillTimer(nullptr, AId);
        PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 1);
        PostMessageW(focus, WM_KEYUP, VK_RETURN, LPARAM(0xC0000001u));
    });
}

TEST_F(PopupInput, KeyboardComesBackToTheOwnerAfterAMessagePopupAnsweredByEnter)
{
    struct TCase {
        const char* Name;
        bool FromComboBox; // else from a button's OnClick
    };
    for (const TCase& c : { TCase { "from a button's OnClick", false }, TCase { "from a combo box's OnChange", true } }) {
        SCOPED_TRACE(c.Name);
        TOwner owner;
        auto* ask = new TzfButton(owner.Form);
        ask->SetText(u"Ask");
        ask->SetBounds(20, 160, 90, 24);
        ask->SetParent(owner.Root);
        owner.Next->SetBounds(140, 160, 90, 24);
        TModalResult answer = mrNone;
        const auto popupMessage = [&](TObject*) {
            AnswerWithEnterWhenShown(static_cast<HWND>(owner.Scene->Handle()));
            answer = MessagePopup(u"Saved", u"The list was saved.", TzfMessageType::zfMessageInformation,
                { TzfMessageButton::zfButtonOK }, owner.Scene);
        };
        TzfVisualObject* had = nullptr;
        if (c.FromComboBox) {
            owner.Combo->OnChange = TNotifyEvent(popupMessage);
            ASSERT_NE(OpenList(*owner.Combo), nullptr);
            PressKey(VK_DOWN);
            PressKey(VK_RETURN);
            had = owner.Combo;
        } else {
            ask->OnClick = TNotifyEvent(popupMessage);
            SendClickAt(ScreenCentre(*ask));
            had = ask;
        }
        ASSERT_TRUE(SettleUntil([&] { return answer != mrNone; })) << "the message popup was not answered";
        EXPECT_EQ(answer, mrOk);
        SettleInput();
        EXPECT_EQ(FocusWindow(), static_cast<HWND>(owner.Scene->Handle())) << "the owner's scene lost the keyboard";
        EXPECT_EQ(owner.Scene->GetFocused(), had) << "the focus did not come back to the control";
        ASSERT_TRUE(PressKey(VK_TAB)) << "no window holds the keyboard";
        EXPECT_NE(owner.Scene->GetFocused(), had) << "Tab did not move the focus";
        EXPECT_NE(owner.Scene->GetFocused(), nullptr) << "Tab did not move the focus";
    }
}

// ---------------------------------------------------------------- [SECTION] The window out of use

TEST_F(PopupInput, HeldRepeatButtonStopsWithItsWindowAndLetsGoOfTheMouse)
{
    struct TCase {
        const char* Name;
        std::function<void(TOwner&)> Act;
    };
    const TCase cases[] = {
        { "its form hidden", [](TOwner& O) { O.Form->Hide(); } },
        { "its window disabled", [](TOwner& O) { EnableWindow(O.Window(), FALSE); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TOwner owner;
        auto* button = new TzfButton(owner.Form);
        button->SetText(u"More");
        button->SetRepeatClick(true);
        button->SetBounds(20, 170, 90, 24);
        button->SetParent(owner.Root);
        SettleInput();
        int clicks = 0;
        button->OnClick = TNotifyEvent([&](TObject*) {
            if (++clicks == 3) c.Act(owner);
        });
        const POINT at = ScreenCentre(*button);
        SendMouseButton(at, true);
        ASSERT_TRUE(SettleUntil([&] { return clicks >= 3; })) << "the held button did not repeat";
        SettleInput();
        EXPECT_EQ(owner.Scene->GetCaptured(), nullptr) << "the button holds the mouse";
        EXPECT_EQ(GetCapture(), nullptr) << "the window holds the mouse";
        // Five repeats' time, the button still down.
        LetTimePass(500);
        EXPECT_EQ(clicks, 3) << "clicked after its window went out of use";
        SendMouseButton(at, false);
        EXPECT_EQ(clicks, 3);
    }
}

TEST_F(PopupInput, ListClosesWhenItsComboBoxCanNoLongerBeUsed)
{
    struct TCase {
        const char* Name;
        std::function<void(TOwner&)> Act;
    };
    const TCase cases[] = {
        { "its window disabled", [](TOwner& O) { EnableWindow(O.Window(), FALSE); } },
        { "the combo box taken out of its scene", [](TOwner& O) { O.Combo->SetParent(nullptr); } },
        { "its form minimized", [](TOwner& O) { ShowWindow(O.Window(), SW_MINIMIZE); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TOwner owner;
        TzfStringComboBox* combo = owner.Combo;
        int told = 0;
        combo->OnChange = TNotifyEvent([&](TObject*) { ++told; });
        const HWND list = OpenList(*combo);
        ASSERT_NE(list, nullptr);
        c.Act(owner);
        EXPECT_TRUE(SettleUntil([&] { return Gone(combo->DropDownPopup(), list); })) << "the list stays open";
        for (WPARAM key : { VK_DOWN, VK_DOWN, VK_RETURN }) PressKey(key);
        EXPECT_EQ(combo->ItemIndex(), 0) << "the keys chose";
        EXPECT_EQ(told, 0) << "OnChange fired";
        if (!combo->Parent()) delete combo;
    }
}

TEST_F(PopupInput, ScrollBarFreedWhileItsGrooveIsHeldLetsGoOfTheMouse)
{
    TOwner owner;
    static TzfScrollBar* bar;
    bar = new TzfScrollBar(owner.Form);
    bar->SetBounds(140, 170, 240, 18);
    bar->SetParent(owner.Root);
    bar->SetMax(10000);
    bar->SetViewportSize(10);
    // Its parts are there once its style is.
    bar->ApplyResource();
    ASSERT_TRUE(SettleUntil([&] { return bar->Track() != nullptr; })) << "the scroll bar has no groove";
    int pages = 0;
    bar->OnChange = TNotifyEvent([&](TObject*) { ++pages; });
    const POINT at = ScreenPoint(*bar->Track(), bar->Track()->Width() - 4, bar->Track()->Height() / 2);
    SendMouseButton(at, true);
    ASSERT_TRUE(SettleUntil([&] { return pages >= 2; })) << "the held groove did not page";
    ASSERT_NE(GetCapture(), nullptr);
    // Freed by the program while the groove is held, from a timer.
    SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR AId, DWORD) {
        KillTimer(nullptr, AId);
        delete bar;
        bar = nullptr;
    });
    ASSERT_TRUE(SettleUntil([] { return bar == nullptr; }));
    EXPECT_EQ(owner.Scene->GetCaptured(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr) << "the window holds the mouse with nothing to hold it for";
    SendMouseButton(at, false);
}

} // namespace
