// A table row cell's "formula" ("#{qty}*#{price}"): computed for each row
// from that row's own members and rounded as the cell's style entry says,
// the text the cell prints and the value the table's aggregates read.
#pragma once

#include <cjson/cJSON.h>

#include <cstdint>
#include <optional>
#include <string>

#include "model/template_model.h"
#include "model/text_number.h"

namespace orva {

// How a row formula's result is rounded: the "sets" of the cell's style
// entry, as a calculation rule's ("dot" -2, -1 or 0; "way" "roud", "up" or
// "down"); two decimals rounded half away from zero without it.
struct RowRounding {
    int32_t dot = -2;
    std::string way = "roud";
};
RowRounding RowRoundingOf(const cJSON* styleEntry);

// The cell's "formula" when it is a text, else null: the cells that compute.
const char* RowFormulaOf(const cJSON* cell);

// formula over row: each "#{name}" (also within an aggregate, which over one
// row is the value itself) is the row member name (matched without regard
// to case) as a number, or its text's leading number; a missing member is
// 0. The result rounded to text; empty text when the formula cannot be
// evaluated.
// numbers: how the shop writes the row's amounts (NumberFormatOf), read so
// before computing; none: read as they stand.
std::string RowFormulaText(const std::string& formula, const model::Source& row, const RowRounding& rounding,
                           const std::optional<model::NumberFormat>& numbers = std::nullopt);

}  // namespace orva
