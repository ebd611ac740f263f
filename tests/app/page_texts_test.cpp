// The wizard's page texts: the welcome rows for one, six and seven
// databases, the row names by kind, and the overwrite page's row pairs for
// none, one and five databases in the target. The English texts of the
// table stand in for the run's language.

#include "app/Page_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Keyed by the text ids that the page functions ask for. The blank closing 209 to 212 is part of
// the text, so the expected rows below end in a blank too. Walls and materials have two entries
// each, one plain (213, 214) and one with a slot for the target name (251, 252).
const std::map<int, std::u16string> kEnglish = {
    {209, u"The %s tiles database "}, {210, u"The %s interior design database "},
    {211, u"The %s cabinets database "}, {212, u"The %s household appliances database "},
    {213, u"The wall elements database"}, {214, u"The materials database"},
    {215, u"Welcome to the Installer of databases:"},
    {216, u"Welcome to the Installer of the %s tile database."},
    {220, u"Welcome to the Installer of the wall elements database."},
    {222, u"Databases will be installed on your computer."}, {225, u"And other databases (%s)"},
    {237, u"This database already exists in the target directory:"},
    {238, u"These databases already exist in the target directory:"},
    {239, u"Being installed: %s, existing: %s"}, {240, u"If you continue, it will be overwritten."},
    {241, u"If you continue, they will be overwritten."},
    {247, u"The database will be installed on your computer."},
    {249, u"Welcome to the Installer of the wall elements database %s."},
    {251, u"The wall elements database %s"}, {252, u"The materials database %s"},
};

// Passed to the page functions as their text source. An id that isn't in the table gives an empty
// string instead of throwing, so a missing entry shows up as a failed text comparison.
WideString English(std::int32_t AId)
{
    const auto it = kEnglish.find(AId);
    return it == kEnglish.end() ? WideString() : it->second;
}

// ATarget is empty unless given, which is the case where walls and materials fall back to their
// plain texts.
TDatabaseEmbedded Db(EDatabaseType AType, const char16_t* ABaza, const char16_t* ATarget = u"")
{
    TDatabaseEmbedded db;
    db.Type = AType;
    db.Baza = ABaza;
    db.TargetName = ATarget;
    // Year, month, day. The overwrite test expects this same date as "Being installed:
    // 12.05.2011", so the two must change together.
    db.MDate = {2011, 5, 12};
    return db;
}

// n tiles databases named "Tiles 1" ... in one kind.
TDatabaseEmbeddedVecAfterTypeMap Catalogue(int ACount)
{
    // A count of 0 returns a map without any kind in it, not a tiles entry with an empty list.
    TDatabaseEmbeddedVecAfterTypeMap map;
    for (int i = 1; i <= ACount; ++i)
        map[EDatabaseType::dtTiles].push_back(Db(EDatabaseType::dtTiles, (u"Tiles " + IntToStr(i)).c_str()));
    return map;
}

// Turns the rows into plain strings so that one comparison covers both text and visibility. A
// hidden row becomes a marker whatever text it still holds, and a visible row with empty text
// stays distinct from a hidden one.
std::vector<std::u16string> Shown(const std::array<TTextRow, kWelcomeRowCount>& ARows)
{
    std::vector<std::u16string> shown;
    for (const TTextRow& row : ARows) shown.push_back(row.Visible ? row.Text : u"(hidden)");
    return shown;
}

} // namespace

