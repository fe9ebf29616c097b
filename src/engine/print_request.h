// The engine's raw printing: bytes to a printer queue, and the reason in words
// when the queue cannot take them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/spooler.h"

namespace orva::engine {

struct Printing {
    int status = 0;
    std::string reason;  // empty after a success
};

// Opens a printer queue by name; null when it cannot be used.
using QueueOpener = std::function<platform::PrinterQueuePtr(const std::string& name)>;

// Sends size bytes to the named queue as one raw document. 0 when the print
// system took the job (nothing is sent for 0 bytes to a queue that exists);
// ORVA_STATUS_DRIVER_ERROR when the queue does not exist, cannot be reached
// or refused the job or a byte of it, no job of the call left behind then,
// and the reason names the queue and gives the print system's own text.
Printing PrintBytes(const std::string& queueName, const std::uint8_t* bytes, std::size_t size);
Printing PrintBytes(const QueueOpener& openQueue, const std::string& queueName, const std::uint8_t* bytes,
                    std::size_t size);

}  // namespace orva::engine
