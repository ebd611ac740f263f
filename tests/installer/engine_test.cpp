// The installation engine driven as the wizard drives it: the demo payload
// into a demo CAD Ornel installation, the same with faults injected, the
// exits, and the progress arithmetic.
//
// [SECTION] Runs of the engine
// [SECTION] The targets offered

#include "dwx/Klasadwx.h"
#include "framework/paths.h"
#include "framework/win.h"
#include "installer/Dodbinstallishthings.h"
#include "tests/installer/file_services_fixture.h"
#include "tests/installer/progress_observer_client.h"

#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// How the tests see the process end: the engine's way out throws this.
struct TProcessEnded {
    int Code;
};

class TFakeMessageBox : public IMessageBox {
public:
    void ShowQuestion(WideStringView AMessage, WideStringView ACaption, bool AYesFocused) override
    {
        Shown.push_back(u"? " + WideString(ACaption) + u": " + WideString(AMessage));
        YesFocused = AYesFocused;
        FAnswer = AnswerYes ? 1 : 0;
    }
    void ShowWarning(WideStringView AMessage, WideStringView ACaption) override
    {
        Shown.push_back(u"! " + WideString(ACaption) + u": " + WideString(AMessage));
    }
    std::uint8_t Answer() const override { return FAnswer; }

    bool AnswerYes = false;
    bool YesFocused = true;
    std::vector<WideString> Shown;

private:
    std::uint8_t FAnswer = 0;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests that run the engine more than once start each run afresh.
        Base = Folder.Path() + u"run" + IntToStr(++Runs) + u"\\";
        Target = Base + u"Cad\\";
        ForceDirectories(Target);
        for (const char16_t* f : {u"CadOrnel.exe", u"Dastro.dll", u"vostra.dll"})
            fs::copy_file(fs::path(TestProgramFolder() + u"demo_cad\\" + f), fs::path(Target + f));
        EndProcessHandler = [](int ACode) { throw TProcessEnded{ACode}; };
        PlatformNoticeHandler = [this](WideStringView AMessage, WideStringView ACaption) {
            Notices.push_back(WideString(ACaption) + u": " + WideString(AMessage));
        };
        Notices.clear();
        CreateProgressBlocks();
    }
    void TearDown() override
    {
        Engine.reset();
        Payload.reset();
        FormMessage = nullptr;
        EndProcessHandler = nullptr;
        PlatformNoticeHandler = nullptr;
        GeneralMod = nullptr;
        Config.reset();
        CloseProgressBlocks();
    }

    // The configuration module with a command line naming the demo
    // installation, then the engine on a payload library.
    // Parameters {"/nothing"} give a command line without a target.
    void Start(WideStringView APayload, std::vector<WideString> AParameters = {})
    {
        if (AParameters.empty()) AParameters = {u"/path:" + Target, u"/product:CO"};
        TGeneralModEnvironment env;
        env.ExeFolder = Base;
        env.Parameters = std::move(AParameters);
        env.ProcessMessages = [this] {
            ++Pumps;
            if (OnPump) OnPump();
        };
        Config = std::make_unique<TGeneralMod>(std::move(env));
        GeneralMod = Config.get();
        Payload = std::make_unique<TPayloadModule>(APayload);
        TEngineEnvironment engineEnv;
        engineEnv.ResourceModule = Payload->Handle();
        engineEnv.ArchiverFolder = Base + u"system32\\";
        engineEnv.RuntimeLibraryFolder = Base + u"syswow64\\";
        engineEnv.TempFolder = Base + u"temp\\";
        ForceDirectories(engineEnv.ArchiverFolder);
        ForceDirectories(engineEnv.RuntimeLibraryFolder);
        ForceDirectories(engineEnv.TempFolder);
        Engine = std::make_unique<TDoDbInstallThings>(engineEnv);
    }

    // What the wizard's window does when it starts.
    void WizardStartChecks()
    {
        if (Engine->GetDatabaseCount() < 1 || !Engine->PrepareArchiverLibraries())
            Engine->FatalNoticeAndExit(TextById(GeneralMod, 224));
    }

    WideString WorkFolder() const { return Base + u"temp\\cad_db_extraction_temp"; }

    std::vector<std::string> Log() const
    {
        std::vector<std::string> lines;
        for (const auto& line : Config->InstallationLog) lines.push_back(WideToUtf8(line));
        return lines;
    }

    TTempFolder Folder;
    int Runs = 0;
    WideString Base;
    WideString Target;
    std::unique_ptr<TGeneralMod> Config;
    std::unique_ptr<TPayloadModule> Payload;
    std::unique_ptr<TDoDbInstallThings> Engine;
    std::function<void()> OnPump;
    int Pumps = 0;
    std::vector<WideString> Notices;
    TRecordingBar Main, Sub;
    TRecordingText Status;
};

