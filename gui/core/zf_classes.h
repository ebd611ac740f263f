// zf_classes.h - containers and services of the GUI library: the list of
// object references that holds every child list, the wide-string lists with
// their hash tables, the timer with the tick clock and message pump it runs
// on, and the store of named, typed values.
//
// [SECTION] Object list
// [SECTION] Parts made on first use
// [SECTION] Wide-string lists
// [SECTION] String hash
// [SECTION] Clock and message pump
// [SECTION] Timer
// [SECTION] Storage
// [SECTION] Registration

#pragma once

#include "framework/components.h"
#include "framework/text.h"
#include "gui/core/zf_forward.h"

#include <cstdint>
#include <forward_list>
#include <functional>
#include <memory>
#include <vector>

class TClassRegistry;
class TFiler;
class TReader;
class TStream;
class TStringList;
class TWriter;
class TMemoryStream;

// ---------------------------------------------------------------- [SECTION] Object list

// An ordered list of object references. It frees its entries only through
// the operations that say so (DeleteAndFree, DeleteAndFreeItems,
// RemoveAndFree, Clean, CleanFree). The capacity grows by a fixed step of 16
// entries, not geometrically. Index checks are the caller's: an index out of
// range asserts.
class TzfObjectList : public TPersistent {
public:
    using TCompare = std::function<int(TzfObject* A, TzfObject* B)>;

    TzfObjectList() = default;
    ~TzfObjectList() override { Clear(); }

    int Count() const { return static_cast<int>(FItems.size()); }
    // Null entries are added or dropped; the capacity follows when short.
    void SetCount(int AValue);
    int Capacity() const { return FCapacity; }
    // Below Count, the list is cut to AValue entries.
    void SetCapacity(int AValue);
    // Raises the capacity to AValue when it is below.
    void RequiredCapacity(int AValue);
    // Grows the capacity by the growth step when the list is full.
    void Expand();

    TzfObject* Get(int AIndex) const;
    void Put(int AIndex, TzfObject* AItem);
    TzfObject* GetFirst() const { return Get(0); }
    void SetFirst(TzfObject* AItem) { Put(0, AItem); }
    TzfObject* GetLast() const { return Get(Count() - 1); }
    void SetLast(TzfObject* AItem) { Put(Count() - 1, AItem); }

    // The new entry's index.
    int Add(TzfObject* AItem);
    int Push(TzfObject* AItem) { return Add(AItem); }
    // Takes the last entry off; nullptr for an empty list.
    TzfObject* Pop();
    // Appends ACount null entries.
    void AddNils(int ACount);
    // Appends AList's entries in order; the index of the first appended, 0
    // for no list.
    int AddObjects(const TzfObjectList* AList);
    // Remove for each of AList's entries, in its order.
    void RemoveObjects(const TzfObjectList* AList);
    void Insert(int AIndex, TzfObject* AItem);
    void InsertNils(int AIndex, int ACount);
    // Removes the entry; the object is not freed.
    void Delete(int AIndex);
    void DeleteItems(int AIndex, int ACount);
    // Removes the first entry equal to AItem; its former index, or -1.
    int Remove(TzfObject* AItem);
    int IndexOf(const TzfObject* AItem) const;
    void Exchange(int AIndex1, int AIndex2);
    // Takes the entry at AFrom out and puts it at ATo.
    void Move(int AFrom, int ATo);
    // Drops every null entry, keeping the order of the others.
    void Pack();
    // A quicksort: equal entries may change places.
    void Sort(const TCompare& ACompare);
    // Count and capacity 0; the objects are not freed.
    virtual void Clear();

    // The freeing operations take an entry out of the list before its
    // object goes, so a destructor that looks at (or removes itself from)
    // the list finds it consistent.
    void DeleteAndFree(int AIndex);
    // Frees the objects of AIndex .. AIndex + ACount - 1 (as far as they
    // exist) and removes their entries.
    void DeleteAndFreeItems(int AIndex, int ACount);
    int RemoveAndFree(TzfObject* AItem);
    // Frees every object, last entry first, then clears.
    virtual void Clean();
    // Clean, then frees the list itself; nothing for no list.
    static void CleanFree(std::unique_ptr<TzfObjectList>& AList);

    // Raises EListError "List index error"; for subclasses that check.
    [[noreturn]] virtual void Error();
    // Called after a form stream has made an object for the list; nothing
    // here.
    virtual void AfterObjectCreatedByReader() {}

private:
    static constexpr int kGrowthStep = 16;
    void Reserve(int ACapacity);

