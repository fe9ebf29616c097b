// The paper of a preview: a sheet of printer dots with two ink planes.
#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

namespace orva::preview {

// The inks of a two-colour thermal printer.
enum class Ink : uint8_t { Black = 0, Red = 1 };

// A sheet of width x height printer dots (8 per millimetre). Each ink has its
// own plane, as a two-colour printer keeps one image per colour: drawing or
// clearing in one plane leaves the other as it was. A dot inked in both planes
// prints red, as the two-colour raster's code 11 does. Drawing outside the
// sheet is clipped. The height can grow (receipts) up to a bound given by the
// owner.
class Paper {
public:
    Paper(int width, int height);

    int width() const { return width_; }
    int height() const { return black_.rows; }

    // Makes the sheet at least rows dots high (new rows are blank).
    void GrowTo(int rows);
    // Clears both planes.
    void Clear();

    // Inks the dots of the rectangle in one plane.
    void Fill(const cv::Rect& area, Ink ink);
    // Turns the dots of the rectangle over in one plane: ink becomes blank and blank ink.
    void Invert(const cv::Rect& area, Ink ink);
    // Copies a mask (non-zero = ink) with its top-left corner at (x, y):
    // ink dots are set; blank dots are cleared when overwrite is true, else kept.
    void Stamp(const cv::Mat1b& mask, int x, int y, Ink ink, bool overwrite = false);

    // The picture as printed: blue-green-red, white paper, black ink, red ink.
    cv::Mat3b ToImage() const;

private:
    cv::Mat1b& Plane(Ink ink) { return ink == Ink::Red ? red_ : black_; }
    const cv::Mat1b& Plane(Ink ink) const { return ink == Ink::Red ? red_ : black_; }
    cv::Rect Clip(const cv::Rect& area) const;

    int width_;
    // The planes' storage, with room for more rows than the sheet has yet.
    cv::Mat1b blackStore_, redStore_;
    cv::Mat1b black_;  // the sheet's rows of each store; 255 = ink
    cv::Mat1b red_;
};

// The colours of the picture (blue, green, red).
inline const cv::Vec3b kPaperColour(255, 255, 255);
inline const cv::Vec3b kBlackInk(0, 0, 0);
inline const cv::Vec3b kRedInk(40, 40, 220);

}  // namespace orva::preview
