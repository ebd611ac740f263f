// zf_classes_strings.cpp - the wide-string lists: the abstract list with its
// name=value, text, comma-text, stream and file forms, the concrete list
// with sorting, duplicates and change events, the string hash and the
// hashed list.
//
// [SECTION] Case folding
// [SECTION] TzfWideStrings
// [SECTION] The "strings" property
// [SECTION] TzfWideStringList
// [SECTION] String hash
// [SECTION] THashedStringList
// [SECTION] Registration

#include "gui/core/zf_classes.h"
#include "gui/core/zf_classes_internal.h"

#include "framework/class_registry.h"
#include "framework/filer.h"
#include "framework/streams.h"
#include "framework/string_list.h"

#include <algorithm>
#include <exception>

// ---------------------------------------------------------------- [SECTION] Case folding

WideChar zfWideUpperChar(WideChar c)
{
    const auto up = [](int u) { return static_cast<WideChar>(u); };
    // Pairs in which the upper case sits on the even (or the odd) code.
    const auto evenUpper = [&](WideChar ch) { return (ch & 1) ? up(ch - 1) : ch; };
    const auto oddUpper = [&](WideChar ch) { return (ch & 1) ? ch : up(ch - 1); };
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? up(c - 0x20) : c;
    if (c < 0x100) {
        // Both results lie outside Latin-1, so the subtraction below cannot make them. The micro
        // sign lands on the same capital as the Greek mu 0x3BC, so the two compare equal when case
        // does not count.
        if (c == 0xB5) return 0x39C;                      // micro sign
        if (c == 0xFF) return 0x178;                      // y with diaeresis
        // 0xF7 is the division sign, which sits among the letters but has no case; 0xE9 becomes
        // 0xC9.
        if (c >= 0xE0 && c != 0xF7) return up(c - 0x20); // Latin-1 letters
        return c;
    }
    if (c < 0x180) { // Latin Extended-A
        // Tested before the ranges: 0x131 is odd and lies within 0x100 to 0x137, so evenUpper
        // would turn it into 0x130 rather than a plain I.
        if (c == 0x131) return u'I';
        if (c == 0x17F) return u'S';
        if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return evenUpper(c);
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return oddUpper(c);
        return c;
    }
    if (c >= 0x370 && c < 0x400) { // Greek
        if (c == 0x3AC) return 0x386;
        if (c >= 0x3AD && c <= 0x3AF) return up(c - 0x25);
        // Must come before the range: 0x3C2 less 0x20 would be 0x3A2, not the capital sigma 0x3A3
        // that 0x3C3 also reaches.
        if (c == 0x3C2) return 0x3A3; // final sigma
        if (c >= 0x3B1 && c <= 0x3CB) return up(c - 0x20);
        if (c == 0x3CC) return 0x38C;
        if (c == 0x3CD || c == 0x3CE) return up(c - 0x3F);
        return c;
    }
    if (c >= 0x400 && c < 0x530) { // Cyrillic
        if (c >= 0x430 && c <= 0x44F) return up(c - 0x20);
        if (c >= 0x450 && c <= 0x45F) return up(c - 0x50);
        if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
            return evenUpper(c);
        if (c >= 0x4C1 && c <= 0x4CE) return oddUpper(c);
        if (c == 0x4CF) return 0x4C0;
        return c;
    }
    if (c >= 0xFF41 && c <= 0xFF5A) return up(c - 0x20); // full-width Latin
    return c;
}

// Folds one character to one character, so the length and every position stay the same. GetValue
// depends on that when it cuts an entry by the length of the name.
WideString zfWideUpperCase(WideStringView AText)
{
    WideString s(AText);
    for (WideChar& c : s) c = zfWideUpperChar(c);
    return s;
}

