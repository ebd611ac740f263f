// wizard_driver - runs the installer in this Wine prefix and drives it from
// outside, as a user would.
//
//   wizard_driver run <installer.exe> <shots folder> [installer arguments...]
//       Presses the forward button (Enter) on every page until the
//       installer ends, saving a capture of each page into the folder;
//       answers a fatal notice with OK. Prints each page, the progress
//       channel's last reading and the exit code; exits with the
//       installer's exit code.
//   wizard_driver bench <installer.exe> <starts> <frames> [<bare> <pictures>]
//       Start-up to first paint, as the median over that many starts, and
//       with a bare window program (bare_page.exe and its pictures folder)
//       the same for it, each start paired with one of the installer in
//       rotating order, and the ratio pair by pair; on the welcome page,
//       as medians over that many frames: a whole redraw of the wizard
//       window, a frame of the forward button's hover look, and the
//       window uncovered (copied from the picture the window keeps); then,
//       in the last start, the time another process waits for the
//       wizard's answer to WM_NULL while it idles (median), and the
//       wizard's processor time while it waits on the welcome, target and
//       final pages (the installation run between), thread by thread.
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "tests/app/installer_driver.h"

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

double Median(std::vector<double> AValues)
{
    if (AValues.empty()) return 0;
    std::sort(AValues.begin(), AValues.end());
    const size_t n = AValues.size();
    return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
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
// as the sum of its threads' times, with each thread's share: "P % (window
// thread T %, ...)". Wine answers GetProcessTimes for another process with
// the caller's own times (this driver's, whose progress watch polls), so
// the process's figure is taken thread by thread; a thread that came and
// went meanwhile would be missed.
std::string IdleCpuShare(const TInstallerProcess& AProcess, DWORD AMilliseconds)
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
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %% (", share(sum));
    return text + threads + ")";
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
    return Median(waits);
}

// The waiting pages of the last start: welcome, target, then the final
// page after the installation, which ends the process with its code.
void BenchWaiting(TWizardRun& ARun)
{
    const HWND wizard = ARun.Wizard;
    TShot shot = ARun.Settled();
    std::printf("WM_NULL answered by the idle wizard: median %.2f ms over 100 calls\n", NullMessageWait(wizard, 100));
    std::printf("processor time while waiting on the welcome page: %s of a core over 5 s\n",
                IdleCpuShare(ARun.Process, 5000).c_str());
    PressKey(wizard, VK_RETURN);
    if (!ARun.WaitPageChange(shot)) return;
    shot = ARun.Settled();
    std::printf("processor time while waiting on the target page: %s of a core over 5 s\n",
                IdleCpuShare(ARun.Process, 5000).c_str());
    // On to the final page; a target that holds the databases already (an
    // earlier run's) shows the confirmation page first, passed with Enter.
    PressKey(wizard, VK_RETURN);
    if (!ARun.WaitPageChange(shot)) return;
    for (int i = 0;; ++i) {
        shot = ARun.Capture();
        if (TWizardRun::IsFinalPage(shot)) break;
        if (TWizardRun::IsInstallPage(shot)) {
            if (!ARun.WaitFinalPage()) return;
            break;
        }
        if (i == 3) return;
        shot = ARun.Settled();
        PressKey(wizard, VK_RETURN);
        if (!ARun.WaitPageChange(shot)) return;
    }
    ARun.Settled();
    std::printf("processor time while waiting on the final page: %s of a core over 5 s\n",
                IdleCpuShare(ARun.Process, 5000).c_str());
    PressKey(wizard, VK_RETURN);
    std::printf("exit code after the installation: %d\n", ARun.Process.WaitExit(TWizardRun::kStepTimeout));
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

// The bare window's start-up to its first paint, then its end.
double BareStart(const WideString& ABare, const WideString& APictures)
{
    TInstallerProcess bare;
    if (!bare.Start(ABare, {APictures})) return -1;
    HWND window = nullptr;
    const double painted = UntilPainted(bare, {u"Bare welcome page"}, window);
    // Its first start leaves a picture beside it (bare_page.png), to be
    // compared with the wizard's welcome page by eye.
    static bool pictured = false;
    if (window && !pictured && ABare.size() > 4) {
        Sleep(200);
        pictured = SaveShot(CaptureWindow(window), ABare.substr(0, ABare.size() - 4) + u".png");
    }
    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    if (bare.WaitExit(TWizardRun::kStepTimeout) < 0) bare.Terminate();
    return painted;
}

// "ALabel: median ... ms over N AOver (min ..., max ...)", with ADecimals
// places; nothing for no values.
void PrintSpread(const char* ALabel, const std::vector<double>& AValues, const char* AOver = "starts",
                 int ADecimals = 1)
{
    if (AValues.empty()) return;
    std::printf("%s: median %.*f ms over %zu %s (min %.*f, max %.*f)\n", ALabel, ADecimals, Median(AValues),
                AValues.size(), AOver, ADecimals, *std::min_element(AValues.begin(), AValues.end()), ADecimals,
                *std::max_element(AValues.begin(), AValues.end()));
}

// The wizard has painted once its bottom bar shows the forward button. With
// a bare window (ABare), each start of the installer is paired with one of
// the bare window, in rotating order.
int Bench(const WideString& AExe, int AStarts, int AFrames, const WideString& ABare, const WideString& APictures)
{
    std::vector<double> starts, bares, ratios, whole, layouts, hovers, copies;
    for (int i = 0; i < AStarts; ++i) {
        double bare = -1;
        if (!ABare.empty() && i % 2 == 1 && (bare = BareStart(ABare, APictures)) < 0) {
            std::fprintf(stderr, "the bare window did not paint\n");
            return 1;
        }
        TWizardRun run(AExe, {}, u"");
        if (!run.Started) return 1;
        HWND wizard = nullptr;
        const double painted = UntilPainted(run.Process, {InstallerText::kTitleMany, InstallerText::kTitleOne}, wizard);
        if (painted < 0) {
            std::fprintf(stderr, "the wizard did not paint\n");
            return 1;
        }
        starts.push_back(painted);
        run.Wizard = wizard;
        const bool last = i == AStarts - 1;
        if (last) {
            // On the welcome page once it has settled; each frame's paint
            // message is sent, which returns once the installer's thread
            // has drawn it.
            run.Settled();
            POINT centre { kWidth / 2, kHeight / 2 };
            const HWND scene = TargetAt(wizard, centre);
            RECT client {};
            GetClientRect(scene, &client);
            const auto frame = [&](std::vector<double>& ATimes, const auto& AChange) {
                LARGE_INTEGER t0;
                QueryPerformanceCounter(&t0);
                AChange();
                SendMessageW(scene, WM_PAINT, 0, 0);
                ATimes.push_back(MillisecondsSince(t0));
            };
            // A whole redraw: the scene told its window is one pixel
            // narrower, then its own width again, which leaves the whole
            // kept picture stale, so that the paint draws every object
            // again. The layout the resize brings is timed apart.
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
            // A frame of a small change: the pointer onto the forward
            // button and off it again, each drawing the button's look.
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
            // What the hover started ends before the waiting is measured.
            Sleep(500);
            BenchWaiting(run);
        } else {
            PostClose(wizard);
            run.AnswerQuestion(true);
            run.Process.WaitExit(TWizardRun::kStepTimeout);
        }
        if (!ABare.empty() && i % 2 == 0 && (bare = BareStart(ABare, APictures)) < 0) {
            std::fprintf(stderr, "the bare window did not paint\n");
            return 1;
        }
        if (bare >= 0) {
            bares.push_back(bare);
            ratios.push_back(painted / bare);
        }
        if (last) break;
    }
    PrintSpread("start-up to first paint", starts);
    if (!bares.empty()) {
        PrintSpread("start-up to first paint of the bare GDI+ window", bares);
        std::printf("installer / bare window, pair by pair: median %.2f (min %.2f, max %.2f)\n", Median(ratios),
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    }
    PrintSpread("whole redraw of the wizard window (welcome page)", whole, "frames", 2);
    PrintSpread("the layout of the one-pixel resize that made it stale (not drawn)", layouts, "frames", 2);
    PrintSpread("frame of the forward button's hover look", hovers, "frames", 2);
    PrintSpread("window uncovered, copied from its kept picture", copies, "frames", 2);
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: wizard_driver run <installer.exe> <shots folder> [installer arguments...]\n"
                         "       wizard_driver bench <installer.exe> <starts> <frames> [<bare_page.exe> <pictures>]\n");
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
    if (mode == L"bench" && argc >= 5)
        return Bench(Arg(argv[2]), std::max(1, _wtoi(argv[3])), std::max(0, _wtoi(argv[4])),
                     argc >= 7 ? Arg(argv[5]) : WideString(), argc >= 7 ? Arg(argv[6]) : WideString());
    return Usage();
}
