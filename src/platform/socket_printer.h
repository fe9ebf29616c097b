// TCP connections to network printers (the raw port, 9100 by convention).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orva::platform {

// One TCP connection to a printer on the network, through which raw bytes go
// out and status bytes come back. Every wait is bounded: connecting by the
// connect time-out, each send and each receive by the transfer time-out, so a
// printer that stops answering makes the step fail instead of holding the till.
//
// Only the host given is contacted; every address it resolves to is tried in
// turn. Destroying the object closes the connection.
class SocketPrinter {
public:
    // Resolves host (a name, or an IPv4 or IPv6 literal without brackets) and
    // connects to port (1-65535). Open() tells whether it succeeded; when not,
    // ErrorText() says why in words (name not resolved, refused, time-out).
    SocketPrinter(const std::string& host, int port, long connectTimeoutSeconds, long transferTimeoutSeconds);
    ~SocketPrinter();
    SocketPrinter(const SocketPrinter&) = delete;
    SocketPrinter& operator=(const SocketPrinter&) = delete;

    bool Open() const;

    // Sends all size bytes. False when the connection is not open, fails, or
    // the printer takes no byte for the transfer time-out; ErrorText() then
    // says which.
    bool Send(const std::uint8_t* data, std::size_t size);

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
};

}  // namespace orva::platform
