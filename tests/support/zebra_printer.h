// A Zebra label printer on 127.0.0.1 that answers the host status request
// ~HS, and the answers it gives.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "support/network_printers.h"

namespace orva::testing {

// A whole answer: the first line's paper out and pause flags, the second's head up and ribbon out.
inline std::string HostStatusAnswer(const char* paperOut, const char* pause, const char* headUp,
                                    const char* ribbonOut) {
    return std::string("\x02" "030,") + paperOut + "," + pause + ",1245,000,0,0,0,000,0,0,0\x03\r\n" +
           "\x02" "000,0," + headUp + "," + ribbonOut + ",1,2,6,0,00000000,1,000\x03\r\n" +
           "\x02" "1234,0\x03\r\n";
}

// Answers ~HS with answer (nothing when empty) on its one connection.
class HostStatusPrinter : public LoopbackPort {
public:
    explicit HostStatusPrinter(std::string answer) : LoopbackPort(true), answer_(std::move(answer)) {
        thread_ = std::thread([this] { Serve(); });
    }
    ~HostStatusPrinter() { thread_.join(); }

private:
    void Serve() {
        pollfd listening{fd(), POLLIN, 0};
        if (poll(&listening, 1, 5000) <= 0) return;
        const int connection = accept4(fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return;
        std::string got;
        char chunk[16];
        pollfd reading{connection, POLLIN, 0};
        while (got.find("~HS") == std::string::npos && poll(&reading, 1, 5000) > 0) {
            const ssize_t n = read(connection, chunk, sizeof chunk);
            if (n <= 0) break;
            got.append(chunk, size_t(n));
        }
        if (!answer_.empty()) (void)!write(connection, answer_.data(), answer_.size());
        // Held open until the asker closes, as a printer does.
        while (poll(&reading, 1, 5000) > 0 && read(connection, chunk, sizeof chunk) > 0) {
        }
        close(connection);
    }

    std::string answer_;
    std::thread thread_;
};

}  // namespace orva::testing
