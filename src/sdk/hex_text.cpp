#include "sdk/hex_text.h"

#include <cstdint>

#include "sdk/copy_out.h"

namespace orva::sdk {

bool WriteHexText(const uint8_t* bytes, size_t count, char* out, int size) {
    // 3n must be less than size.
    if (count > SIZE_MAX / 3 || !Fits(3 * count, size, BufferRoom::kTextAndNul)) return false;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char* p = out;
    for (size_t i = 0; i < count; ++i) {
        *p++ = kDigits[bytes[i] >> 4];
        *p++ = kDigits[bytes[i] & 0x0F];
        *p++ = ' ';
    }
    *p = '\0';
    return true;
}

}  // namespace orva::sdk
