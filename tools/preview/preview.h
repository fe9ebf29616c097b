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
enum class Language { Receipt, Label, Zpl };  // ESC/POS, TSPL, ZPL II

// What the bytes are written in: ZPL II when they start (after blanks and
// line ends) with ^XA, TSPL when the first word is a TSPL command, else ESC/POS.
Language DetectLanguage(std::string_view bytes);

struct PreviewOptions {
    std::optional<Language> language;  // none: detected from the bytes
    int paperMm = 80;                  // receipt roll: 80 or 58 mm
    std::string codePage = "GBK";      // the printer's code page, an ICU converter name
    // The receipt printer's profile, its JSON text as orva_pos_printer_profile
    // gives it; empty for none. With one that is not the classic profile the
    // roll is as wide as the profile's paper of paperMm (else its first
    // paper), receipt text is read in its tables (codePage then serves labels
    // only) and a printer without red prints red black.
    std::string printerProfile;
};

struct PreviewResult {
    Language language = Language::Receipt;
    cv::Mat3b image;                    // blue-green-red, one pixel per dot (8 a millimetre, ZPL at its printer's)
    std::vector<std::string> warnings;  // what was skipped or cut, in order of first occurrence
    bool tooWide = false;               // something was wider than the paper (named in the warnings)
};

// Draws the bytes as the printer would print them. Throws
// std::invalid_argument only for an unknown code page or a printer profile
// that cannot be read (or names a converter ICU does not know); any bytes
// give a picture (possibly blank) and warnings.
PreviewResult Preview(std::string_view bytes, const PreviewOptions& options, const GlyphFont& font);

}  // namespace orva::preview