// The machine a PE file is built for (IMAGE_FILE_MACHINE_...), 0 when it is
// no PE file.
int PeMachine(const WideString& APath)
{
    std::ifstream in(fs::path(APath), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 0x40 || bytes.compare(0, 2, "MZ") != 0) return 0;
    std::uint32_t pe = 0;
    std::memcpy(&pe, bytes.data() + 0x3C, 4);
    if (pe > bytes.size() - 6 || bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0) return 0;
    std::uint16_t machine = 0;
    std::memcpy(&machine, bytes.data() + pe + 4, 2);
    return machine;
}

int DwxVersion(const WideString& APath)
{
    KlasaDwx dwx;
    return dwx.ProbeDwxHeader(APath);
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Runs of the engine

TEST(EngineArithmetic, PhaseTotalsUseTheExtendedReciprocals)
{
    struct Case { std::int64_t sum, copy, install, start; };
    const Case cases[] = {
        {100, 249, 166, 66}, {2, 4, 3, 1}, {6, 14, 10, 4}, {0, 0, 0, 0}, {1641, 4102, 2735, 1094},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sum);
        EXPECT_EQ(TDoDbInstallThings::CopyPhaseTotal(c.sum), c.copy);
        EXPECT_EQ(TDoDbInstallThings::InstallPhaseTotal(c.sum), c.install);
        EXPECT_EQ(TDoDbInstallThings::InstallPhaseStart(c.install), c.start);
    }
    EXPECT_EQ(TDoDbInstallThings::InstallPhaseTotal(INT64_MAX), INT64_MAX) << "capped, not overflowed";
    EXPECT_EQ(FillTextPlace(u"Copying the archive of: %s database", u"Demo %s 100%"),
              u"Copying the archive of: Demo %s 100% database")
        << "the value is put in place, never read as a format";
}