// Returns -1, 0 or 1. Letters are compared with case folded first, so "a" comes before "B" in both
// modes; only texts equal that way go on to the case test. There "abc" against "ABC" gives -1,
// since lower comes first, and 0 means the texts are identical.
int zfCompareWide(WideStringView A, WideStringView B, bool ACaseSensitive)
{
    const size_t n = std::min(A.size(), B.size());
    for (size_t i = 0; i < n; ++i) {
        const WideChar a = zfWideUpperChar(A[i]);
        const WideChar b = zfWideUpperChar(B[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
    if (!ACaseSensitive) return 0;
    // The same letters: the first difference of case decides, lower first.
    for (size_t i = 0; i < n; ++i) {
        if (A[i] == B[i]) continue;
        const bool aLower = zfWideUpperChar(A[i]) != A[i];
        const bool bLower = zfWideUpperChar(B[i]) != B[i];
        if (aLower != bLower) return aLower ? -1 : 1;
        return A[i] < B[i] ? -1 : 1;
    }
    return 0;
}

// ---------------------------------------------------------------- [SECTION] TzfWideStrings

int TzfWideStrings::CompareStrings(WideStringView A, WideStringView B) const
{
    // A real comparison in the base too, so that the searches of a list
    // that keeps it do not find every text equal.
    return zfCompareWide(A, B, FCaseSensitive);
}

// Sets the fields straight, past SetSorted, which would sort and raise events. This suits a list
// that takes over the other's entries in their existing order. The update count is not taken.
void TzfWideStrings::TakeState(TzfWideStrings& AOther)
{
    FCaseSensitive = AOther.FCaseSensitive;
    FSorted = AOther.FSorted;
}

void TzfWideStrings::BeginUpdate()
{
    // Told before the count goes up, because TzfWideStringList::Changing does nothing while an
    // update is open.
    if (FUpdateCount == 0) SetUpdateState(true);
    ++FUpdateCount;
}

void TzfWideStrings::EndUpdate()
{
    if (FUpdateCount == 0) return; // an unpaired end changes nothing
    // Lowered first for the same reason: Changed would stay silent while the count is above 0.
    // Nested pairs thus raise a single change event, at the outermost end.
    --FUpdateCount;
    if (FUpdateCount == 0) SetUpdateState(false);
}

namespace {

// Ends an update bracket on every way out. The end tells the list's change
// event, whose handler may throw (a style sheet refusing its new lines): on
// the normal way out that reaches the caller; while another exception is on
// its way it is dropped, as two at once would end the process.
class TUpdateScope {
public:
    explicit TUpdateScope(TzfWideStrings& AList) : FList(AList), FUncaught(std::uncaught_exceptions())
    {
        FList.BeginUpdate();
    }
    ~TUpdateScope() noexcept(false)
    {
        // The count is compared with the one at the start, not with 0: a scope opened in a
        // destructor during unwinding still counts as a normal way out when nothing new was thrown
        // inside it.
        if (std::uncaught_exceptions() == FUncaught) {
            FList.EndUpdate();
            return;
        }
        try {
            FList.EndUpdate();
        } catch (...) {
        }
    }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    TzfWideStrings& FList;
    const int FUncaught;
};

} // namespace

// The text is replaced by a delete and an insert, so the object is fetched first; Delete would
// lose it. TzfWideStringList overrides this and changes the text in place.
void TzfWideStrings::Put(int AIndex, const WideString& AText)
{
    TObject* object = GetObject(AIndex);
    Delete(AIndex);
    InsertObject(AIndex, AText, object);
}

int TzfWideStrings::Add(const WideString& AText)
{
    const int index = GetCount();
    Insert(index, AText);
    return index;
}

// The index comes from Add, which need not append: a sorted list with dupIgnore returns the place
// of the equal text already there, and that entry then gets AObject.
int TzfWideStrings::AddObject(const WideString& AText, TObject* AObject)
{
    const int index = Add(AText);
    PutObject(index, AObject);
    return index;
}

void TzfWideStrings::InsertObject(int AIndex, const WideString& AText, TObject* AObject)
{
    Insert(AIndex, AText);
    PutObject(AIndex, AObject);
}

void TzfWideStrings::AddStrings(const TStringList& AList)
{
    TUpdateScope update(*this);
    for (int i = 0; i < AList.Count(); ++i) AddObject(AList[i], static_cast<TObject*>(AList.Objects(i)));
}

void TzfWideStrings::AddStrings(const TzfWideStrings& AList)
{
    TUpdateScope update(*this);
    // The count once: adding a list to itself doubles it and stops.
    const int n = AList.GetCount();
    for (int i = 0; i < n; ++i) AddObject(AList.Get(i), AList.GetObject(i));
}

void TzfWideStrings::Exchange(int AIndex1, int AIndex2)
{
    TUpdateScope update(*this);
    const WideString text = Get(AIndex1);
    TObject* object = GetObject(AIndex1);
    Put(AIndex1, Get(AIndex2));
    PutObject(AIndex1, GetObject(AIndex2));
    Put(AIndex2, text);
    PutObject(AIndex2, object);
}

// ATo is the final index, counted after the removal: moving 1 to 3 in a, b, c, d leaves a, c, d,
// and the insert at 3 gives a, c, d, b.
void TzfWideStrings::Move(int AFrom, int ATo)
{
    if (AFrom == ATo) return;
    TUpdateScope update(*this);
    const WideString text = Get(AFrom);
    TObject* object = GetObject(AFrom);
    Delete(AFrom);
    InsertObject(ATo, text, object);
}

void TzfWideStrings::Assign(const TzfWideStrings& ASource)
{
    if (&ASource == this) return;
    TUpdateScope update(*this);
    Clear();
    AddStrings(ASource);
}

void TzfWideStrings::Assign(const TStringList& ASource)
{
    TUpdateScope update(*this);
    Clear();
    AddStrings(ASource);
}

void TzfWideStrings::Assign(TPersistent* ASource)
{
    if (auto* strings = dynamic_cast<TzfWideStrings*>(ASource)) Assign(*strings);
    else TPersistent::Assign(ASource);
}

void TzfWideStrings::AssignTo(TPersistent* ADest)
{
    if (auto* strings = dynamic_cast<TzfWideStrings*>(ADest)) strings->Assign(*this);
    else TPersistent::AssignTo(ADest);
}

void TzfWideStrings::AssignTo(TStringList& ADest) const
{
    ADest.Clear();
    for (int i = 0; i < GetCount(); ++i) ADest.Add(Get(i), GetObject(i));
}

// Compares the texts exactly, whatever CaseSensitive says; objects do not count.
bool TzfWideStrings::Equals(const TzfWideStrings& AOther) const
{
    if (GetCount() != AOther.GetCount()) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i) != AOther.Get(i)) return false;
    return true;
}

int TzfWideStrings::IndexOf(WideStringView AText) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (CompareStrings(Get(i), AText) == 0) return i;
    return -1;
}

