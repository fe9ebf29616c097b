/*
 * Checks that bytes are written as two hex digits each, so 0x09 keeps its leading zero, with the
 * letter case chosen by the caller.
 */
#include "platform/hex_text.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

using orva::platform::HexLetters;
using orva::platform::HexText;

TEST(HexText, TwoDigitsPerByteInEitherCase) {
    const std::uint8_t bytes[] = {0x00, 0x09, 0x0A, 0x5C, 0x9F, 0xA0, 0xFF};
    EXPECT_EQ(HexText(bytes, sizeof bytes, HexLetters::kUpper), "00090A5C9FA0FF");
    EXPECT_EQ(HexText(bytes, sizeof bytes, HexLetters::kLower), "00090a5c9fa0ff");
    EXPECT_EQ(HexText(bytes, 0, HexLetters::kUpper), "");
}

}  // namespace
