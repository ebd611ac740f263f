// form_fuzz_targets.h - what the fuzzers and the corpus replay feed with
// arbitrary bytes: the binary form reader and the text form reader, through
// every entry point that takes a stream from outside, the SVG path text
// reader of path data, and the style sheet's readers, alone and nested in a
// form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The classes the targets read: the tests' own and the whole library's
// (shapes, effects, layouts and controls, of which style sheets are made).
void EnsureFuzzClasses();

void FuzzBinaryForm(const std::uint8_t* AData, std::size_t ASize);
void FuzzTextForm(const std::uint8_t* AData, std::size_t ASize);
// Throws std::logic_error when the path read is not what the writer and
// the reader promise each other.
void FuzzPathText(const std::uint8_t* AData, std::size_t ASize);
// A style sheet's "ResourcesBin": read, then written back in both forms.
// Throws std::logic_error when a sheet read cannot be written again.
void FuzzSheetBinary(const std::uint8_t* AData, std::size_t ASize);
// A style sheet's lines (the text of its file).
void FuzzSheetText(const std::uint8_t* AData, std::size_t ASize);
// The bytes as the "ResourcesBin" of a sheet inside a form, and their lines
// as the sheet's lines, read through every reader of forms: so each sheet
// the bytes hold in turn starts a reader inside a reader.
void FuzzNestedResources(const std::uint8_t* AData, std::size_t ASize);

// A binary form whose root (a TzfBackground) holds a style sheet whose
// "ResourcesBin" is ASheet.
std::vector<std::uint8_t> FormWithSheet(const std::vector<std::uint8_t>& ASheet);
