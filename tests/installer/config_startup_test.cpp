// The configuration module's start-up under Wine: the general log, the
// command line, Setup.ini, the language of the run and the texts, the
// screen-saver value, and bad registry values.

#include "tests/installer/config_fixture.h"

#include "framework/exceptions.h"
#include "framework/win.h"

using ::testing::ElementsAreArray;

namespace {

// The processor line as the machine's own key gives it, read here directly.
WideString ExpectedCpuLine()
{
    // Opened for reading only, since the test changes nothing in the machine's hardware
    // description.
    TRegistry reg(kRegRead);
    reg.SetRootKey(TRegRoot::rkLocalMachine);
    // These defaults remain when the key or a value is absent and then give "CPU: Nieznany, MHz:
    // 0".
    WideString name = u"Nieznany";
    std::int32_t mhz = 0;
    if (reg.OpenKeyReadOnly(u"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0")) {
        if (reg.ValueExists(u"ProcessorNameString")) name = reg.ReadString(u"ProcessorNameString");
        // Follows the order of CpuNameFrom: a blank or placeholder name gives way to the
        // identifier, but only if there is one, so a blank name can remain.
        if ((Trim(name).empty() || name == u"Nieznany") && reg.ValueExists(u"Identifier")) name = reg.ReadString(u"Identifier");
        if (reg.ValueExists(u"~MHz")) mhz = reg.ReadInteger(u"~MHz");
    }
    return u"CPU: " + name + u", MHz: " + IntToStr(mhz);
}

} // namespace

TEST_F(ConfigFixture, PlainStartWritesTheHeaderLines)
{
    // Wine under the pinned locale speaks US English (1033), reports
    // Windows 6.1 on the NT platform, and a 64-bit prefix has Wow6432Node.
    ASSERT_EQ(GetUserDefaultLangID(), 1033);
    auto mod = Build();
    // Mode 4 is the start without a switch; /update and /silent give 5.
    EXPECT_EQ(mod->StartMode, 4);
    EXPECT_EQ(mod->WindowsLanguageCode, u"lang1");
    EXPECT_EQ(mod->GetCurrentLanguageCode(), u"lang1");
    EXPECT_TRUE(mod->Languages.empty());
    EXPECT_EQ(mod->ExeFolder, Folder.Path());
    EXPECT_EQ(mod->SetupRedaDir, u"Setup_reda");
    EXPECT_EQ(mod->SetupRedaVersion, u"6.6");
    EXPECT_EQ(mod->SetupProductLine, EProductLine::plNone);
    EXPECT_TRUE(mod->CurrentInstallationPaths.empty());
    EXPECT_TRUE(mod->ElderInstallationPaths.empty());
    EXPECT_EQ(mod->MakerRootPath, u"");

    // This is the whole log in its order. The 9 is the code for Windows 6.1, and the discovery
    // test counts on five lines before the first elder path, so a change to the header affects
    // both tests.
    const std::vector<WideString> expected = {
        ExpectedCpuLine(),
        u"System: WINNT (9, 64 bit)",
        u"Admin rights: Can't determine",
        u"Product name: CAD Ornel",
        u"Installation files path: " + Folder.Path(),
        u"Elder installation path found for CAD Ornel: [NONE]",
        u"Elder installation path found for CAD Ornel Sorvin: [NONE]",
        u"Elder installation path found for CAD Pelta: [NONE]",
        u"Program mode: Unknown",
    };
    EXPECT_THAT(LogLines(mod->GeneralLog), ElementsAreArray(expected));
    EXPECT_EQ(mod->InstallationLog.Count(), 0);

    EXPECT_EQ(TextById(mod.get(), 23), u"Next");
    EXPECT_EQ(mod->GetDatabaseKindName(EDatabaseType::dtWalls), u"The Wall elements database");
    // The table has its full size even though the resource holds fewer texts, so valid ids are 0
    // to 999.
    EXPECT_EQ(mod->TextTable.Count(), 1000);
    EXPECT_EQ(TextById(mod.get(), 999), u"") << "the resource has no text that high";
    // An id one past the end, a negative one and a null module all give an empty text instead of
    // an exception.
    EXPECT_EQ(TextById(mod.get(), 1000), u"");
    EXPECT_EQ(TextById(mod.get(), -1), u"");
    EXPECT_EQ(TextById(nullptr, 1), u"");

    mod->ProcessMessages();
    // Exactly one call also shows that start-up itself did not pump messages.
    EXPECT_EQ(PumpCalls, 1) << "the injected pump is the one used";
}

