// install_bench - what the wizard adds to an installation, and what its
// install page costs to draw, under Wine; one process a run:
//   install_bench.exe engine     the installation of the demo payload by
//                                the engine alone (no window, no bars)
//   install_bench.exe wizard     the same installation through the wizard
//                                (its install step, started by the Install
//                                button, to the final page)
//   install_bench.exe page [frames]
//                                the install page's full repaint, its
//                                repaint per frame while the two bars move
//                                and the status text changes, and an
//                                unchanged frame with its heap allocations,
//                                as medians over the frames (default 100)
// Each prints report lines (tests/support/bench_report.h).
// scripts/bench-install.sh runs the engine and the wizard in rotating
// order, each run a process, so that each peak memory is one side's. Not a
// test.
#include "app/Installer_startup.h"
#include "app/Maindbinstall_form.h"
#include "framework/paths.h"
#include "framework/win.h"
#include "gui/core/zf_scene.h"
#include "installer/Dodbinstallishthings.h"
#include "installer/General_module.h"
#include "installer/Myfileop_class.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/bench_report.h"
#include "tests/support/test_support.h"


#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace fs = std::filesystem;


namespace {

double Now()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(f.QuadPart);
}

void Settle(HWND AWindow)
{
    for (int i = 0; i < 4; ++i) {
        ProcessPendingMessages();
        if (AWindow) UpdateWindow(AWindow);
    }
}

HWND SceneWindow(TFormMainDbInstall& AWizard) { return static_cast<HWND>(AWizard.zfSceneMainAndOnly->Handle()); }

// One installation's world: a demo installation of CAD Ornel in a folder
// of its own, the configuration module pointed at it, the payload.
class TRound {
public:
    explicit TRound(HMODULE APayload)
    {
        Target = Folder.Path() + u"Cad Ornel\\";
        ForceDirectories(Target);
        for (const char16_t* f : {u"CadOrnel.exe", u"Dastro.dll", u"vostra.dll"})
            fs::copy_file(fs::path(TestProgramFolder() + u"demo_cad\\" + f), fs::path(Target + f));
        TGeneralModEnvironment env;
        env.ExeFolder = Folder.Path();
        env.Parameters = {u"/path:" + Target, u"/product:CO"};
        // The program's own pass.
        env.ProcessMessages = [] { ProcessPendingMessagesPaced(); };
        Config = std::make_unique<TGeneralMod>(std::move(env));
        GeneralMod = Config.get();
        Engine.ResourceModule = APayload;
        Engine.ArchiverFolder = Folder.Path() + u"system32\\";
        Engine.RuntimeLibraryFolder = Folder.Path() + u"syswow64\\";
        Engine.TempFolder = Folder.Path() + u"temp\\";
        for (const WideString& f : {Engine.ArchiverFolder, Engine.RuntimeLibraryFolder, Engine.TempFolder})
            ForceDirectories(f);
        TFormMainDbInstall::EngineEnvironment = Engine;
    }
    ~TRound() { GeneralMod = nullptr; }

    TTempFolder Folder;
    WideString Target;
    std::unique_ptr<TGeneralMod> Config;
    TEngineEnvironment Engine;
};

// The engine alone: what the wizard's install step runs, without bars.
double InstallByEngine(HMODULE APayload)
{
    TRound round(APayload);
    TDoDbInstallThings engine(round.Engine);
    if (engine.GetDatabaseCount() < 1 || !engine.PrepareArchiverLibraries()) return -1;
    const double start = Now();
    const bool copied = engine.ExtractDatabaseArchives(nullptr, nullptr, nullptr);
    const bool installed = engine.InstallDatabases(round.Target, nullptr, nullptr, nullptr);
    engine.DowngradeDwxFiles(round.Target);
    const double took = Now() - start;
    if (!copied || !installed || !DirectoryExists(round.Target + u"Plytki\\DemoTiles")) return -1;
    return took;
}

// The same through the wizard: from the Install button to the final page.
// The window is left hidden, as the program leaves its wizard to the end.
double InstallByWizard(HMODULE APayload)
{
    TRound round(APayload);
    auto* wizard = new TFormMainDbInstall(nullptr);
    wizard->Show();
    Settle(SceneWindow(*wizard));
    wizard->ButtonMkayClick(nullptr);
    Settle(SceneWindow(*wizard));
    const double start = Now();
    wizard->ButtonMkayClick(nullptr);
    const double took = Now() - start;
    const bool ok = wizard->CurrentStep == 4 && !wizard->Engine().Failed()
        && DirectoryExists(round.Target + u"Plytki\\DemoTiles");
    wizard->Hide();
    return ok ? took : -1;
}

