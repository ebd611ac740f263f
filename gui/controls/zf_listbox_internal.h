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
// The property item (zf_listbox_property.cpp).
void RegisterZfPropertyItem(TClassRegistry& ARegistry);
// The combo boxes under "Lists" and their HUD classes under "HUD"
// (zf_listbox_combo.cpp).
void RegisterZfComboBoxes(TClassRegistry& ARegistry);
void RegisterZfHudComboBoxes(TClassRegistry& ARegistry);
