// forms_posix.cpp - forms and the application object without a window
// system: forms keep their state but never show, the loops have no
// messages, the exception display writes to the error output, and there
// are no program resources to read forms from.

#include "framework/forms.h"

#include "framework/timer.h"

#include <cstdio>

WideString ModuleTitle() { return u""; }

void ShowExceptionBox(const WideString& ATitle, const WideString& AMessage)
{
    std::fprintf(stderr, "%s: %s\n", WideToUtf8(ATitle).c_str(), WideToUtf8(AMessage).c_str());
}

void WriteDebugText(const WideString& AText) { std::fprintf(stderr, "%s\n", WideToUtf8(AText).c_str()); }

void TCustomForm::CreateParams(TCreateParams& AParams) { TWinControl::CreateParams(AParams); }

void TCustomForm::CreateWnd() {}

void TCustomForm::SetBorderStyle(TFormBorderStyle AValue) { FBorderStyle = AValue; }

void TCustomForm::SetFormStyle(TFormStyle AValue) { FFormStyle = AValue; }

void TCustomForm::SetLayered(bool AValue) { FLayered = AValue; }

TRect TCustomForm::ClientRect() const
{
    return Rect(0, 0, FClientWidth >= 0 ? FClientWidth : FWidth, FClientHeight >= 0 ? FClientHeight : FHeight);
}

void TCustomForm::PlaceOnFirstShow() { FPlaced = true; }

void TCustomForm::SetVisible(bool AValue)
{
    if (AValue == FVisible) return;
    FVisible = AValue;
    if (Loading()) return;
    if (AValue) OnShow(this);
    else OnHide(this);
}

void TCustomForm::Show() { SetVisible(true); }

void TCustomForm::Minimize() {}

void TCustomForm::Release() { delete this; }

void TCustomForm::WindowActivated(bool AActive) { FActive = AActive; }

std::intptr_t TCustomForm::WndProc(std::uint32_t AMsg, std::uintptr_t AWParam, std::intptr_t ALParam)
{
    return TWinControl::WndProc(AMsg, AWParam, ALParam);
}

TModalResult TCustomForm::ShowModal() { throw EInvalidOperation(u"No window system to show a modal form on"); }

bool TApplication::ProcessMessage() { return false; }

void TApplication::ProcessMessages() {}

void TApplication::HandleMessage() {}

// No messages: the loop shows what waited for it and ends at once.
void TApplication::Run()
{
    if (FTerminated) return;
    FTerminated = true;
    RunLoop();
}

void TApplication::Terminate() { FTerminated = true; }

int TApplication::MessageBox(const WideString& AText, const WideString& ACaption, std::uint32_t)
{
    ShowExceptionBox(ACaption, AText);
    return 1;
}

TWindowHandle TApplication::FormOwnerWindow() { return nullptr; }

// Without a window system no window is active: a question is asked from
// none and owned by none.
TWindowHandle DialogOwnerWindow() { return nullptr; }

TModalQuestion::TModalQuestion() : FAskedFrom(nullptr) {}

TModalQuestion::~TModalQuestion() = default;

bool TModalQuestion::AskedFrom(TWindowHandle) { return false; }

namespace {
WideString& FormResourceFolder()
{
    static WideString folder;
    return folder;
}
} // namespace

void SetFormResourceFolder(const WideString& AFolder) { FormResourceFolder() = AFolder; }

void InitInheritedComponent(TComponent& AInstance)
{
    if (TBareForms::Active()) return;
    const WideString& folder = FormResourceFolder();
    if (folder.empty())
        throw EFormError(u"Error reading " + AInstance.ClassName() + u": there are no program resources here");
    TMemoryStream stream;
    try {
        stream.LoadFromFile(folder + u"/" + AInstance.ClassName() + u".bin");
    } catch (const Exception& e) {
        throw EFormError(u"Error reading " + AInstance.ClassName() + u": " + Utf8ToWide(e.what()));
    }
    ReadFormStream(AInstance, stream);
}

bool StartSystemTimer(TWindowHandle&, std::uint32_t, const TWindowMessageHandler&) { return false; }

void StopSystemTimer(TWindowHandle) {}

std::intptr_t TTimer::WndProc(std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }
