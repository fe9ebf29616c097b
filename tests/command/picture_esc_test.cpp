// Two-colour raster pictures of EscCommand::PrintImage.
#include "command/esc_command.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include "command/raster_image.h"

namespace {

using orva::Bytes;
using orva::EscCommand;
using orva::PictureError;

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

const Bytes kInit = {0x1B, 0x40};  // ESC @

// A BGR picture of one colour.
cv::Mat Solid(int columns, int rows, cv::Vec3b bgr) {
    return cv::Mat(rows, columns, CV_8UC3, cv::Scalar(bgr[0], bgr[1], bgr[2]));
}

// Uses a new EscCommand for each picture, so the result is the start bytes followed by this
// picture alone. PrintImage is given no row stride, so the pixels must lie without gaps between
// rows, as they do in a newly allocated cv::Mat.
Bytes Print(const cv::Mat& picture, int widthMm, int heightMm) {
    EscCommand esc(80);
    esc.PrintImage(picture.ptr<uint8_t>(), picture.cols, picture.rows, widthMm, heightMm);
    return esc.GetCommand();
}

TEST(PrintImage, SolidColours) {
    // 4 x 1 mm: 32 x 8 dots, 8 bytes per row of four 2-bit dot codes.
    const Bytes header = {0x1D, 0x75, 0x30, 0x00, 0x08, 0x00, 0x08, 0x00};
    struct Case {
        const char* name;
        cv::Vec3b bgr;
        uint8_t data;  // every data byte
    };
    const Case cases[] = {
        /* 0 */ {"black: 10 codes", {0, 0, 0}, 0xAA},
        /* 1 */ {"pure red: 11 codes", {0, 0, 255}, 0xFF},
        /* 2 */ {"mid gray prints black", {128, 128, 128}, 0xAA},
        /* 3 */ {"pale gray is blank", {200, 200, 200}, 0x00},
        /* 4 */ {"white is blank", {255, 255, 255}, 0x00},
        /* 5 */ {"dark red is in both layers: red", {0, 0, 170}, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 16 x 4 pixels are scaled to 32 x 8 dots, which leaves a solid colour unchanged.
        // Eight rows of 8 bytes make the 64 data bytes.
        EXPECT_EQ(Print(Solid(16, 4, c.bgr), 4, 1), Cat({kInit, header, Bytes(64, c.data)}));
    }
}

TEST(PrintImage, DotsFromTheLeftInTheHighBits) {
    // 32 x 8 pixels printed 4 x 1 mm: one dot per pixel.
    cv::Mat picture = Solid(32, 8, {255, 255, 255});
    picture.at<cv::Vec3b>(0, 0) = {0, 0, 0};    // black: 10
    picture.at<cv::Vec3b>(0, 1) = {0, 0, 255};  // red: 11
    picture.at<cv::Vec3b>(0, 3) = {0, 0, 170};  // in both layers: 11
    picture.at<cv::Vec3b>(0, 7) = {0, 0, 0};    // black: 10
    picture.at<cv::Vec3b>(7, 31) = {0, 0, 255};
    Bytes data(64, 0x00);
    // A byte holds four dots, the leftmost in the top two bits. Dots 0 to 3 are black, red, blank
    // and dark red, the last coded as red because red wins where both layers have ink.
    data[0] = 0xB3;  // 10 11 00 11
    data[1] = 0x02;  // 00 00 00 10
    // Dot 31 of row 7 is the last dot of the picture, so its code fills the two lowest bits of
    // byte 7 * 8 + 7 = 63.
    data[63] = 0x03;
    EXPECT_EQ(Print(picture, 4, 1), Cat({kInit, {0x1D, 0x75, 0x30, 0x00, 0x08, 0x00, 0x08, 0x00}, data}));
}

TEST(PrintImage, DotsOfWideRows) {
    // 72 x 8 pixels printed 9 x 1 mm: 64 dots packed at a time, the last 8 one by one.
    cv::Mat picture = Solid(72, 8, {255, 255, 255});
    // The dots sit on both sides of the places where packing could slip: 62 and 63 end the block
    // of 64, 64 and 65 begin the remainder, and 71 ends the row.
    const int black[] = {0, 2, 33, 63, 64, 71};
    const int red[] = {1, 2, 62, 65};  // 2 is in both: red
    for (int x : black) picture.at<cv::Vec3b>(3, x) = {0, 0, 0};
    // Runs after the black loop because dot 2 is in both lists: here its black pixel is replaced
    // by dark red, which has ink in both layers. In the other order it would end up plain black.
    for (int x : red) picture.at<cv::Vec3b>(3, x) = x == 2 ? cv::Vec3b(0, 0, 170) : cv::Vec3b(0, 0, 255);
    Bytes data(18 * 8, 0x00);
    Bytes row(18, 0x00);
    row[0] = 0xBC;   // 10 11 11 00
    // Dot 33 is in byte 33 / 4 = 8 at place 1, so its black code 10 lands in bits 5 and 4.
    row[8] = 0x20;   // dot 33: 00 10 00 00
    row[15] = 0x0E;  // dots 62, 63: 00 00 11 10
    row[16] = 0xB0;  // dots 64, 65: 10 11 00 00
    row[17] = 0x02;  // dot 71
    // Row 3 starts at byte 3 * 18 = 54; the other seven rows stay blank.
    std::copy(row.begin(), row.end(), data.begin() + 3 * 18);
    EXPECT_EQ(Print(picture, 9, 1), Cat({kInit, {0x1D, 0x75, 0x30, 0x00, 0x12, 0x00, 0x08, 0x00}, data}));
}

TEST(PrintImage, HeaderCountsBytesPerRowAndRows) {
    struct Case {
        const char* name;
        int widthMm, heightMm;
        Bytes header;
        size_t dataBytes;
    };
    // A millimetre is 8 dots, which makes 2 bytes across and 8 rows down. For 72 x 40 mm that is
    // 144 bytes (0x90) by 320 rows (0x0140, sent as 40 01), or 46080 data bytes.
    const Case cases[] = {
        {"40 x 20 mm: 80 bytes, 160 rows", 40, 20, {0x1D, 0x75, 0x30, 0x00, 0x50, 0x00, 0xA0, 0x00}, 12800},
        {"36 x 18 mm", 36, 18, {0x1D, 0x75, 0x30, 0x00, 0x48, 0x00, 0x90, 0x00}, 10368},
        {"72 x 40 mm: 320 rows", 72, 40, {0x1D, 0x75, 0x30, 0x00, 0x90, 0x00, 0x40, 0x01}, 46080},
        {"200 x 1 mm: 400 bytes per row", 200, 1, {0x1D, 0x75, 0x30, 0x00, 0x90, 0x01, 0x08, 0x00}, 3200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = Print(Solid(16, 8, {0, 0, 0}), c.widthMm, c.heightMm);
        // The 2 start bytes and the 8 header bytes precede the data. A wrong size stops the test
        // here, before the iterators below could run past the end.
        ASSERT_EQ(bytes.size(), 2 + 8 + c.dataBytes);
        EXPECT_EQ(Bytes(bytes.begin() + 2, bytes.begin() + 10), c.header);
        EXPECT_EQ(Bytes(bytes.begin() + 10, bytes.end()), Bytes(c.dataBytes, 0xAA));
    }
}

TEST(PrintImage, EveryPictureGetsItsOwnHeader) {
    const cv::Mat picture = Solid(8, 8, {0, 0, 255});
    EscCommand esc(58);
    // The second call appends to the same buffer. The start bytes appear once, while each picture
    // has its own header: 4 bytes by 8 rows, then 2 bytes by 16 rows, 32 data bytes each.
    esc.PrintImage(picture.ptr<uint8_t>(), 8, 8, 2, 1).PrintImage(picture.ptr<uint8_t>(), 8, 8, 1, 2);
    EXPECT_EQ(esc.GetCommand(), Cat({kInit, {0x1D, 0x75, 0x30, 0x00, 0x04, 0x00, 0x08, 0x00}, Bytes(32, 0xFF),
                                     {0x1D, 0x75, 0x30, 0x00, 0x02, 0x00, 0x10, 0x00}, Bytes(32, 0xFF)}));
}

TEST(PrintImage, RefusesAndAppendsNothing) {
    const cv::Mat picture = Solid(8, 8, {0, 0, 0});
    const uint8_t* pixels = picture.ptr<uint8_t>();
    struct Case {
        const char* name;
        const uint8_t* pixels;
        int columns, rows, widthMm, heightMm;
    };
    // The header fields have 16 bits, so 32768 mm * 2 = 65536 bytes and 8192 mm * 8 = 65536 rows
    // are each one too many. INT32_MAX mm in dots exceeds 32 bits as well. In the last case both
    // fields fit, but 144 * 14408 = 2074752 data bytes are refused.
    const Case cases[] = {
        {"no pixels", nullptr, 8, 8, 4, 4},
        {"no columns", pixels, 0, 8, 4, 4},
        {"no rows", pixels, 8, 0, 4, 4},
        {"zero width", pixels, 8, 8, 0, 4},
        {"zero height", pixels, 8, 8, 4, 0},
        {"negative width", pixels, 8, 8, -4, 4},
        {"negative height", pixels, 8, 8, 4, INT32_MIN},
        {"65 536 bytes per row", pixels, 8, 8, 32768, 1},
        {"65 536 rows", pixels, 8, 8, 1, 8192},
        {"a width beyond any row", pixels, 8, 8, INT32_MAX, 1},
        {"2 074 752 data bytes: 1 801 mm of 72 mm", pixels, 8, 8, 72, 1801},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EscCommand esc(80);
        EXPECT_THROW(esc.PrintImage(c.pixels, c.columns, c.rows, c.widthMm, c.heightMm), PictureError);
        // Only the start bytes remain after the exception, so a refused picture leaves no partial
        // header behind.
        EXPECT_EQ(esc.GetCommand(), kInit);
    }
}

TEST(PrintImage, TheLargestRastersStillPrint) {
    const cv::Mat picture = Solid(8, 8, {255, 255, 255});
    struct Case {
        const char* name;
        int widthMm, heightMm;
        size_t dataBytes;
    };
    // These are the largest whole millimetres that pass each limit: 32767 * 2 = 65534, 8191 * 8 =
    // 65528 and 144 * 14400 = 2073600. The last limit counts data bytes alone, as the start bytes
    // and header come on top of it.
    const Case cases[] = {
        {"65 534 bytes per row", 32767, 1, 65534 * 8},
        {"65 528 rows", 1, 8191, 2 * 65528},
        {"2 073 600 data bytes: 1 800 mm of 72 mm", 72, 1800, 2073600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Print(picture, c.widthMm, c.heightMm).size(), 2 + 8 + c.dataBytes);
    }
}

}  // namespace
