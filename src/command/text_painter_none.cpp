// The painter of the Windows DLL, which is built without HarfBuzz, FreeType
// and ICU: it loads no font and draws nothing, so every character beyond
// ASCII is missing and the printer's tables print what they hold.
#include <algorithm>
#include <atomic>

#include "command/printer_text.h"
#include "command/text_painter.h"

namespace orva {

namespace {

// Incremented before it is read, so the first painter gets serial 1 and no painter gets 0. Atomic,
// so painters made on different threads get different serials.
std::atomic<uint64_t> lastSerial{0};

// Both factors are clamped before they are multiplied, so the result lies within 1-512 dots and
// Fit can divide by it: a 12-dot cell at factor 2 gives 24.
int ColumnWidth(const PaintStyle& style) {
    return std::clamp(style.cellWidth, 1, 64) * std::clamp(style.widthFactor, 1, 8);
}

}  // namespace

struct TextPainter::Faces {
    std::string lookedIn;
    std::vector<std::string> refused;
    uint64_t serial = 0;
};

TextPainter::TextPainter(std::vector<FontFile>, std::string lookedIn, FontLookup)
    : faces_(std::make_unique<Faces>()) {
    faces_->lookedIn = std::move(lookedIn);
    faces_->serial = ++lastSerial;
}

TextPainter::~TextPainter() = default;

bool TextPainter::Empty() const { return true; }

const std::string& TextPainter::LookedIn() const { return faces_->lookedIn; }

const std::vector<std::string>& TextPainter::Refused() const { return faces_->refused; }

uint64_t TextPainter::Serial() const { return faces_->serial; }

bool TextPainter::Draws(char32_t) const { return false; }

std::u32string TextPainter::Missing(std::string_view text) const {
    std::u32string missing;
    for (size_t at = 0; at < text.size();) {
        const Utf8Char c = NextChar(text, at);
        at += c.length;
        // Searching what is already collected keeps each code once, in the order of first
        // appearance.
        if (c.code >= 0x80 && missing.find(c.code) == std::u32string::npos) missing.push_back(c.code);
    }
    return missing;
}

int TextPainter::Advance(std::string_view text, const PaintStyle& style) const {
    long long columns = 0;
    // One column for each character, whatever its script. The byte limit also bounds the product:
    // at most 8192 columns of 512 dots, which an int holds.
    for (size_t at = 0; at < text.size() && at < kMostShapedBytes; at += NextChar(text, at).length) ++columns;
    return int(columns * ColumnWidth(style));
}

size_t TextPainter::Fit(std::string_view text, const PaintStyle& style, int widthDots) const {
    // At least one column, even for a zero or negative width, so a caller that cuts text piece by
    // piece always advances. 100 dots at 12 a column give 8.
    const long long fitting = std::max(1, widthDots / ColumnWidth(style));
    size_t at = 0;
    for (long long columns = 0; at < text.size() && columns < fitting; ++columns) at += NextChar(text, at).length;
    return at;
}

PaintedLine TextPainter::Draw(const std::vector<PaintedRun>& runs, int widthDots, int heightDots) const {
    PaintedLine line;
    line.width = std::clamp(widthDots, 0, kMostLineWidth);
    int tallest = 0;
    for (const PaintedRun& run : runs)
        tallest = std::max(tallest, std::clamp(run.style.cellHeight, 1, 64) * std::clamp(run.style.heightFactor, 1, 8));
    line.height = std::clamp(heightDots > 0 ? heightDots : tallest, 0, kMostLineHeight);
    // Rows are rounded up to whole bytes and stay all zero, which is blank paper: 100 dots by 24
    // take 13 x 24 = 312 bytes.
    line.bits.assign(size_t(line.width + 7) / 8 * size_t(line.height), 0);
    return line;
}

std::vector<VisualRun> TextPainter::VisualRuns(std::string_view text) const {
    if (text.empty()) return {};
    size_t head = 0;
    // Stops before the character that would cross the limit, so the head ends on a character
    // boundary.
    while (head < text.size() && head + NextChar(text, head).length <= kMostShapedBytes)
        head += NextChar(text, head).length;
    return {VisualRun{std::string(text.substr(0, head)), false, -1}};
}

std::string TextPainter::ScriptOf(std::string_view) { return "Common"; }

}  // namespace orva
