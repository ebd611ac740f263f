/*
 * Keeps an ordered list of texts, looks up "name=value" items in it, and moves it to and from text
 * files. Two vectors run in step, so a method that adds or removes a text does the same to the
 * object pointers. Loading passes the stream's bytes through DecodeText to SetText and then
 * records the encoding; saving joins the items with Text and encodes them by that record. Searches
 * run from the front, so the first of several matches wins.
 */
#include "framework/string_list.h"

#include "framework/fw_assert.h"
#include "framework/exceptions.h"
#include "framework/streams.h"

#include <utility>

// The reference points into the list's own storage, so a later Add, Insert, Delete or load can
// leave it dangling.
const WideString& TStringList::operator[](int AIndex) const
{
    FW_ASSERT(AIndex >= 0 && AIndex < Count());
    return FStrings[static_cast<size_t>(AIndex)];
}

// Replaces the text alone; the object pointer at that index stays.
void TStringList::Put(int AIndex, WideString AValue)
{
    FW_ASSERT(AIndex >= 0 && AIndex < Count());
    FStrings[static_cast<size_t>(AIndex)] = std::move(AValue);
}

void* TStringList::Objects(int AIndex) const
{
    FW_ASSERT(AIndex >= 0 && AIndex < Count());
    return FObjects[static_cast<size_t>(AIndex)];
}

void TStringList::PutObject(int AIndex, void* AObject)
{
    FW_ASSERT(AIndex >= 0 && AIndex < Count());
    FObjects[static_cast<size_t>(AIndex)] = AObject;
}

int TStringList::Add(WideString AValue, void* AObject)
{
    FStrings.push_back(std::move(AValue));
    FObjects.push_back(AObject);
    return Count() - 1;
}

// An index equal to Count() is allowed and appends.
void TStringList::Insert(int AIndex, WideString AValue, void* AObject)
{
    FW_ASSERT(AIndex >= 0 && AIndex <= Count());
    FStrings.insert(FStrings.begin() + AIndex, std::move(AValue));
    FObjects.insert(FObjects.begin() + AIndex, AObject);
}

// Drops the object pointer without freeing what it points to.
void TStringList::Delete(int AIndex)
{
    FW_ASSERT(AIndex >= 0 && AIndex < Count());
    FStrings.erase(FStrings.begin() + AIndex);
    FObjects.erase(FObjects.begin() + AIndex);
}

bool TStringList::Equal(WideStringView A, WideStringView B) const
{
    return FCaseSensitive ? A == B : SameText(A, B);
}

int TStringList::IndexOf(WideStringView AValue) const
{
    for (int i = 0; i < Count(); ++i)
        if (Equal(FStrings[static_cast<size_t>(i)], AValue)) return i;
    return -1;
}

int TStringList::IndexOfObject(const void* AObject) const
{
    for (int i = 0; i < Count(); ++i)
        if (FObjects[static_cast<size_t>(i)] == AObject) return i;
    return -1;
}

WideString TStringList::Names(int AIndex) const
{
    const WideString& s = (*this)[AIndex];
    const size_t eq = s.find(u'=');
    return eq == WideString::npos ? WideString() : s.substr(0, eq);
}

// Only the first "=" splits, so "a=b=c" has the value "b=c".
WideString TStringList::ValueFromIndex(int AIndex) const
{
    const WideString& s = (*this)[AIndex];
    const size_t eq = s.find(u'=');
    return eq == WideString::npos ? WideString() : s.substr(eq + 1);
}

int TStringList::IndexOfName(WideStringView AName) const
{
    for (int i = 0; i < Count(); ++i) {
        const WideString& s = FStrings[static_cast<size_t>(i)];
        const size_t eq = s.find(u'=');
        // Without the npos test, substr would take the whole of an item that has no "=", and a
        // plain "debug" would match the name debug.
        if (eq != WideString::npos && Equal(WideStringView(s).substr(0, eq), AName)) return i;
    }
    return -1;
}

WideString TStringList::Values(WideStringView AName) const
{
    const int i = IndexOfName(AName);
    return i < 0 ? WideString() : ValueFromIndex(i);
}

void TStringList::SetValue(WideStringView AName, WideStringView AValue)
{
    const int i = IndexOfName(AName);
    // Built before the list changes, so both views may point into an item of this list. An empty
    // value stores "name=" and does not remove the item.
    WideString line = WideString(AName) + u"=" + WideString(AValue);
    if (i >= 0) Put(i, std::move(line));
    else Add(std::move(line));
}

