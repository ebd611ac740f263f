// window_watch_bench - what the GUI library's watch on the thread's windows
// costs a program that moves and sizes its windows. Not a test:
// scripts/bench-window-watch.sh runs it many times, interleaved, and prints
// the medians with each process's peak memory.
//
// One run measures one case, in a fresh process:
//   window_watch_bench.exe noscene|scene|list
// noscene: the library started, no scene made; scene: a form holding a
// scene with a combo box, nothing open; list: the same with the combo
// box's list open. Then a plain form of the program is moved and sized
// 6,020 times (SetWindowPos), and it prints "move_and_size <ms> ms"
// (tests/support/bench_report.h).

#include "framework/forms.h"
#include "framework/win.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_library.h"
#include "gui/controls/zf_listbox.h"
#include "gui/core/zf_scene.h"
#include "gui/core/zf_scene_popup.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "tests/support/bench_report.h"
#include "tests/support/window_input.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kCalls = 6020;

int Fail(const char* AWhat)
{
    std::fprintf(stderr, "window_watch_bench: %s\n", AWhat);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    const bool scene = std::strcmp(mode, "scene") == 0, list = std::strcmp(mode, "list") == 0;
    if (!scene && !list && std::strcmp(mode, "noscene") != 0)
        return Fail("usage: window_watch_bench.exe noscene|scene|list");
    InitializeZfLibrary();
    if (InitializeZfCanvasGdip() != TGdipStartResult::zfGdipStarted) return Fail("GDI+ did not start");
    {
        // The window moved: a plain form of the program, no scene in it.
        std::unique_ptr<TForm> moved(new TForm(nullptr));
        moved->SetBounds(40, 40, 320, 240);
        moved->Show();

        std::unique_ptr<TForm> owner;
        TzfStringComboBox* combo = nullptr;
        if (scene || list) {
            owner.reset(new TForm(nullptr));
            owner->SetBorderStyle(TFormBorderStyle::bsNone);
            owner->SetBounds(420, 40, 300, 200);
            auto* host = new TzfScene(owner.get());
            host->SetAlign(TAlign::alClient);
            host->SetParent(owner.get());
            auto* root = new TzfBackground(host);
            root->SetAlign(TzfAlign::vaClient);
            host->AddObject(root);
            combo = new TzfStringComboBox(owner.get());
            combo->SetParent(root);
            combo->SetBounds(20, 20, 170, 23);
            for (const char16_t* s : { u"CAD Ornel", u"CAD Pelta", u"CAD Ornel PRO" }) combo->Items()->Add(s);
            combo->SetItemIndex(0);
            owner->Show();
        }
        SettleInput();
        if (list) {
            combo->DropDown();
            if (!SettleUntil([&] { return combo->DropDownPopup()->IsOpen(); })) return Fail("the list did not open");
        }

        const HWND wnd = static_cast<HWND>(moved->Handle());
        const LARGE_INTEGER start = [] {
            LARGE_INTEGER t;
            QueryPerformanceCounter(&t);
            return t;
        }();
        for (int i = 0; i < kCalls / 2; ++i) {
            SetWindowPos(wnd, nullptr, 40 + i % 50, 40 + i % 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            SetWindowPos(wnd, nullptr, 0, 0, 320 + i % 40, 240 + i % 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        LARGE_INTEGER end, frequency;
        QueryPerformanceCounter(&end);
        QueryPerformanceFrequency(&frequency);
        BenchReport("move_and_size", double(end.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart), "ms");
        SettleInput();
        if (list && !combo->DropDownPopup()->IsOpen()) return Fail("the list closed while the window moved");
        if (list) combo->DropDownPopup()->ClosePopup();
    }
    FinalizeZfLibrary();
    FinalizeZfCanvasGdip();
    return 0;
}
