// Reading an open file to its end with a bound, for the systems' file sources.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace orva::platform {

// Reads from an open file of expectedSize bytes until its end: one read of
// that size and one more that finds the end, longer only for a file that
// grew. None as soon as more than limit bytes are read; a read error ends the
// text where it happened. readSome(buffer, size) returns the bytes read, 0 at
// the end, or a negative number on an error.
template <class ReadSome>
std::optional<std::string> ReadToEnd(std::uintmax_t expectedSize, std::uintmax_t limit, ReadSome readSome) {
    if (expectedSize > limit) return std::nullopt;
    // At most limit + 1 bytes are ever held: one byte past the limit proves the file too long.
    const std::uintmax_t most = limit < std::uintmax_t(SIZE_MAX) ? limit + 1 : std::uintmax_t(SIZE_MAX);
    std::string bytes(size_t(std::min<std::uintmax_t>(expectedSize + 1, most)), '\0');
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got >= most) return std::nullopt;
            bytes.resize(size_t(std::min<std::uintmax_t>(std::uintmax_t(got) * 2, most)));
        }
        const long long read = readSome(&bytes[got], bytes.size() - got);
        if (read <= 0) break;
        got += size_t(read);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace orva::platform
