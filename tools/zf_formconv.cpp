// zf_formconv - converts a form between its text form and the binary form
// stream the program's resources hold; see form_converter_main.h.

#include "tools/form_converter_main.h"

int main(int argc, char** argv) { return FormConverterMain(argc, argv, nullptr); }
