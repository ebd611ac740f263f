// dialogs_win.cpp - the folder browser of the shell.

#include "framework/dialogs.h"

#include "framework/win.h"

#include <objbase.h>
#include <shlobj.h>

static TSelectDirectoryHook& Hook()
{
    static TSelectDirectoryHook hook;
    return hook;
}

void SetSelectDirectoryHook(TSelectDirectoryHook AHook) { Hook() = std::move(AHook); }

// Selects the start folder once the browser is up. No exception may leave
// a callback of the shell; nothing here throws.
static int CALLBACK BrowseCallback(HWND AWindow, UINT AMsg, LPARAM, LPARAM AData) noexcept
{
    if (AMsg == BFFM_INITIALIZED && AData) SendMessageW(AWindow, BFFM_SETSELECTIONW, TRUE, AData);
    return 0;
}

bool SelectDirectory(const WideString& ACaption, const WideString& ARoot, WideString& ADirectory,
                     TSelectDirExtOpts AOptions, TWindowHandle AParent)
{
    if (Hook()) return Hook()(ACaption, ARoot, ADirectory, AOptions);

    // The browser's new look is an OLE control: the thread needs OLE
    // (a second initialisation only counts up).
    const HRESULT ole = OleInitialize(nullptr);
    PIDLIST_ABSOLUTE root = nullptr;
    if (!ARoot.empty()) SHParseDisplayName(WinStr(ARoot), nullptr, &root, 0, nullptr);

    BROWSEINFOW info{};
    info.hwndOwner = AParent ? static_cast<HWND>(AParent) : GetActiveWindow();
    info.pidlRoot = root;
    info.lpszTitle = WinStr(ACaption);
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    if (AOptions & std::uint8_t(TSelectDirExtOpt::sdNewUI)) info.ulFlags |= BIF_NEWDIALOGSTYLE;
    if (!(AOptions & std::uint8_t(TSelectDirExtOpt::sdNewFolder))) info.ulFlags |= BIF_NONEWFOLDERBUTTON;
    if (AOptions & std::uint8_t(TSelectDirExtOpt::sdShowEdit)) info.ulFlags |= BIF_EDITBOX;
    info.lpfn = BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(ADirectory.empty() ? nullptr : WinStr(ADirectory));

    bool chosen = false;
    if (PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info)) {
        wchar_t path[MAX_PATH + 1] = {};
        if (SHGetPathFromIDListW(item, path)) {
            ADirectory = FromWin(path);
            chosen = true;
        }
        CoTaskMemFree(item);
    }
    if (root) CoTaskMemFree(root);
    if (SUCCEEDED(ole)) OleUninitialize();
    return chosen;
}