// The install page shown without running the installation, its bars half
// way; the scene's window painted whole, then frame by frame with the bars
// moving, then with nothing changed.
void RepaintInstallPage(HMODULE APayload, int AFrames)
{
    TRound round(APayload);
    auto* wizard = new TFormMainDbInstall(nullptr);
    wizard->Show();
    const HWND scene = SceneWindow(*wizard);
    Settle(scene);
    TzfTabControl* tabs = wizard->TabControlMain;
    for (int i = 0; i < 5; ++i)
        if (tabs->TabItem(i) == wizard->TabItem04InstallDbs) tabs->SetItemIndex(i);
    wizard->ButtonMkay->SetVisible(false);
    wizard->ProgressBarInstallMainProcess->SetValue(50);
    wizard->ProgressBarInstallSubProcess->SetValue(50);
    wizard->TextInstallSubActivity->SetText(u"Installation of Demo Terracotta database");
    // Let the styles load and the glow start.
    const DWORD until = GetTickCount() + 500;
    while (static_cast<LONG>(until - GetTickCount()) > 0) {
        ProcessPendingMessages();
        Sleep(5);
    }
    Settle(scene);

    // The area each frame draws, seen from the root's paint handler (which
    // runs last in every frame).
    TzfScene* host = wizard->zfSceneMainAndOnly;
    double area = 0;
    std::vector<double> areas;
    if (TzfVisualObject* root = host->GetRoot() ? host->GetRoot()->GetVisual() : nullptr)
        root->OnPaint = TOnPaintEvent([&](TObject*, TzfCanvas*, const TzfRect&) {
            area = 0;
            for (int i = 0; i < host->GetUpdateRectsCount(); ++i) {
                const TzfRect r = host->GetUpdateRect(i);
                area += static_cast<double>(r.right - r.left) * (r.bottom - r.top);
            }
        });
    std::vector<double> full, moving, unchanged;
    std::uint64_t unchangedAllocations = 0;
    // A full repaint is asked for as an object asks for one, through the
    // scene: a window merely uncovered is copied from the scene's buffer.
    TzfVisualObject* root = host->GetRoot() ? host->GetRoot()->GetVisual() : nullptr;
    for (int f = 0; f < AFrames; ++f) {
        const double t0 = Now();
        if (root) root->Repaint();
        UpdateWindow(scene);
        full.push_back(Now() - t0);
    }
    for (int f = 0; f < AFrames; ++f) {
        wizard->ProgressBarInstallMainProcess->SetValue(static_cast<float>(f % 100));
        wizard->ProgressBarInstallSubProcess->SetValue(static_cast<float>((f * 7) % 100));
        if (f % 10 == 0)
            wizard->TextInstallSubActivity->SetText(f % 20 ? u"Installation of Demo Terracotta database"
                                                           : u"Installation of Demo Kitchen database");
        area = 0;
        const double t0 = Now();
        UpdateWindow(scene);
        moving.push_back(Now() - t0);
        areas.push_back(area);
    }
    const TzfRect bar = wizard->ProgressBarInstallSubProcess->GetUpdateRect();
    const RECT barArea{static_cast<LONG>(bar.left), static_cast<LONG>(bar.top), static_cast<LONG>(bar.right),
                    static_cast<LONG>(bar.bottom)};
    for (int f = 0; f < AFrames; ++f) {
        // Twice the same frame first, so that the kept storage has grown.
        InvalidateRect(scene, &barArea, FALSE);
        UpdateWindow(scene);
        const std::uint64_t before = gAllocations;
        const double t0 = Now();
        InvalidateRect(scene, f % 2 ? &barArea : nullptr, FALSE);
        UpdateWindow(scene);
        // Counted before the bench's own list grows.
        unchangedAllocations += gAllocations - before;
        unchanged.push_back(Now() - t0);
    }
    BenchReport("page_full_repaint", BenchMedian(full), "ms");
    BenchReport("page_bars_moving", BenchMedian(moving), "ms");
    BenchReport("page_bars_moving_pixels_drawn", BenchMedian(areas), "count");
    BenchReport("page_window_pixels", static_cast<double>(host->Width() * host->Height()), "count");
    BenchReport("page_unchanged_frame", BenchMedian(unchanged), "ms");
    BenchReport("page_unchanged_frame_heap_allocations", static_cast<double>(unchangedAllocations) / AFrames, "count");
    wizard->Hide();
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode != L"engine" && mode != L"wizard" && mode != L"page") {
        std::fprintf(stderr, "usage: install_bench engine|wizard|page [frames]\n");
        return 2;
    }
    if (!StartInstallerLibraries()) {
        std::fprintf(stderr, "the libraries did not start\n");
        return 1;
    }
    const HMODULE payload = LoadLibraryExW(WinStr(TestProgramFolder() + u"demo_payload.dll"), nullptr,
                                           LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!payload) {
        std::fprintf(stderr, "no demo payload beside the program\n");
        return 1;
    }
    gCountAllocations = true;
    CreateProgressBlocks();
    if (mode == L"page") {
        RepaintInstallPage(payload, argc > 2 ? std::max(1, _wtoi(argv[2])) : 100);
    } else {
        const bool byWizard = mode == L"wizard";
        const double took = byWizard ? InstallByWizard(payload) : InstallByEngine(payload);
        if (took < 0) {
            std::fprintf(stderr, "the installation %s failed\n", byWizard ? "through the wizard" : "by the engine");
            return 1;
        }
        BenchReport("install", took, "ms");
    }
    CloseProgressBlocks();
    std::fflush(stdout);
    // The wizards are left to the process's end, as the program leaves its own.
    ExitProcess(0);
}
