// Printer text under a profile: runs of the printer's tables, the switches
// between them, the columns they take.
#include <string>

#include <gtest/gtest.h>

#include "command/printer_text.h"
#include "support/test_profiles.h"

namespace {

using orva::Bytes;
using orva::TextEncoder;
using orva::TextState;
using namespace orva::testing;

// The bytes of texts encoded one after the other from the state after ESC @.
Bytes Encoded(const orva::PrinterProfile& profile, std::initializer_list<const char*> texts,
              std::string* unprintable = nullptr) {
    const TextEncoder encoder(profile);
    TextState state = orva::StartState(profile);
    Bytes out;
    for (const char* text : texts) encoder.Encode(text, state, out, unprintable);
    return out;
}

TEST(PrinterText, RunsSwitchOnlyWhereTheTableInForceLacksThem) {
    const auto epson = EpsonLikeProfile();
    struct Case {
        const char* name;
        std::initializer_list<const char*> texts;
        Bytes expected;
    };
    const Case cases[] = {
        {"ASCII needs no table", {"Total 12.80"}, {'T', 'o', 't', 'a', 'l', ' ', '1', '2', '.', '8', '0'}},
        // CP437, in force after ESC @, holds the German letters
        {"German in the page in force", {"Grüße"}, {'G', 'r', 0x81, 0xE1, 'e'}},
        // € is in CP1252 (16) and CP858 (19): the first that holds the longest run
        {"euro after German", {"Grüße 5 €"}, {'G', 'r', 0x81, 0xE1, 'e', ' ', '5', ' ', 0x1B, 0x74, 0x10, 0x80}},
        {"the table stays for the next text", {"€", "ü", "é"}, {0x1B, 0x74, 0x10, 0x80, 0xFC, 0xE9}},
        {"Russian", {"Привет"}, {0x1B, 0x74, 0x11, 0x8F, 0xE0, 0xA8, 0xA2, 0xA5, 0xE2}},
        // FS C 1 FS &: Shift_JIS Kanji on; FS . off, back to CP437 without ESC t
        {"Kanji entered and left",
         {"日本", "Grüße"},
         {0x1C, 0x43, 0x01, 0x1C, 0x26, 0x93, 0xFA, 0x96, 0x7B, 'G', 'r', 0x1C, 0x2E, 0x81, 0xE1, 'e'}},
        {"the code system is sent once",
         {"日", "Привет", "本"},
         {0x1C, 0x43, 0x01, 0x1C, 0x26, 0x93, 0xFA, 0x1C, 0x2E, 0x1B, 0x74, 0x11, 0x8F, 0xE0, 0xA8, 0xA2, 0xA5,
          0xE2, 0x1C, 0x26, 0x96, 0x7B}},
        // one switch for the run "ü €" rather than two: CP1252 holds both
        {"the longest run wins", {"€ü"}, {0x1B, 0x74, 0x10, 0x80, 0xFC}},
        {"a character no table holds", {"Shalom ש"}, {'S', 'h', 'a', 'l', 'o', 'm', ' ', '?'}},
        {"malformed UTF-8 is the replacement", {"a\xC3"}, {'a', '?'}},
        {"control bytes pass as they are", {"a\tb"}, {'a', 0x09, 'b'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Encoded(*epson, c.texts), c.expected);
    }
}

TEST(PrinterText, AChineseCloneIsTakenOutOfChineseModeForASinglePage) {
    const auto clone = CloneProfile();
    // In GBK mode after ESC @: Chinese needs no switch, é leaves it (not the full-width é of GBK).
    EXPECT_EQ(Encoded(*clone, {"中文"}), (Bytes{0xD6, 0xD0, 0xCE, 0xC4}));
    EXPECT_EQ(Encoded(*clone, {"Café 中"}), (Bytes{'C', 'a', 'f', 0x1C, 0x2E, 0x82, ' ', 0x1C, 0x26, 0xD6, 0xD0}));
}

TEST(PrinterText, AnEncodingAlwaysOnHidesThePages) {
    const auto twoColour = TwoColourProfile();
    // Its pages cannot be reached: é prints full-width from GBK, ü not at all.
    EXPECT_EQ(Encoded(*twoColour, {"é中ü"}), (Bytes{0xA8, 0xA6, 0xD6, 0xD0, '?'}));
    EXPECT_EQ(TextEncoder(*twoColour).Columns("é中ü"), 5);
}

TEST(PrinterText, UnprintableCharactersAreNamedOnce) {
    std::string unprintable;
    Encoded(*EpsonLikeProfile(), {"שלום ש", "€"}, &unprintable);
    EXPECT_EQ(unprintable, "שלום");
    EXPECT_EQ(TextEncoder(*EpsonLikeProfile()).Unprintable("Grüße שש €"), "ש");
}

TEST(PrinterText, ColumnsCountWhatThePrinterPrints) {
    const auto epson = EpsonLikeProfile();
    const TextEncoder encoder(*epson);
    struct Case {
        const char* text;
        int columns;
    };
    const Case cases[] = {
        {"", 0},          {"abc", 3},       {"Grüße", 5}, {"Привет", 6}, {"日本 ab", 7},
        {"€5", 2},        {"ש", 1},         {"a\tb", 2},  {"日本語", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(encoder.Columns(c.text), c.columns);
    }
}

TEST(PrinterText, AFitNeverCutsACharacter) {
    const auto epson = EpsonLikeProfile();
    const TextEncoder encoder(*epson);
    // Three bytes of UTF-8 each, two columns each.
    EXPECT_EQ(encoder.FitBytes("日本語", 3), 3u);  // 日 fits, 本 would need two more columns
    EXPECT_EQ(encoder.FitBytes("日本語", 4), 6u);
    EXPECT_EQ(encoder.FitBytes("Grüße", 3), 4u);  // "Grü": ü is two bytes of UTF-8, one column
    EXPECT_EQ(encoder.FitBytes("ab", 0), 0u);
    EXPECT_EQ(encoder.FitBytes("ab", 9), 2u);
}

TEST(PrinterText, QrDataIsInTheProfilesEncoding) {
    EXPECT_EQ(TextEncoder(*EpsonLikeProfile()).QrData("顾客 ¥12.80"), "顾客 ¥12.80");  // UTF-8 as it is
    EXPECT_EQ(TextEncoder(*CloneProfile()).QrData("中A文?"), "\xD6\xD0" "A\xCE\xC4?");
    EXPECT_EQ(TextEncoder(*CloneProfile()).QrData("ש"), "?");
}

}  // namespace
