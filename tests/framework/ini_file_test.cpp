// INI files through the Windows INI reader.

#include "framework/ini_file.h"
#include "framework/string_list.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

TEST(IniFile, ReadsValuesIgnoringCase)
{
    TTempFolder dir;
    // The names differ in case from the queries below, SETUPDIR has spaces around its value, and
    // one key has an empty value.
    dir.WriteFile(u"Setup.ini",
                  "[JEZYKI]\r\nPolski=lang0\r\n\r\n[ICADINST]\r\nSETUPDIR= Setup_x \r\n"
                  "[infoprod]\r\nline=copro\r\nEmpty=\r\nNum=42\r\n");
    TIniFile ini(dir.File(u"Setup.ini"));
    EXPECT_EQ(ini.ReadString(u"ICADINST", u"setupdir", u"Setup_reda"), u"Setup_x")
        << "the reader trims the value";
    EXPECT_EQ(ini.ReadString(u"INFOPROD", u"LINE", u""), u"copro");
    EXPECT_EQ(ini.ReadString(u"ICADVERDEF", u"DOT4VER", u"6.6"), u"6.6");
    // The key exists, so its empty value wins over the default. The default is for missing keys,
    // such as DOT4VER above.
    EXPECT_EQ(ini.ReadString(u"INFOPROD", u"Empty", u"def"), u"");
    EXPECT_EQ(ini.ReadInteger(u"INFOPROD", u"Num", 0), 42);
    // "copro" is not a number, so the default comes back and nothing is thrown.
    EXPECT_EQ(ini.ReadInteger(u"INFOPROD", u"LINE", -1), -1);

    EXPECT_TRUE(ini.SectionExists(u"jezyki"));
    EXPECT_FALSE(ini.SectionExists(u"WERSJE"));
    EXPECT_TRUE(ini.ValueExists(u"INFOPROD", u"EMPTY"));
    EXPECT_FALSE(ini.ValueExists(u"INFOPROD", u"Missing"));
    TStringList keys;
    // Gives the names of the keys: line, Empty and Num. The key without a value counts too.
    ini.ReadSection(u"InfoProd", keys);
    EXPECT_EQ(keys.Count(), 3);
}

TEST(IniFile, MissingFileGivesDefaultsAndWritesCreateIt)
{
    TTempFolder dir;
    // Opening a missing file is no error, and reading does not need the file either.
    TIniFile ini(dir.File(u"none.ini"));
    EXPECT_EQ(ini.ReadString(u"A", u"B", u"dflt"), u"dflt");
    EXPECT_FALSE(ini.ValueExists(u"A", u"B"));
    ini.WriteString(u"A", u"B", u"value");
    EXPECT_EQ(ini.ReadString(u"A", u"B", u""), u"value");
}

TEST(IniFile, AUtf16FileHoldsAnyText)
{
    // The platform writes a new INI file in the ANSI code page; a file that
    // starts with a UTF-16 byte-order mark keeps every letter.
    TTempFolder dir;
    // The length is passed explicitly. The file holds nothing but the mark, and the write below
    // adds the section and the key after it.
    dir.WriteFile(u"u.ini", std::string("\xFF\xFE", 2));
    TIniFile ini(dir.File(u"u.ini"));
    ini.WriteString(u"A", u"B", u"\u0141\u00F3d\u017A \u041C");
    EXPECT_EQ(ini.ReadString(u"a", u"b", u""), u"\u0141\u00F3d\u017A \u041C");
}

TEST(IniFile, LongValuesAreNotCut)
{
    TTempFolder dir;
    // The Windows call cuts a value to fit the buffer it is given, so a reader with one small
    // fixed buffer would return fewer than 10000 characters here.
    const std::string longValue(10000, 'x');
    dir.WriteFile(u"l.ini", "[S]\r\nK=" + longValue + "\r\n");
    TIniFile ini(dir.File(u"l.ini"));
    EXPECT_EQ(ini.ReadString(u"S", u"K", u"").size(), longValue.size());
}
