// string_list.h - TStringList: an ordered list of wide texts, each with an
// optional object pointer, with "name=value" access and text loading.
//
// Loading a text takes its encoding from a byte-order mark (UTF-8, UTF-16
// little or big endian); without one the bytes are read in the ANSI code
// page. Lines end at CR LF, LF or CR; a line break at the very end does not
// add an empty line.
#pragma once

#include "framework/text.h"

#include <cstdint>
#include <vector>

class TStream;

enum class TTextEncoding : std::uint8_t { teAnsi, teUtf8, teUtf16LE, teUtf16BE };

class TStringList {
public:
    TStringList() = default;

    int Count() const { return static_cast<int>(FStrings.size()); }
    // Index checks are the caller's: an index out of range asserts.
    const WideString& operator[](int AIndex) const;
    const WideString& Strings(int AIndex) const { return (*this)[AIndex]; }
    void Put(int AIndex, WideString AValue);
    void* Objects(int AIndex) const;
    void PutObject(int AIndex, void* AObject);

    int Add(WideString AValue, void* AObject = nullptr);
    void Insert(int AIndex, WideString AValue, void* AObject = nullptr);
    void Delete(int AIndex);
    void Clear()
    {
        FStrings.clear();
        FObjects.clear();
    }

    // Comparisons ignore ASCII case unless CaseSensitive is set.
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool AValue) { FCaseSensitive = AValue; }
    int IndexOf(WideStringView AValue) const;      // -1 when absent
    int IndexOfObject(const void* AObject) const;  // -1 when absent

    // "name=value" items: the name is the text before the first "=".
    WideString Names(int AIndex) const;
    WideString ValueFromIndex(int AIndex) const;
    int IndexOfName(WideStringView AName) const;
    WideString Values(WideStringView AName) const; // "" when absent
    void SetValue(WideStringView AName, WideStringView AValue);

    // The items joined by CR LF, each line ended.
    WideString Text() const;
    void SetText(WideStringView AText);

    // Replace the items with the lines of the text from the stream's position
    // to its end. A UTF-16 text with an odd number of bytes is malformed and
    // throws EReadError, leaving the list as it was.
    void LoadFromStream(TStream& AStream);
    void LoadFromFile(WideStringView AFileName);
    // Writes Text() in Encoding() (with a byte-order mark for the Unicode ones).
    void SaveToStream(TStream& AStream) const;
    void SaveToFile(WideStringView AFileName) const;
    // The encoding the last load found; saving uses it.
    TTextEncoding Encoding() const { return FEncoding; }
    void SetEncoding(TTextEncoding AValue) { FEncoding = AValue; }

    // Iterates over the texts.
    auto begin() const { return FStrings.begin(); }
    auto end() const { return FStrings.end(); }

private:
    bool Equal(WideStringView A, WideStringView B) const;

    // Parallel: one object pointer per text.
    std::vector<WideString> FStrings;
    std::vector<void*> FObjects;
    bool FCaseSensitive = false;
    TTextEncoding FEncoding = TTextEncoding::teAnsi;
};

// Decodes bytes of a text file: the encoding from the byte-order mark (which
// is dropped), else the ANSI code page. Throws EReadError for a UTF-16 text
// of odd length.
WideString DecodeText(const std::uint8_t* AData, size_t ASize, TTextEncoding* AFound = nullptr);
