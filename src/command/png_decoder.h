// PNG pictures decoded with libpng into OpenCV's layout.
#pragma once

#include <cstdint>

#include <opencv2/core.hpp>
#include "command/bytes.h"

namespace orva {

// Decodes a whole PNG held in memory: gray (1, 2 and 4 bits spread to 8),
// BGR (palettes expanded), or BGRA for colour with alpha or tRNS and gray
// with alpha; 8 or 16 bits per channel as stored. Gray tRNS, gAMA, iCCP and
// the other ancillary chunks are not applied (a template's colours print as
// stored). Bounded: every chunk must lie within the bytes given, a picture
// of more than maxPixels is refused from its header before anything is
// allocated for it, ancillary chunks are skipped unread, and libpng's own
// memory is capped. Throws PictureError for anything else, a picture cut
// short or corrupt among them.
cv::Mat DecodePng(const Bytes& png, int64_t maxPixels);

}  // namespace orva
