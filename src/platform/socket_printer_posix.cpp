/*
 * Opens a TCP connection in the constructor and then moves raw bytes over it with non-blocking
 * calls. The constructor tries the resolved addresses until one connects, and only then fills
 * connection_, which from there on is the sign of an open connection. Send and ReceiveByte call
 * the system first and wait in poll only when it would block. Failures are turned into words in
 * error_, which a later success does not clear.
 */
#include "platform/socket_printer.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/descriptor_posix.h"

namespace orva::platform {

// Defined here so that the header needs no system type.
struct SocketPrinter::Connection {
    explicit Connection(int fd) : socket(fd) {}
    Descriptor socket;
};

namespace {

struct AddressListFree {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListFree>;

// The clamp comes before the multiplication so that the product fits an int: 30 gives 30000, and
// anything above 2147483 seconds is cut to that. Zero and negative values become 1000, which
// matters because poll takes a negative time-out as no limit at all.
int Milliseconds(long seconds) {
    return int(std::clamp<long>(seconds, 1, std::numeric_limits<int>::max() / 1000) * 1000);
}

// Waits for events on fd at most timeoutMs; the poll result (0 for a time-out).
int WaitFor(int fd, short events, int timeoutMs) {
    pollfd entry = {fd, events, 0};
    for (;;) {
        const int ready = poll(&entry, 1, timeoutMs);
        // A signal that interrupts poll is neither a time-out nor a failure, so the wait starts
        // again.
        if (ready >= 0 || errno != EINTR) return ready;
    }
}

// Connects a non-blocking socket to one address within timeoutMs; 0 on
// success, else the error (ETIMEDOUT for no answer in time).
int ConnectOne(int fd, const addrinfo& address, int timeoutMs) {
    if (connect(fd, address.ai_addr, address.ai_addrlen) == 0) return 0;
    // EINPROGRESS means the connection attempt is under way; any other error is final for this
    // address.
    if (errno != EINPROGRESS) return errno;
    const int ready = WaitFor(fd, POLLOUT, timeoutMs);
    if (ready == 0) return ETIMEDOUT;
    if (ready < 0) return errno;
    // A socket turns writable when the attempt ends, whether it succeeded or not. SO_ERROR tells
    // which: 0 for connected, else the reason.
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

std::string ConnectErrorText(int error) {
    switch (error) {
        case ECONNREFUSED: return "the connection was refused (nothing listens on that port)";
        case ETIMEDOUT: return "no connection within the connect time-out";
        case EHOSTUNREACH:
        case ENETUNREACH: return "the host cannot be reached";
        default: return std::strerror(error);
    }
}

}  // namespace

SocketPrinter::SocketPrinter(const std::string& host, int port, long connectTimeoutSeconds,
                             long transferTimeoutSeconds)
    : where_(host + " port " + std::to_string(port)), transferTimeoutMs_(Milliseconds(transferTimeoutSeconds)) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int resolved = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    // Owns the list before the result is checked, so each return below frees it. After a failed
    // lookup the pointer is normally null and nothing is freed.
    AddressList addresses(found);
    if (resolved != 0) {
        error_ = "the printer's host name " + host + " could not be resolved: " + gai_strerror(resolved);
        return;
    }
    // The whole connect time-out is shared by the host's addresses, tried in turn.
    const int timeoutMs = Milliseconds(connectTimeoutSeconds);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int lastError = ETIMEDOUT;
    for (const addrinfo* address = addresses.get(); address != nullptr; address = address->ai_next) {
        // With 10 seconds in all, an address refused after 4 leaves about 6000 ms for the next
        // one.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            lastError = ETIMEDOUT;
            break;
        }
        // Each address gets its own socket, since its family may differ, and a failed candidate is
        // dropped at the end of its round. SOCK_NONBLOCK lets ConnectOne bound the wait;
        // SOCK_CLOEXEC keeps the socket out of programs the host starts.
        auto candidate = std::make_unique<Connection>(
            socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address->ai_protocol));
        if (!candidate->socket.ok()) {
            lastError = errno;
            continue;
        }
        lastError = ConnectOne(candidate->socket.get(), *address, int(left));
        if (lastError == 0) {
            connection_ = std::move(candidate);
            return;
        }
    }
    error_ = "cannot connect to " + where_ + ": " + ConnectErrorText(lastError);
}

// Has to stand where Connection is a complete type, because unique_ptr deletes it here.
SocketPrinter::~SocketPrinter() = default;

bool SocketPrinter::Open() const { return connection_ != nullptr; }

bool SocketPrinter::Send(const std::uint8_t* data, std::size_t size) {
    // error_ is left alone, so the constructor's reason for the missing connection stays readable.
    if (!connection_) return false;
    const int fd = connection_->socket.get();
    std::size_t sent = 0;
    while (sent < size) {
        // MSG_NOSIGNAL: a printer that hangs up must not end the host with SIGPIPE.
        const ssize_t count = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (count > 0) {
            // The system may take only part of the bytes: if it takes 4096 of 5000, the next round
            // sends the remaining 904. The time-out therefore bounds each wait for progress, not
            // the whole transfer.
            sent += std::size_t(count);
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int ready = WaitFor(fd, POLLOUT, transferTimeoutMs_);
            if (ready > 0) continue;
            error_ = ready == 0 ? "the printer at " + where_ + " took no byte within the time-out"
                                : "sending to " + where_ + " failed: " + std::strerror(errno);
            return false;
        }
        error_ = "sending to " + where_ + " failed: " + std::strerror(errno);
        return false;
    }
    // All bytes are with the system now, which does not yet mean that the printer has received or
    // printed them. A size of 0 gets here without any send.
    return true;
}

bool SocketPrinter::ReceiveByte(std::uint8_t& out) {
    if (!connection_) return false;
    const int fd = connection_->socket.get();
    for (;;) {
        const ssize_t count = recv(fd, &out, 1, 0);
        if (count == 1) return true;
        // For a one-byte request 0 can only mean an orderly close by the other side, so errno is
        // not looked at.
        if (count == 0) {
            error_ = "the printer at " + where_ + " closed the connection";
            return false;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            const int ready = WaitFor(fd, POLLIN, transferTimeoutMs_);
            if (ready > 0) continue;
            error_ = ready == 0 ? "the printer at " + where_ + " did not answer within the time-out"
                                : "receiving from " + where_ + " failed: " + std::strerror(errno);
            return false;
        }
        error_ = "receiving from " + where_ + " failed: " + std::strerror(errno);
        return false;
    }
}

const std::string& SocketPrinter::ErrorText() const { return error_; }

}  // namespace orva::platform
