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

// A protected value read back: a plain text (an older cache) as it is, a
// sealed one opened. None for a sealed text that does not open (another key,
// a lost key, an altered text): it is absent, never the value itself.
std::optional<std::string> Opened(const std::string& stored) {
    if (stored.rfind(platform::kProtectedPrefix, 0) != 0) return stored;
    return platform::UnprotectSecret(stored);
}

// The stored form of a secret; none when it cannot be protected, as it must
// never reach the file in the clear. An empty value reveals nothing and is
// stored as it is (no key is made for it).
std::optional<std::string> Protected(const std::string& secret) {
    if (secret.empty()) return std::string();
    return platform::ProtectSecret(secret);
}

// Whether the record holds a token that may be handed out at nowSeconds.
bool Usable(const TokenRecord& token, std::int64_t nowSeconds) {
    return token.success && !token.result.empty() && TokenStillValid(nowSeconds, token.timestamp);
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
        // The token of the credentials before is never handed out, sent or
        // stored for these: until the service issues one, there is none.
        token_ = TokenRecord{};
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
    // A cache that cannot be used leaves the fields as they were: a token
    // that could not be stored stays in use for the process.
    if (!cache.empty() && fs::exists(fs::symlink_status(cache, ec))) loadTokenCache(platform::ReadWholeFile(cache));
    IsvInfo isv;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (Usable(token_, now)) return true;
        isv = isv_;
    }
    if (isv.app_id.empty() && isv.app_secret.empty()) {
        // Nothing to sign in with; a request would only overwrite the cache.
        LogWarning("ensureToken", __LINE__, "no token: no credentials are held (set_app_infos)");
        return false;
    }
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
    const bool usable = held.success && !held.result.empty();
    Wipe(held.result);
    return usable;
}

bool TokenManager::loadTokenCache(const std::string& text) {
    model::Json root = model::Parse(text);
    const cJSON* isv = model::Member(root.get(), "isv");
    const cJSON* token = model::Member(root.get(), "token");
    if (!HasMembers(isv, {"app_id", "app_secret", "grad_type"}) ||
        !HasMembers(token, {"success", "message", "code", "result", "timestamp"}))
        return false;

    // Opening the secrets reads the key file: done before the lock is taken.
    const std::optional<std::string> secret = Opened(model::Text(isv, "app_secret"));
    if (!secret) {
        // Without its secret the cache cannot sign in: the credentials held stay.
        LogWarning("loadTokenCache", __LINE__,
                   "the token cache is not used: its app_secret does not open with this user's key");
        return false;
    }
    IsvInfo credentials{model::Text(isv, "app_id"), *secret, model::Text(isv, "grad_type")};
    TokenRecord record = ReadRecord(token);
    if (const std::optional<std::string> opened = Opened(record.result)) {
        record.result = *opened;
    } else {
        // A token that does not open is no token: a fresh one is asked for.
        record.success = false;
        record.result.clear();
    }

    std::lock_guard<std::mutex> lock(mutex_);
    isv_ = std::move(credentials);
    token_ = std::move(record);
    return true;
}

bool TokenManager::saveTokenCache() {
    IsvInfo isv = Credentials();
    TokenRecord token = Record();
    const std::optional<std::string> secret = Protected(isv.app_secret);
    const std::optional<std::string> result = Protected(token.result);
    Wipe(isv.app_secret);
    Wipe(token.result);
    if (!secret || !result) {
        // Never in the clear, and never a cache without them: it would sign
        // the next process in with nothing. They stay in this process's memory.
        LogWarning("saveTokenCache", __LINE__,
                   "the token cache is not written: no key protects its secrets (ORVA_POS_KEY_FILE)");
        return false;
    }

    model::Json root(model::NewNode(cJSON_CreateObject()));
    cJSON* isvNode = model::NewNode(cJSON_CreateObject());
    model::AddMember(root.get(), "isv", isvNode);
    model::AddMember(isvNode, "app_id", cJSON_CreateString(isv.app_id.c_str()));
    model::AddMember(isvNode, "app_secret", cJSON_CreateString(secret->c_str()));
    model::AddMember(isvNode, "grad_type", cJSON_CreateString(isv.grad_type.c_str()));
    cJSON* tokenNode = model::NewNode(cJSON_CreateObject());
    model::AddMember(root.get(), "token", tokenNode);
    model::AddMember(tokenNode, "success", cJSON_CreateBool(token.success));
    model::AddMember(tokenNode, "message", cJSON_CreateString(token.message.c_str()));
    model::AddMember(tokenNode, "code", cJSON_CreateNumber(token.code));
    model::AddMember(tokenNode, "result", cJSON_CreateString(result->c_str()));
    model::AddMember(tokenNode, "timestamp", cJSON_CreateNumber(double(token.timestamp)));

    return recordToFile(kTokenCacheName, model::PrintJson(root.get(), /*formatted=*/true)).written;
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
    std::string token = manager.Token();
    // Another thread may have replaced it in between: an empty one is no token.
    if (token.empty()) return std::nullopt;
    return token;
}

}  // namespace orva::cloud
