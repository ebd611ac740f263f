// dialogs_win.cpp - the platform's dialogs: the shell's folder browser,
// the common open, save, colour and font dialogs, and the input query, a
// small dialog of our own.
//
// [SECTION] The common dialogs
// [SECTION] The input query

#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/services_internal.h"

#include "framework/win.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <vector>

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
    TModalQuestion question;

    // The browser's new look is an OLE control: the thread needs OLE
    // (a second initialisation only counts up).
    const HRESULT ole = OleInitialize(nullptr);
    PIDLIST_ABSOLUTE root = nullptr;
    if (!ARoot.empty()) SHParseDisplayName(WinStr(ARoot), nullptr, &root, 0, nullptr);

    BROWSEINFOW info{};
    info.hwndOwner = AParent ? static_cast<HWND>(AParent) : static_cast<HWND>(DialogOwnerWindow());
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

// ---------------------------------------------------------------- [SECTION] The common dialogs

namespace {

// "Text (*.txt)|*.txt|All|*.*" as the platform's list: each part ends with
// a zero, the list with a second one. Empty for no filter.
std::vector<wchar_t> FilterList(const WideString& AFilter)
{
    std::vector<wchar_t> list;
    if (AFilter.empty()) return list;
    for (char16_t c : AFilter) list.push_back(c == u'|' ? L'\0' : static_cast<wchar_t>(c));
    list.push_back(L'\0');
    list.push_back(L'\0');
    return list;
}

DWORD OpenFlags(TOpenOptions AOptions)
{
    struct Pair {
        TOpenOption Option;
        DWORD Flag;
    };
    static const Pair kPairs[] = {
        {TOpenOption::ofOverwritePrompt, OFN_OVERWRITEPROMPT}, {TOpenOption::ofHideReadOnly, OFN_HIDEREADONLY},
        {TOpenOption::ofAllowMultiSelect, OFN_ALLOWMULTISELECT}, {TOpenOption::ofPathMustExist, OFN_PATHMUSTEXIST},
        {TOpenOption::ofFileMustExist, OFN_FILEMUSTEXIST},      {TOpenOption::ofNoChangeDir, OFN_NOCHANGEDIR},
    };
    DWORD flags = OFN_EXPLORER | OFN_ENABLESIZING;
    for (const Pair& p : kPairs)
        if (AOptions.Contains(p.Option)) flags |= p.Flag;
    return flags;
}

// Room for many chosen files: the names of a multiple choice share it. A
// choice longer than this fails in the dialog and counts as cancelled.
constexpr size_t kFileBufferChars = 32 * 1024;

// The chosen files from the dialog's buffer: one full path, or, for several
// files chosen at once, the folder followed by the names, each ending with
// a zero and the whole with a second one.
std::vector<WideString> ChosenFiles(const std::vector<wchar_t>& ABuffer, bool AMulti)
{
    std::vector<WideString> parts;
    size_t i = 0;
    while (i < ABuffer.size() && ABuffer[i] != L'\0') {
        const size_t start = i;
        while (i < ABuffer.size() && ABuffer[i] != L'\0') ++i;
        parts.push_back(FromWin(ABuffer.data() + start, i - start));
        ++i;
        if (!AMulti) break;
    }
    if (parts.size() <= 1) return parts;
    WideString folder = parts.front();
    if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
    std::vector<WideString> files;
    for (size_t k = 1; k < parts.size(); ++k) files.push_back(folder + parts[k]);
    return files;
}

bool RunFileDialog(TOpenDialog& ADialog, bool ASave)
{
    TModalQuestion question;
    std::vector<wchar_t> file(kFileBufferChars, L'\0');
    const size_t proposed = std::min(ADialog.FileName.size(), file.size() - 2);
    std::memcpy(file.data(), ADialog.FileName.c_str(), proposed * sizeof(wchar_t));
    const std::vector<wchar_t> filter = FilterList(ADialog.Filter);

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = static_cast<HWND>(DialogOwnerWindow());
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.data();
    ofn.nFilterIndex = static_cast<DWORD>(std::max(ADialog.FilterIndex, 0));
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = ADialog.InitialDir.empty() ? nullptr : WinStr(ADialog.InitialDir);
    ofn.lpstrTitle = ADialog.Title.empty() ? nullptr : WinStr(ADialog.Title);
    ofn.lpstrDefExt = ADialog.DefaultExt.empty() ? nullptr : WinStr(ADialog.DefaultExt);
    ofn.Flags = OpenFlags(ADialog.Options);
    const BOOL confirmed = ASave ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!confirmed) return false;
    std::vector<WideString> files =
        ChosenFiles(file, !ASave && ADialog.Options.Contains(TOpenOption::ofAllowMultiSelect));
    if (files.empty()) return false;
    ADialog.FileName = files.front();
    ADialog.Files = std::move(files);
    ADialog.FilterIndex = static_cast<int>(ofn.nFilterIndex);
    return true;
}

