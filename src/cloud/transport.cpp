#include "cloud/transport.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>

#include "cloud/host_token.h"
#include "cloud/log_text.h"
#include "cloud/service_status.h"
#include "cloud/token_manager.h"
#include "log/easy_log.h"
#include "log/source_location.h"
#include "model/json.h"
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

struct UrlCleanup {
    void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlCleanup>;

// One transfer on a handle of its own. A handle that cannot be created sends
// nothing and reports CURLE_OK with an empty reply.
TransferResult Transfer(const std::string& url, const char* method, const std::string* body, TokenHeader token,
                        ReplyBuffer& reply) {
    if (url.empty()) return {CURLE_URL_MALFORMAT, 0};
    InitialiseHttp();
    // Declared before the handle, which may write to it until it is cleaned up.
    char errorBuffer[CURL_ERROR_SIZE] = "";
    CurlHandle handle(curl_easy_init());
    if (!handle) return {};

    HeaderList headers;
    if (!AppendHeader(headers, kContentTypeHeader)) return {CURLE_OUT_OF_MEMORY, 0};
    if (token == TokenHeader::kInUse && !AppendHeader(headers, AccessTokenLine())) return {CURLE_OUT_OF_MEMORY, 0};

    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    if (body != nullptr) curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    const CURLcode safety = SetSafetyOptions(curl);
    if (safety != CURLE_OK) return {safety, 0};
    // A reply that announces more than the buffer takes is refused before
    // its body comes.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(reply.limit));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    TransferResult result;
    result.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    if (result.code == CURLE_FILESIZE_EXCEEDED) reply.overLimit = true;
    if (result.code != CURLE_OK) {
        long osErrno = 0;
        curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osErrno);
        std::string().swap(reply.data);
        reply.failure = TransferFailure(result.code, errorBuffer, osErrno, reply);
    }
    return result;
}

// A request of the service's API; a failed transfer is logged.
CURLcode Request(const std::string& url, const char* method, const std::string* body, TokenHeader token,
                 ReplyBuffer& reply) {
    const TransferResult result = Transfer(url, method, body, token, reply);
    if (result.code != CURLE_OK && !url.empty())
        EasyLog::GetInstance()->Log(
            kLogWarn, ("no reply from %s: %s" + SourceLocation("token", "serviceRequest", __LINE__)).c_str(),
            UrlWithoutQuery(url).c_str(), Printable(DownloadFailure(result, reply)).c_str());
    return result.code;
}

// The value of a reply's "code" when it is a whole number within 32 bits;
// none for anything else (a text "401", a fraction, true, null).
std::optional<int> WholeCode(const cJSON* code) {
    if (!cJSON_IsNumber(code)) return std::nullopt;
    const double value = code->valuedouble;
    if (!(value >= double(std::numeric_limits<int>::min()) && value <= double(std::numeric_limits<int>::max())))
        return std::nullopt;
    if (value != std::floor(value)) return std::nullopt;
    return int(value);
}

// A code that is not a number is quoted in the log line at most this long.
constexpr size_t kMostLoggedCode = 64;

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
    if (reply->data.size() > reply->limit || n > reply->limit - reply->data.size()) {
        reply->overLimit = true;
        return 0;
    }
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
    return Request(url, "GET", nullptr, TokenHeader::kInUse, reply);
}

CURLcode servicePost(const std::string& url, const std::string& body, ReplyBuffer& reply) {
    return Request(url, "POST", &body, TokenHeader::kInUse, reply);
}

CURLcode TokenGet(const std::string& url, ReplyBuffer& reply) {
    return Request(url, "GET", nullptr, TokenHeader::kNone, reply);
}

TransferResult downloadText(const std::string& url, ReplyBuffer& reply) noexcept {
    try {
        return Transfer(url, "GET", nullptr, TokenHeader::kNone, reply);
    } catch (...) {
        // Only an allocation can throw here; the download gives nothing.
        std::string().swap(reply.data);
        return {CURLE_OUT_OF_MEMORY, 0};
    }
}

