// zf_classes_strings.cpp - the wide-string lists: sorted and unsorted lines
// with "name=value" access and loading from a text file.

#include "gui/core/zf_classes.h"

#include "framework/fw_assert.h"
#include "framework/string_list.h"

#include <algorithm>

// ---------------------------------------------------------------- TzfWideStrings

int TzfWideStrings::CompareStrings(WideStringView A, WideStringView B) const
{
    if (!FCaseSensitive) return CompareText(A, B);
    return A.compare(B) < 0 ? -1 : (A == B ? 0 : 1);
}

void TzfWideStrings::SetSorted(bool AValue)
{
    if (AValue == FSorted) return;
    FSorted = AValue;
    if (FSorted) SortLines();
}

void TzfWideStrings::SetCaseSensitive(bool AValue)
{
    if (AValue == FCaseSensitive) return;
    FCaseSensitive = AValue;
    if (FSorted) SortLines();
}

void TzfWideStrings::Assign(const TzfWideStrings& ASource)
{
    if (&ASource == this) return;
    Clear();
    for (int i = 0; i < ASource.Count(); ++i) Add(ASource.Get(i));
}

void TzfWideStrings::LoadFromFile(WideStringView AFileName)
{
    Clear();
    TStringList lines;
    try {
        lines.LoadFromFile(AFileName);
    } catch (...) {
        // A file that cannot be opened or read leaves the list empty.
        return;
    }
    for (const WideString& line : lines) Add(line);
}

int TzfWideStrings::IndexOf(WideStringView AText) const
{
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), AText) == 0) return i;
    return -1;
}

static size_t EqualsAt(WideStringView ALine) { return ALine.find(u'='); }

WideString TzfWideStrings::GetValue(WideStringView AName) const
{
    // Lines are sorted by their whole text, not by name ("a b=" sorts
    // before "a="), so the search is linear.
    for (int i = 0; i < Count(); ++i) {
        const WideString& line = Get(i);
        const size_t eq = EqualsAt(line);
        if (eq != WideString::npos && CompareStrings(WideStringView(line).substr(0, eq), AName) == 0)
            return line.substr(eq + 1);
    }
    return {};
}

WideString TzfWideStrings::GetName(int AIndex) const
{
    const WideString& line = Get(AIndex);
    const size_t eq = EqualsAt(line);
    return eq == WideString::npos ? WideString() : line.substr(0, eq);
}

int TzfWideStrings::IndexOfValue(WideStringView AValue) const
{
    for (int i = 0; i < Count(); ++i) {
        const WideString& line = Get(i);
        const size_t eq = EqualsAt(line);
        if (eq != WideString::npos && CompareStrings(WideStringView(line).substr(eq + 1), AValue) == 0) return i;
    }
    return -1;
}

// ---------------------------------------------------------------- TzfWideStringList

const WideString& TzfWideStringList::Get(int AIndex) const
{
    FW_ASSERT(AIndex >= 0 && AIndex < Count());
    return FLines[static_cast<size_t>(AIndex)];
}

int TzfWideStringList::FindSorted(WideStringView AText, bool& AFound) const
{
    const auto it = std::lower_bound(FLines.begin(), FLines.end(), AText,
                                     [this](const WideString& A, WideStringView B) { return CompareStrings(A, B) < 0; });
    AFound = it != FLines.end() && CompareStrings(*it, AText) == 0;
    return static_cast<int>(it - FLines.begin());
}

int TzfWideStringList::Add(const WideString& AText)
{
    if (!Sorted()) {
        FLines.push_back(AText);
        return Count() - 1;
    }
    bool found = false;
    const int index = FindSorted(AText, found);
    if (!found) FLines.insert(FLines.begin() + index, AText);
    return index;
}

void TzfWideStringList::Delete(int AIndex)
{
    FW_ASSERT(AIndex >= 0 && AIndex < Count());
    FLines.erase(FLines.begin() + AIndex);
}

void TzfWideStringList::SortLines()
{
    std::stable_sort(FLines.begin(), FLines.end(),
                     [this](const WideString& A, const WideString& B) { return CompareStrings(A, B) < 0; });
}
