// Page_texts.cpp - the welcome page, row names and the overwrite page.

#include "app/Page_texts.h"

#include <algorithm>
#include <cstdio>

// Builds the wizard's texts about the embedded databases from a text lookup and returns them as
// plain values, touching no window. The two page builders choose their texts by the number of
// databases, give those that fit a row of their own and fold the rest into one counting row.
// Filling goes through this function, which searches on from behind the value just inserted, so a
// "%s" inside a database name stays as text and takes no later value.
WideString FillTextPlaces(WideStringView AText, std::initializer_list<WideStringView> AValues)
{
    WideString text(AText);
    size_t from = 0;
    for (WideStringView value : AValues) {
        const size_t at = text.find(u"%s", from);
        if (at == WideString::npos) break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

WideString DatabaseDateToText(const TDatabaseDate& ADate)
{
    char buffer[48];
    // Zeros pad the parts: day 5, month 3 of 2012 gives "05.03.2012". Even three ints of full
    // length fit the buffer.
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", int(ADate.Day), int(ADate.Month), int(ADate.Year));
    return Utf8ToWide(buffer);
}

// The kind's text filled with AName, or the nameless text when AName is
// empty (kinds 4 and 5 only).
static WideString NamedOrPlain(const TTextLookup& ATexts, std::int32_t ANamed, std::int32_t APlain,
                               const WideString& AName)
{
    return AName.empty() ? ATexts(APlain) : FillTextPlaces(ATexts(ANamed), {AName});
}

WideString DatabaseRowName(const TTextLookup& ATexts, const TDatabaseEmbedded& ADatabase)
{
    WideString name;
    // The first four kinds are named by Baza, the last two by TargetName, which may be empty.
    switch (ADatabase.Type) {
    case EDatabaseType::dtTiles: name = FillTextPlaces(ATexts(209), {ADatabase.Baza}); break;
    case EDatabaseType::dtInterior: name = FillTextPlaces(ATexts(210), {ADatabase.Baza}); break;
    case EDatabaseType::dtCabinets: name = FillTextPlaces(ATexts(211), {ADatabase.Baza}); break;
    case EDatabaseType::dtHousehold: name = FillTextPlaces(ATexts(212), {ADatabase.Baza}); break;
    case EDatabaseType::dtWalls: name = NamedOrPlain(ATexts, 251, 213, ADatabase.TargetName); break;
    case EDatabaseType::dtMaterials: name = NamedOrPlain(ATexts, 252, 214, ADatabase.TargetName); break;
    // Leaves before the dash is added, so an unlisted kind gives a wholly empty text.
    default: return WideString();
    }
    return u" - " + name;
}

// The head of the welcome page naming the one database by its kind.
static WideString SingleDatabaseHead(const TTextLookup& ATexts, const TDatabaseEmbedded& ADatabase)
{
    switch (ADatabase.Type) {
    case EDatabaseType::dtTiles: return FillTextPlaces(ATexts(216), {ADatabase.Baza});
    case EDatabaseType::dtInterior: return FillTextPlaces(ATexts(217), {ADatabase.Baza});
    case EDatabaseType::dtCabinets: return FillTextPlaces(ATexts(218), {ADatabase.Baza});
    case EDatabaseType::dtHousehold: return FillTextPlaces(ATexts(219), {ADatabase.Baza});
    case EDatabaseType::dtWalls: return NamedOrPlain(ATexts, 249, 220, ADatabase.TargetName);
    case EDatabaseType::dtMaterials: return NamedOrPlain(ATexts, 250, 221, ADatabase.TargetName);
    default: return WideString();
    }
}

// The row counting the databases that have no row of their own.
static WideString OthersRow(const TTextLookup& ATexts, size_t AOthers)
{
    return u" - " + FillTextPlaces(ATexts(225), {IntToStr(static_cast<std::int64_t>(AOthers))});
}

TWelcomeTexts MakeWelcomeTexts(const TTextLookup& ATexts, const TDatabaseEmbeddedVecAfterTypeMap& ADatabases)
{
    // One flat list lets rows be numbered across kinds. It points into ADatabases, which must stay
    // unchanged until the texts are built.
    std::vector<const TDatabaseEmbedded*> all;
    for (const auto& [type, databases] : ADatabases)
        for (const TDatabaseEmbedded& db : databases) all.push_back(&db);

    TWelcomeTexts texts;
    const size_t n = all.size();
    // The head itself names a single database, so the rows keep their hidden default. An empty
    // catalogue goes on below and gets the general head without rows.
    if (n == 1) {
        texts.Head = SingleDatabaseHead(ATexts, *all[0]);
        texts.Foot01 = ATexts(247);
        return texts;
    }
    texts.Head = ATexts(215);
    texts.Foot01 = ATexts(222);
    const size_t rows = kWelcomeRowCount;
    // When not all fit, the last row is given up for the count: 8 databases on 6 rows name 5, and
    // the last row counts 8 - 6 + 1 = 3.
    const size_t named = n <= rows ? n : rows - 1;
    for (size_t i = 0; i < named; ++i) texts.Rows[i] = {DatabaseRowName(ATexts, *all[i]), true};
    if (n > rows) texts.Rows[rows - 1] = {OthersRow(ATexts, n - rows + 1), true};
    return texts;
}

TOverwriteTexts MakeOverwriteTexts(const TTextLookup& ATexts, const TDatabaseAndTargetDatePairVec& AInTarget)
{
    TOverwriteTexts texts;
    const size_t k = AInTarget.size();
    texts.Header = ATexts(k < 2 ? 237 : 238);
    texts.Foot = ATexts(k < 2 ? 240 : 241);
    const size_t rows = kOverwriteRowCount;
    for (size_t i = 0; i < std::min(k, rows); ++i) {
        const TDatabaseAndTargetDatePair& pair = AInTarget[i];
        texts.Names[i] = {DatabaseRowName(ATexts, pair.Database), true};
        // The embedded database's date comes first, the target's second.
        texts.Dates[i] = {FillTextPlaces(ATexts(239), {DatabaseDateToText(pair.Database.MDate),
                                                       DatabaseDateToText(pair.TargetDate)}),
                          true};
    }
    // The loop has already filled the last pair with one database; the count replaces it, and the
    // date is hidden because the row now stands for several.
    if (k > rows) {
        texts.Names[rows - 1] = {OthersRow(ATexts, k - rows + 1), true};
        texts.Dates[rows - 1] = {WideString(), false};
    }
    texts.NothingToOverwrite = k == 0;
    return texts;
}
