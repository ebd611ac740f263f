// installer_formconv - the form converter with the installer's window and
// module classes added (their published faces), so that the installer's
// form texts are checked against the names the program binds.

#include "app/Forms_published.h"
#include "tools/form_converter_main.h"

int main(int argc, char** argv) { return FormConverterMain(argc, argv, RegisterPublishedForms); }
