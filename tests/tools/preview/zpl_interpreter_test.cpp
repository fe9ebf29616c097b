// ZPL II formats drawn on the label at the printer's dots: sizes, where the
// ink lands, reversed fields, pictures, and what unknown or hostile bytes give.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "preview/zpl_interpreter.h"
#include "preview_support.h"

namespace orva::testing {
namespace {

using preview::Language;

// A 10 x 10 mm label at 203 dpi (80 x 80 dots) holding the fields.
std::string Format(const std::string& fields) { return "^XA\n^CI28\n^PW80\n^LL80\n^MNY\n" + fields + "^PQ1\n^XZ\n"; }

TEST(ZplPreview, TheLabelIsItsDots) {
    struct Case {
        const char* name;
        std::string bytes;
        int width, height;
    };
    const Case cases[] = {
        {"203 dpi, 60 x 40 mm", "^XA^PW480^LL320^XZ", 480, 320},
        {"300 dpi, 60 x 40 mm", "^XA^PW720^LL480^XZ", 720, 480},
        {"600 dpi, 60 x 40 mm", "\r\n^XA\n^PW1440\n^LL960\n^XZ\n", 1440, 960},
        {"too large: cut", "^XA^PW99999^LL10^XZ", preview::kMaxZplLabelDots, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const preview::PreviewResult result = Draw(c.bytes);
        EXPECT_EQ(result.language, Language::Zpl);
        EXPECT_EQ(result.image.cols, c.width);
        EXPECT_EQ(result.image.rows, c.height);
    }
}

TEST(ZplPreview, BoxesBarsAndReverse) {
    // A filled bar 40 x 4 at (8, 8): 160 dots.
    preview::PreviewResult result = Draw(Format("^FO8,8^GB40,4,4^FS\n"));
    EXPECT_EQ(InkBox(result.image), cv::Rect(8, 8, 40, 4));
    EXPECT_EQ(Count(result.image, cv::Rect(0, 0, 80, 80), IsBlack), 160);
    // A frame 20 x 20 of 2-dot lines: 20 * 20 - 16 * 16 dots.
    result = Draw(Format("^FO10,10^GB20,20,2^FS\n"));
    EXPECT_EQ(Count(result.image, cv::Rect(0, 0, 80, 80), IsBlack), 144);
    // A reversed box half over a bar: where they overlap paper, beyond the bar ink.
    result = Draw(Format("^FO0,0^GB40,10,10^FS\n^FO20,0^GB40,10,10^FR^FS\n"));
    EXPECT_EQ(InkBox(result.image), cv::Rect(0, 0, 60, 10));
    EXPECT_EQ(Count(result.image, cv::Rect(0, 0, 20, 10), IsBlack), 200);
    EXPECT_EQ(Count(result.image, cv::Rect(20, 0, 20, 10), IsBlack), 0);
    EXPECT_EQ(Count(result.image, cv::Rect(40, 0, 20, 10), IsBlack), 200);
}

TEST(ZplPreview, PicturesAreTheirBits) {
    // 8 x 2 dots: the first row's outer dots and the whole second row.
    const preview::PreviewResult result = Draw(Format("^FO4,6^GFA,2,2,1,81FF^FS\n"));
    EXPECT_TRUE(IsBlack(result.image(6, 4)));
    EXPECT_TRUE(IsPaper(result.image(6, 5)));
    EXPECT_TRUE(IsBlack(result.image(6, 11)));
    EXPECT_EQ(Count(result.image, cv::Rect(4, 7, 8, 1), IsBlack), 8);
    EXPECT_EQ(Count(result.image, cv::Rect(0, 0, 80, 80), IsBlack), 10);
}

TEST(ZplPreview, TextOfEscapedDataIsText) {
    // ^FH data holding "^XZ^XA" is one field's text: the one format stays one label.
    const preview::PreviewResult result = Draw(Format("^FO0,0^A0N,24,24^FH^FD_5EXZ_5EXA^FS\n"));
    EXPECT_EQ(result.image.rows, 80);
    EXPECT_GT(Count(result.image, cv::Rect(0, 0, 80, 24), IsBlack), 0);
    EXPECT_EQ(Count(result.image, cv::Rect(0, 24, 80, 56), IsBlack), 0);
    EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
}

TEST(ZplPreview, UnknownCutAndTwoFormats) {
    preview::PreviewResult result = Draw(Format("^FO0,0^XQ9^FS\n"));
    EXPECT_TRUE(HasWarning(result, "ZPL command XQ is not drawn"));
    result = Draw("^XA^PW80^LL80^FO0,0^GB8,8,8^FS");
    EXPECT_TRUE(HasWarning(result, "a format without its ^XZ"));
    EXPECT_EQ(Count(result.image, cv::Rect(0, 0, 80, 80), IsBlack), 64);
    // Two formats: two labels one below the other, 16 dots apart.
    result = Draw("^XA^PW80^LL40^XZ^XA^PW80^LL40^XZ");
    EXPECT_EQ(result.image.rows, 96);
    // At most 16 labels are drawn.
    std::string many;
    for (int i = 0; i < 17; ++i) many += "^XA^PW8^LL8^XZ";
    result = Draw(many);
    EXPECT_EQ(result.image.rows, 16 * 8 + 15 * 16);
    EXPECT_TRUE(HasWarning(result, "more than 16 labels: the first 16 are drawn"));
    // Any bytes give a picture.
    result = Draw(std::string("^XA^GFA,999999,999999,0,\x01\x02^FS^B") + "Q" + "^FD^FS^A");
    EXPECT_FALSE(result.image.empty());
}

// Bytes of any kind after ^XA, commands among them, give a picture and no crash.
TEST(ZplPreview, RandomFormatsNeverFail) {
    std::mt19937 random(33);
    const std::string pieces[] = {"^FO", "^A0N,", "^FH", "^FD", "^FS", "^GB", "^GFA,", "^BY", "^BC", "^BK", "^BQN,2,",
                                  "^FR", "^PW", "^LL", "^XZ", "^XA", "_", ",", "9", "-1", "99999", "~HS"};
    for (int round = 0; round < 200; ++round) {
        std::string bytes = "^XA";
        const int count = int(random() % 40);
        for (int i = 0; i < count; ++i) {
            if (random() % 2 == 0) bytes += pieces[random() % (sizeof pieces / sizeof pieces[0])];
            else bytes += char(random() % 256);
        }
        const preview::PreviewResult result = Draw(bytes);
        EXPECT_FALSE(result.image.empty()) << round;
        EXPECT_LE(result.image.cols, preview::kMaxZplLabelDots);
    }
}

}  // namespace
}  // namespace orva::testing
