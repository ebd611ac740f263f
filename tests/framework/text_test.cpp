// Text helpers: encodings, trimming, case, and locale-free numbers.

#include "framework/exceptions.h"
#include "framework/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Pins down the exact results of the text helpers: UTF-8 and code page conversion, trimming, case,
// number parsing and formatting, and command line splitting. Most larger tests are tables of named
// rows run in a loop, with SCOPED_TRACE adding the row's name to a failure. The conversions
// replace what they cannot represent and go on, whereas the number parsers report failure by a
// false result or an exception.
TEST(Utf8, RoundTripsEveryPlane)
{
    const std::string utf8 = "a\xC5\x82\xE2\x82\xAC\xF0\x9F\x98\x80"; // a, ł, €, 😀
    const WideString wide = Utf8ToWide(utf8);
    EXPECT_EQ(wide, u"a\u0142\u20AC\U0001F600");
    EXPECT_EQ(WideToUtf8(wide), utf8);
}

TEST(Utf8, MalformedInputBecomesReplacementCharacters)
{
    struct Case { const char* name; std::string in; WideString out; };
    // One bad sequence gives one U+FFFD, not one for each byte: ED A0 80 is three bytes and one
    // mark. A cut sequence ends before the first byte that does not fit it, so the z after E2 82
    // survives.
    const Case cases[] = {
        {"lone continuation byte", "a\x80" "b", u"a\uFFFDb"},
        {"truncated sequence at end", "a\xE2\x82", u"a\uFFFD"},
        {"truncated sequence before ASCII", "\xE2\x82z", u"\uFFFDz"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"invalid lead byte", "\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToWide(c.in), c.out);
    }
    EXPECT_EQ(WideToUtf8(WideString(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx") << "lone surrogate";
}

TEST(AnsiCodePages, PolishAndWesternPagesConvertBothWays)
{
    // Explicit code pages behave the same natively and on Windows.
    EXPECT_EQ(AnsiToWide("\xA3\xF3\xB3\xB9", 1250), u"\u0141\u00F3\u0142\u0105"); // Łółą
    EXPECT_EQ(WideToAnsi(u"\u0141\u00F3\u0142\u0105", 1250), "\xA3\xF3\xB3\xB9");
    // Byte 80 is the euro sign in page 1252, so copying byte values straight to UTF-16 would be
    // wrong here.
    EXPECT_EQ(AnsiToWide("\x80\xE9", 1252), u"\u20AC\u00E9");
    EXPECT_EQ(WideToAnsi(u"\u20AC\u00E9", 1252), "\x80\xE9");
    EXPECT_EQ(WideToAnsi(u"\u0142", 1252), "?") << "a letter the page lacks";
}

TEST(Trimming, RemovesBlanksAndControlCharacters)
{
    EXPECT_EQ(Trim(u"  \t/path:  C:\\Cad \r\n"), u"/path:  C:\\Cad");
    // The letter x is no hex digit, so the escape ends at 01 and the x is text that must stay.
    EXPECT_EQ(TrimLeft(u" \x01x "), u"x ");
    EXPECT_EQ(TrimRight(u" x\x1F"), u" x");
    EXPECT_EQ(Trim(u" \t "), u"");
    EXPECT_EQ(Trim(std::string_view(" a b ")), "a b");
}

TEST(Case, ChangesAndComparesAsciiOnly)
{
    // U+0141 has a lower-case form, yet it stays as it is: only A to Z change.
    EXPECT_EQ(LowerCase(u"/UPDATE \u0141"), u"/update \u0141");
    EXPECT_EQ(UpperCase(u"copro"), u"COPRO");
    EXPECT_TRUE(SameText(u"Setup.INI", u"setup.ini"));
    EXPECT_FALSE(SameText(u"abc", u"abcd"));
    // The third letters decide. As raw codes, c (0x63) would come after D (0x44), so case has to
    // be folded before comparing.
    EXPECT_LT(CompareText(u"abc", u"ABD"), 0);
    EXPECT_TRUE(StartsText(u"/path:", u"/PATH:c:\\x"));
    // The text is shorter than the prefix, which has to give false and not a partial match.
    EXPECT_FALSE(StartsText(u"/path:", u"/pat"));
}

TEST(Integers, ParseStrictlyAndReportFailure)
{
    struct Case { const char* name; WideString in; bool ok; std::int32_t value; };
    // Blanks may stand in front of a number but not behind it. The limits are those of 32 bits:
    // 2147483647 passes and one more fails.
    const Case cases[] = {
        {"plain", u"42", true, 42},
        {"negative", u"-17", true, -17},
        {"leading blanks", u"  8", true, 8},
        {"hex with dollar", u"$FF", true, 255},
        {"hex with 0x", u"0x10", true, 16},
        {"maximum", u"2147483647", true, 2147483647},
        {"minimum", u"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
        {"overflow", u"2147483648", false, 0},
        {"trailing blank", u"8 ", false, 0},
        {"empty", u"", false, 0},
        {"sign only", u"-", false, 0},
        {"letters", u"12a", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t v = -999;
        EXPECT_EQ(TryStrToInt(c.in, v), c.ok);
        // What v holds after a failure is left open, so the 0 in the failing rows is never
        // compared.
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    EXPECT_EQ(StrToIntDef(u"x", 7), 7);
    EXPECT_THROW(StrToInt(u"x"), EConvertError);
    std::int64_t big = 0;
    // Ten thousand million does not fit in 32 bits, so this passes only if the whole path is 64
    // bits wide.
    EXPECT_TRUE(TryStrToInt64(u"10000000000", big));
    EXPECT_EQ(big, 10000000000LL);
    EXPECT_EQ(IntToStr(-1234567890123LL), u"-1234567890123");
}

TEST(Floats, AreLocaleFree)
{
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(u"1.5", v));
    EXPECT_EQ(v, 1.5);
    EXPECT_TRUE(TryStrToFloat(u"-2,25", v)) << "a comma is read as the decimal separator";
    EXPECT_EQ(v, -2.25);
    EXPECT_TRUE(TryStrToFloat(u"1e3", v));
    EXPECT_EQ(v, 1000.0);
    EXPECT_FALSE(TryStrToFloat(u"1.5x", v));
    EXPECT_FALSE(TryStrToFloat(u"", v));
    EXPECT_FALSE(TryStrToFloat(u"1e999", v)) << "overflow";

    EXPECT_EQ(FloatToStr(0.1), u"0.1");
    EXPECT_EQ(FloatToStr(-3.0), u"-3");
    // Whole numbers keep their digits: the shortest %g form of 30 is "3e+01".
    EXPECT_EQ(FloatToStr(30.0), u"30");
    EXPECT_EQ(FloatToStr(-120.0), u"-120");
    EXPECT_EQ(FloatToStr(100.0), u"100");
    EXPECT_EQ(FloatToStr(123456.0), u"123456");
    EXPECT_EQ(FloatToStr(117.6), u"117.6");
    // Sixteen digits are enough to read one third back as the same double; the six that %g gives
    // by default are not.
    EXPECT_EQ(FloatToStr(1.0 / 3.0), u"0.3333333333333333");
    EXPECT_EQ(FloatToStr(std::nan("")), u"NAN");
    EXPECT_EQ(FloatToStr(-INFINITY), u"-INF");
    for (double x : {0.1, 1e-300, 123456.789, 6.02214076e23}) {
        SCOPED_TRACE(x);
        ASSERT_TRUE(TryStrToFloat(FloatToStr(x), v));
        EXPECT_EQ(v, x) << "the shortest text reads back exactly";
    }
}

TEST(FormatFloat, FollowsThePicture)
{
    // The first separator is the decimal one, the second the one between thousands. Passing them
    // in keeps the rows independent of the user's settings.
    const TFormatSettings english{u'.', u','};
    const TFormatSettings polish{u',', u'\u00A0'};
    struct Case { const char* name; const char16_t* pattern; double value; TFormatSettings fs; WideString out; };
    // A # shows a digit only when there is one to show, a 0 always does: 1293942784 / 1048576 is
    // exactly 1234, so no decimal appears, while 0.00 gives 2.00. Both 0.25 and -0.25 are exact in
    // binary and so are true halves. Rounding 999.96 to one decimal carries into a fourth integer
    // digit, which also brings in the separator. A value rounded to zero loses its minus sign.
    const Case cases[] = {
        {"zero", u"#,##0.#", 0.0, english, u"0"},
        {"one and a half megabytes", u"#,##0.#", 1572864.0 / 1048576.0, english, u"1.5"},
        {"thousands", u"#,##0.#", 1293942784.0 / 1048576.0, english, u"1,234"},
        {"millions", u"#,##0.#", 1234567.0, english, u"1,234,567"},
        {"rounds half away from zero", u"0.#", 0.25, english, u"0.3"},
        {"negative half", u"0.#", -0.25, english, u"-0.3"},
        {"rounding carries", u"#,##0.#", 999.96, english, u"1,000"},
        {"negative rounding to zero", u"0.#", -0.01, english, u"0"},
        {"user separators", u"#,##0.#", 1234.5, polish, u"1\u00A0234,5"},
        {"fixed decimals", u"0.00", 2.0, english, u"2.00"},
        {"no integer digit", u"#.##", 0.5, english, u".5"},
        {"literal suffix", u"0.0 MB", 3.14159, english, u"3.1 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatFloat(c.pattern, c.value, c.fs), c.out);
    }
}

TEST(CommandLine, SplitsAsTheFrameworkDoes)
{
    struct Case { const char* name; const char16_t* line; std::vector<WideString> params; };
    // Quotes switch quoting on and off and are dropped, wherever they stand in a parameter. A
    // backslash before a quote is an ordinary character, unlike in the C runtime's rules, so
    // /path:"C:\Program Files\Cad\" keeps its last backslash and the quote still closes.
    const Case cases[] = {
        {"plain", u"a.exe /update  /silent", {u"a.exe", u"/update", u"/silent"}},
        {"quoted folder with its trailing backslash",
         u"\"C:\\Dir\\a.exe\" /path:\"C:\\Program Files\\Cad\\\" /product:co",
         {u"C:\\Dir\\a.exe", u"/path:C:\\Program Files\\Cad\\", u"/product:co"}},
        {"quotes inside a parameter", u"x a\"b c\"d", {u"x", u"ab cd"}},
        {"unclosed quote runs to the end", u"x \"a b", {u"x", u"a b"}},
        {"empty quotes give an empty parameter", u"x \"\" y", {u"x", u"", u"y"}},
        {"tabs and control characters separate", u"x\ta\r\nb", {u"x", u"a", u"b"}},
        {"nothing", u"   ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitCommandLine(c.line), c.params);
    }
}
