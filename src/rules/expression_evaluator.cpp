#include "rules/expression_evaluator.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

namespace orva {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ASCII classification, as the C locale has it; a host's locale must not
// change how a formula reads.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }  // blank, TAB, LF, VT, FF, CR

// A number token: an optional leading "-", then at least one character, all
// digits or ".".
bool IsNumberToken(const std::string& token) {
    std::size_t i = (!token.empty() && token[0] == '-') ? 1 : 0;
    if (i == token.size()) return false;
    for (; i < token.size(); ++i) {
        if (!IsDigit(token[i]) && token[i] != '.') return false;
    }
    return true;
}

// The value strtod gives for a number token (its longest numeric prefix; 0
// when there is none), read without the C locale's decimal point.
double ParseNumber(const std::string& token) {
    double value = 0;
    const char* first = token.data();
    const auto result = std::from_chars(first, first + token.size(), value, std::chars_format::fixed);
    if (result.ec == std::errc()) return value;
    if (result.ec != std::errc::result_out_of_range) return 0;
    // Beyond double's range: like strtod, an overflow (a non-zero digit before
    // the point) is an infinity, an underflow a zero, both signed.
    const bool negative = token[0] == '-';
    bool large = false;
    for (std::size_t i = negative ? 1 : 0; i < token.size() && token[i] != '.'; ++i) {
        if (token[i] != '0') large = true;
    }
    const double magnitude = large ? kInfinity : 0.0;
    return negative ? -magnitude : magnitude;
}

// x rounded to single precision, to nearest as IEEE conversion does. Beyond
// float's range a plain cast is undefined; here such a value becomes the
// largest float or an infinity, as IEEE rounding would make it.
float ToSingle(double x) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    constexpr double kRoundsToInfinity = 0x1.ffffffp127;  // largest float plus half its last unit
    if (std::isnan(x)) return std::numeric_limits<float>::quiet_NaN();
    const double magnitude = std::fabs(x);
    float single;
    if (magnitude >= kRoundsToInfinity) single = std::numeric_limits<float>::infinity();
    else if (magnitude > kLargest) single = std::numeric_limits<float>::max();
    else single = static_cast<float>(magnitude);
    return x < 0 ? -single : single;
}

double Add(const double* a, int32_t) { return a[0] + a[1]; }
double Subtract(const double* a, int32_t) { return a[0] - a[1]; }
double Multiply(const double* a, int32_t) { return a[0] * a[1]; }
double Divide(const double* a, int32_t) { return a[0] / a[1]; }
double Remainder(const double* a, int32_t) { return std::fmod(a[0], a[1]); }

// Single precision in and out, double precision in between.
double Power(const double* a, int32_t) {
    return ToSingle(std::pow(static_cast<double>(ToSingle(a[0])), static_cast<double>(ToSingle(a[1]))));
}

// Both operands truncated toward zero to 32-bit integers, quotient truncated
// toward zero. NaN when an operand lies outside the 32-bit range, the divisor
// truncates to 0, or the quotient does not fit (-2147483648 by -1).
double IntegerDivide(const double* a, int32_t) {
    constexpr double kLow = std::numeric_limits<int32_t>::min();
    constexpr double kHigh = std::numeric_limits<int32_t>::max();
    const double dividend = std::trunc(a[0]);
    const double divisor = std::trunc(a[1]);
    if (!(dividend >= kLow && dividend <= kHigh && divisor >= kLow && divisor <= kHigh)) return kNaN;
    const auto n = static_cast<int32_t>(dividend);
    const auto d = static_cast<int32_t>(divisor);
    if (d == 0 || (n == std::numeric_limits<int32_t>::min() && d == -1)) return kNaN;
    return n / d;
}

// 0 near zero; otherwise 1 above zero, -1 for everything else (NaN included).
double Sign(const double* a, int32_t) {
    if (std::fabs(a[0]) < 1e-10) return 0;
    return a[0] > 0 ? 1 : -1;
}

}  // namespace

ExpressionEvaluator::ExpressionEvaluator()
    : statusTexts_{{kWellDone, "Well Done"},
                   {kFunctionNotFound, "Function Not Found"},
                   {kEvaluateError, "Evaluate Error"},
                   {kSyntaxError, "Syntax Error"},
                   {kBracketNotMatched, "Bracket Not Matched"}},
      precedence_{{'(', 0}, {')', 0}, {'+', 1}, {'-', 1}, {'*', 2}, {'/', 2}, {'^', 2}, {'%', 2}, {'\\', 2}},
      functions_{
          {"+", {2, Add}},
          {"addFunc", {2, Add}},
          {"-", {2, Subtract}},
          {"sub", {2, Subtract}},
          {"*", {2, Multiply}},
          {"mul", {2, Multiply}},
          {"/", {2, Divide}},
          {"div", {2, Divide}},
          {"^", {2, Power}},
          {"pow", {2, Power}},
          {"%", {2, Remainder}},
          {"mod", {2, Remainder}},
          {"\\", {2, IntegerDivide}},
          {"divi", {2, IntegerDivide}},
          {"sqrt", {1, [](const double* a, int32_t) { return std::sqrt(a[0]); }}},
          {"abs", {1, [](const double* a, int32_t) { return std::fabs(a[0]); }}},
          {"sin", {1, [](const double* a, int32_t) { return std::sin(a[0]); }}},
          {"cos", {1, [](const double* a, int32_t) { return std::cos(a[0]); }}},
          {"tan", {1, [](const double* a, int32_t) { return std::tan(a[0]); }}},
          {"asin", {1, [](const double* a, int32_t) { return std::asin(a[0]); }}},
          {"acos", {1, [](const double* a, int32_t) { return std::acos(a[0]); }}},
          {"atan", {1, [](const double* a, int32_t) { return std::atan(a[0]); }}},
          {"ln", {1, [](const double* a, int32_t) { return std::log(a[0]); }}},
          {"log", {1, [](const double* a, int32_t) { return std::log10(a[0]); }}},
          {"log2", {1, [](const double* a, int32_t) { return std::log2(a[0]); }}},
          {"floor", {1, [](const double* a, int32_t) { return std::floor(a[0]); }}},
          {"ceil", {1, [](const double* a, int32_t) { return std::ceil(a[0]); }}},
          {"sign", {1, Sign}},
          {"PI", {0, [](const double*, int32_t) { return 3.141592653589793; }}},
          {"E", {0, [](const double*, int32_t) { return 2.718281828459045; }}},
      } {}

