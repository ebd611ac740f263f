// lang_test.cpp - the translation component: its table format in streams,
// files and forms, choosing a language, the user's language at load time,
// and hostile table data.
//
// [SECTION] The table format
// [SECTION] Choosing a language
// [SECTION] Forms
// [SECTION] The user's language
// [SECTION] Hostile tables

#include "framework/filer.h"
#include "framework/paths.h"
#include "gui/core/zf_lang.h"
#include "gui/core/zf_scene.h"
#include "tests/gui/core/test_registry.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Makes AFolder the current folder for the object's life.
class TInFolder {
public:
    // FOld is filled in the initializer list, before the body changes the folder, so it holds the
    // folder to go back to. If the change throws, the destructor does not run, and nothing has to
    // be undone.
    explicit TInFolder(const WideString& AFolder) : FOld(std::filesystem::current_path())
    {
        std::filesystem::current_path(std::filesystem::path(std::u16string(AFolder)));
    }
    ~TInFolder() { std::filesystem::current_path(FOld); }

private:
    std::filesystem::path FOld;
};

// Copies the lines into a vector so that EXPECT_EQ can compare whole lists, order and duplicates
// included, and print both on a mismatch.
std::vector<WideString> Lines(const TzfWideStrings& AList)
{
    std::vector<WideString> out;
    for (int i = 0; i < AList.Count(); ++i) out.push_back(AList.Get(i));
    return out;
}

// Translate() takes no component, so the table a test has chosen is state shared by the whole
// process. TearDown drops it through ResetLang, or the next test would start out translated.
class LangTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureRegisteredOnce(nullptr); }
    void TearDown() override { ResetLang(); }

    // Source texts "Cancel", "Open file"; "de" and "pl" tables.
    static void Fill(TzfLang& ALang)
    {
        // The source texts are the keys of the tables: the part before "=" in a table line has to
        // match one exactly, case included.
        ALang.SourceTexts()->SetTextStr(u"Cancel\r\nOpen file");
        ALang.AddLang(u"de");
        // The language has to be added first, because GetLangStr gives null for a name it does not
        // know.
        ALang.GetLangStr(u"de")->SetTextStr(u"Cancel=Abbrechen\r\nOpen file=Datei öffnen");
        ALang.AddLang(u"pl");
        // This table has no line for "Open file", so the two languages differ in length as well as
        // in words.
        ALang.GetLangStr(u"pl")->SetTextStr(u"Cancel=Anuluj");
    }

    static std::vector<std::uint8_t> Written(TzfLang& ALang)
    {
        TMemoryStream stream;
        ALang.WriteResources(stream);
        const auto* p = static_cast<const std::uint8_t*>(stream.Memory());
        // The bytes are copied out while the stream still exists; its memory is gone once this
        // function returns.
        return std::vector<std::uint8_t>(p, p + stream.Size());
    }

    static void Read(TzfLang& ALang, const std::vector<std::uint8_t>& ABytes)
    {
        TMemoryStream stream;
        // An empty vector may have a null data pointer, so nothing is written for it and the
        // component reads a stream of length zero.
        if (!ABytes.empty()) stream.WriteBuffer(ABytes.data(), static_cast<std::int64_t>(ABytes.size()));
        // Writing leaves the position at the end, where the component would find nothing to read.
        stream.SetPosition(0);
        ALang.ReadResources(stream);
    }

    static void ExpectSameTables(TzfLang& A, TzfLang& B)
    {
        EXPECT_EQ(Lines(*A.SourceTexts()), Lines(*B.SourceTexts()));
        // This has to be an ASSERT, since the loop below indexes B's languages with A's count. It
        // leaves this helper only; the calling test goes on. Tables are looked up by name, so of
        // two languages with the same name the first is compared twice.
        ASSERT_EQ(Lines(*A.Languages()), Lines(*B.Languages()));
        for (int i = 0; i < A.Languages()->Count(); ++i)
            EXPECT_EQ(Lines(*A.GetLangStr(A.Languages()->Get(i))), Lines(*B.GetLangStr(B.Languages()->Get(i))));
    }
};

// ---------------------------------------------------------------- [SECTION] The table format

