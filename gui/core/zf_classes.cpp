// zf_classes.cpp - the object list.
//
// [SECTION] Capacity
// [SECTION] Entries
// [SECTION] Freeing

#include "gui/core/zf_classes.h"

#include "framework/fw_assert.h"
#include "gui/core/zf_scene_object.h"

#include <algorithm>

// ---------------------------------------------------------------- [SECTION] Capacity

void TzfObjectList::Reserve(int ACapacity)
{
    FCapacity = ACapacity;
    // The capacity counted grows by its step; the storage behind it at
    // least doubles, so that filling a list of 100,000 children copies
    // each entry a few times, not 6,000.
    const size_t wanted = static_cast<size_t>(ACapacity);
    if (wanted > FItems.capacity()) FItems.reserve(std::max(wanted, FItems.capacity() * 2));
}

void TzfObjectList::SetCapacity(int AValue)
{
    FW_ASSERT(AValue >= 0);
    if (AValue == FCapacity) return;
    if (AValue < Count()) FItems.resize(static_cast<size_t>(AValue));
    FCapacity = AValue;
    // Shrinking really gives the memory back; growing only reserves.
    if (static_cast<size_t>(AValue) < FItems.capacity()) FItems.shrink_to_fit();
    FItems.reserve(static_cast<size_t>(AValue));
}

void TzfObjectList::RequiredCapacity(int AValue)
{
    if (AValue > FCapacity) Reserve(AValue);
}

void TzfObjectList::Expand()
{
    if (Count() == FCapacity) Reserve(FCapacity + kGrowthStep);
}

void TzfObjectList::SetCount(int AValue)
{
    FW_ASSERT(AValue >= 0);
    RequiredCapacity(AValue);
    FItems.resize(static_cast<size_t>(AValue), nullptr);
}

void TzfObjectList::Clear()
{
    FItems.clear();
    FItems.shrink_to_fit();
    FCapacity = 0;
}

// ---------------------------------------------------------------- [SECTION] Entries

TzfObject* TzfObjectList::Get(int AIndex) const
{
    FW_ASSERT(AIndex >= 0 && AIndex < Count());
    return FItems[static_cast<size_t>(AIndex)];
}

void TzfObjectList::Put(int AIndex, TzfObject* AItem)
{
    FW_ASSERT(AIndex >= 0 && AIndex < Count());
    FItems[static_cast<size_t>(AIndex)] = AItem;
}

int TzfObjectList::Add(TzfObject* AItem)
{
    Expand();
    FItems.push_back(AItem);
    return Count() - 1;
}

TzfObject* TzfObjectList::Pop()
{
    if (FItems.empty()) return nullptr;
    TzfObject* last = FItems.back();
    FItems.pop_back();
    return last;
}

void TzfObjectList::AddNils(int ACount)
{
    if (ACount <= 0) return;
    SetCount(Count() + ACount);
}

int TzfObjectList::AddObjects(const TzfObjectList* AList)
{
    if (!AList) return 0;
    const int first = Count();
    RequiredCapacity(first + AList->Count());
    // By index into a copy of the count: AList may be this list.
    const int n = AList->Count();
    for (int i = 0; i < n; ++i) FItems.push_back(AList->FItems[static_cast<size_t>(i)]);
    return first;
}

void TzfObjectList::RemoveObjects(const TzfObjectList* AList)
{
    if (!AList) return;
    // A copy: AList may be this list.
    const std::vector<TzfObject*> items = AList->FItems;
    for (TzfObject* item : items) Remove(item);
}

void TzfObjectList::Insert(int AIndex, TzfObject* AItem)
{
    FW_ASSERT(AIndex >= 0 && AIndex <= Count());
    Expand();
    FItems.insert(FItems.begin() + AIndex, AItem);
}

void TzfObjectList::InsertNils(int AIndex, int ACount)
{
    FW_ASSERT(AIndex >= 0 && AIndex <= Count() && ACount >= 0);
    if (ACount == 0) return;
    RequiredCapacity(Count() + ACount);
    FItems.insert(FItems.begin() + AIndex, static_cast<size_t>(ACount), nullptr);
}

