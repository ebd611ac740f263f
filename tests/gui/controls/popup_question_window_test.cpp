// popup_question_window_test.cpp - popups meeting what a program does while
// they are open or closing, in real windows under Wine, driven as a user's
// input arrives (clicks through the system's input queue or posted to the
// window under the point, keys posted to the window holding the keyboard):
//
// - a second press on a combo box whose list plays a closing animation
//   (a press posted while the list closes, a double click through the
//   input queue) is dropped, the close ends, and the list then opens and
//   chooses;
// - a question asked while a list or a flyout is open (the platform's
//   message box from a combo box's OnChange, a message popup from a
//   button in a flyout) shows over the form, waits for the user and
//   returns the answer; the popup holding the caller stays open;
// - a chain of popups closed by code or with one of them freed leaves the
//   keyboard with the owner's scene;
// - a double click and a wheel message waiting for a window that is then
//   disabled act on nothing.
//
// It writes question_over_list.png and question_over_flyout.png beside
// the program. Every wait is on a condition; a step that could hang inside
// a handler runs under a THangWatch.
//
// [SECTION] The owner
// [SECTION] A second press while the list closes
// [SECTION] A question while a popup is open
// [SECTION] The keyboard after a chain of popups
// [SECTION] Presses waiting for a disabled window

#include "framework/forms.h"
#include "framework/win.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_listbox.h"
#include "gui/core/zf_scene.h"
#include "gui/core/zf_scene_anim.h"
#include "gui/core/zf_scene_popup.h"
#include "tests/gui/controls/combo_owner.h"
#include "tests/gui/gdiplus/screen_shot.h"
#include "tests/support/hang_watch.h"
#include "tests/support/scene_form.h"
#include "tests/support/window_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

TSceneLibrary* const gLibrary = TSceneLibrary::Register();

// ---------------------------------------------------------------- [SECTION] The owner

using TOwner = TChosenComboOwner;

// Whether AWindow is AOuter or lies inside it.
bool Within(HWND AWindow, HWND AOuter) { return AWindow && AOuter && (AWindow == AOuter || IsChild(AOuter, AWindow)); }

// The screen rectangle covering both.
RECT Union(RECT A, RECT B)
{
    RECT r;
    UnionRect(&r, &A, &B);
    return r;
}

RECT WindowRect(HWND AWindow)
{
    RECT r {};
    GetWindowRect(AWindow, &r);
    return r;
}

class PopupQuestion : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gLibrary->Started); }
};

// ---------------------------------------------------------------- [SECTION] A second press while the list closes

