// Stand-ins for printers on the network, on 127.0.0.1: a port that refuses
// connections, a printer that accepts and never reads, and one that answers
// DLE EOT n (10 04 n) with the status byte given for n, or never answers,
// and one that reports its status unasked and then reads its job slowly.
// (The printer that keeps every byte of its jobs is SocketPrinter of
// cups_server.h.)
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace orva::testing {

// Connect and exchange time-outs of one second while it lives, so that a
// refused or silent printer fails at once; both settings unset afterwards,
// and the job's time-out a test may have set.
class ShortTimeouts {
public:
    ShortTimeouts() {
        setenv("ORVA_POS_CONNECT_TIMEOUT", "1", 1);
        setenv("ORVA_POS_TIMEOUT", "1", 1);
    }
    ~ShortTimeouts() {
        unsetenv("ORVA_POS_CONNECT_TIMEOUT");
        unsetenv("ORVA_POS_TIMEOUT");
        unsetenv("ORVA_POS_JOB_TIMEOUT");
    }
    ShortTimeouts(const ShortTimeouts&) = delete;
    ShortTimeouts& operator=(const ShortTimeouts&) = delete;
};

// A socket bound to a free loopback port; listening only when asked.
class LoopbackPort {
public:
    explicit LoopbackPort(bool listening) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) throw std::runtime_error("loopback port: socket failed");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            (listening && listen(fd_, 4) != 0) ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            close(fd_);
            throw std::runtime_error("loopback port: cannot bind 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackPort() { close(fd_); }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    int fd() const { return fd_; }
    int port() const { return port_; }
    // "socket://127.0.0.1:PORT"
    std::string Name() const { return "socket://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A port bound but not listening: every connection is refused at once.
class RefusingPort : public LoopbackPort {
public:
    RefusingPort() : LoopbackPort(false) {}
};

// Accepts connections into the listen backlog and never reads a byte: once
// the socket buffers are full, a sender can only wait.
class NeverReadingPrinter : public LoopbackPort {
public:
    NeverReadingPrinter() : LoopbackPort(true) {
        // Small buffers fill soon; the kernel takes them as a hint.
        const int size = 4096;
        setsockopt(fd(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
};

// Answers each DLE EOT n (n 1 to 4) with answers[n - 1], or with nothing at
// all when answers is empty; other bytes are read and dropped. One
// connection at a time, until destroyed.
class StatusPrinter : public LoopbackPort {
public:
    using Answers = std::optional<std::array<std::uint8_t, 4>>;

    explicit StatusPrinter(Answers answers) : LoopbackPort(true), answers_(answers) {
        if (pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("status printer: pipe failed");
        thread_ = std::thread([this] { Serve(); });
    }
    ~StatusPrinter() {
        char stop = 0;
        (void)!write(wake_[1], &stop, 1);
        thread_.join();
        close(wake_[0]);
        close(wake_[1]);
    }

private:
    // Waits for fd to be readable; false when told to stop.
    bool WaitReadable(int fd) const {
        for (;;) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (fds[1].revents != 0) return false;
            return true;
        }
    }

    void Serve() {
        while (WaitReadable(fd())) {
            const int connection = accept4(fd(), nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            const bool goOn = Answer(connection);
            close(connection);
            if (!goOn) return;
        }
    }

    // Serves one connection until the other side closes; false when told to stop.
    bool Answer(int connection) const {
        std::string pending;
        for (;;) {
            if (!WaitReadable(connection)) return false;
            char chunk[256];
            const ssize_t got = read(connection, chunk, sizeof chunk);
            if (got == 0 || (got < 0 && errno != EINTR)) return true;
            if (got < 0) continue;
            pending.append(chunk, std::size_t(got));
            while (pending.size() >= 3) {
                if (pending[0] == 0x10 && pending[1] == 0x04 && pending[2] >= 1 && pending[2] <= 4) {
                    if (answers_) {
                        const std::uint8_t byte = (*answers_)[std::size_t(pending[2] - 1)];
                        (void)!write(connection, &byte, 1);
                    }
                    pending.erase(0, 3);
                } else {
                    pending.erase(0, 1);
                }
            }
        }
    }

    Answers answers_;
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

// A printer that, as a connection comes, sends a few status bytes unasked
// (as printers with automatic status back do) and then reads its job a
// small chunk at a time with a pause between, through a small receive
// buffer: a sender that closes with the status bytes unread resets the
// connection and loses what the printer had not read. Keeps the bytes of
// its one job once the sender has closed, or what it had at a reset.
class SlowReadingPrinter : public LoopbackPort {
public:
    SlowReadingPrinter() : LoopbackPort(true) {
        const int size = 16384;  // a hint, as for NeverReadingPrinter
        setsockopt(fd(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        thread_ = std::thread([this] { Serve(); });
    }
    ~SlowReadingPrinter() {
        // A connection that never comes or never ends: unblock accept and read.
        shutdown(fd(), SHUT_RDWR);
        thread_.join();
    }
    SlowReadingPrinter(const SlowReadingPrinter&) = delete;
    SlowReadingPrinter& operator=(const SlowReadingPrinter&) = delete;

    // The bytes of the job once it has ended (closed or reset), waiting for
    // that at most a minute.
    std::string Job() const {
        std::unique_lock<std::mutex> lock(mutex_);
        ended_.wait_for(lock, std::chrono::minutes(1), [&] { return done_; });
        return job_;
    }

private:
    void Serve() {
        const int connection = accept4(fd(), nullptr, nullptr, SOCK_CLOEXEC);
        std::string bytes;
        if (connection >= 0) {
            // Paper present, online, no error: ASB's four bytes.
            const char status[] = {0x14, 0x00, 0x00, 0x0F};
            (void)!write(connection, status, sizeof status);
            char chunk[4096];
            for (;;) {
                const ssize_t got = read(connection, chunk, sizeof chunk);
                if (got > 0) {
                    bytes.append(chunk, std::size_t(got));
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                } else if (got == 0 || errno != EINTR) {
                    break;
                }
            }
            close(connection);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = std::move(bytes);
            done_ = true;
        }
        ended_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable ended_;
    std::string job_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace orva::testing
