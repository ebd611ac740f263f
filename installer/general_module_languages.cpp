// general_module_languages.cpp - languages of the run and translated texts.
//
// [SECTION] Windows (the Windows language table and the accepted codes)
// [SECTION] Setup.ini (line sections and the language list)
// [SECTION] Translation (the text table and the translation resource)
// [SECTION] Choice (SelectLanguage, GetCurrentLanguageCode)
// [SECTION] Texts (TextById, IntToText, GetDatabaseKindName)

#include "installer/General_module.h"
#include "installer/General_module_internal.h"

#include "framework/exceptions.h"
#include "framework/paths.h"
#include "framework/resource_stream.h"

#include <stdexcept>

// Every id the table has room for; loading a language never changes it.
static constexpr int kTextTableSize = 1000;

// ---------------------------------------------------------------- [SECTION] Windows

WideString WindowsLanguageCodeFor(std::uint16_t ALangId)
{
    struct Row {
        const char16_t* Code;
        std::vector<std::uint16_t> Ids;
    };
    static const Row kTable[] = {
        {u"lang0", {1045}},
        {u"lang1", {1033, 2057, 3081, 4105, 5129, 6153, 7177, 8201, 9225, 10249, 11273, 12297, 13321, 16393, 17417, 18441}},
        {u"lang2", {1029}},
        {u"lang3", {1031, 2055, 3079, 4103, 5127}},
        {u"lang4", {5146, 8218, 30746}},
        {u"lang5", {1049}},
        {u"lang6", {26, 1050, 4122}},
        {u"lang7", {1038}},
        {u"lang8", {1040}},
        {u"lang9", {1034, 2058, 3082, 4106, 5130, 6154, 7178, 8202, 9226, 10250, 11274, 12298, 13322, 14346, 15370,
                    16394, 17418, 18442, 19466, 20490, 21514}},
        {u"lang10", {2074, 3098, 6170, 7194, 31770}},
        {u"lang11", {1036, 2060, 3084, 4108, 5132, 6156}},
        {u"lang12", {1026}},
        {u"lang13", {1048}},
        {u"lang14", {1051}},
        {u"lang15", {1046, 2070}},
        {u"lang16", {1053, 2077}},
        {u"lang17", {1063}},
        {u"lang18", {1058}},
        {u"lang19", {1035}},
    };
    for (const Row& row : kTable)
        for (std::uint16_t id : row.Ids)
            if (id == ALangId) return row.Code;
    return {};
}

WideString AcceptedWindowsLanguage(WideStringView ACode)
{
    // Italian, French and Bulgarian have sections in the resource but a
    // standard start still speaks English to them.
    static const char16_t* const kAccepted[] = {u"lang0", u"lang1", u"lang2", u"lang3",
                                                 u"lang5", u"lang7", u"lang9", u"lang14"};
    for (const char16_t* code : kAccepted)
        if (ACode == code) return WideString(ACode);
    return u"lang1";
}

// ---------------------------------------------------------------- [SECTION] Setup.ini

// A header line holds a "[" before a "]"; it need not start with one.
static bool IsHeaderLine(WideStringView ALine)
{
    const size_t open = ALine.find(u'[');
    const size_t close = ALine.find(u']');
    return open != WideStringView::npos && close != WideStringView::npos && open < close;
}

std::vector<WideString> LineSectionOf(const TStringList& ALines, WideStringView AHeader)
{
    int first = 0; // without the header the lines above the first header line count
    for (int i = 0; i < ALines.Count(); ++i)
        if (SameText(ALines[i], AHeader)) {
            first = i + 1;
            break;
        }
    // A section that no header line closes is not read: the end then
    // stands at line 0.
    int end = 0;
    for (int i = first; i < ALines.Count(); ++i)
        if (IsHeaderLine(ALines[i])) {
            end = i;
            break;
        }
    std::vector<WideString> section;
    for (int i = first; i < end; ++i) section.push_back(ALines[i]);
    return section;
}

void ReadLanguageLines(const std::vector<WideString>& ASection, std::vector<TGeneralMod::jezyki>& ALanguages)
{
    ALanguages.clear();
    std::string forced;
    bool haveForced = false;
    for (const WideString& wide : ASection) {
        if (wide.empty()) continue;
        const std::string line = WideToAnsi(wide);
        if (line.find("FORCELANG") != std::string::npos) {
            forced = line;
            haveForced = true;
            break; // nothing after a forced language is read
        }
        const size_t first = line.find('%');
        if (first == std::string::npos) continue;
        TGeneralMod::jezyki lang;
        lang.Name = line.substr(0, first);
        const size_t second = line.find('%', first + 1);
        if (second == std::string::npos) {
            lang.Code = line.substr(first + 1);
        } else {
            lang.FilePath = line.substr(first + 1, second - first - 1);
            lang.Code = line.substr(second + 1);
        }
        if (lang.Code.empty()) lang.Code = lang.Name;
        ALanguages.push_back(std::move(lang));
    }
    if (!haveForced) return;

    const size_t eq = forced.find('=');
    const std::string value = Trim(eq == std::string::npos ? std::string_view(forced) : std::string_view(forced).substr(eq + 1));
    for (const auto& lang : ALanguages)
        if (lang.Code == value) {
            TGeneralMod::jezyki chosen = lang;
            chosen.IsDefault = 1;
            ALanguages.assign(1, chosen);
            return;
        }
}

