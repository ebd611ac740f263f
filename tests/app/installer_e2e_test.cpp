// The installer program end to end: the real executable in a real window
// under Wine, driven from this process by posted key and mouse messages,
// judged by the disk, the exit code, captures of its windows and what an
// outside observer reads from the two shared-memory progress blocks.
//
// Captures of every page go to e2e_shots\ beside the test, for a person to
// look at.

#include "dwx/Klasadwx.h"
#include "framework/paths.h"
#include "framework/registry.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "installer/Dodbinstallishthings.h"
#include "tests/app/installer_driver.h"
#include "tests/installer/config_fixture.h"
#include "tests/installer/progress_observer_client.h"
#include "tests/support/test_support.h"
#include "tests/support/window_input.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace WizardGeometry;

namespace {

constexpr DWORD kStartTimeout = TWizardRun::kStartTimeout;
constexpr DWORD kStepTimeout = TWizardRun::kStepTimeout;

// The totals and counts the watch read, one line each, for a failure's message.
std::string ReadingsSeen(const TProgressWatch& AWatch)
{
    std::string text;
    for (const TProgressReading& r : AWatch.Readings())
        text += r.Total + " " + r.Done + " " + std::to_string(r.Percent) + "% " + r.Message + "\n";
    return text;
}
// The target page: the radio buttons' circles stand in one column; the
// last is the choice of a folder by hand, and the browse button sits on the
// row below it, at the right. The rows move down when further installations
// are listed.
int ManualRadioRow(const TShot& APage)
{
    const auto rows = InkBands(APage, RECT { 24, kPage.top, 38, kPage.bottom }, 0xA0);
    return rows.empty() ? -1 : rows.back();
}
POINT ManualRadio(const TShot& APage) { return POINT { 60, ManualRadioRow(APage) }; }
POINT BrowseButton(const TShot& APage) { return POINT { 487, ManualRadioRow(APage) + 27 }; }

// A capture with one area taken from another, so that a comparison leaves
// the area out.
TShot WithAreaOf(TShot ABase, const TShot& AFrom, const RECT& AArea)
{
    for (LONG y = std::max(AArea.top, 0L); y < std::min<LONG>(AArea.bottom, ABase.Height); ++y)
        for (LONG x = std::max(AArea.left, 0L); x < std::min<LONG>(AArea.right, ABase.Width); ++x)
            ABase.Pixels[static_cast<size_t>(y) * ABase.Width + x] = AFrom.At(x, y);
    return ABase;
}

// The family's keys of an installation of the line ACode ("CO", "COS"...)
// in AFolder, as its set-up writes them (the local machine's keys in the
// 32-bit view).
void RegisterInstallation(const char16_t* ACode, const char16_t* ASubkey, const WideString& AFolder)
{
    TRegistry reg(kRegAllAccess | kRegWow64_32Key);
    reg.SetRootKey(TRegRoot::rkLocalMachine);
    ASSERT_TRUE(reg.OpenKey(u"\\SOFTWARE\\VIREDOD\\INSTALLATIONS", true));
    reg.WriteString(ACode, ASubkey);
    ASSERT_TRUE(reg.OpenKey(u"\\SOFTWARE\\VIREDOD\\INSTALLATIONS\\" + WideString(ASubkey), true));
    reg.WriteString(u"PATH", AFolder);
}
void RegisterCadOrnel(const WideString& AFolder) { RegisterInstallation(u"CO", u"CadOrnel", AFolder); }

std::string ReadAll(const fs::path& APath)
{
    std::ifstream in(APath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Files below a folder, as paths relative to it (lower case), with their
// bytes.
std::map<std::string, std::string> FilesBelow(const WideString& AFolder)
{
    std::map<std::string, std::string> files;
    const fs::path root(AFolder);
    if (!fs::exists(root)) return files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[LowerCase(fs::relative(e.path(), root).generic_u8string())] = ReadAll(e.path());
    return files;
}

// The content of a database as the build packed it.
std::map<std::string, std::string> PackedContent(const WideString& AName)
{
    return FilesBelow(TestProgramFolder() + u"payload_src\\" + AName);
}

int DwxVersion(const fs::path& APath) { return KlasaDwx().ProbeDwxHeader(APath.u16string()); }

// The notice of a second copy, in English and, as a run with "/update" and
// no Setup.ini beside the program speaks it, in Polish.
const WideString kAlreadyRunning =
    u"The Database Installer is already running. Finish that installation before you start it again.";
const WideString kAlreadyRunningPolish =
    u"Instalator baz danych jest ju\u017C uruchomiony. Zako\u0144cz tamt\u0105 instalacj\u0119, zanim uruchomisz go ponownie.";

// The wizard of a run in Polish (its title for several databases); a run
// in English is found by the driver.
const WideString kTitleManyPolish = u"Instalacja baz danych";
HWND WaitWizardIn(TWizardRun& ARun, bool APolish)
{
    if (!APolish) return ARun.WaitWizard();
    ARun.Wizard = WaitForWindow(ARun.Process, kTitleManyPolish, TWizardRun::kStartTimeout);
    return ARun.Wizard;
}

// From the welcome page of a run whose wizard is found to the target page,
// with Enter: the target page once settled (saved under AShot), or an
// invalid capture when the page did not change.
TShot ToTargetPage(TWizardRun& ARun, const char* AShot = nullptr)
{
    const TShot welcome = ARun.Settled();
    PressKey(ARun.Wizard, VK_RETURN);
    if (!ARun.WaitPageChange(welcome)) return TShot {};
    return ARun.Settled(AShot);
}

// The right end of the ink of the text row around ARow (the rightmost
// column holding dark pixels), or -1 when the row holds none.
int InkEnd(const TShot& AShot, int ARow, int ALeft, int ARight)
{
    for (int x = std::min(ARight, AShot.Width) - 1; x >= ALeft; --x)
        for (int y = std::max(ARow - 6, 0); y <= std::min(ARow + 6, AShot.Height - 1); ++y)
            if (((AShot.At(x, y) >> 8) & 0xFF) < 0x70) return x;
    return -1;
}

// The rows of text the confirmation page shows inside its group box: the
// header, a name and a dates row per database listed, and the red foot.
// Two databases listed make six, one makes four.
size_t ConfirmationRows(const TShot& APage) { return InkBands(APage, RECT { 24, 120, 540, 365 }, 0xC0).size(); }

class InstallerE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(InitializeZfCanvasGdip(), TGdipStartResult::zfGdipStarted); }

    void SetUp() override
    {
        ClearFamilyKeys();
        Shots = TestProgramFolder() + u"e2e_shots\\";
        ForceDirectories(Shots);
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        WorkFolder = IncludeTrailingPathDelimiter(WideString(reinterpret_cast<const char16_t*>(temp)))
                   + u"cad_db_extraction_temp";
    }
    void TearDown() override { ClearFamilyKeys(); }

    WideString Exe(const char16_t* AName) const { return TestProgramFolder() + AName; }

    // A CAD Ornel installation in a folder of its own: its program files,
    // with the old "vostra.dll" of the demo or a new one.
    WideString MakeInstallation(const char16_t* AName, bool ANewVostra = false)
    {
        const WideString folder = Folder.Path() + AName + u"\\";
        ForceDirectories(folder);
        const WideString demo = TestProgramFolder() + u"demo_cad\\";
        for (const char16_t* f : { u"CadOrnel.exe", u"Dastro.dll" })
            fs::copy_file(fs::path(demo + f), fs::path(folder + f));
        fs::copy_file(fs::path(demo + (ANewVostra ? u"vostra_new.dll" : u"vostra.dll")), fs::path(folder + u"vostra.dll"));
        return folder;
    }

    // Databases already installed in a target: their descriptions with the
    // date given, and a database file standing for the one in place.
    static void PutDatabases(const WideString& ATarget, const std::vector<const char*>& ADescriptions,
                             const char* ADate)
    {
        for (const char* ini : ADescriptions) {
            const WideString path = ATarget + AsciiToWide(ini);
            ForceDirectories(ExtractFilePath(path));
            std::ofstream(fs::path(path), std::ios::binary)
                << "[info]\r\nBAZA=Installed before\r\nMDATE=" << ADate << "\r\n";
            std::ofstream(fs::path(ChangeFileExt(path, u".fdb")), std::ios::binary) << "in place since " << ADate;
        }
    }

    // Two installations of the family, each with a marker file: A, a CAD
    // Ornel holding the payload's two databases dated 2020 (or none of
    // them), and B, a CAD Ornel Sorvin whose tiles database is dated 2030.
    // A is registered, B too unless told otherwise (then A is the only one
    // offered, else B is listed in the tree).
    struct TTwoInstallations {
        WideString A, B;
        std::map<std::string, std::string> BBefore;
    };
    TTwoInstallations MakeTwoInstallations(const std::string& AName, bool AWithDatabases, bool ARegisterB = true)
    {
        TTwoInstallations two;
        two.A = MakeInstallation(AsciiToWide(AName + "_A").c_str());
        two.B = MakeInstallation(AsciiToWide(AName + "_B").c_str());
        fs::rename(fs::path(two.B + u"CadOrnel.exe"), fs::path(two.B + u"CadOrnel_Sorvin.exe"));
        if (AWithDatabases)
            PutDatabases(two.A, { "Plytki\\DemoTiles.ini", "dodatki\\DemoKitchen\\DemoKitchen.ini" }, "2020-05-12");
        PutDatabases(two.B, { "Plytki\\DemoTiles.ini" }, "2030-01-01");
        for (const WideString& f : { two.A, two.B }) std::ofstream(fs::path(f + u"marker.txt")) << "marker";
        RegisterCadOrnel(two.A);
        if (ARegisterB) RegisterInstallation(u"COS", u"CadOrnelSorvin", two.B);
        two.BBefore = FilesBelow(two.B);
        return two;
    }
    // The installation waits on a confirmation page that lists A's two
    // databases (not B's one).
    static void ExpectAListed(const TWizardRun& ARun, const TShot& AConfirm)
    {
        EXPECT_FALSE(ARun.Watch.Begun()) << "the installation waits for the confirmation";
        EXPECT_EQ(ConfirmationRows(AConfirm), 6u) << "A's two databases listed, not B's one";
    }
    // Install (Enter) on the page shown, the final page, Enter there: the
    // run ends with 0, and the databases are in A alone.
    static void FinishIntoA(TWizardRun& ARun, const TTwoInstallations& ATwo)
    {
        PressKey(ARun.Wizard, VK_RETURN);
        ASSERT_TRUE(ARun.WaitFinalPage());
        PressKey(ARun.Wizard, VK_RETURN);
        EXPECT_EQ(ARun.Process.WaitExit(kStepTimeout), 0) << "a failed run";
        ExpectInstalledIntoAOnly(ATwo);
    }
    // The payload's two databases are in A, whole; B is as it was. A is
    // looked into by name only: it may hold tens of thousands of names.
    static void ExpectInstalledIntoAOnly(const TTwoInstallations& ATwo)
    {
        for (const char16_t* f : { u"Plytki\\DemoTiles.fdb", u"dodatki\\DemoKitchen\\DemoKitchen.fdb" }) {
            const fs::path path(ATwo.A + f);
            ASSERT_TRUE(fs::exists(path)) << path.string();
            EXPECT_EQ(ReadAll(path).rfind("in place since", 0), std::string::npos) << path.string() << " not replaced";
        }
        EXPECT_TRUE(fs::exists(fs::path(ATwo.A + u"marker.txt")));
        ExpectBUntouched(ATwo);
    }
    static void ExpectBUntouched(const TTwoInstallations& ATwo)
    {
        EXPECT_TRUE(FilesBelow(ATwo.B) == ATwo.BBefore) << "something was written into B, which no page listed";
    }
    // Closed, Yes to the exit question: code 2, and nothing installed.
    static void LeaveWithNothingInstalled(TWizardRun& ARun, const TTwoInstallations& ATwo)
    {
        PostClose(ARun.Wizard);
        ASSERT_TRUE(ARun.AnswerQuestion(true));
        EXPECT_EQ(ARun.Process.WaitExit(kStepTimeout), 2);
        ExpectNothingInstalled(ATwo);
    }
    // Nothing of the payload in A either: its databases missing or the
    // ones in place before.
    static void ExpectNothingInstalled(const TTwoInstallations& ATwo)
    {
        for (const char16_t* f : { u"Plytki\\DemoTiles.fdb", u"dodatki\\DemoKitchen\\DemoKitchen.fdb" }) {
            const fs::path path(ATwo.A + f);
            EXPECT_TRUE(!fs::exists(path) || ReadAll(path).rfind("in place since", 0) == 0) << path.string() << " written";
        }
        ExpectBUntouched(ATwo);
    }

    TTempFolder Folder;
    WideString Shots;
    WideString WorkFolder;
};

// The folder of 60,000 names of 150 characters that the build makes
// beside the test (make_slow_names.cmake): Wine reads a folder whole at the
// first look into it, and listing this one takes the wizard seconds.
// Making it under Wine would take hours, since each new name is first
// looked for through the whole folder. A test borrows it as an
// installation's folder, moved into place by a rename, and gives it back
// holding its names only, also when the test fails half way.
class TSlowFolder {
public:
    explicit TSlowFolder(const WideString& AFolder) : FFolder(ExcludeTrailingPathDelimiter(AFolder))
    {
        Lent = MoveFileW(WinStr(Home()), WinStr(FFolder)) != 0;
    }
    ~TSlowFolder()
    {
        if (!Lent) return;
        std::vector<fs::path> added;
        std::error_code error;
        for (const auto& e : fs::directory_iterator(fs::path(FFolder), error))
            if (!OwnName(e.path().filename().u16string())) added.push_back(e.path());
        for (const fs::path& path : added) fs::remove_all(path, error);
        MoveFileW(WinStr(FFolder), WinStr(Home()));
    }
    TSlowFolder(const TSlowFolder&) = delete;
    TSlowFolder& operator=(const TSlowFolder&) = delete;

