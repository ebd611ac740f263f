// ini_file_win.cpp - TIniFile on the platform's private-profile functions.

#include "framework/ini_file.h"

#include "framework/exceptions.h"
#include "framework/string_list.h"
#include "framework/win.h"

#include <vector>

// Reads and writes INI values by passing each call on to the Windows private-profile functions;
// the file name is the only state kept between calls. Reads go through ReadGrowing, which repeats
// the platform call until the text fits, and SplitList then cuts the zero-separated results into a
// string list. The existence tests fetch such a list and search it, so each test costs a full read
// of the names.
TIniFile::TIniFile(WideString AFileName) : FFileName(std::move(AFileName)) {}

// Calls the reader with a growing buffer until the text fits. The reader
// returns size - 1 (single text) or size - 2 (zero-separated list) when it
// had to cut the text.
template <typename F>
static std::vector<wchar_t> ReadGrowing(F ARead, DWORD ASlack)
{
    std::vector<wchar_t> buf(2048);
    for (;;) {
        const DWORD n = ARead(buf.data(), static_cast<DWORD>(buf.size()));
        // A full buffer can't be told from a cut text, so both mean another round: with 2048
        // characters and a slack of 1, a result of 2046 is accepted and 2047 retried at 8192. The
        // size bound ends the loop; growing fourfold, it is first met at 33554432 characters,
        // where the text is taken as it is.
        if (n + ASlack < buf.size() || buf.size() >= (1u << 24)) {
            buf.resize(n);
            return buf;
        }
        buf.resize(buf.size() * 4);
    }
}

WideString TIniFile::ReadString(WideStringView ASection, WideStringView AIdent, WideStringView ADefault) const
{
    // The platform wants zero-terminated text, which a view doesn't promise, hence the copies.
    const WideString section(ASection), ident(AIdent), def(ADefault);
    const auto buf = ReadGrowing([&](wchar_t* p, DWORD n) {
        return GetPrivateProfileStringW(WinStr(section), WinStr(ident), WinStr(def), p, n, WinStr(FFileName));
    }, 1);
    return FromWin(buf.data(), buf.size());
}

std::int32_t TIniFile::ReadInteger(WideStringView ASection, WideStringView AIdent, std::int32_t ADefault) const
{
    return StrToIntDef(ReadString(ASection, AIdent, u""), ADefault);
}

void TIniFile::WriteString(WideStringView ASection, WideStringView AIdent, WideStringView AValue)
{
    const WideString section(ASection), ident(AIdent), value(AValue);
    if (!WritePrivateProfileStringW(WinStr(section), WinStr(ident), WinStr(value), WinStr(FFileName)))
        throw EWriteError(u"Unable to write to " + FFileName);
}

// Splits a list of zero-terminated texts.
static void SplitList(const std::vector<wchar_t>& ABuf, TStringList& AList)
{
    AList.Clear();
    size_t start = 0;
    for (size_t i = 0; i < ABuf.size(); ++i) {
        if (ABuf[i] != L'\0') continue;
        // Empty pieces are dropped, so doubled terminators add no blank entries.
        if (i > start) AList.Add(FromWin(ABuf.data() + start, i - start));
        start = i + 1;
    }
    // Keeps a last text whose terminator was not part of the returned count: "ab", zero, "c" still
    // gives two entries.
    if (start < ABuf.size()) AList.Add(FromWin(ABuf.data() + start, ABuf.size() - start));
}

void TIniFile::ReadSection(WideStringView ASection, TStringList& AKeys) const
{
    const WideString section(ASection);
    const auto buf = ReadGrowing([&](wchar_t* p, DWORD n) {
        // A null key name asks the platform for all key names of the section instead of one value.
        return GetPrivateProfileStringW(WinStr(section), nullptr, L"", p, n, WinStr(FFileName));
    }, 2);
    SplitList(buf, AKeys);
}

void TIniFile::ReadSections(TStringList& ASections) const
{
    const auto buf = ReadGrowing([&](wchar_t* p, DWORD n) {
        return GetPrivateProfileSectionNamesW(p, n, WinStr(FFileName));
    }, 2);
    SplitList(buf, ASections);
}

void TIniFile::ReadSectionValues(WideStringView ASection, TStringList& ALines) const
{
    const WideString section(ASection);
    const auto buf = ReadGrowing([&](wchar_t* p, DWORD n) {
        return GetPrivateProfileSectionW(WinStr(section), p, n, WinStr(FFileName));
    }, 2);
    SplitList(buf, ALines);
}

bool TIniFile::SectionExists(WideStringView ASection) const
{
    TStringList sections;
    ReadSections(sections);
    return sections.IndexOf(ASection) >= 0;
}

bool TIniFile::ValueExists(WideStringView ASection, WideStringView AIdent) const
{
    TStringList keys;
    ReadSection(ASection, keys);
    return keys.IndexOf(AIdent) >= 0;
}
