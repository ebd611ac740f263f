// wizard_driver - runs the installer in this Wine prefix and drives it from
// outside, as a user would.
//
//   wizard_driver run <installer.exe> <shots folder> [installer arguments...]
//       Presses the forward button (Enter) on every page until the
//       installer ends, saving a capture of each page into the folder;
//       answers a fatal notice with OK. Prints each page, the progress
//       channel's last reading and the exit code; exits with the
//       installer's exit code.
//   wizard_driver bench-start <installer.exe>
//   wizard_driver bench-start <bare_page.exe> <pictures>
//       One start to first paint of the installer (ended through its exit
//       question), or of a bare window program that paints the welcome
//       page's shapes with GDI+ alone, and the started process's peak
//       working set.
//   wizard_driver bench-page <installer.exe> <frames>
//       One start of the installer, then on the welcome page, as medians
//       over that many frames: a whole redraw of the wizard window, a frame
//       of the forward button's hover look, and the window uncovered
//       (copied from the picture the window keeps); then the time another
//       process waits for the wizard's answer to WM_NULL while it idles
//       (median), and the wizard's processor time while it waits on the
//       welcome, target and final pages (the installation run between).
//   The bench modes print report lines (tests/support/bench_report.h);
//   scripts/bench-wizard.sh runs them.
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "tests/app/installer_driver.h"
#include "tests/support/bench_report.h"

#include <psapi.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace WizardGeometry;

WideString Arg(const wchar_t* AText)
{
    return WideString(reinterpret_cast<const char16_t*>(AText));
}

// A fatal notice of the platform's message box, answered with OK.
bool AnswerNotice(const TInstallerProcess& AProcess)
{
    const HWND box = FindProcessWindow(AProcess.Id(), InstallerText::kNotice, L"#32770");
    if (!box) return false;
    std::printf("notice: %s\n", WideToUtf8(DialogStaticText(box)).c_str());
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return true;
}

int Run(const WideString& AExe, const WideString& AShots, const std::vector<WideString>& AArguments)
{
    TWizardRun run(AExe, AArguments, AShots);
    if (!run.Started) {
        std::fprintf(stderr, "cannot start %s\n", WideToUtf8(AExe).c_str());
        return 1;
    }
    if (!run.WaitWizard()) {
        if (!AnswerNotice(run.Process)) std::fprintf(stderr, "no wizard window: %s\n", DescribeProcessWindows(run.Process.Id()).c_str());
        const int code = run.Process.WaitExit(TWizardRun::kStepTimeout);
        std::printf("exit code: %d\n", code);
        return code;
    }
    static const char* const kNames[] = { "welcome", "target", "confirm", "install", "final" };
    int page = 0;
    while (run.Process.Running()) {
        TShot shot = run.Settled();
        if (TWizardRun::IsInstallPage(shot)) {
            if (!run.WaitFinalPage()) break;
            continue;
        }
        const bool final = TWizardRun::IsFinalPage(shot);
        if (final) page = 4;
        const std::string name = std::to_string(page + 1) + "_" + kNames[page];
        run.Save(shot, name.c_str());
        std::printf("page: %s\n", kNames[page]);
        std::fflush(stdout);
        PressKey(run.Wizard, VK_RETURN);
        if (final) break;
        if (!run.WaitPageChange(shot)) {
            std::fprintf(stderr, "the forward button does nothing on the %s page\n", kNames[page]);
            break;
        }
        // A small installation passes quickly: the install page is taken
        // as soon as the progress channel shows work done.
        const auto working = [&] {
            const TProgressReading last = run.Watch.Last();
            return (run.Watch.Begun() && !last.Done.empty() && last.Done != "0") || !run.Process.Running();
        };
        if (WaitUntil(working, 1000) && run.Process.Running()) {
            const TShot install = run.Capture();
            if (TWizardRun::IsInstallPage(install)) {
                run.Save(install, "4_install");
                std::printf("page: install\n");
                if (!run.WaitFinalPage()) break;
                page = 4;
                continue;
            }
        }
        page = std::min(page + 1, 2);
    }
    const int code = run.Process.WaitExit(TWizardRun::kStepTimeout);
    const TProgressReading last = run.Watch.Last();
    std::printf("progress channel: %s", last.Text().c_str());
    std::printf("exit code: %d\n", code);
    return code;
}

