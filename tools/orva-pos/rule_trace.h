// Whether a rendering subcommand shows the rules' trace lines (the data's
// member count, the formulas as expanded): off unless asked for, so that a
// rendering's standard error holds only what is wrong.
#pragma once

#include "arguments.h"

namespace orva::cli {

// The option every rendering subcommand takes.
inline constexpr const char* kTraceOption = "--trace";

// True with --trace, or with ORVA_POS_RULE_OUTPUT set to "stdout" or
// "stderr" (the setting of get_command's lines); then the lines go to
// standard error. get_command is told the same choice through
// ORVA_POS_RULE_OUTPUT of this process: "off" unless the lines are shown.
bool ChooseRuleTrace(const Arguments& args);

}  // namespace orva::cli
