// How wide a linear barcode prints on an ESC/POS printer, and the Code 128
// data field that GS k 73 takes.
#pragma once

#include <cstdint>
#include <string>

#include "command/barcode_symbology.h"

namespace orva {

// The module width ESC @ leaves (GS w 3), and the narrowest a printer takes.
constexpr int kDefaultModuleWidth = 3;
constexpr int kNarrowestModuleWidth = 2;

// Code 128 data as GS k 73 takes it: "{B" or "{C" selects a code set; in set
// B a '{' is written "{{", in set C each byte is a pair of digits (0-99).
// Set C takes a run of at least 4 digits at the start or the end of the data,
// 6 in between, or data of just 2 digits; a run of odd length leaves its first
// digit to set B. Everything else is set B, which holds all printable ASCII.
std::string Code128Field(const std::string& data);

// The width in dots of the bars of the symbology's barcode of data (as
// CheckBarcodeData gave it; CODE39 as it is sent, the printer adding its
// start and stop characters) at module width moduleWidth (GS w n, 2-6):
// narrow elements n dots, wide ones as ESC/POS printers draw them (5, 8,
// 10, 13, 15 dots for n 2 to 6), retail codes n dots a module. Quiet zones
// are not counted.
int64_t BarcodeDots(Symbology symbology, const std::string& data, int moduleWidth);

}  // namespace orva
