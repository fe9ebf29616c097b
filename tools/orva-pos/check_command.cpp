// check: the findings of a template record with ticket data, without printing.
#include <fstream>
#include <iostream>
#include <iterator>

#include "errors.h"
#include "files.h"
#include "findings_report.h"
#include "terminal_text.h"
#include "printer_choice.h"
#include "rule_trace.h"
#include "subcommand.h"

namespace orva::cli {

namespace {

// The stored record GROUP#NAME of pos_sdk_temp in the current directory;
// throws, naming the path looked for, when it cannot be read.
std::string ReadStoredRecord(const std::string& group, const std::string& name) {
    // Binary mode keeps the record's bytes as stored, with no line-end translation on any
    // platform. A failed open ends the subcommand with exit code 66.
    std::ifstream file(StoredRecordPath(group, name), std::ios::binary);
    if (!file) throw ToolError(kExitNoInput, MissingRecordText(group, name));
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Argument checks come first, so a bad command line ends with 64 before any input is read. Record
// and data then go through RenderChecked, and its findings decide both the listing and the exit
// code.
int RunCheck(const Arguments& args) {
    const std::optional<std::string> group = args.Value("--group");
    // Without --group the record comes from a positional argument, so a lone --name would have no
    // effect.
    if (!group && args.Has("--name")) throw UsageError("--name needs --group");
    if (group) {
        args.ExpectPositional(0, 1, "DATA file");
    } else {
        args.ExpectPositional(1, 2, "RECORD file");
    }
    const std::vector<std::string>& positional = args.Positional();
    // With --group no positional names the record, so DATA is at index 0, otherwise at 1. For
    // "check rec.txt" the size 1 is not above 1, so the data becomes "{}"; for "check rec.txt
    // data.json" index 1 is read.
    const size_t dataAt = group ? 0 : 1;
    // Standard input can be consumed only once. With --group only DATA can be "-", so the clash
    // cannot arise there.
    if (!group && positional.size() == 2 && positional[0] == "-" && positional[1] == "-")
        throw UsageError("the record and the data cannot both come from standard input");
    const std::string record = group ? ReadStoredRecord(*group, args.Value("--name").value_or(""))
                                     : ReadInput(positional[0]);
    const std::string data = positional.size() > dataAt ? ReadInput(positional[dataAt]) : std::string("{}");

    const CheckedRendering checked = RenderChecked(record, data, ChooseRuleTrace(args), ChosenPrinter(args).value_or(""));
    // FindingsJson ends without a newline, so one is added here. With no findings the output is
    // the empty array, not the "no findings" line.
    if (args.Has("--json")) {
        WriteOutput("-", FindingsJson(checked.findings) + "\n");
    } else {
        std::string lines;
        for (const ToolFinding& finding : checked.findings) lines += FindingLine(finding) + "\n";
        if (checked.findings.empty()) lines = "no findings\n";
        WriteOutput("-", lines);
    }
    // A failed rendering always has its cause among the findings or in the reason.
    if (checked.status != 0 && checked.findings.empty())
        std::cerr << "orva-pos: check: status " << checked.status << ": " << TerminalText(checked.reason) << '\n';
    // The condition is the whole "||" expression, since it binds tighter than "?:". Warnings and
    // notes alone give 0. A library status such as 3 is not passed on as exit code 3 but gives 65
    // like an error finding.
    return HasError(checked.findings) || checked.status != 0 ? kExitFindings : 0;
}

}  // namespace

// RunCheck looks options up by the long names in this table, and Arguments rejects an option
// missing from it.
const Subcommand kCheckCommand = {
    "check",
    "list what is wrong with a template record and its ticket data",
    "usage: orva-pos check RECORD [DATA] [--printer ID] [--json] [--trace]\n"
    "       orva-pos check --group GROUP [--name NAME] [DATA] [--printer ID] [--json] [--trace]\n"
    "\n"
    "Renders the record with the data (\"{}\" without DATA) as the library does,\n"
    "prints nothing, and lists the findings: one line each, \"SEVERITY CODE KEY\n"
    "at PLACE: MESSAGE\", where PLACE is the element's path in the layout\n"
    "(\"innerJson[3]\") and \"-\" stands for none. --json writes them as one JSON\n"
    "array of objects with \"severity\", \"code\", \"key\", \"location\" and\n"
    "\"message\" instead.\n"
    "\n"
    "--printer ID_OR_PATH checks for that printer profile (default\n"
    "$ORVA_POS_PRINTER): what its tables cannot print, paper it does not take,\n"
    "what it lacks. An unknown one exits 64.\n"
    "\n"
    "--trace shows the rules' diagnostic lines on standard error (see orva-pos\n"
    "render). A readable record (orva-pos pack) is checked as its stored form,\n"
    "each style entry it fills in a note.\n"
    "\n"
    "Exit status: 0 when no finding is an error, 65 when one is (or the\n"
    "rendering fails), 66 when the record or data cannot be read.\n",
    {{"--group", nullptr, true},
     {"--name", nullptr, true},
     {"--json", nullptr, false},
     {"--printer", nullptr, true},
     {kTraceOption, nullptr, false}},
    RunCheck,
};

}  // namespace orva::cli
