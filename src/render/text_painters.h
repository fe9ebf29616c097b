// The painters that draw the text printer profiles cannot print, one for each
// choice of fonts, made once and kept for the process: finding and reading
// the fonts costs milliseconds, which a till pays once, not once a receipt.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command/printer_profile.h"
#include "command/text_painter.h"

namespace orva {

// Where the fonts come from, given by the edge (the system's fonts).
struct FontSource {
    // What names the choice besides the profile's fonts: the font directory
    // setting, which changes what find returns.
    std::string setting;
    // The fonts for the families a profile prefers (and the library's own
    // choice after them), and where they were looked for.
    std::function<std::vector<FontFile>(const std::vector<std::string>& families, std::string& lookedIn)> find;
    // One more font for a character none of them has; may be empty.
    FontLookup more;
};

// The source of the system's fonts, from the edge's search functions: find
// (families, fontDir) gives a result with `fonts` and `lookedIn`, fontFor
// (code, fontDir) an optional font; a font has `path`, `bytes` and
// `faceIndex`. fontDir is the font directory setting.
template <class Find, class FontForCode>
FontSource FontSourceOf(const std::string& fontDir, Find find, FontForCode fontFor) {
    FontSource source;
    source.setting = fontDir;
    source.find = [fontDir, find](const std::vector<std::string>& families, std::string& lookedIn) {
        auto search = find(families, fontDir);
        lookedIn = std::move(search.lookedIn);
        std::vector<FontFile> fonts;
        for (auto& font : search.fonts) fonts.push_back(FontFile{font.path, font.bytes, font.faceIndex});
        return fonts;
    };
    source.more = [fontDir, fontFor](char32_t code) -> std::optional<FontFile> {
        auto font = fontFor(code, fontDir);
        if (!font) return std::nullopt;
        return FontFile{font->path, font->bytes, font->faceIndex};
    };
    return source;
}

// The painter of the profile's fonts from source; null for a profile that
// draws nothing (the classic one, or a receipt printer that takes no raster
// for a line; a label printer draws into its bitmaps).
// Painters are kept by the profile's fonts and source.setting: a profile
// read again with the same fonts shares its painter.
PainterPtr PainterFor(const PrinterProfile& profile, const FontSource& source);

}  // namespace orva
