// The run-time log of the nine exports as the tool reads the cause of a
// failure from it: the exports' statuses keep their fixed texts ("unknown
// error.", "json format error."), while the library writes why to its log.
#pragma once

#include <cstdint>
#include <string>

namespace orva::cli {

// The lines the library adds to pos_sdk_temp/orva_log.log of the current
// directory while the object lives. Lines another process writes to the same
// log at the same time are read as well.
class RunLogTail {
public:
    // Notes where the log ends now (nothing yet when there is no log).
    RunLogTail();

    // The messages of the WARN, ERROR, ALARM and FATAL lines added since,
    // each without its time stamp and source location, joined by "; ", at
    // most kMostRead bytes of the log read; empty when there are none. A log
    // started afresh in between (at its size limit) is read from its start.
    std::string Causes() const;

    static constexpr std::uintmax_t kMostRead = 64 << 10;

private:
    std::uintmax_t start_ = 0;
};

}  // namespace orva::cli
