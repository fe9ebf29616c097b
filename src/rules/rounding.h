// Rounding of calculation results to the text a receipt prints, by the
// template's "dot" (decimals) and "way" (rounding way).
#pragma once

#include <cstdint>
#include <string>

namespace orva {

// value rounded and written with a fixed number of decimals.
//
// dot is the power of ten of the last kept decimal: -2 keeps two decimals,
// -1 one, 0 none ("2.35", "2.3", "2"). way is "roud" (half away from zero on
// the first dropped digit), "up" (one kept unit away from zero when the first
// dropped digit is not 0) or "down" (toward zero), compared exactly.
//
// The magnitude is lifted by 1e-8 first, so that a decimal such as 1.005,
// held in binary just below itself, reaches the digit it is written with, and
// then cut to an integer with one digit more than the text shows (64 bits).
// Negative values round as their magnitude does and keep their "-".
//
// Failure values: empty text for a value that is not finite (a failed
// formula) or whose scaled magnitude reaches 2^63, when the dot is -2, -1 or
// 0; otherwise "0.0" for any other way; otherwise empty text for a dot other
// than -2, -1 or 0.
std::string RoundToText(double value, int32_t dot, const std::string& way);

// The decimal text of a scaled value n (the value times 10^(1-dot), so its last
// digit lies one place beyond the text) for dot -2, -1 or 0; empty text for
// any other dot. That last digit is dropped for dot -2 and -1 and rounded in,
// half to even, for dot 0; RoundToText always leaves it 0. "-" is written
// for a negative n unless the kept digits are all 0 (dot -2 and -1).
std::string FormatScaled(int64_t n, int32_t dot);

}  // namespace orva
