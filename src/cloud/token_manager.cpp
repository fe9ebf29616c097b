#include "cloud/token_manager.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <openssl/crypto.h>

#include "cloud/service_status.h"
#include "cloud/token_sign.h"
#include "cloud/transport.h"
#include "log/easy_log.h"
#include "model/json.h"
#include "model/members.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
#include "platform/secret_store.h"
#include "platform/settings.h"
#include "platform/work_dir.h"

namespace orva::cloud {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTokenPath = "/pos/third/token?sign=";

std::int64_t NowSeconds() { return std::int64_t(std::time(nullptr)); }

// A protected value read back; a text that does not open is plain text.
std::string Unprotected(const std::string& stored) {
    std::optional<std::string> secret = platform::UnprotectSecret(stored);
    return secret ? *secret : stored;
}

// The stored form of a secret; empty when it cannot be protected, as it must
// never reach the file in the clear. An empty value reveals nothing and is
// stored as it is (no key is made for it).
std::string Protected(const std::string& secret) {
    if (secret.empty()) return {};
    std::optional<std::string> stored = platform::ProtectSecret(secret);
    return stored ? *stored : std::string();
}

// Wipes a text that held a secret before its memory is given back.
void Wipe(std::string& text) { OPENSSL_cleanse(text.data(), text.size()); }

bool HasMembers(const cJSON* object, std::initializer_list<const char*> keys) {
    return cJSON_IsObject(object) && model::HasAll(object, keys);
}

// The latest time stamp taken, in ms: 10^15, in the year 33658. A later one is
// no time a service issues, and the cache could not keep it: its numbers are
// written with 15 significant digits. A later time stamp reads as this one,
// which is in the future all the same.
constexpr std::uint64_t kLatestTimestamp = 1000000000000000;

// The five members of a token reply (or of the cache's "token") into record.
TokenRecord ReadRecord(const cJSON* token) {
    TokenRecord record;
    record.success = model::Int(token, "success") != 0;
    record.message = model::Text(token, "message");
    record.code = model::Int(token, "code");
    record.result = model::Text(token, "result");
    record.timestamp = std::min(model::Unsigned64(token, "timestamp"), kLatestTimestamp);
    return record;
}

void LogWarning(const char* function, int line, const char* text) {
    EasyLog::GetInstance()->LogAt(kLogWarn, "token", function, line, text);
}

}  // namespace

bool TokenStillValid(std::int64_t nowSeconds, std::uint64_t timestampMs) {
    const std::int64_t issued = std::int64_t(timestampMs / 1000);
    const std::int64_t age = nowSeconds - issued;
    return age >= 0 && age <= kTokenLifetimeSeconds;
}

TokenManager& TokenManager::Instance() {
    static TokenManager manager;
    return manager;
}

bool TokenManager::setAppInfos(const std::string& appId, const std::string& appSecret, const std::string& gradType) {
    bool cacheGone = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const fs::path cache = platform::WorkFile(kTokenCacheName);
        std::error_code ec;
        if (!cache.empty()) fs::remove(cache, ec);
        cacheGone = !ec;
        isv_ = IsvInfo{appId, appSecret, gradType};
    }
    if (cacheGone) return ensureToken();
    // A cache that stays behind holds other credentials: it must not replace
    // the ones just given, so they go to the service directly.
    LogWarning("setAppInfos", __LINE__, "the old token cache could not be deleted; it is not read");
    return requestToken(appId, appSecret, gradType, std::uint32_t(NowSeconds()));
}

bool TokenManager::ensureToken() {
    const std::int64_t now = NowSeconds();
    const fs::path cache = platform::WorkFile(kTokenCacheName);
    std::error_code ec;
    if (!cache.empty() && fs::exists(cache, ec)) {
        // A cache that cannot be used leaves the fields as they were.
        loadTokenCache(platform::ReadWholeFile(cache));
        IsvInfo isv;
        bool success = false;
        std::uint64_t timestamp = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            isv = isv_;
            success = token_.success;
            timestamp = token_.timestamp;
        }
        if (success && TokenStillValid(now, timestamp)) return true;
        return requestToken(isv.app_id, isv.app_secret, isv.grad_type, std::uint32_t(now));
    }
    const IsvInfo isv = Credentials();
    return requestToken(isv.app_id, isv.app_secret, isv.grad_type, std::uint32_t(now));
}

