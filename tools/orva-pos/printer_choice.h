// The printer profile a command renders, checks, previews or prints for.
#pragma once

#include <optional>
#include <string>

#include "arguments.h"

namespace orva::cli {

// The printer of --printer ID_OR_PATH, else of the ORVA_POS_PRINTER setting
// (as get_command reads it); nullopt for none (the library's own bytes).
// Throws UsageError (exit 64) naming it, with the library's reason, for an
// id no profile has or a file that is not a profile.
std::optional<std::string> ChosenPrinter(const Arguments& args);

}  // namespace orva::cli
