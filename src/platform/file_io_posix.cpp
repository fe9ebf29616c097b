#include "platform/file_io.h"

#include <system_error>

namespace orva::platform {

FilePtr OpenFile(const std::filesystem::path& path, const char* mode) {
    if (path.empty()) return nullptr;
    return FilePtr(std::fopen(path.c_str(), mode));
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    FilePtr file = OpenFile(path, "rb");
    if (!file) return {};
    std::string bytes;
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, got);

    // Text-mode reading, as the records' Windows origin has it: CR LF reads as LF.
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') break;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text.push_back(bytes[i]);
    }
    return text;
}

void RemoveIfAtLeast(const std::filesystem::path& path, std::uintmax_t limit) {
    if (path.empty()) return;
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size >= limit) std::filesystem::remove(path, ec);
}

}  // namespace orva::platform
