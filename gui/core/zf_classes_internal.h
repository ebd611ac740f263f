// zf_classes_internal.h - the platform's side of the timer service and a
// form-stream helper, for the sources of zf_classes only.
#pragma once

#include "gui/core/zf_classes.h"

#include <cstdint>

class TWriter;

// Starts a system timer that calls ATimer->Timer() every AInterval ms on
// the GUI thread; its handle, 0 when none could be made.
std::uintptr_t zfStartSystemTimer(TzfTimer* ATimer, std::uint32_t AInterval);
void zfStopSystemTimer(std::uintptr_t AHandle);
// The platform's own tick count in milliseconds.
std::uint32_t zfSystemTickCount();
// The platform's pending-message pump.
void zfSystemProcessMessages();

// Writes AText as a wide string (tag WString) whatever it holds, where the
// writer's WriteString would pick the tag by the text's characters.
void zfWriteWideString(TWriter& AWriter, WideStringView AText);
