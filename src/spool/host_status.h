// The state of a Zebra label printer on the network, as it answers the host
// status request ~HS of ZPL II.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orva::spool {

// What the answer's flags say; all false for a printer ready to print.
struct HostStatus {
    bool paperOut = false;   // first line, second field
    bool paused = false;     // first line, third field
    bool headOpen = false;   // second line, third field: the print head up
    bool ribbonOut = false;  // second line, fourth field
};

// The answer to ~HS: three lines, each STX, comma-separated fields, ETX and
// CR LF; the first of 12 fields, the second of 11, the third of 2. Bytes
// before the first STX are skipped. nullopt for anything else (a field
// that is not a number, too few or too many fields, a line missing).
std::optional<HostStatus> ParseHostStatus(std::string_view answer);

// Whether answer holds the three lines' ends (ETX) already: the reading can stop.
bool HostStatusComplete(std::string_view answer);

struct HostStatusOutcome {
    int status = 0;         // 0 when the whole answer came; ORVA_STATUS_DRIVER_ERROR otherwise
    bool reached = false;   // the connection was made
    bool answered = false;  // the answer came and reads as a host status
    std::string answer;     // the bytes received
    HostStatus state;       // meaningful when answered
    std::string reason;     // empty after a success
};

// Asks the label printer named socket://HOST[:PORT] for its host status:
// connects within ORVA_POS_CONNECT_TIMEOUT, sends ~HS and waits at most
// ORVA_POS_TIMEOUT for each byte of the answer (at most 256 bytes). Only that
// host is contacted. Fails with the reason in words as QueryPrinterStatus does.
HostStatusOutcome QueryHostStatus(const std::string& printerName);

}  // namespace orva::spool
