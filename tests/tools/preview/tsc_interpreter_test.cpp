// TSPL label programs drawn on the label: sizes, where the ink lands, and
// what cut or unknown commands give.
#include <gtest/gtest.h>

#include <string>

#include "preview/tsc_interpreter.h"
#include "preview_support.h"

namespace orva::testing {
namespace {

using preview::Language;

// A 10 mm x 10 mm label (80 x 80 dots) printing the commands between CLS and PRINT.
std::string Label(const std::string& commands) {
    return "SIZE 10 mm,10 mm\r\nGAP 2 mm,2 mm\r\nCLS\r\n" + commands + "PRINT 1\r\n";
}

TEST(TscPreview, LabelSizes) {
    struct Case {
        const char* size;
        int width, height;
        const char* warning;  // nullptr: none
    };
    const Case cases[] = {
        {"SIZE 60 mm,40 mm", 480, 320, nullptr},
        {"SIZE 2,1", 406, 203, nullptr},  // inches at 203 dots
        {"SIZE 5000 mm,10 mm", preview::kMaxLabelDots, 80, "SIZE larger than 2400 dots: cut to it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const preview::PreviewResult result = Draw(std::string(c.size) + "\r\nCLS\r\nPRINT 1\r\n");
        EXPECT_EQ(result.language, Language::Label);
        EXPECT_EQ(result.image.cols, c.width);
        EXPECT_EQ(result.image.rows, c.height);
        if (c.warning != nullptr) {
            EXPECT_TRUE(HasWarning(result, c.warning));
        } else {
            EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
        }
    }
}

TEST(TscPreview, BarInksItsRectangle) {
    const cv::Mat3b image = Draw(Label("COLOR 0\r\nBAR 10,20,30,5\r\n")).image;
    EXPECT_EQ(Count(image, cv::Rect(10, 20, 30, 5), IsBlack), 150);
    EXPECT_EQ(InkBox(image), cv::Rect(10, 20, 30, 5));
}

TEST(TscPreview, ReversedTextIsDarkWithLightText) {
    const std::string text = "TEXT 0,0,\"TSS24.BF2\",0,1,1,1,\"AB\"\r\n";
    const cv::Mat3b reversed = Draw(Label(text + "REVERSE 0,0,24,25\r\n")).image;
    const cv::Mat3b plain = Draw(Label(text)).image;
    const cv::Rect band(0, 0, 24, 25);
    EXPECT_GT(Count(reversed, band, IsBlack), band.area() * 6 / 10);
    EXPECT_EQ(Count(reversed, band, IsPaper), Count(plain, band, IsBlack));
    EXPECT_GT(Count(plain, band, IsBlack), 20);
}

TEST(TscPreview, ColourOnePrintsRed) {
    const cv::Mat3b image = Draw(Label("COLOR 1\r\nTEXT 0,0,\"TSS24.BF2\",0,2,2,1,\"\xA3\xA4" "12\"\r\n")).image;
    EXPECT_GT(Count(image, cv::Rect(0, 0, 80, 48), IsRed), 50);
    EXPECT_EQ(Count(image, cv::Rect(0, 0, 80, 80), IsBlack), 0);
    // Multipliers 2, 2: glyphs 48 dots high.
    EXPECT_GT(InkBox(image).height, 24);
}

TEST(TscPreview, BitmapDotsLandAtTheirCoordinates) {
    // 1 byte by 2 rows at (2, 3); bit 0 is ink: the leftmost dot of row 0, the rightmost of row 1.
    const cv::Mat3b image = Draw(Label("BITMAP 2,3,1,2,0," + Bytes({0x7F, 0xFE}) + "\r\n")).image;
    EXPECT_TRUE(IsBlack(image(3, 2)));
    EXPECT_TRUE(IsBlack(image(4, 9)));
    EXPECT_EQ(Count(image, cv::Rect(0, 0, 80, 80), IsBlack), 2);
}

TEST(TscPreview, BitmapDataMayHoldLineEnds) {
    // 0D = 0000 1101 and 0A = 0000 1010: 5 and 6 dots of ink; the BAR after them still counts.
    const cv::Mat3b image = Draw(Label("BITMAP 0,0,1,2,0," + Bytes({0x0D, 0x0A}) + "\r\nBAR 0,70,10,1\r\n")).image;
    EXPECT_EQ(Count(image, cv::Rect(0, 0, 8, 2), IsBlack), 11);
    EXPECT_EQ(Count(image, cv::Rect(0, 70, 10, 1), IsBlack), 10);
}

TEST(TscPreview, RedBitmapLeavesTheBlackOne) {
    // The library sends the black layer, then the red one; a blank red layer erases nothing black.
    const std::string black = "COLOR 0\r\nBITMAP 0,0,1,1,0," + Bytes({0x00}) + "\r\n";
    const std::string blankRed = "COLOR 1\r\nBITMAP 0,0,1,1,0," + Bytes({0xFF}) + "\r\n";
    const cv::Mat3b image = Draw(Label(black + blankRed)).image;
    EXPECT_EQ(Count(image, cv::Rect(0, 0, 8, 1), IsBlack), 8);
}

TEST(TscPreview, EveryPrintIsALabel) {
    const preview::PreviewResult none = Draw("SIZE 10 mm,10 mm\r\nCLS\r\nBAR 0,0,5,5\r\n");
    EXPECT_TRUE(HasWarning(none, "no PRINT"));
    EXPECT_EQ(Count(none.image, cv::Rect(0, 0, 5, 5), IsBlack), 25);
    // Two labels, one below the other with the 2 mm gap between them.
    const preview::PreviewResult two = Draw(Label("BAR 0,0,5,5\r\n") + "CLS\r\nPRINT 1\r\n");
    EXPECT_EQ(two.image.rows, 80 + 16 + 80);
    EXPECT_EQ(Count(two.image, cv::Rect(0, 96, 80, 80), IsBlack), 0);  // CLS cleared the second
}

TEST(TscPreview, FaultsGiveAPictureAndAWarning) {
    struct Case {
        const char* name;
        std::string program;
        const char* warning;
    };
    const Case cases[] = {
        {"bitmap cut short", "SIZE 10 mm,10 mm\r\nCLS\r\nBAR 0,0,5,5\r\nBITMAP 0,0,2,10,0," + Bytes({0x00, 0x00, 0x00}),
         "a BITMAP is cut short: 1 of 10 rows"},
        {"bitmap without parameters", Label("BAR 0,0,5,5\r\nBITMAP 0,0\r\n"), "BITMAP without its parameters"},
        {"unknown command", Label("BAR 0,0,5,5\r\nFEEDME 3\r\n"), "unknown command FEEDME skipped"},
        {"text with too few parameters", Label("BAR 0,0,5,5\r\nTEXT 0,0,\"TSS24.BF2\"\r\n"),
         "TEXT has too few parameters"},
        {"bar with a word for a number", Label("BAR 0,0,5,5\r\nBAR a,0,5,5\r\n"), "BAR parameter \"a\" is no number"},
        {"barcode type unknown", Label("BAR 0,0,5,5\r\nBARCODE 0,0,\"XX\",50,2,0,2,2,\"1\"\r\n"),
         "BARCODE type \"XX\" is not drawn"},
        {"cut in the middle of a line", "SIZE 10 mm,10 mm\r\nCLS\r\nBAR 0,0,5,5\r\nTEXT 0,30,\"TSS24.BF2\",0,1,1,1,\"A",
         "the last line TEXT has no line end"},
        {"GBK character cut in the content", Label("BAR 0,0,5,5\r\nTEXT 0,30,\"TSS24.BF2\",0,1,1,1,\"A\xB0\"\r\n"),
         "bytes B0 cut at the end of a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const preview::PreviewResult result = Draw(c.program);
        EXPECT_EQ(result.image.cols, 80);
        EXPECT_TRUE(HasWarning(result, c.warning)) << (result.warnings.empty() ? "no warning" : result.warnings[0]);
        EXPECT_EQ(Count(result.image, cv::Rect(0, 0, 5, 5), IsBlack), 25);
    }
}

// A label with every kind of command, cut after each of its bytes in turn.
TEST(TscPreview, CutAnywhereStillDraws) {
    const std::string label = Label(
        "COLOR 0\r\nTEXT 16,11,\"TSS24.BF2\",0,2,2,1,\"\xD3\xD0\xBB\xFA\"\r\nBAR 16,104,48,2\r\n"
        "REVERSE 16,123,48,25\r\nCOLOR 1\r\nTEXT 8,40,\"TSS24.BF2\",0,1,1,1,\"\xA3\xA4" "1\"\r\n"
        "BARCODE 0,50,\"128\",10,2,0,2,2,\"12\"\r\nQRCODE 40,0,H,4,A,0,\"q\"\r\nCOLOR 0\r\n"
        "BITMAP 0,0,1,2,0," + Bytes({0x0D, 0x0A}) + "\r\n");
    for (size_t length = 0; length <= label.size(); ++length) {
        SCOPED_TRACE(length);
        preview::PreviewOptions options;
        options.language = Language::Label;
        const preview::PreviewResult result = preview::Preview(label.substr(0, length), options, Font());
        EXPECT_GE(result.image.cols, 1);
        EXPECT_GE(result.image.rows, 1);
    }
}

}  // namespace
}  // namespace orva::testing
