// Print previews: printer command bytes to the picture of what a printer prints.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <opencv2/core.hpp>

#include "preview/glyph_font.h"

namespace orva::preview {

// The two printer command languages of the library.
enum class Language { Receipt, Label };  // ESC/POS, TSPL

// What the bytes are written in: TSPL when the first word (after blanks and
// line ends) is a TSPL command, else ESC/POS.
Language DetectLanguage(std::string_view bytes);

struct PreviewOptions {
    std::optional<Language> language;  // none: detected from the bytes
    int paperMm = 80;                  // receipt roll: 80 or 58 mm
    std::string codePage = "GBK";      // the printer's code page, an ICU converter name
};

struct PreviewResult {
    Language language = Language::Receipt;
    cv::Mat3b image;                    // blue-green-red, 8 dots per millimetre, one pixel per dot
    std::vector<std::string> warnings;  // what was skipped or cut, in order of first occurrence
};

// Draws the bytes as the printer would print them. Throws
// std::invalid_argument only for an unknown code page; any bytes give a
// picture (possibly blank) and warnings.
PreviewResult Preview(std::string_view bytes, const PreviewOptions& options, const GlyphFont& font);

}  // namespace orva::preview