TEST_F(EngineTest, InstallsTheDemoPayloadEndToEnd)
{
    Start(u"demo_payload.dll");
    ASSERT_NO_THROW(WizardStartChecks());
    EXPECT_EQ(Engine->GetDatabaseCount(), 2);
    EXPECT_TRUE(FileExists(Base + u"system32\\7z.dll"));
    EXPECT_FALSE(FileExists(Base + u"system32\\cc3290mt.dll"));
    EXPECT_EQ(PeMachine(Base + u"system32\\7z.dll"), IMAGE_FILE_MACHINE_AMD64);
    // The demo's stand-in for the family's run-time library is a 32-bit DLL,
    // as the real one is, in the 32-bit system folder.
    EXPECT_EQ(PeMachine(Base + u"syswow64\\cc3290mt.dll"), IMAGE_FILE_MACHINE_I386);
    ASSERT_FALSE(Engine->GetOfferedTargets().empty());
    EXPECT_EQ(Engine->GetOfferedTargets()[0].Path, Target) << "the command-line target comes first";
    WideString version;
    ASSERT_TRUE(Engine->GetProgramVersionText(Target, EProductLine::plCadOrnel, version));
    EXPECT_EQ(version, u"2.3");
    EXPECT_TRUE(Engine->GetDatabasesInTarget(Target).empty());

    ASSERT_TRUE(Engine->ExtractDatabaseArchives(&Main, &Sub, &Status));
    EXPECT_EQ(Main.Value(), static_cast<float>(Engine->SumArchiveSizes())) << "the copies end at 40 %";
    // Another process reads the copies' phase at its total: the wizard goes
    // on to the installation at once, too soon for a watcher to be sure to
    // see this between the two phases, so it is read here.
    EXPECT_THAT(RunObserver(""),
                ::testing::EndsWith("\ntotal=" + std::to_string(TDoDbInstallThings::CopyPhaseTotal(Engine->SumArchiveSizes()))
                                    + "\ndone=" + std::to_string(Engine->SumArchiveSizes()) + "\n"));
    EXPECT_TRUE(FileExists(WorkFolder() + u"\\DemoTiles.7z"));
    EXPECT_TRUE(FileExists(WorkFolder() + u"\\DemoKitchen.7z"));

    ASSERT_TRUE(Engine->InstallDatabases(Target, &Main, &Sub, &Status)) << ::testing::PrintToString(Log());
    Engine->DowngradeDwxFiles(Target);
    EXPECT_FALSE(Engine->Failed());

    const std::int64_t total = TDoDbInstallThings::InstallPhaseTotal(Engine->SumTargetSizes());
    EXPECT_EQ(Main.Value(), static_cast<float>(total));
    EXPECT_EQ(RunObserver(""), "percent=100\nmessage=" + WideToUtf8(Status.Text()) + "\ntotal=" + std::to_string(total)
                                   + "\ndone=" + std::to_string(total) + "\n");
    EXPECT_FALSE(DirectoryExists(WorkFolder())) << "the work folder is gone";

    // Every file in the folder of its kind; every drawing now version 203.
    for (const char16_t* f : {u"Plytki\\DemoTiles.fdb", u"Plytki\\DemoTiles.ini",
                              u"dodatki\\DemoKitchen\\DemoKitchen.fdb", u"dodatki\\DemoKitchen\\DemoKitchen.ini"})
        EXPECT_TRUE(FileExists(Target + f)) << WideToUtf8(f);
    int drawings = 0;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(Target))) {
        if (e.path().extension() != ".dwx") continue;
        EXPECT_EQ(DwxVersion(e.path().u16string()), 203) << e.path().u8string();
        ++drawings;
    }
    EXPECT_EQ(drawings, 6);
    EXPECT_EQ(Engine->DwxFilesConverted, 6);
    EXPECT_EQ(Engine->GetDatabasesInTarget(Target).size(), 2u) << "the target now holds both";

    EXPECT_THAT(Log(), ElementsAreArray({
        "Extracting the archive for database: Demo Terracotta", "The Demo Terracotta database archive extracted",
        "Extracting the archive for database: Demo kitchen", "The Demo kitchen database archive extracted",
        "Installing the database: Demo Terracotta", "The Demo Terracotta database installed",
        "Installing the database: Demo kitchen", "The Demo kitchen database installed",
    }));
    EXPECT_THAT(TemporaryItemsBelow(Base), ::testing::IsEmpty());
}

