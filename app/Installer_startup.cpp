// Installer_startup.cpp - the installer's start-up.

#include "app/Installer_startup.h"

#include "app/Maindbinstall_form.h"
#include "app/Message_form.h"
#include "framework/class_registry.h"
#include "gui/core/zf_ani.h"
#include "gui/gdiplus/zf_canvas_gdip.h"
#include "installer/Myfileop_class.h"

void RegisterInstallerClasses(TClassRegistry& ARegistry)
{
    RegisterFrameworkClasses(ARegistry);
    RegisterZfScene(ARegistry);
    RegisterZfSceneHost(ARegistry);
    RegisterZfAni(ARegistry);
    RegisterZfShapes(ARegistry);
    RegisterZfEffects(ARegistry);
    RegisterZfLayouts(ARegistry);
    RegisterZfControls(ARegistry);
    RegisterGeneralModClass<TGeneralMod>(ARegistry);
    RegisterMainDbInstallForm(ARegistry);
    RegisterMessageForm(ARegistry);
    ARegistry.Freeze();
}

bool StartInstallerLibraries()
{
    static bool registered = false;
    if (!registered) RegisterInstallerClasses(ClassRegistry());
    registered = true;
    return InitializeZfCanvasGdip() == TGdipStartResult::zfGdipStarted;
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
