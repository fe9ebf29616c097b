// The bound on what one rendering may produce, so that a template or data of
// malicious size fails the rendering instead of exhausting the till's memory.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace orva {

// The most command bytes one receipt or label may hold: 16 MiB, some eight
// receipt pictures of the largest raster, or 300,000 lines of text; no ticket
// comes near it. Its hexadecimal text already asks the host for 48 MiB.
constexpr size_t kMaxCommandBytes = size_t(16) << 20;

// Thrown by a command builder instead of growing past kMaxCommandBytes; the
// rendering that meets it fails as a whole.
class CommandTooLarge : public std::length_error {
public:
    using std::length_error::length_error;
};

// Throws CommandTooLarge, naming where, unless used + more bytes fit within
// kMaxCommandBytes.
inline void EnsureCommandRoom(size_t used, size_t more, const char* where) {
    if (used > kMaxCommandBytes || more > kMaxCommandBytes - used)
        throw CommandTooLarge(std::string(where) + ": the command would exceed " +
                              std::to_string(kMaxCommandBytes) + " bytes");
}

}  // namespace orva