int TzfWideStrings::IndexOfName(WideStringView AName) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const WideString entry = Get(i);
        // The first equals sign splits the entry, so "a=b=c" has the name "a" and the value "b=c".
        // An entry without one has no name and is passed over.
        const size_t eq = entry.find(u'=');
        if (eq != WideString::npos && CompareStrings(WideStringView(entry).substr(0, eq), AName) == 0) return i;
    }
    return -1;
}

int TzfWideStrings::IndexOfValue(WideStringView AValue) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const WideString entry = Get(i);
        const size_t eq = entry.find(u'=');
        if (eq != WideString::npos && CompareStrings(WideStringView(entry).substr(eq + 1), AValue) == 0) return i;
    }
    return -1;
}

int TzfWideStrings::IndexOfObject(const TObject* AObject) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetObject(i) == AObject) return i;
    return -1;
}

WideString TzfWideStrings::GetName(int AIndex) const
{
    const WideString entry = Get(AIndex);
    const size_t eq = entry.find(u'=');
    return eq == WideString::npos ? WideString() : entry.substr(0, eq);
}

WideString TzfWideStrings::GetValue(WideStringView AName) const
{
    const int i = IndexOfName(AName);
    if (i < 0) return {};
    const WideString entry = Get(i);
    // IndexOfName matched a name as long as AName, followed by the equals sign, so the value
    // starts at that length plus 1. A missing name and an empty value both give an empty text.
    return entry.substr(std::min(entry.size(), AName.size() + 1));
}

