#include "command/bitmap_commands.h"

#include <algorithm>
#include <cstdint>

#include "command/raster_image.h"

namespace orva {

namespace {

constexpr int kDotsPerByte = 8;
// A label dot is ink when its layer value is at most this.
constexpr uint8_t kLabelInkThreshold = 125;

constexpr char kLineEnd[] = "\r\n";

// "BITMAP x,y,width in bytes,height,0,": mode 0 overwrites what lies beneath.
std::string Header(int x, int y, cv::Size bitmap) {
    return "BITMAP " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(bitmap.width / kDotsPerByte) +
           "," + std::to_string(bitmap.height) + ",0,";
}

// FF for a blank dot, 00 for an ink one, without a branch.
uint8_t BlankMask(uint8_t value) { return uint8_t(-int(value > kLabelInkThreshold)); }

// One layer's command: 8 dots from the left in the high bits of each byte,
// each dot's blank mask cut to its bit.
std::string Command(const std::string& header, const cv::Mat& layer, size_t length) {
    std::string command(length, '\0');
    char* out = std::copy(header.begin(), header.end(), &command[0]);
    const int bytesPerRow = layer.cols / kDotsPerByte;
    for (int row = 0; row < layer.rows; ++row) {
        const uint8_t* dot = layer.ptr<uint8_t>(row);
        for (int byte = 0; byte < bytesPerRow; ++byte, dot += kDotsPerByte)
            *out++ = char((BlankMask(dot[0]) & 0x80) | (BlankMask(dot[1]) & 0x40) | (BlankMask(dot[2]) & 0x20) |
                          (BlankMask(dot[3]) & 0x10) | (BlankMask(dot[4]) & 0x08) | (BlankMask(dot[5]) & 0x04) |
                          (BlankMask(dot[6]) & 0x02) | (BlankMask(dot[7]) & 0x01));
    }
    std::copy(kLineEnd, kLineEnd + sizeof kLineEnd - 1, out);
    return command;
}

// A layer's ink bits: each byte the complement of its blank mask.
PaintedLine InkDots(const cv::Mat& layer) {
    PaintedLine line;
    line.width = layer.cols;
    line.height = layer.rows;
    const int bytesPerRow = layer.cols / kDotsPerByte;
    line.bits.reserve(size_t(bytesPerRow) * size_t(layer.rows));
    for (int row = 0; row < layer.rows; ++row) {
        const uint8_t* dot = layer.ptr<uint8_t>(row);
        for (int byte = 0; byte < bytesPerRow; ++byte, dot += kDotsPerByte) {
            uint8_t bits = 0;
            for (int bit = 0; bit < kDotsPerByte; ++bit) bits = uint8_t(bits << 1 | (BlankMask(dot[bit]) & 1));
            line.bits.push_back(uint8_t(~bits));
        }
    }
    return line;
}

}  // namespace

cv::Size BitmapSize(int widthDots, int heightDots) {
    const cv::Size bitmap(widthDots / kDotsPerByte * kDotsPerByte, heightDots / kDotsPerByte * kDotsPerByte);
    if (bitmap.width <= 0 || bitmap.height <= 0)
        throw PictureError("MakeBitmapCommands: a picture of " + std::to_string(widthDots) + " x " +
                           std::to_string(heightDots) + " dots is under 8 x 8 dots");
    return bitmap;
}

size_t BitmapCommandLength(int x, int y, cv::Size bitmap) {
    const size_t data = size_t(bitmap.width / kDotsPerByte) * size_t(bitmap.height);
    return Header(x, y, bitmap).size() + data + sizeof kLineEnd - 1;
}

BitmapCommands MakeBitmapCommands(const cv::Mat& color, int x, int y) {
    const cv::Size bitmap = BitmapSize(color.cols, color.rows);
    const size_t length = BitmapCommandLength(x, y, bitmap);
    if (length > kMaxBitmapCommandBytes) return {};  // both layers have this length

    ColorLayers layers = SplitColorLayers(color);
    BinarizeLayer(layers.black);
    BinarizeLayer(layers.red);
    const ColorLayers dots = ResizeLayers(layers, bitmap);
    const std::string header = Header(x, y, bitmap);
    return {Command(header, dots.black, length), Command(header, dots.red, length)};
}

PictureDots MakePictureDots(const cv::Mat& color) {
    const cv::Size bitmap = BitmapSize(color.cols, color.rows);
    ColorLayers layers = SplitColorLayers(color);
    BinarizeLayer(layers.black);
    BinarizeLayer(layers.red);
    const ColorLayers dots = ResizeLayers(layers, bitmap);
    return {InkDots(dots.black), InkDots(dots.red)};
}

}  // namespace orva
