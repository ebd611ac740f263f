// dialogs.cpp - the common dialogs ask the dialog service; the switch and
// the recording stand-in.
//
// [SECTION] The stand-in

#include "framework/dialogs.h"

#include "framework/services_internal.h"

// Routes the common dialogs and the input query to the installed dialog service, or to the
// platform's when the shared pointer is null. A dialog's Execute goes through Run, which fires
// OnShow and OnClose around the service call and hands back its answer; InputQuery goes straight
// to the service, with no events. The recording service puts itself in that pointer when
// constructed and restores the earlier one when destroyed.
static IDialogService*& InstalledDialogService()
{
    static IDialogService* service = nullptr;
    return service;
}

IDialogService& DialogService()
{
    IDialogService* s = InstalledDialogService();
    return s ? *s : PlatformDialogService();
}

IDialogService* SetDialogService(IDialogService* AService)
{
    IDialogService* previous = InstalledDialogService();
    InstalledDialogService() = AService;
    return previous;
}

// OnShow before the dialog is up, OnClose after it has gone, whatever the
// answer; the dialog may be freed by neither (it is the caller's).
template <class D, class F>
static bool Run(D& ADialog, F AShow)
{
    ADialog.OnShow(&ADialog);
    const bool confirmed = AShow(ADialog);
    ADialog.OnClose(&ADialog);
    return confirmed;
}

bool TOpenDialog::Execute()
{
    return Run(*this, [](TOpenDialog& D) { return DialogService().ExecuteOpen(D); });
}

bool TSaveDialog::Execute()
{
    return Run(*this, [](TSaveDialog& D) { return DialogService().ExecuteSave(D); });
}

bool TColorDialog::Execute()
{
    return Run(*this, [](TColorDialog& D) { return DialogService().ExecuteColor(D); });
}

bool TFontDialog::Execute()
{
    return Run(*this, [](TFontDialog& D) { return DialogService().ExecuteFont(D); });
}

bool InputQuery(const WideString& ACaption, const WideString& APrompt, WideString& AValue)
{
    return DialogService().InputQuery(ACaption, APrompt, AValue);
}

// ---------------------------------------------------------------- [SECTION] The stand-in

TRecordingDialogService::TRecordingDialogService() : FPrevious(SetDialogService(this)) {}

// Recorders must end in reverse order of creation: with A then B, B's end brings back A, and A's
// end the service before it.
TRecordingDialogService::~TRecordingDialogService() { SetDialogService(FPrevious); }

bool TRecordingDialogService::ExecuteOpen(TOpenDialog& ADialog)
{
    // Noted before the answer runs, so Caption keeps the proposed title even if AnswerOpen changes
    // it.
    Requests.push_back({TKind::Open, &ADialog, ADialog.Title, {}, {}});
    return AnswerOpen && AnswerOpen(ADialog);
}

bool TRecordingDialogService::ExecuteSave(TSaveDialog& ADialog)
{
    Requests.push_back({TKind::Save, &ADialog, ADialog.Title, {}, {}});
    // AnswerOpen sees a save as a TOpenDialog; the Kind of the last request tells the two apart.
    return AnswerOpen && AnswerOpen(ADialog);
}

bool TRecordingDialogService::ExecuteColor(TColorDialog& ADialog)
{
    Requests.push_back({TKind::Color, &ADialog, {}, {}, {}});
    return AnswerColor && AnswerColor(ADialog);
}

bool TRecordingDialogService::ExecuteFont(TFontDialog& ADialog)
{
    Requests.push_back({TKind::Font, &ADialog, {}, {}, {}});
    return AnswerFont && AnswerFont(ADialog);
}

bool TRecordingDialogService::InputQuery(const WideString& ACaption, const WideString& APrompt, WideString& AValue)
{
    Requests.push_back({TKind::Query, nullptr, ACaption, APrompt, AValue});
    if (!AnswerQuery) return false;
    // The answer edits a copy, so a cancel leaves AValue alone: "a" changed to "b" and then
    // refused stays "a".
    WideString text = AValue;
    if (!AnswerQuery(text)) return false;
    AValue = text;
    return true;
}
