// Files on Windows are named by UTF-16 paths; 8-bit names are in the
// system's ANSI code page, as the host passes them.
#include "platform/file_io.h"

#include <string>

#include <windows.h>

namespace orva::platform {

const char kPathCharacters[] = "/\\:";

namespace {

// The ANSI text as UTF-16; empty when it does not convert.
std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    if (units <= 0) return {};
    std::wstring wide(size_t(units), L'\0');
    if (MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), units) != units) return {};
    return wide;
}

}  // namespace

FilePtr OpenFile(const std::filesystem::path& path, const char* mode) {
    if (path.empty() || mode == nullptr) return nullptr;
    // The mode is ASCII ("rb", "wb+", "ab"): widened character by character.
    const std::string narrowMode(mode);
    const std::wstring wideMode(narrowMode.begin(), narrowMode.end());
    return FilePtr(_wfopen(path.c_str(), wideMode.c_str()));
}

std::filesystem::path FileNamePath(const std::string& name) {
    return std::filesystem::path(Widen(name.substr(0, name.find('\0'))));
}

}  // namespace orva::platform
