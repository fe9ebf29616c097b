// The rules of receipt template fields: a condition part that picks a style
// action (reverse, bold, replacement text) when conditions on other fields'
// texts hold, and a calculation part that turns a formula over the data into
// rounded text. Pure: the clock, the code-page conversion, the lookups and the
// diagnostic stream all come in as arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <cjson/cJSON.h>

#include "rules/formula_expansion.h"

namespace orva {

// What one evaluated rule changes about its element. An absent member leaves
// the element's own style or text in force.
struct RuleOutcome {
    std::optional<bool> reverse;       // overrides the element's reverse style
    std::optional<bool> bold;          // overrides the element's bold style
    std::optional<std::string> value;  // text to print instead (printer code page)
    std::optional<std::string> calc;   // the rounded calculation result (may be empty: a failed formula)
};

// Outcomes by the rules' "key", one map per rendering.
using RuleOutcomeMap = std::map<std::string, RuleOutcome>;

// The lookups of one rendering; the first three must be callable.
struct RuleLookups {
    // The "rule" object of the element key's style entry, or null.
    std::function<const cJSON*(const std::string& key)> findRule;
    // The numbers of a field, one per place it is bound.
    ValueLookup lookupValues;
    // The current text of a field, in the printer's code page.
    std::function<std::string(const std::string& key)> lookupText;
    // The number a condition compares for a field; when empty, the leading
    // number of its lookupText text.
    std::function<double(const std::string& key)> lookupNumber;
    // The value of a calculation formula, its trace lines written to trace;
    // when empty, ExpandFormula over lookupValues.
    std::function<double(const std::string& formula, std::ostream& trace)> calculate;
};

struct RuleEnvironment {
    int64_t nowSeconds;                                         // seconds since 1970-01-01 00:00:00 UTC
    std::function<std::string(const std::string&)> utf8ToAnsi;  // template text to the printer's code page
    std::ostream& trace;                                        // diagnostic lines (standard output at the edge)
};

// At most this many rules are under evaluation at once (a rule, the rule its
// condition names, the rule that one names, ...), so that a chain in a
// template cannot exhaust the stack. A condition that would go deeper does
// not hold.
constexpr std::size_t kMaxRuleDepth = 32;

// The rules one ApplyRule call has entered, itself and those its conditions
// applied.
struct RuleTrail {
    std::vector<const cJSON*> active;  // under evaluation, outermost first
    std::set<const cJSON*> entered;    // every rule applied so far
};

// The running ApplyRule, as its conditions see it.
struct RuleContext {
    const std::string& ruleKey;  // the "key" of the rule whose condition is tested
    RuleOutcomeMap& map;
    const RuleLookups& lookups;
    const RuleEnvironment& environment;
    RuleTrail& trail;
};

// Applies a rule object (null allowed).
//
// Not applied, nullopt, map untouched: a rule that is null, not an object,
// empty or without a string "key", and a rule with "limit" 1 whose "start"
// and "end" window does not contain nowSeconds (both bounds inclusive; a
// bound that is not a number counts as 0; without both bounds there is no
// window).
//
// Otherwise writes "map size :<entries>" and the map's keys (each followed by
// a blank; after the first 100, "... " and no more) as two lines to the trace, runs the condition pass and the
// calculation pass (the calculation first when "priority" is "condRule", so
// the condition pass acts last; otherwise the reverse), stores the outcome
// under the rule's "key", replacing an earlier one, and returns it.
//
// Condition pass: the last item of "condRule" that holds is chosen; its
// "action" sets reverse and bold (true for the number 1, else absent) and,
// with "hasValue" 1, value (the "value" text converted; kept when there is
// none), else clears value. An item holds when any ("judge" 1, evaluated up to
// the first that holds) or all (every one evaluated) of its "detail"
// conditions hold; an empty "detail" holds, a missing or non-array one does
// not; a "condRule" that is not an array skips the pass. Calculation pass
// (skipped unless "calcRule" is an object): its "formula" (a non-text formula
// fails) expanded and evaluated, rounded by "sets" ("dot", -2 when it is not
// a number; "way") into calc; its "action" can only set reverse, bold and
// value.
std::optional<RuleOutcome> ApplyRule(const cJSON* rule, RuleOutcomeMap& map, const RuleLookups& lookups,
                                     const RuleEnvironment& environment);

// Whether a condition object ({"when", "cond", "value"}) holds.
//
// The field "when" names is tested by its lookupText text. When it is another
// field than the running rule's and has no outcome in the map yet, the rule
// of its element (findRule) is applied first, unless the trail has entered
// that rule already (its outcome is stored under its own "key", which then
// differs from the field's: applying it once bounds the work to the number of
// rules). A condition that would re-enter a rule still under evaluation (a
// cycle), or go beyond kMaxRuleDepth, does not hold.
//
// Operators: ">", "<", ">=", "<=", "=" and "!=" compare the field's number
// (lookupNumber) and the leading number of "value" ("=" within 0.000001); "==", "contain" and
// "ncontain" compare the text with "value" converted to the printer's code
// page, byte for byte; "isnull" and "nnull" test the text for emptiness. An
// unknown operator, a "when" or "cond" that is not text, and a "value" that
// is not text for an operator that uses it make the condition not hold.
bool EvaluateCondition(const cJSON* condition, const RuleContext& context);

}  // namespace orva
