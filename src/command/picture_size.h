// The size an encoded picture declares in its header, read before decoding so
// that a picture too large to hold is refused without allocating it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>
#include "command/bytes.h"

namespace orva {

// The picture formats templates carry, as their leading bytes tell.
enum class PictureFormat { kPng, kJpeg, kBmp, kWebp, kOther };

PictureFormat FormatOf(const Bytes& encoded);

// Width and height in pixels from the header of a PNG, JPEG, BMP or WebP
// picture; nullopt for another format or a header cut short or malformed.
std::optional<cv::Size> DeclaredSize(const Bytes& encoded);

}  // namespace orva
