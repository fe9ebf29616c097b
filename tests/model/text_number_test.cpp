// Plain numbers, and amounts rewritten as a shop's "numbers" say.
#include "model/text_number.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using namespace orva::model;

// IsPlainNumber judges the whole text, LeadingDouble only its start: "12kg" is not plain but still
// reads as 12.
TEST(TextNumber, APlainNumberIsReadInFull) {
    struct Case {
        const char* text;
        bool plain;
        double leading;  // what the rules read from it without "numbers"
    };
    // Blanks around a number are allowed, between digits they are not. A comma ends the number, so
    // "1,234.50" reads as 1, and a currency sign in front leaves 0.
    const Case cases[] = {
        {"12.80", true, 12.8},   {"-3", true, -3},         {"+4", true, 4},          {"1e3", true, 1000},
        {" 7", true, 7},         {"7 ", true, 7},          {".5", true, 0.5},        {"5.", true, 5},
        {"6,40", false, 6},      {"€2.50", false, 0},      {"1,234.50", false, 1},   {"6.40 €", false, 6.4},
        {"12kg", false, 12},     {"1e", false, 1},         {"inf", false, 0},        {"nan", false, 0},
        {"-", false, 0},         {"+-1", false, 0},        {"1 2", false, 1},        {"", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsPlainNumber(c.text), c.plain);
        const std::string text = c.text;
        // The 0 beside inf and nan is not compared; those rows only pin that neither word is a
        // plain number.
        if (text != "inf" && text != "nan") {
            EXPECT_EQ(LeadingDouble(c.text), c.leading);
        }
    }
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank(" \t"));
    EXPECT_FALSE(IsBlank(" 0"));
}

TEST(TextNumber, AmountsAreRewrittenAsTheShopWritesThem) {
    // The members are the decimal mark, the thousands mark and the characters to drop. Only comma
    // drops the space, so "6,40 EUR" closes up to "6.40EUR" while point leaves "2 " from "2 €".
    const NumberFormat comma{",", ".", "€$£¥ "};
    const NumberFormat point{".", ",", "€$"};
    struct Case {
        const char* text;
        const NumberFormat& format;
        const char* normalized;
    };
    // In "1.234,50" the dots go first and the comma then becomes the point: "1234.50". Letters are
    // kept, and an empty text stays empty.
    const Case cases[] = {
        {"6,40 €", comma, "6.40"},       {"1.234,50", comma, "1234.50"},   {"€ 1.234.567,5", comma, "1234567.5"},
        {"£12", comma, "12"},            {"¥-3,5", comma, "-3.5"},         {"6,40 EUR", comma, "6.40EUR"},
        {"€2.50", point, "2.50"},        {"$1,234.50", point, "1234.50"},  {"2 €", point, "2 "},
        {"", comma, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NormalizedNumber(c.text, c.format), c.normalized);
    }
    // Nothing given changes nothing.
    EXPECT_EQ(NormalizedNumber("1.234,50 €", NumberFormat{}), "1.234,50 €");
}

}  // namespace
