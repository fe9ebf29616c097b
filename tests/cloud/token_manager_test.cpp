#include "cloud/token_manager.h"

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "cloud/service_status.h"
#include "platform/secret_store.h"
#include "support/scratch_dir.h"

namespace {

using namespace orva::cloud;
using orva::testing::ScratchDir;

TEST(TokenAge, EightHoursAfterIssueAndNeverFromTheFuture) {
    const std::int64_t now = 1700000000;
    struct Case {
        const char* name;
        std::uint64_t timestampMs;
        bool valid;
    };
    const Case cases[] = {
        {"just issued", std::uint64_t(now) * 1000, true},
        {"issued within this second", std::uint64_t(now) * 1000 + 999, true},
        {"28,800 s old", std::uint64_t(now - 28800) * 1000, true},
        {"28,800 s old, milliseconds dropped", std::uint64_t(now - 28800) * 1000 + 999, true},
        {"28,801 s old", std::uint64_t(now - 28801) * 1000, false},
        {"1 s in the future", std::uint64_t(now + 1) * 1000, false},
        {"no time stamp", 0, false},
        {"far future", UINT64_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TokenStillValid(now, c.timestampMs), c.valid);
    }
}

constexpr const char* kCache =
    R"({"isv":{"app_id":"ID","app_secret":"SECRET","grad_type":"GRANT"},)"
    R"("token":{"success":true,"message":"M","code":200,"result":"TOKEN","timestamp":1700000000123}})";

class TokenCache : public ::testing::Test {
protected:
    TokenCache() {
        setenv("ORVA_POS_KEY_FILE", (dir.path() / "keys" / "key").c_str(), 1);
        unsetenv("ORVA_POS_SERVICE_URL");
        EXPECT_TRUE(manager.loadTokenCache(kCache));
    }
    ~TokenCache() override { unsetenv("ORVA_POS_KEY_FILE"); }
    ScratchDir dir;
    TokenManager manager;
};

TEST_F(TokenCache, LoadedShapes) {
    const std::string sealedSecret = *orva::platform::ProtectSecret("opened secret");
    const std::string sealedToken = *orva::platform::ProtectSecret("opened token");
    struct Case {
        const char* name;
        std::string text;
        bool loaded;
        IsvInfo isv;
        TokenRecord token;
    };
    const Case cases[] = {
        {"plain secrets", kCache, true, {"ID", "SECRET", "GRANT"}, {true, "M", 200, "TOKEN", 1700000000123}},
        {"protected secrets",
         R"({"isv":{"app_id":"a","app_secret":")" + sealedSecret + R"(","grad_type":"g"},)"
         R"("token":{"success":true,"message":"","code":200,"result":")" + sealedToken + R"(","timestamp":5}})",
         true, {"a", "opened secret", "g"}, {true, "", 200, "opened token", 5}},
        {"success as numbers, a fraction dropped",
         R"({"isv":{"app_id":"a","app_secret":"s","grad_type":"g"},)"
         R"("token":{"success":2,"message":"m","code":401,"result":"r","timestamp":1700000000123.9}})",
         true, {"a", "s", "g"}, {true, "m", 401, "r", 1700000000123}},
        // A sealed text that does not open is absent, never the value itself.
        {"a sealed secret that does not open: not used",
         R"({"isv":{"app_id":"a","app_secret":"enc1:AAAA","grad_type":"g"},)"
         R"("token":{"success":true,"message":"m","code":200,"result":"r","timestamp":5}})",
         false, {}, {}},
        {"a sealed token that does not open: no token",
         R"({"isv":{"app_id":"a","app_secret":")" + sealedSecret + R"(","grad_type":"g"},)"
         R"("token":{"success":true,"message":"m","code":200,"result":"enc1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA","timestamp":5}})",
         true, {"a", "opened secret", "g"}, {false, "m", 200, "", 5}},
        {"false and odd member types",
         R"({"ISV":{"app_id":1,"app_secret":null,"grad_type":"g"},)"
         R"("token":{"success":false,"message":3,"code":"200","result":[],"timestamp":-4}})",
         true, {"", "", "g"}, {false, "", 0, "", 0}},
        {"a time stamp past 10^15 ms reads as 10^15",
         R"({"isv":{"app_id":"a","app_secret":"s","grad_type":"g"},)"
         R"("token":{"success":true,"message":"","code":9,"result":"r","timestamp":8002494717297280793}})",
         true, {"a", "s", "g"}, {true, "", 9, "r", 1000000000000000}},
        {"not JSON", "{\"isv\":", false, {}, {}},
        {"empty", "", false, {}, {}},
        {"no isv", R"({"token":{"success":true,"message":"","code":200,"result":"T","timestamp":5}})", false, {}, {}},
        {"isv not an object",
         R"({"isv":"x","token":{"success":true,"message":"","code":200,"result":"T","timestamp":5}})", false, {}, {}},
        {"no token", R"({"isv":{"app_id":"a","app_secret":"s","grad_type":"g"}})", false, {}, {}},
        {"no app_secret",
         R"({"isv":{"app_id":"a","grad_type":"g"},)"
         R"("token":{"success":true,"message":"","code":200,"result":"T","timestamp":5}})",
         false, {}, {}},
        {"no timestamp",
         R"({"isv":{"app_id":"a","app_secret":"s","grad_type":"g"},)"
         R"("token":{"success":true,"message":"","code":200,"result":"T"}})",
         false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(manager.loadTokenCache(kCache));
        EXPECT_EQ(manager.loadTokenCache(c.text), c.loaded);
        // A cache that is not used leaves every field as it was.
        const IsvInfo isv = c.loaded ? c.isv : IsvInfo{"ID", "SECRET", "GRANT"};
        const TokenRecord token = c.loaded ? c.token : TokenRecord{true, "M", 200, "TOKEN", 1700000000123};
        const IsvInfo heldIsv = manager.Credentials();
        const TokenRecord held = manager.Record();
        EXPECT_EQ(heldIsv.app_id, isv.app_id);
        EXPECT_EQ(heldIsv.app_secret, isv.app_secret);
        EXPECT_EQ(heldIsv.grad_type, isv.grad_type);
        EXPECT_EQ(held.success, token.success);
        EXPECT_EQ(held.message, token.message);
        EXPECT_EQ(held.code, token.code);
        EXPECT_EQ(held.result, token.result);
        EXPECT_EQ(held.timestamp, token.timestamp);
    }
}

TEST_F(TokenCache, SavedLayoutWithTheSecretsProtected) {
    manager.saveTokenCache();
    const std::string text = dir.Get(kTokenCacheName);
    const std::regex layout(
        "\\{\n\t\"isv\":\t\\{\n\t\t\"app_id\":\t\"ID\",\n\t\t\"app_secret\":\t\"(enc1:[A-Za-z0-9+/=]+)\",\n"
        "\t\t\"grad_type\":\t\"GRANT\"\n\t\\},\n\t\"token\":\t\\{\n\t\t\"success\":\ttrue,\n"
        "\t\t\"message\":\t\"M\",\n\t\t\"code\":\t200,\n\t\t\"result\":\t\"(enc1:[A-Za-z0-9+/=]+)\",\n"
        "\t\t\"timestamp\":\t1700000000123\n\t\\}\n\\}");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, layout)) << text;
    EXPECT_EQ(orva::platform::UnprotectSecret(match[1]), "SECRET");
    EXPECT_EQ(orva::platform::UnprotectSecret(match[2]), "TOKEN");

