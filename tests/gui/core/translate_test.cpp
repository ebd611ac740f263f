// translate_test.cpp - the wide-string lists, the translation lookup in both
// directions, changing the language through the scenes, and collecting
// texts.
//
// [SECTION] Wide-string lists
// [SECTION] Translation

#include "gui/core/zf_scene.h"
#include "tests/gui/core/test_classes.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>

namespace {

// Copies the list by index into a vector, so that one comparison checks the count, the order and
// the spelling together.
std::vector<WideString> Lines(const TzfWideStrings& AList)
{
    std::vector<WideString> out;
    for (int i = 0; i < AList.Count(); ++i) out.push_back(AList.Get(i));
    return out;
}

// The list stays unsorted with its default settings, so the lines keep the order given and
// repeated lines are kept.
TzfWideStringList ListOf(std::initializer_list<const char16_t*> ALines)
{
    TzfWideStringList list;
    for (const char16_t* line : ALines) list.Add(line);
    return list;
}

// ---------------------------------------------------------------- [SECTION] Wide-string lists

TEST(WideStringList, SortedListsKeepOrderAndIgnoreDuplicates)
{
    TzfWideStringList list;
    EXPECT_FALSE(list.Sorted());
    EXPECT_FALSE(list.CaseSensitive());
    list.Add(u"b");
    list.Add(u"A");
    list.Add(u"a");
    EXPECT_EQ(Lines(list), (std::vector<WideString>{u"b", u"A", u"a"}));

    list.SetSorted(true); // sorts what is there, keeping both spellings
    EXPECT_EQ(Lines(list), (std::vector<WideString>{u"A", u"a", u"b"}));
    // Add returns a position even when it adds nothing: in A, a, b the line equal to B stands at
    // 2, and the count stays 3.
    EXPECT_EQ(list.Add(u"B"), 2); // equal to "b" ignoring case: not added
    EXPECT_EQ(list.Count(), 3);
    // A digit sorts before the letters, so the new line goes in at the front and Add returns the
    // place it took.
    EXPECT_EQ(list.Add(u"0"), 0);

    TzfWideStringList exact;
    // Both switches are set while the list is empty, so each Add places its line by the
    // case-sensitive order. Four adds leave three lines, because the second b is a true duplicate
    // while B is not.
    exact.SetSorted(true);
    exact.SetCaseSensitive(true);
    for (const char16_t* s : {u"b", u"B", u"a", u"b"}) exact.Add(s);
    // With case, equal letters put the lower case first.
    EXPECT_EQ(Lines(exact), (std::vector<WideString>{u"a", u"b", u"B"}));
}

TEST(WideStringList, NamesAndValues)
{
    // The last two lines are the edge cases: one holds two equals signs, the other begins with
    // one. Each is cut at its first sign, which gives the name Two with the value x=y, and an
    // empty name.
    TzfWideStringList list = ListOf({u"Key=One", u"plain", u"Two=x=y", u"=empty name"});
    struct Case {
        const char* name;
        const char16_t* query;
        const char16_t* value;
    };
    const Case cases[] = {
        {"exact name", u"Key", u"One"},
        {"case ignored by default", u"KEY", u"One"},
        {"value after the first equals sign", u"Two", u"x=y"},
        {"a line without equals sign has no name", u"plain", u""},
        {"missing", u"Other", u""},
        {"empty name", u"", u"empty name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.GetValue(c.query), WideString(c.value));
    }
    EXPECT_EQ(list.GetName(0), u"Key");
    EXPECT_EQ(list.GetName(1), u"");
    EXPECT_EQ(list.IndexOfValue(u"x=y"), 2);
    EXPECT_EQ(list.IndexOfValue(u"ONE"), 0);
    // Only the part after an equals sign counts as a value, so a line without one is not found by
    // its whole text.
    EXPECT_EQ(list.IndexOfValue(u"plain"), -1);

    // The one switch governs the search by name and the search by value alike.
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.GetValue(u"KEY"), u"");
    EXPECT_EQ(list.IndexOfValue(u"ONE"), -1);
}

TEST(WideStringList, AssignAndLoadFromFile)
{
    TTempFolder folder;
    // UTF-8 with its byte-order mark, CR LF and LF line ends.
    folder.WriteFile(u"lang.txt", "\xEF\xBB\xBFHello=Bonjour\r\nCaf\xC3\xA9=Kaffee\nHello=Bonjour\n");
    TzfWideStringList list;
    list.SetSorted(true);
    list.SetCaseSensitive(true);
    // This line must be gone after the load, which replaces the content instead of adding to it.
    list.Add(u"old");
    list.LoadFromFile(folder.File(u"lang.txt"));
    // Three lines in the file give two here, since the sorted list drops the second Hello. Neither
    // the byte-order mark nor a carriage return may stay in a line, or these comparisons fail.
    EXPECT_EQ(Lines(list), (std::vector<WideString>{u"Caf\u00E9=Kaffee", u"Hello=Bonjour"}));

    list.LoadFromFile(folder.File(u"missing.txt")); // swallowed: the list stays
    EXPECT_EQ(list.Count(), 2);

    TzfWideStringList copy = ListOf({u"x"});
    copy.Assign(ListOf({u"b", u"a"}));
    EXPECT_EQ(Lines(copy), (std::vector<WideString>{u"b", u"a"}));
}

// ---------------------------------------------------------------- [SECTION] Translation

// A scene that records the texts its controls would show after each
// request to apply styles again.
class TLangScene : public TFakeScene {
public:
    // Holds what is on display, not the source texts: each update translates the entries in place,
    // so the next update starts from the last result. That is why a change of language needs the
    // way back first.
    std::vector<WideString> Shown{u"Hello", u"Bye"};
    int Updates = 0;
    // Makes the next update throw after it was counted but before any text is changed.
    bool Fail = false;
    void UpdateResource() override
    {
        ++Updates;
        if (Fail) throw std::runtime_error("style failed");
        for (WideString& text : Shown) text = Translate(text);
    }
};

// The language, the collecting list and the scene list are shared by the whole program, so every
// test starts and ends with them cleared.
class TranslateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dropping a language left over from elsewhere comes before the scene is added, so that it
        // does not count in Updates.
        ResetLang();
        CollectLangFinish();
        AddScene(&Scene);
    }
    void TearDown() override
    {
        // The scene leaves first, so the reset below does not call it and no pointer to this
        // member outlives the fixture.
        RemoveScene(&Scene);
        ResetLang();
        CollectLangFinish();
    }
    void Load(std::initializer_list<const char16_t*> ALines)
    {
        // This list ends with the call, while the tests go on translating afterwards, so the
        // language in use has to be a copy of it.
        const TzfWideStringList lines = ListOf(ALines);
        LoadLangFromStrings(&lines);
    }

    TLangScene Scene;
};