TEST_F(ConfigFixture, CommandLineTable)
{
    struct Case {
        const char* name;
        std::vector<WideString> params;
        int startMode;
        WideString path;
        EProductLine product;
    };
    using P = EProductLine;
    // A value is trimmed after its prefix and a path gets a closing backslash, so "  /path:
    // C:\Cad  " becomes C:\Cad\. A later parameter overrides an earlier one only when it yields
    // something: a blank path or the unknown code "xyz" leaves the earlier value in place.
    const Case cases[] = {
        {"upper case switch", {u"/UPDATE"}, 5, u"", P::plNone},
        {"switch tested at the start only", {u"/silentAndMore"}, 5, u"", P::plNone},
        {"a dash is no switch", {u"-update"}, 4, u"", P::plNone},
        {"both start switches", {u"/update", u"/silent"}, 5, u"", P::plNone},
        {"trimmed path in its own case", {u"  /path:  C:\\Cad  "}, 4, u"C:\\Cad\\", P::plNone},
        {"empty path", {u"/path:"}, 4, u"", P::plNone},
        {"path with its backslash", {u"/PATH:D:\\Ornel\\"}, 4, u"D:\\Ornel\\", P::plNone},
        {"later path wins", {u"/path:C:\\A", u"/path:D:\\B"}, 4, u"D:\\B\\", P::plNone},
        {"empty later path keeps the earlier", {u"/path:C:\\A", u"/path:  "}, 4, u"C:\\A\\", P::plNone},
        {"product code in any case", {u"/PRODUCT:cp"}, 4, u"", P::plCadPelta},
        {"product code with blanks", {u"/product: copro "}, 4, u"", P::plCadOrnelPro},
        {"unknown later product keeps the earlier", {u"/product:co", u"/product:xyz"}, 4, u"", P::plCadOrnel},
        {"later product wins", {u"/product:co", u"/product:COPROD"}, 4, u"", P::plCadOrnelProDemo},
        {"empty parameter", {u""}, 4, u"", P::plNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mod = Build(c.params);
        EXPECT_EQ(mod->StartMode, c.startMode);
        EXPECT_EQ(mod->CommandLinePath, c.path);
        EXPECT_EQ(mod->CommandLineProduct, c.product);
        // Guards the indexing below: there must be at least one log line for each parameter.
        ASSERT_GE(mod->GeneralLog.Count(), static_cast<int>(c.params.size()));
        // Each parameter is logged, even an empty or unknown one, and the numbering starts at 1.
        // The text is trimmed at its ends but keeps its case.
        for (size_t i = 0; i < c.params.size(); ++i)
            EXPECT_EQ(mod->GeneralLog[static_cast<int>(i)], u"Parameter " + IntToStr(i + 1) + u": " + Trim(c.params[i]));
        EXPECT_EQ(mod->GeneralLog[static_cast<int>(c.params.size())].substr(0, 5), u"CPU: ")
            << "the header lines follow the parameter lines";
    }
}

TEST_F(ConfigFixture, CommandLineValuesReachTheHeaderLines)
{
    auto mod = Build({u"/silent", u"  /path:  C:\\Cad  ", u"/product:cp", u"other"});
    const std::vector<WideString> log = LogLines(mod->GeneralLog);
    ASSERT_GE(log.size(), 4u);
    // Only the outer blanks are gone; those after "/path:" stay in the log, although the stored
    // path has lost them.
    EXPECT_EQ(log[1], u"Parameter 2: /path:  C:\\Cad");
    EXPECT_EQ(log[3], u"Parameter 4: other");
    ASSERT_GE(log.size(), 3u);
    // The update lines come after the program mode and are absent in a plain start, which ends
    // with the mode. The product appears under its display name, not its code.
    EXPECT_THAT(std::vector<WideString>(log.end() - 3, log.end()),
                ElementsAreArray({WideString(u"Program mode: Unknown"), WideString(u"Update path: C:\\Cad\\"),
                                  WideString(u"Update product: CAD Pelta")}));
}

TEST_F(ConfigFixture, SetupIniValues)
{
    // Mixes upper and lower case in the names and puts blanks around the values; the values must
    // come back trimmed, and " copro " must pass through the product code lookup.
    WriteSetupIni("[ICADINST]\r\nsetupdir =  Other_reda  \r\n[icadverdef]\r\nDOT4VER= 7.1 \r\n"
                  "[INFOPROD]\r\nLINE= copro \r\n");
    auto mod = Build();
    EXPECT_EQ(mod->SetupRedaDir, u"Other_reda");
    EXPECT_EQ(mod->SetupRedaVersion, u"7.1");
    EXPECT_EQ(mod->SetupProductLine, EProductLine::plCadOrnelPro);
    // Index 3 holds the product line only because this start has no parameters, whose lines would
    // come first.
    EXPECT_EQ(mod->GeneralLog[3], u"Product name: CAD Ornel PRO");

    // Overwrites the file for a second module. "cop" is no complete code, so the line falls back
    // to plNone.
    WriteSetupIni("[INFOPROD]\r\nLINE=cop\r\n");
    EXPECT_EQ(Build()->SetupProductLine, EProductLine::plNone);
}

TEST_F(ConfigFixture, UpdateStartSpeaksTheLanguageOfSetupIni)
{
    // The order of the sections matters: a section is read only if a header follows it, so [REDA]
    // closes the languages and [END] closes [REDA].
    WriteSetupIni("[JEZYKI]\r\nDeutsch%de%lang3\r\nEnglish%en%lang1\r\n[REDA]\r\nx\r\n[END]\r\n");
    auto mod = Build({u"/update"});
    EXPECT_EQ(mod->GetCurrentLanguageCode(), u"lang3");
    ASSERT_EQ(mod->Languages.size(), 2u);
    // The first language whose texts load becomes the default, here German, though no line forces
    // it.
    EXPECT_EQ(mod->GetLanguageEntry(0).IsDefault, 1);
    EXPECT_EQ(mod->GetLanguageEntry(1).IsDefault, 0);
    // An index equal to the size is already out of range and throws.
    EXPECT_THROW(mod->GetLanguageEntry(2), std::out_of_range);
    EXPECT_EQ(TextById(mod.get(), 22), u"Abbrechen");
    EXPECT_EQ(mod->GetProductDisplayName(EProductLine::plCadPelta), u"CAD Pelta");
    // Just the "x" line counts; the headers are not part of the section.
    EXPECT_EQ(mod->SetupRedaLines.Count(), 1);

    // Uses the same Setup.ini without a switch. The Windows language then decides the texts, so
    // the marked entry and the current language can differ.
    auto standard = Build();
    EXPECT_EQ(standard->GetCurrentLanguageCode(), u"lang1") << "a standard start speaks the Windows language";
    EXPECT_EQ(standard->Languages[0].IsDefault, 1) << "the first language that loads is still marked";
    EXPECT_EQ(TextById(standard.get(), 22), u"Cancel");
}

TEST_F(ConfigFixture, UpdateStartFallsBackToPolish)
{
    struct Case {
        const char* name;
        std::string ini;
        size_t languages;
    };
    // The row without a file has to come first, because the rows share one folder and each later
    // one leaves its Setup.ini behind. In the third row lang4 is listed but has no texts, so one
    // language remains in the list while the run still speaks Polish.
    const Case cases[] = {
        {"no Setup.ini", "", 0},
        {"language section last in the file", "[REDA]\r\nx\r\n[JEZYKI]\r\nDeutsch%de%lang3\r\n", 0},
        {"only a language without a section", "[JEZYKI]\r\nBosanski%bs%lang4\r\n[REDA]\r\n", 1},
        {"forced code before the languages", "[JEZYKI]\r\nFORCELANG=lang9\r\nEspanol%es%lang9\r\n[X]\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.ini.empty()) WriteSetupIni(c.ini);
        auto mod = Build({u"/update"});
        EXPECT_EQ(mod->Languages.size(), c.languages);
        EXPECT_EQ(mod->GetCurrentLanguageCode(), u"lang0");
        EXPECT_EQ(mod->GetDatabaseKindName(EDatabaseType::dtTiles), u"Baza danych płytek");
        EXPECT_EQ(mod->GetDatabaseKindName(EDatabaseType::dtNone), u"Inna baza danych");
    }
}

TEST_F(ConfigFixture, SetupIniOfZeroLinesGivesPolish)
{
    // An empty file is not the same as a missing one: both end in lang0, but only the empty one
    // adds a POLSKI entry to the list.
    WriteSetupIni("");
    auto mod = Build({u"/update"});
    ASSERT_EQ(mod->Languages.size(), 1u);
    EXPECT_EQ(mod->Languages[0].Name, "POLSKI");
    EXPECT_EQ(mod->Languages[0].Code, "lang0");
    EXPECT_EQ(mod->GetCurrentLanguageCode(), u"lang0");
    EXPECT_EQ(TextById(mod.get(), 153), u"Tak");
}

TEST_F(ConfigFixture, OddSetupIniLinesAreSurvived)
{
    // Collects lines that could upset the parsing, with the real language section at the end, so
    // the test passes only if reading gets through all of them.
    std::string ini = "\xEF\xBB\xBF"; // UTF-8 with its mark
    ini += "no section here\r\n=\r\n[\r\n]\r\n[][\r\n==LINE==\r\n%%%\r\n";
    // A LINE without an equals sign and one without a value both leave the product at plNone.
    ini += "[INFOPROD]\r\nLINE\r\nLINE=\r\n";
    ini += std::string(70000, 'x') + "\r\n";
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end: 3 control bytes, 7 for " binary" and 2 for the line end make 12.
    ini += std::string("\0\x01\x02 binary\r\n", 12);
    // [END] has no line break after it and still closes the language section.
    ini += "[JEZYKI]\r\n%\r\n%%\r\nMagyar%lang7\r\n\xC3\xA9%\xC3\xA9%lang14\r\n[END]";
    WriteSetupIni(ini);
    auto mod = Build({u"/silent"});
    std::vector<std::string> codes;
    for (const auto& lang : mod->Languages) codes.push_back(lang.Code);
    // "%" alone and "%%" give a language with an empty name and code.
    EXPECT_EQ(codes, (std::vector<std::string>{"", "", "lang7", "lang14"}));
    // The two entries with an empty code have no texts, so the search goes on to the first that
    // loads, lang7.
    EXPECT_EQ(mod->GetCurrentLanguageCode(), u"lang7");
    EXPECT_EQ(mod->SetupProductLine, EProductLine::plNone);
    EXPECT_EQ(TextById(mod.get(), 153), u"Igen");
}

TEST_F(ConfigFixture, UnreadableSetupIniStopsStartUp)
{
    // A UTF-16 text of odd length cannot be decoded: the installer does not
    // start on a set-up it cannot read, and says why.
    WriteSetupIni(std::string("\xFF\xFE[\0J\0E\0", 7));
    // The seven bytes are the two-byte mark and five more, so the last character lacks its second
    // half. The exception leaves the constructor, and Build returns no module.
    EXPECT_THROW(Build(), EReadError);
}

TEST_F(ConfigFixture, MissingTranslationLeavesEmptyTexts)
{
    // A module without the resource: every text is empty, and start-up
    // still writes its lines.
    auto mod = Build({}, GetModuleHandleW(L"kernel32.dll"));
    // The table is filled with empty entries whether or not the resource exists, so lookups by id
    // still work.
    EXPECT_EQ(mod->TextTable.Count(), 1000);
    for (int id = 0; id < 1000; ++id) ASSERT_EQ(TextById(mod.get(), id), u"") << id;
    // Display names come from the texts too, which is why the line ends after its label.
    EXPECT_EQ(mod->GeneralLog[3], u"Product name: ");
}

TEST_F(ConfigFixture, ScreenSaverIsSwitchedOff)
{
    TRegistry desktop;
    ASSERT_TRUE(desktop.OpenKey(u"Control Panel\\Desktop", true));
    // This value belongs to the user's desktop and not to the fixture keys, so TearDown will not
    // restore it; the test keeps the old state itself.
    const bool had = desktop.ValueExists(u"ScreenSaveActive");
    const WideString before = had ? desktop.ReadString(u"ScreenSaveActive") : WideString();
    // Set to "1" first, so that the "0" found later must come from start-up.
    desktop.WriteString(u"ScreenSaveActive", u"1");

    // The module is destroyed at the end of this statement, so the check below also shows that it
    // does not switch the value back.
    Build();
    EXPECT_EQ(desktop.ReadString(u"ScreenSaveActive"), u"0");

    // Puts the old text back, or removes the value if there was none before.
    if (had) desktop.WriteString(u"ScreenSaveActive", before);
    else (void)desktop.DeleteValue(u"ScreenSaveActive");
}

TEST_F(ConfigFixture, BadRegistryValuesStopDiscoveryWithTheirMessage)
{
    // Discovery does not guess around a value of the wrong kind: the error
    // leaves start-up with the value's name, and no module is created.
    struct Case {
        const char* name;
        // Writes the row's keys; it must run after the wipe and before Build.
        std::function<void()> arrange;
        const char16_t* message;
    };
    const auto user = TRegRoot::rkCurrentUser;
    const auto machine = TRegRoot::rkLocalMachine;
    // An elder stamp must be binary and eight bytes long. Twelve bytes fail when the data is
    // fetched, while four bytes or a text give the type error, so the two messages are not
    // interchangeable. The text "7.25" is not converted to a number.
    const Case cases[] = {
        {"elder stamp of 12 bytes", [&] { PutBinary(user, u"\\CADORNEL\\INSTALLATIONS", u"C:\\A", std::string(12, '\1')); },
         u"Failed to get data for 'C:\\A'"},
        {"elder stamp of 4 bytes", [&] { PutBinary(user, u"\\CADPELTA\\INSTALLATIONS", u"C:\\B", std::string(4, '\1')); },
         u"Invalid data type for 'C:\\B'"},
        {"elder stamp as text", [&] { PutString(user, u"\\CADORNEL_SORVIN\\INSTALLATIONS", u"C:\\C", u"7.25"); },
         u"Invalid data type for 'C:\\C'"},
        {"installation name as a number", [&] { PutInteger(machine, u"\\INSTALLATIONS", u"CO", 1); },
         u"Invalid data type for 'CO'"},
        {"installation path as bytes",
         [&] {
             // The link to the subkey has to be valid, or discovery would skip the entry and never
             // reach the bad PATH.
             PutString(user, u"\\INSTALLATIONS", u"CP", u"p");
             PutBinary(user, u"\\INSTALLATIONS\\p", u"PATH", "C:\\");
         },
         u"Invalid data type for 'PATH'"},
        {"runfrom as a number", [&] { PutInteger(user, u"\\CADORNELPRO", u"runfrom", 3); },
         u"Invalid data type for 'runfrom'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this wipe a bad value from an earlier row could raise its own message first.
        TearDown();
        c.arrange();
        try {
            Build();
            // Reached only when Build returns. An exception of another type is not caught here and
            // fails the test as well.
            ADD_FAILURE() << "start-up went on";
        } catch (const ERegistryException& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(GeneralModEnvironment, ProcessValues)
{
    const TGeneralModEnvironment env = TGeneralModEnvironment::FromProcess();
    EXPECT_EQ(env.ExeFolder, TestProgramFolder());
    EXPECT_EQ(env.ResourceModule, nullptr);
    // Asserted before the call below, since calling an empty std::function throws.
    ASSERT_TRUE(env.ProcessMessages);

    // The pump takes what is pending.
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // gives the thread its queue
    // Posting fails for a thread without a message queue, which is why the peek has to come first.
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_APP + 1, 0, 0));
    env.ProcessMessages();
    // Looks for just the posted message: false means that the pump has already taken it from the
    // queue.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_APP + 1, WM_APP + 1, PM_REMOVE));
}
