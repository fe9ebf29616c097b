// The fields a calculation formula names, read one way for the calculation
// and for every check of it: "#{name}" placeholders, alone or inside an
// aggregate "sum(#{name})", "average(", "max(", "min(".
//
// The reading, left to right: at each position an aggregate name may start
// a field, then an optional "(", then "#{"; the name runs to the first "}"
// (it may hold "#{", but no line break: CR or LF); an optional ")" follows.
// The next field is looked for after the end of the one found. So
// "#{a#{b}" names one field, "a#{b"; "sum(#{a}" is the aggregate without its
// ")"; "#{a" names none, and its "#{" is unclosed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "rules/formula_expansion.h"

namespace orva {

struct FormulaField {
    size_t start = 0;       // where the field's text starts: its aggregate's name, "(" or "#"
    size_t end = 0;         // one past its last character ("}" or its ")")
    size_t placeholder = 0; // where its "#{" stands
    size_t close = 0;       // where its "}" stands
    AggregateKind aggregate = AggregateKind::kNone;
    bool openBracket = false;   // a "(" before "#{"
    bool closeBracket = false;  // a ")" after "}"

    std::string_view Name(std::string_view formula) const {
        return formula.substr(placeholder + 2, close - placeholder - 2);
    }
    // "#{name}" itself.
    std::string_view Placeholder(std::string_view formula) const {
        return formula.substr(placeholder, close + 1 - placeholder);
    }
    std::string_view Whole(std::string_view formula) const { return formula.substr(start, end - start); }
};

struct FormulaScan {
    std::vector<FormulaField> fields;  // in the order they stand
    // The first "#{" outside every field (no "}" closes it on its line);
    // npos for none.
    size_t unclosed = std::string::npos;
};

FormulaScan ScanFormula(std::string_view formula);

}  // namespace orva
