#include "platform/code_page_table.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

using orva::platform::CodePageCharacters;

// The bytes of character in the table, 0 when it lacks it.
uint16_t BytesOf(const std::string& codePage, bool doubleByte, char32_t character) {
    for (const auto& [held, bytes] : CodePageCharacters(codePage, doubleByte))
        if (held == character) return bytes;
    return 0;
}

TEST(CodePageCharacters, TheBytesOfKnownCharacters) {
    struct Case {
        const char* name;
        const char* codePage;
        bool doubleByte;
        char32_t character;
        uint16_t bytes;
    };
    const Case cases[] = {
        {"euro in CP858", "cp858", false, U'\u20AC', 0xD5},
        {"u umlaut in CP437", "cp437", false, U'\u00FC', 0x81},
        {"Cyrillic A in CP866", "cp866", false, U'\u0410', 0x80},
        {"euro in CP1252", "cp1252", false, U'\u20AC', 0x80},
        {"Greek alpha in ISO 8859-7", "iso-8859-7", false, U'\u03B1', 0xE1},
        {"half-width katakana a in CP932's single bytes", "cp932", false, U'\uFF71', 0xB1},
        {"zhong in GBK", "windows-936-2000", true, U'\u4E2D', 0xD6D0},
        {"ri in Shift_JIS", "cp932", true, U'\u65E5', 0x93FA},
        {"zhong in Big5", "windows-950-2000", true, U'\u4E2D', 0xA4A4},
        {"han in KS X 1001", "windows-949-2000", true, U'\uD55C', 0xC7D1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BytesOf(c.codePage, c.doubleByte, c.character), c.bytes);
    }
}

TEST(CodePageCharacters, OnlyCharactersThatPrint) {
    // CP1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D undefined, and 0xA0 is the no-break space.
    const auto cp1252 = CodePageCharacters("cp1252", false);
    std::map<uint16_t, char32_t> byBytes;
    for (const auto& [character, bytes] : cp1252) byBytes[bytes] = character;
    EXPECT_EQ(byBytes.size(), 123u);
    for (uint16_t undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(byBytes.count(undefined), 0u) << undefined;
    EXPECT_EQ(byBytes.at(0xA0), U'\u00A0');
    for (const auto& [character, bytes] : cp1252) {
        EXPECT_GE(bytes, 0x80);
        EXPECT_LE(bytes, 0xFF);
        EXPECT_FALSE(character < 0x20 || (character >= 0x7F && character <= 0x9F)) << bytes;
    }
    // A lead byte alone is no character of a single-byte reading, a single
    // byte no pair of a double-byte one.
    EXPECT_EQ(BytesOf("cp932", false, U'\u65E5'), 0);
    for (const auto& [character, bytes] : CodePageCharacters("cp932", true)) {
        EXPECT_GE(bytes >> 8, 0x81);
        EXPECT_NE(bytes & 0xFF, 0x7F);
        EXPECT_GE(bytes & 0xFF, 0x40);
        EXPECT_FALSE(character >= 0xE000 && character <= 0xF8FF) << bytes;  // the user-defined area
    }
}

TEST(CodePageCharacters, ACharacterOfSeveralSequencesKeepsTheFirst) {
    // Shift_JIS has "because" (U+2235) at 81 E6, and again at 87 9A and FA 5B.
    EXPECT_EQ(BytesOf("cp932", true, U'\u2235'), 0x81E6);
    std::map<char32_t, int> seen;
    for (const auto& [character, bytes] : CodePageCharacters("cp932", true)) ++seen[character];
    for (const auto& [character, count] : seen) EXPECT_EQ(count, 1) << std::hex << uint32_t(character);
}

TEST(CodePageCharacters, AnUnknownCodePageHasNone) {
    EXPECT_TRUE(CodePageCharacters("no-such-code-page", false).empty());
    EXPECT_TRUE(CodePageCharacters("no-such-code-page", true).empty());
    EXPECT_TRUE(CodePageCharacters("", false).empty());
}

}  // namespace