void ExpressionEvaluator::SetExpression(std::string expression) {
    expression_ = std::move(expression);
    cursor_ = 0;
}

const std::string& ExpressionEvaluator::GetStatusText() const { return statusTexts_.at(status_); }

void ExpressionEvaluator::Fail(int32_t status, std::string detail) {
    status_ = status;
    detail_ = std::move(detail);
}

// Whether the character at the cursor begins or continues a number: a digit;
// a sign at the very start or directly after "(" with something after it; a
// "." followed by a digit.
bool ExpressionEvaluator::AtNumberStart() const {
    const char c = expression_[cursor_];
    const bool last = cursor_ + 1 == expression_.size();
    if (IsDigit(c)) return true;
    if (c == '-' || c == '+') return !last && (cursor_ == 0 || expression_[cursor_ - 1] == '(');
    if (c == '.') return !last && IsDigit(expression_[cursor_ + 1]);
    return false;
}

std::vector<std::string> ExpressionEvaluator::ToPostfix() {
    status_ = kWellDone;
    detail_.clear();
    cursor_ = 0;
    const std::string& text = expression_;
    std::vector<std::string> output;
    std::vector<std::size_t> operators;  // positions in text of operator and bracket characters
    // Names read but not yet called, each with the position just past it; the
    // last one is called when the ")" of a "(" at that very position closes.
    struct PendingName {
        std::string name;
        std::size_t end;
    };
    std::vector<PendingName> pending;
    const auto popOperator = [&] {
        output.emplace_back(1, text[operators.back()]);
        operators.pop_back();
    };

    for (;;) {
        while (cursor_ < text.size() && (IsSpace(text[cursor_]) || text[cursor_] == ',')) ++cursor_;
        if (cursor_ >= text.size()) break;
        const char ch = text[cursor_];

        if (AtNumberStart()) {
            std::string number;
            int dots = 0;
            while (cursor_ < text.size() && AtNumberStart()) {
                if (text[cursor_] == '.' && ++dots > 1) break;
                if (text[cursor_] != '+') number.push_back(text[cursor_]);
                ++cursor_;
            }
            output.push_back(std::move(number));
            continue;
        }
        if (IsLetterOrDigit(ch)) {
            const std::size_t start = cursor_;
            while (cursor_ < text.size() && IsLetterOrDigit(text[cursor_])) ++cursor_;
            pending.push_back({text.substr(start, cursor_ - start), cursor_});
            continue;
        }
        // An empty stack takes any character, even ")" or one that is no
        // operator; it is emitted at the end and rejected by EvaluatePostfix.
        if (ch == '(' || operators.empty()) {
            operators.push_back(cursor_++);
            continue;
        }
        if (ch != ')') {
            const auto own = precedence_.find(static_cast<signed char>(ch));
            if (own == precedence_.end()) {
                Fail(kSyntaxError, std::string(1, ch));
                return output;
            }
            const char top = text[operators.back()];
            if (precedence_.find(static_cast<signed char>(top)) == precedence_.end()) {
                Fail(kSyntaxError, std::string(1, top));
                return output;
            }
            for (;;) {
                if (operators.empty()) break;
                const auto below = precedence_.find(static_cast<signed char>(text[operators.back()]));
                if (below == precedence_.end() || below->second < own->second) break;
                popOperator();
            }
            operators.push_back(cursor_++);
            continue;
        }
        while (!operators.empty() && text[operators.back()] != '(') popOperator();
        if (operators.empty()) {
            Fail(kBracketNotMatched, "(");
            return output;
        }
        if (!pending.empty() && pending.back().end == operators.back()) {
            output.push_back(std::move(pending.back().name));
            pending.pop_back();
        }
        operators.pop_back();
        ++cursor_;
    }
    while (!operators.empty()) popOperator();
    return output;
}

double ExpressionEvaluator::EvaluatePostfix(const std::vector<std::string>& tokens) {
    status_ = kWellDone;
    detail_.clear();
    std::vector<double> stack;
    std::vector<double> args;
    for (const std::string& token : tokens) {
        if (IsNumberToken(token)) {
            stack.push_back(ParseNumber(token));
            continue;
        }
        if (token == "(" || token == ")") {
            Fail(kBracketNotMatched, token);
            return kInfinity;
        }
        const auto found = functions_.find(token);
        if (found == functions_.end()) {
            Fail(kFunctionNotFound, token);
            return kInfinity;
        }
        const FunctionEntry& entry = found->second;
        const auto arity = static_cast<std::size_t>(entry.arity);
        if (stack.size() < arity) {
            Fail(kSyntaxError, token);
            return kInfinity;
        }
        args.assign(stack.end() - static_cast<std::ptrdiff_t>(arity), stack.end());
        stack.resize(stack.size() - arity);
        stack.push_back(entry.function(args.data(), entry.arity));
    }
    if (stack.empty()) return kInfinity;
    if (stack.size() > 1) Fail(kEvaluateError, "Can't Evaluate Correctly");
    return stack.back();
}

}  // namespace orva