// The sixteen custom colours the user mixes, kept for the process as the
// platform's own programs keep them.
COLORREF* CustomColors()
{
    static COLORREF colors[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                  0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    return colors;
}

bool RunColorDialog(TColorDialog& ADialog)
{
    TModalQuestion question;
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = static_cast<HWND>(DialogOwnerWindow());
    const TColor start = ColorToRGB(ADialog.Color);
    cc.rgbResult = start < 0 || start > 0xFFFFFF ? 0 : static_cast<COLORREF>(start);
    cc.lpCustColors = CustomColors();
    cc.Flags = CC_FULLOPEN | CC_RGBINIT | CC_ANYCOLOR;
    if (!ChooseColorW(&cc)) return false;
    ADialog.Color = static_cast<TColor>(cc.rgbResult & 0xFFFFFF);
    return true;
}

bool RunFontDialog(TFontDialog& ADialog)
{
    TModalQuestion question;
    TFont& font = ADialog.Font();
    LOGFONTW lf{};
    lf.lfHeight = font.Height();
    lf.lfWeight = font.Style().Contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.Style().Contains(TFontStyle::fsItalic);
    lf.lfUnderline = font.Style().Contains(TFontStyle::fsUnderline);
    lf.lfStrikeOut = font.Style().Contains(TFontStyle::fsStrikeOut);
    lf.lfCharSet = DEFAULT_CHARSET;
    const size_t name = std::min(font.Name().size(), size_t(LF_FACESIZE - 1));
    std::memcpy(lf.lfFaceName, font.Name().c_str(), name * sizeof(wchar_t));

    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = static_cast<HWND>(DialogOwnerWindow());
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    if (!ChooseFontW(&cf)) return false;
    TFont chosen;
    chosen.SetName(FromWin(lf.lfFaceName));
    chosen.SetHeight(lf.lfHeight);
    TFontStyles style;
    if (lf.lfWeight >= FW_BOLD) style.Include(TFontStyle::fsBold);
    if (lf.lfItalic) style.Include(TFontStyle::fsItalic);
    if (lf.lfUnderline) style.Include(TFontStyle::fsUnderline);
    if (lf.lfStrikeOut) style.Include(TFontStyle::fsStrikeOut);
    chosen.SetStyle(style);
    font.Assign(&chosen); // one change for the caller, not one per field
    return true;
}

// ---------------------------------------------------------------- [SECTION] The input query

constexpr WORD kPromptId = 100;
constexpr WORD kEditId = 101;

// A dialog template in memory: the header, then each control, DWORD-aligned.
class TDialogTemplate {
public:
    TDialogTemplate(const WideString& ATitle, short AWidth, short AHeight, WORD ACount)
    {
        Dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER);
        Dword(0);
        FWords.push_back(ACount);
        for (short v : {short(0), short(0), AWidth, AHeight}) FWords.push_back(static_cast<WORD>(v));
        FWords.push_back(0); // no menu
        FWords.push_back(0); // the standard dialog class
        Text(ATitle);
        FWords.push_back(8); // points
        Text(u"MS Shell Dlg");
    }

    // AClass: 0x0080 button, 0x0081 edit, 0x0082 static.
    void Control(WORD AClass, WORD AId, DWORD AStyle, short X, short Y, short W, short H, const WideString& AText)
    {
        if (FWords.size() % 2) FWords.push_back(0);
        Dword(WS_CHILD | WS_VISIBLE | AStyle);
        Dword(0);
        for (short v : {X, Y, W, H}) FWords.push_back(static_cast<WORD>(v));
        FWords.push_back(AId);
        FWords.push_back(0xFFFF);
        FWords.push_back(AClass);
        Text(AText);
        FWords.push_back(0); // no creation data
    }

    const DLGTEMPLATE* Data() const { return reinterpret_cast<const DLGTEMPLATE*>(FWords.data()); }

private:
    void Dword(DWORD AValue)
    {
        FWords.push_back(LOWORD(AValue));
        FWords.push_back(HIWORD(AValue));
    }
    void Text(const WideString& AText)
    {
        FWords.insert(FWords.end(), AText.begin(), AText.end());
        FWords.push_back(0);
    }

    std::vector<WORD> FWords; // the vector's memory is DWORD-aligned
};

