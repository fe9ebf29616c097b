#include "cloud/transport.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "cloud/host_token.h"
#include "cloud/service_status.h"
#include "cloud/token_manager.h"
#include "support/scratch_dir.h"

namespace {

using namespace orva::cloud;
using orva::testing::ScratchDir;

TEST(AppendReply, ChunksInOrderWithTheirNulBytes) {
    ReplyBuffer reply;
    EXPECT_EQ(reply.data, "");  // nothing received: empty text
    char first[] = "ab";
    char second[] = {'\0', 'c', 'd', 'e'};
    EXPECT_EQ(appendReply(first, 1, 2, &reply), 2u);
    EXPECT_EQ(appendReply(second, 2, 2, &reply), 4u);
    EXPECT_EQ(appendReply(first, 1, 0, &reply), 0u);
    EXPECT_EQ(reply.data, std::string("ab\0cde", 6));
}

TEST(AppendReply, NothingBeyondTheLimit) {
    ReplyBuffer reply(5);
    char bytes[] = "abcdef";
    EXPECT_EQ(appendReply(bytes, 1, 3, &reply), 3u);
    EXPECT_EQ(appendReply(bytes, 1, 2, &reply), 2u);  // exactly the limit
    EXPECT_FALSE(reply.overLimit);
    EXPECT_EQ(appendReply(bytes, 1, 1, &reply), 0u);  // one byte more aborts the transfer
    EXPECT_TRUE(reply.overLimit);
    EXPECT_EQ(reply.data, "abcab");
    // The API's replies are bounded by default.
    EXPECT_EQ(ReplyBuffer().limit, size_t(4) << 20);
}

TEST(UrlWithoutQuery, NoQueryFragmentOrCredentials) {
    struct Case {
        const char* url;
        const char* logged;
    };
    const Case cases[] = {
        {"https://templates.example/docs/a.json", "https://templates.example/docs/a.json"},
        {"https://templates.example/docs/a.json?sign=SECRET&x=1", "https://templates.example/docs/a.json"},
        {"https://user:pass@templates.example:8443/d?t=1#top", "https://templates.example:8443/d"},
        {"file:///etc/passwd", "file:///etc/passwd"},
        {"no url at all?sign=SECRET", "no url at all"},
        {"line\r\nbreak", "line??break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UrlWithoutQuery(c.url), c.logged);
    }
}

TEST(DownloadFailure, TransportFailuresAndStatusesOtherThan2xx) {
    struct Case {
        const char* name;
        TransferResult result;
        bool overLimit;
        const char* failure;
    };
    const Case cases[] = {
        {"200", {CURLE_OK, 200}, false, ""},
        {"204", {CURLE_OK, 204}, false, ""},
        {"299", {CURLE_OK, 299}, false, ""},
        {"302", {CURLE_OK, 302}, false, "HTTP status 302"},
        {"404", {CURLE_OK, 404}, false, "HTTP status 404"},
        {"503", {CURLE_OK, 503}, false, "HTTP status 503"},
        {"199", {CURLE_OK, 199}, false, "HTTP status 199"},
        {"refused", {CURLE_COULDNT_CONNECT, 0}, false, "Couldn't connect to server"},
        {"time-out", {CURLE_OPERATION_TIMEDOUT, 0}, false, "Timeout was reached"},
        {"too large", {CURLE_WRITE_ERROR, 200}, true, "larger than 5 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyBuffer reply(5);
        reply.overLimit = c.overLimit;
        EXPECT_EQ(DownloadFailure(c.result, reply), c.failure);
    }
}

TEST(TransferFailure, LibcurlsErrorBufferAndTheSystemsText) {
    struct Case {
        const char* name;
        CURLcode code;
        const char* errorBuffer;
        long osErrno;
        bool overLimit;
        const char* failure;
    };
    const Case cases[] = {
        {"success", CURLE_OK, "", 0, false, ""},
        {"refused", CURLE_COULDNT_CONNECT,
         "Failed to connect to 127.0.0.1 port 9 after 0 ms: Couldn't connect to server", ECONNREFUSED, false,
         "Failed to connect to 127.0.0.1 port 9 after 0 ms: Couldn't connect to server (Connection refused)"},
        {"system text already said", CURLE_COULDNT_CONNECT, "connect to 127.0.0.1 port 9 failed: Connection refused",
         ECONNREFUSED, false, "connect to 127.0.0.1 port 9 failed: Connection refused"},
        {"time-out", CURLE_OPERATION_TIMEDOUT, "Operation timed out after 1000 milliseconds with 0 bytes received", 0,
         false, "Operation timed out after 1000 milliseconds with 0 bytes received"},
        {"certificate", CURLE_PEER_FAILED_VERIFICATION,
         "SSL certificate problem: unable to get local issuer certificate", 0, false,
         "SSL certificate problem: unable to get local issuer certificate"},
        {"no error buffer text", CURLE_OPERATION_TIMEDOUT, "", 0, false, "Timeout was reached"},
        {"line end dropped", CURLE_SEND_ERROR, "Send failure: Broken pipe\n", 0, false, "Send failure: Broken pipe"},
        {"too large", CURLE_WRITE_ERROR, "Failure writing output to destination", 0, true, "larger than 5 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyBuffer reply(5);
        reply.overLimit = c.overLimit;
        EXPECT_EQ(TransferFailure(c.code, c.errorBuffer, c.osErrno, reply), c.failure);
    }
}

TEST(RecordToFile, ExactBytesReplacingEarlierContent) {
    ScratchDir dir;
    recordToFile("template_type", std::string("{\"a\":1}\0\r\n", 10));
    EXPECT_EQ(dir.Get("template_type"), std::string("{\"a\":1}\0\r\n", 10));
    recordToFile("template_type", "{}");
    EXPECT_EQ(dir.Get("template_type"), "{}");  // no tail of the longer text
}

TEST(RecordToFile, WithoutTheWorkingDirectoryTellsStandardOutput) {
    ScratchDir dir(/*withWorkDir=*/false);
    ::testing::internal::CaptureStdout();
    recordToFile("template_type", "{}");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "RECORD_TO_FILE ERROR!!!\n");
    EXPECT_FALSE(std::filesystem::exists(dir.work()));
}

TEST(ServiceUrl, BaseAndPathOrNothing) {
    ScratchDir dir;
    unsetenv("ORVA_POS_SERVICE_URL");
    EXPECT_EQ(ServiceUrl("/pos/third/template/type/list"), "");
    ReplyBuffer reply;
    EXPECT_EQ(serviceGet(ServiceUrl("/x"), reply), CURLE_URL_MALFORMAT);  // refused without a transfer
    setenv("ORVA_POS_SERVICE_URL", "https://templates.example", 1);
    EXPECT_EQ(ServiceUrl("/pos/third/template/type/list"), "https://templates.example/pos/third/template/type/list");
    unsetenv("ORVA_POS_SERVICE_URL");
}

TEST(RecordFailure, CodeAndMessageInTheAnsiCodePage) {
    struct Case {
        const char* reply;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"{\"code\":404,\"message\":\"\xE6\xA8\xA1\xE6\x9D\xBF\"}", 404, "\xC4\xA3\xB0\xE5"},
        {R"({"code":401})", 401, ""},
        {R"({"code":500,"message":12})", 500, ""},
        {R"({"code":7,"message":"x"})", 7, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        cJSON* reply = cJSON_Parse(c.reply);
        RecordFailure(reply);
        cJSON_Delete(reply);
        EXPECT_EQ(ServiceStatus::Instance().LastCode(), c.code);
        EXPECT_EQ(ServiceStatus::Instance().Take(c.code), c.message);
    }
}

TEST(ReplyFailure, OnlyTheServicesOwnCodesPassAsThemselves) {
    struct Case {
        const char* reply;
        std::optional<int> status;  // none: a success
    };
    const Case cases[] = {
        {R"({"code":200,"message":"m"})", std::nullopt},
        {R"({"code":0,"message":"m"})", std::nullopt},
        {R"({"code":200.0,"message":"m"})", std::nullopt},
        {R"({"message":"m"})", 1},
        // The service's codes, and others that are no status of the library.
        {R"({"code":201,"message":"m"})", 201},
        {R"({"code":401,"message":"m"})", 401},
        {R"({"code":402,"message":"m"})", 402},
        {R"({"code":404,"message":"m"})", 404},
        {R"({"code":500,"message":"m"})", 500},
        {R"({"code":7,"message":"m"})", 7},
        {R"({"code":-1,"message":"m"})", -1},
        // The library's own statuses: a host would take them for its own.
        {R"({"code":1,"message":"m"})", 999},
        {R"({"code":2,"message":"m"})", 999},
        {R"({"code":3,"message":"m"})", 999},
        {R"({"code":4,"message":"m"})", 999},
        {R"({"code":999,"message":"m"})", 999},
        // Codes that are not whole numbers.
        {R"({"code":"401","message":"m"})", 999},
        {R"({"code":"200","message":"m"})", 999},
        {R"({"code":200.5,"message":"m"})", 999},
        {R"({"code":true,"message":"m"})", 999},
        {R"({"code":false,"message":"m"})", 999},
        {R"({"code":null,"message":"m"})", 999},
        {R"({"code":[200],"message":"m"})", 999},
        {R"({"code":4294967496,"message":"m"})", 999},
    };
    // A failure recorded under a code of success says nothing either.
    EXPECT_EQ(ServiceStatus::ReportedCode(200), 999);
    EXPECT_EQ(ServiceStatus::ReportedCode(0), 0);  // no code at all: the caller's to report
    EXPECT_EQ(ServiceStatus::ReportedCode(404), 404);
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        ServiceStatus::Instance().Take(ServiceStatus::Instance().LastCode());
        cJSON* reply = cJSON_Parse(c.reply);
        ASSERT_NE(reply, nullptr);
        EXPECT_EQ(ReplyFailure(reply), c.status);
        cJSON_Delete(reply);
        if (c.status && *c.status != 1) {
            // The message is kept with the code it is reported as.
            EXPECT_EQ(ServiceStatus::Instance().LastCode(), *c.status);
            EXPECT_EQ(ServiceStatus::Instance().Take(*c.status), std::string("m"));
        } else {
            EXPECT_EQ(ServiceStatus::Instance().LastCode(), 0);
        }
    }
    // Each code taken for 999 is named in the log with its message.
    const std::string log = dir.Get("orva_log.log");
    EXPECT_NE(log.find("service code \"401\" is not one of the service's own: reported as 999 (message \"m\")"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("service code 2 is not one of the service's own"), std::string::npos) << log;
    EXPECT_EQ(log.find("service code 201 "), std::string::npos) << log;
}

TEST(AccessTokenInUse, HostTokenWhileSetElseTheManagedOne) {
    ASSERT_TRUE(TokenManager::Instance().loadTokenCache(
        R"({"isv":{"app_id":"a","app_secret":"s","grad_type":"g"},)"
        R"("token":{"success":true,"message":"","code":200,"result":"MANAGED","timestamp":0}})"));
    HostToken::Instance().Set("HOST");
    EXPECT_EQ(AccessTokenInUse(), "HOST");
    HostToken::Instance().Set("");
    EXPECT_EQ(AccessTokenInUse(), "");  // an empty host token is still the host's
    HostToken::Instance().Clear();
    EXPECT_EQ(AccessTokenInUse(), "MANAGED");
}

}  // namespace