// An empty value removes the entry. Otherwise the whole entry is rebuilt with the name as spelled
// in AName, and Put keeps its object. A new name adds an empty entry first and then fills it,
// which outside an update raises two change events.
void TzfWideStrings::SetValue(WideStringView AName, WideStringView AValue)
{
    int i = IndexOfName(AName);
    if (AValue.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    if (i < 0) i = Add(WideString());
    WideString entry(AName);
    entry += u'=';
    entry += AValue;
    Put(i, entry);
}

WideString TzfWideStrings::GetValueFromIndex(int AIndex) const
{
    if (AIndex < 0) return {};
    const WideString entry = Get(AIndex);
    return entry.substr(std::min(entry.size(), GetName(AIndex).size() + 1));
}

void TzfWideStrings::SetValueFromIndex(int AIndex, WideStringView AValue)
{
    if (AValue.empty()) {
        if (AIndex >= 0) Delete(AIndex);
        return;
    }
    if (AIndex < 0) AIndex = Add(WideString());
    WideString entry = GetName(AIndex);
    entry += u'=';
    entry += AValue;
    Put(AIndex, entry);
}

// Each entry, the last one too, ends in CR LF. SetTextStr adds nothing after a final break, so the
// count comes back unchanged unless an entry holds a line break itself.
WideString TzfWideStrings::GetTextStr() const
{
    WideString text;
    for (int i = 0; i < GetCount(); ++i) {
        text += Get(i);
        text += u"\r\n";
    }
    return text;
}

static bool IsLineBreak(WideChar c) { return (c >= 10 && c <= 13) || c == 0x2028 || c == 0x2029; }

void TzfWideStrings::SetTextStr(WideStringView AText)
{
    TUpdateScope update(*this);
    Clear();
    size_t p = 0;
    while (p < AText.size()) {
        size_t end = p;
        while (end < AText.size() && !IsLineBreak(AText[end])) ++end;
        Add(WideString(AText.substr(p, end - p)));
        if (end == AText.size()) break;
        p = end + 1;
        // CR LF is one break: "a", CR LF, CR LF, "b" gives "a", an empty entry and "b".
        if (AText[end] == 13 && p < AText.size() && AText[p] == 10) ++p;
    }
}

// Entries are joined without quotes, so one that holds a blank or a comma is split when
// SetCommaText reads the text back.
WideString TzfWideStrings::GetCommaText() const
{
    WideString text;
    for (int i = 0; i < GetCount(); ++i) {
        if (i > 0) text += u',';
        text += Get(i);
    }
    return text;
}

void TzfWideStrings::SetCommaText(WideStringView AText)
{
    TUpdateScope update(*this);
    Clear();
    const auto blank = [](WideChar c) { return c >= 1 && c <= 32; };
    size_t p = 0;
    while (p < AText.size() && blank(AText[p])) ++p;
    // Blanks and commas both separate, and blanks around a comma are dropped: "a, b c" gives three
    // entries. "a,,b" keeps an empty one in the middle, while "a," gives only "a".
    while (p < AText.size()) {
        const size_t start = p;
        size_t end = p;
        while (end < AText.size() && AText[end] > 32 && AText[end] != u',') ++end;
        Add(WideString(AText.substr(p, end - p)));
        p = end;
        while (p < AText.size() && blank(AText[p])) ++p;
        if (p < AText.size() && AText[p] == u',') {
            ++p;
            while (p < AText.size() && blank(AText[p])) ++p;
        }
        // A character 0 ends an empty item and is no separator: step over
        // it, so the loop always moves on.
        if (p == start) ++p;
    }
}

void TzfWideStrings::LoadFromStream(TStream& AStream)
{
    TUpdateScope update(*this);
    const std::vector<std::uint8_t> bytes = AStream.ReadBytes(AStream.Remaining());
    const auto utf16 = [&](size_t AFirst, bool ABigEndian) {
        WideString text;
        text.reserve((bytes.size() - AFirst) / 2);
        // An odd last byte is dropped.
        for (size_t i = AFirst; i + 1 < bytes.size(); i += 2)
            text += ABigEndian ? static_cast<WideChar>((bytes[i] << 8) | bytes[i + 1])
                               : static_cast<WideChar>(bytes[i] | (bytes[i + 1] << 8));
        return text;
    };
    WideString text;
    // The byte-order mark picks the decoding and is left out of the text: FF FE means low byte
    // first, FE FF high byte first, EF BB BF UTF-8. Without a mark the bytes are taken as ANSI, so
    // UTF-8 needs its mark here.
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) text = utf16(2, false);
    else if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) text = utf16(2, true);
    else if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        text = Utf8ToWide(std::string_view(reinterpret_cast<const char*>(bytes.data()) + 3, bytes.size() - 3));
    else text = AnsiToWide(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    SetTextStr(text);
}

