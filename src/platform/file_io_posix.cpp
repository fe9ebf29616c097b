// Files through POSIX descriptors: O_NOFOLLOW keeps a symbolic link from being
// followed, O_NONBLOCK keeps a FIFO from blocking the open, and fstat admits
// regular files only.
#include "platform/file_io.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptor_posix.h"
#include "platform/read_to_end.h"

namespace orva::platform {

const char kPathCharacters[] = "/\\";

namespace {

constexpr mode_t kOwnerOnly = 0600;

std::string Reason(const char* step, int error) { return std::string(step) + ": " + std::strerror(error); }

// Writes all of size bytes, again after an interrupted or short write.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

}  // namespace

FilePtr OpenFile(const std::filesystem::path& path, const char* mode) {
    if (path.empty() || mode == nullptr) return nullptr;
    const std::string how(mode);
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    if (how == "rb")
        flags |= O_RDONLY;
    else if (how == "ab")
        flags |= O_WRONLY | O_APPEND | O_CREAT;
    else if (how == "ab+")
        flags |= O_RDWR | O_APPEND | O_CREAT;
    else
        return nullptr;

    Descriptor fd(::open(path.c_str(), flags, kOwnerOnly));
    if (!fd.ok()) return nullptr;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
    // Reads and writes of a regular file block as usual.
    const int current = ::fcntl(fd.get(), F_GETFL);
    if (current < 0 || ::fcntl(fd.get(), F_SETFL, current & ~O_NONBLOCK) != 0) return nullptr;
    // The umask may have widened a new file, and an older library left 0644 files.
    if ((flags & O_CREAT) != 0 && (status.st_mode & 07777) != kOwnerOnly) ::fchmod(fd.get(), kOwnerOnly);

    std::FILE* file = ::fdopen(fd.get(), mode);
    if (file == nullptr) return nullptr;
    fd.release();
    return FilePtr(file);
}

std::optional<std::string> ReadBytesUpTo(const std::filesystem::path& path, std::uintmax_t limit) {
    if (path.empty()) return std::string();
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd.ok()) return std::string();
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::string();
    const int current = ::fcntl(fd.get(), F_GETFL);
    if (current < 0 || ::fcntl(fd.get(), F_SETFL, current & ~O_NONBLOCK) != 0) return std::string();
    return ReadToEnd(std::uintmax_t(status.st_size), limit, [&fd](char* buffer, size_t size) -> long long {
        for (;;) {
            const ssize_t read = ::read(fd.get(), buffer, size);
            if (read >= 0 || errno != EINTR) return read;
        }
    });
}

WriteOutcome WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes) {
    WriteOutcome outcome;
    if (path.empty() || !path.has_filename()) {
        outcome.noDirectory = true;
        outcome.reason = "no working directory";
        return outcome;
    }
    const std::filesystem::path directory = path.parent_path();
    // A hidden name of its own beside the file, created exclusively: two
    // writers of one file never share a temporary file.
    std::string pattern = (directory / ("." + path.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    Descriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd.ok()) {
        const int error = errno;
        outcome.noDirectory = error == ENOENT || error == ENOTDIR;
        outcome.reason = Reason("create", error);
        return outcome;
    }
    const std::string temporary(name.data());
    auto fail = [&](const char* step) {
        const int error = errno;
        ::unlink(temporary.c_str());
        outcome.reason = Reason(step, error);
        return outcome;
    };

    if (::fchmod(fd.get(), kOwnerOnly) != 0) return fail("chmod");
    if (!WriteAll(fd.get(), bytes.data(), bytes.size())) return fail("write");
    // On the disk before the name points at it: a crash leaves the old file.
    if (::fsync(fd.get()) != 0) return fail("fsync");
    if (fd.Close() != 0) return fail("close");
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("rename");

    // The rename itself made durable; a failure here leaves the new file in place.
    Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.ok()) ::fsync(dir.get());
    outcome.written = true;
    return outcome;
}

std::filesystem::path FileNamePath(const std::string& name) { return std::filesystem::path(name); }

}  // namespace orva::platform
