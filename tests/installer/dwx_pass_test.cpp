// The DWX pass of an installation: the old-library test, the walk, the
// name match and the conversion of files above version 203.

#include "dwx/Klasadwx.h"
#include "framework/win.h"
#include "framework/paths.h"
#include "framework/string_list.h"
#include "installer/Dodbinstallishthings_dwx.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// A small drawing: one mesh group, one face; a corner as far out as 40000
// cannot be stored in version 203's 16-bit coordinates.
void WriteDwx(const WideString& APath, std::uint8_t AVersion, float AFarCorner = 10)
{
    KlasaDwx dwx;
    dwx.Geometry.MeshNames = {"plate"};
    dwx.Geometry.MeshAttributes = {0};
    dwx.Geometry.Vertices = {{{0, 0, 0}, {AFarCorner, 0, 0}, {10, 5, 0}, {0, 5, 0}}};
    CfaceF face;
    face.Indices = {0, 1, 2, 3};
    dwx.Geometry.Faces = {{face}};
    dwx.Extents = {10, 5, 0};
    dwx.ExtentsTenths = {100, 50, 0};
    dwx.VertexScale = 1.0f;
    ASSERT_EQ(dwx.SaveDwx(AVersion, APath), EDwxSaveResult::dsSaved);
}

int VersionOf(const WideString& APath)
{
    KlasaDwx dwx;
    return dwx.ProbeDwxHeader(APath);
}

} // namespace

