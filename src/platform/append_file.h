// A file kept open for appending, for the logs: every Write is one system
// call at the file's end, and the open file can be compared with what its
// path names now, so a log that someone removed or renamed is noticed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace orva::platform {

// One open file, or none. Opened as OpenFile opens for appending: never
// through a symbolic link, regular files only (a FIFO or a device is refused
// at once), created owner-only (0600) and set back to 0600 when found wider.
// On Windows the file is shared for reading, writing and deleting, so others
// can still remove or rename it while it is held. Not synchronised: callers
// that share one AppendFile between threads guard Open and Close; Write,
// Size and StillAt may run concurrently with each other.
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // True where appended writes of one file are kept whole by the system,
    // so that lines written by several threads at once never mix without a
    // lock of the writer's own (POSIX, for regular files); false on Windows.
    static bool WritesStayWhole();

    // Closes any open file, then opens path for appending, creating it when
    // missing. False (and nothing open) when the file does not open or is
    // refused.
    bool Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const;

    // Appends bytes with one write call (again for the rest only after a
    // short write, as on a full disk). False when nothing is open or a write fails.
    bool Write(std::string_view bytes) const;

    // The open file's size in bytes now; 0 when nothing is open.
    std::uintmax_t Size() const;

    // True when path names the open file itself (the same device and file
    // number; a symbolic link at path is not followed), false when the file
    // was removed, renamed away or replaced, or nothing is open. On POSIX a
    // file whose permissions someone widened is set back to 0600 here.
    bool StillAt(const std::filesystem::path& path) const;
    // The same, and when true, size is the open file's size, read from the
    // status that told it apart: one query of the system fewer than StillAt
    // and Size.
    bool StillAt(const std::filesystem::path& path, std::uintmax_t& size) const;

private:
    // The system's handle of the open file: a descriptor on POSIX, a HANDLE
    // on Windows; -1 (also INVALID_HANDLE_VALUE) when nothing is open.
    std::intptr_t handle_ = -1;
    // The open file's identity, taken when it was opened: device and file
    // number on POSIX, volume serial number and file index on Windows.
    std::uint64_t device_ = 0;
    std::uint64_t fileNumber_ = 0;
};

}  // namespace orva::platform
