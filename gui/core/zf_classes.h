// zf_classes.h - containers and services of the GUI library: the list of
// object references that holds every child list, the wide-string lists, and
// the timer with the tick clock and message pump it runs on.
//
// Sections: object list - wide-string lists - clock and message pump - timer
#pragma once

#include "framework/components.h"
#include "framework/text.h"
#include "gui/core/zf_forward.h"

#include <cstdint>
#include <functional>
#include <vector>

// ---------------------------------------------------------------- object list

// An ordered list of object references; it owns nothing.
class TzfObjectList {
public:
    using TCompare = std::function<int(TzfObject* A, TzfObject* B)>;

    int Count() const { return static_cast<int>(FItems.size()); }
    // No range check: callers index within Count.
    TzfObject* Get(int AIndex) const { return FItems[static_cast<size_t>(AIndex)]; }
    void Add(TzfObject* AItem) { FItems.push_back(AItem); }
    void Insert(int AIndex, TzfObject* AItem);
    void Delete(int AIndex);
    // Removes the first entry equal to AItem; nothing when absent.
    void Remove(TzfObject* AItem);
    int IndexOf(TzfObject* AItem) const;
    // A quicksort: equal entries may change places.
    void Sort(const TCompare& ACompare);

private:
    std::vector<TzfObject*> FItems;
};

// ---------------------------------------------------------------- wide-string lists

// Lines of wide text with "name=value" access: a line's name is the part
// before its first "=", its value the part after. Comparisons of lines,
// names and values ignore ASCII case unless CaseSensitive is set.
class TzfWideStrings {
public:
    virtual ~TzfWideStrings() = default;

    virtual int Count() const = 0;
    // Index checks are the caller's: an index out of range asserts.
    virtual const WideString& Get(int AIndex) const = 0;
    // Appends, or in a sorted list inserts in order; the line's index.
    virtual int Add(const WideString& AText) = 0;
    virtual void Delete(int AIndex) = 0;
    virtual void Clear() = 0;

    bool Sorted() const { return FSorted; }
    // Switching it on sorts the lines; afterwards Add keeps the order.
    void SetSorted(bool AValue);
    bool CaseSensitive() const { return FCaseSensitive; }
    // A sorted list is sorted again by the new comparison.
    void SetCaseSensitive(bool AValue);

    // Replaces the lines by copies of ASource's.
    void Assign(const TzfWideStrings& ASource);
    // Replaces the lines by the file's (encoding from its byte-order mark,
    // else the ANSI code page). A file that cannot be opened or read leaves
    // what could be read, possibly nothing; no error is raised.
    void LoadFromFile(WideStringView AFileName);

    int IndexOf(WideStringView AText) const;
    // The value of the first line named AName; "" when there is none.
    WideString GetValue(WideStringView AName) const;
    // The name of line AIndex; "" when the line holds no "=".
    WideString GetName(int AIndex) const;
    // The first line holding "=" whose value equals AValue; -1 when none.
    int IndexOfValue(WideStringView AValue) const;

protected:
    int CompareStrings(WideStringView A, WideStringView B) const;
    virtual void SortLines() = 0;

private:
    bool FSorted = false;
    bool FCaseSensitive = false;
};

// The list of wide strings: not sorted and case-insensitive when made. A
// sorted list ignores a line equal to one it holds.
class TzfWideStringList : public TzfWideStrings {
public:
    TzfWideStringList() = default;

    int Count() const override { return static_cast<int>(FLines.size()); }
    const WideString& Get(int AIndex) const override;
    // In a sorted list a line equal to AText is not added again; its index
    // is the answer.
    int Add(const WideString& AText) override;
    void Delete(int AIndex) override;
    void Clear() override { FLines.clear(); }

protected:
    void SortLines() override;

private:
    // The index where AText belongs in a sorted list; AFound tells whether
    // an equal line is there.
    int FindSorted(WideStringView AText, bool& AFound) const;

    std::vector<WideString> FLines;
};

// ---------------------------------------------------------------- clock and message pump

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

// ---------------------------------------------------------------- timer

// A timer component without a window of its own. Its system timer runs
// while it is Enabled with an Interval above 0 and is not being loaded,
// destroyed or designed; every expiry calls OnTimer with the timer as
// sender, on the GUI thread through its message loop. A change of Interval
// or Enabled restarts the system timer.
class TzfTimer : public TComponent {
public:
    // Interval 1000 ms, enabled.
    explicit TzfTimer(TComponent* AOwner);
    ~TzfTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue);
    // Milliseconds.
    std::int32_t Interval() const { return FInterval; }
    void SetInterval(std::int32_t AValue);

    // Called on every expiry; without a handler an expiry does nothing.
    TNotifyEvent OnTimer;

    void Loaded() override;

    // The system timer expired. Called by the platform's timer service.
    void Timer();

    // Whether the system timer runs now.
    bool Running() const { return FSystemTimer != 0; }

private:
    void UpdateTimer();

    std::int32_t FInterval = 1000;
    bool FEnabled = true;
    std::uintptr_t FSystemTimer = 0;
};