TEST_F(TranslateTest, LookupAndItsWayBack)
{
    struct Case {
        const char* name;
        const char16_t* text;
        const char16_t* forward;
        const char16_t* backward;
    };
    const Case cases[] = {
        {"translated", u"Hello", u"Bonjour", u"Hello"},
        {"case matters", u"hello", u"hello", u"hello"},
        {"no line", u"Bye", u"Bye", u"Bye"},
        {"empty translation shows the source", u"Empty", u"Empty", u"Empty"},
        {"a translation maps back", u"Bonjour", u"Bonjour", u"Hello"},
        {"empty text", u"", u"", u""},
    };
    Load({u"Hello=Bonjour", u"Empty="});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Translate(c.text), WideString(c.forward));
    }
    // While the language is dropped, each scene sees the way back.
    std::vector<WideString> back;
    // The entries are replaced after the load, so the scene holds the raw query texts when
    // ResetLang updates it. Bonjour then turns into Hello, while Hello is no translation of
    // anything and stays.
    Scene.Shown.clear();
    for (const auto& c : cases) Scene.Shown.push_back(c.text);
    ResetLang();
    // The loop below uses the same index for both arrays, so a different length must stop the test
    // here.
    ASSERT_EQ(Scene.Shown.size(), std::size(cases));
    for (size_t i = 0; i < Scene.Shown.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(Scene.Shown[i], WideString(cases[i].backward));
    }
    EXPECT_EQ(LangStrings(), nullptr);
    EXPECT_EQ(Translate(u"Hello"), u"Hello");
}

