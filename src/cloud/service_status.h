// The last failed reply of the template service, kept for get_error_msg.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace orva::cloud {

// Process-wide: the code and message (ANSI text) of the last service reply
// that reported a failure, whichever thread received it. Safe to use from
// several threads at once.
//
// A code is the service's own unless it is one of the library's statuses
// (1, 2, 3, 4 or 999): a host must never take a service failure for "buffer
// too small" or "template not exist". Such a code is kept as 999, with the
// service's message (get_error_msg(999) keeps its fixed text, so the message
// stays here and in the run-time log line of the caller).
class ServiceStatus {
public:
    static ServiceStatus& Instance();

    // The code a failed reply's code is reported as: 999 for one of the
    // library's own statuses and for the service's code of success (200);
    // every other code as it is (0 stays "no code").
    static int ReportedCode(int code);

    void Record(int code, std::string message);
    // The last code, 0 when none is pending.
    int LastCode() const;
    // When code is the pending one: hands over its message and clears the status.
    std::optional<std::string> Take(int code);

private:
    mutable std::mutex mutex_;
    int code_ = 0;
    std::string message_;
};

}  // namespace orva::cloud
