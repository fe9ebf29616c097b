// Numbers read from texts of templates and data, independent of the host's
// locale (a host that sets a locale with a decimal comma changes nothing).
#pragma once

#include <string>

namespace orva::model {

// The value of a decimal prefix: leading white space, an optional sign, then
// digits; 0 without digits. Saturates at the int range.
int DecimalPrefix(const std::string& text);

// The longest numeric prefix as the C library's atof reads it in the "C"
// locale: leading white space, a sign, digits with a fraction and an exponent,
// or "inf"/"nan"; 0 when there is none.
double LeadingDouble(const std::string& text);

// Conversion toward zero to a 32-bit integer as the x86 instruction does it:
// values that are not finite or out of range give INT_MIN.
int TruncToInt(double value);

}  // namespace orva::model
