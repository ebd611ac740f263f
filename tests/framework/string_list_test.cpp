// String lists: lines, name=value items, and loading text in every encoding.

#include "framework/exceptions.h"
#include "framework/streams.h"
#include "framework/string_list.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

// Checks a string list as lines of text, as name=value items with attached objects, and as a
// reader and writer of encoded files. Load passes raw bytes through a memory stream and rewinds
// it, because the write leaves the position at the end. Joined puts each line in brackets, so an
// empty line shows as [] and differs from no line at all.
static void Load(TStringList& AList, const std::string& ABytes)
{
    TMemoryStream s;
    s.WriteBuffer(ABytes.data(), static_cast<std::int64_t>(ABytes.size()));
    s.SetPosition(0);
    AList.LoadFromStream(s);
}

static std::string Joined(const TStringList& AList)
{
    std::string out;
    for (const auto& line : AList) out += "[" + WideToUtf8(line) + "]";
    return out;
}

TEST(StringList, SplitsLinesAtEveryKindOfBreak)
{
    struct Case { const char* name; const char16_t* text; const char* lines; };
    const Case cases[] = {
        {"CR LF", u"a\r\nb\r\n", "[a][b]"},
        {"LF and CR", u"a\nb\rc", "[a][b][c]"},
        {"empty lines kept", u"a\r\n\r\nb", "[a][][b]"},
        {"no final break", u"a", "[a]"},
        {"LF CR is two breaks", u"a\n\rb", "[a][][b]"},
        {"empty text", u"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList l;
        l.SetText(c.text);
        EXPECT_EQ(Joined(l), c.lines);
    }
    TStringList l;
    l.SetText(u"x\ny");
    // Whatever breaks came in, Text gives CR LF, and one after the last line too.
    EXPECT_EQ(l.Text(), u"x\r\ny\r\n");
}

TEST(StringList, NameValueItemsIgnoreCase)
{
    TStringList l;
    l.Add(u"LINE=COPRO");
    l.Add(u"no equals sign");
    l.Add(u"Key==x");
    EXPECT_EQ(l.Values(u"line"), u"COPRO");
    // The name ends at the first equals sign, so the second one belongs to the value.
    EXPECT_EQ(l.Values(u"key"), u"=x");
    EXPECT_EQ(l.Values(u"missing"), u"");
    EXPECT_EQ(l.Names(1), u"");
    EXPECT_EQ(l.IndexOf(u"NO EQUALS SIGN"), 1);
    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf(u"NO EQUALS SIGN"), -1);
    // An existing name has its item replaced in place; the unknown name New below is appended as
    // the fourth item.
    l.SetValue(u"LINE", u"CO");
    EXPECT_EQ(l[0], u"LINE=CO");
    l.SetValue(u"New", u"1");
    EXPECT_EQ(l.Count(), 4);

    int token = 0;
    l.PutObject(2, &token);
    EXPECT_EQ(l.IndexOfObject(&token), 2);
    // Objects move with their items: deleting item 0 brings the object from 2 to 1.
    l.Delete(0);
    EXPECT_EQ(l.IndexOfObject(&token), 1);
}

TEST(StringList, LoadsEveryEncodingByItsByteOrderMark)
{
    struct Case { const char* name; std::string bytes; TTextEncoding enc; };
    // The UTF-16 rows pass a length because their bytes include zeros, where a string made from
    // the bare literal would end.
    const Case cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF" "[LANG0]\r\n1=Za\xC5\x82\xC3\xB3\xC5\xBC", TTextEncoding::teUtf8},
        {"UTF-16 LE", std::string("\xFF\xFE[\0L\0A\0N\0G\0" "0\0]\0\r\0\n\0" "1\0=\0Z\0a\0B\x01\xF3\0|\x01", 34), TTextEncoding::teUtf16LE},
        {"UTF-16 BE", std::string("\xFE\xFF\0[\0L\0A\0N\0G\0" "0\0]\0\n\0" "1\0=\0Z\0a\x01\x42\0\xF3\x01|", 32), TTextEncoding::teUtf16BE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList l;
        Load(l, c.bytes);
        EXPECT_EQ(l.Encoding(), c.enc);
        ASSERT_EQ(l.Count(), 2);
        EXPECT_EQ(l[0], u"[LANG0]");
        EXPECT_EQ(l[1], u"1=Za\u0142\u00F3\u017C");
    }
}

TEST(StringList, TextWithoutAMarkIsAnsi)
{
    TStringList l;
    Load(l, "1=caf\xE9");
    EXPECT_EQ(l.Encoding(), TTextEncoding::teAnsi);
    // The expected text takes the same default conversion, so the test does not fix which letter
    // E9 stands for.
    EXPECT_EQ(l[0], AnsiToWide("1=caf\xE9"));
}

TEST(StringList, OddLengthUtf16IsAReadErrorAndKeepsTheList)
{
    TStringList l;
    l.Add(u"kept");
    // Three bytes follow the mark, one and a half UTF-16 units. The load has to fail before it
    // drops the old lines.
    EXPECT_THROW(Load(l, std::string("\xFF\xFE" "a\0b", 5)), EReadError);
    ASSERT_EQ(l.Count(), 1);
    EXPECT_EQ(l[0], u"kept");
}

TEST(StringList, SavesAndLoadsBackInItsEncoding)
{
    TTempFolder dir;
    for (auto enc : {TTextEncoding::teUtf8, TTextEncoding::teUtf16LE, TTextEncoding::teUtf16BE}) {
        TStringList out;
        out.SetEncoding(enc);
        out.Add(u"\u041C\u0430\u0442\u0435\u0440\u0438\u0430\u043B\u044B");
        out.Add(u"");
        // This character needs a surrogate pair in UTF-16 and four bytes in UTF-8.
        out.Add(u"\U0001F600");
        out.SaveToFile(dir.File(u"t.txt"));
        TStringList in;
        in.LoadFromFile(dir.File(u"t.txt"));
        EXPECT_EQ(in.Encoding(), enc);
        EXPECT_EQ(in.Text(), out.Text());
    }
}
