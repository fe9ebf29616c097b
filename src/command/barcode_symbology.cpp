/*
 * Decides whether content can be printed in a given linear symbology and returns either the data
 * to encode or the text of a refusal. Names are matched through one table. Checking tests
 * emptiness and length first, then sends the retail codes and CODABAR to checkers of their own,
 * which may complete the data, and handles the others in place. The checkers rely on those first
 * tests, so CheckBarcodeData must stay the way into them.
 */
#include "command/barcode_symbology.h"

#include <cctype>

namespace orva {

namespace {

struct SymbologyName {
    const char* name;  // upper case
    Symbology symbology;
};
// SymbologyNamed raises its input to upper case before comparing, so a lower-case entry would
// never match.
constexpr SymbologyName kSymbologyNames[] = {
    {"CODE39", Symbology::kCode39}, {"39", Symbology::kCode39},      {"CODE128", Symbology::kCode128},
    {"128", Symbology::kCode128},   {"EAN13", Symbology::kEan13},    {"EAN8", Symbology::kEan8},
    {"UPCA", Symbology::kUpcA},     {"ITF", Symbology::kItf},        {"CODABAR", Symbology::kCodabar},
};

// The retail codes: the digits without their check digit.
struct RetailCode {
    Symbology symbology;
    const char* name;
    size_t digits;
};
constexpr RetailCode kRetailCodes[] = {
    {Symbology::kEan13, "EAN-13", 12},
    {Symbology::kEan8, "EAN-8", 7},
    {Symbology::kUpcA, "UPC-A", 11},
};

constexpr std::string_view kCode39Symbols = " -.$/+%";
constexpr std::string_view kCodabarSymbols = "-$:/.+";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCodabarGuard(char c) { return (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd'); }

// True for empty text too, which CheckBarcodeData has refused before this is asked.
bool AllDigits(std::string_view text) {
    for (char c : text)
        if (!IsDigit(c)) return false;
    return true;
}

// "the byte 'x'" for printable ASCII, "the byte 0xNN" for anything else.
std::string ByteName(char c) {
    // Unsigned, so that 0xE9 shifts to 14 and picks 'E'; a negative char would index before kHex.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) return std::string("the character '") + c + "'";
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("the byte 0x") + kHex[byte >> 4] + kHex[byte & 15];
}

BarcodeData Refused(std::string reason) { return {std::string(), std::move(reason)}; }

// The first character of content outside the set that accepts, as a refusal.
template <class Accepts>
std::string OutsideSet(const std::string& content, const char* symbology, Accepts accepts) {
    for (size_t i = 0; i < content.size(); ++i)
        if (!accepts(content[i]))
            return ByteName(content[i]) + " at " + std::to_string(i) + " is not in " + symbology + "'s set";
    return std::string();
}

// With EAN-8, "1234567" comes back as "12345670", "12345670" passes unchanged, and "12345671" is
// refused because the digits give 0. The digit test has to come first, as Gs1CheckDigit subtracts
// '0' from each character unchecked.
BarcodeData CheckRetail(const RetailCode& code, const std::string& content) {
    if (!AllDigits(content)) return Refused(std::string(code.name) + " takes digits only");
    if (content.size() == code.digits) return {content + Gs1CheckDigit(content), std::string()};
    if (content.size() != code.digits + 1)
        return Refused(std::string(code.name) + " takes " + std::to_string(code.digits) + " digits, or " +
                       std::to_string(code.digits + 1) + " with the check digit, not " +
                       std::to_string(content.size()));
    const char expected = Gs1CheckDigit(std::string_view(content).substr(0, code.digits));
    if (content.back() != expected)
        return Refused(std::string(code.name) + " check digit " + content.back() + " is wrong: the digits give " +
                       expected);
    return {content, std::string()};
}

BarcodeData CheckCodabar(const std::string& content) {
    std::string data = content;
    const bool start = IsCodabarGuard(data.front());
    // The size test keeps a lone "A" from serving as both start and stop; it is refused as a start
    // without a stop.
    const bool stop = data.size() > 1 && IsCodabarGuard(data.back());
    if (start != stop) return Refused("CODABAR needs both a start and a stop character A-D, or neither");
    if (!start) data = "A" + data + "A";
    // "AB" gets this far, having both guards but nothing between them.
    if (data.size() < 3) return Refused("CODABAR needs data between its start and stop characters");
    // Tested again because the added guards can pass the limit: 79 characters become 81.
    if (data.size() > kMaxBarcodeChars)
        return Refused("CODABAR data is longer than " + std::to_string(kMaxBarcodeChars) + " characters");
    data.front() = char(std::toupper(static_cast<unsigned char>(data.front())));
    data.back() = char(std::toupper(static_cast<unsigned char>(data.back())));
    // Only the inside is tested, so a further A-D between the guards is refused.
    const std::string outside = OutsideSet(data.substr(1, data.size() - 2), "CODABAR", [](char c) {
        return IsDigit(c) || (c != '\0' && kCodabarSymbols.find(c) != std::string_view::npos);
    });
    if (!outside.empty()) return Refused(outside);
    return {data, std::string()};
}

}  // namespace

std::optional<Symbology> SymbologyNamed(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const SymbologyName& entry : kSymbologyNames)
        if (upper == entry.name) return entry.symbology;
    return std::nullopt;
}

BarcodeData CheckBarcodeData(Symbology symbology, const std::string& content) {
    if (content.empty()) return Refused("a barcode needs data");
    if (content.size() > kMaxBarcodeChars)
        return Refused("barcode data is longer than " + std::to_string(kMaxBarcodeChars) + " characters");
    // The retail codes return from this loop and so never reach the switch.
    for (const RetailCode& code : kRetailCodes)
        if (code.symbology == symbology) return CheckRetail(code, content);
    std::string outside;
    switch (symbology) {
        case Symbology::kCode39:
            outside = OutsideSet(content, "CODE39", [](char c) {
                return IsDigit(c) || (c >= 'A' && c <= 'Z') ||
                       (c != '\0' && kCode39Symbols.find(c) != std::string_view::npos);
            });
            break;
        case Symbology::kCode128:
            // Bytes from 0x80 up fail whether char is signed (negative) or unsigned (above 0x7E).
            outside = OutsideSet(content, "CODE128", [](char c) { return c >= 0x20 && c < 0x7F; });
            break;
        case Symbology::kItf:
            if (!AllDigits(content)) return Refused("ITF takes digits only");
            // ITF encodes its digits in pairs, so an odd one would have no partner.
            if (content.size() % 2 != 0)
                return Refused("ITF takes an even number of digits, not " + std::to_string(content.size()));
            break;
        case Symbology::kCodabar: return CheckCodabar(content);
        default: break;
    }
    if (!outside.empty()) return Refused(outside);
    return {content, std::string()};
}

// For 1234567 the sum is 21 + 6 + 15 + 4 + 9 + 2 + 3 = 60; 10 - 0 is 10, which the outer % 10
// turns into '0' where ':' would come out otherwise. Weighting from the right lets one loop serve
// 7, 11 and 12 digits.
char Gs1CheckDigit(std::string_view digits) {
    int sum = 0;
    int weight = 3;  // the rightmost digit weighs 3
    for (size_t i = digits.size(); i-- > 0;) {
        sum += weight * (digits[i] - '0');
        weight = 4 - weight;
    }
    return char('0' + (10 - sum % 10) % 10);
}

}  // namespace orva