void TzfObjectList::Delete(int AIndex)
{
    FW_ASSERT(AIndex >= 0 && AIndex < Count());
    FItems.erase(FItems.begin() + AIndex);
}

void TzfObjectList::DeleteItems(int AIndex, int ACount)
{
    FW_ASSERT(AIndex >= 0 && ACount >= 0 && AIndex + ACount <= Count());
    if (ACount == 0) return;
    FItems.erase(FItems.begin() + AIndex, FItems.begin() + AIndex + ACount);
}

int TzfObjectList::Remove(TzfObject* AItem)
{
    const int i = IndexOf(AItem);
    if (i >= 0) Delete(i);
    return i;
}

int TzfObjectList::IndexOf(const TzfObject* AItem) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), AItem);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TzfObjectList::Exchange(int AIndex1, int AIndex2)
{
    FW_ASSERT(AIndex1 >= 0 && AIndex1 < Count() && AIndex2 >= 0 && AIndex2 < Count());
    std::swap(FItems[static_cast<size_t>(AIndex1)], FItems[static_cast<size_t>(AIndex2)]);
}

void TzfObjectList::Move(int AFrom, int ATo)
{
    FW_ASSERT(AFrom >= 0 && AFrom < Count() && ATo >= 0 && ATo < Count());
    if (AFrom == ATo) return;
    TzfObject* item = FItems[static_cast<size_t>(AFrom)];
    FItems.erase(FItems.begin() + AFrom);
    FItems.insert(FItems.begin() + ATo, item);
}

void TzfObjectList::Pack() { FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end()); }

// Hoare's partition around the middle entry; the left part by recursion,
// the right part by the loop. The scans also stop at the range's ends, so
// a comparison that is not a consistent order cannot run them off the
// array.
static void QuickSort(std::vector<TzfObject*>& AItems, int ALow, int AHigh, const TzfObjectList::TCompare& ACompare)
{
    while (ALow < AHigh) {
        int i = ALow;
        int j = AHigh;
        TzfObject* pivot = AItems[static_cast<unsigned>(ALow + AHigh) / 2u];
        while (i <= j) {
            while (i < AHigh && ACompare(AItems[static_cast<size_t>(i)], pivot) < 0) ++i;
            while (j > ALow && ACompare(AItems[static_cast<size_t>(j)], pivot) > 0) --j;
            if (i <= j) {
                std::swap(AItems[static_cast<size_t>(i)], AItems[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        }
        if (ALow < j) QuickSort(AItems, ALow, j, ACompare);
        ALow = i;
    }
}

void TzfObjectList::Sort(const TCompare& ACompare)
{
    if (Count() < 2) return;
    QuickSort(FItems, 0, Count() - 1, ACompare);
}

// ---------------------------------------------------------------- [SECTION] Freeing

void TzfObjectList::DeleteAndFree(int AIndex)
{
    TzfObject* item = Get(AIndex);
    Delete(AIndex);
    delete item;
}

void TzfObjectList::DeleteAndFreeItems(int AIndex, int ACount)
{
    FW_ASSERT(AIndex >= 0 && ACount >= 0);
    const int end = std::min(Count(), AIndex + ACount);
    if (AIndex >= end) return;
    const std::vector<TzfObject*> freed(FItems.begin() + AIndex, FItems.begin() + end);
    DeleteItems(AIndex, end - AIndex);
    for (TzfObject* item : freed) delete item;
}

int TzfObjectList::RemoveAndFree(TzfObject* AItem)
{
    const int i = Remove(AItem);
    if (i >= 0) delete AItem;
    return i;
}

void TzfObjectList::Clean()
{
    // One at a time from the end, each out of the list before it goes.
    while (!FItems.empty()) delete Pop();
    Clear();
}

void TzfObjectList::CleanFree(std::unique_ptr<TzfObjectList>& AList)
{
    if (!AList) return;
    AList->Clean();
    AList.reset();
}

void TzfObjectList::Error() { throw EListError(u"List index error"); }