// Writes UTF-16 low byte first behind the mark FF FE, whatever the machine's byte order; "A"
// becomes 41 00. LoadFromStream knows the form by that mark.
void TzfWideStrings::SaveToStream(TStream& AStream) const
{
    const WideString text = GetTextStr();
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 + 2 * text.size());
    bytes.push_back(0xFF);
    bytes.push_back(0xFE);
    for (WideChar c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    AStream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TzfWideStrings::LoadFromFile(WideStringView AFileName)
{
    try {
        TFileStream stream(AFileName, TFileMode::fmOpenRead);
        LoadFromStream(stream);
    } catch (const ENestingTooDeep&) {
        // Not the file's fault but a refusal of what it holds, by the one
        // the change was told to (a style sheet): the reader must hear it.
        throw;
    } catch (const Exception&) {
        // A missing or unreadable file leaves the list as it was.
    }
}

void TzfWideStrings::SaveToFile(WideStringView AFileName) const
{
    TFileStream stream(AFileName, TFileMode::fmCreate);
    SaveToStream(stream);
}

void TzfWideStrings::SaveToAnsiFile(WideStringView AFileName) const
{
    TStringList lines;
    AssignTo(lines);
    lines.SetEncoding(TTextEncoding::teAnsi);
    lines.SaveToFile(AFileName);
}

void TzfWideStrings::SetSorted(bool AValue)
{
    if (AValue == FSorted) return;
    // Sort comes before the flag is set, as TzfWideStringList::Sort returns at once for a list
    // already marked sorted.
    if (AValue) Sort();
    FSorted = AValue;
}

void TzfWideStrings::SetCaseSensitive(bool AValue)
{
    if (AValue == FCaseSensitive) return;
    FCaseSensitive = AValue;
    if (!FSorted) return;
    // Sort does nothing once Sorted is on; the order of the new comparison
    // is what Find and a sorted Add need.
    FSorted = false;
    Sort();
    FSorted = true;
}

// ---------------------------------------------------------------- [SECTION] The "strings" property

void zfWriteWideString(TWriter& AWriter, WideStringView AText)
{
    AWriter.WriteValue(TValueType::vaWString);
    std::vector<std::uint8_t> bytes;
    // The count is in characters, not bytes, and goes out as 32 bits, lowest byte first: "ab"
    // gives 02 00 00 00 61 00 62 00 after the tag.
    const auto n = static_cast<std::uint32_t>(AText.size());
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(n >> shift));
    for (WideChar c : AText) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    AWriter.Stream().WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TzfWideStrings::ReadData(TReader& AReader)
{
    AReader.ReadListBegin();
    {
        TUpdateScope update(*this);
        Clear();
        while (!AReader.EndOfList()) Add(AReader.ReadString());
    }
    AReader.ReadListEnd();
}

void TzfWideStrings::WriteData(TWriter& AWriter)
{
    AWriter.WriteListBegin();
    for (int i = 0; i < GetCount(); ++i) zfWriteWideString(AWriter, Get(i));
    AWriter.WriteListEnd();
}

void TzfWideStrings::DefineProperties(TFiler& AFiler)
{
    TPersistent::DefineProperties(AFiler);
    // Our filers write no ancestors: a list is written when it has entries.
    AFiler.DefineProperty(
        u"strings", [this](TReader& AReader) { ReadData(AReader); }, [this](TWriter& AWriter) { WriteData(AWriter); },
        GetCount() > 0);
}

// ---------------------------------------------------------------- [SECTION] TzfWideStringList

TzfWideStringList::TzfWideStringList(TzfWideStringList&& AOther) noexcept
    : FEntries(std::move(AOther.FEntries)), FCapacity(AOther.FCapacity), FDuplicates(AOther.FDuplicates)
{
    // The initialisers do not move the base part, so its flags are copied here. The event handlers
    // stay with AOther, and no event is raised for the move.
    TakeState(AOther);
    AOther.FEntries.clear();
    AOther.FCapacity = 0;
}

TzfWideStringList::~TzfWideStringList()
{
    // Freeing tells no one.
    OnChange.Clear();
    OnChanging.Clear();
}

void TzfWideStringList::Changed()
{
    if (UpdateCount() > 0) return;
    ++FLastChange.Serial;
    OnChange(this);
}

// Starts a fresh record of the change but carries the serial over. A method that changes the
// entries calls this first, Note in between and Changed last; inside an update the record made at
// its start gathers all the steps.
void TzfWideStringList::Changing()
{
    if (UpdateCount() > 0) return;
    // A change reported on its own, or the first of an update bracket.
    FLastChange = TzfStringsChange {TzfStringsChange::TKind::None, 0, 0, FLastChange.Serial};
    OnChanging(this);
}

// Folds one more step into the record of the running change, so handlers learn of a single run
// where the steps make one, and otherwise get Other. Clear and then Add in one update end as Other
// on a filled list, but as Inserted on an empty one, since Clear does nothing there.
void TzfWideStringList::Note(TzfStringsChange::TKind AKind, int AIndex, int ACount)
{
    using K = TzfStringsChange::TKind;
    TzfStringsChange& c = FLastChange;
    // Objects leave every text where it was.
    if (AKind == K::Objects && c.Kind != K::None) return;
    // A record of objects alone gives way to the first change of text. Several object changes in a
    // row keep only the index of the first.
    if (c.Kind == K::None || c.Kind == K::Objects) {
        c.Kind = AKind;
        c.Index = AIndex;
        c.Count = ACount;
        return;
    }
    if (AKind == c.Kind) {
        const int end = c.Index + c.Count;
        switch (AKind) {
        case K::Inserted: // anywhere in or at either end of the run inserted
            // With 3 entries inserted at 2, end is 5: an insert at 5 makes the count 4, while one
            // at 6 leaves a gap and becomes Other.
            if (AIndex >= c.Index && AIndex <= end) {
                c.Count += ACount;
                return;
            }
            break;
        case K::Deleted: // the entry just after or just before the gap
            // Deleting 4 and 4 again gives index 4, count 2; deleting 4 and then 3 gives index 3,
            // count 2.
            if (AIndex == c.Index || AIndex + ACount == c.Index) {
                c.Index = std::min(c.Index, AIndex);
                c.Count += ACount;
                return;
            }
            break;
        case K::Replaced: // touching or overlapping the run replaced
            // Replacing 2 and then 3 gives index 2, count 2; replacing 2 and then 4 does not touch
            // and becomes Other.
            if (AIndex <= end && AIndex + ACount >= c.Index) {
                c.Index = std::min(c.Index, AIndex);
                c.Count = std::max(end, AIndex + ACount) - c.Index;
                return;
            }
            break;
        default:
            break;
        }
    }
    // No later step leads back from Other; only the next Changing outside an update clears it.
    c.Kind = K::Other;
}

void TzfWideStringList::SetUpdateState(bool AUpdating)
{
    if (AUpdating) Changing();
    else Changed();
}

WideString TzfWideStringList::Get(int AIndex) const
{
    return ValidIndex(AIndex) ? FEntries[static_cast<size_t>(AIndex)].Text : WideString();
}

TObject* TzfWideStringList::GetObject(int AIndex) const
{
    return ValidIndex(AIndex) ? FEntries[static_cast<size_t>(AIndex)].Object : nullptr;
}

void TzfWideStringList::SetCapacity(int AValue)
{
    FCapacity = std::max(AValue, GetCount());
    FEntries.reserve(static_cast<size_t>(FCapacity));
}

void TzfWideStringList::Grow()
{
    // From empty the capacity goes 4, 8, 12, 28, 44, 60, 76, and then grows by a quarter: 76 + 19
    // = 95.
    const int delta = FCapacity > 64 ? FCapacity / 4 : (FCapacity > 8 ? 16 : 4);
    SetCapacity(FCapacity + delta);
}

void TzfWideStringList::Put(int AIndex, const WideString& AText)
{
    if (!ValidIndex(AIndex)) return;
    Changing();
    FEntries[static_cast<size_t>(AIndex)].Text = AText;
    Note(TzfStringsChange::TKind::Replaced, AIndex, 1);
    Changed();
}

void TzfWideStringList::PutObject(int AIndex, TObject* AObject)
{
    if (!ValidIndex(AIndex)) return;
    Changing();
    FEntries[static_cast<size_t>(AIndex)].Object = AObject;
    Note(TzfStringsChange::TKind::Objects, AIndex, 1);
    Changed();
}

int TzfWideStringList::Add(const WideString& AText)
{
    int index = GetCount();
    // Find sets index even when it finds nothing, to the place that keeps the order: "b" in "a",
    // "c" gives 1. An equal text stops the addition only under dupIgnore. In an unsorted list Find
    // is not called and index stays at the end.
    if (Sorted() && Find(AText, index) && FDuplicates == TDuplicates::dupIgnore) return index;
    Insert(index, AText);
    return index;
}

// AIndex is taken as given even in a sorted list; Add is what looks up the place. An index equal
// to the count appends, and one out of range is ignored without an event.
void TzfWideStringList::Insert(int AIndex, const WideString& AText)
{
    if (AIndex < 0 || AIndex > GetCount()) return;
    Changing();
    if (GetCount() == FCapacity) Grow();
    FEntries.insert(FEntries.begin() + AIndex, TEntry{AText, nullptr});
    Note(TzfStringsChange::TKind::Inserted, AIndex, 1);
    Changed();
}

// The entry's object pointer is dropped, not freed; that stays with the object's owner.
void TzfWideStringList::Delete(int AIndex)
{
    if (!ValidIndex(AIndex)) return;
    Changing();
    FEntries.erase(FEntries.begin() + AIndex);
    Note(TzfStringsChange::TKind::Deleted, AIndex, 1);
    Changed();
}

void TzfWideStringList::Clear()
{
    if (FEntries.empty()) return;
    Changing();
    // Noted before the entries go, because GetCount is 0 afterwards.
    Note(TzfStringsChange::TKind::Deleted, 0, GetCount());
    FEntries.clear();
    FEntries.shrink_to_fit();
    FCapacity = 0;
    Changed();
}

void TzfWideStringList::Exchange(int AIndex1, int AIndex2)
{
    if (!ValidIndex(AIndex1) || !ValidIndex(AIndex2)) return;
    Changing();
    std::swap(FEntries[static_cast<size_t>(AIndex1)], FEntries[static_cast<size_t>(AIndex2)]);
    Note(TzfStringsChange::TKind::Other, 0, 0);
    Changed();
}

void TzfWideStringList::Sort()
{
    if (Sorted() || GetCount() < 2) return;
    Changing();
    // Stable: entries that compare equal keep the order they came in.
    std::stable_sort(FEntries.begin(), FEntries.end(),
                     [this](const TEntry& A, const TEntry& B) { return CompareStrings(A.Text, B.Text) < 0; });
    Note(TzfStringsChange::TKind::Other, 0, 0);
    Changed();
}

int TzfWideStringList::IndexOf(WideStringView AText) const
{
    if (!Sorted()) return TzfWideStrings::IndexOf(AText);
    int index = -1;
    return Find(AText, index) ? index : -1;
}

// Needs the entries in CompareStrings order. AIndex ends at the first entry not less than AText
// or, without dupAccept, at whichever equal entry was hit first.
bool TzfWideStringList::Find(WideStringView AText, int& AIndex) const
{
    bool found = false;
    int low = 0;
    int high = GetCount() - 1;
    while (low <= high) {
        const int middle = static_cast<int>(static_cast<unsigned>(low + high) / 2u);
        const int c = CompareStrings(FEntries[static_cast<size_t>(middle)].Text, AText);
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (c == 0) {
                found = true;
                // Without dupAccept one match is enough: low is now above high, so the loop ends.
                // With dupAccept the search goes on to the left: "b" in "a", "b", "b", "c" hits 1,
                // then steps past 0 and returns 1, the first equal entry.
                if (FDuplicates != TDuplicates::dupAccept) low = middle;
            }
        }
    }
    AIndex = low;
    return found;
}

