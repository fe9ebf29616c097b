#include "platform/code_page_table.h"

#include <unordered_set>

#include "platform/code_page_decoder.h"

namespace orva::platform {

namespace {

// Whether a printer prints the character as itself: not a control character,
// not what a decoder gives for a byte it does not map (U+001A, U+FFFD), not
// private use (which some tables give for bytes they leave undefined).
bool IsPrintable(char32_t character) {
    if (character <= 0x1F || (character >= 0x7F && character <= 0x9F)) return false;
    if (character == 0xFFFD) return false;
    if (character >= 0xE000 && character <= 0xF8FF) return false;
    return true;
}

}  // namespace

std::vector<std::pair<char32_t, uint16_t>> CodePageCharacters(const std::string& codePage, bool doubleByte) {
    std::vector<std::pair<char32_t, uint16_t>> characters;
    const SequenceDecoder decode = OpenSequenceDecoder(codePage);
    if (!decode) return characters;
    std::unordered_set<char32_t> seen;
    const auto add = [&](const char* bytes, size_t length, uint16_t code) {
        char32_t character = 0;
        if (!decode(bytes, length, character) || !IsPrintable(character)) return;
        if (seen.insert(character).second) characters.emplace_back(character, code);
    };
    if (!doubleByte) {
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char one = char(byte);
            add(&one, 1, uint16_t(byte));
        }
        return characters;
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const char pair[2] = {char(lead), char(trail)};
            add(pair, 2, uint16_t(lead << 8 | trail));
        }
    }
    return characters;
}

}  // namespace orva::platform
