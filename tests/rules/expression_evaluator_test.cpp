/*
 * Checks the evaluator that computes arithmetic expressions in two stages. SetExpression stores
 * the text, ToPostfix turns it into a list of tokens with operators after their operands, and
 * EvaluatePostfix works that list off to a number. Both stages report through the same status and
 * detail, and each overwrites what the one before left there, so these must be read right after
 * the stage in question. The tests run the stages together first, then each one alone, and last
 * the reuse of one object.
 */
#include "rules/expression_evaluator.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using orva::ExpressionEvaluator;
using Tokens = std::vector<std::string>;

// Infinity is the value of most failures here, but also of 1/0 and of an empty expression, both
// with status 0. The value alone therefore does not tell a failure; the status has to be checked
// with it.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Exact comparison; NaN equals NaN.
void ExpectSameValue(double actual, double expected) {
    // NaN compares unequal to itself, so the equality check below would fail even for the right
    // result.
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << actual;
    } else {
        // There is no tolerance, so expected values need their full digits; a negative zero still
        // passes as 0.
        EXPECT_EQ(actual, expected);
    }
}

// Both stages, as formula evaluation runs them.
struct Evaluation {
    double value;
    // 0 is success, 1 an unknown name, 2 operands left over, 3 a syntax error such as too few
    // operands, 4 an unmatched bracket.
    int status;
    std::string detail;
};
Evaluation Evaluate(const std::string& expression) {
    ExpressionEvaluator evaluator;
    evaluator.SetExpression(expression);
    // The inner call finishes first, so the status read afterwards is the second stage's: "1+2)"
    // ends with 0 although ToPostfix reported 4.
    const double value = evaluator.EvaluatePostfix(evaluator.ToPostfix());
    return {value, evaluator.GetStatus(), evaluator.GetDetail()};
}

TEST(ExpressionEvaluator, Values) {
    struct Case {
        const char* expression;
        double value;
    };
    // Equal precedence gives results unlike school arithmetic: 2*3^2 is (2*3)^2 = 36 and 8/2^2 is
    // (8/2)^2 = 16. 7.9\2.9 is 7\2 = 3, where dividing first would give 2.72 and so 2. In "sqrt
    // (4)" the space makes the name drop out, which leaves 4 and not the root 2.
    const Case cases[] = {
        // precedence: ^ % and the backslash bind like * and /, all left-associative
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"10-4-3", 3},
        {"2^3^2", 64},
        {"2*3^2", 36},
        {"8/2^2", 16},
        {"2*7%4", 2},
        {"2*7\\4", 3},
        {"12/2/3", 2},
        {"1+2-3+4", 4},
        {" 1 +\t2 ", 3},
        // integer division truncates both operands and the quotient
        {"7\\2", 3},
        {"(-7)\\2", -3},
        {"7.9\\2.9", 3},
        {"(-7.9)\\2", -3},
        // remainder takes the sign of the dividend
        {"7%3", 1},
        {"-7%3", -1},
        {"7%(-3)", 1},
        // power in single precision
        {"pow(2,0.5)", 1.4142135381698608},
        {"2^0.5", 1.4142135381698608},
        {"pow(2,3)", 8},
        {"pow(2,(-1))", 0.5},
        {"1.1^2", 1.2100000381469727},
        {"(-3)^2", 9},
        // signs: at the start or directly after "("
        {"-3+1", -2},
        {"(-2)*4", -8},
        {"+3", 3},
        {"(+2)*3", 6},
        {"2*(-3.000000)", -6},
        {"(1.000000+(-3.000000))", -2},
        {"10-(-3.000000)", 13},
        {".5+1", 1.5},
        // the function table
        {"addFunc(2,3)", 5},
        {"sub(2,3)", -1},
        {"mul(2,3)", 6},
        {"div(1,4)", 0.25},
        {"mod(7,3)", 1},
        {"divi(7,2)", 3},
        {"sqrt(16)", 4},
        {"sqrt(16)*2", 8},
        {"sqrt(abs(-16))", 4},
        {"abs(2-5)", 3},
        {"sin(0)", 0},
        {"cos(0)", 1},
        {"tan(0)", 0},
        {"asin(1)", 1.5707963267948966},
        {"acos(1)", 0},
        {"atan(1)", 0.7853981633974483},
        {"ln(1)", 0},
        {"log(1000)", 3},
        {"log2(8)", 3},
        {"floor(-2.5)", -3},
        {"ceil(-2.5)", -2},
        {"PI()", 3.141592653589793},
        {"E()", 2.718281828459045},
        {"2*PI()", 6.283185307179586},
        // sign: the 1e-10 boundary next to its twin, and NaN counts as negative
        {"sign(0.00000000001)", 0},
        {"sign(0.00000000009)", 0},
        {"sign(0.0000000001)", 1},
        {"sign(-0.0000000001)", -1},
        {"sign(-2)", -1},
        {"sign(3)", 1},
        {"sign(sqrt(-1))", -1},
        // IEEE division
        {"1/0", kInf},
        {"0/0", kNaN},
        {"sqrt(-1)", kNaN},
        // a name without "(" directly after it drops out
        {"sqrt (4)", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const Evaluation result = Evaluate(c.expression);
        ExpectSameValue(result.value, c.value);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.detail, "");
    }
}

