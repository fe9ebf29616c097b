// The working directory's safety on POSIX systems: its owner and its mode.
#include <cerrno>
#include <cstdio>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/work_dir.h"

namespace orva::platform {

std::string DirectoryRefusal(const std::filesystem::path& dir) {
    struct stat status {};
    // Missing, or a plain file in its place: there is no working directory,
    // and its files fail to open as they would without one.
    if (::lstat(dir.c_str(), &status) != 0) return {};
    if (S_ISLNK(status.st_mode)) return "it is a symbolic link";
    if (!S_ISDIR(status.st_mode)) return {};
    // Another user's directory may hold their templates and read the logs.
    if (status.st_uid != ::geteuid())
        return "it belongs to another user (uid " + std::to_string(status.st_uid) + ")";
    // A directory the user's group may write into is kept: under a umask of
    // 002 (a group of the user's own) every earlier version made it so.
    if ((status.st_mode & S_IWOTH) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(status.st_mode & 07777));
        return std::string("others may write into it (mode ") + mode + ")";
    }
    return {};
}

bool CreatePrivateDirectory(const std::filesystem::path& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0) return false;
    // The umask may have taken bits away; never adds any, yet set it outright.
    return ::chmod(dir.c_str(), 0700) == 0;
}

}  // namespace orva::platform
