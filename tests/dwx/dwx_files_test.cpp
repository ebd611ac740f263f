// DWX files on disk: the header probe, loading, which version a save writes,
// and that a refused or failed save leaves the file as it was.

#include "tests/dwx/dwx_test_util.h"
#include "framework/streams.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

#ifdef _WIN32
constexpr WideChar kTestPathDelim = u'\\';
#else
constexpr WideChar kTestPathDelim = u'/';
#endif

std::vector<std::string> FolderNames(const TTempFolder& t)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(t.Path())))
        names.push_back(e.path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(DwxFiles, ProbeAndLoadOfFilesThatAreNoDrawing)
{
    TTempFolder t;
    struct Case { const char* name; const char* file; std::string bytes; std::int32_t probe; std::uint8_t load; };
    const Case cases[] = {
        { "missing file", "missing.dwx", "", -1, 0 },
        { "empty file", "empty.dwx", "", -1, 0 },
        { "magic only", "magic.dwx", "DWX", -1, 0 },
        { "lower-case magic", "lower.dwx", "dwx\xCC", -1, 0 },
        { "other magic", "other.dwx", "DWY\xCC" + std::string(40, '\0'), -1, 0 },
        { "unknown version 205", "v205.dwx", "DWX\xCD", 205, 205 },
        { "version 0", "v0.dwx", "DWX" + std::string(1, '\0'), 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.file) != "missing.dwx") t.WriteFile(Utf8ToWide(c.file), c.bytes);
        KlasaDwx d;
        EXPECT_EQ(d.ProbeDwxHeader(t.File(Utf8ToWide(c.file))), c.probe);
        EXPECT_EQ(d.Version, c.probe >= 0 ? c.probe : 202);
        KlasaDwx e;
        EXPECT_EQ(e.LoadDwx(t.File(Utf8ToWide(c.file))), c.load);
        EXPECT_EQ(e.Version, c.probe >= 0 ? c.probe : 202);
        EXPECT_TRUE(HasNoGroups(e));
    }
    // A folder is not a file.
    KlasaDwx d;
    EXPECT_EQ(d.ProbeDwxHeader(t.Path().substr(0, t.Path().size() - 1)), -1);
}

TEST(DwxFiles, UnknownVersionIsNeverRewritten)
{
    TTempFolder t;
    const std::string bytes = "DWX\xCD" + MakeDwx(FxSample(204)).substr(4);
    t.WriteFile(u"v205.dwx", bytes);
    KlasaDwx d;
    ASSERT_EQ(d.LoadDwx(t.File(u"sample.dwx")), 0); // missing
    ASSERT_EQ(d.LoadDwx(t.File(u"v205.dwx")), 205);
    EXPECT_TRUE(HasNoGroups(d));
    EXPECT_EQ(d.SaveDwx(203, t.File(u"v205.dwx")), EDwxSaveResult::dsNothingToSave);
    EXPECT_EQ(t.ReadFile(u"v205.dwx"), bytes);

    // Not even after an earlier drawing was loaded into the same object.
    t.WriteFile(u"sample.dwx", MakeDwx(FxSample(204)));
    ASSERT_EQ(d.LoadDwx(t.File(u"sample.dwx")), 204);
    ASSERT_EQ(d.LoadDwx(t.File(u"v205.dwx")), 205);
    EXPECT_EQ(d.SaveDwx(203, t.File(u"v205.dwx")), EDwxSaveResult::dsNothingToSave);
    EXPECT_EQ(t.ReadFile(u"v205.dwx"), bytes);
}

