/*
 * Reads and replaces record files for the designer, turning their failures into a StudioRefusal
 * that reaches the page as a status and a reason. Reading checks the file's kind and size before
 * loading it whole. Saving fills a temporary file in the target's own directory, flushes it to
 * disk and only then renames it over the target, so a failure before the rename leaves the old
 * file as it was.
 */
#include "studio/record_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "studio/studio_server.h"

namespace orva::studio {

namespace fs = std::filesystem;

namespace {

// Closes the descriptor when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now; false when closing reports a failure (a write that did not reach the disk).
    bool Close() {
        // Forgets the number before closing, so that the destructor cannot close it again when it
        // may already belong to another open file.
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

private:
    int fd_;
};

std::runtime_error Failure(const std::string& what, const std::string& path) {
    return std::runtime_error("cannot " + what + " " + path + ": " + std::strerror(errno));
}

// write may take only part of the text or be interrupted by a signal; the loop goes on from the
// first byte not yet taken. On false, errno still holds the reason for Failure.
bool WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t wrote = write(fd, text.data() + written, text.size() - written);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        written += size_t(wrote);
    }
    return true;
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& text) {
    const fs::path target(path);
    if (target.filename().empty()) throw std::runtime_error("cannot write " + path + ": no file name");
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    // In the target's directory because rename cannot cross file systems: /a/r.json gives
    // /a/.r.json.XXXXXX. mkstemp fills in the X's in place, hence the writable, terminated copy
    // below.
    std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    FileDescriptor fd(mkstemp(name.data()));
    if (fd.get() < 0) throw Failure("write", path);
    const std::string temporary(name.data());
    // An existing file keeps its permissions; a new one gets those the umask leaves.
    struct stat existing{};
    // mkstemp opens the file to its owner alone, so the mode must be set: under a umask of 022 a
    // new file gets 0666 & ~022 = 0644.
    mode_t mode = 0;
    if (stat(path.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    const bool written = fchmod(fd.get(), mode) == 0 && WriteAll(fd.get(), text) && fsync(fd.get()) == 0;
    if (!written || !fd.Close() || rename(temporary.c_str(), path.c_str()) != 0) {
        // unlink may change errno, which Failure turns into the reason.
        const int reason = errno;
        unlink(temporary.c_str());
        errno = reason;
        throw Failure("write", path);
    }
}

std::string ReadRecordFile(const std::string& path) {
    // The engine refuses records over 32 MiB; a larger file is no record.
    constexpr std::uintmax_t kMaxOpenedBytes = 32 * 1024 * 1024;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) throw StudioRefusal(404, "cannot read " + path + ": no such file");
    if (fs::file_size(path, error) > kMaxOpenedBytes)
        throw StudioRefusal(413, path + " is larger than any record the engine renders");
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that exists but cannot be opened sets failbit without eofbit and is refused here; an
    // empty file passes as an empty text.
    if (!file.good() && !file.eof()) throw StudioRefusal(404, "cannot read " + path);
    return text;
}

std::string SaveRecordFile(const std::string& path, const std::string& record) {
    try {
        WriteFileAtomically(path, record);
    } catch (const std::runtime_error& error) {
        throw StudioRefusal(409, error.what());
    }
    return fs::absolute(path).lexically_normal().string();
}

}  // namespace orva::studio
