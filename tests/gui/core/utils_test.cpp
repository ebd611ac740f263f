// Tokenizers, markup texts, pixel fills, program paths and the spline.

#include "gui/core/zf_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

// Each row runs through the narrow and the wide function, which must agree on the token and on
// what is left of the text.
TEST(Tokens, GetTokenConsumesSeparatorsAndKeepsStops)
{
    const struct {
        const char* name;
        const char* in;
        const char* seps;
        const char* stop;
        const char* token;
        // The text after the call: the token is cut off the front together with the separator that
        // ended it, while a stop character remains.
        const char* rest;
    } cases[] = {
        {"blanks trimmed", "  ab, cd", ",", "", "ab", "cd"},
        {"last token", "ab", ",", "", "ab", ""},
        {"stop stays", "ab,c", ",", "b", "a", "b,c"},
        {"rect opening", "(1,2,3,4)", ",()", "", "", "1,2,3,4)"},
        {"empty", "", ",", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row, because the call shortens the string it is given.
        std::string s = c.in;
        EXPECT_EQ(GetToken(s, c.seps, c.stop), c.token);
        EXPECT_EQ(s, c.rest);
        WideString w = AsciiToWide(c.in);
        EXPECT_EQ(WideGetToken(w, AsciiToWide(c.seps), AsciiToWide(c.stop)), AsciiToWide(c.token));
        EXPECT_EQ(w, AsciiToWide(c.rest));
    }
    // The rectangle text cuts into the empty token, then its four numbers.
    std::string rect = "(1,2,3,4)";
    std::vector<std::string> tokens;
    // The text opens with a separator, so the first call yields an empty token and the numbers
    // begin with the second. The closing bracket goes with the 4, which leaves nothing.
    for (int i = 0; i < 5; ++i) tokens.push_back(GetToken(rect, ",()", ""));
    EXPECT_EQ(tokens, (std::vector<std::string>{"", "1", "2", "3", "4"}));
    EXPECT_EQ(rect, "");
}

TEST(Tokens, PositionalTokensSkipRunsOfSeparators)
{
    // Positions count from 1. After the first token both commas are passed, so the position is 4,
    // on the b; after the last it is 5, one past the end.
    int pos = 1;
    EXPECT_EQ(zfGetToken(pos, "a,,b", ",", ""), "a");
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(zfGetToken(pos, "a,,b", ",", ""), "b");
    EXPECT_EQ(pos, 5);
    pos = 1;
    // The separator at 3 is passed and the position stands on the y at 4. As y is a stop, the next
    // call returns nothing and does not move, so a loop that waits for the end must step over it
    // itself.
    EXPECT_EQ(zfWideGetToken(pos, u" x;y", u";", u"y"), u" x") << "not trimmed";
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(zfWideGetToken(pos, u" x;y", u";", u"y"), u"") << "a stop character is not passed";
    EXPECT_EQ(pos, 4);
}

TEST(Tokens, ClearResObjectName)
{
    // The name up to the colon is dropped and the class kept. A text with the class alone gets the
    // word object put in front, so all three spellings compare alike.
    EXPECT_EQ(ClearResObjectName(u"object Form1: TzfForm"), u"object TzfForm");
    EXPECT_EQ(ClearResObjectName(u"  object Button1: TzfButton  "), u"object TzfButton");
    EXPECT_EQ(ClearResObjectName(u" TzfForm "), u"object TzfForm");
}

TEST(Markup, TagsAttributesAndNumbers)
{
    EXPECT_EQ(GetXmlStr(u"<a><b>text</b></a>", u"b"), u"text");
    EXPECT_EQ(GetXmlStr(u"<b>open only", u"b"), u"");
    EXPECT_EQ(GetXmlStr(u"<B>x</B>", u"b"), u"") << "tags are case-sensitive";
    // Reading ignores the case of the attribute name, unlike the tag search above and the setter
    // below.
    EXPECT_EQ(GetAttrStr(u"<font Width=\"12\">", u"WIDTH"), u"12");
    EXPECT_EQ(GetAttrStr(u"<font Width=\"12>", u"Width"), u"") << "no closing quote";
    EXPECT_EQ(GetAttrStr(u"<font xWidth=\"12\">", u"Width"), u"") << "a blank must come first";

    WideString text = u"<font size=\"10\" color=\"red\">";
    // Only the text between the quotes is exchanged; the other attributes keep their place.
    SetAttrStr(text, u"size", u"12");
    EXPECT_EQ(text, u"<font size=\"12\" color=\"red\">");
    SetAttrStr(text, u"SIZE", u"14");
    EXPECT_EQ(text, u"<font size=\"12\" color=\"red\">") << "setting is case-sensitive";

    // Each character becomes four hexadecimal digits with nothing between them: A is 0041 and B is
    // 0042.
    EXPECT_EQ(strToNumber(u"AB"), u"00410042");
    EXPECT_EQ(strToNumber(u"\u0105"), u"0105");
}

TEST(Pixels, FillsTouchOnlyWhatTheyShould)
{
    std::uint32_t px[5] = {0x11223344, 0x55667788, 0x99AABBCC, 0xDEADBEEF, 0xDEADBEEF};
    // Only the top byte changes, so 0x11223344 becomes 0x7F223344. The count is 3, and the fourth
    // entry must stay untouched.
    FillAlpha(px, 3, 0x7F);
    EXPECT_EQ(px[0], 0x7F223344u);
    EXPECT_EQ(px[1], 0x7F667788u);
    EXPECT_EQ(px[2], 0x7FAABBCCu);
    EXPECT_EQ(px[3], 0xDEADBEEFu) << "sentinel";

    FillLongword(px, 2, 7);
    EXPECT_EQ(px[1], 7u);
    EXPECT_EQ(px[2], 0x7FAABBCCu);
    // The source comes first: px[0] and px[1], both 7 by now, land in px[1] and px[2].
    MoveLongword(px, px + 1, 2); // overlapping
    EXPECT_EQ(px[1], 7u);
    EXPECT_EQ(px[2], 7u);

    // A 4 x 3 buffer with a sentinel row after it.
    std::vector<std::uint32_t> buf(4 * 4, 0);
    // The far corner 10, 10 lies outside and is cut to the buffer, so columns 1 to 3 of rows 1 and
    // 2 are filled and the row after the buffer stays 0.
    FillLongwordRect(buf.data(), 4, 3, 1, 1, 10, 10, 9);
    const std::vector<std::uint32_t> want = {0, 0, 0, 0, 0, 9, 9, 9, 0, 9, 9, 9, 0, 0, 0, 0};
    EXPECT_EQ(buf, want);
    std::vector<std::uint32_t> untouched(16, 0);
    FillLongwordRect(untouched.data(), 4, 3, 0, 2, 4, 1, 9);
    EXPECT_EQ(untouched, std::vector<std::uint32_t>(16, 0)) << "Y1 above Y2 fills nothing";

    std::uint16_t units[4] = {1, 2, 3, 4};
    // Whole 16-bit units change places, not the bytes within them: 1, 2, 3 becomes 3, 2, 1, and
    // the unit beyond the count stays.
    ReverseBytes(units, 3);
    EXPECT_EQ(units[0], 3);
    EXPECT_EQ(units[2], 1);
    EXPECT_EQ(units[3], 4);
}

TEST(Program, PathsAndOtherHelpers)
{
    const WideString exe = ExeName();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(ExePath() + ExeFileName(), exe);
    // Tied to the name of the test program, so renaming that program means changing this text too.
    EXPECT_NE(ExeFileName().find(u"gui_core_primitives_test"), WideString::npos);
    EXPECT_EQ(FileNameWithOutExt(u"a.b\\c.txt"), u"a.b\\c");
    EXPECT_EQ(FileNameWithOutExt(u"a.b\\c"), u"a") << "a dot in a folder counts when the name has none";
    EXPECT_EQ(FileNameWithOutExt(u"plain"), u"plain");
    EXPECT_EQ(ExeNameWithOutExt(), FileNameWithOutExt(exe));
    EXPECT_FALSE(IsFileReadOnly(exe));
    EXPECT_FALSE(IsFileReadOnly(u"no such file here")) << "a missing file answers for the program";
#ifdef _WIN32
    EXPECT_TRUE(IsWin2kUp());
#endif
    EXPECT_EQ(MaxFloat(1, 2), 2);
    EXPECT_EQ(MinFloat(1, 2), 1);
    // The colour is random, so many draws are checked: each must be fully opaque and none may be
    // white.
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t c = RandomColor();
        ASSERT_EQ(c >> 24, 0xFFu);
        ASSERT_NE(c & 0xFFFFFF, 0xFFFFFFu);
    }
}