    bool Lent = false;
    static constexpr const char* kMissing = "no slow folder beside the test: build the tree again";

private:
    static WideString Home() { return TestProgramFolder() + u"slow_names"; }
    static bool OwnName(const std::u16string& AName)
    {
        return AName == u"slow_names.stamp" || (AName.size() > 150 && AName.find_first_not_of(u'n') == 150);
    }
    WideString FFolder;
};

// Milliseconds on the test's clock, for the figures the slow tests print.
double Now()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// What the wizard of the test build (DbInstall_witness.exe) shows of its
// input rule.
std::intptr_t Working(const TWizardRun& ARun) { return WitnessOf(ARun.Wizard, L"DbInstallWorking"); }
std::intptr_t HeldInWork(const TWizardRun& ARun) { return WitnessOf(ARun.Wizard, L"DbInstallHeldInWork"); }
std::intptr_t WayOutInWork(const TWizardRun& ARun) { return WitnessOf(ARun.Wizard, L"DbInstallWayOutInWork"); }
std::intptr_t Refused(const TWizardRun& ARun) { return WitnessOf(ARun.Wizard, L"DbInstallRefusedPresses"); }
std::intptr_t InputHandled(const TWizardRun& ARun) { return WitnessOf(ARun.Wizard, L"DbInstallInputHandled"); }

// The welcome page of a run whose wizard is found, as the screen shows it,
// once the search for the installations behind it has begun; an invalid
// capture when the page was not drawn or the search did not begin.
TShot WelcomeWhileSearching(TWizardRun& ARun)
{
    ARun.Capture();
    if (!WaitUntil([&] { return !LooksEmpty(CaptureWindow(ARun.Wizard), kForward); }, kStartTimeout)) return {};
    TShot welcome = ARun.Steady(false);
    if (!WaitUntil([&] { return Working(ARun) == 1; }, kStepTimeout)) return {};
    return welcome;
}

// The rows of the target page's radio buttons, top first: the circles stand
// in one column below the group box's caption. An unchecked circle's ink is
// its top and bottom arcs, two bands a circle's height apart.
std::vector<int> RadioRows(const TShot& APage)
{
    std::vector<int> rows;
    int first = -1, last = -1;
    for (const int band : InkBands(APage, RECT { 24, kPage.top + 35, 38, kPage.bottom }, 0xA0)) {
        if (first >= 0 && band - first > 12) {
            rows.push_back((first + last) / 2);
            first = -1;
        }
        if (first < 0) first = band;
        last = band;
    }
    if (first >= 0) rows.push_back((first + last) / 2);
    return rows;
}

// The files of the seven databases, by their place in a target.
std::map<std::string, std::string> SevenInTarget()
{
    std::map<std::string, std::string> files;
    for (const char* db : { "SevenTilesA", "SevenTilesB", "SevenTilesC", "SevenTilesD" })
        for (const auto& [name, bytes] : PackedContent(AsciiToWide(db))) files["plytki/" + name] = bytes;
    for (const char* db : { "SevenInteriorA", "SevenInteriorB", "SevenInteriorC" })
        for (const auto& [name, bytes] : PackedContent(AsciiToWide(db))) files["dodatki/" + LowerCase(std::string(db)) + "/" + name] = bytes;
    return files;
}

// A file of the demo payload as the build made it.
fs::path DemoPayloadFile(const WideString& AName)
{
    return fs::path(TestProgramFolder() + u"..\\..\\resources\\payload\\payload\\" + AName);
}

// The TARGETSIZE of a database description.
std::int64_t TargetSize(const fs::path& ADescription)
{
    const std::string text = ReadAll(ADescription);
    const auto at = text.find("TARGETSIZE=");
    return at == std::string::npos ? 0 : std::stoll(text.substr(at + 11));
}

} // namespace

