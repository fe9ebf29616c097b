// Rows of side-by-side cells on a receipt: labelled field values, grid cells
// and table cells, with the rule outcomes of their fields applied.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "render/receipt/receipt.h"
#include "model/template_model.h"

namespace orva::receipt {

// Where a field value stands; the label's wrap and ratio limit, the value's
// binding and the line spacing differ by place.
enum class FieldPlace { kTextElement, kGridCell, kTableHeader, kTableRow };

// What the field-value steps did with a field.
enum class FieldResult {
    kHidden,     // "exist" or "isFieldShow" not 1
    kMalformed,  // "value" is not an array of exactly two parts
    kAdded,      // label and value cells added
};

// One printed line of cells being built.
class CellRow {
public:
    // cellCount: cells in the layout line, the start of the printable count.
    CellRow(Receipt& receipt, size_t cellCount) : receipt_(receipt), printable_(int(cellCount)) {
        cells_.reserve(2 * cellCount);  // a field cell adds its label and its value
    }

    // An empty cell of the given share: no text, wrap on.
    void AddEmpty(double ratio);
    // A plain cell of text (printer code page) styled by style, padded to its
    // share when the style asks for the whole width.
    void AddPlain(std::string text, const cJSON* style, double ratio);

    // The field-value steps for a field (element or cell) whose two-part
    // "value" holds a label and a value. kind and source bind the value text
    // from memberName; cellRatio is the share of the cell (1 for an element).
    // For a Text element, bound tells whether the value's data was found.
    FieldResult AddField(FieldPlace place, const cJSON* field, const cJSON* valueStyle, model::BindingKind kind,
                         const model::Source& source, double cellRatio, bool* labelAdded = nullptr,
                         bool* bound = nullptr);

    // A cell that cannot print takes one from the printable count.
    void NotPrintable() { --printable_; }
    bool AnyPrintable() const { return printable_ != 0; }
    // Keeps the largest line spacing any cell asks for (1 when none does).
    void Consider(double spacing) { spacing_ = std::max(spacing_, spacing); }
    // Considers the spacing a cell's style asks for (SpacingContribution),
    // reporting one far taller than the cell's text.
    void ConsiderStyle(const StyleValues& style, const cJSON* styleEntry);

    // Sets the line spacing and prints the cells as one row.
    void Print();
    // Prints the cells without setting the line spacing.
    void PrintCells();

private:
    Receipt& receipt_;
    std::vector<ColumnCell> cells_;
    double spacing_ = 1.0;
    int printable_;
};

// Line spacing a cell style asks for: 32 * (s + 2) * f, s being "fontSize"
// (1 when absent) and f the line factor.
double SpacingContribution(const StyleValues& style);

}  // namespace orva::receipt
