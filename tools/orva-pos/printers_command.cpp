// printers: the print system's queues and the printers on a cable, or the
// printer profiles the library has.
#include <algorithm>
#include <memory>
#include <string>

#include <cjson/cJSON.h>

#include "orva_pos.h"

#include "errors.h"
#include "exit_status.h"
#include "files.h"
#include "json_tree.h"
#include "library.h"
#include "subcommand.h"

namespace orva::cli {

namespace {

// One line a profile: its id, who makes it and what, its papers
// ("80 mm 576 dots 48 columns, 58 mm 384 dots 32 columns").
std::string ProfileLines() {
    // Each line is built whole in memory and written by the caller in one go; with no profiles the
    // text is empty.
    std::string lines;
    for (const ProfileSummary& profile : BuiltInProfiles()) {
        std::string id = profile.id;
        // The max keeps resize from cutting a long id: zebra-203 (9 characters) gets 5 blanks,
        // while an id of 20 stays whole and only pushes its own line to the right. The id must
        // remain complete because --printer takes it as printed.
        id.resize(std::max<size_t>(id.size(), 14), ' ');
        // The loop below puts the comma before each paper but the first, judged by whether this
        // text is still empty.
        std::string papers;
        for (const ProfileSummary::Paper& paper : profile.papers)
            papers += (papers.empty() ? "" : ", ") + std::to_string(paper.widthMm) + " mm " +
                      std::to_string(paper.dots) + " dots " + std::to_string(paper.columns) + " columns";
        lines += id + "  " + profile.vendor + " " + profile.model + " (" + papers + ")\n";
    }
    return lines;
}

// What a printer name reaches, by its beginning: a cable printer's scheme, else a queue.
std::string Kind(const std::string& name) {
    for (const char* scheme : {"usb", "serial"})
        if (name.rfind(std::string(scheme) + "://", 0) == 0) return scheme;
    // COM has to be followed by something: COM3 is a serial port, COM alone counts as a queue.
    // Only names from CablePrinters are passed to this function; real queues get their kind
    // written directly, so a queue whose name starts with COM is not mistaken for a port.
    return name.size() > 3 && name.compare(0, 3, "COM") == 0 ? "serial" : "queue";
}

// One line a printer: the queues by name, the printers on a cable with the
// maker and model they report (or what they are when they report none).
std::string PrinterLines(const std::vector<std::string>& queues, const std::vector<CablePrinter>& cables) {
    std::string lines;
    for (const std::string& name : queues) lines += name + "\n";
    for (const CablePrinter& printer : cables) {
        // The blank is added only between two known parts, so a maker without a model leaves no
        // stray blank and two empty parts leave the text empty, which the next line tests.
        std::string about = printer.maker + (printer.maker.empty() || printer.model.empty() ? "" : " ") + printer.model;
        if (about.empty()) about = Kind(printer.name) == "usb" ? "(USB printer, no device id)" : "(serial port)";
        std::string name = printer.name;
        name.resize(std::max<size_t>(name.size(), 28), ' ');
        lines += name + "  " + about + "\n";
    }
    return lines;
}

std::string PrintersJson(const std::vector<std::string>& queues, const std::vector<CablePrinter>& cables) {
    // The array owns its entries. With no queues and no cable printers it stays empty and the
    // output is [], still valid JSON.
    const JsonTree json(cJSON_CreateArray());
    for (const std::string& name : queues) {
        cJSON* entry = cJSON_CreateObject();
        // The entry joins the array before it is filled, so the array releases it together with
        // everything else if a later step throws.
        cJSON_AddItemToArray(json.get(), entry);
        cJSON_AddStringToObject(entry, "name", name.c_str());
        cJSON_AddStringToObject(entry, "kind", "queue");
    }
    for (const CablePrinter& printer : cables) {
        cJSON* entry = cJSON_CreateObject();
        cJSON_AddItemToArray(json.get(), entry);
        cJSON_AddStringToObject(entry, "name", printer.name.c_str());
        cJSON_AddStringToObject(entry, "kind", Kind(printer.name).c_str());
        // These three members are written for each cable printer even when empty, so a reader can
        // tell an unknown maker from a queue, whose entry has only name and kind.
        cJSON_AddStringToObject(entry, "maker", printer.maker.c_str());
        cJSON_AddStringToObject(entry, "model", printer.model.c_str());
        cJSON_AddStringToObject(entry, "device_id", printer.deviceId.c_str());
    }
    const std::unique_ptr<char, decltype(&cJSON_free)> text(cJSON_PrintUnformatted(json.get()), cJSON_free);
    if (!text) throw ToolError(kExitInternal, "out of memory");
    return std::string(text.get()) + "\n";
}

int RunPrinters(const Arguments& args) {
    args.ExpectPositional(0, 0, "");
    // Handled first and returned from, so listing profiles never asks for queues or cable
    // printers.
    if (args.Has("--profiles")) {
        if (!args.Has("--json")) {
            WriteOutput("-", ProfileLines());
            return 0;
        }
        // The JSON form is the library's own text with a newline added, not built from the
        // summaries ProfileLines uses; it can therefore hold members that the one-line form does
        // not show.
        const TextResult profiles = PrinterProfilesJson();
        if (profiles.status != 0) throw ToolError(kExitInternal, "no printer profiles: " + profiles.cause);
        WriteOutput("-", profiles.text + "\n");
        return 0;
    }
    const std::vector<std::string> queues = QueueNames();
    // Both lists are complete before anything is written, so a failure while gathering them leaves
    // no half list on standard output.
    const std::vector<CablePrinter> cables = CablePrinters();
    WriteOutput("-", args.Has("--json") ? PrintersJson(queues, cables) : PrinterLines(queues, cables));
    return 0;
}

}  // namespace

// Both options are plain switches and combine freely: --profiles picks what is listed, --json how
// it is written.
const Subcommand kPrintersCommand = {
    "printers",
    "list the print queues and printers on a cable, or the printer profiles (--profiles)",
    "usage: orva-pos printers [--profiles] [--json]\n"
    "\n"
    "Lists the print system's queues, one a line, as print takes them, then the\n"
    "printers on a cable: the USB printers /dev/usb/lp* with the maker and model\n"
    "they report, and the serial ports (/dev/ttyUSB*, /dev/ttyACM*, the /dev/ttyS*\n"
    "with a UART), each by the name print and status take (usb:///dev/usb/lp0,\n"
    "serial:///dev/ttyUSB0; add ?baud=N&flow=F to a serial name). Nothing is sent\n"
    "to any printer. Printers on the network are not listed: name them\n"
    "socket://HOST[:PORT].\n"
    "\n"
    "  --profiles  list the printer profiles instead, one a line: the id that\n"
    "              --printer takes, the maker and model, the papers with their\n"
    "              dots and columns of font A\n"
    "  --json      a JSON array instead, an object a printer: name, kind (queue,\n"
    "              usb or serial) and for a printer on a cable maker, model and\n"
    "              device_id (the IEEE 1284 device id; \"\" when unknown); with\n"
    "              --profiles every profile in full, in the format of a profile file\n"
    "\n"
    "A printer the list lacks is added as a profile file: --printer takes its\n"
    "path wherever it takes an id (see the README, \"Printing in your language\").\n",
    {{"--profiles", nullptr, false}, {"--json", nullptr, false}},
    RunPrinters,
};

}  // namespace orva::cli
