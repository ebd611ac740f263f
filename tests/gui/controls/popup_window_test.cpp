// popup_window_test.cpp - popups in real windows under Wine, in one test
// process: a popup following its target every 10 ms as the owner form
// moves, a modal popup ended by every way it can close (none may leave the
// loop waiting), a popup that does not stay open closing when its window
// loses the activation, and the message popup answering Enter and Escape.
// A string combo box's drop-down driven by real clicks (input through the
// system's queue, so activation moves as for a user): it stays open after
// the click that opens it in an active window, closes on a click elsewhere
// and on a second click on the face, and survives a deactivation, or its
// combo box freed, while its own scene is peeking for queued updates.
// It writes popup_open.png, message_popup.png and combo_dropdown.png
// beside itself.
//
// Seen under Wine without a window manager: destroying a popup window that
// was activated takes about 2 s (Wine waits for the window to be
// withdrawn), which is most of this program's run time.
//
// [SECTION] Helpers
// [SECTION] The test

#include "framework/forms.h"
#include "framework/win.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_listbox.h"
#include "gui/controls/zf_library.h"
#include "gui/controls/zf_objects.h"
#include "gui/core/zf_scene.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "tests/gui/gdiplus/screen_shot.h"
#include "tests/support/scene_form.h"
#include "tests/support/window_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------- [SECTION] Helpers

// Runs AAction once, AMs from now, from inside whatever loop pumps the
// messages then (a modal popup's).
std::function<void()> gPending;
UINT_PTR gPendingTimer = 0;

void CALLBACK RunPending(HWND, UINT, UINT_PTR AId, DWORD)
{
    KillTimer(nullptr, AId);
    gPendingTimer = 0;
    std::function<void()> action = std::move(gPending);
    gPending = nullptr;
    if (action) action();
}

void Later(UINT AMs, std::function<void()> AAction)
{
    gPending = std::move(AAction);
    gPendingTimer = SetTimer(nullptr, 0, AMs, RunPending);
}

void CancelLater()
{
    if (gPendingTimer) KillTimer(nullptr, gPendingTimer);
    gPendingTimer = 0;
    gPending = nullptr;
}

RECT WindowRect(TWinControl& AControl)
{
    RECT r {};
    GetWindowRect(static_cast<HWND>(AControl.Handle()), &r);
    return r;
}

TzfRectangle* Box(TzfObject& AParent, float X, float Y, float W, float H, const char16_t* AFill)
{
    auto* box = new TzfRectangle(&AParent);
    box->SetBounds(X, Y, W, H);
    box->Fill()->SetColor(AFill);
    box->SetParent(&AParent);
    return box;
}

// A key as the keyboard sends it, to the window that holds the keyboard
// focus; the loop's TranslateMessage makes its character.
void PressKey(WPARAM AKey)
{
    ASSERT_TRUE(::PressKey(AKey)) << "a window holds the keyboard focus";
}

// Runs AAction from inside the handler of the queued-update message of a
// window: the hook sees the second of two such messages taken from the
// queue, which only the handler of the first one takes (its peek for
// duplicates).
HHOOK gPeekHook = nullptr;
HWND gPeekWindow = nullptr;
std::function<void()> gInPeek;
bool gPeekRan = false;

LRESULT CALLBACK PeekHook(int ACode, WPARAM AWParam, LPARAM ALParam)
{
    const auto* msg = reinterpret_cast<const MSG*>(ALParam);
    if (ACode == HC_ACTION && AWParam == PM_REMOVE && gInPeek && msg->hwnd == gPeekWindow
        && msg->message == WM_ADDUPDATERECT && msg->wParam == 2) {
        std::function<void()> action = std::move(gInPeek);
        gInPeek = nullptr;
        gPeekRan = true;
        action();
    }
    return CallNextHookEx(gPeekHook, ACode, AWParam, ALParam);
}

void DuringPeekOf(HWND AWindow, std::function<void()> AAction)
{
    gPeekWindow = AWindow;
    gInPeek = std::move(AAction);
    gPeekRan = false;
    gPeekHook = SetWindowsHookExW(WH_GETMESSAGE, PeekHook, nullptr, GetCurrentThreadId());
    PostMessageW(AWindow, WM_ADDUPDATERECT, 1, 0);
    PostMessageW(AWindow, WM_ADDUPDATERECT, 2, 0);
    SettleInput();
    UnhookWindowsHookEx(gPeekHook);
    gPeekHook = nullptr;
    gInPeek = nullptr;
}

