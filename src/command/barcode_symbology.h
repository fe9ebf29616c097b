// The linear barcode symbologies that templates may name, and the data rules
// each one sets: its character set, its lengths and its check digit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orva {

enum class Symbology { kCode39, kCode128, kEan13, kEan8, kUpcA, kItf, kCodabar };

// The symbology a template's "symbology" text names, without regard to case:
// "CODE39" or "39", "CODE128" or "128", "EAN13", "EAN8", "UPCA", "ITF",
// "CODABAR". Any other text names none.
std::optional<Symbology> SymbologyNamed(std::string_view name);

// The longest data any symbology here takes, in characters: no symbol that
// long fits the 72 mm of a receipt or a 100 mm label even at one dot a
// module, and it keeps every ESC/POS data field within its one length byte.
constexpr size_t kMaxBarcodeChars = 80;

// Content checked against a symbology's rules.
struct BarcodeData {
    // What the symbol encodes: the content as given, but for EAN-13, EAN-8 and
    // UPC-A always with its check digit, and CODABAR always with its start and
    // stop characters (upper case). Empty when refused.
    std::string data;
    // Why the content cannot be printed as this symbology; empty when it can.
    // A refused barcode prints nothing: the reason is what a template check
    // reports about it.
    std::string refusal;
    bool ok() const { return refusal.empty(); }
};

// Checks content (bytes in the printer's code page) against the rules:
// - CODE39: 0-9, A-Z, space and - . $ / + %;
// - CODE128: printable ASCII (20-7E);
// - EAN13, EAN8, UPCA: 12, 7 or 11 digits (the check digit is appended) or
//   13, 8 or 12 digits whose last is the right check digit;
// - ITF: an even number of digits;
// - CODABAR: 0-9 and - $ : / . +, between start and stop characters A-D
//   (either case) or with neither, when A and A are added.
// Every symbology needs at least one character and at most kMaxBarcodeChars.
BarcodeData CheckBarcodeData(Symbology symbology, const std::string& content);

// The GS1 check digit ('0'-'9') of digits (all '0'-'9'): weights 3 and 1
// alternating from the rightmost digit, the sum's complement to a multiple of 10.
char Gs1CheckDigit(std::string_view digits);

}  // namespace orva
