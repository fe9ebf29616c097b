// Stand-ins for printers on a cable: a pseudo-terminal pair whose terminal
// side (/dev/pts/N) is the printer's device as the library opens it, and
// whose other side the test reads (what the printer got) or leaves unread
// (a printer that stopped reading), and a printer that answers DLE EOT n
// (10 04 n) on it with the status byte given for n.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orva::testing {

class PseudoTerminal {
public:
    // raw: the terminal side set to pass every byte as it is (as a USB printer
    // device does), for a test that opens it as usb://; a serial:// open sets
    // it up itself.
    explicit PseudoTerminal(bool raw = false) {
        int terminal = -1;
        if (openpty(&printer_, &terminal, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        path_ = ttyname(terminal);
        if (raw) {
            termios line{};
            tcgetattr(terminal, &line);
            cfmakeraw(&line);
            tcsetattr(terminal, TCSANOW, &line);
        }
        // The library opens the device by its path; this descriptor only kept the pair until then.
        terminal_ = terminal;
        fcntl(printer_, F_SETFL, fcntl(printer_, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal() {
        if (printer_ >= 0) close(printer_);
        if (terminal_ >= 0) close(terminal_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The device the library opens: /dev/pts/N.
    const std::string& path() const { return path_; }
    // The printer's end, non-blocking.
    int printer() const { return printer_; }
    // The terminal side as this test holds it (to read its settings).
    int terminal() const { return terminal_; }

    // Everything the printer's end has received until nothing more comes for
    // a tenth of a second.
    std::string Received() const {
        std::string bytes;
        char chunk[4096];
        for (;;) {
            pollfd entry = {printer_, POLLIN, 0};
            if (poll(&entry, 1, 100) <= 0 || (entry.revents & POLLIN) == 0) return bytes;
            const ssize_t count = read(printer_, chunk, sizeof chunk);
            if (count <= 0) return bytes;
            bytes.append(chunk, std::size_t(count));
        }
    }

private:
    int printer_ = -1;
    int terminal_ = -1;
    std::string path_;
};

// A receipt printer on a pseudo-terminal that answers DLE EOT n with
// answers[n - 1] (no answer at all when silent), and keeps what else came.
class StatusPrinterOnLine {
public:
    StatusPrinterOnLine(const PseudoTerminal& line, std::array<std::uint8_t, 4> answers)
        : fd_(line.printer()), answers_(answers), worker_([this] { Serve(); }) {}
    ~StatusPrinterOnLine() {
        stop_ = true;
        worker_.join();
    }
    StatusPrinterOnLine(const StatusPrinterOnLine&) = delete;
    StatusPrinterOnLine& operator=(const StatusPrinterOnLine&) = delete;

    // The requests it read, in order, once it stopped (after destruction's join, or racy before).
    const std::vector<std::uint8_t>& received() const { return received_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd entry = {fd_, POLLIN, 0};
            if (poll(&entry, 1, 20) <= 0 || (entry.revents & POLLIN) == 0) continue;
            std::uint8_t byte = 0;
            if (read(fd_, &byte, 1) != 1) continue;
            received_.push_back(byte);
            const std::size_t n = received_.size();
            if (n >= 3 && received_[n - 3] == 0x10 && received_[n - 2] == 0x04 && byte >= 1 && byte <= 4) {
                const std::uint8_t answer = answers_[byte - 1];
                if (write(fd_, &answer, 1) != 1) return;
            }
        }
    }

    int fd_;
    std::array<std::uint8_t, 4> answers_;
    std::vector<std::uint8_t> received_;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

}  // namespace orva::testing
