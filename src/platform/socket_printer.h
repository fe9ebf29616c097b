// TCP connections to network printers (the raw port, 9100 by convention).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/job_deadline.h"

namespace orva::platform {

// One TCP connection to a printer on the network, through which raw bytes go
// out and status bytes come back. Every wait is bounded: resolving the host's
// name and connecting together by the connect time-out, each send and each
// receive by the transfer time-out, and all of them by the deadline of the
// job when one is given, so a printer (or a name server) that stops
// answering makes the step fail instead of holding the till.
//
// Only the host given is contacted; every address it resolves to is tried in
// turn. Destroying the object closes the connection.
class SocketPrinter {
public:
    // Resolves host (a name, or an IPv4 or IPv6 literal without brackets) and
    // connects to port (1-65535), both within the connect time-out (a name
    // server that does not answer in time fails the connection like a
    // printer that does not). Open() tells whether it succeeded; when not,
    // ErrorText() says why in words (name not resolved, refused, time-out).
    SocketPrinter(const std::string& host, int port, long connectTimeoutSeconds, long transferTimeoutSeconds,
                  JobDeadline deadline = kNoJobDeadline);
    ~SocketPrinter();
    SocketPrinter(const SocketPrinter&) = delete;
    SocketPrinter& operator=(const SocketPrinter&) = delete;

    bool Open() const;

    // Sends all size bytes. False when the connection is not open, fails, or
    // the printer takes no byte for the transfer time-out or the deadline
    // passes; ErrorText() then says which. While it waits for the printer to
    // take bytes, what the printer sends back (status reports during a job)
    // is read and dropped: unread input would make the close a reset, which
    // discards the bytes not yet delivered.
    bool Send(const std::uint8_t* data, std::size_t size);

    // Ends a job: shuts down the sending side and waits until the printer has
    // acknowledged every byte sent (it holds them), reading and dropping what
    // it sends back. True then; false when the connection is not open, the
    // printer reset it, or it took no further byte for the transfer time-out
    // or the deadline passed, ErrorText() then giving how many of the bytes
    // it took. Only Send and the destructor may follow.
    bool Finish();

    // Receives one byte into out. False when the connection is not open,
    // fails or was closed by the printer, or no byte came within the transfer
    // time-out; ErrorText() then says which.
    bool ReceiveByte(std::uint8_t& out);

    // The reason of the last failure in words; empty when nothing failed.
    const std::string& ErrorText() const;

private:
    struct Connection;  // the system's socket, defined by each system's source
    std::unique_ptr<Connection> connection_;
    std::string where_;  // "HOST port PORT", for the reasons
    std::string error_;
    int transferTimeoutMs_;
    JobDeadline deadline_;
    std::size_t sent_ = 0;  // bytes handed to the system to send, over all Send calls
};

}  // namespace orva::platform
