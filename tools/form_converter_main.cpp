// form_converter_main.cpp - the command line of the form converter; see
// form_converter_main.h.

#include "tools/form_converter_main.h"

#include "framework/class_registry.h"
#include "gui/controls/zf_library.h"
#include "tools/form_convert.h"

#include <cstdio>
#include <cstring>

// Works in steps that each have their own way out: the arguments are checked before any class is
// registered, the input is read whole into memory, converted there, and saved last. The output
// file is touched only by that last step, so a form that fails leaves an earlier output as it was.
int FormConverterMain(int argc, char** argv, const std::function<void(TClassRegistry&)>& AAddMore)
{
    if (argc != 4 || (std::strcmp(argv[1], "text2bin") != 0 && std::strcmp(argv[1], "bin2text") != 0)) {
        std::fprintf(stderr, "usage: zf_formconv text2bin|bin2text INPUT OUTPUT\n");
        return 2;
    }
    // The same start-up as the program's.
    InitializeZfLibrary(AAddMore);
    // The first check let only two words through, so whatever is not text2bin is bin2text here.
    const TFormDirection direction =
        std::strcmp(argv[1], "text2bin") == 0 ? TFormDirection::fdTextToBinary : TFormDirection::fdBinaryToText;
    TMemoryStream input, output;
    try {
        input.LoadFromFile(Utf8ToWide(argv[2]));
    } catch (const Exception& e) {
        std::fprintf(stderr, "zf_formconv: %s\n", e.what());
        return 2;
    }
    WideString error;
    if (!ConvertForm(direction, input, output, error)) {
        std::fprintf(stderr, "zf_formconv: %s: %s\n", argv[2], WideToUtf8(error).c_str());
        return 1;
    }
    try {
        output.SaveToFile(Utf8ToWide(argv[3]));
    } catch (const Exception& e) {
        std::fprintf(stderr, "zf_formconv: %s\n", e.what());
        return 2;
    }
    return 0;
}
