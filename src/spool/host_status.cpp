/*
 * Sends a status request to a label printer over TCP, collects the answer byte by byte and reads
 * its flags. HostStatusComplete only tells the loop when to stop; ParseHostStatus decides whether
 * the bytes are a valid answer. The outcome starts as a driver error and turns to success on the
 * last step, so each early return is a failure with its reason.
 */
#include "spool/host_status.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "orva_pos_sdk.h"
#include "platform/settings.h"
#include "platform/socket_printer.h"
#include "spool/socket_address.h"

namespace orva::spool {

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kRequest[] = "~HS";
// The three lines are some 80 bytes; a printer sending more is not answering ~HS.
constexpr size_t kMostAnswerBytes = 256;
// The fields of each line.
constexpr size_t kLineFields[] = {12, 11, 2};

// The comma-separated fields of one line, each of digits only.
std::optional<std::vector<std::string_view>> Fields(std::string_view line) {
    // The fields are views into the caller's text, not copies, so that text must outlive them.
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        // After a trailing comma the rest is empty, which the next check refuses: "1," is not read
        // as one field.
        const std::string_view field = line.substr(start, comma == std::string_view::npos ? line.npos : comma - start);
        if (field.empty() || !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        fields.push_back(field);
        if (comma == std::string_view::npos) return fields;
        start = comma + 1;
    }
}

// Any digit other than 0 sets the flag: "000" is clear, "1" and "010" are set.
bool Set(std::string_view flag) { return flag.find_first_not_of('0') != std::string_view::npos; }

}  // namespace

// Counts every ETX, even one before the first STX, so true does not promise that the answer
// parses.
bool HostStatusComplete(std::string_view answer) { return std::count(answer.begin(), answer.end(), kEtx) >= 3; }

std::optional<HostStatus> ParseHostStatus(std::string_view answer) {
    std::vector<std::vector<std::string_view>> lines;
    size_t at = answer.find(kStx);
    for (const size_t fieldCount : kLineFields) {
        if (at == std::string_view::npos) return std::nullopt;
        const size_t end = answer.find(kEtx, at);
        if (end == std::string_view::npos) return std::nullopt;
        const std::optional<std::vector<std::string_view>> fields = Fields(answer.substr(at + 1, end - at - 1));
        if (!fields || fields->size() != fieldCount) return std::nullopt;
        lines.push_back(*fields);
        // Searching on from the ETX skips the line break, or whatever else stands before the next
        // STX.
        at = answer.find(kStx, end);
    }
    // The loop has proved three lines of 12, 11 and 2 fields, so the fixed indexes below are in
    // range.
    HostStatus status;
    status.paperOut = Set(lines[0][1]);
    status.paused = Set(lines[0][2]);
    status.headOpen = Set(lines[1][2]);
    status.ribbonOut = Set(lines[1][3]);
    return status;
}

HostStatusOutcome QueryHostStatus(const std::string& printerName) {
    HostStatusOutcome outcome;
    outcome.status = ORVA_STATUS_DRIVER_ERROR;
    const std::string quoted = "\"" + printerName + "\"";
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
    outcome.reached = true;
    // The size less one leaves out the terminating NUL, so three bytes are sent.
    if (!printer.Send(reinterpret_cast<const std::uint8_t*>(kRequest), sizeof kRequest - 1)) {
        outcome.reason = "the printer " + quoted + " is not answering: " + printer.ErrorText();
        return outcome;
    }
    while (!HostStatusComplete(outcome.answer)) {
        std::uint8_t byte = 0;
        if (!printer.ReceiveByte(byte)) {
            outcome.reason = "the printer " + quoted + " is not answering: " + printer.ErrorText();
            return outcome;
        }
        // Bytes are kept as they come, so a caller still sees a partial answer when a later read
        // fails.
        outcome.answer += char(byte);
        // The read time-out applies to a single byte; without this limit a printer that keeps
        // sending but never ends three lines would hold the loop forever.
        if (outcome.answer.size() > kMostAnswerBytes) break;
    }
    const std::optional<HostStatus> state = ParseHostStatus(outcome.answer);
    if (!state) {
        outcome.reason = "the printer " + quoted + " is not answering as a ZPL label printer: ~HS got " +
                         std::to_string(outcome.answer.size()) + " bytes that are no host status";
        return outcome;
    }
    outcome.answered = true;
    outcome.state = *state;
    outcome.status = ORVA_STATUS_SUCCESS;
    return outcome;
}

}  // namespace orva::spool