TEST_F(TranslateTest, ChangingTheLanguageRetranslatesEveryScene)
{
    Load({u"Hello=Bonjour", u"Bye=Au revoir"});
    EXPECT_EQ(Scene.Updates, 1); // no language to drop first
    EXPECT_EQ(Scene.Shown, (std::vector<WideString>{u"Bonjour", u"Au revoir"}));

    // The shown text goes from Bonjour back to Hello and then on to Hallo. Without the step back,
    // Bonjour would be looked up in the new language, find no line and stay.
    Load({u"Hello=Hallo", u"Bye=Tschüss"});
    EXPECT_EQ(Scene.Updates, 3); // back to the sources, then the new language
    EXPECT_EQ(Scene.Shown, (std::vector<WideString>{u"Hallo", u"Tschüss"}));

    // Reloading from the list in use copies it before it is dropped.
    LoadLangFromStrings(LangStrings());
    EXPECT_EQ(Scene.Shown, (std::vector<WideString>{u"Hallo", u"Tschüss"}));
    ASSERT_NE(LangStrings(), nullptr);
    EXPECT_EQ(LangStrings()->Count(), 2);
}

TEST_F(TranslateTest, NothingToLoadOrDropChangesNothing)
{
    // SetUp has already dropped the language, so neither call has anything to change, and the
    // scene must not be updated for it.
    ResetLang();
    LoadLangFromStrings(nullptr);
    EXPECT_EQ(Scene.Updates, 0);

    Load({u"Hello=Bonjour"});
    TTempFolder folder;
    // A file that cannot be read must not cost the current language: no drop takes place, so the
    // count stays at 1.
    LoadLangFromFile(folder.File(u"missing.lng"));
    EXPECT_EQ(Scene.Updates, 1);
    EXPECT_EQ(Translate(u"Hello"), u"Bonjour");

    folder.WriteFile(u"de.lng", "Hello=Hallo\r\n");
    LoadLangFromFile(folder.File(u"de.lng"));
    // One update from the first load, then one for dropping the old language and one for the new.
    EXPECT_EQ(Scene.Updates, 3);
    EXPECT_EQ(Scene.Shown[0], u"Hallo");
}

TEST_F(TranslateTest, DroppingEndsEvenWhenASceneFails)
{
    Load({u"Hello=Bonjour"});
    Scene.Fail = true;
    // The exception of the scene reaches the caller, yet the language must be gone all the same.
    EXPECT_THROW(ResetLang(), std::runtime_error);
    Scene.Fail = false;
    EXPECT_EQ(LangStrings(), nullptr);
    // Not left working backwards.
    Load({u"Hello=Bonjour"});
    EXPECT_EQ(Translate(u"Hello"), u"Bonjour");
    // This tells the direction: if the reversed lookup were still on after the failure, the answer
    // would be Hello.
    EXPECT_EQ(Translate(u"Bonjour"), u"Bonjour");
}

TEST_F(TranslateTest, CollectingGathersEachTextOnce)
{
    Load({u"Hello=Bonjour"});
    CollectLangStart(); // drops the language first
    EXPECT_EQ(LangStrings(), nullptr);
    ASSERT_NE(CollectLangStrings(), nullptr);
    // Collecting happens as a side effect of Translate. The empty text is left out, the second
    // Hello adds nothing, and Abc and abc count as two texts.
    for (const char16_t* text : {u"Hello", u"", u"Abc", u"Hello", u"abc"}) Translate(text);
    // In the sorted list's order: by letters, then lower case first.
    EXPECT_EQ(Lines(*CollectLangStrings()), (std::vector<WideString>{u"abc", u"Abc", u"Hello"}));
    CollectLangFinish();
    EXPECT_EQ(CollectLangStrings(), nullptr);
    // With collecting finished, a lookup must neither need the list nor bring it back.
    Translate(u"Later");
    EXPECT_EQ(CollectLangStrings(), nullptr);
}

} // namespace
