// The catalogue of embedded databases against payload libraries made at
// build time, the rules it applies, and the databases already installed in
// a product's folder.
//
// [SECTION] Embedded databases
// [SECTION] Installed databases

#include "framework/ini_file.h"
#include "framework/paths.h"
#include "framework/win.h"
#include "tests/installer/file_services_fixture.h"

#include <gmock/gmock.h>

namespace {

using Catalogue = FileServicesFixture;

// Numbers are written without padding, so 2014-03-10 becomes "2014-3-10". Expected texts have to
// be written the same way.
std::string DateText(const TDatabaseDate& ADate)
{
    return std::to_string(ADate.Year) + "-" + std::to_string(ADate.Month) + "-" + std::to_string(ADate.Day);
}

// One line per database in the walk's order: kind, resources, name, target,
// size, format, dates.
std::vector<std::string> Listing(const TDatabaseEmbeddedVecAfterTypeMap& AMap)
{
    std::vector<std::string> lines;
    for (const auto& [type, vec] : AMap)
        for (const auto& db : vec) {
            // The key of the map and the type in the record say the same thing twice; this checks
            // that they agree for each database listed.
            EXPECT_EQ(db.Type, type);
            lines.push_back(std::to_string(static_cast<int>(type)) + " " + WideToUtf8(db.IniResourceName) + "/"
                            + WideToUtf8(db.ArchiveResourceName) + " '" + WideToUtf8(db.Baza) + "' "
                            + WideToUtf8(db.TargetName) + " " + std::to_string(db.TargetSize) + " "
                            + (db.FormatFdb ? "fdb" : "-") + " " + DateText(db.MDate) + " " + DateText(db.UDate));
        }
    return lines;
}

} // namespace

// ---------------------------------------------------------------- [SECTION] Embedded databases

TEST_F(Catalogue, WalksThePairsAndGroupsTheValidOnesByKind)
{
    UsePayload(u"payload_kinds.dll");
    // A work folder left by an earlier run goes.
    const WideString work = Files->GetWorkFolder();
    EXPECT_EQ(work, Folder.File(u"temp\\cad_db_extraction_temp\\"));
    Put(u"temp\\cad_db_extraction_temp\\stale.txt", "old");

    const auto map = Files->BuildDatabaseTypeMap();
    // Of eleven pairs six remain; DB05 to DB08 and DB10 are dropped as invalid. Two cabinets
    // databases share one kind and keep the order of the walk. The size 12345678901 does not fit
    // in 32 bits, so it also checks that sizes are kept in 64.
    EXPECT_EQ(Listing(map), (std::vector<std::string>{
        "0 DB02INI/DB02FULL 'Plytki Demo' PlytkiDemo 12345678901 - 2015-1-2 2015-2-3",
        "2 DB01INI/DB01FULL 'Szafki A' Szafki 2048 fdb 2014-3-10 2014-3-10",
        "2 DB03INI/DB03FULL 'Szafki B' Szafki 0 - 2016-7-8 2016-7-8",
        "3 DB09INI/DB09FULL 'AGD' Pralki 0 - 10-0-0 10-0-0",
        "4 DB04INI/DB04FULL '' Sciany 0 - 2013-12-31 2013-12-31",
        "5 DB11INI/DB11FULL '' Tekstury 0 - 0-0-0 0-0-0",
    }));
    EXPECT_FALSE(FileExists(work + u"stale.txt"));
    // The copies are named by position in the walk, DB13 after the gap is
    // never seen.
    for (int i = 1; i <= 11; ++i) {
        // The number is padded to two digits, as in DbIni07.ini and DbIni11.ini. The copies of
        // dropped entries are there too, because an entry can only be judged once its INI has been
        // extracted and read.
        const WideString name = work + u"DbIni" + (i < 10 ? u"0" : u"") + IntToStr(i) + u".ini";
        EXPECT_TRUE(FileExists(name)) << WideToUtf8(name);
    }
    EXPECT_FALSE(FileExists(work + u"DbIni12.ini"));
    EXPECT_EQ(map.at(EDatabaseType::dtTiles)[0].IniFilePath, work + u"DbIni02.ini");
    // Enumeration counts pairs before any of them is judged, hence 11 here against the 6 in the
    // listing.
    EXPECT_EQ(Files->EnumEmbeddedDatabases().size(), 11u);

    // Whatever else an earlier run or a user left there goes too: a
    // read-only file, a folder inside.
    const struct { const char16_t* name; bool readOnly; } leftovers[] = {
        {u"kept.7z", true}, {u"inner\\deep.txt", false}};
    for (const auto& left : leftovers) {
        SCOPED_TRACE(WideToUtf8(left.name));
        Put(u"temp\\cad_db_extraction_temp\\" + WideString(left.name), "old");
        // Windows refuses to delete a file with the read-only attribute, so the clean-up has to
        // clear it first. Without that, kept.7z would survive the next run.
        if (left.readOnly) SetFileAttributesW(WinStr(work + left.name), FILE_ATTRIBUTE_READONLY);
        // Each build starts by clearing the folder, and the leftovers must not cost any of the six
        // valid databases.
        EXPECT_EQ(Listing(Files->BuildDatabaseTypeMap()).size(), 6u);
        EXPECT_FALSE(FileExists(work + left.name));
        EXPECT_TRUE(FileExists(work + u"DbIni11.ini"));
    }
    EXPECT_FALSE(Files->PathExists(work + u"inner"));
}

