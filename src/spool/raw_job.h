// Raw printing: command bytes as one raw job to a printer queue, with the
// reason in words when the queue cannot take them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/spooler.h"

namespace orva::spool {

// Opens a printer queue by name; null when it cannot be used.
using QueueOpener = std::function<platform::PrinterQueuePtr(const std::string& printerName)>;

// The queues of the machine's print system, every exchange with the print
// server bounded by ORVA_POS_TIMEOUT (read when this is called); a name
// socket://HOST[:PORT] (socket_address.h) is instead a printer on the network
// reached over TCP at that host alone, resolving and connecting within
// ORVA_POS_CONNECT_TIMEOUT and each send within ORVA_POS_TIMEOUT; a device
// name usb://, serial://, file:// or COMn: (device_address.h) is a printer on
// a cable, written to directly, each write within ORVA_POS_TIMEOUT. All of one
// job ends within ORVA_POS_JOB_TIMEOUT from this call: make one opener per
// printing call.
QueueOpener SystemQueues();

// The names of the print system's queues that SystemQueues opens, the
// exchange with the print server bounded by ORVA_POS_TIMEOUT. Printers on
// the network have no list: they are named by their address.
std::vector<std::string> SystemQueueNames();

struct RawJobOutcome {
    int status = 0;
    std::string reason;  // empty after a success
};

// Sends size bytes to the named queue as one raw document named "PRINT DOC".
// 0 when the print system took the job (not necessarily printed yet); 0 as
// well for no bytes to a queue that exists, which sends no job at all.
// ORVA_STATUS_DRIVER_ERROR when the queue does not exist, cannot be reached
// or refused the document or any of its bytes, or the print server did not
// answer in time; no job of the call is left behind then, and the reason
// names the queue and gives the print system's own text (for a network
// printer: refused, time-out, name not resolved). A name that begins with
// socket:// and is not a well-formed address, or a device name that is
// malformed, fails so without opening. A network printer or a device has no
// queue to cancel from: bytes it took before a failure may print.
RawJobOutcome SendRawJob(const QueueOpener& openQueue, const std::string& printerName, const std::uint8_t* bytes,
                         std::size_t size);

}  // namespace orva::spool
