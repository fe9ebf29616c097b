// ExpressionEvaluator: the numeric value of an arithmetic text such as
// ((12.500000+3.000000)/2)*1.100000, the last step of a calculation rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orva {

// Evaluates in two stages: ToPostfix turns `expression` into postfix tokens
// (shunting-yard), EvaluatePostfix runs them on a stack of doubles.
//
// Operators are + - * / ^ % and the backslash (integer division), all binary
// and left-associative; ^ % and the backslash bind exactly as tightly as * and
// /, so 2*3^2 is 36. A "-" or "+" is a sign only at the very start of the text
// or directly after "(": 2*-3 fails, 2*(-3) is -6. A function name is called
// only when "(" follows it directly (PI(), sqrt(4)); a name without it drops
// out of the expression. Names are case-sensitive ASCII; classification of
// white space, digits and letters ignores the C locale.
//
// Failures never throw: the result is +infinity and GetStatus/GetDetail tell
// what went wrong, except for leftover operands (kEvaluateError), which give
// the top of the stack. One object per expression; reuse is allowed, each
// stage starts by clearing the status.
class ExpressionEvaluator {
public:
    // Status codes; each stage resets the status to kWellDone when it starts.
    static constexpr int32_t kWellDone = 0;
    static constexpr int32_t kFunctionNotFound = 1;   // a token is neither a number nor a known name
    static constexpr int32_t kEvaluateError = 2;      // operands left over at the end
    static constexpr int32_t kSyntaxError = 3;        // unknown operator, or too few operands
    static constexpr int32_t kBracketNotMatched = 4;  // a bracket without its pair

    // A callable: receives its `count` arguments first argument first
    // (`args` may be null when count is 0) and returns the value.
    using Function = double (*)(const double* args, int32_t count);
    struct FunctionEntry {
        int32_t arity;
        Function function;
    };

    ExpressionEvaluator();

    // The text that ToPostfix reads next.
    void SetExpression(std::string expression);

    // Postfix tokens of the expression: numbers (a leading "-" kept, a leading
    // "+" dropped), function names and one-character operators. Stops early
    // with kSyntaxError (unknown operator character; the detail is that
    // character) or kBracketNotMatched (")" without "("; detail "(") and then
    // returns the tokens produced so far. An unpaired "(" is returned as the
    // token "(", for EvaluatePostfix to reject.
    std::vector<std::string> ToPostfix();

    // The value of a postfix token list. +infinity with kBracketNotMatched for
    // a bracket token, kFunctionNotFound for an unknown name, kSyntaxError for
    // a call that finds too few values (detail: the token); +infinity with
    // kWellDone for an empty list; the top value with kEvaluateError (detail
    // "Can't Evaluate Correctly") when more than one value is left.
    double EvaluatePostfix(const std::vector<std::string>& tokens);

    int32_t GetStatus() const { return status_; }
    // Where ToPostfix stopped: the index of the character it failed on (the
    // length of the expression when it read it all).
    std::size_t GetPosition() const { return cursor_; }
    // The offending token or character of the last failure, or a fixed text.
    const std::string& GetDetail() const { return detail_; }
    // "Well Done", "Function Not Found", "Evaluate Error", "Syntax Error" or
    // "Bracket Not Matched" for the current status.
    const std::string& GetStatusText() const;

private:
    bool AtNumberStart() const;
    void Fail(int32_t status, std::string detail);

    std::map<int32_t, std::string> statusTexts_;
    std::map<signed char, int32_t> precedence_;
    std::map<std::string, FunctionEntry> functions_;
    int32_t status_ = kWellDone;
    std::string detail_;
    std::string expression_;
    std::size_t cursor_ = 0;
};

}  // namespace orva
