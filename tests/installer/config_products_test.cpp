// Product lines: their tables, and the discovery of installations from
// fixture registry keys.

#include "tests/installer/config_fixture.h"

#include "framework/win.h"

using ::testing::ElementsAreArray;
using P = EProductLine;

namespace {

const auto kUser = TRegRoot::rkCurrentUser;
const auto kMachine = TRegRoot::rkLocalMachine;

// Gives the braced list its map type, and the call's parentheses keep the commas inside it from
// splitting the arguments of EXPECT_EQ.
std::map<P, WideString> Paths(std::initializer_list<std::pair<const P, WideString>> AItems) { return AItems; }

} // namespace

TEST_F(ConfigFixture, NoFamilyKeysFindNothing)
{
    auto mod = Build();
    // Finding nothing still counts as success: both steps return true here, so a caller has to
    // look at the maps and not at the result.
    EXPECT_TRUE(mod->DiscoverInstallations());
    EXPECT_TRUE(mod->ReadRootPath());
    EXPECT_TRUE(mod->CurrentInstallationPaths.empty());
    EXPECT_TRUE(mod->ElderInstallationPaths.empty());
    EXPECT_EQ(mod->ElderPathLine1 + mod->ElderPathLine2 + mod->ElderPathLine4, u"");
    EXPECT_EQ(mod->GetCurrentInstallationPath(P::plCadOrnel), u"");
}

TEST_F(ConfigFixture, DiscoveryTakesEachSourceInItsTurn)
{
    // Installations lists: the local machine's first, then the user's.
    PutString(kMachine, u"\\INSTALLATIONS", u"CO", u"inst1");
    // Each value name in the list is a product code and its text names the subkey that holds PATH,
    // so CO leads to inst1 and COS to inst2.
    PutString(kMachine, u"\\INSTALLATIONS", u"COS", u"inst2");
    PutString(kMachine, u"\\INSTALLATIONS\\inst1", u"PATH", u"C:\\CAD\\");
    // Differs from inst1 only in case and a trailing blank. It is therefore dropped as a
    // duplicate, which leaves the COS line free for the product key written further down.
    PutString(kMachine, u"\\INSTALLATIONS\\inst2", u"PATH", u"c:\\cad\\ "); // the same folder again
    PutString(kUser, u"\\INSTALLATIONS", u"CO", u"u1");
    // The machine's list has already filled the CO line with C:\CAD\, so this folder must not
    // appear in the result.
    PutString(kUser, u"\\INSTALLATIONS\\u1", u"PATH", u"C:\\UserOrnel"); // line 1 is taken already
    PutString(kUser, u"\\INSTALLATIONS", u"CP", u"u4");
    PutString(kUser, u"\\INSTALLATIONS\\u4", u"PATH", u"D:\\Pelta");
    PutString(kUser, u"\\INSTALLATIONS", u"COD", u"");                       // empty: absent
    // The demo line stays out of the map, because the name it gives leads to no PATH.
    PutString(kUser, u"\\INSTALLATIONS", u"COPROD", u"missing");             // no such subkey
    // Product keys: the shared key of lines 1 to 3 goes to the first free line.
    PutString(kUser, u"\\CADORNEL2", u"runfrom", u"E:\\Ornel2");
    PutString(kUser, u"\\CADORNELPRO", u"runfrom", u"F:\\Pro\\");
    PutString(kUser, u"\\CADPELTA6", u"runfrom", u"G:\\Pelta6"); // line 4 has its folder
    // Elder installations: the highest number wins, the first of equal ones.
    PutDouble(kUser, u"\\CADORNEL\\INSTALLATIONS", u"C:\\A", 3.5);
    // The value name is the folder and the number ranks it: 3.5 loses to 7.25, and the equal 7.25
    // of C:\C does not displace C:\B. The order of these writes matters for that tie.
    PutDouble(kUser, u"\\CADORNEL\\INSTALLATIONS", u"C:\\B", 7.25);
    PutDouble(kUser, u"\\CADORNEL\\INSTALLATIONS", u"C:\\C", 7.25);
    // CAD Ornel does not use this folder, since its own list already gave C:\B. The Sorvin line
    // does: its list is empty, and its "runfrom" comes from this same key.
    PutString(kUser, u"\\CADORNEL", u"runfrom", u"H:\\OldOrnel");
    MakeKey(kUser, u"\\CADORNEL_SORVIN\\INSTALLATIONS"); // no values: falls back to "runfrom"

    auto mod = Build();
    EXPECT_EQ(mod->CurrentInstallationPaths, Paths({{P::plCadOrnel, u"C:\\CAD\\"},
                                                    {P::plCadOrnelSorvin, u"E:\\Ornel2\\"},
                                                    {P::plCadPelta, u"D:\\Pelta\\"},
                                                    {P::plCadOrnelPro, u"F:\\Pro\\"}}));
    EXPECT_EQ(mod->ElderInstallationPaths, Paths({{P::plCadOrnel, u"C:\\B\\"}, {P::plCadOrnelSorvin, u"H:\\OldOrnel\\"}}));
    EXPECT_EQ(mod->GetElderInstallationPath(P::plCadPelta), u"");

    const std::vector<WideString> log = LogLines(mod->GeneralLog);
    // Cuts off the five header lines (processor, system, rights, product name, files path) and the
    // closing program mode line. A new header line, or a start with parameters, would shift these
    // offsets.
    const std::vector<WideString> middle(log.begin() + 5, log.end() - 1);
    EXPECT_THAT(middle, ElementsAreArray({
                            WideString(u"Elder installation path found for CAD Ornel: C:\\B\\"),
                            WideString(u"Elder installation path found for CAD Ornel Sorvin: H:\\OldOrnel\\"),
                            WideString(u"Elder installation path found for CAD Pelta: [NONE]"),
                            WideString(u"Current installation path found for \"CAD Ornel\": C:\\CAD\\"),
                            WideString(u"Current installation path found for \"CAD Ornel Sorvin\": E:\\Ornel2\\"),
                            WideString(u"Current installation path found for \"CAD Pelta\": D:\\Pelta\\"),
                            WideString(u"Current installation path found for \"CAD Ornel PRO\": F:\\Pro\\"),
                        }));
}

