// zf_library.cpp - the library's start-up in one call; see zf_library.h.

#include "gui/controls/zf_library.h"

#include "gui/controls/zf_actions.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_effects.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_listbox.h"
#include "gui/controls/zf_memo.h"
#include "gui/controls/zf_objects.h"
#include "gui/controls/zf_textbox.h"
#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene.h"

#include <algorithm>
#include <vector>

void RegisterZfLibraryClasses(TClassRegistry& ARegistry)
{
    RegisterZfAni(ARegistry);
    RegisterZfShapes(ARegistry);
    RegisterZfEffects(ARegistry);
    // Layouts before the controls: the tree view is a scroll box.
    RegisterZfLayouts(ARegistry);
    RegisterZfControls(ARegistry);
    RegisterZfTextBox(ARegistry);
    RegisterZfMemo(ARegistry);
    RegisterZfActions(ARegistry);
    RegisterZfListBox(ARegistry);
}

// What the units listed for the designers at the first start-up. The
// registry keeps its classes for the life of the process, and the units
// cannot register them twice; a shut-down empties the designers' list, and
// a start-up after it lists them again from here.
static std::vector<TzfObjectListEntry>& LibraryListing()
{
    static std::vector<TzfObjectListEntry> listing;
    return listing;
}

void InitializeZfLibrary(const std::function<void(TClassRegistry&)>& AAddMore)
{
    InitializeZfScene();
    TClassRegistry& registry = ClassRegistry();
    if (registry.Frozen()) {
        // Listed newest first within a category: listed again oldest first,
        // they come back in the same order. What the scene unit listed
        // again itself is there already.
        const auto& listed = ObjectList();
        const auto& listing = LibraryListing();
        for (auto it = listing.rbegin(); it != listing.rend(); ++it) {
            const bool there = std::any_of(listed.begin(), listed.end(), [&](const TzfObjectListEntry& A) {
                return A.Class == it->Class && A.Category == it->Category;
            });
            if (!there) RegisterZFObject(it->Category, it->Class);
        }
        return;
    }
    RegisterZfLibraryClasses(registry);
    if (AAddMore) AAddMore(registry);
    registry.Freeze();
    LibraryListing() = ObjectList();
}

void FinalizeZfLibrary()
{
    FinalizeZfControls();
    FinalizeZfScene();
}
