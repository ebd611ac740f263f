// design_formconv - the form converter with the design-time classes added,
// so that the editors' form texts are checked against the names the
// editors bind.

#include "gui/design/zf_design.h"
#include "tools/form_converter_main.h"

int main(int argc, char** argv) { return FormConverterMain(argc, argv, RegisterZfDesign); }
