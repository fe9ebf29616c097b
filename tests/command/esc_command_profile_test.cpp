// The ESC/POS builder under a printer profile: the printer's grid, no mode
// command that changes nothing, rows of mixed scripts aligned by the columns
// printed, pictures through the command the printer takes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/esc_command.h"
#include "command/picture_error.h"
#include "support/test_profiles.h"

namespace {

using orva::Bytes;
using orva::ColumnCell;
using orva::EscCommand;
using orva::RedOutcome;
using namespace orva::testing;

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
Bytes Spaces(size_t n) { return Bytes(n, 0x20); }
const Bytes kInit = {0x1B, 0x40};

TEST(EscCommandProfile, TheGridIsThePrintersFontAColumns) {
    EXPECT_EQ(EscCommand(80, NarrowProfile()).GetCharsPerLine(), 42);
    EXPECT_EQ(EscCommand(80, NarrowProfile()).GetPrintWidthDots(), 512);
    EXPECT_EQ(EscCommand(58, EpsonLikeProfile()).GetCharsPerLine(), 32);
    // A width the printer does not take is laid out on its usual paper.
    EXPECT_EQ(EscCommand(58, NarrowProfile()).GetCharsPerLine(), 42);
    EXPECT_EQ(EscCommand(80).GetCharsPerLine(), 48);
}

TEST(EscCommandProfile, AModeAlreadyInForceIsNotSentAgain) {
    struct Case {
        const char* name;
        void (*build)(EscCommand&);
        Bytes expected;
    };
    const Case cases[] = {
        // ESC @ leaves emphasis off, left alignment, size 0, no reverse
        {"what ESC @ set", [](EscCommand& e) { e.SetBold(0).SetAlign(0).SetCharSize(0).SetReverse(0); }, {}},
        {"each change once",
         [](EscCommand& e) { e.SetBold(1).SetBold(1).SetAlign(1).SetAlign('1').SetCharSize(0x11).SetCharSize(0x11); },
         {0x1B, 0x45, 0x01, 0x1B, 0x61, 0x01, 0x1D, 0x21, 0x11}},
        {"line spacing: the first is always sent",
         [](EscCommand& e) { e.SetLineSpacing(30).SetLineSpacing(30).SetLineSpacing(76); },
         {0x1B, 0x33, 30, 0x1B, 0x33, 76}},
        {"no ESC r to a printer without red", [](EscCommand& e) { e.SetColor(1).SetColor(0); }, {}},
        {"HRI position once", [](EscCommand& e) { e.SetHriBelow().SetHriBelow(); }, {0x1D, 0x48, 0x02}},
        // an unknown alignment is sent, and the next one too: its effect is not known
        {"odd alignment", [](EscCommand& e) { e.SetAlign(5).SetAlign(0); }, {0x1B, 0x61, 0x05, 0x1B, 0x61, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EscCommand esc(80, EpsonLikeProfile());
        c.build(esc);
        EXPECT_EQ(esc.GetCommand(), Cat({kInit, c.expected}));
    }
    // A printer with red takes ESC r, once per change.
    EscCommand red(80, TwoColourProfile());
    red.SetColor(1).SetColor(1).SetColor(0);
    EXPECT_EQ(red.GetCommand(), Cat({kInit, {0x1B, 0x72, 0x31, 0x1B, 0x72, 0x30}}));
}

TEST(EscCommandProfile, TheClassicProfileAndNoProfileSendEveryCommand) {
    auto classic = std::make_shared<orva::PrinterProfile>();
    classic->classic = true;
    for (const orva::ProfilePtr& profile : {orva::ProfilePtr(), orva::ProfilePtr(classic)}) {
        EscCommand esc(80, profile);
        esc.SetBold(0).SetBold(0).SetColor(1).PrintText("\xD6\xD0");
        EXPECT_EQ(esc.GetCommand(), Cat({kInit, {0x1B, 0x45, 0x00, 0x1B, 0x45, 0x00, 0x1B, 0x72, 0x31, 0xD6, 0xD0}}));
        EXPECT_EQ(esc.Columns("\xD6\xD0"), 2);
    }
}

TEST(EscCommandProfile, ARowOfMixedScriptsIsAlignedByPrintedColumns) {
    EscCommand esc(80, EpsonLikeProfile());
    ColumnCell kanji;
    kanji.text = "日本";
    kanji.ratio = 0.5;
    ColumnCell german;
    german.text = "Grüße";
    german.align = 2;
    german.ratio = 0.5;
    esc.PrintColumns({kanji, german});
    // 日本 takes 4 of its 24 columns, Grüße 5 of its 24, right aligned; the
    // size, reverse, colour and emphasis commands of each cell are all in force.
    EXPECT_EQ(esc.GetCommand(), Cat({kInit, {0x1C, 0x43, 0x01, 0x1C, 0x26, 0x93, 0xFA, 0x96, 0x7B}, Spaces(20),
                                     Spaces(19), {'G', 'r', 0x1C, 0x2E, 0x81, 0xE1, 'e'}}));
}

TEST(EscCommandProfile, AWrappedCellCutsBetweenCharactersByColumns) {
    EscCommand esc(58, EpsonLikeProfile());
    ColumnCell cell;
    cell.text = "日本語日本語日本語日本語日本語日本語";  // 36 columns in a line of 32
    cell.ratio = 1;
    cell.wrap = true;
    esc.PrintColumns({cell});
    const Bytes bytes = esc.GetCommand();
    // 16 characters on the first line, CR LF, the last 2 (本語) on the second and 28 spaces.
    const Bytes head = {0x1C, 0x43, 0x01, 0x1C, 0x26};
    ASSERT_GT(bytes.size(), 2 + head.size() + 32 + 2);
    EXPECT_EQ(Bytes(bytes.begin() + 2, bytes.begin() + 7), head);
    EXPECT_EQ(bytes[7 + 32], 0x0D);
    EXPECT_EQ(bytes[7 + 33], 0x0A);
    EXPECT_EQ(Bytes(bytes.begin() + 7 + 34, bytes.end()), Cat({{0x96, 0x7B, 0x8C, 0xEA}, Spaces(28)}));
}

TEST(EscCommandProfile, PaddingCountsColumnsNotBytes) {
    EscCommand esc(80, EpsonLikeProfile());
    EXPECT_EQ(esc.AlignInColumn("Grüße", 0, 2, 0.25), std::string(7, ' ') + "Grüße");  // 12 columns
    EXPECT_EQ(esc.AlignInLine("日本", 1, 1), std::string(10, ' ') + "日本" + std::string(10, ' '));  // 24 at size 1
}

// An 8 x 8 picture, white but for the dot at the top left, in blue-green-red.
std::vector<uint8_t> OneDot(uint8_t blue, uint8_t green, uint8_t red) {
    std::vector<uint8_t> pixels(8 * 8 * 3, 255);
    pixels[0] = blue, pixels[1] = green, pixels[2] = red;
    return pixels;
}

TEST(EscCommandProfile, PicturesGoOutAsThePrinterTakesThem) {
    struct Case {
        const char* name;
        orva::ProfilePtr profile;
        std::vector<uint8_t> pixels;
        Bytes expected;  // after ESC @
        RedOutcome red;
    };
    const Bytes monoHead = {0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0x08, 0x00};  // GS v 0: 1 byte a row, 8 rows
    const Bytes twoHead = {0x1D, 0x75, 0x30, 0x00, 0x02, 0x00, 0x08, 0x00};   // GS u 0: 2 bytes a row
    const Case cases[] = {
        {"black dot, GS v 0", EpsonLikeProfile(), OneDot(0, 0, 0), Cat({monoHead, {0x80}, Bytes(7, 0)}),
         RedOutcome::kNone},
        {"red dot printed black", EpsonLikeProfile(), OneDot(0, 0, 255), Cat({monoHead, {0x80}, Bytes(7, 0)}),
         RedOutcome::kPrintedBlack},
        {"red dot left out", NarrowProfile(), OneDot(0, 0, 255), Cat({monoHead, Bytes(8, 0)}), RedOutcome::kLeftOut},
        {"red dot in red, GS u 0", TwoColourProfile(), OneDot(0, 0, 255), Cat({twoHead, {0xC0, 0x00}, Bytes(14, 0)}),
         RedOutcome::kNone},
        {"black dot, GS u 0", TwoColourProfile(), OneDot(0, 0, 0), Cat({twoHead, {0x80, 0x00}, Bytes(14, 0)}),
         RedOutcome::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EscCommand esc(80, c.profile);
        RedOutcome red = RedOutcome::kNone;
        esc.PrintPicture(c.pixels.data(), 8, 8, 8, 8, &red);
        EXPECT_EQ(esc.GetCommand(), Cat({kInit, c.expected}));
        EXPECT_EQ(red, c.red);
    }
}

TEST(EscCommandProfile, APictureWithoutRoomOrCommandFails) {
    const std::vector<uint8_t> pixels = OneDot(0, 0, 0);
    EXPECT_THROW(EscCommand(80, EpsonLikeProfile()).PrintPicture(pixels.data(), 8, 8, 7, 8), orva::PictureError);
    EXPECT_THROW(EscCommand(80, EpsonLikeProfile()).PrintPicture(pixels.data(), 8, 8, 8, 0), orva::PictureError);
    EXPECT_THROW(EscCommand(80).PrintPicture(pixels.data(), 8, 8, 8, 8), orva::PictureError);
    auto columnOnly = std::make_shared<orva::PrinterProfile>(*EpsonLikeProfile());
    columnOnly->pictures = {orva::PictureCommand::kColumn};
    EscCommand esc(80, columnOnly);
    EXPECT_THROW(esc.PrintPicture(pixels.data(), 8, 8, 8, 8), orva::PictureError);
    EXPECT_EQ(esc.GetCommand(), kInit);
}

TEST(EscCommandProfile, QrDataIsEncodedForTheScanners) {
    EXPECT_EQ(EscCommand(80, CloneProfile()).QrData("中A"), "\xD6\xD0" "A");
    EXPECT_EQ(EscCommand(80, EpsonLikeProfile()).QrData("中A"), "中A");
    EXPECT_EQ(EscCommand(80).QrData("\xD6\xD0"), "\xD6\xD0");
}

}  // namespace
