// DbInstall.cpp - the installer's entry routine.

#include "app/Installer_startup.h"
#include "framework/win.h"
#include "installer/Dodbinstallishthings.h"
#include "installer/Myfileop_class.h"

#ifdef DBINST_START_UP_FAULT
#include "framework/exceptions.h"

// A test build whose start-up fails once the catalogue has filled the work
// folder and the forms are made, as it fails without a display.
static void StartUpFault() { throw Exception(u"A start-up fault of the test build"); }
#else
static constexpr void (*StartUpFault)() = nullptr;
#endif

#ifdef DBINST_INPUT_WITNESS
#include "app/Maindbinstall_form.h"
#endif

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    // A second copy touches nothing of the first's: not even the progress
    // blocks, which the first one's observers read.
#ifdef DBINST_INPUT_WITNESS
    // A test build: the wizard shows what became of the presses.
    TFormMainDbInstall::InputWitness = true;
#endif
    const bool alone = ClaimSingleRun();
    StartWarmUp();
    // The progress blocks exist from the first moment, so an observer that
    // starts with the installer finds them.
    if (alone) CreateProgressBlocks();
    if (!StartInstallerLibraries()) {
        MessageBoxW(nullptr, L"GDI+ could not be started.", L"DbInstall", MB_OK | MB_ICONERROR);
        return kExitFatal;
    }
    // Every way out of the wizard ends the process itself; what comes back
    // here is an exception that escaped start-up.
    EndProcess(alone ? RunInstaller(StartUpFault) : RefuseSecondCopy());
}
