// What a rendering needs from outside: the code-page conversion, the run-time
// log and the clock. The renderers do no I/O of their own.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace orva {

using Bytes = std::vector<uint8_t>;

struct RenderContext {
    // UTF-8 text of templates and data to the printer's 8-bit code page.
    std::function<std::string(const std::string&)> utf8ToAnsi;
    // One run-time log entry at a level (0 TRACE .. 6 FATAL); message already formatted.
    std::function<void(int level, const std::string& message)> log;
    // The current local time, for printed times.
    std::function<std::tm()> now;
};

}  // namespace orva
