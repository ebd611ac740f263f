// Shell and process services under Wine: folders, version resources of
// fixture libraries, version texts, finding, closing and running programs.

#include "framework/paths.h"
#include "framework/win.h"
#include "installer/Shellops_class.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

// The folder and name are joined with nothing between, so the folder text must already end in a
// backslash.
WideString Fixture(WideStringView AName) { return TestProgramFolder() + WideString(AName); }

// EnumWindows calls this for each top-level window. AParam points to a pair: the process id looked
// for, and a flag set on a match. Returning FALSE after the match ends the walk early.
BOOL CALLBACK FindWindowOf(HWND AWindow, LPARAM AParam)
{
    auto* target = reinterpret_cast<std::pair<DWORD, bool>*>(AParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(AWindow, &pid);
    if (pid == target->first) target->second = true;
    return !target->second;
}

// Waits until the process shows its window (the helper's "window" modes).
// A loaded machine may take seconds to start a Wine program with a window.
bool WaitForWindowOf(DWORD AProcessId)
{
    // 2400 rounds with 25 ms of sleep make at least 60 seconds before giving up.
    for (int i = 0; i < 2400; ++i) {
        std::pair<DWORD, bool> target{AProcessId, false};
        // The result is not used: EnumWindows also returns FALSE when the callback stops it, which
        // here means success. The pair may live on the stack because the call returns after the
        // walk is over.
        EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&target));
        if (target.second) return true;
        Sleep(25);
    }
    return false;
}

// Starts the helper program copied under another name; returns its process
// once it is running (and, in a window mode, once its window exists).
HANDLE StartHelper(const WideString& AExe, const WideString& AArgs)
{
    // The path is quoted so that one with blanks stays a single first argument for the helper.
    WideString cmd = u"\"" + AExe + u"\" " + AArgs;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into its command line, so it gets a buffer of its own instead of a
    // constant text.
    std::wstring mutableCmd(cmd.begin(), cmd.end());
    if (!CreateProcessW(WinStr(AExe), mutableCmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    // Both handles belong to the caller after a successful start. The thread is not needed, so its
    // handle goes at once.
    CloseHandle(pi.hThread);
    // "exit 0" is the one argument text that skips the wait. Another mode without a window, such
    // as "exit 5", would wait the full minute here, then be ended and reported as a failed start.
    if (AArgs != u"exit 0" && !WaitForWindowOf(pi.dwProcessId)) {
        // A helper that shows no window is ended here, as the caller gets null and could not stop
        // it.
        TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hProcess);
        return nullptr;
    }
    // The caller owns this handle and must close it. While it is open, the exit code can still be
    // read after the process ends.
    return pi.hProcess;
}

// A copy of the helper under AName in ADir.
WideString HelperAs(const TTempFolder& ADir, WideStringView AName)
{
    const WideString target = ADir.File(AName);
    // copy_file throws if the target exists, so each name can be used once per folder. The process
    // runs under the copied file's name, which is what lets a test look for it.
    std::filesystem::copy_file(std::filesystem::path(Fixture(u"process_helper.exe")),
                               std::filesystem::path(target));
    return target;
}

} // namespace

TEST(ShellOpsFolders, AreTheSystemsOwnFoundOnFirstAsk)
{
    ShellOps shell;
    // The temporary folder is there at once; the shell is asked for its
    // folders only when one is wanted.
    ASSERT_FALSE(shell.TempPath.empty());
    EXPECT_EQ(shell.TempPath.back(), u'\\');
    EXPECT_TRUE(DirectoryExists(shell.TempPath));
    // Must come before the first folder getter: reading TempPath leaves the folders unasked, while
    // WindowsFolder() below turns this to true.
    EXPECT_FALSE(shell.FoldersFound());
    wchar_t buf[MAX_PATH];
    GetWindowsDirectoryW(buf, MAX_PATH);
    EXPECT_TRUE(SameText(shell.WindowsFolder(), FromWin(buf)));
    EXPECT_TRUE(shell.FoldersFound());
    GetSystemDirectoryW(buf, MAX_PATH);
    EXPECT_TRUE(SameText(shell.SystemFolder(), FromWin(buf)));
    EXPECT_TRUE(DirectoryExists(shell.ProgramFilesFolder()));
    EXPECT_TRUE(DirectoryExists(shell.FontsFolder()));
    EXPECT_FALSE(shell.CommonFilesFolder().empty());

    // Filled at once they are the same.
    ShellOps eager;
    // The second object takes the other path, all folders in one call, and must end with the same
    // texts as the one filled on demand. Here the texts are compared exactly, since both come from
    // the same class.
    eager.InitSystemFolders();
    EXPECT_TRUE(eager.FoldersFound());
    EXPECT_EQ(eager.ProgramFilesFolder(), shell.ProgramFilesFolder());
    EXPECT_EQ(eager.WindowsFolder(), shell.WindowsFolder());
    EXPECT_EQ(eager.SystemFolder(), shell.SystemFolder());
    EXPECT_EQ(eager.FontsFolder(), shell.FontsFolder());
    EXPECT_EQ(eager.CommonFilesFolder(), shell.CommonFilesFolder());
    EXPECT_EQ(eager.TempPath, shell.TempPath);
}

