// Files on Windows are named by UTF-16 paths; 8-bit names are in the
// system's ANSI code page, as the host passes them. Files are opened with
// FILE_FLAG_OPEN_REPARSE_POINT, so a symbolic link or junction is opened
// itself and then refused, and only disk files are admitted.
#include "platform/file_io.h"

#include <atomic>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/read_to_end.h"

namespace orva::platform {

const char kPathCharacters[] = "/\\:";

namespace {

// The ANSI text as UTF-16; empty when it does not convert.
std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    // The first call only counts the UTF-16 units. The length is passed explicitly, so no
    // terminator is counted or written, and the second call must fill exactly that many units.
    const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    if (units <= 0) return {};
    std::wstring wide(size_t(units), L'\0');
    if (MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), wide.data(), units) != units) return {};
    return wide;
}

// A file handle, closed when it goes out of use unless released.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (ok()) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    // CreateFileW reports failure with INVALID_HANDLE_VALUE rather than null, so that value marks
    // an empty Handle.
    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
    // Close goes through here too, which leaves the destructor nothing to close a second time.
    HANDLE release() {
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }
    // Closes now; the close's own result.
    bool Close() { return CloseHandle(release()) != 0; }

private:
    HANDLE handle_;
};

std::string Reason(const char* step, DWORD error) { return std::string(step) + ": Windows error " + std::to_string(error); }

// Readers and writers share the file with the rename that replaces it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

// Ownership moves from Handle to the C descriptor and then to the FILE. Each early return closes
// the file exactly once, through whichever of them owns it at that point.
FilePtr OpenFile(const std::filesystem::path& path, const char* mode) {
    if (path.empty() || mode == nullptr) return nullptr;
    const std::string how(mode);
    DWORD access = 0;
    DWORD creation = 0;
    int crtFlags = _O_BINARY;
    if (how == "rb") {
        access = GENERIC_READ;
        creation = OPEN_EXISTING;
        crtFlags |= _O_RDONLY;
    } else if (how == "ab") {
        // Append access without general write access makes the system put each write at the
        // current end of the file, wherever the file position stands.
        access = FILE_APPEND_DATA;
        creation = OPEN_ALWAYS;
        crtFlags |= _O_WRONLY | _O_APPEND;
    } else if (how == "ab+") {
        access = GENERIC_READ | FILE_APPEND_DATA;
        creation = OPEN_ALWAYS;
        crtFlags |= _O_RDWR | _O_APPEND;
    } else {
        return nullptr;
    }
    Handle file(CreateFileW(path.c_str(), access, kShareAll, nullptr, creation,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.ok()) return nullptr;
    BY_HANDLE_FILE_INFORMATION information{};
    // The checks look at the open handle, not the path, so the file that passes them is the one
    // that is used, even if the name is given to another file meanwhile.
    if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &information) ||
        (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return nullptr;

    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file.get()), crtFlags);
    if (fd < 0) return nullptr;
    file.release();  // owned by the descriptor now
    // Only the three ASCII modes get this far, so widening character by character is enough.
    const std::wstring wideMode(how.begin(), how.end());
    std::FILE* stream = _wfdopen(fd, wideMode.c_str());
    if (stream == nullptr) {
        // Closes the underlying handle as well; file has already released it.
        _close(fd);
        return nullptr;
    }
    return FilePtr(stream);
}

std::optional<std::string> ReadBytesUpTo(const std::filesystem::path& path, std::uintmax_t limit) {
    FilePtr file = OpenFile(path, "rb");
    if (!file) return std::string();
    // The size only sets the first buffer and allows an early refusal above limit; ReadToEnd still
    // reads on to the real end.
    const long long size = _filelengthi64(_fileno(file.get()));
    if (size < 0) return std::string();
    std::FILE* stream = file.get();
    // fread never returns a negative number: an error shows as a short or zero count, so the text
    // ends there as it would at the end of the file.
    return ReadToEnd(std::uintmax_t(size), limit, [stream](char* buffer, size_t wanted) -> long long {
        return (long long)std::fread(buffer, 1, wanted, stream);
    });
}

WriteOutcome WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes) {
    WriteOutcome outcome;
    if (path.empty() || !path.has_filename()) {
        outcome.noDirectory = true;
        outcome.reason = "no working directory";
        return outcome;
    }
    // A name of its own for every writer: process, thread and a counter.
    static std::atomic<unsigned long> counter{0};
    // The third write of a process 412, made by its thread 77 to "pos.json", uses
    // ".pos.json.412-77-3". The counter keeps a leftover from an earlier write by the same thread
    // from blocking the next one.
    const std::wstring suffix = L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(GetCurrentThreadId()) + L"-" + std::to_wstring(++counter);
    const std::filesystem::path temporary = path.parent_path() / (L"." + path.filename().wstring() + suffix);

    // CREATE_NEW fails if the name exists, and a share mode of 0 keeps others from opening the
    // file until it is closed.
    Handle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.ok()) {
        const DWORD error = GetLastError();
        outcome.noDirectory = error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY;
        outcome.reason = Reason("create", error);
        return outcome;
    }
    auto fail = [&](const char* step) {
        // The error is saved first because closing and deleting can overwrite it. The close must
        // come before the delete, since a file opened without sharing cannot be deleted while
        // open. After a failed rename the handle is already released and the close is skipped.
        const DWORD error = GetLastError();
        if (file.ok()) file.Close();
        DeleteFileW(temporary.c_str());
        outcome.reason = Reason(step, error);
        return outcome;
    };

    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // WriteFile takes a 32-bit count, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // is written as 1, 1 and 0.5. A write that moves nothing counts as a failure, or the loop
        // would not end.
        const DWORD chunk = left > 0x40000000 ? 0x40000000 : DWORD(left);
        DWORD written = 0;
        if (!WriteFile(file.get(), data, chunk, &written, nullptr) || written == 0) return fail("write");
        data += written;
        left -= written;
    }
    // The order matters: the data is flushed before the name points at it, and the handle is
    // closed because the unshared file could not be renamed while open.
    if (!FlushFileBuffers(file.get())) return fail("flush");
    if (!file.Close()) return fail("close");
    if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return fail("rename");
    outcome.written = true;
    return outcome;
}

std::filesystem::path FileNamePath(const std::string& name) {
    // A name that is empty or does not convert gives an empty path, which OpenFile and
    // WriteFileAtomically refuse.
    return std::filesystem::path(Widen(name.substr(0, name.find('\0'))));
}

}  // namespace orva::platform
