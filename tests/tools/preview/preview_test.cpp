// Which language the bytes are read in, and the code page they are decoded from.
#include <gtest/gtest.h>

#include <string>

#include "preview/code_page_decoder.h"
#include "preview_support.h"

namespace orva::testing {
namespace {

using preview::Language;

// Line ends and spaces before the first command are skipped and case does not count, but the
// command must be a whole word: SIZED is not SIZE. Whatever starts neither a label nor a ZPL
// format is a receipt, empty input included.
TEST(PreviewLanguage, DetectedFromTheFirstCommand) {
    struct Case {
        const char* name;
        std::string bytes;
        Language language;
    };
    const Case cases[] = {
        {"ESC @", Bytes({0x1B, 0x40, 'A'}), Language::Receipt},
        {"SIZE", "SIZE 60 mm,40 mm\r\n", Language::Label},
        {"blank lines first", "\r\n  CLS\r\n", Language::Label},
        {"lower case", "size 60 mm,40 mm\r\n", Language::Label},
        {"a word that is no TSPL command", "SIZED\r\n", Language::Receipt},
        {"plain text", "Hello\n", Language::Receipt},
        {"nothing", "", Language::Receipt},
        {"a ZPL format", "^XA\n^CI28\n^PW480\n", Language::Zpl},
        {"ZPL after a line end, lower case", "\r\n^xa^XZ", Language::Zpl},
        {"a caret that starts no format", "^FS", Language::Receipt},
        {"^X alone", "^X", Language::Receipt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(preview::DetectLanguage(c.bytes), c.language);
    }
}

TEST(PreviewCodePage, GbkCharactersAndTheirFaults) {
    struct Case {
        const char* name;
        std::string bytes;
        char32_t code;
        int length;
        bool valid;
    };
    // A fault gives U+FFFD and a length of 1, not 2. A caller that moves on by the length skips
    // only the lead byte, so the space after B0 is still read as a character of its own.
    const Case cases[] = {
        {"ASCII", "A", U'A', 1, true},
        {"a GBK pair", Bytes({0xB0, 0xA1}), U'\u554A', 2, true},
        {"the full-width yuan sign", Bytes({0xA3, 0xA4}), U'\uFFE5', 2, true},
        {"a lead byte cut by the end", Bytes({0xB0}), U'\uFFFD', 1, false},
        {"a lead byte before a space", Bytes({0xB0, 0x20}), U'\uFFFD', 1, false},
    };
    const preview::CodePageDecoder decoder("GBK");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The size passed is what is left of the text; with B0 alone it is 1, so the decoder must
        // not look for a second byte. The cast gives it unsigned bytes, as plain char may be
        // negative from 80 up.
        const preview::DecodedChar decoded =
            decoder.Next(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(decoded.code, c.code);
        EXPECT_EQ(decoded.length, c.length);
        EXPECT_EQ(decoded.valid, c.valid);
    }
}

// The text itself is plain ASCII, so the exception can only come from the name of the code page.
TEST(PreviewCodePage, UnknownCodePageIsRefused) {
    preview::PreviewOptions options;
    options.codePage = "no-such-code-page";
    EXPECT_THROW(preview::Preview("A\n", options, Font()), std::invalid_argument);
}

}  // namespace
}  // namespace orva::testing
