#include "platform/file_io.h"

#include <algorithm>
#include <system_error>

namespace orva::platform {

std::string ReadWholeFile(const std::filesystem::path& path) {
    FilePtr file = OpenFile(path, "rb");
    if (!file) return {};
    std::string bytes;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, got);

    // The text ends at its first NUL; text-mode reading, as the records'
    // Windows origin has it, reads CR LF as LF.
    bytes.resize(std::min(bytes.size(), bytes.find('\0')));
    if (bytes.find("\r\n") == std::string::npos) return bytes;
    std::string text;
    text.reserve(bytes.size());
    size_t from = 0;
    for (size_t crlf; (crlf = bytes.find("\r\n", from)) != std::string::npos; from = crlf + 1)
        text.append(bytes, from, crlf - from);
    text.append(bytes, from, std::string::npos);
    return text;
}

void RemoveIfAtLeast(const std::filesystem::path& path, std::uintmax_t limit) {
    if (path.empty()) return;
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size >= limit) std::filesystem::remove(path, ec);
}

}  // namespace orva::platform
