#include "platform/file_io.h"

#include <algorithm>
#include <limits>
#include <system_error>

namespace orva::platform {

namespace {

// Text-mode reading, as the records' Windows origin has it: the text ends at
// its first NUL, and CR LF reads as LF.
std::string AsText(std::string bytes) {
    // Without a NUL, find gives npos, the largest size_t, and min keeps the whole length.
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    if (bytes.find("\r\n") == std::string::npos) return bytes;
    std::string text;
    text.reserve(bytes.size());
    size_t from = 0;
    // The next piece starts at the LF, so only the CR is dropped: "a\r\nb" is appended as "a" and
    // then "\nb".
    for (size_t crlf; (crlf = bytes.find("\r\n", from)) != std::string::npos; from = crlf + 1)
        text.append(bytes, from, crlf - from);
    text.append(bytes, from, std::string::npos);
    return text;
}

}  // namespace

std::optional<std::string> ReadWholeFileUpTo(const std::filesystem::path& path, std::uintmax_t limit) {
    std::optional<std::string> bytes = ReadBytesUpTo(path, limit);
    if (!bytes) return std::nullopt;
    return AsText(std::move(*bytes));
}

std::optional<std::string> ReadPresentFileUpTo(const std::filesystem::path& path, std::uintmax_t limit) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) return std::nullopt;
    return ReadWholeFileUpTo(path, limit);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    return *ReadWholeFileUpTo(path, std::numeric_limits<std::uintmax_t>::max());
}

void RemoveIfAtLeast(const std::filesystem::path& path, std::uintmax_t limit) {
    if (path.empty()) return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) return;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size >= limit) std::filesystem::remove(path, ec);
}

}  // namespace orva::platform
