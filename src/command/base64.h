// Base64 text to bytes, as templates carry their pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include "command/bytes.h"

namespace orva {

// Decodes length characters of base64 text in the standard alphabet (A-Z,
// a-z, 0-9, "+", "/"). Every four symbols give three bytes; a "=" in a
// group's fourth place gives two, in its third place one. Characters outside
// the alphabet (CR and LF between groups, blanks) are passed over. A last
// group cut short gives the bytes its symbols hold, as if it were padded.
// Decoding never reads past length; a null text is empty.
Bytes Base64Decode(const char* text, size_t length);

}  // namespace orva
