// The access token that the host supplies with set_token.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace orva::cloud {

// Process-wide: while set, it is the token handed out and sent to the service
// in place of the managed one. Safe to use from several threads at once.
class HostToken {
public:
    static HostToken& Instance();

    void Set(std::string token);
    void Clear();
    // The host's token while the flag is set.
    std::optional<std::string> Get() const;

private:
    mutable std::mutex mutex_;
    bool set_ = false;
    std::string token_;
};

}  // namespace orva::cloud
