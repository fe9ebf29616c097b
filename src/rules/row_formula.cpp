/*
 * Computes a table cell's formula from the members of its own row and rounds the result to text.
 * The style entry gives the rounding and the cell the formula; RowFormulaText feeds the row to
 * ExpandFormula through a lookup and passes the result to RoundToText.
 */
#include "rules/row_formula.h"

#include <ostream>
#include <vector>

#include "model/members.h"
#include "model/text_number.h"
#include "rules/formula_expansion.h"
#include "rules/rounding.h"

namespace orva {

namespace {

// Row formulas keep no trace: one per row would bury the rules' lines.
class NoTrace : public std::ostream {
public:
    // A stream without a buffer starts with badbit set, so each insertion writes nothing.
    NoTrace() : std::ostream(nullptr) {}
};

}  // namespace

RowRounding RowRoundingOf(const cJSON* styleEntry) {
    RowRounding rounding;
    const cJSON* sets = model::Member(styleEntry, "sets");
    const cJSON* dot = model::Member(sets, "dot");
    if (cJSON_IsNumber(dot)) rounding.dot = dot->valueint;
    const cJSON* way = model::Member(sets, "way");
    if (cJSON_IsString(way)) rounding.way = way->valuestring;
    return rounding;
}

const char* RowFormulaOf(const cJSON* cell) {
    const cJSON* formula = model::Member(cell, "formula");
    return cJSON_IsString(formula) ? formula->valuestring : nullptr;
}

std::string RowFormulaText(const std::string& formula, const model::Source& row, const RowRounding& rounding,
                           const std::optional<model::NumberFormat>& numbers) {
    // A row gives a name one value, so the aggregate flag is ignored: sum(#{qty}) with qty 3
    // expands to "(3.000000)".
    const ValueLookup rowValue = [&row, &numbers](const std::string& name, bool) {
        const cJSON* member = row.Find(name);
        if (cJSON_IsNumber(member)) return std::vector<double>{member->valuedouble};
        if (cJSON_IsString(member) && numbers)
            return std::vector<double>{model::LeadingDouble(model::NormalizedNumber(member->valuestring, *numbers))};
        if (cJSON_IsString(member)) return std::vector<double>{model::LeadingDouble(member->valuestring)};
        return std::vector<double>{0.0};
    };
    NoTrace trace;
    // A failed formula arrives as +infinity, which becomes empty text for dot -2, -1 or 0.
    return RoundToText(ExpandFormula(formula, rowValue, trace), rounding.dot, rounding.way);
}

}  // namespace orva
