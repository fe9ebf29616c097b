// The half of CodePageCharacters (code_page_table.h) that each system does
// its own way: decoding one byte sequence of a code page.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace orva::platform {

// Decodes bytes (length 1 or 2) of one code page as a whole: true with the
// character when they are exactly one character (a byte the code page does
// not map, a lead byte alone, or two characters give false).
using SequenceDecoder = std::function<bool(const char* bytes, size_t length, char32_t& character)>;

// The system's decoder of codePage (a converter name as CodePageCharacters
// takes it); empty when the system does not know the code page.
SequenceDecoder OpenSequenceDecoder(const std::string& codePage);

}  // namespace orva::platform
