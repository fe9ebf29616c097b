#include "command/text_painter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H
#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include "command/printer_text.h"

namespace orva {

namespace {

// A gray level of FreeType's antialiased bitmap at or above which a dot
// prints. Below half ink: the thin strokes of Thai loops and Arabic teeth,
// one dot or less at 24 dots a line, stay unbroken.
constexpr int kInkThreshold = 96;
// The glyph bitmaps a painter keeps; past it the store starts afresh (a
// receipt's lines use a few hundred).
constexpr size_t kMostCachedGlyphs = 4096;
// The codes whose font a painter remembers; past it the memory starts afresh.
constexpr size_t kMostRememberedCodes = 65536;
// The first head of a text a drawing shapes, in bytes; doubled while the
// text reaches past its box, up to kMostShapedBytes.
constexpr size_t kFirstHeadBytes = 512;
// What Fit reads past a cut head to tell whether its end is a boundary.
constexpr size_t kLookAheadBytes = 64;
constexpr int kMostCell = 64;
// The most of a font's height (ascender and descender, in ems) that fills a
// cell; see SizeOf.
constexpr double kMostLineEms = 1.5;
constexpr int kMostFactor = 8;

std::atomic<uint64_t> lastSerial{0};

struct FaceCloser {
    void operator()(FT_Face face) const noexcept { FT_Done_Face(face); }
};
struct LibraryCloser {
    void operator()(FT_Library library) const noexcept { FT_Done_FreeType(library); }
};
struct HbFontCloser {
    void operator()(hb_font_t* font) const noexcept { hb_font_destroy(font); }
};
struct HbBufferCloser {
    void operator()(hb_buffer_t* buffer) const noexcept { hb_buffer_destroy(buffer); }
};
struct BidiCloser {
    void operator()(UBiDi* bidi) const noexcept { ubidi_close(bidi); }
};
struct BreakCloser {
    void operator()(UBreakIterator* iterator) const noexcept { ubrk_close(iterator); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using HbFontPtr = std::unique_ptr<hb_font_t, HbFontCloser>;
using HbBufferPtr = std::unique_ptr<hb_buffer_t, HbBufferCloser>;
using BidiPtr = std::unique_ptr<UBiDi, BidiCloser>;
using BreakPtr = std::unique_ptr<UBreakIterator, BreakCloser>;

// One loaded font: its bytes (kept alive for FreeType and HarfBuzz, which
// read them in place), its FreeType face and its HarfBuzz font.
struct LoadedFont {
    FontFile file;
    FacePtr face;
    HbFontPtr font;
    int unitsPerEm = 1000;
    int ascender = 800;   // font units above the baseline
    int descender = 200;  // font units below it, positive
    // A monospaced face's advance in font units (0 for a proportional one):
    // its glyphs are set one to a half-width column, as the printer's own.
    int monoAdvance = 0;
};

// A style's cell within its bounds, in dots.
struct Cell {
    int width = 12;   // the cell of one half-width column
    int height = 24;  // the text's height
};

Cell CellOf(const PaintStyle& style) {
    const int width = std::clamp(style.cellWidth, 1, kMostCell) * std::clamp(style.widthFactor, 1, kMostFactor);
    const int height = std::clamp(style.cellHeight, 1, kMostCell) * std::clamp(style.heightFactor, 1, kMostFactor);
    return {width, height};
}

// A font's size in a cell: the scale of both axes in 26.6 dots an em, and
// the baseline's distance from the cell's top.
struct FontSize {
    int32_t scaleX = 0;
    int32_t scaleY = 0;
    int baseline = 0;
};

FontSize SizeOf(const LoadedFont& font, const Cell& cell) {
    // The ascender and descender fill the cell's height, but never more
    // than kMostLineEms of them: Arabic's line metrics make room for two
    // stacked marks above and below (2.1 em), and sized by them its letters
    // would stand a third smaller than the Latin beside them, too small to
    // read at 24 dots; a mark stacked that high is cut at the cell's edge.
    // The width follows the printer's cell, a half-width column being half
    // as wide as high.
    const double total = std::min(double(font.ascender + font.descender), kMostLineEms * font.unitsPerEm);
    const double ppemY = cell.height * font.unitsPerEm / total;
    // A monospaced face keeps the printer's grid exactly: one glyph a column
    // (font A's 12 dots), so that a drawn line of dashes or a drawn row of
    // Latin text stands where the printer's own would.
    const double ppemX = font.monoAdvance > 0 ? double(cell.width) * font.unitsPerEm / font.monoAdvance
                                              : ppemY * (2.0 * cell.width) / cell.height;
    FontSize size;
    size.scaleX = int32_t(std::lround(ppemX * 64));
    size.scaleY = int32_t(std::lround(ppemY * 64));
    size.baseline = int(std::lround(cell.height * font.ascender / double(font.ascender + font.descender)));
    return size;
}

// One glyph's dots, 1 a printing dot, rows top to bottom; left and top
// place the bitmap from the glyph's origin on the baseline (top upwards).
struct GlyphBits {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> dots;
};

using GlyphKey = std::tuple<int, uint32_t, int32_t, int32_t, bool>;  // font, glyph, scales, bold

// One shaped glyph, placed: x in 26.6 dots from the start of the text's
// line, y its vertical offset (26.6, up).
struct PlacedGlyph {
    int font = 0;
    uint32_t glyph = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// A stretch of text of one font, script and bidi level, in UTF-16 units.
struct Item {
    int32_t start = 0;
    int32_t end = 0;
    int font = -1;
    UScriptCode script = USCRIPT_COMMON;
    UBiDiLevel level = 0;
};

// UTF-8 text as UTF-16 for ICU and HarfBuzz, with the UTF-8 offset of
// every UTF-16 unit (and of the end).
struct Text16 {
    std::u16string units;
    std::vector<uint32_t> byteAt;
};

Text16 ToUtf16(std::string_view text) {
    Text16 out;
    out.units.reserve(text.size());
    out.byteAt.reserve(text.size() + 1);
    for (size_t at = 0; at < text.size();) {
        const Utf8Char c = NextChar(text, at);
        UChar pair[2];
        int32_t length = 0;
        U16_APPEND_UNSAFE(pair, length, c.code);
        for (int32_t i = 0; i < length; ++i) {
            out.units.push_back(char16_t(pair[i]));
            out.byteAt.push_back(uint32_t(at));
        }
        at += c.length;
    }
    out.byteAt.push_back(uint32_t(text.size()));
    return out;
}

// The head of text of at most limit bytes, cut before a character.
std::string_view HeadOf(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t at = 0;
    while (at < text.size()) {
        const size_t next = at + NextChar(text, at).length;
        if (next > limit) break;
        at = next;
    }
    return text.substr(0, at);
}

bool IsNeutralScript(UScriptCode script) {
    return script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script == USCRIPT_INVALID_CODE ||
           script == USCRIPT_UNKNOWN;
}

// Codes that are never drawn: controls and the default-ignorable codes
// (joiners, variation selectors), which HarfBuzz hides.
bool NeverDrawn(char32_t code) {
    return u_iscntrl(UChar32(code)) || u_hasBinaryProperty(UChar32(code), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

hb_script_t HbScript(UScriptCode script) {
    const char* tag = uscript_getShortName(script);
    return tag != nullptr ? hb_script_from_string(tag, -1) : HB_SCRIPT_COMMON;
}

// A text laid out on one line: its glyphs left to right.
struct Layout {
    std::vector<PlacedGlyph> glyphs;
    int32_t advance = 0;  // 26.6 dots
    bool rightToLeft = false;
    std::vector<int32_t> clusterAdvance;  // 26.6 dots a UTF-16 unit, at a cluster's first unit
};

}  // namespace

struct TextPainter::Faces {
    LibraryPtr library;
    std::vector<LoadedFont> fonts;
    std::string lookedIn;
    std::vector<std::string> refused;
    FontLookup more;
    uint64_t serial = 0;
    int lookups = 0;
    std::unordered_map<char32_t, int> fontOfCode;
    std::unordered_set<char32_t> askedFor;
    std::map<GlyphKey, GlyphBits> glyphs;
    HbBufferPtr buffer{hb_buffer_create()};
    BidiPtr bidi{ubidi_open()};
    BreakPtr clusters;
    BreakPtr lines;

    Faces() {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) == 0) library.reset(made);
        UErrorCode error = U_ZERO_ERROR;
        // The root locale's rules: the painter reads no locale of the machine.
        clusters.reset(ubrk_open(UBRK_CHARACTER, "root", nullptr, 0, &error));
        if (U_FAILURE(error)) clusters.reset();
        error = U_ZERO_ERROR;
        lines.reset(ubrk_open(UBRK_LINE, "root", nullptr, 0, &error));
        if (U_FAILURE(error)) lines.reset();
    }

    // Loads file, or says in refused why not. The font's index, or -1.
    int Load(FontFile file) {
        const auto refuse = [&](const std::string& reason) {
            refused.push_back(file.name + ": " + reason);
            return -1;
        };
        if (!library) return refuse("FreeType did not start");
        if (!file.bytes || file.bytes->empty()) return refuse("no bytes");
        if (file.faceIndex < 0) return refuse("no face " + std::to_string(file.faceIndex));
        FT_Face made = nullptr;
        const FT_Error error =
            FT_New_Memory_Face(library.get(), reinterpret_cast<const FT_Byte*>(file.bytes->data()),
                               FT_Long(file.bytes->size()), FT_Long(file.faceIndex), &made);
        if (error != 0) return refuse("not a font FreeType reads");
        FacePtr face(made);
        if (!FT_IS_SCALABLE(face.get()) || face->num_glyphs <= 0 || face->units_per_EM == 0)
            return refuse("no outlines to draw");
        hb_blob_t* blob = hb_blob_create(file.bytes->data(), unsigned(file.bytes->size()), HB_MEMORY_MODE_READONLY,
                                         nullptr, nullptr);
        hb_face_t* hbFace = hb_face_create(blob, unsigned(file.faceIndex));
        hb_blob_destroy(blob);
        HbFontPtr font(hb_font_create(hbFace));
        hb_face_destroy(hbFace);
        if (hb_face_get_glyph_count(hb_font_get_face(font.get())) == 0) return refuse("HarfBuzz reads no glyphs");
        LoadedFont loaded;
        loaded.unitsPerEm = face->units_per_EM;
        loaded.ascender = face->ascender;
        loaded.descender = -face->descender;
        if (loaded.ascender <= 0 || loaded.ascender + loaded.descender <= 0) {
            loaded.ascender = loaded.unitsPerEm * 4 / 5;
            loaded.descender = loaded.unitsPerEm / 5;
        }
        if (FT_IS_FIXED_WIDTH(face.get())) {
            // The advance of its digit zero (the table's widest advance may be a wider glyph's).
            FT_Fixed advance = 0;
            const FT_UInt zero = FT_Get_Char_Index(face.get(), '0');
            if (zero != 0 && FT_Get_Advance(face.get(), zero, FT_LOAD_NO_SCALE, &advance) == 0 && advance > 0)
                loaded.monoAdvance = int(advance);
        }
        loaded.file = std::move(file);
        loaded.face = std::move(face);
        loaded.font = std::move(font);
        fonts.push_back(std::move(loaded));
        return int(fonts.size()) - 1;
    }

    bool Has(int font, char32_t code) const {
        return FT_Get_Char_Index(fonts[size_t(font)].face.get(), FT_ULong(code)) != 0;
    }

    // The first font that has code, asking FontLookup once for a code none
    // has; -1 when none does.
    int FontOf(char32_t code) {
        const auto known = fontOfCode.find(code);
        if (known != fontOfCode.end()) return known->second;
        int found = -1;
        for (size_t i = 0; i < fonts.size() && found < 0; ++i)
            if (Has(int(i), code)) found = int(i);
        if (found < 0 && more && lookups < kMostLookups && !NeverDrawn(code) && askedFor.insert(code).second) {
            ++lookups;
            std::optional<FontFile> file = more(code);
            if (file) {
                const int loaded = Load(std::move(*file));
                if (loaded >= 0 && Has(loaded, code)) found = loaded;
                // The new font may have codes found in none before it.
                if (loaded >= 0)
                    for (auto entry = fontOfCode.begin(); entry != fontOfCode.end();)
                        entry = entry->second < 0 ? fontOfCode.erase(entry) : std::next(entry);
            }
        }
        if (fontOfCode.size() >= kMostRememberedCodes) fontOfCode.clear();
        fontOfCode.emplace(code, found);
        return found;
    }

    // text's items in logical order, with its bidi levels; the paragraph's
    // direction from its first strong character.
    std::vector<Item> Itemise(const std::u16string& text, bool& rightToLeft) {
        std::vector<Item> items;
        rightToLeft = false;
        const int32_t length = int32_t(text.size());
        if (length == 0) return items;
        UErrorCode error = U_ZERO_ERROR;
        ubidi_setPara(bidi.get(), reinterpret_cast<const UChar*>(text.data()), length, UBIDI_DEFAULT_LTR, nullptr,
                      &error);
        const UBiDiLevel* levels = U_SUCCESS(error) ? ubidi_getLevels(bidi.get(), &error) : nullptr;
        if (U_FAILURE(error)) levels = nullptr;
        rightToLeft = levels != nullptr && (ubidi_getParaLevel(bidi.get()) & 1) != 0;

        // Per character: its font and script, the neutral ones (spaces,
        // digits, punctuation, marks) resolved to the run around them.
        struct Char {
            int32_t start;
            char32_t code;
            int font;
            UScriptCode script;
        };
        std::vector<Char> chars;
        for (int32_t at = 0; at < length;) {
            const int32_t start = at;
            UChar32 code = 0;
            U16_NEXT(text.data(), at, length, code);
            UErrorCode scriptError = U_ZERO_ERROR;
            UScriptCode script = uscript_getScript(code, &scriptError);
            if (U_FAILURE(scriptError)) script = USCRIPT_COMMON;
            chars.push_back({start, char32_t(code), -2, script});
        }
        // A neutral character takes the font of the character before it
        // when that font has it (the first ones: of the first character of a
        // script of its own after them), so that an Arabic word, its marks
        // and its digits shape in one font; its script likewise.
        std::vector<size_t> nextStrong(chars.size() + 1, chars.size());
        for (size_t i = chars.size(); i-- > 0;)
            nextStrong[i] = IsNeutralScript(chars[i].script) ? nextStrong[i + 1] : i;
        int previousFont = -1;
        UScriptCode previousScript = USCRIPT_COMMON;
        for (size_t i = 0; i < chars.size(); ++i) {
            Char& c = chars[i];
            if (!IsNeutralScript(c.script)) {
                c.font = FontOf(c.code);
                previousFont = c.font, previousScript = c.script;
                continue;
            }
            const size_t strong = nextStrong[i];
            int around = previousFont;
            if (around < 0 && strong < chars.size()) around = FontOf(chars[strong].code);
            if (IsNeutralScript(previousScript) && strong < chars.size()) previousScript = chars[strong].script;
            c.script = previousScript;
            if (around >= 0 && (Has(around, c.code) || NeverDrawn(c.code)))
                c.font = around;
            else
                c.font = FontOf(c.code);
            previousFont = c.font;
        }
        for (const Char& c : chars) {
            const UBiDiLevel level = levels != nullptr ? levels[c.start] : 0;
            if (!items.empty() && items.back().font == c.font && items.back().script == c.script &&
                items.back().level == level) {
                continue;
            }
            if (!items.empty()) items.back().end = c.start;
            items.push_back({c.start, length, c.font, c.script, level});
        }
        items.back().end = length;
        return items;
    }

    // The items' indexes left to right.
    static std::vector<int32_t> VisualOrder(const std::vector<Item>& items) {
        std::vector<UBiDiLevel> levels;
        for (const Item& item : items) levels.push_back(item.level);
        std::vector<int32_t> order(items.size());
        ubidi_reorderVisual(levels.data(), int32_t(levels.size()), order.data());
        return order;
    }

    // Shapes text on one line in style.
    Layout Shape(const std::u16string& text, const PaintStyle& style) {
        Layout layout;
        layout.clusterAdvance.assign(text.size() + 1, 0);
        const std::vector<Item> items = Itemise(text, layout.rightToLeft);
        if (items.empty() || fonts.empty()) return layout;
        const Cell cell = CellOf(style);
        int32_t pen = 0;
        for (const int32_t index : VisualOrder(items)) {
            const Item& item = items[size_t(index)];
            // A character no font has shows the first font's empty box.
            const int font = item.font >= 0 ? item.font : 0;
            const FontSize size = SizeOf(fonts[size_t(font)], cell);
            hb_font_t* hbFont = fonts[size_t(font)].font.get();
            hb_font_set_scale(hbFont, size.scaleX, size.scaleY);
            hb_buffer_t* run = buffer.get();
            hb_buffer_clear_contents(run);
            hb_buffer_add_utf16(run, reinterpret_cast<const uint16_t*>(text.data()), int(text.size()),
                                unsigned(item.start), int(item.end - item.start));
            hb_buffer_set_direction(run, (item.level & 1) != 0 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
            hb_buffer_set_script(run, HbScript(item.script));
            hb_buffer_set_cluster_level(run, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
            hb_shape(hbFont, run, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(run, &count);
            const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(run, &count);
            for (unsigned i = 0; i < count; ++i) {
                layout.glyphs.push_back(
                    {font, infos[i].codepoint, pen + positions[i].x_offset, positions[i].y_offset});
                pen += positions[i].x_advance;
                if (infos[i].cluster < text.size()) layout.clusterAdvance[infos[i].cluster] += positions[i].x_advance;
            }
        }
        layout.advance = pen;
        return layout;
    }

    // The dots of a glyph in a cell, drawn once and kept.
    const GlyphBits& Bits(const PlacedGlyph& placed, const FontSize& size, bool bold) {
        const GlyphKey key{placed.font, placed.glyph, size.scaleX, size.scaleY, bold};
        const auto kept = glyphs.find(key);
        if (kept != glyphs.end()) return kept->second;
        if (glyphs.size() >= kMostCachedGlyphs) glyphs.clear();
        GlyphBits& bits = glyphs[key];
        const LoadedFont& font = fonts[size_t(placed.font)];
        FT_Face face = font.face.get();
        // Unscaled outlines scaled here: the exact size of HarfBuzz's
        // advances, which FreeType's own sizes round to whole dots.
        if (FT_Load_Glyph(face, placed.glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            return bits;
        }
        FT_Outline* outline = &face->glyph->outline;
        FT_Matrix scale{FT_Fixed(int64_t(size.scaleX) * 65536 / font.unitsPerEm), 0, 0,
                        FT_Fixed(int64_t(size.scaleY) * 65536 / font.unitsPerEm)};
        FT_Outline_Transform(outline, &scale);
        // Bold: strokes a 24th of the em thicker, a dot at 24 dots a line
        // (more closes the loops of Thai and the eyes of Arabic letters).
        if (bold) FT_Outline_Embolden(outline, std::max<FT_Pos>(32, size.scaleY / 24));
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return bits;
        const FT_Bitmap& gray = face->glyph->bitmap;
        bits.left = face->glyph->bitmap_left;
        bits.top = face->glyph->bitmap_top;
        bits.width = int(gray.width);
        bits.rows = int(gray.rows);
        bits.dots.assign(size_t(bits.width) * size_t(bits.rows), 0);
        for (int y = 0; y < bits.rows; ++y) {
            const unsigned char* row = gray.buffer + ptrdiff_t(y) * gray.pitch;
            for (int x = 0; x < bits.width; ++x)
                bits.dots[size_t(y) * size_t(bits.width) + size_t(x)] = row[x] >= kInkThreshold ? 1 : 0;
        }
        return bits;
    }

    // The UTF-16 boundaries of the grapheme clusters of text (0 and the end
    // among them), and whether each is a line-break opportunity (hard: a
    // line feed before it).
    struct Boundary {
        int32_t at = 0;
        bool lineBreak = false;
        bool hard = false;
    };
    std::vector<Boundary> Boundaries(const std::u16string& text) {
        std::vector<Boundary> out;
        const int32_t length = int32_t(text.size());
        const auto* units = reinterpret_cast<const UChar*>(text.data());
        UErrorCode error = U_ZERO_ERROR;
        if (!clusters || !lines) {
            // Without ICU's rules: every character its own cluster.
            for (int32_t at = 0; at <= length;) {
                out.push_back({at, false, false});
                if (at == length) break;
                U16_FWD_1(units, at, length);
            }
            return out;
        }
        ubrk_setText(clusters.get(), units, length, &error);
        ubrk_setText(lines.get(), units, length, &error);
        if (U_FAILURE(error)) return {{0, false, false}, {length, true, false}};
        std::map<int32_t, bool> breaks;  // offset -> hard
        for (int32_t at = ubrk_first(lines.get()); at != UBRK_DONE; at = ubrk_next(lines.get()))
            breaks[at] = ubrk_getRuleStatus(lines.get()) >= UBRK_LINE_HARD;
        for (int32_t at = ubrk_first(clusters.get()); at != UBRK_DONE; at = ubrk_next(clusters.get())) {
            const auto line = breaks.find(at);
            out.push_back({at, line != breaks.end() && at > 0, line != breaks.end() && line->second && at > 0});
        }
        return out;
    }
};

namespace {

int Dots(int32_t fixed) { return int((fixed + 32) >> 6); }

// The text's head to shape for a box widthDots wide: doubled from the first
// head while all of it fits, never past kMostShapedBytes.
template <class Measure>
std::string_view HeadFor(std::string_view text, int widthDots, Measure&& advanceOf) {
    for (size_t limit = kFirstHeadBytes;; limit *= 2) {
        if (limit >= TextPainter::kMostShapedBytes) return HeadOf(text, TextPainter::kMostShapedBytes);
        const std::string_view head = HeadOf(text, limit);
        if (head.size() == text.size() || advanceOf(head) > widthDots) return head;
    }
}

void SetDot(PaintedLine& line, int x, int y, bool on) {
    const size_t rowBytes = size_t(line.width + 7) / 8;
    uint8_t& byte = line.bits[size_t(y) * rowBytes + size_t(x) / 8];
    const uint8_t bit = uint8_t(0x80u >> (x % 8));
    byte = on ? uint8_t(byte | bit) : uint8_t(byte & ~bit);
}

}  // namespace

TextPainter::TextPainter(std::vector<FontFile> fonts, std::string lookedIn, FontLookup more)
    : faces_(std::make_unique<Faces>()) {
    faces_->lookedIn = std::move(lookedIn);
    faces_->more = std::move(more);
    faces_->serial = ++lastSerial;
    for (FontFile& file : fonts) faces_->Load(std::move(file));
}

TextPainter::~TextPainter() = default;

bool TextPainter::Empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return faces_->fonts.empty();
}

const std::string& TextPainter::LookedIn() const { return faces_->lookedIn; }

const std::vector<std::string>& TextPainter::Refused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return faces_->refused;
}

uint64_t TextPainter::Serial() const { return faces_->serial; }

bool TextPainter::Draws(char32_t code) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return faces_->FontOf(code) >= 0;
}

std::u32string TextPainter::Missing(std::string_view text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::u32string missing;
    std::unordered_set<char32_t> seen;
    for (size_t at = 0; at < text.size();) {
        const Utf8Char c = NextChar(text, at);
        at += c.length;
        if (NeverDrawn(c.code) || !seen.insert(c.code).second) continue;
        if (faces_->FontOf(c.code) < 0) missing.push_back(c.code);
    }
    return missing;
}

int TextPainter::Advance(std::string_view text, const PaintStyle& style) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Text16 head = ToUtf16(HeadOf(text, kMostShapedBytes));
    return Dots(faces_->Shape(head.units, style).advance);
}

size_t TextPainter::Fit(std::string_view text, const PaintStyle& style, int widthDots) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (text.empty()) return 0;
    const std::string_view head = HeadFor(text, widthDots, [&](std::string_view part) {
        return Dots(faces_->Shape(ToUtf16(part).units, style).advance);
    });
    const bool cut = head.size() < text.size();
    const Text16 head16 = ToUtf16(head);
    const Layout layout = faces_->Shape(head16.units, style);
    // The breaks of the head with a few characters after it: whether its
    // end is a boundary depends on what follows.
    std::vector<Faces::Boundary> boundaries =
        faces_->Boundaries(cut ? ToUtf16(HeadOf(text, head.size() + kLookAheadBytes)).units : head16.units);
    while (!boundaries.empty() && size_t(boundaries.back().at) > head16.units.size()) boundaries.pop_back();
    // The width of the head up to each boundary, spaces before it not
    // counted, from the advances of the clusters (exact for all but the
    // letters whose form changes at a line's end, checked below).
    std::vector<int32_t> before(head16.units.size() + 1, 0);
    for (size_t i = 0; i < head16.units.size(); ++i) before[i + 1] = before[i] + layout.clusterAdvance[i];
    const auto endOf = [&](int32_t at, bool trimSpaces) {
        while (trimSpaces && at > 0 && u_isWhitespace(UChar32(head16.units[size_t(at) - 1])) &&
               head16.units[size_t(at) - 1] != u'\n')
            --at;
        return at;
    };
    const auto widthTo = [&](int32_t at, bool trimSpaces) { return Dots(before[size_t(endOf(at, trimSpaces))]); };
    std::vector<int32_t> breaks;    // line-break opportunities that fit, in order
    std::vector<int32_t> clusters;  // cluster boundaries that fit, in order
    for (size_t i = 1; i < boundaries.size(); ++i) {
        const Faces::Boundary& b = boundaries[i];
        const bool breakFits = b.lineBreak && widthTo(b.at, true) <= widthDots;
        if (breakFits) breaks.push_back(b.at);
        if (widthTo(b.at, false) <= widthDots) clusters.push_back(b.at);
        if ((b.hard && breakFits) || (!breakFits && widthTo(b.at, false) > widthDots)) break;
    }
    // The head shaped alone may be wider than its clusters were in the
    // whole (an Arabic letter takes its final form at the line's end): the
    // next candidate back, a few times at most.
    const auto fitsAlone = [&](int32_t at, bool trimSpaces) {
        const std::u16string alone = head16.units.substr(0, size_t(endOf(at, trimSpaces)));
        return Dots(faces_->Shape(alone, style).advance) <= widthDots;
    };
    constexpr size_t kMostTries = 3;
    for (size_t tried = 0; tried < kMostTries && tried < breaks.size(); ++tried)
        if (fitsAlone(breaks[breaks.size() - 1 - tried], true)) return head16.byteAt[size_t(breaks[breaks.size() - 1 - tried])];
    for (size_t tried = 0; tried < kMostTries && tried < clusters.size(); ++tried)
        if (fitsAlone(clusters[clusters.size() - 1 - tried], false))
            return head16.byteAt[size_t(clusters[clusters.size() - 1 - tried])];
    const int32_t first = boundaries.size() > 1 ? boundaries[1].at : int32_t(head16.units.size());
    return head16.byteAt[size_t(first)];
}

std::vector<VisualRun> TextPainter::VisualRuns(std::string_view text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string_view head = HeadOf(text, kMostShapedBytes);
    const Text16 head16 = ToUtf16(head);
    bool rightToLeft = false;
    const std::vector<Item> items = faces_->Itemise(head16.units, rightToLeft);
    std::vector<VisualRun> runs;
    if (items.empty()) return runs;
    for (const int32_t index : Faces::VisualOrder(items)) {
        const Item& item = items[size_t(index)];
        const size_t from = head16.byteAt[size_t(item.start)];
        const size_t to = head16.byteAt[size_t(item.end)];
        runs.push_back({std::string(head.substr(from, to - from)), (item.level & 1) != 0, item.font});
    }
    return runs;
}

PaintedLine TextPainter::Draw(const std::vector<PaintedRun>& runs, int widthDots, int heightDots) const {
    PaintedLine line;
    line.width = std::clamp(widthDots, 0, kMostLineWidth);
    int tallest = 0;
    for (const PaintedRun& run : runs) tallest = std::max(tallest, CellOf(run.style).height);
    line.height = std::clamp(heightDots > 0 ? heightDots : tallest, 0, kMostLineHeight);
    line.bits.assign(size_t(line.width + 7) / 8 * size_t(line.height), 0);
    if (line.width == 0 || line.height == 0) return line;

    std::lock_guard<std::mutex> lock(mutex_);
    for (const PaintedRun& run : runs) {
        const int boxLeft = std::max(run.x, 0);
        const int boxRight =
            int(std::clamp<long long>((long long)run.x + std::max(run.width, 0), 0, line.width));
        if (boxRight <= boxLeft) continue;
        if (run.style.reverse)
            for (int y = 0; y < line.height; ++y)
                for (int x = boxLeft; x < boxRight; ++x) SetDot(line, x, y, true);
        if (faces_->fonts.empty() || run.text.empty()) continue;

        const std::string_view head = HeadFor(run.text, run.width, [&](std::string_view part) {
            return Dots(faces_->Shape(ToUtf16(part).units, run.style).advance);
        });
        const Layout layout = faces_->Shape(ToUtf16(head).units, run.style);
        const int advance = Dots(layout.advance);
        int start = run.x;
        if (advance > run.width)
            start = layout.rightToLeft ? run.x + run.width - advance : run.x;
        else if (run.align == 1)
            start = run.x + (run.width - advance) / 2;
        else if (run.align == 2)
            start = run.x + run.width - advance;

        const Cell cell = CellOf(run.style);
        const int cellTop = line.height - cell.height;
        const bool ink = !run.style.reverse;
        for (const PlacedGlyph& placed : layout.glyphs) {
            const FontSize size = SizeOf(faces_->fonts[size_t(placed.font)], cell);
            const GlyphBits& bits = faces_->Bits(placed, size, run.style.bold);
            const int left = start + Dots(placed.x) + bits.left;
            const int top = cellTop + size.baseline - Dots(placed.y) - bits.top;
            for (int y = std::max(0, -top); y < bits.rows && top + y < line.height; ++y) {
                const uint8_t* row = bits.dots.data() + size_t(y) * size_t(bits.width);
                for (int x = 0; x < bits.width; ++x) {
                    const int dotX = left + x;
                    if (row[x] != 0 && dotX >= boxLeft && dotX < boxRight) SetDot(line, dotX, top + y, ink);
                }
            }
        }
    }
    return line;
}

std::string TextPainter::ScriptOf(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const Utf8Char c = NextChar(text, at);
        at += c.length;
        UErrorCode error = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(UChar32(c.code), &error);
        if (U_SUCCESS(error) && !IsNeutralScript(script)) return uscript_getName(script);
    }
    return "Common";
}

}  // namespace orva
