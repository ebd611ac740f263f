// menus.h - pop-up menus: a tree of items with captions, enabled and checked
// states and click handlers, shown at a screen point by the menu service.
// The platform's service shows a native menu and waits for the user; tests
// install a recording service that notes what was shown and picks an item.
#pragma once

#include "framework/components.h"
#include "framework/text.h"

#include <functional>
#include <vector>

class TClassRegistry;
class TPopupMenu;

// One entry of a menu, with entries of its own for a sub-menu. An item
// frees its sub-items; an item added to another leaves its former parent.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    // "-" makes a separator. An '&' marks the next character as the
    // item's access key ("&&" is a plain '&').
    const WideString& Caption() const { return FCaption; }
    void SetCaption(WideStringView AValue) { FCaption = WideString(AValue); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue) { FEnabled = AValue; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool AValue) { FChecked = AValue; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { FVisible = AValue; }
    bool IsSeparator() const { return FCaption == u"-"; }

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int AIndex) const { return FItems[static_cast<size_t>(AIndex)]; }
    TMenuItem* Parent() const { return FParent; }
    // Appends AItem (taking it from its former parent); the item is freed
    // with this one unless taken out again.
    void Add(TMenuItem* AItem);
    void Insert(int AIndex, TMenuItem* AItem);
    // Takes AItem out without freeing it.
    void Remove(TMenuItem* AItem);
    // Frees every sub-item.
    void Clear();
    int IndexOf(const TMenuItem* AItem) const;
    // The first sub-item whose caption, without its '&' marks, equals
    // ACaption (case ignored, as menus compare captions); nullptr if none.
    TMenuItem* Find(WideStringView ACaption) const;

    // Runs OnClick when the item is enabled. The handler may free the item
    // (and its menu) while it runs.
    virtual void Click();

    TNotifyEvent OnClick;

    // Streaming: a form writes its menus, and each menu or item its
    // sub-items of the form's own; an item read from a stream joins the
    // item or the menu it was nested in.
    void GetChildren(const TGetChildProc& AProc, TComponent* ARoot) override;
    TComponent* GetParentComponent() const override;
    bool HasParent() const override { return true; }
    void SetParentComponent(TComponent* AValue) override;

private:
    friend class TPopupMenu;

    WideString FCaption;
    bool FEnabled = true;
    bool FChecked = false;
    bool FVisible = true;
    TMenuItem* FParent = nullptr;
    TPopupMenu* FMenu = nullptr; // set on a menu's root item only
    std::vector<TMenuItem*> FItems;
};

// A caption without its access-key marks ("&Copy" -> "Copy", "A&&B" -> "A&B").
WideString StripHotkey(WideStringView ACaption);

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    // The root item; the menu shows its sub-items.
    TMenuItem* Items() const { return FItems; }
    // The object the menu was opened for, kept for the handlers.
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* AValue);

    // Fires OnPopup, shows the visible items at the screen point (X, Y)
    // through the menu service and waits for the user; the chosen item's
    // Click runs after the menu has closed. Nothing runs when the menu is
    // cancelled or the chosen item is disabled.
    virtual void Popup(int X, int Y);

    // Told before the items are shown, so their states can be updated.
    TNotifyEvent OnPopup;

    void Notification(TComponent* AComponent, TOperation AOperation) override;
    void GetChildren(const TGetChildProc& AProc, TComponent* ARoot) override;

private:
    TMenuItem* FItems;
    TComponent* FPopupComponent = nullptr;
};

// Shows a menu and says which item the user chose.
class IMenuService {
public:
    virtual ~IMenuService() = default;
    // Shows AMenu's visible items at the screen point (X, Y) and waits
    // until the menu closes. The chosen item (any depth), or nullptr when
    // the menu was cancelled.
    virtual TMenuItem* TrackPopup(TPopupMenu& AMenu, int X, int Y) = 0;
};

// The service menus are shown through; the platform's unless one was set.
IMenuService& MenuService();
// Installs AService (not owned; nullptr restores the platform's) and
// returns the one it replaces (nullptr for the platform's).
IMenuService* SetMenuService(IMenuService* AService);

// A stand-in for tests: notes every menu shown, as it looked when shown,
// and answers with the item Choose picks (none by default: cancelled).
class TRecordingMenuService : public IMenuService {
public:
    struct TShownItem {
        WideString Caption;
        bool Enabled;
        bool Checked;
        bool Visible;
    };
    struct TShownMenu {
        TPopupMenu* Menu;
        int X;
        int Y;
        std::vector<TShownItem> Items; // the top level, in order
    };

    // Installs itself for its lifetime.
    TRecordingMenuService();
    ~TRecordingMenuService() override;

    TMenuItem* TrackPopup(TPopupMenu& AMenu, int X, int Y) override;

    std::vector<TShownMenu> Shown;
    std::function<TMenuItem*(TPopupMenu&)> Choose;
    // Convenience: Choose picks the top-level item of that caption.
    void ChooseCaption(WideStringView ACaption);

private:
    IMenuService* FPrevious;
};

// TMenuItem and TPopupMenu with their published properties (Caption,
// Enabled, Checked, Visible, OnClick; the menu's items as children), so a
// form stream can hold menus.
void RegisterFrameworkMenus(TClassRegistry& ARegistry);
