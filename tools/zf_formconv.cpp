// zf_formconv - converts a form between its text form and the binary form
// stream the program's resources hold.
//
//     zf_formconv text2bin form.txt form.bin
//     zf_formconv bin2text form.bin form.txt
//
// Exit code 0 when converted, 1 when the form is malformed or names a class
// or property the GUI library does not register (nothing is written then),
// 2 for a wrong command line or a file that cannot be read or written.

#include "framework/class_registry.h"
#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene.h"
#include "gui/controls/zf_objects.h"
#include "tools/form_convert.h"

#include <cstdio>
#include <cstring>

// The same start-up registrations as the program's, in the same order.
static void RegisterClasses(TClassRegistry& ARegistry)
{
    RegisterFrameworkClasses(ARegistry);
    RegisterZfScene(ARegistry);
    RegisterZfAni(ARegistry);
    RegisterZfShapes(ARegistry);
    ARegistry.Freeze();
}

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "text2bin") != 0 && std::strcmp(argv[1], "bin2text") != 0)) {
        std::fprintf(stderr, "usage: zf_formconv text2bin|bin2text INPUT OUTPUT\n");
        return 2;
    }
    RegisterClasses(ClassRegistry());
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
