/*
 * Exercises rule evaluation end to end: a rule written as JSON goes in, and the returned outcome,
 * the entries left in the outcome map and the trace text are compared with literal expectations.
 * The Rendering fixture supplies the lookups and records how often they are called, so tests can
 * also check what the engine did not ask for. Outcomes are compared as one-line strings from
 * Describe, which keep an absent member apart from one that is set but false or empty. Map,
 * counters and trace build up over successive calls on one Rendering, so table-driven tests create
 * a fresh one per case.
 */
#include "rules/rule_engine.h"

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/json.h"
#include "model/template_model.h"
#include "rules/field_lookup.h"

namespace {

using orva::ApplyRule;
using orva::EvaluateCondition;
using orva::RuleContext;
using orva::RuleEnvironment;
using orva::RuleLookups;
using orva::RuleOutcome;
using orva::RuleOutcomeMap;
using orva::RuleTrail;
using orva::model::Json;
using orva::model::Parse;

constexpr int64_t kNow = 1700000000;  // 2023-11-14 22:13:20 UTC

// A stand-in for the printer's code page: the UTF-8 of 中 and 文 become their
// GBK bytes, everything else stays.
std::string FakeAnsi(const std::string& utf8) {
    const std::pair<std::string, std::string> table[] = {{"\xE4\xB8\xAD", "\xD6\xD0"}, {"\xE6\x96\x87", "\xCE\xC4"}};
    std::string text = utf8;
    for (const auto& [from, to] : table) {
        // The search resumes behind the inserted bytes, not behind the old ones: three UTF-8 bytes
        // shrink to two, so the next position is at + 2. Moving on by from.size() could skip the
        // start of the next character.
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}

// An outcome in one line: each member as [its text] or - when absent.
std::string Describe(const RuleOutcome& outcome) {
    // Three states are kept apart: "1" for true, "0" for set but false, "-" for not set.
    const auto flag = [](const std::optional<bool>& f) { return f ? (*f ? "1" : "0") : "-"; };
    // The brackets make an empty text visible: a calculation that fails gives calc:[] while a rule
    // without a calculation gives calc:-.
    const auto text = [](const std::optional<std::string>& t) { return t ? "[" + *t + "]" : std::string("-"); };
    return std::string("reverse:") + flag(outcome.reverse) + " bold:" + flag(outcome.bold) +
           " value:" + text(outcome.value) + " calc:" + text(outcome.calc);
}
// "none" means the rule was not applied at all. A rule that was applied without any effect reads
// "reverse:- bold:- value:- calc:-" instead.
std::string Describe(const std::optional<RuleOutcome>& outcome) { return outcome ? Describe(*outcome) : "none"; }

// One rendering's worth of rule inputs: the style document that holds the
// elements' rules, fixed field texts and values, and a record of the lookups.
class Rendering {
public:
    // A style text that does not parse is reported here as a non-fatal failure together with the
    // text; gtest's fatal ASSERT macros cannot be used in a constructor.
    explicit Rendering(const char* styles = "{}") : styles_(Parse(styles)) { EXPECT_NE(styles_, nullptr) << styles; }

    // Field texts by field name. A name left out reads as an empty text, which the isnull tests
    // rely on.
    std::map<std::string, std::string> texts;
    // Numbers for the #{name} parts of formulas. A field may hold several, hence the vector; an
    // unknown name gives an empty one.
    std::map<std::string, std::vector<double>> values;
    // Reading a count with [] inserts a zero for a key that was not looked up. Checks for "no
    // lookup at all" therefore use empty() and must not index the map first.
    std::map<std::string, int> textCalls;
    // Counts lookups made through the findRule hook. ApplyElement fetches its starting rule
    // directly, so that fetch is not included.
    std::map<std::string, int> ruleCalls;
    // For every lookupText call, whether the map held an outcome for the field at that moment.
    std::map<std::string, bool> inMapWhenLooked;
    // Shared by successive Apply calls on this object, so a later rule sees the outcomes of
    // earlier ones. Tests may also fill it beforehand.
    RuleOutcomeMap map;
    // Grows with every run until a test clears it with str("").
    std::ostringstream trace;
    // Read when a run builds its environment, so a test has to change it before calling Apply.
    int64_t now = kNow;

    // The hooks capture this, so they must not be used after the Rendering is gone. The calculate
    // hook stays unset, and formulas are then computed by the engine itself; a test that wants its
    // own calculation sets the hook on the returned object.
    RuleLookups Lookups() {
        RuleLookups lookups;
        lookups.findRule = [this](const std::string& key) {
            ++ruleCalls[key];
            return orva::FindRule(styles_.get(), key);
        };
        // The second argument is ignored: the same numbers are returned whichever flag the engine
        // passes.
        lookups.lookupValues = [this](const std::string& name, bool) {
            const auto found = values.find(name);
            return found == values.end() ? std::vector<double>{} : found->second;
        };
        lookups.lookupText = [this](const std::string& key) {
            ++textCalls[key];
            // Recorded at the moment of the call, because the map may change before the test looks
            // at it. A second lookup of the same key overwrites the first record.
            inMapWhenLooked[key] = map.count(key) != 0;
            const auto found = texts.find(key);
            return found == texts.end() ? std::string() : found->second;
        };
        return lookups;
    }

    // Applies a rule given as JSON text ("null" for no rule).
    std::optional<RuleOutcome> Apply(const char* rule) {
        // Has to stay in scope until Run returns, since Run receives only a raw pointer taken from
        // it.
        Json parsed = Parse(rule);
        EXPECT_NE(parsed, nullptr) << rule;
        // JSON null parses to a real node, not to a null pointer. It is translated here so that
        // ApplyRule is tested with no rule at all.
        return Run(cJSON_IsNull(parsed.get()) ? nullptr : parsed.get());
    }

    // Applies the rule of an element of the style document, as the renderer does.
    std::optional<RuleOutcome> ApplyElement(const std::string& key) {
        return Run(orva::FindRule(styles_.get(), key));
    }

    // Tests one condition, given as JSON text, inside a running rule named ruleKey.
    bool Condition(const char* condition, const std::string& ruleKey = "self") {
        // Calls EvaluateCondition without ApplyRule around it, so there is no time window check
        // and no entry is stored for ruleKey. The trail starts empty, as if no other rule were
        // running. The default key "self" differs from the field f used in the tests, so the
        // condition is not about the rule's own field.
        Json parsed = Parse(condition);
        EXPECT_NE(parsed, nullptr) << condition;
        const RuleLookups lookups = Lookups();
        const RuleEnvironment environment{now, FakeAnsi, trace};
        RuleTrail trail;
        const RuleContext context{ruleKey, map, lookups, environment, trail};
        return EvaluateCondition(parsed.get(), context);
    }

    // Uses find instead of [], so asking for a key does not add an entry that would change later
    // sizes and key lists.
    std::string Entry(const std::string& key) const {
        const auto found = map.find(key);
        return found == map.end() ? "absent" : Describe(found->second);
    }

    // Gives the keys in map order, not in order of insertion: b, a and then k come out as a, b, k.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& entry : map) keys.push_back(entry.first);
        return keys;
    }

private:
    // Lookups and environment are built anew for each run, while map, trace and counters are the
    // members and carry over. Unlike Condition, no trail is passed in.
    std::optional<RuleOutcome> Run(const cJSON* rule) {
        const RuleLookups lookups = Lookups();
        const RuleEnvironment environment{now, FakeAnsi, trace};
        return ApplyRule(rule, map, lookups, environment);
    }

    // Kept as long as the Rendering itself, because FindRule and the rules passed to Run work with
    // raw pointers.
    Json styles_;
};

// A rule has to be an object with a text as its key. Several cases carry a valid calcRule, so it
// is the key alone that keeps them from being applied.
TEST(ApplyRule, RulesNotApplied) {
    const char* const cases[] = {
        "null",
        "{}",
        R"({"calcRule":{"formula":"1","sets":{"way":"roud"}}})",
        R"({"key":5,"calcRule":{"formula":"1","sets":{"way":"roud"}}})",
        R"({"key":null,"calcRule":{"formula":"1","sets":{"way":"roud"}}})",
        R"({"key":["k"]})",
        R"([{"key":"k"}])",
        R"("k")",
    };
    for (const char* rule : cases) {
        SCOPED_TRACE(rule);
        Rendering rendering;
        EXPECT_EQ(Describe(rendering.Apply(rule)), "none");
        EXPECT_TRUE(rendering.map.empty());
        // Not even the "map size" line appears: a rule is refused before anything is traced.
        EXPECT_EQ(rendering.trace.str(), "");
    }
}

// The window counts only when limit is the number 1 and both start and end are present; otherwise
// the rule applies at any time. Both ends are inclusive. A bound that is present but no number
// counts as 0, so start "soon" is long past and end "later" has long gone by. Fractions are kept:
// start 1700000000.5 is still ahead of 1700000000, whereas cutting it to whole seconds would let
// the rule apply.
TEST(ApplyRule, TimeWindow) {
    struct Case {
        const char* window;  // members added to the rule
        bool applied;
    };
    const Case cases[] = {
        {R"("limit":1,"start":1700000001,"end":1800000000)", false},  // starts in a second
        {R"("limit":1,"start":1700000000,"end":1800000000)", true},   // starts now
        {R"("limit":1,"start":1600000000,"end":1700000000)", true},   // ends now
        {R"("limit":1,"start":1600000000,"end":1699999999)", false},  // ended a second ago
        {R"("limit":0,"start":1700000001,"end":1800000000)", true},
        {R"("start":1700000001,"end":1800000000)", true},
        {R"("limit":true,"start":1700000001,"end":1800000000)", true},
        {R"("limit":"1","start":1700000001,"end":1800000000)", true},
        {R"("limit":2,"start":1700000001,"end":1800000000)", true},
        {R"("limit":1,"start":1700000001)", true},  // no end: no window
        {R"("limit":1,"end":1600000000)", true},    // no start: no window
        {R"("limit":1,"start":"soon","end":1800000000)", true},  // start counts 0
        {R"("limit":1,"start":0,"end":"later")", false},         // end counts 0
        {R"("limit":1,"start":null,"end":null)", false},
        {R"("limit":1,"start":1700000000.5,"end":1800000000)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Rendering rendering;
        const std::string rule =
            std::string(R"({"key":"k",)") + c.window + R"(,"calcRule":{"formula":"1","sets":{"way":"roud"}}})";
        const auto outcome = rendering.Apply(rule.c_str());
        // The formula 1 prints as 1.00 because a missing dot means two decimals.
        EXPECT_EQ(Describe(outcome), c.applied ? "reverse:- bold:- value:- calc:[1.00]" : "none");
        // A rule outside its window must leave no entry behind, or later conditions would take its
        // key as already evaluated.
        EXPECT_EQ(rendering.map.count("k"), c.applied ? 1u : 0u);
    }
}

// The first case needs bounds wider than 32 bits: an end of 2300000000 capped at 2147483647 would
// lie before now, and the rule would be rejected. The other two miss the window by one second on
// either side.
TEST(ApplyRule, TimeWindowBeyond2038) {
    struct Case {
        const char* window;
        bool applied;
    };
    const Case cases[] = {
        {R"("limit":1,"start":2100000000,"end":2300000000)", true},
        {R"("limit":1,"start":2200000001,"end":2300000000)", false},
        {R"("limit":1,"start":2100000000,"end":2199999999)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Rendering rendering;
        rendering.now = 2200000000;  // 2039-09-18, past the 32-bit seconds
        const std::string rule = std::string(R"({"key":"k",)") + c.window + "}";
        EXPECT_EQ(rendering.Apply(rule.c_str()).has_value(), c.applied);
    }
}

// The trace is written before the rule stores its own outcome, so the first rule of a rendering
// reports size 0 and an empty keys line.
TEST(ApplyRule, TraceLines) {
    Rendering empty;
    EXPECT_EQ(Describe(empty.Apply(R"({"key":"k"})")), "reverse:- bold:- value:- calc:-");
    EXPECT_EQ(empty.trace.str(), "map size :0\n\n");

    Rendering filled;
    filled.map["b"] = RuleOutcome{};
    filled.map["a"] = RuleOutcome{};
    filled.Apply(R"({"key":"k"})");
    // Two entries are listed although the map holds three afterwards: k is added only after this
    // line. Every key is followed by a space, the last one too.
    EXPECT_EQ(filled.trace.str(), "map size :2\na b \n");
    EXPECT_EQ(filled.Keys(), (std::vector<std::string>{"a", "b", "k"}));

    // The keys line stops after 100 keys; the count stays whole.
    struct Case {
        int keys;
        bool cut;
    };
    // The two sizes sit on either side of the limit. With 101 entries the trace says 101, lists
    // k000 to k099 and ends with "... " in place of k100.
    for (const Case c : {Case{100, false}, Case{101, true}}) {
        SCOPED_TRACE(c.keys);
        Rendering many;
        std::string listed;
        for (int i = 0; i < c.keys; ++i) {
            // Three digits: the map's order is the listing's.
            const std::string key = "k" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i);
            many.map[key] = RuleOutcome{};
            if (i < 100) listed += key + " ";
        }
        many.Apply(R"({"key":"x"})");
        EXPECT_EQ(many.trace.str(), "map size :" + std::to_string(c.keys) + "\n" + listed + (c.cut ? "... " : "") + "\n");
    }
}

TEST(ApplyRule, CalculationThroughTheRenderingsHook) {
    Rendering rendering;
    // Built by hand instead of going through Apply, because the calculate hook has to be set
    // before the rule runs.
    RuleLookups lookups = rendering.Lookups();
    std::vector<std::string> asked;
    // The hook receives the formula with #{a} still unresolved and returns a plain number;
    // rounding and formatting stay with the engine. The list is captured by reference and so has
    // to outlive the ApplyRule call.
    lookups.calculate = [&asked](const std::string& formula, std::ostream&) {
        asked.push_back(formula);
        return 2.5;
    };
    Json rule = Parse(R"({"key":"k","calcRule":{"formula":"#{a}*3","sets":{"dot":-1,"way":"roud"}}})");
    const RuleEnvironment environment{kNow, FakeAnsi, rendering.trace};
    const auto outcome = ApplyRule(rule.get(), rendering.map, lookups, environment);
    // 2.5 with dot -1 keeps one decimal. The default of two decimals would print 2.50.
    EXPECT_EQ(Describe(outcome), "reverse:- bold:- value:- calc:[2.5]");
    // One element also shows that the hook is called exactly once.
    EXPECT_EQ(asked, (std::vector<std::string>{"#{a}*3"}));
}

// A calculation can end in four ways: a formatted number; an empty text when the formula is
// missing, is no text or cannot be computed, or when dot is out of range; "0.0" when way is
// unknown or sets is missing; and no calc member when calcRule is no object. The actions are
// independent of the number and are merged into the same outcome.
TEST(ApplyRule, Calculation) {
    struct Case {
        const char* calcRule;
        const char* outcome;
    };
    // dot is a power of ten: -2 keeps hundredths, -1 tenths, 0 whole numbers. So 10/3 = 3.333...
    // gives 3.34 with way up, 3.3 with way down and dot -1, and 3.33 with plain rounding; 7.5 with
    // dot 0 gives 8. A dot that is no number falls back to -2.
    const Case cases[] = {
        {R"({"formula":"#{price}*#{qty}","sets":{"dot":-2,"way":"roud"}})", "reverse:- bold:- value:- calc:[25.00]"},
        {R"({"formula":"10/3","sets":{"way":"up"}})", "reverse:- bold:- value:- calc:[3.34]"},  // dot -2
        {R"({"formula":"10/3","sets":{"dot":-1,"way":"down"}})", "reverse:- bold:- value:- calc:[3.3]"},
        {R"({"formula":"7.5","sets":{"dot":0,"way":"roud"}})", "reverse:- bold:- value:- calc:[8]"},
        {R"({"formula":"10/3","sets":{"dot":"x","way":"roud"}})", "reverse:- bold:- value:- calc:[3.33]"},
        {R"({"formula":"10/3","sets":{"dot":2,"way":"roud"}})", "reverse:- bold:- value:- calc:[]"},
        {R"({"formula":"10/3","sets":{"dot":-2,"way":"half"}})", "reverse:- bold:- value:- calc:[0.0]"},
        {R"({"formula":"10/3","sets":{"dot":-2,"way":3}})", "reverse:- bold:- value:- calc:[0.0]"},
        {R"({"formula":"10/3"})", "reverse:- bold:- value:- calc:[0.0]"},
        // A formula that cannot be computed prints empty.
        {R"({"formula":"1+","sets":{"way":"roud"}})", "reverse:- bold:- value:- calc:[]"},
        {R"({"formula":12,"sets":{"way":"roud"}})", "reverse:- bold:- value:- calc:[]"},
        {R"({"sets":{"way":"roud"}})", "reverse:- bold:- value:- calc:[]"},
        // Actions of the calculation.
        {R"({"formula":"1","sets":{"way":"roud"},"action":{"reverse":1,"bold":1}})",
         "reverse:1 bold:1 value:- calc:[1.00]"},
        {R"({"formula":"1","sets":{"way":"roud"},"action":{"hasValue":1,"value":"\u4e2d"}})",
         "reverse:- bold:- value:[\xD6\xD0] calc:[1.00]"},
        {R"({"formula":"1","sets":{"way":"roud"},"action":{"hasValue":1}})", "reverse:- bold:- value:- calc:[1.00]"},
        {R"({"formula":"1","sets":{"way":"roud"},"action":{"hasValue":0,"value":"x"}})",
         "reverse:- bold:- value:- calc:[1.00]"},
        {R"({"formula":"1","sets":{"way":"roud"},"action":{"reverse":true,"bold":2,"hasValue":"1","value":"x"}})",
         "reverse:- bold:- value:- calc:[1.00]"},
        // Not a calculation part.
        {R"("1+1")", "reverse:- bold:- value:- calc:-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calcRule);
        Rendering rendering;
        // These two fields feed #{price}*#{qty}: 12.5 * 2 = 25, printed as 25.00.
        rendering.values = {{"price", {12.5}}, {"qty", {2}}};
        const std::string rule = std::string(R"({"key":"total","calcRule":)") + c.calcRule + "}";
        EXPECT_EQ(Describe(rendering.Apply(rule.c_str())), c.outcome);
        // The stored entry has to equal the returned outcome, since other rules and later lookups
        // see only the map.
        EXPECT_EQ(rendering.Entry("total"), c.outcome);
    }
}

TEST(ApplyRule, CalculationTraceGoesToTheEnvironment) {
    Rendering rendering;
    rendering.values = {{"price", {12.5}}, {"qty", {2}}};
    rendering.Apply(R"({"key":"total","calcRule":{"formula":"#{price}*#{qty}","sets":{"way":"roud"}}})");
    // After the two map lines come the bare result and then the formula with its numbers filled
    // in. Field values are written with six decimals there, unlike the rounded calc text.
    EXPECT_EQ(rendering.trace.str(), "map size :0\n\n25\n12.500000*2.000000=25.000000\n");
}

// Conditions on the field total, whose text is 120.
constexpr const char* kHolds = R"({"when":"total","cond":">","value":"100"})";
// Differs from kHolds in the operator alone: 120 > 100 is true, 120 < 100 is false.
constexpr const char* kFails = R"({"when":"total","cond":"<","value":"100"})";

// Puts together one condRule item from raw JSON pieces. An empty argument leaves the member out,
// which is not the same as passing "[]": an empty detail holds, a missing one does not.
std::string Item(const std::string& detail, const std::string& action, const std::string& judge = "") {
    std::string item = "{";
    if (!judge.empty()) item += R"("judge":)" + judge + ",";
    if (!detail.empty()) item += R"("detail":)" + detail + ",";
    if (!action.empty()) item += R"("action":)" + action + ",";
    // Each member is written with a trailing comma, and the last one is dropped here. With no
    // members the text is just "{", so nothing is removed and the result is {}.
    if (item.back() == ',') item.pop_back();
    return item + "}";
}

// Only the last item that holds has a say, and its action replaces the earlier ones instead of
// adding to them. In the first case both items hold, yet bold stays unset because the second item
// sets reverse only. For the same reason a last holding item without a usable action leaves
// everything unset.
TEST(ApplyRule, ConditionItems) {
    const std::string holds = std::string("[") + kHolds + "]";
    const std::string fails = std::string("[") + kFails + "]";
    struct Case {
        const char* name;
        std::string condRule;
        const char* outcome;
    };
    const Case cases[] = {
        {"the last holding item wins", "[" + Item(holds, R"({"bold":1})") + "," + Item(holds, R"({"reverse":1})") + "]",
         "reverse:1 bold:- value:- calc:-"},
        {"a later item that fails", "[" + Item(holds, R"({"bold":1})") + "," + Item(fails, R"({"reverse":1})") + "]",
         "reverse:- bold:1 value:- calc:-"},
        {"no item holds", "[" + Item(fails, R"({"bold":1})") + "," + Item(fails, R"({"reverse":1})") + "]",
         "reverse:- bold:- value:- calc:-"},
        {"the chosen item has no action", "[" + Item(holds, R"({"bold":1})") + "," + Item(holds, "") + "]",
         "reverse:- bold:- value:- calc:-"},
        {"the chosen item's action is no object", "[" + Item(holds, R"({"bold":1})") + "," + Item(holds, "1") + "]",
         "reverse:- bold:- value:- calc:-"},
        {"replacement text, converted", "[" + Item(holds, R"({"hasValue":1,"value":"\u4e2d\u6587 VIP"})") + "]",
         "reverse:- bold:- value:[\xD6\xD0\xCE\xC4 VIP] calc:-"},
        {"hasValue without a value", "[" + Item(holds, R"({"hasValue":1,"bold":1})") + "]",
         "reverse:- bold:1 value:- calc:-"},
        {"flags are the number 1 only",
         "[" + Item(holds, R"({"bold":true,"reverse":"1","hasValue":2,"value":"x"})") + "]",
         "reverse:- bold:- value:- calc:-"},
        {"an empty detail holds", "[" + Item("[]", R"({"bold":1})") + "]", "reverse:- bold:1 value:- calc:-"},
        {"an empty detail holds with judge 1", "[" + Item("[]", R"({"bold":1})", "1") + "]",
         "reverse:- bold:1 value:- calc:-"},
        {"a missing detail does not hold",
         "[" + Item(holds, R"({"bold":1})") + "," + Item("", R"({"reverse":1})") + "]",
         "reverse:- bold:1 value:- calc:-"},
        {"a missing detail does not shift the choice",
         "[" + Item("", R"({"reverse":1})") + "," + Item(holds, R"({"bold":1})") + "]",
         "reverse:- bold:1 value:- calc:-"},
        {"a detail that is no array does not hold",
         "[" + Item(holds, R"({"bold":1})") + "," + Item(kHolds, R"({"reverse":1})") + "]",
         "reverse:- bold:1 value:- calc:-"},
        {"items that are no objects", "[5," + Item(holds, R"({"bold":1})") + ",\"x\"]",
         "reverse:- bold:1 value:- calc:-"},
        {"condRule that is no array", Item(holds, R"({"bold":1})"), "reverse:- bold:- value:- calc:-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rendering rendering;
        // The value that kHolds and kFails are written for.
        rendering.texts["total"] = "120";
        const std::string rule = R"({"key":"k","condRule":)" + c.condRule + "}";
        EXPECT_EQ(Describe(rendering.Apply(rule.c_str())), c.outcome) << rule;
    }
}

// Both parts run in every case; priority decides whose action comes last. With "condRule" the
// condition's action comes last and wipes bold and value. Otherwise the calculation's action comes
// last and adds to the reverse already set. The computed number survives either way. The name must
// match exactly: "condrule" behaves like no priority.
TEST(ApplyRule, PriorityOrder) {
    // The condition item holds and sets reverse only (clearing bold and value);
    // the calculation sets bold and a value.
    struct Case {
        const char* priority;
        const char* outcome;
    };
    const Case cases[] = {
        {R"("priority":"condRule",)", "reverse:1 bold:- value:- calc:[1.00]"},
        {"", "reverse:1 bold:1 value:[calc] calc:[1.00]"},
        {R"("priority":"calcRule",)", "reverse:1 bold:1 value:[calc] calc:[1.00]"},
        {R"("priority":"condrule",)", "reverse:1 bold:1 value:[calc] calc:[1.00]"},
        {R"("priority":5,)", "reverse:1 bold:1 value:[calc] calc:[1.00]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priority);
        Rendering rendering;
        // The priority text brings its own trailing comma, so the case without one still yields
        // valid JSON.
        const std::string rule = std::string(R"({"key":"k",)") + c.priority +
                                 R"("condRule":[{"detail":[],"action":{"reverse":1}}],)"
                                 R"("calcRule":{"formula":"1","sets":{"way":"roud"},)"
                                 R"("action":{"bold":1,"hasValue":1,"value":"calc"}}})";
        EXPECT_EQ(Describe(rendering.Apply(rule.c_str())), c.outcome);
    }
}

// With judge set to the number 1, one holding condition is enough and testing stops there. With
// anything else all conditions must hold, and testing goes on after a failure: c3 is read although
// c1 has already failed. This matters because testing a condition can also evaluate the rule of
// the field it names.
TEST(ApplyRule, Judge) {
    // c1 and c3 fail, c2 holds.
    const char* detail = R"([{"when":"c1","cond":"=","value":"1"},)"
                         R"({"when":"c2","cond":"=","value":"1"},)"
                         R"({"when":"c3","cond":"=","value":"1"}])";
    struct Case {
        const char* judge;
        const char* outcome;
        // Expected number of reads of c3, which tells whether testing stopped early.
        int thirdLookups;
    };
    const Case cases[] = {
        {R"("judge":1,)", "reverse:- bold:1 value:- calc:-", 0},  // stops at c2
        {R"("judge":0,)", "reverse:- bold:- value:- calc:-", 1},
        {"", "reverse:- bold:- value:- calc:-", 1},
        {R"("judge":true,)", "reverse:- bold:- value:- calc:-", 1},
        {R"("judge":2,)", "reverse:- bold:- value:- calc:-", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.judge);
        Rendering rendering;
        rendering.texts = {{"c1", "0"}, {"c2", "1"}, {"c3", "0"}};
        const std::string rule = std::string(R"({"key":"k","condRule":[{)") + c.judge + R"("detail":)" + detail +
                                 R"(,"action":{"bold":1}}]})";
        EXPECT_EQ(Describe(rendering.Apply(rule.c_str())), c.outcome);
        EXPECT_EQ(rendering.textCalls["c1"], 1);
        EXPECT_EQ(rendering.textCalls["c2"], 1);
        EXPECT_EQ(rendering.textCalls["c3"], c.thirdLookups);
    }

    // With judge 1 and no condition holding there is nothing to stop at, so the search reaches c3
    // and the item fails.
    Rendering allFail;
    allFail.texts = {{"c1", "0"}, {"c2", "0"}, {"c3", "0"}};
    const std::string rule = std::string(R"({"key":"k","condRule":[{"judge":1,"detail":)") + detail +
                             R"(,"action":{"bold":1}}]})";
    EXPECT_EQ(Describe(allFail.Apply(rule.c_str())), "reverse:- bold:- value:- calc:-");
    EXPECT_EQ(allFail.textCalls["c3"], 1);
}

// The operator decides how the two sides are compared. The signs <, <=, >, >=, = and != read a
// leading number from both, and a text without one counts as 0. The operators ==, contain and
// ncontain compare bytes, case included, after converting the rule's value with FakeAnsi. isnull
// and nnull look at the field alone and need no value; the others fail when value is missing or no
// text.
TEST(EvaluateCondition, Operators) {
    struct Case {
        const char* text;  // of the field f
        const char* condition;
        bool holds;
    };
    // Numeric equality has a tolerance: 0.1000001 differs from 0.1 by 0.0000001 and counts as
    // equal, 0.1000011 differs by 0.0000011 and does not. "12.50" and "12.5" are the same number
    // but fail the text comparison ==.
    const Case cases[] = {
        // numbers
        {"12.50", R"({"when":"f","cond":">=","value":"12.5"})", true},
        {"12.50", R"({"when":"f","cond":"<=","value":"12.5"})", true},
        {"12.50", R"({"when":"f","cond":">","value":"12.5"})", false},
        {"12.50", R"({"when":"f","cond":"<","value":"12.5"})", false},
        {"12.51", R"({"when":"f","cond":">","value":"12.5"})", true},
        {"12.49", R"({"when":"f","cond":"<","value":"12.5"})", true},
        {"12.49", R"({"when":"f","cond":">=","value":"12.5"})", false},
        {"12.51", R"({"when":"f","cond":"<=","value":"12.5"})", false},
        {"0.1000001", R"({"when":"f","cond":"=","value":"0.1"})", true},
        {"0.1000001", R"({"when":"f","cond":"!=","value":"0.1"})", false},
        {"0.1000011", R"({"when":"f","cond":"=","value":"0.1"})", false},
        {"0.1000011", R"({"when":"f","cond":"!=","value":"0.1"})", true},
        {"12abc", R"({"when":"f","cond":"=","value":" 12"})", true},  // leading numbers
        {"abc", R"({"when":"f","cond":">","value":"-1"})", true},     // no number: 0
        {"", R"({"when":"f","cond":"<","value":"1"})", true},
        {"1e2", R"({"when":"f","cond":"=","value":"100"})", true},
        {"-3.5", R"({"when":"f","cond":"<","value":"-3"})", true},
        // texts
        {"12.50", R"({"when":"f","cond":"==","value":"12.5"})", false},
        {"12.5", R"({"when":"f","cond":"==","value":"12.5"})", true},
        {"VIP member", R"({"when":"f","cond":"contain","value":"VIP"})", true},
        {"VIP member", R"({"when":"f","cond":"ncontain","value":"VIP"})", false},
        {"guest", R"({"when":"f","cond":"ncontain","value":"VIP"})", true},
        {"guest", R"({"when":"f","cond":"contain","value":"VIP"})", false},
        {"VIP member", R"({"when":"f","cond":"contain","value":"vip"})", false},
        {"\xD6\xD0\xCE\xC4", R"({"when":"f","cond":"==","value":"\u4e2d\u6587"})", true},  // value converted
        {"\xD6\xD0\xCE\xC4", R"({"when":"f","cond":"contain","value":"\u6587"})", true},
        {"", R"({"when":"f","cond":"isnull"})", true},
        {"x", R"({"when":"f","cond":"isnull","value":""})", false},
        {"", R"({"when":"f","cond":"nnull"})", false},
        {"x", R"({"when":"f","cond":"nnull"})", true},
        // operators outside the table, and shapes without meaning
        {"5", R"({"when":"f","cond":"like","value":"5"})", false},
        {"5", R"({"when":"f","cond":"Contain","value":"5"})", false},
        {"5", R"({"when":"f","cond":"=>","value":"5"})", false},
        {"5", R"({"when":"f","cond":"","value":"5"})", false},
        {"5", R"({"when":"f","cond":5,"value":"5"})", false},
        {"5", R"({"when":"f","value":"5"})", false},
        {"120", R"({"when":"f","cond":">"})", false},
        {"120", R"({"when":"f","cond":">","value":100})", false},
        {"", R"({"when":"f","cond":"==","value":null})", false},
        {"", R"({"when":"f","cond":"contain"})", false},
    };
    for (const Case& c : cases) {
        // Many cases share a condition and differ only in the field's text, so both are needed to
        // identify a failure.
        SCOPED_TRACE(testing::Message() << c.text << " " << c.condition);
        Rendering rendering;
        rendering.texts["f"] = c.text;
        EXPECT_EQ(rendering.Condition(c.condition), c.holds);
    }
}

// isnull would hold for an empty text, so a false result shows that the condition is refused, not
// tested against an unnamed field. The empty counters confirm that it is refused before any
// lookup.
TEST(EvaluateCondition, WhenThatIsNoText) {
    const char* const cases[] = {
        R"({"cond":"isnull"})",
        R"({"when":5,"cond":"isnull"})",
        R"({"when":null,"cond":"isnull"})",
        R"({"when":["f"],"cond":"isnull"})",
    };
    for (const char* condition : cases) {
        SCOPED_TRACE(condition);
        Rendering rendering;
        EXPECT_FALSE(rendering.Condition(condition));
        EXPECT_TRUE(rendering.textCalls.empty());
        EXPECT_TRUE(rendering.ruleCalls.empty());
    }
}

// Styles where element b's rule computes 2.00 and element c has no rule.
constexpr const char* kReferencedStyles = R"({
    "b": {"rule": {"key": "b", "calcRule": {"formula": "2", "sets": {"way": "roud"}}}},
    "c": {"bold": 1}
})";

// A condition that names a field not yet in the map first has that element's rule evaluated and
// stored, and only then reads the field's text. The condition tests this text, not the calculated
// number, so b's calc of 2.00 does not make b > 1 true.
TEST(ApplyRule, ReferencedRuleEvaluatedFirst) {
    Rendering rendering(kReferencedStyles);
    const auto outcome =
        rendering.Apply(R"({"key":"a","condRule":[{"detail":[{"when":"b","cond":">","value":"1"}],)"
                        R"("action":{"bold":1}}]})");
    EXPECT_EQ(Describe(outcome), "reverse:- bold:- value:- calc:-");  // b's text is empty: 0 > 1 fails
    EXPECT_EQ(rendering.Entry("b"), "reverse:- bold:- value:- calc:[2.00]");
    EXPECT_EQ(rendering.Entry("a"), "reverse:- bold:- value:- calc:-");
    // Shows the order: b's outcome was already stored when its text was read, so a text lookup can
    // make use of it.
    EXPECT_TRUE(rendering.inMapWhenLooked["b"]);
    // Both rules report size 0, because a is stored only after its conditions are done, which is
    // after b has been evaluated. b's calculation follows its own map lines.
    EXPECT_EQ(rendering.trace.str(), "map size :0\n\nmap size :0\n\n2\n2=2.000000\n");

    // Once in the map, b is not evaluated again.
    rendering.trace.str("");
    // The map now holds a and b, so d's condition goes straight to b's text.
    rendering.Apply(R"({"key":"d","condRule":[{"detail":[{"when":"b","cond":"isnull"}]}]})");
    EXPECT_EQ(rendering.ruleCalls["b"], 1);
    EXPECT_EQ(rendering.trace.str(), "map size :2\na b \n");
}

// A field without a rule is simply tested by its text, whether its element exists (c) or not (e).
// Each is asked for a rule once, and neither leaves an entry in the map.
TEST(ApplyRule, ReferencedElementWithoutRule) {
    Rendering rendering(kReferencedStyles);
    rendering.texts["c"] = "x";
    const auto outcome = rendering.Apply(
        R"({"key":"a","condRule":[{"detail":[{"when":"c","cond":"nnull"},{"when":"e","cond":"isnull"}],)"
        R"("action":{"bold":1}}]})");
    EXPECT_EQ(Describe(outcome), "reverse:- bold:1 value:- calc:-");
    EXPECT_EQ(rendering.ruleCalls["c"], 1);
    EXPECT_EQ(rendering.ruleCalls["e"], 1);  // names no element at all
    EXPECT_EQ(rendering.Keys(), (std::vector<std::string>{"a"}));
}

// When a condition names the rule's own key, the engine reads the text without looking for a rule;
// otherwise the rule would enter itself again. The starting rule comes from ApplyElement, which is
// not counted, so the expected count is 0.
TEST(ApplyRule, OwnFieldIsNotEvaluatedAgain) {
    Rendering rendering(R"({"total": {"rule": {"key": "total",
        "condRule": [{"detail": [{"when": "total", "cond": "nnull"}], "action": {"bold": 1}}]}}})");
    rendering.texts["total"] = "5";
    EXPECT_EQ(Describe(rendering.ApplyElement("total")), "reverse:- bold:1 value:- calc:-");
    EXPECT_EQ(rendering.ruleCalls["total"], 0);
    EXPECT_EQ(rendering.textCalls["total"], 1);
}

// An existing entry neither prevents the rule from being applied nor is merged with the result:
// the old calc is gone afterwards.
TEST(ApplyRule, StoresUnderTheRulesKey) {
    Rendering rendering;
    rendering.map["k"].calc = "old";
    const auto outcome = rendering.Apply(R"({"key":"k","condRule":[{"detail":[],"action":{"bold":1}}]})");
    EXPECT_EQ(Describe(outcome), "reverse:- bold:1 value:- calc:-");
    EXPECT_EQ(rendering.Entry("k"), "reverse:- bold:1 value:- calc:-");
}

// Element a's rule is bold when b has text; b's rule is reversed when a has none.
constexpr const char* kCycleStyles = R"({
    "a": {"rule": {"key": "a", "condRule": [{"detail": [{"when": "b", "cond": "nnull"}], "action": {"bold": 1}}]}},
    "b": {"rule": {"key": "b", "condRule": [{"detail": [{"when": "a", "cond": "isnull"}], "action": {"reverse": 1}}]}}
})";

TEST(ApplyRule, CycleOfTwoRules) {
    struct Case {
        const char* first;
        const char* a;
        const char* b;
    };
    // The rule entered second finds the first still under evaluation: that
    // condition does not hold, although its test alone would.
    const Case cases[] = {
        {"a", "reverse:- bold:1 value:- calc:-", "reverse:- bold:- value:- calc:-"},
        {"b", "reverse:- bold:- value:- calc:-", "reverse:1 bold:- value:- calc:-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Rendering rendering(kCycleStyles);
        // Chosen so that both conditions would hold if tested on their own: a is empty and b has
        // text. A member that stays unset is therefore due to the cycle. Starting at a, b's test
        // of a is refused and b stays plain; a then reads b's text and becomes bold.
        rendering.texts = {{"a", ""}, {"b", "x"}};
        EXPECT_NE(rendering.ApplyElement(c.first), std::nullopt);
        EXPECT_EQ(rendering.Entry("a"), c.a);
        EXPECT_EQ(rendering.Entry("b"), c.b);
        // Two pairs of lines mean that each rule was applied once, whichever came first.
        EXPECT_EQ(rendering.trace.str(), "map size :0\n\nmap size :0\n\n");
    }
}

// Only the link that closes the circle fails. c finds a still under evaluation and stays plain; on
// the way back b tests c and a tests b, both texts are empty, and both rules become bold.
TEST(ApplyRule, CycleOfThreeRules) {
    Rendering rendering(R"({
        "a": {"rule": {"key": "a", "condRule": [{"detail": [{"when": "b", "cond": "isnull"}], "action": {"bold": 1}}]}},
        "b": {"rule": {"key": "b", "condRule": [{"detail": [{"when": "c", "cond": "isnull"}], "action": {"bold": 1}}]}},
        "c": {"rule": {"key": "c", "condRule": [{"detail": [{"when": "a", "cond": "isnull"}], "action": {"bold": 1}}]}}
    })");
    EXPECT_EQ(Describe(rendering.ApplyElement("a")), "reverse:- bold:1 value:- calc:-");
    EXPECT_EQ(rendering.Entry("b"), "reverse:- bold:1 value:- calc:-");
    EXPECT_EQ(rendering.Entry("c"), "reverse:- bold:- value:- calc:-");
}

TEST(ApplyRule, SelfReferenceThroughWhen) {
    // The rule of element total is stored under sum, so its own field total
    // is not in the map when its condition names it.
    Rendering rendering(R"({"total": {"rule": {"key": "sum",
        "condRule": [{"detail": [{"when": "total", "cond": "nnull"}], "action": {"bold": 1}}]}}})");
    rendering.texts["total"] = "5";
    // The field has text, so nnull alone would hold. The condition fails because element total is
    // still under evaluation, which the engine has to track by element and not by the key the
    // outcome is stored under.
    EXPECT_EQ(Describe(rendering.ApplyElement("total")), "reverse:- bold:- value:- calc:-");
    EXPECT_EQ(rendering.Keys(), (std::vector<std::string>{"sum"}));
    EXPECT_EQ(rendering.trace.str(), "map size :0\n\n");
}