// The demo payload into a registered demo installation (old "vostra.dll"),
// into one named on the command line with a new "vostra.dll", and a payload
// with a damaged archive among sound ones (in English, and in Polish as a
// run with "/update" and no Setup.ini speaks).
TEST_F(InstallerE2E, InstallsAndReportsTheTruth)
{
    struct Case {
        const char* name;
        const char16_t* exe;
        bool commandLine;
        bool newVostra;
        int exitCode;
        int dwxVersion;
        bool polish = false;
    };
    const Case cases[] = {
        { "demo", u"DbInstall.exe", false, false, 0, 203 },
        { "demo_new_vostra", u"DbInstall.exe", true, true, 0, 204 },
        { "damaged", u"DbInstall_damaged.exe", false, false, 3, 203 },
        { "damaged_pl", u"DbInstall_damaged.exe", false, false, 3, 203, true },
    };
    std::map<std::string, TShot> finals;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearFamilyKeys();
        const WideString target = MakeInstallation(AsciiToWide(c.name).c_str(), c.newVostra);
        std::vector<WideString> args;
        if (c.commandLine) args = { u"/path:" + target, u"/product:CO" };
        else RegisterCadOrnel(target);
        if (c.polish) args.push_back(u"/update");
        const std::string shot = std::string(c.name) + "_";

        TWizardRun run(Exe(c.exe), args, Shots);
        ASSERT_TRUE(run.Started);
        ASSERT_TRUE(WaitWizardIn(run, c.polish)) << DescribeProcessWindows(run.Process.Id());
        const TShot welcome = run.Settled((shot + "1_welcome").c_str());
        if (c.exitCode == 0 && !c.newVostra) {
            // The exit question answered No: the wizard goes on where it was.
            PostClose(run.Wizard);
            ASSERT_TRUE(run.AnswerQuestion(false, "question"));
            EXPECT_TRUE(run.Process.Running());
            EXPECT_LT(DifferingShare(run.Settled("demo_1_after_no"), welcome, kPage), 0.01) << "still the welcome page";
        }
        PressKey(run.Wizard, VK_RETURN);
        ASSERT_TRUE(run.WaitPageChange(welcome)) << "the target page follows";
        run.Settled((shot + "2_target").c_str());
        EXPECT_FALSE(run.Watch.Begun());

        // The target holds none of the databases: Install goes straight on
        // to the installation, without the confirmation page.
        PressKey(run.Wizard, VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return run.Watch.Begun(); }, kStepTimeout)) << "the installation starts";
        SaveShot(run.Capture(), Shots + AsciiToWide(shot) + u"3_install.png");
        ASSERT_TRUE(run.WaitFinalPage());
        finals[c.name] = run.Settled((shot + "4_final").c_str());
        const TProgressReading last = run.Watch.Last();
        PressKey(run.Wizard, VK_RETURN);
        EXPECT_EQ(run.Process.WaitExit(kStepTimeout), c.exitCode);

        // What another process reads once the installation is over.
        EXPECT_EQ(RunObserver(""), last.Text());
        EXPECT_EQ(last.Percent, 100u);
        EXPECT_EQ(last.Total, last.Done);
        EXPECT_FALSE(DirectoryExists(WorkFolder)) << "the work folder is gone";
        EXPECT_THAT(TemporaryItemsBelow(target), ::testing::IsEmpty());

        const auto files = FilesBelow(target);
        for (const char* f : { "plytki/demotiles.fdb", "plytki/demotiles.ini" }) EXPECT_EQ(files.count(f), 1u) << f;
        int drawings = 0;
        for (const auto& e : fs::recursive_directory_iterator(fs::path(target))) {
            if (e.path().extension() != ".dwx") continue;
            EXPECT_EQ(DwxVersion(e.path()), c.dwxVersion) << e.path().u8string();
            ++drawings;
        }
        if (c.exitCode == 0) {
            EXPECT_EQ(drawings, 6);
            for (const char* f : { "dodatki/demokitchen/demokitchen.fdb", "dodatki/demokitchen/demokitchen.ini" })
                EXPECT_EQ(files.count(f), 1u) << f;
            // The copies' phase never claims more than its archives, and the
            // installation's phase ends at its total. The copies' own end
            // stands between the phases for less than the watch's poll (the
            // wizard waits on no frame there), so the engine's test reads it.
            std::int64_t archives = 0, sizes = 0;
            for (const char16_t* db : { u"DemoTiles", u"DemoKitchen" }) {
                archives += static_cast<std::int64_t>(fs::file_size(DemoPayloadFile(db + WideString(u".7z"))));
                sizes += TargetSize(DemoPayloadFile(db + WideString(u".ini")));
            }
            const std::string copyTotal = std::to_string(TDoDbInstallThings::CopyPhaseTotal(archives));
            bool copying = false;
            for (const TProgressReading& r : run.Watch.Readings()) {
                if (r.Total != copyTotal || r.Done.empty()) continue;
                copying = true;
                EXPECT_LE(std::stoll(r.Done), archives) << ReadingsSeen(run.Watch);
            }
            EXPECT_TRUE(copying) << "the copies' phase was seen";
            EXPECT_EQ(last.Total, std::to_string(TDoDbInstallThings::InstallPhaseTotal(sizes)));
        } else {
            // The damaged kitchen left nothing of itself; the databases
            // around it are whole.
            for (const auto& [name, bytes] : PackedContent(u"SevenInteriorA")) {
                const auto at = files.find("dodatki/seveninteriora/" + name);
                EXPECT_TRUE(at != files.end() && at->second == bytes) << name;
            }
            for (const auto& [name, bytes] : files)
                EXPECT_EQ(name.rfind("dodatki/demokitchen/", 0), std::string::npos) << name << " is half of the kitchen";
        }
    }
    // The failure shows on the final page: it differs from a good run's,
    // and the two good runs' final pages agree.
    EXPECT_LT(DifferingShare(finals["demo"], finals["demo_new_vostra"], kPage), 0.01);
    EXPECT_GT(DifferingShare(finals["demo"], finals["damaged"], kPage), 0.001);
    // Nothing on a failure's final page says success: no green check mark
    // in the page's picture but the red cross of a failure, and another
    // caption above the text.
    const RECT picture { 0, kPage.top, 118, kPage.bottom };
    const std::uint32_t checkGreen = 0x2E9E4F, failureRed = 0xC0392B;
    EXPECT_GT(CountColour(finals["demo"], picture, checkGreen, 24), 50) << "a good installation's check mark";
    for (const char* failed : { "damaged", "damaged_pl" }) {
        SCOPED_TRACE(failed);
        EXPECT_LT(CountColour(finals[failed], picture, checkGreen, 24), 5) << "no check mark";
        EXPECT_GT(CountColour(finals[failed], picture, failureRed, 24), 50) << "the failure's cross";
    }
    const RECT caption { 20, kPage.top, kWidth - 20, kPage.top + 40 };
    EXPECT_GT(DifferingShare(finals["demo"], finals["damaged"], caption), 0.01) << "not the completed caption";
}

// No database in the payload: the platform's message box with the notice,
// exit code 3, and the wizard never shows.
TEST_F(InstallerE2E, WithoutDatabasesOnlyTheNoticeShows)
{
    TWizardRun run(Exe(u"DbInstall_nodb.exe"), {}, Shots);
    ASSERT_TRUE(run.Started);
    const HWND box = WaitForWindow(run.Process, InstallerText::kNotice, kStartTimeout, L"#32770");
    ASSERT_TRUE(box) << DescribeProcessWindows(run.Process.Id());
    EXPECT_EQ(DialogStaticText(box), InstallerText::kNoDatabase);
    SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Sleep(500);
    SaveShot(CaptureWindow(box), Shots + u"nodb_notice.png");
    EXPECT_FALSE(FindProcessWindow(run.Process.Id(), InstallerText::kTitleMany));
    EXPECT_FALSE(FindProcessWindow(run.Process.Id(), InstallerText::kTitleOne));
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(run.Process.WaitExit(kStepTimeout), 3);
    EXPECT_FALSE(run.Watch.Begun());
}

// Yes to the exit question on the welcome page, and during the installation
// (the cancel button pressed as soon as the progress channel moves): exit
// code 2, nothing half written, the work folder gone.
TEST_F(InstallerE2E, YesToTheExitQuestionEndsWithCode2)
{
    for (const bool during : { false, true }) {
        SCOPED_TRACE(during ? "during the installation" : "on the welcome page");
        ClearFamilyKeys();
        const WideString target = MakeInstallation(during ? u"during" : u"welcome");
        RegisterCadOrnel(target);
        const auto before = FilesBelow(target);
        TWizardRun run(Exe(u"DbInstall_seven.exe"), {}, Shots);
        ASSERT_TRUE(run.Started);
        ASSERT_TRUE(run.WaitWizard()) << DescribeProcessWindows(run.Process.Id());
        const TShot welcome = run.Settled(during ? nullptr : "seven_1_welcome");
        if (during) {
            PressKey(run.Wizard, VK_RETURN);
            ASSERT_TRUE(run.WaitPageChange(welcome));
            // The click waits in the queue behind the key that starts the
            // installation, so the installation's first message pass takes
            // it. The installation lets messages through only now and then
            // (at most a second apart): a click sent once its progress
            // shows can arrive after a small payload is already installed.
            PressKey(run.Wizard, VK_RETURN);
            ClickAt(run.Wizard, Middle(kExit));
        } else {
            PostClose(run.Wizard);
        }
        ASSERT_TRUE(run.AnswerQuestion(true));
        EXPECT_EQ(run.Process.WaitExit(kStepTimeout), 2);
        EXPECT_FALSE(DirectoryExists(WorkFolder));
        EXPECT_THAT(TemporaryItemsBelow(target), ::testing::IsEmpty());
        // Whatever reached the target is a whole file of its database.
        const auto packed = SevenInTarget();
        for (const auto& [name, bytes] : FilesBelow(target)) {
            if (before.count(name)) continue;
            ASSERT_EQ(packed.count(name), 1u) << name;
            EXPECT_EQ(bytes, packed.at(name)) << name;
        }
        if (!during) {
            EXPECT_EQ(FilesBelow(target), before) << "nothing written";
            EXPECT_FALSE(run.Watch.Begun());
        }
    }
}

