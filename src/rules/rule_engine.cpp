/*
 * Applies a template rule: tests its conditions, calculates its formula and stores the combined
 * outcome in a map under the rule's key. ApplyRule starts a fresh trail and hands over to Apply,
 * which runs the condition pass and the calculation pass in the order the rule's priority asks
 * for. EvaluateCondition may call Apply again for the rule of the element a condition names, so
 * other outcomes can enter the same map first. The trail shared by these nested calls stops
 * cycles, repeats and too deep nesting.
 */
#include "rules/rule_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>

#include "model/members.h"
#include "model/template_model.h"
#include "model/text_number.h"
#include "rules/rounding.h"

namespace orva {

namespace {

using model::IsNumberOne;
using model::Member;
using model::Text;

// Decimals of a calculation when "sets" gives no "dot".
constexpr int32_t kDefaultDot = -2;

// Numbers closer than this are equal for "=" and "!=".
constexpr double kEqualTolerance = 0.000001;

// What an operator compares: the leading numbers of the tested text and of
// "value", the tested text and the converted "value", or the tested text alone.
enum class Operands { kNumbers, kTexts, kTestedOnly };

// Just one of the two function pointers is set and the other is null, so operands must be checked
// before either is called.
struct ConditionOperator {
    const char* name;
    Operands operands;
    bool (*numbers)(double tested, double value);                       // kNumbers
    bool (*texts)(const std::string& tested, const std::string& value);  // kTexts, kTestedOnly
};

// Only "=" and "!=" use the tolerance: 1.9999999 is "=" to 2 but not ">=" 2. "==" compares text,
// so "2.0" and "2" differ there. An empty "value" is contained in every text.
const ConditionOperator kOperators[] = {
    {">", Operands::kNumbers, [](double a, double b) { return a > b; }, nullptr},
    {"<", Operands::kNumbers, [](double a, double b) { return a < b; }, nullptr},
    {"=", Operands::kNumbers, [](double a, double b) { return std::fabs(a - b) < kEqualTolerance; }, nullptr},
    {">=", Operands::kNumbers, [](double a, double b) { return a >= b; }, nullptr},
    {"<=", Operands::kNumbers, [](double a, double b) { return a <= b; }, nullptr},
    {"!=", Operands::kNumbers, [](double a, double b) { return std::fabs(a - b) >= kEqualTolerance; }, nullptr},
    {"==", Operands::kTexts, nullptr, [](const std::string& t, const std::string& v) { return t == v; }},
    {"contain", Operands::kTexts, nullptr,
     [](const std::string& t, const std::string& v) { return t.find(v) != std::string::npos; }},
    {"ncontain", Operands::kTexts, nullptr,
     [](const std::string& t, const std::string& v) { return t.find(v) == std::string::npos; }},
    {"isnull", Operands::kTestedOnly, nullptr, [](const std::string& t, const std::string&) { return t.empty(); }},
    {"nnull", Operands::kTestedOnly, nullptr, [](const std::string& t, const std::string&) { return !t.empty(); }},
};

const ConditionOperator* FindOperator(const cJSON* cond) {
    if (!cJSON_IsString(cond)) return nullptr;
    for (const ConditionOperator& op : kOperators) {
        if (std::strcmp(cond->valuestring, op.name) == 0) return &op;
    }
    return nullptr;
}

// Marks a rule as entered, and as under evaluation for the lifetime of the object.
class ActiveRule {
public:
    // active works as a stack that the destructor pops, so these objects must end in reverse order
    // of creation; entered keeps the rule after it has finished.
    ActiveRule(RuleTrail& trail, const cJSON* rule) : trail_(trail) {
        trail_.active.push_back(rule);
        trail_.entered.insert(rule);
    }
    ~ActiveRule() { trail_.active.pop_back(); }
    ActiveRule(const ActiveRule&) = delete;
    ActiveRule& operator=(const ActiveRule&) = delete;

private:
    RuleTrail& trail_;
};

// Whether the rule may apply at now: always, unless "limit" is 1 and both
// bounds are present.
bool InTimeWindow(const cJSON* rule, int64_t now) {
    if (!IsNumberOne(rule, "limit")) return true;
    const cJSON* start = Member(rule, "start");
    const cJSON* end = Member(rule, "end");
    if (start == nullptr || end == nullptr) return true;
    const double at = static_cast<double>(now);
    // Both bounds are inclusive: with start 100 and end 200, the rule applies at 100 and at 200
    // but not at 201.
    return !(model::NumberValue(start) > at || at > model::NumberValue(end));
}

// Keys the trace lists at most: with a rule on each of many elements, the
// whole map at every evaluation would grow the trace with the square of
// their number.
constexpr size_t kMaxTracedKeys = 100;

void TraceMap(const RuleOutcomeMap& map, std::ostream& trace) {
    trace << "map size :" << std::to_string(map.size()) << '\n';
    size_t listed = 0;
    for (const auto& entry : map) {
        // The test comes before the increment, so 100 keys are listed in full and "... " appears
        // only when there is a 101st.
        if (listed++ == kMaxTracedKeys) {
            trace << "... ";
            break;
        }
        trace << entry.first << ' ';
    }
    trace << '\n';
}

// The "value" text of an action, converted; nullopt when it has none.
std::optional<std::string> ActionValue(const cJSON* action, const RuleEnvironment& environment) {
    const cJSON* value = Member(action, "value");
    if (!cJSON_IsString(value)) return std::nullopt;
    return environment.utf8ToAnsi(value->valuestring);
}

std::optional<RuleOutcome> Apply(const cJSON* rule, RuleOutcomeMap& map, const RuleLookups& lookups,
                                 const RuleEnvironment& environment, RuleTrail& trail);

// Whether a condition item holds; one without an array "detail" does not.
bool ItemHolds(const cJSON* item, const RuleContext& context) {
    const cJSON* detail = Member(item, "detail");
    if (!cJSON_IsArray(detail)) return false;
    // An empty "detail" holds whatever "judge" says, which makes the item unconditional.
    if (detail->child == nullptr) return true;
    const cJSON* condition = nullptr;
    // With "judge" 1 a single true condition is enough, and the ones after it are not evaluated,
    // so they apply no rules.
    if (IsNumberOne(item, "judge")) {
        cJSON_ArrayForEach(condition, detail) {
            if (EvaluateCondition(condition, context)) return true;
        }
        return false;
    }
    // Every condition is evaluated, even after one failed: each may apply the
    // rule of the element it names.
    bool all = true;
    cJSON_ArrayForEach(condition, detail) {
        if (!EvaluateCondition(condition, context)) all = false;
    }
    return all;
}

// The last item that holds supplies the action. The loop does not stop at the first match, so
// later items both override earlier ones and still apply the rules their conditions name. Without
// an action object the outcome stays as it was.
void ConditionPass(const cJSON* items, const RuleContext& context, RuleOutcome& outcome) {
    if (!cJSON_IsArray(items)) return;
    const cJSON* chosen = nullptr;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, items) {
        if (ItemHolds(item, context)) chosen = item;
    }
    const cJSON* action = Member(chosen, "action");
    if (!cJSON_IsObject(action)) return;
    // A flag the action does not set is cleared, not kept. When this pass runs last, it thus
    // removes a reverse or bold that the calculation's action had set.
    outcome.reverse = IsNumberOne(action, "reverse") ? std::optional<bool>(true) : std::nullopt;
    outcome.bold = IsNumberOne(action, "bold") ? std::optional<bool>(true) : std::nullopt;
    if (IsNumberOne(action, "hasValue")) {
        // "hasValue" 1 without a "value" text keeps the value already in the outcome; only a
        // "hasValue" other than 1 clears it.
        if (auto value = ActionValue(action, context.environment)) outcome.value = std::move(value);
    } else {
        outcome.value.reset();
    }
}

// Unlike ConditionPass, this pass only adds: its action can set flags and the value but clears
// none of them.
void CalculationPass(const cJSON* calculation, const RuleContext& context, RuleOutcome& outcome) {
    if (!cJSON_IsObject(calculation)) return;
    const std::string formula = Text(calculation, "formula");
    const double result = context.lookups.calculate
                              ? context.lookups.calculate(formula, context.environment.trace)
                              : ExpandFormula(formula, context.lookups.lookupValues, context.environment.trace);
    const cJSON* sets = Member(calculation, "sets");
    const cJSON* dot = Member(sets, "dot");
    // For example, 12.345 with dot -2 and way "roud" is scaled to 12345, loses its last digit 5,
    // rises to 12350 and gives "12.35". An unknown way gives "0.0" for an ordinary result.
    std::string rounded =
        RoundToText(result, cJSON_IsNumber(dot) ? dot->valueint : kDefaultDot, Text(sets, "way"));
    const cJSON* action = Member(calculation, "action");
    if (cJSON_IsObject(action)) {
        if (IsNumberOne(action, "reverse")) outcome.reverse = true;
        if (IsNumberOne(action, "bold")) outcome.bold = true;
        if (IsNumberOne(action, "hasValue")) {
            if (auto value = ActionValue(action, context.environment)) outcome.value = std::move(value);
        }
    }
    outcome.calc = std::move(rounded);
}

std::optional<RuleOutcome> Apply(const cJSON* rule, RuleOutcomeMap& map, const RuleLookups& lookups,
                                 const RuleEnvironment& environment, RuleTrail& trail) {
    // These early returns come before the trail and the map are touched, so a rule that is turned
    // away counts neither as entered nor as having an outcome.
    if (!cJSON_IsObject(rule) || rule->child == nullptr) return std::nullopt;
    const cJSON* key = Member(rule, "key");
    if (!cJSON_IsString(key)) return std::nullopt;
    if (!InTimeWindow(rule, environment.nowSeconds)) return std::nullopt;

    const std::string ruleKey = key->valuestring;
    const bool conditionsLast = Text(rule, "priority") == "condRule";
    const cJSON* conditions = Member(rule, "condRule");
    const cJSON* calculation = Member(rule, "calcRule");
    RuleOutcome outcome;
    TraceMap(map, environment.trace);

    // Must be alive during both passes, so that a condition leading back to this rule finds it in
    // trail.active.
    const ActiveRule running(trail, rule);
    const RuleContext context{ruleKey, map, lookups, environment, trail};
    if (conditionsLast) {
        CalculationPass(calculation, context, outcome);
        ConditionPass(conditions, context, outcome);
    } else {
        ConditionPass(conditions, context, outcome);
        CalculationPass(calculation, context, outcome);
    }
    // Stored only after both passes, replacing an earlier outcome of the same key. Until then the
    // map cannot show that this rule is running, which is why the trail is needed.
    map[ruleKey] = outcome;
    return outcome;
}

}  // namespace

