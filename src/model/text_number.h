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

// How a shop writes its amounts, as the style document's "numbers" member
// gives it: the decimal mark, the grouping mark and the characters to drop
// (UTF-8; each may be empty, then it does nothing).
struct NumberFormat {
    std::string decimal;
    std::string grouping;
    std::string strip;
};

// Whether text is a plain number in full: blanks around it allowed, then an
// optional sign, digits with an optional "." fraction (at least one digit)
// and an optional exponent ("12.80", "-3", "1e3", " 7 "), and nothing else.
// "inf" and "nan" are not plain. An empty or blank text is not a number.
bool IsPlainNumber(const std::string& text);

// Whether text holds nothing but blanks (an absent amount, read as 0 on purpose).
bool IsBlank(const std::string& text);

// text as format writes numbers, rewritten as a plain number: every
// character of strip dropped, every grouping mark dropped, each decimal mark
// made a "." ("1.234,50 €" with ",", "." and "€ " gives "1234.50").
std::string NormalizedNumber(const std::string& text, const NumberFormat& format);

// Conversion toward zero to a 32-bit integer as the x86 instruction does it:
// values that are not finite or out of range give INT_MIN.
int TruncToInt(double value);

}  // namespace orva::model