// Rules r0, r1, ...: each is bold when the next one's field is empty (all are).
std::string ChainStyles(int length) {
    std::string styles = "{";
    for (int i = 0; i < length; ++i) {
        const std::string key = "r" + std::to_string(i);
        const std::string next = "r" + std::to_string(i + 1);
        if (i > 0) styles += ",";
        styles += "\"" + key + R"(":{"rule":{"key":")" + key + R"(","condRule":[{"detail":[{"when":")" + next +
                  R"(","cond":"isnull"}],"action":{"bold":1}}]}})";
    }
    return styles + "}";
}

TEST(ApplyRule, RuleStoredUnderAnotherKeyIsAppliedOnce) {
    // Rules of elements e0..e4, stored under k0..k4, each naming the next
    // element twice: the field e(i+1) never enters the map under its own name.
    std::string styles = "{";
    // Naming the next element twice makes repeated work visible. If each mention applied the rule
    // again, the five levels would run 1 + 2 + 4 + 8 + 16 = 31 times. The map cannot prevent that
    // here, since it holds k1 and not e1.
    for (int i = 0; i < 5; ++i) {
        const std::string next = "e" + std::to_string(i + 1);
        const std::string condition = R"({"when":")" + next + R"(","cond":"isnull"})";
        if (i > 0) styles += ",";
        styles += "\"e" + std::to_string(i) + R"(":{"rule":{"key":"k)" + std::to_string(i) +
                  R"(","condRule":[{"detail":[)" + condition + "," + condition + R"(],"action":{"bold":1}}]}})";
    }
    styles += "}";
    Rendering rendering(styles.c_str());
    EXPECT_EQ(Describe(rendering.ApplyElement("e0")), "reverse:- bold:1 value:- calc:-");
    EXPECT_EQ(rendering.Keys(), (std::vector<std::string>{"k0", "k1", "k2", "k3", "k4"}));
    EXPECT_EQ(rendering.Entry("k4"), "reverse:- bold:1 value:- calc:-");
    // Five pairs of lines, one for each rule. All report size 0 because outcomes are stored on the
    // way back, starting with the innermost rule.
    EXPECT_EQ(rendering.trace.str(), "map size :0\n\nmap size :0\n\nmap size :0\n\nmap size :0\n\nmap size :0\n\n");
    EXPECT_EQ(rendering.textCalls["e1"], 2);  // both conditions test the field
}

