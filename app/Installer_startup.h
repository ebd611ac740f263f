// Installer_startup.h - what the installer program sets up before its
// first object: every class its resources name, and GDI+.
#pragma once

class TClassRegistry;

// The program's own classes: the configuration module and the two windows.
void RegisterInstallerClasses(TClassRegistry& ARegistry);

// The GUI library's start-up with the program's classes (once), then the
// drawing back-end. False when GDI+ could not start.
bool StartInstallerLibraries();

// The entry routine's body after the libraries: the configuration module,
// the wizard, the message box, the message loop. An exception escaping it
// is shown and gives exit code 3.
int RunInstaller();
