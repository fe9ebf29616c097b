// A POSIX file descriptor with ownership, for the POSIX sources of this layer.
#pragma once

#include <unistd.h>

namespace orva::platform {

// Closes its descriptor when it goes out of use, unless released first.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // Hands the descriptor over (to a FILE, say); this object closes nothing then.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now and returns close's own result: a full disk may show only there.
    int Close() { return ::close(release()); }

private:
    int fd_;
};

}  // namespace orva::platform
