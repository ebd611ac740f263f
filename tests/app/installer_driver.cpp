// installer_driver.cpp - see installer_driver.h.
//
// [SECTION] The process
// [SECTION] Windows and input
// [SECTION] Screen captures
// [SECTION] The progress channel
// [SECTION] A run of the wizard

#include "tests/app/installer_driver.h"

#include "framework/paths.h"
#include "gui/core/zf_scene_bitmap.h"
#include "tests/gui/gdiplus/memory_dc.h"
#include "tests/support/window_input.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------- [SECTION] The process

TInstallerProcess::~TInstallerProcess()
{
    // The process is ended before its handles are closed, because Terminate works through the
    // process handle. An object that holds no process has nothing to release.
    if (!FInfo.hProcess) return;
    Terminate();
    CloseHandle(FInfo.hThread);
    CloseHandle(FInfo.hProcess);
}

// Ends the process by force with exit code 99, which a later WaitExit reports. TerminateProcess
// only starts the ending, so up to 5 s are given for the process to be really gone before the
// caller goes on.
void TInstallerProcess::Terminate()
{
    if (!Running()) return;
    TerminateProcess(FInfo.hProcess, 99);
    WaitForSingleObject(FInfo.hProcess, 5000);
}

bool TInstallerProcess::Start(const WideString& AExe, const std::vector<WideString>& AArguments)
{
    // The program and each argument are put in quotes, so a path with spaces reaches the program
    // as one argument.
    std::wstring line = L"\"" + std::wstring(AExe.begin(), AExe.end()) + L"\"";
    for (const WideString& a : AArguments) line += L" \"" + std::wstring(a.begin(), a.end()) + L"\"";
    // The program starts in its own folder. A name without a separator gives npos, and npos + 1 is
    // 0, so the folder is empty and the null passed below lets the process inherit the caller's
    // folder.
    const WideString folder = AExe.substr(0, AExe.find_last_of(u"\\/") + 1);
    STARTUPINFOW si {};
    si.cb = sizeof si;
    // Read before the process is created, so times measured from it include the creation itself.
    QueryPerformanceCounter(&FStarted);
    return CreateProcessW(WinStr(AExe), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.empty() ? nullptr : WinStr(folder), &si, &FInfo)
        != 0;
}

bool TInstallerProcess::Running() const
{
    // A wait of zero milliseconds only asks: a process handle is signalled once the process has
    // ended, so a timeout means it still runs.
    return FInfo.hProcess && WaitForSingleObject(FInfo.hProcess, 0) == WAIT_TIMEOUT;
}