TEST(DwxFiles, LoadReplacesOrKeepsTheContent)
{
    TTempFolder t;
    t.WriteFile(u"a.dwx", MakeDwx(FxSample(204)));
    FxFile other;
    other.version = 203;
    other.meshes = { FxSample(203).meshes[1] };
    t.WriteFile(u"b.dwx", MakeDwx(other));
    FxFile only2D = FxSample(204);
    only2D.meshes.clear();
    t.WriteFile(u"flat.dwx", MakeDwx(only2D));
    std::string broken = MakeDwx(FxSample(203));
    broken.resize(broken.size() - 1);
    t.WriteFile(u"broken.dwx", broken);
    t.WriteFile(u"trailing.dwx", MakeDwx(FxSample(204)) + "trailing bytes");

    KlasaDwx d;
    ASSERT_EQ(d.LoadDwx(t.File(u"a.dwx")), 204);
    ASSERT_EQ(d.LoadDwx(t.File(u"b.dwx")), 203);
    EXPECT_EQ(d.Geometry.MeshNames, std::vector<std::string> { "triangle" });
    EXPECT_TRUE(d.Geometry.CircleNames.empty() && d.Geometry.Polylines.empty() && d.Geometry.Arcs.empty());

    // Not a drawing: the object stays as it was.
    EXPECT_EQ(d.LoadDwx(t.File(u"none.dwx")), 0);
    EXPECT_EQ(d.Version, 203);
    EXPECT_EQ(d.Geometry.MeshNames, std::vector<std::string> { "triangle" });

    // A drawing that ends early: the object is left empty.
    EXPECT_EQ(d.LoadDwx(t.File(u"broken.dwx")), 0);
    EXPECT_EQ(d.Version, 202);
    EXPECT_TRUE(HasNoGroups(d));

    // A drawing too large to be one is not read (the file is sparse: its
    // size costs no disk space).
    {
        TFileStream huge(t.File(u"huge.dwx"), TFileMode::fmCreate);
        huge.WriteBuffer("DWX\xCC", 4);
        huge.SetSize(static_cast<std::int64_t>(kMaxDwxFileSize) + 1);
    }
    ASSERT_EQ(d.LoadDwx(t.File(u"a.dwx")), 204);
    EXPECT_EQ(d.LoadDwx(t.File(u"huge.dwx")), 0);
    EXPECT_EQ(d.Version, 202);
    EXPECT_TRUE(HasNoGroups(d));
    std::filesystem::remove(std::filesystem::path(t.File(u"huge.dwx")));

    // Bytes after the last mesh group change nothing.
    KlasaDwx plain, extra;
    ASSERT_EQ(plain.LoadDwx(t.File(u"a.dwx")), 204);
    ASSERT_EQ(extra.LoadDwx(t.File(u"trailing.dwx")), 204);
    EXPECT_EQ(BuildBytes(plain, 204), BuildBytes(extra, 204));

    // 2D groups without a mesh group are never written.
    ASSERT_EQ(d.LoadDwx(t.File(u"flat.dwx")), 204);
    EXPECT_EQ(d.Geometry.CircleNames.size(), 2u);
    EXPECT_EQ(d.SaveDwx(204, t.File(u"flat-copy.dwx")), EDwxSaveResult::dsNothingToSave);
    EXPECT_EQ(d.Version, 204);
    EXPECT_EQ(FolderNames(t), (std::vector<std::string> { "a.dwx", "b.dwx", "broken.dwx", "flat.dwx", "trailing.dwx" }));
}

TEST(DwxFiles, SavedVersionFollowsTheRequest)
{
    TTempFolder t;
    t.WriteFile(u"in.dwx", MakeDwx(FxSample(204)));
    struct Case { std::uint8_t request; std::uint8_t fileByte; std::uint8_t versionAfter; };
    // 0 keeps the loaded 204; 201 writes 202 and keeps 201; 255 writes 204.
    const Case cases[] = { { 0, 204, 204 }, { 201, 202, 201 }, { 202, 202, 202 }, { 203, 203, 203 },
                           { 204, 204, 204 }, { 255, 204, 255 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.request));
        KlasaDwx d;
        ASSERT_EQ(d.LoadDwx(t.File(u"in.dwx")), 204);
        ASSERT_EQ(d.SaveDwx(c.request, t.File(u"out.dwx")), EDwxSaveResult::dsSaved);
        EXPECT_EQ(d.Version, c.versionAfter);
        const std::string written = t.ReadFile(u"out.dwx");
        ASSERT_GT(written.size(), 4u);
        EXPECT_EQ(static_cast<std::uint8_t>(written[3]), c.fileByte);
        KlasaDwx back;
        EXPECT_EQ(back.LoadDwx(t.File(u"out.dwx")), c.fileByte);
    }
    EXPECT_EQ(FolderNames(t), (std::vector<std::string> { "in.dwx", "out.dwx" }));
}

TEST(DwxFiles, ConvertingInPlaceReplacesTheFile)
{
    // The installation's pass: load a 204 file, save it as 203 under its name.
    TTempFolder t;
    t.WriteFile(u"plytka.dwx", MakeDwx(FxSample(204)));
    KlasaDwx d;
    ASSERT_EQ(d.LoadDwx(t.File(u"plytka.dwx")), 204);
    ASSERT_EQ(d.SaveDwx(203, t.File(u"plytka.dwx")), EDwxSaveResult::dsSaved);
    EXPECT_EQ(t.ReadFile(u"plytka.dwx"), BuildBytes(d, 203));
    EXPECT_EQ(t.ReadFile(u"plytka.dwx").substr(0, 4), "DWX\xCB");
    EXPECT_EQ(FolderNames(t), std::vector<std::string> { "plytka.dwx" });
}

