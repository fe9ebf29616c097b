/*
 * Converts between printer bytes and spaced hexadecimal text, and tells which of the two a given
 * input is. HexToBytes skips what is not a digit, so call IsHexText first when the input may be
 * raw bytes.
 */
#include "hex.h"

namespace orva::cli {

namespace {

constexpr int kNotADigit = -1;

int Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return kNotADigit;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string HexToBytes(std::string_view text) {
    std::string bytes;
    // A guess for spaced text: the 9 characters of "1B 40 0A " reserve 4 bytes. Unspaced text just
    // grows the string.
    bytes.reserve(text.size() / 3 + 1);
    int high = kNotADigit;
    for (char c : text) {
        const int nibble = Nibble(c);
        // A pending high digit survives skipped characters, so "1 B" still gives the byte 1B.
        if (nibble == kNotADigit) continue;
        if (high == kNotADigit) {
            high = nibble;
        } else {
            bytes.push_back(char(high << 4 | nibble));
            high = kNotADigit;
        }
    }
    return bytes;
}

std::string BytesToHex(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (char c : bytes) {
        // Where char is signed, a byte such as 9B would be negative and index before the table.
        const auto byte = static_cast<unsigned char>(c);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
        text += ' ';
    }
    return text;
}

bool IsHexText(std::string_view bytes) {
    size_t digits = 0;
    for (char c : bytes) {
        if (Nibble(c) != kNotADigit) {
            ++digits;
        } else if (!IsSpace(c)) {
            return false;
        }
    }
    return digits > 0 && digits % 2 == 0;
}

}  // namespace orva::cli
