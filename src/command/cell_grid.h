// The arithmetic of the character grid both receipt builders lay their rows
// out on: the columns of a row's cells, the characters a column holds, the
// spaces either side of a cell, a row's lines. Held in one place so that a
// row prints in the same columns whatever the printer's language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command/line_drawer.h"
#include "command/receipt_command.h"

namespace orva {

// Lines one row may take, its first line included: a bound on the paper that
// one runaway cell can feed.
constexpr int kMaxRowLines = 20;

// A width in columns, toward zero as the x86 conversion does it: a value that
// is not finite or outside the int range gives INT_MIN, which every width
// treats as no room.
int TruncWidth(double value);

// Characters of size s in width half-width columns. A size of -1 has no
// character width to divide by and gets no room.
int64_t Budget(int64_t width, int size);

// The widths in half-width columns of a row's cells on a line of
// charsPerLine; the last takes what the others leave, so the row spans the
// line. Written into widths, resized to the cells' count.
void ColumnWidths(const std::vector<ColumnCell>& cells, int charsPerLine, std::vector<int>& widths);

// The spaces either side of a cell's text with room columns to spare:
// align 0 all after it, 1 half before (rounded down), 2 all before, any
// other value none.
struct CellMargins {
    int64_t left = 0;
    int64_t right = 0;
};
CellMargins MarginsOf(int align, int64_t room);

// text, length columns long, padded with spaces to width by align (0 left,
// 1 centre, anything else right); as long as width or longer: unchanged.
// Throws CommandTooLarge, naming where, for padding past kMaxCommandBytes.
std::string PadText(const std::string& text, int64_t length, int width, int align, const char* where);

// One line of a cell in a column of width half-width columns: the text it
// prints (the cell's own when it fits, as most do, else the head of its
// split; nothing for a negative width), the spaces either side, and its
// continuation when it wraps.
struct CellLine {
    bool whole = false;  // it prints the cell's own text
    std::string head;    // else this
    std::string rest;    // the continuation of a wrapping cell
    bool more = false;   // it has one
    CellMargins margins;

    const std::string& Printed(const ColumnCell& cell) const { return whole ? cell.text : head; }
};

// The line of cell that builder (its Columns and Split) prints in width.
template <class Builder>
CellLine LineOfCell(const Builder& builder, const ColumnCell& cell, int width) {
    CellLine line;
    if (width >= 0 && int64_t(builder.Columns(cell.text)) <= Budget(width, cell.size)) {
        line.whole = true;
    } else if (width >= 0) {  // a negative width prints the cell empty
        TextSplit split = builder.Split(cell.text, cell.size, width);
        line.head = std::move(split.head);
        if (split.split && cell.wrap) {
            line.rest = std::move(split.tail);
            line.more = true;
        }
    }
    line.margins = MarginsOf(cell.align, int64_t(width) - (int64_t(cell.size) + 1) *
                                                              int64_t(builder.Columns(line.Printed(cell))));
    return line;
}

// A row's cells as the line drawer places them, in the columns of widths.
std::vector<DrawnCell> DrawnCells(const std::vector<ColumnCell>& cells, const std::vector<int>& widths);

// Prints the lines of one row: printCell(cell, width) prints a line of a
// cell and says whether it has more; places(cell, width) whether its
// continuation places some text on the next line; endLine() ends a line.
// A continuation line is printed while some cell places text, for at most
// kMaxRowLines lines; whatever is left then is dropped. more: the cells'
// flags, kept by the builder so that its rows reuse their room.
template <class PrintCell, class Places, class EndLine>
void PrintRowLines(std::vector<ColumnCell>& cells, const std::vector<int>& widths, std::vector<char>& more,
                   PrintCell printCell, Places places, EndLine endLine) {
    more.resize(cells.size());  // every entry is set again for each line
    for (int lines = 1;; ++lines) {
        for (size_t i = 0; i < cells.size(); ++i) more[i] = printCell(cells[i], widths[i]);
        bool progress = false;
        for (size_t i = 0; i < cells.size() && !progress; ++i) progress = more[i] && places(cells[i], widths[i]);
        if (!progress) break;
        endLine();
        if (lines == kMaxRowLines) break;
    }
}

}  // namespace orva