// The owner: a borderless form at (300, 200) holding a scene with a
// target box; the popup under test is a child of the root.
struct TOwner : TSceneForm {
    TOwner() : TSceneForm(300, 200, 400, 260)
    {
        Target = Box(*Root, 50, 40, 120, 30, u"#FF5B7FA6");
        Form->Show();
        SettleInput();
    }

    TzfPopup* NewPopup()
    {
        auto* popup = new TzfPopup(Form);
        popup->SetBounds(0, 0, 160, 70);
        popup->SetParent(Root);
        Box(*popup, 0, 0, 159, 69, u"#FFFFF4C2")->Stroke()->SetColor(u"#FF806020");
        auto* label = new TzfLabel(popup);
        label->SetBounds(10, 10, 140, 50);
        label->SetText(u"An open popup");
        label->SetParent(popup);
        return popup;
    }

    TzfRectangle* Target;
};

TzfStringComboBox* NewCombo(TOwner& AOwner)
{
    auto* combo = new TzfStringComboBox(AOwner.Form);
    combo->SetParent(AOwner.Root);
    combo->SetBounds(200, 40, 170, 23);
    for (const char16_t* s : { u"CAD Ornel", u"CAD Pelta", u"CAD Ornel PRO", u"CAD Ornel Demo" }) combo->Items()->Add(s);
    combo->SetDropDownCount(4);
    SettleInput();
    return combo;
}

bool DropDownShown(TzfStringComboBox& ACombo)
{
    TzfPopup* popup = ACombo.DropDownPopup();
    return popup && popup->IsOpen() && popup->PopupForm()
        && IsWindowVisible(static_cast<HWND>(popup->PopupForm()->Handle()));
}