// While a program named "reda.exe" runs, the welcome page holds: Enter does
// nothing and the closing request is red; soon after it ends (within a
// second on an idle machine) the forward button works.
TEST_F(InstallerE2E, TheRunningCadProgramHoldsTheWelcomePage)
{
    const WideString target = MakeInstallation(u"reda");
    RegisterCadOrnel(target);
    TInstallerProcess reda;
    ASSERT_TRUE(reda.Start(TestProgramFolder() + u"reda.exe", { u"window" }));
    TWizardRun run(Exe(u"DbInstall.exe"), {}, Shots);
    ASSERT_TRUE(run.Started);
    ASSERT_TRUE(run.WaitWizard()) << DescribeProcessWindows(run.Process.Id());
    Sleep(600);
    const TShot held = run.Settled("reda_1_held");
    const int red = CountColour(held, kPage, kWarningRed, 40);
    EXPECT_GT(red, 20) << "the closing request is red";
    PressKey(run.Wizard, VK_RETURN);
    Sleep(800);
    EXPECT_LT(DifferingShare(run.Settled(), held, kPage), 0.01) << "Enter leaves the welcome page as it is";

    reda.Terminate();
    LARGE_INTEGER ended;
    QueryPerformanceCounter(&ended);
    TShot freed;
    // The program's check comes round within a second on an idle machine;
    // on a core shared with two dozen busy loops it took 1.3 s. How soon
    // is a figure, printed here, not the verdict: the verdict is that the
    // page lets go once the program is gone.
    const bool recovered = WaitUntil([&] {
        freed = run.Capture();
        return CountColour(freed, kPage, kWarningRed, 40) < red / 4;
    },
        60000);
    std::printf("the welcome page let go %.0f ms after the program ended\n", MillisecondsSince(ended));
    EXPECT_TRUE(recovered) << "still held " << MillisecondsSince(ended) << " ms after the program ended";
    SaveShot(freed, Shots + u"reda_2_freed.png");
    EXPECT_GT(DifferingShare(freed, held, kForward), 0.05) << "the forward button looks enabled";
    PressKey(run.Wizard, VK_RETURN);
    EXPECT_TRUE(run.WaitPageChange(held, 60000)) << "Enter goes on";
    PostClose(run.Wizard);
    ASSERT_TRUE(run.AnswerQuestion(true));
    EXPECT_EQ(run.Process.WaitExit(kStepTimeout), 2);
}

// A target that already holds five of the seven databases: the confirmation
// page lists three with their dates and counts the other two; Install then
// overwrites them.
TEST_F(InstallerE2E, TheConfirmationPageListsThreeAndCountsTheRest)
{
    const WideString target = MakeInstallation(u"five");
    RegisterCadOrnel(target);
    const std::vector<std::pair<const char*, const char*>> installed = {
        { "Plytki\\SevenTilesA.ini", "Seven tiles A" }, { "Plytki\\SevenTilesB.ini", "Seven tiles B" },
        { "Plytki\\SevenTilesC.ini", "Seven tiles C" }, { "dodatki\\SevenInteriorA\\SevenInteriorA.ini", "Seven interior A" },
        { "dodatki\\SevenInteriorB\\SevenInteriorB.ini", "Seven interior B" },
    };
    for (const auto& [file, baza] : installed) {
        const WideString path = target + AsciiToWide(file);
        ForceDirectories(ExtractFilePath(path));
        std::ofstream(fs::path(path), std::ios::binary) << "[info]\r\nBAZA=" << baza << "\r\nMDATE=2020-05-12\r\n";
    }
    TWizardRun run(Exe(u"DbInstall_seven.exe"), {}, Shots);
    ASSERT_TRUE(run.Started);
    ASSERT_TRUE(run.WaitWizard()) << DescribeProcessWindows(run.Process.Id());
    const TShot welcome = run.Settled("seven_1_welcome");
    PressKey(run.Wizard, VK_RETURN);
    ASSERT_TRUE(run.WaitPageChange(welcome));
    const TShot targetPage = run.Settled();
    PressKey(run.Wizard, VK_RETURN);
    ASSERT_TRUE(run.WaitPageChange(targetPage));
    const TShot confirm = run.Settled("seven_3_confirm");
    EXPECT_FALSE(run.Watch.Begun()) << "the installation waits for the confirmation";
    EXPECT_FALSE(LooksEmpty(confirm, kForward));
    // Inside the group box: the header, three names with their dates, the
    // count row and the red foot, nine lines of text.
    const auto lines = InkBands(confirm, RECT { 24, 120, 540, 365 }, 0xC0);
    EXPECT_EQ(lines.size(), 9u) << ::testing::PrintToString(lines);
    PressKey(run.Wizard, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return run.Watch.Begun(); }, kStepTimeout));
    ASSERT_TRUE(run.WaitFinalPage());
    PressKey(run.Wizard, VK_RETURN);
    EXPECT_EQ(run.Process.WaitExit(kStepTimeout), 0);
    // All seven whole in their folders, the five that were there overwritten.
    EXPECT_EQ(FilesBelow(target), [&] {
        auto expected = SevenInTarget();
        for (const char16_t* f : { u"CadOrnel.exe", u"Dastro.dll", u"vostra.dll" })
            expected[LowerCase(WideToUtf8(f))] = ReadAll(fs::path(target + f));
        return expected;
    }());
}

// A folder chosen by hand in the platform's folder dialog: one on the
// prefix's CD-ROM drive keeps Install disabled and shows the warning; an
// empty folder on a usable drive shows the warning, enables Install, and
// the databases go into it.
TEST_F(InstallerE2E, AFolderChosenByHand)
{
    ASSERT_EQ(GetDriveTypeW(L"R:\\"), static_cast<UINT>(DRIVE_CDROM))
        << "the prefix's drive R: is no CD-ROM drive: scripts/wine-prefix.sh adds it before a session starts";
    const WideString found = MakeInstallation(u"found");
    RegisterCadOrnel(found);
    // In the build tree: Wine's folder dialog, told a folder below the
    // user's profile from outside, keeps its old selection.
    const WideString chosen = TestProgramFolder() + u"e2e_manual\\";
    fs::remove_all(fs::path(chosen));
    ForceDirectories(chosen);
    TWizardRun run(Exe(u"DbInstall.exe"), {}, Shots);
    ASSERT_TRUE(run.Started);
    ASSERT_TRUE(run.WaitWizard()) << DescribeProcessWindows(run.Process.Id());
    const TShot welcome = run.Settled();
    PressKey(run.Wizard, VK_RETURN);
    ASSERT_TRUE(run.WaitPageChange(welcome));
    const TShot foundPage = run.Settled("manual_1_found");
    EXPECT_EQ(CountColour(foundPage, kPage, kWarningRed, 40), 0) << "no warning while the found installation is chosen";

    // The third choice with the placeholder still there opens the dialog at
    // once.
    ClickAt(run.Wizard, ManualRadio(foundPage));
    ASSERT_TRUE(run.ChooseFolder(u"R:\\catalogue"));
    const TShot refused = run.Settled("manual_2_cdrom");
    EXPECT_GT(CountColour(refused, kPage, kWarningRed, 40), 20) << "the warning shows";
    EXPECT_GT(DifferingShare(refused, foundPage, kForward), 0.05) << "Install looks disabled";
    PressKey(run.Wizard, VK_RETURN);
    Sleep(1000);
    EXPECT_LT(DifferingShare(run.Settled(), refused, kPage), 0.01) << "Install does nothing";
    EXPECT_FALSE(run.Watch.Begun());

    ClickAt(run.Wizard, BrowseButton(refused));
    ASSERT_TRUE(run.ChooseFolder(ExcludeTrailingPathDelimiter(chosen)));
    const TShot accepted = run.Settled("manual_3_no_product");
    EXPECT_GT(CountColour(accepted, kPage, kWarningRed, 40), 20) << "the warning shows";
    EXPECT_GT(DifferingShare(accepted, refused, kForward), 0.05) << "Install looks enabled";
    // The folder that let Install go on gave it the focus from the clicked
    // Browse: Enter installs rather than opening the dialog again.
    PressKey(run.Wizard, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return run.Watch.Begun(); }, kStepTimeout)) << "Install goes on";
    ASSERT_TRUE(run.WaitFinalPage());
    PressKey(run.Wizard, VK_RETURN);
    EXPECT_EQ(run.Process.WaitExit(kStepTimeout), 0);
    const auto files = FilesBelow(chosen);
    for (const char* f : { "plytki/demotiles.fdb", "dodatki/demokitchen/demokitchen.fdb" }) EXPECT_EQ(files.count(f), 1u) << f;
    EXPECT_THAT(FilesBelow(found), ::testing::Not(::testing::Contains(::testing::Key("plytki/demotiles.fdb"))));
    EXPECT_TRUE(FilesBelow(TestProgramFolder() + u"..\\..\\wine-cdrom").empty()) << "nothing on the CD-ROM drive";
    fs::remove_all(fs::path(chosen));
}

// A second copy started while one runs, before and during its installation:
// each shows the notice in the run's language and ends with 3, touching
// neither the first one's work folder nor its progress blocks; the first
// installs whole.
TEST_F(InstallerE2E, OneCopyAtATime)
{
    const WideString target = MakeInstallation(u"one_copy");
    RegisterCadOrnel(target);
    TWizardRun first(Exe(u"DbInstall.exe"), {}, Shots);
    ASSERT_TRUE(first.Started);
    ASSERT_TRUE(first.WaitWizard()) << DescribeProcessWindows(first.Process.Id());
    first.Settled();
    const auto work = FilesBelow(WorkFolder);
    EXPECT_FALSE(work.empty()) << "the first copy's catalogue keeps its copies in the work folder";
    const size_t readings = first.Watch.Readings().size();

    // Refuses, and says so; AShot names the capture of the notice.
    const auto refused = [&](const std::vector<WideString>& AArguments, const WideString& AText, const char* AShot) {
        TInstallerProcess second;
        ASSERT_TRUE(second.Start(Exe(u"DbInstall.exe"), AArguments));
        const HWND box = WaitForWindow(second, u"", kStartTimeout, L"#32770");
        ASSERT_TRUE(box) << DescribeProcessWindows(second.Id());
        EXPECT_EQ(WideToUtf8(DialogStaticText(box)), WideToUtf8(AText));
        EXPECT_FALSE(FindProcessWindow(second.Id(), InstallerText::kTitleMany)) << "no wizard of its own";
        SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Sleep(300);
        SaveShot(CaptureWindow(box), Shots + AsciiToWide(AShot) + u".png");
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_EQ(second.WaitExit(kStepTimeout), 3);
    };
    refused({}, kAlreadyRunning, "second_copy_en");
    refused({ u"/update" }, kAlreadyRunningPolish, "second_copy_pl");
    EXPECT_EQ(FilesBelow(WorkFolder), work) << "the work folder as the first copy left it";
    EXPECT_EQ(first.Watch.Readings().size(), readings) << "the progress blocks untouched";
    EXPECT_TRUE(first.Process.Running());

    // And once more while the first one installs.
    ASSERT_TRUE(ToTargetPage(first).Valid());
    PressKey(first.Wizard, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return first.Watch.Begun(); }, kStepTimeout));
    refused({}, kAlreadyRunning, "second_copy_during");
    ASSERT_TRUE(first.WaitFinalPage());
    PressKey(first.Wizard, VK_RETURN);
    EXPECT_EQ(first.Process.WaitExit(kStepTimeout), 0) << "the first installed whole";
    const auto files = FilesBelow(target);
    for (const char* f : { "plytki/demotiles.fdb", "plytki/demotiles.ini", "dodatki/demokitchen/demokitchen.fdb",
             "dodatki/demokitchen/demokitchen.ini" })
        EXPECT_EQ(files.count(f), 1u) << f;
    EXPECT_FALSE(DirectoryExists(WorkFolder));
}