// A save goes through a temporary file of its own: whatever the user keeps
// beside the drawing, under any name a save might pick, stays as it was,
// and a drawing whose name is near the length limit is still saved.
TEST(DwxFiles, SavingTouchesNoOtherFile)
{
    TTempFolder t;
    t.WriteFile(u"plytka.dwx", MakeDwx(FxSample(204)));
    const std::vector<std::pair<const char16_t*, std::string>> keep = {
        {u"plytka.dwx.~save", "the user's own notes"},
        {u"~dwxsave0.tmp", "another file of the user's"},
    };
    for (const auto& [name, content] : keep) t.WriteFile(name, content);
    KlasaDwx d;
    ASSERT_EQ(d.LoadDwx(t.File(u"plytka.dwx")), 204);
    ASSERT_EQ(d.SaveDwx(203, t.File(u"plytka.dwx")), EDwxSaveResult::dsSaved);
    EXPECT_EQ(t.ReadFile(u"plytka.dwx"), BuildBytes(d, 203));
    for (const auto& [name, content] : keep) EXPECT_EQ(t.ReadFile(name), content) << WideToUtf8(name);
    EXPECT_EQ(FolderNames(t), (std::vector<std::string> { "plytka.dwx", "plytka.dwx.~save", "~dwxsave0.tmp" }));

    // 250 characters: legal, and room for no suffix after it.
    const WideString longName = WideString(246, u'd') + u".dwx";
    ASSERT_EQ(d.SaveDwx(204, t.File(longName)), EDwxSaveResult::dsSaved);
    EXPECT_EQ(KlasaDwx().LoadDwx(t.File(longName)), 204);
    EXPECT_EQ(FolderNames(t).size(), 4u) << "no temporary file stays";

    // A folder of the caller's takes the temporary file instead: one that
    // is missing fails the save and the drawing stays as it was.
    const std::string before = t.ReadFile(u"plytka.dwx");
    d.TempFolder = t.File(u"scratch");
    EXPECT_EQ(d.SaveDwx(204, t.File(u"plytka.dwx")), EDwxSaveResult::dsFailed);
    EXPECT_EQ(t.ReadFile(u"plytka.dwx"), before);
    std::filesystem::create_directory(std::filesystem::path(t.File(u"scratch")));
    t.WriteFile(WideString(u"scratch") + kTestPathDelim + u"keep.txt", "x");
    ASSERT_EQ(d.SaveDwx(204, t.File(u"plytka.dwx")), EDwxSaveResult::dsSaved);
    EXPECT_EQ(t.ReadFile(u"plytka.dwx"), BuildBytes(d, 204));
    EXPECT_EQ(FolderNames(t).size(), 5u) << "nothing new beside the drawing";
}

TEST(DwxFiles, RefusedOrFailedSaveLeavesTheFileAlone)
{
    TTempFolder t;
    const std::string original = MakeDwx(FxSample(204));
    t.WriteFile(u"keep.dwx", original);

    // Refused: a coordinate 203 cannot hold.
    KlasaDwx big;
    ASSERT_EQ(big.LoadDwx(t.File(u"keep.dwx")), 204);
    big.Geometry.Vertices[0][0].x = 40000.0f;
    EXPECT_EQ(big.SaveDwx(203, t.File(u"keep.dwx")), EDwxSaveResult::dsRefused);
    EXPECT_EQ(big.Version, 204);

    // Refused with a warning: a face index outside its group.
    KlasaDwx bad;
    ASSERT_EQ(bad.LoadDwx(t.File(u"keep.dwx")), 204);
    bad.Geometry.Faces[1][0].Indices[3] = 7;
    std::vector<WideString> warnings;
    bad.OnFaceIndexWarning = [&](const WideString& m) { warnings.push_back(m); };
    EXPECT_EQ(bad.SaveDwx(203, t.File(u"keep.dwx")), EDwxSaveResult::dsRefused);
    EXPECT_EQ(warnings, std::vector<WideString> { u"7 >= 3" });

    // Failed: the target is a folder, or its folder does not exist.
    KlasaDwx good;
    ASSERT_EQ(good.LoadDwx(t.File(u"keep.dwx")), 204);
    std::filesystem::create_directory(std::filesystem::path(t.File(u"folder.dwx")));
    EXPECT_EQ(good.SaveDwx(203, t.File(u"folder.dwx")), EDwxSaveResult::dsFailed);
    EXPECT_EQ(good.SaveDwx(203, t.File(u"missing") + WideString(1, kTestPathDelim) + u"x.dwx"),
              EDwxSaveResult::dsFailed);
    EXPECT_EQ(good.Version, 204);

    EXPECT_EQ(t.ReadFile(u"keep.dwx"), original);
    EXPECT_EQ(FolderNames(t), (std::vector<std::string> { "folder.dwx", "keep.dwx" }));
}

TEST(DwxFiles, WideFileNames)
{
    TTempFolder t;
    const WideString folder = t.File(u"Материалы");
    std::filesystem::create_directory(std::filesystem::path(folder));
    const WideString name = folder + WideString(1, kTestPathDelim) + u"łóżko ąę.dwx";
    KlasaDwx d;
    ASSERT_EQ(LoadBytes(d, MakeDwx(FxSample(204))), 204);
    ASSERT_EQ(d.SaveDwx(0, name), EDwxSaveResult::dsSaved);
    KlasaDwx back;
    EXPECT_EQ(back.ProbeDwxHeader(name), 204);
    ASSERT_EQ(back.LoadDwx(name), 204);
    EXPECT_EQ(BuildBytes(back, 204), MakeDwx(FxSample(204)));
    ASSERT_EQ(back.SaveDwx(203, name), EDwxSaveResult::dsSaved);
    EXPECT_EQ(KlasaDwx().LoadDwx(name), 203);
}
