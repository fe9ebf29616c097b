#include "cloud/transport.h"

#include <cstdlib>
#include <filesystem>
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
