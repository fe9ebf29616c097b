/*
 * Keeps the two ink planes as byte matrices in which 255 is ink, and clips drawing to the sheet.
 * Each plane is a store with spare rows plus a view of the rows in use; the view shares the
 * store's memory, so drawing through it needs no copying back. Both stores and both views must
 * change size together, because the height is read from the black view alone.
 */
#include "preview/paper.h"

#include <algorithm>

namespace orva::preview {

Paper::Paper(int width, int height)
    : width_(std::max(width, 1)),
      blackStore_(std::max(height, 0), width_, uint8_t(0)),
      redStore_(blackStore_.size(), uint8_t(0)),
      black_(blackStore_),
      red_(redStore_) {}

// The sheet never shrinks, and drawing is clipped to the view, so spare rows are still zero when
// the view is extended over them.
void Paper::GrowTo(int rows) {
    if (rows <= height()) return;
    if (rows > blackStore_.rows) {
        // Room for twice the rows, so that a receipt growing line by line is copied only a few times.
        const int capacity = std::max(rows, 2 * blackStore_.rows);
        cv::Mat1b black(capacity, width(), uint8_t(0)), red(capacity, width(), uint8_t(0));
        if (height() > 0) {
            black_.copyTo(black.rowRange(0, height()));
            red_.copyTo(red.rowRange(0, height()));
        }
        blackStore_ = black;
        redStore_ = red;
    }
    // The views are taken again after the stores may have been replaced; otherwise they would go
    // on pointing at the old memory.
    black_ = blackStore_.rowRange(0, rows);
    red_ = redStore_.rowRange(0, rows);
}

void Paper::Clear() {
    black_.setTo(0);
    red_.setTo(0);
}

cv::Rect Paper::Clip(const cv::Rect& area) const { return area & cv::Rect(0, 0, width(), height()); }

void Paper::Fill(const cv::Rect& area, Ink ink) {
    const cv::Rect clipped = Clip(area);
    if (clipped.area() > 0) Plane(ink)(clipped).setTo(255);
}

void Paper::Invert(const cv::Rect& area, Ink ink) {
    const cv::Rect clipped = Clip(area);
    if (clipped.area() == 0) return;
    cv::Mat1b part = Plane(ink)(clipped);
    cv::bitwise_not(part, part);
}

void Paper::Stamp(const cv::Mat1b& mask, int x, int y, Ink ink, bool overwrite) {
    const cv::Rect target = Clip(cv::Rect(x, y, mask.cols, mask.rows));
    if (target.area() == 0) return;
    // The part of the mask that falls on the sheet: at x = -5 the target starts at column 0 and
    // the source at column 5.
    const cv::Mat1b source = mask(cv::Rect(target.x - x, target.y - y, target.width, target.height));
    cv::Mat1b dest = Plane(ink)(target);
    if (overwrite) {
        // The result has the size and type of dest, so it is written straight into the plane
        // instead of into a new matrix.
        cv::compare(source, 0, dest, cv::CMP_NE);
    } else {
        dest.setTo(255, source);
    }
}

cv::Mat3b Paper::ToImage() const {
    cv::Mat3b image(black_.size(), kPaperColour);
    image.setTo(kBlackInk, black_);
    // Red is painted after black, so a dot inked in both planes comes out red.
    image.setTo(kRedInk, red_);
    return image;
}

}  // namespace orva::preview
