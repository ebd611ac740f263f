// dialogs.h - the framework's dialogs: the folder selection (the
// platform's folder browser, behind a hook that tests, and programs driven
// by tests, replace with an answer of their own), and the open, save,
// colour and font dialogs and the input query behind a dialog service.
//
// [SECTION] Common dialogs
#pragma once

#include "framework/class_registry.h"
#include "framework/components.h"
#include "framework/controls.h"
#include "framework/graphics.h"
#include "framework/text.h"

#include <cstdint>
#include <functional>
#include <vector>

// What the browser offers beyond picking a folder.
enum class TSelectDirExtOpt : std::uint8_t { sdNewFolder = 1, sdShowEdit = 2, sdNewUI = 4 };
using TSelectDirExtOpts = std::uint8_t; // TSelectDirExtOpt values or-ed

// Shows the folder browser with ACaption as its prompt, rooted at ARoot
// ("" for the whole name space), starting at ADirectory. True on OK, with
// ADirectory set to the chosen folder (no trailing delimiter); false on
// Cancel, ADirectory unchanged. AParent owns the dialog (none: the active
// window).
bool SelectDirectory(const WideString& ACaption, const WideString& ARoot, WideString& ADirectory,
                     TSelectDirExtOpts AOptions, TWindowHandle AParent);

using TSelectDirectoryHook = std::function<bool(const WideString& ACaption, const WideString& ARoot,
                                                WideString& ADirectory, TSelectDirExtOpts AOptions)>;
// With a hook set, SelectDirectory asks it instead of showing the browser.
// An empty hook restores the browser.
void SetSelectDirectoryHook(TSelectDirectoryHook AHook);

// ---------------------------------------------------------------- [SECTION] Common dialogs
//
// The open, save, colour and font dialogs and the input query. Each asks
// the dialog service, which is the platform's unless one was set: tests
// install a recording service that notes each request and answers it.

enum class TOpenOption : std::uint8_t {
    ofOverwritePrompt, // save: ask before replacing an existing file
    ofHideReadOnly,
    ofAllowMultiSelect,
    ofPathMustExist,
    ofFileMustExist,
    ofNoChangeDir, // the current folder is the same after the dialog
};
using TOpenOptions = TSet<TOpenOption>;

class TCommonDialog : public TComponent {
public:
    explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
    // Shows the dialog and waits; true when the user confirmed it, with
    // the dialog's fields holding the answer; false (fields unchanged) on
    // cancel.
    virtual bool Execute() = 0;

    TNotifyEvent OnShow;
    TNotifyEvent OnClose;
};

class TOpenDialog : public TCommonDialog {
public:
    explicit TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
    bool Execute() override;

    // Pairs of description and pattern separated by '|': "Pictures
    // (*.png)|*.png|All files (*.*)|*.*".
    WideString Filter;
    int FilterIndex = 1; // counted from 1, as the platform counts
    WideString FileName; // in: proposed; out: the chosen file with its folder
    std::vector<WideString> Files; // out: every chosen file (multi-select)
    WideString InitialDir;
    WideString DefaultExt; // without the dot
    WideString Title;      // "" for the platform's own
    TOpenOptions Options;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
    bool Execute() override;
};

class TColorDialog : public TCommonDialog {
public:
    explicit TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
    bool Execute() override;

    // The system's colour order: 0x00BBGGRR.
    TColor Color = clBlack;
};

class TFontDialog : public TCommonDialog {
public:
    explicit TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
    bool Execute() override;

    // In: the font proposed; out: the chosen one.
    TFont& Font() { return FFont; }
    void SetFont(TFont& AValue) { FFont.Assign(&AValue); }

private:
    TFont FFont;
};

// Asks for one line of text: a dialog titled ACaption showing APrompt and
// an edit field holding AValue. True on OK with AValue set to the text;
// false on Cancel, AValue unchanged.
bool InputQuery(const WideString& ACaption, const WideString& APrompt, WideString& AValue);

class IDialogService {
public:
    virtual ~IDialogService() = default;
    virtual bool ExecuteOpen(TOpenDialog& ADialog) = 0;
    virtual bool ExecuteSave(TSaveDialog& ADialog) = 0;
    virtual bool ExecuteColor(TColorDialog& ADialog) = 0;
    virtual bool ExecuteFont(TFontDialog& ADialog) = 0;
    virtual bool InputQuery(const WideString& ACaption, const WideString& APrompt, WideString& AValue) = 0;
};

// The service dialogs are shown through; the platform's unless one was set.
IDialogService& DialogService();
// Installs AService (not owned; nullptr restores the platform's) and
// returns the one it replaces (nullptr for the platform's).
IDialogService* SetDialogService(IDialogService* AService);

// A stand-in for tests; installs itself for its lifetime. Notes each
// request (its kind and the dialog, or the query's texts) and answers
// through the matching function; a missing function cancels.
class TRecordingDialogService : public IDialogService {
public:
    enum class TKind : std::uint8_t { Open, Save, Color, Font, Query };
    struct TRequest {
        TKind Kind;
        TCommonDialog* Dialog; // nullptr for the query
        WideString Caption;    // the query's, or the dialog's Title
        WideString Prompt;     // the query's
        WideString Value;      // the query's text as proposed
    };

    TRecordingDialogService();
    ~TRecordingDialogService() override;

    bool ExecuteOpen(TOpenDialog& ADialog) override;
    bool ExecuteSave(TSaveDialog& ADialog) override;
    bool ExecuteColor(TColorDialog& ADialog) override;
    bool ExecuteFont(TFontDialog& ADialog) override;
    bool InputQuery(const WideString& ACaption, const WideString& APrompt, WideString& AValue) override;

    std::vector<TRequest> Requests;
    // Each may change the dialog (or the text) and returns the answer.
    std::function<bool(TOpenDialog&)> AnswerOpen; // also answers Save
    std::function<bool(TColorDialog&)> AnswerColor;
    std::function<bool(TFontDialog&)> AnswerFont;
    std::function<bool(WideString&)> AnswerQuery;

private:
    IDialogService* FPrevious;
};
