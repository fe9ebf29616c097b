// ZPL II formats printed on a label.
#pragma once

#include <string_view>

#include <opencv2/core.hpp>

#include "preview/glyph_font.h"
#include "preview/warnings.h"

namespace orva::preview {

// The largest label drawn, in dots on each side (300 mm at 24 dots a
// millimetre): larger ^PW and ^LL values are cut to it.
inline constexpr int kMaxZplLabelDots = 7200;

// Interprets ZPL II the way a Zebra does and returns the printed labels
// (blue-green-red, one pixel a dot of the printer, whatever its dpi), one
// below the other when the bytes hold several formats (^XA ... ^XZ), at most
// 16; ^PQ copies are drawn once. Reads what the library writes: ^PW ^LL ^FO ^A0 ^FH
// ^FD ^FS ^FR ^GB ^GFA ^BY ^BC ^B3 ^B2 ^BK ^BE ^B8 ^BU ^BQ; ^CI28 (UTF-8) is
// the only encoding. Others that change nothing a picture shows (^CI ^MN ^PR
// ~SD ^CW ^LH ^PQ) are passed over; unknown ones are skipped and named in the
// warnings. Never throws for any input bytes.
cv::Mat3b InterpretZpl(std::string_view bytes, const GlyphFont& font, Warnings& warnings);

}  // namespace orva::preview
