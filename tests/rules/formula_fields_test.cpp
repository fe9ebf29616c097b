// The one reading of a formula's fields, for the calculation and every check:
// awkward formulas read as the calculation always read them (its former
// regular expression is the oracle here), and the checks name exactly the
// fields the calculation looks up.
#include "rules/formula_fields.h"

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/formula_expansion.h"

namespace {

using orva::AggregateKind;
using orva::FormulaField;
using orva::ScanFormula;

// What the calculation's regular expression made of a formula: each match's
// aggregate name, whole text and field name.
std::vector<std::string> ByTheExpression(const std::string& formula) {
    static const std::regex kPlaceholder(R"((max|average|sum|min){0,1}([\(]{0,1})(#{1}[\{](.*?)[\}])([\)]{0,1}))",
                                         std::regex::ECMAScript);
    std::vector<std::string> read;
    for (std::sregex_iterator match(formula.begin(), formula.end(), kPlaceholder), end; match != end; ++match)
        read.push_back((*match)[1].str() + "|" + (*match)[0].str() + "|" + (*match)[4].str());
    return read;
}

std::string NameOf(AggregateKind kind) {
    for (const orva::Aggregate& aggregate : orva::kAggregates)
        if (aggregate.kind == kind) return aggregate.name;
    return "";
}

std::vector<std::string> ByTheScanner(const std::string& formula) {
    std::vector<std::string> read;
    for (const FormulaField& field : ScanFormula(formula).fields)
        read.push_back(NameOf(field.aggregate) + "|" + std::string(field.Whole(formula)) + "|" +
                       std::string(field.Name(formula)));
    return read;
}

const char* const kAwkward[] = {
    "#{price}*#{qty}",
    "sum(#{amount})*0.9",
    "#{a#{b}",            // one field, "a#{b"
    "#{a}}",              // a "}" too many stays text
    "sum(#{a}",           // the aggregate without its ")"
    "sum#{a})",           // the aggregate without its "("
    "summ(#{a})",         // no aggregate: a bracketed placeholder
    "xsum(#{a})+max(#{b})",
    "average((#{a}))",
    "(#{a})",
    "#{}",                // an empty name
    "#{a",                // unclosed
    "#{a\n}+#{b}",        // a line break ends no name: only b is read
    "#{a\r}",
    "min(#{a})min(#{b})",
    "#{ spaced name }",
    "##{a}",
    "#{{a}}",
    "sum(#{a})) + ((#{b}",
    "max(",
    "",
    "#",
    "#{",
};

TEST(FormulaFields, ReadAsTheCalculationAlwaysReadThem) {
    for (const char* formula : kAwkward) {
        SCOPED_TRACE(formula);
        EXPECT_EQ(ByTheScanner(formula), ByTheExpression(formula));
    }
}

TEST(FormulaFields, TheUnclosedPlaceholderIsTheFirstOutsideEveryField) {
    struct Case {
        const char* formula;
        size_t unclosed;
    };
    const Case cases[] = {
        {"#{a}+#{b}", std::string::npos},
        {"#{a", 0},
        {"1+#{a}+#{b", 7},
        {"#{a\n}", 0},           // the line break closes nothing
        {"#{a+#{b}", std::string::npos},  // one field: "a+#{b"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(ScanFormula(c.formula).unclosed, c.unclosed);
    }
}

TEST(FormulaFields, TheCalculationLooksUpWhatTheScanReads) {
    for (const char* formula : kAwkward) {
        SCOPED_TRACE(formula);
        std::vector<std::string> looked;
        orva::ExpandPlaceholders(formula, [&](const std::string& name, bool) {
            looked.push_back(name);
            return std::vector<double>{1};
        });
        std::vector<std::string> scanned;
        for (const FormulaField& field : ScanFormula(formula).fields) scanned.emplace_back(field.Name(formula));
        EXPECT_EQ(looked, scanned);
    }
}

}  // namespace
