// The kept file through a Windows handle opened for appending only
// (FILE_APPEND_DATA), shared for reading, writing and deleting so that others
// can still remove or rename the log while it is held. A symbolic link or
// junction is opened itself (FILE_FLAG_OPEN_REPARSE_POINT) and refused, and
// only disk files are admitted, as OpenFile does.
#include "platform/append_file.h"

#include <windows.h>

namespace orva::platform {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::uint64_t FileIndex(const BY_HANDLE_FILE_INFORMATION& information) {
    return (std::uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
}

// A disk file that is neither a directory nor a reparse point.
bool IsPlainDiskFile(HANDLE file, BY_HANDLE_FILE_INFORMATION& information) {
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
           (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

}  // namespace

AppendFile::~AppendFile() { Close(); }

// Appends through one handle are not promised to stay whole against other
// writers of the same handle: the writer keeps its lock.
bool AppendFile::WritesStayWhole() { return false; }

bool AppendFile::Open(const std::filesystem::path& path) {
    Close();
    if (path.empty()) return false;
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information{};
    if (!IsPlainDiskFile(file, information)) {
        CloseHandle(file);
        return false;
    }
    device_ = information.dwVolumeSerialNumber;
    fileNumber_ = FileIndex(information);
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return true;
}

void AppendFile::Close() {
    if (handle_ != -1) CloseHandle(AsHandle(handle_));
    handle_ = -1;
}

bool AppendFile::IsOpen() const { return handle_ != -1; }

bool AppendFile::Write(std::string_view bytes) const {
    if (handle_ == -1) return false;
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = left > 0x40000000 ? 0x40000000 : DWORD(left);
        DWORD written = 0;
        if (!WriteFile(AsHandle(handle_), data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        left -= written;
    }
    return true;
}

std::uintmax_t AppendFile::Size() const {
    LARGE_INTEGER size{};
    if (handle_ == -1 || !GetFileSizeEx(AsHandle(handle_), &size)) return 0;
    return std::uintmax_t(size.QuadPart);
}

bool AppendFile::StillAt(const std::filesystem::path& path) const {
    std::uintmax_t size = 0;
    return StillAt(path, size);
}

bool AppendFile::StillAt(const std::filesystem::path& path, std::uintmax_t& size) const {
    if (handle_ == -1) return false;
    // A file deleted while held stays under its name until its last handle
    // closes (and may still open for its attributes): it counts as gone, so
    // the writer closes it and a new log starts at the path.
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(AsHandle(handle_), FileStandardInfo, &standard, sizeof standard) ||
        standard.DeletePending)
        return false;
    // Opened for its attributes only, shared with every other use; a file
    // being deleted does not open and reads as gone.
    HANDLE named = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool same = IsPlainDiskFile(named, information) && information.dwVolumeSerialNumber == device_ &&
                      FileIndex(information) == fileNumber_;
    CloseHandle(named);
    if (same) size = std::uintmax_t(standard.EndOfFile.QuadPart);  // read from the open handle above
    return same;
}

}  // namespace orva::platform
