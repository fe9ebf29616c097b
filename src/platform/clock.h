// Wall-clock time for log lines and printed times.
#pragma once

#include <ctime>

namespace orva::platform {

// The current time as local calendar time.
std::tm LocalNow();

}  // namespace orva::platform
