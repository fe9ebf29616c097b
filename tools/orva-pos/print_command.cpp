// print: printer commands from a file to a print queue.
#include <iostream>

#include "errors.h"
#include "files.h"
#include "hex.h"
#include "library.h"
#include "exit_status.h"
#include "paper_commands.h"
#include "preview_command.h"
#include "printer_choice.h"
#include "subcommand.h"

namespace orva::cli {

namespace {

// The file's commands as the hexadecimal text print_to_driver takes.
std::string CommandText(const Arguments& args, const std::string& content) {
    // The flags only override what the content itself suggests. With neither, a file holding the
    // characters 1B40 counts as hexadecimal text, while one holding the two bytes ESC @ does not
    // and is encoded below.
    if (args.Has("--hex") && args.Has("--raw")) throw UsageError("--hex and --raw exclude each other");
    const bool isHex = args.Has("--hex") || (!args.Has("--raw") && IsHexText(content));
    // With --hex the content was never tested by IsHexText, so this is where raw bytes passed
    // under that flag are caught. A cut command ending in a zero byte (GS V 0) is enough to
    // trigger it.
    if (isHex && content.find('\0') != std::string::npos)
        throw UsageError("hexadecimal text cannot hold a NUL byte; is it raw bytes (--raw)?");
    // Both kinds of file leave here as hexadecimal text, so RunPrint has one path to follow and
    // decodes it back with HexToBytes.
    return isHex ? content : BytesToHex(content);
}

// Whether a receipt fits the paper of the printer profile: drawn as that
// printer prints it, nothing may be wider than its roll (rows of cells laid
// out for wider paper, pictures, codes). Label programs are not looked at.
// The reasons go to standard error.
bool FitsThePrinter(const std::string& bytes, const std::string& printer, const Arguments& args) {
    // Starting from the library's code page makes the drawing split the text into characters as
    // the printed receipt does; with another one the measured width could differ.
    preview::PreviewOptions options = LibraryPreviewOptions();
    options.language = preview::DetectLanguage(bytes);
    // Labels return before the font is loaded, so printing one does not depend on the font package
    // being installed.
    if (options.language == preview::Language::Label || options.language == preview::Language::Zpl) return true;
    options.printerProfile = PrinterProfileText(printer);
    // The roll of --paper, else the profile's usual paper.
    options.paperMm = args.Value("--paper") ? std::atoi(args.Value("--paper")->c_str()) : 0;
    // The drawing is made only to measure: tooWide and the warnings are used, the picture is
    // dropped. A missing font file throws here, which ends the command before the job is sent.
    const preview::PreviewResult drawn = preview::Preview(bytes, options, LoadPreviewFont(std::nullopt));
    // The verdict rests on tooWide alone. The loop below picks the warnings to show by the word
    // "wider" in their text, so a change of that wording would leave the refusal in place but
    // without its reasons.
    if (!drawn.tooWide) return true;
    for (const std::string& warning : drawn.warnings)
        if (warning.find("wider") != std::string::npos) std::cerr << "orva-pos: print: " << warning << '\n';
    return false;
}

// Everything that can refuse the job (arguments, reading, decoding, paper commands, the width
// check) runs before PrintBytes, because a job once handed over cannot be called back from here.
// Keep new checks above that call.
int RunPrint(const Arguments& args) {
    // The message names what is lacking: both arguments when none was given, else only FILE. The
    // indexing below relies on exactly two being present.
    args.ExpectPositional(2, 2, args.Positional().empty() ? "QUEUE and FILE" : "FILE (\"-\" for standard input)");
    const std::string& queue = args.Positional()[0];
    const std::string commands = CommandText(args, ReadInput(args.Positional()[1]));
    std::string bytes = HexToBytes(commands);
    const PaperCommands paper = PaperCommandsOf(args);
    // Appended before the width check and the byte count, so both see the job exactly as it is
    // sent. Without --feed, --cut or --drawer the file's bytes stay as they are.
    if (paper.any()) bytes = AppendPaperCommands(bytes, paper);
    // --force and --paper only influence the width check, which runs for --printer alone; given
    // without it they are refused instead of being silently ignored.
    if (args.Has("--force") && !args.Has("--printer")) throw UsageError("--force goes with --printer");
    if (args.Has("--paper") && !args.Has("--printer")) throw UsageError("--paper goes with --printer");
    // The option itself is asked for, not ChosenPrinter's answer, so the ORVA_POS_PRINTER setting
    // alone does not turn on the width check. Inside the block ChosenPrinter is called only for
    // its exception.
    if (const std::optional<std::string> printer = args.Value("--printer")) {
        ChosenPrinter(args);  // an unknown printer is a usage error before anything is sent
        // The check stands before --force in the condition so that it still runs and writes its
        // reasons when the job is sent anyway.
        if (!FitsThePrinter(bytes, *printer, args) && !args.Has("--force")) {
            std::cerr << "orva-pos: print: the receipt is wider than the paper of the printer " << *printer
                      << ": nothing is sent; render it for that printer (render --printer " << *printer
                      << "), or send it anyway with --force\n";
            return kExitFindings;
        }
    }
    const size_t byteCount = bytes.size();
    // An empty job is only announced here. PrintBytes is still called with no bytes, and its
    // status decides the exit code.
    if (byteCount == 0) std::cerr << "orva-pos: print: no commands in the file: no job is sent\n";
    // The engine's print: the same raw job as print_to_driver's, and the reason of a failure.
    const Outcome outcome = PrintBytes(queue, bytes);
    if (outcome.status != 0) return ReportFailure("orva_pos_print", outcome);
    // Descriptor 2 is standard error: the confirmation is for a person at a terminal and stays out
    // of redirected logs. For an empty job the message above has already said what happened.
    if (byteCount > 0 && IsTerminal(2)) std::cerr << "orva-pos: sent " << byteCount << " bytes to " << queue << '\n';
    return 0;
}

}  // namespace

// In the option list the last member is true for an option that takes a value (--feed, --printer,
// --paper); the rest are switches. The code looks options up by these same names, so a rename has
// to be made in both places.
const Subcommand kPrintCommand = {
    "print",
    "send printer commands to a print queue as one raw job",
    "usage: orva-pos print QUEUE FILE [--hex | --raw] [--cut] [--feed N] [--drawer]\n"
    "                      [--printer ID [--paper 58|80] [--force]]\n"
    "\n"
    "Sends the printer commands in FILE to the print queue QUEUE as one raw job\n"
    "(orva_pos_print). FILE holds raw command bytes (as render -o writes them)\n"
    "or the library's hexadecimal text (as render --hex writes it); \"-\" reads\n"
    "standard input. Text made only of hexadecimal digits and white space is\n"
    "taken as hexadecimal text; --hex or --raw says which it is instead.\n"
    "\n"
    "--feed N (lines, 0-255), --cut (feed past the cutter, partial cut) and\n"
    "--drawer (open the cash drawer on pin 2) add to a receipt's bytes what their\n"
    "end lacks, in that order, as a template's Feed, Cut and Drawer send them; an\n"
    "end that already cuts gets no feed. Label programs refuse them.\n"
    "\n"
    "QUEUE is a CUPS queue as lpstat -p lists it; make it raw (no driver) so the\n"
    "bytes reach the printer untouched. The CUPS server is the one libcups\n"
    "picks: CUPS_SERVER, else ServerName in client.conf, else the local one.\n"
    "QUEUE socket://HOST[:PORT] is a printer on the network, reached directly\n"
    "over TCP at PORT (9100 when left out); HOST is a name, an IPv4 address or\n"
    "an IPv6 address in brackets. ORVA_POS_CONNECT_TIMEOUT and ORVA_POS_TIMEOUT\n"
    "bound the connection and each send.\n"
    "QUEUE usb:///dev/usb/lpN, serial:///dev/ttyXXX?baud=9600&flow=none (flow\n"
    "rtscts, xonxoff or none) or file:///PATH is a printer on a cable, written\n"
    "to directly (orva-pos printers lists them; a file gets the job appended).\n"
    "ORVA_POS_TIMEOUT bounds each write, ORVA_POS_JOB_TIMEOUT the whole job.\n"
    "\n"
    "--printer ID_OR_PATH names the printer profile of the printer behind QUEUE:\n"
    "a receipt with anything wider than its paper (--paper, else the profile's\n"
    "usual one) is refused with exit 65 and nothing is sent, unless --force.\n"
    "\n"
    "Exit status 0: the print system accepted the job (not: paper came out).\n"
    "Exit status 4: the queue does not exist, is rejecting jobs, or refused the data\n"
    "(a network printer: refused, did not answer in time, name not resolved; a\n"
    "printer on a cable: no such device, permission denied, busy, not a printer);\n"
    "the message says which, naming the queue, in the print system's words.\n"
    "\n"
    "Example:\n"
    "  orva-pos print RECEIPT out/receipt_80mm.bin\n"
    "  orva-pos print RECEIPT made-elsewhere.bin --feed 3 --cut --drawer\n"
    "  orva-pos print socket://192.168.1.50 out/receipt_80mm.bin\n"
    "  orva-pos print 'serial:///dev/ttyUSB0?baud=38400&flow=rtscts' out/receipt_80mm.bin\n",
    {{"--hex", nullptr, false},
     {"--raw", nullptr, false},
     {"--cut", nullptr, false},
     {"--feed", nullptr, true},
     {"--drawer", nullptr, false},
     {"--printer", nullptr, true},
     {"--paper", nullptr, true},
     {"--force", nullptr, false}},
    RunPrint,
};

}  // namespace orva::cli
