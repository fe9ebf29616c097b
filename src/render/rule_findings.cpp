/*
 * Examines the formulas and rules of a template's elements and reports, as findings, what would
 * make them calculate or compare something else than they seem to. CheckFormula scans a formula,
 * looks at its fields, then its brackets and aggregates, and at last expands it and calculates it
 * on trial. CheckRule walks the conditions of a style's rule and looks up the field each one
 * tests. Both do nothing when the context keeps no findings, and both return nothing: their
 * results go out through the context's Report. The caller's reported set keeps a number misread in
 * the same place from being told twice.
 */
#include "render/rule_findings.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "model/members.h"
#include "render/element_findings.h"
#include "render/quoted_input.h"
#include "rules/expression_evaluator.h"
#include "rules/formula_expansion.h"
#include "rules/formula_fields.h"

namespace orva {

namespace {

// Whether every "(" and "#{" of the formula is closed; reports the first one
// that is not as formula.unbalanced. A ")" too many is left to CheckWhole,
// which names what is left over.
bool CheckBrackets(const RenderContext& context, const std::string& formula, const FormulaScan& scan,
                   const std::string& key, const std::string& place) {
    // The scan gives the position of a placeholder without its "}", or npos. It comes first
    // because the bracket walk below relies on placeholders that have both ends.
    if (scan.unclosed != std::string::npos) {
        context.Report(kFindingError, "formula.unbalanced", key, place,
                       "in the formula " + Quoted(formula) + ", the field " + Quoted(formula.substr(scan.unclosed)) +
                           " has no closing \"}\", so the formula is not calculated; close it, as in #{amount}");
        return false;
    }
    // Used as a stack: a ")" closes the latest "(". In "((1+2)*3" it removes position 1 and leaves
    // position 0, so the finding quotes "(1+2)*3".
    std::vector<size_t> opened;  // where each "(" still open stands
    auto field = scan.fields.begin();
    // The fields are met in the order they stand in the formula, so one iterator moving along with
    // the position is enough.
    for (size_t at = 0; at < formula.size(); ++at) {
        // A field's name is no bracket: the brackets around it are.
        if (field != scan.fields.end() && at == field->placeholder) {
            // Goes to the "}" that ends the placeholder, so a name such as "a(b" opens nothing.
            at = field->close;
            ++field;
        } else if (formula[at] == '(') {
            opened.push_back(at);
        } else if (formula[at] == ')' && !opened.empty()) {
            opened.pop_back();
        }
    }
    if (opened.empty()) return true;
    // With several brackets open, the text quoted is what follows the last of them, and the count
    // tells how many ")" are needed.
    context.Report(kFindingError, "formula.unbalanced", key, place,
                   "in the formula " + Quoted(formula) + ", the \"(\" before " +
                       Quoted(formula.substr(opened.back() + 1)) +
                       " is not closed, so the formula is not calculated; add the missing \")\"" +
                       (opened.size() > 1 ? " (" + std::to_string(opened.size()) + " are missing)" : ""));
    return false;
}

// Each aggregate "name(" of the formula (outside placeholders) must hold one
// placeholder and its ")" and nothing else.
void CheckAggregates(const RenderContext& context, const std::string& formula, const FormulaScan& scan,
                     const std::string& key, const std::string& place) {
    // Moves along with the position: a field is left behind once its end is reached, so the
    // iterator is at the field that holds the position or at the next one.
    auto field = scan.fields.begin();
    for (size_t at = 0; at < formula.size(); ++at) {
        while (field != scan.fields.end() && field->end <= at) ++field;
        // A field may begin before its placeholder, with the aggregate's name and bracket, so
        // start and placeholder are different positions.
        const bool inField = field != scan.fields.end() && at >= field->start;
        // An aggregate that is read whole, brackets and all, is one field alone.
        if (inField && at == field->start && field->aggregate != AggregateKind::kNone && field->openBracket &&
            field->closeBracket) {
            // The last character of the field, as the loop's step then lands just after it. A
            // field with only one of its brackets, as in "sum(#{a}*#{b})", does not come here and
            // has its name compared below.
            at = field->end - 1;
            continue;
        }
        if (inField && at >= field->placeholder && at < field->close) {
            at = field->close;  // past the name: what follows its "}" is read as the formula
            continue;
        }
        // Compares the known names at this position. A name counts only when "(" follows it
        // directly, and the length is tested before that character is read.
        for (const Aggregate& known : kAggregates) {
            const char* aggregate = known.name;
            const size_t length = std::strlen(aggregate);
            if (formula.compare(at, length, aggregate) != 0 || at + length >= formula.size() ||
                formula[at + length] != '(')
                continue;
            // Goes out for each such aggregate, without the reported set, so a formula with two of
            // them gives two findings.
            context.Report(kFindingError, "formula.aggregate_not_one_field", key, place,
                           "in the formula " + Quoted(formula) + ", \"" + aggregate +
                               "(\" must hold one field alone, as in " + aggregate +
                               "(#{amount}); anything else in its brackets is not " +
                               (std::strcmp(aggregate, "sum") == 0 ? "summed" : "aggregated") +
                               " row by row; bind a field that holds each row's value and aggregate that");
        }
    }
}

// Calculates the expanded formula on trial and throws the result away; only the evaluator's status
// counts. The status is read after each of the two steps, since a text that reads well to its end
// may still fail when evaluated.
void CheckWhole(const RenderContext& context, const std::string& formula, const std::string& expanded,
                const std::string& key, const std::string& place) {
    ExpressionEvaluator evaluator;
    evaluator.SetExpression(expanded);
    const std::vector<std::string> tokens = evaluator.ToPostfix();
    std::string why;
    if (evaluator.GetStatus() != ExpressionEvaluator::kWellDone) {
        // Where reading stopped: the text before it was understood, and the text from it on is
        // quoted as left over.
        const size_t stop = evaluator.GetPosition();
        why = "it is read only up to " + Quoted(expanded.substr(0, stop)) + " and " + Quoted(expanded.substr(stop)) +
              " is left over";
    } else {
        evaluator.EvaluatePostfix(tokens);
        switch (evaluator.GetStatus()) {
            case ExpressionEvaluator::kWellDone:
                // Success with no tokens means the expanded text was blank to the evaluator, which
                // is reported too; only success with tokens ends without a finding.
                if (!tokens.empty()) return;
                why = "it holds nothing to calculate";
                break;
            case ExpressionEvaluator::kEvaluateError:
                why = "values are left over without an operator between them";
                break;
            case ExpressionEvaluator::kFunctionNotFound:
                why = Quoted(evaluator.GetDetail()) + " is no number and no function";
                break;
            case ExpressionEvaluator::kBracketNotMatched:
                why = "a \"(\" is not closed";
                break;
            // Every status not named above is described as an operator or function short of a
            // value, so a new status of the evaluator would get this wording unless it has a case
            // of its own.
            default:
                why = Quoted(evaluator.GetDetail()) + " lacks a value to work on";
                break;
        }
    }
    context.Report(kFindingError, "formula.not_whole", key, place,
                   "the formula " + Quoted(formula) + " expands to " + Quoted(expanded) +
                       ", which does not calculate as a whole: " + why + "; check its brackets and operators");
}

// The condition operators that compare the field's number, not its text.
constexpr const char* kNumberOperators[] = {">", "<", ">=", "<=", "=", "!="};

// The operator must match exactly; a "cond" that is absent or not text counts as no number
// comparison.
bool ComparesNumbers(const cJSON* condition) {
    const cJSON* cond = model::Member(condition, "cond");
    if (!cJSON_IsString(cond)) return false;
    for (const char* op : kNumberOperators)
        if (std::strcmp(cond->valuestring, op) == 0) return true;
    return false;
}

// A number as short as it reads back ("6", "1234.5"), whatever the host's locale.
std::string ShortNumber(double value) {
    std::array<char, 400> buffer;  // the largest double has 309 integer digits
    // The fixed format never writes an exponent, so a large value is spelled out in digits. The
    // characters have no NUL after them, so the string is built up to the returned end pointer.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

// One data.number_read_as per key, place and text in reported.
// use says what reads the field's text, after "which".
void ReportNumberRead(const RenderContext& context, const FieldLookup::NumberRead& number, const std::string& field,
                      const std::string& use, const std::string& key, const std::string& place,
                      std::set<std::string>& reported) {
    // The whole text was a number, so nothing was cut off in reading it.
    if (number.whole) return;
    // insert tells whether the entry is new. The leading name of the finding keeps it apart from
    // other kinds of entries that may share the set.
    if (!reported.insert("data.number_read_as\n" + place + '\n' + key + '\n' + number.text).second) return;
    // The number as it was really read: "6,40", read up to its comma, is shown as 6, which lets
    // the user see what was lost.
    const std::string value = ShortNumber(number.value);
    context.Report(kFindingWarning, "data.number_read_as", key, place,
                   "the text " + Quoted(number.text) + " of the field " + Quoted(field) + ", which " + use +
                       ", is read as the number " + value +
                       " (a number is read up to the first character that is not part of one), so it counts as " +
                       value + "; send plain numbers (\"6.40\"), or give the style document \"numbers\" "
                       "({\"decimal\": \",\", \"grouping\": \".\", \"strip\": \"€ \"}, see examples/README)");
}

}  // namespace

// Runs from the fields to the whole: unbound, unreached and misread fields are reported even when
// the brackets are wrong, while the later checks need balanced brackets. One formula can therefore
// give several findings. The scan holds positions in formula, so both must stay unchanged together
// throughout.
void CheckFormula(const RenderContext& context, const std::string& formula, const FieldLookup& fields,
                  const std::string& key, const std::string& place, std::set<std::string>& reported) {
    // Without a sink the lookups and the trial calculation would be work for nothing.
    if (!context.findings) return;
    const FormulaScan scan = ScanFormula(formula);
    bool allBound = true;
    for (const FormulaField& field : scan.fields) {
        const std::string name(field.Name(formula));
        // Stays false from the first unbound field on, and decides below whether the names are
        // compared with the known ones.
        allBound = allBound && fields.Binds(name);
        // A field can give several numbers, as an aggregate reads more than one row; each is
        // looked at, and the set drops repeats of the same text.
        for (const FieldLookup::NumberRead& number : fields.LookupNumbers(name))
            ReportNumberRead(context, number, name, "the formula " + Quoted(formula) + " reads", key, place, reported);
        // Only fields bound solely after the element where the lookup stopped go on to the
        // finding, which names that element.
        if (!fields.Unreached(name)) continue;
        context.Report(kFindingError, "lookup.stopped", key, place,
                       "the formula " + Quoted(formula) + " names the field " + Quoted(name) +
                           ", which only elements after the element without \"type\" at " +
                           LayoutPlace(*fields.StoppedAt()) +
                           " bind; formulas and conditions find no field after that element, so it counts as 0; "
                           "give that element a \"type\" or remove it");
    }
    if (!allBound) {
        // The fields that elements after the stop bind are reported above.
        std::vector<std::string> known = fields.FieldNames();
        const std::vector<std::string> unreached = fields.UnreachedFieldNames();
        // Adding the unreached names makes them known, so that they are not reported a second time
        // as names nothing binds.
        known.insert(known.end(), unreached.begin(), unreached.end());
        CheckFormulaFields(context, formula, known, key, place);
    }
    // An unclosed bracket is said as such: the aggregates and the whole
    // would only be misread around it.
    if (!CheckBrackets(context, formula, scan, key, place)) return;
    // Comes before the expansion because it needs the formula as written: once values replace the
    // placeholders, the field an aggregate held can no longer be told.
    CheckAggregates(context, formula, scan, key, place);
    // Holds fields by reference, which is enough as the lookup is used only within this call.
    const ValueLookup values = [&fields](const std::string& name, bool aggregate) {
        return fields.LookupValues(name, aggregate);
    };
    // The trial is made with the values the fields have now. When the expansion gives no text,
    // there is nothing to calculate and no further finding.
    if (const std::optional<std::string> expanded = ExpandPlaceholders(formula, values))
        CheckWhole(context, formula, *expanded, key, place);
}

// Checks the rule's own shape first and stops there if it is unusable, then goes through every
// condition. Each condition gets at most one finding about a field that cannot be found; only a
// field that is found goes on to the checks of its number and its calculation.
void CheckRule(const RenderContext& context, const cJSON* rule, const model::MemberIndex& styles,
               const FieldLookup& fields, const std::string& key, const std::string& place,
               std::set<std::string>& reported) {
    if (!context.findings || rule == nullptr) return;
    const cJSON* ruleKey = model::Member(rule, "key");
    // Besides choosing the finding, this guarantees that ruleKey is text, which the comparison
    // with the condition's field further down relies on.
    if (!cJSON_IsObject(rule) || rule->child == nullptr || !cJSON_IsString(ruleKey)) {
        context.Report(kFindingError, "rule.missing", key, place,
                       std::string("the style's \"rule\" is ") +
                           (!cJSON_IsObject(rule)    ? "not an object"
                            : rule->child == nullptr ? "empty"
                                                     : "without a text \"key\"") +
                           ", so no rule applies; give it the members of a rule, with the element's \"key\"");
        return;
    }
    const cJSON* item = nullptr;
    // A rule without "condRule", or an item without "detail", simply has no conditions: cJSON's
    // loop runs zero times over null.
    cJSON_ArrayForEach(item, model::Member(rule, "condRule")) {
        const cJSON* condition = nullptr;
        cJSON_ArrayForEach(condition, model::Member(item, "detail")) {
            const cJSON* when = model::Member(condition, "when");
            // A condition that names no field as text is passed over without a finding.
            if (!cJSON_IsString(when)) continue;
            const std::string field = when->valuestring;
            const cJSON* entry = styles.Find(field);
            // Asked before the test for unbound fields, as a field bound too late needs another
            // remedy than a field nobody binds.
            if (fields.Unreached(field)) {
                context.Report(kFindingError, "lookup.stopped", key, place,
                               "a condition tests the field " + Quoted(field) +
                                   ", which only elements after the element without \"type\" at " +
                                   LayoutPlace(*fields.StoppedAt()) +
                                   " bind; conditions and formulas find no field after that element, so it tests "
                                   "an empty text; give that element a \"type\" or remove it");
                continue;
            }
            // Either source is enough: a field without a binding element still passes when the
            // style has an entry under its name.
            if (!fields.Binds(field) && entry == nullptr) {
                std::string message = "a condition tests the field " + Quoted(field) +
                                      ", which no element binds and no style entry has, so it tests an empty text";
                // Looks for a name that differs only in case, such as "Total" for "total"; an
                // empty answer leaves the hint out.
                const std::string near = SameButForCase(field, fields.FieldNames());
                if (!near.empty()) message += "; did you mean " + Quoted(near) + "? (field names are compared exactly)";
                context.Report(kFindingError, "rule.missing", key, place, std::move(message));
                continue;
            }
            // Text comparisons use the field's text as it is, so how it would read as a number
            // matters only for the number operators.
            if (ComparesNumbers(condition)) {
                // A condition looks at one number, the field's last, where a formula's check goes
                // through all of them.
                if (const std::optional<FieldLookup::NumberRead> number = fields.LastNumber(field))
                    ReportNumberRead(context, *number, field, "a condition compares as a number", key, place,
                                     reported);
            }
            const cJSON* calculation = model::Member(model::Member(entry, "rule"), "calcRule");
            // A rule that tests its own element's key is left out; the warning is for fields
            // calculated by another entry's rule.
            if (field != ruleKey->valuestring && cJSON_IsObject(calculation)) {
                context.Report(kFindingWarning, "rule.condition_on_calculation", key, place,
                               "a condition tests the field " + Quoted(field) +
                                   ", whose printed value its rule calculates; conditions test the field's "
                                   "template or data text, not the calculated value; test the data the "
                                   "calculation reads instead");
            }
        }
    }
}

}  // namespace orva
