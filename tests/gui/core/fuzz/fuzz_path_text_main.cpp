// The libFuzzer entry of the SVG path text reader (scripts/fuzz-forms.sh).
#include "tests/gui/core/fuzz/form_fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    FuzzPathText(AData, ASize);
    return 0;
}
