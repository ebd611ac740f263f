// The libFuzzer entry of the text form reader (scripts/fuzz-forms.sh).
#include "tests/gui/core/fuzz/form_fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    FuzzTextForm(AData, ASize);
    return 0;
}