// The drop-down of a string combo box, opened and closed by real clicks.
void RunComboDropDown(TOwner& AOwner)
{
    const HWND ownerWindow = static_cast<HWND>(AOwner.Form->Handle());
    TzfStringComboBox* combo = NewCombo(AOwner);
    const POINT face = ScreenPoint(*combo, 85, 11);
    const POINT elsewhere = ScreenPoint(*AOwner.Root, 30, 200);

    {
        SCOPED_TRACE("a click on the face of a combo box in the active window opens the drop-down, which stays");
        SetForegroundWindow(ownerWindow);
        SetActiveWindow(ownerWindow);
        SettleUntil([&] { return GetActiveWindow() == ownerWindow; });
        ASSERT_EQ(GetActiveWindow(), ownerWindow);
        SendClickAt(face);
        SettleUntil([&] { return DropDownShown(*combo); });
        LetTimePass(300);
        EXPECT_TRUE(DropDownShown(*combo));
        if (DropDownShown(*combo)) {
            RECT shot = WindowRect(*AOwner.Form);
            RECT list = WindowRect(*combo->DropDownPopup()->PopupForm());
            UnionRect(&shot, &shot, &list);
            EXPECT_TRUE(SaveScreen(shot, u"combo_dropdown.png"));
        }
    }
    {
        SCOPED_TRACE("a click elsewhere in the owner closes it");
        SendClickAt(elsewhere);
        SettleUntil([&] { return !DropDownShown(*combo) && !combo->DropDownPopup()->PopupForm(); });
        EXPECT_FALSE(DropDownShown(*combo));
        EXPECT_EQ(combo->DropDownPopup()->PopupForm(), nullptr);
        EXPECT_EQ(combo->DropDownPopup()->Parent(), AOwner.Root) << "back in its place";
    }
    {
        SCOPED_TRACE("a second click on the face closes what the first opened");
        SendClickAt(face);
        EXPECT_TRUE(DropDownShown(*combo));
        SendClickAt(face);
        SettleUntil([&] { return !DropDownShown(*combo); });
        EXPECT_FALSE(DropDownShown(*combo));
        SendClickAt(face);
        EXPECT_TRUE(DropDownShown(*combo)) << "and a third opens it again";
        SendClickAt(elsewhere);
        EXPECT_FALSE(DropDownShown(*combo));
    }
    {
        SCOPED_TRACE("the keys in the open drop-down choose through the combo box");
        combo->SetItemIndex(0);
        std::vector<int> told;
        combo->OnChange = TNotifyEvent([&](TObject*) { told.push_back(combo->ItemIndex()); });
        SendClickAt(face);
        ASSERT_TRUE(DropDownShown(*combo));
        EXPECT_EQ(FocusWindow(), static_cast<HWND>(combo->DropDownPopup()->PopupScene()->Handle()))
            << "the open list holds the keyboard";
        PressKey(VK_DOWN);
        PressKey(VK_DOWN);
        EXPECT_TRUE(told.empty()) << "browsing chooses nothing yet";
        PressKey(VK_RETURN);
        EXPECT_FALSE(DropDownShown(*combo)) << "Enter closes the list";
        EXPECT_EQ(combo->ItemIndex(), 2);
        EXPECT_EQ(told, std::vector<int> { 2 }) << "the choice is the combo box's, told once";
        EXPECT_EQ(FocusWindow(), static_cast<HWND>(AOwner.Scene->Handle())) << "the keyboard is back in the owner";
        EXPECT_EQ(AOwner.Scene->GetFocused(), combo) << "with the combo box";

        SendClickAt(face);
        ASSERT_TRUE(DropDownShown(*combo));
        PressKey(VK_DOWN);
        PressKey(VK_ESCAPE);
        EXPECT_FALSE(DropDownShown(*combo)) << "Escape closes the list";
        EXPECT_EQ(combo->ItemIndex(), 2) << "and puts the choice back";
        EXPECT_EQ(told.size(), 1u);
        EXPECT_EQ(FocusWindow(), static_cast<HWND>(AOwner.Scene->Handle()));
        EXPECT_EQ(AOwner.Scene->GetFocused(), combo);

        SendClickAt(face);
        ASSERT_TRUE(DropDownShown(*combo));
        PressKey(VK_UP);
        SendClickAt(face);
        SettleUntil([&] { return !DropDownShown(*combo); });
        EXPECT_FALSE(DropDownShown(*combo)) << "a press on the face closes the list that holds the keyboard";
        EXPECT_EQ(combo->ItemIndex(), 2) << "choosing nothing";
        EXPECT_EQ(told.size(), 1u);
        combo->OnChange.Clear();
    }
    {
        SCOPED_TRACE("the drop-down is as tall as its items, up to its row count");
        combo->SetDropDownCount(8);
        combo->SetItemIndex(0);
        SendClickAt(face);
        ASSERT_TRUE(DropDownShown(*combo));
        RECT list = WindowRect(*combo->DropDownPopup()->PopupForm());
        EXPECT_EQ(list.bottom - list.top, 4 * 19) << "four items of 19, not eight rows";
        SendClickAt(elsewhere);
        combo->SetDropDownCount(2);
        SendClickAt(face);
        ASSERT_TRUE(DropDownShown(*combo));
        list = WindowRect(*combo->DropDownPopup()->PopupForm());
        EXPECT_EQ(list.bottom - list.top, 2 * 19);
        SendClickAt(elsewhere);
        combo->SetDropDownCount(4);
    }
    {
        SCOPED_TRACE("a deactivation sent while the drop-down's scene peeks for queued updates");
        SendClickAt(face);
        ASSERT_TRUE(DropDownShown(*combo));
        TzfPopup* popup = combo->DropDownPopup();
        // The owner takes the activation there and then: the system sends
        // the popup's window its deactivation from inside the peek.
        DuringPeekOf(static_cast<HWND>(popup->PopupScene()->Handle()), [&] { SetActiveWindow(ownerWindow); });
        EXPECT_TRUE(gPeekRan);
        SettleUntil([&] { return !popup->IsOpen() && !popup->PopupForm(); });
        EXPECT_FALSE(popup->IsOpen());
        EXPECT_EQ(popup->PopupForm(), nullptr);
        EXPECT_EQ(popup->Parent(), AOwner.Root);
    }
    {
        SCOPED_TRACE("the combo box freed while the drop-down's scene peeks for queued updates");
        SendClickAt(face);
        ASSERT_TRUE(DropDownShown(*combo));
        TzfPopup* popup = combo->DropDownPopup();
        DuringPeekOf(static_cast<HWND>(popup->PopupScene()->Handle()), [&] {
            delete combo;
            combo = nullptr;
        });
        EXPECT_TRUE(gPeekRan);
        EXPECT_EQ(combo, nullptr);
        SettleInput();
    }
    delete combo;
    // The program is still here to say so.
    SUCCEED();
}

