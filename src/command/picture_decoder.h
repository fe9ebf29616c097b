// The one decode of a template's picture: the format its leading bytes name,
// read by that format's decoder alone.
#pragma once

#include <cstdint>

#include <opencv2/core.hpp>
#include "command/bytes.h"

namespace orva {

// The pictures DecodePicture prints, by their media types: what a designer
// may offer for a template's pictures (BMP is refused).
inline constexpr const char* kPrintedPictureTypes[] = {"image/png", "image/jpeg", "image/webp"};

// The largest picture taken, in pixels (4096 x 4096, some 64 MB decoded with
// alpha): far beyond any logo, and a bound on the memory a template's picture
// can ask for.
constexpr int64_t kMaxPicturePixels = int64_t(4096) * 4096;

// Decodes a PNG, JPEG or WebP picture as it stands, as OpenCV's reader gives
// it unchanged: gray, BGR or BGRA, 8 or 16 bits per channel (16 for PNG
// only), no EXIF rotation. The signature alone chooses the decoder; a
// picture its decoder refuses is not tried as anything else. Throws
// PictureError for bytes that are not such a picture (BMP and every other
// format among them), a picture over 4096 x 4096 pixels (refused from its
// header before anything is allocated), or one cut short or corrupt.
// Nothing is written anywhere: all of it happens in memory.
cv::Mat DecodePicture(const Bytes& encoded);

}  // namespace orva
