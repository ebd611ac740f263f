// The file services against payload libraries and archives made at build
// time: resource copies with progress, extraction with the password,
// refusals of bad archives, deletion and listing, the archiver libraries.
//
// [SECTION] Resources
// [SECTION] Extraction
// [SECTION] Archiver libraries
// [SECTION] Files and folders

#include "framework/paths.h"
#include "framework/win.h"
#include "tests/installer/file_services_fixture.h"
#include "tests/installer/progress_observer_client.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

std::string ReadAll(const WideString& APath)
{
    std::ifstream in(std::filesystem::path(APath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

WideString Fixture(WideStringView AName) { return TestProgramFolder() + WideString(AName); }

// No temporary item file may stay anywhere below a folder.
void ExpectNoTemporaryFiles(const std::map<std::string, std::string>& ATree)
{
    for (const auto& [path, content] : ATree) EXPECT_EQ(path.find(".tmp"), std::string::npos) << path;
}

// An open handle that allows no deletion: the file cannot be removed.
struct TLockedFile {
    explicit TLockedFile(const WideString& APath)
        : Handle(CreateFileW(WinStr(APath), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~TLockedFile() { if (Handle != INVALID_HANDLE_VALUE) CloseHandle(Handle); }
    HANDLE Handle;
};

class FileServices : public FileServicesFixture {
protected:
    void SetUp() override
    {
        FileServicesFixture::SetUp();
        CreateProgressBlocks();
        UsePayload(u"payload_kinds.dll");
    }
    void TearDown() override
    {
        CloseProgressBlocks();
        FileServicesFixture::TearDown();
    }
};

} // namespace

// ---------------------------------------------------------------- [SECTION] Resources

TEST_F(FileServices, CopiesResourcesInChunksWithProgress)
{
    constexpr float kBase = 100;
    struct Case {
        const char* name;
        const char16_t* resource;
        const char16_t* source;
        std::int64_t size;
        bool imageModule; // the payload loaded as a library, read through views of its file
    };
    const Case cases[] = {
        {"sixty 32 KB blocks", u"BLOB60", u"payload_src\\blob60.bin", 60 * 32768, false},
        {"an odd size", u"BLOBODD", u"payload_src\\blob_odd.bin", 100001, false},
        {"sixty 32 KB blocks, from the library's file", u"BLOB60", u"payload_src\\blob60.bin", 60 * 32768, true},
        {"an odd size, from the library's file", u"BLOBODD", u"payload_src\\blob_odd.bin", 100001, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HMODULE image = nullptr;
        if (c.imageModule) {
            image = LoadLibraryW(WinStr(Fixture(u"payload_kinds.dll")));
            ASSERT_NE(image, nullptr);
            Files->ResourceModule = image;
        }
        StartSharedProgress(2 * c.size, 0, u"");
        TRecordingBar mainBar, subBar;
        mainBar.SetValue(kBase);
        mainBar.Values.clear();
        const WideString target = Folder.File(u"copy\\blob.bin");
        ASSERT_TRUE(Files->ResourceToFile(c.resource, target, &mainBar, &subBar));
        EXPECT_EQ(ReadAll(target), ReadAll(Fixture(c.source)));
        // A library loaded as a program loads it is read from its file; one
        // loaded as a data file has no module file name, so its mapped
        // resource is read.
        EXPECT_EQ(Files->ResourceReadFromFile, c.imageModule);
        if (image) {
            Files->ResourceModule = Payload->Handle();
            FreeLibrary(image);
        }

        // The bars move at a bounded rate, never back, and end on the whole
        // size; the main bar moves with the sub bar from where it stood.
        EXPECT_EQ(subBar.Min, 0.0f);
        EXPECT_EQ(subBar.MaxValue, static_cast<float>(c.size));
        ASSERT_FALSE(subBar.Values.empty());
        EXPECT_TRUE(std::is_sorted(subBar.Values.begin(), subBar.Values.end()));
        EXPECT_EQ(subBar.Values.back(), static_cast<float>(c.size));
        ASSERT_EQ(mainBar.Values.size(), subBar.Values.size());
        for (size_t i = 0; i < subBar.Values.size(); ++i) EXPECT_EQ(mainBar.Values[i], kBase + subBar.Values[i]);

        // The whole size joins the channel's done total once: half of the
        // phase total.
        EXPECT_EQ(RunObserver(""), "percent=50\nmessage=\ntotal=" + std::to_string(2 * c.size)
                                       + "\ndone=" + std::to_string(c.size) + "\n");
    }
    EXPECT_GT(Pumps, 0) << "pending messages are let through";
}

// The copy reads the module's file, trusting it only where it holds the
// loaded resource's bytes: a file replaced since the module was loaded (same
// size, other bytes) is not read, and the copy still comes out right.
TEST_F(FileServices, AModuleFileReplacedSinceLoadingIsNotTrusted)
{
    const WideString dll = Folder.File(u"replaced\\payload.dll");
    ASSERT_TRUE(ForceDirectories(Folder.File(u"replaced")));
    ASSERT_TRUE(CopyFileW(WinStr(Fixture(u"payload_kinds.dll")), WinStr(dll), FALSE));
    HMODULE image = LoadLibraryW(WinStr(dll));
    ASSERT_NE(image, nullptr);
    std::string other = ReadAll(dll);
    for (char& c : other) c = static_cast<char>(~c);
    ASSERT_TRUE(MoveFileExW(WinStr(dll), WinStr(dll + u".loaded"), 0)) << "a loaded library can be renamed";
    Put(u"replaced\\payload.dll", other);
    Files->ResourceModule = image;
    for (const char16_t* name : {u"BLOBODD", u"BLOB60"}) {
        SCOPED_TRACE(WideToUtf8(name));
        const WideString target = Folder.File(u"replaced\\copy.bin");
        EXPECT_TRUE(Files->ResourceToFile(name, target, nullptr, nullptr));
        EXPECT_FALSE(Files->ResourceReadFromFile);
        EXPECT_EQ(ReadAll(target), ReadAll(Fixture(name == WideString(u"BLOBODD") ? u"payload_src\\blob_odd.bin"
                                                                                   : u"payload_src\\blob60.bin")));
    }
    Files->ResourceModule = Payload->Handle();
    FreeLibrary(image);
}

// A program linked with the installer keeps its payload on disk until the
// copy reads it: every section of its file starts on a page, which Wine
// needs to map a section instead of reading it whole at start-up.
TEST_F(FileServices, TheProgramsSectionsStartOnPagesOfItsFile)
{
    const auto* base = reinterpret_cast<const std::uint8_t*>(GetModuleHandleW(nullptr));
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        SCOPED_TRACE(std::string(reinterpret_cast<const char*>(section->Name), strnlen(reinterpret_cast<const char*>(section->Name), 8)));
        EXPECT_EQ(section->PointerToRawData % 4096, 0u);
    }
}

// A copy slower than the refresh interval shows its progress on the way,
// not only at its end, and the channel follows the bars.
TEST_F(FileServices, ASlowCopyShowsProgressOnTheWay)
{
    StartSharedProgress(60 * 32768, 0, u"");
    TRecordingBar mainBar, subBar;
    {
        // Each chunk's write takes 20 ms.
        TWriteHook slow([](std::uint32_t) { Sleep(20); });
        ASSERT_TRUE(Files->ResourceToFile(u"BLOB60", Folder.File(u"slow.bin"), &mainBar, &subBar));
    }
    EXPECT_GT(subBar.Values.size(), 2u);
    EXPECT_TRUE(std::is_sorted(subBar.Values.begin(), subBar.Values.end()));
    EXPECT_EQ(subBar.Values.back(), static_cast<float>(60 * 32768));
}

TEST_F(FileServices, OneBarMovesNothingButTheChannelStillCounts)
{
    StartSharedProgress(100001, 0, u"");
    TRecordingBar mainBar;
    ASSERT_TRUE(Files->ResourceToFile(u"BLOBODD", Folder.File(u"odd.bin"), &mainBar, nullptr));
    EXPECT_TRUE(mainBar.Values.empty());
    EXPECT_EQ(RunObserver(""), "percent=100\nmessage=\ntotal=100001\ndone=100001\n");
}

TEST_F(FileServices, ResourceCopyFailuresLeaveNoPartialFile)
{
    // A missing or empty resource writes nothing.
    for (const char16_t* name : {u"NO_SUCH_RESOURCE", u"EMPTY"}) {
        SCOPED_TRACE(WideToUtf8(name));
        EXPECT_FALSE(Files->ResourceToFile(name, Folder.File(u"none.bin"), nullptr, nullptr));
        EXPECT_FALSE(FileExists(Folder.File(u"none.bin")));
    }
    EXPECT_EQ(Files->ResourceSize(u"NO_SUCH_RESOURCE"), -2);
    EXPECT_EQ(Files->ResourceSize(u"EMPTY"), 0);
    EXPECT_EQ(Files->ResourceSize(u"BLOBODD"), 100001);

    // A read-only file of the same name is replaced.
    Put(u"ro.bin", "old");
    SetFileAttributesW(WinStr(Folder.File(u"ro.bin")), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(Files->ResourceToFile(u"BLOBODD", Folder.File(u"ro.bin"), nullptr, nullptr));
    EXPECT_EQ(ReadAll(Folder.File(u"ro.bin")).size(), 100001u);

    // A file that cannot be deleted is not written.
    Put(u"locked.bin", "kept");
    {
        TLockedFile lock(Folder.File(u"locked.bin"));
        EXPECT_FALSE(Files->ResourceToFile(u"BLOBODD", Folder.File(u"locked.bin"), nullptr, nullptr));
    }
    EXPECT_EQ(Folder.ReadFile(u"locked.bin"), "kept");

    // A folder that cannot be made: a file stands where it should be.
    Put(u"afile", "x");
    EXPECT_FALSE(Files->ResourceToFile(u"BLOBODD", Folder.File(u"afile\\sub\\x.bin"), nullptr, nullptr));

    // A disk that fills up in the sixth chunk: the copy fails, says why, and
    // the partly written file goes.
    Config->GeneralLog.Clear();
    {
        TDiskSpaceLimit disk(5 * 32768 + 1000);
        EXPECT_FALSE(Files->ResourceToFile(u"BLOB60", Folder.File(u"full.bin"), nullptr, nullptr));
    }
    EXPECT_FALSE(FileExists(Folder.File(u"full.bin")));
    EXPECT_EQ(GeneralLogLines(), std::vector<WideString>{u"Copying the resource BLOB60 into " + Folder.File(u"full.bin")
                                                         + u" failed: " + SysErrorMessage(ERROR_DISK_FULL)});

    // A cancel stops the copy after its current chunk and removes the file.
    Files->RequestCancel();
    EXPECT_FALSE(Files->ResourceToFile(u"BLOB60", Folder.File(u"cancelled.bin"), nullptr, nullptr));
    EXPECT_FALSE(FileExists(Folder.File(u"cancelled.bin")));
}

// ---------------------------------------------------------------- [SECTION] Extraction

TEST_F(FileServices, ExtractsArchivesWithTheirPasswordKeepingFolders)
{
    const auto source = Tree(Fixture(u"archive_src\\tree"));
    for (const char16_t* name : {u"arc_hidden.7z", u"arc_plain.7z"}) {
        SCOPED_TRACE(WideToUtf8(name));
        StartSharedProgress(3000039, 0, u"");
        TRecordingBar mainBar, subBar;
        mainBar.SetValue(1000);
        const WideString target = Folder.File(WideString(name) + u"\\target\\");
        ASSERT_TRUE(Files->ExtractArchive(Fixture(name), target, &subBar, &mainBar));
        EXPECT_EQ(Tree(target), source);
        EXPECT_EQ(subBar.Min, 0.0f);
        EXPECT_EQ(subBar.MaxValue, 1.0f);
        // Sub bar and main bar move together: main = total x sub + start.
        EXPECT_FALSE(subBar.Values.empty());
        EXPECT_EQ(mainBar.Value(), static_cast<float>(3000039.0 * subBar.Value() + 1000));
        for (float v : subBar.Values) EXPECT_TRUE(v >= 0 && v <= 1) << v;
        EXPECT_TRUE(std::is_sorted(subBar.Values.begin(), subBar.Values.end())) << "progress never falls";
        // The decoder's last count arrives: every byte is counted at the end.
        EXPECT_GE(subBar.Value(), 0.35f);
        EXPECT_FALSE(subBar.OtherThread || mainBar.OtherThread) << "bars move on the caller's thread only";
        EXPECT_EQ(Files->SubBar, nullptr);
        EXPECT_EQ(Files->MainBar, nullptr);
        EXPECT_EQ(Files->TotalBytes, 0);
        EXPECT_EQ(Files->ItemCount, 0);
    }
}

TEST_F(FileServices, ProgressMovesOnlyTheBarsThatMayMove)
{
    StartSharedProgress(3000039, 0, u"");
    TRecordingBar onlySub;
    ASSERT_TRUE(Files->ExtractArchive(Fixture(u"arc_plain.7z"), Folder.File(u"a"), &onlySub, nullptr));
    EXPECT_FALSE(onlySub.Values.empty());

    TRecordingBar onlyMain;
    onlyMain.SetValue(5);
    onlyMain.Values.clear();
    ASSERT_TRUE(Files->ExtractArchive(Fixture(u"arc_plain.7z"), Folder.File(u"b"), nullptr, &onlyMain));
    EXPECT_TRUE(onlyMain.Values.empty()) << "the main bar moves only together with a sub bar";

    // An archive of an empty folder: no items with bytes, no division by 0.
    TRecordingBar mainBar, subBar;
    ASSERT_TRUE(Files->ExtractArchive(Fixture(u"arc_emptydir.7z"), Folder.File(u"c"), &subBar, &mainBar));
    EXPECT_TRUE(DirectoryExists(Folder.File(u"c\\keep")));
    for (float v : subBar.Values) EXPECT_FALSE(std::isnan(v));
}

TEST_F(FileServices, ItemHandlerCountsAndReplacesExistingFiles)
{
    // The display refreshes on every 7th item call and every 3rd progress
    // call; the counters run 0..6 and 0..2.
    TRecordingBar sub;
    Files->SubBar = &sub;
    Files->ItemCount = 10;
    Files->TotalBytes = 1000;
    for (int i = 1; i <= 7; ++i) Files->OnExtractItem(i, Folder.File(u"none.txt"));
    EXPECT_EQ(Files->ItemCallCount, 0);
    ASSERT_EQ(sub.Values.size(), 1u);
    EXPECT_FLOAT_EQ(sub.Values[0], 0.65f * 0.7f);
    Files->OnExtractProgress(500);
    Files->OnExtractProgress(600);
    EXPECT_EQ(sub.Values.size(), 1u);
    Files->OnExtractProgress(1000);
    ASSERT_EQ(sub.Values.size(), 2u);
    EXPECT_FLOAT_EQ(sub.Values[1], static_cast<float>(0.65 * 0.7 + 0.35 * 1.0));
    Files->SubBar = nullptr;
    Files->ItemCount = 0;
    Files->TotalBytes = 0;

    // An old file is replaced; one that cannot be deleted refuses its item.
    Put(u"t\\readme.txt", "old content, longer than the new one");
    Put(u"t\\empty.dat", "locked");
    {
        TLockedFile lock(Folder.File(u"t\\empty.dat"));
        EXPECT_FALSE(Files->ExtractArchive(Fixture(u"arc_plain.7z"), Folder.File(u"t"), nullptr, nullptr));
    }
    EXPECT_EQ(Folder.ReadFile(u"t\\readme.txt"), "Catalogue of tiles\r\n");
    EXPECT_EQ(Folder.ReadFile(u"t\\empty.dat"), "locked");
    ExpectNoTemporaryFiles(Tree(Folder.File(u"t")));
    EXPECT_THAT(U8(GeneralLogLines().back()), HasSubstr(U8(u"refused")));
}

TEST_F(FileServices, BadArchivesFailWithALogLineAndLeaveNoPartialFile)
{
    struct Case {
        const char* name;
        const char16_t* archive;
        const char16_t* expected; // in the log line
        std::int64_t room = -1;   // bytes the disk takes; -1: no limit
    };
    const Case cases[] = {
        {"made with another password", u"arc_otherpw.7z", u"arc_otherpw.7z"},
        {"truncated", u"arc_truncated.7z", u"arc_truncated.7z"},
        {"an item climbs out with ..", u"arc_escape.7z", u"leaves the target"},
        {"an item with an absolute path", u"arc_absolute.7z", u"leaves the target"},
        {"not an archive", u"archive_src\\tree\\readme.txt", u"readme.txt"},
        // The disk fills up a third of the way into the largest item.
        {"disk full", u"arc_plain.7z", u"big.bin", 1000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Config->GeneralLog.Clear();
        const WideString target = Folder.File(u"bad\\" + WideString(ExtractFileName(c.archive)) + u"\\in");
        TRecordingBar mainBar, subBar;
        std::optional<TDiskSpaceLimit> disk;
        if (c.room >= 0) disk.emplace(c.room);
        EXPECT_FALSE(Files->ExtractArchive(Fixture(c.archive), target, &subBar, &mainBar));
        disk.reset();
        ASSERT_EQ(Config->GeneralLog.Count(), 1);
        EXPECT_THAT(U8(GeneralLogLines()[0]), HasSubstr(U8(c.expected)));
        if (c.room >= 0) {
            EXPECT_THAT(U8(GeneralLogLines()[0]), HasSubstr(U8(SysErrorMessage(ERROR_DISK_FULL))));
        }
        const auto tree = Tree(Folder.File(u"bad"));
        ExpectNoTemporaryFiles(tree);
        EXPECT_EQ(tree.count(WideToUtf8(ExtractFileName(c.archive)) + "/outside.txt"), 0u);
        EXPECT_EQ(tree.count(WideToUtf8(ExtractFileName(c.archive)) + "/in/big.bin"), 0u) << "never half-written";
        EXPECT_EQ(Files->SubBar, nullptr);
    }

    Config->GeneralLog.Clear();
    const WideString missing = Folder.File(u"no_such.7z");
    EXPECT_FALSE(Files->ExtractArchive(missing, Folder.File(u"m"), nullptr, nullptr));
    EXPECT_EQ(GeneralLogLines(), std::vector<WideString>{u"Archiwum nie istnieje: " + missing});

    Config->GeneralLog.Clear();
    Files->ArchiverFolder = Folder.File(u"no_library\\");
    EXPECT_FALSE(Files->ExtractArchive(Fixture(u"arc_plain.7z"), Folder.File(u"n"), nullptr, nullptr));
    ASSERT_EQ(Config->GeneralLog.Count(), 1);
    EXPECT_THAT(U8(GeneralLogLines()[0]), HasSubstr(U8(u"archive library")));
    EXPECT_FALSE(DirectoryExists(Folder.File(u"n")));
}

// An update that fails part way leaves the installed copy as it was: the new
// copy replaces it only once it is complete. The largest item of the archive
// is damaged in one case and cancelled while it is being written in the
// other.
TEST_F(FileServices, AFailedUpdateKeepsTheInstalledCopy)
{
    enum class TFault { DamagedItem, CancelInTheItem };
    for (const TFault fault : {TFault::DamagedItem, TFault::CancelInTheItem}) {
        const bool damaged = fault == TFault::DamagedItem;
        SCOPED_TRACE(damaged ? "a damaged item" : "a cancel in the middle of the item");
        Config->GeneralLog.Clear();
        const WideString folder = damaged ? u"damaged" : u"cancelled";
        Put(folder + u"\\big.bin", "the installed copy");
        std::optional<TWriteHook> hook;
        std::atomic<bool> inTheItem{false};
        if (!damaged) {
            // The first large write is the big item's; it waits there long
            // enough for the window messages to be let through, which is
            // where the user's cancel arrives.
            hook.emplace([&](std::uint32_t ASize) {
                if (ASize > 4096 && !inTheItem.exchange(true)) Sleep(400);
            });
            Files->ProcessMessages = [&] {
                if (inTheItem) Files->RequestCancel();
            };
        }
        EXPECT_FALSE(Files->ExtractArchive(Fixture(damaged ? u"arc_damaged.7z" : u"arc_hidden.7z"),
                                           Folder.File(folder), nullptr, nullptr));
        hook.reset();
        const WideString installed = Folder.File(folder + u"\\big.bin");
        ASSERT_TRUE(FileExists(installed)) << "the installed copy is gone";
        EXPECT_TRUE(ReadAll(installed) == "the installed copy") << "the installed copy was replaced";
        ExpectNoTemporaryFiles(Tree(Folder.File(folder)));
        ASSERT_EQ(Config->GeneralLog.Count(), 1);
        EXPECT_THAT(U8(GeneralLogLines()[0]), HasSubstr(damaged ? "big.bin" : "cancelled"));
        if (!damaged) {
            EXPECT_TRUE(inTheItem) << "the cancel came while the item was written";
        }
        Files->ProcessMessages = nullptr;
        Files->CancelRequested = false;
    }
}

// A legal 250-character name extracts, also over an existing copy, and no
// temporary file is left beside it. The same length in two-byte characters
// is more than a Linux file system takes for a name (255 bytes), which is
// what Wine runs on here: that write fails, and the log says so.
TEST_F(FileServices, LongItemNames)
{
    const WideString name = WideString(246, u'a') + u".txt";
    ASSERT_TRUE(Files->ExtractArchive(Fixture(u"arc_long.7z"), Folder.File(u"long"), nullptr, nullptr))
        << ::testing::PrintToString(GeneralLogLines());
    EXPECT_EQ(Folder.ReadFile(u"long\\" + name), "a long name\r\n");
    Put(u"long\\" + name, "an older copy");
    ASSERT_TRUE(Files->ExtractArchive(Fixture(u"arc_long.7z"), Folder.File(u"long"), nullptr, nullptr));
    EXPECT_EQ(Folder.ReadFile(u"long\\" + name), "a long name\r\n");
    EXPECT_EQ(Tree(Folder.File(u"long")).size(), 1u) << "nothing else beside it";

    Config->GeneralLog.Clear();
    const WideString wide = Folder.File(u"wide\\") + WideString(246, u'\u0142') + u".txt";
    EXPECT_FALSE(Files->ExtractArchive(Fixture(u"arc_long_wide.7z"), Folder.File(u"wide"), nullptr, nullptr));
    ASSERT_EQ(Config->GeneralLog.Count(), 1);
    EXPECT_THAT(U8(GeneralLogLines()[0]), HasSubstr("cannot write \"" + U8(wide) + "\""));
    EXPECT_THAT(U8(GeneralLogLines()[0]), HasSubstr("the file system does not take this name"));
    EXPECT_THAT(Tree(Folder.File(u"wide")), ::testing::IsEmpty());
}

TEST_F(FileServices, CancelStopsTheExtraction)
{
    Files->ProcessMessages = [this] { Files->RequestCancel(); };
    EXPECT_FALSE(Files->ExtractArchive(Fixture(u"arc_hidden.7z"), Folder.File(u"x"), nullptr, nullptr));
    ExpectNoTemporaryFiles(Tree(Folder.File(u"x")));
    EXPECT_THAT(U8(GeneralLogLines().back()), HasSubstr(U8(u"cancelled")));
}

// ---------------------------------------------------------------- [SECTION] Archiver libraries

// The 7-Zip library is this 64-bit program's own and goes into its system
// folder; the family's run-time library serves the 32-bit products and goes
// into the 32-bit system folder, where its presence is checked too.
TEST_F(FileServices, ArchiverLibrariesAreWrittenOnceAndThenUsed)
{
    UsePayload(u"payload_nodb.dll");
    const WideString sys = Folder.File(u"system32\\");
    const WideString wow = Folder.File(u"syswow64\\");
    ForceDirectories(sys);
    ForceDirectories(wow);
    Files->ArchiverFolder = sys;
    Files->RuntimeLibraryFolder = wow;
    // One in the 64-bit folder is not where the products look.
    Put(u"system32\\cc3290mt.dll", "a 64-bit folder's copy");
    ASSERT_TRUE(Files->PrepareArchiverLibraries());
    EXPECT_EQ(ReadAll(sys + u"7z.dll"), ReadAll(Fixture(u"7z.dll")));
    EXPECT_EQ(ReadAll(wow + u"cc3290mt.dll"), ReadAll(Fixture(u"payload_src\\libb1.bin")));
    EXPECT_FALSE(FileExists(wow + u"7z.dll"));
    EXPECT_EQ(Folder.ReadFile(u"system32\\cc3290mt.dll"), "a 64-bit folder's copy");
    EXPECT_EQ(GeneralLogLines(), (std::vector<WideString>{u"Library 7z.dll written to " + sys,
                                                           u"Library cc3290mt.dll written to " + wow}));

    // A second run finds both and writes nothing.
    Put(u"syswow64\\cc3290mt.dll", "already there");
    Config->GeneralLog.Clear();
    EXPECT_TRUE(Files->PrepareArchiverLibraries());
    EXPECT_EQ(Folder.ReadFile(u"syswow64\\cc3290mt.dll"), "already there");
    EXPECT_EQ(Config->GeneralLog.Count(), 0);

    // The library written is the one extraction loads.
    EXPECT_EQ(Files->ArchiveLibraryPath(), sys + u"7z.dll");
    EXPECT_TRUE(Files->ExtractArchive(Fixture(u"arc_hidden.7z"), Folder.File(u"x"), nullptr, nullptr));
}

TEST_F(FileServices, LibraryFoldersAreTheSystemsOwn)
{
    // Wine here is 64-bit Windows, as the machine probe finds.
    ASSERT_TRUE(Config->Is64BitWindows);
    wchar_t buf[MAX_PATH];
    MyFileOp fresh(false);
    UINT n = GetSystemDirectoryW(buf, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(fresh.ArchiverFolder, IncludeTrailingPathDelimiter(FromWin(buf, n)));
    n = GetSystemWow64DirectoryW(buf, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(fresh.RuntimeLibraryFolder, IncludeTrailingPathDelimiter(FromWin(buf, n)));
    EXPECT_NE(fresh.RuntimeLibraryFolder, fresh.ArchiverFolder);

    // 32-bit Windows has one system folder for both.
    Config->Is64BitWindows = false;
    MyFileOp on32(false);
    EXPECT_EQ(on32.RuntimeLibraryFolder, on32.ArchiverFolder);
}

TEST_F(FileServices, ArchiverLibrariesThatCannotBeWrittenFail)
{
    // A system folder that refuses writing: a file stands where it would be.
    UsePayload(u"payload_nodb.dll");
    Put(u"locked_system", "x");
    Files->ArchiverFolder = Folder.File(u"locked_system\\system32\\");
    Files->RuntimeLibraryFolder = Folder.File(u"locked_system\\syswow64\\");
    EXPECT_FALSE(Files->PrepareArchiverLibraries());
    const auto lines = GeneralLogLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(U8(lines[0]), StartsWith(U8(u"Library 7z.dll could not be written")));
    EXPECT_THAT(U8(lines[1]), StartsWith(U8(u"Library cc3290mt.dll could not be written")));

    // A payload without the run-time library writes what it has.
    UsePayload(u"payload_no_libb1.dll");
    Config->GeneralLog.Clear();
    const WideString sys = Folder.File(u"sys2\\");
    ForceDirectories(sys);
    Files->ArchiverFolder = sys;
    Files->RuntimeLibraryFolder = sys;
    EXPECT_FALSE(Files->PrepareArchiverLibraries());
    EXPECT_TRUE(FileExists(sys + u"7z.dll"));
    EXPECT_FALSE(FileExists(sys + u"cc3290mt.dll"));
    EXPECT_THAT(U8(GeneralLogLines().back()), HasSubstr(U8(u"no resource LIBB1")));
}

// ---------------------------------------------------------------- [SECTION] Files and folders

TEST_F(FileServices, DeletesThroughTheShell)
{
    Put(u"d\\a.txt", "a");
    Put(u"d\\sub\\b.txt", "b");
    // With a trailing delimiter only the content goes.
    EXPECT_TRUE(Files->DeletePath(Folder.File(u"d\\"), true));
    EXPECT_TRUE(DirectoryExists(Folder.File(u"d")));
    EXPECT_TRUE(Files->IsFolderEmpty(Folder.File(u"d")));
    ASSERT_EQ(Files->OpsHistory.size(), 1u);
    EXPECT_EQ(Files->OpsHistory[0].Path, Folder.File(u"d\\*.*"));
    EXPECT_EQ(Files->OpsHistory[0].Operation, 3);
    // Without it the folder goes.
    Put(u"d\\c.txt", "c");
    EXPECT_TRUE(Files->DeletePath(Folder.File(u"d"), false));
    EXPECT_FALSE(Files->PathExists(Folder.File(u"d")));
    EXPECT_EQ(Files->OpsHistory.size(), 2u);

    EXPECT_FALSE(Files->DeletePath(Folder.File(u"never_was"), true));
    ASSERT_EQ(Files->Log->Count(), 1);
    EXPECT_THAT(U8((*Files->Log)[0]), HasSubstr(U8(u": Kasowanie " + Folder.File(u"never_was") + u" nie powiodło się")));
}

TEST_F(FileServices, ListsTestsAndDatesFiles)
{
    Put(u"l\\one.ini", "1");
    Put(u"l\\two.ini", "2");
    Put(u"l\\three.txt", "3");
    ForceDirectories(Folder.File(u"l\\folder.ini"));
    auto found = Files->ListFilesByMask(Folder.File(u"l"), u"*.ini");
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<WideString>{Folder.File(u"l\\one.ini"), Folder.File(u"l\\two.ini")}));
    EXPECT_TRUE(Files->ListFilesByMask(Folder.File(u"nowhere"), u"*.ini").empty());

    EXPECT_TRUE(Files->IsFolderEmpty(Folder.File(u"nowhere")));
    EXPECT_FALSE(Files->IsFolderEmpty(Folder.File(u"l")));
    EXPECT_TRUE(Files->PathExists(Folder.File(u"l\\folder.ini")));
    EXPECT_TRUE(Files->PathExists(Folder.File(u"l\\one.ini")));
    EXPECT_FALSE(Files->PathExists(Folder.File(u"l\\none.ini")));

    EXPECT_TRUE(Files->DeleteExistingFile(Folder.File(u"l\\none.ini")));
    EXPECT_TRUE(Files->DeleteExistingFile(Folder.File(u"l\\one.ini")));
    EXPECT_FALSE(FileExists(Folder.File(u"l\\one.ini")));

    SYSTEMTIME st{};
    GetLocalTime(&st);
    const TDatabaseDate today{st.wYear, st.wMonth, st.wDay};
    EXPECT_EQ(Files->GetFileDate(Folder.File(u"l\\two.ini")), today);
    EXPECT_EQ(Files->GetFileDate(Folder.File(u"l\\none.ini")), TDatabaseDate());
}

TEST_F(FileServices, OwnLogLinesCarryTheTimeOfDay)
{
    Files->LogLine(u"Próba");
    ASSERT_EQ(Files->Log->Count(), 1);
    const WideString line = (*Files->Log)[0];
    const size_t colon = line.find(u": Próba");
    ASSERT_NE(colon, WideString::npos);
    EXPECT_EQ(line.size(), colon + 7);
    EXPECT_GE(colon, 5u) << "a time of day comes first";

    MyFileOp quiet(false);
    quiet.LogLine(u"nothing");
    EXPECT_EQ(quiet.Log->Count(), 0);
    EXPECT_TRUE(quiet.OsSupported) << "Wine reports a supported Windows";
    EXPECT_EQ(quiet.RecordOperation(u"a", u"b", 7), 1);
    EXPECT_EQ(MyFileOp::ArchivePassword(), u"kwiat_zielonej_lampki");
}
