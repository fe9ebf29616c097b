// Hexadecimal digits of bytes: the library's one digit table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace orva::platform {

enum class HexLetters { kUpper, kLower };

// The two digits of byte, the high one first.
inline std::array<char, 2> HexDigits(std::uint8_t byte, HexLetters letters) {
    static constexpr char kUpper[] = "0123456789ABCDEF";
    static constexpr char kLower[] = "0123456789abcdef";
    const char* digits = letters == HexLetters::kUpper ? kUpper : kLower;
    return {digits[byte >> 4], digits[byte & 0x0F]};
}

// count bytes as two digits each, nothing between them.
inline std::string HexText(const std::uint8_t* bytes, std::size_t count, HexLetters letters) {
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const std::array<char, 2> pair = HexDigits(bytes[i], letters);
        text.append(pair.data(), pair.size());
    }
    return text;
}

}  // namespace orva::platform
