// dialogs.h - the framework's folder selection: the platform's folder
// browser, behind a hook that tests (and programs driven by tests) replace
// with an answer of their own.
#pragma once

#include "framework/controls.h"
#include "framework/text.h"

#include <cstdint>
#include <functional>

// What the browser offers beyond picking a folder.
enum class TSelectDirExtOpt : std::uint8_t { sdNewFolder = 1, sdShowEdit = 2, sdNewUI = 4 };
using TSelectDirExtOpts = std::uint8_t; // TSelectDirExtOpt values or-ed

// Shows the folder browser with ACaption as its prompt, rooted at ARoot
// ("" for the whole name space), starting at ADirectory. True on OK, with
// ADirectory set to the chosen folder (no trailing delimiter); false on
// Cancel, ADirectory unchanged. AParent owns the dialog (none: the active
// window).
bool SelectDirectory(const WideString& ACaption, const WideString& ARoot, WideString& ADirectory,
                     TSelectDirExtOpts AOptions, TWindowHandle AParent);

using TSelectDirectoryHook = std::function<bool(const WideString& ACaption, const WideString& ARoot,
                                                WideString& ADirectory, TSelectDirExtOpts AOptions)>;
// With a hook set, SelectDirectory asks it instead of showing the browser.
// An empty hook restores the browser.
void SetSelectDirectoryHook(TSelectDirectoryHook AHook);
