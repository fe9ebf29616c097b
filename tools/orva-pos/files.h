// Files, standard streams and directories as the subcommands use them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orva::cli {

// The bytes of a file, or of standard input for "-". Throws ToolError
// (kExitNoInput) when it cannot be read.
std::string ReadInput(const std::string& path);

// Writes bytes to a file, replacing it, or to standard output for "-".
// Throws ToolError (kExitCannotWrite) when that fails.
void WriteOutput(const std::string& path, std::string_view bytes);

// True when the file descriptor is a terminal.
bool IsTerminal(int fd);

// A fresh, empty directory under the system's temporary directory, removed
// with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Makes a directory the process's current directory for the object's
// lifetime, then returns to the directory that was current before (by an open
// handle, so it is found again even if renamed meanwhile).
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& dir);
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    int previous_;  // descriptor of the directory to return to
};

}  // namespace orva::cli
