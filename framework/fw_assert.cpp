/*
 * Reports a broken invariant with its expression and place on stderr, then aborts the program.
 */
#include "framework/fw_assert.h"

#include <cstdio>
#include <cstdlib>

void FwAssertFailed(const char* AExpression, const char* AFile, int ALine)
{
    std::fprintf(stderr, "Assertion failed: %s (%s:%d)\n", AExpression, AFile, ALine);
    std::fflush(stderr);
    std::abort();
}