std::uint64_t Ticks(const FILETIME& AKernel, const FILETIME& AUser)
{
    const auto ticks = [](const FILETIME& F) {
        return (static_cast<std::uint64_t>(F.dwHighDateTime) << 32) | F.dwLowDateTime;
    };
    return ticks(AKernel) + ticks(AUser);
}

// The processor time (100 ns units) of every thread of the process.
std::map<DWORD, std::uint64_t> ThreadTimes(DWORD AProcessId)
{
    std::map<DWORD, std::uint64_t> times;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return times;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != AProcessId) continue;
        const HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
        if (!thread) continue;
        FILETIME created, exited, kernel, user;
        if (GetThreadTimes(thread, &created, &exited, &kernel, &user)) times[entry.th32ThreadID] = Ticks(kernel, user);
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return times;
}

// The share of one core the process used over AMilliseconds of waiting,
// as the sum of its threads' times: the report line "<AName> <P> %", and
// each thread's share on standard error. Wine answers GetProcessTimes for another process with
// the caller's own times (this driver's, whose progress watch polls), so
// the process's figure is taken thread by thread; a thread that came and
// went meanwhile would be missed.
void ReportIdleCpuShare(const char* AName, const TInstallerProcess& AProcess, DWORD AMilliseconds)
{
    LARGE_INTEGER t0;
    QueryPerformanceCounter(&t0);
    const std::map<DWORD, std::uint64_t> before = ThreadTimes(AProcess.Id());
    Sleep(AMilliseconds);
    const double wall = MillisecondsSince(t0);
    const std::map<DWORD, std::uint64_t> after = ThreadTimes(AProcess.Id());
    const auto share = [&](std::uint64_t ATicks) { return 100.0 * static_cast<double>(ATicks) / 10000.0 / wall; };
    const DWORD windowThread = GetThreadId(AProcess.MainThread());
    std::string threads;
    std::uint64_t sum = 0;
    for (const auto& [id, time] : after) {
        const auto was = before.find(id);
        const std::uint64_t used = time - (was == before.end() ? 0 : was->second);
        sum += used;
        char part[64];
        std::snprintf(part, sizeof part, "%s%s %.2f %%", threads.empty() ? "" : ", ",
                      id == windowThread ? "window thread" : ("thread " + std::to_string(id)).c_str(), share(used));
        threads += part;
    }
    BenchReport(AName, share(sum), "%");
    std::fprintf(stderr, "%s: %s\n", AName, threads.c_str());
}

