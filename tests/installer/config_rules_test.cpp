// Rules of the configuration module that need no registry or file: the
// Windows version code, the processor name, the language tables, the
// Setup.ini line sections and the overlay of a translation section.

#include "installer/General_module_internal.h"

#include <gtest/gtest.h>

namespace {

TStringList Lines(std::initializer_list<const char16_t*> ALines)
{
    TStringList list;
    for (const char16_t* line : ALines) list.Add(line);
    return list;
}

// Reduces the records to their codes, so a case can check both content and order with one
// comparison.
std::vector<std::string> Codes(const std::vector<TGeneralMod::jezyki>& ALanguages)
{
    std::vector<std::string> codes;
    for (const auto& lang : ALanguages) codes.push_back(lang.Code);
    return codes;
}

} // namespace

TEST(OsVersion, CodeByPlatformAndVersion)
{
    struct Case {
        const char* name;
        unsigned platform, major, minor;
        const char16_t* servicePack;
        int code;
        const char16_t* platformText;
    };
    // Versions 5.2, 6.2 and 10.0 have no code of their own and give 0, but the platform text is
    // still set. On platform 1 the minor number separates the systems, and 4.10 counts as 98 SE
    // only for the exact service pack " A " with both blanks.
    const Case cases[] = {
        {"NT 4.0", 2, 4, 0, u"", 4, u"WINNT"},
        {"NT 3.51", 2, 3, 51, u"", 4, u"WINNT"},
        {"2000", 2, 5, 0, u"", 6, u"WINNT"},
        {"XP", 2, 5, 1, u"Service Pack 3", 7, u"WINNT"},
        {"Server 2003", 2, 5, 2, u"", 0, u"WINNT"},
        {"Vista", 2, 6, 0, u"", 8, u"WINNT"},
        {"7", 2, 6, 1, u"", 9, u"WINNT"},
        {"8", 2, 6, 2, u"", 0, u"WINNT"},
        {"10", 2, 10, 0, u"", 0, u"WINNT"},
        {"95", 1, 4, 0, u"", 1, u"WIN9X"},
        {"98", 1, 4, 10, u"", 2, u"WIN9X"},
        {"98 SE", 1, 4, 10, u" A ", 3, u"WIN9X"},
        {"98, other service pack", 1, 4, 10, u"A", 2, u"WIN9X"},
        {"Me", 1, 4, 90, u"", 5, u"WIN9X"},
        {"9x, unknown", 1, 5, 0, u"", 0, u"WIN9X"},
        {"Win32s", 0, 3, 10, u"", 0, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a wrong text so that the function must overwrite it; the last row, platform
        // 0, has to leave it empty.
        WideString text = u"stale";
        EXPECT_EQ(OsVersionCodeFor(c.platform, c.major, c.minor, c.servicePack, text), c.code);
        EXPECT_EQ(text, c.platformText);
    }
}

TEST(CpuProbe, NameFallsBackToIdentifierThenPlaceholder)
{
    using O = std::optional<WideString>;
    EXPECT_EQ(CpuNameFrom(O(u"Intel(R) Core"), O(u"x86 Family 6")), u"Intel(R) Core");
    EXPECT_EQ(CpuNameFrom(std::nullopt, O(u"x86 Family 6")), u"x86 Family 6");
    EXPECT_EQ(CpuNameFrom(O(u"   "), O(u"AMD64 Family 23")), u"AMD64 Family 23") << "a blank name is no name";
    // The placeholder itself counts as no name, so the identifier wins here just as it does over a
    // blank name.
    EXPECT_EQ(CpuNameFrom(O(u"Nieznany"), O(u"id")), u"id");
    EXPECT_EQ(CpuNameFrom(O(u"   "), std::nullopt), u"   ") << "a blank name stays when there is no identifier";
    EXPECT_EQ(CpuNameFrom(std::nullopt, std::nullopt), u"Nieznany");
}

TEST(WindowsLanguage, TableAndAcceptedCodes)
{
    struct Case {
        std::uint16_t id;
        const char16_t* mapped;
        const char16_t* accepted;
    };
    // The whole 16-bit id decides, not just its language part: 26, 30746 and 31770 share the same
    // low ten bits (26) but map to lang6, lang4 and lang10. Just lang0, 1, 2, 3, 5, 7, 9 and 14
    // are accepted as they are; the other codes, and an id without a code, become lang1.
    const Case cases[] = {
        {1045, u"lang0", u"lang0"},  {1033, u"lang1", u"lang1"},  {2057, u"lang1", u"lang1"},
        {18441, u"lang1", u"lang1"}, {1029, u"lang2", u"lang2"},  {3079, u"lang3", u"lang3"},
        {30746, u"lang4", u"lang1"}, {1049, u"lang5", u"lang5"},  {26, u"lang6", u"lang1"},
        {1038, u"lang7", u"lang7"},  {1040, u"lang8", u"lang1"},  {21514, u"lang9", u"lang9"},
        {31770, u"lang10", u"lang1"}, {1036, u"lang11", u"lang1"}, {1026, u"lang12", u"lang1"},
        {1048, u"lang13", u"lang1"}, {1051, u"lang14", u"lang14"}, {2070, u"lang15", u"lang1"},
        {2077, u"lang16", u"lang1"}, {1063, u"lang17", u"lang1"}, {1058, u"lang18", u"lang1"},
        {1035, u"lang19", u"lang1"}, {2052, u"", u"lang1"},        {0, u"", u"lang1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(WindowsLanguageCodeFor(c.id), c.mapped);
        EXPECT_EQ(AcceptedWindowsLanguage(WindowsLanguageCodeFor(c.id)), c.accepted);
    }
}

TEST(SetupIniSections, SectionRuleAndLanguageLines)
{
    struct Case {
        const char* name;
        TStringList lines;
        std::vector<std::string> codes;
    };
    // A section counts only when another header follows it, which is why most rows end in one.
    // FORCELANG works on the languages read so far and ends the reading, so its place in the
    // section matters. In the last row the first two percent signs split the line: "a%b%c%d" has
    // the code "c%d", "Magyar%lang7" takes what follows its single sign, and an empty third part
    // leaves the name, "Polski", as the code.
    const Case cases[] = {
        {"forced language",
         Lines({u"[JEZYKI]", u"Polski%pl.txt%lang0", u"English%en.txt%lang1", u"FORCELANG=lang1", u"[REDA]"}),
         {"lang1"}},
        {"header ignores case, a following section ends it",
         Lines({u"[reda]", u"x=1", u"[jezyki]", u"Deutsch%de%lang3", u"English%en%lang1", u"[NAME]", u"Czech%cz%lang2"}),
         {"lang3", "lang1"}},
        {"the last section is not read", Lines({u"[REDA]", u"[JEZYKI]", u"Deutsch%de%lang3"}), {}},
        {"blanks around the header prevent the match; the lines above the first header count",
         Lines({u"Magyar%lang7", u" [JEZYKI]", u"Deutsch%de%lang3", u"[REDA]"}), {"lang7"}},
        {"a header line need not start with a bracket",
         Lines({u"[JEZYKI]", u"Polski%pl%lang0", u"x[y]", u"English%en%lang1"}), {"lang0"}},
        {"a bracket pair the wrong way round is no header",
         Lines({u"[JEZYKI]", u"Polski%pl%lang0", u"a]b[c", u"English%en%lang1", u"[END]"}), {"lang0", "lang1"}},
        {"forced before the languages: nothing is read",
         Lines({u"[JEZYKI]", u"FORCELANG=lang9", u"Espanol%es%lang9", u"[REDA]"}), {}},
        {"a forced code that matches nothing leaves the list",
         Lines({u"[JEZYKI]", u"Polski%pl%lang0", u"FORCELANG = lang5 ", u"[REDA]"}), {"lang0"}},
        {"forcelang in lower case is an ordinary line",
         Lines({u"[JEZYKI]", u"Polski%pl%lang0", u"forcelang=lang0", u"[REDA]"}), {"lang0"}},
        {"one percent sign, no code, extra percent signs",
         Lines({u"[JEZYKI]", u"Magyar%lang7", u"Polski%pl.txt%", u"NoPercent", u"", u"a%b%c%d", u"[X]"}),
         {"lang7", "Polski", "c%d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TGeneralMod::jezyki> languages(3); // stale entries must go
        // Two steps as in the module's rules: the section is cut out first, then its lines are
        // parsed. The result replaces the vector's content, so the three blank records must be
        // gone.
        ReadLanguageLines(LineSectionOf(c.lines, u"[JEZYKI]"), languages);
        EXPECT_EQ(Codes(languages), c.codes);
    }
}

TEST(SetupIniSections, RecordFieldsAndForcedDefault)
{
    std::vector<TGeneralMod::jezyki> languages;
    // Forcing lang1 removes the Polish record and marks the one that remains.
    ReadLanguageLines({u"Polski%pl.txt%lang0", u"English%en.txt%lang1", u"FORCELANG=lang1"}, languages);
    ASSERT_EQ(languages.size(), 1u);
    EXPECT_EQ(languages[0].Name, "English");
    EXPECT_EQ(languages[0].FilePath, "en.txt");
    EXPECT_EQ(languages[0].IsDefault, 1);

    // Reuses the filled vector: one record afterwards shows that the English one was replaced, and
    // that its mark did not carry over.
    ReadLanguageLines({u"Polski%pl.txt%lang0"}, languages);
    ASSERT_EQ(languages.size(), 1u);
    EXPECT_EQ(languages[0].Name, "Polski");
    EXPECT_EQ(languages[0].IsDefault, 0) << "only a forced language is marked here";
}

TEST(TranslationOverlay, SectionLinesAndBadInput)
{
    TStringList table;
    // The id on a line is an index into the table, so the entries must exist beforehand; the
    // overlay fills them but never grows the list. Ids therefore run from 0 to 999.
    for (int i = 0; i < 1000; ++i) table.Add(WideString());
    table.Put(7, u"kept from before");

    // The wanted section stands between two others that also hold valid lines, so "0=English" and
    // "11=other section" show up in the table if either border is missed. Bad lines are skipped
    // one by one and do not stop the lines after them.
    const TStringList text = Lines({
        u"[LANG1]", u"0=English", u"[LANG0]",
        u"0=Zero",
        u"1=  blanks kept  ",
        u"2=a=b",            // the first "=" ends the id
        u"3=",               // empty text: skipped
        u"4=%s and %d",      // stored as it stands
        u"no equals sign",
        u"=no id",
        u"x5=not a number",
        u"-1=negative",
        u"999=last",
        u"1000=beyond",
        u"123456789012=overflow",
        u" 8=leading blank",
        u"$9=hexadecimal",
        u"10=first",
        u"10=second",        // a later line wins
        u"[LANG2]",
        u"11=other section",
    });
    // The code is passed without brackets and in lower case, and still finds [LANG0].
    ASSERT_TRUE(OverlayTranslation(table, text, u"lang0"));
    EXPECT_EQ(table.Count(), 1000) << "loading never adds or removes an entry";
    EXPECT_EQ(table[0], u"Zero");
    EXPECT_EQ(table[1], u"  blanks kept  ");
    EXPECT_EQ(table[2], u"a=b");
    EXPECT_EQ(table[3], u"");
    EXPECT_EQ(table[4], u"%s and %d");
    EXPECT_EQ(table[7], u"kept from before") << "the table is not cleared first";
    EXPECT_EQ(table[999], u"last");
    EXPECT_EQ(table[8], u"leading blank");
    EXPECT_EQ(table[9], u"hexadecimal");
    EXPECT_EQ(table[10], u"second");
    EXPECT_EQ(table[11], u"");
    // Catches text that a rejected line, such as "-1", "1000" or the overflowing id, might have
    // put into another entry.
    for (int i = 12; i < 999; ++i) ASSERT_EQ(table[i], u"") << i;
}

TEST(TranslationOverlay, HeaderRules)
{
    // One table serves all the calls below, so what the first one stored shows whether a later
    // failure touched it.
    TStringList table;
    for (int i = 0; i < 1000; ++i) table.Add(WideString());

    EXPECT_TRUE(OverlayTranslation(table, Lines({u"[lang0]", u"0=a", u"1=b"}), u"LANG0")) << "case is ignored";
    EXPECT_EQ(table[1], u"b");
    EXPECT_FALSE(OverlayTranslation(table, Lines({u"[LANG4]", u"0=x"}), u"lang4"))
        << "a header with fewer than two lines after it does not count";
    // Has enough lines but no section for lang4; the overlay reports that and does not fall back
    // to the section it finds.
    EXPECT_FALSE(OverlayTranslation(table, Lines({u"[LANG0]", u"0=a", u"1=b"}), u"lang4"));
    EXPECT_FALSE(OverlayTranslation(table, TStringList(), u"lang0"));
    // The blank before the bracket spoils the match, so "c" must not replace the "a" stored
    // earlier.
    EXPECT_FALSE(OverlayTranslation(table, Lines({u" [LANG0]", u"0=c", u"1=d"}), u"lang0"));
    EXPECT_EQ(table[0], u"a") << "a failed overlay leaves the table";
}

TEST(Discovery, NormalisedFolders)
{
    // Trimming, lower case and a closing backslash give one spelling for the same folder. It
    // serves for comparison; the paths that discovery reports keep their own case.
    EXPECT_EQ(NormalisedFolder(u"c:\\cad\\ "), NormalisedFolder(u"C:\\CAD\\"));
    EXPECT_EQ(NormalisedFolder(u" C:\\Cad"), u"c:\\cad\\");
    // Similar names stay apart, because the whole path is compared and not just its beginning.
    EXPECT_NE(NormalisedFolder(u"C:\\Cad2"), NormalisedFolder(u"C:\\Cad"));
}
