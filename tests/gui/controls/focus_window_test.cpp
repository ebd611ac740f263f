// focus_window_test.cpp - keys reach only what the user sees, in a real
// window under Wine: a text box focused by a click, then hidden with its
// layout, left behind on a tab page, or disabled with its layout, takes no
// more typing; a check box focused and then hidden takes no Space. Keys and
// characters are posted to the window that holds the keyboard focus, as
// the system reports it, the way a keyboard delivers them.

#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_textbox.h"
#include "tests/gui/controls/demo_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class TFocusWindow : public TDemoWindow {
public:
    TFocusWindow() : TDemoWindow(L"FocusWindowTestForm", L"Focus", 420, 260) {}

    // The window the system gives the keys to now.
    static HWND KeyboardWindow() { return FocusWindow(); }
    static void TypeToFocus(const wchar_t* AText) { ASSERT_TRUE(TypeChars(AText)) << "a window holds the focus"; }
    static void KeyToFocus(WPARAM AKey) { ASSERT_TRUE(PressKey(AKey)) << "a window holds the focus"; }
    TzfVisualObject* Focused() { return Scene->GetFocused(); }
};

TzfTextBox* NewTextBox(TFocusWindow& AWindow, TzfObject& AParent, float X, float Y)
{
    auto* box = new TzfTextBox(AWindow.Scene.get());
    box->SetParent(&AParent);
    box->SetBounds(X, Y, 150, 23);
    return box;
}

TEST(FocusFollowsWhatIsShown, HiddenOrDisabledControlsTakeNoKeys)
{
    InitializeZfLibrary();
    ASSERT_EQ(InitializeZfCanvasGdip(), TGdipStartResult::zfGdipStarted);
    {
        TFocusWindow window;
        auto* layout = window.Place(new TzfLayout(window.Scene.get()), 10, 10, 180, 40);
        TzfTextBox* inLayout = NewTextBox(window, *layout, 5, 5);
        TzfTextBox* outside = NewTextBox(window, *window.Root, 220, 15);

        auto* tabs = window.Place(new TzfTabControl(window.Scene.get()), 10, 70, 300, 120);
        TzfTextBox* onPage = nullptr;
        for (int i = 0; i < 2; ++i) {
            auto* item = new TzfTabItem(window.Scene.get());
            item->SetText(u"Page " + IntToStr(i + 1));
            item->SetParent(tabs);
            auto* page = new TzfLayout(window.Scene.get());
            page->SetParent(tabs);
            item->SetLayout(page);
            if (i == 0) onPage = NewTextBox(window, *page, 10, 10);
        }
        tabs->SetItemIndex(0);
        auto* checks = window.Place(new TzfLayout(window.Scene.get()), 10, 200, 180, 40);
        auto* check = new TzfCheckBox(window.Scene.get());
        check->SetParent(checks);
        check->SetBounds(5, 5, 150, 20);
        check->SetText(u"Keep");
        window.Settle();

        // Each case: the control focused by a click, typed into, then taken
        // out of sight or use; what is typed afterwards changes nothing.
        struct TCase {
            const char* Name;
            TzfTextBox* Box;
            std::function<void()> TakeAway;
            std::function<void()> GiveBack;
        };
        const TCase cases[] = {
            { "its layout hidden", inLayout, [&] { layout->SetVisible(false); }, [&] { layout->SetVisible(true); } },
            { "its tab page left", onPage, [&] { tabs->SetItemIndex(1); }, [&] { tabs->SetItemIndex(0); } },
            { "its layout disabled", inLayout, [&] { layout->SetEnabled(false); }, [&] { layout->SetEnabled(true); } },
            { "itself hidden", outside, [&] { outside->SetVisible(false); }, [&] { outside->SetVisible(true); } },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            c.Box->SetText(u"");
            window.Click(*c.Box);
            ASSERT_EQ(window.Focused(), c.Box);
            ASSERT_EQ(TFocusWindow::KeyboardWindow(), window.Window());
            window.TypeToFocus(L"ab");
            EXPECT_EQ(WideToUtf8(c.Box->GetText()), "ab");
            c.TakeAway();
            window.Settle();
            EXPECT_NE(window.Focused(), c.Box) << "the focus left it";
            if (TzfVisualObject* now = window.Focused()) {
                EXPECT_TRUE(now->CheckParentVisible() && now->GetAbsoluteEnabled()) << "and went to a control in sight";
            }
            window.TypeToFocus(L"cd");
            window.KeyToFocus(VK_BACK);
            window.KeyToFocus(VK_DELETE);
            EXPECT_EQ(WideToUtf8(c.Box->GetText()), "ab") << "nothing typed reached it";
            c.GiveBack();
            window.Settle();
        }

        SCOPED_TRACE("a focused check box hidden with its layout");
        check->SetCanFocused(true);
        check->SetFocus();
        ASSERT_EQ(window.Focused(), check);
        window.KeyToFocus(VK_SPACE);
        ASSERT_TRUE(check->IsChecked()) << "Space checks it while it is shown";
        checks->SetVisible(false);
        window.Settle();
        window.KeyToFocus(VK_SPACE);
        window.KeyToFocus(VK_RETURN);
        EXPECT_TRUE(check->IsChecked()) << "no key reached it once hidden";
    }
    FinalizeZfLibrary();
    FinalizeZfCanvasGdip();
}

} // namespace
