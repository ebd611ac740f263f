// The libFuzzer entry of a style sheet's binary stream (scripts/fuzz-forms.sh).
#include "tests/gui/core/fuzz/form_fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    FuzzSheetBinary(AData, ASize);
    return 0;
}
