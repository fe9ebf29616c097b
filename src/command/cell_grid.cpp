/*
 * Shares out a line's columns among a row's cells, then places or pads text within them.
 * ColumnWidths comes first, since DrawnCells reads its widths by cell index. Widths may come out
 * negative, so later steps treat those as no room.
 */
#include "command/cell_grid.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "command/command_limits.h"

namespace orva {

int TruncWidth(double value) {
    // Negated so that NaN, which fails both comparisons, also gives INT_MIN instead of reaching an
    // undefined cast.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT_MIN;
    return int(value);
}

int64_t Budget(int64_t width, int size) {
    // Widened before adding 1, so INT_MAX cannot overflow. Size 1 in 9 columns gives 9 / 2 = 4
    // characters.
    const int64_t scale = int64_t(size) + 1;
    return scale == 0 ? 0 : width / scale;
}

void ColumnWidths(const std::vector<ColumnCell>& cells, int charsPerLine, std::vector<int>& widths) {
    const double line = charsPerLine;
    widths.assign(cells.size(), 0);
    if (cells.empty()) return;
    // Cells of negative share take nothing from the line. Summed exactly, so
    // that an oversized share leaves the last cell no room.
    double taken = 0;
    // On 48 columns, shares 0.3, 0.3 and 0.4 give 14, 14 and 48 - 28 = 20: the last ratio is never
    // read.
    for (size_t i = 0; i + 1 < cells.size(); ++i) {
        widths[i] = TruncWidth(line * cells[i].ratio);
        taken += std::trunc(line * (cells[i].ratio > 0 ? cells[i].ratio : 0));
    }
    widths.back() = TruncWidth(line - taken);
}

CellMargins MarginsOf(int align, int64_t room) {
    switch (align) {
        case 0: return {0, room};
        case 1: return {room / 2, room - room / 2};
        case 2: return {room, 0};
        default: return {};
    }
}

std::string PadText(const std::string& text, int64_t length, int width, int align, const char* where) {
    int64_t left = 0;
    int64_t right = 0;
    if (align == 0) {
        right = width - length;
    } else if (align == 1) {
        // Each half is rounded by itself, unlike MarginsOf: length 3 in width 8 gets 4 - 1 = 3
        // spaces before and 2 after.
        left = width / 2 - length / 2;
        right = width - left - length;
    } else {
        left = width - length;
    }
    // A padded text is bound for the command: a width beyond it fails here, before the spaces are made.
    const int64_t spaces = std::max<int64_t>(left, 0) + std::max<int64_t>(right, 0);
    if (spaces > 0) EnsureCommandRoom(text.size(), size_t(spaces), where);
    std::string padded;
    if (left > 0) padded.append(size_t(left), ' ');
    padded += text;
    if (right > 0) padded.append(size_t(right), ' ');
    return padded;
}

std::vector<DrawnCell> DrawnCells(const std::vector<ColumnCell>& cells, const std::vector<int>& widths) {
    std::vector<DrawnCell> drawn(cells.size());
    int column = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const ColumnCell& cell = cells[i];
        DrawnCell& out = drawn[i];
        out.text = cell.text;
        out.style.widthFactor = out.style.heightFactor = std::clamp(cell.size, 0, 7) + 1;
        out.style.bold = cell.bold != 0;
        out.style.reverse = cell.reverse != 0;
        out.column = column;
        out.columns = widths[i];
        out.align = cell.align == 1 || cell.align == 2 ? cell.align : 0;
        out.wrap = cell.wrap;
        // A negative width leaves the next cell's start where it was.
        column += std::max(widths[i], 0);
    }
    return drawn;
}

}  // namespace orva