    // Read back by another manager, as a later process does.
    TokenManager later;
    ASSERT_TRUE(later.loadTokenCache(text));
    EXPECT_EQ(later.Credentials().app_secret, "SECRET");
    EXPECT_EQ(later.Token(), "TOKEN");
}

// What the cache was given reads back from it unchanged, time stamps included.
TEST_F(TokenCache, TimeStampsSurviveTheCache) {
    struct Case {
        const char* written;
        std::uint64_t read;
    };
    const Case cases[] = {
        {"1700000000123", 1700000000123},
        {"999999999999999", 999999999999999},
        {"1000000000000000", 1000000000000000},
        {"1000000000000001", 1000000000000000},
        {"8002494717297280793", 1000000000000000},  // once read back as 8002494717297280000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        ASSERT_TRUE(manager.loadTokenCache(
            std::string(R"({"isv":{"app_id":"a","app_secret":"s","grad_type":"g"},)") +
            R"("token":{"success":true,"message":"","code":9,"result":"r","timestamp":)" + c.written + "}}"));
        EXPECT_EQ(manager.Record().timestamp, c.read);
        manager.saveTokenCache();
        TokenManager later;
        ASSERT_TRUE(later.loadTokenCache(dir.Get(kTokenCacheName)));
        EXPECT_EQ(later.Record().timestamp, c.read);
    }
}

