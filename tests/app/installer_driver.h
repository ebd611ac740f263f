// installer_driver.h - drives the installer program from another process
// in the same Wine prefix, as a user would: starts it, finds its windows by
// process id and caption, posts key and mouse messages to them, captures
// them from the screen, follows the shared-memory progress channel and
// collects the exit code. Used by the end-to-end tests, by the run script's
// driver and by the wizard benchmarks.
//
// [SECTION] Texts and geometry
// [SECTION] The process
// [SECTION] Windows and input
// [SECTION] Screen captures
// [SECTION] The progress channel
// [SECTION] A run of the wizard
#pragma once

#include "framework/text.h"
#include "framework/win.h"
#include "tests/installer/progress_blocks.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// ---------------------------------------------------------------- [SECTION] Texts and geometry

// The English texts the windows show (the prefix's locale is pinned, so the
// installer speaks English).
namespace InstallerText {
inline const WideString kTitleOne = u"The installation of the database";
inline const WideString kTitleMany = u"The installation of the databases";
inline const WideString kQuestion = u"Question";
inline const WideString kNotice = u"Notice";
inline const WideString kNoDatabase = u"The installer does not contain any databases (it may be damaged).";
} // namespace InstallerText

// Client rectangles of the wizard and the message box, in pixels.
namespace WizardGeometry {
constexpr int kWidth = 559;
constexpr int kHeight = 426;
constexpr RECT kForward { 435, 390, 435 + 112, 390 + 23 };
constexpr RECT kExit { 12, 390, 12 + 112, 390 + 23 };
// Between the banner and the bottom bar: where the pages are.
constexpr RECT kPage { 0, 27 + 56, kWidth, kHeight - 50 };
constexpr RECT kBox { 0, 0, 472, 200 };
constexpr RECT kYes { 98, 164, 98 + 122, 164 + 26 };
constexpr RECT kOk { 146, 164, 146 + 181, 164 + 26 };
constexpr RECT kNo { 256, 164, 256 + 122, 164 + 26 };
} // namespace WizardGeometry

inline POINT Middle(const RECT& R) { return POINT { (R.left + R.right) / 2, (R.top + R.bottom) / 2 }; }

// ---------------------------------------------------------------- [SECTION] The process

// The installer as a child process. A run still going when the object goes
// is ended, so a test that failed half way leaves no installer behind.
class TInstallerProcess {
public:
    TInstallerProcess() = default;
    ~TInstallerProcess();
    TInstallerProcess(const TInstallerProcess&) = delete;
    TInstallerProcess& operator=(const TInstallerProcess&) = delete;

    // Starts AExe with the arguments (each quoted) in the executable's folder.
    bool Start(const WideString& AExe, const std::vector<WideString>& AArguments);
    DWORD Id() const { return FInfo.dwProcessId; }
    HANDLE Handle() const { return FInfo.hProcess; }
    // Its first thread, which runs the windows.
    HANDLE MainThread() const { return FInfo.hThread; }
    bool Running() const;
    // Ends it at once and waits until it is gone.
    void Terminate();
    // The exit code, or -1 while it still runs after ATimeoutMs.
    int WaitExit(DWORD ATimeoutMs);
    // The moment the process was started, for timings.
    LARGE_INTEGER Started() const { return FStarted; }

private:
    PROCESS_INFORMATION FInfo {};
    LARGE_INTEGER FStarted {};
};

// Milliseconds since a QueryPerformanceCounter reading.
double MillisecondsSince(LARGE_INTEGER AThen);

// ---------------------------------------------------------------- [SECTION] Windows and input

// A visible top-level window of the process whose caption is ACaption
// (any caption when empty) and, when given, whose class is AClass.
HWND FindProcessWindow(DWORD AProcess, const WideString& ACaption, const wchar_t* AClass = nullptr);
// Captions of the process's visible top-level windows, for failure messages.
std::string DescribeProcessWindows(DWORD AProcess);
// Waits until the window exists (null when the process ends first or the
// time runs out).
HWND WaitForWindow(const TInstallerProcess& AProcess, const WideString& ACaption, DWORD ATimeoutMs,
                   const wchar_t* AClass = nullptr);
// Waits until the window is gone or the process ended.
bool WaitWindowGone(const TInstallerProcess& AProcess, HWND AWindow, DWORD ATimeoutMs);

// The texts of a dialog's static controls, joined by line ends.
WideString DialogStaticText(HWND ADialog);

// The platform's folder dialog that the process shows: selects AFolder in
// it and presses OK (an empty folder presses Cancel). False when no dialog
// came or it did not close. The dialog takes the path through its own
// selection message, whose text must lie in the process that shows it.
bool ChooseFolderInDialog(const TInstallerProcess& AProcess, const WideString& AFolder);

// Messages posted as the platform would post a user's input: a click to
// the native window under the point (the scene's own window inside the
// form), a key to the window that holds the keyboard focus of ATop's
// thread (nothing when none does).
void ClickAt(HWND ATop, POINT AClient);
void PressKey(HWND ATop, UINT AKey);
// The left button alone, pressed or released at a client point: posted as
// ClickAt posts it, or sent through the system's input queue with the
// pointer moved there first (the window the system finds under it takes
// it).
void PostButton(HWND ATop, POINT AClient, bool ADown);
void SendButton(HWND ATop, POINT AClient, bool ADown);
// A key pressed and released through the system's input queue, ATop
// brought to the front first: the window holding its keyboard focus takes
// it.
void SendKey(HWND ATop, UINT AKey);
// A number the wizard of a test build shows on its window
// (TFormMainDbInstall::kWitness...), 0 when it shows none.
std::intptr_t WitnessOf(HWND AWizard, const wchar_t* AName);
// The focus window of ATop's thread, as GetGUIThreadInfo reports it.
HWND KeyboardTarget(HWND ATop);
void PostClose(HWND ATop);