// Every step in one process, the owner's windows made once.
void RunPopups()
{
    TOwner owner;
    const TPoint client = owner.Form->ClientToScreen(TPoint { 0, 0 });

    {
        SCOPED_TRACE("an open popup follows its target every 10 ms");
        TzfPopup* popup = owner.NewPopup();
        popup->SetPlacementTarget(owner.Target);
        popup->SetStaysOpen(true);
        popup->SetDragWithParent(true);
        popup->Popup();
        SettleUntil([&] {
            return popup->PopupForm() && WindowRect(*popup->PopupForm()).left == client.X + 50
                && IsWindowVisible(static_cast<HWND>(popup->PopupForm()->Handle()));
        });
        ASSERT_NE(popup->PopupForm(), nullptr);
        RECT r = WindowRect(*popup->PopupForm());
        EXPECT_EQ(r.left, client.X + 50);
        EXPECT_EQ(r.top, client.Y + 70) << "under the target's bottom-left corner";
        EXPECT_EQ(r.right - r.left, 160);
        EXPECT_TRUE(IsWindowVisible(static_cast<HWND>(popup->PopupForm()->Handle())));
        EXPECT_NE(GetWindowLongW(static_cast<HWND>(popup->PopupForm()->Handle()), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
        EXPECT_NE(GetClassLongW(static_cast<HWND>(popup->PopupForm()->Handle()), GCL_STYLE) & CS_SAVEBITS, 0u);
        RECT shot = WindowRect(*owner.Form);
        UnionRect(&shot, &shot, &r);
        EXPECT_TRUE(SaveScreen(shot, u"popup_open.png"));

        SetWindowPos(static_cast<HWND>(owner.Form->Handle()), nullptr, 340, 230, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SettleUntil([&] { return WindowRect(*popup->PopupForm()).left == client.X + 40 + 50; });
        r = WindowRect(*popup->PopupForm());
        EXPECT_EQ(r.left, client.X + 40 + 50);
        EXPECT_EQ(r.top, client.Y + 30 + 70);
        SetWindowPos(static_cast<HWND>(owner.Form->Handle()), nullptr, 300, 200, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        popup->ClosePopup();
        EXPECT_EQ(popup->Parent(), owner.Root);
        delete popup;
    }

    // A modal popup ended by each way; a watchdog ends a loop left waiting
    // and says so.
    struct TCloseCase {
        const char* Name;
        std::function<void(TzfPopup&)> Close;
        TModalResult Result;
    };
    const TCloseCase cases[] = {
        { "a modal result of its window", [](TzfPopup& P) { P.PopupForm()->SetModalResult(mrOk); }, mrOk },
        { "ClosePopup", [](TzfPopup& P) { P.ClosePopup(); }, mrCancel },
        { "its window closed by the user",
            [](TzfPopup& P) { PostMessageW(static_cast<HWND>(P.PopupForm()->Handle()), WM_CLOSE, 0, 0); }, mrCancel },
        { "its window destroyed", [](TzfPopup& P) { DestroyWindow(static_cast<HWND>(P.PopupForm()->Handle())); },
            mrCancel },
        { "the popup losing the focus",
            [](TzfPopup& P) {
                P.PopupScene()->SetFocused(&P);
                P.PopupScene()->SetFocused(nullptr);
            },
            mrCancel },
        { "a second PopupModal", [](TzfPopup& P) { EXPECT_EQ(P.PopupModal(), mrNone); }, mrCancel },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TzfPopup* popup = owner.NewPopup();
        popup->SetCanFocused(true);
        bool waitedForEver = false;
        Later(150, [&] {
            c.Close(*popup);
            Later(10000, [&] {
                if (!popup->InModalLoop()) return;
                // Nothing else could end it: the application goes, and the
                // steps after this one fail too.
                waitedForEver = true;
                Application->Terminate();
            });
        });
        EXPECT_EQ(popup->PopupModal(), c.Result);
        CancelLater();
        EXPECT_FALSE(waitedForEver) << "the modal loop was left waiting";
        EXPECT_EQ(popup->PopupForm(), nullptr);
        EXPECT_FALSE(popup->IsOpen());
        EXPECT_EQ(popup->Parent(), owner.Root);
        delete popup;
        SettleInput();
    }

    {
        SCOPED_TRACE("a popup that does not stay open closes when its window loses the activation");
        TzfPopup* popup = owner.NewPopup();
        popup->Popup();
        SettleUntil([&] { return popup->PopupForm() != nullptr; });
        ASSERT_NE(popup->PopupForm(), nullptr);
        SetActiveWindow(static_cast<HWND>(popup->PopupForm()->Handle()));
        SettleInput();
        SetActiveWindow(static_cast<HWND>(owner.Form->Handle()));
        SettleUntil([&] { return popup->PopupForm() == nullptr; });
        EXPECT_EQ(popup->PopupForm(), nullptr);
        EXPECT_EQ(popup->Parent(), owner.Root);
        delete popup;
    }

    RunComboDropDown(owner);

    // The message popup: Enter presses Yes (the default button), Escape No
    // (the cancel button); the owner's root is disabled meanwhile.
    struct TKeyCase {
        const char* Name;
        WPARAM Key;
        TModalResult Result;
        const char16_t* Picture;
    };
    const TKeyCase keys[] = {
        { "Enter presses Yes", VK_RETURN, 6, u"message_popup.png" },
        { "Escape presses No", VK_ESCAPE, 7, nullptr },
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.Name);
        bool rootDisabled = false;
        RECT shown {};
        // Looked for every 50 ms from inside the popup's loop until it is
        // shown and holds the keyboard (for 20 s at most), then answered.
        int looks = 0;
        std::function<void()> answer;
        answer = [&] {
            TzfMessagePopup* popup = nullptr;
            for (int i = 0; i < owner.Form->ComponentCount(); ++i)
                if (auto* p = dynamic_cast<TzfMessagePopup*>(owner.Form->Components(i))) popup = p;
            const bool ready = popup && popup->PopupScene()
                && FocusWindow() == static_cast<HWND>(popup->PopupScene()->Handle());
            if (!ready && ++looks < 400) {
                Later(50, answer);
                return;
            }
            if (!popup || !popup->PopupScene()) return;
            rootDisabled = !owner.Root->Enabled();
            shown = WindowRect(*popup->PopupForm());
            if (k.Picture) {
                RECT shot = WindowRect(*owner.Form);
                UnionRect(&shot, &shot, &shown);
                EXPECT_TRUE(SaveScreen(shot, k.Picture));
            }
            EXPECT_EQ(FocusWindow(), static_cast<HWND>(popup->PopupScene()->Handle())) << "the popup holds the keyboard";
            PostMessageW(FocusWindow(), WM_KEYDOWN, k.Key, 1);
            PostMessageW(FocusWindow(), WM_KEYUP, k.Key, LPARAM(0xC0000001u));
        };
        Later(50, answer);
        const TModalResult result = MessagePopup(u"Replace the database?",
            u"The target already holds a newer copy of the tiles database.", TzfMessageType::zfMessageConfirmation,
            { TzfMessageButton::zfButtonYes, TzfMessageButton::zfButtonNo }, owner.Scene);
        EXPECT_EQ(result, k.Result);
        EXPECT_TRUE(rootDisabled);
        EXPECT_TRUE(owner.Root->Enabled()) << "given back";
        EXPECT_EQ(shown.right - shown.left, 500);
        EXPECT_EQ(shown.top, client.Y) << "at the top of the owner's client area";
        EXPECT_EQ(shown.left, client.X + (400 - 500) / 2) << "centred across the owner";
        SettleInput();
    }

    {
        // Last: the application stays terminated for the rest of the process.
        SCOPED_TRACE("a message popup without buttons ends when the application terminates");
        Later(200, [] { Application->Terminate(); });
        EXPECT_EQ(MessagePopup(u"Working", u"Please wait.", TzfMessageType::zfMessageInformation, {}, owner.Scene),
            mrCancel);
    }
}

// ---------------------------------------------------------------- [SECTION] The test

TEST(PopupWindows, FollowCloseEveryWayAndAnswerKeys)
{
    InitializeZfLibrary();
    ASSERT_EQ(InitializeZfCanvasGdip(), TGdipStartResult::zfGdipStarted);
    RunPopups();
    FinalizeZfLibrary();
    FinalizeZfCanvasGdip();
}

} // namespace

namespace {

// The library shut down and started again in one process (as two window
// tests do in one test program): the classes are known once, the
// designers' list comes back whole, and streams still make objects by name.
TEST(LibraryStart, StartsAgainAfterAShutDown)
{
    InitializeZfLibrary();
    const std::vector<TzfObjectListEntry> first = ObjectList();
    ASSERT_FALSE(first.empty());
    FinalizeZfLibrary();
    EXPECT_TRUE(ObjectList().empty());
    InitializeZfLibrary();
    InitializeZfLibrary(); // nested: counted, and nothing is listed twice
    const std::vector<TzfObjectListEntry>& again = ObjectList();
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i].Class, first[i].Class) << i;
        EXPECT_EQ(again[i].Category, first[i].Category) << i;
    }
    const TClassInfo* list = ClassRegistry().FindClass(u"TzfStringListBox");
    ASSERT_NE(list, nullptr);
    std::unique_ptr<TComponent> made(list->Create(nullptr));
    EXPECT_NE(dynamic_cast<TzfStringListBox*>(made.get()), nullptr);
    made.reset();
    FinalizeZfLibrary();
    FinalizeZfLibrary();
}

} // namespace
