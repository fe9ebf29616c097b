// Formula expansion and the rounding of its result, as a calculation rule
// runs them. The input is the formula and, after the separator line, the
// values every field has (numbers separated by blanks, read as the field
// lookups read a field's text); a field whose name starts with "none" has none.
#include <cmath>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model/text_number.h"
#include "rules/formula_expansion.h"
#include "rules/rounding.h"

namespace {

// Swallows the trace lines.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

std::vector<double> Values(const std::string& text) {
    std::vector<double> values;
    std::istringstream words(text);
    std::string word;
    while (words >> word && values.size() < 64) values.push_back(orva::model::LeadingDouble(word));
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using orva::fuzz::Expect;
    const auto [formula, valueText] = orva::fuzz::SplitInput(data, size);
    const std::vector<double> values = Values(valueText);
    size_t calls = 0;
    const orva::ValueLookup lookup = [&](const std::string& name, bool) {
        ++calls;
        return name.rfind("none", 0) == 0 ? std::vector<double>() : values;
    };
    NullBuffer sink;
    std::ostream trace(&sink);
    const double result = orva::ExpandFormula(formula, lookup, trace);
    Expect(calls <= formula.size() / 3, "more lookups than the formula has placeholders");

    for (int32_t dot : {-3, -2, -1, 0, 1}) {
        for (const char* way : {"roud", "up", "down", "other"}) {
            const std::string text = orva::RoundToText(result, dot, way);
            const bool known = dot >= -2 && dot <= 0;
            if (!std::isfinite(result) && known) Expect(text.empty(), "a failed formula rounded to a text");
            if (!known) Expect(text.empty() || text == "0.0", "a dot of no scale gave a number");
            Expect(text.size() < 32, "a rounded text longer than a 64-bit number");
        }
    }
    return 0;
}
