// Whole-file reading and C stdio handles with ownership.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace orva::platform {

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// fopen with the platform's path encoding; null when the file does not open.
FilePtr OpenFile(const std::filesystem::path& path, const char* mode);

// An 8-bit file name (not a path) as the platform names files: its bytes as
// they are on POSIX systems; on Windows text in the system's ANSI code page,
// the way the host passes names.
std::filesystem::path FileNamePath(const std::string& name);

// The characters that would make an 8-bit file name a path: "/" and "\" on
// every system (stored names stay portable), and on Windows ":" as well,
// which names a drive ("C:#x" lies in the current directory of drive C:, not
// in the working directory) or a file's alternate stream.
extern const char kPathCharacters[];

// The file's text, read as a text file: CR LF pairs become LF, and the text
// ends at the first NUL byte. Empty for a missing or unreadable file.
std::string ReadWholeFile(const std::filesystem::path& path);

// Deletes the file when it is at least limit bytes long (a log that has grown
// too far starts afresh). Failures are ignored.
void RemoveIfAtLeast(const std::filesystem::path& path, std::uintmax_t limit);

}  // namespace orva::platform
