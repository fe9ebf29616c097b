// printers: the print system's queues, or the printer profiles the library has.
#include <algorithm>
#include <string>

#include "orva_pos.h"

#include "errors.h"
#include "exit_status.h"
#include "files.h"
#include "library.h"
#include "subcommand.h"

namespace orva::cli {

namespace {

// One line a profile: its id, who makes it and what, its papers
// ("80 mm 576 dots 48 columns, 58 mm 384 dots 32 columns").
std::string ProfileLines() {
    std::string lines;
    for (const ProfileSummary& profile : BuiltInProfiles()) {
        std::string id = profile.id;
        id.resize(std::max<size_t>(id.size(), 14), ' ');
        std::string papers;
        for (const ProfileSummary::Paper& paper : profile.papers)
            papers += (papers.empty() ? "" : ", ") + std::to_string(paper.widthMm) + " mm " +
                      std::to_string(paper.dots) + " dots " + std::to_string(paper.columns) + " columns";
        lines += id + "  " + profile.vendor + " " + profile.model + " (" + papers + ")\n";
    }
    return lines;
}

int RunPrinters(const Arguments& args) {
    args.ExpectPositional(0, 0, "");
    if (args.Has("--profiles")) {
        if (!args.Has("--json")) {
            WriteOutput("-", ProfileLines());
            return 0;
        }
        const TextResult profiles = PrinterProfilesJson();
        if (profiles.status != 0) throw ToolError(kExitInternal, "no printer profiles: " + profiles.cause);
        WriteOutput("-", profiles.text + "\n");
        return 0;
    }
    if (args.Has("--json")) throw UsageError("--json goes with --profiles");
    std::string lines;
    for (const std::string& name : QueueNames()) lines += name + "\n";
    WriteOutput("-", lines);
    return 0;
}

}  // namespace

const Subcommand kPrintersCommand = {
    "printers",
    "list the print queues, or the printer profiles (--profiles)",
    "usage: orva-pos printers [--profiles [--json]]\n"
    "\n"
    "Lists the print system's queues, one a line, as print takes them (printers\n"
    "on the network are not listed: name them socket://HOST[:PORT]).\n"
    "\n"
    "  --profiles  list the printer profiles instead, one a line: the id that\n"
    "              --printer takes, the maker and model, the papers with their\n"
    "              dots and columns of font A\n"
    "  --json      with --profiles: every profile in full, as a JSON array in the\n"
    "              format of a profile file\n"
    "\n"
    "A printer the list lacks is added as a profile file: --printer takes its\n"
    "path wherever it takes an id (see the README, \"Printing in your language\").\n",
    {{"--profiles", nullptr, false}, {"--json", nullptr, false}},
    RunPrinters,
};

}  // namespace orva::cli
