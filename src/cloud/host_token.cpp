/*
 * Set, Clear and Get share one mutex, so readers see token and flag change together; the flag
 * alone decides, so an empty token still counts.
 */
#include "cloud/host_token.h"

namespace orva::cloud {

HostToken& HostToken::Instance() {
    static HostToken token;
    return token;
}

void HostToken::Set(std::string token) {
    std::lock_guard<std::mutex> lock(mutex_);
    token_ = std::move(token);
    set_ = true;
}

void HostToken::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = false;
}

std::optional<std::string> HostToken::Get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!set_) return std::nullopt;
    return token_;
}

}  // namespace orva::cloud
