// WebP pictures decoded with libwebp into OpenCV's layout.
#pragma once

#include <cstdint>

#include <opencv2/core.hpp>
#include "command/bytes.h"

namespace orva {

// Decodes a still WebP held in memory, lossy or lossless: BGRA when it has
// alpha, BGR otherwise. A picture of more than maxPixels is refused from its
// header before anything is allocated for it; the chunks must lie within
// the RIFF size and the bytes given (libwebp's own checks); animations are
// refused. Throws PictureError for anything else.
cv::Mat DecodeWebp(const Bytes& webp, int64_t maxPixels);

}  // namespace orva
