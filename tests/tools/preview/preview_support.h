// What the preview tests share: bytes spelled out, one font, and questions
// about the ink of a drawn picture.
#pragma once

#include <initializer_list>
#include <string>

#include <opencv2/core.hpp>

#include "preview/glyph_font.h"
#include "preview/paper.h"
#include "preview/preview.h"

namespace orva::testing {

// Bytes from their values, so that fixtures read like a printer dump.
inline std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes.push_back(char(value));
    return bytes;
}

// The font of every test, opened once: Debian's fonts-wqy-zenhei, which
// scripts/setup installs (a missing font fails the tests, it does not skip them).
inline const preview::GlyphFont& Font() {
    static const preview::GlyphFont font;
    return font;
}

inline preview::PreviewResult Draw(const std::string& bytes, int paperMm = 80) {
    preview::PreviewOptions options;
    options.paperMm = paperMm;
    return preview::Preview(bytes, options, Font());
}

inline bool IsBlack(const cv::Vec3b& dot) { return dot == preview::kBlackInk; }
inline bool IsRed(const cv::Vec3b& dot) { return dot == preview::kRedInk; }
inline bool IsPaper(const cv::Vec3b& dot) { return dot == preview::kPaperColour; }

// How many dots of the area (clipped to the picture) match.
template <class Test>
int Count(const cv::Mat3b& image, cv::Rect area, Test test) {
    area &= cv::Rect(0, 0, image.cols, image.rows);
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) count += test(image(y, x)) ? 1 : 0;
    return count;
}

// The smallest rectangle holding every dot that is not blank paper (empty when there is none).
inline cv::Rect InkBox(const cv::Mat3b& image) {
    int left = image.cols, top = image.rows, right = -1, bottom = -1;
    for (int y = 0; y < image.rows; ++y)
        for (int x = 0; x < image.cols; ++x)
            if (!IsPaper(image(y, x))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? cv::Rect() : cv::Rect(left, top, right - left + 1, bottom - top + 1);
}

inline bool HasWarning(const preview::PreviewResult& result, const std::string& part) {
    for (const std::string& warning : result.warnings)
        if (warning.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace orva::testing
