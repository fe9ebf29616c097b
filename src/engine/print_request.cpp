/*
 * Sends bytes to a printer queue as one raw document: open, start, write, finish, where the first
 * step that fails ends the call with a status and a reason. The opener is a parameter, so the same
 * steps run against any queue implementation; the shorter overload passes the platform's own.
 */
#include "engine/print_request.h"

#include "orva_pos_sdk.h"

namespace orva::engine {

namespace {

constexpr const char* kDocumentName = "PRINT DOC";

// "what: the print system's words", or what alone when it has none.
std::string Reason(const std::string& what) {
    const std::string systemText = platform::PrintSystemErrorText();
    return systemText.empty() ? what : what + ": " + systemText;
}

// Runs inside the return statement, so the system's error text is read before the queue's
// destructor closes it.
Printing Refused(const std::string& what) { return {ORVA_STATUS_DRIVER_ERROR, Reason(what)}; }

}  // namespace

Printing PrintBytes(const std::string& queueName, const std::uint8_t* bytes, std::size_t size) {
    return PrintBytes(platform::OpenPrinterQueue, queueName, bytes, size);
}

Printing PrintBytes(const QueueOpener& openQueue, const std::string& queueName, const std::uint8_t* bytes,
                    std::size_t size) {
    const std::string quoted = "\"" + queueName + "\"";
    if (queueName.empty()) return {ORVA_STATUS_DRIVER_ERROR, "the printer queue name is empty"};
    platform::PrinterQueuePtr queue = openQueue(queueName);
    if (!queue) return Refused("no printer queue " + quoted + " could be opened");
    // Checked after opening, so a queue that cannot be opened is reported even for zero bytes, yet
    // no empty document is started.
    if (size == 0) return {ORVA_STATUS_SUCCESS, {}};
    // A step that fails ends the call; closing the queue then cancels the job.
    if (!queue->StartRawDocument(kDocumentName)) return Refused("the printer queue " + quoted + " refused the job");
    if (!queue->Write(bytes, size)) return Refused("the printer queue " + quoted + " did not take all the bytes");
    if (!queue->FinishDocument()) return Refused("the printer queue " + quoted + " refused the document");
    return {ORVA_STATUS_SUCCESS, {}};
}

}  // namespace orva::engine
