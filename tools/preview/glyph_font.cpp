/*
 * Draws characters as black-and-white dot cells with FreeType. The constructor opens the library
 * and one face, fixes the pixel size and works out the baseline, so those steps run once per font
 * object. Cell looks a character up in the cache for its width and calls Render only on a miss.
 * Rendering overwrites the face's single glyph slot and Cell fills the caches although it is
 * const, so two threads cannot share an object.
 */
#include "preview/glyph_font.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <opencv2/imgproc.hpp>

namespace orva::preview {

void GlyphFont::LibraryCloser::operator()(FT_LibraryRec_* library) const noexcept { FT_Done_FreeType(library); }
void GlyphFont::FaceCloser::operator()(FT_FaceRec_* face) const noexcept { FT_Done_Face(face); }

GlyphFont::GlyphFont(const std::string& file, int face) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("cannot start FreeType");
    // Owned from here on: when a later step throws, the members already built are destroyed, and
    // the library is closed although the destructor of GlyphFont does not run.
    library_.reset(library);
    FT_Face opened = nullptr;
    if (FT_New_Face(library, file.c_str(), face, &opened) != 0)
        throw std::runtime_error("cannot open the font " + file +
                                 " (install Debian's fonts-wqy-zenhei, or name another CJK font)");
    face_.reset(opened);
    // A width of 0 tells FreeType to use the same size as the height.
    if (FT_Set_Pixel_Sizes(opened, 0, kGlyphHeight) != 0)
        throw std::runtime_error("the font " + file + " cannot be drawn " + std::to_string(kGlyphHeight) +
                                 " dots high");
    // The baseline divides the glyph height as the font's ascent and descent
    // divide its em, below a blank top row.
    const double ascent = opened->ascender, descent = -double(opened->descender);
    // With an ascender of 880 and a descender of -220 this is 1 + round(22 * 880 / 1100) = 1 + 18
    // = 19. A font whose two values do not add up to more than zero also gets 19.
    baseline_ = 1 + (ascent + descent > 0 ? int(std::lround(kGlyphHeight * ascent / (ascent + descent))) : 18);
    baseline_ = std::clamp(baseline_, 1, kCellHeight);
}

GlyphFont::~GlyphFont() = default;

// The reference points into the cache and stays good while later characters are added, since an
// unordered_map does not move its elements. A caller that wants to change the dots must clone the
// cell first.
const cv::Mat1b& GlyphFont::Cell(char32_t code, bool fullWidth) const {
    auto& cache = fullWidth ? full_ : half_;
    auto found = cache.find(code);
    if (found == cache.end()) found = cache.emplace(code, Render(code, fullWidth)).first;
    return found->second;
}

cv::Mat1b GlyphFont::Render(char32_t code, bool fullWidth) const {
    const int width = fullWidth ? 2 * kHalfWidth : kHalfWidth;
    cv::Mat1b cell(kCellHeight, width, uint8_t(0));
    if (code == U' ' || code == U'\u3000') return cell;
    FT_Face face = face_.get();
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
    // Monochrome rendering: a thermal head has dots, not shades.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
        // A half-width box is 8 x 18 dots at (2, 3), which leaves a margin between neighbouring
        // boxes.
        cv::rectangle(cell, cv::Rect(2, 3, width - 4, kCellHeight - 6), 255, 1);
        return cell;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Centred across the cell, standing on the baseline.
    const int left = (width - int(bitmap.width)) / 2;
    // bitmap_top counts rows upwards from the baseline: with the baseline at 19, a glyph reaching
    // 17 rows above it starts in row 2. Both left and top may be negative, so the loops test every
    // dot's position.
    const int top = baseline_ - slot->bitmap_top;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + int(row);
        if (y < 0 || y >= kCellHeight) continue;
        // The pitch is a signed byte distance between rows and may be larger than the row's own
        // data; the cast keeps the product signed.
        const unsigned char* line = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = left + int(column);
            if (x < 0 || x >= width) continue;
            // Monochrome bitmaps hold eight dots a byte with the leftmost in the highest bit; a
            // bitmap in another mode is read as one byte a dot and cut at half intensity.
            const bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (line[column >> 3] >> (7 - (column & 7))) & 1
                                                                     : line[column] >= 128;
            if (ink) cell(y, x) = 255;
        }
    }
    return cell;
}

}  // namespace orva::preview
