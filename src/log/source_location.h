// The source location that trace entries append to their format text.
#pragma once

#include <string>

namespace orva {

// " (unit : function : line )"; the units are "parse" (renderers) and "token"
// (dispatcher and cloud client).
inline std::string SourceLocation(const char* unit, const char* function, int line) {
    return std::string(" (") + unit + " : " + function + " : " + std::to_string(line) + " )";
}

}  // namespace orva
