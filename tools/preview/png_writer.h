// Previews written as PNG files, with libpng.
#pragma once

#include <vector>

#include <opencv2/core.hpp>

namespace orva::preview {

// An 8-bit BGR picture as PNG (compression 9). Throws std::runtime_error
// when libpng fails.
std::vector<unsigned char> EncodePng(const cv::Mat3b& image);

}  // namespace orva::preview
