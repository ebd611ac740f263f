// zf_classes.cpp - the object list.

#include "gui/core/zf_classes.h"

#include "framework/fw_assert.h"

#include <algorithm>

void TzfObjectList::Insert(int AIndex, TzfObject* AItem)
{
    FW_ASSERT(AIndex >= 0 && AIndex <= Count());
    FItems.insert(FItems.begin() + AIndex, AItem);
}

void TzfObjectList::Delete(int AIndex)
{
    FW_ASSERT(AIndex >= 0 && AIndex < Count());
    FItems.erase(FItems.begin() + AIndex);
}

void TzfObjectList::Remove(TzfObject* AItem)
{
    const int i = IndexOf(AItem);
    if (i >= 0) Delete(i);
}

int TzfObjectList::IndexOf(TzfObject* AItem) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), AItem);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TzfObjectList::Sort(const TCompare& ACompare)
{
    if (FItems.size() < 2) return;
    std::sort(FItems.begin(), FItems.end(), [&](TzfObject* A, TzfObject* B) { return ACompare(A, B) < 0; });
}
