/*
 * Parses numbers by hand or with std::from_chars, neither of which consults the locale. The two
 * prefix readers stop at the first character that does not fit and give 0 when nothing fits, so
 * they cannot tell a bad text from a zero; the whole-text checks can. An amount in a shop's
 * notation has to be normalized first, since the parsers know only "." as decimal mark.
 */
#include "model/text_number.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace orva::model {

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

int DecimalPrefix(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capped one above INT_MAX, so value * 10 cannot overflow and INT_MIN stays reachable:
        // "-99999999999" stops at 2147483648 and negates to -2147483648, while the same digits
        // without the sign end at 2147483647.
        if (value > INT_MAX + 1LL) value = INT_MAX + 1LL;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return int(value);
}

double LeadingDouble(const std::string& text) {
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end && IsSpace(*p)) ++p;
    // from_chars takes a minus sign but no plus sign.
    bool plus = p < end && *p == '+';
    if (plus) ++p;
    // Without this, from_chars would read "+-5" as -5 once the plus is skipped.
    if (plus && p < end && *p == '-') return 0.0;
    double value = 0.0;
    auto [next, error] = std::from_chars(p, end, value, std::chars_format::general);
    if (next == p) return 0.0;
    // Out of range: from_chars leaves value untouched; atof gives HUGE_VAL or 0.
    if (error == std::errc::result_out_of_range) {
        bool negative = *p == '-';
        const char* digits = p + (negative ? 1 : 0);
        // A large exponent overflows, a negative one underflows.
        const char* e = digits;
        while (e < next && *e != 'e' && *e != 'E') ++e;
        bool underflow = e < next && e + 1 < next && e[1] == '-';
        value = underflow ? 0.0 : HUGE_VAL;
        if (negative) value = -value;
    }
    return value;
}

bool IsBlank(const std::string& text) {
    for (char c : text)
        if (!IsSpace(c)) return false;
    return true;
}

bool IsPlainNumber(const std::string& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsSpace(text[first])) ++first;
    while (last > first && IsSpace(text[last - 1])) --last;
    if (first < last && (text[first] == '+' || text[first] == '-')) ++first;
    // A digit or "." must open it: from_chars would also take "inf" and "nan".
    if (first == last || !(text[first] == '.' || (text[first] >= '0' && text[first] <= '9'))) return false;
    double value = 0.0;
    const char* end = text.data() + last;
    const auto [next, error] = std::from_chars(text.data() + first, end, value, std::chars_format::general);
    // An out-of-range value such as "1e999" still has the right form and passes; "12.80x" fails
    // because parsing stops before end.
    return next == end && (error == std::errc() || error == std::errc::result_out_of_range);
}

std::string NormalizedNumber(const std::string& text, const NumberFormat& format) {
    std::string normalized;
    normalized.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        // An empty mark would match at every position without moving at, and the loop would never
        // end. The decimal mark is tried first, so it wins when both marks are equal.
        if (!format.decimal.empty() && text.compare(at, format.decimal.size(), format.decimal) == 0) {
            normalized += '.';
            at += format.decimal.size();
            continue;
        }
        if (!format.grouping.empty() && text.compare(at, format.grouping.size(), format.grouping) == 0) {
            at += format.grouping.size();
            continue;
        }
        // One UTF-8 character: its lead byte and the continuation bytes after it.
        size_t length = 1;
        while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) ++length;
        const std::string character = text.substr(at, length);
        // Looked up as a whole character, so a multi-byte one such as the euro sign is dropped or
        // kept in one piece.
        if (format.strip.find(character) == std::string::npos) normalized += character;
        at += length;
    }
    return normalized;
}

int TruncToInt(double value) {
    // The range test is negated so that NaN, which fails both comparisons, is caught too. The
    // bounds are exclusive: -2147483648.5 still truncates to -2147483648.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT_MIN;
    return int(value);
}

}  // namespace orva::model
