#include "spool/hex_decode.h"

#include <array>

namespace orva::spool {

namespace {

constexpr int kNotADigit = -1;

// Nibble value of every byte, kNotADigit for the bytes that are not
// hexadecimal digits. A table keeps the walk free of locale and of the
// signed-char pitfalls of isxdigit.
constexpr std::array<int, 256> MakeNibbleTable() {
    std::array<int, 256> table{};
    for (int& value : table) value = kNotADigit;
    for (int c = '0'; c <= '9'; ++c) table[c] = c - '0';
    for (int c = 'A'; c <= 'F'; ++c) table[c] = c - 'A' + 10;
    for (int c = 'a'; c <= 'f'; ++c) table[c] = c - 'a' + 10;
    return table;
}

constexpr std::array<int, 256> kNibble = MakeNibbleTable();

}  // namespace

std::vector<std::uint8_t> DecodeHexText(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2 + 1);
    int high = kNotADigit;
    for (char c : text) {
        int nibble = kNibble[static_cast<unsigned char>(c)];
        if (nibble == kNotADigit) continue;
        if (high == kNotADigit) {
            high = nibble;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | nibble));
            high = kNotADigit;
        }
    }
    return bytes;
}

}  // namespace orva::spool
