// general_module_databases.cpp - the small rules of the embedded databases
// that the configuration module hosts: date texts, kind keywords, the work
// folder's name and the folder of each kind inside an installation.

#include "installer/General_module.h"

#include "framework/paths.h"

#include <limits>

namespace {

bool IsScanBlank(WideChar AChar)
{
    return AChar == u' ' || (AChar >= u'\t' && AChar <= u'\r');
}

// One "%d" (AWidth 0: no limit) or "%0Nd" conversion the way the C library
// scans it: blanks skipped, then at most AWidth characters of an optional
// sign and digits. False when no digit follows or the number does not fit.
bool ScanInt(WideStringView AText, size_t& APos, size_t AWidth, std::int32_t& AValue)
{
    while (APos < AText.size() && IsScanBlank(AText[APos])) ++APos;
    size_t p = APos;
    const size_t end = AWidth == 0 ? AText.size() : std::min(AText.size(), APos + AWidth);
    bool negative = false;
    if (p < end && (AText[p] == u'+' || AText[p] == u'-')) {
        negative = AText[p] == u'-';
        ++p;
    }
    const size_t digits = p;
    std::int64_t value = 0;
    while (p < end && AText[p] >= u'0' && AText[p] <= u'9') {
        value = value * 10 + (AText[p] - u'0');
        if (value > std::numeric_limits<std::int32_t>::max()) return false;
        ++p;
    }
    if (p == digits) return false;
    AValue = static_cast<std::int32_t>(negative ? -value : value);
    APos = p;
    return true;
}

} // namespace

TDatabaseDate TGeneralMod::ParseDatabaseDate(WideStringView AText)
{
    TDatabaseDate date;
    size_t pos = 0;
    if (!ScanInt(AText, pos, 0, date.Year)) return date;
    if (pos >= AText.size() || AText[pos] != u'-') return date;
    ++pos;
    if (!ScanInt(AText, pos, 2, date.Month)) return date;
    if (pos >= AText.size() || AText[pos] != u'-') return date;
    ++pos;
    ScanInt(AText, pos, 2, date.Day);
    return date;
}

EDatabaseType TGeneralMod::DatabaseTypeFromKeyword(WideStringView AKeyword)
{
    static const struct {
        const char16_t* Keyword;
        EDatabaseType Type;
    } kKeywords[] = {
        {u"TILES", EDatabaseType::dtTiles},       {u"INTERIOR", EDatabaseType::dtInterior},
        {u"CABINETS", EDatabaseType::dtCabinets}, {u"HHD", EDatabaseType::dtHousehold},
        {u"WALLS", EDatabaseType::dtWalls},       {u"MATERIALS", EDatabaseType::dtMaterials},
    };
    for (const auto& k : kKeywords)
        if (AKeyword == k.Keyword) return k.Type;
    return EDatabaseType::dtNone;
}

bool TGeneralMod::DatabaseTypeNeedsName(EDatabaseType AType)
{
    return AType == EDatabaseType::dtTiles || AType == EDatabaseType::dtInterior
        || AType == EDatabaseType::dtCabinets || AType == EDatabaseType::dtHousehold;
}

WideString TGeneralMod::GetWorkFolderName() const
{
    return u"cad_db_extraction_temp";
}

WideString TGeneralMod::GetDatabaseTargetFolder(WideStringView AInstallFolder, EDatabaseType AType) const
{
    const WideString base = IncludeTrailingPathDelimiter(AInstallFolder);
    auto below = [&](const WideString& AName) {
        return AName.empty() ? base : IncludeTrailingPathDelimiter(base + AName);
    };
    switch (AType) {
    case EDatabaseType::dtTiles: return below(TilesFolderName);
    case EDatabaseType::dtInterior: return below(InteriorFolderName);
    case EDatabaseType::dtCabinets: return below(CabinetsFolderName);
    case EDatabaseType::dtHousehold: return below(HouseholdFolderName);
    case EDatabaseType::dtWalls: return below(WallsFolderName);
    case EDatabaseType::dtMaterials: {
        // The language's own materials folder counts only when the
        // installation has it; it comes back without a trailing delimiter.
        const auto it = MaterialsFolderByLanguage.find(GetCurrentLanguageCode());
        if (it != MaterialsFolderByLanguage.end() && DirectoryExists(base + it->second)) return base + it->second;
        return below(MaterialsFolderName);
    }
    default: return WideString();
    }
}
