// The HTTPS transport that every operation of the template service shares:
// the reply buffer, the three request functions, the recording of texts into
// the working directory and of failed replies into the last service status.
//
// Every transfer is bounded by the ORVA_POS_CONNECT_TIMEOUT and
// ORVA_POS_TIMEOUT settings, speaks https only, follows no redirect and checks
// the server's certificate and host name (against ORVA_POS_CA_BUNDLE when set).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <cjson/cJSON.h>
#include <curl/curl.h>

#include "platform/file_io.h"

namespace orva::cloud {

// The longest reply of the service's API (token, type list, template query)
// taken: 4 MiB, far beyond a list of thousands of templates.
inline constexpr size_t kMaxReplyBytes = size_t(4) << 20;

// One reply body, exactly as received: chunks in order, NUL bytes kept, no
// terminator added. Empty before the transfer. It never holds more than
// limit bytes: a reply that would pass it aborts its transfer (overLimit).
struct ReplyBuffer {
    explicit ReplyBuffer(size_t limit = kMaxReplyBytes) : limit(limit) { data.reserve(1); }
    std::string data;
    size_t limit;
    bool overLimit = false;
    // Why no reply came, in libcurl's words (its error buffer, and the
    // system's text of a failed connection): "Failed to connect to 127.0.0.1
    // port 9 after 0 ms: Couldn't connect to server (Connection refused)".
    // Empty after a transfer that got a reply, and before any transfer.
    std::string failure;
};

// libcurl's write callback: appends size * count bytes to the ReplyBuffer at
// user and returns the number taken. Returns 0, which aborts the transfer,
// when the buffer cannot grow or the bytes would pass its limit (overLimit
// set then); the bytes received before are kept.
size_t appendReply(char* bytes, size_t size, size_t count, void* user);

// What became of one transfer: libcurl's result and the reply's HTTP status
// (0 when no reply came).
struct TransferResult {
    CURLcode code = CURLE_OK;
    long httpStatus = 0;
};

// Why a transfer gave no reply, as the reply buffer's failure holds it:
// libcurl's error buffer text (errorBuffer, empty when libcurl wrote none, then
// its text for code), followed by the system's text of osErrno in brackets
// when that is not 0 and not already said. "larger than N bytes" for a reply
// beyond the buffer's limit. Empty for CURLE_OK.
std::string TransferFailure(CURLcode code, const char* errorBuffer, long osErrno, const ReplyBuffer& reply);

// libcurl's global initialisation (all features), once per process however
// often and from however many threads it is called. Every transfer calls it
// first, so a platform whose loader forbids it at load time (Windows holds its
// loader lock there) gets it on the first transfer instead.
void InitialiseHttp();

// The base URL (ORVA_POS_SERVICE_URL) followed by path; empty when the base URL
// is not set, which every request function refuses without a transfer.
std::string ServiceUrl(const char* path);

// The access token sent to the service: the host's token while set_token is
// in force, else a copy of the managed token. Empty when neither holds one.
std::string AccessTokenInUse();

// GET with the content type and the access token in use. libcurl's result
// (CURLE_OK when the reply came; CURLE_URL_MALFORMAT for an empty URL). A
// transfer that failed (CURLE_WRITE_ERROR for a reply beyond the buffer's
// limit) leaves the buffer empty, as a reply cut short is no reply, sets its
// failure, and writes one run-time log line with the URL, without its query,
// and that failure.
CURLcode serviceGet(const std::string& url, ReplyBuffer& reply);

// POST of body (sent exactly as given) with the content type and the access
// token in use. Result as serviceGet.
CURLcode servicePost(const std::string& url, const std::string& body, ReplyBuffer& reply);

// GET with the content type only: the token request, which carries its own
// signed credentials. Result as serviceGet.
CURLcode TokenGet(const std::string& url, ReplyBuffer& reply);

// GET of a template document with the content type only. Meant for worker
// threads: never throws; a failed download leaves the buffer empty and is
// not logged (the caller knows which template it was for).
TransferResult downloadText(const std::string& url, ReplyBuffer& reply) noexcept;

// Why a download gives no usable document ("HTTP status 503", the reply
// buffer's failure such as "Operation timed out after 1000 milliseconds with 0
// bytes received", "larger than 33554432 bytes"); empty when the transfer
// succeeded with a 2xx status.
std::string DownloadFailure(const TransferResult& result, const ReplyBuffer& reply);

// The URL as it may be logged: without its query, fragment, user name and
// password (a query may carry credentials); a text that is no URL is cut at
// its first "?" or "#".
std::string UrlWithoutQuery(const std::string& url);

// Writes text into the working directory as the file name, whole or not at
// all (platform::WriteFileAtomically: a temporary file renamed over the old
// one, which stays as it was on any failure). When it is not written, prints
// "RECORD_TO_FILE ERROR!!!" on standard output and, unless there is no
// working directory at all, logs an error naming the file and the reason (a
// refused working directory says why it is refused); the caller decides what
// the failure means for its operation.
platform::WriteOutcome recordToFile(const std::string& name, const std::string& text);

// Makes a failed reply the last service status and returns the status it
// is reported as: its "code" when that is a whole number other than the
// library's own statuses, else 999 (a code of 1, 2, 3, 4 or 999, a text, a
// fraction, true; written to the run-time log with the message). The message
// is kept converted to the ANSI code page (empty when not a string).
int RecordFailure(const cJSON* reply);

// The status of a parsed service reply that is not a success: 1 without a
// "code"; none when the code is the number 200 or 0 (a success, whose
// "result" the caller reads); else what RecordFailure reports it as.
std::optional<int> ReplyFailure(const cJSON* reply);

}  // namespace orva::cloud
