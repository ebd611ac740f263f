// The demo payload as the build makes it: every resource is there, each
// description names a kind and the size its archive unpacks to, and the
// archives open with the archive password and hold DWX drawings of 204.

#include "dwx/Klasadwx.h"
#include "framework/ini_file.h"
#include "framework/paths.h"
#include "framework/resource_stream.h"
#include "framework/win.h"
#include "installer/Sevenzip_archive.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each test opens the payload library for itself and releases it afterwards. The tests read
// resources through FModule, and Save turns one into a file for code that needs a path.
class DemoPayload : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loaded as data: its resources can be read, but none of its code is run.
        FModule = LoadLibraryExW(WinStr(TestProgramFolder() + u"demo_payload.dll"), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        // A failure here skips the test body, yet TearDown still runs, which is why it checks for
        // null.
        ASSERT_NE(FModule, nullptr);
    }
    void TearDown() override
    {
        if (FModule) FreeLibrary(FModule);
    }

    // Copies a resource into a file of the temporary folder.
    WideString Save(const TTempFolder& ADir, const WideString& AName, const WideString& AFile = u"")
    {
        // Without a file name of its own the resource's name is used, so "DB01INI" becomes a file
        // without an extension.
        const WideString file = ADir.File(AFile.empty() ? AName : AFile);
        TResourceStream res(FModule, AName, kRtRcData);
        res.SaveToFile(file);
        return file;
    }

    HMODULE FModule = nullptr;
};

} // namespace

TEST_F(DemoPayload, CarriesEveryResource)
{
    for (const char16_t* name : {u"DB01INI", u"DB01FULL", u"DB02INI", u"DB02FULL", u"LIB7Z", u"LIBB1"}) {
        SCOPED_TRACE(WideToUtf8(name));
        // Ends the test if the resource is missing, before the next line tries to open it.
        ASSERT_TRUE(TResourceStream::Exists(FModule, name, kRtRcData));
        EXPECT_GT(TResourceStream(FModule, name, kRtRcData).Size(), 0);
    }
    EXPECT_FALSE(TResourceStream::Exists(FModule, u"DB03INI", kRtRcData)) << "the walk ends after two databases";
}

TEST_F(DemoPayload, ArchivesMatchTheirDescriptions)
{
    struct Case { const char16_t* number; const char16_t* type; const char16_t* target; };
    const Case cases[] = {{u"01", u"TILES", u"DemoTiles"}, {u"02", u"INTERIOR", u"DemoKitchen"}};
    TTempFolder dir;
    // Saved once for both archives. The folder is declared before the loop, so it outlives each
    // archive object that works from its files.
    const WideString library = Save(dir, u"LIB7Z", u"7z.dll");
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.target));
        const TIniFile ini(Save(dir, u"DB" + WideString(c.number) + u"INI"));
        EXPECT_EQ(ini.ReadString(u"INSTALL", u"TYPE", u""), c.type);
        EXPECT_EQ(ini.ReadString(u"INSTALL", u"TARGETNAME", u""), c.target);
        EXPECT_NE(ini.ReadString(u"info", u"BAZA", u""), u"");

        T7zDecompressArchive archive(library, Save(dir, u"DB" + WideString(c.number) + u"FULL"));
        // Set before listing and extracting, so both work with the password in place.
        archive.SetPassword(u"kwiat_zielonej_lampki");
        ASSERT_TRUE(archive.ListFiles()) << WideToUtf8(archive.ErrorText());
        // Compared as text, so TARGETSIZE must be plain decimal digits. The total is read after
        // ListFiles has succeeded.
        EXPECT_EQ(IntToStr(static_cast<std::int64_t>(archive.TotalSize())), ini.ReadString(u"INSTALL", u"TARGETSIZE", u""));
        // Each archive unpacks into its own folder, so the count below does not include the
        // other's drawings. The closing backslash is needed as file names are appended directly.
        const WideString out = dir.Path() + c.target + u"\\";
        ASSERT_TRUE(archive.ExtractAll(out)) << WideToUtf8(archive.ErrorText());
        EXPECT_TRUE(FileExists(out + c.target + u".fdb"));
        EXPECT_TRUE(FileExists(out + c.target + u".ini"));
        int drawings = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(std::filesystem::path(out))) {
            // The comparison is exact, so a file ending in ".DWX" would not be counted.
            if (e.path().extension() != ".dwx") continue;
            KlasaDwx dwx;
            EXPECT_EQ(dwx.LoadDwx(e.path().u16string()), 204) << e.path().u8string();
            ++drawings;
        }
        // Guards against an archive without drawings, for which the loop would check nothing and
        // still pass.
        EXPECT_EQ(drawings, 3);
    }
}