// The trail lasts for one call, while the map is the caller's and carries outcomes over to later
// calls. The rule passed in is computed even if its key is already in the map.
std::optional<RuleOutcome> ApplyRule(const cJSON* rule, RuleOutcomeMap& map, const RuleLookups& lookups,
                                     const RuleEnvironment& environment) {
    RuleTrail trail;
    return Apply(rule, map, lookups, environment, trail);
}

bool EvaluateCondition(const cJSON* condition, const RuleContext& context) {
    const cJSON* when = Member(condition, "when");
    if (!cJSON_IsString(when)) return false;
    const std::string field = when->valuestring;

    // Apply the named element's rule before its text is looked up below. A condition on the rule's
    // own key, or on a key that already has an outcome, starts nothing.
    if (field != context.ruleKey && context.map.count(field) == 0) {
        if (const cJSON* rule = context.lookups.findRule(field)) {
            RuleTrail& trail = context.trail;
            // If A tests B and B tests A, the condition inside B is false; B still finishes and
            // stores its outcome, then A goes on with its own test.
            const bool cycle = std::find(trail.active.begin(), trail.active.end(), rule) != trail.active.end();
            if (cycle) return false;
            // An outcome is stored under the rule's own "key". Where that differs from field, the
            // map test above would let the rule run again, and this check prevents it.
            if (trail.entered.count(rule) == 0) {
                if (trail.active.size() >= kMaxRuleDepth) return false;
                // The result is not needed: even if the rule did not apply, the field is still
                // tested below.
                Apply(rule, context.map, context.lookups, context.environment, trail);
            }
        }
    }

    const std::string tested = context.lookups.lookupText(field);
    const ConditionOperator* op = FindOperator(Member(condition, "cond"));
    if (op == nullptr) return false;
    // Decided before "value" is read, since "isnull" and "nnull" hold or fail without one.
    if (op->operands == Operands::kTestedOnly) return op->texts(tested, std::string());
    const cJSON* value = Member(condition, "value");
    if (!cJSON_IsString(value)) return false;
    if (op->operands == Operands::kNumbers) {
        const double number =
            context.lookups.lookupNumber ? context.lookups.lookupNumber(field) : model::LeadingDouble(tested);
        return op->numbers(number, model::LeadingDouble(value->valuestring));
    }
    // The text is converted before comparing, as action values are; the numeric branch reads
    // "value" unconverted.
    return op->texts(tested, context.environment.utf8ToAnsi(value->valuestring));
}

}  // namespace orva