TEST_F(LangTest, TablesRoundTripThroughStreamsAndFiles)
{
    TzfLang lang(nullptr);
    Fill(lang);
    const auto bytes = Written(lang);
    // The source block: its count of UTF-16 units, then the lines each
    // ended by CR LF.
    const WideString sources = u"Cancel\r\nOpen file\r\n";
    // The count is copied rather than read through a cast pointer, which keeps clear of alignment
    // trouble. Here it is 6 + 2 + 9 + 2 = 19 units, so the text takes 38 bytes after the 4 of the
    // count.
    std::int32_t count;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, static_cast<std::int32_t>(sources.size()));
    // The low byte of each unit comes first: "C" is stored as 0x43, 0x00.
    EXPECT_EQ(bytes[4], 'C');
    EXPECT_EQ(bytes[5], 0);

    TzfLang copy(nullptr);
    Read(copy, bytes);
    ExpectSameTables(lang, copy);
    EXPECT_EQ(copy.GetLangStr(u"DE")->GetValue(u"Open file"), u"Datei öffnen"); // names ignore case
    // Both settings have to hold for a table that was read, not just for one filled by hand.
    EXPECT_TRUE(copy.GetLangStr(u"de")->Sorted());
    EXPECT_TRUE(copy.GetLangStr(u"de")->CaseSensitive());

    const TTempFolder dir;
    const WideString file = dir.File(u"tables.lng");
    lang.SaveToFile(file);
    TzfLang fromFile(nullptr);
    fromFile.LoadFromFile(file);
    ExpectSameTables(lang, fromFile);
    // A file that is not there must leave the loaded tables as they were, not clear them.
    fromFile.LoadFromFile(dir.File(u"missing.lng")); // ignored
    ExpectSameTables(lang, fromFile);
}

TEST_F(LangTest, ReadingAppendsLanguagesAndReplacesSources)
{
    TzfLang lang(nullptr);
    Fill(lang);
    const auto bytes = Written(lang);
    // Both edits come after the bytes were taken, so the old and the new content can be told apart
    // once the bytes are read back in.
    lang.SourceTexts()->SetTextStr(u"other");
    lang.GetLangStr(u"de")->SetTextStr(u"Cancel=Zurück");
    Read(lang, bytes);
    EXPECT_EQ(Lines(*lang.SourceTexts()), (std::vector<WideString>{u"Cancel", u"Open file"}));
    EXPECT_EQ(Lines(*lang.Languages()), (std::vector<WideString>{u"de", u"pl", u"de", u"pl"}));
    // The first "de" is the one found by name.
    EXPECT_EQ(lang.GetLangStr(u"de")->GetValue(u"Cancel"), u"Zurück");
    // Adding a name that is in the list changes nothing, so the count stays at the four that
    // reading left.
    lang.AddLang(u"pl"); // there already
    EXPECT_EQ(lang.Languages()->Count(), 4);
    EXPECT_EQ(lang.GetLangStr(u"fr"), nullptr);
}

// ---------------------------------------------------------------- [SECTION] Choosing a language

TEST_F(LangTest, TablesAreCaseSensitive)
{
    TzfLang lang(nullptr);
    Fill(lang);
    lang.SetLang(u"de");
    EXPECT_EQ(Translate(u"Cancel"), u"Abbrechen");
    // A text without an entry comes back unchanged, which is how a missed lookup shows here.
    EXPECT_EQ(Translate(u"cancel"), u"cancel");
    EXPECT_EQ(Translate(u"Open file"), u"Datei öffnen");
}

TEST_F(LangTest, SetLangRules)
{
    TzfLang lang(nullptr);
    Fill(lang);
    lang.SetLang(u"de");
    EXPECT_EQ(Translate(u"Cancel"), u"Abbrechen");

    // Lang() and the active table can differ: the name becomes "fr" while the German texts stay in
    // use.
    lang.SetLang(u"fr"); // no table: the translation stays
    EXPECT_EQ(lang.Lang(), u"fr");
    EXPECT_EQ(Translate(u"Cancel"), u"Abbrechen");

    lang.SetLang(u"pl");
    EXPECT_EQ(Translate(u"Cancel"), u"Anuluj");

    // A table changed after it was chosen counts only when chosen again.
    lang.GetLangStr(u"pl")->SetTextStr(u"Cancel=Zamknij");
    EXPECT_EQ(Translate(u"Cancel"), u"Anuluj");
    lang.SetLang(u"pl");
    EXPECT_EQ(Translate(u"Cancel"), u"Zamknij");

    lang.SetLang(u"en"); // the source language: no translation
    EXPECT_EQ(LangStrings(), nullptr);
    EXPECT_EQ(Translate(u"Cancel"), u"Cancel");

    // "en" was chosen just before, so an untranslated "Cancel" below shows that the German table
    // was not put to use, although it exists.
    lang.SetState(csLoading, true); // while loading the name is only stored
    lang.SetLang(u"de");
    EXPECT_EQ(lang.Lang(), u"de");
    EXPECT_EQ(Translate(u"Cancel"), u"Cancel");
}

