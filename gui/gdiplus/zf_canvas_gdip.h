// zf_canvas_gdip.h - the GDI+ drawing back-end: loading and starting GDI+.
//
// GDI+ is not linked at build time. InitGDIP loads "gdiplus.dll" by its full
// path from the system folder (never from the program's folder, since the
// installer runs with administrator rights), resolves the flat functions the
// back-end calls and starts GDI+ without its background thread. Everything
// that draws or codes images goes through the wrapper classes of
// zf_canvas_gdip_internal.h, which keep GDI+'s statuses instead of raising.
//
// FIXME: the canvas and image filter classes do not exist yet, so the unit's
// start does not set DefaultCanvasClass, DefaultPrinterCanvasClass or
// DefaultFilterClass; they stay empty and the core's requests on them fail.
#pragma once

#include <cstdint>

enum class TGdipStartResult : std::uint8_t {
    zfGdipStarted,          // loaded and started by this call
    zfGdipAlreadyStarted,   // a second call: nothing happened
    zfGdipLibraryMissing,   // "gdiplus.dll" could not be loaded
    zfGdipEntryMissing,     // the library lacks a function start-up needs
    zfGdipStartupFailed,    // GDI+ refused to start
};

// Loads "gdiplus.dll" from the system folder and resolves the entry points.
// False when it cannot be loaded: every entry point then stays none. A
// library already loaded is kept.
bool LoadGDIPLibrary();
// Unloads the library and clears every entry point; nothing when not loaded.
void FreeGDIPLibrary();

// Loads and starts GDI+ once. On any failure the library is unloaded again,
// so the back-end is either fully running or not at all; wrappers made while
// it is not running hold no GDI+ object and record GdiplusNotInitialized.
TGdipStartResult InitGDIP();
// Frees the shared sans-serif family, removes the notification hook, shuts
// GDI+ down and unloads it. Nothing when GDI+ is not loaded. Wrappers still
// alive afterwards forget their GDI+ objects instead of freeing them.
void FreeGDIP();

bool GDIPLoaded();
bool GDIPStarted();
