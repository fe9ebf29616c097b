// ExpandFormula: a calculation rule's formula, such as #{price}*#{qty} or
// sum(#{amount})*0.9, with its field placeholders replaced by the fields'
// values and the resulting arithmetic evaluated.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace orva {

// The values of a data field named in a formula, one per place the field is
// bound (one per table row), in scan order; empty when the field is unknown.
// `aggregate` tells whether the formula applies sum, average, max or min to
// the field.
using ValueLookup = std::function<std::vector<double>(const std::string& name, bool aggregate)>;

// Longest text after a "#{" (to the next "}", or to the end of the formula
// when none follows) of a formula that is calculated: no template names a
// field that long, and a formula that does is refused before it is read.
constexpr std::size_t kMaxFieldName = 1024;

// Longest expanded formula that is evaluated: 1 MiB, a sum over some 100,000
// values. An aggregate over many table rows, written many times in one
// formula, would otherwise ask for gigabytes.
constexpr std::size_t kMaxExpandedFormula = std::size_t(1) << 20;

// The aggregate a placeholder is wrapped in, named before its "(".
enum class AggregateKind { kNone = 0, kSum = 3, kAverage = 4, kMax = 5, kMin = 6 };

// The aggregates, by their name.
struct Aggregate {
    const char* name;
    AggregateKind kind;
};
inline constexpr Aggregate kAggregates[] = {
    {"sum", AggregateKind::kSum},
    {"average", AggregateKind::kAverage},
    {"max", AggregateKind::kMax},
    {"min", AggregateKind::kMin},
};

// Placeholders "#{name}" are replaced by the field's first value;
// "sum(#{name})" by "(v1+v2+...)", "average(#{name})" by "((v1+v2+...)/n)",
// "max(#{name})" and "min(#{name})" by the greatest and smallest value. Values
// are written with six decimals ("12.500000"), a negative one in brackets
// ("(-3.000000)") so that it reads as a signed number after an operator. A
// field without values becomes "0.0". Each match replaces the first place in
// the formula where its text is still present; other text stays as written.
//
// `lookup` is called once per placeholder, left to right (up to the one whose
// values make the expansion too long), and must be callable. Two lines go to
// `trace` (the caller passes std::cout): the value as a stream writes it by
// default, then the expanded formula, "=" and the value with six decimals.
//
// The result is the evaluator's: +infinity when the formula cannot be
// evaluated (an empty formula included), the last value when operands are
// left over (as in "1 2"). A formula with a placeholder name longer than kMaxFieldName
// characters is not expanded and gives +infinity; so does a formula whose
// expansion would grow past kMaxExpandedFormula, which the trace then shows
// as written.
double ExpandFormula(std::string formula, ValueLookup lookup, std::ostream& trace);

// The arithmetic text that ExpandFormula evaluates for formula, calling
// lookup as it does; nullopt when the formula is not expanded (a name longer
// than kMaxFieldName, or an expansion past kMaxExpandedFormula).
std::optional<std::string> ExpandPlaceholders(const std::string& formula, const ValueLookup& lookup);

}  // namespace orva