// ---------------------------------------------------------------- [SECTION] Forms

// The component as a form stream.
std::vector<std::uint8_t> FormOf(TzfLang& ALang)
{
    TMemoryStream stream;
    TWriter writer(stream);
    writer.WriteDescendent(ALang);
    const auto* p = static_cast<const std::uint8_t*>(stream.Memory());
    return std::vector<std::uint8_t>(p, p + stream.Size());
}

// A plain byte search is enough to find a property, because the form stream holds its name as
// ASCII text.
bool Holds(const std::vector<std::uint8_t>& ABytes, const std::string& AText)
{
    return std::search(ABytes.begin(), ABytes.end(), AText.begin(), AText.end()) != ABytes.end();
}

TEST_F(LangTest, FormsHoldTheTablesOnlyWhenAskedAndThereAreAny)
{
    // The storing flag is left at its default here: without tables the property is left out
    // whatever that default is.
    TzfLang empty(nullptr);
    EXPECT_FALSE(Holds(FormOf(empty), "ResourcesBin"));

    TzfLang lang(nullptr);
    Fill(lang);
    lang.SetStoreInForm(false);
    EXPECT_FALSE(Holds(FormOf(lang), "ResourcesBin"));

    lang.SetStoreInForm(true);
    // With automatic selection on, loading the copy would take the user's language in place of the
    // stored "pl".
    lang.SetAutoSelect(false);
    lang.SetLang(u"pl");
    const auto form = FormOf(lang);
    EXPECT_TRUE(Holds(form, "ResourcesBin"));

    // Read back: the tables, and the stored language chosen once loaded.
    ResetLang();
    TMemoryStream stream;
    // The form goes into a fresh stream and is rewound, for the reader starts at the current
    // position.
    stream.WriteBuffer(form.data(), static_cast<std::int64_t>(form.size()));
    stream.SetPosition(0);
    TzfLang copy(nullptr);
    TReader(stream).ReadRootComponent(copy);
    ExpectSameTables(lang, copy);
    EXPECT_FALSE(copy.AutoSelect());
    EXPECT_EQ(copy.Lang(), u"pl");
    // ResetLang ran before the read, so this translation can come only from the copy, not from the
    // earlier SetLang on the first component.
    EXPECT_EQ(Translate(u"Cancel"), u"Anuluj");
}

TEST_F(LangTest, LoadedReadsTheTableFileNamedAfterTheProgram)
{
    const TTempFolder dir;
    // Declared after the temporary folder and so destroyed before it: the process has left the
    // folder by the time it is cleaned up.
    const TInFolder here(dir.Path());
    TzfLang tables(nullptr);
    Fill(tables);
    tables.SaveToFile(ExeFileName() + u".lng");

    TzfLang lang(nullptr);
    lang.SetAutoSelect(false);
    // Just the ending is given; the file saved above is found because Loaded puts the program's
    // name in front.
    lang.SetFileName(u".lng");
    // There are no tables yet, so this merely stores the name. Loaded has to read the file first
    // and choose "de" after that for the translation to appear.
    lang.SetLang(u"de");
    lang.SetState(csLoading, true);
    lang.Loaded();
    EXPECT_EQ(Lines(*lang.Languages()), (std::vector<WideString>{u"de", u"pl"}));
    EXPECT_EQ(Translate(u"Cancel"), u"Abbrechen");
}

// ---------------------------------------------------------------- [SECTION] The user's language

// Natively the user's language is a stand-in the test sets; under Wine it is
// the locale the test process was started with (DBINST_EXPECT_LANG names
// the language that locale should give; the tree's pinned locale is
// English).
WideString ExpectedUserLang()
{
    SetNativeUserLanguageAbbrev(u"DEU");
#ifdef _WIN32
    // getenv gives null when the variable is not set, and the pinned locale's "en" is used then.
    const char* expected = std::getenv("DBINST_EXPECT_LANG");
    return AsciiToWide(expected ? expected : "en");
#else
    return u"de";
#endif
}