// The same search by object address. The entries must already stand in descending address order,
// which Sort, going by text, does not provide.
bool TzfWideStringList::FindByObject(const TObject* AObject, int& AIndex) const
{
    const auto target = reinterpret_cast<std::uintptr_t>(AObject);
    bool found = false;
    int low = 0;
    int high = GetCount() - 1;
    while (low <= high) {
        const int middle = static_cast<int>(static_cast<unsigned>(low + high) / 2u);
        const auto entry = reinterpret_cast<std::uintptr_t>(FEntries[static_cast<size_t>(middle)].Object);
        // Descending addresses: a higher address comes first.
        if (entry > target) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (entry == target) {
                found = true;
                if (FDuplicates != TDuplicates::dupAccept) low = middle;
            }
        }
    }
    AIndex = low;
    return found;
}

// ---------------------------------------------------------------- [SECTION] String hash

TzfStringHash::TzfStringHash(int ABucketCount) : FBuckets(static_cast<size_t>(std::max(ABucketCount, 1))) {}

std::uint32_t TzfStringHash::HashOf(WideStringView AKey) const
{
    std::uint32_t hash = 0;
    // Turns the hash left by 2 bits and mixes in the character: "ab" gives 0x61, then 0x184 xor
    // 0x62 = 0x1E6, which is bucket 230 of 256.
    for (WideChar c : AKey) hash = ((hash << 2) | (hash >> 30)) ^ c;
    return hash;
}

