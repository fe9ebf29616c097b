// The application's credentials and the access token that the template
// service issues for them, kept in memory and in the token cache file
// "isv_token.config" of the working directory.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace orva::cloud {

// The application's credentials, as the host passed them (ANSI text).
struct IsvInfo {
    std::string app_id;
    std::string app_secret;
    std::string grad_type;  // sent to the service as "grand_type"
};

// The members of the last usable token reply.
struct TokenRecord {
    bool success = false;
    std::string message;  // ANSI text
    std::int32_t code = 0;
    std::string result;       // the access token
    std::uint64_t timestamp = 0;  // the service's time of issue, ms since 1970-01-01 UTC, at most 10^15
};

// How long a token is used after the service issued it.
inline constexpr std::int64_t kTokenLifetimeSeconds = 28800;

// The age test: true when the token issued at timestampMs is, at nowSeconds
// (both since 1970-01-01 UTC), between 0 and kTokenLifetimeSeconds old
// (whole seconds, the milliseconds dropped). A time stamp in the future fails.
bool TokenStillValid(std::int64_t nowSeconds, std::uint64_t timestampMs);

// The process's credentials and token. Every field is read and changed under
// the one mutex, which is never held during a transfer and never taken twice
// by one thread; two threads needing a token at once may both request one,
// and the later reply wins.
class TokenManager {
public:
    // The one manager of the process, behind the exports.
    static TokenManager& Instance();

    TokenManager() = default;
    TokenManager(const TokenManager&) = delete;
    TokenManager& operator=(const TokenManager&) = delete;

    // Deletes the token cache, stores the credentials in place of the old
    // ones and their token, and obtains a token (the old cache is skipped when
    // it cannot be deleted). True when a token may be used afterwards; when
    // none came, no token is held: the old credentials' token is never kept
    // for the new ones.
    bool setAppInfos(const std::string& appId, const std::string& appSecret, const std::string& gradType);

    // True when a token may be used: a non-empty token of a successful reply
    // while the age test passes, taken from the cache (when it opens) or from
    // memory, else a fresh one from the service. False without a request when
    // no credentials are held.
    bool ensureToken();

    // Sends the signed token request for these credentials at now (seconds
    // since 1970-01-01 UTC), keeps a usable reply, rewrites the cache in any
    // case, and returns whether a non-empty token of a successful reply is now
    // held. A refusal becomes the last service status; a request that cannot
    // be sent (base URL, key or vector not set) or gets no usable reply
    // changes nothing.
    bool requestToken(const std::string& appId, const std::string& appSecret, const std::string& gradType,
                      std::uint32_t now);

    // Takes credentials and token from the cache text. False, and nothing
    // changes, when it is not JSON, lacks a member, or its app_secret is
    // sealed and does not open. A sealed token that does not open is absent
    // (no success, no token). A value without the sealed prefix is plain text.
    bool loadTokenCache(const std::string& text);

    // Writes the cache file from the fields held, whole or not at all, the two
    // secrets protected. When they cannot be protected (no key), nothing is
    // written: never in the clear, never empty. False when not written.
    bool saveTokenCache();

    // Copies of the fields, each taken whole under the mutex.
    std::string Token() const;
    IsvInfo Credentials() const;
    TokenRecord Record() const;

private:
    mutable std::mutex mutex_;
    IsvInfo isv_;
    TokenRecord token_;
};

// Name of the token cache in the working directory.
inline constexpr const char* kTokenCacheName = "isv_token.config";

// The process manager's setAppInfos, for the export set_app_infos.
bool setAppInfos(const std::string& appId, const std::string& appSecret, const std::string& gradType);

// The managed token for the export get_token; none when no token may be used.
std::optional<std::string> ensureToken();

}  // namespace orva::cloud
