#include "rule_trace.h"

#include <cstdlib>
#include <string>

namespace orva::cli {

namespace {

constexpr const char* kRuleOutputSetting = "ORVA_POS_RULE_OUTPUT";

}  // namespace

bool ChooseRuleTrace(const Arguments& args) {
    const char* setting = std::getenv(kRuleOutputSetting);
    const std::string chosen = setting != nullptr ? setting : "";
    const bool shown = args.Has(kTraceOption) || chosen == "stdout" || chosen == "stderr";
    // get_command's standard output is the tool's standard error while it runs (StdoutToStderr).
    if (!shown) {
        setenv(kRuleOutputSetting, "off", 1);
    } else if (chosen != "stdout") {
        setenv(kRuleOutputSetting, "stderr", 1);
    }
    return shown;
}

}  // namespace orva::cli
