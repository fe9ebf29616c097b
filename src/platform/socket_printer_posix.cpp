#include "platform/socket_printer.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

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

// How often the wait for the last bytes looks whether the printer has
// acknowledged more: the system signals no event for an acknowledgement.
constexpr int kAcknowledgementLookMs = 20;

// The clamp comes before the multiplication so that the product fits an int: 30 gives 30000, and
// anything above 2147483 seconds is cut to that. Zero and negative values become 1000, which
// matters because poll takes a negative time-out as no limit at all.
int Milliseconds(long seconds) {
    return int(std::clamp<long>(seconds, 1, std::numeric_limits<int>::max() / 1000) * 1000);
}

int MillisecondsSince(JobClock::time_point since) {
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(JobClock::now() - since).count();
    return int(std::clamp<long long>(passed, 0, std::numeric_limits<int>::max()));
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

// One look-up of the resolver's own threads (getaddrinfo_a): the request and
// the texts it points into, which must stay in place until it is done.
struct Lookup {
    std::string host;
    std::string service;
    addrinfo hints{};
    gaicb request{};
    Lookup() = default;
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;
    ~Lookup() {
        if (request.ar_result != nullptr) freeaddrinfo(request.ar_result);
    }
};

// The look-ups given up at the connect time-out that the resolver could not
// cancel (it was already asking a name server): each is kept until its
// thread is done with it, and freed by a later look-up. The process's one
// list; at exit or unload the unfinished ones are left to the resolver.
class AbandonedLookups {
public:
    AbandonedLookups() = default;
    AbandonedLookups(const AbandonedLookups&) = delete;
    AbandonedLookups& operator=(const AbandonedLookups&) = delete;
    ~AbandonedLookups() {
        for (std::unique_ptr<Lookup>& lookup : lookups_)
            if (gai_error(&lookup->request) == EAI_INPROGRESS) static_cast<void>(lookup.release());
    }

    void Keep(std::unique_ptr<Lookup> lookup) {
        const std::lock_guard<std::mutex> lock(mutex_);
        lookups_.push_back(std::move(lookup));
    }

    // Frees the look-ups that have ended since.
    void FreeFinished() {
        const std::lock_guard<std::mutex> lock(mutex_);
        lookups_.erase(std::remove_if(lookups_.begin(), lookups_.end(),
                                      [](const std::unique_ptr<Lookup>& lookup) {
                                          return gai_error(&lookup->request) != EAI_INPROGRESS;
                                      }),
                       lookups_.end());
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<Lookup>> lookups_;
};

AbandonedLookups& Abandoned() {
    static AbandonedLookups lookups;
    return lookups;
}

// The result of a look-up: getaddrinfo's code (0, or an EAI_ value) and the
// addresses; timedOut when no answer came within the time.
struct Resolved {
    int code = 0;
    bool timedOut = false;
    AddressList addresses;
};

// Resolves host and port as getaddrinfo does, waiting at most timeoutMs: the
// system's resolver waits for a silent name server by its own time-outs and
// attempts (resolv.conf), which no setting of ours bounds.
Resolved ResolveWithin(const std::string& host, int port, int timeoutMs) {
    Abandoned().FreeFinished();
    auto lookup = std::make_unique<Lookup>();
    lookup->host = host;
    lookup->service = std::to_string(port);
    lookup->hints.ai_family = AF_UNSPEC;
    lookup->hints.ai_socktype = SOCK_STREAM;
    Resolved resolved;
    // An address literal, the usual name of a printer, is read without asking anyone.
    lookup->hints.ai_flags = AI_NUMERICSERV | AI_NUMERICHOST;
    addrinfo* literal = nullptr;
    if (getaddrinfo(host.c_str(), lookup->service.c_str(), &lookup->hints, &literal) == 0) {
        resolved.addresses.reset(literal);
        return resolved;
    }
    lookup->hints.ai_flags = AI_NUMERICSERV;
    lookup->request.ar_name = lookup->host.c_str();
    lookup->request.ar_service = lookup->service.c_str();
    lookup->request.ar_request = &lookup->hints;
    gaicb* requests[] = {&lookup->request};
    sigevent noSignal{};
    noSignal.sigev_notify = SIGEV_NONE;
    resolved.code = getaddrinfo_a(GAI_NOWAIT, requests, 1, &noSignal);
    if (resolved.code != 0) return resolved;
    const JobClock::time_point started = JobClock::now();
    for (;;) {
        resolved.code = gai_error(&lookup->request);
        if (resolved.code != EAI_INPROGRESS) {
            if (resolved.code == 0) resolved.addresses.reset(std::exchange(lookup->request.ar_result, nullptr));
            return resolved;
        }
        const int leftMs = timeoutMs - MillisecondsSince(started);
        if (leftMs <= 0) break;
        const timespec wait = {leftMs / 1000, long(leftMs % 1000) * 1000000L};
        // Returns at the end of the look-up, a signal or the time-out; gai_error tells which.
        gai_suspend(requests, 1, &wait);
    }
    resolved.timedOut = true;
    resolved.code = EAI_AGAIN;
    // Cancelled or done meanwhile, the look-up is ours to free; else the resolver's until it ends.
    if (gai_cancel(&lookup->request) == EAI_NOTCANCELED) Abandoned().Keep(std::move(lookup));
    return resolved;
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

// Reads and drops what has come from the printer, without waiting. False
// when the connection failed (errno tells); closed becomes true at the
// printer's end of data.
bool DropReceived(int fd, bool& closed) {
    char scratch[4096];
    for (;;) {
        const ssize_t count = recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
        if (count > 0) continue;
        if (count == 0) {
            closed = true;
            return true;
        }
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

// The bytes sent on fd that the other end has not yet acknowledged, the end
// of data (FIN) counting as one once the sending side is shut down.
std::size_t Unacknowledged(int fd) {
    int count = 0;
    if (ioctl(fd, SIOCOUTQ, &count) != 0 || count < 0) return 0;
    return std::size_t(count);
}

}  // namespace

SocketPrinter::SocketPrinter(const std::string& host, int port, long connectTimeoutSeconds,
                             long transferTimeoutSeconds, JobDeadline deadline)
    : where_(host + " port " + std::to_string(port)),
      transferTimeoutMs_(Milliseconds(transferTimeoutSeconds)),
      deadline_(deadline) {
    // The whole connect time-out is shared by the look-up and the host's addresses, tried in turn.
    const JobClock::time_point started = JobClock::now();
    const int timeoutMs = Milliseconds(connectTimeoutSeconds);
    auto leftMs = [&] { return WaitWithin(timeoutMs - MillisecondsSince(started), deadline_); };
    const Resolved resolved = ResolveWithin(host, port, leftMs());
    if (resolved.timedOut) {
        error_ = "the printer's host name " + host + " could not be resolved within the connect time-out";
        return;
    }
    if (resolved.code != 0) {
        error_ = "the printer's host name " + host + " could not be resolved: " +
                 (resolved.code == EAI_SYSTEM ? std::string(std::strerror(errno)) : gai_strerror(resolved.code));
        return;
    }
    int lastError = ETIMEDOUT;
    for (const addrinfo* address = resolved.addresses.get(); address != nullptr; address = address->ai_next) {
        const int left = leftMs();
        if (left <= 0) {
            lastError = ETIMEDOUT;
            break;
        }
        auto candidate = std::make_unique<Connection>(
            socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address->ai_protocol));
        if (!candidate->socket.ok()) {
            lastError = errno;
            continue;
        }
        lastError = ConnectOne(candidate->socket.get(), *address, left);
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
    if (!connection_) return false;
    const int fd = connection_->socket.get();
    std::size_t sent = 0;
    bool printerDone = false;  // the printer sends nothing more
    JobClock::time_point lastTaken = JobClock::now();
    while (sent < size) {
        // MSG_NOSIGNAL: a printer that hangs up must not end the host with SIGPIPE.
        const ssize_t count = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += std::size_t(count);
            sent_ += std::size_t(count);
            lastTaken = JobClock::now();
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int waitMs = WaitWithin(transferTimeoutMs_ - MillisecondsSince(lastTaken), deadline_);
            const int ready = waitMs > 0 ? WaitFor(fd, short(POLLOUT | (printerDone ? 0 : POLLIN)), waitMs) : 0;
            if (ready > 0) {
                if (!DropReceived(fd, printerDone)) break;
                continue;
            }
            if (ready == 0) {
                error_ = "the printer at " + where_ +
                         (WaitWithin(1, deadline_) == 0 ? " had not taken the job when the job's time-out passed"
                                                        : " took no byte within the time-out");
                return false;
            }
        }
        break;
    }
    if (sent == size) return true;
    error_ = "sending to " + where_ + " failed: " + std::strerror(errno);
    return false;
}

bool SocketPrinter::Finish() {
    if (!connection_) return false;
    const int fd = connection_->socket.get();
    if (shutdown(fd, SHUT_WR) != 0) {
        error_ = "ending the job to " + where_ + " failed: " + std::strerror(errno);
        return false;
    }
    bool printerDone = false;
    std::size_t unacknowledged = Unacknowledged(fd);
    JobClock::time_point lastTaken = JobClock::now();
    std::string why;
    while (unacknowledged > 0) {
        const int waitMs = WaitWithin(transferTimeoutMs_ - MillisecondsSince(lastTaken), deadline_);
        if (waitMs <= 0) {
            why = WaitWithin(1, deadline_) == 0 ? "the job's time-out passed" : "no more within the time-out";
            break;
        }
        // Once the printer has ended its side there is nothing to read: only the count to look at again.
        const int lookMs = std::min(waitMs, kAcknowledgementLookMs);
        if (printerDone) {
            poll(nullptr, 0, lookMs);
        } else {
            WaitFor(fd, POLLIN, lookMs);
        }
        // A reset empties the count of what is unacknowledged: it is no sign of delivery.
        if (!DropReceived(fd, printerDone)) {
            why = std::string("the printer broke off the connection (") + std::strerror(errno) + ")";
            break;
        }
        const std::size_t left = Unacknowledged(fd);
        if (left < unacknowledged) lastTaken = JobClock::now();
        unacknowledged = left;
    }
    if (why.empty()) return true;
    // The end of data counts as one unacknowledged, and is no byte of the job.
    const std::size_t missing = std::min(sent_, unacknowledged > 0 ? unacknowledged - 1 : sent_);
    error_ = "the printer at " + where_ + " took " + std::to_string(sent_ - missing) + " of " +
             std::to_string(sent_) + " bytes: " + why;
    return false;
}

bool SocketPrinter::ReceiveByte(std::uint8_t& out) {
    if (!connection_) return false;
    const int fd = connection_->socket.get();
    for (;;) {
        const ssize_t count = recv(fd, &out, 1, 0);
        if (count == 1) return true;
        if (count == 0) {
            error_ = "the printer at " + where_ + " closed the connection";
            return false;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            const int ready = WaitFor(fd, POLLIN, WaitWithin(transferTimeoutMs_, deadline_));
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
