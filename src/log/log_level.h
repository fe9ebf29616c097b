// The levels of run-time log entries. Entries are written at every level
// (there is no threshold); the log names each level in five characters.
#pragma once

namespace orva {

enum LogLevel : int {
    kLogTrace = 0,
    kLogDebug = 1,
    kLogInfo = 2,
    kLogWarn = 3,
    kLogError = 4,
    kLogAlarm = 5,
    kLogFatal = 6,
};

}  // namespace orva