// Returns the exit code, or -1 when there is no process or it has not ended in time. The timeout
// is used as given, without the WaitScale factor that WaitUntil applies.
int TInstallerProcess::WaitExit(DWORD ATimeoutMs)
{
    if (!FInfo.hProcess || WaitForSingleObject(FInfo.hProcess, ATimeoutMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(FInfo.hProcess, &code);
    return static_cast<int>(code);
}

double MillisecondsSince(LARGE_INTEGER AThen)
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // Turned into a double before the division, so fractions of a millisecond survive: 25,000
    // ticks at 10,000,000 per second give 2.5.
    return static_cast<double>(now.QuadPart - AThen.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// ---------------------------------------------------------------- [SECTION] Windows and input

namespace {

WideString WindowText(HWND AWindow)
{
    wchar_t buf[1024];
    const int n = GetWindowTextW(AWindow, buf, 1024);
    return WideString(buf, buf + std::max(n, 0));
}

WideString ClassOf(HWND AWindow)
{
    wchar_t buf[256];
    const int n = GetClassNameW(AWindow, buf, 256);
    return WideString(buf, buf + std::max(n, 0));
}

// What EachTopWindow needs, passed through the single LPARAM of EnumWindows. It can live on the
// caller's stack because EnumWindows returns only after its last callback.
struct TWindowSearch {
    DWORD Process;
    std::function<bool(HWND)> Take;
};

BOOL CALLBACK EachTopWindow(HWND AWindow, LPARAM AData)
{
    auto* search = reinterpret_cast<TWindowSearch*>(AData);
    DWORD owner = 0;
    GetWindowThreadProcessId(AWindow, &owner);
    if (owner != search->Process || !IsWindowVisible(AWindow)) return TRUE;
    // The two meanings are opposite: Take answers true when it has what it wants, while
    // EnumWindows stops on FALSE.
    return search->Take(AWindow) ? FALSE : TRUE;
}

void ForEachProcessWindow(DWORD AProcess, const std::function<bool(HWND)>& ATake)
{
    TWindowSearch search { AProcess, ATake };
    EnumWindows(EachTopWindow, reinterpret_cast<LPARAM>(&search));
}

} // namespace

// Goes down from ATop to the innermost visible child under the point, converting APoint to each
// child's client coordinates on the way. The returned window and the changed point belong
// together: with a child at (10, 20), the point (15, 50) becomes (5, 30). The walk ends when no
// deeper child holds the point.
HWND TargetAt(HWND ATop, POINT& APoint)
{
    HWND target = ATop;
    for (;;) {
        const HWND child = ChildWindowFromPointEx(target, APoint, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (!child || child == target) return target;
        MapWindowPoints(target, child, &APoint, 1);
        target = child;
    }
}

// Gives the first visible top-level window of the process that meets both conditions, or null. An
// empty caption or a null class leaves that condition out.
HWND FindProcessWindow(DWORD AProcess, const WideString& ACaption, const wchar_t* AClass)
{
    HWND found = nullptr;
    ForEachProcessWindow(AProcess, [&](HWND AWindow) {
        if (!ACaption.empty() && WindowText(AWindow) != ACaption) return false;
        if (AClass && ClassOf(AWindow) != WideString(reinterpret_cast<const char16_t*>(AClass))) return false;
        found = AWindow;
        return true;
    });
    return found;
}

std::string DescribeProcessWindows(DWORD AProcess)
{
    std::string text;
    ForEachProcessWindow(AProcess, [&](HWND AWindow) {
        text += "[" + WideToUtf8(ClassOf(AWindow)) + "] \"" + WideToUtf8(WindowText(AWindow)) + "\" ";
        // Never taking a window keeps the enumeration going, so all the visible ones are listed.
        return false;
    });
    return text.empty() ? "no visible window" : text;
}

bool WaitUntil(const std::function<bool()>& APredicate, DWORD ATimeoutMs)
{
    // The timeout is stretched by WaitScale for slow machines. The unsigned difference of tick
    // counts below stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 is 32 ms. The
    // predicate is asked before the time is checked, so it runs at least once even with a timeout
    // of 0.
    const DWORD start = GetTickCount(), limit = ATimeoutMs * WaitScale();
    for (;;) {
        if (APredicate()) return true;
        if (GetTickCount() - start > limit) return false;
        Sleep(25);
    }
}

HWND WaitForWindow(const TInstallerProcess& AProcess, const WideString& ACaption, DWORD ATimeoutMs,
                   const wchar_t* AClass)
{
    HWND found = nullptr;
    WaitUntil([&] {
        found = FindProcessWindow(AProcess.Id(), ACaption, AClass);
        // An ended process can show no more windows, so the wait stops at once instead of running
        // to its timeout. A null result therefore means either case.
        return found != nullptr || !AProcess.Running();
    },
        ATimeoutMs);
    return found;
}

// A hidden window counts as gone, and so does the end of the process; a caller that needs the
// installer alive has to check that separately.
bool WaitWindowGone(const TInstallerProcess& AProcess, HWND AWindow, DWORD ATimeoutMs)
{
    return WaitUntil([&] { return !IsWindow(AWindow) || !IsWindowVisible(AWindow) || !AProcess.Running(); },
                     ATimeoutMs);
}

WideString DialogStaticText(HWND ADialog)
{
    WideString text;
    for (HWND child = GetWindow(ADialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // The class name is compared in lower case because the system's own spelling is "Static".
        // Only direct children are looked at, and those without text add no line.
        if (LowerCase(ClassOf(child)) != u"static") continue;
        const WideString line = WindowText(child);
        if (line.empty()) continue;
        if (!text.empty()) text += u"\n";
        text += line;
    }
    return text;
}

namespace {

// The text of the folder tree's selected item in the dialog of another
// process (empty when there is none yet).
std::u16string SelectedFolderName(const TInstallerProcess& AProcess, HWND ADialog)
{
    const HWND tree = FindWindowExW(ADialog, nullptr, WC_TREEVIEWW, nullptr);
    if (!tree) return {};
    DWORD_PTR item = 0;
    // The timeout keeps a dialog that does not answer from blocking the driver. The message's
    // result is the item's handle, and zero means that nothing is selected yet.
    if (!SendMessageTimeoutW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0, SMTO_NORMAL, 5000, &item) || !item) return {};
    constexpr int kChars = MAX_PATH;
    // The system does not carry the structure of a tree view message across processes, so both it
    // and its text buffer must lie in the dialog's own memory. One block holds the structure first
    // and the text right behind it. The structure contains pointers, so both processes need the
    // same pointer size.
    const SIZE_T bytes = sizeof(TVITEMW) + kChars * sizeof(wchar_t);
    auto* remote = static_cast<char*>(VirtualAllocEx(AProcess.Handle(), nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!remote) return {};
    TVITEMW query {};
    query.mask = TVIF_TEXT;
    query.hItem = reinterpret_cast<HTREEITEM>(item);
    // An address in the other process, valid for the tree there and not to be read through here.
    query.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(TVITEMW));
    query.cchTextMax = kChars;
    std::u16string name;
    wchar_t text[kChars] {};
    DWORD_PTR ok = 0;
    if (WriteProcessMemory(AProcess.Handle(), remote, &query, sizeof(query), nullptr)
        && SendMessageTimeoutW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, 5000, &ok) && ok
        && ReadProcessMemory(AProcess.Handle(), remote + sizeof(TVITEMW), text, sizeof(text) - sizeof(wchar_t), nullptr))
        name = reinterpret_cast<const char16_t*>(text);
    VirtualFreeEx(AProcess.Handle(), remote, 0, MEM_RELEASE);
    return name;
}

} // namespace

// Answers the folder dialog: a folder is selected and confirmed with OK, an empty AFolder presses
// Cancel. True means that the dialog has gone, after either button.
bool ChooseFolderInDialog(const TInstallerProcess& AProcess, const WideString& AFolder)
{
    // "#32770" is the window class of the system's dialogs. The empty caption accepts any title.
    const HWND dialog = WaitForWindow(AProcess, u"", 30000, L"#32770");
    if (!dialog) return false;
    // The dialog fills its folder tree after it shows, and a selection asked
    // for before then is lost: wait until the tree has a selected item.
    if (!WaitUntil([&] { return !SelectedFolderName(AProcess, dialog).empty(); }, 60000)) return false;
    int button = IDCANCEL;
    if (!AFolder.empty()) {
        // The path with its closing zero goes into the dialog's memory, since the selection
        // message passes only a pointer to it.
        const SIZE_T bytes = (AFolder.size() + 1) * sizeof(char16_t);
        void* remote = VirtualAllocEx(AProcess.Handle(), nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!remote) return false;
        const bool written = WriteProcessMemory(AProcess.Handle(), remote, AFolder.c_str(), bytes, nullptr);
        // The dialog opens the tree down to the folder in its own time; OK
        // pressed before would answer the folder it started on, and on a
        // busy machine the installation would go to the user's home folder.
        // A selection the tree's own filling overtook is asked for again
        // after 10 s, for as long as the wait's bound (WaitScale) allows.
        // The 10 s between asks does not grow with the scale: a selection
        // that was lost stays lost, and on a busy machine waiting longer
        // for it only delays the next ask.
        const WideString folder = ExcludeTrailingPathDelimiter(AFolder);
        // The last part of the path is what the tree shows as the item's text: "C:\Work\Cad
        // Ornel\" is awaited as "Cad Ornel".
        const WideString name = folder.substr(folder.find_last_of(u'\\') + 1);
        bool selected = false;
        const DWORD start = GetTickCount(), limit = 60000 * WaitScale();
        // If the path could not be written the loop is not entered, and the function frees the
        // block and answers false below.
        while (written && !selected && GetTickCount() - start < limit) {
            DWORD_PTR result = 0;
            // TRUE says that the last parameter is a path and not an item list.
            if (!SendMessageTimeoutW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL,
                                     30000, &result))
                break;
            const DWORD asked = GetTickCount();
            // The assignment inside the condition keeps the result for the outer loop, which asks
            // again only when these 10 s pass without the wanted selection.
            while (!(selected = SameText(SelectedFolderName(AProcess, dialog), name)) && GetTickCount() - asked < 10000)
                Sleep(25);
        }
        VirtualFreeEx(AProcess.Handle(), remote, 0, MEM_RELEASE);
        if (!selected) return false;
        button = IDOK;
    }
    // Posted as the button's own click notification, so the driver goes on at once and can watch
    // the dialog close.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
    return WaitWindowGone(AProcess, dialog, 30000);
}

// Posts a whole click to the innermost window under the point without moving the real cursor. The
// move comes first, so the target sees the mouse arrive before the button goes down.
void ClickAt(HWND ATop, POINT AClient)
{
    POINT p = AClient;
    const HWND target = TargetAt(ATop, p);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    PostMessageW(target, WM_MOUSEMOVE, 0, at);
    PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(target, WM_LBUTTONUP, 0, at);
}

// One half of a click, so that a caller can hold the button down between two calls. Posted
// messages do not change the system's own record of the buttons; SendButton does.
void PostButton(HWND ATop, POINT AClient, bool ADown)
{
    POINT p = AClient;
    const HWND target = TargetAt(ATop, p);
    PostMessageW(target, ADown ? WM_LBUTTONDOWN : WM_LBUTTONUP, ADown ? MK_LBUTTON : 0, MAKELPARAM(p.x, p.y));
}

// Real input: the cursor is moved and the system delivers the button to whatever window lies
// there, so ATop must not be covered at that point.
void SendButton(HWND ATop, POINT AClient, bool ADown)
{
    POINT screen = AClient;
    ClientToScreen(ATop, &screen);
    SetCursorPos(screen.x, screen.y);
    INPUT input {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = ADown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof(INPUT));
}

void SendKey(HWND ATop, UINT AKey)
{
    // SendInput goes to the foreground window's focus, not to a given window, so ATop is brought
    // forward first. Key down and key up go in one call, so no other input can come between them.
    SetForegroundWindow(ATop);
    INPUT keys[2] {};
    for (INPUT& key : keys) {
        key.type = INPUT_KEYBOARD;
        key.ki.wVk = static_cast<WORD>(AKey);
    }
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

std::intptr_t WitnessOf(HWND AWizard, const wchar_t* AName)
{
    // A window property read as a number. A missing property gives 0, so 0 cannot be told from one
    // that was not set.
    return reinterpret_cast<std::intptr_t>(GetPropW(AWizard, AName));
}

HWND KeyboardTarget(HWND ATop)
{
    const DWORD thread = GetWindowThreadProcessId(ATop, nullptr);
    // A thread of zero means that ATop is no longer a window.
    return thread ? FocusWindow(thread) : nullptr;
}

// Where the keyboard sends a key: the focus window of the wizard's thread.
// Without one the key goes nowhere, as it would for a user.
void PressKey(HWND ATop, UINT AKey)
{
    const HWND target = KeyboardTarget(ATop);
    if (!target) return;
    // The 1 is the repeat count. The key-up value adds bits 30 and 31, which say that the key was
    // down before and is now being released.
    PostMessageW(target, WM_KEYDOWN, AKey, 1);
    PostMessageW(target, WM_KEYUP, AKey, static_cast<LPARAM>(0xC0000001u));
}

// Posted, so the caller is free at once even if the handler opens a modal box.
void PostClose(HWND ATop) { PostMessageW(ATop, WM_CLOSE, 0, 0); }

// ---------------------------------------------------------------- [SECTION] Screen captures

TShot CaptureWindow(HWND AWindow)
{
    TShot shot;
    RECT r;
    if (!GetWindowRect(AWindow, &r)) return shot;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return shot;
    TMemoryDC memory(w, h);
    // The pixels come from the screen, not from the window, so anything lying over the window is
    // captured too. TWizardRun::Capture raises the wizard for this reason.
    const HDC screen = GetDC(nullptr);
    const bool copied = memory.Valid() && BitBlt(memory.DC(), 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    if (!copied) return shot;
    // GDI may hold drawing calls back in a batch; they must be done before the bitmap's memory is
    // read directly.
    GdiFlush();
    shot.Width = w;
    shot.Height = h;
    shot.Pixels.assign(memory.Pixels(), memory.Pixels() + static_cast<size_t>(w) * h);
    // The top byte carries no colour, so it is cleared to let whole pixels be compared with ==.
    for (auto& p : shot.Pixels) p &= 0xFFFFFFu;
    return shot;
}

bool SaveShot(const TShot& AShot, const WideString& AFile)
{
    if (!AShot.Valid()) return false;
    TzfBitmap picture(AShot.Width, AShot.Height);
    // Captures have their top byte cleared, which would be read as fully transparent; the file
    // gets opaque pixels.
    for (size_t i = 0; i < AShot.Pixels.size(); ++i) picture.Bits()[i] = AShot.Pixels[i] | 0xFF000000u;
    return picture.SaveToFile(AFile, u"");
}

namespace {

RECT Clip(const TShot& AShot, const RECT& AArea)
{
    // An area wholly outside the shot comes back with its edges crossed, so the callers' loops do
    // not run: LooksEmpty then answers true, CountColour 0 and DifferingShare 0.0.
    return RECT { std::max<LONG>(AArea.left, 0), std::max<LONG>(AArea.top, 0), std::min<LONG>(AArea.right, AShot.Width),
        std::min<LONG>(AArea.bottom, AShot.Height) };
}

int Channel(std::uint32_t ARgb, int AShift) { return static_cast<int>((ARgb >> AShift) & 0xFF); }

} // namespace

// Each row is compared only with its own first pixel, so a background that changes from top to
// bottom still counts as empty, while a button or text breaks its rows.
bool LooksEmpty(const TShot& AShot, const RECT& AArea)
{
    const RECT r = Clip(AShot, AArea);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left + 1; x < r.right; ++x)
            if (AShot.At(x, y) != AShot.At(r.left, y)) return false;
    return true;
}

int CountColour(const TShot& AShot, const RECT& AArea, std::uint32_t ARgb, int ATolerance)
{
    const RECT r = Clip(AShot, AArea);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const std::uint32_t p = AShot.At(x, y);
            bool similar = true;
            // Each channel must lie within the tolerance by itself: with 8, 0x182838 matches
            // 0x102030, but 0x192030 does not, as its red is 9 away.
            for (int shift : { 0, 8, 16 }) similar = similar && std::abs(Channel(p, shift) - Channel(ARgb, shift)) <= ATolerance;
            n += similar;
        }
    return n;
}

double DifferingShare(const TShot& A, const TShot& B, const RECT& AArea, int ATolerance)
{
    // Shots of different size cannot be compared point by point and count as wholly different.
    if (A.Width != B.Width || A.Height != B.Height) return 1.0;
    const RECT r = Clip(A, AArea);
    const auto apart = [ATolerance](std::uint32_t P, std::uint32_t Q) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(static_cast<int>((P >> shift) & 0xFF) - static_cast<int>((Q >> shift) & 0xFF)) > ATolerance)
                return true;
        return false;
    };
    long differ = 0, all = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            ++all;
            differ += apart(A.At(x, y), B.At(x, y));
        }
    return all ? static_cast<double>(differ) / static_cast<double>(all) : 0.0;
}

