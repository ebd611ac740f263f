// allocation_counter.cpp - the replaced global operator new and delete
// that count heap allocations (see allocation_counter.h).

#include "tests/support/allocation_counter.h"

#include <cstdlib>
#include <new>

std::uint64_t gAllocations = 0;
bool gCountAllocations = false;

void* operator new(std::size_t ASize)
{
    if (gCountAllocations) ++gAllocations;
    if (void* p = std::malloc(ASize ? ASize : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t ASize) { return operator new(ASize); }
// The library's temporary buffers ask with nothrow and give back with the
// plain delete: both forms must come from the same allocator.
void* operator new(std::size_t ASize, const std::nothrow_t&) noexcept
{
    if (gCountAllocations) ++gAllocations;
    return std::malloc(ASize ? ASize : 1);
}
void* operator new[](std::size_t ASize, const std::nothrow_t& ATag) noexcept { return operator new(ASize, ATag); }
void operator delete(void* P, const std::nothrow_t&) noexcept { std::free(P); }
void operator delete[](void* P, const std::nothrow_t&) noexcept { std::free(P); }
void operator delete(void* P) noexcept { std::free(P); }
void operator delete[](void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t) noexcept { std::free(P); }
