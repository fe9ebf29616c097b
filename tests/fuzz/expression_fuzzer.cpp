// The expression evaluator on any text: both stages, and the status they leave.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "rules/expression_evaluator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using orva::ExpressionEvaluator;
    using orva::fuzz::Expect;
    ExpressionEvaluator evaluator;
    evaluator.SetExpression(std::string(reinterpret_cast<const char*>(data), size));
    const std::vector<std::string> tokens = evaluator.ToPostfix();
    const int32_t parsed = evaluator.GetStatus();
    Expect(parsed == ExpressionEvaluator::kWellDone || parsed == ExpressionEvaluator::kSyntaxError ||
               parsed == ExpressionEvaluator::kBracketNotMatched,
           "ToPostfix left a status it never sets");
    Expect(!evaluator.GetStatusText().empty(), "a status without its text");
    // A sign before something that is no number leaves an empty number token.
    bool emptyToken = false;
    for (const std::string& token : tokens) emptyToken = emptyToken || token.empty();

    const double value = evaluator.EvaluatePostfix(tokens);
    const int32_t status = evaluator.GetStatus();
    Expect(status >= ExpressionEvaluator::kWellDone && status <= ExpressionEvaluator::kBracketNotMatched,
           "EvaluatePostfix left an unknown status");
    Expect(!evaluator.GetStatusText().empty(), "a status without its text");
    if (emptyToken) Expect(status != ExpressionEvaluator::kWellDone, "an empty token was evaluated");
    // A failure other than leftover operands gives +infinity.
    if (status != ExpressionEvaluator::kWellDone && status != ExpressionEvaluator::kEvaluateError)
        Expect(std::isinf(value) && value > 0, "a failed evaluation did not give +infinity");

    // Reuse: the same object on the postfix text again starts from a clean status.
    evaluator.SetExpression(evaluator.GetDetail());
    evaluator.EvaluatePostfix(evaluator.ToPostfix());
    return 0;
}