TzfStringHash::TChain& TzfStringHash::Bucket(WideStringView AKey)
{
    return FBuckets[HashOf(AKey) % FBuckets.size()];
}

const TzfStringHash::TChain& TzfStringHash::Bucket(WideStringView AKey) const
{
    return FBuckets[HashOf(AKey) % FBuckets.size()];
}

// Equal keys are all kept, the newest in front, so ValueOf, Modify and Remove act on the one added
// last.
void TzfStringHash::Add(WideStringView AKey, std::int32_t AValue) { Bucket(AKey).push_front(TItem{WideString(AKey), AValue}); }

// Returns -1 for an unknown key. Keys are matched exactly; folding the case is the caller's part.
std::int32_t TzfStringHash::ValueOf(WideStringView AKey) const
{
    for (const TItem& item : Bucket(AKey))
        if (item.Key == AKey) return item.Value;
    return -1;
}

bool TzfStringHash::Modify(WideStringView AKey, std::int32_t AValue)
{
    for (TItem& item : Bucket(AKey))
        if (item.Key == AKey) {
            item.Value = AValue;
            return true;
        }
    return false;
}

void TzfStringHash::Remove(WideStringView AKey)
{
    TChain& chain = Bucket(AKey);
    for (auto before = chain.before_begin(), it = chain.begin(); it != chain.end(); before = it, ++it)
        if (it->Key == AKey) {
            chain.erase_after(before);
            return;
        }
}