// A copy that ended in the middle of its installation (killed, as a crash
// ends it) stands in the way of no later one: the next copy starts, clears
// what the dead one left in the work folder and installs whole.
TEST_F(InstallerE2E, ACrashedCopyLeavesNothingInTheWay)
{
    const WideString target = MakeInstallation(u"after_crash");
    RegisterCadOrnel(target);
    {
        TWizardRun crashed(Exe(u"DbInstall_seven.exe"), {}, Shots);
        ASSERT_TRUE(crashed.Started);
        ASSERT_TRUE(crashed.WaitWizard()) << DescribeProcessWindows(crashed.Process.Id());
        ASSERT_TRUE(ToTargetPage(crashed).Valid());
        PressKey(crashed.Wizard, VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return crashed.Watch.Begun(); }, kStepTimeout));
        crashed.Process.Terminate();
    }
    // Whatever the dead copy had in the work folder, and a stray file.
    ForceDirectories(WorkFolder);
    std::ofstream(fs::path(WorkFolder + u"\\leftover.7z"), std::ios::binary) << "not an archive";

    TWizardRun next(Exe(u"DbInstall.exe"), {}, Shots);
    ASSERT_TRUE(next.Started);
    ASSERT_TRUE(next.WaitWizard()) << "not refused: " << DescribeProcessWindows(next.Process.Id());
    EXPECT_FALSE(FileExists(WorkFolder + u"\\leftover.7z")) << "the catalogue cleared the work folder";
    ASSERT_TRUE(ToTargetPage(next).Valid());
    PressKey(next.Wizard, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return next.Watch.Begun(); }, kStepTimeout));
    ASSERT_TRUE(next.WaitFinalPage());
    PressKey(next.Wizard, VK_RETURN);
    EXPECT_EQ(next.Process.WaitExit(kStepTimeout), 0);
    const auto files = FilesBelow(target);
    for (const char* f : { "plytki/demotiles.fdb", "dodatki/demokitchen/demokitchen.fdb" }) EXPECT_EQ(files.count(f), 1u) << f;
    EXPECT_FALSE(DirectoryExists(WorkFolder));
    EXPECT_THAT(TemporaryItemsBelow(target), ::testing::IsEmpty());
}

// No installation found: the target page offers only a folder chosen by
// hand, and Install stays disabled until one on a usable drive is chosen; a
// cancelled folder dialog leaves the page as it was.
TEST_F(InstallerE2E, NothingIsInstalledToNowhere)
{
    const WideString chosen = TestProgramFolder() + u"e2e_nowhere\\";
    fs::remove_all(fs::path(chosen));
    ForceDirectories(chosen);
    TWizardRun run(Exe(u"DbInstall.exe"), {}, Shots);
    ASSERT_TRUE(run.Started);
    ASSERT_TRUE(run.WaitWizard()) << DescribeProcessWindows(run.Process.Id());
    const TShot nothing = ToTargetPage(run, "nowhere_1_nothing_chosen");
    ASSERT_TRUE(nothing.Valid());
    EXPECT_EQ(CountColour(nothing, kPage, kWarningRed, 40), 0) << "no warning before a choice";

    PressKey(run.Wizard, VK_RETURN);
    Sleep(1000);
    EXPECT_LT(DifferingShare(run.Settled(), nothing, kPage), 0.001) << "Install does nothing";
    EXPECT_FALSE(run.Watch.Begun());

    // Browse, then Cancel: the page as it was, Install included.
    ClickAt(run.Wizard, BrowseButton(nothing));
    ASSERT_TRUE(run.ChooseFolder(u""));
    const TShot cancelled = run.Settled("nowhere_2_cancelled");
    // All but the browse button, which the click gave the focus and which
    // keeps its hover look under the mouse.
    const POINT browse = BrowseButton(nothing);
    const RECT browseArea { browse.x - 60, browse.y - 17, browse.x + 60, browse.y + 17 };
    EXPECT_LT(DifferingShare(WithAreaOf(cancelled, nothing, browseArea), nothing, kPage), 0.001) << "the page unchanged";
    EXPECT_EQ(CountColour(cancelled, kPage, kWarningRed, 40), 0) << "no warning: nothing was chosen";
    // Still disabled: a fade of its look that a busy machine held for three
    // captures differs by a few levels only (8 seen), the enabled look by
    // far more.
    EXPECT_LT(DifferingShare(cancelled, nothing, kForward, 24), 0.001) << "Install as it was";

    ClickAt(run.Wizard, BrowseButton(nothing));
    ASSERT_TRUE(run.ChooseFolder(ExcludeTrailingPathDelimiter(chosen)));
    EXPECT_TRUE(WaitUntil([&] { return DifferingShare(run.Capture(), nothing, kForward) > 0.05; }, kStepTimeout))
        << "Install looks enabled";
    run.Settled("nowhere_3_chosen");
    PressKey(run.Wizard, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return run.Watch.Begun(); }, kStepTimeout)) << "Install goes on";
    ASSERT_TRUE(run.WaitFinalPage());
    PressKey(run.Wizard, VK_RETURN);
    EXPECT_EQ(run.Process.WaitExit(kStepTimeout), 0);
    const auto files = FilesBelow(chosen);
    for (const char* f : { "plytki/demotiles.fdb", "dodatki/demokitchen/demokitchen.fdb" }) EXPECT_EQ(files.count(f), 1u) << f;
    fs::remove_all(fs::path(chosen));
}

