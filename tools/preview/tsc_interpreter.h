// TSPL programs printed on a label.
#pragma once

#include <string_view>

#include <opencv2/core.hpp>

#include "preview/code_page_decoder.h"
#include "preview/glyph_font.h"
#include "preview/warnings.h"

namespace orva::preview {

// The largest label drawn, in dots on each side (300 mm at 8 dots per
// millimetre): larger SIZE values are cut to it, so that a mistyped size
// cannot ask for a huge picture.
inline constexpr int kMaxLabelDots = 2400;

// Interprets a TSPL program the way a label printer does and returns the
// printed labels (blue-green-red), one below the other with the gap between
// them, when the program prints several; a program without PRINT shows what
// its image buffer holds. Each colour (COLOR 0 black, COLOR 1 red) has its own
// image, so a red BITMAP leaves the black one as it was. Coordinates are dots
// from the label's top-left corner. Unknown commands are skipped and named in
// the warnings, as are programs cut in the middle of a command. Never throws
// for any input bytes.
cv::Mat3b InterpretTsc(std::string_view bytes, const GlyphFont& font, const CodePageDecoder& decoder,
                       Warnings& warnings);

}  // namespace orva::preview