// What another process waits for the wizard's thread to answer, as the
// median of ACount calls 20 ms apart.
double NullMessageWait(HWND AWizard, int ACount)
{
    std::vector<double> waits;
    for (int i = 0; i < ACount; ++i) {
        LARGE_INTEGER t0;
        QueryPerformanceCounter(&t0);
        DWORD_PTR result = 0;
        SendMessageTimeoutW(AWizard, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
        waits.push_back(MillisecondsSince(t0));
        Sleep(20);
    }
    return BenchMedian(waits);
}

// The waiting pages: welcome, target, then the final page after the
// installation, which ends the process with its code (false when a page
// does not come or the code is not 0).
bool BenchWaiting(TWizardRun& ARun)
{
    const HWND wizard = ARun.Wizard;
    TShot shot = ARun.Settled();
    BenchReport("wm_null_answer", NullMessageWait(wizard, 100), "ms");
    ReportIdleCpuShare("idle_cpu_welcome_page", ARun.Process, 5000);
    PressKey(wizard, VK_RETURN);
    if (!ARun.WaitPageChange(shot)) return false;
    shot = ARun.Settled();
    ReportIdleCpuShare("idle_cpu_target_page", ARun.Process, 5000);
    // On to the final page; a target that holds the databases already (an
    // earlier run's) shows the confirmation page first, passed with Enter.
    PressKey(wizard, VK_RETURN);
    if (!ARun.WaitPageChange(shot)) return false;
    for (int i = 0;; ++i) {
        shot = ARun.Capture();
        if (TWizardRun::IsFinalPage(shot)) break;
        if (TWizardRun::IsInstallPage(shot)) {
            if (!ARun.WaitFinalPage()) return false;
            break;
        }
        if (i == 3) return false;
        shot = ARun.Settled();
        PressKey(wizard, VK_RETURN);
        if (!ARun.WaitPageChange(shot)) return false;
    }
    ARun.Settled();
    ReportIdleCpuShare("idle_cpu_final_page", ARun.Process, 5000);
    PressKey(wizard, VK_RETURN);
    const int code = ARun.Process.WaitExit(TWizardRun::kStepTimeout);
    if (code != 0) std::fprintf(stderr, "exit code after the installation: %d\n", code);
    return code == 0;
}

// Milliseconds from AProcess's start until its window of one of the
// captions shows its page and its forward button painted (-1 when it never
// does within a minute); the window in AWindow.
double UntilPainted(const TInstallerProcess& AProcess, const std::vector<WideString>& ACaptions, HWND& AWindow)
{
    AWindow = nullptr;
    for (;;) {
        for (size_t i = 0; !AWindow && i < ACaptions.size(); ++i)
            AWindow = FindProcessWindow(AProcess.Id(), ACaptions[i]);
        if (AWindow) {
            const TShot shot = CaptureWindow(AWindow);
            if (shot.Valid() && !LooksEmpty(shot, kForward) && !LooksEmpty(shot, kPage))
                return MillisecondsSince(AProcess.Started());
        }
        if (!AProcess.Running() || MillisecondsSince(AProcess.Started()) > 60000) return -1;
        Sleep(1);
    }
}

// The started process's peak working set, "started_peak_working_set <MiB>
// MiB": the script's own figure is this driver's.
bool ReportPeakWorkingSet(const TInstallerProcess& AProcess)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(AProcess.Handle(), &counters, sizeof counters)) {
        std::fprintf(stderr, "cannot read the started process's memory (error %lu)\n", GetLastError());
        return false;
    }
    BenchReport("started_peak_working_set", static_cast<double>(counters.PeakWorkingSetSize) / 1048576.0, "MiB");
    return true;
}

// One start to first paint of the installer, or of the bare window when
// its pictures folder is given; the installer is ended through its exit
// question.
int BenchStart(const WideString& AExe, const WideString& APictures)
{
    if (!APictures.empty()) {
        TInstallerProcess bare;
        if (!bare.Start(AExe, {APictures})) return std::fprintf(stderr, "cannot start the bare window\n"), 1;
        HWND window = nullptr;
        const double painted = UntilPainted(bare, {u"Bare welcome page"}, window);
        if (painted < 0) return std::fprintf(stderr, "the bare window did not paint\n"), 1;
        BenchReport("start_to_first_paint", painted, "ms");
        // A picture beside it (bare_page.png), to be compared with the
        // wizard's welcome page by eye.
        Sleep(200);
        if (AExe.size() > 4) SaveShot(CaptureWindow(window), AExe.substr(0, AExe.size() - 4) + u".png");
        const bool read = ReportPeakWorkingSet(bare);
        PostMessageW(window, WM_CLOSE, 0, 0);
        if (bare.WaitExit(TWizardRun::kStepTimeout) < 0) bare.Terminate();
        return read ? 0 : 1;
    }
    TWizardRun run(AExe, {}, u"");
    if (!run.Started) return 1;
    HWND wizard = nullptr;
    const double painted = UntilPainted(run.Process, {InstallerText::kTitleMany, InstallerText::kTitleOne}, wizard);
    if (painted < 0) return std::fprintf(stderr, "the wizard did not paint\n"), 1;
    BenchReport("start_to_first_paint", painted, "ms");
    const bool read = ReportPeakWorkingSet(run.Process);
    run.Wizard = wizard;
    PostClose(wizard);
    run.AnswerQuestion(true);
    if (run.Process.WaitExit(TWizardRun::kStepTimeout) < 0) return std::fprintf(stderr, "the wizard did not end\n"), 1;
    return read ? 0 : 1;
}

