/*
 * Asks a label printer for its state, shows it as text or JSON, and turns it into an exit code.
 * RunLabelStatus makes the query and hands the one LabelPrinterStatus to Json or Words for output
 * and to Ready for the verdict. The printer's flags are used only once it has answered. SpeaksZpl
 * stands apart: it reads a printer profile and tells whether its language is ZPL.
 */
#include "label_status.h"

#include <iostream>
#include <memory>

#include <cjson/cJSON.h>

#include "errors.h"
#include "exit_status.h"
#include "files.h"
#include "json_tree.h"
#include "library.h"

namespace orva::cli {

namespace {

// The exit codes status documents.
constexpr int kExitReady = 0;
constexpr int kExitUnreachable = 4;
// 5 and 6 are values that ExitCodeFor gives for no library status, so a script can tell them from
// other failures.
constexpr int kExitNotReady = 5;
constexpr int kExitNotAnswering = 6;

// Looks at the four flags alone and not at whether the printer answered, so callers must establish
// that first.
bool Ready(const LabelPrinterStatus& printer) {
    return !printer.paperOut && !printer.ribbonOut && !printer.headOpen && !printer.paused;
}

std::string Words(const std::string& name, const LabelPrinterStatus& printer) {
    std::string text = name + ": " + (Ready(printer) ? "ready" : "not ready") + "\n";
    text += std::string("  paper           ") + (printer.paperOut ? "out" : "in") + "\n";
    text += std::string("  ribbon          ") + (printer.ribbonOut ? "out" : "in") + "\n";
    text += std::string("  head            ") + (printer.headOpen ? "open" : "closed") + "\n";
    text += std::string("  paused          ") + (printer.paused ? "yes" : "no") + "\n";
    text += "  asked with      ~HS (ZPL host status)\n";
    return text;
}

std::string Json(const std::string& name, const LabelPrinterStatus& printer) {
    const JsonTree json(cJSON_CreateObject());
    cJSON* object = json.get();
    cJSON_AddStringToObject(object, "printer", name.c_str());
    cJSON_AddBoolToObject(object, "reached", printer.reached);
    cJSON_AddBoolToObject(object, "answered", printer.answered);
    // Without an answer the flags say nothing about the printer, so they are left out and the
    // reason takes their place. A reader should test "answered" before looking for "ready".
    if (printer.answered) {
        cJSON_AddBoolToObject(object, "ready", Ready(printer));
        cJSON_AddBoolToObject(object, "paper_out", printer.paperOut);
        cJSON_AddBoolToObject(object, "ribbon_out", printer.ribbonOut);
        cJSON_AddBoolToObject(object, "head_open", printer.headOpen);
        cJSON_AddBoolToObject(object, "paused", printer.paused);
    } else {
        cJSON_AddStringToObject(object, "reason", printer.outcome.reason.c_str());
    }
    // The printed text is separate from the tree and is freed by cJSON_free, even if building the
    // returned string throws.
    const std::unique_ptr<char, decltype(&cJSON_free)> text(cJSON_PrintUnformatted(object), cJSON_free);
    if (!text) throw ToolError(kExitInternal, "out of memory");
    return std::string(text.get()) + "\n";
}

}  // namespace

// An unreadable profile is a usage error, exit code 64. Text that does not parse, or a "language"
// that is missing or not a string, gives false, since cJSON's lookups accept null. The match is
// exact: "zpl" does not count.
bool SpeaksZpl(const std::string& idOrPath) {
    const TextResult profile = PrinterProfileJson(idOrPath);
    if (profile.status != 0) throw ToolError(kExitUsage, "--printer " + idOrPath + ": " + profile.cause);
    const JsonTree json(cJSON_ParseWithLength(profile.text.data(), profile.text.size()));
    const cJSON* language = cJSON_GetObjectItemCaseSensitive(json.get(), "language");
    return cJSON_IsString(language) && std::string(language->valuestring) == "ZPL";
}

int RunLabelStatus(const std::string& name, bool json) {
    const LabelPrinterStatus printer = AskLabelPrinterStatus(name);
    // The JSON is written before the status is examined, so a printer that was not reached still
    // yields a document on standard output. The worded form waits until the query has succeeded.
    if (json) WriteOutput("-", Json(name, printer));
    if (printer.outcome.status == 4) {
        std::cerr << "orva-pos: orva_pos_label_printer_status: status 4: " << printer.outcome.reason << '\n';
        // Status 4 covers two cases that reached separates: a printer that was contacted but gave
        // no usable answer exits 6, one never contacted exits 4.
        return printer.reached ? kExitNotAnswering : kExitUnreachable;
    }
    if (printer.outcome.status != 0) return ReportFailure("orva_pos_label_printer_status", printer.outcome);
    if (!json) WriteOutput("-", Words(name, printer));
    return Ready(printer) ? kExitReady : kExitNotReady;
}

}  // namespace orva::cli
