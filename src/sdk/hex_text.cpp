#include "sdk/hex_text.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/hex_text.h"
#include "sdk/copy_out.h"

namespace orva::sdk {

namespace {

// Each byte's text, its two digits and a blank, with one spare byte so that
// a single four-byte store writes it; the spare is overwritten by the next
// byte's text or by the closing NUL. Made once from the library's digit table.
using ByteText = std::array<char, 4>;
const std::array<ByteText, 256>& ByteTexts() {
    static const std::array<ByteText, 256> texts = [] {
        std::array<ByteText, 256> table{};
        for (size_t byte = 0; byte < table.size(); ++byte) {
            const std::array<char, 2> pair = platform::HexDigits(uint8_t(byte), platform::HexLetters::kUpper);
            table[byte] = {pair[0], pair[1], ' ', '\0'};
        }
        return table;
    }();
    return texts;
}

}  // namespace

bool WriteHexText(const uint8_t* bytes, size_t count, char* out, int size) {
    // 3n must be less than size: the last byte's spare lands on the NUL's place.
    if (count > SIZE_MAX / 3 || !Fits(3 * count, size, BufferRoom::kTextAndNul)) return false;
    const std::array<ByteText, 256>& texts = ByteTexts();
    char* p = out;
    for (size_t i = 0; i < count; ++i, p += 3) std::memcpy(p, texts[bytes[i]].data(), 4);
    *p = '\0';
    return true;
}

}  // namespace orva::sdk
