#include "rules/formula_expansion.h"

#include "rules/formula_fields.h"

#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "rules/expression_evaluator.h"

namespace orva {

namespace {

// A double written with six digits of precision in the format, in the C
// locale whatever locale the host has set ("inf" and "nan" for the non-finite values).
std::string SixDigitText(double value, std::chars_format format) {
    std::array<char, 400> buffer;  // the largest double has 309 integer digits
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, 6);
    return std::string(buffer.data(), result.ptr);
}

// A double as printf's "%f" writes it: six decimals.
std::string FixedText(double value) { return SixDigitText(value, std::chars_format::fixed); }

// A double as an output stream writes it by default (six significant digits).
std::string DefaultText(double value) { return SixDigitText(value, std::chars_format::general); }

// A value as it enters the formula. A negative one is bracketed, because the
// evaluator reads a "-" after an operator as subtraction, not as a sign.
std::string NumberText(double value) {
    std::string text = FixedText(value);
    if (text[0] == '-') return "(" + text + ")";
    return text;
}

std::string JoinedSum(const std::vector<double>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += '+';
        text += NumberText(values[i]);
    }
    return text;
}

// The first greatest (or, with `greatest` false, the first smallest) value.
double Extreme(const std::vector<double>& values, bool greatest) {
    double chosen = values.front();
    for (double value : values) {
        if (greatest ? value > chosen : value < chosen) chosen = value;
    }
    return chosen;
}

std::string ReplacementText(AggregateKind kind, const std::vector<double>& values) {
    if (values.empty()) return "0.0";
    switch (kind) {
        case AggregateKind::kSum:
            return "(" + JoinedSum(values) + ")";
        case AggregateKind::kAverage:
            return "((" + JoinedSum(values) + ")/" + std::to_string(values.size()) + ")";
        case AggregateKind::kMax:
            return NumberText(Extreme(values, true));
        case AggregateKind::kMin:
            return NumberText(Extreme(values, false));
        case AggregateKind::kNone:
            break;
    }
    return NumberText(values.front());
}

bool FieldNamesWithinBound(const std::string& formula) {
    for (std::size_t open = formula.find("#{"); open != std::string::npos; open = formula.find("#{", open + 1)) {
        const std::size_t close = formula.find('}', open + 2);
        const std::size_t end = close == std::string::npos ? formula.size() : close;
        if (end - (open + 2) > kMaxFieldName) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> ExpandPlaceholders(const std::string& formula, const ValueLookup& lookup) {
    if (!FieldNamesWithinBound(formula)) return std::nullopt;
    std::string expanded = formula;
    // Fields come from the formula as written; each replaces the first
    // place where its text is still present in the expanded copy.
    for (const FormulaField& field : ScanFormula(formula).fields) {
        const AggregateKind kind = field.aggregate;
        const std::vector<double> values = lookup(std::string(field.Name(formula)), kind != AggregateKind::kNone);
        // An aggregate is replaced with its brackets; a plain placeholder
        // alone, so the designer's brackets around it stay.
        const std::string replaced(kind == AggregateKind::kNone ? field.Placeholder(formula) : field.Whole(formula));
        const std::size_t at = expanded.find(replaced);
        if (at == std::string::npos) continue;
        const std::string replacement = ReplacementText(kind, values);
        if (expanded.size() - replaced.size() + replacement.size() > kMaxExpandedFormula) return std::nullopt;
        expanded.replace(at, replaced.size(), replacement);
    }
    return expanded;
}

double ExpandFormula(std::string formula, ValueLookup lookup, std::ostream& trace) {
    double value = std::numeric_limits<double>::infinity();
    const std::optional<std::string> expanded = ExpandPlaceholders(formula, lookup);
    if (expanded) {
        ExpressionEvaluator evaluator;
        evaluator.SetExpression(*expanded);
        value = evaluator.EvaluatePostfix(evaluator.ToPostfix());
    }
    trace << DefaultText(value) << '\n' << expanded.value_or(formula) << '=' << FixedText(value) << '\n';
    return value;
}

}  // namespace orva