TEST_F(Catalogue, DropsWhatIsInvalid)
{
    // The entries dropped from the kinds payload, each read on its own.
    UsePayload(u"payload_kinds.dll");
    auto all = Files->EnumEmbeddedDatabases();
    ASSERT_TRUE(Files->ExtractEmbeddedIniFiles(all));
    // The index counts from zero, so index 4 is the pair DB05.
    struct Case { int index; const char* why; EDatabaseType type; };
    // An invalid entry can still have a kind. The unnamed tiles and the materials with a bad
    // target keep theirs and fail on another rule, while an unknown or missing keyword leaves
    // dtNone.
    const Case cases[] = {
        {4, "tiles without a name", EDatabaseType::dtTiles},
        {5, "a keyword in lower case", EDatabaseType::dtNone},
        {6, "an unknown keyword", EDatabaseType::dtNone},
        {7, "a target name that leaves the installation", EDatabaseType::dtMaterials},
        {9, "a description that is no INI", EDatabaseType::dtNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(all[static_cast<size_t>(c.index)].Type, c.type);
        EXPECT_FALSE(MyFileOp::IsValidDatabase(all[static_cast<size_t>(c.index)]));
    }
    // Without its INI copy no entry counts.
    TDatabaseEmbedded walls = all[3];
    // The entry is DB04, valid although it has no name, since walls do not need one. Checking that
    // first makes the cleared path the only possible cause of the failure below.
    ASSERT_TRUE(MyFileOp::IsValidDatabase(walls));
    walls.IniFilePath.clear();
    EXPECT_FALSE(MyFileOp::IsValidDatabase(walls));
    EXPECT_FALSE(Files->ReadEmbeddedDatabaseIni(walls));
    walls.IniFilePath = Folder.File(u"missing.ini");
    EXPECT_FALSE(Files->ReadEmbeddedDatabaseIni(walls));
}

// A description reads as the platform's INI reader gives each value on its
// own, for the lines an INI may hold: quotes, keys in another case, a key
// twice, a key without "=", blanks, sections twice or missing.
TEST_F(Catalogue, ReadsADescriptionAsThePlatformReaderDoes)
{
    const char* const texts[] = {
        "[info]\nBAZA=Plytki\nDATA=2015-01-02\n[INSTALL]\nTYPE=TILES\nTARGETNAME=Pl\nTARGETSIZE=12\nFORMATFDB=1\n",
        "[INFO]\n  baza =  \"Szafki A\"  \nmdate='2014-3-10'\nudate=\"2014-3-11'\n[install]\ntype = CABINETS\n"
        "targetname=\"\"\nTargetSize= 77 \nformatfdb=abc\n",
        "[info]\nBAZA\nBAZA=Second\nDATA=\nMDATE=2010-1-1\nMDATE=2011-1-1\n; UDATE=2012-1-1\n[INSTALL]\nTYPE\n"
        "TARGETSIZE=x\nFORMATFDB=0\n[info]\nUDATE=2013-1-1\n",
        "[INSTALL]\nTYPE=HHD\nTARGETNAME=\"\nFORMATFDB=\n",
        "no sections at all\nBAZA=x\n",
    };
    int number = 0;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // A file of its own each: the platform keeps INI files it read.
        const WideString name = u"db" + IntToStr(++number) + u".ini";
        Put(name, text);
        TDatabaseEmbedded db;
        db.IniResourceName = u"DB01INI";
        db.ArchiveResourceName = u"DB01FULL";
        db.IniFilePath = Folder.File(name);
        // Both fields are preset to show what a missing key does: the name keeps the value already
        // in the record, while FormatFdb has to be reset to false.
        db.Baza = u"kept";
        db.FormatFdb = true;
        ASSERT_TRUE(Files->ReadEmbeddedDatabaseIni(db));
        // What the reader answers key by key.
        const TIniFile ini(db.IniFilePath);
        // The date falls back to DATA only if its own key is missing. A key that exists is taken
        // as it stands, even if its text is no date.
        const auto dateOf = [&](const char16_t* AKey) {
            return DateText(TGeneralMod::ParseDatabaseDate(
                ini.ValueExists(u"info", AKey) ? ini.ReadString(u"info", AKey, u"") : ini.ReadString(u"info", u"DATA", u"")));
        };
        EXPECT_EQ(db.Baza, ini.ReadString(u"info", u"BAZA", u"kept"));
        EXPECT_EQ(db.Data, ini.ReadString(u"info", u"DATA", u""));
        EXPECT_EQ(DateText(db.MDate), dateOf(u"MDATE"));
        EXPECT_EQ(DateText(db.UDate), dateOf(u"UDATE"));
        EXPECT_EQ(db.Type, ini.ValueExists(u"INSTALL", u"TYPE")
                               ? TGeneralMod::DatabaseTypeFromKeyword(ini.ReadString(u"INSTALL", u"TYPE", u""))
                               : EDatabaseType::dtNone);
        EXPECT_EQ(db.TargetName, ini.ReadString(u"INSTALL", u"TARGETNAME", u""));
        std::int64_t size = 0;
        // A missing size and one that is no number, such as TARGETSIZE=x, both count as 0.
        if (!ini.ValueExists(u"INSTALL", u"TARGETSIZE") || !TryStrToInt64(ini.ReadString(u"INSTALL", u"TARGETSIZE", u""), size))
            size = 0;
        EXPECT_EQ(db.TargetSize, size);
        // The check for the key is needed because the default passed to ReadInteger is 1: without
        // it a missing FORMATFDB would read as true.
        EXPECT_EQ(db.FormatFdb, ini.ValueExists(u"INSTALL", u"FORMATFDB") && ini.ReadInteger(u"INSTALL", u"FORMATFDB", 1) != 0);
    }
    // The first text as its values, so that the comparison is not empty.
    TDatabaseEmbedded db;
    // The loop numbers its files from 1, so db1.ini holds the first text. Above, both sides come
    // from readers and would also agree if both found nothing; here the values are fixed.
    db.IniResourceName = u"DB01INI";
    db.ArchiveResourceName = u"DB01FULL";
    db.IniFilePath = Folder.File(u"db1.ini");
    ASSERT_TRUE(Files->ReadEmbeddedDatabaseIni(db));
    EXPECT_EQ(WideToUtf8(db.Baza + u" " + db.TargetName), "Plytki Pl");
    EXPECT_EQ(db.TargetSize, 12);
    EXPECT_TRUE(db.FormatFdb);
    EXPECT_EQ(db.Type, EDatabaseType::dtTiles);
}