void TzfStringHash::Clear()
{
    for (TChain& chain : FBuckets) chain.clear();
}

// ---------------------------------------------------------------- [SECTION] THashedStringList

THashedStringList::~THashedStringList()
{
    FValueHash.Table.reset();
    FNameHash.Table.reset();
}

void THashedStringList::Changed()
{
    // Inside an update the base returns early, but the tables are still marked stale after each
    // step, so a lookup in mid-update builds them anew.
    TzfWideStringList::Changed();
    FValueHash.Valid = false;
    FNameHash.Valid = false;
}

// Gives two texts the same key exactly when zfCompareWide finds them equal under the current
// setting.
WideString THashedStringList::Key(WideStringView AText) const
{
    return CaseSensitive() ? WideString(AText) : zfWideUpperCase(AText);
}

void THashedStringList::Rebuild(THash& AHash, bool ANames) const
{
    // A change of CaseSensitive changes every key, though no entry changed.
    if (AHash.Valid && AHash.CaseSensitive == CaseSensitive()) return;
    if (AHash.Table) AHash.Table->Clear();
    else AHash.Table = std::make_unique<TzfStringHash>(256);
    // Indices are added in rising order and the newest is found first, so of several equal texts
    // the last one answers.
    for (int i = 0; i < GetCount(); ++i) {
        const WideString entry = Get(i);
        if (!ANames) {
            AHash.Table->Add(Key(entry), i);
            continue;
        }
        const size_t eq = entry.find(u'=');
        if (eq != WideString::npos) AHash.Table->Add(Key(WideStringView(entry).substr(0, eq)), i);
    }
    // Set last: an exception in the loop leaves the table marked stale, and the next lookup starts
    // over.
    AHash.Valid = true;
    AHash.CaseSensitive = CaseSensitive();
}

int THashedStringList::IndexOf(WideStringView AText) const
{
    Rebuild(FValueHash, false);
    return FValueHash.Table->ValueOf(Key(AText));
}

int THashedStringList::IndexOfName(WideStringView AName) const
{
    Rebuild(FNameHash, true);
    return FNameHash.Table->ValueOf(Key(AName));
}

// ---------------------------------------------------------------- [SECTION] Registration

void RegisterZfClasses(TClassRegistry& ARegistry)
{
    ARegistry.AddClass<TzfWideStrings, TPersistent>(u"TzfWideStrings", u"");
    ARegistry.AddClass<TzfWideStringList, TzfWideStrings>(u"TzfWideStringList", u"");
}
