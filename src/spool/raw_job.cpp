#include "spool/raw_job.h"

#include "orva_pos_sdk.h"
#include "platform/settings.h"

namespace orva::spool {

namespace {

constexpr const char* kDocumentName = "PRINT DOC";

// "what: the print system's words", or what alone when it has none.
RawJobOutcome Refused(const std::string& what) {
    const std::string systemText = platform::PrintSystemErrorText();
    return {ORVA_STATUS_DRIVER_ERROR, systemText.empty() ? what : what + ": " + systemText};
}

}  // namespace

QueueOpener SystemQueues() {
    const long timeoutSeconds = settings::TimeoutSeconds();
    return [timeoutSeconds](const std::string& name) { return platform::OpenPrinterQueue(name, timeoutSeconds); };
}

RawJobOutcome SendRawJob(const QueueOpener& openQueue, const std::string& printerName, const std::uint8_t* bytes,
                         std::size_t size) {
    const std::string quoted = "\"" + printerName + "\"";
    platform::PrinterQueuePtr queue = openQueue(printerName);
    if (!queue) return Refused("no printer queue " + quoted + " could be opened");
    // No byte is due: a job without data would only sit in the queue.
    if (size == 0) return {ORVA_STATUS_SUCCESS, {}};
    // A step that fails ends the call; closing the queue then cancels the job.
    if (!queue->StartRawDocument(kDocumentName)) return Refused("the printer queue " + quoted + " refused the job");
    if (!queue->Write(bytes, size)) return Refused("the printer queue " + quoted + " did not take all the bytes");
    if (!queue->FinishDocument()) return Refused("the printer queue " + quoted + " refused the document");
    return {ORVA_STATUS_SUCCESS, {}};
}

}  // namespace orva::spool
