// render and demo: template records plus ticket data into printer commands.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <sstream>

#include "orva_pos.h"

#include "errors.h"
#include "files.h"
#include "findings_report.h"
#include "terminal_text.h"
#include "hex.h"
#include "library.h"
#include "preview_command.h"
#include "printer_choice.h"
#include "rule_trace.h"
#include "subcommand.h"

namespace orva::cli {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDefaultDemoOutput = "out";

void WarnIfEmpty(const std::string& bytes) {
    if (bytes.empty())
        std::cerr << "orva-pos: the template gave no commands (the record's \"command\" is neither \"ESC\" nor "
                     "\"TSC\")\n";
}

// The command language that the bytes are written in.
const char* LanguageOf(const std::string& bytes) {
    if (bytes.rfind("\x1B\x40", 0) == 0) return "ESC/POS";
    if (bytes.rfind("SIZE ", 0) == 0) return "TSPL";
    return "-";
}

// The text of the stored record GROUP#NAME in pos_sdk_temp of the current
// directory; none when it cannot be read.
std::optional<std::string> StoredRecord(const std::string& group, const std::string& name) {
    std::ifstream file(StoredRecordPath(group, name), std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A path as a message names it: "standard input" for "-".
std::string Named(const std::string& path) { return path == "-" ? "standard input" : path; }

// Why a rendering of the record at recordPath with the data at dataPath
// failed: the message of the finding that says which text stops being JSON
// and where (line and column), after the path of the file it came from; else
// the reason after the record's path.
std::string RenderingCause(const std::string& recordPath, const std::string& dataPath,
                           const CheckedRendering& checked) {
    for (const ToolFinding& finding : checked.findings)
        if (finding.severity >= ORVA_POS_SEVERITY_ERROR && finding.code.rfind("json.", 0) == 0)
            return (finding.code == "json.data" ? dataPath : recordPath) + ": " + TerminalText(finding.message);
    return checked.reason.empty() ? std::string() : recordPath + ": " + TerminalText(checked.reason);
}

int RunRender(const Arguments& args) {
    const std::optional<std::string> group = args.Value("--group");
    if (!group && args.Has("--name")) throw UsageError("--name needs --group");
    // With --group the only positional argument is the data; otherwise the record file comes first.
    if (group) {
        args.ExpectPositional(1, 1, "DATA file (\"-\" for standard input)");
    } else {
        args.ExpectPositional(2, 2, args.Positional().empty() ? "RECORD file or --group" : "DATA file");
    }
    const std::string output = args.Value("--output").value_or("-");
    const bool hex = args.Has("--hex");
    const std::optional<std::string> printer = ChosenPrinter(args);
    const bool trace = ChooseRuleTrace(args);
    // Asked for the picture alone, the tool writes no commands.
    const bool writeCommands = args.Has("--output") || hex || !args.Has("--preview");
    if (writeCommands && !hex && output == "-" && IsTerminal(1))
        throw UsageError("raw printer commands are not written to a terminal: give -o FILE or --hex");

    const std::string& dataPath = args.Positional().back();
    if (!group && dataPath == "-" && args.Positional().front() == "-")
        throw UsageError("the record and the data cannot both come from standard input");
    // Every input is read before the library is called, in the directory the paths are relative to.
    const std::string record = group ? std::string() : ReadInput(args.Positional().front());
    const std::string data = ReadInput(dataPath);

    // A stored record is get_command's; a record file is rendered from memory
    // by the engine, which reads and writes no file.
    // The findings come from the engine, also for a stored record (its text
    // rendered from memory gives get_command's bytes).
    const std::string name = args.Value("--name").value_or("");
    // get_command writes the rules' lines of a stored record.
    const std::optional<std::string> stored = group ? StoredRecord(*group, name) : std::nullopt;
    const CheckedRendering checked = RenderChecked(group ? stored.value_or("") : record, data,
                                                   /*ruleLines=*/trace && !group, printer.value_or(""));
    // A failed rendering says why in its one failure line; orva-pos check lists its findings.
    if (checked.status == 0)
        for (const ToolFinding& finding : checked.findings)
            if (finding.severity >= ORVA_POS_SEVERITY_WARNING)
                std::cerr << "orva-pos: render: " << FindingLine(finding) << '\n';
    if (args.Has("--strict") && HasError(checked.findings)) {
        std::cerr << "orva-pos: render: --strict: nothing written, the template or data has errors\n";
        return kExitFindings;
    }
    std::string bytes;
    if (group) {
        // get_command renders for the printer of its setting.
        if (printer) setenv("ORVA_POS_PRINTER", printer->c_str(), 1);
        const TextResult result = RenderStoredRecordHex(*group, name, data);
        if (result.status != 0)
            return ReportFailure("get_command", result.status,
                                 stored ? RenderingCause(StoredRecordPath(*group, name).string(), Named(dataPath), checked)
                                        : MissingRecordText(*group, name));
        bytes = HexToBytes(result.text);
    } else {
        if (checked.status != 0)
            return ReportFailure("orva_pos_render", checked.status,
                                 RenderingCause(Named(args.Positional().front()), Named(dataPath), checked));
        bytes = checked.bytes;
    }
    WarnIfEmpty(bytes);
    if (writeCommands) WriteOutput(output, hex ? BytesToHex(bytes) + "\n" : bytes);
    // No bytes is never what a render was asked for.
    if (bytes.empty()) return kExitFindings;
    if (const std::optional<std::string> png = args.Value("--preview")) {
        // A receipt is drawn on the roll its record names.
        preview::PreviewOptions options = LibraryPreviewOptions();
        options.paperMm = RecordPaperMm(group ? stored.value_or("") : record);
        if (printer) options.printerProfile = PrinterProfileText(*printer);
        const preview::GlyphFont font = LoadPreviewFont(args.Value("--font"));
        WritePreview(bytes, options, font, *png, "orva-pos: render: preview: ");
    }
    return 0;
}

// The bundled examples: every NAME.record.json of dir, by name.
std::vector<std::string> ExampleNames(const fs::path& dir) {
    static const std::string kSuffix = ".record.json";
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.size() > kSuffix.size() && file.compare(file.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
            names.push_back(file.substr(0, file.size() - kSuffix.size()));
    }
    if (ec) throw ToolError(kExitNoInput, "cannot read the examples in " + dir.string() + ": " + ec.message());
    std::sort(names.begin(), names.end());
    return names;
}

// The examples installed with the tool (ORVA_POS_INSTALLED_EXAMPLES, relative
// to the folder of the running executable) when that folder exists, else the
// bundled ones of the tree the tool was built from.
fs::path DefaultExamplesDir() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = (self.parent_path() / ORVA_POS_INSTALLED_EXAMPLES).lexically_normal();
        if (fs::is_directory(installed, ec)) return installed;
    }
    return ORVA_POS_EXAMPLES_DIR;
}

fs::path ExamplesDir(const Arguments& args) {
    if (auto dir = args.Value("--examples")) return *dir;
    const char* fromEnvironment = std::getenv("ORVA_POS_EXAMPLES");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
    return DefaultExamplesDir();
}

// The printer an example is made for: the profile id in its NAME.printer
// file; none (the library's own bytes) without one.
std::optional<std::string> ExamplePrinter(const fs::path& examples, const std::string& name) {
    std::ifstream file(examples / (name + ".printer"));
    std::string id;
    if (!(file >> id)) return std::nullopt;
    return id;
}

// Renders one example into out, for printer (none: the example's own), with
// the preview of its bytes beside them; its line on standard output.
// Returns the exit code.
int RenderExample(const fs::path& examples, const std::string& name, const fs::path& out,
                  const preview::GlyphFont& font, const std::optional<std::string>& chosen, bool trace) {
    const std::string record = ReadInput((examples / (name + ".record.json")).string());
    const std::string data = ReadInput((examples / (name + ".data.json")).string());
    const std::optional<std::string> printer = chosen ? chosen : ExamplePrinter(examples, name);
    const BytesResult result = RenderRecordBytes(record, data, printer.value_or(""), trace);
    if (result.outcome.status != 0) {
        std::cerr << "orva-pos: demo: " << name << ":\n";
        return ReportFailure("orva_pos_render", result.outcome);
    }
    const std::string& bytes = result.bytes;
    WarnIfEmpty(bytes);
    const fs::path binFile = out / (name + ".bin");
    const fs::path hexFile = out / (name + ".hex");
    WriteOutput(binFile.string(), bytes);
    WriteOutput(hexFile.string(), BytesToHex(bytes) + "\n");
    // A receipt is drawn on the roll its record names; a label program gives its own size.
    preview::PreviewOptions options = LibraryPreviewOptions();
    options.paperMm = RecordPaperMm(record);
    if (printer) options.printerProfile = PrinterProfileText(*printer);
    const fs::path pngFile = out / (name + ".png");
    WritePreview(bytes, options, font, pngFile.string(), "orva-pos: demo: " + name + ": preview: ");
    std::ostringstream line;
    line << std::left << std::setw(16) << name << ' ' << std::setw(8) << LanguageOf(bytes) << std::right
         << std::setw(7) << bytes.size() << " bytes  " << binFile.string() << "  " << hexFile.string() << "  "
         << pngFile.string() << (printer ? "  (printer " + *printer + ")" : std::string()) << '\n';
    WriteOutput("-", line.str());
    return 0;
}

int RunDemo(const Arguments& args) {
    args.ExpectPositional(0, 0, "");
    const fs::path examples = ExamplesDir(args);
    const fs::path out = args.Value("--output").value_or(kDefaultDemoOutput);
    const std::vector<std::string> names = ExampleNames(examples);
    if (names.empty()) throw ToolError(kExitNoInput, "no examples (NAME.record.json) in " + examples.string());
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) throw ToolError(kExitCannotWrite, "cannot create " + out.string() + ": " + ec.message());
    const preview::GlyphFont font = LoadPreviewFont(args.Value("--font"));
    const std::optional<std::string> printer = ChosenPrinter(args);
    const bool trace = ChooseRuleTrace(args);