WideString TGeneralMod::GetSetupIniPath() const { return ExeFolder + SetupIniFileName; }

bool TGeneralMod::ReadSetupIniSections()
{
    Languages.clear();
    const WideString path = GetSetupIniPath();
    if (!FileExists(path)) return false;
    // A file that exists but cannot be read throws out of here: the
    // installer does not start on a set-up it cannot read.
    TStringList lines;
    lines.LoadFromFile(path);
    if (lines.Count() == 0) {
        jezyki polish;
        polish.Name = "POLSKI";
        polish.Code = "lang0";
        polish.IsDefault = 1;
        Languages.push_back(polish);
        return true;
    }
    ReadLanguageLines(LineSectionOf(lines, u"[JEZYKI]"), Languages);

    const auto keep = [&lines](WideStringView AHeader, TStringList& AInto) {
        AInto.Clear();
        for (WideString& line : LineSectionOf(lines, AHeader)) AInto.Add(std::move(line));
    };
    keep(u"[REDA]", SetupRedaLines);
    keep(u"[WERSJE]", SetupVersionLines);
    keep(u"[NAME]", SetupNameLines);
    keep(u"[WYCENA]", SetupPricingLines);
    return true;
}

TGeneralMod::jezyki TGeneralMod::GetLanguageEntry(int AIndex) const
{
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= Languages.size())
        throw std::out_of_range("language index out of range");
    return Languages[static_cast<size_t>(AIndex)];
}

// ---------------------------------------------------------------- [SECTION] Translation

void TGeneralMod::ResetTextTable()
{
    TextTable.Clear();
    for (int i = 0; i < kTextTableSize; ++i) TextTable.Add(WideString());
}

bool OverlayTranslation(TStringList& ATable, const TStringList& ALines, WideStringView ACode)
{
    const WideString header = u"[" + UpperCase(ACode) + u"]";
    int start = -1;
    // A header needs two lines after it to count.
    for (int i = 0; i < ALines.Count() - 2; ++i)
        if (UpperCase(ALines[i]) == header) {
            start = i + 1;
            break;
        }
    if (start < 0) return false;

    for (int i = start; i < ALines.Count(); ++i) {
        const WideString& line = ALines[i];
        if (!line.empty() && line[0] == u'[') break;
        const size_t eq = line.find(u'=');
        if (eq == WideString::npos) continue;
        std::int32_t id = -1;
        if (!TryStrToInt(WideStringView(line).substr(0, eq), id)) id = -1;
        // The text is data, never a format: it is stored as it stands.
        WideString text = line.substr(eq + 1);
        if (id >= 0 && id < ATable.Count() && !text.empty()) ATable.Put(id, std::move(text));
    }
    return true;
}

void TGeneralMod::LoadTranslation(WideStringView ACode)
{
    TStringList lines;
    try {
        TResourceStream stream(FEnvironment.ResourceModule, u"TxtTransl", kRtRcData);
        if (stream.Size() > 0) lines.LoadFromStream(stream);
    } catch (const Exception&) {
        ResetTextTable();
        return;
    }
    if (!OverlayTranslation(TextTable, lines, ACode)) ResetTextTable();
}

// ---------------------------------------------------------------- [SECTION] Choice

bool TGeneralMod::SelectLanguage()
{
    for (auto& lang : Languages) lang.IsDefault = 0;
    bool marked = false;
    // Each load overlays the table, so an id the final language lacks keeps
    // the text of an earlier load of this choice.
    for (auto& lang : Languages) {
        LoadTranslation(AnsiToWide(lang.Code));
        if (!Trim(TextById(this, 0)).empty()) {
            lang.IsDefault = 1;
            marked = true;
            break;
        }
    }
    LoadTranslation(GetCurrentLanguageCode());
    return marked;
}

WideString TGeneralMod::GetCurrentLanguageCode() const
{
    if (StartMode == 4) return WindowsLanguageCode.empty() ? WideString(u"lang1") : WindowsLanguageCode;
    for (const auto& lang : Languages)
        if (lang.IsDefault == 1) return AnsiToWide(lang.Code);
    return u"lang0";
}

// ---------------------------------------------------------------- [SECTION] Texts

WideString TextById(const TGeneralMod* AModule, std::int32_t AId)
{
    if (!AModule || AId < 0 || AId >= AModule->TextTable.Count()) return {};
    return AModule->TextTable[AId];
}

WideString IntToText(std::int32_t AValue) { return IntToStr(AValue); }

WideString TGeneralMod::GetDatabaseKindName(EDatabaseType AType) const
{
    const auto kind = static_cast<std::int32_t>(AType);
    return TextById(this, kind >= 0 && kind <= 5 ? 144 + kind : 150);
}