TEST(ShellOpsVersions, ReadTheFileVersionOfFixtureLibraries)
{
    ShellOps shell;
    // A part of v is -1 where the version has no such number, so "2.0.6" expects {2, 0, 6, -1} and
    // a file without a version expects four times -1.
    struct Case { const char16_t* file; const char16_t* text; TVersion4 v; };
    const Case cases[] = {
        {u"ver_four.dll", u"2.0.6.123", {2, 0, 6, 123}},
        {u"ver_three.dll", u"2.0.6", {2, 0, 6, -1}}, // a Polish translation block, code page 1250
        {u"ver_none.dll", u"", {-1, -1, -1, -1}},    // no version resource
        {u"missing.dll", u"", {-1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.file));
        // Declared inside the loop so that numbers from the row before cannot pass for this row's
        // result.
        TVersion4 v;
        EXPECT_EQ(shell.GetFileVersion4(Fixture(c.file), v), c.text);
        EXPECT_EQ(v.Major, c.v.Major);
        EXPECT_EQ(v.Minor, c.v.Minor);
        EXPECT_EQ(v.Release, c.v.Release);
        EXPECT_EQ(v.Build, c.v.Build);
    }
    TVersionMajorMinor mm;
    // The short form fills two numbers but still returns the whole text, not "2.0".
    EXPECT_EQ(shell.GetFileVersionMajorMinor(Fixture(u"ver_four.dll"), mm), u"2.0.6.123");
    EXPECT_EQ(mm.Major, 2);
    EXPECT_EQ(mm.Minor, 0);
    EXPECT_EQ(shell.GetVersionString(Fixture(u"ver_four.dll"), u"ProductName"), u"CAD Ornel") << "trimmed";
    EXPECT_EQ(shell.GetVersionString(Fixture(u"ver_four.dll"), u"NoSuchValue"), u"");
}

TEST(ShellOpsVersions, LongValuesAreCutToTheBuffer)
{
    ShellOps shell;
    const WideString text = shell.GetFileVersionText(Fixture(u"ver_long.dll"));
    EXPECT_EQ(text.size(), 254u);
    EXPECT_EQ(text.substr(0, 3), u"1.2");

    // Three characters larger than the size passed below, so that a write past the given size
    // lands in this array and shows up as a lost '#'.
    WideChar small[8];
    std::fill(std::begin(small), std::end(small), u'#');
    EXPECT_EQ(shell.QueryVersionString(Fixture(u"ver_four.dll"), u"FileVersion", small, 5), 9)
        << "the result is the value's length";
    EXPECT_EQ(WideString(small), u"2.0.");
    EXPECT_EQ(small[5], u'#') << "nothing written past the buffer";
}

TEST(ShellOpsVersions, TextsFillTheNumbersInOrder)
{
    // Parts are split at dots and keep their places: an unreadable or empty part gives -1 without
    // moving the later ones, so "x.1.2" is {-1, 1, 2, -1}. Commas do not split, so "6, 0, 1, 2" is
    // one unreadable part. A fifth part is dropped, and a number too large for 32 bits counts as
    // unreadable.
    struct Case { const char16_t* text; TVersion4 v; };
    const Case cases[] = {
        {u"2.0.6.123", {2, 0, 6, 123}},
        {u"1.2.3.4.5", {1, 2, 3, 4}},
        {u"2.0.6", {2, 0, 6, -1}},
        {u"6.0", {6, 0, -1, -1}},
        {u"6", {6, -1, -1, -1}},
        {u"", {-1, -1, -1, -1}},
        {u"   ", {-1, -1, -1, -1}},
        {u"x.1.2", {-1, 1, 2, -1}},
        {u".5", {-1, 5, -1, -1}},
        {u"6, 0, 1, 2", {-1, -1, -1, -1}},
        {u"6..1", {6, -1, 1, -1}},
        {u"99999999999.1", {-1, 1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.text));
        const TVersion4 v = ShellOps::ParseVersion4(c.text);
        EXPECT_EQ(v.Major, c.v.Major);
        EXPECT_EQ(v.Minor, c.v.Minor);
        EXPECT_EQ(v.Release, c.v.Release);
        EXPECT_EQ(v.Build, c.v.Build);
        // The two-number parser must agree with the first two places of the four-number one on
        // every row.
        const TVersionMajorMinor mm = ShellOps::ParseVersionMajorMinor(c.text);
        EXPECT_EQ(mm.Major, c.v.Major);
        EXPECT_EQ(mm.Minor, c.v.Minor);
    }
}

