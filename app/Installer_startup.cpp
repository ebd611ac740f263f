// Installer_startup.cpp - the installer's start-up.

#include "app/Installer_startup.h"

#include "app/Maindbinstall_form.h"
#include "app/Message_form.h"
#include "framework/class_registry.h"
#include "gui/controls/zf_library.h"
#include "framework/win.h"
#include "gui/gdiplus/zf_canvas_gdip.h"

void RegisterInstallerClasses(TClassRegistry& ARegistry)
{
    RegisterGeneralModClass<TGeneralMod>(ARegistry);
    RegisterMainDbInstallForm(ARegistry);
    RegisterMessageForm(ARegistry);
}

bool StartInstallerLibraries()
{
    // Tests start the libraries once per process; the program once anyway.
    static bool started = false;
    if (!started) InitializeZfLibrary(RegisterInstallerClasses);
    started = true;
    return InitializeZfCanvasGdip() == TGdipStartResult::zfGdipStarted;
}

// Not the progress blocks' names: one name space holds mutexes and file
// mappings alike.
static const wchar_t kSingleRunMutex[] = L"CAD_DbInstall_OneCopyAtATime";

bool ClaimSingleRun()
{
    // Deliberately never closed: the handle keeps the claim until the
    // process ends.
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, kSingleRunMutex);
    return mutex && GetLastError() != ERROR_ALREADY_EXISTS;
}

int RefuseSecondCopy()
{
    try {
        Application->Initialize();
        Application->CreateForm(GeneralMod);
        ShowNotice(TextById(GeneralMod, 274));
    } catch (...) {
        Application->HandleException(nullptr);
    }
    return kExitFatal;
}

int RunInstaller()
{
    try {
        Application->Initialize();
        Application->SetMainFormOnTaskBar(true);
        Application->CreateForm(GeneralMod);
        TFormMainDbInstall* wizard = nullptr;
        Application->CreateForm(wizard);
        TFormMessage* message = nullptr;
        Application->CreateForm(message);
        FormMessage = message;
        Application->Run();
    } catch (...) {
        // Shown as the framework shows any exception; then the process ends
        // with the fatal-error code, never as a good run.
        Application->HandleException(nullptr);
        return kExitFatal;
    }
    return kExitFinished;
}