bool TokenManager::requestToken(const std::string& appId, const std::string& appSecret, const std::string& gradType,
                                std::uint32_t now) {
    std::string query = "app_id=" + appId + "&app_secret=" + appSecret + "&grand_type=" + gradType +
                        "&timestamp=" + std::to_string(now);
    const std::optional<std::string> sign = makeSign(query, settings::SignKey(), settings::SignIv());
    Wipe(query);

    ReplyBuffer reply;
    if (!sign) {
        LogWarning("requestToken", __LINE__,
                   "no token request sent: ORVA_POS_SIGN_KEY and ORVA_POS_SIGN_IV must be 16 characters each");
    } else {
        const std::string url = ServiceUrl(kTokenPath);
        if (!url.empty()) TokenGet(url + *sign, reply);
    }

    model::Json root = model::Parse(platform::Utf8ToAnsi(reply.data));
    if (HasMembers(root.get(), {"success", "message", "code", "result", "timestamp"})) {
        TokenRecord record = ReadRecord(root.get());
        std::lock_guard<std::mutex> lock(mutex_);
        token_ = std::move(record);
    }
    saveTokenCache();

    TokenRecord held = Record();
    if (!held.success) ServiceStatus::Instance().Record(held.code, held.message);
    return held.success;
}

bool TokenManager::loadTokenCache(const std::string& text) {
    model::Json root = model::Parse(text);
    const cJSON* isv = model::Member(root.get(), "isv");
    const cJSON* token = model::Member(root.get(), "token");
    if (!HasMembers(isv, {"app_id", "app_secret", "grad_type"}) ||
        !HasMembers(token, {"success", "message", "code", "result", "timestamp"}))
        return false;

    // Opening the secrets reads the key file: done before the lock is taken.
    IsvInfo credentials{model::Text(isv, "app_id"), Unprotected(model::Text(isv, "app_secret")),
                        model::Text(isv, "grad_type")};
    TokenRecord record = ReadRecord(token);
    record.result = Unprotected(record.result);

    std::lock_guard<std::mutex> lock(mutex_);
    isv_ = std::move(credentials);
    token_ = std::move(record);
    return true;
}

void TokenManager::saveTokenCache() {
    IsvInfo isv = Credentials();
    TokenRecord token = Record();

    model::Json root(model::NewNode(cJSON_CreateObject()));
    cJSON* isvNode = model::NewNode(cJSON_CreateObject());
    model::AddMember(root.get(), "isv", isvNode);
    model::AddMember(isvNode, "app_id", cJSON_CreateString(isv.app_id.c_str()));
    model::AddMember(isvNode, "app_secret", cJSON_CreateString(Protected(isv.app_secret).c_str()));
    model::AddMember(isvNode, "grad_type", cJSON_CreateString(isv.grad_type.c_str()));
    cJSON* tokenNode = model::NewNode(cJSON_CreateObject());
    model::AddMember(root.get(), "token", tokenNode);
    model::AddMember(tokenNode, "success", cJSON_CreateBool(token.success));
    model::AddMember(tokenNode, "message", cJSON_CreateString(token.message.c_str()));
    model::AddMember(tokenNode, "code", cJSON_CreateNumber(token.code));
    model::AddMember(tokenNode, "result", cJSON_CreateString(Protected(token.result).c_str()));
    model::AddMember(tokenNode, "timestamp", cJSON_CreateNumber(double(token.timestamp)));
    Wipe(isv.app_secret);
    Wipe(token.result);

    recordToFile(kTokenCacheName, model::PrintJson(root.get(), /*formatted=*/true));
}

std::string TokenManager::Token() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return token_.result;
}

IsvInfo TokenManager::Credentials() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return isv_;
}

TokenRecord TokenManager::Record() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return token_;
}

bool setAppInfos(const std::string& appId, const std::string& appSecret, const std::string& gradType) {
    return TokenManager::Instance().setAppInfos(appId, appSecret, gradType);
}

std::optional<std::string> ensureToken() {
    TokenManager& manager = TokenManager::Instance();
    if (!manager.ensureToken()) return std::nullopt;
    return manager.Token();
}

}  // namespace orva::cloud
