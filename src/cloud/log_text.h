// Texts from the template service as they may stand in a run-time log line.
#pragma once

#include <string>

namespace orva::cloud {

// The text with every control character (below 0x20) as "?", so a name or
// message from the service cannot start log lines of its own.
std::string Printable(std::string text);

}  // namespace orva::cloud
