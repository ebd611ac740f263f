// The libFuzzer entry of style sheets nested in forms (scripts/fuzz-forms.sh).
#include "tests/gui/core/fuzz/form_fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    FuzzNestedResources(AData, ASize);
    return 0;
}