TEST_F(Catalogue, StopsAtTheFirstIncompletePair)
{
    struct Case { const char16_t* payload; size_t entries; size_t kinds; };
    // The walk ends at the first pair that lacks a part or has an empty one, and pairs after it do
    // not count. In the gap payload DB01 and DB02 remain, each of its own kind, which gives two
    // entries and two kinds.
    const Case cases[] = {
        {u"payload_gap.dll", 2, 2},        // DB03INI missing: DB04 never seen
        {u"payload_emptyfull.dll", 0, 0},  // DB01FULL empty
        {u"payload_nodb.dll", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.payload));
        UsePayload(c.payload);
        EXPECT_EQ(Files->EnumEmbeddedDatabases().size(), c.entries);
        EXPECT_EQ(Files->BuildDatabaseTypeMap().size(), c.kinds);
    }
}

TEST_F(Catalogue, IsEmptyWhenTheWorkFolderCannotBeMade)
{
    UsePayload(u"payload_kinds.dll");
    // No folder can be created below a path that is a file. The payload is the one that yields six
    // databases elsewhere, so an empty map here comes from the work folder alone.
    Put(u"blocked", "a file where the temporary folder should be");
    Files->Shell->TempPath = Folder.File(u"blocked\\");
    EXPECT_TRUE(Files->BuildDatabaseTypeMap().empty());
}