TEST(PageTexts, WelcomeRowsNameTheDatabasesAndCountTheRest)
{
    struct Case {
        const char* name;
        int count;
        std::u16string head;
        std::u16string foot;
        std::vector<std::u16string> rows;
    };
    const std::u16string hidden = u"(hidden)";
    // Six is the largest count that gets a row for each database. With seven, the last row is
    // given up to the count, so five are named and 7 - 5 = 2 are left over.
    const Case cases[] = {
        {"one database: its kind in the head, every row hidden", 1,
         u"Welcome to the Installer of the Tiles 1 tile database.", u"The database will be installed on your computer.",
         {hidden, hidden, hidden, hidden, hidden, hidden}},
        {"six databases fill the six rows", 6, u"Welcome to the Installer of databases:",
         u"Databases will be installed on your computer.",
         {u" - The Tiles 1 tiles database ", u" - The Tiles 2 tiles database ", u" - The Tiles 3 tiles database ",
          u" - The Tiles 4 tiles database ", u" - The Tiles 5 tiles database ", u" - The Tiles 6 tiles database "}},
        {"seven databases: five rows and the count of the other two", 7, u"Welcome to the Installer of databases:",
         u"Databases will be installed on your computer.",
         {u" - The Tiles 1 tiles database ", u" - The Tiles 2 tiles database ", u" - The Tiles 3 tiles database ",
          u" - The Tiles 4 tiles database ", u" - The Tiles 5 tiles database ", u" - And other databases (2)"}},
        {"two databases: the other four rows hidden", 2, u"Welcome to the Installer of databases:",
         u"Databases will be installed on your computer.",
         {u" - The Tiles 1 tiles database ", u" - The Tiles 2 tiles database ", hidden, hidden, hidden, hidden}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TWelcomeTexts texts = MakeWelcomeTexts(English, Catalogue(c.count));
        EXPECT_EQ(texts.Head, c.head);
        EXPECT_EQ(texts.Foot01, c.foot);
        EXPECT_EQ(Shown(texts.Rows), c.rows);
    }
}

TEST(PageTexts, WelcomeRowsFollowTheCataloguesKindOrder)
{
    TDatabaseEmbeddedVecAfterTypeMap map;
    // Walls go in first but are expected in the second row: the order comes from the kind, not
    // from the order of insertion. The empty Baza also shows that the walls row takes its name
    // from TargetName.
    map[EDatabaseType::dtWalls].push_back(Db(EDatabaseType::dtWalls, u"", u"Bricks"));
    map[EDatabaseType::dtTiles].push_back(Db(EDatabaseType::dtTiles, u"Stone"));
    const TWelcomeTexts texts = MakeWelcomeTexts(English, map);
    EXPECT_EQ(texts.Rows[0].Text, u" - The Stone tiles database ");
    EXPECT_EQ(texts.Rows[1].Text, u" - The wall elements database Bricks");
}

TEST(PageTexts, OneWallsDatabaseWithoutItsTargetNameHasThePlainHead)
{
    TDatabaseEmbeddedVecAfterTypeMap map;
    // Baza is filled here, yet the expected head is the plain text 220, so a walls database never
    // borrows its Baza as a name.
    map[EDatabaseType::dtWalls].push_back(Db(EDatabaseType::dtWalls, u"Walls"));
    EXPECT_EQ(MakeWelcomeTexts(English, map).Head, u"Welcome to the Installer of the wall elements database.");
    // Changing only the target name of the same entry switches the head from text 220 to text 249.
    map[EDatabaseType::dtWalls][0].TargetName = u"Bricks";
    EXPECT_EQ(MakeWelcomeTexts(English, map).Head, u"Welcome to the Installer of the wall elements database Bricks.");
}

TEST(PageTexts, RowNamesByKind)
{
    struct Case {
        const char* name;
        TDatabaseEmbedded db;
        std::u16string row;
    };
    // The first four kinds put Baza into their text. Walls and materials use TargetName, and their
    // Baza "x" must not appear in the row. An empty Baza still goes through the format, so the
    // blanks on both sides of the slot meet. The last case requires an inserted name not to be
    // scanned again for format marks.
    const Case cases[] = {
        {"tiles", Db(EDatabaseType::dtTiles, u"Stone"), u" - The Stone tiles database "},
        {"interior", Db(EDatabaseType::dtInterior, u"Kitchen"), u" - The Kitchen interior design database "},
        {"cabinets", Db(EDatabaseType::dtCabinets, u"Oak"), u" - The Oak cabinets database "},
        {"household", Db(EDatabaseType::dtHousehold, u"Ovens"), u" - The Ovens household appliances database "},
        {"empty BAZA leaves two blanks", Db(EDatabaseType::dtTiles, u""), u" - The  tiles database "},
        {"walls by target name", Db(EDatabaseType::dtWalls, u"x", u"Bricks"), u" - The wall elements database Bricks"},
        {"walls without target name", Db(EDatabaseType::dtWalls, u"x"), u" - The wall elements database"},
        {"materials by target name", Db(EDatabaseType::dtMaterials, u"x", u"Wood"), u" - The materials database Wood"},
        {"materials without target name", Db(EDatabaseType::dtMaterials, u"x"), u" - The materials database"},
        {"no kind: empty", Db(EDatabaseType::dtNone, u"x"), u""},
        {"a kind beyond the six: empty", Db(static_cast<EDatabaseType>(9), u"x"), u""},
        {"a name holding %s is not a format", Db(EDatabaseType::dtTiles, u"%s%d"), u" - The %s%d tiles database "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DatabaseRowName(English, c.db), c.row);
    }
}

TEST(PageTexts, DateTexts)
{
    // Day and month are padded to two digits and the year to four.
    EXPECT_EQ(DatabaseDateToText({2011, 5, 12}), u"12.05.2011");
    EXPECT_EQ(DatabaseDateToText({0, 0, 0}), u"00.00.0000");
    // The widths are minimums, so a five-digit year is not cut. Month 13 and day 40 come out as
    // they are, because the function formats without checking ranges.
    EXPECT_EQ(DatabaseDateToText({12345, 13, 40}), u"40.13.12345");
}

TEST(PageTexts, OverwritePageShowsAtMostFourRowPairs)
{
    // Builds pairs of a database to install and the date of the one already in the target. The day
    // equals the database's number, so a date put beside the wrong name fails the comparison.
    auto inTarget = [](int ACount, EDatabaseType AType = EDatabaseType::dtTiles) {
        TDatabaseAndTargetDatePairVec pairs;
        for (int i = 1; i <= ACount; ++i)
            pairs.push_back({Db(AType, (u"T" + IntToStr(i)).c_str()), TDatabaseDate{2009, 1, i}});
        return pairs;
    };
    // Ends in the leading zero of the existing date's day, and the checks append the rest: "0" and
    // "3.01.2009" give 03.01.2009. This holds only for day numbers 1 to 9.
    const std::u16string dates = u"Being installed: 12.05.2011, existing: 0";

    const TOverwriteTexts none = MakeOverwriteTexts(English, inTarget(0));
    EXPECT_TRUE(none.NothingToOverwrite);
    // The expression is false only if both halves of the pair are hidden; the index is printed on
    // failure.
    for (int i = 0; i < kOverwriteRowCount; ++i) EXPECT_FALSE(none.Names[i].Visible || none.Dates[i].Visible) << i;

    const TOverwriteTexts one = MakeOverwriteTexts(English, inTarget(1));
    EXPECT_FALSE(one.NothingToOverwrite);
    EXPECT_EQ(one.Header, u"This database already exists in the target directory:");
    EXPECT_EQ(one.Foot, u"If you continue, it will be overwritten.");
    EXPECT_EQ(one.Names[0].Text, u" - The T1 tiles database ");
    EXPECT_EQ(one.Dates[0].Text, dates + u"1.01.2009");
    EXPECT_TRUE(one.Names[0].Visible && one.Dates[0].Visible);
    EXPECT_FALSE(one.Names[1].Visible || one.Dates[1].Visible);

    // Five databases exceed the four rows, so three are named and the fourth row counts the other
    // 5 - 3 = 2.
    const TOverwriteTexts five = MakeOverwriteTexts(English, inTarget(5));
    EXPECT_EQ(five.Header, u"These databases already exist in the target directory:");
    EXPECT_EQ(five.Foot, u"If you continue, they will be overwritten.");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(five.Names[i].Text, u" - The T" + IntToStr(i + 1) + u" tiles database ");
        EXPECT_EQ(five.Dates[i].Text, dates + IntToStr(i + 1) + u".01.2009");
        EXPECT_TRUE(five.Names[i].Visible && five.Dates[i].Visible);
    }
    EXPECT_EQ(five.Names[3].Text, u" - And other databases (2)");
    EXPECT_TRUE(five.Names[3].Visible);
    // The counting row stands for several databases and so has no single date to show.
    EXPECT_FALSE(five.Dates[3].Visible);

    // The helper sets Baza to "T1" but no target name, so the row falls back to the plain walls
    // text while its date stays visible.
    const TOverwriteTexts walls = MakeOverwriteTexts(English, inTarget(1, EDatabaseType::dtWalls));
    EXPECT_EQ(walls.Names[0].Text, u" - The wall elements database");
    EXPECT_TRUE(walls.Dates[0].Visible);
}
