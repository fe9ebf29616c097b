// TSPL BITMAP commands of a label picture, one per ink colour.
#pragma once

#include <cstddef>
#include <string>

#include <opencv2/core.hpp>

#include "command/text_painter.h"

namespace orva {

// The largest BITMAP command a label takes, header and line end included. A
// layer whose command would be longer is left out.
constexpr size_t kMaxBitmapCommandBytes = 2073600;

// The commands of one picture: "BITMAP x,y,w,h,0," with w the width in
// bytes and h the height in dots, the w x h data bytes (rows from the top,
// leftmost dot in the highest bit, 1 blank, 0 ink), CR LF. Empty for a layer
// left out.
struct BitmapCommands {
    std::string black;  // printed after COLOR 0
    std::string red;    // printed after COLOR 1
};

// The size a picture of widthDots x heightDots takes as a bitmap: both rounded
// down to multiples of 8. Throws PictureError when that leaves nothing: a
// picture under 8 dots either way.
cv::Size BitmapSize(int widthDots, int heightDots);

// The length of a complete BITMAP command at x, y for a bitmap of that size
// (multiples of 8), header text and CR LF included.
size_t BitmapCommandLength(int x, int y, cv::Size bitmap);

// The black and the red command of an 8-bit BGR picture at x, y (dots): each
// layer split, binarised, resized (linear) to its bitmap size and taken as ink
// where its value is at most 125. Both layers are left out, and nothing is
// computed, when their commands would exceed kMaxBitmapCommandBytes. Throws
// PictureError for a picture under 8 x 8 dots.
BitmapCommands MakeBitmapCommands(const cv::Mat& color, int x, int y);

// The same two layers as dots (1 ink, rows from the top, leftmost dot in the
// highest bit of each byte), for a printer that takes pictures as ink bits.
struct PictureDots {
    PaintedLine black;
    PaintedLine red;
};
PictureDots MakePictureDots(const cv::Mat& color);

}  // namespace orva
