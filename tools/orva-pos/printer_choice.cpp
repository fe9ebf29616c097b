#include "printer_choice.h"

#include <cstdlib>

#include "preview_command.h"

namespace orva::cli {

std::optional<std::string> ChosenPrinter(const Arguments& args) {
    std::optional<std::string> printer = args.Value("--printer");
    if (!printer) {
        const char* setting = std::getenv("ORVA_POS_PRINTER");
        if (setting == nullptr || *setting == '\0') return std::nullopt;
        printer = setting;
    }
    // Read now, so that a wrong name stops the command before anything is rendered or sent.
    PrinterProfileText(*printer);
    return printer;
}

}  // namespace orva::cli
