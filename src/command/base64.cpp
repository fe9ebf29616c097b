#include "command/base64.h"

#include <array>

namespace orva {

namespace {

constexpr int8_t kPad = -2;
constexpr int8_t kSkipped = -1;

// The value of every character: 0..63 for the alphabet, kPad for "=", kSkipped otherwise.
constexpr std::array<int8_t, 256> MakeSymbols() {
    std::array<int8_t, 256> symbols{};
    for (auto& symbol : symbols) symbol = kSkipped;
    constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int value = 0; value < 64; ++value) symbols[uint8_t(kAlphabet[value])] = int8_t(value);
    symbols[uint8_t('=')] = kPad;
    return symbols;
}
constexpr std::array<int8_t, 256> kSymbols = MakeSymbols();

// Bytes held by a group whose first `data` symbols carry data (the rest are
// "=" or missing): 4 give 3, 3 give 2, 2 give 1, fewer nothing.
constexpr size_t kBytesOfGroup[] = {0, 0, 1, 2, 3};

}  // namespace

Bytes Base64Decode(const char* text, size_t length) {
    if (text == nullptr) return {};
    Bytes bytes(length / 4 * 3 + 3);
    uint8_t* out = bytes.data();

    uint32_t bits = 0;   // the group's symbols, 6 bits each, first symbol highest
    size_t symbols = 0;  // symbols of the group seen so far, "=" included
    size_t data = 4;     // symbols before the group's first "="
    auto flush = [&]() {
        bits <<= 6 * (4 - symbols);
        const size_t count = kBytesOfGroup[data < symbols ? data : symbols];
        if (count > 0) *out++ = uint8_t(bits >> 16);
        if (count > 1) *out++ = uint8_t(bits >> 8);
        if (count > 2) *out++ = uint8_t(bits);
        bits = 0;
        symbols = 0;
        data = 4;
    };
    for (size_t i = 0; i < length; ++i) {
        // Fast path: a whole group of four symbols at a group boundary.
        if (symbols == 0 && i + 4 <= length) {
            const int8_t a = kSymbols[uint8_t(text[i])], b = kSymbols[uint8_t(text[i + 1])];
            const int8_t c = kSymbols[uint8_t(text[i + 2])], d = kSymbols[uint8_t(text[i + 3])];
            if ((a | b | c | d) >= 0) {  // no pad, no character outside the alphabet
                const uint32_t group = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6 | uint32_t(d);
                *out++ = uint8_t(group >> 16);
                *out++ = uint8_t(group >> 8);
                *out++ = uint8_t(group);
                i += 3;
                continue;
            }
        }
        const int8_t symbol = kSymbols[uint8_t(text[i])];
        if (symbol >= 0) {
            bits = (bits << 6) | uint32_t(symbol);
        } else if (symbol == kPad) {
            if (data > symbols) data = symbols;
            bits <<= 6;
        } else {
            continue;  // not a symbol
        }
        if (++symbols == 4) flush();
    }
    if (symbols != 0) flush();
    bytes.resize(size_t(out - bytes.data()));
    return bytes;
}

}  // namespace orva