    std::vector<TzfObject*> FItems;
    int FCapacity = 0;
};

// ---------------------------------------------------------------- [SECTION] Parts made on first use

// A part of an object (its margins, its scale...) that most objects keep at
// the default all their life: until the owner makes it (Make, from its
// published getter, which hands out a part that may be changed), reading
// goes to one shared default value, so 100,000 list items hold no copy of
// it. Reads never make the part; a setter or a getter that lets the part be
// changed does.
template <class T>
class TzfLazyPart {
public:
    explicit TzfLazyPart(const T& ADefault) : FDefault(&ADefault) {}
    TzfLazyPart(const TzfLazyPart&) = delete;
    TzfLazyPart& operator=(const TzfLazyPart&) = delete;

    const T* operator->() const { return FValue ? FValue.get() : FDefault; }
    const T& operator*() const { return *operator->(); }
    bool Made() const { return FValue != nullptr; }
    // The part itself, made by AMake (which returns a new T) the first time.
    template <class TMake>
    T* Make(const TMake& AMake)
    {
        if (!FValue) FValue = AMake();
        return FValue.get();
    }

private:
    std::unique_ptr<T> FValue;
    const T* FDefault;
};

// ---------------------------------------------------------------- [SECTION] Wide-string lists

enum class TDuplicates : std::uint8_t { dupIgnore, dupAccept, dupError };

// The case folding of the lists: the upper case of the letters of the
// Latin, Greek and Cyrillic alphabets (the languages the installer speaks),
// the same on every platform; other characters stay.
WideChar zfWideUpperChar(WideChar AChar);
WideString zfWideUpperCase(WideStringView AText);
// The lists' comparison, <0, 0 or >0. Ignoring case, texts compare by their
// folded characters; with case, equal folded texts are told apart by case,
// the lower case first ("a" < "A" < "b"), so only identical texts are equal.
int zfCompareWide(WideStringView A, WideStringView B, bool ACaseSensitive);

// Texts with an object each (not owned), "name=value" access (an entry's
// name is the part before its first "=", its value the part after), the
// text and comma-text forms, streams and files, and the "strings" property
// of form streams. Comparisons ignore case unless CaseSensitive is set.
// The lists raise no range errors: Get out of range is an empty text, and
// the other indexed operations of TzfWideStringList ignore a bad index.
class TzfWideStrings : public TPersistent {
public:
    TzfWideStrings() = default;

    virtual WideString Get(int AIndex) const = 0;
    virtual int GetCount() const = 0;
    int Count() const { return GetCount(); }
    virtual int GetCapacity() const { return GetCount(); }
    int Capacity() const { return GetCapacity(); }
    virtual void SetCapacity(int) {}
    virtual TObject* GetObject(int) const { return nullptr; }
    virtual void PutObject(int, TObject*) {}
    // Keeps the entry's object.
    virtual void Put(int AIndex, const WideString& AText);
    WideString Items(int AIndex) const { return Get(AIndex); }
    void SetItem(int AIndex, const WideString& AText) { Put(AIndex, AText); }

    // The index of the new entry: Insert at Count here.
    virtual int Add(const WideString& AText);
    int Append(const WideString& AText) { return Add(AText); }
    virtual int AddObject(const WideString& AText, TObject* AObject);
    virtual void Insert(int AIndex, const WideString& AText) = 0;
    void InsertObject(int AIndex, const WideString& AText, TObject* AObject);
    virtual void AddStrings(const TStringList& AList);
    virtual void AddStrings(const TzfWideStrings& AList);
    virtual void Delete(int) {}
    virtual void Clear() {}
    virtual void Exchange(int AIndex1, int AIndex2);
    virtual void Move(int AFrom, int ATo);
    virtual void Sort() {}

    // A change of many entries tells listeners once (SetUpdateState).
    void BeginUpdate();
    void EndUpdate();

    void Assign(TPersistent* ASource) override;
    void Assign(const TzfWideStrings& ASource);
    void Assign(const TStringList& ASource);
    void AssignTo(TStringList& ADest) const;
    // Same count and the same texts, compared exactly.
    bool Equals(const TzfWideStrings& AOther) const;

    virtual int IndexOf(WideStringView AText) const;
    // The first entry holding "=" whose name (possibly empty) compares
    // equal; -1 when none.
    virtual int IndexOfName(WideStringView AName) const;
    // The first entry holding "=" whose value compares equal; -1 when none.
    virtual int IndexOfValue(WideStringView AValue) const;
    int IndexOfObject(const TObject* AObject) const;