// Finds the rows of text in an area: a band is a run of rows that each have at least two pixels
// with green below AGreen, and its middle row is returned, from top to bottom. A single dark pixel
// does not make a row.
std::vector<int> InkBands(const TShot& AShot, const RECT& AArea, int AGreen)
{
    const RECT r = Clip(AShot, AArea);
    std::vector<int> bands;
    int first = -1;
    // The loop goes one row past the area, where no ink is counted, so that a band touching the
    // lower edge is closed too. A band in rows 10 to 14 is closed at 15 and gives (10 + 15 - 1) /
    // 2 = 12.
    for (int y = r.top; y <= r.bottom; ++y) {
        int ink = 0;
        for (int x = r.left; y < r.bottom && x < r.right; ++x) ink += Channel(AShot.At(x, y), 8) < AGreen;
        if (ink >= 2 && first < 0) first = y;
        if (ink < 2 && first >= 0) {
            bands.push_back((first + y - 1) / 2);
            first = -1;
        }
    }
    return bands;
}

// ---------------------------------------------------------------- [SECTION] The progress channel

void TProgressWatch::Start()
{
    // An earlier watch must be joined first: assigning to a std::thread that is still joinable
    // ends the program. FStop is cleared before the new thread starts, or its loop would end at
    // once.
    Stop();
    {
        std::lock_guard<std::mutex> hold(FLock);
        FReadings.clear();
    }
    FBegun = false;
    FStop = false;
    FThread = std::thread([this] { Run(); });
}

