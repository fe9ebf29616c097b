/*
 * Turns code page bytes into characters and characters into dot cells. SplitText settles the code
 * and the width of each character, and CharCell draws one of them, first emboldened and then
 * enlarged.
 */
#include "preview/printed_text.h"

#include <opencv2/imgproc.hpp>

namespace orva::preview {

std::vector<PrintedChar> SplitText(std::string_view bytes, const CodePageDecoder& decoder, Warnings& warnings) {
    std::vector<PrintedChar> chars;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t at = 0;
    while (at < bytes.size()) {
        // The loop moves on by c.length even for invalid bytes, so it relies on the decoder
        // reporting at least one byte each time.
        const DecodedChar c = decoder.Next(data + at, bytes.size() - at);
        if (c.valid) {
            chars.push_back({c.code, c.length > 1});
        } else {
            warnings.Add("bytes " + HexBytes(data + at, size_t(c.length)) +
                         (at + size_t(c.length) >= bytes.size() ? " cut at the end of a text" : " are no character") +
                         " of the code page: printed as ?");
            chars.push_back({U'?', false});
        }
        at += size_t(c.length);
    }
    return chars;
}

cv::Mat1b CharCell(const GlyphFont& font, const PrintedChar& c, int widthScale, int heightScale, bool bold) {
    // Cloned because the font's cached cell is shared, and bold would otherwise stay in it for
    // later text.
    cv::Mat1b cell = font.Cell(c.code, c.fullWidth).clone();
    if (bold) {
        // The shifted copy is a matrix of its own, so each dot spreads by exactly one column. Ink
        // in the last column has no place to spread to within the cell.
        cv::Mat1b shifted(cell.size(), uint8_t(0));
        cell.colRange(0, cell.cols - 1).copyTo(shifted.colRange(1, cell.cols));
        cell |= shifted;
    }
    if (widthScale == 1 && heightScale == 1) return cell;
    cv::Mat1b scaled;
    // A half-width cell of 12 x 24 dots at scales 2 and 3 becomes 24 x 72.
    cv::resize(cell, scaled, cv::Size(cell.cols * widthScale, cell.rows * heightScale), 0, 0, cv::INTER_NEAREST);
    return scaled;
}

}  // namespace orva::preview