TEST(DwxPass, OnlyLibrariesBelow206AskForIt)
{
    struct Case { const char* name; TVersion4 v; bool needed; };
    const Case cases[] = {
        {"2.0.5", {2, 0, 5, 0}, true},   {"2.0.6", {2, 0, 6, 0}, false},  {"2.0.7", {2, 0, 7, -1}, false},
        {"2.1.0", {2, 1, 0, 0}, false},  {"2.0", {2, 0, -1, -1}, true},   {"2", {2, -1, -1, -1}, true},
        {"1.1.0", {1, 1, 0, 0}, true},   {"1.0.7", {1, 0, 7, 0}, true},   {"0.9", {0, 9, -1, -1}, true},
        {"3.0.0", {3, 0, 0, 0}, false},  {"no version", {-1, -1, -1, -1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DwxDowngradeNeeded(c.v), c.needed);
    }
}

TEST(DwxPass, ConvertsEveryLowerCaseDwxFileAbove203)
{
    TTempFolder dir;
    const WideString db = dir.Path() + u"dodatki\\Kuchnia\\";
    ASSERT_TRUE(ForceDirectories(db + u"sub\\deeper"));
    WriteDwx(db + u"sub\\deeper\\a.dwx", 204);
    WriteDwx(db + u"plaindwx", 204);        // no dot before "dwx": still taken
    WriteDwx(db + u"b.dwx", 203);
    WriteDwx(db + u"old.dwx", 202);
    WriteDwx(db + u"c.DWX", 204);           // upper case: not looked at
    WriteDwx(db + u"d.dwx.bak", 204);
    dir.WriteFile(u"dodatki\\Kuchnia\\e.dwx", "not a drawing");
    WriteDwx(db + u"f.dwx", 204);
    const std::string whole = dir.ReadFile(u"dodatki\\Kuchnia\\f.dwx");
    dir.WriteFile(u"dodatki\\Kuchnia\\f.dwx", whole.substr(0, whole.size() - 3)); // truncated
    const std::string b = dir.ReadFile(u"dodatki\\Kuchnia\\b.dwx");

    TDwxPassResult result;
    TStringList log;
    DowngradeDwxInFolder(db, TWrittenFiles(), result, log);
    EXPECT_EQ(result.Converted, 2);
    EXPECT_EQ(result.Failed, 0);
    EXPECT_EQ(VersionOf(db + u"sub\\deeper\\a.dwx"), 203);
    EXPECT_EQ(VersionOf(db + u"plaindwx"), 203);
    EXPECT_EQ(dir.ReadFile(u"dodatki\\Kuchnia\\b.dwx"), b) << "a 203 file is not rewritten";
    EXPECT_EQ(VersionOf(db + u"old.dwx"), 202);
    EXPECT_EQ(VersionOf(db + u"c.DWX"), 204);
    EXPECT_EQ(VersionOf(db + u"d.dwx.bak"), 204);
    EXPECT_EQ(dir.ReadFile(u"dodatki\\Kuchnia\\e.dwx"), "not a drawing");
    EXPECT_EQ(dir.ReadFile(u"dodatki\\Kuchnia\\f.dwx"), whole.substr(0, whole.size() - 3))
        << "a file that does not load is left as it was";

    KlasaDwx back;
    ASSERT_EQ(back.LoadDwx(db + u"sub\\deeper\\a.dwx"), 203);
    ASSERT_EQ(back.Geometry.Vertices.size(), 1u);
    EXPECT_EQ(back.Geometry.Vertices[0].size(), 4u) << "the drawing survives the conversion";
    ASSERT_EQ(log.Count(), 1) << "only the truncated drawing is reported";
    EXPECT_EQ(log[0], u"Couldn't read the DWX file: " + db + u"f.dwx"
                          + u" (it was there before this installation and is left as it was)");

    TDwxPassResult missing;
    DowngradeDwxInFolder(dir.Path() + u"no_such_folder", TWrittenFiles(), missing, log);
    EXPECT_EQ(missing.Converted, 0);
}

TEST(DwxPass, TheTargetsLibraryDecides)
{
    struct Case { const char16_t* dll; int converted; };
    const Case cases[] = {
        {u"vostra_205.dll", 1}, {u"vostra_110.dll", 1}, {u"vostra_206.dll", 0},
        {u"vostra_300.dll", 0}, {u"ver_none.dll", 0},   {nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dll ? WideToUtf8(c.dll) : "no vostra.dll");
        TTempFolder dir;
        const WideString target = dir.Path() + u"Cad\\";
        ASSERT_TRUE(ForceDirectories(target + u"Plytki"));
        if (c.dll)
            std::filesystem::copy_file(std::filesystem::path(TestProgramFolder() + c.dll),
                                       std::filesystem::path(target + u"vostra.dll"));
        WriteDwx(target + u"Plytki\\tile.dwx", 204);
        ShellOps shell;
        TStringList log;
        // The tiles folder is shared by two databases: it is walked twice,
        // and the second walk finds nothing left to convert.
        const TDwxPassResult r = DowngradeDwxFiles(target, {target + u"Plytki\\", target + u"Plytki\\"}, TWrittenFiles(),
                                                   shell, log);
        EXPECT_EQ(r.Converted, c.converted);
        EXPECT_EQ(VersionOf(target + u"Plytki\\tile.dwx"), c.converted ? 203 : 204);
    }
}

// A drawing that stays above 203 fails the pass only when this installation
// has just written it, whatever keeps it there; one that was there before is
// logged and left alone. Each kind of drawing is judged both ways.
TEST(DwxPass, WhoseFileItIsDecidesTheVerdict)
{
    struct Case {
        const char* name;
        const char16_t* file;
        const char16_t* logged; // the start of its line
    };
    const Case cases[] = {
        {"does not load", u"truncated.dwx", u"Couldn't read the DWX file: "},
        {"a version no reader knows", u"future.dwx", u"The DWX file is of version 205, which this installer cannot read: "},
        {"loads but does not fit 203", u"wide.dwx", u"Couldn't convert the DWX file: "},
        {"no mesh to write", u"empty.dwx", u"The DWX file holds no mesh to convert: "},
    };
    for (const bool ours : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ours ? ", written now" : ", there before"));
            TTempFolder dir;
            const WideString path = dir.Path() + c.file;
            const WideString file(c.file);
            if (file == u"truncated.dwx") {
                WriteDwx(path, 204);
                const std::string whole = dir.ReadFile(c.file);
                dir.WriteFile(c.file, whole.substr(0, whole.size() / 2));
            } else if (file == u"future.dwx") {
                dir.WriteFile(c.file, std::string("DWX\xCD", 4) + std::string(64, '\0'));
            } else if (file == u"wide.dwx") {
                WriteDwx(path, 204, 40000);
            } else {
                // Version 204: three zero extents, then zero circles, lines,
                // polylines, arcs and mesh groups.
                dir.WriteFile(c.file, std::string("DWX\xCC", 4) + std::string(12 + 5 * 4, '\0'));
            }
            const std::string before = dir.ReadFile(c.file);
            TWrittenFiles written;
            // Written by the extraction in its own spelling of the path.
            if (ours) written.Add(UpperCase(dir.Path()) + u"/" + c.file);
            TDwxPassResult result;
            TStringList log;
            DowngradeDwxInFolder(dir.Path(), written, result, log);
            EXPECT_EQ(result.Converted, 0);
            EXPECT_EQ(result.Failed, ours ? 1 : 0);
            ASSERT_EQ(log.Count(), 1);
            const WideString line = WideString(c.logged) + path;
            EXPECT_EQ(log[0], ours ? line : line + u" (it was there before this installation and is left as it was)")
                << WideToUtf8(log[0]);
            EXPECT_EQ(dir.ReadFile(c.file), before) << "left as it was";
        }
    }
}

