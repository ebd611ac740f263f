// demo_design_mode.cpp - the design demo's "designmode" page: a scene at
// design time on a designed form. A posted right click opens the design
// popup as the platform's menu; a watcher thread reads the real menu back
// and chooses Add object > (the button's category) > Button with the keys,
// which inserts a button under the mouse. A second right click opens
// "Tab Order...": the editor's form is shown modally, a timer inside its
// loop clicks "Down" with posted mouse messages, pictures the editor
// (taborder_editor.png) and closes it.

#include "framework/forms.h"
#include "framework/paths.h"
#include "framework/timer.h"
#include "framework/win.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_listbox.h"
#include "gui/core/zf_scene.h"
#include "gui/core/zf_scene_bitmap.h"
#include "gui/core/zf_scene_host.h"
#include "gui/design/zf_design_mode.h"
#include "gui/design/zf_design_recording.h"
#include "tests/gui/design/design_demo.h"
#include "tests/support/window_input.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

int Failures = 0;

void Check(bool AHeld, const char* AWhat)
{
    std::printf("%s: %s\n", AHeld ? "ok" : "FAILED", AWhat);
    std::fflush(stdout);
    if (!AHeld) ++Failures;
}

std::wstring MenuText(HMENU AMenu, int AIndex)
{
    wchar_t text[128] = {};
    GetMenuStringW(AMenu, static_cast<UINT>(AIndex), text, 128, MF_BYPOSITION);
    return text;
}

int MenuIndex(HMENU AMenu, const std::wstring& AText)
{
    for (int i = 0; i < GetMenuItemCount(AMenu); ++i)
        if (MenuText(AMenu, i) == AText) return i;
    return -1;
}

void PostKey(HWND AWindow, WPARAM AKey)
{
    PostMessageW(AWindow, WM_KEYDOWN, AKey, 1);
    PostMessageW(AWindow, WM_KEYUP, AKey, 0xC0000001);
    Sleep(60);
}

