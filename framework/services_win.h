// services_win.h - what the Windows menu, clipboard and dialog services
// share: a hidden top-level window of the framework's own.
#pragma once

#include "framework/win.h"

// A hidden top-level window, made on first use on the GUI thread and kept
// for the process. It owns pop-up menus shown while none of the program's
// windows is active (a menu wants a foreground owner) and the clipboard's
// contents (the clipboard wants an owner window to take data).
HWND ServiceWindow();
