// Wall-clock time for log lines and printed times.
#pragma once

#include <ctime>

namespace orva::platform {

// The current time in whole seconds since the epoch; cheap, for callers that
// convert only when the second changes.
std::time_t NowSeconds();

// The given time as local calendar time.
std::tm LocalTime(std::time_t when);

// The system time zone's offset from UTC at the given time, in seconds east
// of UTC (daylight saving time included): what the local calendar time adds.
long UtcOffsetSeconds(std::time_t when);

// The current time as local calendar time.
std::tm LocalNow();

}  // namespace orva::platform
