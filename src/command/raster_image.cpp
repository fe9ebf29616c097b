#include "command/raster_image.h"

#include <algorithm>

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

#include "command/base64.h"

namespace orva {

namespace {

constexpr char kBase64Marker[] = "base64,";

// Black layer: a pixel with any channel above this is no ink.
constexpr uint8_t kBlackCeiling = 172;
// Red layer: blue and red both up to kRedDark are gray or black; both above
// it and up to kRedPaleTop are pale. Either is no red ink.
constexpr uint8_t kRedDark = 168;
constexpr uint8_t kRedPaleTop = 254;
// Gray clean-up: 169..179 and from 221 up stay, everything else is ink (0).
constexpr uint8_t kKeptLow = 169;
constexpr uint8_t kKeptLowTop = 179;
constexpr uint8_t kKeptHigh = 221;

// FF where a condition holds, 00 where not: the vector comparisons' form.
uint8_t Mask(bool condition) { return uint8_t(-int(condition)); }

// The rules pixel by pixel; the vector loops below do the same 16 pixels at a time.
uint8_t BlackWhite(uint8_t b, uint8_t g, uint8_t r) {
    return Mask(b > kBlackCeiling || g > kBlackCeiling || r > kBlackCeiling);
}
uint8_t RedWhite(uint8_t b, uint8_t r) {
    const uint8_t high = std::max(b, r);
    const uint8_t low = std::min(b, r);
    return Mask(high <= kRedDark || (low > kRedDark && high <= kRedPaleTop));
}
uint8_t CleanUp(uint8_t v) {
    return uint8_t(v & Mask((v >= kKeptLow && v <= kKeptLowTop) || v >= kKeptHigh));
}

// A 16-bit picture cut to the high byte of every channel.
cv::Mat HighBytes(const cv::Mat& picture) {
    cv::Mat bytes(picture.size(), CV_MAKETYPE(CV_8U, picture.channels()));
    const int values = picture.cols * picture.channels();
    for (int row = 0; row < picture.rows; ++row) {
        const uint16_t* in = picture.ptr<uint16_t>(row);
        uint8_t* out = bytes.ptr<uint8_t>(row);
        for (int i = 0; i < values; ++i) out[i] = uint8_t(in[i] >> 8);
    }
    return bytes;
}

}  // namespace

std::optional<Bytes> PictureBytes(const std::string& value) {
    const size_t marker = value.find(kBase64Marker);
    if (marker == std::string::npos) return std::nullopt;
    const size_t start = marker + sizeof kBase64Marker - 1;
    return Base64Decode(value.data() + start, value.size() - start);
}

cv::Mat FlattenToColor(const cv::Mat& picture) {
    cv::Mat color;
    if (picture.channels() != 4) {
        const cv::Mat bytes = picture.depth() == CV_16U ? HighBytes(picture) : picture;
        if (bytes.channels() == 1) cv::cvtColor(bytes, color, cv::COLOR_GRAY2BGR);
        else color = bytes.clone();
        return color;
    }
    if (picture.depth() == CV_16U) {
        // Transparency is alpha 0 of the 16 bits, before they are cut to 8.
        cv::Mat planes[4];
        cv::split(picture, planes);
        cv::Mat clear;
        cv::compare(planes[3], 0, clear, cv::CMP_EQ);
        for (int i = 0; i < 3; ++i) cv::bitwise_or(HighBytes(planes[i]), clear, planes[i]);
        cv::merge(planes, 3, color);
        return color;
    }
    // Each colour channel OR-ed with FF where alpha is 0: white there, unchanged elsewhere.
    color.create(picture.size(), CV_8UC3);
    for (int row = 0; row < picture.rows; ++row) {
        const uint8_t* in = picture.ptr<uint8_t>(row);
        uint8_t* out = color.ptr<uint8_t>(row);
        int x = 0;
#if CV_SIMD128
        for (; x + 16 <= picture.cols; x += 16) {
            cv::v_uint8x16 b, g, r, a;
            cv::v_load_deinterleave(in + 4 * x, b, g, r, a);
            const cv::v_uint8x16 clear = a == cv::v_setzero_u8();
            cv::v_store_interleave(out + 3 * x, b | clear, g | clear, r | clear);
        }
#endif
        for (; x < picture.cols; ++x) {
            const uint8_t clear = Mask(in[4 * x + 3] == 0);
            for (int i = 0; i < 3; ++i) out[3 * x + i] = uint8_t(in[4 * x + i] | clear);
        }
    }
    return color;
}

ColorLayers SplitColorLayers(const cv::Mat& color) {
    // A layer's gray is the picture's wherever the layer keeps the pixel, so
    // one conversion serves both; FF OR-ed onto it makes the pixel white.
    cv::Mat gray;
    cv::cvtColor(color, gray, cv::COLOR_BGR2GRAY);
    ColorLayers layers{cv::Mat(color.size(), CV_8UC1), cv::Mat(color.size(), CV_8UC1)};
    for (int row = 0; row < color.rows; ++row) {
        const uint8_t* pixel = color.ptr<uint8_t>(row);
        const uint8_t* value = gray.ptr<uint8_t>(row);
        uint8_t* black = layers.black.ptr<uint8_t>(row);
        uint8_t* red = layers.red.ptr<uint8_t>(row);
        int x = 0;
#if CV_SIMD128
        const cv::v_uint8x16 blackCeiling = cv::v_setall_u8(kBlackCeiling);
        const cv::v_uint8x16 redDark = cv::v_setall_u8(kRedDark);
        const cv::v_uint8x16 redPaleTop = cv::v_setall_u8(kRedPaleTop);
        for (; x + 16 <= color.cols; x += 16) {
            cv::v_uint8x16 b, g, r;
            cv::v_load_deinterleave(pixel + 3 * x, b, g, r);
            const cv::v_uint8x16 v = cv::v_load(value + x);
            const cv::v_uint8x16 high = cv::v_max(b, r);
            const cv::v_uint8x16 low = cv::v_min(b, r);
            cv::v_store(black + x, v | (b > blackCeiling) | (g > blackCeiling) | (r > blackCeiling));
            cv::v_store(red + x, v | (high <= redDark) | ((low > redDark) & (high <= redPaleTop)));
        }
#endif
        for (; x < color.cols; ++x) {
            const uint8_t* p = pixel + 3 * x;
            black[x] = uint8_t(value[x] | BlackWhite(p[0], p[1], p[2]));
            red[x] = uint8_t(value[x] | RedWhite(p[0], p[2]));
        }
    }
    return layers;
}

void BinarizeLayer(cv::Mat& layer) {
    for (int row = 0; row < layer.rows; ++row) {
        uint8_t* value = layer.ptr<uint8_t>(row);
        int x = 0;
#if CV_SIMD128
        const cv::v_uint8x16 keptLow = cv::v_setall_u8(kKeptLow);
        const cv::v_uint8x16 keptLowTop = cv::v_setall_u8(kKeptLowTop);
        const cv::v_uint8x16 keptHigh = cv::v_setall_u8(kKeptHigh);
        for (; x + 16 <= layer.cols; x += 16) {
            const cv::v_uint8x16 v = cv::v_load(value + x);
            cv::v_store(value + x, v & (((v >= keptLow) & (v <= keptLowTop)) | (v >= keptHigh)));
        }
#endif
        for (; x < layer.cols; ++x) value[x] = CleanUp(value[x]);
    }
}

ColorLayers ResizeLayers(const ColorLayers& layers, cv::Size size) {
    // Each layer on its own: a two-channel resize rounds differently on some
    // sizes (halving among them).
    ColorLayers resized;
    cv::resize(layers.black, resized.black, size, 0, 0, cv::INTER_LINEAR);
    cv::resize(layers.red, resized.red, size, 0, 0, cv::INTER_LINEAR);
    return resized;
}

ColorLayers ReceiptPictureDots(const uint8_t* pixels, int columns, int rows, int widthDots, int heightDots) {
    const cv::Mat picture(rows, columns, CV_8UC3, const_cast<uint8_t*>(pixels));
    ColorLayers layers = SplitColorLayers(picture);
    BinarizeLayer(layers.black);
    BinarizeLayer(layers.red);
    return ResizeLayers(layers, cv::Size(widthDots, heightDots));
}

uint8_t* PackOneColourRow(const uint8_t* black, const uint8_t* red, int dots, bool redAsBlack, bool& anyRed,
                          uint8_t* out) {
    for (int x = 0; x < dots; x += 8) {
        unsigned byte = 0;
        for (int i = 0; i < 8; ++i) {
            const bool redInk = red[x + i] <= kReceiptInkThreshold;
            anyRed = anyRed || redInk;
            const bool ink = black[x + i] <= kReceiptInkThreshold || (redInk && redAsBlack);
            byte |= unsigned(ink) << (7 - i);
        }
        *out++ = uint8_t(byte);
    }
    return out;
}

}  // namespace orva
