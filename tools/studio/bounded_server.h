// cpp-httplib's server as the designer runs it, where any local program may
// connect: each request must arrive within a deadline (its head, then its
// body), a fixed number of connections are read at once and a bounded number
// wait for a reader, and a connection ended after an answer is closed so that
// the client reads the answer rather than a reset.
//
// cpp-httplib 0.11's own read time-out bounds each wait for a byte, not the
// request: a client sending a byte every few seconds kept one of its threads
// for good, and a few dozen such clients kept the page from being answered.
// Its connections are read here with its own request parser
// (process_request) over a stream that knows the deadlines.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <set>

#include <httplib.h>

namespace orva::studio {

// Connections read at once: a browser opens six to one server; the rest are
// for whatever else connects.
constexpr size_t kReadingConnections = 32;
// Connections accepted while every reader is busy, waiting their turn; beyond
// them the server accepts no more until one is taken, and the system holds
// the rest.
constexpr size_t kWaitingConnections = 64;
// The request line and headers must have arrived this long after a reader
// took the connection, or after the answer before on the same connection (a
// browser sends them at once; an idle connection is closed then too).
constexpr std::chrono::seconds kHeadTime{5};
// The body must have arrived this long after the head (8 MiB, the largest
// taken, crosses the loopback in well under a second).
constexpr std::chrono::seconds kBodyTime{30};
// The largest head read: cpp-httplib bounds each line, not their number.
constexpr size_t kMaxHeadBytes = 64 * 1024;
// How long what a client still sends is read and dropped after an answer
// that ends its connection (the rest of a body refused as too large).
constexpr std::chrono::seconds kDrainTime{2};

class BoundedServer : public httplib::Server {
public:
    BoundedServer();

    // Ends the connection that request came on once response is written
    // (which then says so): for a request refused before its body was read,
    // whose unread rest must not be taken for the next request. Called from
    // a handler.
    void CloseAfterAnswer(const httplib::Request& request, httplib::Response& response);

private:
    // The connection's requests, one after the other (at most the keep-alive
    // count), each within its deadlines; then the socket is closed.
    bool process_and_close_socket(socket_t sock) override;

    // Whether a handler asked to end the connection from the client's port
    // (every client is on 127.0.0.1, so the port tells the connection);
    // forgets the request.
    bool TakeCloseRequest(int port);

    std::mutex closingMutex_;
    std::set<int> closing_;  // client ports
};

}  // namespace orva::studio
