// form_converter_main.h - the form converter's command line, shared by the
// program's converter and converters that know further classes (the forms
// of tests):
//
//     zf_formconv text2bin form.txt form.bin
//     zf_formconv bin2text form.bin form.txt
//
// Exit code 0 when converted, 1 when the form is malformed or names a class
// or property the registry does not hold (nothing is written then), 2 for a
// wrong command line or a file that cannot be read or written.
#pragma once

#include <functional>

class TClassRegistry;

// Registers the program's classes in their start-up order, then AAddMore's
// (may be empty), and converts as the command line says.
int FormConverterMain(int argc, char** argv, const std::function<void(TClassRegistry&)>& AAddMore);