// A chain below the depth bound is followed to its end, as the counterpart to the long chain
// below.
TEST(ApplyRule, ShortChainEvaluatedWhole) {
    Rendering rendering(ChainStyles(5).c_str());
    EXPECT_EQ(Describe(rendering.ApplyElement("r0")), "reverse:- bold:1 value:- calc:-");
    EXPECT_EQ(rendering.Keys(), (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4"}));
    EXPECT_EQ(rendering.Entry("r4"), "reverse:- bold:1 value:- calc:-");  // r5 has no rule
}

// At most 32 rules are nested, r0 to r31, so a long chain of references cannot drive the recursion
// ever deeper. r31 would have to enter r32; its condition fails instead, although r32's text is
// empty. r30 then tests r31's empty text as usual, so the cut affects the innermost rule alone.
TEST(ApplyRule, LongChainStopsAtTheDepthBound) {
    Rendering rendering(ChainStyles(5000).c_str());
    EXPECT_EQ(Describe(rendering.ApplyElement("r0")), "reverse:- bold:1 value:- calc:-");
    EXPECT_EQ(rendering.map.size(), 32u);
    EXPECT_EQ(rendering.Entry("r30"), "reverse:- bold:1 value:- calc:-");
    EXPECT_EQ(rendering.Entry("r31"), "reverse:- bold:- value:- calc:-");  // r32 would be the 33rd
    // The rule that was refused leaves no entry, so it is not mistaken for one already evaluated.
    EXPECT_EQ(rendering.Entry("r32"), "absent");
}

}  // namespace
