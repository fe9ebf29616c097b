/*
 * Presents a network printer as a PrinterQueue, so that a job goes to it by the same start, write
 * and finish calls as to other queues. Opening only stores the address and limits; starting a
 * document creates the connection object that the later calls use. That object's presence marks a
 * document in progress.
 */
#include "spool/socket_queue.h"

#include <memory>
#include <optional>
#include <utility>

#include "platform/socket_printer.h"

namespace orva::spool {

namespace {

class SocketQueue : public platform::PrinterQueue {
public:
    SocketQueue(SocketAddress address, long connectTimeoutSeconds, long timeoutSeconds,
                platform::JobDeadline deadline)
        : address_(std::move(address)),
          connectTimeoutSeconds_(connectTimeoutSeconds),
          timeoutSeconds_(timeoutSeconds),
          deadline_(deadline) {}

    bool StartRawDocument(const std::string& /*documentName*/) override {
        // A raw port takes bytes only: the job's title goes nowhere.
        printer_.emplace(address_.host, address_.port, connectTimeoutSeconds_, timeoutSeconds_, deadline_);
        return printer_->Open();
    }

    bool Write(const std::uint8_t* data, std::size_t size) override {
        // Fails when no document was started, since printer_ is then empty.
        return printer_ && printer_->Open() && printer_->Send(data, size);
    }

    bool FinishDocument() override {
        // The printer has the job only once it acknowledged the last byte; the reason stays for ErrorText.
        if (!printer_ || !printer_->Open() || !printer_->Finish()) return false;
        // Drops the connection object after success only; a later Write then fails until another
        // document is started.
        printer_.reset();
        return true;
    }

    std::string ErrorText() const override { return printer_ ? printer_->ErrorText() : std::string(); }

private:
    SocketAddress address_;
    long connectTimeoutSeconds_;
    long timeoutSeconds_;
    platform::JobDeadline deadline_;
    std::optional<platform::SocketPrinter> printer_;
};

}  // namespace

platform::PrinterQueuePtr OpenSocketQueue(const SocketAddress& address, long connectTimeoutSeconds,
                                          long timeoutSeconds, platform::JobDeadline deadline) {
    // An unreachable host still gets a queue here; the failure shows when StartRawDocument returns
    // false.
    return std::make_unique<SocketQueue>(address, connectTimeoutSeconds, timeoutSeconds, deadline);
}

}  // namespace orva::spool