// Close requests while the exit question is open (the task bar's close,
// "End task") ask nothing more and raise no error: one question, and the
// wizard goes on after No.
TEST_F(InstallerE2E, AFurtherCloseRequestWhileTheQuestionIsOpenDoesNothingMore)
{
    RegisterCadOrnel(MakeInstallation(u"close_twice"));
    TWizardRun run(Exe(u"DbInstall.exe"), {}, Shots);
    ASSERT_TRUE(run.Started);
    ASSERT_TRUE(run.WaitWizard()) << DescribeProcessWindows(run.Process.Id());
    const TShot welcome = run.Settled();
    PostClose(run.Wizard);
    const HWND question = WaitForWindow(run.Process, InstallerText::kQuestion, kStepTimeout);
    ASSERT_TRUE(question);
    PostMessageW(run.Wizard, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostClose(run.Wizard);
    Sleep(1500);
    EXPECT_TRUE(run.Process.Running());
    EXPECT_FALSE(FindProcessWindow(run.Process.Id(), u"", L"#32770")) << DescribeProcessWindows(run.Process.Id());
    EXPECT_EQ(FindProcessWindow(run.Process.Id(), InstallerText::kQuestion), question) << "the one question";
    std::string windows = DescribeProcessWindows(run.Process.Id());
    EXPECT_EQ(windows.find("Cannot"), std::string::npos) << windows;

    ASSERT_TRUE(run.AnswerQuestion(false, "close_twice_question"));
    Sleep(1000);
    EXPECT_FALSE(FindProcessWindow(run.Process.Id(), InstallerText::kQuestion)) << "not asked again";
    EXPECT_FALSE(FindProcessWindow(run.Process.Id(), u"", L"#32770")) << DescribeProcessWindows(run.Process.Id());
    EXPECT_LT(DifferingShare(run.Settled(), welcome, kPage), 0.01) << "still the welcome page";
    PostClose(run.Wizard);
    ASSERT_TRUE(run.AnswerQuestion(true));
    EXPECT_EQ(run.Process.WaitExit(kStepTimeout), 2);
}

// A CAD Ornel installed in a 230-character folder: the target page shows
// its path shortened in the middle so that the caption fits the page and
// ends with the installation's own folder; pictured in English and Polish.
TEST_F(InstallerE2E, ALongInstallationFolderFitsTheTargetPage)
{
    // Folders below the test's own folder up to 230 characters with the
    // trailing delimiter, the last one "CAD Ornel"; the first takes what
    // the others leave.
    const WideString chunk = u"\\Programs_of_the_family";
    const WideString last = u"\\CAD Ornel";
    const size_t want = 229 - Folder.Path().size();
    WideString folders;
    while (folders.size() + chunk.size() + last.size() + 12 < want) folders += chunk;
    const WideString name = WideString(u"Very_long_folder_name_for_the_installer_au")
                                .substr(0, want - folders.size() - last.size())
                          + folders + last;
    const WideString target = MakeInstallation(name.c_str());
    ASSERT_EQ(target.size(), 230u) << WideToUtf8(target);
    RegisterCadOrnel(target);
    for (const bool polish : { false, true }) {
        SCOPED_TRACE(polish ? "Polish" : "English");
        std::vector<WideString> args;
        if (polish) args.push_back(u"/update");
        TWizardRun run(Exe(u"DbInstall.exe"), args, Shots);
        ASSERT_TRUE(run.Started);
        ASSERT_TRUE(WaitWizardIn(run, polish)) << DescribeProcessWindows(run.Process.Id());
        const TShot page = ToTargetPage(run, polish ? "long_path_target_pl" : "long_path_target_en");
        ASSERT_TRUE(page.Valid());
        // The first radio button's row: the first band of ink in the
        // circles' column below the group box's caption.
        const auto rows = InkBands(page, RECT { 24, kPage.top + 35, 38, kPage.bottom }, 0xA0);
        ASSERT_FALSE(rows.empty());
        // The caption ends before the group box's frame, with room to
        // spare (a cut text runs into its edge), and keeps more than the
        // last folder where more fits.
        const int end = InkEnd(page, rows.front(), 40, kWidth - 24);
        EXPECT_GT(end, kWidth / 2) << "the caption uses the row";
        EXPECT_LT(end, kWidth - 30) << "the caption fits";
        PostClose(run.Wizard);
        const HWND question = WaitForWindow(run.Process, polish ? u"Pytanie" : InstallerText::kQuestion, kStepTimeout);
        ASSERT_TRUE(question) << DescribeProcessWindows(run.Process.Id());
        ClickAt(question, Middle(kYes));
        EXPECT_EQ(run.Process.WaitExit(kStepTimeout), 2);
    }
}

// Reinstalling by keyboard alone: the two databases already in the target
// bring the confirmation page, whose Install (Enter) runs the installation;
// the window then shows the final page by itself (nothing repaints it from
// outside, no other window passes over it), and Enter there ends with 0.
// Also with Enter pressed twice on the target page, as a hasty hand does:
// the second press comes before the confirmation page is drawn, and must
// neither install past it nor bring it back over the final one.
TEST_F(InstallerE2E, TheKeyboardGoesFromTheConfirmationToTheFinalPage)
{
    for (const bool twice : { false, true }) {
        SCOPED_TRACE(twice ? "Enter twice on the target page" : "Enter once on each page");
        ClearFamilyKeys();
        const WideString target = MakeInstallation(twice ? u"keyboard_twice" : u"keyboard_once");
        RegisterCadOrnel(target);
        for (const char* ini : { "Plytki\\DemoTiles.ini", "dodatki\\DemoKitchen\\DemoKitchen.ini" }) {
            const WideString path = target + AsciiToWide(ini);
            ForceDirectories(ExtractFilePath(path));
            std::ofstream(fs::path(path), std::ios::binary) << "[info]\r\nBAZA=Installed before\r\nMDATE=2020-05-12\r\n";
        }
        const std::string shot = twice ? "keyboard_twice_" : "keyboard_once_";
        TWizardRun run(Exe(u"DbInstall.exe"), {}, Shots);
        ASSERT_TRUE(run.Started);
        ASSERT_TRUE(run.WaitWizard()) << DescribeProcessWindows(run.Process.Id());
        // Raised above other programs' windows once, before the first key.
        run.Capture();
        ASSERT_TRUE(WaitUntil([&] { return !LooksEmpty(CaptureWindow(run.Wizard), kForward); }, kStartTimeout));
        // The page differs from ABefore, as the screen shows it.
        const auto pageChanges = [&](const TShot& ABefore) {
            return WaitUntil([&] { return DifferingShare(CaptureWindow(run.Wizard), ABefore, kPage) > 0.05; },
                             kStepTimeout);
        };
        const TShot welcome = run.Steady(false);
        PressKey(run.Wizard, VK_RETURN);
        ASSERT_TRUE(pageChanges(welcome)) << "the target page follows";
        const TShot targetPage = run.Steady(false);
        PressKey(run.Wizard, VK_RETURN);
        if (twice) PressKey(run.Wizard, VK_RETURN);
        ASSERT_TRUE(pageChanges(targetPage)) << "the confirmation page follows";
        const TShot confirm = run.Steady(false);
        run.Save(confirm, (shot + "1_confirm").c_str());
        // Twice or once, the installation waits for a confirmation page
        // that was drawn: the second press came before it was.
        EXPECT_FALSE(run.Watch.Begun()) << "the installation waits for the confirmation";
        EXPECT_FALSE(TWizardRun::IsInstallPage(confirm) || TWizardRun::IsFinalPage(confirm))
            << "installed past a confirmation page never seen";
        EXPECT_EQ(ConfirmationRows(confirm), 6u) << "the two databases in the target listed";
        EXPECT_FALSE(LooksEmpty(confirm, kForward)) << "Install shows";
        EXPECT_FALSE(LooksEmpty(confirm, kExit)) << "Cancel shows";
        PressKey(run.Wizard, VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return run.Watch.Begun(); }, kStepTimeout)) << "the installation starts";
        // The installation is over once the work folder is gone; the final
        // page is then due at once, and a window still showing the
        // confirmation page long after has put it back.
        ASSERT_TRUE(WaitUntil([&] { return !DirectoryExists(WorkFolder); }, 120000)) << "the installation ends";
        TShot shown;
        const bool reached = WaitUntil([&] {
            shown = CaptureWindow(run.Wizard);
            return TWizardRun::IsFinalPage(shown) && DifferingShare(shown, confirm, kPage) > 0.05;
        },
            10000);
        run.Save(shown, (shot + "2_after_install").c_str());
        EXPECT_TRUE(reached) << (DifferingShare(shown, confirm, kPage) < 0.01 ? "the confirmation page still shows"
                                                                              : "no final page");
        PressKey(run.Wizard, VK_RETURN);
        EXPECT_EQ(run.Process.WaitExit(kStepTimeout), 0) << "Enter on the final page ends the run";
        const auto files = FilesBelow(target);
        for (const char* f : { "plytki/demotiles.fdb", "dodatki/demokitchen/demokitchen.fdb" })
            EXPECT_EQ(files.count(f), 1u) << f;
    }
}

