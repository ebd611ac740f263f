// services_posix.cpp - the native build has no desktop: menus and dialogs
// are cancelled at once and the clipboard is one in memory for the process.

#include "framework/clipboard.h"
#include "framework/dialogs.h"
#include "framework/menus.h"
#include "framework/services_internal.h"

namespace {

class TNoMenus : public IMenuService {
public:
    TMenuItem* TrackPopup(TPopupMenu&, int, int) override { return nullptr; }
};

class TNoDialogs : public IDialogService {
public:
    bool ExecuteOpen(TOpenDialog&) override { return false; }
    bool ExecuteSave(TSaveDialog&) override { return false; }
    bool ExecuteColor(TColorDialog&) override { return false; }
    bool ExecuteFont(TFontDialog&) override { return false; }
    bool InputQuery(const WideString&, const WideString&, WideString&) override { return false; }
};

// The process's own clipboard: a memory clipboard that is not installed
// (installing would make it the switch's choice, not the fallback).
class TProcessClipboard : public IClipboard {
public:
    bool HasText() override { return FHasText; }
    WideString GetText() override { return FHasText ? FText : WideString(); }
    void SetText(const WideString& AText) override
    {
        FText = AText;
        FHasText = true;
    }
    bool HasBitmap() override { return false; }
    bool GetBitmap(TBitmap&) override { return false; }
    void SetBitmap(const TBitmap&) override { throw EClipboardException(u"No clipboard for pictures"); }

private:
    bool FHasText = false;
    WideString FText;
};

} // namespace

IMenuService& PlatformMenuService()
{
    static TNoMenus menus;
    return menus;
}

IDialogService& PlatformDialogService()
{
    static TNoDialogs dialogs;
    return dialogs;
}

IClipboard& PlatformClipboard()
{
    static TProcessClipboard clipboard;
    return clipboard;
}
