// The kept file through a POSIX descriptor opened with O_APPEND: each write
// lands at the end whole, also between processes, and O_NOFOLLOW with the
// fstat check keeps links, FIFOs and devices out, as OpenFile does.
#include "platform/append_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptor_posix.h"

namespace orva::platform {

namespace {

constexpr mode_t kOwnerOnly = 0600;

}  // namespace

AppendFile::~AppendFile() { Close(); }

bool AppendFile::WritesStayWhole() { return true; }

bool AppendFile::Open(const std::filesystem::path& path) {
    Close();
    if (path.empty()) return false;
    // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below.
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, kOwnerOnly));
    if (!fd.ok()) return false;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    const int current = ::fcntl(fd.get(), F_GETFL);
    if (current < 0 || ::fcntl(fd.get(), F_SETFL, current & ~O_NONBLOCK) != 0) return false;
    // The umask may have widened a new file, and an older library left 0644 files.
    if ((status.st_mode & 07777) != kOwnerOnly) ::fchmod(fd.get(), kOwnerOnly);
    device_ = std::uint64_t(status.st_dev);
    fileNumber_ = std::uint64_t(status.st_ino);
    handle_ = fd.release();
    return true;
}

void AppendFile::Close() {
    if (handle_ >= 0) ::close(int(handle_));
    handle_ = -1;
}

bool AppendFile::IsOpen() const { return handle_ >= 0; }

bool AppendFile::Write(std::string_view bytes) const {
    if (handle_ < 0) return false;
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(int(handle_), data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        left -= size_t(written);
    }
    return true;
}

std::uintmax_t AppendFile::Size() const {
    struct stat status {};
    if (handle_ < 0 || ::fstat(int(handle_), &status) != 0) return 0;
    return std::uintmax_t(status.st_size);
}

bool AppendFile::StillAt(const std::filesystem::path& path) const {
    std::uintmax_t size = 0;
    return StillAt(path, size);
}

bool AppendFile::StillAt(const std::filesystem::path& path, std::uintmax_t& size) const {
    if (handle_ < 0) return false;
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return false;
    if (std::uint64_t(named.st_dev) != device_ || std::uint64_t(named.st_ino) != fileNumber_) return false;
    if ((named.st_mode & 07777) != kOwnerOnly) ::fchmod(int(handle_), kOwnerOnly);
    size = std::uintmax_t(named.st_size);  // the status of the open file itself: the same device and file number
    return true;
}

}  // namespace orva::platform