TEST_F(LangTest, AutoSelectTakesTheUsersLanguageOnceLoaded)
{
    // This call also sets the native language, so it has to come before Loaded, which reads it.
    const WideString expected = ExpectedUserLang();
    EXPECT_EQ(zfUserLangName(), expected);

    TzfLang lang(nullptr);
    Fill(lang);
    // An English table with a text of its own makes the choice visible: "Close" proves that the
    // table was used, where "Cancel" could also mean no translation at all.
    lang.AddLang(u"en");
    lang.GetLangStr(u"en")->SetTextStr(u"Cancel=Close");
    lang.SetState(csLoading, true);
    lang.Loaded();
    EXPECT_EQ(lang.Lang(), expected);
    EXPECT_EQ(Translate(u"Cancel"), expected == u"de" ? u"Abbrechen" : u"Close");
#ifndef _WIN32
    // The native language is shared by the process and is not covered by ResetLang, so it is set
    // to English again for the tests that follow.
    SetNativeUserLanguageAbbrev(u"ENU");
#endif
}

// ---------------------------------------------------------------- [SECTION] Hostile tables

std::vector<std::uint8_t> Int32(std::int32_t AValue)
{
    std::vector<std::uint8_t> out(4);
    // Copies the value in the machine's own byte order, the same way the round-trip test reads the
    // count back.
    std::memcpy(out.data(), &AValue, 4);
    return out;
}

// Builds a length-prefixed text as the tables store it, with the length in UTF-16 units, not
// bytes. On a little-endian machine "de" becomes 02 00 00 00 64 00 65 00.
std::vector<std::uint8_t> Block(const std::u16string& AText)
{
    auto out = Int32(static_cast<std::int32_t>(AText.size()));
    for (char16_t c : AText) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return out;
}

std::vector<std::uint8_t> Cat(std::initializer_list<std::vector<std::uint8_t>> AParts)
{
    std::vector<std::uint8_t> out;
    for (const auto& p : AParts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(LangTest, HostileTablesLoadWhatIsSoundAndStop)
{
    // One whole language record: a block with the name, then a block with the table lines.
    const auto de = Cat({Block(u"de"), Block(u"Cancel=Abbrechen")});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        int sources;   // source lines loaded
        int languages; // languages loaded
    };
    // Sound data is a source block, a language count, then that many records. Reading stops at the
    // first part that does not fit and keeps what came before. With a count of 2, one good record
    // and then a table length of 0x40000000, "de" stays and "pl" is not added. With a negative
    // source count nothing is loaded, even though a good record follows.
    const Case cases[] = {
        {"empty data", {}, 0, 0},
        {"negative source count", Cat({Int32(-1), Int32(1), de}), 0, 0},
        {"huge source count", Cat({Int32(0x7FFFFFFF), Block(u"x")}), 0, 0},
        {"source count past the end", Cat({Int32(5), {'a', 0}}), 0, 0},
        {"no language count", Block(u"a"), 1, 0},
        {"negative language count", Cat({Block(u"a"), Int32(-5), de}), 1, 0},
        {"huge language count", Cat({Block(u"a"), Int32(0x7FFFFFFF), de}), 1, 1},
        {"negative name length", Cat({Block(u"a"), Int32(2), de, Int32(-2)}), 1, 1},
        {"huge table length", Cat({Block(u"a"), Int32(2), de, Block(u"pl"), Int32(0x40000000)}), 1, 1},
        {"odd byte at the end", Cat({Block(u"a"), Int32(1), de, {7}}), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TzfLang lang(nullptr);
        Read(lang, c.data);
        EXPECT_EQ(lang.SourceTexts()->Count(), c.sources);
        EXPECT_EQ(lang.Languages()->Count(), c.languages);
        // Cases that expect no language skip the lookup, since GetLangStr would give null.
        if (c.languages > 0) { EXPECT_EQ(lang.GetLangStr(u"de")->GetValue(u"Cancel"), u"Abbrechen"); }
    }
}

TEST_F(LangTest, TruncatedTablesKeepOnlyWholeLanguages)
{
    TzfLang full(nullptr);
    Fill(full);
    const auto bytes = Written(full);
    // The cut stops one byte short of the full size, so the last table is incomplete in each round
    // and a second language may never show up.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        TzfLang lang(nullptr);
        Read(lang, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        // Also keeps the loop below within the two languages of the full component. Languages are
        // kept from the front, so index i means the same one in both.
        ASSERT_LT(lang.Languages()->Count(), 2);
        // Whatever was kept is whole.
        for (int i = 0; i < lang.Languages()->Count(); ++i)
            EXPECT_EQ(Lines(*lang.GetLangStr(lang.Languages()->Get(i))),
                      Lines(*full.GetLangStr(full.Languages()->Get(i))));
        // The source block is all or nothing: a cut inside it must leave no lines, not the first
        // one alone.
        if (lang.SourceTexts()->Count() > 0) { EXPECT_EQ(Lines(*lang.SourceTexts()), Lines(*full.SourceTexts())); }
    }
}

} // namespace