TEST_F(Catalogue, ReadsDateTexts)
{
    struct Case { const char16_t* text; TDatabaseDate date; };
    // Year, month and day are read from left to right, and the first part that does not fit leaves
    // itself and the rest at 0. Blanks and a sign may stand before a number, but a blank after it
    // ends the reading: " 2014 - 3" gives only the year. A month takes two digits at most, so
    // "2014-123-4" yields 12 and then meets a 3 where a dash should be. A year too large for an
    // integer gives all zeros.
    const Case cases[] = {
        {u"2014-03-10", {2014, 3, 10}},  {u"2014-3-1", {2014, 3, 1}},   {u" 2014 - 3", {2014, 0, 0}},
        {u"2014- 3- 4", {2014, 3, 4}},   {u"2014-123-4", {2014, 12, 0}}, {u"10.03.2014", {10, 0, 0}},
        {u"", {0, 0, 0}},                {u"abc", {0, 0, 0}},           {u"2014-13-40", {2014, 13, 40}},
        {u"-5-+1-2", {-5, 1, 2}},        {u"99999999999-1-1", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.text));
        EXPECT_EQ(DateText(TGeneralMod::ParseDatabaseDate(c.text)), DateText(c.date));
    }
    // IsValid does not consult a calendar: month 13 and day 40 pass, while a month of 0 fails.
    // That is what separates a text that was read to its end from one that broke off.
    EXPECT_TRUE((TDatabaseDate{2014, 13, 40}).IsValid());
    EXPECT_FALSE((TDatabaseDate{2014, 0, 1}).IsValid());
}

