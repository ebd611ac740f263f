// DbInstall.cpp - the installer's entry routine.

#include "app/Installer_startup.h"
#include "framework/win.h"
#include "installer/Dodbinstallishthings.h"
#include "installer/Myfileop_class.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    // A second copy touches nothing of the first's: not even the progress
    // blocks, which the first one's observers read.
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
    EndProcess(alone ? RunInstaller() : RefuseSecondCopy());
}
