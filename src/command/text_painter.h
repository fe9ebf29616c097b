// Text that no character table of the printer holds, drawn as dots: shaped
// with HarfBuzz (Arabic letters joined, Thai and Devanagari marks stacked),
// put in reading order with ICU's bidirectional algorithm (Hebrew and Arabic
// right to left beside left-to-right numbers and Latin words) and drawn with
// FreeType from fonts handed in as bytes. Pure: the fonts come from the edge
// (platform/font_files.h finds them), the painter reads no file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orva {

// One font, as the bytes of its file (TrueType, OpenType or a collection).
struct FontFile {
    std::string name;  // where it came from, for findings: a path or a family
    std::shared_ptr<const std::string> bytes;
    int faceIndex = 0;  // the face of a collection
};

// Asks the edge for one more font that holds a character none of the fonts
// loaded so far has; nullopt when the system has none.
using FontLookup = std::function<std::optional<FontFile>(char32_t code)>;

// How a piece of text is set, in the printer's dots: the cell of its font A
// (12 x 24 dots) times the width and height factors of the character size
// (GS ! n: 1-8), bold drawn bolder, reverse white on black.
struct PaintStyle {
    int cellWidth = 12;   // dots of a half-width column at factor 1
    int cellHeight = 24;  // dots of the text's height at factor 1
    int widthFactor = 1;
    int heightFactor = 1;
    bool bold = false;
    bool reverse = false;

    bool operator==(const PaintStyle& other) const {
        return cellWidth == other.cellWidth && cellHeight == other.cellHeight &&
               widthFactor == other.widthFactor && heightFactor == other.heightFactor && bold == other.bold &&
               reverse == other.reverse;
    }
};

// One piece of a drawn line: UTF-8 text in logical order, set in a box of
// the line; text wider than its box is cut at the box's edge.
struct PaintedRun {
    std::string text;
    PaintStyle style;
    int x = 0;      // the box's left edge, dots from the line's left edge
    int width = 0;  // the box's width in dots
    int align = 0;  // 0 left, 1 centre, 2 right within the box
};

// One piece of a line as it stands on paper: text of one font, one script
// and one direction (VisualRuns lists them left to right).
struct VisualRun {
    std::string text;  // UTF-8, in logical order
    bool rightToLeft = false;
    int font = -1;  // the painter's font (those given, then those FontLookup added); -1: none has it
};

// A drawn line: 1 bit a dot (1 prints), rows of (width + 7) / 8 bytes top
// to bottom, the most significant bit the leftmost dot: the layout of GS v 0.
struct PaintedLine {
    int width = 0;   // dots
    int height = 0;  // dots
    std::vector<uint8_t> bits;
};

// The fonts a rendering draws with, and the drawing itself. Immutable once
// made but for the fonts FontLookup adds; one painter serves every thread
// (its FreeType faces are used under a lock).
//
// Bounded work: a text is shaped only as far as its box can show it, and
// never beyond its first kMostShapedBytes (cut at a character); Advance and
// Fit of a longer text are those of that head. A style's cells are taken
// within 1-64 dots and its factors within 1-8, a line within kMostLineWidth
// x kMostLineHeight dots.
class TextPainter {
public:
    // 8 KiB: a line of the widest paper (832 dots) holds some 200 clusters
    // of the narrowest glyphs, and no cluster of a receipt runs to 40 bytes.
    static constexpr size_t kMostShapedBytes = 8192;
    static constexpr int kMostLineWidth = 4096;   // dots: beyond every printer's head
    static constexpr int kMostLineHeight = 1536;  // dots: the tallest cell (8 x 64), three times over
    // The codes FontLookup is asked about in a painter's life; beyond them a
    // code is drawn from the fonts loaded by then (a text of thousands of
    // scripts' characters does not ask the system thousands of times).
    static constexpr int kMostLookups = 256;

    // fonts: in order of preference, the first that has a character draws
    // it; a file that is not a font is left out and named in Refused().
    // lookedIn says where the fonts were looked for ("fontconfig: Noto Sans
    // Arabic, ...", "ORVA_POS_FONT_DIR=/opt/fonts"), for the findings.
    TextPainter(std::vector<FontFile> fonts, std::string lookedIn, FontLookup more = {});
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    // Whether no font loaded: nothing can be drawn.
    bool Empty() const;
    const std::string& LookedIn() const;
    // The files given that are not fonts, each "name: reason" (FontLookup's
    // among them: read it where no other thread draws with the painter).
    const std::vector<std::string>& Refused() const;
    // Tells this painter's drawings from another's in caches.
    uint64_t Serial() const;

    // Whether some font has a glyph for code (asking FontLookup once for a
    // code none has). FontLookup is called under the painter's lock: it
    // must not call the painter.
    bool Draws(char32_t code) const;
    // The characters of text that no font has, once each, in order; the
    // characters never drawn (controls, joiners, variation selectors and
    // the other default-ignorable codes) are not among them. A malformed
    // UTF-8 sequence counts as U+FFFD.
    std::u32string Missing(std::string_view text) const;

    // The width text takes when drawn in style, in dots.
    int Advance(std::string_view text, const PaintStyle& style) const;
    // The length in bytes of the longest head of text that fits in widthDots:
    // ending at a line-break opportunity (ICU's line breaking) where one
    // fits, else at a grapheme cluster boundary, never inside a cluster (a
    // Thai or Devanagari syllable, an Arabic letter and its marks). At least
    // one cluster when text is not empty, even one wider than widthDots.
    // The spaces before a break are part of the head but not of its width
    // (they hang past the edge: trim them before drawing it right-aligned);
    // a hard break (a line feed) ends the head after it.
    size_t Fit(std::string_view text, const PaintStyle& style, int widthDots) const;

    // The runs drawn on one line widthDots wide and heightDots high (0: as
    // high as the tallest run's cell), each in its box and in reading
    // order, the text's baseline where the printer's font puts it. A run's
    // cell stands on the bottom of the line; a reversed run's box is black
    // from the top of the line to its bottom. A run wider than its box keeps
    // the start of its reading: the left end of left-to-right text, the
    // right end of right-to-left text, whatever its align.
    PaintedLine Draw(const std::vector<PaintedRun>& runs, int widthDots, int heightDots = 0) const;

    // The pieces text is drawn in, left to right (the order of runs within
    // a line: Arabic or Hebrew right to left beside left-to-right numbers).
    std::vector<VisualRun> VisualRuns(std::string_view text) const;

    // The script of text's first character of a script of its own (not
    // digits, punctuation or spaces), as ICU names it: "Arabic", "Hebrew",
    // "Thai", "Devanagari"; "Common" for none.
    static std::string ScriptOf(std::string_view text);

private:
    struct Faces;
    std::unique_ptr<Faces> faces_;
    mutable std::mutex mutex_;
};

using PainterPtr = std::shared_ptr<const TextPainter>;

}  // namespace orva
