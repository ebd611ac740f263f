// Page_texts.h - the wizard's texts that depend on the embedded databases:
// the welcome page's head and rows, the row name of a database, and the
// overwrite page with at most four row pairs. Platform-free: the window
// puts what these give into its text objects.
#pragma once

#include "framework/text.h"
#include "installer/General_module.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>

// Text N of the run's language.
using TTextLookup = std::function<WideString(std::int32_t AId)>;

// AText with each "%s" replaced by the next value, in order; places beyond
// the values stay as they are. Translated texts are never used as formats.
WideString FillTextPlaces(WideStringView AText, std::initializer_list<WideStringView> AValues);

// "%02d.%02d.%04d" of day, month and year.
WideString DatabaseDateToText(const TDatabaseDate& ADate);

// " - " and the text of the database's kind, filled with its name.
WideString DatabaseRowName(const TTextLookup& ATexts, const TDatabaseEmbedded& ADatabase);

// One text object's content and visibility.
struct TTextRow {
    WideString Text;
    bool Visible = false;
};

constexpr int kWelcomeRowCount = 6;
struct TWelcomeTexts {
    WideString Head;
    std::array<TTextRow, kWelcomeRowCount> Rows;
    WideString Foot01;
};
// The welcome page for the catalogue, walked in its order.
TWelcomeTexts MakeWelcomeTexts(const TTextLookup& ATexts, const TDatabaseEmbeddedVecAfterTypeMap& ADatabases);

constexpr int kOverwriteRowCount = 4;
struct TOverwriteTexts {
    WideString Header;
    WideString Foot;
    std::array<TTextRow, kOverwriteRowCount> Names;
    std::array<TTextRow, kOverwriteRowCount> Dates;
    // True when the target holds none of the databases: the page is skipped.
    bool NothingToOverwrite = true;
};
// The overwrite page for the databases the target already holds, in the
// order given.
TOverwriteTexts MakeOverwriteTexts(const TTextLookup& ATexts, const TDatabaseAndTargetDatePairVec& AInTarget);