    // The part before the first "="; "" without one or when it comes first.
    WideString GetName(int AIndex) const;
    // The value of the entry IndexOfName finds; "" when none.
    WideString GetValue(WideStringView AName) const;
    // A non-empty value replaces (or adds) the named entry; an empty one
    // deletes it.
    void SetValue(WideStringView AName, WideStringView AValue);
    // The entry from just after its name and "=" on; an entry without "="
    // loses its first character. "" for a negative index.
    WideString GetValueFromIndex(int AIndex) const;
    // A non-empty value makes the entry name "=" value (a negative index
    // adds an entry); an empty one deletes the entry.
    void SetValueFromIndex(int AIndex, WideStringView AValue);

    // Every entry followed by CR LF.
    virtual WideString GetTextStr() const;
    // One entry per line; lines end at CR LF, LF, VT, FF, CR, U+2028 or
    // U+2029, and a break at the very end adds no empty line.
    virtual void SetTextStr(WideStringView AText);
    WideString Text() const { return GetTextStr(); }
    void SetText(const WideChar* AText) { SetTextStr(AText ? WideStringView(AText) : WideStringView()); }
    // The entries joined by "," as they stand (no quoting).
    WideString GetCommaText() const;
    // Items end at "," or at a character up to blank; blanks around items
    // are skipped, "a,,b" has an empty middle item.
    void SetCommaText(WideStringView AText);

    // The rest of the stream: UTF-16 behind FF FE or FE FF, UTF-8 behind
    // EF BB BF, else the ANSI code page.
    virtual void LoadFromStream(TStream& AStream);
    // FF FE and the text in UTF-16 little-endian.
    virtual void SaveToStream(TStream& AStream) const;
    // A file that cannot be opened or read leaves the list as it was (or
    // partly loaded); no error is raised.
    virtual void LoadFromFile(WideStringView AFileName);
    // Errors propagate.
    virtual void SaveToFile(WideStringView AFileName) const;
    // The text in the ANSI code page, without a byte-order mark.
    virtual void SaveToAnsiFile(WideStringView AFileName) const;

    bool Sorted() const { return FSorted; }
    // Switching it on sorts the entries; afterwards Add keeps the order.
    void SetSorted(bool AValue);
    bool CaseSensitive() const { return FCaseSensitive; }
    // A sorted list is sorted again by the new comparison.
    void SetCaseSensitive(bool AValue);

    void DefineProperties(TFiler& AFiler) override;

protected:
    // To another TzfWideStrings: its entries become copies of these.
    void AssignTo(TPersistent* ADest) override;
    virtual int CompareStrings(WideStringView A, WideStringView B) const;
    virtual void SetUpdateState(bool) {}
    int UpdateCount() const { return FUpdateCount; }
    // For move constructors of subclasses.
    void TakeState(TzfWideStrings& AOther);

private:
    void ReadData(TReader& AReader);
    void WriteData(TWriter& AWriter);

    int FUpdateCount = 0;
    bool FCaseSensitive = false;
    bool FSorted = false;
};

// What the entries' last reported change did, for a listener that keeps
// something per entry (a list of rows made from them): it can follow an
// append, an insert or a delete at one place or texts replaced in one run
// without comparing every entry. Within an update bracket the changes are
// joined while they stay one run; any other mix is Other. Serial counts
// the OnChange calls: a listener that did not hear the one before finds a
// gap.
struct TzfStringsChange {
    enum class TKind : std::uint8_t {
        None,     // nothing changed
        Inserted, // Count entries now at Index.. were inserted there
        Deleted,  // Count entries that were at Index.. are gone
        Replaced, // the texts at Index.. (Count of them) changed
        Objects,  // only objects changed, no text, no place
        Other     // anything else: sorted, exchanged, several places
    };
    TKind Kind = TKind::None;
    int Index = 0;
    int Count = 0;
    std::uint64_t Serial = 0;
};

// The list of wide strings: unsorted and ignoring case when made; a sorted
// list ignores a text equal to one it holds (Duplicates dupIgnore).
// OnChanging and OnChange surround every change, once per update bracket.
class TzfWideStringList : public TzfWideStrings {
public:
    TzfWideStringList() = default;
    // Takes the entries and settings, not the events.
    TzfWideStringList(TzfWideStringList&& AOther) noexcept;
    ~TzfWideStringList() override;

