// preview: printer command bytes into the picture a printer would print.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <vector>

#include <cjson/cJSON.h>
#include "preview/png_writer.h"

#include "errors.h"
#include "files.h"
#include "hex.h"
#include "json_tree.h"
#include "library.h"
#include "preview_command.h"
#include "preview_input.h"
#include "subcommand.h"

namespace orva::cli {

// Loads the glyph font, and turns a failure to do so into the exit code for an input that cannot
// be read. A file named by the user is opened at face 0; the default face number belongs to the
// default file and applies to that one alone.
preview::GlyphFont LoadPreviewFont(const std::optional<std::string>& fontFile) {
    try {
        return preview::GlyphFont(fontFile.value_or(preview::kDefaultFontFile),
                                  fontFile ? 0 : preview::kDefaultFontFace);
    } catch (const std::runtime_error& error) {
        throw ToolError(kExitNoInput, error.what());
    }
}

// Draws, reports the warnings, encodes and writes, in that order, so the warnings are shown even
// when encoding or writing then fails. Returns the number of warnings and leaves it to the caller
// whether they matter. What the drawing rejects as an invalid argument becomes a usage error,
// while a failed encoding counts as internal.
size_t WritePreview(const std::string& bytes, const preview::PreviewOptions& options, const preview::GlyphFont& font,
                    const std::string& png, const std::string& warningPrefix) {
    preview::PreviewResult result;
    try {
        result = preview::Preview(bytes, options, font);
    } catch (const std::invalid_argument& error) {
        throw UsageError(error.what());
    }
    for (const std::string& warning : result.warnings) std::cerr << warningPrefix << warning << '\n';
    std::vector<unsigned char> encoded;
    try {
        encoded = preview::EncodePng(result.image);
    } catch (const std::runtime_error& error) {
        throw ToolError(kExitInternal, error.what());
    }
    // The view only points into encoded, which has to live until the write is done.
    WriteOutput(png, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
    return result.warnings.size();
}

// Turns a failed profile lookup into a usage error that repeats the --printer value, with a
// general wording when no cause came with the status. On success it gives the profile's JSON text,
// not the id.
std::string PrinterProfileText(const std::string& idOrPath) {
    const TextResult profile = PrinterProfileJson(idOrPath);
    if (profile.status != 0)
        throw UsageError("--printer " + idOrPath + ": " +
                         (profile.cause.empty() ? std::string("no such printer profile") : profile.cause));
    return profile.text;
}

preview::PreviewOptions LibraryPreviewOptions() {
    preview::PreviewOptions options;
    const char* codePage = std::getenv("ORVA_POS_CODEPAGE");
    // A variable that is set but empty counts as not set, so the default code page of
    // PreviewOptions stays.
    if (codePage != nullptr && *codePage != '\0') options.codePage = codePage;
    return options;
}

// Finds the paper width a record asks for. A number loses its fraction, so 57.5 gives 57; a string
// is read up to its first non-digit, so "58mm" gives 58. Text that does not parse, a record
// without a width and a width of another type all give 80.
int RecordPaperMm(const std::string& record) {
    const JsonTree json(cJSON_ParseWithLength(record.data(), record.size()));
    // cJSON_GetObjectItem ignores case, so "Width" is found as well. The null it gives for a
    // missing member is fine for the type checks below, which answer false to it.
    const cJSON* width = json ? cJSON_GetObjectItem(json.get(), "width") : nullptr;
    if (cJSON_IsNumber(width)) return int(width->valuedouble);
    if (cJSON_IsString(width)) return std::atoi(width->valuestring);
    return 80;
}

namespace {

// Checks the arguments that need no input first, so a mistake there is reported before standard
// input is read or a font is loaded.
int RunPreview(const Arguments& args) {
    args.ExpectPositional(1, 1, "IN file of printer commands (\"-\" for standard input)");
    const std::optional<std::string> output = args.Value("--output");
    if (!output) throw UsageError("give the picture's file with -o OUT.png");
    // Descriptor 1 is standard output; redirected to a file or a pipe, "-" is accepted.
    if (*output == "-" && IsTerminal(1)) throw UsageError("a PNG picture is not written to a terminal: give -o FILE");
    if (args.Has("--label") && args.Has("--receipt")) throw UsageError("--label and --receipt exclude each other");

    // Starts from the defaults and the environment, then lets the options overwrite them, so
    // --code-page wins over ORVA_POS_CODEPAGE. Without --label or --receipt the language stays
    // unset.
    preview::PreviewOptions options = LibraryPreviewOptions();
    if (args.Has("--label")) options.language = preview::Language::Label;
    if (args.Has("--receipt")) options.language = preview::Language::Receipt;
    if (const auto paper = args.Value("--paper")) {
        // Compared as text, so "80mm" or "080" is refused and atoi only ever sees 58 or 80.
        if (*paper != "58" && *paper != "80") throw UsageError("--paper takes 58 or 80 (millimetres)");
        options.paperMm = std::atoi(paper->c_str());
    }
    if (const auto codePage = args.Value("--code-page")) options.codePage = *codePage;
    // Stores the profile's text, so an unknown printer ends the command here, before the input is
    // read.
    if (const auto printer = args.Value("--printer")) options.printerProfile = PrinterProfileText(*printer);

    std::string bytes = ReadInput(args.Positional().front());
    // Judges the input as it was read, before hexadecimal text is turned into bytes. The second
    // argument tells whether the user named a language, which is what lets a JSON text through.
    if (const std::optional<std::string> why = WhyNotPreviewInput(bytes, options.language.has_value()))
        throw ToolError(kExitFindings, *why);
    // The library's hexadecimal text is taken as the bytes it stands for.
    if (IsHexText(bytes)) bytes = HexToBytes(bytes);
    // Loaded only once the input is accepted, so a refused input is reported as such even where
    // the font is missing.
    const preview::GlyphFont font = LoadPreviewFont(args.Value("--font"));
    // The count of warnings is not used: skipped commands are named on standard error, and the
    // exit status is still 0.
    WritePreview(bytes, options, font, *output, "orva-pos preview: warning: ");
    return 0;
}

}  // namespace

// The option table has to agree with RunPreview, which asks for options by their long names, so -o
// is found as "--output". The last field tells whether the option takes a value: true for those
// read with Value, false for --label and --receipt, which are only tested with Has.
const Subcommand kPreviewCommand = {
    "preview",
    "draw printer commands as the printed receipt or label (PNG)",
    "usage: orva-pos preview IN -o OUT.png [--label | --receipt] [--paper 58|80]\n"
    "                        [--printer ID_OR_PATH] [--font FILE] [--code-page NAME]\n"
    "\n"
    "Interprets printer commands as the printer would and draws the paper, one\n"
    "pixel per printer dot (8 dots per millimetre), black and red ink on white.\n"
    "IN holds raw bytes or the library's hexadecimal text (\"1B 40 ...\"); \"-\"\n"
    "reads standard input. A TSPL label program is recognised by its first\n"
    "command (SIZE, GAP, CLS, ...); everything else is taken as ESC/POS, or\n"
    "as StarPRNT for a --printer whose language is StarPRNT (\"star-tsp654\"),\n"
    "plain text too. Refused with the reason (exit status 65):\n"
    "hexadecimal text after lines of other text (trace lines), and a JSON text\n"
    "(a record or data: orva-pos render --preview draws those) unless --receipt\n"
    "or --label is given.\n"
    "\n"
    "  -o OUT, --output OUT  the PNG file to write (\"-\": standard output)\n"
    "  --label, --receipt    take the bytes as TSPL, or as the receipt printer's\n"
    "                        (ESC/POS, or StarPRNT with a StarPRNT --printer)\n"
    "  --paper 58|80         the receipt roll: 384 or 576 dots wide (default 80);\n"
    "                        with --printer, as wide as that printer prints it (as\n"
    "                        its usual paper when it takes no such roll)\n"
    "  --printer ID_OR_PATH  the receipt printer: the id of one of the library's\n"
    "                        printer profiles (\"epson\", \"tm-t88v\") or the path\n"
    "                        of a profile file. Text is read in its character\n"
    "                        tables as ESC t, FS &, FS . and FS C switch them, and\n"
    "                        a printer without red prints red black. Without it\n"
    "                        (or with \"classic\"): the library's own printer. An\n"
    "                        unknown id or a file that is not a profile ends the\n"
    "                        preview with exit status 64 and the reason\n"
    "  --font FILE           the glyph font (default: face 1 of\n"
    "                        /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc, from\n"
    "                        Debian's fonts-wqy-zenhei)\n"
    "  --code-page NAME      the printer's code page, an ICU converter name\n"
    "                        (default: the library's ORVA_POS_CODEPAGE, else GBK);\n"
    "                        with a --printer other than classic, of labels only\n"
    "\n"
    "Commands the preview skips, and bytes cut in the middle of a command or a\n"
    "character, are named on standard error; the picture is written anyway.\n"
    "\n"
    "Example:\n"
    "  orva-pos preview out/receipt_80mm.bin -o receipt.png\n"
    "  orva-pos preview receipt.bin --printer tm-t88v -o receipt.png\n",
    {{"--output", "-o", true},
     {"--label", nullptr, false},
     {"--receipt", nullptr, false},
     {"--paper", nullptr, true},
     {"--font", nullptr, true},
     {"--code-page", nullptr, true},
     {"--printer", nullptr, true}},
    RunPreview,
};

}  // namespace orva::cli