struct TQuery {
    const WideString* Value;
    WideString Answer;
};

INT_PTR CALLBACK QueryProc(HWND ADialog, UINT AMsg, WPARAM AWParam, LPARAM ALParam) noexcept
{
    try {
        switch (AMsg) {
        case WM_INITDIALOG: {
            SetWindowLongPtrW(ADialog, DWLP_USER, ALParam);
            const auto* query = reinterpret_cast<const TQuery*>(ALParam);
            const HWND edit = GetDlgItem(ADialog, kEditId);
            SetWindowTextW(edit, WinStr(*query->Value));
            SendMessageW(edit, EM_SETSEL, 0, -1);
            SetFocus(edit);
            return FALSE; // the focus is set
        }
        case WM_COMMAND:
            if (LOWORD(AWParam) == IDOK) {
                auto* query = reinterpret_cast<TQuery*>(GetWindowLongPtrW(ADialog, DWLP_USER));
                const HWND edit = GetDlgItem(ADialog, kEditId);
                std::vector<wchar_t> text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
                const int length = GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
                query->Answer = FromWin(text.data(), static_cast<size_t>(std::max(length, 0)));
                EndDialog(ADialog, IDOK);
                return TRUE;
            }
            if (LOWORD(AWParam) == IDCANCEL) {
                EndDialog(ADialog, IDCANCEL);
                return TRUE;
            }
            break;
        }
    } catch (...) {
        EndDialog(ADialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

// The dialog manager gives Enter to the default button (OK) and Escape to
// Cancel. The width follows the prompt's length: a dialog unit is a quarter
// of the font's average character width.
bool RunInputQuery(const WideString& ACaption, const WideString& APrompt, WideString& AValue)
{
    TModalQuestion question;
    const short width = static_cast<short>(std::clamp<size_t>(APrompt.size() * 4 + 14, 180, 400));
    const short button = 50, gap = 4, margin = 7;
    TDialogTemplate form(ACaption, width, 62, 4);
    form.Control(0x0082, kPromptId, SS_LEFT | SS_NOPREFIX, margin, margin, width - 2 * margin, 10, APrompt);
    form.Control(0x0081, kEditId, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, margin, 20, width - 2 * margin, 12, u"");
    form.Control(0x0080, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, width - margin - 2 * button - gap, 41, button, 14, u"OK");
    form.Control(0x0080, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, width - margin - button, 41, button, 14, u"Cancel");
    TQuery query{&AValue, {}};
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), form.Data(), static_cast<HWND>(DialogOwnerWindow()), QueryProc,
                                                   reinterpret_cast<LPARAM>(&query));
    if (result != IDOK) return false;
    AValue = query.Answer;
    return true;
}

class TNativeDialogs : public IDialogService {
public:
    bool ExecuteOpen(TOpenDialog& ADialog) override { return RunFileDialog(ADialog, false); }
    bool ExecuteSave(TSaveDialog& ADialog) override { return RunFileDialog(ADialog, true); }
    bool ExecuteColor(TColorDialog& ADialog) override { return RunColorDialog(ADialog); }
    bool ExecuteFont(TFontDialog& ADialog) override { return RunFontDialog(ADialog); }
    bool InputQuery(const WideString& ACaption, const WideString& APrompt, WideString& AValue) override
    {
        return RunInputQuery(ACaption, APrompt, AValue);
    }
};

} // namespace

IDialogService& PlatformDialogService()
{
    static TNativeDialogs dialogs;
    return dialogs;
}
