#include "spool/print_to_driver.h"

#include <cstdint>
#include <vector>

#include "spool/hex_decode.h"

namespace orva::spool {

int PrintToDriver(const char* printerName, const char* commandHex) {
    // The time-out is read at each call, as the service's transfers read it.
    return PrintToDriver(SystemQueues(), printerName, commandHex);
}

int PrintToDriver(const QueueOpener& openQueue, const char* printerName, const char* commandHex) {
    return SendHexJob(openQueue, printerName, commandHex).status;
}

RawJobOutcome SendHexJob(const QueueOpener& openQueue, const char* printerName, const char* commandHex) {
    const std::vector<std::uint8_t> bytes = DecodeHexText(commandHex);
    return SendRawJob(openQueue, printerName, bytes.data(), bytes.size());
}

}  // namespace orva::spool
