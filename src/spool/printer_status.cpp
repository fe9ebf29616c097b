/*
 * Asks a receipt printer for its four status bytes, over TCP or a cable, and decodes them into
 * flags. QueryPrinterStatus chooses the route by name, and both routes open their printer before
 * handing it to AskStatus. The outcome starts as a driver error and only AskStatus sets success,
 * after four valid answers, so each earlier return is a failure with its reason.
 */
#include "spool/printer_status.h"

#include <cstdio>
#include <optional>

#include "orva_pos_sdk.h"
#include "platform/settings.h"
#include "platform/device_printer.h"
#include "platform/socket_printer.h"
#include "spool/device_address.h"
#include "spool/socket_address.h"

namespace orva::spool {

namespace {

constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kEot = 0x04;

constexpr std::uint8_t kBit2 = 0x04;
constexpr std::uint8_t kBit3 = 0x08;
constexpr std::uint8_t kBit5 = 0x20;
constexpr std::uint8_t kBit6 = 0x40;

std::string HexByte(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

}  // namespace

// The mask 0x93 picks the four fixed bits and leaves bits 2, 3, 5 and 6 free for the status. 0x16
// masks to 0x12 and passes; 0x30 masks to 0x10 and fails.
bool IsStatusByte(std::uint8_t byte) { return (byte & 0x93) == 0x12; }

PrinterState DecodePrinterState(const StatusBytes& answers) {
    const std::uint8_t printer = answers[0];  // DLE EOT 1: printer status
    const std::uint8_t offline = answers[1];  // DLE EOT 2: offline causes
    const std::uint8_t errors = answers[2];   // DLE EOT 3: error causes
    const std::uint8_t paper = answers[3];    // DLE EOT 4: roll paper sensor
    PrinterState state;
    // This bit is inverted: set means offline. Four answers of 0x12 give online true and the other
    // flags false, while a first answer of 0x1A gives online false.
    state.online = (printer & kBit3) == 0;
    state.drawerOpen = (printer & kBit2) != 0;
    state.coverOpen = (offline & kBit2) != 0;
    state.paperNearEnd = (paper & (kBit2 | kBit3)) != 0;
    // Either answer is enough: an offline byte of 0x32 has bit 5 set and reports paper out even
    // when the paper byte is 0x12.
    state.paperOut = (paper & (kBit5 | kBit6)) != 0 || (offline & kBit5) != 0;
    state.error = (offline & kBit6) != 0 || (errors & (kBit2 | kBit3 | kBit5 | kBit6)) != 0;
    return state;
}

namespace {

// Asks the four requests of a printer that is reached (a SocketPrinter or a
// DevicePrinter: Send, ReceiveByte, ErrorText), one at a time, so that each
// answer is known to belong to its request.
template <class Printer>
void AskStatus(Printer& printer, const std::string& quoted, StatusOutcome& outcome) {
    outcome.reached = true;
    for (std::uint8_t n = 1; n <= 4; ++n) {
        const std::uint8_t request[] = {kDle, kEot, n};
        // A reference into the outcome, so a byte refused below stays visible to the caller; n
        // counts from 1, the array from 0.
        std::uint8_t& answer = outcome.answers[n - 1];
        // When sending fails, the short circuit skips the read, which would otherwise wait for an
        // answer to a request that was not sent.
        if (!printer.Send(request, sizeof request) || !printer.ReceiveByte(answer)) {
            outcome.reason = "the printer " + quoted + " is not answering: " + printer.ErrorText();
            return;
        }
        // Stops at the first byte of the wrong form, so the flags are never decoded from a mix of
        // valid and invalid answers.
        if (!IsStatusByte(answer)) {
            outcome.reason = "the printer " + quoted + " is not answering as a receipt printer: DLE EOT " +
                             std::to_string(n) + " got " + HexByte(answer);
            return;
        }
    }
    outcome.answered = true;
    outcome.state = DecodePrinterState(outcome.answers);
    outcome.status = ORVA_STATUS_SUCCESS;
    outcome.reason.clear();
}

StatusOutcome QueryDeviceStatus(const std::string& printerName, const std::string& quoted) {
    StatusOutcome outcome;
    outcome.status = ORVA_STATUS_DRIVER_ERROR;
    const DeviceName name = ParseDeviceName(printerName);
    if (!name.target) {
        outcome.reason = "the status of " + quoted + " cannot be asked: " + name.malformed;
        return outcome;
    }
    // Refused before the printer is built, so asking for a status does not open the file.
    if (name.target->kind == platform::DeviceKind::kFile) {
        outcome.reason = "the status of " + quoted + " cannot be asked: a file:// printer gives no answer";
        return outcome;
    }
    platform::DevicePrinter printer(*name.target, settings::TimeoutSeconds());
    if (!printer.Open()) {
        outcome.reason = "the printer " + quoted + " cannot be reached: " + printer.ErrorText();
        return outcome;
    }
    // A status the printer sent on its own earlier answers none of these requests.
    printer.DropPendingInput();
    AskStatus(printer, quoted, outcome);
    return outcome;
}

}  // namespace

StatusOutcome QueryPrinterStatus(const std::string& printerName) {
    StatusOutcome outcome;
    outcome.status = ORVA_STATUS_DRIVER_ERROR;
    const std::string quoted = "\"" + printerName + "\"";
    if (IsDeviceName(printerName)) return QueryDeviceStatus(printerName, quoted);
    const std::optional<SocketAddress> address = ParseSocketName(printerName);
    if (!address) {
        outcome.reason = "the status of " + quoted + " cannot be asked: not a network printer address " +
                         "socket://HOST[:PORT] (port 1-65535)";
        return outcome;
    }
    platform::SocketPrinter printer(address->host, address->port, settings::ConnectTimeoutSeconds(),
                                    settings::TimeoutSeconds());
    if (!printer.Open()) {
        outcome.reason = "the printer " + quoted + " cannot be reached: " + printer.ErrorText();
        return outcome;
    }
    AskStatus(printer, quoted, outcome);
    return outcome;
}

}  // namespace orva::spool
