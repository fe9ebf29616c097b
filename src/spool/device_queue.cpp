/*
 * Adapts a device printer to the printer queue interface, so that a raw job is written to a cable
 * as it would be to a spooler. StartRawDocument has to come first: it creates the printer, and
 * Write and FinishDocument return false without one.
 */
#include "spool/device_queue.h"

#include <memory>
#include <optional>

namespace orva::spool {

namespace {

class DeviceQueue : public platform::PrinterQueue {
public:
    DeviceQueue(const platform::DeviceTarget& target, long timeoutSeconds, platform::JobDeadline deadline)
        : target_(target), timeoutSeconds_(timeoutSeconds), deadline_(deadline) {}

    bool StartRawDocument(const std::string& /*documentName*/) override {
        // A device takes bytes only: the job's title goes nowhere.
        printer_.emplace(target_, timeoutSeconds_, deadline_);
        return printer_->Open();
    }

    bool Write(const std::uint8_t* data, std::size_t size) override {
        return printer_ && printer_->Open() && printer_->Send(data, size);
    }

    bool FinishDocument() override {
        if (!printer_ || !printer_->Open() || !printer_->Finish()) return false;
        // Reached only after success. A failed finish keeps the printer, so that ErrorText can
        // still give its reason.
        printer_.reset();
        return true;
    }

    std::string ErrorText() const override { return printer_ ? printer_->ErrorText() : std::string(); }

private:
    platform::DeviceTarget target_;
    long timeoutSeconds_;
    platform::JobDeadline deadline_;
    // Empty before the first document and after a successful finish; starting again destroys a
    // printer left by a failed job.
    std::optional<platform::DevicePrinter> printer_;
};

}  // namespace

platform::PrinterQueuePtr OpenDeviceQueue(const platform::DeviceTarget& target, long timeoutSeconds,
                                          platform::JobDeadline deadline) {
    return std::make_unique<DeviceQueue>(target, timeoutSeconds, deadline);
}

}  // namespace orva::spool
