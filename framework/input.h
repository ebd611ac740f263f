// input.h - the framework's types of mouse and keyboard input: which mouse
// button, and the shift state that travels with every mouse and key event.
#pragma once

#include "framework/class_registry.h"

#include <cstdint>

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// ssDouble marks the second press of a double click; ssRepeat a key-down
// the keyboard's auto-repeat sent while the key is held.
enum class TShiftStateFlag : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble, ssRepeat };
using TShiftState = TSet<TShiftStateFlag>;

// A virtual-key code, as the platform numbers its keys.
using TKeyCode = std::uint16_t;
