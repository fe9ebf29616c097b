#include "command/raster_image.h"

#include "command/base64.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "fixtures/tiny_png.h"
#include "support/picture_encoders.h"

namespace {

using orva::Bytes;
using orva::PictureError;

Bytes Png(const cv::Mat& picture) {
    return orva::testing::PngOf(picture);
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The one pixel of a 1 x 1 BGR picture.
cv::Vec3b Pixel(const cv::Mat& picture) { return picture.at<cv::Vec3b>(0, 0); }
// Rows of 19 pixels: 16 handled at a time, 3 one by one.
constexpr int kRowPixels = 19;
cv::Mat Row(cv::Vec3b bgr) { return cv::Mat(1, kRowPixels, CV_8UC3, cv::Scalar(bgr[0], bgr[1], bgr[2])); }

TEST(PictureBytes, TheTextAfterTheFirstMarker) {
    EXPECT_EQ(orva::PictureBytes("data:image/png;base64,TWFu"), Text("Man"));
    // A second marker is data of the first.
    const std::string twice = "base64,TQ==base64,TQ==";
    EXPECT_EQ(orva::PictureBytes(twice), orva::Base64Decode(twice.data() + 7, twice.size() - 7));
    EXPECT_EQ(orva::PictureBytes("data:image/png;base64,"), Bytes{});  // a picture with no bytes
    EXPECT_EQ(orva::PictureBytes("data:image/png;base64"), std::nullopt);
    EXPECT_EQ(orva::PictureBytes("TWFu"), std::nullopt);
    EXPECT_EQ(orva::PictureBytes(""), std::nullopt);
}

TEST(DecodePicture, KeepsThePictureAsItStands) {
    const cv::Mat bgra(2, 3, CV_8UC4, cv::Scalar(1, 2, 3, 4));
    const cv::Mat decoded = orva::DecodePicture(Png(bgra));
    ASSERT_EQ(decoded.type(), CV_8UC4);
    EXPECT_EQ(cv::norm(decoded, bgra, cv::NORM_INF), 0);

    EXPECT_EQ(orva::DecodePicture(Png(cv::Mat(2, 2, CV_8UC1, cv::Scalar(7)))).type(), CV_8UC1);
    EXPECT_EQ(orva::DecodePicture(Png(cv::Mat(2, 2, CV_8UC3, cv::Scalar(7, 8, 9)))).type(), CV_8UC3);
    EXPECT_EQ(orva::DecodePicture(Png(cv::Mat(2, 2, CV_16UC4, cv::Scalar(7, 8, 9, 10)))).type(), CV_16UC4);
}

TEST(DecodePicture, TheTestPngWriterGivesItsPixels) {
    orva::testing::RgbaPicture picture(3, 2, {10, 20, 30, 255});
    picture.at(2, 1) = {200, 0, 100, 0};
    const cv::Mat decoded = orva::DecodePicture(orva::testing::EncodePng(picture));
    ASSERT_EQ(decoded.type(), CV_8UC4);
    EXPECT_EQ(decoded.at<cv::Vec4b>(0, 0), cv::Vec4b(30, 20, 10, 255));
    EXPECT_EQ(decoded.at<cv::Vec4b>(1, 2), cv::Vec4b(100, 0, 200, 0));
}

TEST(DecodePicture, RefusesWhatIsNoPicture) {
    Bytes png = Png(cv::Mat(4, 4, CV_8UC3, cv::Scalar(1, 2, 3)));
    // A 4 x 4 Sun raster of 24 bits: its decoder would go through a temporary file.
    Bytes sunRaster = {0x59, 0xA6, 0x6A, 0x95, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 24, 0, 0, 0, 48,
                       0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    sunRaster.resize(sunRaster.size() + 48, 0x80);
    // BMP: no decoder is linked for it (the templates carry PNG).
    const Bytes bmp = orva::testing::BmpOf(cv::Mat(2, 2, CV_8UC3, cv::Scalar(7, 8, 9)));
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"no bytes", {}},
        {"zero bytes", {0x00, 0x00, 0x00}},
        {"a text", Text("hello")},
        {"a PNG signature only", Bytes(png.begin(), png.begin() + 8)},
        {"a PNG cut short", Bytes(png.begin(), png.begin() + 40)},
        {"Sun raster", sunRaster},
        {"BMP", bmp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(orva::DecodePicture(c.bytes), PictureError);
    }
}

TEST(FlattenToColor, OnlyFullyTransparentPixelsBecomeWhite) {
    // Every fourth pixel transparent, across the 16 at a time and the last 3;
    // the others of alpha 1 (nearly transparent, but not transparent) or 255.
    cv::Mat bgra(1, kRowPixels, CV_8UC4);
    for (int x = 0; x < kRowPixels; ++x)
        bgra.at<cv::Vec4b>(0, x) = {10, 20, 30, uint8_t(x % 4 == 1 ? 0 : x % 4 == 2 ? 1 : 255)};
    const cv::Mat color = orva::FlattenToColor(bgra);
    ASSERT_EQ(color.type(), CV_8UC3);
    for (int x = 0; x < kRowPixels; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(color.at<cv::Vec3b>(0, x), x % 4 == 1 ? cv::Vec3b(255, 255, 255) : cv::Vec3b(10, 20, 30));
    }
}

TEST(FlattenToColor, EightBitBlueGreenRed) {
    EXPECT_EQ(Pixel(orva::FlattenToColor(cv::Mat(1, 1, CV_8UC1, cv::Scalar(77)))), cv::Vec3b(77, 77, 77));
    EXPECT_EQ(Pixel(orva::FlattenToColor(cv::Mat(1, 1, CV_8UC3, cv::Scalar(1, 2, 3)))), cv::Vec3b(1, 2, 3));
    // The high byte, as an 8-bit read of a 16-bit PNG: 0x12FF gives 0x12, not 0x13.
    EXPECT_EQ(Pixel(orva::FlattenToColor(cv::Mat(1, 1, CV_16UC3, cv::Scalar(0x12FF, 0x1280, 0x00FF)))),
              cv::Vec3b(0x12, 0x12, 0x00));
    EXPECT_EQ(Pixel(orva::FlattenToColor(cv::Mat(1, 1, CV_16UC1, cv::Scalar(0xABCD)))), cv::Vec3b(0xAB, 0xAB, 0xAB));
    // 16-bit transparency is alpha 0 of 65 535; alpha 0x00FF is not transparent though its high byte is 0.
    EXPECT_EQ(Pixel(orva::FlattenToColor(cv::Mat(1, 1, CV_16UC4, cv::Scalar(0xFF00, 0, 0x0100, 0)))),
              cv::Vec3b(255, 255, 255));
    EXPECT_EQ(Pixel(orva::FlattenToColor(cv::Mat(1, 1, CV_16UC4, cv::Scalar(0xFF00, 0, 0x0100, 0x00FF)))),
              cv::Vec3b(0xFF, 0x00, 0x01));
}

TEST(SplitColorLayers, PixelRules) {
    struct Case {
        const char* name;
        cv::Vec3b bgr;
        uint8_t black;  // the pixel's gray in the black layer
        uint8_t red;    // in the red layer
    };
    const Case cases[] = {
        /* 0 */ {"black", {0, 0, 0}, 0, 255},
        /* 1 */ {"pure red: gray 76", {0, 0, 255}, 255, 76},
        /* 2 */ {"mid gray", {128, 128, 128}, 128, 255},
        /* 3 */ {"pale gray", {200, 200, 200}, 255, 255},
        /* 4 */ {"white", {255, 255, 255}, 255, 255},
        /* 5 */ {"172 everywhere is dark", {172, 172, 172}, 172, 255},
        /* 6 */ {"173 in blue is not", {173, 0, 0}, 255, 20},
        /* 7 */ {"173 in green is not", {0, 173, 0}, 255, 255},
        /* 8 */ {"dark red is in both", {0, 0, 170}, 51, 51},
        /* 9 */ {"blue and red 168", {168, 0, 168}, 69, 255},
        /* 10 */ {"blue 168, red 169", {168, 0, 169}, 70, 70},
        /* 11 */ {"blue 169, red 168", {169, 0, 168}, 69, 69},
        /* 12 */ {"blue and red 169", {169, 0, 169}, 70, 255},
        /* 13 */ {"blue and red 254", {254, 0, 254}, 255, 255},
        /* 14 */ {"blue 255, red 254", {255, 0, 254}, 255, 105},
        /* 15 */ {"green is not looked at", {0, 255, 255}, 255, 226},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 16 pixels at a time and one by one at the row's end: every pixel of the row alike.
        const orva::ColorLayers layers = orva::SplitColorLayers(Row(c.bgr));
        ASSERT_EQ(layers.black.type(), CV_8UC1);
        ASSERT_EQ(layers.red.type(), CV_8UC1);
        EXPECT_EQ(cv::countNonZero(layers.black != c.black), 0) << layers.black;
        EXPECT_EQ(cv::countNonZero(layers.red != c.red), 0) << layers.red;
    }
}

TEST(BinarizeLayer, GrayCleanUp) {
    struct Case {
        uint8_t gray;
        uint8_t expected;
    };
    const Case cases[] = {
        {0, 0},     {76, 0},    {168, 0},   {169, 169}, {179, 179}, {180, 0},
        {220, 0},   {221, 221}, {254, 254}, {255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.gray));
        cv::Mat layer(1, kRowPixels, CV_8UC1, cv::Scalar(c.gray));
        orva::BinarizeLayer(layer);
        EXPECT_EQ(cv::countNonZero(layer != c.expected), 0) << layer;
    }
}

TEST(ResizeLayers, LinearToThePrintedSize) {
    const orva::ColorLayers layers{(cv::Mat_<uint8_t>(1, 2) << 0, 255), (cv::Mat_<uint8_t>(1, 2) << 255, 100)};
    const orva::ColorLayers same = orva::ResizeLayers(layers, {2, 1});
    EXPECT_EQ(cv::norm(same.black, layers.black, cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(same.red, layers.red, cv::NORM_INF), 0);
    // Twice as wide: the dots between the two pixels take a linear mix.
    const orva::ColorLayers wide = orva::ResizeLayers(layers, {4, 2});
    const cv::Mat black = (cv::Mat_<uint8_t>(2, 4) << 0, 64, 191, 255, 0, 64, 191, 255);
    const cv::Mat red = (cv::Mat_<uint8_t>(2, 4) << 255, 216, 139, 100, 255, 216, 139, 100);
    EXPECT_EQ(cv::norm(wide.black, black, cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(wide.red, red, cv::NORM_INF), 0);
    const orva::ColorLayers uniform{cv::Mat(3, 5, CV_8UC1, cv::Scalar(221)), cv::Mat(3, 5, CV_8UC1, cv::Scalar(7))};
    const orva::ColorLayers scaled = orva::ResizeLayers(uniform, {40, 16});
    EXPECT_EQ(scaled.black.size(), cv::Size(40, 16));
    EXPECT_EQ(cv::countNonZero(scaled.black != 221), 0);  // uniform stays uniform
    EXPECT_EQ(cv::countNonZero(scaled.red != 7), 0);
    EXPECT_THROW(orva::ResizeLayers(uniform, {0, 16}), cv::Exception);
}

}  // namespace