TEST(Spline, PassesThroughItsPointsAndExtendsTheEnds)
{
    const TzfSpline s({{0, 0}, {1, 1}, {2, 0}});
    float x, y;
    const float ys[] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
        // The parameter counts points, not distance: a whole number i lands on point i, and the
        // fraction runs between two neighbours.
        s.SplineXY(static_cast<float>(i), x, y);
        EXPECT_NEAR(x, i, 1e-5);
        EXPECT_NEAR(y, ys[i], 1e-5);
    }
    // Natural spline through (0,0),(1,1),(2,0): slopes 1.5, 0, -1.5, so the
    // first segment is y = 1.5u - 0.5u^3 and the second mirrors it.
    s.SplineXY(0.5f, x, y);
    EXPECT_NEAR(y, 1.5 * 0.5 - 0.5 * 0.125, 1e-5);
    s.SplineXY(1.5f, x, y);
    EXPECT_NEAR(y, 1.5 * 0.5 - 0.5 * 0.125, 1e-5);
    s.SplineXY(-1, x, y);
    EXPECT_NEAR(y, -1.5 + 0.5, 1e-5) << "the first segment goes on below 0";
    EXPECT_NEAR(x, -1, 1e-5);

    // Two points give a straight line: at 0.25 it passes x = 2 + 1 = 3 and y = 4 - 2 = 2.
    const TzfSpline line({{2, 4}, {6, -4}});
    for (float t : {0.0f, 0.25f, 1.0f}) {
        line.SplineXY(t, x, y);
        EXPECT_NEAR(x, 2 + 4 * t, 1e-5);
        EXPECT_NEAR(y, 4 - 8 * t, 1e-5);
    }
    // NaN takes the first segment instead of indexing outside the rows.
    s.SplineXY(std::numeric_limits<float>::quiet_NaN(), x, y);
    EXPECT_TRUE(std::isnan(x));

    const TzfSpline single({{5, 5}});
    // One point makes no segment, so the result is 0, 0 and not the point itself.
    single.SplineXY(0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}