TEST_F(PopupQuestion, SecondPressOnAComboBoxWhoseListPlaysItsClosingAnimationIsDroppedAndTheCloseEnds)
{
    struct TCase {
        const char* Name;
        // The face pressed twice with the list open, the second press
        // arriving while the first one's close plays.
        std::function<void(POINT)> PressTwice;
        int DoubleClicks; // second presses the system made double clicks
    };
    const TCase cases[] = {
        { "a press posted while the list closes",
            [](POINT AFace) {
                for (UINT m : { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP })
                    PostMouseAt(m, m == WM_LBUTTONDOWN ? MK_LBUTTON : 0, AFace);
            },
            0 },
        { "a double click through the input queue",
            [](POINT AFace) {
                SetCursorPos(AFace.x, AFace.y);
                INPUT input[4] {};
                for (int i = 0; i < 4; ++i) {
                    input[i].type = INPUT_MOUSE;
                    input[i].mi.dwFlags = i % 2 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
                }
                SendInput(4, input, sizeof(INPUT));
            },
            1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TOwner owner;
        TzfStringComboBox* combo = owner.Combo;
        TzfPopup* drop = combo->DropDownPopup();
        auto* fade = new TCountingAnimation(owner.Form);
        fade->SetTrigger(u"IsOpen=false");
        fade->SetDuration(0.4f);
        fade->SetParent(drop);
        // Every press on the face, and whether the list was closing then.
        int presses = 0, pressesWhileClosing = 0, doubleClicks = 0;
        combo->OnMouseDown = TzfMouseEvent([&](TObject*, TMouseButton, TShiftState AShift, float, float) {
            ++presses;
            if (drop->Closing()) ++pressesWhileClosing;
            if (AShift.Contains(TShiftStateFlag::ssDouble)) ++doubleClicks;
        });
        ASSERT_NE(OpenList(*combo), nullptr);
        const HWND list = PopupWindow(drop);
        presses = 0;

        {
            THangWatch watch(c.Name);
            c.PressTwice(ScreenPoint(*combo, 85, 11));
            EXPECT_TRUE(SettleUntil([&] { return presses == 2 && Gone(drop, list) && !drop->InOwnWindow(); }))
                << "the list did not close, or a press did not arrive: " << presses << " presses, open "
                << drop->IsOpen() << ", closing " << drop->Closing() << ", in its window " << drop->InOwnWindow();
        }
        EXPECT_EQ(pressesWhileClosing, 1) << "the second press did not arrive while the list closed";
        EXPECT_EQ(doubleClicks, c.DoubleClicks);
        EXPECT_GT(fade->Steps, 0) << "the closing animation did not play";
        EXPECT_EQ(drop->Parent(), owner.Panel) << "the list is not back in its place";

        // The program goes on: the list opens again and chooses.
        ASSERT_NE(OpenList(*combo), nullptr) << "the list does not open again";
        const HWND again = PopupWindow(drop);
        {
            THangWatch watch("choosing after the close");
            SendClickAt(ItemPoint(*combo, 2));
            EXPECT_TRUE(SettleUntil([&] { return Gone(drop, again) && !drop->InOwnWindow(); }));
        }
        EXPECT_EQ(combo->ItemIndex(), 2);
    }
}

// ---------------------------------------------------------------- [SECTION] A question while a popup is open

// What a timer of the thread saw of the question while it showed: the
// question's loop runs inside the handler that asked it, so the test's
// own code does not run meanwhile.
struct TQuestionSeen {
    HWND Window = nullptr; // the question's window
    HWND Owner = nullptr;  // its owner window
    bool PopupShown = false; // the popup holding the caller showed meanwhile
};

// The platform's message box of this thread that shows now; nullptr for none.
HWND ShownMessageBox()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), [](HWND AWnd, LPARAM AFound) {
        wchar_t name[16] {};
        if (IsWindowVisible(AWnd) && GetClassNameW(AWnd, name, 16) && std::wstring(name) == L"#32770") {
            *reinterpret_cast<HWND*>(AFound) = AWnd;
            return FALSE;
        }
        return TRUE;
    }, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The message popup's window of this thread that shows now; nullptr for none.
HWND ShownMessagePopup()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), [](HWND AWnd, LPARAM AFound) {
        auto* form = dynamic_cast<TzfPopupForm*>(FindControl(AWnd));
        if (form && IsWindowVisible(AWnd) && dynamic_cast<TzfMessagePopup*>(form->Popup())) {
            *reinterpret_cast<HWND*>(AFound) = AWnd;
            return FALSE;
        }
        return TRUE;
    }, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Once AFind finds the question's window, AOnShown looks at it and answers
// it; a timer of the thread, which the question's own loop runs.
void WhenQuestionShows(std::function<HWND()> AFind, std::function<void(HWND)> AOnShown)
{
    static std::function<HWND()> find;
    static std::function<void(HWND)> onShown;
    find = std::move(AFind);
    onShown = std::move(AOnShown);
    SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR AId, DWORD) {
        const HWND question = find();
        if (!question) return;
        KillTimer(nullptr, AId);
        onShown(question);
    });
}

