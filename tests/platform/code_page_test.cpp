#include "platform/code_page.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using orva::platform::Utf8ToAnsi;

std::string Repeated(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// Bytes as Windows' conversion to code page 936 gives them.
TEST(Utf8ToAnsi, MatchesTheWindowsGbkConversion) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string gbk;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"ascii", "Total: 12.50\r\n", "Total: 12.50\r\n"},
        {"chinese", "\xE5\xAE\xA2\xE6\x88\xB7", "\xBF\xCD\xBB\xA7"},  // 客户
        {"euro", "\xE2\x82\xAC", "\x80"},
        {"middle dot", "\xC2\xB7", "\xA1\xA4"},
        {"em dash", "\xE2\x80\x94", "\xA1\xAA"},
        {"full-width A", "\xEF\xBC\xA1", "\xA3\xC1"},
        {"yen, best fit", "\xC2\xA5" "5", "\xA3\xA4" "5"},
        {"outside the code page", "a\xE0\xB8\x81z", "a?z"},  // Thai ko kai
        {"emoji, two UTF-16 units", "a\xF0\x9F\x98\x80z", "a??z"},
        {"invalid byte", "a\x80z", "a?z"},
        {"cut at NUL", std::string("ab\0cd", 5), "ab"},
        // Longer than any line of a receipt: converted through buffers of its own.
        {"600 characters", Repeated("\xE4\xB8\xAD", 600), Repeated("\xD6\xD0", 600)},  // 中
        {"600 characters, then a NUL", Repeated("\xE4\xB8\xAD", 600) + std::string("\0z", 2),
         Repeated("\xD6\xD0", 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToAnsi(c.utf8, "windows-936-2000"), c.gbk);
    }
}

// ASCII passes unchanged only through code pages that keep it; EBCDIC does not.
TEST(Utf8ToAnsi, AsciiOnlyKeptWhereTheCodePageKeepsIt) {
    EXPECT_EQ(Utf8ToAnsi("A1 \x7F", "windows-936-2000"), "A1 \x7F");
    EXPECT_EQ(Utf8ToAnsi("A1", "ibm-037"), "\xC1\xF1");
}

TEST(Utf8ToAnsi, CodePageIsASetting) {
    const std::string chinese = "\xE5\xAE\xA2";  // 客
    unsetenv("ORVA_POS_CODEPAGE");
    EXPECT_EQ(Utf8ToAnsi(chinese), "\xBF\xCD");
    setenv("ORVA_POS_CODEPAGE", "windows-950", 1);
    EXPECT_EQ(Utf8ToAnsi(chinese), "\xAB\xC8");  // Big5
    setenv("ORVA_POS_CODEPAGE", "no-such-converter", 1);
    EXPECT_EQ(Utf8ToAnsi(chinese), "\xBF\xCD");  // falls back to the default
    unsetenv("ORVA_POS_CODEPAGE");
}

}  // namespace

TEST(Utf8ToAnsi, NamesTheCharactersTheCodePageLacksAndGivesTheSameBytes) {
    struct Case {
        const char* utf8;
        const char* gbk;
        const char* replaced;
    };
    const Case cases[] = {
        {"Stra\xC3\x9F" "e", "Stra?e", "\xC3\x9F"},                                // ß
        {"\xC3\x9F\xC3\x9F \xF0\x9F\x98\x80", "?? ??", "\xC3\x9F\xF0\x9F\x98\x80"},  // ß twice, once named; an emoji
        {"\xC2\xA5 \xE4\xB8\xAD", "\xA3\xA4 \xD6\xD0", ""},                  // best fit and a Chinese character: none
        {"plain", "plain", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        std::string replaced;
        EXPECT_EQ(orva::platform::Utf8ToAnsi(c.utf8, "windows-936-2000", &replaced), c.gbk);
        EXPECT_EQ(replaced, c.replaced);
        EXPECT_EQ(Utf8ToAnsi(c.utf8, "windows-936-2000"), c.gbk);
    }
    // A long text names its characters too, and the conversion after it names none.
    std::string replaced;
    EXPECT_EQ(orva::platform::Utf8ToAnsi(Repeated("a", 700) + "\xC3\x9F", "windows-936-2000", &replaced),
              Repeated("a", 700) + "?");
    EXPECT_EQ(replaced, "\xC3\x9F");
    EXPECT_EQ(Utf8ToAnsi(Repeated("\xE4\xB8\xAD", 600) + "\xC3\x9F", "windows-936-2000"),
              Repeated("\xD6\xD0", 600) + "?");
    EXPECT_EQ(replaced, "\xC3\x9F");
}