TEST_F(Catalogue, KindsAndTheirFolders)
{
    struct Case { const char16_t* keyword; EDatabaseType type; bool needsName; const char16_t* folder; };
    // Keywords match exactly, so "Tiles" and a leading blank give dtNone, which has no folder.
    // Cabinets go straight into the installation folder, the other kinds into a subfolder of it.
    const Case cases[] = {
        {u"TILES", EDatabaseType::dtTiles, true, u"C:\\P\\Plytki\\"},
        {u"INTERIOR", EDatabaseType::dtInterior, true, u"C:\\P\\dodatki\\"},
        {u"CABINETS", EDatabaseType::dtCabinets, true, u"C:\\P\\"},
        {u"HHD", EDatabaseType::dtHousehold, true, u"C:\\P\\AGD\\"},
        {u"WALLS", EDatabaseType::dtWalls, false, u"C:\\P\\WALLS\\"},
        {u"MATERIALS", EDatabaseType::dtMaterials, false, u"C:\\P\\Materialy\\"},
        {u"Tiles", EDatabaseType::dtNone, false, u""},
        {u" TILES", EDatabaseType::dtNone, false, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.keyword));
        EXPECT_EQ(TGeneralMod::DatabaseTypeFromKeyword(c.keyword), c.type);
        EXPECT_EQ(TGeneralMod::DatabaseTypeNeedsName(c.type), c.needsName);
        // C:\P does not exist: the materials folder of the language is not
        // there either.
        EXPECT_EQ(Config->GetDatabaseTargetFolder(u"C:\\P", c.type), c.folder);
    }
    EXPECT_EQ(Config->GetWorkFolderName(), u"cad_db_extraction_temp");

    // The language's own materials folder is used when the installation has it.
    const auto it = Config->MaterialsFolderByLanguage.find(Config->GetCurrentLanguageCode());
    // The iterator is dereferenced right below, so the test has to stop here if the current
    // language has no entry.
    ASSERT_NE(it, Config->MaterialsFolderByLanguage.end());
    ForceDirectories(Folder.File(u"prod\\" + it->second));
    // The root is passed with its trailing backslash here and without one in the table above; both
    // give a path with single separators. Now that the language's folder exists, it takes the
    // place of Materialy.
    EXPECT_EQ(Config->GetDatabaseTargetFolder(Folder.File(u"prod\\"), EDatabaseType::dtMaterials),
              Folder.File(u"prod\\" + it->second));
}

// ---------------------------------------------------------------- [SECTION] Installed databases