TEST_F(PopupQuestion, MessageBoxAskedByOnChangeWithTheListOpenShowsOverTheFormAndReturnsTheAnswer)
{
    TOwner owner;
    TzfStringComboBox* combo = owner.Combo;
    TzfPopup* drop = combo->DropDownPopup();
    TQuestionSeen seen;
    int answer = -1;
    combo->OnChange = TNotifyEvent([&](TObject*) {
        WhenQuestionShows(ShownMessageBox, [&](HWND ABox) {
            seen.Window = ABox;
            seen.Owner = GetWindow(ABox, GW_OWNER);
            seen.PopupShown = Shown(drop);
            SettleInput();
            EXPECT_TRUE(SaveScreen(Union(WindowRect(owner.Window()), WindowRect(ABox)), u"question_over_list.png"));
            // "No" clicked as the mouse does it.
            const HWND no = GetDlgItem(ABox, IDNO);
            ASSERT_NE(no, nullptr) << "the box has no No button";
            RECT r = WindowRect(no);
            const POINT at { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
            PostMouseAt(WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMouseAt(WM_LBUTTONUP, 0, at);
        });
        answer = Application->MessageBox(u"Switch the product?", u"Products", MB_YESNO | MB_ICONQUESTION);
    });
    ASSERT_NE(OpenList(*combo), nullptr);
    const HWND list = PopupWindow(drop);
    SendClickAt(ItemPoint(*combo, 2));
    ASSERT_TRUE(SettleUntil([&] { return answer != -1; })) << "the question did not return";
    EXPECT_NE(seen.Window, nullptr) << "no box showed";
    EXPECT_EQ(seen.Owner, owner.Window()) << "the box is not owned by the form";
    EXPECT_TRUE(seen.PopupShown) << "the list closed under the question";
    EXPECT_EQ(answer, IDNO) << "the user's answer was not returned";
    EXPECT_TRUE(SettleUntil([&] { return Gone(drop, list); }));
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_TRUE(SettleUntil([&] { return FocusWindow() == owner.SceneWindow(); })) << "the keyboard is not back";
}

// A flyout (a popup that does not stay open) under the Next button, holding
// a button that asks a question.
struct TFlyout {
    explicit TFlyout(TOwner& AOwner)
    {
        Popup = NewFlyout(AOwner.Form, *AOwner.Root, AOwner.Next, 220, 60, u"#FFFFF4C2");
        Ask = new TzfButton(AOwner.Form);
        Ask->SetText(u"Remove");
        Ask->SetBounds(20, 18, 90, 24);
        Ask->SetParent(Popup);
    }
    bool Open()
    {
        Popup->Popup();
        return SettleUntil([&] { return Shown(Popup); });
    }
    TzfPopup* Popup;
    TzfButton* Ask;
};

TEST_F(PopupQuestion, MessagePopupAskedFromAButtonInAFlyoutShowsIsAnsweredAndTheFlyoutStays)
{
    struct TCase {
        const char* Name;
        bool FlyoutScene; // else the owner's scene
        const char16_t* Picture;
    };
    for (const auto& c : { TCase { "with the flyout's scene", true, u"question_over_flyout.png" },
             TCase { "with the owner's scene", false, nullptr } }) {
        SCOPED_TRACE(c.Name);
        TOwner owner;
        TFlyout flyout(owner);
        ASSERT_TRUE(flyout.Open());
        const HWND flyoutWindow = PopupWindow(flyout.Popup);
        TQuestionSeen seen;
        TModalResult answer = -1;
        flyout.Ask->OnClick = TNotifyEvent([&](TObject*) {
            WhenQuestionShows(ShownMessagePopup, [&](HWND AQuestion) {
                seen.Window = AQuestion;
                seen.PopupShown = Shown(flyout.Popup);
                if (c.Picture) {
                    SettleInput();
                    EXPECT_TRUE(SaveScreen(Union(WindowRect(owner.Window()), WindowRect(AQuestion)), c.Picture));
                }
                // Enter presses Yes, the default button.
                PostKeyMessage(WM_KEYDOWN, VK_RETURN, 1);
                PostKeyMessage(WM_KEYUP, VK_RETURN, LPARAM(0xC0000001u));
            });
            TzfCustomScene* scene = c.FlyoutScene ? flyout.Popup->PopupScene() : owner.Scene;
            answer = MessagePopup(u"Remove the product?", u"CAD Ornel Demo goes from the list.",
                TzfMessageType::zfMessageConfirmation, { TzfMessageButton::zfButtonYes, TzfMessageButton::zfButtonNo },
                scene);
        });
        SendClickAt(ScreenCentre(*flyout.Ask));
        ASSERT_TRUE(SettleUntil([&] { return answer != -1; })) << "the question did not return";
        EXPECT_NE(seen.Window, nullptr) << "the question did not show";
        EXPECT_TRUE(seen.PopupShown) << "the flyout closed as the question showed";
        EXPECT_EQ(answer, mrYes) << "the user's answer was not returned";
        // The flyout's watch looks a few times.
        LetTimePass(300);
        EXPECT_TRUE(Shown(flyout.Popup)) << "the flyout closed after the question";
        EXPECT_TRUE(Within(FocusWindow(), flyoutWindow)) << "the keyboard is not back in the flyout";
        SendClickAt(owner.Empty());
        EXPECT_TRUE(SettleUntil([&] { return Gone(flyout.Popup, flyoutWindow); })) << "a click elsewhere left it open";
    }
}

// ---------------------------------------------------------------- [SECTION] The keyboard after a chain of popups

TEST_F(PopupQuestion, ChainOfPopupsClosedByCodeOrWithOneFreedLeavesTheKeyboardWithTheOwner)
{
    struct TCase {
        const char* Name;
        // Ends the chain: the outer popup, the inner one.
        std::function<void(TzfPopup*, TzfPopup*)> End;
    };
    const TCase cases[] = {
        { "the outer popup closed by code", [](TzfPopup* AOuter, TzfPopup*) { AOuter->ClosePopup(); } },
        { "the inner popup freed", [](TzfPopup*, TzfPopup* AInner) { delete AInner; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TOwner owner;
        owner.Scene->SetFocused(owner.Next);
        // The flyout, a popup opened from it at its button, and a combo box
        // in that one with its list open.
        TFlyout flyout(owner);
        ASSERT_TRUE(flyout.Open());
        TzfPopup* inner = NewFlyout(owner.Form, *flyout.Popup, flyout.Ask, 220, 60, u"#FFDDEEFF");
        inner->SetPlacement(TzfPlacement::zfPlacementRight);
        TzfStringComboBox* combo = owner.NewCombo(*inner, 20, 18);
        inner->Popup();
        ASSERT_TRUE(SettleUntil([&] { return Shown(inner); }));
        ASSERT_NE(OpenList(*combo), nullptr);
        TzfPopup* drop = combo->DropDownPopup();
        ASSERT_TRUE(Within(FocusWindow(), PopupWindow(drop))) << "the list does not hold the keyboard";
        const HWND windows[] = { PopupWindow(flyout.Popup), PopupWindow(inner), PopupWindow(drop) };

        c.End(flyout.Popup, inner);
        EXPECT_TRUE(SettleUntil([&] {
            return std::none_of(std::begin(windows), std::end(windows), [](HWND W) { return IsWindow(W) && IsWindowVisible(W); });
        })) << "a popup of the chain stays";
        EXPECT_TRUE(SettleUntil([&] { return FocusWindow() == owner.SceneWindow(); }))
            << "the owner's scene does not hold the keyboard";
        TzfVisualObject* before = owner.Scene->GetFocused();
        ASSERT_TRUE(PressKey(VK_TAB)) << "no window holds the keyboard";
        EXPECT_NE(owner.Scene->GetFocused(), before) << "Tab did not move the owner's focus";
    }
}

// ---------------------------------------------------------------- [SECTION] Presses waiting for a disabled window

TEST_F(PopupQuestion, DoubleClickAndWheelWaitingForAWindowThatIsThenDisabledActOnNothing)
{
    struct TCase {
        const char* Name;
        // Posts the press to the window it goes to.
        std::function<void(TOwner&)> Post;
        // How many times the press acted so far.
        std::function<int(TOwner&)> Acted;
    };
    static int clicks;
    const TCase cases[] = {
        { "a double click on a button",
            [](TOwner& O) {
                const POINT at = ScreenCentre(*O.Next);
                PostMouseAt(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
                PostMouseAt(WM_LBUTTONUP, 0, at);
            },
            [](TOwner&) { return clicks; } },
        { "the wheel on a combo box",
            [](TOwner& O) {
                const POINT at = ScreenCentre(*O.Combo);
                PostKeyMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), MAKELPARAM(WORD(at.x), WORD(at.y)));
            },
            [](TOwner& O) { return O.Combo->ItemIndex(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TOwner owner;
        clicks = 0;
        owner.Next->OnClick = TNotifyEvent([](TObject*) { ++clicks; });
        owner.Scene->SetFocused(owner.Combo);
        ASSERT_EQ(FocusWindow(), owner.SceneWindow());
        const int before = c.Acted(owner);

        // Waiting when the window is disabled: nothing acts.
        c.Post(owner);
        EnableWindow(owner.Window(), FALSE);
        SettleInput();
        EXPECT_EQ(c.Acted(owner), before) << "the press acted in a disabled window";

        // The same press in the enabled window acts: it did reach the window.
        EnableWindow(owner.Window(), TRUE);
        owner.Activate();
        owner.Scene->SetFocused(owner.Combo);
        c.Post(owner);
        SettleInput();
        EXPECT_NE(c.Acted(owner), before) << "the press does not act even in an enabled window";
    }
}

} // namespace
