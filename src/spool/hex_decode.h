// Hexadecimal command text back to the bytes it stands for.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orva::spool {

// The bytes of hexadecimal text such as get_command writes ("1B 40 0A "):
// each pair of digits is one byte, high nibble first; digits may be upper or
// lower case. Every other character is skipped without breaking a pair, so
// "1 B\n4 0" is 1B 40. A digit left over at the end is dropped. Never fails:
// text without a complete pair gives no bytes.
std::vector<std::uint8_t> DecodeHexText(std::string_view text);

}  // namespace orva::spool
