#include "cloud/transport.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

#include "cloud/host_token.h"
#include "cloud/service_status.h"
#include "cloud/token_manager.h"
#include "log/easy_log.h"
#include "log/source_location.h"
#include "model/members.h"
#include "orva_pos_sdk.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
#include "platform/settings.h"
#include "platform/work_dir.h"

namespace orva::cloud {

namespace {

constexpr const char* kContentTypeHeader = "Content-Type:application/json;charset=UTF-8";
constexpr const char* kAccessTokenHeader = "X-Access-Token:";
// libcurl drops a custom header that has nothing after its colon; a trailing
// semicolon instead makes it send the header with an empty value.
constexpr const char* kEmptyAccessTokenHeader = "X-Access-Token;";

struct CurlCleanup {
    void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlCleanup>;

struct SlistFree {
    void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistFree>;

// Appends one header line; false (the list unchanged) when out of memory.
bool AppendHeader(HeaderList& list, const std::string& line) {
    curl_slist* head = curl_slist_append(list.get(), line.c_str());
    if (head == nullptr) return false;
    if (head != list.get()) list.reset(head);  // the first line starts the list
    return true;
}

enum class TokenHeader { kNone, kInUse };

// A token that would end its header line early is not sent: it could add
// header lines of its own choosing to the request.
std::string AccessTokenLine() {
    const std::string token = AccessTokenInUse();
    if (token.empty() || token.find_first_of("\r\n") != std::string::npos) return kEmptyAccessTokenHeader;
    return kAccessTokenHeader + token;
}

// The options that keep a transfer safe: https only, no redirect, verified
// certificate and host name, bounded in time. A transfer is not performed
// unless every one of them is in force.
CURLcode SetSafetyOptions(CURL* handle) {
    CURLcode result = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (result == CURLE_OK) result = curl_easy_setopt(handle, option, value);
    };
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
#if LIBCURL_VERSION_NUM >= 0x075500
    set(CURLOPT_PROTOCOLS_STR, "https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
#else
    set(CURLOPT_PROTOCOLS, long(CURLPROTO_HTTPS));
    set(CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTPS));
#endif
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_CONNECTTIMEOUT, settings::ConnectTimeoutSeconds());
    set(CURLOPT_TIMEOUT, settings::TimeoutSeconds());
    // Time-outs must not be signalled: requests run on several threads at once.
    set(CURLOPT_NOSIGNAL, 1L);
    const std::string bundle = settings::CaBundle();
    if (!bundle.empty()) set(CURLOPT_CAINFO, bundle.c_str());
    return result;
}

// One transfer on a handle of its own. A handle that cannot be created sends
// nothing and reports CURLE_OK with an empty reply.
CURLcode Perform(const std::string& url, const char* method, const std::string* body, TokenHeader token,
                 ReplyBuffer& reply) {
    if (url.empty()) return CURLE_URL_MALFORMAT;
    InitialiseHttp();
    CurlHandle handle(curl_easy_init());
    if (!handle) return CURLE_OK;

    HeaderList headers;
    if (!AppendHeader(headers, kContentTypeHeader)) return CURLE_OUT_OF_MEMORY;
    if (token == TokenHeader::kInUse && !AppendHeader(headers, AccessTokenLine())) return CURLE_OUT_OF_MEMORY;

    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    if (body != nullptr) curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    const CURLcode safety = SetSafetyOptions(curl);
    if (safety != CURLE_OK) return safety;
    return curl_easy_perform(curl);
}

}  // namespace

void InitialiseHttp() {
    // Its result is not looked at: a failure shows in every later transfer.
    // The matching global clean-up is never called, as hosts may unload us
    // while another library of theirs still uses libcurl.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

size_t appendReply(char* bytes, size_t size, size_t count, void* user) {
    auto* reply = static_cast<ReplyBuffer*>(user);
    if (count != 0 && size > std::numeric_limits<size_t>::max() / count) return 0;
    const size_t n = size * count;
    if (n > std::numeric_limits<std::uint32_t>::max() - reply->data.size()) return 0;
    try {
        reply->data.append(bytes, n);
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (const std::length_error&) {
        return 0;
    }
    return n;
}

std::string ServiceUrl(const char* path) {
    const std::string base = settings::ServiceUrl();
    if (base.empty()) {
        EasyLog::GetInstance()->LogAt(kLogWarn, "token", "serviceUrl", __LINE__,
                                      "no request sent: ORVA_POS_SERVICE_URL is not set");
        return {};
    }
    return base + path;
}

std::string AccessTokenInUse() {
    if (std::optional<std::string> host = HostToken::Instance().Get()) return *host;
    return TokenManager::Instance().Token();
}

CURLcode serviceGet(const std::string& url, ReplyBuffer& reply) {
    return Perform(url, "GET", nullptr, TokenHeader::kInUse, reply);
}

CURLcode servicePost(const std::string& url, const std::string& body, ReplyBuffer& reply) {
    return Perform(url, "POST", &body, TokenHeader::kInUse, reply);
}

CURLcode TokenGet(const std::string& url, ReplyBuffer& reply) {
    return Perform(url, "GET", nullptr, TokenHeader::kNone, reply);
}

void downloadText(const std::string& url, ReplyBuffer& reply) noexcept {
    try {
        Perform(url, "GET", nullptr, TokenHeader::kNone, reply);
    } catch (...) {
        // A download that fails in any way gives what arrived before.
    }
}

platform::WriteOutcome recordToFile(const std::string& name, const std::string& text) {
    platform::WriteOutcome outcome = platform::WriteFileAtomically(platform::WorkFile(name), text);
    if (outcome.written) return outcome;
    std::fputs("RECORD_TO_FILE ERROR!!!\n", stdout);
    std::fflush(stdout);
    const std::string refusal = platform::WorkDirectoryRefusal();
    if (!refusal.empty())
        outcome.reason = refusal;
    else if (outcome.noDirectory)
        return outcome;  // the library works without its files: nothing more to say
    // The name came from the service: control characters cannot start log lines of their own.
    std::string printable = name;
    for (char& c : printable)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    EasyLog::GetInstance()->Log(
        kLogError, ("file \"%s\" of %s not written, the old one kept: %s" + SourceLocation("token", "recordToFile", __LINE__)).c_str(),
        printable.c_str(), platform::kWorkDirName, outcome.reason.c_str());
    return outcome;
}

void RecordFailure(const cJSON* reply) {
    ServiceStatus::Instance().Record(model::Int(reply, "code"), platform::Utf8ToAnsi(model::Text(reply, "message")));
}

std::optional<int> ReplyFailure(const cJSON* reply) {
    const cJSON* code = model::Member(reply, "code");
    if (code == nullptr) return ORVA_STATUS_JSON_FORMAT_ERROR;
    if (code->valueint == 200 || code->valueint == 0) return std::nullopt;
    RecordFailure(reply);
    return code->valueint;
}

}  // namespace orva::cloud