// The DWX pass judges a drawing by whose it is. Drawings that stay above 203
// (one that does not load, one of a version no reader knows) fail the run
// when the installation has just written them, and are only logged when
// they were in the shared tiles folder before.
TEST_F(EngineTest, TheDwxPassJudgesByWhoseDrawingItIs)
{
    for (const bool ours : {false, true}) {
        SCOPED_TRACE(ours ? "written by the installation" : "there before");
        TearDown();
        SetUp();
        Start(ours ? u"payload_broken_dwx.dll" : u"demo_payload.dll");
        ASSERT_NO_THROW(WizardStartChecks());
        if (!ours) {
            ForceDirectories(Target + u"Plytki");
            Folder.WriteFile(u"run" + IntToStr(Runs) + u"\\Cad\\Plytki\\broken.dwx", std::string("DWX\xCC" "broken", 10));
            Folder.WriteFile(u"run" + IntToStr(Runs) + u"\\Cad\\Plytki\\future.dwx", std::string("DWX\xCD" "future", 10));
        }
        ASSERT_TRUE(Engine->ExtractDatabaseArchives(&Main, &Sub, &Status));
        ASSERT_TRUE(Engine->InstallDatabases(Target, &Main, &Sub, &Status)) << ::testing::PrintToString(Log());
        Engine->DowngradeDwxFiles(Target);
        EXPECT_EQ(Engine->Failed(), ours);
        const std::string before = ours ? "" : " (it was there before this installation and is left as it was)";
        EXPECT_THAT(Log(), ::testing::IsSupersetOf(
            {"Couldn't read the DWX file: " + WideToUtf8(Target) + "Plytki\\broken.dwx" + before,
             "The DWX file is of version 205, which this installer cannot read: " + WideToUtf8(Target)
                 + "Plytki\\future.dwx" + before}));
        EXPECT_EQ(DwxVersion(Target + u"Plytki\\broken.dwx"), 204) << "left as it was";
        if (!ours) {
            EXPECT_EQ(Engine->DwxFilesConverted, 6) << "the installation's own drawings are converted";
        }
    }
}

// Both tiles databases name "DemoTiles": each is copied to a file of its
// own and installed with its own content, so the shared tiles folder ends
// up with the files of both archives.
TEST_F(EngineTest, DatabasesSharingATargetNameKeepTheirOwnArchives)
{
    Start(u"payload_same_target.dll");
    ASSERT_NO_THROW(WizardStartChecks());
    ASSERT_EQ(Engine->GetDatabaseCount(), 2);
    ASSERT_TRUE(Engine->ExtractDatabaseArchives(&Main, &Sub, &Status));
    EXPECT_TRUE(FileExists(WorkFolder() + u"\\DemoTiles.7z"));
    EXPECT_TRUE(FileExists(WorkFolder() + u"\\DemoTiles_2.7z"));
    ASSERT_TRUE(Engine->InstallDatabases(Target, &Main, &Sub, &Status)) << ::testing::PrintToString(Log());
    for (const char16_t* f : {u"Plytki\\DemoTiles.fdb", u"Plytki\\DemoKitchen.fdb"})
        EXPECT_TRUE(FileExists(Target + f)) << WideToUtf8(f);
    EXPECT_FALSE(DirectoryExists(WorkFolder()));
}

// No target chosen: nothing is written anywhere, least of all at the root
// of the current drive, and the run says it failed.
TEST_F(EngineTest, AnEmptyTargetFolderInstallsNothing)
{
    Start(u"demo_payload.dll");
    ASSERT_NO_THROW(WizardStartChecks());
    ASSERT_TRUE(Engine->ExtractDatabaseArchives(&Main, &Sub, &Status));
    EXPECT_FALSE(Engine->InstallDatabases(u"", &Main, &Sub, &Status));
    Engine->DowngradeDwxFiles(u"");
    EXPECT_TRUE(Engine->Failed());
    EXPECT_EQ(Engine->DwxFilesConverted, 0);
    EXPECT_FALSE(DirectoryExists(u"\\Plytki"));
    EXPECT_FALSE(DirectoryExists(WorkFolder()));
    EXPECT_THAT(Log(), ::testing::Contains("Couldn't create the dir: "));
}

