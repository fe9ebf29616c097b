// The printer's character glyphs, drawn from an outline font with FreeType.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <opencv2/core.hpp>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace orva::preview {

// Where Debian's fonts-wqy-zenhei puts its font collection; its face 1 is
// "WenQuanYi Zen Hei Mono", whose Latin letters are half as wide as its
// Chinese characters, like a receipt printer's Font A.
inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
inline constexpr int kDefaultFontFace = 1;

// The 24-dot character set of receipt and label printers: a half-width
// character fills a cell of 12 x 24 dots, a full-width one 24 x 24. Glyphs are
// rendered once per character and kept; a GlyphFont is used by one thread.
class GlyphFont {
public:
    static constexpr int kCellHeight = 24;
    static constexpr int kHalfWidth = 12;
    // Glyphs are drawn 22 dots high: a printer's 24-dot characters leave a
    // blank dot row at the top and between neighbours.
    static constexpr int kGlyphHeight = 22;

    // Opens face `face` of the font file. Throws std::runtime_error naming the
    // file when it is missing or not a font.
    explicit GlyphFont(const std::string& file = kDefaultFontFile, int face = kDefaultFontFace);
    ~GlyphFont();
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    // The cell of one character (255 = ink), 24 dots high and 12 or 24 wide.
    // A character the font lacks draws as an empty box.
    const cv::Mat1b& Cell(char32_t code, bool fullWidth) const;

private:
    cv::Mat1b Render(char32_t code, bool fullWidth) const;

    struct LibraryCloser {
        void operator()(FT_LibraryRec_* library) const noexcept;
    };
    struct FaceCloser {
        void operator()(FT_FaceRec_* face) const noexcept;
    };
    // Declared in this order so that the face is closed before its library.
    std::unique_ptr<FT_LibraryRec_, LibraryCloser> library_;
    std::unique_ptr<FT_FaceRec_, FaceCloser> face_;
    int baseline_ = 0;  // dots from the top of a cell to the baseline
    mutable std::unordered_map<char32_t, cv::Mat1b> half_, full_;
};

}  // namespace orva::preview