WideString TStringList::Text() const
{
    WideString out;
    for (const auto& line : FStrings) {
        out += line;
        out += u"\r\n";
    }
    return out;
}

// The text a CR LF CR LF b LF gives "a", "" and "b": after the last break start equals n, so the
// loop ends without a further line. The object pointers all become null.
void TStringList::SetText(WideStringView AText)
{
    std::vector<WideString> lines;
    size_t start = 0;
    const size_t n = AText.size();
    while (start < n) {
        size_t end = start;
        while (end < n && AText[end] != u'\r' && AText[end] != u'\n') ++end;
        lines.emplace_back(AText.substr(start, end - start));
        // Steps onto the LF of a CR LF pair so that the pair counts as one break.
        if (end < n && AText[end] == u'\r' && end + 1 < n && AText[end + 1] == u'\n') ++end;
        start = end + 1;
    }
    FObjects.assign(lines.size(), nullptr);
    FStrings = std::move(lines);
}

// UTF-8 without a mark is decoded as ANSI, since only the first bytes are examined. AFound is
// written last and stays untouched when the decoding throws.
WideString DecodeText(const std::uint8_t* AData, size_t ASize, TTextEncoding* AFound)
{
    TTextEncoding enc = TTextEncoding::teAnsi;
    size_t skip = 0;
    if (ASize >= 3 && AData[0] == 0xEF && AData[1] == 0xBB && AData[2] == 0xBF) { enc = TTextEncoding::teUtf8; skip = 3; }
    else if (ASize >= 2 && AData[0] == 0xFF && AData[1] == 0xFE) { enc = TTextEncoding::teUtf16LE; skip = 2; }
    else if (ASize >= 2 && AData[0] == 0xFE && AData[1] == 0xFF) { enc = TTextEncoding::teUtf16BE; skip = 2; }

    const std::uint8_t* p = AData + skip;
    const size_t n = ASize - skip;
    WideString text;
    switch (enc) {
    case TTextEncoding::teAnsi:
        text = AnsiToWide(std::string_view(reinterpret_cast<const char*>(p), n));
        break;
    case TTextEncoding::teUtf8:
        text = Utf8ToWide(std::string_view(reinterpret_cast<const char*>(p), n));
        break;
    case TTextEncoding::teUtf16LE:
    case TTextEncoding::teUtf16BE: {
        if (n % 2 != 0) throw EReadError(u"UTF-16 text with an odd number of bytes");
        text.resize(n / 2);
        const bool le = enc == TTextEncoding::teUtf16LE;
        // The mark decides which byte is the high one: 41 00 in little endian and 00 41 in big
        // endian both give U+0041.
        for (size_t i = 0; i < n / 2; ++i)
            text[i] = le ? WideChar(p[2 * i] | (p[2 * i + 1] << 8)) : WideChar((p[2 * i] << 8) | p[2 * i + 1]);
        break;
    }
    }
    if (AFound) *AFound = enc;
    return text;
}

void TStringList::LoadFromStream(TStream& AStream)
{
    const std::vector<std::uint8_t> bytes = AStream.ReadBytes(AStream.Remaining());
    TTextEncoding enc;
    const WideString text = DecodeText(bytes.data(), bytes.size(), &enc);
    SetText(text);
    // Set only after decoding has succeeded, so a malformed text changes neither the items nor the
    // encoding.
    FEncoding = enc;
}

void TStringList::LoadFromFile(WideStringView AFileName)
{
    TFileStream file(AFileName, TFileMode::fmOpenRead);
    LoadFromStream(file);
}

void TStringList::SaveToStream(TStream& AStream) const
{
    const WideString text = Text();
    std::string bytes;
    switch (FEncoding) {
    case TTextEncoding::teAnsi: bytes = WideToAnsi(text); break;
    // The mark has to be written, because without it the next load would read these bytes as ANSI.
    case TTextEncoding::teUtf8: bytes = "\xEF\xBB\xBF" + WideToUtf8(text); break;
    case TTextEncoding::teUtf16LE:
    case TTextEncoding::teUtf16BE: {
        const bool le = FEncoding == TTextEncoding::teUtf16LE;
        bytes = le ? "\xFF\xFE" : "\xFE\xFF";
        for (WideChar c : text) {
            const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
            bytes.push_back(le ? lo : hi);
            bytes.push_back(le ? hi : lo);
        }
        break;
    }
    }
    AStream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TStringList::SaveToFile(WideStringView AFileName) const
{
    TFileStream file(AFileName, TFileMode::fmCreate);
    SaveToStream(file);
}