namespace {

// Gives a file a known modification date, in local time, for the cases in which the database's
// dates come from the file itself.
void SetModified(const WideString& APath, WORD AYear, WORD AMonth, WORD ADay)
{
    SYSTEMTIME local{};
    local.wYear = AYear;
    local.wMonth = AMonth;
    local.wDay = ADay;
    // Noon keeps the date the same if converting to UTC and back shifts the time by an hour for
    // daylight saving.
    local.wHour = 12;
    FILETIME lft, ft;
    SystemTimeToFileTime(&local, &lft);
    LocalFileTimeToFileTime(&lft, &ft);
    HANDLE h = CreateFileW(WinStr(APath), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Only the last write time is set; the null pointers leave the creation and access times
    // alone.
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
}

} // namespace

TEST_F(Catalogue, ReadsAnInstalledDatabasesIni)
{
    struct Case {
        const char* name;
        std::string ini;
        std::string expected; // baza data user special mdate udate
    };
    // USERDB wins over USER, which counts only when USERDB is absent. Each date is settled on its
    // own: first its key, then DATA, then the file's modification time. "10.03.2014" parses to
    // 10-0-0, which is not valid, so case D ends up with 2009-8-7. In case E only UDATE falls
    // back, and the two spaces after the name stand for an empty DATA.
    const Case cases[] = {
        {"all keys", "[info]\r\nBAZA=A\r\nDATA=2010-01-01\r\nUSERDB=1\r\nUSER=0\r\nSPECIAL=1\r\nMDATE=2011-02-03\r\nUDATE=2012-04-05\r\n",
         "A 2010-01-01 1 1 2011-2-3 2012-4-5"},
        {"USER when USERDB is absent", "[info]\r\nBAZA=B\r\nUSER=1\r\nDATA=2010-01-01\r\n", "B 2010-01-01 1 0 2010-1-1 2010-1-1"},
        {"dates from DATA", "[info]\r\nBAZA=C\r\nDATA=2014-03-10\r\n", "C 2014-03-10 0 0 2014-3-10 2014-3-10"},
        {"dates from the file", "[info]\r\nBAZA=D\r\nDATA=10.03.2014\r\n", "D 10.03.2014 0 0 2009-8-7 2009-8-7"},
        {"one invalid date", "[info]\r\nBAZA=E\r\nMDATE=2011-02-03\r\nUDATE=x\r\n", "E  0 0 2011-2-3 2009-8-7"},
        {"no info at all", "[other]\r\nBAZA=F\r\n", " Z 0 0 2009-8-7 2009-8-7"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One file per case: the platform's INI reader caches a file by its
        // modification time, which every case sets alike.
        const WideString name = u"db" + IntToStr(++n) + u".ini";
        Put(name, c.ini);
        // The time is set after the file is written, since writing would replace it with the
        // current one.
        SetModified(Folder.File(name), 2009, 8, 7);
        TDatabaseBase db;
        if (std::string(c.name) == "no info at all") db.Data = u"Z"; // values in the record are the defaults
        ASSERT_TRUE(Files->ReadDatabaseIni(Folder.File(name), db));
        EXPECT_EQ(WideToUtf8(db.Baza) + " " + WideToUtf8(db.Data) + " " + (db.UserDb ? "1" : "0") + " "
                      + (db.Special ? "1" : "0") + " " + DateText(db.MDate) + " " + DateText(db.UDate),
                  c.expected);
    }
    TDatabaseBase none;
    EXPECT_FALSE(Files->ReadDatabaseIni(Folder.File(u"missing.ini"), none));
}

TEST_F(Catalogue, FindsDatabasesAlreadyInAnInstallation)
{
    const WideString prod = Folder.File(u"prod\\");
    // Tiles are looked up by file name: the target PlytkiDemo.fdb leads to PlytkiDemo.ini in the
    // shared Plytki folder. Inne.ini next to it must not be taken for a target that has no file of
    // its own.
    Put(u"prod\\Plytki\\PlytkiDemo.ini", "[info]\r\nBAZA=Plytki Demo\r\nMDATE=2013-05-06\r\n");
    Put(u"prod\\Plytki\\Inne.ini", "[info]\r\nBAZA=Inne\r\nMDATE=2001-01-01\r\n");
    // This INI has no BAZA and so does not count as a database; the search has to go on to b.ini,
    // whose date is the one expected.
    Put(u"prod\\dodatki\\Salon\\a.ini", "[info]\r\nDATA=2001-01-01\r\n");
    Put(u"prod\\dodatki\\Salon\\b.ini", "[info]\r\nBAZA=Salon\r\nMDATE=2012-11-10\r\n");
    // Cabinets lie directly below the installation folder. The INI has only DATA, so the expected
    // date 2008-2-2 also goes through the fallback for MDATE.
    Put(u"prod\\Szafki\\s.ini", "[info]\r\nBAZA=Szafki\r\nDATA=2008-02-02\r\n");
    // The walls and materials files are in place and carry names, so that a result of "not found"
    // is due to their kind and not to a missing file.
    Put(u"prod\\WALLS\\Sciany.ini", "[info]\r\nBAZA=Sciany\r\nMDATE=2012-11-10\r\n");
    Put(u"prod\\Materialy\\Tekstury\\t.ini", "[info]\r\nBAZA=Tekstury\r\n");
    Put(u"prod\\AGD\\Pralki\\p.ini", "[info]\r\nDATA=2008-02-02\r\n");

    struct Case { const char* name; EDatabaseType type; const char16_t* target; bool found; TDatabaseDate date; };
    const Case cases[] = {
        {"tiles, by the file named after the target", EDatabaseType::dtTiles, u"PlytkiDemo.fdb", true, {2013, 5, 6}},
        {"tiles, no such file", EDatabaseType::dtTiles, u"Brak", false, {}},
        {"interior, any INI of its folder that has a name", EDatabaseType::dtInterior, u"Salon", true, {2012, 11, 10}},
        {"cabinets, in the installation folder", EDatabaseType::dtCabinets, u"Szafki", true, {2008, 2, 2}},
        {"household appliances without a name", EDatabaseType::dtHousehold, u"Pralki", false, {}},
        {"walls are never reported", EDatabaseType::dtWalls, u"Sciany", false, {}},
        {"materials are never reported", EDatabaseType::dtMaterials, u"Tekstury", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDatabaseEmbedded db;
        db.Type = c.type;
        db.TargetName = c.target;
        TDatabaseDate date;
        EXPECT_EQ(Files->FindInstalledDatabaseIni(prod, db, date), c.found);
        // The date has a meaning only when a database was found, so it is not compared otherwise.
        if (c.found) {
            EXPECT_EQ(DateText(date), DateText(c.date));
        }
    }
}
