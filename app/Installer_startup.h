// Installer_startup.h - what the installer program sets up before its
// first object: every class its resources name, and GDI+.
#pragma once

class TClassRegistry;

// The program's own classes: the configuration module and the two windows.
void RegisterInstallerClasses(TClassRegistry& ARegistry);

// The GUI library's start-up with the program's classes (once), then the
// drawing back-end. False when GDI+ could not start.
bool StartInstallerLibraries();

// Starts, on a thread of its own, system work that the first painted page
// waits for but that needs nothing of the program: the display driver's
// start at once, the picture codecs' load once RunInstaller has read the
// forms. The main thread reads the forms and makes the window meanwhile;
// whatever the thread has not done by then the main thread does as it
// always would. It shares no object with the main thread and never holds
// up the process's end.
void StartWarmUp();

// One installation at a time: every copy of the program shares the one work
// folder under the temporary folder and the progress blocks, so a second
// copy would empty the first's work folder and overwrite its progress. The
// first copy owns a named mutex for its whole life (the system lets go of
// it when the process ends, a crash included); false when another copy
// owns it already. Only ownership counts: a refused copy, whose notice may
// stay open for long, holds no claim.
bool ClaimSingleRun();

// The second copy's way out: the configuration module for the run's
// language, the notice that a copy is running already, exit code 3; the
// work folder, the progress blocks and the target are left alone.
int RefuseSecondCopy();

// The entry routine's body after the libraries: the configuration module,
// the wizard, the message box, the message loop. An exception escaping it
// takes the work folder away, is shown, and gives exit code 3.
// AAfterForms, when given, runs once the forms are made, before the message
// loop (a test build fails its start-up there).
int RunInstaller(void (*AAfterForms)() = nullptr);
