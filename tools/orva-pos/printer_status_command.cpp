// status: asks a printer on the network or a cable how it is (orva_pos_printer_status).
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include <cjson/cJSON.h>

#include "errors.h"
#include "exit_status.h"
#include "files.h"
#include "label_status.h"
#include "json_tree.h"
#include "library.h"
#include "subcommand.h"

namespace orva::cli {

namespace {

// Exit codes of status, documented in its help.
constexpr int kExitReady = 0;
constexpr int kExitUnreachable = 4;  // as print's: the printer could not be used
// The printer answered, but Ready found something that stops a receipt.
constexpr int kExitNotReady = 5;
// Shares library status 4 with kExitUnreachable; RunStatus tells the two apart by whether the
// printer was reached. The numbers are repeated in the help text and must change together with it.
constexpr int kExitNotAnswering = 6;

// Ready to print: online, cover closed, paper in, no error. A near end and
// an open drawer are said but do not stop a receipt.
bool Ready(const PrinterStatus& printer) {
    // The text, the JSON member "ready" and the exit code all come from this one test, so they
    // cannot disagree. A printer that is online with its paper near the end and the drawer open is
    // ready (exit 0); with paperOut set as well it is not (exit 5).
    return printer.online && !printer.coverOpen && !printer.paperOut && !printer.error;
}

std::string AnswerBytes(const PrinterStatus& printer) {
    std::string text;
    // Two digits and the closing NUL need three characters, so four are enough for a byte of any
    // value.
    char pair[4];
    // The loop variable has to be unsigned: a byte such as 0x92 held in a signed char would reach
    // %X as a negative int and print as a run of F digits instead of 92.
    for (unsigned char byte : printer.answers) {
        std::snprintf(pair, sizeof pair, "%02X", byte);
        // The blank goes before each pair but the first, so the bytes 0x12 and 0x16 give "12 16"
        // with nothing trailing, and no answers give an empty text.
        if (!text.empty()) text += ' ';
        text += pair;
    }
    return text;
}

// Called only once the outcome's status is 0; before that the members do not describe a printer
// that answered.
std::string Words(const std::string& name, const PrinterStatus& printer) {
    std::string text = name + ": " + (Ready(printer) ? "ready" : "not ready") + "\n";
    text += std::string("  online          ") + (printer.online ? "yes" : "no") + "\n";
    text += std::string("  cover           ") + (printer.coverOpen ? "open" : "closed") + "\n";
    // Out wins over near end when both are set, since one word has to do here; the JSON form
    // reports the two separately.
    text += std::string("  paper           ") +
            (printer.paperOut ? "out" : printer.paperNearEnd ? "near end" : "in") + "\n";
    text += std::string("  drawer          ") + (printer.drawerOpen ? "open" : "closed") + "\n";
    text += std::string("  error           ") + (printer.error ? "yes" : "no") + "\n";
    text += "  status bytes    " + AnswerBytes(printer) + " (DLE EOT 1-4)\n";
    return text;
}

std::string Json(const std::string& name, const PrinterStatus& printer) {
    const JsonTree json(cJSON_CreateObject());
    cJSON* object = json.get();
    cJSON_AddStringToObject(object, "printer", name.c_str());
    cJSON_AddBoolToObject(object, "reached", printer.reached);
    cJSON_AddBoolToObject(object, "answered", printer.answered);
    // Without an answer the state members are left out, not written as false, so a reader cannot
    // take "paper_out": false for a statement about a silent printer. The reason stands in their
    // place.
    if (printer.answered) {
        cJSON_AddBoolToObject(object, "ready", Ready(printer));
        cJSON_AddBoolToObject(object, "online", printer.online);
        cJSON_AddBoolToObject(object, "cover_open", printer.coverOpen);
        cJSON_AddBoolToObject(object, "paper_near_end", printer.paperNearEnd);
        cJSON_AddBoolToObject(object, "paper_out", printer.paperOut);
        cJSON_AddBoolToObject(object, "drawer_open", printer.drawerOpen);
        cJSON_AddBoolToObject(object, "error", printer.error);
        // cJSON copies the string it is given, so the temporary text may end with this statement.
        cJSON_AddStringToObject(object, "status_bytes", AnswerBytes(printer).c_str());
    } else {
        cJSON_AddStringToObject(object, "reason", printer.outcome.reason.c_str());
    }
    // cJSON allocated this text, so it goes back through cJSON_free, also when the copy into a
    // std::string throws. A null result means the text could not be built.
    const std::unique_ptr<char, decltype(&cJSON_free)> text(cJSON_PrintUnformatted(object), cJSON_free);
    if (!text) throw ToolError(kExitInternal, "out of memory");
    return std::string(text.get()) + "\n";
}

int RunStatus(const Arguments& args) {
    args.ExpectPositional(1, 1, "PRINTER (socket://HOST[:PORT], usb:// or serial://)");
    const std::string& name = args.Positional()[0];
    // A Zebra answers ~HS, not DLE EOT.
    if (const auto profile = args.Value("--printer"); profile && SpeaksZpl(*profile))
        return RunLabelStatus(name, args.Has("--json"));
    // Reached for each profile that does not speak ZPL as well as for none: here --printer only
    // decides which question is asked.
    const PrinterStatus printer = AskPrinterStatus(name);
    const bool json = args.Has("--json");
    // Written before the outcome is judged, so a script using --json gets an object with reached
    // and answered also when the command ends with 4 or 6.
    if (json) WriteOutput("-", Json(name, printer));
    if (printer.outcome.status == 4) {
        std::cerr << "orva-pos: orva_pos_printer_status: status 4: " << printer.outcome.reason << '\n';
        // A refused connection leaves reached false and gives 4; a printer that accepts the
        // connection but stays silent gives 6.
        return printer.reached ? kExitNotAnswering : kExitUnreachable;
    }
    // Statuses other than 0 and 4 take the common failure path. Past this line the printer has
    // answered, which Words and Ready rely on.
    if (printer.outcome.status != 0) return ReportFailure("orva_pos_printer_status", printer.outcome);
    if (!json) WriteOutput("-", Words(name, printer));
    return Ready(printer) ? kExitReady : kExitNotReady;
}

}  // namespace

// --printer takes a value and --json is a switch. The exit codes listed in the help are those of
// the constants above and of the label branch's caller, so a script may depend on them.
const Subcommand kStatusCommand = {
    "status",
    "ask a printer on the network or a cable for its status (paper, cover, drawer, error)",
    "usage: orva-pos status socket://HOST[:PORT]|usb:///dev/usb/lpN|serial:///dev/ttyXXX[?baud=N&flow=F] [--json]\n"
    "       [--printer PROFILE]\n"
    "\n"
    "Asks the receipt printer at HOST (port 9100 when left out), or on the USB\n"
    "device or serial line (opened as print opens it), for its status\n"
    "with the real-time requests DLE EOT 1 to 4 (orva_pos_printer_status) and\n"
    "says whether it is online, its cover open, its paper near its end or out,\n"
    "the cash drawer open and an error present. Nothing is printed. --json\n"
    "writes one JSON object instead: printer, reached, answered, and when it\n"
    "answered ready, online, cover_open, paper_near_end, paper_out, drawer_open,\n"
    "error and status_bytes, else the reason. ORVA_POS_CONNECT_TIMEOUT bounds\n"
    "the connection, ORVA_POS_TIMEOUT the wait for each answer. A printer on a\n"
    "cable that sends nothing back (many USB printers without a status channel,\n"
    "a serial cable without its receive line) is not answering.\n"
    "With --printer naming a ZPL label printer's profile (zebra-203), the\n"
    "printer is asked with ~HS instead (orva_pos_label_printer_status): paper\n"
    "and ribbon out, head open, paused; ready is none of them; --json writes\n"
    "paper_out, ribbon_out, head_open and paused.\n"
    "\n"
    "Exit status:\n"
    "  0  the printer answered and is ready: online, cover closed, paper in,\n"
    "     no error (paper near its end and an open drawer do not count)\n"
    "  5  the printer answered and is not ready\n"
    "  4  the printer cannot be reached (refused, no connection in time, name\n"
    "     not resolved; no such device, permission denied, busy) or PRINTER is\n"
    "     not socket://HOST[:PORT], usb:// or serial://\n"
    "  6  the printer was reached and is not answering (nothing within the\n"
    "     time-out, or bytes that are no status)\n"
    "  64 bad arguments\n"
    "The reason of 4 and 6 goes to standard error.\n"
    "\n"
    "Example:\n"
    "  orva-pos status socket://192.168.1.50\n"
    "  orva-pos status socket://[fd00::50]:9100 --json\n"
    "  orva-pos status 'serial:///dev/ttyUSB0?baud=19200'\n",
    {{"--json", nullptr, false}, {"--printer", nullptr, true}},
    RunStatus,
};

}  // namespace orva::cli
