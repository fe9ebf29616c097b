/*
 * Checks the size that DeclaredSize reads from a picture's header, without a full decode, and the
 * use DecodePicture makes of it. Valid pictures in four formats must give their format and size,
 * and unsupported or cut headers must give nothing. PngHeader builds pictures that have a header
 * and no pixel data, so the last test can tell a refusal by size from a failed decoding.
 */
#include "command/picture_size.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/raster_image.h"
#include "support/picture_encoders.h"

namespace {

using orva::Bytes;
using orva::PictureFormat;

using orva::testing::BmpOf;
using orva::testing::JpegOf;
using orva::testing::PngOf;
using orva::testing::WebpOf;

// Skips "RIFF", a 4-byte length and "WEBP" (12 bytes) to reach the tag of the first chunk; the
// input must hold at least 16 bytes.
std::string FourCc(const Bytes& webp) { return std::string(webp.begin() + 12, webp.begin() + 16); }

// A PNG that is only its signature and an IHDR chunk declaring width x height.
Bytes PngHeader(uint32_t width, uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG numbers are big-endian, so the highest byte goes first: 4097 becomes 00 00 10 01.
    for (uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(uint8_t(value >> shift));
    png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // 8-bit RGBA, a CRC that is not checked here
    return png;
}

TEST(DeclaredSize, EveryFormatTemplatesCarry) {
    // cv::Mat takes rows before columns, so this is 37 wide and 23 high; unequal sides expose a
    // swap of the two.
    const cv::Mat bgr(23, 37, CV_8UC3, cv::Scalar(10, 200, 30));
    const cv::Mat bgra(23, 37, CV_8UC4, cv::Scalar(10, 200, 30, 128));
    struct Case {
        const char* name;
        Bytes encoded;
        PictureFormat format;
    };
    const Bytes lossy = WebpOf(bgr, 80);
    const Bytes lossless = WebpOf(bgr, 101);
    const Bytes extended = WebpOf(bgra, 80);
    // Each kind of first chunk stores the size differently, so the three WebP cases are worth
    // having only if the encoder really produced three kinds.
    ASSERT_EQ(FourCc(lossy), "VP8 ");
    ASSERT_EQ(FourCc(lossless), "VP8L");
    ASSERT_EQ(FourCc(extended), "VP8X");
    const Case cases[] = {
        {"PNG", PngOf(bgra), PictureFormat::kPng},
        {"JPEG after its APP0 segment", JpegOf(bgr), PictureFormat::kJpeg},
        {"progressive JPEG", JpegOf(bgr, true), PictureFormat::kJpeg},
        {"BMP", BmpOf(bgr), PictureFormat::kBmp},
        {"lossy WebP", lossy, PictureFormat::kWebp},
        {"lossless WebP", lossless, PictureFormat::kWebp},
        {"WebP with alpha", extended, PictureFormat::kWebp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orva::FormatOf(c.encoded), c.format);
        EXPECT_EQ(orva::DeclaredSize(c.encoded), cv::Size(37, 23));
    }
}

TEST(DeclaredSize, BmpStoredTopDown) {
    Bytes bmp = BmpOf(cv::Mat(23, 37, CV_8UC3, cv::Scalar(1, 2, 3)));
    const int32_t topDown = -23;
    // The height sits at offset 22, low byte first: -23 is 0xFFFFFFE9, written as E9 FF FF FF. The
    // sign only tells the row order, so the size still has 23.
    for (int i = 0; i < 4; ++i) bmp[size_t(22 + i)] = uint8_t(uint32_t(topDown) >> (8 * i));
    EXPECT_EQ(orva::DeclaredSize(bmp), cv::Size(37, 23));
}

TEST(DeclaredSize, NothingForOtherFormatsAndBrokenHeaders) {
    const cv::Mat bgr(4, 4, CV_8UC3, cv::Scalar(1, 2, 3));
    const Bytes png = PngOf(bgr);
    const Bytes jpeg = JpegOf(bgr);
    struct Case {
        const char* name;
        Bytes encoded;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"TIFF", {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0}},
        {"PPM", {'P', '6', '\n', '4', ' ', '4', '\n', '2', '5', '5', '\n', 1, 2, 3}},
        {"PNG without IHDR", Bytes(png.begin(), png.begin() + 20)},
        {"PNG of width 0", PngHeader(0, 5)},
        {"JPEG before its frame", Bytes(jpeg.begin(), jpeg.begin() + 20)},
        {"JPEG of markers only", {0xFF, 0xD8, 0xFF, 0xD9}},
        {"BMP header cut short", {'B', 'M', 0, 0, 0, 0}},
        {"RIFF of another kind", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orva::DeclaredSize(c.encoded), std::nullopt);
    }
}

TEST(DecodePicture, RefusesHugePicturesFromTheirHeader) {
    EXPECT_EQ(orva::DeclaredSize(PngHeader(4096, 4096)), cv::Size(4096, 4096));
    // At the limit the header passes and the missing data fails the decoding;
    // one row more is refused before decoding.
    struct Case {
        uint32_t width, height;
        const char* reason;
    };
    // The product of the last pair is 1 when cut to 32 bits, so a narrow multiplication would let
    // it pass.
    const Case cases[] = {
        {4096, 4096, "does not decode"},
        {4096, 4097, "larger than 4096 x 4096"},
        {1, 16777217, "larger than 4096 x 4096"},
        {0x7FFFFFFF, 0x7FFFFFFF, "larger than 4096 x 4096"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        try {
            orva::DecodePicture(PngHeader(c.width, c.height));
            ADD_FAILURE() << "decoded";
        } catch (const orva::PictureError& e) {
            // Both refusals throw PictureError; only the text shows which check stopped the
            // picture.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

}  // namespace
