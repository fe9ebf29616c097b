/*
 * Works out how far right and down an element's print reaches, and warns when that lies beyond the
 * label. The extent functions take positions in dots at 8 a millimetre, Scaled turns the result
 * into the printer's dots, and CheckExtent compares it with the label's size in those same dots.
 * Sizes that depend on how the printer encodes the content are lower bounds, marked atLeast, so
 * the warning does not overstate them.
 */
#include "render/label/label_extent.h"

#include <algorithm>

#include "model/members.h"

namespace orva::label {

namespace {

// The 24-dot font: a half-width character is 12 dots wide (a double-byte one
// 24, 12 a byte), a line 24 dots high.
constexpr int64_t kFontDotsPerByte = 12;
constexpr int64_t kFontLineDots = 24;

constexpr int64_t kQrCellDots = 4;
// The digits a QR code of error correction H holds in numeric mode, versions 1 to 10.
constexpr int64_t kQrDigitsAtH[] = {17, 34, 58, 82, 106, 139, 154, 202, 235, 288};

constexpr int64_t kCode128ModuleDots = 2;
constexpr int64_t kCode128SymbolModules = 11;
constexpr int64_t kCode128FrameModules = 11 + 11 + 13;  // start, check digit, stop with its final bar

// Only the first edge named says "the label's": 3 dots past the label's right edge and 1 dot past
// its bottom edge.
std::string EdgeText(int64_t over, const char* edge, bool first) {
    return std::to_string(over) + (over == 1 ? " dot" : " dots") + (first ? " past the label's " : " past its ") +
           edge + " edge";
}

}  // namespace

// Computed in 64 bits, as the multiplier comes from the template. Five bytes at x 10, y 20 and
// multiplier 2 reach 10 + 12 * 5 * 2 = 130 and 20 + 24 * 2 = 68.
Extent TextExtent(int x, int y, int multiplier, size_t byteCount) {
    return {int64_t(x) + kFontDotsPerByte * int64_t(byteCount) * multiplier, int64_t(y) + kFontLineDots * multiplier};
}

// Digits are the densest content, so counting every byte as a digit gives the smallest version
// possible. 20 bytes exceed 17 but fit 34: version 2, a side of (17 + 8) * 4 = 100 dots. Above 288
// bytes the loop runs out at version 11, still a lower bound.
Extent QrExtent(int x, int y, size_t byteCount) {
    int64_t version = 1;
    for (const int64_t digits : kQrDigitsAtH) {
        if (int64_t(byteCount) <= digits) break;
        ++version;
    }
    const int64_t side = (17 + 4 * version) * kQrCellDots;
    return {int64_t(x) + side, int64_t(y) + side, true};
}

Extent Code128Extent(int x, int y, int height, size_t byteCount) {
    // At best one symbol carries two digits, and an odd byte takes one of its own. 7 bytes give 4
    // symbols and (11 * 4 + 35) * 2 = 158 dots.
    const int64_t symbols = (int64_t(byteCount) + 1) / 2;
    const int64_t width = (kCode128SymbolModules * symbols + kCode128FrameModules) * kCode128ModuleDots;
    return {int64_t(x) + width, int64_t(y) + height, true};
}

Extent Scaled(const Label& label, Extent extent) {
    // Multiplying before dividing keeps the ratio exact: 100 dots at 12 a millimetre become 150,
    // where 12 / 8 taken first would leave 100. An edge that is not known stays unset.
    if (extent.right) *extent.right = *extent.right * label.dotsPerMm / kDotsPerMm;
    if (extent.bottom) *extent.bottom = *extent.bottom * label.dotsPerMm / kDotsPerMm;
    return extent;
}

// Expects extent in the printer's dots already. Ending exactly on an edge is within the label: at
// 8 dots a millimetre a 50 mm label has 400 dots, so 400 passes and 412 is reported as 12 dots
// past.
void CheckExtent(const Label& label, const cJSON* element, const Extent& extent) {
    if (!label.context.findings) return;
    const int64_t widthDots = int64_t(label.dotsPerMm) * label.widthMm;
    const int64_t heightDots = int64_t(label.dotsPerMm) * label.heightMm;
    std::string past;
    if (extent.right && *extent.right > widthDots) past = EdgeText(*extent.right - widthDots, "right", true);
    // The whole right side is evaluated before anything is appended, so both tests of past still
    // tell whether the right edge was named.
    if (extent.bottom && *extent.bottom > heightDots)
        past += (past.empty() ? "" : " and ") + EdgeText(*extent.bottom - heightDots, "bottom", past.empty());
    if (past.empty()) return;
    label.context.Report(kFindingWarning, "label.past_edge", model::Text(element, "key"), label.place,
                         std::string("the element reaches ") + (extent.atLeast ? "at least " : "") + past +
                             " (the label is " + std::to_string(label.widthMm) + " x " +
                             std::to_string(label.heightMm) + " mm, " + std::to_string(widthDots) + " x " +
                             std::to_string(heightDots) + " dots" +
                             (label.dotsPerMm != kDotsPerMm
                                  ? " at " + std::to_string(label.dotsPerMm) + " dots a millimetre"
                                  : std::string()) +
                             "); move it, make it smaller or shorten its content");
}

}  // namespace orva::label
