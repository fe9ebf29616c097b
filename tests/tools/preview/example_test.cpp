// The bundled examples as the built library renders them, previewed: the
// pictures in them print where and in the ink the bytes say.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "orva_pos_sdk.h"
#include "preview_support.h"
#include "support/scratch_dir.h"

namespace orva::testing {
namespace {

// The bytes get_command gives for an example, stored as example#NAME.
std::string ExampleBytes(const std::string& name) {
    ScratchDir dir;
    const std::string examples = ORVA_EXAMPLES_DIR;
    dir.Put("example#" + name, ScratchDir::ReadFile(examples + "/" + name + ".record.json"));
    const std::string data = ScratchDir::ReadFile(examples + "/" + name + ".data.json");
    std::vector<char> out(1 << 20, '\0');
    EXPECT_EQ(get_command("example", data.data(), int(data.size()), name.c_str(), out.data(), int(out.size())), 0);
    std::string bytes;
    unsigned value = 0;
    for (const char* at = out.data(); std::sscanf(at, "%2x", &value) == 1; at += 3) bytes.push_back(char(value));
    return bytes;
}

TEST(ExamplePreview, ReceiptLogoPrintsCentredInBothInks) {
    const std::string bytes = ExampleBytes("receipt_80mm");
    // The logo is the first thing printed: 1D 75 30 00, 72 bytes (288 dots) by 96 rows.
    ASSERT_EQ(bytes.compare(5, 8, Bytes({0x1D, 0x75, 0x30, 0x00, 72, 0x00, 96, 0x00})), 0);
    const preview::PreviewResult result = Draw(bytes, 80);
    ASSERT_TRUE(result.warnings.empty()) << result.warnings.front();
    const cv::Rect logo((576 - 288) / 2, 0, 288, 96);
    EXPECT_GT(Count(result.image, logo, IsRed), 500);
    EXPECT_GT(Count(result.image, logo, IsBlack), 500);
    // Beside the centred logo the paper is blank.
    EXPECT_EQ(Count(result.image, cv::Rect(0, 0, logo.x, 96), IsPaper), logo.x * 96);
    EXPECT_EQ(Count(result.image, cv::Rect(logo.br().x, 0, 576 - logo.br().x, 96), IsPaper), (576 - logo.br().x) * 96);
}

TEST(ExamplePreview, LabelPriceIsRedAndCaptionReversed) {
    const std::string bytes = ExampleBytes("label_60x40");
    const preview::PreviewResult result = Draw(bytes);
    ASSERT_EQ(result.language, preview::Language::Label);
    ASSERT_TRUE(result.warnings.empty()) << result.warnings.front();
    EXPECT_EQ(result.image.cols, 480);
    EXPECT_EQ(result.image.rows, 320);
    // The caption's band (REVERSE 16,123,48,25) is mostly dark; the price after it
    // (COLOR 1, TEXT 80,115 at double size) is red.
    ASSERT_NE(bytes.find("REVERSE 16,123,48,25\r\nCOLOR 1\r\nTEXT 80,115,"), std::string::npos);
    const cv::Rect band(16, 123, 48, 25);
    EXPECT_GT(Count(result.image, band, IsBlack), band.area() / 2);
    EXPECT_GT(Count(result.image, band, IsPaper), 30);
    EXPECT_GT(Count(result.image, cv::Rect(80, 115, 150, 48), IsRed), 300);
    EXPECT_EQ(Count(result.image, cv::Rect(80, 115, 150, 48), IsBlack), 0);
}

TEST(ExamplePreview, FiftyEightMillimetreReceiptFillsItsRoll) {
    const preview::PreviewResult result = Draw(ExampleBytes("receipt_58mm"), 58);
    ASSERT_TRUE(result.warnings.empty()) << result.warnings.front();
    EXPECT_EQ(result.image.cols, 384);
    // Its "Line" element prints 32 dashes: ink reaches the last of the 384 dots' columns.
    EXPECT_GT(InkBox(result.image).br().x, 384 - 12);
}

}  // namespace
}  // namespace orva::testing
