#include "spool/print_to_driver.h"

#include <cstdint>
#include <vector>

#include "orva_pos_sdk.h"
#include "platform/settings.h"
#include "spool/hex_decode.h"

namespace orva::spool {

namespace {

constexpr const char* kDocumentName = "PRINT DOC";

}  // namespace

int PrintToDriver(const char* printerName, const char* commandHex) {
    // Read at each call, as the service's transfers read it.
    const long timeoutSeconds = settings::TimeoutSeconds();
    return PrintToDriver(
        [timeoutSeconds](const std::string& name) { return platform::OpenPrinterQueue(name, timeoutSeconds); },
        printerName, commandHex);
}

int PrintToDriver(const QueueOpener& openQueue, const char* printerName, const char* commandHex) {
    const std::vector<std::uint8_t> bytes = DecodeHexText(commandHex);
    platform::PrinterQueuePtr queue = openQueue(printerName);
    if (!queue) return ORVA_STATUS_DRIVER_ERROR;
    // No byte is due: a job without data would only sit in the queue.
    if (bytes.empty()) return ORVA_STATUS_SUCCESS;
    // A step that fails ends the call; closing the queue then cancels the job.
    bool sent = queue->StartRawDocument(kDocumentName) && queue->Write(bytes.data(), bytes.size()) &&
                queue->FinishDocument();
    return sent ? ORVA_STATUS_SUCCESS : ORVA_STATUS_DRIVER_ERROR;
}

}  // namespace orva::spool
