// win.h - the one header that includes <windows.h>.
//
// Platform .cpp files include our own headers first, then this one. It keeps
// the API's macros from renaming our members and gives the conversions
// between WideString and the API's wchar_t text (both UTF-16 on Windows).
#pragma once

#ifndef _WIN32
#error "win.h is for the Windows build only"
#endif

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef DrawText
#undef GetObject
#undef LoadBitmap
#undef FindResource
#undef UpdateResource
#undef CreateWindow
#undef GetMessage
#undef SendMessage
#undef PostMessage
#undef CopyFile
#undef DeleteFile
#undef MoveFile
#undef GetUserName
#undef GetClassName
#undef LoadString
#undef LoadImage
#undef CreateFont
#undef GetTextMetrics
#undef MessageBox
#undef UpdateResource

#include "framework/text.h"

#include <functional>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

inline const wchar_t* WinStr(const WideString& AText) { return reinterpret_cast<const wchar_t*>(AText.c_str()); }
inline WideString FromWin(const wchar_t* AText) { return AText ? WideString(reinterpret_cast<const char16_t*>(AText)) : WideString(); }
inline WideString FromWin(const wchar_t* AText, size_t ALength) { return WideString(reinterpret_cast<const char16_t*>(AText), ALength); }

// The text of a Windows error code, without the trailing line break.
WideString SysErrorMessage(DWORD ACode);

// CreateWindowExW for the program's own module, or an Exception naming the
// window class and the system's reason when no window is made.
HWND CreateWindowOrRaise(DWORD AExStyle, const wchar_t* AClass, const wchar_t* ACaption, DWORD AStyle, int AX,
    int AY, int AWidth, int AHeight, HWND AParent, void* AParam);

// Translates and dispatches the messages waiting in the thread's queue and
// returns when it is empty, or when the application's bound on one pass
// (TApplication::ProcessMessages) is reached. A WM_QUIT among them is not
// lost: it is posted again for the message loop that owns it.
void ProcessPendingMessages();

// The pass a long step (an installation) runs between its pieces, paced so
// that the screen never holds the step up: it lets messages through only
// once the step has worked kPacedPassIntervalMs since the last pass and
// kPacedWorkPerPass times as long as that pass took (a slow frame, a busy
// machine), so the windows take at most about a tenth of the step's time,
// but never waits longer than kPacedPassMaxGapMs. A call that is not due
// returns false at once; true when a pass ran.
constexpr DWORD kPacedPassIntervalMs = 40;
constexpr DWORD kPacedWorkPerPass = 9;
constexpr DWORD kPacedPassMaxGapMs = 1000;
bool ProcessPendingMessagesPaced();

// Starts a long step's pacing: its first pass comes once the step has
// worked kPacedWorkPerPass times what a whole frame of the program's window
// last cost (FullFrameCostMs), within the bounds above, rather than at its
// first call. The step starts on a page that was just switched, and the
// pass would draw that whole page first thing: a short step would spend as
// long on the screen as on its work. Until that first pass, the user's
// input (a key, a mouse button, a close request) found waiting, looked for
// every 10 ms, lets it in at once.
void BeginPacedWork();

// Runs at the start of every pass of ProcessPendingMessagesPaced, before
// its messages (an empty function for none): a long step's views hand the
// screen what they held back between passes, since nothing is drawn there.
void SetPacedPassPrelude(std::function<void()> APrelude);

// What painting a whole window cost lately, in milliseconds: the latest
// paint of a control window whose update area covered at least a quarter
// of its client area, scaled to the whole client area (0 before any).
double FullFrameCostMs();
// Told by the control windows' procedure of every paint it handled.
void NoteWindowPainted(HWND AWindow, const RECT& AUpdate, double AMilliseconds);

// The window procedure of every window a TWinControl owns, and of window
// classes of its kind registered elsewhere (the scene host's): the creation
// parameter of CreateWindowExW must be the TWinControl. Messages go to the
// control's WndProc once it holds the handle; no exception crosses into the
// system's code.
LRESULT CALLBACK ControlWindowProc(HWND AWnd, UINT AMsg, WPARAM AWParam, LPARAM ALParam);

// The write that every file the program fills goes through: its file
// streams and the items the archive extraction writes. It is the platform's
// WriteFile. Tests put a write in its place that runs out of disk space part
// way, which no disk of a test machine can be made to do on demand; nothing
// else changes it. Archive items are written from the decoder's threads, so
// a replacement must be safe to call from any thread.
using TWriteFileFunction = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
extern TWriteFileFunction WriteFileFunction;

// Gives an open file (opened with DELETE access) the name ANewName, a full
// path on the same volume, replacing a file of that name; the file stays
// open. Renaming through the handle spares Wine the four server round trips
// a rename by path costs (it opens the file again, looks at the target and
// closes both). False, with the system's error, when it could not.
bool RenameOpenFileReplacing(HANDLE AFile, WideStringView ANewName);
