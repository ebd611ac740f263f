// zf_classes.h - containers of the GUI library: the list of object
// references that holds every child list.
#pragma once

#include "gui/core/zf_forward.h"

#include <functional>
#include <vector>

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
