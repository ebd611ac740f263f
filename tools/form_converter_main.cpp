// form_converter_main.cpp - the command line of the form converter; see
// form_converter_main.h.

#include "tools/form_converter_main.h"

#include "framework/class_registry.h"
#include "gui/core/zf_ani.h"
#include "gui/core/zf_scene.h"
#include "gui/controls/zf_controls.h"
#include "gui/controls/zf_effects.h"
#include "gui/controls/zf_layouts.h"
#include "gui/controls/zf_objects.h"
#include "tools/form_convert.h"

#include <cstdio>
#include <cstring>

// The same start-up registrations as the program's, in the same order.
static void RegisterClasses(TClassRegistry& ARegistry, const std::function<void(TClassRegistry&)>& AAddMore)
{
    RegisterFrameworkClasses(ARegistry);
    RegisterZfScene(ARegistry);
    RegisterZfAni(ARegistry);
    RegisterZfShapes(ARegistry);
    RegisterZfEffects(ARegistry);
    RegisterZfLayouts(ARegistry);
    RegisterZfControls(ARegistry);
    if (AAddMore) AAddMore(ARegistry);
    ARegistry.Freeze();
}

int FormConverterMain(int argc, char** argv, const std::function<void(TClassRegistry&)>& AAddMore)
{
    if (argc != 4 || (std::strcmp(argv[1], "text2bin") != 0 && std::strcmp(argv[1], "bin2text") != 0)) {
        std::fprintf(stderr, "usage: zf_formconv text2bin|bin2text INPUT OUTPUT\n");
        return 2;
    }
    RegisterClasses(ClassRegistry(), AAddMore);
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
