// form_fuzz_targets.h - what the fuzzers and the corpus replay feed with
// arbitrary bytes: the binary form reader and the text form reader, through
// every entry point that takes a stream from outside, and the SVG path text
// reader of path data.
#pragma once

#include <cstddef>
#include <cstdint>

void FuzzBinaryForm(const std::uint8_t* AData, std::size_t ASize);
void FuzzTextForm(const std::uint8_t* AData, std::size_t ASize);
// Throws std::logic_error when the path read is not what the writer and
// the reader promise each other.
void FuzzPathText(const std::uint8_t* AData, std::size_t ASize);