    // Every example is tried; the first failure decides the exit code.
    int exitCode = 0;
    size_t rendered = 0;
    for (const std::string& name : names) {
        int code;
        try {
            code = RenderExample(examples, name, out, font, printer, trace);
        } catch (const ToolError& error) {
            std::cerr << "orva-pos: demo: " << name << ": " << error.what() << '\n';
            code = error.exitCode();
        }
        if (code == 0) ++rendered;
        if (exitCode == 0) exitCode = code;
    }
    WriteOutput("-", std::to_string(rendered) + " of " + std::to_string(names.size()) + " examples rendered into " +
                         (fs::absolute(out).lexically_normal() / "").string() + "\n");
    return exitCode;
}

}  // namespace

const Subcommand kRenderCommand = {
    "render",
    "render a template record with ticket data into printer commands",
    "usage: orva-pos render --group GROUP [--name NAME] DATA [--printer ID] [--hex] [--strict] [-o OUT]\n"
    "                       [--preview PNG] [--trace]\n"
    "       orva-pos render RECORD DATA [--printer ID] [--hex] [--strict] [-o OUT] [--preview PNG] [--trace]\n"
    "\n"
    "Renders a template record with the JSON data of one ticket into printer\n"
    "commands: ESC/POS for a receipt record (\"command\": \"ESC\"), TSPL for a\n"
    "label record (\"command\": \"TSC\").\n"
    "\n"
    "The record:\n"
    "  --group GROUP [--name NAME]\n"
    "                 the stored record GROUP#NAME in pos_sdk_temp of the current\n"
    "                 directory, as fetch stores it (a top-level template is\n"
    "                 stored as GROUP#: leave --name out)\n"
    "  RECORD         a record file, rendered from memory by the engine\n"
    "                 (liborva_pos): no pos_sdk_temp is read or written\n"
    "DATA is the ticket's data, a JSON file; \"-\" reads it from standard input.\n"
    "\n"
    "  --printer ID_OR_PATH\n"
    "                 the printer profile to render for (orva-pos printers\n"
    "                 --profiles lists them; a path names a profile file);\n"
    "                 default $ORVA_POS_PRINTER, else none: the library's own\n"
    "                 bytes (GBK, two-colour pictures). An unknown one exits 64.\n"
    "\n"
    "Output:\n"
    "  -o OUT, --output OUT\n"
    "                 the file to write (\"-\": standard output, the default)\n"
    "  --hex          write the library's hexadecimal text (\"1B 40 ... \") and a\n"
    "                 newline instead of the raw command bytes\n"
    "  --preview PNG  draw the commands as the printer prints them (see orva-pos\n"
    "                 preview), a receipt on the roll its record names; without\n"
    "                 -o or --hex only the picture is written\n"
    "  --font FILE    the glyph font of the preview\n"
    "\n"
    "Findings (see orva-pos check): the errors and warnings go to standard\n"
    "error, one line each.\n"
    "  --strict       write nothing and exit 65 when a finding is an error\n"
    "\n"
    "  --trace        show the rules' diagnostic lines (the data's member count,\n"
    "                 each formula as expanded) on standard error; also with\n"
    "                 ORVA_POS_RULE_OUTPUT=stdout or stderr. Without it none\n"
    "\n"
    "The record may be in the readable form (orva-pos pack): it is rendered as\n"
    "its stored form. Raw bytes are not written to a terminal: give -o or --hex\n"
    "there.\n"
    "\n"
    "Example:\n"
    "  orva-pos render examples/receipt_80mm.record.json examples/receipt_80mm.data.json -o receipt.bin\n",
    {{"--group", nullptr, true},
     {"--name", nullptr, true},
     {"--printer", nullptr, true},
     {"--output", "-o", true},
     {"--hex", nullptr, false},
     {"--strict", nullptr, false},
     {"--preview", nullptr, true},
     {"--font", nullptr, true},
     {kTraceOption, nullptr, false}},
    RunRender,
};

