// The last failed reply of the template service, kept for get_error_msg.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace orva::cloud {

// Process-wide: the code and message (ANSI text) of the last service reply
// that reported a failure, whichever thread received it. Safe to use from
// several threads at once.
class ServiceStatus {
public:
    static ServiceStatus& Instance();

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