void TProgressWatch::Stop()
{
    // The flag is set before the join, as Run leaves its loop only on seeing it. Once this
    // returns, the readings no longer change.
    FStop = true;
    if (FThread.joinable()) FThread.join();
}

void TProgressWatch::Run()
{
    // Phases of a small payload pass in milliseconds: the watch must not
    // lose its turn to the installer it watches.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    TProgressBlocks blocks;
    while (!FStop) {
        // Tried on every turn, because the watch starts before the installer and there may be
        // nothing to open yet.
        if (blocks.Open()) {
            const TProgressReading now = blocks.Read();
            std::lock_guard<std::mutex> hold(FLock);
            // Only changes are kept, so the list is the order of states passed through, not
            // samples in time. A state that comes back later is listed again.
            if (FReadings.empty() || FReadings.back() != now) FReadings.push_back(now);
            // Stays set once a total other than zero was seen, even if the total later returns to
            // "0".
            if (!now.Total.empty() && now.Total != "0") FBegun = true;
        }
        Sleep(1);
    }
}

std::vector<TProgressReading> TProgressWatch::Readings() const
{
    // A copy is made under the lock, so the caller can walk it while the watch goes on adding.
    std::lock_guard<std::mutex> hold(FLock);
    return FReadings;
}

TProgressReading TProgressWatch::Last() const
{
    std::lock_guard<std::mutex> hold(FLock);
    return FReadings.empty() ? TProgressReading {} : FReadings.back();
}