TEST_F(ConfigFixture, MachineKeysAreReadInThe32BitView)
{
    // A key in the 64-bit view is not the family's: the programs are 32-bit.
    TRegistry native(kRegAllAccess | kRegWow64_64Key);
    native.SetRootKey(kMachine);
    ASSERT_TRUE(native.OpenKey(u"\\SOFTWARE\\VIREDOD\\INSTALLATIONS", true));
    // The entry is complete, with a code, a subkey and a PATH. An empty result can then only come
    // from the view and not from a broken entry.
    native.WriteString(u"CP", u"n");
    ASSERT_TRUE(native.OpenKey(u"\\SOFTWARE\\VIREDOD\\INSTALLATIONS\\n", true));
    native.WriteString(u"PATH", u"C:\\Native");
    native.CloseKey();

    auto mod = Build();
    EXPECT_TRUE(mod->CurrentInstallationPaths.empty());
    (void)native.DeleteKey(u"\\SOFTWARE\\VIREDOD");
}

TEST_F(ConfigFixture, RootPathMustBeTheMakerFolderBelowADrive)
{
    // The folder has to exist, because a root path to a missing folder is ignored. One left from
    // an earlier run is accepted as well.
    ASSERT_TRUE(CreateDirectoryW(L"C:\\Viredod", nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    struct Case {
        const char* name;
        const char16_t* machine;
        const char16_t* user;
        const char16_t* expected;
    };
    // With Q:\Viredod in the machine key the user's value takes over, and it keeps its lower case
    // while gaining a backslash. C:\windows lies directly below a drive but has another name, so
    // it gives an empty path.
    const Case cases[] = {
        {"machine first", u"C:\\Viredod\\", u"c:\\viredod", u"C:\\Viredod\\"},
        {"a folder that does not exist is ignored", u"Q:\\Viredod", u"c:\\viredod",
         u"c:\\viredod\\"},
        {"not below a drive root", u"C:\\windows", nullptr, u""},
        {"blank", u"   ", nullptr, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes the previous row's keys. A null pointer means that no value is written, so without
        // this the machine path of one row would decide the next one.
        TearDown();
        if (c.machine) PutString(kMachine, u"\\MAINPATHS", u"RootPath", c.machine);
        if (c.user) PutString(kUser, u"\\MAINPATHS", u"RootPath", c.user);
        EXPECT_EQ(Build()->MakerRootPath, c.expected);
    }
    // Removes the folder only while it is empty, so content that was there before the test is
    // kept.
    RemoveDirectoryW(L"C:\\Viredod");
}

TEST_F(ConfigFixture, ProductTables)
{
    auto mod = Build();
    const TGeneralMod& m = *mod;

    struct Line {
        P line;
        // The three keys are suffixes: the loop puts the maker's key in front of them before it
        // compares.
        const char16_t *code, *exe, *display, *key0, *key1, *key2;
        bool nonPro;
    };
    // The first and last rows are equal except for the line itself: a value outside the
    // enumeration, here 9, has to behave like plNone. Several lines share a program or key, so
    // neither identifies a line, while the codes are distinct.
    const Line lines[] = {
        {P::plNone, u"", u"CadVoid.exe", u"CAD Ornel", u"\\CADVOID", u"\\CADVOID", u"\\CADVOID\\INSTALLATIONS", true},
        {P::plCadOrnel, u"CO", u"CadOrnel.exe", u"CAD Ornel", u"\\CADORNEL2", u"\\CADORNEL", u"\\CADORNEL\\INSTALLATIONS", true},
        {P::plCadOrnelSorvin, u"COS", u"CadOrnel_Sorvin.exe", u"CAD Ornel Sorvin", u"\\CADORNEL2", u"\\CADORNEL",
         u"\\CADORNEL_SORVIN\\INSTALLATIONS", true},
        {P::plCadOrnelDemo, u"COD", u"CadOrnel.exe", u"CAD Ornel Demo", u"\\CADORNEL2", u"\\CADORNEL",
         u"\\CADORNEL\\INSTALLATIONS", true},
        {P::plCadPelta, u"CP", u"CadPelta.exe", u"CAD Pelta", u"\\CADPELTA6", u"\\CADPELTA", u"\\CADPELTA\\INSTALLATIONS", true},
        {P::plCadOrnelPro, u"COPRO", u"CadOrnelPro.exe", u"CAD Ornel PRO", u"\\CADORNELPRO", u"\\PLEASEDONTFINDME",
         u"\\PLEASEDONTFINDME", false},
        {P::plCadOrnelProDemo, u"COPROD", u"CadOrnelPro.exe", u"CAD Ornel PRO Demo", u"\\CADORNELPRO",
         u"\\PLEASEDONTFINDME", u"\\PLEASEDONTFINDME", false},
        {static_cast<P>(9), u"", u"CadVoid.exe", u"CAD Ornel", u"\\CADVOID", u"\\CADVOID", u"\\CADVOID\\INSTALLATIONS", true},
    };
    const WideString maker = u"SOFTWARE\\VIREDOD";
    for (const Line& l : lines) {
        SCOPED_TRACE(static_cast<int>(l.line));
        EXPECT_EQ(m.ProductCodeFromLine(l.line), l.code);
        // The reverse lookup is skipped for rows without a code: an empty code gives plNone, which
        // would not match the row for 9.
        if (*l.code) {
            EXPECT_EQ(m.ProductLineFromCode(l.code), l.line);
        }
        EXPECT_EQ(m.GetProductExeName(l.line), l.exe);
        EXPECT_EQ(m.GetProductDisplayName(l.line), l.display);
        EXPECT_EQ(m.GetProductDisplayName(TCadAppInstalled(l.line, u"C:\\x\\")), l.display);
        EXPECT_EQ(m.GetProductRegistryKey(l.line, 0), maker + l.key0);
        EXPECT_EQ(m.GetProductRegistryKey(l.line, 1), maker + l.key1);
        EXPECT_EQ(m.GetProductRegistryKey(l.line, 2), maker + l.key2);
        // An index past the three known keys gives the placeholder key for each line, whatever its
        // own keys are.
        EXPECT_EQ(m.GetProductRegistryKey(l.line, 3), maker + u"\\CADVOID");
        EXPECT_EQ(m.IsNonProLine(l.line), l.nonPro);
        const TProgramFileForCheckupVec files = m.GetProgramFilesToCheck(l.line);
        ASSERT_EQ(files.size(), 3u);
        EXPECT_EQ(files[0].FileName, l.exe);
        // Only CAD Pelta's program needs major version 6, the others need 2; the two libraries
        // after it have the same minimum for each line.
        EXPECT_EQ(files[0].RequiredMajor, l.line == P::plCadPelta ? 6 : 2);
        EXPECT_EQ(files[0].RequiredMinor, 0);
        EXPECT_EQ(files[1].FileName, u"Dastro.dll");
        EXPECT_EQ(files[1].RequiredMajor, 6);
        EXPECT_EQ(files[2].FileName, u"vostra.dll");
        EXPECT_EQ(files[2].RequiredMajor, 2);
    }
    // Case and surrounding blanks, including a tab, are ignored, but the code must match as a
    // whole: "cop" begins COPRO and still gives plNone.
    EXPECT_EQ(m.ProductLineFromCode(u" copro\t"), P::plCadOrnelPro);
    EXPECT_EQ(m.ProductLineFromCode(u"cop"), P::plNone);
    EXPECT_EQ(m.ProductLineFromCode(u""), P::plNone);
    EXPECT_EQ(m.GetInstallationsRegistryKey(), u"SOFTWARE\\VIREDOD\\INSTALLATIONS");
    EXPECT_EQ(m.GetMainPathsRegistryKey(), u"SOFTWARE\\VIREDOD\\MAINPATHS");

    using G = EProductGroup;
    using D = EDatabaseType;
    EXPECT_EQ(m.GetProductGroupOrder(D::dtTiles), (EProductGroupVec{G::pgPro, G::pgOrnel, G::pgPelta}));
    EXPECT_EQ(m.GetProductGroupOrder(D::dtInterior), (EProductGroupVec{G::pgPro, G::pgPelta, G::pgOrnel}));
    // Cabinets and household databases leave out the Ornel group, while the four kinds with three
    // groups differ only in where Ornel stands.
    EXPECT_EQ(m.GetProductGroupOrder(D::dtCabinets), (EProductGroupVec{G::pgPro, G::pgPelta}));
    EXPECT_EQ(m.GetProductGroupOrder(D::dtHousehold), (EProductGroupVec{G::pgPro, G::pgPelta}));
    EXPECT_EQ(m.GetProductGroupOrder(D::dtWalls), (EProductGroupVec{G::pgPro, G::pgOrnel, G::pgPelta}));
    EXPECT_EQ(m.GetProductGroupOrder(D::dtMaterials), (EProductGroupVec{G::pgPro, G::pgOrnel, G::pgPelta}));
    EXPECT_TRUE(m.GetProductGroupOrder(D::dtNone).empty());
    // Unknown kinds give an empty order instead of a default one, yet the name lookup below still
    // returns a text for the same value 6.
    EXPECT_TRUE(m.GetProductGroupOrder(static_cast<D>(6)).empty());

    EXPECT_EQ(m.GetDatabaseKindName(static_cast<D>(6)), u"Another database");
    EXPECT_EQ(m.GetDatabaseKindName(D::dtMaterials), u"The Materials and textures database");
    EXPECT_EQ(IntToText(-5), u"-5");
    EXPECT_EQ(IntToText(0), u"0");
}

TEST_F(ConfigFixture, StaticTablesAndSizes)
{
    auto mod = Build();
    EXPECT_EQ(mod->MaterialsFolderByLanguage.size(), 14u);
    EXPECT_EQ(mod->MaterialsFolderByLanguage.at(u"lang5"), u"Материалы");
    // A language may be absent from this table, so a lookup with at() would throw for lang14.
    EXPECT_EQ(mod->MaterialsFolderByLanguage.count(u"lang14"), 0u);
    EXPECT_EQ(mod->CabinetsFolderName, u"");
    EXPECT_EQ(mod->CadEngineExeName, u"reda.exe");
    // One entry for each line that has a code; plNone has none.
    EXPECT_EQ(mod->ProductCodeByLine.size(), 6u);

    const TFormatSettings fs = UserFormatSettings();
    // Expected texts are built from the user's own separators, so the test does not depend on the
    // locale.
    const WideString dec(1, fs.DecimalSeparator), th(1, fs.ThousandSeparator);
    EXPECT_EQ(mod->SizeToMegabytesText(0), u"0");
    // A megabyte is 1048576 bytes, so 1572864 / 1048576 = 1.5.
    EXPECT_EQ(mod->SizeToMegabytesText(1572864), u"1" + dec + u"5");
    // 1234 * 1048576 bytes: a whole number shows no decimals, and the thousands are grouped.
    EXPECT_EQ(mod->SizeToMegabytesText(1293942784), u"1" + th + u"234");
    EXPECT_EQ(mod->SizeToMegabytesText(-1048576), u"-1");
}

TEST_F(ConfigFixture, MakerRootFolderTest)
{
    auto mod = Build();
    struct Case {
        const char16_t* path;
        bool expected;
    };
    // The folder must sit directly below a drive letter. Case is ignored and one closing backslash
    // is allowed, but a second one, a missing drive or a network share makes the path fail.
    const Case cases[] = {
        {u"D:\\Viredod", true},        {u"d:\\viredod\\", true},  {u"D:\\Programs\\Viredod", false},
        {u"\\Viredod", false},         {u"Viredod", false},       {u"\\\\server\\Viredod", false},
        {u"D:\\Viredod\\\\", false},   {u"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(mod->IsMakerRootFolder(c.path), c.expected) << WideToUtf8(c.path);
}
