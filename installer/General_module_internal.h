// General_module_internal.h - the configuration module's rules that need no
// registry, file or resource, so tests can drive them with tables of cases.
// Included only by the module's sources and its tests.
#pragma once

#include "installer/General_module.h"

#include <cstdint>
#include <optional>
#include <vector>

// Windows version code of the start-up log. APlatform is the platform id the
// version query reports (2 NT, 1 Windows 9x); APlatformText receives
// "WINNT", "WIN9X" or "".
std::int32_t OsVersionCodeFor(std::uint32_t APlatform, std::uint32_t AMajor, std::uint32_t AMinor,
                              WideStringView AServicePack, WideString& APlatformText);

// True when a processor name says nothing: blank, or the placeholder
// "Nieznany" ("unknown"), so the identifier is worth reading.
bool CpuNameNeedsIdentifier(WideStringView AName);
// The processor name from the values of the processor key (absent values are
// empty optionals): the name string, else the identifier when the name says
// nothing, else "Nieznany".
WideString CpuNameFrom(const std::optional<WideString>& AProcessorName, const std::optional<WideString>& AIdentifier);

// "lang0" ... "lang19" for a Windows language identifier, "" when the table
// has none.
WideString WindowsLanguageCodeFor(std::uint16_t ALangId);
// The code itself when the installer speaks it in a standard start, else
// "lang1".
WideString AcceptedWindowsLanguage(WideStringView ACode);

// A line section of Setup.ini: the lines after the first line equal to
// AHeader (ignoring case) up to the next header line. A section that no
// header line follows is empty; without AHeader the lines above the first
// header line form the section.
std::vector<WideString> LineSectionOf(const TStringList& ALines, WideStringView AHeader);

// Fills ALanguages from the lines of the language section, with the
// "FORCELANG" rule; every entry's default flag is 0 unless a forced language
// was found.
void ReadLanguageLines(const std::vector<WideString>& ASection, std::vector<TGeneralMod::jezyki>& ALanguages);

// Overlays ATable with the section of ACode in the lines of the translation
// text. Returns false when the text has no such section (the table is then
// untouched). Ids outside the table and empty texts are skipped.
bool OverlayTranslation(TStringList& ATable, const TStringList& ALines, WideStringView ACode);

// Folder comparison of discovery: lower-cased, trimmed, with a trailing
// backslash.
WideString NormalisedFolder(WideStringView APath);
