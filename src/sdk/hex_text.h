#pragma once

#include <cstddef>
#include <cstdint>

namespace orva::sdk {

// Writes the bytes as hexadecimal text, "%02X " per byte and a final NUL,
// into out of size bytes. Whole or not at all: false (nothing written) unless
// 3n is less than size.
bool WriteHexText(const uint8_t* bytes, size_t count, char* out, int size);

}  // namespace orva::sdk
