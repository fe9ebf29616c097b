// ESC/POS command bytes as receipt tests expect them, spelled out once.
#pragma once

#include <cstdint>

#include "support/receipt_records.h"

namespace orva::testing::esc {

inline const ByteList kInit = {0x1B, 0x40};  // ESC @
inline const ByteList kCrLf = {0x0D, 0x0A};
inline const ByteList kCr = {0x0D};
inline ByteList Bold(uint8_t on) { return {0x1B, 0x45, on}; }                           // ESC E n
inline ByteList Red(uint8_t on) { return {0x1B, 0x72, uint8_t(on ? 0x31 : 0x30)}; }    // ESC r n
inline ByteList Align(uint8_t a) { return {0x1B, 0x61, a}; }                            // ESC a n
inline ByteList Reverse(uint8_t on) { return {0x1D, 0x42, on}; }                        // GS B n
inline ByteList Size(uint8_t n) { return {0x1D, 0x21, n}; }                             // GS ! n
inline ByteList Spacing(uint8_t n) { return {0x1B, 0x33, n}; }                          // ESC 3 n

}  // namespace orva::testing::esc
