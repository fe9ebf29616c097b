// The state of a receipt printer on the network, as it answers the real-time
// status requests DLE EOT 1 to 4 (10 04 n).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orva::spool {

// What the four status bytes say. Every flag is false for the answers of a
// printer that is online with nothing to report.
struct PrinterState {
    bool online = false;        // DLE EOT 1, bit 3 clear
    bool drawerOpen = false;    // DLE EOT 1, bit 2: drawer connector pin 3 high, as drawer switches signal open
    bool coverOpen = false;     // DLE EOT 2, bit 2
    bool paperNearEnd = false;  // DLE EOT 4, bits 2-3: the roll's near-end sensor
    bool paperOut = false;      // DLE EOT 4, bits 5-6, or DLE EOT 2, bit 5 (printing stopped at the paper end)
    bool error = false;         // DLE EOT 2, bit 6, or any cause of DLE EOT 3 (cutter, unrecoverable, auto-recoverable)
};

// The four answers of DLE EOT 1, 2, 3 and 4, in that order.
using StatusBytes = std::array<std::uint8_t, 4>;

// True for a byte of the form every real-time status answer has: bits 1 and
// 4 set, bits 0 and 7 clear.
bool IsStatusByte(std::uint8_t byte);

PrinterState DecodePrinterState(const StatusBytes& answers);

struct StatusOutcome {
    int status = 0;         // 0 when all four answers came; ORVA_STATUS_DRIVER_ERROR otherwise
    bool reached = false;   // the connection was made
    bool answered = false;  // all four answers came and are status bytes
    StatusBytes answers{};  // as received (those that came)
    PrinterState state;     // meaningful when answered
    std::string reason;     // empty after a success
};

// Asks the printer named socket://HOST[:PORT] for its status: connects within
// ORVA_POS_CONNECT_TIMEOUT, sends each request and waits ORVA_POS_TIMEOUT at
// most for its answer. Only that host is contacted. Fails with the reason in
// words for a name that is not such an address (a print system's queue has
// no status to ask), a connection that cannot be made, a printer that does
// not answer in time or answers with a byte that is not a status.
StatusOutcome QueryPrinterStatus(const std::string& printerName);

}  // namespace orva::spool
