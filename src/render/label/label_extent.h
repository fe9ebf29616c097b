// Whether an element's commands stay on the label: the area they cover, in
// printer dots, against the label's size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "render/label/label.h"

namespace orva::label {

// The templates' scale: 1.25 template units make one dot and 10 units one
// millimetre, so a label of w mm is 8 w dots wide at 203 dpi (and 12 w or
// 24 w at 300 or 600 dpi, Label::dotsPerMm).
constexpr int64_t kDotsPerMm = 8;

// The right and bottom edges, in dots from the label's top left, that an
// element's commands certainly reach; nullopt where nothing certain is known.
// atLeast: the extent is a lower bound (the printer may draw further).
struct Extent {
    std::optional<int64_t> right;
    std::optional<int64_t> bottom;
    bool atLeast = false;
};

// The extent of a TEXT of byteCount bytes at (x, y) in the 24-dot font, each
// byte 12 dots wide and the line 24 dots high, both times multiplier.
Extent TextExtent(int x, int y, int multiplier, size_t byteCount);

// The least extent of a QRCODE of byteCount bytes at (x, y) with cells of
// 4 dots at error correction H: the smallest version that could hold that
// many bytes in the densest (numeric) mode, 17 + 4 version cells a side.
Extent QrExtent(int x, int y, size_t byteCount);

// The least extent of a Code 128 BARCODE of byteCount bytes at (x, y) with
// bars height dots high and 2-dot modules: two digits a symbol at best, plus
// the start, check and stop symbols. Its human-readable line is not counted.
Extent Code128Extent(int x, int y, int height, size_t byteCount);

// An extent in dots at 8 a millimetre in the printer's dots.
Extent Scaled(const Label& label, Extent extent);

// Reports, as a warning, an element whose extent (in the printer's dots) passes the label's right or
// bottom edge, by how many dots and the label's size.
void CheckExtent(const Label& label, const cJSON* element, const Extent& extent);

}  // namespace orva::label
