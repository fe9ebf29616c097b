/*
 * Tests bytes as unsigned, since a signed char would make 0x80 negative; empty text passes.
 */
#include "platform/code_page.h"

namespace orva::platform {

bool IsAscii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace orva::platform
