#include "cloud/service_status.h"

#include "orva_pos_sdk.h"

namespace orva::cloud {

ServiceStatus& ServiceStatus::Instance() {
    static ServiceStatus status;
    return status;
}

int ServiceStatus::ReportedCode(int code) {
    switch (code) {
        // A failure under the service's code of success says nothing the
        // host could use. (0 stays: it is "no code", which callers report.)
        case 200:
        case ORVA_STATUS_JSON_FORMAT_ERROR:
        case ORVA_STATUS_MEMORY_NOT_ENOUGH:
        case ORVA_STATUS_TEMPLATE_NOT_EXIST:
        case ORVA_STATUS_DRIVER_ERROR:
        case ORVA_STATUS_UNKNOWN_ERROR:
            return ORVA_STATUS_UNKNOWN_ERROR;
        default:
            return code;
    }
}

void ServiceStatus::Record(int code, std::string message) {
    std::lock_guard<std::mutex> lock(mutex_);
    code_ = ReportedCode(code);
    message_ = std::move(message);
}

int ServiceStatus::LastCode() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return code_;
}

std::optional<std::string> ServiceStatus::Take(int code) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (code != code_) return std::nullopt;
    std::string message = std::move(message_);
    code_ = 0;
    message_.clear();
    return message;
}

}  // namespace orva::cloud
