// Receipts drawn for a printer with a profile: the roll it prints, the tables
// ESC t, FS &, FS . and FS C switch, red on a printer of one colour, and the
// profiles that are refused.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/printer_profiles.h"
#include "preview_support.h"

namespace orva::testing {
namespace {

// Does what Draw does, with a profile added. The profile is passed as its JSON text, not as a file
// name, which lets the tests change a piece of it with Replaced. The font is the one Line uses, so
// the pictures can be compared dot by dot.
preview::PreviewResult DrawFor(const std::string& profile, const std::string& bytes, int paperMm = 80) {
    preview::PreviewOptions options;
    options.paperMm = paperMm;
    options.printerProfile = profile;
    return preview::Preview(bytes, options, Font());
}

// The profile with one piece of its text replaced (which must be there).
std::string Replaced(std::string profile, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced, so the piece must be long enough to pick out the
    // right member.
    const size_t at = profile.find(from);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string. The test goes on after a failure, hence the check for npos below, without which
    // replace would throw.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) profile.replace(at, from.size(), to);
    return profile;
}

// One printed character: its glyph and its width in dots (12 half-width, 24 full-width).
struct Glyph {
    char32_t code;
    // Also chooses the cell: Line asks the font for the full-width one when this is 24.
    int width;
};

// One line of the default spacing (30 dots) on a roll of width dots: the
// font's cells of the glyphs side by side from the left edge, in black. Each
// glyph must be in the font (not its box of a missing character), so that
// pictures of different characters differ.
cv::Mat3b Line(const std::vector<Glyph>& glyphs, int width = 576) {
    // One line is 30 rows high, and the height matters: SamePicture also compares sizes, so a
    // receipt that prints a second line does not match.
    preview::Paper paper(width, 30);
    int x = 0;
    for (const Glyph& glyph : glyphs) {
        const cv::Mat1b& cell = Font().Cell(glyph.code, glyph.width == 24);
        EXPECT_EQ(cell.cols, glyph.width);
        // Looked up in the same width as the glyph, since cv::norm needs two pictures of equal
        // size.
        const cv::Mat1b& missing = Font().Cell(U'\U000F0000', glyph.width == 24);  // private use: in no font
        // NORM_INF is the largest difference at any one dot, so above 0 means that the cells
        // differ somewhere.
        EXPECT_GT(cv::norm(cell, missing, cv::NORM_INF), 0) << "U+" << std::hex << unsigned(glyph.code);
        paper.Stamp(cell, x, 0, preview::Ink::Black);
        // A full-width character followed by a half-width one puts the second at x = 24; two
        // half-width ones put it at x = 12.
        x += glyph.width;
    }
    return paper.ToImage();
}

// The sizes are compared first because cv::norm throws when they differ. A largest difference of 0
// means that every dot is equal.
bool SamePicture(const cv::Mat3b& a, const cv::Mat3b& b) {
    return a.size() == b.size() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// The expected picture is built from Unicode characters by Line, without any printer command, so a
// match shows that the bytes were decoded with the right table and drawn at the right width.
TEST(ProfilePreview, TablesSwitchedByTheirCommands) {
    struct Case {
        const char* name;
        const char* profile;
        std::string bytes;
        std::vector<Glyph> glyphs;
    };
    // Each case ends in 0A so that its line is printed. The same bytes come back under different
    // tables: 80 is a Cyrillic A after ESC t 17 but C cedilla on the start page, and 93 FA is one
    // full-width character after FS & but two half-width ones after ESC @. A command that had no
    // effect would therefore change the picture.
    const Case cases[] = {
        {"ESC t 19 (CP858): D5 is the euro sign", kEpsonProfile, Bytes({0x1B, 0x40, 0x1B, 0x74, 19, 0xD5, 0x0A}),
         {{U'\u20AC', 12}}},
        {"ESC t 17 (CP866): 80 is the Cyrillic A", kEpsonProfile, Bytes({0x1B, 0x40, 0x1B, 0x74, 17, 0x80, 0x0A}),
         {{U'\u0410', 12}}},
        {"the start page, CP437: 80 is C cedilla", kEpsonProfile, Bytes({0x1B, 0x40, 0x80, 0x0A}), {{U'\u00C7', 12}}},
        {"ESC @ goes back to the start page", kEpsonProfile, Bytes({0x1B, 0x74, 17, 0x1B, 0x40, 0x80, 0x0A}),
         {{U'\u00C7', 12}}},
        {"FS C 1, FS &: 93 FA is a full-width Shift_JIS character; FS . back to the page", kEpsonProfile,
         Bytes({0x1C, 0x43, 0x01, 0x1C, 0x26, 0x93, 0xFA, 0x1C, 0x2E, 0x80, 0x0A}),
         {{U'\u65E5', 24}, {U'\u00C7', 12}}},
        {"FS C takes the digit 1 too", kEpsonProfile, Bytes({0x1C, 0x43, 0x31, 0x1C, 0x26, 0x93, 0xFA, 0x0A}),
         {{U'\u65E5', 24}}},
        {"FS & alone: the profile's first code system; ASCII stays half-width", kEpsonProfile,
         Bytes({0x1C, 0x26, 'A', 0x93, 0xFA, 'B', 0x0A}),
         {{U'A', 12}, {U'\u65E5', 24}, {U'B', 12}}},
        {"ESC @ leaves the double-byte mode: 93 FA are two CP437 characters", kEpsonProfile,
         Bytes({0x1C, 0x26, 0x1B, 0x40, 0x93, 0xFA, 0x0A}),
         {{U'\u00F4', 12}, {U'\u00B7', 12}}},
        {"GBK on after ESC @ without FS &: D6 D0", kGbkCloneProfile, Bytes({0x1B, 0x40, 0xD6, 0xD0, 0x0A}),
         {{U'\u4E2D', 24}}},
        {"FS . leaves GBK for CP437", kGbkCloneProfile, Bytes({0x1B, 0x40, 0x1C, 0x2E, 0xD6, 0xD0, 0x0A}),
         {{U'\u2553', 12}, {U'\u2568', 12}}},
        {"FS & after FS . turns GBK on again", kGbkCloneProfile, Bytes({0x1C, 0x2E, 0x1C, 0x26, 0xD6, 0xD0, 0x0A}),
         {{U'\u4E2D', 24}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const preview::PreviewResult result = DrawFor(c.profile, c.bytes);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
        // Line's default of 576 dots is the 80 mm roll of both profiles used here.
        const cv::Mat3b expected = Line(c.glyphs);
        EXPECT_TRUE(SamePicture(result.image, expected));
    }
}

TEST(ProfilePreview, WhatThePrinterCannotDoIsWarned) {
    struct Case {
        const char* name;
        std::string profile;
        std::string bytes;
        const char* warning;
    };
    // Each case holds one thing the printer cannot do and one "A" that it can print. The last two
    // differ in what follows the lead byte 93: the space is taken as its partner and named with
    // it, while the line feed ends the text, so 93 is reported alone.
    const Case cases[] = {
        {"ESC t of a table the printer lacks", kEpsonProfile, Bytes({0x1B, 0x74, 99, 'A', 0x0A}),
         "ESC t 99: the printer has no such table"},
        {"FS C 0, the JIS code system", kEpsonProfile, Bytes({0x1C, 0x43, 0x00, 'A', 0x0A}),
         "FS C 0: the JIS code system is not drawn"},
        {"FS C of no code system", kEpsonProfile, Bytes({0x1C, 0x43, 0x07, 'A', 0x0A}),
         "FS C 7: no such code system, ignored"},
        {"FS C 1 on a printer without Shift_JIS", kGbkCloneProfile, Bytes({0x1C, 0x43, 0x01, 'A', 0x0A}),
         "FS C 1: the printer has no such code system"},
        {"FS & on a printer without double-byte characters", kTmT88vProfile, Bytes({0x1C, 0x26, 'A', 0x0A}),
         "FS &: the printer has no double-byte characters"},
        {"FS . of characters that are always on",
         Replaced(kGbkCloneProfile, R"("switch": "FS &")", R"("switch": "always")"), Bytes({0x1C, 0x2E, 'A', 0x0A}),
         "FS .: the printer's GBK characters are always on"},
        {"a pair that is no Shift_JIS character", kEpsonProfile, Bytes({0x1C, 0x26, 'A', 0x93, 0x20, 0x0A}),
         "bytes 93 20 are no character of Shift_JIS: printed as ?"},
        {"a lead byte cut by a line feed", kEpsonProfile, Bytes({0x1C, 0x26, 'A', 0x93, 0x0A}),
         "bytes 93 cut at the end of a text of Shift_JIS: printed as ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const preview::PreviewResult result = DrawFor(c.profile, c.bytes);
        // The whole list is compared, so a second warning, or the same one given twice, fails the
        // case.
        EXPECT_EQ(result.warnings, std::vector<std::string>{c.warning});
        // The "A" before or after is printed.
        EXPECT_GT(Count(result.image, cv::Rect(0, 0, 12, 24), IsBlack), 0);
    }
}

TEST(ProfilePreview, UnknownTableLeavesThePageInForce) {
    // Table 17 is chosen before the unknown 99, so the page in force is not the start page. 80
    // must then still print as the Cyrillic A; a fall back to CP437 would print C cedilla.
    const preview::PreviewResult result =
        DrawFor(kEpsonProfile, Bytes({0x1B, 0x74, 17, 0x1B, 0x74, 99, 0x80, 0x0A}));
    EXPECT_TRUE(HasWarning(result, "ESC t 99: the printer has no such table"));
    EXPECT_TRUE(SamePicture(result.image, Line({{U'\u0410', 12}})));
}

TEST(ProfilePreview, RollOfTheProfilesPaper) {
    struct Case {
        const char* name;
        const char* profile;
        int paperMm;
        int width;
    };
    // The second case asks for a paper that is not in the profile: that is no error, and the roll
    // is the 512 dots of the paper it does have.
    const Case cases[] = {
        {"80 mm of a 512-dot printer", kTmT88vProfile, 80, 512},
        {"58 mm, which it does not take: its usual paper", kTmT88vProfile, 58, 512},
        {"80 mm of 576 dots", kEpsonProfile, 80, 576},
        {"58 mm of 384 dots", kEpsonProfile, 58, 384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawFor(c.profile, Bytes({0x1B, 0x40, 'A', 0x0A}), c.paperMm).image.cols, c.width);
    }
    // 42 columns fill the 512 dots; the 43rd starts another line.
    EXPECT_EQ(DrawFor(kTmT88vProfile, std::string(42, 'A') + "\n").image.rows, 30);
    // A character is 12 dots wide: 42 of them take 504 of the 512 dots, and a 43rd would end at
    // 516. Each line adds 30 rows, hence 60.
    EXPECT_EQ(DrawFor(kTmT88vProfile, std::string(43, 'A') + "\n").image.rows, 60);
}

TEST(ProfilePreview, PrinterWithoutRedPrintsRedBlack) {
    // ESC r 1 chooses red for the text that follows.
    const std::string redText = Bytes({0x1B, 0x72, 0x01, 'R', 0x0A});
    // GS u 0: one row of 4 dots, 10 black then 11 red.
    const std::string twoColour = Bytes({0x1D, 0x75, 0x30, 0x00, 0x01, 0x00, 0x01, 0x00, 0xB0});
    // The two profiles differ in this one member, so any difference between the pictures comes
    // from it. The raster byte above, B0, is 10 11 00 00 in pairs of bits: a black dot, a red one
    // and two blank ones.
    const std::string withRed = Replaced(kEpsonProfile, R"("red": false)", R"("red": true)");
    struct Case {
        const char* name;
        std::string profile;
        bool red;
    };
    const Case cases[] = {{"one colour", kEpsonProfile, false}, {"two colours", withRed, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cv::Mat3b text = DrawFor(c.profile, redText).image;
        // Comparing the result of > 20 with the flag checks both directions: the letter has more
        // than 20 red dots on the printer with red, and no more than 20 on the other, where the
        // next line expects them in black.
        EXPECT_EQ(Count(text, cv::Rect(0, 0, 12, 24), IsRed) > 20, c.red);
        EXPECT_EQ(Count(text, cv::Rect(0, 0, 12, 24), IsBlack) > 20, !c.red);
        const cv::Mat3b raster = DrawFor(c.profile, twoColour).image;
        // The raster has no line feed after it, so the picture is just its single row. ASSERT
        // stops the test before the dots of a picture of another height are read.
        ASSERT_EQ(raster.rows, 1);
        EXPECT_TRUE(IsBlack(raster(0, 0)));
        // Dots are addressed as row, column, so this is the second dot, the red one. It must be
        // either red or black, not blank: a printer without red still prints it.
        EXPECT_EQ(IsRed(raster(0, 1)), c.red);
        EXPECT_EQ(IsBlack(raster(0, 1)), !c.red);
    }
}

// Without a profile, and with the classic one, the table commands are not
// drawn and text is GBK, as the library prints it.
TEST(ProfilePreview, NoProfileAndClassicAreTheLibrarysPrinter) {
    // B0 A1 is one GBK character. It comes after ESC t 19, and must be drawn as GBK even so,
    // because that command is passed over here.
    const std::string bytes = Bytes({0x1B, 0x40, 0x1B, 0x74, 19, 0xB0, 0xA1, 0x1C, 0x2E, 'A', 0x0A});
    const preview::PreviewResult none = Draw(bytes);
    EXPECT_TRUE(SamePicture(none.image, Line({{U'\u554A', 24}, {U'A', 12}})));
    // The warnings come in the order of the commands. The parentheses keep the comma inside the
    // braces from splitting the macro's arguments.
    EXPECT_EQ(none.warnings, (std::vector<std::string>{"ESC t (code table) is not drawn",
                                                        "FS . (double-byte characters off) is not drawn"}));
    // The classic profile must match the run without one in both picture and warnings, and on the
    // last line it also takes the 58 mm roll of 384 dots.
    const preview::PreviewResult classic = DrawFor(kClassicProfile, bytes);
    EXPECT_TRUE(SamePicture(classic.image, none.image));
    EXPECT_EQ(classic.warnings, none.warnings);
    EXPECT_EQ(DrawFor(kClassicProfile, "A\n", 58).image.cols, 384);
}

// A barcode's human-readable line is read one byte a character, in the
// double-byte mode too: the same picture as without a profile.
TEST(ProfilePreview, BarcodeTextIsSingleByte) {
    // GS H 2 puts the readable text below the bars, and GS k 4 prints the data up to the closing
    // zero byte.
    const std::string barcode = Bytes({0x1D, 0x48, 0x02, 0x1D, 0x6B, 0x04, 'A', '1', 0x00});
    const preview::PreviewResult plain = Draw(barcode);
    // Once with nothing before the barcode, and once with FS C 1 and FS &, which turn Shift_JIS
    // on. If the readable line followed that mode, the second picture could differ from the plain
    // one.
    for (const std::string& before : {std::string(), Bytes({0x1C, 0x43, 0x01, 0x1C, 0x26})}) {
        const preview::PreviewResult profiled = DrawFor(kEpsonProfile, before + barcode);
        EXPECT_TRUE(profiled.warnings.empty()) << profiled.warnings.front();
        EXPECT_TRUE(SamePicture(profiled.image, plain.image));
    }
}

// Printing with each profile, cut after every byte, gives a picture as wide as the roll.
TEST(ProfilePreview, CutAnywhereStillDraws) {
    // Has commands with a parameter, a double-byte pair, a switch back to single bytes and a
    // second line in red, so cuts fall inside commands and between the bytes of a pair.
    const std::string receipt = Bytes({0x1B, 0x40, 0x1B, 0x74, 19, 0xD5, 0x1C, 0x43, 0x01, 0x1C, 0x26, 0x93, 0xFA,
                                       'A', 0x1C, 0x2E, 0x0A, 0x1B, 0x72, 0x01, 0xD6, 0xD0, 0x0A});
    for (const char* profile : {kEpsonProfile, kTmT88vProfile, kGbkCloneProfile}) {
        // From no bytes at all up to the whole text, both included: 24 lengths of the 23 bytes for
        // each profile.
        for (size_t length = 0; length <= receipt.size(); ++length) {
            SCOPED_TRACE(length);
            const preview::PreviewResult result = DrawFor(profile, receipt.substr(0, length));
            // This compares addresses, not text, which works because the loop variable holds the
            // very pointer from the list. Warnings are not checked here, as these profiles do not
            // all have the tables and modes used.
            EXPECT_EQ(result.image.cols, profile == kTmT88vProfile ? 512 : 576);
            // Even the empty text gives a picture of at least one row.
            EXPECT_GE(result.image.rows, 1);
        }
    }
}

TEST(ProfilePreview, ProfilesThatCannotBeReadAreRefused) {
    struct Case {
        const char* name;
        std::string profile;
        const char* message;
    };
    // Apart from the first two, each case changes one piece of a profile that works in the other
    // tests, so the refusal can only be due to that piece. Renaming a member, as with "papers" to
    // "paper", is how it is made missing while the JSON stays valid. The messages count papers and
    // double-byte encodings from 1.
    const Case cases[] = {
        {"not JSON", R"({"papers": [)", "printer profile: not JSON"},
        {"not an object", "[1, 2]", "printer profile: not a JSON object"},
        {"no papers", Replaced(kEpsonProfile, R"("papers")", R"("paper")"), "no member \"papers\""},
        {"no papers at all",
         Replaced(kTmT88vProfile, R"({"widthMm": 80, "dots": 512, "columnsFontA": 42, "columnsFontB": 56})", ""),
         "\"papers\" is not a list of papers"},
        {"a paper without dots", Replaced(kTmT88vProfile, R"("dots": 512)", R"("pixels": 512)"),
         "paper 1 has no \"dots\""},
        {"no start page", Replaced(kEpsonProfile, R"("startPage")", R"("firstPage")"), "no member \"startPage\""},
        {"a start page it lacks", Replaced(kEpsonProfile, R"("startPage": 0)", R"("startPage": 3)"),
         "\"startPage\" 3 is none of its \"codePages\""},
        {"an ESC t number over 255", Replaced(kEpsonProfile, R"("46": "CP1251")", R"("256": "CP1251")"),
         "\"codePages\" has \"256\", no ESC t number (0 to 255)"},
        {"a table without a converter", Replaced(kEpsonProfile, R"("CP858": "cp858",)", ""),
         "\"converters\" has no converter for the table CP858"},
        {"a converter ICU does not know", Replaced(kEpsonProfile, R"("cp858")", R"("no-such-converter")"),
         "the table CP858: unknown code page no-such-converter"},
        {"an unknown switch", Replaced(kEpsonProfile, R"("switch": "FS C")", R"("switch": "ESC R")"),
         "double-byte encoding 1 has the switch \"ESC R\""},
        {"a code system without its number", Replaced(kEpsonProfile, R"(, "codeSystem": 1)", ""),
         "double-byte encoding 1 has no \"codeSystem\""},
        {"a start encoding it lacks",
         Replaced(kGbkCloneProfile, R"("startDoubleByte": "GBK")", R"("startDoubleByte": "Big5")"),
         "\"startDoubleByte\" Big5 is none of its \"doubleByte\""},
        {"no startDoubleByte", Replaced(kEpsonProfile, R"("startDoubleByte": null,)", ""),
         "no member \"startDoubleByte\""},
        {"red as a number", Replaced(kEpsonProfile, R"("red": false)", R"("red": 0)"), "\"red\" is not true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A try block and not EXPECT_THROW, because the message is checked too. An exception of
        // another type is not caught here and fails the test.
        try {
            DrawFor(c.profile, "A\n");
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& error) {
            // Only a part is looked for, so the text around it may change, but it has to name the
            // member or value at fault.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace orva::testing
