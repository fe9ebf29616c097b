// The library's hexadecimal command text and the bytes it stands for.
#pragma once

#include <string>
#include <string_view>

namespace orva::cli {

// The bytes of hexadecimal text ("1B 40 0A "): each pair of digits is one
// byte; every other character is skipped, a digit left over at the end is dropped.
std::string HexToBytes(std::string_view text);

// The text get_command would give for these bytes: "%02X " per byte.
std::string BytesToHex(std::string_view bytes);

// True when the bytes read as hexadecimal text: hexadecimal digits and white
// space only, with at least one and an even number of digits. Raw printer
// commands never do: ESC/POS starts with the byte 1B, TSPL with "SIZE".
bool IsHexText(std::string_view bytes);

}  // namespace orva::cli
