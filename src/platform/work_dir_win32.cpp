// The working directory's safety on Windows: a directory, not a reparse point
// (a symbolic link or junction). Who may write into it is the directory's
// access list, which it inherits from the current directory.
#include <string>

#include <windows.h>

#include "platform/work_dir.h"

namespace orva::platform {

std::string DirectoryRefusal(const std::filesystem::path& dir) {
    const DWORD attributes = GetFileAttributesW(dir.c_str());
    // Missing, or a plain file in its place: there is no working directory,
    // and its files fail to open as they would without one.
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return "it is a symbolic link or junction";
    return {};
}

bool CreatePrivateDirectory(const std::filesystem::path& dir) { return CreateDirectoryW(dir.c_str(), nullptr) != 0; }

}  // namespace orva::platform
