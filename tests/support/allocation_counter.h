// allocation_counter.h - heap allocations counted by the global operator
// new that allocation_counter.cpp puts in place. Only a program that lists
// that file among its sources counts; it must be the program's one
// replacement of operator new.
#pragma once

#include <cstdint>

// Allocations made while counting was on.
extern std::uint64_t gAllocations;
// Off by default: a test turns it on around what it measures.
extern bool gCountAllocations;
