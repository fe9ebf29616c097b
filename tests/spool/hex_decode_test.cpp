/*
 * Checks the decoding of hex text into bytes: digits are paired in the order they come, other
 * characters are passed over, and a digit left without a partner is dropped. A table covers the
 * forms of text, and two more tests cover an embedded NUL and all 256 byte values.
 */
#include "spool/hex_decode.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using orva::spool::DecodeHexText;
using Bytes = std::vector<std::uint8_t>;

TEST(DecodeHexText, TableOfTexts) {
    struct Case {
        const char* name;
        std::string text;
        Bytes expected;
    };
    // Skipped characters do not break up a pair: "0x1B,0x40;" leaves the digits 0 1 B 0 4 0, which
    // pair as 01 B0 40.
    const Case cases[] = {
        {"empty", "", {}},
        {"get_command form", "1B 40 0A ", {0x1B, 0x40, 0x0A}},
        {"lower case, no blanks", "1b400a", {0x1B, 0x40, 0x0A}},
        {"mixed case", "aB Cd eF", {0xAB, 0xCD, 0xEF}},
        {"trailing digit dropped", "1B4", {0x1B}},
        {"single digit", "7", {}},
        {"blank inside a pair", "1 B 4 0", {0x1B, 0x40}},
        {"line breaks and tabs", "1B\r\n40\t0A\n", {0x1B, 0x40, 0x0A}},
        {"other characters skipped", "0x1B,0x40;", {0x01, 0xB0, 0x40}},
        {"letters past F skipped", "1G2h3Z", {0x12}},
        {"no digit at all", "xyz -", {}},
        {"all digit values", "0123456789ABCDEFabcdef",
         {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xAB, 0xCD, 0xEF}},
        {"extremes", "00 FF ff 80 7F", {0x00, 0xFF, 0xFF, 0x80, 0x7F}},
        {"bytes above 0x7F are not digits", "\xB1" "1\xC2\xB2" "B\xFF", {0x1B}},
        {"full-width digits skipped", "\xEF\xBC\x91\xEF\xBC\xA2" "40", {0x40}},  // UTF-8 of "１Ｂ"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeHexText(c.text), c.expected);
    }
}

TEST(DecodeHexText, TextEndsAtItsFirstNulAsACString) {
    // The literal is split because \0 followed by 40 would be read as the one octal escape \040, a
    // blank. The length 5 carries the text past its NUL.
    const std::string text("1B\0" "40", 5);
    EXPECT_EQ(DecodeHexText(text.c_str()), (Bytes{0x1B}));
    // Given its full length, the NUL is one more skipped character.
    EXPECT_EQ(DecodeHexText(text), (Bytes{0x1B, 0x40}));
}

TEST(DecodeHexText, EveryByteValueRoundTrips) {
    const char* digits = "0123456789ABCDEF";
    std::string upper;
    std::string lower;
    Bytes expected;
    // The counter is an int because a byte would wrap at 255 and never reach 256.
    for (int value = 0; value < 256; ++value) {
        // The high four bits pick the first digit and the low four the second: 27 gives 1 and 11,
        // so "1B " here and "1b" below.
        upper += {digits[value >> 4], digits[value & 15], ' '};
        lower += {char(std::tolower(digits[value >> 4])), char(std::tolower(digits[value & 15]))};
        expected.push_back(std::uint8_t(value));
    }
    EXPECT_EQ(DecodeHexText(upper), expected);
    EXPECT_EQ(DecodeHexText(lower), expected);
}

}  // namespace
