/*
 * Checks how a number becomes text with zero, one or two decimals. RoundToText takes the value,
 * the negated number of decimals as dot, and a way: "roud", "up" or "down". FormatScaled is tested
 * by itself on integers that carry one digit more than the decimals asked for. Exact texts are
 * compared, because signs, trailing zeros and the two failure texts matter as much as the digits.
 */
#include "rules/rounding.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

using orva::FormatScaled;
using orva::RoundToText;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
    double value;
    int dot;
    const char* way;
    const char* text;
};

// Takes a pointer range, last being one past the end, because the tables differ in length.
void ExpectTexts(const Case* first, const Case* last) {
    for (const Case* c = first; c != last; ++c) {
        SCOPED_TRACE(testing::Message() << c->value << " dot " << c->dot << " " << c->way);
        EXPECT_EQ(RoundToText(c->value, c->dot, c->way), c->text);
    }
}

// The first dropped digit decides: "roud" goes up from 5, "up" from 1, "down" not at all. With
// "up", 2.3401 stays 2.34 because that digit is 0. The double 1.005 lies slightly below its
// decimal value and would show a 4 there without the lift; 1.0049999 misses by 1e-7, more than the
// lift bridges.
TEST(RoundToText, Ways) {
    const Case cases[] = {
        {2.345, -2, "roud", "2.35"},
        {2.345, -2, "down", "2.34"},
        {2.345, -2, "up", "2.35"},
        {2.341, -2, "up", "2.35"},
        {2.349, -2, "down", "2.34"},
        {2.34, -2, "up", "2.34"},
        {3.14159, -1, "roud", "3.1"},
        {7.5, 0, "roud", "8"},
        {2.5, 0, "roud", "3"},
        {0, -2, "roud", "0.00"},
        {0, -2, "up", "0.00"},
        {0, -2, "down", "0.00"},
        {0, 0, "roud", "0"},
        {5, -1, "down", "5.0"},
        // carries through every kept digit
        {19.999, -2, "roud", "20.00"},
        {99.995, -2, "roud", "100.00"},
        {9.96, -1, "up", "10.0"},
        // each way at the digit boundary, next to its twin
        {2.344, -2, "roud", "2.34"},
        {2.3449999, -2, "roud", "2.34"},
        {2.345, -2, "roud", "2.35"},
        {2.34, -2, "up", "2.34"},
        {2.341, -2, "up", "2.35"},
        {2.3401, -2, "up", "2.34"},  // only the first dropped digit counts
        {2.349, -2, "down", "2.34"},
        {2.35, -2, "down", "2.35"},
        {1.24, -1, "roud", "1.2"},
        {1.25, -1, "roud", "1.3"},
        {1.2, -1, "up", "1.2"},
        {1.21, -1, "up", "1.3"},
        {1.29, -1, "down", "1.2"},
        {1.4, 0, "roud", "1"},
        {1.5, 0, "roud", "2"},
        {1.0, 0, "up", "1"},
        {1.1, 0, "up", "2"},
        {1.9, 0, "down", "1"},
        // the 1e-8 lift: a decimal held just below itself reaches its digit
        {1.005, -2, "roud", "1.01"},
        {2.005, -2, "roud", "2.01"},
        {1.0049999, -2, "roud", "1.00"},
        {2.0049999, -2, "roud", "2.00"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

// An unknown way gives "0.0", an unsupported dot or a value that is not finite an empty text.
// Which wins depends on dot: infinity with "half" is empty at -2 but "0.0" at 2.
TEST(RoundToText, FailureValues) {
    const Case cases[] = {
        {1.0, -2, "half", "0.0"},
        {1.0, -2, "", "0.0"},
        {1.0, -2, "Roud", "0.0"},
        {1.0, -2, "round", "0.0"},
        {1.0, 2, "half", "0.0"},  // an unknown way wins over an unsupported dot
        {1.0, 2, "roud", ""},
        {1.0, 1, "down", ""},
        {1.0, -3, "up", ""},
        // not finite: a failed formula
        {kInf, -2, "roud", ""},
        {-kInf, -2, "roud", ""},
        {kNaN, -2, "roud", ""},
        {kNaN, 0, "down", ""},
        {kInf, -2, "half", ""},
        {kInf, 2, "half", "0.0"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

// Scaled values beyond 32 bits, up to the 64-bit limit.
TEST(RoundToText, LargeValues) {
    // One extra digit is kept, so dot -2 scales by 1000 and dot 0 by 10. int64_t ends near
    // 9.22e18: 9.2e15 times 1000 fits, 9.3e15 does not and gives an empty text.
    const Case cases[] = {
        {2147483.647, -2, "down", "2147483.64"},  // scaled 2147483647: the largest that fitted 32 bits
        {2147483.648, -2, "down", "2147483.64"},  // scaled 2147483648
        {2147483.648, -2, "roud", "2147483.65"},
        {3000000.125, -2, "roud", "3000000.13"},
        {3000000.125, -2, "down", "3000000.12"},
        {12345678.9, -2, "roud", "12345678.90"},
        {12345678.95, -1, "roud", "12345679.0"},
        {250000000.5, 0, "roud", "250000001"},
        {9.2e15, -2, "down", "9200000000000000.00"},
        {9.3e15, -2, "down", ""},
        {9.2e17, 0, "down", "920000000000000000"},
        {9.3e17, 0, "down", ""},
        {-9.3e17, 0, "down", ""},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

// Negative values round as their magnitudes do.
TEST(RoundToText, NegativeValues) {
    // "up" moves away from zero (-1.24 becomes -1.3) and "down" towards it. The sign follows the
    // rounded digits, not the input: -0.004 gives 0.00, -0.005 gives -0.01.
    const Case cases[] = {
        {-1.6, 0, "roud", "-2"},
        {-1.5, 0, "roud", "-2"},
        {-1.4, 0, "roud", "-1"},
        {-2.345, -2, "roud", "-2.35"},
        {-2.344, -2, "roud", "-2.34"},
        {-1.24, -1, "up", "-1.3"},
        {-1.2, -1, "up", "-1.2"},
        {-2.349, -2, "down", "-2.34"},
        {-2.35, -2, "down", "-2.35"},
        {-1.005, -2, "roud", "-1.01"},
        {-1.0049999, -2, "roud", "-1.00"},
        {-19.999, -2, "roud", "-20.00"},
        {-3000000.125, -2, "roud", "-3000000.13"},
        // rounded to zero: no sign
        {-0.004, -2, "roud", "0.00"},
        {-0.005, -2, "roud", "-0.01"},
        {-0.001, -2, "up", "-0.01"},
        {-0.009, -2, "down", "0.00"},
        {-0.4, 0, "roud", "0"},
        {-0.5, 0, "roud", "-1"},
        {-0.0, -2, "roud", "0.00"},
        {-1.0, -2, "half", "0.0"},
    };
    ExpectTexts(std::begin(cases), std::end(cases));
}

TEST(FormatScaled, Texts) {
    struct ScaledCase {
        int64_t n;
        int dot;
        const char* text;
    };
    // With decimals the last digit is cut off, and -5 loses its sign with it; with dot 0 it is
    // rounded, and -3 keeps its sign as "-0". The extreme values have 19 digits, more than a
    // double holds exactly, and the minimum has no positive counterpart in int64_t, so negating it
    // would overflow.
    const ScaledCase cases[] = {
        {2350, -2, "2.35"},
        {2345, -2, "2.34"},  // the last digit is not shown
        {100000, -2, "100.00"},
        {50, -2, "0.05"},
        {0, -2, "0.00"},
        {5, -2, "0.00"},
        {-2350, -2, "-2.35"},
        {-10, -2, "-0.01"},
        {-5, -2, "0.00"},
        {230, -1, "2.3"},
        {239, -1, "2.3"},
        {-230, -1, "-2.3"},
        {-5, -1, "0.0"},
        {80, 0, "8"},
        {0, 0, "0"},
        {-80, 0, "-8"},
        // dot 0 rounds a last digit in, half to even
        {24, 0, "2"},
        {25, 0, "2"},
        {26, 0, "3"},
        {35, 0, "4"},
        {-25, 0, "-2"},
        {-35, 0, "-4"},
        {-3, 0, "-0"},
        {-6, 0, "-1"},
        {3000000130, -2, "3000000.13"},
        {std::numeric_limits<int64_t>::max(), -2, "9223372036854775.80"},
        {std::numeric_limits<int64_t>::min(), -2, "-9223372036854775.80"},
        {std::numeric_limits<int64_t>::max(), 0, "922337203685477581"},
        {100, 1, ""},
        {100, -3, ""},
    };
    for (const ScaledCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " dot " << c.dot);
        EXPECT_EQ(FormatScaled(c.n, c.dot), c.text);
    }
}

}  // namespace
