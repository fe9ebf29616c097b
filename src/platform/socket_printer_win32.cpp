// SocketPrinter on Winsock: getaddrinfo, a non-blocking connect and sends and
// receives bounded by select. Each connection holds its own WSAStartup
// reference, so no start-up is shared between callers.
//
// The look-up of the host's name is getaddrinfo's, bounded by the system's
// resolver alone: the bounded form (GetAddrInfoExW with a time-out, overlapped)
// needs a newer Windows than the library is built for. The end of a job waits
// for the printer to close the connection after the last byte: Winsock does
// not tell how many bytes the other end has acknowledged.
#include "platform/socket_printer.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

namespace orva::platform {

namespace {

// Winsock started for as long as it lives.
class WinsockUse {
public:
    // started_ records the result because WSACleanup may only balance a WSAStartup that succeeded.
    WinsockUse() {
        WSADATA data;
        started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockUse() {
        if (started_) WSACleanup();
    }
    // A copy would call WSACleanup a second time for the same start-up.
    WinsockUse(const WinsockUse&) = delete;
    WinsockUse& operator=(const WinsockUse&) = delete;
    bool started() const { return started_; }

private:
    bool started_ = false;
};

struct AddressListFree {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListFree>;

// Clamped before multiplying so that the product fits an int: 10 gives 10000, zero or less gives
// 1000, and the upper end is 2147483 seconds.
int Milliseconds(long seconds) {
    return int(std::clamp<long>(seconds, 1, std::numeric_limits<int>::max() / 1000) * 1000);
}

int MillisecondsSince(JobClock::time_point since) {
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(JobClock::now() - since).count();
    return int(std::clamp<long long>(passed, 0, std::numeric_limits<int>::max()));
}

// Waits until the socket can be written (forWrite) or read, at most
// timeoutMs; select's result (0 for a time-out). readable, when given, tells
// whether the socket can be read as well (wait for either).
int WaitFor(SOCKET socket, bool forWrite, int timeoutMs, bool* readable = nullptr) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(socket, &ready);
    fd_set incoming;
    FD_ZERO(&incoming);
    FD_SET(socket, &incoming);
    fd_set failed;
    FD_ZERO(&failed);
    FD_SET(socket, &failed);
    timeval wait;
    wait.tv_sec = timeoutMs / 1000;
    wait.tv_usec = (timeoutMs % 1000) * 1000;
    fd_set* reads = forWrite ? (readable != nullptr ? &incoming : nullptr) : &ready;
    const int count = select(0, reads, forWrite ? &ready : nullptr, &failed, &wait);
    if (readable != nullptr) *readable = count > 0 && forWrite && FD_ISSET(socket, &incoming);
    return count;
}

// Reads and drops what has come from the printer, without waiting (the
// socket is non-blocking). False when the connection failed; closed becomes
// true at the printer's end of data.
bool DropReceived(SOCKET socket, bool& closed) {
    char scratch[4096];
    for (;;) {
        const int count = recv(socket, scratch, sizeof scratch, 0);
        if (count > 0) continue;
        if (count == 0) {
            closed = true;
            return true;
        }
        return WSAGetLastError() == WSAEWOULDBLOCK;
    }
}

// The system's text for an error code, without its closing line break so that it fits into a
// sentence. A code the system has no text for gives its number, such as "error 12345".
std::string SystemText(int error) {
    char text[256] = {};
    // Inserts are ignored because no arguments are passed to fill placeholders in the message.
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        DWORD(error), 0, text, sizeof text, nullptr);
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    return message.empty() ? "error " + std::to_string(error) : message;
}

std::string ConnectErrorText(int error) {
    switch (error) {
        case WSAECONNREFUSED: return "the connection was refused (nothing listens on that port)";
        case WSAETIMEDOUT: return "no connection within the connect time-out";
        case WSAEHOSTUNREACH:
        case WSAENETUNREACH: return "the host cannot be reached";
        default: return SystemText(error);
    }
}

}  // namespace

// The destructor's body closes the socket before the members are destroyed, so WSACleanup runs
// last, while no socket of this connection is open.
struct SocketPrinter::Connection {
    WinsockUse winsock;
    SOCKET socket = INVALID_SOCKET;
    Connection() = default;
    ~Connection() {
        if (socket != INVALID_SOCKET) closesocket(socket);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

SocketPrinter::SocketPrinter(const std::string& host, int port, long connectTimeoutSeconds,
                             long transferTimeoutSeconds, JobDeadline deadline)
    : where_(host + " port " + std::to_string(port)),
      transferTimeoutMs_(Milliseconds(transferTimeoutSeconds)),
      deadline_(deadline) {
    auto candidate = std::make_unique<Connection>();
    if (!candidate->winsock.started()) {
        error_ = "the system's sockets could not be started";
        return;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int resolved = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    AddressList addresses(found);
    if (resolved != 0) {
        error_ = "the printer's host name " + host + " could not be resolved: " + SystemText(resolved);
        return;
    }
    const JobClock::time_point connectDeadline =
        JobClock::now() + std::chrono::milliseconds(Milliseconds(connectTimeoutSeconds));
    int lastError = WSAETIMEDOUT;
    for (const addrinfo* address = addresses.get(); address != nullptr; address = address->ai_next) {
        const int left = WaitWithin(
            int(std::chrono::duration_cast<std::chrono::milliseconds>(connectDeadline - JobClock::now()).count()),
            deadline_);
        if (left <= 0) {
            lastError = WSAETIMEDOUT;
            break;
        }
        if (candidate->socket != INVALID_SOCKET) closesocket(candidate->socket);
        candidate->socket = socket(address->ai_family, address->ai_socktype, address->ai_protocol);
        if (candidate->socket == INVALID_SOCKET) {
            lastError = WSAGetLastError();
            continue;
        }
        u_long nonBlocking = 1;
        ioctlsocket(candidate->socket, FIONBIO, &nonBlocking);
        if (connect(candidate->socket, address->ai_addr, int(address->ai_addrlen)) == 0) {
            connection_ = std::move(candidate);
            return;
        }
        lastError = WSAGetLastError();
        if (lastError != WSAEWOULDBLOCK) continue;
        const int ready = WaitFor(candidate->socket, true, left);
        if (ready == 0) {
            lastError = WSAETIMEDOUT;
            continue;
        }
        int error = 0;
        int length = sizeof error;
        if (ready < 0) {
            lastError = WSAGetLastError();
        } else if (getsockopt(candidate->socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
            lastError = WSAGetLastError();
        } else if (error != 0) {
            lastError = error;
        } else {
            connection_ = std::move(candidate);
            return;
        }
    }
    error_ = "cannot connect to " + where_ + ": " + ConnectErrorText(lastError);
}

// Placed after the definition of Connection, which unique_ptr must know in full to delete it.
SocketPrinter::~SocketPrinter() = default;

bool SocketPrinter::Open() const { return connection_ != nullptr; }

bool SocketPrinter::Send(const std::uint8_t* data, std::size_t size) {
    if (!connection_) return false;
    std::size_t sent = 0;
    bool printerDone = false;  // the printer sends nothing more
    JobClock::time_point lastTaken = JobClock::now();
    while (sent < size) {
        const int chunk = int(std::min<std::size_t>(size - sent, 1u << 20));
        const int count = send(connection_->socket, reinterpret_cast<const char*>(data + sent), chunk, 0);
        if (count > 0) {
            sent += std::size_t(count);
            sent_ += std::size_t(count);
            lastTaken = JobClock::now();
            continue;
        }
        const int error = WSAGetLastError();
        if (count < 0 && error == WSAEWOULDBLOCK) {
            const int waitMs = WaitWithin(transferTimeoutMs_ - MillisecondsSince(lastTaken), deadline_);
            bool readable = false;
            const int ready =
                waitMs > 0 ? WaitFor(connection_->socket, true, waitMs, printerDone ? nullptr : &readable) : 0;
            if (ready > 0) {
                if (readable && !DropReceived(connection_->socket, printerDone)) {
                    error_ = "sending to " + where_ + " failed: " + SystemText(WSAGetLastError());
                    return false;
                }
                continue;
            }
            if (ready == 0) {
                error_ = "the printer at " + where_ +
                         (WaitWithin(1, deadline_) == 0 ? " had not taken the job when the job's time-out passed"
                                                        : " took no byte within the time-out");
            } else {
                error_ = "sending to " + where_ + " failed: " + SystemText(WSAGetLastError());
            }
            return false;
        }
        error_ = "sending to " + where_ + " failed: " + SystemText(error);
        return false;
    }
    return true;
}

bool SocketPrinter::Finish() {
    if (!connection_) return false;
    const SOCKET socket = connection_->socket;
    if (shutdown(socket, SD_SEND) != 0) {
        error_ = "ending the job to " + where_ + " failed: " + SystemText(WSAGetLastError());
        return false;
    }
    // The printer closes its side once it has read the job: that is the one sign Winsock gives.
    bool printerDone = false;
    const JobClock::time_point started = JobClock::now();
    while (!printerDone) {
        const int waitMs = WaitWithin(transferTimeoutMs_ - MillisecondsSince(started), deadline_);
        if (waitMs <= 0) {
            error_ = "the printer at " + where_ + " did not confirm the end of the job (" + std::to_string(sent_) +
                     " bytes sent): " +
                     (WaitWithin(1, deadline_) == 0 ? "the job's time-out passed" : "no close within the time-out");
            return false;
        }
        if (WaitFor(socket, false, waitMs) < 0 || !DropReceived(socket, printerDone)) {
            error_ = "the printer at " + where_ + " broke off the job (" + std::to_string(sent_) +
                     " bytes sent): " + SystemText(WSAGetLastError());
            return false;
        }
    }
    return true;
}

bool SocketPrinter::ReceiveByte(std::uint8_t& out) {
    if (!connection_) return false;
    for (;;) {
        const int count = recv(connection_->socket, reinterpret_cast<char*>(&out), 1, 0);
        if (count == 1) return true;
        if (count == 0) {
            error_ = "the printer at " + where_ + " closed the connection";
            return false;
        }
        const int error = WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            const int ready = WaitFor(connection_->socket, false, WaitWithin(transferTimeoutMs_, deadline_));
            if (ready > 0) continue;
            error_ = ready == 0 ? "the printer at " + where_ + " did not answer within the time-out"
                                : "receiving from " + where_ + " failed: " + SystemText(WSAGetLastError());
            return false;
        }
        error_ = "receiving from " + where_ + " failed: " + SystemText(error);
        return false;
    }
}

// The reference points into this object, so the text changes with the next failure and ends with
// the object.
const std::string& SocketPrinter::ErrorText() const { return error_; }

}  // namespace orva::platform