TEST_F(EngineTest, FaultsAreReportedAndLeaveNothingHalfWritten)
{
    // A disk that fills up part way: while the archives are copied into the
    // work folder (the first copy, of 607 bytes, gets 300), or while the
    // items are written into the target (the second drawing gets 94 of its
    // 206 bytes).
    enum class TFullDisk { Never, WhileCopying, WhileInstalling };
    struct Case {
        const char* name;
        const char16_t* payload;
        const char* blocker;
        TFullDisk full;
        const char* logged;
    };
    const Case cases[] = {
        {"wrong password", u"payload_wrong_password.dll", nullptr, TFullDisk::Never,
         "The Demo Terracotta database could not be installed"},
        {"damaged archive", u"payload_damaged.dll", nullptr, TFullDisk::Never,
         "The Demo Terracotta database could not be installed"},
        // A file where the kind folder must go: the target cannot take it.
        {"blocked kind folder", u"demo_payload.dll", "Plytki", TFullDisk::Never, "Couldn't create the dir: "},
        // A file where a database's own folder must go.
        {"blocked database folder", u"demo_payload.dll", "dodatki\\DemoKitchen", TFullDisk::Never,
         "Couldn't create the dir: "},
        {"disk full while copying", u"demo_payload.dll", nullptr, TFullDisk::WhileCopying,
         "The Demo Terracotta database archive could not be copied"},
        {"disk full while installing", u"demo_payload.dll", nullptr, TFullDisk::WhileInstalling,
         "The Demo Terracotta database could not be installed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Start(c.payload);
        ASSERT_NO_THROW(WizardStartChecks());
        if (c.blocker) {
            ForceDirectories(ExtractFilePath(Target + AsciiToWide(c.blocker)));
            Folder.WriteFile(u"run" + IntToStr(Runs) + u"\\Cad\\" + AsciiToWide(c.blocker), "in the way");
        }
        std::optional<TDiskSpaceLimit> disk;
        if (c.full == TFullDisk::WhileCopying) disk.emplace(300);
        EXPECT_EQ(Engine->ExtractDatabaseArchives(&Main, &Sub, &Status), c.full != TFullDisk::WhileCopying);
        if (c.full == TFullDisk::WhileInstalling) disk.emplace(300);
        EXPECT_FALSE(Engine->InstallDatabases(Target, &Main, &Sub, &Status));
        Engine->DowngradeDwxFiles(Target);
        disk.reset();
        EXPECT_TRUE(Engine->Failed());
        bool logged = false;
        for (const auto& line : Log()) logged = logged || line.find(c.logged) != std::string::npos;
        std::vector<std::string> general;
        for (const auto& line : Config->GeneralLog) general.push_back(WideToUtf8(line));
        EXPECT_TRUE(logged) << ::testing::PrintToString(Log()) << ::testing::PrintToString(general);
        EXPECT_FALSE(DirectoryExists(WorkFolder())) << "the work folder is gone";
        EXPECT_THAT(TemporaryItemsBelow(Base), ::testing::IsEmpty());
        if (c.full != TFullDisk::Never) {
            bool why = false;
            for (const auto& line : Config->GeneralLog)
                why = why || line.find(SysErrorMessage(ERROR_DISK_FULL)) != WideString::npos;
            EXPECT_TRUE(why) << "the general log says the disk is full: " << ::testing::PrintToString(general);
        }
        // Whatever reached the target is whole: every drawing there loads.
        for (const auto& e : fs::recursive_directory_iterator(fs::path(Target))) {
            if (e.path().extension() == ".dwx") {
                EXPECT_GE(KlasaDwx().LoadDwx(e.path().u16string()), 203) << e.path().u8string();
            }
        }
    }
}

TEST_F(EngineTest, CancelConfirmedDuringTheRunStopsCleansUpAndEndsWith2)
{
    for (const bool whileCopying : {true, false}) {
        SCOPED_TRACE(whileCopying ? "while the first archive is copied" : "while the first database is extracted");
        TearDown();
        SetUp();
        Start(u"demo_payload.dll");
        TFakeMessageBox box;
        box.AnswerYes = true;
        FormMessage = &box;
        // The user closes the window once the first archive copy has begun,
        // or while the first database is extracted.
        bool copyBegun = false, asked = false;
        OnPump = [&] {
            copyBegun = copyBegun || FileExists(WorkFolder() + u"\\DemoTiles.7z");
            if (asked || (whileCopying && !copyBegun)) return;
            asked = true;
            EXPECT_FALSE(Engine->ConfirmExit()) << "the window stays while the run stops";
        };
        try {
            if (whileCopying) {
                Engine->ExtractDatabaseArchives(&Main, &Sub, &Status);
            } else {
                asked = true;
                ASSERT_TRUE(Engine->ExtractDatabaseArchives(&Main, &Sub, &Status));
                asked = false;
            }
            Engine->InstallDatabases(Target, &Main, &Sub, &Status);
            FAIL() << "the run must end the process";
        } catch (const TProcessEnded& e) {
            EXPECT_EQ(e.Code, kExitCancelled);
        }
        EXPECT_EQ(box.Shown.size(), 1u);
        EXPECT_FALSE(box.YesFocused) << "No is focused";
        EXPECT_FALSE(DirectoryExists(WorkFolder()));
        EXPECT_THAT(TemporaryItemsBelow(Base), ::testing::IsEmpty());
        if (whileCopying) {
            EXPECT_THAT(Log(), ElementsAreArray({"Extracting the archive for database: Demo Terracotta",
                                                 "The installation was cancelled by the user"}));
            EXPECT_FALSE(DirectoryExists(Target + u"Plytki")) << "nothing was installed";
        }
        EXPECT_EQ(Log().back(), "The installation was cancelled by the user");
    }
}

// Both ways out before the run leave no work folder behind: the catalogue
// has already put its copies of the descriptions there.
TEST_F(EngineTest, ExitsOutsideTheRun)
{
    Start(u"demo_payload.dll");
    EXPECT_FALSE(Engine->ConfirmExit()) << "no message box yet: nothing to ask with";
    TFakeMessageBox box;
    FormMessage = &box;
    EXPECT_FALSE(Engine->ConfirmExit()) << "No keeps the wizard";
    EXPECT_TRUE(DirectoryExists(WorkFolder())) << "the catalogue's copies";
    box.AnswerYes = true;
    try {
        Engine->ConfirmExit();
        FAIL();
    } catch (const TProcessEnded& e) {
        EXPECT_EQ(e.Code, kExitCancelled);
    }
    EXPECT_FALSE(DirectoryExists(WorkFolder())) << "after Yes";

    Start(u"demo_payload.dll");
    ASSERT_TRUE(DirectoryExists(WorkFolder()));
    try {
        Engine->FatalNoticeAndExit(u"fatal");
        FAIL();
    } catch (const TProcessEnded& e) {
        EXPECT_EQ(e.Code, kExitFatal);
    }
    EXPECT_FALSE(DirectoryExists(WorkFolder())) << "after a fatal notice";
}

TEST_F(EngineTest, APayloadWithoutDatabasesOrLibrariesEndsWith3)
{
    for (const char16_t* payload : {u"payload_nodb.dll", u"payload_no_libb1.dll"}) {
        SCOPED_TRACE(WideToUtf8(payload));
        TearDown();
        SetUp();
        Start(payload);
        try {
            WizardStartChecks();
            FAIL() << "the start checks must end the process";
        } catch (const TProcessEnded& e) {
            EXPECT_EQ(e.Code, kExitFatal);
        }
        ASSERT_EQ(Notices.size(), 1u) << "the platform's box, as the message box does not exist yet";
        EXPECT_EQ(Notices[0], TextById(GeneralMod, 20) + u": " + TextById(GeneralMod, 224));
    }
}

TEST_F(EngineTest, CheckInstallationReadsTheProgramFiles)
{
    Start(u"demo_payload.dll");
    bool present = false, versions = false;
    ASSERT_TRUE(Engine->CheckInstallation(Target, EProductLine::plCadOrnel, present, versions));
    EXPECT_TRUE(present);
    EXPECT_TRUE(versions);
    ASSERT_TRUE(Engine->CheckInstallation(Target, EProductLine::plCadPelta, present, versions));
    EXPECT_FALSE(present) << "no CadPelta.exe";
    EXPECT_FALSE(versions);
    present = versions = true;
    EXPECT_FALSE(Engine->CheckInstallation(Base + u"none", EProductLine::plCadOrnel, present, versions));
    EXPECT_TRUE(present) << "outputs untouched for a missing folder";
}

TEST_F(EngineTest, CommandLineTargetsAreCheckedAndIgnoredInUpdateMode)
{
    Start(u"demo_payload.dll", {u"/path:" + Target, u"/product:CP"});
    EXPECT_TRUE(Engine->GetOfferedTargets().empty()) << "not a CAD Pelta installation";
    TearDown();
    SetUp();
    Start(u"demo_payload.dll", {u"/update", u"/path:" + Target, u"/product:CO"});
    EXPECT_TRUE(Engine->GetOfferedTargets().empty()) << "update mode ignores the command-line target";
}

// ---------------------------------------------------------------- [SECTION] The targets offered

namespace {

class TargetsTest : public EngineTest {
protected:
    // An installation of a line in a folder of its own, its program files
    // carrying the versions given (fixture libraries in versions/).
    WideString Installation(WideStringView AName, WideStringView AExe, WideStringView AExeVersion,
                            WideStringView ADastro = u"v6_0", WideStringView AVostra = u"v2_0")
    {
        const WideString folder = Base + WideString(AName) + u"\\";
        ForceDirectories(folder);
        const std::pair<WideStringView, WideStringView> files[] = {
            {AExe, AExeVersion}, {u"Dastro.dll", ADastro}, {u"vostra.dll", AVostra}};
        for (const auto& [file, version] : files)
            fs::copy_file(fs::path(TestProgramFolder() + u"versions\\" + WideString(version) + u".dll"),
                          fs::path(folder + WideString(file)));
        return folder;
    }

    // A catalogue of the given kinds, one database each; AFdb marks a tiles
    // database as being in the FDB format.
    void Catalogue(std::initializer_list<EDatabaseType> ATypes, bool AFdb = false)
    {
        Engine->DatabaseMap.clear();
        for (EDatabaseType type : ATypes) {
            TDatabaseEmbedded db;
            db.Type = type;
            db.Baza = u"x";
            db.TargetName = u"x";
            db.FormatFdb = AFdb && type == EDatabaseType::dtTiles;
            Engine->DatabaseMap[type].push_back(db);
        }
    }

    std::vector<std::string> Offered()
    {
        Engine->ClassifyInstallations();
        std::vector<std::string> out;
        for (const auto& t : Engine->GetOfferedTargets())
            out.push_back(std::to_string(static_cast<int>(t.ProductLine)) + " " + WideToUtf8(ExtractFileName(
                ExcludeTrailingPathDelimiter(t.Path))));
        return out;
    }

    void Found(EProductLine ALine, const WideString& AFolder) { Config->CurrentInstallationPaths[ALine] = AFolder; }
};

} // namespace

TEST_F(TargetsTest, GroupsAreOfferedByKindAndVersion)
{
    Start(u"demo_payload.dll", {u"/nothing"});
    const WideString ornelOld = Installation(u"OrnelOld", u"CadOrnel.exe", u"v1_9");
    const WideString peltaOld = Installation(u"PeltaOld", u"CadPelta.exe", u"v5_9");
    Found(EProductLine::plCadOrnel, ornelOld);
    Found(EProductLine::plCadPelta, peltaOld);

    Catalogue({});
    EXPECT_THAT(Offered(), ::testing::IsEmpty()) << "no catalogue, no group";
    Catalogue({EDatabaseType::dtTiles}, true);
    EXPECT_THAT(Offered(), ::testing::IsEmpty()) << "FDB tiles refuse too-old installations";
    Catalogue({EDatabaseType::dtTiles});
    EXPECT_THAT(Offered(), ElementsAreArray({"1 OrnelOld", "4 PeltaOld"})) << "order 3, 1, 2";
    Catalogue({EDatabaseType::dtInterior});
    EXPECT_THAT(Offered(), ElementsAreArray({"4 PeltaOld", "1 OrnelOld"})) << "order 3, 2, 1";
    Catalogue({EDatabaseType::dtInterior, EDatabaseType::dtCabinets});
    EXPECT_THAT(Offered(), ElementsAreArray({"4 PeltaOld"})) << "cabinets leave group 1 out";

    // A compatible PRO installation empties both too-old lists; one whose
    // Dastro.dll is below 6.0 is offered nowhere.
    Found(EProductLine::plCadOrnelProDemo, Installation(u"ProBad", u"CadOrnelPro.exe", u"v2_0", u"v5_9"));
    Catalogue({EDatabaseType::dtTiles});
    EXPECT_THAT(Offered(), ElementsAreArray({"1 OrnelOld", "4 PeltaOld"}));
    Found(EProductLine::plCadOrnelPro, Installation(u"Pro", u"CadOrnelPro.exe", u"v2_0"));
    EXPECT_THAT(Offered(), ElementsAreArray({"5 Pro"}));

    // Compatible installations win over too-old ones of their group.
    Config->CurrentInstallationPaths.clear();
    Found(EProductLine::plCadOrnel, ornelOld);
    Found(EProductLine::plCadOrnelDemo, Installation(u"OrnelNew", u"CadOrnel.exe", u"v2_0"));
    EXPECT_THAT(Offered(), ElementsAreArray({"3 OrnelNew"}));
}

TEST_F(TargetsTest, TheCommandLineTargetComesFirstAndOnce)
{
    const WideString folder = Base + u"Cad\\";
    Start(u"demo_payload.dll", {u"/path:" + ExcludeTrailingPathDelimiter(folder), u"/product:CO"});
    Catalogue({EDatabaseType::dtTiles});
    // Found again by discovery, written otherwise (upper case, no trailing
    // delimiter), for another line whose program file the folder holds too:
    // it passes the checks and joins group 1, and only the removal of the
    // command-line target's folder keeps it from being offered twice.
    const WideString foundAgain = UpperCase(ExcludeTrailingPathDelimiter(folder));
    Found(EProductLine::plCadOrnelDemo, foundAgain);
    bool present = false, versions = false;
    ASSERT_TRUE(Engine->CheckInstallation(foundAgain, EProductLine::plCadOrnelDemo, present, versions));
    ASSERT_TRUE(present) << "the entry reaches the list";
    Found(EProductLine::plCadPelta, Installation(u"Pelta", u"CadPelta.exe", u"v6_0"));
    EXPECT_THAT(Offered(), ElementsAreArray({"1 Cad", "4 Pelta"}));

    // A command-line target that is too old is still offered first.
    const WideString old = Installation(u"Old", u"CadOrnel.exe", u"v1_9");
    TearDown();
    SetUp();
    Start(u"demo_payload.dll", {u"/path:" + old, u"/product:CO"});
    ASSERT_FALSE(Engine->GetOfferedTargets().empty());
    EXPECT_EQ(Engine->GetOfferedTargets()[0].Path, old);
}

TEST_F(TargetsTest, VersionsOfCadPelta)
{
    Start(u"demo_payload.dll", {u"/nothing"});
    struct Case { const char16_t* exe; bool ok; };
    const Case cases[] = {{u"v5_9", false}, {u"v6_0", true}, {u"v6_only", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.exe));
        const WideString folder = Installation(WideString(u"P_") + c.exe, u"CadPelta.exe", c.exe);
        bool present = false, versions = false;
        ASSERT_TRUE(Engine->CheckInstallation(folder, EProductLine::plCadPelta, present, versions));
        EXPECT_TRUE(present);
        EXPECT_EQ(versions, c.ok);
    }
}
