// TSPL BITMAP commands of label pictures.
#include "command/bitmap_commands.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "command/raster_image.h"

namespace {

using orva::BitmapCommands;
using orva::PictureError;

// cv::Mat takes rows before columns, the reverse of this helper's order, and the scalar keeps the
// picture's blue, green, red channel order.
cv::Mat Solid(int columns, int rows, cv::Vec3b bgr) {
    return cv::Mat(rows, columns, CV_8UC3, cv::Scalar(bgr[0], bgr[1], bgr[2]));
}

std::string Command(const std::string& header, const std::string& data) { return header + data + "\r\n"; }

TEST(MakeBitmapCommands, SolidColours) {
    // 8 x 8 dots: one byte per row, bit 1 blank, bit 0 ink.
    const std::string header = "BITMAP 0,0,1,8,0,";
    // The count constructor is needed here: a string built from a literal of zero bytes would end
    // at the first of them.
    const std::string ink(8, '\x00');
    const std::string blank(8, '\xFF');
    struct Case {
        const char* name;
        cv::Vec3b bgr;
        std::string black, red;  // the data of each layer
    };
    // The layers are judged separately, so one dot may be ink in both, in one or in neither. The
    // two grays pin the black threshold between 128, which prints, and 200, which does not.
    const Case cases[] = {
        /* 0 */ {"black", {0, 0, 0}, ink, blank},
        /* 1 */ {"pure red", {0, 0, 255}, blank, ink},
        /* 2 */ {"mid gray prints black", {128, 128, 128}, ink, blank},
        /* 3 */ {"pale gray is blank", {200, 200, 200}, blank, blank},
        /* 4 */ {"white is blank", {255, 255, 255}, blank, blank},
        /* 5 */ {"dark red is in both layers", {0, 0, 170}, ink, ink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BitmapCommands commands = orva::MakeBitmapCommands(Solid(8, 8, c.bgr), 0, 0);
        EXPECT_EQ(commands.black, Command(header, c.black));
        EXPECT_EQ(commands.red, Command(header, c.red));
    }
}

TEST(MakeBitmapCommands, DotsFromTheLeftInTheHighBits) {
    cv::Mat picture = Solid(16, 8, {255, 255, 255});
    picture.at<cv::Vec3b>(0, 0) = {0, 0, 0};
    picture.at<cv::Vec3b>(0, 7) = {0, 0, 0};
    picture.at<cv::Vec3b>(0, 8) = {0, 0, 255};
    picture.at<cv::Vec3b>(0, 9) = {0, 0, 170};  // in both layers
    picture.at<cv::Vec3b>(7, 15) = {0, 0, 0};
    // Two bytes per row, so dot x of row y is in byte 2 * y + x / 8, at bit 7 - x % 8. Dots 0 and
    // 7 clear both ends of byte 0, dot 9 clears bit 6 of byte 1, and dot 15 of row 7 clears the
    // lowest bit of byte 15. Blank dots stay 1.
    std::string black(16, '\xFF');
    black[0] = '\x7E';   // 0111 1110
    black[1] = '\xBF';   // 1011 1111
    black[15] = '\xFE';  // 1111 1110
    std::string red(16, '\xFF');
    // Dots 8 and 9 clear the two top bits. Dot 9 is dark red, so its bit is also clear in the
    // black layer.
    red[1] = '\x3F';     // 0011 1111
    const BitmapCommands commands = orva::MakeBitmapCommands(picture, -3, 25);
    EXPECT_EQ(commands.black, Command("BITMAP -3,25,2,8,0,", black));
    EXPECT_EQ(commands.red, Command("BITMAP -3,25,2,8,0,", red));
}

TEST(MakeBitmapCommands, SizesRoundDownToWholeBytesAndRowsOfEight) {
    // 101 x 50 dots print as 96 x 48: 12 bytes by 48 rows.
    const BitmapCommands commands = orva::MakeBitmapCommands(Solid(101, 50, {0, 0, 0}), 8, 16);
    EXPECT_EQ(commands.black, Command("BITMAP 8,16,12,48,0,", std::string(576, '\x00')));
    EXPECT_EQ(commands.red, Command("BITMAP 8,16,12,48,0,", std::string(576, '\xFF')));
}

TEST(BitmapSize, UnderEightDotsThereIsNoBitmap) {
    EXPECT_EQ(orva::BitmapSize(8, 8), cv::Size(8, 8));
    EXPECT_EQ(orva::BitmapSize(15, 23), cv::Size(8, 16));
    EXPECT_EQ(orva::BitmapSize(101, 50), cv::Size(96, 48));
    for (const cv::Size& size : {cv::Size(7, 8), cv::Size(8, 7), cv::Size(0, 0), cv::Size(-8, 8), cv::Size(8, -9)}) {
        SCOPED_TRACE(::testing::PrintToString(size));
        EXPECT_THROW(orva::BitmapSize(size.width, size.height), PictureError);
        // A matrix cannot have a negative or, here, a useful zero side, so such sides become 1.
        // That is still under eight dots: -8 x 8 turns into 1 x 8 and must be refused as well.
        const cv::Mat picture = Solid(std::max(size.width, 1), std::max(size.height, 1), {0, 0, 0});
        EXPECT_THROW(orva::MakeBitmapCommands(picture, 0, 0), PictureError) << "a picture of that size";
    }
}

TEST(BitmapCommandLength, HeaderDataAndLineEnd) {
    struct Case {
        const char* name;
        int x, y;
        cv::Size bitmap;
        size_t length;
    };
    // Each length is the header, one byte per eight dots of each row, and the two bytes of CR LF.
    // At the limit the header has 30 characters: 30 + 2073568 + 2 = 2073600. A sixth digit in y
    // adds the one byte that goes over it.
    const Case cases[] = {
        {"8 x 8 at the origin", 0, 0, {8, 8}, 17 + 8 + 2},  // "BITMAP 0,0,1,8,0,"
        {"96 x 48", 8, 16, {96, 48}, 20 + 576 + 2},          // "BITMAP 8,16,12,48,0,"
        {"negative place", -8, -16, {8, 8}, 20 + 8 + 2},
        {"exactly the limit", 1234, 12345, {8, 2073568}, 2073600},
        {"one byte over it", 1234, 123456, {8, 2073568}, 2073601},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orva::BitmapCommandLength(c.x, c.y, c.bitmap), c.length);
    }
}

TEST(MakeBitmapCommands, ALayerOverTheLimitIsLeftOut) {
    // 8 dots by 2 073 568 rows: a command of exactly 2 073 600 bytes at 1234,12345, one more at 1234,123456.
    const cv::Mat picture = Solid(8, 2073568, {0, 0, 0});
    const BitmapCommands kept = orva::MakeBitmapCommands(picture, 1234, 12345);
    // Stops the test on a wrong size, since size() - 3 below would wrap around for an empty layer
    // and substr would throw.
    ASSERT_EQ(kept.black.size(), 2073600u);
    EXPECT_EQ(kept.black.substr(0, 30), "BITMAP 1234,12345,1,2073568,0,");
    // The length 3 is given because the expected text starts with a zero byte, the last row of
    // ink.
    EXPECT_EQ(kept.black.substr(kept.black.size() - 3), std::string("\x00\r\n", 3));
    EXPECT_EQ(kept.red.size(), 2073600u);
    const BitmapCommands dropped = orva::MakeBitmapCommands(picture, 1234, 123456);
    // An oversized layer comes back as an empty string, not as an exception. Both layers have the
    // same header and data size, so both are dropped, even though the red one is blank.
    EXPECT_EQ(dropped.black, "");
    EXPECT_EQ(dropped.red, "");
}

}  // namespace
