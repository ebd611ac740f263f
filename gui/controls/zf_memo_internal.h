// zf_memo_internal.h - what the memo's sources and tests share: the counts
// of the work its edits and paints cost.
#pragma once

#include <cstdint>

// Test seams, counted over every memo of the process since it started: how
// many texts the memos laid out on their canvas to measure them and how
// many characters those held, how many times a memo built its whole row
// table, and how many rows the memos drew.
std::uint64_t zfMemoMeasures();
std::uint64_t zfMemoMeasuredChars();
std::uint64_t zfMemoRebuilds();
std::uint64_t zfMemoRowsPainted();