// Integer division outside 32-bit integers or by a divisor that truncates
// to 0 has no quotient: NaN. Each boundary stands next to its failing twin.
TEST(ExpressionEvaluator, IntegerDivisionWithoutQuotient) {
    struct Case {
        const char* expression;
        double value;
    };
    // Truncation comes before the range check: 2147483647.9 still fits, 2147483648 does not.
    // -2147483648 fits as an operand, but divided by -1 it would give 2147483648, which is out of
    // range. A negative second argument needs its own brackets, because a minus after a comma is
    // read as the operator.
    const Case cases[] = {
        {"7\\1", 7},
        {"7\\0", kNaN},
        {"7\\0.5", kNaN},
        {"7\\(-0.9)", kNaN},
        {"divi(7,0)", kNaN},
        {"divi(0,7)", 0},
        {"divi(2147483647,1)", 2147483647},
        {"divi(2147483647.9,1)", 2147483647},
        {"divi(2147483648,1)", kNaN},
        {"divi(-2147483648,1)", -2147483648.0},
        {"divi(-2147483649,1)", kNaN},
        {"divi(1,2147483647)", 0},
        {"divi(1,2147483648)", kNaN},
        {"divi(-2147483648,2)", -1073741824},
        {"divi(-2147483648,(-1))", kNaN},
        {"divi(-2147483647,(-1))", 2147483647},
        {"divi(1/0,1)", kNaN},
        {"divi(0/0,1)", kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const Evaluation result = Evaluate(c.expression);
        ExpectSameValue(result.value, c.value);
        // A missing quotient is not reported as a failure; NaN is the caller's sign of it.
        EXPECT_EQ(result.status, 0);
    }
}

// The second stage's status and detail stand, whatever the first reported.
TEST(ExpressionEvaluator, Failures) {
    struct Case {
        const char* expression;
        double value;
        int status;
        const char* detail;
    };
    // "1+2=3" shows both stages at work: the first stops at "=" with the tokens 1 and 2, and the
    // second finds two operands and no operator, so it returns the top one, 2, with status 2. In
    // "2*PI" the uncalled name drops out and "*" has one operand left, hence status 3.
    const Case cases[] = {
        {"", kInf, 0, ""},
        {"   ", kInf, 0, ""},
        {"PI", kInf, 0, ""},
        {"2*PI", kInf, 3, "*"},
        {"2*-3", kInf, 3, "*"},
        {"2-(-3", kInf, 4, "("},
        {"(1+2", kInf, 4, "("},
        {"1+2)", 3, 0, ""},
        {"1 2", 2, 2, "Can't Evaluate Correctly"},
        {"1,2", 2, 2, "Can't Evaluate Correctly"},
        {"1.2.3", 0.3, 2, "Can't Evaluate Correctly"},
        {"foo(1)", kInf, 1, "foo"},
        {"Sqrt(4)", kInf, 1, "Sqrt"},
        {"max(1,2)", kInf, 1, "max"},
        {"=5", kInf, 1, "="},
        {"1+2=3", 2, 2, "Can't Evaluate Correctly"},
        {"1+", kInf, 3, "+"},
        {"-", kInf, 3, "-"},
        {"--3", kInf, 3, "-"},
        {"sqrt()", kInf, 3, "sqrt"},
        {"pow(2)", kInf, 3, "pow"},
        {"pow(2,-1)", kInf, 3, "pow"},  // after a comma "-" is the operator
        {"(-inf)", kInf, 3, "-"},
        // a name that is not called leaves the enclosing call unclosed
        {"sqrt(PI+16)", kInf, 3, "+"},
        // a byte outside ASCII is no operator
        {"1+\xB3", 1, 0, ""},
        {"\xB3" "1", kInf, 1, "\xB3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const Evaluation result = Evaluate(c.expression);
        ExpectSameValue(result.value, c.value);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.detail, c.detail);
    }
}

TEST(ExpressionEvaluator, ToPostfix) {
    struct Case {
        const char* expression;
        Tokens tokens;
        int status;
        const char* detail;
    };
    // A sign directly at the start or after "(" becomes part of the number, and a plus is dropped.
    // Elsewhere the minus is an operator: "2*-3" gives 2 * 3 -, and the space in "( -3)" is enough
    // to give 3 -. An unclosed "(" is passed on as a token with status 0, for the second stage to
    // report, while a surplus ")" is reported here.
    const Case cases[] = {
        {"1+2*3", {"1", "2", "3", "*", "+"}, 0, ""},
        {"2*3^2", {"2", "3", "*", "2", "^"}, 0, ""},
        {"10-4-3", {"10", "4", "-", "3", "-"}, 0, ""},
        {"(1+2)*3", {"1", "2", "+", "3", "*"}, 0, ""},
        {"-3+1", {"-3", "1", "+"}, 0, ""},
        {"+3", {"3"}, 0, ""},
        {"(-2)*4", {"-2", "4", "*"}, 0, ""},
        {"2*-3", {"2", "*", "3", "-"}, 0, ""},
        {"( -3)", {"3", "-"}, 0, ""},
        {"pow(2,3)", {"2", "3", "pow"}, 0, ""},
        {"sqrt(abs(-4))", {"-4", "abs", "sqrt"}, 0, ""},
        {"PI()*2", {"PI", "2", "*"}, 0, ""},
        {"sqrt (4)", {"4"}, 0, ""},
        {"PI", {}, 0, ""},
        {"sqrt(PI+16)", {"16", "+"}, 0, ""},
        {"1.2.3", {"1.2", ".3"}, 0, ""},
        {"5.", {"5", "."}, 0, ""},
        {"(1+2", {"1", "2", "+", "("}, 0, ""},
        {"1+2)", {"1", "2", "+"}, 4, "("},
        {")+1", {"1", "+", ")"}, 0, ""},
        {"=5", {"5", "="}, 0, ""},
        {"1+2=3", {"1", "2"}, 3, "="},
        {"=1+2", {"1"}, 3, "="},
        {"", {}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        ExpressionEvaluator evaluator;
        evaluator.SetExpression(c.expression);
        // This call sets the status and detail checked below, so it has to come first.
        EXPECT_EQ(evaluator.ToPostfix(), c.tokens);
        EXPECT_EQ(evaluator.GetStatus(), c.status);
        EXPECT_EQ(evaluator.GetDetail(), c.detail);
    }
}

TEST(ExpressionEvaluator, EvaluatePostfix) {
    struct Case {
        const char* name;
        Tokens tokens;
        double value;
        int status;
        const char* detail;
    };
    // 1 with 400 zeros is 1e400, beyond the largest double of about 1.8e308; as decimals they give
    // 1e-401, below the smallest one, which reads as 0.
    const std::string zeros(400, '0');
    const Case cases[] = {
        {"empty list", {}, kInf, 0, ""},
        {"first argument popped last", {"3", "1", "-"}, 2, 0, ""},
        {"named call", {"2", "3", "pow"}, 8, 0, ""},
        {"constant", {"PI"}, 3.141592653589793, 0, ""},
        {"negative number", {"-5"}, -5, 0, ""},
        {"dot alone reads 0", {"."}, 0, 0, ""},
        {"minus dot reads 0", {"-."}, 0, 0, ""},
        {"second dot ends the number", {"1.5.7"}, 1.5, 0, ""},
        {"overflow", {"1" + zeros}, kInf, 0, ""},
        {"negative overflow", {"-1" + zeros}, -kInf, 0, ""},
        {"underflow", {"0." + zeros + "1"}, 0, 0, ""},
        {"opening bracket", {"1", "("}, kInf, 4, "("},
        {"closing bracket", {")"}, kInf, 4, ")"},
        {"minus alone is the operator", {"-"}, kInf, 3, "-"},
        {"too few operands", {"1", "+"}, kInf, 3, "+"},
        {"exponent is no number", {"1e5"}, kInf, 1, "1e5"},
        {"empty token", {""}, kInf, 1, ""},
        {"unknown name", {"1", "foo"}, kInf, 1, "foo"},
        {"leftover operands give the top", {"1", "2", "3"}, 3, 2, "Can't Evaluate Correctly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpressionEvaluator evaluator;
        // No expression is set: the second stage works from the tokens alone, so lists can be
        // tried that ToPostfix would not produce.
        ExpectSameValue(evaluator.EvaluatePostfix(c.tokens), c.value);
        EXPECT_EQ(evaluator.GetStatus(), c.status);
        EXPECT_EQ(evaluator.GetDetail(), c.detail);
    }
}

// The expressions end in the statuses 0 to 4 in that order, one for each text.
TEST(ExpressionEvaluator, StatusTexts) {
    struct Case {
        const char* expression;
        const char* text;
    };
    const Case cases[] = {
        {"1", "Well Done"},
        {"foo(1)", "Function Not Found"},
        {"1 2", "Evaluate Error"},
        {"1+", "Syntax Error"},
        {"(1", "Bracket Not Matched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        ExpressionEvaluator evaluator;
        evaluator.SetExpression(c.expression);
        evaluator.EvaluatePostfix(evaluator.ToPostfix());
        EXPECT_EQ(evaluator.GetStatusText(), c.text);
    }
}

// Each stage starts from a clean status, so an object can be reused.
TEST(ExpressionEvaluator, StagesResetTheStatus) {
    ExpressionEvaluator evaluator;
    evaluator.SetExpression("1+2)");
    const Tokens tokens = evaluator.ToPostfix();
    EXPECT_EQ(evaluator.GetStatus(), 4);
    // The surplus bracket left the tokens 1 2 + intact, so the sum is still 3 and the earlier
    // status 4 is cleared.
    EXPECT_EQ(evaluator.EvaluatePostfix(tokens), 3);
    EXPECT_EQ(evaluator.GetStatus(), 0);
    EXPECT_EQ(evaluator.GetDetail(), "");

    evaluator.SetExpression("4*5");
    // An operand left from the first run would show up here as status 2.
    EXPECT_EQ(evaluator.EvaluatePostfix(evaluator.ToPostfix()), 20);
    EXPECT_EQ(evaluator.GetStatus(), 0);
}

}  // namespace