std::string TransferFailure(CURLcode code, const char* errorBuffer, long osErrno, const ReplyBuffer& reply) {
    if (code == CURLE_OK) return {};
    if (reply.overLimit) return "larger than " + std::to_string(reply.limit) + " bytes";
    std::string failure = errorBuffer != nullptr && *errorBuffer != '\0' ? errorBuffer : curl_easy_strerror(code);
    while (!failure.empty() && (failure.back() == '\n' || failure.back() == '\r')) failure.pop_back();
    if (osErrno != 0) {
        const std::string system = std::system_category().message(int(osErrno));
        if (failure.find(system) == std::string::npos) failure += " (" + system + ")";
    }
    return failure;
}

std::string DownloadFailure(const TransferResult& result, const ReplyBuffer& reply) {
    if (result.code != CURLE_OK)
        return reply.failure.empty() ? TransferFailure(result.code, nullptr, 0, reply) : reply.failure;
    if (result.httpStatus < 200 || result.httpStatus > 299) return "HTTP status " + std::to_string(result.httpStatus);
    return {};
}

std::string UrlWithoutQuery(const std::string& url) {
    UrlHandle parts(curl_url());
    char* printed = nullptr;
    if (parts && curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        for (CURLUPart part : {CURLUPART_QUERY, CURLUPART_FRAGMENT, CURLUPART_USER, CURLUPART_PASSWORD})
            curl_url_set(parts.get(), part, nullptr, 0);
        if (curl_url_get(parts.get(), CURLUPART_URL, &printed, 0) == CURLUE_OK) {
            std::string text = printed;
            curl_free(printed);
            return Printable(text);
        }
    }
    return Printable(url.substr(0, url.find_first_of("?#")));
}

platform::WriteOutcome recordToFile(const std::string& name, const std::string& text) {
    platform::WriteOutcome outcome = platform::WriteWorkFile(name, text);
    if (outcome.written) return outcome;
    std::fputs("RECORD_TO_FILE ERROR!!!\n", stdout);
    std::fflush(stdout);
    // A refused directory is named; without one the library works without its files: nothing more to say.
    if (outcome.noDirectory) return outcome;
    // The name came from the service: control characters cannot start log lines of their own.
    std::string printable = name;
    for (char& c : printable)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    EasyLog::GetInstance()->Log(
        kLogError, ("file \"%s\" of %s not written, the old one kept: %s" + SourceLocation("token", "recordToFile", __LINE__)).c_str(),
        printable.c_str(), platform::kWorkDirName, outcome.reason.c_str());
    return outcome;
}

int RecordFailure(const cJSON* reply) {
    const cJSON* code = model::Member(reply, "code");
    const std::optional<int> value = WholeCode(code);
    const int reported = value ? ServiceStatus::ReportedCode(*value) : ORVA_STATUS_UNKNOWN_ERROR;
    const std::string message = model::Text(reply, "message");
    if (!value || reported != *value) {
        const std::string codeText = code != nullptr ? model::PrintJson(code, /*formatted=*/false) : "none";
        EasyLog::GetInstance()->Log(
            kLogWarn,
            ("service code %s is not one of the service's own: reported as 999 (message \"%s\")" +
             SourceLocation("token", "recordFailure", __LINE__))
                .c_str(),
            Printable(codeText.substr(0, kMostLoggedCode)).c_str(), Printable(message).c_str());
    }
    ServiceStatus::Instance().Record(reported, platform::Utf8ToAnsi(message));
    return reported;
}

std::optional<int> ReplyFailure(const cJSON* reply) {
    const cJSON* code = model::Member(reply, "code");
    if (code == nullptr) return ORVA_STATUS_JSON_FORMAT_ERROR;
    const std::optional<int> value = WholeCode(code);
    if (value && (*value == 200 || *value == 0)) return std::nullopt;
    return RecordFailure(reply);
}

}  // namespace orva::cloud
