// A subcommand of orva-pos: its name, its help and the function that runs it.
#pragma once

#include <string>
#include <vector>

#include "arguments.h"

namespace orva::cli {

struct Subcommand {
    const char* name;
    const char* summary;              // one line for the overview of orva-pos --help
    std::string usage;                // the text of --help, ending in a newline
    std::vector<OptionSpec> options;  // besides --help
    int (*run)(const Arguments&);     // returns the exit code; throws ToolError
};

// One file per group of subcommands defines these.
extern const Subcommand kRenderCommand;
extern const Subcommand kCheckCommand;
extern const Subcommand kDemoCommand;
extern const Subcommand kPreviewCommand;
extern const Subcommand kPrintCommand;
extern const Subcommand kPrintersCommand;
extern const Subcommand kStatusCommand;
extern const Subcommand kTypesCommand;
extern const Subcommand kFetchCommand;
extern const Subcommand kTokenCommand;
extern const Subcommand kStudioCommand;
extern const Subcommand kPackCommand;
extern const Subcommand kUnpackCommand;
extern const Subcommand kNewCommand;

}  // namespace orva::cli
