// Pictures of templates turned into the two ink layers of a two-colour print:
// decoding, transparency, the black and the red layer at the printed size.
// Everything stays in memory.
//
// Pictures are OpenCV matrices of 8-bit channels (16-bit ones only as they
// come out of the decoder) in blue-green-red order: BGR, BGRA or gray.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <cstdint>

#include <opencv2/core.hpp>
#include "command/bytes.h"
#include "command/picture_decoder.h"
#include "command/picture_error.h"

namespace orva {

// The encoded picture of a template value: the base64 text after the first
// "base64," (as in "data:image/png;base64,..."), decoded. nullopt when the
// value has no such marker: then there is no picture.
std::optional<Bytes> PictureBytes(const std::string& value);

// The picture as 8-bit BGR as it prints: every fully transparent pixel opaque
// white (a transparent background is blank paper), then alpha dropped, gray
// spread to three channels, 16-bit channels cut to their high byte (as an
// 8-bit read of a 16-bit PNG gives them).
cv::Mat FlattenToColor(const cv::Mat& picture);

// The two layers of a two-colour print as 8-bit gray, each the picture's size.
struct ColorLayers {
    cv::Mat black;
    cv::Mat red;
};

// Splits an 8-bit BGR picture into its layers. Each layer is the picture
// with some pixels made white, taken as gray (OpenCV's weights): the gray of
// a pixel it keeps, 255 where it is white.
// - black: pixels with any of blue, green, red above 172 become white; dark
//   pixels are kept;
// - red: with B its blue and R its red value, pixels with B and R both at
//   most 168 (gray, black) or both in 169..254 (pale) become white; the rest,
//   saturated red among them, are kept. Green is not looked at.
ColorLayers SplitColorLayers(const cv::Mat& color);

// Cleans up a gray layer in place: 255, 169..179 and 221..254 stay, 0..168
// and 180..220 become 0 (ink at any threshold).
void BinarizeLayer(cv::Mat& layer);

// Both layers resized to the printed size, each on its own (linear
// interpolation). A dot of a layer is ink where its value is at most the
// printer's threshold. Throws (cv::Exception) for an empty size.
ColorLayers ResizeLayers(const ColorLayers& layers, cv::Size size);

// The bounds of a receipt printer's raster picture (GS v 0, GS u 0, ESC GS
// S): its bytes a row and its rows each in two bytes, its data at most
// 2,073,600 bytes (1.8 m of full-width picture): a bound on the memory that
// a template's sizes can ask for.
constexpr int64_t kMaxRasterField = 0xFFFF;
constexpr int64_t kMaxRasterDataBytes = 2073600;
// A receipt dot is ink where its layer value is at most this.
constexpr uint8_t kReceiptInkThreshold = 220;

// The layers of a receipt picture at its printed size: the BGR pixels (rows
// x columns, rows contiguous, not kept) split, binarised and resized to
// widthDots x heightDots.
ColorLayers ReceiptPictureDots(const uint8_t* pixels, int columns, int rows, int widthDots, int heightDots);

// One row of a one-colour raster from the layers' rows of dots dots (a
// multiple of 8): 8 dots a byte, the leftmost in bit 7, 1 prints; a red dot
// prints black when redAsBlack, else it is left out, and sets anyRed.
// Returns the end of what it wrote.
uint8_t* PackOneColourRow(const uint8_t* black, const uint8_t* red, int dots, bool redAsBlack, bool& anyRed,
                          uint8_t* out);

}  // namespace orva
