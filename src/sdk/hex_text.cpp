#include "sdk/hex_text.h"

#include <array>
#include <cstdint>

#include "platform/hex_text.h"
#include "sdk/copy_out.h"

namespace orva::sdk {

bool WriteHexText(const uint8_t* bytes, size_t count, char* out, int size) {
    // 3n must be less than size.
    if (count > SIZE_MAX / 3 || !Fits(3 * count, size, BufferRoom::kTextAndNul)) return false;
    char* p = out;
    for (size_t i = 0; i < count; ++i) {
        const std::array<char, 2> pair = platform::HexDigits(bytes[i], platform::HexLetters::kUpper);
        *p++ = pair[0];
        *p++ = pair[1];
        *p++ = ' ';
    }
    *p = '\0';
    return true;
}

}  // namespace orva::sdk
