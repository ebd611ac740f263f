// Installer_startup.h - what the installer program sets up before its
// first object: every class its resources name, and GDI+.
#pragma once

class TClassRegistry;

// The library's units and the program's own classes, in start-up order;
// the registry is frozen afterwards.
void RegisterInstallerClasses(TClassRegistry& ARegistry);

// Registers the classes (once) and starts the drawing back-end. False when
// GDI+ could not start.
bool StartInstallerLibraries();

// The entry routine's body after the libraries: the configuration module,
// the wizard, the message box, the message loop. An exception escaping it
// is shown and gives exit code 3.
int RunInstaller();
