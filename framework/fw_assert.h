// fw_assert.h - the framework's check for broken invariants of our own code.
//
// FW_ASSERT is for programmer mistakes only (an index out of range, a call
// out of order), never for bad input, which is checked and reported. It is
// active in every build of this project: a broken invariant stops the program
// with the place it broke rather than corrupting data.
#pragma once

[[noreturn]] void FwAssertFailed(const char* AExpression, const char* AFile, int ALine);

#define FW_ASSERT(expr) ((expr) ? static_cast<void>(0) : FwAssertFailed(#expr, __FILE__, __LINE__))
