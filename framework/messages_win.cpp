// messages_win.cpp - the pending-message pump that waiting loops run while
// the program has no message loop of its own turning: the application
// object's ProcessMessages, under the name the installer's steps call.

#include "framework/forms.h"
#include "framework/win.h"

void ProcessPendingMessages() { Application->ProcessMessages(); }
