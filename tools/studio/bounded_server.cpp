#include "studio/bounded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace orva::studio {

namespace {

using Clock = std::chrono::steady_clock;

// A wait for the socket is cut into slices this long, so that a reader
// notices the server stopping.
constexpr std::chrono::milliseconds kWaitSlice{100};

// The connections: kReadingConnections threads take them in the order they
// were accepted; at most kWaitingConnections wait, and the listening thread
// waits while that many do.
class ReaderPool : public httplib::TaskQueue {
public:
    ReaderPool() {
        for (size_t i = 0; i < kReadingConnections; ++i) readers_.emplace_back([this] { Read(); });
    }
    ~ReaderPool() override = default;
    ReaderPool(const ReaderPool&) = delete;
    ReaderPool& operator=(const ReaderPool&) = delete;

    void enqueue(std::function<void()> connection) override {
        std::unique_lock<std::mutex> lock(mutex_);
        taken_.wait(lock, [this] { return waiting_.size() < kWaitingConnections; });
        waiting_.push_back(std::move(connection));
        added_.notify_one();
    }

    // Called once the server stopped accepting: the waiting connections are
    // still taken (each closes at once), then the readers end.
    void shutdown() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        added_.notify_all();
        for (std::thread& reader : readers_) reader.join();
    }

private:
    void Read() {
        for (;;) {
            std::function<void()> connection;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                added_.wait(lock, [this] { return !waiting_.empty() || ending_; });
                if (waiting_.empty()) return;
                connection = std::move(waiting_.front());
                waiting_.pop_front();
            }
            taken_.notify_one();
            connection();
        }
    }

    std::mutex mutex_;
    std::condition_variable added_;  // a connection waits, or the pool ends
    std::condition_variable taken_;  // a reader took one: room to wait
    std::deque<std::function<void()>> waiting_;
    bool ending_ = false;
    std::vector<std::thread> readers_;
};

// One connection's socket as cpp-httplib's parser reads and writes it. Reads
// end at the deadline of the part being read (head or body) and when the
// server stops; the head is at most kMaxHeadBytes. Writes wait at most the
// write time-out for room each time.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(socket_t sock, const std::atomic<socket_t>& listening, std::chrono::seconds writeTimeout)
        : sock_(sock), listening_(listening), writeTimeout_(writeTimeout) {}

    void StartHead() {
        deadline_ = Clock::now() + kHeadTime;
        headRoom_ = kMaxHeadBytes;
        inHead_ = true;
    }
    void StartBody() {
        deadline_ = Clock::now() + kBodyTime;
        inHead_ = false;
    }

    bool is_readable() const override { return start_ < end_ || WaitFor(POLLIN, deadline_); }

    // Whether a read failed: its part's deadline passed, the head grew too
    // large, the client went, or the server stops. The connection then ends
    // with the answer (a late head must not get a fresh deadline for more).
    bool Failed() const { return failed_; }
    bool is_writable() const override { return WaitFor(POLLOUT, Clock::now() + writeTimeout_); }

    ssize_t read(char* ptr, size_t size) override {
        if (inHead_) {
            if (headRoom_ == 0) return Fail();
            size = std::min(size, headRoom_);
        }
        if (start_ == end_) {
            if (!is_readable()) return Fail();
            ssize_t got = 0;
            do {
                got = ::recv(sock_, buffer_, sizeof buffer_, 0);
            } while (got < 0 && errno == EINTR);
            if (got < 0) return Fail();
            if (got == 0) return 0;
            start_ = 0;
            end_ = size_t(got);
        }
        const size_t given = std::min(size, end_ - start_);
        std::memcpy(ptr, buffer_ + start_, given);
        start_ += given;
        if (inHead_) headRoom_ -= given;
        return ssize_t(given);
    }

    // All of size bytes, or -1.
    ssize_t write(const char* ptr, size_t size) override {
        for (size_t sent = 0; sent < size;) {
            if (!is_writable()) return -1;
            const ssize_t wrote = ::send(sock_, ptr + sent, size - sent, MSG_NOSIGNAL);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) return -1;
            sent += size_t(wrote);
        }
        return ssize_t(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(::getsockname, ip, port); }
    socket_t socket() const override { return sock_; }

    // Ends the sending side and reads what the client still sends, dropping
    // it, until it closes its side or kDrainTime has passed: a socket closed
    // with unread bytes is reset, and the reset may destroy the answer
    // before the client read it.
    void Drain() {
        ::shutdown(sock_, SHUT_WR);
        const Clock::time_point until = Clock::now() + kDrainTime;
        char dropped[4096];
        while (WaitFor(POLLIN, until)) {
            const ssize_t got = ::recv(sock_, dropped, sizeof dropped, 0);
            if (got == 0 || (got < 0 && errno != EINTR)) return;
        }
    }

private:
    ssize_t Fail() {
        failed_ = true;
        return -1;
    }

    // Whether the socket is ready for events before until; false also once
    // the server stops.
    bool WaitFor(short events, Clock::time_point until) const {
        for (;;) {
            if (listening_ == INVALID_SOCKET) return false;
            const Clock::time_point now = Clock::now();
            if (now >= until) return false;
            const auto slice = std::min<Clock::duration>(until - now, kWaitSlice);
            pollfd polled{sock_, events, 0};
            const int ready = ::poll(&polled, 1, int(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return false;
        }
    }

    template <class Name>
    void Address(Name name, std::string& ip, int& port) const {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        char text[INET6_ADDRSTRLEN] = "";
        if (name(sock_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
        if (address.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
            inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (address.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
            inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    socket_t sock_;
    const std::atomic<socket_t>& listening_;
    std::chrono::seconds writeTimeout_;
    Clock::time_point deadline_ = Clock::now();
    bool inHead_ = true;
    size_t headRoom_ = kMaxHeadBytes;
    bool failed_ = false;
    char buffer_[4096];
    size_t start_ = 0;  // the unread bytes of buffer_: [start_, end_)
    size_t end_ = 0;
};

}  // namespace

BoundedServer::BoundedServer() {
    // cpp-httplib takes the pool and deletes it.
    new_task_queue = [] { return std::make_unique<ReaderPool>().release(); };
}

void BoundedServer::CloseAfterAnswer(const httplib::Request& request, httplib::Response& response) {
    response.set_header("Connection", "close");
    std::lock_guard<std::mutex> lock(closingMutex_);
    closing_.insert(request.remote_port);
}

bool BoundedServer::TakeCloseRequest(int port) {
    std::lock_guard<std::mutex> lock(closingMutex_);
    return closing_.erase(port) != 0;
}

bool BoundedServer::process_and_close_socket(socket_t sock) {
    ConnectionStream stream(sock, svr_sock_, std::chrono::seconds(write_timeout_sec_));
    std::string ip;
    int port = -1;
    stream.get_remote_ip_and_port(ip, port);
    bool served = false;
    bool drain = false;
    for (size_t left = keep_alive_max_count_; left > 0; --left) {
        stream.StartHead();
        // Idle past the head's deadline, closed by the client, or the server stops.
        if (!stream.is_readable()) break;
        bool clientCloses = false;
        served = process_request(stream, /*close_connection=*/left == 1, clientCloses,
                                 [&stream](httplib::Request&) { stream.StartBody(); });
        drain = TakeCloseRequest(port);
        if (!served || clientCloses || drain || stream.Failed()) break;
    }
    if (drain) stream.Drain();
    ::close(sock);
    return served;
}

}  // namespace orva::studio