// Drawings are saved through a scratch folder of their own in their folder:
// it is gone after the pass, also when a save failed, and one that a
// crashed pass left behind (with a half-written file in it) is removed.
TEST(DwxPass, TheScratchFolderNeverStays)
{
    TTempFolder dir;
    const WideString db = dir.Path() + u"db\\";
    ASSERT_TRUE(ForceDirectories(db + u"sub"));
    WriteDwx(db + u"a.dwx", 204);
    WriteDwx(db + u"sub\\b.dwx", 204);
    WriteDwx(db + u"sub\\locked.dwx", 204);
    WriteDwx(db + u"sub\\c.dwx", 204);
    ASSERT_TRUE(ForceDirectories(db + u"~dwxpass.tmp") && ForceDirectories(db + u"sub\\~DWXPASS.TMP"));
    dir.WriteFile(u"db\\~dwxpass.tmp\\~dwxsave0.tmp", "half a drawing from a crashed pass");
    dir.WriteFile(u"db\\sub\\~DWXPASS.TMP\\x.dwx", std::string("DWX\xCC", 4));
    // A drawing that cannot be replaced (held open, readers welcome): the
    // save fails after its temporary file was written.
    HANDLE lock = CreateFileW(WinStr(db + u"sub\\locked.dwx"), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);

    TDwxPassResult result;
    TStringList log;
    TWrittenFiles ours;
    ours.Add(db + u"sub\\locked.dwx");
    DowngradeDwxInFolder(db, ours, result, log);
    CloseHandle(lock);
    EXPECT_EQ(result.Converted, 3);
    EXPECT_EQ(result.Failed, 1);
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log[0], u"Couldn't convert the DWX file: " + db + u"sub\\locked.dwx");
    EXPECT_EQ(VersionOf(db + u"a.dwx"), 203);
    EXPECT_EQ(VersionOf(db + u"sub\\c.dwx"), 203);
    EXPECT_EQ(VersionOf(db + u"sub\\locked.dwx"), 204);

    std::vector<std::string> left;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::filesystem::path(db)))
        left.push_back(std::filesystem::relative(e.path(), std::filesystem::path(db)).generic_u8string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a.dwx", "sub", "sub/b.dwx", "sub/c.dwx", "sub/locked.dwx"}));
}

// Failures spread over nested folders: every line in the walk's order
// (depth first, as the folders list their entries), the counts whole, every
// drawing either converted or left as it was, and no scratch folder left in
// any folder.
TEST(DwxPass, FailuresAcrossFoldersAreLoggedInTheWalksOrder)
{
    namespace fs = std::filesystem;
    TTempFolder dir;
    const WideString db = dir.Path() + u"db\\";
    const WideString folders[] = {u"", u"a\\", u"a\\b\\", u"c\\"};
    TWrittenFiles ours;
    std::map<WideString, std::string> failing; // path -> how it is logged
    int drawings = 0;
    for (const WideString& folder : folders) {
        ASSERT_TRUE(ForceDirectories(db + folder + u"x"));
        for (int i = 0; i < 40; ++i) {
            const WideString path = db + folder + u"d" + IntToStr(100 + i) + u".dwx";
            const bool wide = i % 13 == 5;
            WriteDwx(path, 204, wide ? 40000 : 10);
            ++drawings;
            if (i % 2) ours.Add(path);
            if (wide) failing[path] = "convert";
        }
        const WideString truncated = u"db\\" + folder + u"d117.dwx";
        const std::string whole = dir.ReadFile(truncated);
        dir.WriteFile(truncated, whole.substr(0, whole.size() / 2));
        failing[dir.Path() + truncated] = "read";
    }

    TDwxPassResult result;
    TStringList log;
    DowngradeDwxInFolder(db, ours, result, log);

    std::vector<WideString> expected;
    int failed = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(db))) {
        const WideString path = entry.path().u16string();
        const auto f = failing.find(path);
        if (f == failing.end()) {
            if (entry.is_regular_file()) { EXPECT_EQ(VersionOf(path), 203) << WideToUtf8(path); }
            continue;
        }
        const WideString line = (f->second == "read" ? u"Couldn't read the DWX file: " : u"Couldn't convert the DWX file: ")
                              + path;
        failed += ours.Contains(path) ? 1 : 0;
        expected.push_back(ours.Contains(path) ? line : line + u" (it was there before this installation and is left as it was)");
        EXPECT_EQ(VersionOf(path), 204) << WideToUtf8(path);
    }
    EXPECT_EQ(std::vector<WideString>(log.begin(), log.end()), expected);
    EXPECT_EQ(result.Converted, drawings - static_cast<int>(failing.size()));
    EXPECT_EQ(result.Failed, failed);
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(db)))
        EXPECT_FALSE(TDwxScratchFolder::IsScratch(entry.path().filename().wstring())) << entry.path().u8string();
}
