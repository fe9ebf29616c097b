#include "rules/formula_fields.h"

#include <cstring>

namespace orva {

namespace {

// The "}" that closes the name starting at from, or npos when a line break
// or the formula's end comes first.
size_t CloseOf(std::string_view formula, size_t from) {
    for (size_t at = from; at < formula.size(); ++at) {
        if (formula[at] == '}') return at;
        if (formula[at] == '\n' || formula[at] == '\r') return std::string_view::npos;
    }
    return std::string_view::npos;
}

bool PlaceholderAt(std::string_view formula, size_t at) {
    return at + 1 < formula.size() && formula[at] == '#' && formula[at + 1] == '{';
}

// The field whose text starts at `at`, if one does: the aggregate's name
// tried before none, the "(" before none, as the calculation reads them.
bool FieldAt(std::string_view formula, size_t at, FormulaField& field) {
    struct Prefix {
        size_t length;
        AggregateKind kind;
    };
    Prefix prefixes[2];
    int count = 0;
    for (const Aggregate& known : kAggregates) {
        const size_t length = std::strlen(known.name);
        if (formula.compare(at, length, known.name) == 0) {
            prefixes[count++] = {length, known.kind};
            break;  // no aggregate's name starts another's
        }
    }
    prefixes[count++] = {0, AggregateKind::kNone};
    for (int i = 0; i < count; ++i) {
        const size_t afterName = at + prefixes[i].length;
        for (const bool bracket : {true, false}) {
            if (bracket && (afterName >= formula.size() || formula[afterName] != '(')) continue;
            const size_t placeholder = afterName + (bracket ? 1 : 0);
            if (!PlaceholderAt(formula, placeholder)) continue;
            const size_t close = CloseOf(formula, placeholder + 2);
            if (close == std::string_view::npos) continue;
            field.start = at;
            field.placeholder = placeholder;
            field.close = close;
            field.aggregate = prefixes[i].kind;
            field.openBracket = bracket;
            field.closeBracket = close + 1 < formula.size() && formula[close + 1] == ')';
            field.end = close + 1 + (field.closeBracket ? 1 : 0);
            return true;
        }
    }
    return false;
}

}  // namespace

FormulaScan ScanFormula(std::string_view formula) {
    FormulaScan scan;
    for (size_t at = 0; at < formula.size();) {
        FormulaField field;
        if (FieldAt(formula, at, field)) {
            scan.fields.push_back(field);
            at = field.end;
            continue;
        }
        if (scan.unclosed == std::string::npos && PlaceholderAt(formula, at)) scan.unclosed = at;
        ++at;
    }
    return scan;
}

}  // namespace orva
