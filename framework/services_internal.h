// services_internal.h - the platform's own menu, clipboard and dialog
// services, which the switches in menus.cpp, clipboard.cpp and dialogs.cpp
// fall back to when no other service is installed.
#pragma once

class IMenuService;
class IClipboard;
class IDialogService;

IMenuService& PlatformMenuService();
IClipboard& PlatformClipboard();
IDialogService& PlatformDialogService();
