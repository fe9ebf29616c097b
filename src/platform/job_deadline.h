// The one deadline of a printing call: every wait of the job (connecting,
// each send, the print server's answers, the printer taking the last bytes)
// ends by it, whatever the time-out of that single wait.
#pragma once

#include <algorithm>
#include <chrono>
#include <limits>

namespace orva::platform {

using JobClock = std::chrono::steady_clock;
using JobDeadline = JobClock::time_point;

// No deadline: each wait is bounded by its own time-out alone.
inline constexpr JobDeadline kNoJobDeadline = JobDeadline::max();

// The deadline seconds (at least 1) from now.
inline JobDeadline JobDeadlineIn(long seconds) {
    const long bounded = std::clamp<long>(seconds, 1, std::numeric_limits<int>::max());
    return JobClock::now() + std::chrono::seconds(bounded);
}

// The milliseconds left before deadline, at most waitMs; 0 once it has passed.
inline int WaitWithin(int waitMs, JobDeadline deadline) {
    if (deadline == kNoJobDeadline) return std::max(waitMs, 0);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - JobClock::now()).count();
    return int(std::clamp<long long>(left, 0, std::max(waitMs, 0)));
}

}  // namespace orva::platform
