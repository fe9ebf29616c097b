// Text as a printer draws it: bytes of the code page into scaled glyph cells.
#pragma once

#include <string_view>
#include <vector>

#include <opencv2/core.hpp>

#include "preview/code_page_decoder.h"
#include "preview/glyph_font.h"
#include "preview/warnings.h"

namespace orva::preview {

// One character of printer text: a character of one byte is half-width, one
// of two or more bytes full-width.
struct PrintedChar {
    char32_t code;
    bool fullWidth;
};

// Splits printer text into characters. A byte sequence the code page does not
// define, or one cut by the end of the text, prints as "?" and adds a warning.
std::vector<PrintedChar> SplitText(std::string_view bytes, const CodePageDecoder& decoder, Warnings& warnings);

// The glyph cell of one character, widthScale x heightScale times its size
// (each dot repeated, as the printer enlarges). bold: every dot also inked one
// dot to its right before enlarging, as an emphasised printer mode strikes.
cv::Mat1b CharCell(const GlyphFont& font, const PrintedChar& c, int widthScale, int heightScale, bool bold);

}  // namespace orva::preview
