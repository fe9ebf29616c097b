// Files of the working directory: opened without following symbolic links,
// regular files only, and replaced whole through a temporary file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace orva::platform {

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a regular file with the platform's path encoding. mode is "rb"
// (reading an existing file), "ab" or "ab+" (appending, the file created when
// missing). Null when the file does not open, is a symbolic link (never
// followed), or is not a regular file: a FIFO or a device is refused at once,
// without waiting for a writer or reading from it. A file it creates, and one
// it appends to, is made readable and writable by its owner alone (0600),
// whatever the process's umask. Every other mode is refused: files are
// rewritten only through WriteFileAtomically.
FilePtr OpenFile(const std::filesystem::path& path, const char* mode);

// The outcome of WriteFileAtomically.
struct WriteOutcome {
    bool written = false;
    // The file's directory is missing or is not a directory: no file was begun.
    bool noDirectory = false;
    // Why the file was not written, for the log ("write: No space left on device").
    std::string reason;
};

// Replaces the file at path by bytes, whole or not at all: the bytes go to a
// new temporary file in the same directory (owner-only, 0600), which is
// flushed to the disk and then renamed over path. A failure at any step
// (creating, writing, flushing, closing, renaming) removes the temporary file
// and leaves the old file as it was; a process killed on the way leaves the
// old file too. A symbolic link at path is replaced itself, never followed.
// Readers see the old or the new bytes, never a part, also while several
// threads or processes write the same file.
WriteOutcome WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes);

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
// ends at the first NUL byte. Empty for a missing or unreadable file, and for
// one that OpenFile refuses (a symbolic link, a FIFO, a device, a directory).
std::string ReadWholeFile(const std::filesystem::path& path);

// ReadWholeFile of a file of at most limit bytes; none when the file holds
// more (nothing beyond limit + 1 bytes is read, so a file that grows while it
// is read is bounded too).
std::optional<std::string> ReadWholeFileUpTo(const std::filesystem::path& path, std::uintmax_t limit);

// ReadWholeFileUpTo of a file that is there: none also when no regular file
// is at path (missing, a symbolic link, a directory, a device), so that a
// missing file tells from an empty one.
std::optional<std::string> ReadPresentFileUpTo(const std::filesystem::path& path, std::uintmax_t limit);

// The bytes of a file of at most limit bytes, as they are (no text reading):
// empty for a file that is missing or that OpenFile refuses, none when the
// file holds more. Read with one read of the size the file has when opened,
// then on to its end, so a file that grew meanwhile is read whole or bounded.
std::optional<std::string> ReadBytesUpTo(const std::filesystem::path& path, std::uintmax_t limit);

// Deletes the file when it is at least limit bytes long (a log that has grown
// too far starts afresh). A symbolic link is measured as itself, not its
// target. Failures are ignored.
void RemoveIfAtLeast(const std::filesystem::path& path, std::uintmax_t limit);

}  // namespace orva::platform
