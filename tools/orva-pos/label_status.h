// status for a ZPL label printer: its ~HS host status in words or as JSON.
#pragma once

#include <string>

namespace orva::cli {

// Whether the printer profile idOrPath is a ZPL label printer's; throws
// ToolError for a profile the engine does not know.
bool SpeaksZpl(const std::string& idOrPath);

// Asks the label printer at name for its host status and writes it (JSON
// when json); returns status's exit code: 0 ready, 5 not ready (paper or
// ribbon out, head open, paused), 4 unreachable, 6 not answering.
int RunLabelStatus(const std::string& name, bool json);

}  // namespace orva::cli
