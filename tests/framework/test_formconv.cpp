// test_formconv - the form converter with the tests' form classes added, so
// the tests' forms are converted at build time as the program's are.

#include "tests/framework/test_forms.h"
#include "tools/form_converter_main.h"

int main(int argc, char** argv) { return FormConverterMain(argc, argv, RegisterTestForms); }
