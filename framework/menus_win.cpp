// menus_win.cpp - pop-up menus as the platform's own menus.

#include "framework/menus.h"
#include "framework/services_internal.h"

#include "framework/services_win.h"

#include <vector>

namespace {

// Appends AParent's visible items to a new pop-up menu; items with items
// of their own become sub-menus. Each item that can be chosen gets the
// command number of its place in ACommands plus one (0 is the platform's
// "nothing chosen").
HMENU BuildMenu(const TMenuItem& AParent, std::vector<TMenuItem*>& ACommands)
{
    HMENU menu = CreatePopupMenu();
    if (!menu) return nullptr;
    for (int i = 0; i < AParent.Count(); ++i) {
        TMenuItem* item = AParent.Items(i);
        if (!item->Visible()) continue;
        if (item->IsSeparator()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = MF_STRING;
        if (!item->Enabled()) flags |= MF_GRAYED;
        if (item->Checked()) flags |= MF_CHECKED;
        UINT_PTR id = 0;
        if (item->Count() > 0) {
            HMENU sub = BuildMenu(*item, ACommands);
            if (!sub) continue;
            flags |= MF_POPUP;
            id = reinterpret_cast<UINT_PTR>(sub);
        } else {
            ACommands.push_back(item);
            id = ACommands.size();
        }
        if (!AppendMenuW(menu, flags, id, WinStr(item->Caption())) && (flags & MF_POPUP))
            DestroyMenu(reinterpret_cast<HMENU>(id));
    }
    return menu;
}

bool InTree(const TMenuItem& AParent, const TMenuItem* AItem)
{
    for (int i = 0; i < AParent.Count(); ++i)
        if (AParent.Items(i) == AItem || InTree(*AParent.Items(i), AItem)) return true;
    return false;
}

class TNativeMenus : public IMenuService {
public:
    TMenuItem* TrackPopup(TPopupMenu& AMenu, int X, int Y) override
    {
        std::vector<TMenuItem*> commands;
        HMENU menu = BuildMenu(*AMenu.Items(), commands);
        if (!menu) return nullptr;
        HWND owner = GetActiveWindow();
        if (!owner) owner = ServiceWindow();
        // The platform closes a pop-up menu only when the user clicks outside
        // it if its owner is the foreground window, and wants a message
        // posted to the owner after tracking so that the next menu opens
        // properly.
        SetForegroundWindow(owner);
        TLiveness alive(&AMenu);
        const UINT command = static_cast<UINT>(TrackPopupMenuEx(
            menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, X, Y, owner, nullptr));
        PostMessageW(owner, WM_NULL, 0, 0);
        DestroyMenu(menu);
        if (command == 0 || command > commands.size() || !alive.Alive()) return nullptr;
        // Timers and other messages run while the menu is open: the item may
        // have been taken out or freed since.
        TMenuItem* chosen = commands[command - 1];
        return InTree(*AMenu.Items(), chosen) ? chosen : nullptr;
    }
};

} // namespace

IMenuService& PlatformMenuService()
{
    static TNativeMenus menus;
    return menus;
}
