#include "cloud/service_status.h"

namespace orva::cloud {

ServiceStatus& ServiceStatus::Instance() {
    static ServiceStatus status;
    return status;
}

void ServiceStatus::Record(int code, std::string message) {
    std::lock_guard<std::mutex> lock(mutex_);
    code_ = code;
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
