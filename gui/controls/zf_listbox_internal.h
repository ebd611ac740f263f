// zf_listbox_internal.h - what the sources of the list box unit share.
#pragma once

#include "gui/controls/zf_listbox.h"

// A list item or a selection item: the objects a list box or combo box
// puts into its list.
bool zfIsListItemObject(TzfObject* AObject);
// The string of a string list box or combo box at AIndex; "" outside.
Variant zfStringAt(const TzfWideStringList& AItems, int AIndex);
// Replaces it; nothing outside.
void zfPutStringAt(TzfWideStringList& AItems, int AIndex, const Variant& AValue);
// How many items the list boxes and combo boxes of this process have
// looked at one by one, in their child lists or by number (numbering,
// layout, look-ups, selection, searches, painting): a test seam. An
// operation looks at a few items, or a few times the count for one that
// must see them all; a walk of every item per item counts the square.
std::uint64_t zfListItemsLookedAt();
// The property item (zf_listbox_property.cpp).
void RegisterZfPropertyItem(TClassRegistry& ARegistry);
// The combo boxes under "Lists" and their HUD classes under "HUD"
// (zf_listbox_combo.cpp).
void RegisterZfComboBoxes(TClassRegistry& ARegistry);
void RegisterZfHudComboBoxes(TClassRegistry& ARegistry);