// The native window that receives input at a client point of the top-level
// window (the deepest visible child there); APoint becomes its client point.
HWND TargetAt(HWND ATop, POINT& APoint);

// Keeps polling APredicate every 25 ms until it holds or ATimeoutMs (times
// WaitScale: longer on a busy machine) has passed.
bool WaitUntil(const std::function<bool()>& APredicate, DWORD ATimeoutMs);

// ---------------------------------------------------------------- [SECTION] Screen captures

// The pixels of a window as the screen shows it (0x00RRGGBB rows, top
// first). Under Xvfb the screen is the only place another process's window
// can be read from; a window of another program lying over it would show.
struct TShot {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    bool Valid() const { return Width > 0 && Height > 0; }
    std::uint32_t At(int X, int Y) const { return Pixels[static_cast<size_t>(Y) * Width + X]; }
};
TShot CaptureWindow(HWND AWindow);
// Writes the capture as a PNG through the GDI+ codec (which must be started).
bool SaveShot(const TShot& AShot, const WideString& AFile);

// Pixels of the rectangle close to a colour (each channel within ATolerance).
int CountColour(const TShot& AShot, const RECT& AArea, std::uint32_t ARgb, int ATolerance);
// Share (0 to 1) of the rectangle's pixels that differ between two
// captures by more than ATolerance in a channel.
double DifferingShare(const TShot& A, const TShot& B, const RECT& AArea, int ATolerance = 0);
// Rows of the rectangle that hold ink (at least two pixels whose green is
// below AGreen: black and warning red text, dark outlines, on light pages),
// grouped into bands of touching rows, one per line of text or per
// control: the middle row of each band, top first.
std::vector<int> InkBands(const TShot& AShot, const RECT& AArea, int AGreen = 0x70);

// Every row of the rectangle is one colour: nothing but the background
// there (the bars' gradients run vertically), such as where a button is
// hidden.
bool LooksEmpty(const TShot& AShot, const RECT& AArea);

// The warning red of the wizard's texts.
constexpr std::uint32_t kWarningRed = 0xC04040;

// ---------------------------------------------------------------- [SECTION] The progress channel

// A thread that reads the two progress blocks about every millisecond while
// an installer runs, and keeps every distinct reading. It holds the blocks
// open, so their last content stays readable after the installer ended,
// until Stop.
class TProgressWatch {
public:
    TProgressWatch() = default;
    ~TProgressWatch() { Stop(); }
    TProgressWatch(const TProgressWatch&) = delete;
    TProgressWatch& operator=(const TProgressWatch&) = delete;

    void Start();
    void Stop();
    std::vector<TProgressReading> Readings() const;
    // True once a reading with a total was seen.
    bool Begun() const { return FBegun; }
    TProgressReading Last() const;

private:
    void Run();

    std::thread FThread;
    std::atomic<bool> FStop { false };
    std::atomic<bool> FBegun { false };
    mutable std::mutex FLock;
    std::vector<TProgressReading> FReadings;
};

// ---------------------------------------------------------------- [SECTION] A run of the wizard

// One run of an installer executable with its watch on the progress channel,
// and what a user sees of the wizard. Captures named by the calls are saved
// as PNG files into the shots folder.
class TWizardRun {
public:
    static constexpr DWORD kStartTimeout = 60000;
    static constexpr DWORD kStepTimeout = 30000;

    TWizardRun(const WideString& AExe, const std::vector<WideString>& AArguments, const WideString& AShots);
    ~TWizardRun() { Watch.Stop(); }

    // Waits for the wizard window (either title) and keeps it above the
    // windows of other programs, so that captures show it.
    HWND WaitWizard();
    // The wizard as the screen shows it, raised above other programs'
    // windows first (other test programs may open theirs meanwhile).
    TShot Capture();
    // The wizard, painted whole, once its page and its buttons have stopped
    // changing (three captures 100 ms apart that agree), saved under the
    // name when one is given.
    TShot Settled(const char* AName = nullptr);
    // The same without the repaint, as the screen shows the wizard, raised
    // before each capture (ARaise) or not at all: what a user who only
    // types sees.
    TShot Steady(bool ARaise = true);
    void Save(const TShot& AShot, const char* AName) const;
    // Waits until the page differs from ABefore.
    bool WaitPageChange(const TShot& ABefore, DWORD ATimeoutMs = kStepTimeout);
    // The install page (the forward button hidden) and the final page (the
    // forward button shown, the cancel button gone).
    static bool IsInstallPage(const TShot& AShot);
    static bool IsFinalPage(const TShot& AShot);
    bool WaitFinalPage(DWORD ATimeoutMs = 120000);
    // Answers the exit question; false when none came.
    bool AnswerQuestion(bool AYes, const char* AShotName = nullptr);
    // Selects the folder in the folder dialog the wizard shows and presses
    // OK (Cancel for an empty folder).
    bool ChooseFolder(const WideString& AFolder);
    // Has the wizard paint itself whole. Wine on a display without a window
    // manager leaves what a closed message box or dialog covered on the
    // screen until the wizard paints there again, while the wizard itself
    // is intact: Settled repaints first, so that it never judges such stale
    // pixels.
    void RepaintWizard();

    TInstallerProcess Process;
    TProgressWatch Watch;
    bool Started = false;
    HWND Wizard = nullptr;

private:
    WideString FShots;
};
