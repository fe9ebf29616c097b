// The characters a code page holds, as the system decodes it: what a printer
// prints from each byte of one of its character tables.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orva::platform {

// The characters of codePage (an ICU converter name: "cp858",
// "windows-936-2000", "iso-8859-7", "gb18030"; on Windows the code page
// number in such a name) beyond ASCII, each with its bytes, in the order of
// the bytes:
// - single-byte: each byte 0x80-0xFF that decodes to exactly one character;
// - doubleByte: each lead 0x81-0xFE and trail 0x40-0xFE (not 0x7F) that
//   decode together as one character, as lead << 8 | trail.
// Never a control character (U+0000-U+001F, U+007F-U+009F), a substitute
// (U+001A, U+FFFD) or a private-use one (U+E000-U+F8FF); a character that
// several byte sequences give comes with the first of them only. Empty for a
// code page the system does not know.
std::vector<std::pair<char32_t, uint16_t>> CodePageCharacters(const std::string& codePage, bool doubleByte);

}  // namespace orva::platform
