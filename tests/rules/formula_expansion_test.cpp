/*
 * Checks how a formula with #{name} placeholders becomes plain arithmetic and then a number.
 * Expand runs ExpandFormula with a lookup that serves fixed values and notes its calls, then
 * returns value, trace and calls together. ExpandedText cuts the substituted formula out of the
 * trace, since ExpandFormula itself returns just the number. Infinity is the result of a formula
 * that cannot be evaluated.
 */
#include "rules/formula_expansion.h"

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using orva::ExpandFormula;
using orva::ValueLookup;
using Values = std::vector<double>;
using Fields = std::map<std::string, Values>;
using Calls = std::vector<std::pair<std::string, bool>>;

constexpr double kInf = std::numeric_limits<double>::infinity();

// A lookup over fixed field values that records every call.
ValueLookup LookupIn(const Fields& fields, Calls& calls) {
    // Captured by reference, so the map and the call list must live until the last call. An
    // unknown name is recorded too and answers with an empty list.
    return [&fields, &calls](const std::string& name, bool aggregate) {
        calls.emplace_back(name, aggregate);
        const auto found = fields.find(name);
        return found == fields.end() ? Values{} : found->second;
    };
}

struct Expansion {
    double value;
    std::string trace;
    Calls calls;
};
Expansion Expand(const std::string& formula, const Fields& fields) {
    Expansion result{};
    std::ostringstream trace;
    result.value = ExpandFormula(formula, LookupIn(fields, result.calls), trace);
    result.trace = trace.str();
    return result;
}

// The expanded formula: the second trace line, before its last "=".
std::string ExpandedText(const std::string& trace) {
    // For "25\n12.500000*2.000000=25.000000\n" the start is 3 and the cut falls on the "=". An
    // empty formula traces "inf\n=inf\n", which leaves a length of 0.
    const std::size_t secondLine = trace.find('\n') + 1;
    return trace.substr(secondLine, trace.rfind('=') - secondLine);
}

