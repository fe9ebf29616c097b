#include "platform/file_io.h"

namespace orva::platform {

const char kPathCharacters[] = "/\\";

FilePtr OpenFile(const std::filesystem::path& path, const char* mode) {
    if (path.empty()) return nullptr;
    return FilePtr(std::fopen(path.c_str(), mode));
}

std::filesystem::path FileNamePath(const std::string& name) { return std::filesystem::path(name); }

}  // namespace orva::platform
