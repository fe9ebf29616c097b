// What a host chooses for one rendering of the engine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "render/printer_profiles.h"

namespace orva::engine {

struct RenderOptions {
    // The ICU converter of printer text; empty: the ORVA_POS_CODEPAGE setting.
    std::string codePage;
    // The printer the bytes are for, read when the host chose it: no profile
    // (and the classic one) for the library's own bytes; an error fails every
    // rendering with these options.
    ProfileChoice printer;
    // Takes each diagnostic line of the rules, without its line end; empty:
    // the lines are dropped.
    std::function<void(const std::string& line)> ruleLine;
    // Seconds since 1970-01-01 00:00:00 UTC for the rules' time windows;
    // empty: the system clock.
    std::function<int64_t()> clock;
};

}  // namespace orva::engine
