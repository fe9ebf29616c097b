// Raw print jobs to a printer queue of the machine's print system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/job_deadline.h"

namespace orva::platform {

// The print system's own words for the last failure of a queue call made on
// this thread (libcups's last error; the system's message of the last error
// on Windows); empty when it has none.
std::string PrintSystemErrorText();

// An open printer queue, through which raw documents (bytes handed to the
// printer untouched, no driver rendering) are sent one at a time.
//
// Destroying the queue closes it. A document that was started and not
// finished is cancelled then: a job reported as failed must neither print
// later nor wait in the queue for data that will never come.
// A printer reached directly, with no spooler between, is the exception: the
// bytes it took before a failure cannot be withdrawn.
class PrinterQueue {
public:
    virtual ~PrinterQueue() = default;

    // Starts the raw document under the given name (the job's title). False
    // when the queue refuses it, for example because it is rejecting jobs.
    virtual bool StartRawDocument(const std::string& documentName) = 0;

    // Sends bytes of the started document. True only when all size bytes
    // were taken; false when no document was started.
    virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;

    // Ends the document and leaves the job to the queue. True when the print
    // system accepted the job (it may still be waiting for the printer);
    // false when no document was started or the job was refused.
    virtual bool FinishDocument() = 0;

    // The words for the last failure of this queue: the print system's own
    // text unless the queue keeps its own (a printer reached directly).
    virtual std::string ErrorText() const { return PrintSystemErrorText(); }
};

using PrinterQueuePtr = std::unique_ptr<PrinterQueue>;

// Opens the queue of that name, as the print system lists it. Null when there
// is no such queue (an empty name never stands for a default queue) or the
// print system cannot be reached. Nothing is sent by opening.
//
// Every exchange with a print server, opening included, waits at most
// timeoutSeconds for it (to connect, to take bytes, to answer): a server
// that stops answering makes the step fail instead of holding the till. Each
// wait ends by deadline as well, so that the waits of one job together end
// by it; cancelling a job that failed is given at least a second more. The
// Windows spooler is a local service called without a time-out.
PrinterQueuePtr OpenPrinterQueue(const std::string& name, long timeoutSeconds,
                                 JobDeadline deadline = kNoJobDeadline);

// The names of the print system's queues (printers and classes), as
// OpenPrinterQueue takes them, in the print system's order. Empty when there
// are none or the print system cannot be reached; the exchange with a print
// server waits at most timeoutSeconds, as OpenPrinterQueue's do.
std::vector<std::string> PrinterQueueNames(long timeoutSeconds);

}  // namespace orva::platform
