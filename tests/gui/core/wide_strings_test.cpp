// wide_strings_test.cpp - the wide-string lists: text, comma-text, stream
// and file forms, names and values, sorting and duplicates, change events,
// growth, the case folding, the string hash and the hashed list, and the
// "strings" property of form streams.
//
// [SECTION] Text forms
// [SECTION] Names and values
// [SECTION] Sorting and duplicates
// [SECTION] Change events and growth
// [SECTION] Objects, copies and moves
// [SECTION] String hash
// [SECTION] Form streams

#include "framework/class_registry.h"
#include "framework/filer.h"
#include "framework/streams.h"
#include "framework/string_list.h"
#include "gui/core/zf_classes.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<WideString>;

// Copies the entries out through Count and Get, so that a test can compare the whole list in one
// expectation, with order and length checked together.
Lines LinesOf(const TzfWideStrings& AList)
{
    Lines out;
    for (int i = 0; i < AList.Count(); ++i) out.push_back(AList.Get(i));
    return out;
}

// Goes through Add and does not clear first: entries join what the list already holds. Tests that
// fill a list twice must empty it in between.
void Fill(TzfWideStrings& AList, const Lines& ALines)
{
    for (const WideString& line : ALines) AList.Add(line);
}

// Takes int values so that characters and bytes above 0x7F can stand in one braced list; the cast
// narrows each to 8 bits.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> AValues)
{
    std::vector<std::uint8_t> out;
    for (int v : AValues) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

void LoadBytes(TzfWideStrings& AList, const std::vector<std::uint8_t>& ABytes)
{
    TMemoryStream stream;
    // An empty vector may return a null data pointer, so nothing is written for it and the list
    // loads from an empty stream.
    if (!ABytes.empty()) stream.WriteBuffer(ABytes.data(), static_cast<std::int64_t>(ABytes.size()));
    // Writing leaves the position behind the last byte, and loading starts at the position.
    // Without the rewind each case would read nothing.
    stream.SetPosition(0);
    AList.LoadFromStream(stream);
}

// ---------------------------------------------------------------- [SECTION] Text forms

TEST(WideStrings, TextAndCommaTextForms)
{
    // Picks the setter for a case: SetTextStr splits at line breaks only, SetCommaText at commas
    // and blanks.
    enum TForm { Text, Comma };
    struct Case {
        const char* name;
        TForm form;
        WideString text;
        Lines lines;
    };
    // In "a\r\n\rb" the CR LF pair ends "a", the lone CR ends an empty line and "b" is left, which
    // gives three entries. The case with a character 0 passes its length of 3, because a plain
    // literal would be cut off at the zero.
    const Case cases[] = {
        {"empty", Text, u"", {}},
        {"no break at the end", Text, u"a", {u"a"}},
        {"a break at the end adds nothing", Text, u"a\n", {u"a"}},
        {"CR LF is one break", Text, u"a\r\n\rb", {u"a", u"", u"b"}},
        {"LF CR is two", Text, u"a\n\rb", {u"a", u"", u"b"}},
        {"VT and FF", Text, u"a\vb\fc", {u"a", u"b", u"c"}},
        {"line and paragraph separators", Text, u"a\u2028b\u2029c", {u"a", u"b", u"c"}},
        {"only breaks", Text, u"\r\n\r\n", {u"", u""}},
        {"comma: blanks around items", Comma, u"x, y ,z", {u"x", u"y", u"z"}},
        {"comma: an empty middle item", Comma, u"a,,b", {u"a", u"", u"b"}},
        {"comma: blanks separate", Comma, u" a b ", {u"a", u"b"}},
        {"comma: empty", Comma, u"", {}},
        {"comma: only blanks", Comma, u"  \t ", {}},
        {"comma: a trailing comma", Comma, u"a,", {u"a"}},
        {"comma: control characters are blanks", Comma, u"a\r\nb", {u"a", u"b"}},
        {"comma: a character 0 ends an empty item", Comma, WideString(u"a\0b", 3), {u"a", u"", u"b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzfWideStringList list;
        // An entry from before shows that both setters replace the content; the cases that expect
        // no lines would fail if it stayed.
        list.Add(u"old");
        if (c.form == Text) list.SetTextStr(c.text);
        else list.SetCommaText(c.text);
        EXPECT_EQ(LinesOf(list), c.lines);
    }

    TzfWideStringList list;
    EXPECT_EQ(list.GetTextStr(), u"");
    Fill(list, {u"a", u""});
    // Every entry gets a CR LF, the last one too. That is how a last empty entry survives: "a" and
    // "" give two breaks, and reading them back gives two entries again.
    EXPECT_EQ(list.GetTextStr(), u"a\r\n\r\n");
    list.SetText(u"x\r\ny");
    EXPECT_EQ(LinesOf(list), (Lines{u"x", u"y"}));
    // A null pointer counts as empty text. The Fill below relies on the list being empty after
    // this.
    list.SetText(nullptr);
    EXPECT_EQ(list.Count(), 0);

    Fill(list, {u"a b", u"c"});
    // Items are joined with bare commas and no quotes, so the form does not always read back the
    // same: SetCommaText would split "a b" at its blank into two items.
    EXPECT_EQ(list.GetCommaText(), u"a b,c");
    list.Clear();
    list.Add(u"");
    // A single empty entry gives the empty text, which SetCommaText reads as no entries at all.
    EXPECT_EQ(list.GetCommaText(), u"");
}

TEST(WideStrings, StreamsAndEncodings)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Lines lines;
    };
    // The leading bytes choose the decoding: FF FE, FE FF or EF BB BF, and ANSI when there is no
    // mark. The mark itself never becomes text. The ANSI case needs a code page in which byte E9
    // is U+00E9; in the UTF-8 case the two bytes C3 A9 make that same character.
    const Case cases[] = {
        {"UTF-16 little-endian", Bytes({0xFF, 0xFE, 'h', 0, 'i', 0}), {u"hi"}},
        {"UTF-16 big-endian", Bytes({0xFE, 0xFF, 0, 'h', 0, 'i'}), {u"hi"}},
        {"an odd last byte is dropped", Bytes({0xFF, 0xFE, 'h', 0, 'i', 0, 'x'}), {u"hi"}},
        {"a mark alone", Bytes({0xFF, 0xFE}), {}},
        {"ANSI without a mark", Bytes({'c', 'a', 'f', 0xE9}), {u"caf\u00E9"}},
        {"UTF-8 behind its mark", Bytes({0xEF, 0xBB, 0xBF, 'c', 0xC3, 0xA9}), {u"c\u00E9"}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzfWideStringList list;
        LoadBytes(list, c.bytes);
        EXPECT_EQ(LinesOf(list), c.lines);
    }

    // Loading starts at the stream's position.
    TMemoryStream stream;
    // The length is given because the literal holds zeros: 4 bytes of "skip", 2 of the mark and 4
    // for "ok" make 10. Position 4 is therefore the first byte of the mark.
    stream.WriteBuffer("skip\xFF\xFEo\0k\0", 10);
    stream.SetPosition(4);
    TzfWideStringList fromMiddle;
    fromMiddle.LoadFromStream(stream);
    EXPECT_EQ(LinesOf(fromMiddle), (Lines{u"ok"}));

    // Saving writes FF FE and UTF-16 little-endian; loading gives it back.
    TzfWideStringList list;
    // The entries cover a Latin-1 letter, an empty line, a Cyrillic letter and a character beyond
    // 16 bits, which UTF-16 stores as a surrogate pair.
    Fill(list, {u"caf\u00E9", u"", u"\u0416\U0001F600", u"x"});
    TMemoryStream saved;
    list.SaveToStream(saved);
    const auto& bytes = saved.Bytes();
    // Stops the test here if the output is too short, since the four checks below index into the
    // bytes.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    EXPECT_EQ(bytes[2], 'c');
    EXPECT_EQ(bytes[3], 0);
    saved.SetPosition(0);
    TzfWideStringList back;
    back.LoadFromStream(saved);
    EXPECT_TRUE(back.Equals(list));
}

TEST(WideStrings, Files)
{
    TTempFolder folder;
    TzfWideStringList list;
    Fill(list, {u"one", u"\u0142\u00F3d\u017A"});
    list.SaveToFile(folder.File(u"unicode.txt"));
    TzfWideStringList back;
    back.LoadFromFile(folder.File(u"unicode.txt"));
    EXPECT_TRUE(back.Equals(list));

    // A file that cannot be read changes nothing and raises nothing.
    back.LoadFromFile(folder.File(u"missing.txt"));
    // The list still holds the two lines loaded before, so a failed load must not clear it first.
    EXPECT_TRUE(back.Equals(list));

    // The ANSI file has no mark and the ANSI code page's bytes.
    TzfWideStringList ansi;
    Fill(ansi, {u"a", u"caf\u00E9"});
    ansi.SaveToAnsiFile(folder.File(u"ansi.txt"));
    // The expected bytes come from WideToAnsi and not from a fixed table, so the check follows the
    // ANSI code page in use. The last line ends in CR LF as well.
    EXPECT_EQ(folder.ReadFile(u"ansi.txt"), WideToAnsi(u"a\r\ncaf\u00E9\r\n"));

    // Saving does raise, unlike loading: the folder does not exist, so the file cannot be created.
    EXPECT_THROW(list.SaveToFile(folder.File(u"no/such/folder/x.txt")), Exception);
}

// ---------------------------------------------------------------- [SECTION] Names and values

TEST(WideStrings, NamesAndValues)
{
    TzfWideStringList list;
    // One entry of each kind: a plain pair, one without "=", one with an empty name, and one with
    // two "=". The first "=" splits, so "two=x=y" has the name "two" and the value "x=y".
    Fill(list, {u"key=val", u"abc", u"=empty name", u"two=x=y"});
    EXPECT_EQ(list.GetValue(u"key"), u"val");
    EXPECT_EQ(list.GetValue(u"KEY"), u"val");
    EXPECT_EQ(list.GetValue(u""), u"empty name");
    // A text without "=" has no name, so the result is the same empty string as for a missing
    // name. GetValueFromIndex differs, as the check of index 1 below shows.
    EXPECT_EQ(list.GetValue(u"abc"), u"");
    EXPECT_EQ(list.IndexOfName(u"two"), 3);
    EXPECT_EQ(list.IndexOfName(u"abc"), -1);
    EXPECT_EQ(list.IndexOfValue(u"x=y"), 3);
    EXPECT_EQ(list.GetName(2), u"");
    EXPECT_EQ(list.GetValueFromIndex(0), u"val");
    EXPECT_EQ(list.GetValueFromIndex(1), u"bc") << "no \"=\": the first character goes";
    EXPECT_EQ(list.GetValueFromIndex(2), u"empty name");
    EXPECT_EQ(list.GetValueFromIndex(-1), u"");
    EXPECT_EQ(list.GetValueFromIndex(99), u"");

    struct Case {
        const char* name;
        std::function<void(TzfWideStringList&)> edit;
        Lines after;
    };
    // Replacing writes the name as the caller spelled it, so "key=val" becomes "KEY=new". By index
    // the entry's own name is kept; "abc" has none, so it turns into "=v" and its text is lost. An
    // empty value removes the entry, so SetValue cannot store "key=".
    const Case cases[] = {
        {"set replaces", [](auto& l) { l.SetValue(u"KEY", u"new"); }, {u"KEY=new", u"abc"}},
        {"set adds", [](auto& l) { l.SetValue(u"other", u"v"); }, {u"key=val", u"abc", u"other=v"}},
        {"an empty value deletes", [](auto& l) { l.SetValue(u"key", u""); }, {u"abc"}},
        {"deleting a missing name", [](auto& l) { l.SetValue(u"none", u""); }, {u"key=val", u"abc"}},
        {"by index", [](auto& l) { l.SetValueFromIndex(0, u"v2"); }, {u"key=v2", u"abc"}},
        {"by index without a name", [](auto& l) { l.SetValueFromIndex(1, u"v"); }, {u"key=val", u"=v"}},
        {"a negative index adds", [](auto& l) { l.SetValueFromIndex(-1, u"v"); }, {u"key=val", u"abc", u"=v"}},
        {"an empty value deletes by index", [](auto& l) { l.SetValueFromIndex(0, u""); }, {u"abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each edit gets a fresh list, so no case depends on the one before.
        TzfWideStringList l;
        Fill(l, {u"key=val", u"abc"});
        c.edit(l);
        EXPECT_EQ(LinesOf(l), c.after);
    }
}

// ---------------------------------------------------------------- [SECTION] Sorting and duplicates

TEST(WideStringList, SortedAddAndDuplicates)
{
    struct Case {
        const char* name;
        TDuplicates mode;
        int secondIndex;
        Lines after;
    };
    // The second "b" gives index 1 in all three modes, so the index alone does not tell whether it
    // was added; the lines afterwards do.
    const Case cases[] = {
        {"ignore: the existing index", TDuplicates::dupIgnore, 1, {u"a", u"b", u"c"}},
        {"accept: added", TDuplicates::dupAccept, 1, {u"a", u"b", u"b", u"c"}},
        {"error: added, nothing raised", TDuplicates::dupError, 1, {u"a", u"b", u"b", u"c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzfWideStringList list;
        // The mode is set before the first Add, since it is Add on a sorted list that applies it.
        list.SetDuplicates(c.mode);
        list.SetSorted(true);
        // "c" goes to 0, "a" goes to 0 in front of it, and "b" goes to 1 between them. Add returns
        // the place where the entry landed, not the end of the list.
        EXPECT_EQ(list.Add(u"c"), 0);
        EXPECT_EQ(list.Add(u"a"), 0);
        EXPECT_EQ(list.Add(u"b"), 1);
        EXPECT_EQ(list.Add(u"b"), c.secondIndex);
        EXPECT_EQ(LinesOf(list), c.after);
        // The search ignores case by default and, with two equal entries, gives the first.
        EXPECT_EQ(list.IndexOf(u"B"), 1);
        EXPECT_EQ(list.IndexOf(u"d"), -1);
    }

    TzfWideStringList list;
    list.SetDuplicates(TDuplicates::dupAccept);
    Fill(list, {u"a", u"b", u"b", u"b", u"d"});
    list.SetSorted(true);
    int index = -1;
    // When nothing matches, Find still sets the index to the place for an insert: 4 is where "d"
    // stands, and 5 is Count, behind everything.
    EXPECT_TRUE(list.Find(u"b", index));
    EXPECT_EQ(index, 1) << "the first of the equal entries";
    EXPECT_FALSE(list.Find(u"c", index));
    EXPECT_EQ(index, 4) << "where it belongs";
    EXPECT_FALSE(list.Find(u"z", index));
    EXPECT_EQ(index, 5);
    list.Insert(0, u"z"); // a sorted list takes an insert where it is told
    EXPECT_EQ(list.Get(0), u"z");
}

TEST(WideStringList, SortOrderAndCase)
{
    TzfWideStringList list;
    // Three letters, each in both cases and mixed up, with "b" before "B" but "A" before "a", so a
    // sort that is not stable would show.
    Fill(list, {u"b", u"A", u"\u00E4", u"a", u"B", u"\u00C4"});
    list.SetSorted(true); // ignoring case, stable among equals
    EXPECT_EQ(LinesOf(list), (Lines{u"A", u"a", u"b", u"B", u"\u00E4", u"\u00C4"}));
    // The setter must sort again at once, because the order by the old comparison is not valid for
    // the new one. Only "A" and "a" change places here.
    list.SetCaseSensitive(true); // sorted again: lower case first among equals
    EXPECT_EQ(LinesOf(list), (Lines{u"a", u"A", u"b", u"B", u"\u00E4", u"\u00C4"}));
    int index = -1;
    EXPECT_TRUE(list.Find(u"B", index));
    EXPECT_EQ(index, 3);
    // No duplicates mode was set, so this also shows that the default is to ignore. The "0" found
    // at index 6 below confirms that neither Add made the list longer.
    EXPECT_EQ(list.Add(u"A"), 1) << "the one equal entry";
    EXPECT_EQ(list.Add(u"\u00C4"), 5);

    // Switching Sorted off keeps the order; Sort of an unsorted list sorts.
    list.SetSorted(false);
    list.Add(u"0");
    EXPECT_EQ(list.Get(6), u"0");
    // "0" was appended at the end while Sorted was off, and it sorts before the letters, so
    // finding it at 0 proves that the sort ran.
    list.Sort();
    EXPECT_EQ(list.Get(0), u"0");

    struct Case {
        const char* a;
        const char* b;
        bool caseSensitive;
        int sign;
    };
    // Letters are compared without case first, and case only breaks a tie. So "B" comes after "a"
    // even with case, and "Ab" against "aB" is decided at its first letter, where lower case goes
    // first.
    const Case cases[] = {
        {"abc", "ABC", false, 0}, {"abc", "ABC", true, -1}, {"ABC", "abc", true, 1},   {"ab", "abc", false, -1},
        {"b", "A", false, 1},     {"B", "a", true, 1},      {"Ab", "aB", true, 1},     {"", "", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b + (c.caseSensitive ? " with case" : ""));
        const int r = zfCompareWide(AsciiToWide(c.a), AsciiToWide(c.b), c.caseSensitive);
        // Only the sign counts; the size of the result is left open. The expression turns any int
        // into -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
}

TEST(WideStrings, CaseFolding)
{
    struct Case {
        const char* name;
        WideString lower;
        WideString upper;
    };
    // The distance between the cases is not constant: U+0430 maps 0x20 down, U+0451 0x50 down and
    // U+0491 one down. U+00FF maps up to U+0178, outside Latin-1, the final sigma U+03C2 shares
    // its capital with the normal one, and U+00F7 is no letter although it stands among them.
    const Case cases[] = {
        {"ASCII", u"abz09", u"ABZ09"},
        {"Latin-1", u"\u00E0\u00E9\u00F6\u00FE\u00FF\u00F7", u"\u00C0\u00C9\u00D6\u00DE\u0178\u00F7"},
        {"Polish and Czech", u"\u0105\u0107\u0119\u0142\u0144\u015B\u017A\u017C\u010D\u0159",
         u"\u0104\u0106\u0118\u0141\u0143\u015A\u0179\u017B\u010C\u0158"},
        {"Greek", u"\u03B1\u03C9\u03C2\u03AC", u"\u0391\u03A9\u03A3\u0386"},
        {"Cyrillic", u"\u0430\u044F\u0451\u0457\u0491", u"\u0410\u042F\u0401\u0407\u0490"},
        {"upper case stays", u"\u0410\u00C4Z", u"\u0410\u00C4Z"},
        {"others stay", u"\u4E2D\u0300-", u"\u4E2D\u0300-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zfWideUpperCase(c.lower), c.upper);
    }
}

// ---------------------------------------------------------------- [SECTION] Change events and growth

// Each change is told once per bracket, and OnChange can read what it was
// (LastChange): one run inserted, deleted or replaced at one place, objects
// only, or anything else; Serial counts the calls.
TEST(WideStringList, ChangeEvents)
{
    struct Case {
        const char* name;
        std::function<void(TzfWideStringList&)> op;
        const char* events;
        const char* change; // as the last OnChange read it
    };
    // Each case starts from "b", "a". In the events "[" is a call of OnChanging and "]" a call of
    // OnChange. "inserted 2+1" means one entry at index 2. AddObject outside a bracket makes two
    // changes, the text and then the object, so the last one read is "objects".
    const Case cases[] = {
        {"add", [](auto& l) { l.Add(u"x"); }, "[]", "inserted 2+1"},
        {"insert", [](auto& l) { l.Insert(0, u"x"); }, "[]", "inserted 0+1"},
        {"put", [](auto& l) { l.Put(0, u"x"); }, "[]", "replaced 0+1"},
        {"put object", [](auto& l) { l.PutObject(0, &l); }, "[]", "objects"},
        {"delete", [](auto& l) { l.Delete(0); }, "[]", "deleted 0+1"},
        {"exchange", [](auto& l) { l.Exchange(0, 1); }, "[]", "other"},
        {"sort", [](auto& l) { l.Sort(); }, "[]", "other"},
        {"clear", [](auto& l) { l.Clear(); }, "[]", "deleted 0+2"},
        {"add object: one bracket", [](auto& l) { l.AddObject(u"x", &l); }, "[][]", "objects"},
        {"an update bracket tells once", [](auto& l) { l.SetTextStr(u"x\ny\nz"); }, "[]", "other"},
        {"nested brackets", [](auto& l) {
             // The calls inside add to the outer bracket, and only its EndUpdate tells. An added
             // entry followed by new content for the whole list is no single run, hence "other".
             l.BeginUpdate();
             l.Add(u"x");
             l.SetCommaText(u"p,q");
             l.EndUpdate();
         }, "[]", "other"},
        {"a run appended with objects in a bracket", [](auto& l) {
             // "c" goes to 2, "d" to 3, and "e" at 3 pushes "d" to 4, so the new entries fill 2 to
             // 4 without a gap. The object belongs to an entry inserted in this bracket, so it
             // does not count as a separate change.
             l.BeginUpdate();
             l.Add(u"c");
             l.AddObject(u"d", &l);
             l.Insert(3, u"e");
             l.EndUpdate();
         }, "[]", "inserted 2+3"},
        {"a run deleted backwards", [](auto& l) {
             // Index 1 goes and then index 0, which borders on it, so both join into one run of
             // two that starts at 0.
             l.BeginUpdate();
             l.Delete(1);
             l.Delete(0);
             l.EndUpdate();
         }, "[]", "deleted 0+2"},
        {"texts replaced side by side", [](auto& l) {
             // The second Put lies just before the first, so the run grows downwards: 1+1 becomes
             // 0+2.
             l.BeginUpdate();
             l.Put(1, u"y");
             l.Put(0, u"x");
             l.EndUpdate();
         }, "[]", "replaced 0+2"},
        {"two places", [](auto& l) {
             // After the insert the list has three entries and "y" lands at 3. The old "b" and "a"
             // lie between the two new ones, so they cannot be one run.
             l.BeginUpdate();
             l.Insert(0, u"x");
             l.Add(u"y");
             l.EndUpdate();
         }, "[]", "other"},
        {"an empty bracket", [](auto& l) {
             // The bracket itself calls both handlers, even when nothing changed in it. A handler
             // must therefore expect the kind None.
             l.BeginUpdate();
             l.EndUpdate();
         }, "[]", "none"},
        {"a bad index changes nothing", [](auto& l) {
             // With two entries, only 0 and 1 are valid here, and Insert also takes 2. For
             // Exchange one bad index is enough to refuse. The calls return before any event, so
             // neither handler runs.
             l.Delete(5);
             l.Put(-1, u"x");
             l.Insert(9, u"x");
             l.Exchange(0, 7);
         }, "", ""},
        {"an unpaired end", [](auto& l) { l.EndUpdate(); }, "", ""},
    };
    // Turns the record into a short text such as "deleted 0+2". Index and Count are printed only
    // for the three kinds that describe a run.
    const auto describe = [](const TzfStringsChange& C) {
        using K = TzfStringsChange::TKind;
        const auto run = [&](const char* AName) {
            return std::string(AName) + " " + std::to_string(C.Index) + "+" + std::to_string(C.Count);
        };
        switch (C.Kind) {
        case K::None: return std::string("none");
        case K::Inserted: return run("inserted");
        case K::Deleted: return run("deleted");
        case K::Replaced: return run("replaced");
        case K::Objects: return std::string("objects");
        default: return std::string("other");
        }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TzfWideStringList list;
        Fill(list, {u"b", u"a"});
        std::string events, change;
        // The Fill above may already have moved Serial, so only the difference from this value is
        // compared. The handlers are attached after it for the same reason.
        const std::uint64_t serial = list.LastChange().Serial;
        list.OnChanging = TNotifyEvent([&](TObject* ASender) {
            EXPECT_EQ(ASender, &list);
            events += '[';
        });
        list.OnChange = TNotifyEvent([&](TObject*) {
            events += ']';
            // Read inside the handler, as a real listener would do it. Each call overwrites the
            // text, so the last one remains.
            change = describe(list.LastChange());
        });
        c.op(list);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(change, c.change);
        EXPECT_EQ(list.LastChange().Serial - serial, std::uint64_t(std::count(events.begin(), events.end(), ']')))
            << "one per call";
    }

    std::string events;
    TzfWideStringList quiet;
    quiet.OnChange = TNotifyEvent([&](TObject*) { events += ']'; });
    quiet.Clear(); // empty: nothing changes
    quiet.SetSorted(true); // fewer than two entries: no sort
    EXPECT_EQ(events, "");
    {
        // The inner block frees a list that still has an entry and a handler. The string the
        // handler writes to lives outside the block, so a call during the freeing would be seen.
        TzfWideStringList freed;
        freed.Add(u"x");
        freed.OnChange = TNotifyEvent([&](TObject*) { events += ']'; });
    }
    EXPECT_EQ(events, "") << "freeing tells no one";
}

TEST(WideStringList, CapacityGrowth)
{
    TzfWideStringList list;
    std::vector<int> capacities;
    // The capacity before growing sets the step: 8 still adds 4 to give 12, 60 still adds 16 to
    // give 76, and 76 adds a quarter, 19, to give 95. That is enough for all 80 entries.
    for (int i = 0; i < 80; ++i) {
        const int before = list.Capacity();
        list.Add(u"x");
        if (list.Capacity() != before) capacities.push_back(list.Capacity());
    }
    // By 4 up to 8, by 16 up to 64, then by a quarter.
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95}));
    list.SetCapacity(10); // not below Count
    EXPECT_EQ(list.Capacity(), 80);
    list.Clear();
    EXPECT_EQ(list.Capacity(), 0);
}

// ---------------------------------------------------------------- [SECTION] Objects, copies and moves

TEST(WideStrings, ObjectsCopiesAndMoves)
{
    // The two lists serve only as objects with distinct addresses. They live on the stack, so the
    // list under test must keep the pointers without freeing them.
    TzfWideStringList owner;
    TObject* const a = &owner;
    TzfWideStringList other;
    TObject* const b = &other;

    TzfWideStringList list;
    list.AddObject(u"a", a);
    list.InsertObject(0, u"b", b);
    list.Add(u"c");
    EXPECT_EQ(list.IndexOfObject(a), 1);
    // "c" was added without an object, so a search for null finds it.
    EXPECT_EQ(list.IndexOfObject(nullptr), 2);
    // Move takes "b" out and puts it at 2, so "a" and "c" each move up by one. Exchange below
    // swaps only the two ends and leaves "c" alone.
    list.Move(0, 2);
    EXPECT_EQ(LinesOf(list), (Lines{u"a", u"c", u"b"}));
    EXPECT_EQ(list.GetObject(2), b) << "the object moves with its text";
    list.Exchange(0, 2);
    EXPECT_EQ(list.GetObject(0), b);
    EXPECT_EQ(list.GetObject(2), a);
    EXPECT_EQ(list.GetObject(9), nullptr);
    EXPECT_EQ(list.Get(-1), u"");

    // The base class's operations, through a list that keeps them.
    list.TzfWideStrings::Exchange(0, 2);
    EXPECT_EQ(LinesOf(list), (Lines{u"a", u"c", u"b"}));
    EXPECT_EQ(list.GetObject(0), a);
    list.TzfWideStrings::Put(0, u"A");
    EXPECT_EQ(list.GetObject(0), a) << "Put keeps the object";

    // Copies to and from the framework's string list keep the objects.
    TStringList platform;
    list.AssignTo(platform);
    ASSERT_EQ(platform.Count(), 3);
    EXPECT_EQ(platform[2], u"b");
    EXPECT_EQ(platform.Objects(2), b);
    TzfWideStringList copy;
    copy.Add(u"old");
    copy.Assign(platform);
    EXPECT_TRUE(copy.Equals(list));
    EXPECT_EQ(copy.GetObject(2), b);

    TzfWideStringList viaPersistent;
    // The cast selects the overload for any persistent object, which has to find out at run time
    // whether the source is a list of strings.
    viaPersistent.Assign(static_cast<TPersistent*>(&list));
    EXPECT_TRUE(viaPersistent.Equals(list));
    // A collection is persistent but holds no strings, so Assign must raise, and it must do so
    // before it clears the target.
    TCollection notAList(nullptr, nullptr);
    EXPECT_THROW(viaPersistent.Assign(&notAList), EConvertError);
    EXPECT_TRUE(viaPersistent.Equals(list)) << "a refused source changes nothing";

    TzfWideStringList upper;
    Fill(upper, {u"A", u"C", u"B"});
    EXPECT_FALSE(upper.Equals(list)) << "compared exactly";

    // Source and target are the same list, so a loop that asked for Count on each pass would never
    // end. Three entries become six.
    list.AddStrings(list); // adding a list to itself doubles it once
    EXPECT_EQ(list.Count(), 6);

    TzfWideStringList moved(std::move(list));
    EXPECT_EQ(moved.Count(), 6);
    EXPECT_EQ(moved.GetObject(0), a);
}

// ---------------------------------------------------------------- [SECTION] String hash

TEST(StringHash, HashAndChains)
{
    TzfStringHash hash(16);
    EXPECT_EQ(hash.HashOf(u""), 0u);
    // The hash starts at 0, and for each character it is rotated left by 2 and combined by
    // exclusive or: 'a' gives 0x61, rotated 0x184, and with 'b' (0x62) 0x1E6.
    EXPECT_EQ(hash.HashOf(u"ab"), 0x1E6u);
    // Rotated, not shifted: the high bits come round again.
    WideString seventeen(17, u'\u8000');
    std::uint32_t expected = 0;
    // Each character sets bit 15 and moves 2 bits per step. The first one passes bit 31 at the
    // ninth step, and after 16 steps it is back at bit 15, where it cancels out the last. A plain
    // shift would lose it.
    for (int i = 0; i < 17; ++i) expected = ((expected << 2) | (expected >> 30)) ^ 0x8000u;
    EXPECT_EQ(hash.HashOf(seventeen), expected);

    EXPECT_EQ(hash.ValueOf(u"x"), -1);
    hash.Add(u"x", 1);
    hash.Add(u"x", 2);
    hash.Add(u"X", 3);
    EXPECT_EQ(hash.ValueOf(u"x"), 2) << "the newest first";
    EXPECT_EQ(hash.ValueOf(u"X"), 3) << "keys compare exactly";
    // Modify changes the newest entry of the key, from 2 to 5, and leaves the older 1 behind it.
    // For a missing key it returns false and adds nothing.
    EXPECT_TRUE(hash.Modify(u"x", 5));
    EXPECT_EQ(hash.ValueOf(u"x"), 5);
    EXPECT_FALSE(hash.Modify(u"y", 5));
    hash.Remove(u"x");
    EXPECT_EQ(hash.ValueOf(u"x"), 1) << "only the first goes";
    hash.Remove(u"y"); // missing: nothing
    // Keys of one bucket stay apart ("ab" and "\u01E6" hash alike).
    hash.Add(u"\u01E6", 7);
    hash.Add(u"ab", 8);
    EXPECT_EQ(hash.ValueOf(u"\u01E6"), 7);
    EXPECT_EQ(hash.ValueOf(u"ab"), 8);
    hash.Clear();
    EXPECT_EQ(hash.ValueOf(u"X"), -1);
    // Clear drops the entries but keeps the table at its size.
    EXPECT_EQ(hash.BucketCount(), 16);
}

TEST(HashedStringList, SearchesThroughTheHashes)
{
    THashedStringList list;
    // Equal keys give the last index, for texts and names alike: "x" stands at 2 and 4 and gives
    // 4, and "k" matches "K=2" at 3 because case is ignored.
    Fill(list, {u"\u00C4B", u"k=1", u"x", u"K=2", u"x"});
    EXPECT_EQ(list.IndexOf(u"\u00E4b"), 0) << "ignoring case beyond ASCII";
    EXPECT_EQ(list.IndexOf(u"x"), 4) << "the last of equal entries";
    EXPECT_EQ(list.IndexOf(u"y"), -1);
    EXPECT_EQ(list.IndexOfName(u"k"), 3);
    EXPECT_EQ(list.IndexOfName(u"x"), -1);
    EXPECT_EQ(list.GetValue(u"K"), u"2");

    // Changes make the hashes stale; the next search rebuilds them.
    list.Put(2, u"y");
    list.Delete(4);
    EXPECT_EQ(list.IndexOf(u"y"), 2);
    EXPECT_EQ(list.IndexOf(u"x"), -1);
    // An insert at the front shifts every index by one, so "y" is now at 3 and not at 2. Old
    // hashes would still give the former place.
    list.Insert(0, u"n=0");
    EXPECT_EQ(list.IndexOfName(u"N"), 0);
    EXPECT_EQ(list.IndexOf(u"y"), 3);

    list.SetCaseSensitive(true); // no entry changed, but every key did
    EXPECT_EQ(list.IndexOf(u"\u00E4b"), -1);
    EXPECT_EQ(list.IndexOf(u"\u00C4B"), 1);
    // With case, "k" and "K" are separate names, so this finds "k=1" at 2 and no longer the later
    // "K=2".
    EXPECT_EQ(list.IndexOfName(u"k"), 2);
    EXPECT_EQ(list.IndexOfName(u"N"), -1);
}

// ---------------------------------------------------------------- [SECTION] Form streams

// A filer that keeps the procedures of the property defined with it.
class TCapturingFiler : public TFiler {
public:
    explicit TCapturingFiler(TStream& AStream) : TFiler(AStream) {}
    // Only stores what it is given. The test then calls Read or Write itself, so the stream holds
    // the property's value without its name.
    void DefineProperty(WideStringView AName, const TReaderProc& ARead, const TWriterProc& AWrite,
                        bool AHasData) override
    {
        Name = AName;
        Read = ARead;
        Write = AWrite;
        HasData = AHasData;
    }
    // Binary properties are dropped, so a list that defined its strings that way would leave Name
    // empty and fail the test.
    void DefineBinaryProperty(WideStringView, const TStreamProc&, const TStreamProc&, bool) override {}

    WideString Name;
    TReaderProc Read;
    TWriterProc Write;
    bool HasData = false;
};

TEST(WideStrings, StringsPropertyOfFormStreams)
{
    TMemoryStream stream;
    TzfWideStringList empty;
    TCapturingFiler emptyFiler(stream);
    empty.DefineProperties(emptyFiler);
    EXPECT_EQ(emptyFiler.Name, u"strings");
    EXPECT_FALSE(emptyFiler.HasData) << "an empty list is not written";

    TzfWideStringList list;
    Fill(list, {u"a", u"\u0416"});
    TCapturingFiler filer(stream);
    list.DefineProperties(filer);
    EXPECT_TRUE(filer.HasData);
    TWriter writer(stream);
    filer.Write(writer);
    // A list of wide strings (tag 18, 32-bit length, UTF-16 little-endian).
    const std::vector<std::uint8_t> expected =
        Bytes({1, 18, 1, 0, 0, 0, 'a', 0, 18, 1, 0, 0, 0, 0x16, 0x04, 0});
    // The leading 1 opens the list and the final 0 closes it. The length counts 16-bit characters,
    // not bytes: 'a' has length 1 but takes two bytes. The whole stream is compared, so this also
    // shows that DefineProperties wrote nothing by itself.
    EXPECT_EQ(stream.Bytes(), expected);

    stream.SetPosition(0);
    TzfWideStringList back;
    // Reading must replace this entry, and the clearing and both additions must reach the handler
    // as one change.
    back.Add(u"old");
    int changes = 0;
    back.OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    TCapturingFiler readFiler(stream);
    back.DefineProperties(readFiler);
    TReader reader(stream);
    readFiler.Read(reader);
    EXPECT_TRUE(back.Equals(list));
    EXPECT_EQ(changes, 1) << "read inside one update";
    // The mark that closes the list must be consumed too, or whatever follows in the stream would
    // be read from the wrong place.
    EXPECT_EQ(stream.Remaining(), 0);

    // Other string kinds are read too.
    TMemoryStream other;
    // 1 opens the list, tag 6 has a length of one byte (2) and one byte per character, and 0
    // closes it. The size of 6 is given because the last byte is a zero.
    other.WriteBuffer("\x01\x06\x02hi\x00", 6);
    other.SetPosition(0);
    TCapturingFiler otherFiler(other);
    back.DefineProperties(otherFiler);
    TReader otherReader(other);
    otherFiler.Read(otherReader);
    EXPECT_EQ(LinesOf(back), (Lines{u"hi"}));
}

TEST(WideStrings, RegisteredForStreams)
{
    // A registry of the test's own, so the result rests only on the two calls below.
    TClassRegistry registry;
    RegisterFrameworkClasses(registry);
    RegisterZfClasses(registry);
    const TClassInfo* list = registry.FindClass(u"TzfWideStringList");
    // Both class lookups are asserted, since the checks below call Parent through them.
    ASSERT_NE(list, nullptr);
    ASSERT_NE(registry.FindClass(u"TzfWideStrings"), nullptr);
    // Compares pointers: the parent must be the very entry the registry returns for that name, not
    // a second one with an equal name.
    EXPECT_EQ(list->Parent(), registry.FindClass(u"TzfWideStrings"));
    EXPECT_EQ(registry.FindClass(u"TzfWideStrings")->Parent(), registry.FindClass(u"TPersistent"));
}

} // namespace
