// JPEG pictures decoded with libjpeg-turbo into OpenCV's layout.
#pragma once

#include <cstdint>

#include <opencv2/core.hpp>
#include "command/bytes.h"

namespace orva {

// Decodes a whole JPEG held in memory: gray for one component, BGR for three
// (YCbCr or RGB) and for four (CMYK, converted as OpenCV's reader converts
// it); the EXIF orientation is not applied. Bounded: a picture of more than
// maxPixels is refused from its frame header before any pixel is allocated,
// markers are skipped unread, a progressive picture may have at most 256
// scans and at most 64 scans' worth of its full size, and the decoder's
// large buffers are capped. Throws PictureError for anything else, data cut
// short (a missing end marker among it) or corrupt beyond the decoder's
// recovery.
cv::Mat DecodeJpeg(const Bytes& jpeg, int64_t maxPixels);

}  // namespace orva
