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

// One reply body, exactly as received: chunks in order, NUL bytes kept, no
// terminator added. Empty before the transfer.
struct ReplyBuffer {
    ReplyBuffer() { data.reserve(1); }
    std::string data;
};

// libcurl's write callback: appends size * count bytes to the ReplyBuffer at
// user and returns the number taken. Returns 0, which aborts the transfer,
// when the buffer cannot grow (the bytes received before are kept) or would
// pass 4 GiB.
size_t appendReply(char* bytes, size_t size, size_t count, void* user);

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
// (CURLE_OK when the reply came; CURLE_URL_MALFORMAT for an empty URL).
CURLcode serviceGet(const std::string& url, ReplyBuffer& reply);

// POST of body (sent exactly as given) with the content type and the access
// token in use. Result as serviceGet.
CURLcode servicePost(const std::string& url, const std::string& body, ReplyBuffer& reply);

// GET with the content type only: the token request, which carries its own
// signed credentials. Result as serviceGet.
CURLcode TokenGet(const std::string& url, ReplyBuffer& reply);

// GET of a template document with the content type only. Meant for worker
// threads: never throws, and a failed download leaves the buffer empty or
// partial.
void downloadText(const std::string& url, ReplyBuffer& reply) noexcept;

// Writes text into the working directory as the file name, whole or not at
// all (platform::WriteFileAtomically: a temporary file renamed over the old
// one, which stays as it was on any failure). When it is not written, prints
// "RECORD_TO_FILE ERROR!!!" on standard output and, unless there is no
// working directory at all, logs an error naming the file and the reason (a
// refused working directory says why it is refused); the caller decides what
// the failure means for its operation.
platform::WriteOutcome recordToFile(const std::string& name, const std::string& text);

// Makes a failed reply the last service status: its "code" (integer value)
// and its "message" converted to the ANSI code page (empty when not a string).
void RecordFailure(const cJSON* reply);

// The status of a parsed service reply that is not a success: 1 without a
// "code", else its code when that is neither 200 nor 0 (recorded as the last
// service status). None for a success, whose "result" the caller reads.
std::optional<int> ReplyFailure(const cJSON* reply);

}  // namespace orva::cloud