TEST(ExpandFormula, Expansions) {
    struct Case {
        const char* formula;
        Fields fields;
        const char* expanded;
        double value;
    };
    // Sums carry outer brackets so that what follows applies to the whole: (1+2+3)*2 is 12, where
    // 1+2+3*2 would be 9. Negative values need theirs likewise: (-3)^2 is 9. An aggregate over no
    // values becomes 0.0, which keeps average from dividing by a count of zero.
    const Case cases[] = {
        {"#{price}*#{qty}", {{"price", {12.5}}, {"qty", {2}}}, "12.500000*2.000000", 25},
        {"sum(#{amount})*2", {{"amount", {1, 2, 3}}}, "(1.000000+2.000000+3.000000)*2", 12},
        {"average(#{amount})", {{"amount", {1, 2, 6}}}, "((1.000000+2.000000+6.000000)/3)", 3},
        {"average(#{amount})", {{"amount", {}}}, "0.0", 0},
        {"sum(#{amount})", {}, "0.0", 0},
        {"#{amount}+1", {}, "0.0+1", 1},
        {"max(#{amount})-min(#{amount})", {{"amount", {4, 9, 2}}}, "9.000000-2.000000", 7},
        {"max(#{amount})", {{"amount", {7}}}, "7.000000", 7},
        {"min#{amount}", {{"amount", {3, 1}}}, "1.000000", 1},
        // a plain placeholder takes the first value only
        {"#{qty}", {{"qty", {1, 2, 3}}}, "1.000000", 1},
        // the designer's brackets stay around plain placeholders
        {"(#{a}+#{b})*2", {{"a", {1}}, {"b", {2}}}, "(1.000000+2.000000)*2", 6},
        // an aggregate does not take the plain placeholder after it
        {"sum(#{a})+#{a}", {{"a", {1, 2}}}, "(1.000000+2.000000)+1.000000", 4},
        // no aggregate name: only the placeholder is replaced
        {"summ(#{a})", {{"a", {1}}}, "summ(1.000000)", kInf},
        {"1+2", {}, "1+2", 3},
        {"", {}, "", kInf},
        {"0.1+0.2", {}, "0.1+0.2", 0.30000000000000004},
        {"#{a}/3", {{"a", {1}}}, "1.000000/3", 0.3333333333333333},
        // negative values are bracketed wherever they are inserted
        {"#{price}*#{qty}", {{"price", {12.5}}, {"qty", {-2}}}, "12.500000*(-2.000000)", -25},
        {"#{a}", {{"a", {-3}}}, "(-3.000000)", -3},
        {"(#{a})*2", {{"a", {-3}}}, "((-3.000000))*2", -6},
        {"10-#{a}", {{"a", {-3}}}, "10-(-3.000000)", 13},
        {"#{a}^2", {{"a", {-3}}}, "(-3.000000)^2", 9},
        {"sum(#{a})", {{"a", {10, -3, 5}}}, "(10.000000+(-3.000000)+5.000000)", 12},
        {"sum(#{a})", {{"a", {-1, -2}}}, "((-1.000000)+(-2.000000))", -3},
        {"average(#{a})", {{"a", {-1, -2}}}, "(((-1.000000)+(-2.000000))/2)", -1.5},
        {"max(#{a})", {{"a", {-5, -2, -9}}}, "(-2.000000)", -2},
        {"min(#{a})", {{"a", {-5, -2, -9}}}, "(-9.000000)", -9},
        {"pow(#{a},#{b})", {{"a", {2}}, {"b", {-1}}}, "pow(2.000000,(-1.000000))", 0.5},
        // on a tie the earlier value stays: told apart by the sign of zero
        {"max(#{a})", {{"a", {0.0, -0.0}}}, "0.000000", 0},
        {"max(#{a})", {{"a", {-0.0, 0.0}}}, "(-0.000000)", 0},
        {"min(#{a})", {{"a", {0.0, -0.0}}}, "0.000000", 0},
        // values that are not finite are written as printf writes them and fail
        {"#{a}*2", {{"a", {kInf}}}, "inf*2", kInf},
        {"#{a}", {{"a", {-kInf}}}, "(-inf)", kInf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const Expansion result = Expand(c.formula, c.fields);
        EXPECT_EQ(ExpandedText(result.trace), c.expanded);
        // Compared exactly, without a tolerance. Since 0.0 == -0.0, the tie cases can be told
        // apart by the text alone.
        EXPECT_EQ(result.value, c.value);
    }
}

// The flag is true for a placeholder inside sum, average, max or min. Names pass as written,
// spaces included, and run from the first "#{" to the next "}", so "#{#{x}" asks for "#{x". A
// field used twice is asked for twice.
TEST(ExpandFormula, LookupCalls) {
    struct Case {
        const char* formula;
        Calls calls;
    };
    const Case cases[] = {
        {"#{price}*#{qty}", {{"price", false}, {"qty", false}}},
        {"sum(#{a})+average(#{b})-max(#{c})*min(#{d})", {{"a", true}, {"b", true}, {"c", true}, {"d", true}}},
        {"sum(#{a})+#{a}", {{"a", true}, {"a", false}}},
        {"#{ price }+#{#{x}", {{" price ", false}, {"#{x", false}}},
        {"1+2", {}},
        {"#{}", {{"", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(Expand(c.formula, {}).calls, c.calls);
    }
}

// Two occurrences of one placeholder are replaced in order: each match takes
// the first place still written as a placeholder.
TEST(ExpandFormula, RepeatedPlaceholderReplacedInOrder) {
    int call = 0;
    // Successive calls return 1 and 2, so the result shows which place got which value: 1*10+2 is
    // 12, while the opposite order would give 21.
    const ValueLookup counting = [&call](const std::string&, bool) { return Values{double(++call)}; };
    std::ostringstream trace;
    EXPECT_EQ(ExpandFormula("#{a}*10+#{a}", counting, trace), 12);
    EXPECT_EQ(trace.str(), "12\n1.000000*10+2.000000=12.000000\n");
}

// The first line has the stream's default six significant digits, the second six decimals:
// -1234567.25 appears as -1.23457e+06 and as -1234567.250000. A bare minus behind an operator, as
// in *-1, makes the formula fail, unlike a bracketed negative value.
TEST(ExpandFormula, Trace) {
    struct Case {
        const char* formula;
        Fields fields;
        const char* trace;
    };
    const Case cases[] = {
        {"#{price}*#{qty}", {{"price", {12.5}}, {"qty", {2}}}, "25\n12.500000*2.000000=25.000000\n"},
        {"#{a}/3", {{"a", {1}}}, "0.333333\n1.000000/3=0.333333\n"},
        {"#{a}*-1", {{"a", {1}}}, "inf\n1.000000*-1=inf\n"},
        {"#{a}", {{"a", {-1234567.25}}}, "-1.23457e+06\n(-1234567.250000)=-1234567.250000\n"},
        {"", {}, "inf\n=inf\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(Expand(c.formula, c.fields).trace, c.trace);
    }
}

// The placeholder search recurses once per character it crosses after "#{";
// longer names are refused instead of overflowing the stack.
TEST(ExpandFormula, FieldNameBound) {
    const std::string longest(1024, 'n');
    const std::string tooLong(1025, 'n');
    struct Case {
        const char* name;
        std::string formula;
        Fields fields;
        double value;
        std::size_t calls;
    };
    // A name of 1024 characters gives 5*2 = 10 with one call; one character more gives infinity
    // and no call. An unclosed "#{" within the bound makes no call either, and the 2 in front
    // remains the result.
    const Case cases[] = {
        {"name of 1024 characters", "#{" + longest + "}*2", {{longest, {5}}}, 10, 1},
        {"name of 1025 characters", "#{" + tooLong + "}*2", {{tooLong, {5}}}, kInf, 0},
        {"unclosed after 1024 characters", "2+#{" + longest, {}, 2, 0},
        {"unclosed after 1025 characters", "2+#{" + tooLong, {}, kInf, 0},
        {"long formula of short names", [] {
             std::string f = "0";
             // Builds 10001 characters out of one-letter names: the bound concerns a single name,
             // not the whole formula.
             for (int i = 0; i < 2000; ++i) f += "+#{a}";
             return f;
         }(), {{"a", {1}}}, 2000, 2000},
        {"unclosed before a long rest", "#{" + std::string(100000, '1'), {}, kInf, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Expansion result = Expand(c.formula, c.fields);
        EXPECT_EQ(result.value, c.value);
        EXPECT_EQ(result.calls.size(), c.calls);
    }
}

}  // namespace
