// Numbers read and written by the rules must not follow the host's locale: a
// host that sets a locale with a decimal comma still gets "12.50" on paper.
#include <clocale>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rules/expression_evaluator.h"
#include "rules/formula_expansion.h"
#include "rules/rounding.h"

namespace {

// Switches the C and C++ global locales to one with a decimal comma for the
// life of the object, and back afterwards.
class CommaLocale {
public:
    CommaLocale() : previousC_(std::setlocale(LC_ALL, nullptr)) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) == nullptr) continue;
            try {
                previousCpp_ = std::locale::global(std::locale(name));
            } catch (const std::runtime_error&) {
                std::setlocale(LC_ALL, previousC_.c_str());
                continue;
            }
            active_ = true;
            return;
        }
    }
    ~CommaLocale() {
        if (!active_) return;
        std::locale::global(previousCpp_);
        std::setlocale(LC_ALL, previousC_.c_str());
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return active_; }

private:
    std::string previousC_;
    std::locale previousCpp_;
    bool active_ = false;
};

TEST(LocaleIndependence, DecimalPointStaysAPoint) {
    CommaLocale locale;
    if (!locale.active()) GTEST_SKIP() << "no locale with a decimal comma installed";

    orva::ExpressionEvaluator evaluator;
    evaluator.SetExpression("1.5+1");
    EXPECT_EQ(evaluator.EvaluatePostfix(evaluator.ToPostfix()), 2.5);

    std::ostringstream trace;  // takes the global C++ locale with its grouping
    const orva::ValueLookup lookup = [](const std::string&, bool) { return std::vector<double>{1234.5}; };
    EXPECT_EQ(orva::ExpandFormula("#{a}*2", lookup, trace), 2469);
    EXPECT_EQ(trace.str(), "2469\n1234.500000*2=2469.000000\n");

    EXPECT_EQ(orva::RoundToText(1234.567, -2, "roud"), "1234.57");
}

}  // namespace
