// form_convert.h - the form converter: text form to binary form stream and
// back, checked against the class registry so that a form naming an unknown
// class or property fails instead of silently losing it.
#pragma once

#include "framework/class_registry.h"
#include "framework/streams.h"

enum class TFormDirection : std::uint8_t { fdTextToBinary, fdBinaryToText };

// Converts AInput (from its position) into AOutput and reads the result
// into objects created from ARegistry, with every error fatal. False with
// AError set when the input is malformed or names a class or property the
// registry lacks; AOutput is then left untouched.
[[nodiscard]] bool ConvertForm(TFormDirection ADirection, TStream& AInput, TStream& AOutput, WideString& AError,
                               const TClassRegistry& ARegistry = ClassRegistry());