// One start of the installer, then on its welcome page, as medians over
// AFrames frames: a whole redraw of the wizard window (and apart, the
// layout of the resize that made it stale), a frame of the forward
// button's hover look, and the window uncovered (copied from the picture
// the window keeps); then what the idle wizard costs (BenchWaiting).
int BenchPage(const WideString& AExe, int AFrames)
{
    TWizardRun run(AExe, {}, u"");
    if (!run.Started) return 1;
    HWND wizard = nullptr;
    if (UntilPainted(run.Process, {InstallerText::kTitleMany, InstallerText::kTitleOne}, wizard) < 0)
        return std::fprintf(stderr, "the wizard did not paint\n"), 1;
    run.Wizard = wizard;
    // Each frame's paint message is sent, which returns once the
    // installer's thread has drawn it.
    run.Settled();
    POINT centre { kWidth / 2, kHeight / 2 };
    const HWND scene = TargetAt(wizard, centre);
    RECT client {};
    GetClientRect(scene, &client);
    std::vector<double> whole, layouts, hovers, copies;
    const auto frame = [&](std::vector<double>& ATimes, const auto& AChange) {
        LARGE_INTEGER t0;
        QueryPerformanceCounter(&t0);
        AChange();
        SendMessageW(scene, WM_PAINT, 0, 0);
        ATimes.push_back(MillisecondsSince(t0));
    };
    // A whole redraw: the scene told its window is one pixel narrower, then
    // its own width again, which leaves the whole kept picture stale, so
    // that the paint draws every object again. The layout the resize
    // brings is timed apart.
    const auto resize = [&](int AWidth) {
        SendMessageW(scene, WM_SIZE, SIZE_RESTORED, MAKELPARAM(AWidth, client.bottom));
        InvalidateRect(scene, nullptr, FALSE);
    };
    for (int f = 0; f < AFrames; ++f) {
        LARGE_INTEGER t0;
        QueryPerformanceCounter(&t0);
        resize(client.right - (f + 1) % 2);
        layouts.push_back(MillisecondsSince(t0));
        frame(whole, [] {});
    }
    resize(client.right);
    SendMessageW(scene, WM_PAINT, 0, 0);
    // A frame of a small change: the pointer onto the forward button and
    // off it again, each drawing the button's look.
    POINT forward { (kForward.left + kForward.right) / 2, (kForward.top + kForward.bottom) / 2 };
    POINT away { kWidth / 2, kPage.top + 4 };
    MapWindowPoints(wizard, scene, &forward, 1);
    MapWindowPoints(wizard, scene, &away, 1);
    for (int f = 0; f < AFrames; ++f)
        frame(hovers, [&] {
            const POINT at = f % 2 ? away : forward;
            SendMessageW(scene, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        });
    // The window uncovered: copied from the kept picture.
    for (int f = 0; f < AFrames; ++f) frame(copies, [&] { InvalidateRect(scene, nullptr, FALSE); });
    BenchReport("whole_redraw", BenchMedian(whole), "ms");
    BenchReport("resize_layout", BenchMedian(layouts), "ms");
    BenchReport("hover_frame", BenchMedian(hovers), "ms");
    BenchReport("uncovered_copy", BenchMedian(copies), "ms");
    // What the hover started ends before the waiting is measured.
    Sleep(500);
    if (!BenchWaiting(run)) return std::fprintf(stderr, "the wizard did not reach its end\n"), 1;
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: wizard_driver run <installer.exe> <shots folder> [installer arguments...]\n"
                         "       wizard_driver bench-start <installer.exe | bare_page.exe pictures>\n"
                         "       wizard_driver bench-page <installer.exe> <frames>\n");
    return 2;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) return Usage();
    if (InitializeZfCanvasGdip() != TGdipStartResult::zfGdipStarted) {
        std::fprintf(stderr, "GDI+ did not start\n");
        return 1;
    }
    const std::wstring mode = argv[1];
    if (mode == L"run" && argc >= 4) {
        WideString shots = Arg(argv[3]);
        if (!shots.empty() && shots.back() != u'\\') shots += u'\\';
        CreateDirectoryW(WinStr(shots), nullptr);
        std::vector<WideString> arguments;
        for (int i = 4; i < argc; ++i) arguments.push_back(Arg(argv[i]));
        return Run(Arg(argv[2]), shots, arguments);
    }
    if (mode == L"bench-start" && (argc == 3 || argc == 4))
        return BenchStart(Arg(argv[2]), argc == 4 ? Arg(argv[3]) : WideString());
    if (mode == L"bench-page" && argc == 4) return BenchPage(Arg(argv[2]), std::max(1, _wtoi(argv[3])));
    return Usage();
}