// Only a running installer keeps others out. While one runs, two copies
// started together are both refused; their notices stay open while the
// first ends, by its exit question or killed, and the next start gets the
// wizard all the same.
TEST_F(InstallerE2E, OnlyARunningInstallerKeepsOthersOut)
{
    RegisterCadOrnel(MakeInstallation(u"claim"));
    for (const bool killed : { false, true }) {
        SCOPED_TRACE(killed ? "the first killed" : "the first cancelled");
        TWizardRun first(Exe(u"DbInstall.exe"), {}, Shots);
        ASSERT_TRUE(first.Started);
        ASSERT_TRUE(first.WaitWizard()) << DescribeProcessWindows(first.Process.Id());

        TInstallerProcess refused[2];
        for (TInstallerProcess& copy : refused) ASSERT_TRUE(copy.Start(Exe(u"DbInstall.exe"), {}));
        HWND notices[2] = {};
        for (int i = 0; i < 2; ++i) {
            notices[i] = WaitForWindow(refused[i], u"", kStartTimeout, L"#32770");
            ASSERT_TRUE(notices[i]) << DescribeProcessWindows(refused[i].Id());
            EXPECT_EQ(WideToUtf8(DialogStaticText(notices[i])), WideToUtf8(kAlreadyRunning));
        }

        if (killed) {
            first.Process.Terminate();
        } else {
            PostClose(first.Wizard);
            ASSERT_TRUE(first.AnswerQuestion(true));
            EXPECT_EQ(first.Process.WaitExit(kStepTimeout), 2);
        }
        for (const TInstallerProcess& copy : refused) EXPECT_TRUE(copy.Running()) << "the notices are still open";

        TWizardRun next(Exe(u"DbInstall.exe"), {}, Shots);
        ASSERT_TRUE(next.Started);
        EXPECT_TRUE(next.WaitWizard()) << "not refused: " << DescribeProcessWindows(next.Process.Id());
        EXPECT_FALSE(FindProcessWindow(next.Process.Id(), u"", L"#32770")) << DescribeProcessWindows(next.Process.Id());
        if (next.Wizard) {
            PostClose(next.Wizard);
            ASSERT_TRUE(next.AnswerQuestion(true));
        }
        EXPECT_EQ(next.Process.WaitExit(kStepTimeout), 2);
        for (int i = 0; i < 2; ++i) {
            PostMessageW(notices[i], WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            EXPECT_EQ(refused[i].WaitExit(kStepTimeout), 3);
        }
    }
}

// A start-up that fails once the catalogue has filled the work folder (a
// test build of the demo installer throws once its forms are made, as a
// start-up without a display fails) shows the error and ends with 3, and
// leaves no work folder behind, nor the stray one an earlier run left.
TEST_F(InstallerE2E, AFailedStartUpLeavesNoWorkFolder)
{
    ForceDirectories(WorkFolder);
    std::ofstream(fs::path(WorkFolder + u"\\leftover.7z"), std::ios::binary) << "not an archive";
    TInstallerProcess run;
    ASSERT_TRUE(run.Start(Exe(u"DbInstall_startfault.exe"), {}));
    const HWND box = WaitForWindow(run, u"", kStartTimeout, L"#32770");
    ASSERT_TRUE(box) << DescribeProcessWindows(run.Id());
    EXPECT_NE(WideToUtf8(DialogStaticText(box)).find("start-up fault"), std::string::npos);
    EXPECT_FALSE(DirectoryExists(WorkFolder)) << "gone while the error shows";
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(run.WaitExit(kStepTimeout), 3);
    EXPECT_FALSE(DirectoryExists(WorkFolder)) << "the work folder is gone";
}

// Install clicked on the target page and, right behind it, another choice
// of the page clicked (a hasty double action): the click comes while the
// look for the databases in the target lets messages through, and changes
// nothing there. The confirmation page lists A's databases, its Install
// writes into A alone; the choice of a folder by hand opens no dialog.
TEST_F(InstallerE2E, AClickRightBehindInstallChangesNothingConfirmed)
{
    struct Case {
        const char* name;
        size_t radio; // of the page's three radio buttons
    };
    for (const Case& c : { Case { "another detected program", 1 }, Case { "a folder chosen by hand", 2 } }) {
        SCOPED_TRACE(c.name);
        ClearFamilyKeys();
        const TTwoInstallations two = MakeTwoInstallations(c.radio == 1 ? "behind_tree" : "behind_manual", true);
        TWizardRun run(Exe(u"DbInstall.exe"), {}, Shots);
        ASSERT_TRUE(run.Started);
        ASSERT_TRUE(run.WaitWizard()) << DescribeProcessWindows(run.Process.Id());
        const TShot page = ToTargetPage(run, "behind_1_target");
        ASSERT_TRUE(page.Valid());
        const std::vector<int> rows = RadioRows(page);
        ASSERT_EQ(rows.size(), 3u) << "A first, B in the tree, a folder by hand";
        ClickAt(run.Wizard, Middle(kForward));
        ClickAt(run.Wizard, POINT { 60, rows[c.radio] });
        ASSERT_TRUE(run.WaitPageChange(page));
        const TShot confirm = run.Settled(c.radio == 1 ? "behind_2_confirm_tree" : "behind_2_confirm_manual");
        EXPECT_FALSE(FindProcessWindow(run.Process.Id(), u"", L"#32770")) << "a folder dialog opened";
        ExpectAListed(run, confirm);
        FinishIntoA(run, two);
    }
}

// With B chosen by hand, Browse, A chosen and Install clicked at once: the
// click comes while A's folder, slow to list, is checked. It waits for the
// verdict and then goes on for A: the confirmation page lists A's
// databases, and its Install writes there alone.
TEST_F(InstallerE2E, InstallRightBehindTheFolderDialogGoesOnForTheNewFolder)
{
    TSlowFolder slow(Folder.Path() + u"dialog_A");
    ASSERT_TRUE(slow.Lent) << TSlowFolder::kMissing;
    const TTwoInstallations two = MakeTwoInstallations("dialog", true, false);
    TWizardRun run(Exe(u"DbInstall_witness.exe"), {}, Shots);
    ASSERT_TRUE(run.Started);
    ASSERT_TRUE(run.WaitWizard()) << DescribeProcessWindows(run.Process.Id());
    const TShot page = ToTargetPage(run);
    ASSERT_TRUE(page.Valid());
    // The third choice with the placeholder still there opens the dialog.
    ClickAt(run.Wizard, ManualRadio(page));
    ASSERT_TRUE(run.ChooseFolder(ExcludeTrailingPathDelimiter(two.B)));
    ASSERT_TRUE(WaitUntil([&] { return DifferingShare(run.Capture(), page, kPage) > 0.01 && Working(run) == 0; },
                          kStepTimeout));
    const TShot chosenB = run.Settled("dialog_1_b_chosen");
    ClickAt(run.Wizard, BrowseButton(chosenB));
    ASSERT_TRUE(run.ChooseFolder(ExcludeTrailingPathDelimiter(two.A)));
    ClickAt(run.Wizard, Middle(kForward));
    ASSERT_TRUE(WaitUntil([&] { return WitnessOf(run.Wizard, L"DbInstallInFolderDialog") == 0; }, kStepTimeout));
    const double returned = Now();
    // The page is drawn again during the check (where the dialog lay), so
    // the wait is for the confirmation page itself.
    ASSERT_TRUE(WaitUntil([&] { return ConfirmationRows(run.Capture()) == 6; }, 60000)) << "the confirmation page";
    std::printf("[ figures  ] the check of the slow folder and the confirmation page after the dialog returned: %.0f ms\n",
                Now() - returned);
    EXPECT_GE(HeldInWork(run), 1) << "the click came while A was checked";
    ExpectAListed(run, run.Settled("dialog_2_confirm"));
    FinishIntoA(run, two);
}

// Two Enters while the welcome page seems to wait: the search for the
// installations that follows the first paint looks into A's folder, slow to
// list. The first Enter goes on once the search has ended, to a target page
// filled with both installations; the second came before that page was
// drawn and confirms nothing. Install there then writes into A, the first
// offered, which holds none of the databases.
TEST_F(InstallerE2E, TwoEntersDuringASlowSearchReachTheFilledTargetPage)
{
    TSlowFolder slow(Folder.Path() + u"search_A");
    ASSERT_TRUE(slow.Lent) << TSlowFolder::kMissing;
    const TTwoInstallations two = MakeTwoInstallations("search", false);
    TWizardRun run(Exe(u"DbInstall_witness.exe"), {}, Shots);
    ASSERT_TRUE(run.Started);
    ASSERT_TRUE(run.WaitWizard()) << DescribeProcessWindows(run.Process.Id());
    const TShot welcome = WelcomeWhileSearching(run);
    ASSERT_TRUE(welcome.Valid()) << "the search began behind the welcome page";
    const double searching = Now();
    PressKey(run.Wizard, VK_RETURN);
    PressKey(run.Wizard, VK_RETURN);
    ASSERT_TRUE(run.WaitPageChange(welcome, 60000));
    std::printf("[ figures  ] the search from its start seen to the target page: %.0f ms\n", Now() - searching);
    EXPECT_GE(HeldInWork(run), 1) << "an Enter came while the search ran";
    const TShot page = run.Settled("search_1_target");
    EXPECT_FALSE(run.Watch.Begun()) << "installed from a target page never drawn";
    EXPECT_EQ(RadioRows(page).size(), 3u) << "A first, B in the tree, a folder by hand";
    FinishIntoA(run, two);
}

// A press that comes while the wizard is disabled by a window of its own is
// dropped, never kept for later: the user could not have made it there.
// A click on Install while the folder dialog is open, then a folder without
// the databases chosen: the target page shows it and waits (kept, the click
// would install straight into it).
TEST_F(InstallerE2E, AClickWhileTheFolderDialogIsOpenIsDropped)
{
    const TTwoInstallations two = MakeTwoInstallations("refused_dialog", false);
    TWizardRun run(Exe(u"DbInstall_witness.exe"), {}, Shots);
    ASSERT_TRUE(run.Started);
    ASSERT_TRUE(run.WaitWizard()) << DescribeProcessWindows(run.Process.Id());
    const TShot page = ToTargetPage(run);
    ASSERT_TRUE(page.Valid());
    ClickAt(run.Wizard, ManualRadio(page));
    ASSERT_TRUE(WaitForWindow(run.Process, u"", kStepTimeout, L"#32770")) << "the folder dialog";
    const std::intptr_t handled = InputHandled(run);
    ClickAt(run.Wizard, Middle(kForward));
    ASSERT_TRUE(WaitUntil([&] { return InputHandled(run) >= handled + 2; }, kStepTimeout))
        << "the click came while the dialog was open";
    EXPECT_GE(Refused(run), 1);
    ASSERT_TRUE(run.ChooseFolder(ExcludeTrailingPathDelimiter(two.A)));
    ASSERT_TRUE(WaitUntil([&] { return DifferingShare(run.Capture(), page, kPage) > 0.01; }, kStepTimeout));
    ASSERT_TRUE(WaitUntil([&] { return Working(run) == 0; }, kStepTimeout));
    const TShot shown = run.Settled("refused_dialog_folder_shown");
    EXPECT_EQ(RadioRows(shown).size(), 3u) << "the target page";
    EXPECT_FALSE(run.Watch.Begun()) << "installed into a folder no page showed";
    LeaveWithNothingInstalled(run, two);
}

// The exit question opened during the search behind the welcome page (A's
// folder is slow to list), a click on Next while it is open, No: the
// search ends, and the welcome page stays (kept, the click would go on to
// the target page).
TEST_F(InstallerE2E, ANextClickWhileTheExitQuestionIsOpenIsDropped)
{
    TSlowFolder slow(Folder.Path() + u"refused_question_A");
    ASSERT_TRUE(slow.Lent) << TSlowFolder::kMissing;
    const TTwoInstallations two = MakeTwoInstallations("refused_question", false);
    TWizardRun run(Exe(u"DbInstall_witness.exe"), {}, Shots);
    ASSERT_TRUE(run.Started);
    ASSERT_TRUE(run.WaitWizard()) << DescribeProcessWindows(run.Process.Id());
    const TShot welcome = WelcomeWhileSearching(run);
    ASSERT_TRUE(welcome.Valid()) << "the search began behind the welcome page";
    ClickAt(run.Wizard, Middle(kExit));
    ASSERT_TRUE(WaitForWindow(run.Process, InstallerText::kQuestion, kStepTimeout)) << "the exit question";
    EXPECT_GE(WayOutInWork(run), 1) << "asked during the search";
    const std::intptr_t handled = InputHandled(run);
    ClickAt(run.Wizard, Middle(kForward));
    ASSERT_TRUE(WaitUntil([&] { return InputHandled(run) >= handled + 2; }, kStepTimeout))
        << "the click came while the question was open";
    EXPECT_GE(Refused(run), 1);
    ASSERT_TRUE(run.AnswerQuestion(false));
    ASSERT_TRUE(WaitUntil([&] { return Working(run) == 0; }, 60000)) << "the search ended";
    const TShot after = run.Settled("refused_question_welcome");
    EXPECT_LT(DifferingShare(after, welcome, kPage), 0.01) << "the welcome page stays";
    LeaveWithNothingInstalled(run, two);
}

// The mouse pressed on the forward button, Enter, the next page drawn, the
// mouse released at the same point: the release completes nothing on the
// new page, whose forward button is the same object. From the welcome page
// to the target page of A without the databases (Install would go straight
// into it), and from the target page to the confirmation page of A holding
// them (Install would overwrite them); posted, and through the system's
// input queue.
TEST_F(InstallerE2E, APressBegunOnOnePageNeverClicksOnTheNext)
{
    struct Case {
        const char* name;
        bool onTarget; // pressed on the target page, else on the welcome page
        bool queue;    // through the input queue, else posted
    };
    for (const Case& c : { Case { "release_welcome_posted", false, false }, Case { "release_target_posted", true, false },
                           Case { "release_welcome_queue", false, true }, Case { "release_target_queue", true, true } }) {
        SCOPED_TRACE(c.name);
        ClearFamilyKeys();
        const TTwoInstallations two = MakeTwoInstallations(c.name, c.onTarget);
        TWizardRun run(Exe(u"DbInstall_witness.exe"), {}, Shots);
        ASSERT_TRUE(run.Started);
        ASSERT_TRUE(run.WaitWizard()) << DescribeProcessWindows(run.Process.Id());
        const TShot before = c.onTarget ? ToTargetPage(run) : run.Settled();
        ASSERT_TRUE(before.Valid());
        const auto button = [&](bool ADown) {
            if (c.queue) SendButton(run.Wizard, Middle(kForward), ADown);
            else PostButton(run.Wizard, Middle(kForward), ADown);
        };
        button(true);
        if (c.queue) SendKey(run.Wizard, VK_RETURN);
        else PressKey(run.Wizard, VK_RETURN);
        ASSERT_TRUE(run.WaitPageChange(before));
        const TShot next = run.Settled();
        const std::intptr_t handled = InputHandled(run);
        button(false);
        ASSERT_TRUE(WaitUntil([&] { return InputHandled(run) > handled; }, kStepTimeout)) << "the release came";
        const TShot after = run.Settled((std::string(c.name) + "_after").c_str());
        EXPECT_LT(DifferingShare(after, next, kPage), 0.01) << "the page stays";
        EXPECT_FALSE(run.Watch.Begun()) << "installed by a press made on another page";
        LeaveWithNothingInstalled(run, two);
    }
}

// Cancel clicked right after the folder dialog's OK on a folder of no
// product line that takes seconds to check (every line is tried, each
// with a look through the folder): the exit question comes while the
// check runs, soon after the dialog has returned, and Yes ends with code 2,
// nothing written. The check is first timed on its own, with the same
// folder chosen. Wine's folder dialog itself returns only about two seconds
// after it disappears, with any folder: the wizard can answer nothing
// before, and the question is timed from there.
TEST_F(InstallerE2E, CancelAnswersWhileAChosenFolderIsChecked)
{
    TSlowFolder slow(Folder.Path() + u"cancel_C");
    ASSERT_TRUE(slow.Lent) << TSlowFolder::kMissing;
    const WideString chosen = Folder.Path() + u"cancel_C";
    const TTwoInstallations two = MakeTwoInstallations("cancel", false);
    TWizardRun run(Exe(u"DbInstall_witness.exe"), {}, Shots);
    ASSERT_TRUE(run.Started);
    ASSERT_TRUE(run.WaitWizard()) << DescribeProcessWindows(run.Process.Id());
    const TShot page = ToTargetPage(run);
    ASSERT_TRUE(page.Valid());
    const auto inDialog = [&] { return WitnessOf(run.Wizard, L"DbInstallInFolderDialog"); };
    ClickAt(run.Wizard, ManualRadio(page));
    ASSERT_TRUE(run.ChooseFolder(chosen));
    ASSERT_TRUE(WaitUntil([&] { return inDialog() == 0; }, kStepTimeout));
    const double returned = Now();
    ASSERT_TRUE(WaitUntil([&] { return Working(run) == 0; }, 60000));
    const double check = Now() - returned;
    const TShot shown = run.Settled("cancel_1_chosen");

    ClickAt(run.Wizard, BrowseButton(shown));
    ASSERT_TRUE(run.ChooseFolder(chosen));
    const double ok = Now();
    ClickAt(run.Wizard, Middle(kExit));
    ASSERT_TRUE(WaitUntil([&] { return inDialog() == 0; }, kStepTimeout));
    const double returnedAgain = Now();
    ASSERT_TRUE(WaitForWindow(run.Process, InstallerText::kQuestion, 60000)) << "the exit question";
    const double question = Now() - returnedAgain;
    EXPECT_EQ(Working(run), 1) << "the question came while the check ran";
    EXPECT_GE(WayOutInWork(run), 1);
    std::printf("[ figures  ] the check of the slow folder: %.0f ms; the exit question after the dialog returned: %.0f ms"
                " (after its OK: %.0f ms)\n",
                check, question, Now() - ok);
    // Held up by a look into the folder, the question came a fifth of the
    // check after the dialog returned; let through, within a fiftieth.
    EXPECT_LT(question, check / 10) << "the question waited for a look into the folder";
    EXPECT_LT(question, 1000.0 * WaitScale()) << "the question took a second or more";
    ASSERT_TRUE(run.AnswerQuestion(true, "cancel_2_question"));
    EXPECT_EQ(run.Process.WaitExit(kStepTimeout), 2);
    EXPECT_FALSE(DirectoryExists(WorkFolder));
    EXPECT_FALSE(DirectoryExists(chosen + u"\\Plytki")) << "written into the folder being checked";
    ExpectNothingInstalled(two);
}

// Enter twice in one go (a double press, keys typed ahead): the second
// press comes before the page the first one brought is drawn, and confirms
// nothing. On the welcome page of a target without the databases the target
// page then waits; on the target page of one holding them, the
// confirmation page waits.
TEST_F(InstallerE2E, EnterTwiceInOneGoConfirmsNoPageUnseen)
{
    struct Case {
        const char* name;
        bool onTarget; // pressed on the target page, else on the welcome page
    };
    for (const Case& c : { Case { "on the welcome page", false }, Case { "on the target page", true } }) {
        SCOPED_TRACE(c.name);
        ClearFamilyKeys();
        const TTwoInstallations two = MakeTwoInstallations(c.onTarget ? "twice_target" : "twice_welcome", c.onTarget);
        TWizardRun run(Exe(u"DbInstall.exe"), {}, Shots);
        ASSERT_TRUE(run.Started);
        ASSERT_TRUE(run.WaitWizard()) << DescribeProcessWindows(run.Process.Id());
        const TShot before = c.onTarget ? ToTargetPage(run) : run.Settled();
        ASSERT_TRUE(before.Valid());
        PressKey(run.Wizard, VK_RETURN);
        PressKey(run.Wizard, VK_RETURN);
        ASSERT_TRUE(run.WaitPageChange(before));
        const TShot after = run.Settled(c.onTarget ? "twice_target_confirm" : "twice_welcome_target");
        EXPECT_FALSE(run.Watch.Begun()) << "installed past a page never drawn";
        if (c.onTarget) ExpectAListed(run, after);
        else EXPECT_EQ(RadioRows(after).size(), 3u) << "the target page";
        FinishIntoA(run, two);
    }
}

// An observer that holds both progress blocks between two runs: the first
// run's last report stays in them, and the second run's start-up adds
// nothing to it. Up to the second run's welcome page every reading is that
// last report (or fresh blocks, had they gone).
TEST_F(InstallerE2E, AnObserverBetweenTwoRunsReadsOnlyWhatARunReported)
{
    RegisterCadOrnel(MakeInstallation(u"observer"));
    TProgressBlocks observer;
    TProgressReading last;
    {
        TWizardRun first(Exe(u"DbInstall.exe"), {}, Shots);
        ASSERT_TRUE(first.Started);
        ASSERT_TRUE(first.WaitWizard()) << DescribeProcessWindows(first.Process.Id());
        const TShot page = ToTargetPage(first);
        ASSERT_TRUE(page.Valid());
        PressKey(first.Wizard, VK_RETURN);
        ASSERT_TRUE(first.WaitFinalPage());
        ASSERT_TRUE(observer.Open());
        PressKey(first.Wizard, VK_RETURN);
        EXPECT_EQ(first.Process.WaitExit(kStepTimeout), 0);
        last = observer.Read();
    }
    ASSERT_FALSE(last.Total.empty()) << "the first run reported";

    TWizardRun second(Exe(u"DbInstall.exe"), {}, Shots);
    ASSERT_TRUE(second.Started);
    ASSERT_TRUE(second.WaitWizard()) << DescribeProcessWindows(second.Process.Id());
    second.Settled("observer_second_welcome");
    const TProgressReading fresh {};
    const TProgressReading now = observer.Read();
    EXPECT_TRUE(now == last || now == fresh) << now.Text() << "after\n" << last.Text();
    for (const TProgressReading& r : second.Watch.Readings())
        EXPECT_TRUE(r == last || r == fresh) << r.Text() << "after\n" << last.Text();
    PostClose(second.Wizard);
    ASSERT_TRUE(second.AnswerQuestion(true));
    EXPECT_EQ(second.Process.WaitExit(kStepTimeout), 2);
}