TEST_F(TokenCache, SecretsThatCannotBeProtectedAreNotWritten) {
    // The key file's place is taken by a directory: no key can be had.
    std::filesystem::create_directories(dir.path() / "keys" / "key");
    dir.Put(kTokenCacheName, "the cache before");
    EXPECT_FALSE(manager.saveTokenCache());
    // Neither in the clear nor empty: the cache is not written at all, and
    // the process keeps what it holds.
    EXPECT_EQ(dir.Get(kTokenCacheName), "the cache before");
    EXPECT_EQ(manager.Token(), "TOKEN");
    EXPECT_EQ(manager.Credentials().app_secret, "SECRET");
}

TEST_F(TokenCache, WithoutAServiceTheHeldTokenStays) {
    // No base URL: no reply, nothing changes, the cache is rewritten all the same.
    EXPECT_TRUE(manager.requestToken("ID", "SECRET", "GRANT", 1700000000));
    EXPECT_EQ(manager.Token(), "TOKEN");
    TokenManager later;
    ASSERT_TRUE(later.loadTokenCache(dir.Get(kTokenCacheName)));
    EXPECT_EQ(later.Token(), "TOKEN");

    // A manager that never held a token: false, and a last service code of 0.
    TokenManager fresh;
    EXPECT_FALSE(fresh.requestToken("ID", "SECRET", "GRANT", 1700000000));
    EXPECT_EQ(ServiceStatus::Instance().LastCode(), 0);
}

TEST_F(TokenCache, EnsureTokenTakesAFreshCacheWithoutARequest) {
    const std::string now = std::to_string(std::uint64_t(std::time(nullptr)) * 1000);
    dir.Put(kTokenCacheName, R"({"isv":{"app_id":"C","app_secret":"CS","grad_type":"CG"},)"
                             R"("token":{"success":true,"message":"","code":200,"result":"CACHED","timestamp":)" +
                                 now + "}}");
    EXPECT_TRUE(manager.ensureToken());
    EXPECT_EQ(manager.Token(), "CACHED");
    EXPECT_EQ(manager.Credentials().app_id, "C");  // the cache's credentials replace those held
}

TEST_F(TokenCache, SetAppInfosStartsAfreshWithTheNewCredentials) {
    dir.Put(kTokenCacheName, kCache);
    // No service to ask: no token at all, the old one is not kept for the new credentials.
    EXPECT_FALSE(manager.setAppInfos("NEW", "NEW-SECRET", "NEW-GRANT"));
    const IsvInfo isv = manager.Credentials();
    EXPECT_EQ(isv.app_id, "NEW");
    EXPECT_EQ(isv.app_secret, "NEW-SECRET");
    EXPECT_EQ(manager.Token(), "");
    EXPECT_FALSE(manager.Record().success);
    TokenManager later;
    ASSERT_TRUE(later.loadTokenCache(dir.Get(kTokenCacheName)));  // rewritten after the request
    EXPECT_EQ(later.Credentials().app_id, "NEW");
    EXPECT_EQ(later.Credentials().app_secret, "NEW-SECRET");
    EXPECT_EQ(later.Token(), "");  // never paired with the old token
    EXPECT_FALSE(later.Record().success);
}

}  // namespace
