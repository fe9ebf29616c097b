// studio: the template designer in the browser, served on 127.0.0.1.
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "orva_pos.h"
#include "preview/png_writer.h"
#include "studio/record_files.h"
#include "studio/studio_server.h"

#include "errors.h"
#include "files.h"
#include "findings_report.h"
#include "library.h"
#include "preview_command.h"
#include "subcommand.h"

namespace orva::cli {

namespace {

// A new receipt: no element yet, the 80 mm roll.
const char* const kBlankRecord =
    "{\"command\": \"ESC\", \"width\": \"80\", \"innerJson\": \"[]\", \"innerStyleJson\": \"{}\", \"outerJson\": \"{}\"}";

// The engine's built-in printer profiles, read from the list it gives.
std::vector<studio::StudioProfile> Profiles() {
    std::vector<studio::StudioProfile> profiles;
    for (const ProfileSummary& summary : BuiltInProfiles()) {
        // papersMm starts empty and takes just the width of each paper, the one thing the page
        // gets of it.
        studio::StudioProfile entry{summary.id, summary.vendor, summary.model, {}};
        for (const ProfileSummary::Paper& paper : summary.papers) entry.papersMm.push_back(paper.widthMm);
        profiles.push_back(std::move(entry));
    }
    return profiles;
}

// Makes the commands first and then draws the picture from those same bytes, so the preview shows
// what would be printed rather than a second reading of the record. An unusable printer profile
// throws std::runtime_error.
studio::StudioRendering Render(const preview::GlyphFont& font, const std::string& record, const std::string& data,
                               const std::string& printer, bool withPreview, int paperMm) {
    // The rules' diagnostic lines would only fill the terminal the server runs in.
    const CheckedRendering checked = RenderChecked(record, data, /*ruleLines=*/false, printer);
    studio::StudioRendering rendering;
    rendering.status = checked.status;
    rendering.reason = checked.reason;
    rendering.bytes = checked.bytes;
    for (const ToolFinding& finding : checked.findings)
        rendering.findings.push_back({finding.severity, finding.code, finding.key, finding.location, finding.message});
    // Status, reason and findings are filled in before this return, so the page gets them even
    // when it wants no picture or the record gave no bytes.
    if (!withPreview || checked.bytes.empty()) return rendering;
    preview::PreviewOptions options = LibraryPreviewOptions();
    // A receipt is drawn on the roll its record names unless the page picks one.
    options.paperMm = paperMm != 0 ? paperMm : RecordPaperMm(record);
    // Any other width, from the page or the record, is drawn as 80: a 76 becomes 80. This agrees
    // with RollWidthDots, which gives 576 dots for everything but 58.
    if (options.paperMm != 58 && options.paperMm != 80) options.paperMm = 80;
    // Drawn as the printer prints: its code page tables, its paper, its inks.
    if (!printer.empty()) {
        // With no printer chosen, the profile in the library's options stands, to match commands
        // made without one.
        const TextResult profile = PrinterProfileJson(printer);
        if (profile.status != 0) throw std::runtime_error("printer profile \"" + printer + "\": " + profile.cause);
        options.printerProfile = profile.text;
    }
    const preview::PreviewResult result = preview::Preview(checked.bytes, options, font);
    // Whatever is not a receipt counts as a label, so a language added to the preview would be
    // shown as one too.
    rendering.label = result.language != preview::Language::Receipt;
    rendering.warnings = result.warnings;
    const std::vector<unsigned char> png = preview::EncodePng(result.image);
    // The size is passed along because PNG data holds zero bytes, at which a plain C string would
    // end.
    rendering.png.assign(reinterpret_cast<const char*>(png.data()), png.size());
    return rendering;
}

// Reads the arguments, the files and the font before the server starts, so a bad one ends the
// command at once instead of failing later in the browser. The rest hands the engine's functions
// to the server as callbacks.
int RunStudio(const Arguments& args) {
    args.ExpectPositional(0, 2, "RECORD file");
    int port = 0;
    if (const auto text = args.Value("--port")) {
        char* end = nullptr;
        const long value = std::strtol(text->c_str(), &end, 10);
        // An empty text needs its own test, since strtol leaves end at its terminating zero as if
        // all had been read. "80x" stops at the x, and a number too large for long comes back as
        // the largest long and fails the range, so the cast below cannot lose digits.
        if (text->empty() || *end != '\0' || value < 0 || value > 65535)
            throw UsageError("--port takes a port number, 0 to 65535 (0: a free one)");
        port = int(value);
    }
    const std::vector<std::string>& positional = args.Positional();
    studio::StudioStart start;
    start.record = kBlankRecord;
    start.data = "{}";
    if (!positional.empty()) {
        start.recordPath = positional[0];
        start.record = ReadInput(positional[0]);
    }
    // The arguments go by position, so DATA can be given only after a RECORD.
    if (positional.size() > 1) {
        start.dataPath = positional[1];
        start.data = ReadInput(positional[1]);
    }
    const preview::GlyphFont font = LoadPreviewFont(args.Value("--font"));

    studio::StudioBackend backend;
    // The font is captured by reference, which spares a copy for each drawing but means the
    // backend must not be used after this function returns.
    backend.render = [&font](const std::string& record, const std::string& data, const std::string& printer,
                             bool withPreview, int paperMm) {
        return Render(font, record, data, printer, withPreview, paperMm);
    };
    backend.profiles = Profiles;
    backend.printers = QueueNames;
    // A failed print is returned as status and reason, not thrown, unlike a refused store below.
    backend.print = [](const std::string& queue, const std::string& bytes) {
        const Outcome outcome = PrintBytes(queue, bytes);
        return studio::StudioOutcome{outcome.status, outcome.reason};
    };
    backend.open = studio::ReadRecordFile;
    backend.save = studio::SaveRecordFile;
    // Stored as the library stores its templates: one code path, its checks and modes.
    backend.store = [](const std::string& group, const std::string& name, const std::string& record) {
        const Outcome stored = StoreRecord(group, name, record);
        // This test must come before the general one, which would otherwise turn a missing
        // template into a 409 as well.
        if (stored.status == ORVA_STATUS_TEMPLATE_NOT_EXIST) throw studio::StudioRefusal(400, stored.reason);
        if (stored.status != ORVA_STATUS_SUCCESS) throw studio::StudioRefusal(409, stored.reason);
        return StoredRecordPath(group, name).string();
    };
    // Written to standard error because standard output is handed to the server for the address,
    // which a script can then read by itself.
    std::cerr << "orva-pos studio: open the address below in a browser on this machine; Ctrl-C stops.\n";
    try {
        return studio::RunStudio(backend, start, port, std::cout);
    } catch (const std::runtime_error& error) {
        // Turns the server's failure into the exception type that a subcommand's run may throw,
        // with its exit code.
        throw ToolError(kExitInternal, error.what());
    }
}

}  // namespace

// The defaults named in the help are set in RunStudio (port 0, the blank record, "{}"), so both
// must change together.
const Subcommand kStudioCommand = {
    "studio",
    "design, check, preview, save and print templates in the browser",
    "usage: orva-pos studio [RECORD [DATA]] [--port N] [--font FILE]\n"
    "\n"
    "Serves the template designer on 127.0.0.1 and prints the address to open\n"
    "(one line on standard output); it holds a random token, without which the\n"
    "designer answers nothing, so only whoever reads it can use the designer.\n"
    "The page edits the layout, the style entries and the data of RECORD (a new\n"
    "80 mm receipt without it) with DATA (\"{}\" without it), shows the printed\n"
    "receipt or label as you type with the findings of orva-pos check, and\n"
    "opens and saves record files, stores records as pos_sdk_temp/GROUP#NAME of\n"
    "the current directory, downloads the commands and prints them. The commands\n"
    "are the library's own, or those of the printer chosen on the page among the\n"
    "library's printer profiles (a record names no printer).\n"
    "Ctrl-C (or SIGTERM) stops it.\n"
    "\n"
    "  --port N     the port on 127.0.0.1 (default 0: a free one)\n"
    "  --font FILE  the previews' glyph font (as for orva-pos preview)\n"
    "\n"
    "Example:\n"
    "  orva-pos studio examples/receipt_80mm.record.json examples/receipt_80mm.data.json\n",
    {{"--port", nullptr, true}, {"--font", nullptr, true}},
    RunStudio,
};

}  // namespace orva::cli