const Subcommand kDemoCommand = {
    "demo",
    "render every bundled example, with its preview, into out/",
    "usage: orva-pos demo [--examples DIR] [-o OUTDIR] [--printer ID] [--trace]\n"
    "\n"
    "Renders every example NAME.record.json with its NAME.data.json and writes\n"
    "  OUTDIR/NAME.hex  the commands as get_command's hexadecimal text\n"
    "  OUTDIR/NAME.bin  the raw printer commands (send them with orva-pos print)\n"
    "  OUTDIR/NAME.png  the preview of the printed receipt or label (orva-pos\n"
    "                   preview), a receipt on the paper width of its record\n"
    "and prints one line per example: name, command language, size, files.\n"
    "\n"
    "  --examples DIR  where the examples are (default: $ORVA_POS_EXAMPLES, else\n"
    "                  share/orva-pos/examples of an installed tool, else the\n"
    "                  examples/ folder of the tree the tool was built from)\n"
    "  -o OUTDIR, --output OUTDIR\n"
    "                  where to write (default: out, created when missing)\n"
    "  --font FILE     the glyph font of the previews (see orva-pos preview)\n"
    "  --printer ID_OR_PATH\n"
    "                  render every example for this printer profile (default\n"
    "                  $ORVA_POS_PRINTER); without one, an example with a\n"
    "                  NAME.printer file (a profile id) is rendered for that\n"
    "                  printer, the others with the library's own bytes\n"
    "  --trace         the rules' diagnostic lines on standard error (see\n"
    "                  orva-pos render)\n"
    "\n"
    "Every example is rendered from memory by the engine (liborva_pos): no\n"
    "pos_sdk_temp is read or written.\n",
    {{"--examples", nullptr, true},
     {"--output", "-o", true},
     {"--font", nullptr, true},
     {"--printer", nullptr, true},
     {kTraceOption, nullptr, false}},
    RunDemo,
};

}  // namespace orva::cli