    WideString Get(int AIndex) const override;
    int GetCount() const override { return static_cast<int>(FEntries.size()); }
    int GetCapacity() const override { return FCapacity; }
    // Not below Count.
    void SetCapacity(int AValue) override;
    TObject* GetObject(int AIndex) const override;
    void PutObject(int AIndex, TObject* AObject) override;
    void Put(int AIndex, const WideString& AText) override;

    // Sorted: where Find puts it, or for an equal entry under dupIgnore
    // that entry's index without adding.
    int Add(const WideString& AText) override;
    // At AIndex even in a sorted list.
    void Insert(int AIndex, const WideString& AText) override;
    void Delete(int AIndex) override;
    void Clear() override;
    void Exchange(int AIndex1, int AIndex2) override;
    // Nothing once Sorted is on (the entries are in order already).
    void Sort() override;
    int IndexOf(WideStringView AText) const override;

    // Binary search of a sorted list: true when an equal entry exists;
    // AIndex is that entry (the first of them under dupAccept) or where the
    // text belongs.
    virtual bool Find(WideStringView AText, int& AIndex) const;
    // The same over the objects, ordered by descending address.
    virtual bool FindByObject(const TObject* AObject, int& AIndex) const;

    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates AValue) { FDuplicates = AValue; }

    // The change OnChange reports, read in its handler.
    const TzfStringsChange& LastChange() const { return FLastChange; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void Changed();
    virtual void Changing();
    void SetUpdateState(bool AUpdating) override;

private:
    struct TEntry {
        WideString Text;
        TObject* Object = nullptr;
    };
    bool ValidIndex(int AIndex) const { return AIndex >= 0 && AIndex < GetCount(); }
    void Grow();
    // Joins a change of ACount entries at AIndex to the one being reported.
    void Note(TzfStringsChange::TKind AKind, int AIndex, int ACount);

    TzfStringsChange FLastChange;
    std::vector<TEntry> FEntries;
    int FCapacity = 0;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
};

// ---------------------------------------------------------------- [SECTION] String hash

// A chained hash table from texts to 32-bit values; keys may repeat, and
// the newest of equal keys is found first. The bucket count is fixed.
class TzfStringHash : public TObject {
public:
    explicit TzfStringHash(int ABucketCount = 256);
    ~TzfStringHash() override = default;

    // Each unit of the key xor-ed into the hash rotated left by 2 bits.
    virtual std::uint32_t HashOf(WideStringView AKey) const;
    int BucketCount() const { return static_cast<int>(FBuckets.size()); }

    void Add(WideStringView AKey, std::int32_t AValue);
    // -1 for a missing key.
    std::int32_t ValueOf(WideStringView AKey) const;
    // False when the key is missing.
    bool Modify(WideStringView AKey, std::int32_t AValue);
    // The first item of the key goes.
    void Remove(WideStringView AKey);
    void Clear();

private:
    struct TItem {
        WideString Key;
        std::int32_t Value;
    };
    using TChain = std::forward_list<TItem>;
    TChain& Bucket(WideStringView AKey);
    const TChain& Bucket(WideStringView AKey) const;

    std::vector<TChain> FBuckets;
};

// A string list whose IndexOf and IndexOfName go through hash tables of
// 256 buckets, rebuilt only when a change (or a change of CaseSensitive)
// has made them stale and a search needs them. Among equal entries the
// last one is found.
class THashedStringList : public TzfWideStringList {
public:
    THashedStringList() = default;
    ~THashedStringList() override;

    int IndexOf(WideStringView AText) const override;
    int IndexOfName(WideStringView AName) const override;

protected:
    void Changed() override;

private:
    struct THash {
        std::unique_ptr<TzfStringHash> Table;
        bool Valid = false;
        bool CaseSensitive = false;
    };
    WideString Key(WideStringView AText) const;
    void Rebuild(THash& AHash, bool ANames) const;

    mutable THash FValueHash;
    mutable THash FNameHash;
};

// ---------------------------------------------------------------- [SECTION] Clock and message pump

// Milliseconds of a 32-bit tick count that wraps after about 49.7 days (the
// system's tick count unless a source is injected). Timers and animations
// read time only through it, so tests step it by hand.
using TzfTickSource = std::function<std::uint32_t()>;
std::uint32_t zfTickCount();
// An empty source restores the system's tick count.
void SetZfTickSource(TzfTickSource ASource);

