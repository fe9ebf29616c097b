// Byte sequences of a code page decoded by the Windows conversions.
#include "platform/code_page_decoder.h"

#include <cctype>
#include <cstdlib>

#include <windows.h>

namespace orva::platform {

namespace {

// The Windows code page of a converter name: "cp858" and "windows-936-2000"
// carry its number, "iso-8859-N" is 28590 + N, "gb18030" is 54936; 0 for any
// other name or a code page this system lacks.
UINT CodePageNumber(const std::string& name) {
    unsigned long number = 0;
    const auto digitsAfter = [&name](const char* prefix) -> unsigned long {
        const std::string head(prefix);
        if (name.compare(0, head.size(), head) != 0 || name.size() == head.size()) return 0;
        if (!std::isdigit(static_cast<unsigned char>(name[head.size()]))) return 0;
        return std::strtoul(name.c_str() + head.size(), nullptr, 10);
    };
    if (name == "gb18030") {
        number = 54936;
    } else if (const unsigned long part = digitsAfter("iso-8859-"); part != 0) {
        number = part <= 16 ? 28590 + part : 0;
    } else if (const unsigned long windows = digitsAfter("windows-"); windows != 0) {
        number = windows;
    } else {
        number = digitsAfter("cp");
    }
    if (number == 0 || number > 65535 || !IsValidCodePage(UINT(number))) return 0;
    return UINT(number);
}

}  // namespace

SequenceDecoder OpenSequenceDecoder(const std::string& codePage) {
    const UINT number = CodePageNumber(codePage);
    if (number == 0) return nullptr;
    return [number](const char* bytes, size_t length, char32_t& character) {
        wchar_t units[8];
        // A byte or pair the code page does not map fails instead of giving a default character.
        const int count = MultiByteToWideChar(number, MB_ERR_INVALID_CHARS, bytes, int(length), units, 8);
        if (count == 1 && !IS_HIGH_SURROGATE(units[0]) && !IS_LOW_SURROGATE(units[0])) {
            character = char32_t(units[0]);
            return true;
        }
        if (count == 2 && IS_SURROGATE_PAIR(units[0], units[1])) {
            character = char32_t(0x10000 + ((units[0] - 0xD800) << 10) + (units[1] - 0xDC00));
            return true;
        }
        return false;
    };
}

}  // namespace orva::platform
