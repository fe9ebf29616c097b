#include "command/complex_text.h"

#include "command/printer_text.h"

namespace orva {

namespace {

struct CodeRange {
    char32_t first;
    char32_t last;
};

constexpr CodeRange kRightToLeft[] = {
    {0x0590, 0x08FF},    // Hebrew, Arabic, Syriac, Arabic Supplement, Thaana, N'Ko, Samaritan, Mandaic, Arabic Extended
    {0xFB1D, 0xFDFF},    // Hebrew and Arabic presentation forms A
    {0xFE70, 0xFEFF},    // Arabic presentation forms B
    {0x10800, 0x10FFF},  // the historic right-to-left scripts
    {0x1E800, 0x1EFFF},  // Mende Kikakui, Adlam, Arabic mathematical letters
};

// Beyond the right-to-left blocks: the scripts whose letters change shape,
// join or carry stacked marks, and the combining marks of every script.
constexpr CodeRange kShaped[] = {
    {0x0300, 0x036F},  // combining diacritical marks
    {0x0900, 0x0DFF},  // Devanagari, Bengali, Gurmukhi, Gujarati, Oriya, Tamil, Telugu, Kannada, Malayalam, Sinhala
    {0x0E00, 0x0EFF},  // Thai, Lao
    {0x0F00, 0x109F},  // Tibetan, Myanmar
    {0x1780, 0x17FF},  // Khmer
    {0x19E0, 0x19FF},  // Khmer symbols
    {0x1AB0, 0x1AFF},  // combining diacritical marks extended
    {0x1B00, 0x1B7F},  // Balinese
    {0x1DC0, 0x1DFF},  // combining diacritical marks supplement
    {0x20D0, 0x20FF},  // combining marks for symbols
    {0xA8E0, 0xA8FF},  // Devanagari extended
    {0xA980, 0xA9FF},  // Javanese
    {0xAA60, 0xAA7F},  // Myanmar extended
    {0xFE00, 0xFE0F},  // variation selectors
    {0xFE20, 0xFE2F},  // combining half marks
};

template <size_t N>
bool InRanges(char32_t code, const CodeRange (&ranges)[N]) {
    for (const CodeRange& range : ranges)
        if (code >= range.first && code <= range.last) return true;
    return false;
}

template <class Test>
bool Holds(std::string_view text, Test test) {
    for (size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const Utf8Char c = NextChar(text, at);
        if (test(c.code)) return true;
        at += c.length;
    }
    return false;
}

}  // namespace

bool IsRightToLeft(char32_t code) { return InRanges(code, kRightToLeft); }

bool NeedsShaping(char32_t code) { return code >= 0x0300 && (IsRightToLeft(code) || InRanges(code, kShaped)); }

bool NeedsShaping(std::string_view text) { return Holds(text, [](char32_t code) { return NeedsShaping(code); }); }

bool HoldsRightToLeft(std::string_view text) { return Holds(text, IsRightToLeft); }

}  // namespace orva
