// pack, unpack and new: template records in the readable form a person
// writes, and in the stored form get_command reads.
#include <iostream>
#include <optional>

#include "orva_pos.h"

#include "errors.h"
#include "exit_status.h"
#include "files.h"
#include "findings_report.h"
#include "starter_templates.h"
#include "subcommand.h"
#include "terminal_text.h"

namespace orva::cli {

namespace {

// pack and unpack: the record of the one positional argument in the other form.
int ConvertRecordFile(const Arguments& args, bool readable, const char* commandName, const char* function) {
    // readable is the form to produce, not the form given: unpack passes true and takes a stored
    // record, pack passes false and takes a readable one. The message therefore names the opposite
    // form.
    args.ExpectPositional(1, 1, readable ? "RECORD file (\"-\" for standard input)"
                                         : "READABLE record file (\"-\" for standard input)");
    const std::string input = args.Positional().front();
    const std::string record = ReadInput(input);
    // One call serves both directions. It returns a status, the converted text in bytes and
    // findings, and findings can come with success as well as with failure.
    const CheckedRendering converted = ConvertRecordForm(record, readable);
    if (converted.status != ORVA_STATUS_SUCCESS) {
        // The general reason stays in use unless a finding with the code json.record offers a more
        // exact one.
        std::string reason = converted.reason;
        // The finding names the line and column where the record stops being JSON.
        for (const ToolFinding& finding : converted.findings)
            if (finding.code == "json.record") reason = finding.message;
        // A failure names the library function, while the notes below name the command. Nothing
        // has been written to the output at this point, so an existing file keeps its content when
        // the conversion fails.
        std::cerr << "orva-pos: " << function << ": status " << converted.status << ": "
                  << (input == "-" ? "standard input" : input) << ": " << TerminalText(reason) << '\n';
        return ExitCodeFor(converted.status);
    }
    // Findings of a successful conversion are notes, such as the style entries pack filled in.
    // They go to standard error so that the record on standard output can be piped on unchanged,
    // and they do not alter the exit status.
    for (const ToolFinding& finding : converted.findings)
        std::cerr << "orva-pos: " << commandName << ": " << FindingLine(finding) << '\n';
    // The input was read to its end before this, so -o may name the same file as the input.
    // Without -o the record goes to standard output.
    WriteOutput(args.Value("--output").value_or("-"), converted.bytes + "\n");
    return 0;
}

// The first name marks notes on standard error, the second marks failures.
int RunPack(const Arguments& args) { return ConvertRecordFile(args, false, "pack", "orva_pos_pack_record"); }

int RunUnpack(const Arguments& args) { return ConvertRecordFile(args, true, "unpack", "orva_pos_unpack_record"); }

int RunNew(const Arguments& args) {
    args.ExpectPositional(1, 1, "kind: receipt or label");
    const std::string kind = args.Positional().front();
    // Past this check kind is one of two words, which is why the tests below can treat everything
    // that is not a receipt as a label.
    if (kind != "receipt" && kind != "label") throw UsageError("new makes a receipt or a label, not " + kind);
    // For a receipt this is the width of the roll, for a label the label's own width. 60 can come
    // only from this default, since --paper accepts just 58 and 80.
    int paperMm = kind == "receipt" ? 80 : 60;
    if (const std::optional<std::string> paper = args.Value("--paper")) {
        // The text is compared, not a number, so 80mm or 080 is refused, and std::stoi below
        // cannot fail or overflow.
        if (*paper != "58" && *paper != "80") throw UsageError("--paper takes 58 or 80 (millimetres)");
        paperMm = std::stoi(*paper);
    }
    const StarterTemplate made = kind == "receipt" ? StarterReceipt(paperMm) : StarterLabel(paperMm);
    // The data is written first, so with --data - and no -o it comes before the record on standard
    // output. Without --data the ticket data is dropped and only the record is written.
    if (const std::optional<std::string> data = args.Value("--data")) WriteOutput(*data, made.data);
    // Unlike ConvertRecordFile this adds no newline: the starter's text is written exactly as it
    // was made.
    WriteOutput(args.Value("--output").value_or("-"), made.record);
    return 0;
}

}  // namespace

// The second member of an option is its short form: -o and --output are one option, which the code
// asks for by its long name.
const Subcommand kPackCommand = {
    "pack",
    "write a readable record in the stored form get_command reads",
    "usage: orva-pos pack READABLE [-o RECORD]\n"
    "\n"
    "Writes the stored form of a template record: \"innerJson\" and\n"
    "\"innerStyleJson\" as texts of the layout and the style, as get_command of\n"
    "liborva_pos_sdk and the template service keep them. READABLE holds them as\n"
    "JSON itself (see orva-pos unpack and orva-pos new); a style entry may leave\n"
    "out the members of neutral value (bold, scale, color, reverse, fontFamily,\n"
    "backgroundColor; a receipt element's align, width and row_height, a label\n"
    "element's fontSize), and a receipt element its whole entry: they are\n"
    "filled with the values the designer gives new elements, each entry filled\n"
    "named by a note on standard error. The same READABLE always gives the same\n"
    "bytes, and a stored record packs to itself. render and check take either\n"
    "form.\n"
    "\n"
    "  -o RECORD, --output RECORD  the file to write (\"-\": standard output, the\n"
    "                              default)\n"
    "\n"
    "Example:\n"
    "  orva-pos pack shop.readable.json -o shop.record.json\n",
    {{"--output", "-o", true}},
    RunPack,
};

// Shares ConvertRecordFile with pack, which reads --output, so the option has to stay in both
// tables.
const Subcommand kUnpackCommand = {
    "unpack",
    "write a stored record in the readable form",
    "usage: orva-pos unpack RECORD [-o READABLE]\n"
    "\n"
    "Writes the readable form of a template record: \"innerJson\" and\n"
    "\"innerStyleJson\" as the JSON array and object their texts hold (one that\n"
    "is not JSON stays a text), everything else as it is. orva-pos pack of it\n"
    "gives the stored form back.\n"
    "\n"
    "  -o READABLE, --output READABLE  the file to write (\"-\": standard output,\n"
    "                                  the default)\n",
    {{"--output", "-o", true}},
    RunUnpack,
};

// The widths in this help (80 for a receipt, 60 for a label, 58 or 80 accepted) repeat the values
// in RunNew and have to change with them. All three options take a value; only --output has a
// short form.
const Subcommand kNewCommand = {
    "new",
    "write a small working receipt or label template to start from",
    "usage: orva-pos new receipt|label [--paper 58|80] [-o READABLE] [--data DATA]\n"
    "\n"
    "Writes a readable template record (see orva-pos pack): a receipt with the\n"
    "shop's name, the order number, a table of items, the total and a closing\n"
    "line; or a label with a product name, its price and an EAN-13 barcode.\n"
    "\n"
    "  --paper 58|80    the receipt roll in millimetres (default 80), or the\n"
    "                   label's width (default 60; 40 mm high)\n"
    "  -o READABLE, --output READABLE\n"
    "                   the file to write (\"-\": standard output, the default)\n"
    "  --data DATA      also write ticket data for its placeholders to DATA\n"
    "\n"
    "Example:\n"
    "  orva-pos new receipt --paper 58 -o shop.json --data shop.data.json\n"
    "  orva-pos render shop.json shop.data.json --preview shop.png\n",
    {{"--paper", nullptr, true}, {"--output", "-o", true}, {"--data", nullptr, true}},
    RunNew,
};

}  // namespace orva::cli
