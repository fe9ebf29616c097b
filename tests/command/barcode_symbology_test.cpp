// The data rules of the barcode symbologies: character sets, lengths and the
// check digits of the retail codes, checked against published codes.
#include "command/barcode_symbology.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using orva::BarcodeData;
using orva::CheckBarcodeData;
using orva::Symbology;

// The lookup folds case over the whole name, so "UpcA" and "ean8" resolve, but otherwise it wants
// an exact match. A hyphen ("EAN-13"), a trailing blank or an empty name gives nullopt, not the
// nearest symbology. CODE39 and CODE128 also answer to their bare numbers.
TEST(BarcodeSymbology, NamesWithoutRegardToCase) {
    const struct {
        const char* name;
        std::optional<Symbology> symbology;
    } cases[] = {
        {"CODE39", Symbology::kCode39},   {"39", Symbology::kCode39},     {"code128", Symbology::kCode128},
        {"128", Symbology::kCode128},     {"EAN13", Symbology::kEan13},   {"ean8", Symbology::kEan8},
        {"UpcA", Symbology::kUpcA},       {"ITF", Symbology::kItf},       {"Codabar", Symbology::kCodabar},
        {"EAN-13", std::nullopt},         {"QR", std::nullopt},           {"", std::nullopt},
        {"CODE39 ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orva::SymbologyNamed(c.name), c.symbology);
    }
}

// Published codes: GS1's EAN-13 example 590123412345-7, the EAN-13 400638133393-1,
// the EAN-8 9638507-4 and the UPC-A 03600029145-2.
TEST(BarcodeSymbology, CheckDigitsOfPublishedCodes) {
    // The weights 3, 1, 3, ... run from the rightmost digit, so one routine serves each length.
    // For 9638507: 7x3 + 0x1 + 5x3 + 8x1 + 3x3 + 6x1 + 9x3 = 86, and 4 more reaches 90. The single
    // "1" gives 3, hence '7'. All zeros must give '0': a sum already at a multiple of ten needs
    // nothing added, not ten.
    const struct {
        const char* digits;
        // A character, not a number, so that it can be appended to the digits as it is.
        char check;
    } cases[] = {
        {"590123412345", '7'}, {"400638133393", '1'}, {"9638507", '4'}, {"03600029145", '2'},
        {"000000000000", '0'}, {"1", '7'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(orva::Gs1CheckDigit(c.digits), c.check);
    }
}

// CheckBarcodeData completes data as well as judging it. A retail code that lacks its last digit
// gets it appended, and one of full length must already end in the right digit. Codabar guards are
// raised to upper case, or A and A are added when both are missing; a start guard without a stop
// is refused.
TEST(BarcodeSymbology, DataRulesAcceptAndComplete) {
    const struct {
        const char* name;
        Symbology symbology;
        // The 80-character bound holds for the finished data, not for what was passed in: 78
        // Codabar digits become 80 with their two added guards and pass, while 79 become 81 and
        // are refused.
        std::string content;
        std::string data;  // empty: refused
    } cases[] = {
        {"EAN-13 completed", Symbology::kEan13, "590123412345", "5901234123457"},
        {"EAN-13 verified", Symbology::kEan13, "4006381333931", "4006381333931"},
        {"EAN-13 wrong check digit", Symbology::kEan13, "4006381333932", ""},
        {"EAN-13 11 digits", Symbology::kEan13, "40063813339", ""},
        {"EAN-13 14 digits", Symbology::kEan13, "40063813339311", ""},
        {"EAN-13 letter", Symbology::kEan13, "40063813339A", ""},
        {"EAN-8 completed", Symbology::kEan8, "9638507", "96385074"},
        {"EAN-8 verified", Symbology::kEan8, "96385074", "96385074"},
        {"EAN-8 wrong check digit", Symbology::kEan8, "96385070", ""},
        {"UPC-A completed", Symbology::kUpcA, "03600029145", "036000291452"},
        {"UPC-A verified", Symbology::kUpcA, "036000291452", "036000291452"},
        {"UPC-A wrong check digit", Symbology::kUpcA, "036000291453", ""},
        {"UPC-A 13 digits", Symbology::kUpcA, "0036000291452", ""},
        {"ITF even", Symbology::kItf, "1234567890", "1234567890"},
        {"ITF odd", Symbology::kItf, "123456789", ""},
        {"ITF letter", Symbology::kItf, "12345A", ""},
        {"CODE39 whole set", Symbology::kCode39, "0129AZ -.$/+%", "0129AZ -.$/+%"},
        {"CODE39 lower case", Symbology::kCode39, "A10086b", ""},
        {"CODE39 asterisk", Symbology::kCode39, "*A*", ""},
        {"CODE39 high byte", Symbology::kCode39, "A\xB0", ""},
        {"CODE128 printable ASCII", Symbology::kCode128, " ~Order {7}", " ~Order {7}"},
        {"CODE128 control byte", Symbology::kCode128, "A\tB", ""},
        {"CODE128 DEL", Symbology::kCode128, "A\x7F", ""},
        {"CODE128 double-byte text", Symbology::kCode128, "\xBA\xCF", ""},
        {"CODABAR with start and stop", Symbology::kCodabar, "A40156B", "A40156B"},
        {"CODABAR lower-case guards", Symbology::kCodabar, "c12-34$d", "C12-34$D"},
        {"CODABAR without guards", Symbology::kCodabar, "31117013206375", "A31117013206375A"},
        {"CODABAR every symbol", Symbology::kCodabar, "0-$:/.+9", "A0-$:/.+9A"},
        {"CODABAR start only", Symbology::kCodabar, "A123", ""},
        {"CODABAR guard inside", Symbology::kCodabar, "A1B2A", ""},
        {"CODABAR guards only", Symbology::kCodabar, "AB", ""},
        {"CODABAR letter", Symbology::kCodabar, "12E4", ""},
        {"empty", Symbology::kCode128, "", ""},
        {"80 characters", Symbology::kCode128, std::string(80, 'x'), std::string(80, 'x')},
        {"81 characters", Symbology::kCode128, std::string(81, 'x'), ""},
        {"CODABAR 80 with its added guards", Symbology::kCodabar, std::string(78, '1'), "A" + std::string(78, '1') + "A"},
        {"CODABAR 81 with its added guards", Symbology::kCodabar, std::string(79, '1'), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BarcodeData checked = CheckBarcodeData(c.symbology, c.content);
        EXPECT_EQ(checked.data, c.data);
        // ok() has to agree with the data: a refusal leaves it empty, and accepted data cannot be
        // empty because empty content is itself refused. The refusal is streamed so that a failing
        // case shows its reason.
        EXPECT_EQ(checked.ok(), !c.data.empty()) << checked.refusal;
    }
}

// Positions in the messages count from 0, so the 'c' of "AB-1c" is at 4. A printable character is
// quoted, while a control byte such as the tab is shown in hex.
TEST(BarcodeSymbology, RefusalsSayWhy) {
    const struct {
        Symbology symbology;
        const char* content;
        const char* refusal;
    } cases[] = {
        {Symbology::kEan13, "4006381333932", "EAN-13 check digit 2 is wrong: the digits give 1"},
        {Symbology::kEan8, "96385", "EAN-8 takes 7 digits, or 8 with the check digit, not 5"},
        {Symbology::kCode39, "AB-1c", "the character 'c' at 4 is not in CODE39's set"},
        {Symbology::kCode128, "A\tB", "the byte 0x09 at 1 is not in CODE128's set"},
        {Symbology::kItf, "123", "ITF takes an even number of digits, not 3"},
        {Symbology::kCodabar, "", "a barcode needs data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // The whole text is compared, so a change of wording in a message has to be made here too.
        // Empty Codabar content gets the general "needs data" message, not one about its guards.
        EXPECT_EQ(CheckBarcodeData(c.symbology, c.content).refusal, c.refusal);
    }
}

}  // namespace