// ---------------------------------------------------------------- [SECTION] A run of the wizard

TWizardRun::TWizardRun(const WideString& AExe, const std::vector<WideString>& AArguments, const WideString& AShots)
    : FShots(AShots)
{
    // The watch runs before the process exists, so the first phases are not missed.
    Watch.Start();
    Started = Process.Start(AExe, AArguments);
}

HWND TWizardRun::WaitWizard()
{
    WaitUntil([&] {
        // The wizard may carry either of two titles. The window found is kept in Wizard, which the
        // captures and repaints use, so this comes before them.
        Wizard = FindProcessWindow(Process.Id(), InstallerText::kTitleMany);
        if (!Wizard) Wizard = FindProcessWindow(Process.Id(), InstallerText::kTitleOne);
        return Wizard != nullptr || !Process.Running();
    },
        kStartTimeout);
    return Wizard;
}

TShot TWizardRun::Capture()
{
    // CaptureWindow copies the screen, so the wizard is put above other windows, without being
    // moved, resized or activated; the keyboard focus stays where it was.
    SetWindowPos(Wizard, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return CaptureWindow(Wizard);
}

void TWizardRun::Save(const TShot& AShot, const char* AName) const
{
    // Nothing is written without a name or a folder. The name is joined directly to FShots, which
    // must therefore end with a separator.
    if (AName && !FShots.empty()) SaveShot(AShot, FShots + AsciiToWide(AName) + u".png");
}

TShot TWizardRun::Settled(const char* AName)
{
    RepaintWizard();
    TShot last = Steady();
    Save(last, AName);
    return last;
}

TShot TWizardRun::Steady(bool ARaise)
{
    // Without ARaise the window order is left alone, and the caller must see to it that nothing
    // covers the wizard.
    const auto capture = [&] { return ARaise ? Capture() : CaptureWindow(Wizard); };
    TShot last = capture();
    // Three captures in a row that agree: on a busy machine a look that
    // fades may stand still for a frame.
    for (int i = 0, agreeing = 0; i < 40 && agreeing < 2; ++i) {
        Sleep(100);
        TShot now = capture();
        // The buttons too: a page shown with its forward button held fades
        // the button's focus and enabled looks out after the page is still.
        bool same = true;
        for (const RECT& area : { WizardGeometry::kPage, WizardGeometry::kForward, WizardGeometry::kExit })
            same = same && DifferingShare(now, last, area) < 0.001;
        last = std::move(now);
        agreeing = same ? agreeing + 1 : 0;
    }
    // After 40 rounds, about 4 s of sleeping, the last capture is returned even if the look never
    // came to rest.
    return last;
}

// ABefore must be taken before the action that changes the page. More than 5 % of the page must
// differ, so small changes such as a moving highlight do not count as a new page.
bool TWizardRun::WaitPageChange(const TShot& ABefore, DWORD ATimeoutMs)
{
    return WaitUntil([&] { return DifferingShare(Capture(), ABefore, WizardGeometry::kPage) > 0.05; },
                     ATimeoutMs);
}

// Pages are told apart by their buttons: here the forward button's place is empty and the exit
// button is there; on the final page it is the other way round. Validity is asked first because a
// failed capture looks empty everywhere.
bool TWizardRun::IsInstallPage(const TShot& AShot)
{
    return AShot.Valid() && LooksEmpty(AShot, WizardGeometry::kForward) && !LooksEmpty(AShot, WizardGeometry::kExit);
}

bool TWizardRun::IsFinalPage(const TShot& AShot)
{
    return AShot.Valid() && LooksEmpty(AShot, WizardGeometry::kExit) && !LooksEmpty(AShot, WizardGeometry::kForward);
}

bool TWizardRun::WaitFinalPage(DWORD ATimeoutMs)
{
    return WaitUntil([&] { return IsFinalPage(Capture()); }, ATimeoutMs);
}

bool TWizardRun::AnswerQuestion(bool AYes, const char* AShotName)
{
    const HWND box = WaitForWindow(Process, InstallerText::kQuestion, kStepTimeout);
    if (!box) return false;
    SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (AShotName) {
        // Time for the raised box to be painted before its picture is taken.
        Sleep(300);
        Save(CaptureWindow(box), AShotName);
    }
    ClickAt(box, Middle(AYes ? WizardGeometry::kYes : WizardGeometry::kNo));
    return WaitWindowGone(Process, box, kStepTimeout);
}

bool TWizardRun::ChooseFolder(const WideString& AFolder)
{
    if (!ChooseFolderInDialog(Process, AFolder)) return false;
    // The wizard's window takes the keyboard back once the dialog is gone,
    // under Wine a moment later: a key pressed before would go nowhere, as
    // a user's would while the window is not yet active again.
    WaitUntil([&] { return KeyboardTarget(Wizard) != nullptr; }, 10000);
    // The folder was accepted, so the answer is true even if the keyboard did not come back within
    // the wait.
    return true;
}

void TWizardRun::RepaintWizard()
{
    // The window and its children are invalidated whole and asked to paint at once, so that
    // Settled captures a fresh look. An ended process or a closed window is left alone.
    if (Process.Running() && IsWindow(Wizard))
        RedrawWindow(Wizard, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}