// Lets pending window messages through once (timer ticks among them), as
// operations that wait for an animation do. Natively there are no window
// messages: the pump fires the due timers (zfProcessTimers). Tests may put
// their own pump in place; an empty one restores the platform's.
void zfProcessMessages();
void SetZfProcessMessages(std::function<void()> APump);

// Fires every running timer whose interval has passed on zfTickCount since
// it last fired (natively); on Windows the system timers fire through the
// message pump, so this pumps pending messages.
void zfProcessTimers();

// ---------------------------------------------------------------- [SECTION] Timer

// A timer component without a window of its own. Its system timer runs
// while it is Enabled with an Interval above 0, has an OnTimer handler and
// is not being loaded, destroyed or designed; every expiry calls OnTimer
// with the timer as sender, on the GUI thread through its message loop.
// Making a timer starts nothing: a change of Enabled, Interval or the
// handler (SetOnTimer), or the end of loading, stops the system timer and
// starts it again when those conditions hold.
class TzfTimer : public TComponent {
public:
    // Interval 1000 ms, enabled, stopped.
    explicit TzfTimer(TComponent* AOwner);
    ~TzfTimer() override;

    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool AValue);
    // Milliseconds.
    std::int32_t Interval() const { return FInterval; }
    virtual void SetInterval(std::int32_t AValue);
    // Stores the handler and restarts; the same published method on the
    // same object again changes nothing.
    virtual void SetOnTimer(TNotifyEvent AHandler);

    // Called on every expiry. Set it through SetOnTimer in code; a form
    // stream binds it before Loaded, which starts the timer.
    TNotifyEvent OnTimer;

    void Loaded() override;

    // The system timer expired: OnTimer runs while Enabled with an Interval
    // above 0. Called by the platform's timer service.
    void Timer();

    // Whether the system timer runs now.
    bool Running() const { return FSystemTimer != 0; }

protected:
    virtual void DoOnTimer();
    virtual void UpdateTimer();
    virtual void KillTimer();

private:
    std::int32_t FInterval = 1000;
    bool FEnabled = true;
    std::uintptr_t FSystemTimer = 0;
};

// ---------------------------------------------------------------- [SECTION] Storage

// One value of a TzfStorage: its type is a value tag of the form-stream
// format (TValueType), 0 until a value is set.
class TzfStorageItem : public TPersistent {
public:
    TzfStorageItem();
    ~TzfStorageItem() override;

    std::uint8_t ValueType() const { return FValueType; }
    // Whether the type is one the item stores and streams.
    bool HasValue() const;

    std::int32_t AsInteger() const { return FInteger; }
    void SetAsInteger(std::int32_t AValue);
    float AsFloat() const { return FFloat; }
    void SetAsFloat(float AValue);
    const WideString& AsString() const { return FText; }
    void SetAsString(WideStringView AValue);
    bool GetAsBool() const;
    void SetAsBool(bool AValue);
    // Makes the item binary; the stream (made on first use) is the item's.
    TMemoryStream& GetAsStream();

    // The value with its tag; an item without a value writes nothing.
    void WriteItem(TWriter& AWriter) const;
    // The next value of the stream, whose tag becomes the type. A value of
    // a kind the item cannot hold is skipped and leaves the item as it was.
    void ReadItem(TReader& AReader);

private:
    std::uint8_t FValueType = 0;
    WideString FText;
    float FFloat = 0;
    std::int32_t FInteger = 0;
    std::unique_ptr<TMemoryStream> FStream;
};

// Named, typed values that go to and come from a stream or file. Names are
// kept in the order they were first asked for and compare ignoring case.
class TzfStorage : public TPersistent {
public:
    TzfStorage();
    ~TzfStorage() override;

    // The item stored under AName, made and added when there is none.
    TzfStorageItem& GetValues(WideStringView AName);
    int Count() const { return FNames->Count(); }
    WideString Name(int AIndex) const { return FNames->Get(AIndex); }

    // Items without a value are not written (nothing could be read back).
    // Stream and file errors propagate.
    void SaveToStream(TStream& AStream) const;
    // Items of the stream are set; those under other names stay.
    void LoadFromStream(TStream& AStream);
    void SaveToFile(WideStringView AFileName) const;
    void LoadFromFile(WideStringView AFileName);

private:
    std::unique_ptr<TzfWideStringList> FNames;
};

// ---------------------------------------------------------------- [SECTION] Registration

// Registers the string-list classes, so that form streams can name them.
void RegisterZfClasses(TClassRegistry& ARegistry);
