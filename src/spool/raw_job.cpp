/*
 * Sends a block of bytes to a printer whose name decides the route: a cable device, a TCP socket
 * or a queue of the print system. SystemQueues builds the opener that makes this choice.
 * SendRawJob gets its queue from such an opener, then starts, writes and finishes one document,
 * turning the first step that fails into a driver error with its reason.
 */
#include "spool/raw_job.h"

#include <optional>

#include "orva_pos_sdk.h"
#include "platform/settings.h"
#include "spool/device_address.h"
#include "spool/device_queue.h"
#include "spool/socket_address.h"
#include "spool/socket_queue.h"

namespace orva::spool {

namespace {

constexpr const char* kDocumentName = "PRINT DOC";

// "what: words", or what alone when there are none.
RawJobOutcome Refused(const std::string& what, const std::string& words) {
    return {ORVA_STATUS_DRIVER_ERROR, words.empty() ? what : what + ": " + words};
}

}  // namespace

QueueOpener SystemQueues() {
    const long connectTimeoutSeconds = settings::ConnectTimeoutSeconds();
    const long timeoutSeconds = settings::TimeoutSeconds();
    // The call's one deadline starts now: the opener is made once per printing call.
    const platform::JobDeadline deadline = platform::JobDeadlineIn(settings::JobTimeoutSeconds());
    return [connectTimeoutSeconds, timeoutSeconds, deadline](const std::string& name) -> platform::PrinterQueuePtr {
        // A malformed device or socket name ends in null here, so it is not handed on to the print
        // system as a queue name.
        if (IsDeviceName(name)) {
            const DeviceName device = ParseDeviceName(name);
            if (!device.target) return nullptr;
            return OpenDeviceQueue(*device.target, timeoutSeconds, deadline);
        }
        if (!IsSocketName(name)) return platform::OpenPrinterQueue(name, timeoutSeconds, deadline);
        const std::optional<SocketAddress> address = ParseSocketName(name);
        if (!address) return nullptr;
        return OpenSocketQueue(*address, connectTimeoutSeconds, timeoutSeconds, deadline);
    };
}

std::vector<std::string> SystemQueueNames() { return platform::PrinterQueueNames(settings::TimeoutSeconds()); }

RawJobOutcome SendRawJob(const QueueOpener& openQueue, const std::string& printerName, const std::uint8_t* bytes,
                         std::size_t size) {
    const std::string quoted = "\"" + printerName + "\"";
    if (IsSocketName(printerName) && !ParseSocketName(printerName))
        return Refused("no printer queue " + quoted + " could be opened",
                       "not a network printer address socket://HOST[:PORT] (port 1-65535)");
    if (IsDeviceName(printerName)) {
        const DeviceName device = ParseDeviceName(printerName);
        if (!device.target) return Refused("no printer " + quoted + " could be opened", device.malformed);
    }
    platform::PrinterQueuePtr queue = openQueue(printerName);
    // Without a queue there is no ErrorText to ask, so the reason comes from the print system.
    // This test precedes the one for size, so an unknown queue fails even with no bytes.
    if (!queue) return Refused("no printer queue " + quoted + " could be opened", platform::PrintSystemErrorText());
    // No byte is due: a job without data would only sit in the queue.
    if (size == 0) return {ORVA_STATUS_SUCCESS, {}};
    // A step that fails ends the call; closing the queue then cancels the job.
    if (!queue->StartRawDocument(kDocumentName))
        return Refused("the printer queue " + quoted + " refused the job", queue->ErrorText());
    if (!queue->Write(bytes, size))
        return Refused("the printer queue " + quoted + " did not take all the bytes", queue->ErrorText());
    if (!queue->FinishDocument())
        return Refused("the printer queue " + quoted + " refused the document", queue->ErrorText());
    return {ORVA_STATUS_SUCCESS, {}};
}

}  // namespace orva::spool
