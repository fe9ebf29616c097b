#include <algorithm>
#include <cctype>
#include <memory>

#include <fontconfig/fontconfig.h>

#include "platform/font_files.h"

namespace orva::platform {

namespace {

// The library's own choice, after a profile's: a monospaced face for
// Latin, Greek and Cyrillic like the printer's own font, then one font a
// script and the wide Noto Sans. A CJK collection (tens of megabytes, read
// whole) is not among them: the printers that print Chinese and Japanese
// have tables for them, and a character none of these fonts has is found
// through FontFor, so only a rendering that draws one reads such a font.
const char* const kOwnFamilies[] = {
    "Noto Sans Mono",     "Noto Sans Arabic",  "Noto Sans Hebrew", "Noto Sans Thai",     "Noto Sans Devanagari",
    "Noto Sans Bengali",  "Noto Sans Tamil",   "Noto Sans Khmer",  "Noto Sans Lao",      "Noto Sans Georgian",
    "Noto Sans Armenian", "Noto Sans Ethiopic", "Noto Sans",
};

struct PatternCloser {
    void operator()(FcPattern* pattern) const noexcept { FcPatternDestroy(pattern); }
};
struct CharSetCloser {
    void operator()(FcCharSet* set) const noexcept { FcCharSetDestroy(set); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternCloser>;
using CharSetPtr = std::unique_ptr<FcCharSet, CharSetCloser>;

bool SameName(const std::string& a, const char* b) {
    const std::string other(b);
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// A profile's entry that names a file rather than a family.
bool IsPath(const std::string& entry) { return entry.find('/') != std::string::npos; }

// fontconfig's best match for pattern (its defaults filled in), or null.
PatternPtr Match(FcPattern* pattern) {
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    return PatternPtr(FcFontMatch(nullptr, pattern, &result));
}

// The face of the file a match names.
std::optional<FoundFont> FaceOf(const FcPattern* match) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return std::nullopt;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    for (FoundFont& face : ReadFontFile(reinterpret_cast<const char*>(file)))
        if (face.faceIndex == index) return std::move(face);
    return std::nullopt;
}

// The font of family as fontconfig matches it; none when the match is of
// another family (fontconfig's substitute for one the system lacks).
std::optional<FoundFont> FamilyFont(const std::string& family) {
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    const PatternPtr match = Match(pattern.get());
    if (!match) return std::nullopt;
    FcChar8* name = nullptr;
    bool same = false;
    for (int i = 0; !same && FcPatternGetString(match.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i)
        same = SameName(family, reinterpret_cast<const char*>(name));
    return same ? FaceOf(match.get()) : std::nullopt;
}

}  // namespace

FontSearch FindFonts(const std::vector<std::string>& families, const std::string& fontDir) {
    if (!fontDir.empty()) return FontsOfDirectory(fontDir);
    FontSearch search;
    std::vector<std::string> wanted = families;
    wanted.insert(wanted.end(), std::begin(kOwnFamilies), std::end(kOwnFamilies));
    std::string found;
    std::string lacking;
    std::vector<std::pair<std::string, int>> taken;  // file and face, each once
    for (const std::string& entry : wanted) {
        std::optional<FoundFont> font;
        if (IsPath(entry)) {
            std::vector<FoundFont> faces = ReadFontFile(entry);
            if (!faces.empty()) font = std::move(faces.front());
        } else {
            font = FamilyFont(entry);
        }
        std::string& said = font ? found : lacking;
        said += (said.empty() ? "" : ", ") + entry;
        if (!font || std::find(taken.begin(), taken.end(), std::make_pair(font->path, font->faceIndex)) != taken.end())
            continue;
        taken.emplace_back(font->path, font->faceIndex);
        search.fonts.push_back(std::move(*font));
    }
    search.lookedIn = "fontconfig: " + (found.empty() ? std::string("none of the families") : found);
    if (!lacking.empty()) search.lookedIn += "; not on this system: " + lacking;
    return search;
}

std::optional<FoundFont> FontFor(char32_t code, const std::string& fontDir) {
    if (!fontDir.empty()) return std::nullopt;
    PatternPtr pattern(FcPatternCreate());
    CharSetPtr wanted(FcCharSetCreate());
    if (!pattern || !wanted || !FcCharSetAddChar(wanted.get(), FcChar32(code))) return std::nullopt;
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    const PatternPtr match = Match(pattern.get());
    if (!match) return std::nullopt;
    // fontconfig's best match may still lack the character: then no font has it.
    FcCharSet* has = nullptr;
    if (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &has) != FcResultMatch || has == nullptr ||
        !FcCharSetHasChar(has, FcChar32(code))) {
        return std::nullopt;
    }
    return FaceOf(match.get());
}

}  // namespace orva::platform
