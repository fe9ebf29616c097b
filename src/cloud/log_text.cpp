/*
 * Masks control bytes in its own copy, length unchanged.
 */
#include "cloud/log_text.h"

namespace orva::cloud {

std::string Printable(std::string text) {
    // Compared unsigned, bytes from 0x80 up (UTF-8) stay.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return text;
}

}  // namespace orva::cloud
