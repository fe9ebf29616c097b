#include "platform/font_files.h"

namespace orva::platform {

// The Windows DLL draws no text (its painter is the stand-in that loads no
// font): the fonts of a directory given are found all the same, for the
// findings to name, and nothing else.
FontSearch FindFonts(const std::vector<std::string>&, const std::string& fontDir) {
    if (!fontDir.empty()) return FontsOfDirectory(fontDir);
    return {{}, "none: Windows builds draw no text"};
}

std::optional<FoundFont> FontFor(char32_t, const std::string&) { return std::nullopt; }

}  // namespace orva::platform
