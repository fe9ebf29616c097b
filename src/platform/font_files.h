// The fonts that draw the text a printer's tables lack, found on the system:
// fontconfig's on Linux (Debian's fonts-noto-core for Arabic, Hebrew, Thai,
// Devanagari and the rest), or the font files of one directory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orva::platform {

// One font file's bytes, read whole.
struct FoundFont {
    std::string path;
    std::shared_ptr<const std::string> bytes;
    int faceIndex = 0;  // the face of a collection (.ttc)
};

// What a search found, and where it looked (said in the findings when a
// character has no font).
struct FontSearch {
    std::vector<FoundFont> fonts;
    std::string lookedIn;
};

// The most bytes of one font file read: 64 MiB, past the largest CJK
// collections (some 30 MiB).
constexpr std::uintmax_t kMostFontBytes = std::uintmax_t(64) << 20;

// The font file at path, every face of a collection (a .ttc's header says
// how many); none when the file cannot be read, is empty or larger than
// kMostFontBytes.
std::vector<FoundFont> ReadFontFile(const std::string& path);

// Every .ttf, .otf and .ttc file of the directory (the extension in any
// case), in the order of their names; lookedIn "ORVA_POS_FONT_DIR=<dir>",
// with " (no such directory)" when there is none, " (no font files)" when
// it holds none.
FontSearch FontsOfDirectory(const std::string& fontDir);

// The fonts to draw with, in order of preference. With fontDir (the
// ORVA_POS_FONT_DIR setting) not empty: every .ttf, .otf and .ttc file in
// that directory, in the order of their names, and nothing else. Otherwise
// the families named (a profile's "fonts": family names, or paths of font
// files), then the library's own choice of families, each as fontconfig
// matches it (a family the system lacks is left out, never replaced by
// another). A file that cannot be read is left out.
FontSearch FindFonts(const std::vector<std::string>& families, const std::string& fontDir);

// A font the system has for code, none of the fonts of FindFonts having it
// (fontconfig's match for that character); nullopt when there is none, and
// always with a fontDir (a directory given is the whole choice).
std::optional<FoundFont> FontFor(char32_t code, const std::string& fontDir);

}  // namespace orva::platform