TEST(ShellOpsProcesses, QueryFindsARunningProgramByName)
{
    TTempFolder dir;
    const WideString exe = HelperAs(dir, u"ShellOps_Probe.exe");
    ShellOps shell;
    // The file already exists on disk here, so this shows that a running process is looked for,
    // not a file. False as the second argument asks without closing.
    EXPECT_FALSE(shell.FindOrCloseProcess(u"shellops_probe.exe", false));

    HANDLE process = StartHelper(exe, u"window");
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(shell.FindOrCloseProcess(u" SHELLOPS_PROBE.EXE ", false)) << "case and blanks ignored";
    EXPECT_FALSE(shell.FindOrCloseProcess(u"shellops_probe", false)) << "the whole file name must match";

    TerminateProcess(process, 0);
    // TerminateProcess returns before the process is gone. Without this wait the last query could
    // still find it.
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
    EXPECT_FALSE(shell.FindOrCloseProcess(u"shellops_probe.exe", false)) << "not after it ended";
}

// A process list the test sets, counting what the check asks of it.
struct TFakeProcess {
    WideString Path;
    // When false, Ask refuses the process, and its name can be learned from a snapshot alone.
    bool Askable = true;
    bool Ended = false; // ended, still listed while a handle holds it
};

// Plays the process list from a map the test owns. A handle is simply the process id cast to a
// pointer, so no real process is touched, and Open tells how many handles are still held.
class TFakeProcesses final : public IProcessSource {
public:
    explicit TFakeProcesses(std::map<std::uint32_t, TFakeProcess>& AList) : FList(AList) {}
    bool ListIds(std::vector<std::uint32_t>& AIds) override
    {
        for (const auto& process : FList) AIds.push_back(process.first);
        return true;
    }
    bool Ask(std::uint32_t AId, void*& AHandle, WideString& APath) override
    {
        // Counted before the refusal, so asking an unaskable process costs one too.
        ++Asks;
        // at() throws for an id not in the list, so asking about a process already gone fails the
        // test.
        const TFakeProcess& process = FList.at(AId);
        if (!process.Askable) return false;
        AHandle = reinterpret_cast<void*>(static_cast<std::uintptr_t>(AId));
        APath = process.Path;
        ++Open;
        return true;
    }
    bool StillActive(void* AHandle) override
    {
        // Uses find, not at: a handle may be held after the test has erased its id, and that
        // counts as ended.
        const auto found = FList.find(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(AHandle)));
        return found != FList.end() && !found->second.Ended;
    }
    void Close(void*) override { --Open; }
    bool Snapshot(std::vector<std::pair<std::uint32_t, WideString>>& AProcesses) override
    {
        ++Snapshots;
        // A snapshot gives the file name only, as the platform's does.
        for (const auto& [id, process] : FList)
            AProcesses.emplace_back(id, process.Path.substr(process.Path.rfind(u'\\') + 1));
        return true;
    }
    // The test sets Asks and Snapshots back to 0 before each check. Open runs on through all
    // steps, as handles are kept from one check to the next.
    int Asks = 0, Snapshots = 0, Open = 0;

private:
    // A reference, so the test can change the list after the source has been handed over. The map
    // must outlive this object.
    std::map<std::uint32_t, TFakeProcess>& FList;
};