// Waits on its own thread for the GUI thread's menu window, reads the
// shown menu and walks the path of captions with the keys: Down to each
// item, Right into each sub-menu, Enter on the last. A path that is not
// in the menu, or a menu that never appears, cancels it.
class TMenuWalker {
public:
    explicit TMenuWalker(std::vector<std::wstring> APath) : FPath(std::move(APath)), FGui(GetCurrentThreadId())
    {
        FThread = std::thread([this] { Run(); });
    }
    ~TMenuWalker()
    {
        if (FThread.joinable()) FThread.join();
    }
    void Wait()
    {
        if (FThread.joinable()) FThread.join();
    }
    bool Found() const { return FFound; }
    bool Walked() const { return FWalked; }
    const std::vector<std::wstring>& TopItems() const { return FTop; }
    const std::vector<std::wstring>& GridItems() const { return FGrid; }
    const std::vector<bool>& GridChecks() const { return FGridChecks; }

private:
    static HWND MenuWindowOf(DWORD AThread)
    {
        HWND found = nullptr;
        EnumThreadWindows(
            AThread,
            [](HWND W, LPARAM P) -> BOOL {
                wchar_t name[16] = {};
                GetClassNameW(W, name, 16);
                if (IsWindowVisible(W) && std::wstring(name) == L"#32768") {
                    *reinterpret_cast<HWND*>(P) = W;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    void Run()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        HWND window = nullptr;
        while (!window && std::chrono::steady_clock::now() < end) {
            window = MenuWindowOf(FGui);
            if (!window) Sleep(50);
        }
        if (!window) return;
        FFound = true;
        Sleep(200);
        auto menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
        for (int i = 0; i < GetMenuItemCount(menu); ++i) FTop.push_back(MenuText(menu, i));
        if (HMENU grid = GetSubMenu(menu, MenuIndex(menu, L"Grid"))) {
            for (int i = 0; i < GetMenuItemCount(grid); ++i) {
                FGrid.push_back(MenuText(grid, i));
                FGridChecks.push_back((GetMenuState(grid, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0);
            }
        }
        // The indexes along the path; "*" stands for the sub-menu that holds
        // the next caption.
        std::vector<int> steps;
        HMENU level = menu;
        for (size_t k = 0; k < FPath.size() && level; ++k) {
            int index = -1;
            if (FPath[k] == L"*" && k + 1 < FPath.size()) {
                for (int i = 0; i < GetMenuItemCount(level) && index < 0; ++i)
                    if (HMENU sub = GetSubMenu(level, i); sub && MenuIndex(sub, FPath[k + 1]) >= 0) index = i;
            } else {
                index = MenuIndex(level, FPath[k]);
            }
            if (index < 0) break;
            steps.push_back(index);
            level = GetSubMenu(level, index);
        }
        if (steps.size() != FPath.size()) {
            PostKey(window, VK_ESCAPE);
            return;
        }
        // The menu opens with nothing highlighted; a sub-menu opened with
        // Right highlights its first item.
        for (size_t k = 0; k < steps.size(); ++k) {
            const int downs = k == 0 ? steps[k] + 1 : steps[k];
            for (int i = 0; i < downs; ++i) PostKey(window, VK_DOWN);
            PostKey(window, k + 1 < steps.size() ? VK_RIGHT : VK_RETURN);
        }
        FWalked = true;
    }

    std::vector<std::wstring> FPath;
    DWORD FGui;
    std::thread FThread;
    std::atomic<bool> FFound{false};
    std::atomic<bool> FWalked{false};
    std::vector<std::wstring> FTop;
    std::vector<std::wstring> FGrid;
    std::vector<bool> FGridChecks;
};

// The screen point of the object's middle in the scene's window.
POINT ScreenMiddle(TzfScene& AScene, TzfVisualObject& AObject)
{
    const TzfPoint p = AObject.LocalToAbsolute(zfPoint(AObject.Width() / 2, AObject.Height() / 2));
    POINT screen {LONG(p.x), LONG(p.y)};
    ClientToScreen(static_cast<HWND>(AScene.Handle()), &screen);
    return screen;
}

// A right click at the object's middle, with the cursor put there first so
// that the design popup opens (and inserts) where the click was.
void RightClick(TzfScene& AScene, TzfVisualObject& AObject)
{
    const POINT screen = ScreenMiddle(AScene, AObject);
    SetCursorPos(screen.x, screen.y);
    PostMouseAndSettle(WM_MOUSEMOVE, 0, screen);
    PostMouseAndSettle(WM_RBUTTONDOWN, MK_RBUTTON, screen);
    PostMouseAndSettle(WM_RBUTTONUP, 0, screen);
}

bool SaveScene(TzfCustomScene& AScene, const char16_t* AName)
{
    AScene.UpdateBuffer();
    TzfCanvas* canvas = AScene.GetCanvas();
    TzfBitmap picture(canvas->Width(), canvas->Height());
    canvas->SaveToBits(picture.Bits());
    const WideString file = ExePath() + AName;
    const bool saved = picture.SaveToFile(file, u"");
    std::printf("%s %s\n", saved ? "wrote" : "could not write", WideToUtf8(file).c_str());
    return saved;
}

std::wstring Joined(const std::vector<std::wstring>& AItems)
{
    std::wstring all;
    for (const auto& item : AItems) all += (all.empty() ? L"" : L" | ") + item;
    return all;
}

int RunDesignModePage()
{
    Failures = 0;
    TForm form(nullptr);
    form.SetState(csDesigning, true);
    form.SetName(u"DesignForm");
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    form.SetBounds(60, 60, 480, 320);
    TzfRecordingDesigner designer(&form);
    auto* scene = new TzfScene(&form);
    scene->SetParent(&form);
    scene->SetBounds(0, 0, 480, 320);
    form.Show();
    SettleInput();
    Check(scene->GetDesignTime(), "the scene on the designed form is at design time");

    scene->InsertObject(u"TzfBackground");
    auto* root = dynamic_cast<TzfBackground*>(scene->GetRoot());
    root->Fill()->SetStyle(TzfBrushStyle::zfBrushSolid);
    root->Fill()->SetSolidColor(0xFF3A4250);
    scene->InsertObject(u"TzfPanel");
    TzfVisualObject* panel = scene->Selected();
    panel->SetBounds(20, 20, 300, 260);
    float top = 20;
    for (const char16_t* name : {u"Name", u"Street", u"Town"}) {
        scene->SetDesignSelected(panel);
        scene->InsertObject(u"TzfButton");
        TzfVisualObject* button = scene->Selected();
        button->SetName(name);
        dynamic_cast<TzfButton*>(button)->SetText(name);
        button->SetBounds(20, top, 120, 26);
        top += 40;
        button->SetCanFocused(true);
    }
    SettleInput();

    // The popup on the panel, read back; Add object > ... > Button.
    scene->SetDesignSelected(panel);
    const int before = panel->GetChildrenCount();
    {
        TMenuWalker walker({L"Add object", L"*", L"Button"});
        RightClick(*scene, *panel);
        walker.Wait();
        Check(walker.Found(), "a right click opened the design popup as a menu window");
        std::printf("menu: %ls\n", Joined(walker.TopItems()).c_str());
        std::printf("grid: %ls (checked:", Joined(walker.GridItems()).c_str());
        for (bool c : walker.GridChecks()) std::printf(" %d", c ? 1 : 0);
        std::printf(")\n");
        const std::vector<std::wstring> top = {L"Add object", L"Delete object", L"Load From File...",
                                               L"Hide in Design-time", L"Edit Default Style...",
                                               L"Edit Custom Style...", L"Order", L"Edit", L"Grid"};
        const std::vector<std::wstring> topFocusable = [&] {
            auto t = top;
            t.insert(t.begin() + 6, L"Tab Order...");
            return t;
        }();
        Check(walker.TopItems() == top || walker.TopItems() == topFocusable, "the menu holds the panel's commands");
        Check(walker.GridChecks() == std::vector<bool>{false, false, true, false}, "line snapping is checked");
        Check(walker.Walked(), "the path to Button was found in the real menu");
        SettleInput();
    }
    Check(panel->GetChildrenCount() == before + 1, "a button was inserted into the panel");
    TzfVisualObject* inserted = scene->Selected();
    const bool isButton = inserted && inserted->ClassName() == u"TzfButton" && inserted->Parent() == panel;
    Check(isButton, "the new button is selected");
    if (isButton) {
        const TzfPoint at = inserted->Position()->GetPoint();
        std::printf("inserted %s at (%g, %g) with text \"%s\"\n", WideToUtf8(inserted->Name()).c_str(), at.x, at.y,
                    WideToUtf8(dynamic_cast<TzfButton*>(inserted)->GetText()).c_str());
        Check(at.x == 150 && at.y == 130, "it sits where the right click was (the panel's middle)");
        inserted->SetBounds(160, 60, 120, 26);
    }
    SaveScene(*scene, u"designmode_scene.png");

    // The tab-order editor on "Street": "Down" moves it after "Town".
    auto* street = dynamic_cast<TzfVisualObject*>(form.FindComponent(u"Street"));
    scene->SetDesignSelected(street);
    bool edited = false;
    int ticks = 0;
    TTimer timer(nullptr);
    timer.SetInterval(150);
    timer.SetOnTimer(TNotifyEvent([&](TObject*) {
        // The timer also runs inside the menu's loop, before the editor
        // opens: it waits for it, a minute at the most (a limit no machine
        // should reach: a timer that gave up would leave the editor open).
        TzfTabOrderEditor* editor = TzfTabOrderEditor::Active();
        if (!editor) {
            if (++ticks > 400) timer.SetEnabled(false);
            return;
        }
        timer.SetEnabled(false);
        edited = true;
        TzfScene& editorScene = *editor->Scene();
        SettleInput();
        std::printf("editor rows before:");
        for (int i = 0; i < editor->List()->GetCount(); ++i)
            std::printf(" %s", WideToUtf8(editor->List()->ItemByIndex(i)->GetText()).c_str());
        std::printf(" (chosen %d)\n", editor->List()->ItemIndex());
        // The click goes to whichever window of this program is under the
        // point (or holds the mouse): on a busy machine that was once still
        // not the editor when its first tick came, and the click was lost.
        const POINT down = ScreenMiddle(editorScene, *editor->DownButton());
        const auto editorWindow = static_cast<HWND>(editor->Form()->Handle());
        const bool underPointer = SettleUntil([&] {
            const HWND at = MouseWindowAt(down);
            return at && (at == editorWindow || IsChild(editorWindow, at));
        });
        Check(underPointer, "the editor's Down button came under the pointer");
        ClickAt(down);
        std::printf("editor rows after:");
        for (int i = 0; i < editor->List()->GetCount(); ++i)
            std::printf(" %s", WideToUtf8(editor->List()->ItemByIndex(i)->GetText()).c_str());
        std::printf(" (chosen %d)\n", editor->List()->ItemIndex());
        SaveScene(editorScene, u"taborder_editor.png");
        editor->Form()->SetModalResult(mrOk);
    }));
    {
        TMenuWalker walker({L"Tab Order..."});
        RightClick(*scene, *street);
        walker.Wait();
        Check(walker.Walked(), "the street button's menu offers Tab Order...");
        SettleInput();
    }
    Check(edited, "the tab-order editor was shown modally");
    Check(street->GetTabOrder() == 2, "Down moved Street after Town in the tab order");
    Check(TzfTabOrderEditor::Active() == nullptr, "the editor is gone");
    return Failures == 0 ? 0 : 1;
}

const bool added = AddDesignDemoPage({"designmode", RunDesignModePage});

} // namespace