TEST(ShellOpsProcesses, QueryAsksEachProcessOnceAndSnapshotsOnlyForNewUnaskableOnes)
{
    // Declared before the shell, so it is destroyed after the shell and the source that refers to
    // it.
    std::map<std::uint32_t, TFakeProcess> list{
        {8, {u"C:\\windows\\system32\\smss.exe", false}},
        {12, {u"C:\\windows\\explorer.exe"}},
        {16, {u"C:\\windows\\system32\\services.exe", false}},
    };
    auto owned = std::make_unique<TFakeProcesses>(list);
    // Moving the unique_ptr passes on ownership but leaves the object where it is, so this
    // reference stays good while the shell keeps the source.
    TFakeProcesses& fake = *owned;
    ShellOps shell;
    shell.SetProcessSource(std::move(owned));

    // Each row changes the list, then checks once for its name: the answer,
    // and how many processes were asked and snapshots taken by that check.
    struct TStep {
        const char* What;
        std::function<void()> Change;
        const char16_t* Wanted;
        bool Runs;
        int Asks;
        int Snapshots;
    };
    // The rows build on each other and cannot be reordered: what one check learned is what the
    // next need not ask. In the first, ids 8, 12 and 16 are asked, and one snapshot names both 8
    // and 16. When 20 appears it costs a single ask, and asking for it again costs nothing.
    const TStep steps[] = {
        {"first check: every process asked, one snapshot for the two unaskable", [] {}, u"cadornel.exe", false, 3, 1},
        {"nothing new: nothing asked, no snapshot", [] {}, u"cadornel.exe", false, 0, 0},
        {"an unaskable one is found by its snapshot name, case ignored", [] {}, u" SERVICES.exe", true, 0, 0},
        {"a new askable one is asked, no snapshot",
         [&] { list[20] = {u"D:\\Cad Ornel\\CadOrnel.EXE"}; }, u"cadornel.exe", true, 1, 0},
        {"the whole file name must match", [] {}, u"cadornel", false, 0, 0},
        {"an ended one still listed does not run", [&] { list[20].Ended = true; }, u"cadornel.exe", false, 0, 0},
        {"gone from the list: forgotten", [&] { list.erase(20); }, u"cadornel.exe", false, 0, 0},
        {"a new unaskable one: one snapshot", [&] { list[24] = {u"C:\\x\\CadOrnel.exe", false}; },
         u"cadornel.exe", true, 1, 1},
        {"it stays known without a snapshot", [] {}, u"cadornel.exe", true, 0, 0},
        {"its id gone: its name goes with it", [&] { list.erase(24); }, u"cadornel.exe", false, 0, 0},
        {"the id listed again is asked again",
         [&] { list[24] = {u"C:\\x\\other.exe", false}; }, u"other.exe", true, 1, 1},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.What);
        step.Change();
        // Cleared right before the check, so the counts belong to this step alone.
        fake.Asks = fake.Snapshots = 0;
        EXPECT_EQ(shell.FindOrCloseProcess(step.Wanted, false), step.Runs);
        EXPECT_EQ(fake.Asks, step.Asks);
        EXPECT_EQ(fake.Snapshots, step.Snapshots);
    }
    // Id 12 is the one left. Id 20 was opened too, but its handle must be closed once it ended or
    // left the list; 8, 16 and 24 refused and gave no handle.
    EXPECT_EQ(fake.Open, 1) << "only the process still listed and asked is held";
}

TEST(ShellOpsProcesses, ClosingAsksFirstAndEndsWhatStays)
{
    TTempFolder dir;
    ShellOps shell;
    EXPECT_FALSE(shell.FindOrCloseProcess(u"closing_probe.exe", true)) << "nothing to close";

    HANDLE polite = StartHelper(HelperAs(dir, u"closing_probe.exe"), u"window");
    ASSERT_NE(polite, nullptr);
    EXPECT_TRUE(shell.FindOrCloseProcess(u"closing_probe.exe", true));
    DWORD code = 0;
    // A timeout of 0 does not wait: the process must already have ended when FindOrCloseProcess
    // returned.
    ASSERT_EQ(WaitForSingleObject(polite, 0), WAIT_OBJECT_0);
    GetExitCodeProcess(polite, &code);
    EXPECT_EQ(code, 7u) << "it ended through its own WM_CLOSE handling";
    CloseHandle(polite);

    HANDLE stubborn = StartHelper(HelperAs(dir, u"stubborn_probe.exe"), u"stubborn");
    ASSERT_NE(stubborn, nullptr);
    EXPECT_TRUE(shell.FindOrCloseProcess(u"stubborn_probe.exe", true)) << "ended after the wait";
    // Here up to five seconds are allowed, since a process ended by force may take a moment to go.
    ASSERT_EQ(WaitForSingleObject(stubborn, 5000), WAIT_OBJECT_0);
    GetExitCodeProcess(stubborn, &code);
    // The variable still held 7 from the polite helper, so 0 must have come from this process, and
    // it shows a different way of ending.
    EXPECT_EQ(code, 0u);
    CloseHandle(stubborn);
}

TEST(ShellOpsProcesses, RunAndWaitGivesTheExitCode)
{
    ShellOps shell;
    int pumped = 0;
    shell.ProcessMessages = [&] { ++pumped; };
    EXPECT_EQ(shell.RunAndWait(Fixture(u"process_helper.exe"), u"exit 5"), 5);
    EXPECT_EQ(shell.RunAndWait(Fixture(u"process_helper.exe"), u"exit 0"), 0);
    // A negative result means there is no exit code: -1 for a program that does not exist, -3
    // below for an existing file that gave no process to wait for.
    EXPECT_EQ(shell.RunAndWait(Fixture(u"no_such_program.exe"), u""), -1);

    TTempFolder dir;
    dir.WriteFile(u"not_a_program.xyz7", "plain text");
    EXPECT_EQ(shell.RunAndWait(dir.File(u"not_a_program.xyz7"), u""), -3) << "nothing started to wait for";
}
