// The cloud template service through the built library, against a fake HTTPS
// service (tests/support/fake_service.py) with a throwaway CA.
//
// The token manager and the run-time log live once per process, so every
// sequence of library calls runs in a fresh process of this test binary (the
// "host"), started in the test's scratch directory with the test's settings.
#include "orva_pos_sdk.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/esc_bytes.h"
#include "support/fake_service.h"
#include "support/receipt_records.h"
#include "support/scratch_dir.h"

namespace {

using namespace orva::testing;
using namespace orva::testing::esc;

// A process acts as the host when both variables are set. Host::Run puts them into the child's
// environment alone, so the test process itself goes on to its tests.
constexpr const char* kHostOperations = "ORVA_TEST_HOST_OPERATIONS";
constexpr const char* kHostResults = "ORVA_TEST_HOST_RESULTS";
// The largest file the host may write, in bytes (RLIMIT_FSIZE): a full disk.
constexpr const char* kHostFileLimit = "ORVA_TEST_HOST_FILE_LIMIT";

// ---------------------------------------------------------------------------
// The host: a process of this binary that runs a list of library calls.

std::string Printed(cJSON* node) {
    // cJSON returns an allocated string, or null when it cannot print. The text is copied before
    // that string is released; the node stays the caller's.
    char* printed = cJSON_PrintUnformatted(node);
    std::string text = printed != nullptr ? printed : "";
    cJSON_free(printed);
    return text;
}

// An item that is absent or no string gives an empty text, so a short operation reaches the
// library with empty arguments instead of crashing here.
std::string ItemText(const cJSON* array, int index) {
    const cJSON* item = cJSON_GetArrayItem(array, index);
    return cJSON_IsString(item) ? item->valuestring : "";
}
// Keeps null apart from an empty text, so a JSON null arrives at the library as a null pointer.
// The pointer belongs to the array and ends with its cJSON_Delete.
const char* ItemTextOrNull(const cJSON* array, int index) {
    const cJSON* item = cJSON_GetArrayItem(array, index);
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}
// The item must exist, since the null that cJSON returns past the end would be dereferenced.
// Host's builders append the number after the texts, which gives index 1 for a lone size, 3 for
// condition and 4 for command.
int ItemInt(const cJSON* array, int index) { return cJSON_GetArrayItem(array, index)->valueint; }

// A buffer of size bytes filled with "X" (and one NUL behind it), so a call
// that writes nothing leaves size X's.
struct OutBuffer {
    // Size 16 gives 17 bytes, sixteen X and the NUL. Zero and negative sizes give the NUL alone,
    // so data() can be read as text whatever size the library is told.
    explicit OutBuffer(int size) : bytes(size_t(size > 0 ? size : 0) + 1, 'X') { bytes.back() = '\0'; }
    std::vector<char> bytes;
};

// Runs the operations named in kHostOperations, writes their results to the
// file named in kHostResults and ends the process before any test runs. Does
// nothing in a process without them.
int RunHostOperations() {
    const char* operations = std::getenv(kHostOperations);
    const char* resultsFile = std::getenv(kHostResults);
    if (operations == nullptr || resultsFile == nullptr) return 0;
    if (const char* limit = std::getenv(kHostFileLimit)) {
        // Writes beyond the limit fail with EFBIG, as on a full disk, instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit holds for each file the host writes, the results file included, so it must
        // leave room for the results. A text that is no number becomes 0, which would let the host
        // write nothing.
        const rlim_t bytes = rlim_t(std::strtoull(limit, nullptr, 10));
        const rlimit fileLimit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &fileLimit);
    }
    // A text that does not parse gives a null list: the loop is skipped and an empty array is
    // written, which Run reports as a host that ended early.
    cJSON* list = cJSON_Parse(operations);
    cJSON* results = cJSON_CreateArray();
    for (const cJSON* op = list != nullptr ? list->child : nullptr; op != nullptr; op = op->next) {
        const std::string name = ItemText(op, 0);
        // A name that matches no branch keeps -1 and still adds a result, so results and
        // operations stay aligned by index.
        int status = -1;
        std::string out;
        if (name == "set_app_infos") {
            status = set_app_infos(ItemText(op, 1).c_str(), ItemText(op, 2).c_str(), ItemText(op, 3).c_str());
        } else if (name == "set_token") {
            status = set_token(ItemText(op, 1).c_str());
        } else if (name == "get_token") {
            OutBuffer buffer(ItemInt(op, 1));
            status = get_token(buffer.bytes.data(), ItemInt(op, 1));
            out = buffer.bytes.data();
        } else if (name == "types") {
            OutBuffer buffer(ItemInt(op, 1));
            status = get_template_type(buffer.bytes.data(), ItemInt(op, 1));
            out = buffer.bytes.data();
        } else if (name == "condition") {
            OutBuffer buffer(ItemInt(op, 3));
            // A selection given as JSON null is passed on as a null pointer, which the service
            // query turns into an empty array.
            status = get_template_by_condition(ItemTextOrNull(op, 1), ItemTextOrNull(op, 2), buffer.bytes.data(),
                                               ItemInt(op, 3));
            out = buffer.bytes.data();
        } else if (name == "error") {
            status = 0;
            out = get_error_msg(ItemInt(op, 1));
        } else if (name == "command") {
            OutBuffer buffer(ItemInt(op, 4));
            const std::string data = ItemText(op, 3);
            // Index 2 is the name and index 3 the data, as Host::Command adds them, whereas
            // get_command takes the data before the name.
            status = get_command(ItemText(op, 1).c_str(), data.data(), int(data.size()), ItemText(op, 2).c_str(),
                                 buffer.bytes.data(), ItemInt(op, 4));
            out = buffer.bytes.data();
        }
        cJSON* result = cJSON_CreateObject();
        cJSON_AddNumberToObject(result, "status", status);
        // cJSON copies bytes from 0x80 up unchanged when printing and when parsing, so messages in
        // GBK reach Run intact although they are not valid UTF-8.
        cJSON_AddStringToObject(result, "out", out.c_str());
        cJSON_AddItemToArray(results, result);
    }
    // The temporary stream is flushed and closed at the end of this statement. That has to happen
    // before _Exit, which runs no destructors.
    std::ofstream(resultsFile, std::ios::binary) << Printed(results);
    cJSON_Delete(results);
    cJSON_Delete(list);
    // _Exit does not flush the standard streams either. Without this, text the library printed
    // could be missing from the output file that the tests search.
    std::fflush(stdout);
    std::_Exit(0);
}
// The initializer runs the hook while static objects are being set up, ahead of main. In the host
// it does not return, since RunHostOperations ends the process; in the test process it yields 0.
// String constants further down, such as kGbkSignInRefused, are not built yet at this point, so
// the hook must not use them.
[[maybe_unused]] const int kHostHook = RunHostOperations();

// What one call returned and what it left in its buffer. For the error operation status is 0 and
// out is the message text; -1 with "(not run)" marks a call whose result never came back.
struct Result {
    int status;
    std::string out;
};

// A list of library calls, run in one fresh host process.
class Host {
public:
    // ops_ is an array of arrays, one for each operation: the name first, then the arguments at
    // the indexes where RunHostOperations reads them. The host owns the tree through a raw
    // pointer, hence the deleted copies.
    Host() : ops_(cJSON_CreateArray()) {}
    ~Host() { cJSON_Delete(ops_); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // This and the other builders only record a call and return the host for chaining. No library
    // code runs before Run.
    Host& SetAppInfos(const std::string& id, const std::string& secret, const std::string& grant) {
        return Add({"set_app_infos", id, secret, grant});
    }
    Host& SetToken(const std::string& token) { return Add({"set_token", token}); }
    Host& GetToken(int size) { return Add({"get_token"}, {size}); }
    Host& Types(int size) { return Add({"types"}, {size}); }
    // Builds its operation by hand, because Add takes std::string, which cannot carry a null
    // pointer.
    Host& Condition(const char* types, const char* codes, int size) {
        cJSON* op = cJSON_CreateArray();
        cJSON_AddItemToArray(op, cJSON_CreateString("condition"));
        cJSON_AddItemToArray(op, types != nullptr ? cJSON_CreateString(types) : cJSON_CreateNull());
        cJSON_AddItemToArray(op, codes != nullptr ? cJSON_CreateString(codes) : cJSON_CreateNull());
        cJSON_AddItemToArray(op, cJSON_CreateNumber(size));
        cJSON_AddItemToArray(ops_, op);
        return *this;
    }
    Host& Error(int code) { return Add({"error"}, {code}); }
    Host& Command(const std::string& group, const std::string& name, const std::string& data, int size) {
        return Add({"command", group, name, data}, {size});
    }

    // Runs the calls in the current directory with the current environment;
    // one result per call. The host's standard output goes to *output.
    std::vector<Result> Run(std::string* output = nullptr) const {
        // Counts over the whole test process, so two hosts started in one scratch directory get
        // separate files and the second cannot be read with the results of the first.
        static int runs = 0;
        const auto scratch = std::filesystem::current_path();
        const std::string resultsFile = (scratch / ("host-results-" + std::to_string(++runs))).string();
        const std::string outputFile = (scratch / ("host-output-" + std::to_string(runs))).string();
        {
            // /proc/self/exe is the running test binary, so the host has the same library and the
            // same operation table. The inner scope ends the ChildProcess object before its files
            // are read.
            ChildProcess host({"/proc/self/exe"},
                              EnvironmentWith({std::string(kHostOperations) + "=" + Printed(ops_),
                                               std::string(kHostResults) + "=" + resultsFile}),
                              outputFile);
            EXPECT_TRUE(host.Wait(std::chrono::seconds(120))) << "the host did not end";
        }
        if (output != nullptr) *output = ScratchDir::ReadFile(outputFile);
        std::vector<Result> results;
        // If the results are no JSON, list is null and results stays empty; the two statements
        // after the loop deal with that.
        cJSON* list = cJSON_Parse(ScratchDir::ReadFile(resultsFile).c_str());
        for (const cJSON* item = list != nullptr ? list->child : nullptr; item != nullptr; item = item->next)
            results.push_back({cJSON_GetObjectItem(item, "status")->valueint,
                               cJSON_GetObjectItem(item, "out")->valuestring});
        cJSON_Delete(list);
        EXPECT_EQ(results.size(), size_t(cJSON_GetArraySize(ops_))) << "the host ended early";
        // The expectation above does not end the test, and the tests index one result for each
        // call. The padding keeps those accesses inside the vector after a host that died early.
        results.resize(size_t(cJSON_GetArraySize(ops_)), Result{-1, "(not run)"});
        return results;
    }

private:
    // The texts are stored first and the numbers after them, so an operation that needs another
    // order or a null needs its own builder. c_str cuts a text at its first NUL.
    Host& Add(std::initializer_list<std::string> texts, std::initializer_list<int> numbers = {}) {
        cJSON* op = cJSON_CreateArray();
        for (const std::string& text : texts) cJSON_AddItemToArray(op, cJSON_CreateString(text.c_str()));
        for (int number : numbers) cJSON_AddItemToArray(op, cJSON_CreateNumber(number));
        cJSON_AddItemToArray(ops_, op);
        return *this;
    }

    cJSON* ops_;
};

// ---------------------------------------------------------------------------
// Fixture: a scratch directory, the fake service and the settings that reach it.

const char* const kSettings[] = {"ORVA_POS_SERVICE_URL", "ORVA_POS_SIGN_KEY",        "ORVA_POS_SIGN_IV",
                                 "ORVA_POS_CA_BUNDLE",   "ORVA_POS_CONNECT_TIMEOUT", "ORVA_POS_TIMEOUT",
                                 "ORVA_POS_KEY_FILE"};

// The GBK bytes are written out so that the comparison does not depend on the encoding of this
// source. Each character takes two bytes: the six of this message make twelve.
const std::string kGbkSignInRefused = "\xD3\xA6\xD3\xC3\xC3\xDC\xD4\xBF\xB4\xED\xCE\xF3";  // 应用密钥错误
const std::string kGbkTokenExpired = "\xC1\xEE\xC5\xC6\xD2\xD1\xCA\xA7\xD0\xA7";            // 令牌已失效
const std::string kGbkNotOpened = "\xC4\xA3\xB0\xE5\xB7\xFE\xCE\xF1\xCE\xB4\xBF\xAA\xCD\xA8";  // 模板服务未开通
const std::string kGbkSuccess = "\xB3\xC9\xB9\xA6";                                               // 成功

class Cloud : public ::testing::Test {
protected:
    Cloud() : service(scenario) { ApplySettings(); }
    // The environment belongs to the whole process, so settings left behind would reach the tests
    // that follow.
    ~Cloud() override {
        for (const char* name : kSettings) unsetenv(name);
    }

    // The settings that reach the service; the time-outs at their defaults.
    void ApplySettings() const {
        // Clears all seven first, so nothing from the outer environment or an earlier case
        // survives. The two time-outs are not set again, which leaves the library at its defaults.
        for (const char* name : kSettings) unsetenv(name);
        setenv("ORVA_POS_SERVICE_URL", service.base().c_str(), 1);
        setenv("ORVA_POS_CA_BUNDLE", service.caFile().c_str(), 1);
        setenv("ORVA_POS_SIGN_KEY", scenario.key.c_str(), 1);
        setenv("ORVA_POS_SIGN_IV", scenario.iv.c_str(), 1);
        setenv("ORVA_POS_KEY_FILE", keyFile().c_str(), 1);
    }

    // Lies in the scratch directory but not in the working directory, so each test begins without
    // a key and the user's own key file is not touched. ExpectNoSecretsIn walks the working
    // directory and does not meet it.
    std::string keyFile() const { return (dir.path() / "user" / "orva_pos_sdk" / "key").string(); }

    // Signs in with the scenario's credentials.
    Host& SignIn(Host& host) const { return host.SetAppInfos(scenario.appId, scenario.appSecret, scenario.grandType); }

    // Keeps the fixture's copy and the service's in step: SignIn takes its credentials from
    // scenario, while the service answers from its own.
    void Use(const Scenario& changed) {
        scenario = changed;
        service.SetScenario(scenario);
    }

    // No file of the working directory and no host output holds a secret in the clear.
    void ExpectNoSecretsIn(const std::string& output, const std::vector<std::string>& secrets) const {
        // The host's output file lies in the current directory, outside this walk, which is why
        // the output is handed in and searched by itself below.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.work())) {
            if (!entry.is_regular_file()) continue;
            const std::string bytes = ScratchDir::ReadFile(entry.path());
            for (const std::string& secret : secrets)
                EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " in " << entry.path();
        }
        for (const std::string& secret : secrets)
            EXPECT_EQ(output.find(secret), std::string::npos) << secret << " on standard output";
    }

    // The caller must cJSON_Delete the tree. It is null when the file holds no JSON, and the cJSON
    // getters accept that.
    cJSON* ReadCache() const { return cJSON_Parse(dir.Get("isv_token.config").c_str()); }

    // The order of declaration counts. service is constructed from scenario, so scenario must come
    // first, and destruction runs backwards, which ends the service before the scratch directory
    // object goes.
    ScratchDir dir;
    Scenario scenario;
    FakeService service;
};

// A null cache, a missing object, a missing key and a value that is no string all give an empty
// text. A test that expects "" therefore needs a second check that the cache is there.
std::string CacheText(cJSON* cache, const char* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItem(cJSON_GetObjectItem(cache, object), key);
    return cJSON_IsString(item) ? item->valuestring : "";
}

// The texts go into the JSON unescaped, so they must hold no quotes or backslashes. The grant is
// stored under grad_type, while the signed query calls it grand_type.
std::string PlainCache(const std::string& id, const std::string& secret, const std::string& grant, bool success,
                       const std::string& token, long long timestampMs) {
    return "{\"isv\":{\"app_id\":\"" + id + "\",\"app_secret\":\"" + secret + "\",\"grad_type\":\"" + grant +
           "\"},\"token\":{\"success\":" + (success ? "true" : "false") +
           ",\"message\":\"m\",\"code\":200,\"result\":\"" + token + "\",\"timestamp\":" +
           std::to_string(timestampMs) + "}}";
}

// Whole seconds, so up to 999 ms behind the clock. The ages used with it lie at least a minute
// away from the present and from the 8-hour limit.
long long NowMs() { return (long long)std::time(nullptr) * 1000; }

// ---------------------------------------------------------------------------
// Credentials and the access token.

TEST_F(Cloud, TokenIsObtainedCachedAndReusedByASecondProcess) {
    std::string output;
    Host first;
    SignIn(first).GetToken(64);
    const auto results = first.Run(&output);
    EXPECT_EQ(results[0].status, 0);
    EXPECT_EQ(results[1].status, 0);
    // The service numbers its tokens as it issues them: TK-1 is the first, and a needless second
    // sign-in would show as TK-2.
    EXPECT_EQ(results[1].out, "TK-1");

    // One signed request, without an access token, whose signature opens to the query.
    const auto requests = service.Requests(FakeService::kTokenPath);
    // Ends the test on a mismatch, because the lines below read requests[0].
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_FALSE(requests[0].hasHeader("X-Access-Token"));
    ASSERT_TRUE(requests[0].hasSignQuery);
    // The ten digits are a time in seconds, whereas the cache below keeps thirteen digits,
    // milliseconds.
    EXPECT_TRUE(std::regex_match(requests[0].signQuery,
                                 std::regex("app_id=APP-1&app_secret=s3cret-Value&grand_type=client&timestamp=[1-9][0-9]{9}")))
        << requests[0].signQuery;

    // The cache: cJSON's formatted layout, members in order, both secrets protected.
    const std::string cache = dir.Get("isv_token.config");
    // regex_match must cover the whole text, so an added member, another order or a secret without
    // the enc1: prefix fails. The message may be any bytes but a quote, because it is GBK; its
    // value is compared separately below.
    const std::regex layout(
        "\\{\n\t\"isv\":\t\\{\n\t\t\"app_id\":\t\"APP-1\",\n\t\t\"app_secret\":\t\"enc1:[A-Za-z0-9+/=]+\",\n"
        "\t\t\"grad_type\":\t\"client\"\n\t\\},\n\t\"token\":\t\\{\n\t\t\"success\":\ttrue,\n"
        "\t\t\"message\":\t\"[^\"]*\",\n\t\t\"code\":\t200,\n\t\t\"result\":\t\"enc1:[A-Za-z0-9+/=]+\",\n"
        "\t\t\"timestamp\":\t[1-9][0-9]{12}\n\t\\}\n\\}");
    EXPECT_TRUE(std::regex_match(cache, layout)) << cache;
    cJSON* parsed = ReadCache();
    EXPECT_EQ(CacheText(parsed, "token", "message"), kGbkSuccess);  // kept in the ANSI code page
    cJSON_Delete(parsed);
    ExpectNoSecretsIn(output, {"s3cret-Value", "TK-1"});

    // The key that protects them: readable by the user alone.
    struct stat key {};
    struct stat keyDir {};
    ASSERT_EQ(stat(keyFile().c_str(), &key), 0);
    ASSERT_EQ(stat(std::filesystem::path(keyFile()).parent_path().c_str(), &keyDir), 0);
    // st_mode also holds the file type, which the mask takes away. 0600 and 0700 leave group and
    // others without any access.
    EXPECT_EQ(key.st_mode & 0777, 0600u);
    EXPECT_EQ(keyDir.st_mode & 0777, 0700u);

    // A second process takes the token from the cache, without a request.
    Host second;
    // No sign-in here: the token has to come out of isv_token.config, opened with the key file of
    // the first process.
    second.GetToken(64);
    const auto again = second.Run(&output);
    EXPECT_EQ(again[0].status, 0);
    EXPECT_EQ(again[0].out, "TK-1");
    EXPECT_EQ(service.Count(FakeService::kTokenPath), 1u);
    ExpectNoSecretsIn(output, {"s3cret-Value", "TK-1"});
}

TEST_F(Cloud, CachedTokenIsRenewedWhenOldInTheFutureOrRefused) {
    struct Case {
        const char* name;
        bool success;
        long long ageSeconds;
        bool renewed;
    };
    // Ages count back from now. 28801 + 60 seconds is a minute past 8 hours (28800), and -3600
    // puts the timestamp an hour ahead. The refused reply is as fresh as the first case, so its
    // success flag alone can cause the renewal.
    const Case cases[] = {
        {"a minute old", true, 60, false},
        {"older than 8 hours", true, 28801 + 60, true},
        {"issued in the future", true, -3600, true},
        {"a refused reply, fresh", false, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Secrets in plain text are still read; the rewritten cache protects them.
        dir.Put("isv_token.config", PlainCache(scenario.appId, scenario.appSecret, scenario.grandType, c.success,
                                               "OLD-TOKEN", NowMs() - c.ageSeconds * 1000));
        // The cases share one service, so the count runs on. The first case asks nothing; the
        // second starts from 0 and gets TK-1, the third from 1 and gets TK-2, the fourth from 2
        // and gets TK-3.
        const size_t before = service.Count(FakeService::kTokenPath);
        Host host;
        host.GetToken(64);
        const auto results = host.Run();
        EXPECT_EQ(results[0].status, 0);
        EXPECT_EQ(service.Count(FakeService::kTokenPath), before + (c.renewed ? 1 : 0));
        if (c.renewed) {
            EXPECT_EQ(results[0].out, "TK-" + std::to_string(before + 1));
            cJSON* cache = ReadCache();
            // A search backwards from position 0 can match at the front alone, so this tests for
            // the prefix.
            EXPECT_EQ(CacheText(cache, "isv", "app_secret").rfind("enc1:", 0), 0u);
            EXPECT_EQ(CacheText(cache, "token", "result").rfind("enc1:", 0), 0u);
            cJSON_Delete(cache);
        } else {
            EXPECT_EQ(results[0].out, "OLD-TOKEN");
        }
    }
}

TEST_F(Cloud, RefusedSignInGivesTheServiceCodeAndMessage) {
    std::string output;
    Host host;
    // Asking for 401 twice shows that reading the message does not use it up. The last call asks
    // with 404 and still gets the sign-in's message: the text belongs to the latest service reply,
    // not to the code asked for.
    host.SetAppInfos(scenario.appId, "wrong-secret", scenario.grandType)
        .Error(401)
        .Error(401)
        .GetToken(64)
        .Error(404);
    const auto results = host.Run(&output);
    EXPECT_EQ(results[0].status, 401);
    EXPECT_EQ(results[1].out, kGbkSignInRefused);  // the UTF-8 message in GBK
    EXPECT_EQ(results[2].out, kGbkSignInRefused);
    // get_token asks again with the cached credentials and is refused again.
    EXPECT_EQ(results[3].status, 401);
    EXPECT_EQ(results[3].out, std::string(64, 'X'));
    EXPECT_EQ(results[4].out, kGbkSignInRefused);
    // One request from set_app_infos and one from get_token; reading messages sends none.
    EXPECT_EQ(service.Count(FakeService::kTokenPath), 2u);

    cJSON* cache = ReadCache();
    // The refusal is written to the cache too, marked as no success. That mark is what makes a
    // later get_token ask again instead of handing out the empty result.
    EXPECT_FALSE(cJSON_IsTrue(cJSON_GetObjectItem(cJSON_GetObjectItem(cache, "token"), "success")));
    EXPECT_EQ(cJSON_GetObjectItem(cJSON_GetObjectItem(cache, "token"), "code")->valueint, 401);
    cJSON_Delete(cache);
    ExpectNoSecretsIn(output, {"wrong-secret"});
}

TEST_F(Cloud, RefusedSignInWithTheLibrarysOwnCodeGives999) {
    // Never "buffer too small", nor a success code for a refusal.
    for (const char* code : {"2", "999", "200", "200.5", "true", "\"401\""}) {
        SCOPED_TRACE(code);
        Scenario refused = scenario;
        refused.tokenReply =
            std::string(R"({"success":false,"code":)") + code + R"(,"message":"busy","result":"","timestamp":1})";
        Use(refused);
        Host host;
        SignIn(host).Error(999).GetToken(64);
        const auto results = host.Run();
        EXPECT_EQ(results[0].status, 999);
        // The library's own text for 999, not the "busy" of the reply: a code that is not passed
        // on does not bring its message along.
        EXPECT_EQ(results[1].out, "unknown error.");
        EXPECT_EQ(results[2].status, 999);
        EXPECT_EQ(results[2].out, std::string(64, 'X'));
    }
}

TEST_F(Cloud, SetAppInfosReplacesTheHostToken) {
    // One host for all four calls, since the host token lives in the process. Result 1 is read
    // before the sign-in and result 3 after it, which shows the point where the managed token
    // takes over.
    Host host;
    host.SetToken("HOST-TOKEN").GetToken(64);
    SignIn(host).GetToken(64);
    const auto results = host.Run();
    EXPECT_EQ(results[1].out, "HOST-TOKEN");
    EXPECT_EQ(results[2].status, 0);
    EXPECT_EQ(results[3].out, "TK-1");
}

// ---------------------------------------------------------------------------
// The access token in use, as the service sees it.

TEST_F(Cloud, AccessTokenHeaderFollowsContentType) {
    Scenario types = scenario;
    types.types = R"({"code":200,"result":[]})";
    Use(types);
    struct Case {
        const char* name;
        const char* hostToken;  // set_token before the call, or none
        bool signIn;
        const char* sent;
        int status;
    };
    // The service answers 401 to a token it did not issue, so status 0 is reached by the managed
    // token alone. "ABC" is sent all the same: judging a host token is left to the service.
    const Case cases[] = {
        {"no token anywhere: an empty header", nullptr, false, "", 401},
        {"the host's token", "ABC", false, "ABC", 401},
        {"the managed token", nullptr, true, "TK-1", 0},
        {"a host token with a line break is not sent", "A\r\nX-Evil: 1", false, "", 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the last case would find the TK-1 that the case before it cached, and would
        // send that instead of an empty header.
        std::filesystem::remove(dir.work() / "isv_token.config");
        Host host;
        if (c.hostToken != nullptr) host.SetToken(c.hostToken);
        if (c.signIn) SignIn(host);
        host.Types(64).Error(401);
        const auto results = host.Run();
        // Types and Error are the last two calls in each case, but the number of calls before them
        // varies, so both are indexed from the end. After a success the message buffer is empty.
        EXPECT_EQ(results.back().out, c.status == 401 ? kGbkTokenExpired : "");
        EXPECT_EQ(results[results.size() - 2].status, c.status);
        const auto requests = service.Requests(FakeService::kTypesPath);
        ASSERT_FALSE(requests.empty());
        const ServiceRequest& request = requests.back();
        EXPECT_EQ(request.header("Content-Type"), "application/json;charset=UTF-8");
        ASSERT_TRUE(request.hasHeader("X-Access-Token"));
        EXPECT_EQ(request.header("X-Access-Token"), c.sent);
        EXPECT_LT(request.headerIndex("Content-Type"), request.headerIndex("X-Access-Token"));
        // Sent raw, the line break in the host token would have started a second header line of
        // this name.
        EXPECT_FALSE(request.hasHeader("X-Evil"));
    }
}

// ---------------------------------------------------------------------------
// Template types.

TEST_F(Cloud, TemplateTypesAndTheirBufferRule) {
    Scenario types = scenario;
    // The blanks in this reply tell two outputs apart: the list handed out is printed again
    // without them, while the template_type file keeps them.
    types.types = "{\"code\": 200, \"message\": \"ok\", \"result\": [ {\"id\": \"1\", \"name\": \"\xE5\xB0\x8F\xE7\xA5\xA8\"} ] }";
    Use(types);
    // The result printed compactly, still in UTF-8.
    const std::string listed = "[{\"id\":\"1\",\"name\":\"\xE5\xB0\x8F\xE7\xA5\xA8\"}]";
    const int length = int(listed.size());
    Host host;
    // A list of L bytes needs L + 2, for the NUL and one byte more. L + 1 would hold the text with
    // its NUL and is refused nevertheless.
    SignIn(host).Types(length + 1).Types(length + 2);
    const auto results = host.Run();
    EXPECT_EQ(results[1].status, 2);
    EXPECT_EQ(results[1].out, std::string(size_t(length + 1), 'X'));  // untouched
    EXPECT_EQ(results[2].status, 0);
    EXPECT_EQ(results[2].out, listed);
    EXPECT_EQ(dir.Get("template_type"), types.types);  // the raw reply
}

TEST_F(Cloud, TemplateTypeReplies) {
    struct Case {
        const char* name;
        std::string reply;
        int status;
        std::string out;
        std::string message;  // get_error_msg of the status
    };
    // Three outcomes besides success: 1 for a reply that is no JSON or lacks code or result, the
    // service's own code where it can be passed on (404, 500), and 999 where the code is no whole
    // number or would read as a status of the library. In all three the buffer keeps its X's.
    const Case cases[] = {
        {"code 0, empty list", R"({"code":0,"result":[]})", 0, "[]", ""},
        {"an object result", R"({"code":200,"result":{"a":[1, 2]}})", 0, R"({"a":[1,2]})", ""},
        {"no result", R"({"code":200})", 1, std::string(32, 'X'), ""},
        {"no code", R"({"result":[]})", 1, std::string(32, 'X'), ""},
        {"not JSON", "<html>", 1, std::string(32, 'X'), ""},
        {"empty reply", "", 1, std::string(32, 'X'), ""},
        {"service code 404", "{\"code\":404,\"message\":\"\xE6\xA8\xA1\xE6\x9D\xBF\"}", 404, std::string(32, 'X'),
         "\xC4\xA3\xB0\xE5"},
        {"service code without message", R"({"code":500})", 500, std::string(32, 'X'), ""},
        // Codes the host would take for the library's own, or that are no number.
        {"code 2, the library's buffer too small", R"({"code":2,"message":"busy"})", 999, std::string(32, 'X'),
         "unknown error."},
        {"code 3", R"({"code":3,"message":"busy"})", 999, std::string(32, 'X'), "unknown error."},
        {"code \"401\" as a text", R"({"code":"401","message":"m","result":[]})", 999, std::string(32, 'X'),
         "unknown error."},
        {"code 200.5", R"({"code":200.5,"result":[]})", 999, std::string(32, 'X'), "unknown error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario types = scenario;
        types.types = c.reply;
        Use(types);
        Host host;
        // For 0 and 1 get_error_msg has fixed texts, which would say nothing about the service.
        // 201 is a service code, so it shows the message buffer, expected empty in those cases.
        SignIn(host).Types(32).Error(c.status == 0 || c.status == 1 ? 201 : c.status);
        const auto results = host.Run();
        EXPECT_EQ(results[1].status, c.status);
        EXPECT_EQ(results[1].out, c.out);
        EXPECT_EQ(results[2].out, c.message);
        // The reply is recorded before it is judged, so refused and unreadable replies end up in
        // the file as well.
        EXPECT_EQ(dir.Get("template_type"), c.reply);
    }
}

// ---------------------------------------------------------------------------
// Template retrieval.

const std::string kLayout = "[" + Element("name", "Text", "placeholder") + "]";
// With the data {} this layout prints its value B, while kLayout takes the name from the data. The
// printed text therefore tells which of the two documents was stored.
const std::string kLayoutB = "[" + Element("name", "Text", "default", "\"value\":\"B\"") + "]";
const std::string kStyles = "{\"name\":" + Style() + "}";
const std::string kOuter = R"({"outer":1})";
// The literal is split before the A because a hex escape takes in all hex digits that follow:
// "\xA8A" would be one value, not a byte and a letter.
const std::string kCodeUtf8 = "\xE5\xB0\x8F\xE7\xA5\xA8" "A";  // 小票A
const std::string kCodeGbk = "\xD0\xA1\xC6\xB1" "A";

// The search goes on behind the inserted text, so a replacement that contains from is not replaced
// again without end. from must not be empty.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// {base} stands for the service's address: the service fills it in when it sends a reply, and
// Replace does the same for the texts a test expects.
std::string Documents(const std::string& layout) {
    return "\"innerJson\":\"{base}/docs/" + layout +
           "\",\"innerStyleJson\":\"{base}/docs/style\",\"outerJson\":\"{base}/docs/outer\"";
}

// Changes a copy, so the fixture's scenario stays as it was until Use takes the result. The first
// name of each pair is the part of the path after /docs/.
Scenario WithTemplates(Scenario scenario, const std::string& condition) {
    scenario.condition = condition;
    scenario.documents = {{"layout", kLayout}, {"layoutB", kLayoutB}, {"style", kStyles}, {"outer", kOuter}};
    return scenario;
}

// A null member and an absent one give different texts, so a failed expectation shows which of the
// two it met.
std::string RecordMember(const std::string& record, const char* key) {
    cJSON* root = cJSON_Parse(record.c_str());
    const cJSON* item = cJSON_GetObjectItem(root, key);
    std::string text = cJSON_IsString(item) ? item->valuestring : cJSON_IsNull(item) ? "(null)" : "(missing)";
    cJSON_Delete(root);
    return text;
}

TEST_F(Cloud, RetrievalStoresRecordsThatGetCommandRenders) {
    // Three templates. The entry itself has no code and is stored as T1#, the first item as T1#
    // followed by its code. The second item has no code and is not stored, which is why its URLs
    // are still in the expected list below.
    const std::string reply =
        "{\"code\":200,\"message\":\"ok\",\"result\":[{\"id\":\"T1\",\"name\":\"N\",\"command\":\"ESC\","
        "\"width\":\"80\"," + Documents("layout") + ",\"items\":["
        "{\"id\":\"T1\",\"code\":\"" + kCodeUtf8 + "\",\"command\":\"ESC\",\"width\":\"58\",\"height\":\"40\"," +
        Documents("layoutB") + "},"
        "{\"id\":\"T1\",\"command\":\"ESC\"," + Documents("layout") + "}]}]}";
    Use(WithTemplates(scenario, reply));
    const std::string base = service.base();
    // Stored entries lose their layout and style URLs and carry the outer document.
    const std::string listed = Replace(
        "[{\"id\":\"T1\",\"name\":\"N\",\"command\":\"ESC\",\"width\":\"80\",\"outerJson\":\"{\\\"outer\\\":1}\","
        "\"items\":[{\"id\":\"T1\",\"code\":\"" + kCodeUtf8 + "\",\"command\":\"ESC\",\"width\":\"58\","
        "\"height\":\"40\",\"outerJson\":\"{\\\"outer\\\":1}\"},"
        "{\"id\":\"T1\",\"command\":\"ESC\"," + Documents("layout") + "}]}]",
        "{base}", base);
    // One byte more than the text is enough here, where get_template_type asks for two.
    const int length = int(listed.size());

    Host host;
    SignIn(host)
        .Condition("[\"1\"]", nullptr, length)
        .Condition("[\"1\"]", nullptr, length + 1)
        .Command("T1", "", R"({"name":"Hi"})", 256)
        .Command("T1", kCodeGbk, "{}", 256);
    const auto results = host.Run();
    EXPECT_EQ(results[1].status, 2);  // L bytes need L + 1
    EXPECT_EQ(results[1].out, std::string(size_t(length), 'X'));
    EXPECT_EQ(results[2].status, 0);
    EXPECT_EQ(results[2].out, listed);
    EXPECT_EQ(results[3].status, 0);
    EXPECT_EQ(FromHex(results[3].out),
              Cat({kInit, Bold(0), Red(0), Align(0), Reverse(0), Size(0), Spacing(76), Ascii("Hi"), kCrLf, kCr}));
    EXPECT_EQ(results[4].status, 0);
    EXPECT_EQ(FromHex(results[4].out),
              Cat({kInit, Bold(0), Red(0), Align(0), Reverse(0), Size(0), Spacing(76), Ascii("B"), kCrLf, kCr}));

    // The records: cJSON's formatted layout, members in order.
    const std::string top = dir.Get("T1#");
    // The entry gave no height, and the record says so with a null instead of leaving the member
    // out. The documents are stored as texts whose line breaks would be escaped, so each stays on
    // one line.
    EXPECT_TRUE(std::regex_match(top, std::regex("\\{\n\t\"innerJson\":\t\"[^\n]*\",\n\t\"innerStyleJson\":\t"
                                                 "\"[^\n]*\",\n\t\"outerJson\":\t\"[^\n]*\",\n\t\"command\":\t"
                                                 "\"ESC\",\n\t\"width\":\t\"80\",\n\t\"height\":\tnull\n\\}")))
        << top;
    EXPECT_EQ(RecordMember(top, "innerJson"), kLayout);
    EXPECT_EQ(RecordMember(top, "innerStyleJson"), kStyles);
    EXPECT_EQ(RecordMember(top, "outerJson"), kOuter);
    // The handed-out list keeps the code in UTF-8, while the file name and the name given to
    // get_command are GBK. Both refer to the same template.
    const std::string inner = dir.Get("T1#" + kCodeGbk);  // the name in the ANSI code page
    EXPECT_EQ(RecordMember(inner, "innerJson"), kLayoutB);
    EXPECT_EQ(RecordMember(inner, "width"), "58");
    EXPECT_EQ(RecordMember(inner, "height"), "40");
    EXPECT_EQ(dir.Get("template_by_types"), Replace(reply, "{base}", base));

    // The query carried the selection and the token; the downloads neither.
    const auto queries = service.Requests(FakeService::kQueryPath);
    // The call refused with status 2 queried the service as well: the buffer can be measured only
    // against a finished list. The downloads below are doubled for the same reason.
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0].method, "POST");
    // The null second selection goes out as an empty array, not as a missing member.
    EXPECT_EQ(queries[0].body, R"({"template_types":["1"],"template_codes":[]})");
    EXPECT_EQ(queries[0].header("X-Access-Token"), "TK-1");
    EXPECT_LT(queries[0].headerIndex("Content-Type"), queries[0].headerIndex("X-Access-Token"));
    size_t downloads = 0;
    for (const ServiceRequest& request : service.Requests()) {
        if (request.path.rfind("/docs/", 0) != 0) continue;
        ++downloads;
        EXPECT_EQ(request.header("Content-Type"), "application/json;charset=UTF-8");
        EXPECT_FALSE(request.hasHeader("X-Access-Token"));
    }
    EXPECT_EQ(downloads, 2u * 2u * 3u);  // two calls, two stored templates, three documents each
}

TEST_F(Cloud, RetrievalReplies) {
    struct Case {
        const char* name;
        std::string reply;
        int status;
        std::string out;
        std::string message;
    };
    // A failed call leaves an empty text in the buffer here, whereas get_template_type leaves it
    // untouched. The entry without command and items is listed although the status is 1, since the
    // reply itself could be read.
    const Case cases[] = {
        {"service code 402", "{\"code\":402,\"message\":\"\xE6\xA8\xA1\xE6\x9D\xBF\xE6\x9C\x8D\xE5\x8A\xA1\xE6\x9C\xAA"
                             "\xE5\xBC\x80\xE9\x80\x9A\"}", 402, "", kGbkNotOpened},
        {"an empty result", R"({"code":200,"result":[]})", 1, "", ""},
        {"not JSON", "<html>", 1, "", ""},
        {"code 0, an entry without command and items", R"({"code":0,"result":[{"id":"X"}]})", 1, R"([{"id":"X"}])", ""},
        {"code 4, the library's driver error", R"({"code":4,"message":"m","result":[{"id":"X","items":[]}]})", 999, "",
         "unknown error."},
        {"code \"200\" as a text", R"({"code":"200","result":[{"id":"X","items":[]}]})", 999, "", "unknown error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(WithTemplates(scenario, c.reply));
        Host host;
        SignIn(host).Condition(nullptr, nullptr, 64).Error(c.status == 402 || c.status == 999 ? c.status : 201);
        const auto results = host.Run();
        EXPECT_EQ(results[1].status, c.status);
        EXPECT_EQ(results[1].out, c.out);
        EXPECT_EQ(results[2].out, c.message);
        // The service keeps the requests of the earlier cases, so the last one is this case's. Two
        // null selections become two empty arrays.
        EXPECT_EQ(service.Requests(FakeService::kQueryPath).back().body, R"({"template_types":[],"template_codes":[]})");
    }
}

// ---------------------------------------------------------------------------
// Transfers that must not hang, and only https.

// A TCP socket on 127.0.0.1 that listens with the given backlog; never accepts.
class Listener {
public:
    explicit Listener(int backlog) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the zeroed address is 0, which lets the kernel choose a free one;
        // getsockname then reads back which it was.
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(fd_, backlog);
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    int port() const { return port_; }
    // Whether a connection is waiting to be accepted.
    bool Contacted() const {
        // A listening socket counts as readable while a connection waits in its queue. The zero
        // time-out makes select return at once, and nothing is accepted, so the question can be
        // asked again.
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(fd_, &ready);
        timeval none{};
        return select(fd_ + 1, &ready, nullptr, nullptr, &none) > 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
    int port = 0;
    {
        // The probe gets a free port from the kernel and gives it back at the end of the scope, so
        // a later connection to it is refused at once.
        Listener probe(1);
        port = probe.port();
    }
    return port;
}

TEST_F(Cloud, DeadServicesReturnWithinTheTimeOut) {
    // The kernel completes the TCP handshake for a listening socket by itself, without an accept.
    // The library therefore connects and then waits for a TLS answer that does not come.
    Listener silent(8);  // connects, then never answers
    setenv("ORVA_POS_CONNECT_TIMEOUT", "1", 1);
    setenv("ORVA_POS_TIMEOUT", "2", 1);
    struct Case {
        const char* name;
        std::string url;
    };
    const Case cases[] = {
        {"nothing listens", "https://127.0.0.1:" + std::to_string(ClosedPort())},
        {"accepted, never answered", "https://127.0.0.1:" + std::to_string(silent.port())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("ORVA_POS_SERVICE_URL", c.url.c_str(), 1);
        const auto start = std::chrono::steady_clock::now();
        Host host;
        // The sign-in fails first, and the two calls after it go to the same dead address.
        // Transfers of at most 2 seconds each stay well below the 25 seconds allowed.
        SignIn(host).Types(16).Condition(nullptr, nullptr, 16);
        const auto results = host.Run();
        // Without the 30-second default of the whole transfer, and without hanging.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
        EXPECT_EQ(results[0].status, 999);  // no reply at all
        EXPECT_EQ(results[1].status, 1);
        EXPECT_EQ(results[2].status, 1);
        EXPECT_EQ(results[2].out, "");
    }
}

TEST_F(Cloud, ConnectTimeOutBoundsAConnectionThatIsNeverMade) {
    // A listener whose queue is full: the kernel drops further connection attempts.
    Listener full(0);
    std::vector<int> waiting;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(full.port()));
    // Linux queues a connection even for a backlog of 0, so one attempt is not enough to fill it.
    // The sockets are non-blocking: connect returns at once, and whether it succeeded does not
    // matter here.
    for (int i = 0; i < 4; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        waiting.push_back(fd);
    }
    setenv("ORVA_POS_SERVICE_URL", ("https://127.0.0.1:" + std::to_string(full.port())).c_str(), 1);
    setenv("ORVA_POS_CONNECT_TIMEOUT", "1", 1);
    // Far above the 60 seconds allowed below, so the connect time-out alone can end the call in
    // time.
    setenv("ORVA_POS_TIMEOUT", "120", 1);
    const auto start = std::chrono::steady_clock::now();
    Host host;
    SignIn(host);
    EXPECT_EQ(host.Run()[0].status, 999);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    for (int fd : waiting) close(fd);
}

TEST_F(Cloud, OnlyHttpsIsSpokenAndNoRedirectIsFollowed) {
    // This listener does not answer; Contacted merely shows whether anything tried to connect.
    Listener plain(8);
    const std::string plainUrl = "http://127.0.0.1:" + std::to_string(plain.port());

    // A base URL in the clear: nothing is sent.
    setenv("ORVA_POS_SERVICE_URL", plainUrl.c_str(), 1);
    Host clear;
    SignIn(clear);
    EXPECT_EQ(clear.Run()[0].status, 999);
    EXPECT_FALSE(plain.Contacted());
    // Back to https, so that the sign-in and the query below succeed and the document URLs are the
    // one thing left to refuse.
    setenv("ORVA_POS_SERVICE_URL", service.base().c_str(), 1);

    // Document URLs from the reply: a local file, plain http, a redirect. None
    // is fetched, so the template is not stored: 999, its entry as it came.
    const std::string reply = "{\"code\":200,\"result\":[{\"id\":\"D\",\"command\":\"ESC\",\"innerJson\":"
                              "\"file:///etc/passwd\",\"innerStyleJson\":\"" + plainUrl + "/docs/style\","
                              "\"outerJson\":\"{base}/docs/moved\",\"items\":[]}]}";
    Scenario documents = WithTemplates(scenario, reply);
    // The redirect leads to a document that exists, so following it would have worked and would
    // show in the counts below.
    documents.redirects = {{"moved", "{base}/docs/outer"}};
    Use(documents);
    Host host;
    SignIn(host).Condition(nullptr, nullptr, 4096);
    const auto results = host.Run();
    EXPECT_EQ(results[1].status, 999);
    // The expected text is made by parsing the reply and printing its result without blanks, the
    // form in which the library hands an unchanged list over.
    cJSON* sent = cJSON_Parse(Replace(reply, "{base}", service.base()).c_str());
    EXPECT_EQ(results[1].out, Printed(cJSON_GetObjectItem(sent, "result")));
    cJSON_Delete(sent);
    EXPECT_FALSE(std::filesystem::exists(dir.work() / "D#"));
    EXPECT_NE(dir.Get("orva_log.log").find("template \"D#\" not stored, its record kept: layout document "
                                           "file:///etc/passwd: "),
              std::string::npos)
        << dir.Get("orva_log.log");
    EXPECT_FALSE(plain.Contacted());
    // One request for the redirect and none for its target: the answer was received and not
    // followed.
    EXPECT_EQ(service.Count("/docs/moved"), 1u);
    EXPECT_EQ(service.Count("/docs/outer"), 0u);
}

TEST_F(Cloud, AFailedDownloadKeepsTheStoredRecord) {
    const std::string working = "{\"code\":200,\"result\":[{\"id\":\"T1\",\"command\":\"ESC\",\"width\":\"80\"," +
                                Documents("layout") + ",\"items\":[]}]}";
    Use(WithTemplates(scenario, working));
    Host first;
    SignIn(first).Condition(nullptr, nullptr, 4096);
    // Ends the test without a stored record, since the cases below compare against it and "kept"
    // would mean nothing.
    ASSERT_EQ(first.Run()[1].status, 0);
    const std::string stored = dir.Get("T1#");
    ASSERT_EQ(RecordMember(stored, "innerJson"), kLayout);
    const auto printed = Cat({kInit, Bold(0), Red(0), Align(0), Reverse(0), Size(0), Spacing(76), Ascii("Hi"), kCrLf,
                              kCr});

    const int closed = ClosedPort();
    const std::string refused = "https://127.0.0.1:" + std::to_string(closed);
    struct Case {
        const char* name;
        std::string layoutUrl;  // "{base}" for the service
        const char* timeout;    // ORVA_POS_TIMEOUT for the case, or none
        std::string logged;     // what the log says after the record's name
    };
    // The logged texts are searched as parts of the log, so those that end in "after " leave the
    // measured time open. The first URL carries a query, and its logged form stops before the
    // question mark; the check for SECRET at the end of the loop relies on that.
    const Case cases[] = {
        {"a 503 error page", "{base}/docs/down?sign=SECRET", nullptr, "layout document {base}/docs/down: HTTP status 503"},
        {"a 404", "{base}/docs/gone", nullptr, "layout document {base}/docs/gone: HTTP status 404"},
        {"a refused connection", refused + "/docs/layout", nullptr,
         "layout document " + refused + "/docs/layout: Failed to connect to 127.0.0.1 port " +
             std::to_string(closed) + " after "},
        {"a time-out", "{base}/docs/slow", "1", "layout document {base}/docs/slow: Operation timed out after "},
        {"33 MiB announced", "{base}/docs/announced", nullptr,
         "layout document {base}/docs/announced: larger than 33554432 bytes"},
        {"33 MiB streamed", "{base}/docs/streamed", nullptr,
         "layout document {base}/docs/streamed: larger than 33554432 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = Replace(working, "{base}/docs/layout", c.layoutUrl);
        Scenario failing = WithTemplates(scenario, reply);
        failing.failures = {{"down", 503, "<html><body>503 Service Unavailable</body></html>"}};
        // The slow document is held back for longer than the 1 second that its case sets as the
        // time-out.
        failing.stalls = {{"slow", 4}};
        // 33 MiB and one byte are 34,603,009 bytes, above the bound of 33,554,432 (32 MiB). With
        // the length announced the download can be refused up front; streamed, it can be refused
        // only once the bytes have passed the bound.
        failing.huge = {{"announced", (33ll << 20) + 1, true}, {"streamed", (33ll << 20) + 1, false}};
        Use(failing);
        if (c.timeout != nullptr) setenv("ORVA_POS_TIMEOUT", c.timeout, 1);
        Host host;
        SignIn(host).Condition(nullptr, nullptr, 4096).Command("T1", "", R"({"name":"Hi"})", 256);
        const auto results = host.Run();
        // Taken back at once, so the large downloads of the later cases run under the default
        // time-out.
        unsetenv("ORVA_POS_TIMEOUT");
        EXPECT_EQ(results[1].status, 999);
        // The entry handed over as it came; the record as it was, and it still prints.
        cJSON* sent = cJSON_Parse(Replace(reply, "{base}", service.base()).c_str());
        EXPECT_EQ(results[1].out, Printed(cJSON_GetObjectItem(sent, "result")));
        cJSON_Delete(sent);
        EXPECT_EQ(dir.Get("T1#"), stored);
        EXPECT_EQ(results[2].status, 0);
        EXPECT_EQ(FromHex(results[2].out), printed);
        const std::string log = dir.Get("orva_log.log");
        EXPECT_NE(log.find("template \"T1#\" not stored, its record kept: " + Replace(c.logged, "{base}", service.base())),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
    }
}

TEST_F(Cloud, AnApiReplyOverFourMebibytesIsNotRead) {
    Scenario huge = scenario;
    // 4,194,305 bytes, one more than the bound. The second half of the test sends exactly
    // 4,194,304, so the bound is tried from both sides.
    huge.hugeTypes = (4ll << 20) + 1;
    Use(huge);
    Host host;
    SignIn(host).Types(16);
    const auto results = host.Run();
    EXPECT_EQ(results[1].status, 1);  // as for no reply at all
    EXPECT_EQ(results[1].out, std::string(16, 'X'));
    EXPECT_EQ(dir.Get("template_type").size(), 0u);  // recorded as no reply
    const std::string log = dir.Get("orva_log.log");
    EXPECT_NE(log.find("no reply from " + service.base() + FakeService::kTypesPath + ": larger than 4194304 bytes"),
              std::string::npos)
        << log;

    // Just within the bound, the reply is read.
    huge.hugeTypes = 4ll << 20;
    Use(huge);
    Host within;
    SignIn(within).Types(16);
    EXPECT_EQ(within.Run()[1].status, 2);  // read whole: its result does not fit 16 bytes
}

TEST_F(Cloud, NamesThatWouldLeaveTheWorkingDirectoryAreNotStored) {
    // The four backslashes are two in the C++ string and one after JSON is read, so this id is a,
    // a backslash and b. The texts are pasted into the reply below, where JSON needs the escape.
    const std::string refused[] = {"../x", "a/b", "a\\\\b", "..", "."};
    std::string entries;
    for (const std::string& id : refused)
        entries += "{\"id\":\"" + id + "\",\"command\":\"ESC\"," + Documents("layout") + ",\"items\":[]},";
    // The entry "ok" has no command and is itself no template to store. Its items add two
    // refusals, one for the code "../y" and one for the id "../z".
    entries += "{\"id\":\"ok\",\"items\":[{\"id\":\"ok\",\"code\":\"../y\",\"command\":\"ESC\"," + Documents("layout") +
               "},{\"id\":\"../z\",\"code\":\"c\",\"command\":\"ESC\"," + Documents("layout") + "}]}";
    const std::string reply = "{\"code\":200,\"result\":[" + entries + "]}";
    Use(WithTemplates(scenario, reply));
    Host host;
    SignIn(host).Condition(nullptr, nullptr, 8192);
    const auto results = host.Run();
    // Not 999: a name that is refused does not count as a failed store, unlike a failed download
    // or write.
    EXPECT_EQ(results[1].status, 0);
    // Handed over unchanged, URLs and all.
    cJSON* sent = cJSON_Parse(Replace(reply, "{base}", service.base()).c_str());
    EXPECT_EQ(results[1].out, Printed(cJSON_GetObjectItem(sent, "result")));
    cJSON_Delete(sent);

    // Nothing was downloaded, nothing stored inside or outside the working directory.
    EXPECT_EQ(service.Count("/docs/layout"), 0u);
    std::vector<std::string> names;
    // Walks the scratch directory and not just the working directory in it, because a file stored
    // under "../x" would land one level up, as "x#".
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        names.push_back(std::filesystem::relative(entry.path(), dir.path()).string());
    for (const std::string& name : names) {
        EXPECT_EQ(name.find('#'), std::string::npos) << name;
        EXPECT_NE(name, "x#");
    }
    // The log says why, once per entry.
    const std::string log = dir.Get("orva_log.log");
    size_t warnings = 0;
    for (size_t at = log.find("WARN ] template \""); at != std::string::npos; at = log.find("WARN ] template \"", at + 1))
        ++warnings;
    // Five refused ids at the top level and two refused items.
    EXPECT_EQ(warnings, 7u) << log;
    EXPECT_NE(log.find("template \"../x#\" not stored"), std::string::npos) << log;
    EXPECT_NE(log.find("template \"ok#../y\" not stored"), std::string::npos) << log;
}

// ---------------------------------------------------------------------------
// No usable reply, and a cache that cannot be deleted.

TEST_F(Cloud, NoTokenWithoutAUsableReplyGives999) {
    struct Case {
        const char* name;
        const char* setting;  // changed for this case: unset (null value) or set
        const char* value;
        std::optional<std::string> tokenReply;
        size_t tokenRequests;  // per token request of the library
        int typesStatus;       // the type list then, with no token to send
    };
    // The type list gives 1 where the service cannot be reached at all, and 401 where it is
    // reached but gets no token. With the unknown CA bundle the connection fails before a request
    // is sent, so the service counts none; the missing key and the short vector stop the token
    // request before it leaves.
    const Case cases[] = {
        {"no base URL", "ORVA_POS_SERVICE_URL", nullptr, std::nullopt, 0, 1},
        {"no signing key", "ORVA_POS_SIGN_KEY", nullptr, std::nullopt, 0, 401},
        {"a vector of 15 characters", "ORVA_POS_SIGN_IV", "OrvaTestIv16cha", std::nullopt, 0, 401},
        {"an unknown CA bundle", "ORVA_POS_CA_BUNDLE", "/nonexistent/ca.pem", std::nullopt, 0, 1},
        {"a reply that is not JSON", nullptr, nullptr, std::string("<html>"), 1, 401},
        {"a reply without timestamp", nullptr, nullptr,
         std::string(R"({"success":true,"message":"","code":200,"result":"T"})"), 1, 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario changed = scenario;
        changed.tokenReply = c.tokenReply;
        // Changes the service alone and not the fixture's scenario, so each case starts from the
        // same one.
        service.SetScenario(changed);
        // Must come before the case's own change: it restores the setting that the previous case
        // removed or replaced.
        ApplySettings();
        if (c.setting != nullptr && c.value != nullptr) setenv(c.setting, c.value, 1);
        if (c.setting != nullptr && c.value == nullptr) unsetenv(c.setting);

        const size_t before = service.Count(FakeService::kTokenPath);
        Host host;
        SignIn(host).GetToken(64).Types(16).Condition(nullptr, nullptr, 16);
        const auto results = host.Run();
        EXPECT_EQ(results[0].status, 999);
        EXPECT_EQ(results[1].status, 999);
        EXPECT_EQ(results[1].out, std::string(64, 'X'));
        EXPECT_EQ(results[2].status, c.typesStatus);
        EXPECT_EQ(results[3].status, c.typesStatus);
        EXPECT_EQ(results[3].out, "");
        // set_app_infos and get_token each asked once.
        EXPECT_EQ(service.Count(FakeService::kTokenPath) - before, c.tokenRequests * 2);
    }
}

TEST_F(Cloud, ACacheThatCannotBeDeletedIsNotUsed) {
    // Another application's cache, undeletable: a non-empty directory.
    std::filesystem::create_directories(dir.work() / "isv_token.config" / "kept");
    std::string output;
    Host host;
    SignIn(host).GetToken(64);
    const auto results = host.Run(&output);
    EXPECT_EQ(results[0].status, 0);
    EXPECT_EQ(results[1].status, 0);
    // Served from memory: the cache could be neither deleted nor written, as the line on standard
    // output reports.
    EXPECT_EQ(results[1].out, "TK-1");
    EXPECT_NE(output.find("RECORD_TO_FILE ERROR!!!\n"), std::string::npos) << output;
    EXPECT_TRUE(std::filesystem::is_directory(dir.work() / "isv_token.config" / "kept"));
}

TEST_F(Cloud, WithoutTheWorkingDirectoryRepliesStillArrive) {
    // A plain file in its place: no file can be recorded, log lines go to standard output.
    std::filesystem::remove_all(dir.work());
    std::ofstream(dir.work()) << "not a directory";
    Scenario types = scenario;
    types.types = R"({"code":200,"result":[]})";
    Use(types);
    std::string output;
    Host host;
    SignIn(host).GetToken(64).Types(16).Condition(nullptr, nullptr, 16);
    const auto results = host.Run(&output);
    EXPECT_EQ(results[0].status, 0);
    EXPECT_EQ(results[1].out, "TK-1");  // no cache could be kept: the token held in memory
    EXPECT_EQ(results[2].status, 0);
    EXPECT_EQ(results[2].out, "[]");
    EXPECT_EQ(results[3].status, 1);  // the empty query reply of the scenario
    EXPECT_NE(output.find("RECORD_TO_FILE ERROR!!!\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("s3cret-Value"), std::string::npos) << output;
    // The log lines go to standard output in this state, so they must be as free of secrets as the
    // log file. "TK-" covers a token of any number.
    EXPECT_EQ(output.find("TK-"), std::string::npos) << output;
}

// ---------------------------------------------------------------------------
// Files replaced whole, never through a link; secrets that cannot be kept.

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat status {};
    // lstat looks at the entry itself, so a link would show its own mode and not that of its
    // target. A missing path gives 0, which fails a comparison with 0600. The mask keeps the
    // set-id and sticky bits too.
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

std::string RecordWithLayout(const std::string& layout) {
    // One top-level template without items. The layout name picks the document its URL leads to,
    // so two replies can differ in that document alone.
    return "{\"code\":200,\"result\":[{\"id\":\"T1\",\"command\":\"ESC\",\"width\":\"80\"," + Documents(layout) +
           ",\"items\":[]}]}";
}

const ByteList kHiReceipt =
    Cat({kInit, Bold(0), Red(0), Align(0), Reverse(0), Size(0), Spacing(76), Ascii("Hi"), kCrLf, kCr});

TEST_F(Cloud, LinkedFilesAreReplacedNotTheirTargets) {
    Scenario linked = WithTemplates(scenario, RecordWithLayout("layout"));
    linked.types = R"({"code":200,"result":[]})";
    Use(linked);
    const std::string names[] = {"T1#", "template_type", "template_by_types"};
    for (const std::string& name : names) {
        // The targets lie outside the working directory and hold a known text, so a write through
        // a link would show in them.
        std::ofstream(dir.path() / ("victim " + name)) << "untouched";
        std::filesystem::create_symlink(dir.path() / ("victim " + name), dir.work() / name);
    }
    Host host;
    // Types writes template_type, Condition writes template_by_types and the record T1#, so each
    // of the three links meets a write. Command then reads the record back.
    SignIn(host).Types(64).Condition(nullptr, nullptr, 4096).Command("T1", "", R"({"name":"Hi"})", 256);
    const auto results = host.Run();
    EXPECT_EQ(results[1].status, 0);
    EXPECT_EQ(results[2].status, 0);
    EXPECT_EQ(results[3].status, 0);
    EXPECT_EQ(FromHex(results[3].out), kHiReceipt);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ScratchDir::ReadFile(dir.path() / ("victim " + name)), "untouched");
        EXPECT_FALSE(std::filesystem::is_symlink(dir.work() / name));
        EXPECT_EQ(ModeOf(dir.work() / name), 0600u);
    }
    EXPECT_EQ(RecordMember(dir.Get("T1#"), "innerJson"), kLayout);
}

TEST_F(Cloud, ACacheLinkedElsewhereIsNeitherReadNorWritten) {
    // Another file that looks like a stale cache: read through the link, it
    // would be renewed and overwritten.
    const std::string victim = PlainCache(scenario.appId, scenario.appSecret, scenario.grandType, true, "OLD",
                                          NowMs() - 9LL * 3600 * 1000);
    std::ofstream(dir.path() / "victim") << victim;
    std::filesystem::create_symlink(dir.path() / "victim", dir.work() / "isv_token.config");
    Host host;
    host.GetToken(64);
    const auto results = host.Run();
    EXPECT_EQ(results[0].status, 999);  // no credentials: nothing to sign in with
    EXPECT_EQ(results[0].out, std::string(64, 'X'));
    EXPECT_EQ(service.Count(FakeService::kTokenPath), 0u);
    EXPECT_EQ(ScratchDir::ReadFile(dir.path() / "victim"), victim);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.work() / "isv_token.config"));
}

TEST_F(Cloud, FilesAreTheUsersAloneWhateverTheUmask) {
    Scenario files = WithTemplates(scenario, RecordWithLayout("layout"));
    files.types = R"({"code":200,"result":[]})";
    Use(files);
    // A mask of 0 takes no permission away, so 0600 below can come only from the mode the library
    // itself sets. The host inherits the mask, so the old one is put back only after the run.
    const mode_t previous = umask(0);
    Host host;
    SignIn(host).Types(64).Condition(nullptr, nullptr, 4096);
    const auto results = host.Run();
    umask(previous);
    EXPECT_EQ(results[0].status, 0);
    for (const char* name : {"T1#", "template_type", "template_by_types", "isv_token.config"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ModeOf(dir.work() / name), 0600u);
    }
}

TEST_F(Cloud, AFullDiskKeepsTheOldRecordAndReportsIt) {
    Use(WithTemplates(scenario, RecordWithLayout("layout")));
    Host first;
    SignIn(first).Condition(nullptr, nullptr, 4096);
    ASSERT_EQ(first.Run()[1].status, 0);
    const std::string before = dir.Get("T1#");
    ASSERT_EQ(RecordMember(before, "innerJson"), kLayout);

    // A refresh whose record does not fit on the disk: 20,000 blanks more.
    Scenario bigger = WithTemplates(scenario, RecordWithLayout("big"));
    // Blanks after the closing bracket leave the layout valid JSON, so size is the one obstacle:
    // more than 20,000 bytes against a limit of 8192. The reply and the results are small enough
    // to be written.
    bigger.documents.push_back({"big", kLayout + std::string(20000, ' ')});
    Use(bigger);
    setenv(kHostFileLimit, "8192", 1);
    std::string output;
    Host full;
    SignIn(full).Condition(nullptr, nullptr, 4096).Command("T1", "", R"({"name":"Hi"})", 256);
    const auto results = full.Run(&output);
    // This variable is not among kSettings, so neither ApplySettings nor the destructor would
    // remove it, and later hosts would run under the limit.
    unsetenv(kHostFileLimit);
    // The downloads succeeded and the write failed. The entry is therefore already in its stored
    // form, without the layout and style URLs, whereas a failed download hands it over as it came.
    EXPECT_EQ(results[1].status, 999);
    // The list is handed over all the same, under the export's rule.
    EXPECT_EQ(results[1].out, R"([{"id":"T1","command":"ESC","width":"80","outerJson":"{\"outer\":1}","items":[]}])");
    EXPECT_EQ(dir.Get("T1#"), before);  // whole, as it was
    EXPECT_EQ(results[2].status, 0);
    EXPECT_EQ(FromHex(results[2].out), kHiReceipt);
    EXPECT_NE(output.find("RECORD_TO_FILE ERROR!!!\n"), std::string::npos) << output;
    const std::string log = dir.Get("orva_log.log");
    EXPECT_NE(log.find("ERROR] file \"T1#\" of pos_sdk_temp not written, the old one kept: write: File too large"),
              std::string::npos)
        << log;
    // No temporary file stays behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.work()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST_F(Cloud, AFullDiskKeepsTheOldTypeFileAndReportsIt) {
    Scenario types = scenario;
    types.types = R"({"code":200,"result":[]})";
    Use(types);
    Host first;
    SignIn(first).Types(64);
    ASSERT_EQ(first.Run()[1].status, 0);

    // A reply longer than the disk has room for: 20,000 blanks more.
    types.types = R"({"code":200,"result":[)" + std::string(20000, ' ') + "]}";
    Use(types);
    setenv(kHostFileLimit, "8192", 1);
    Host full;
    SignIn(full).Types(64);
    const auto results = full.Run();
    unsetenv(kHostFileLimit);
    // Nothing is handed over when the type file cannot be written. get_template_by_condition gives
    // the same 999 for a failed record but still fills the buffer.
    EXPECT_EQ(results[1].status, 999);
    EXPECT_EQ(results[1].out, std::string(64, 'X'));
    EXPECT_EQ(dir.Get("template_type"), R"({"code":200,"result":[]})");
    EXPECT_NE(dir.Get("orva_log.log").find("ERROR] file \"template_type\" of pos_sdk_temp not written, the old one kept: "
                                           "write: File too large"),
              std::string::npos);
}

TEST_F(Cloud, AFullDiskKeepsTheOldTokenCache) {
    Host first;
    SignIn(first);
    ASSERT_EQ(first.Run()[0].status, 0);
    // The cached token grows old: the next get_token renews it.
    cJSON* cache = ReadCache();
    // Replaces the timestamp alone. The secrets stay as the library sealed them, so the key file
    // still opens them. cJSON takes over the new number and releases the old one.
    cJSON_ReplaceItemInObject(cJSON_GetObjectItem(cache, "token"), "timestamp",
                              cJSON_CreateNumber(double(NowMs() - 9LL * 3600 * 1000)));
    char* printed = cJSON_Print(cache);
    dir.Put("isv_token.config", printed);
    cJSON_free(printed);
    cJSON_Delete(cache);
    const std::string stale = dir.Get("isv_token.config");

    // The results must still fit: [{"status":0,"out":"TK-2"}] is 27 bytes.
    setenv(kHostFileLimit, "100", 1);  // smaller than the cache
    Host full;
    full.GetToken(64);
    const auto renewed = full.Run();
    unsetenv(kHostFileLimit);
    EXPECT_EQ(renewed[0].status, 0);
    EXPECT_EQ(renewed[0].out, "TK-2");
    // The renewed token existed in that process only; the file still has the old one with its old
    // timestamp.
    EXPECT_EQ(dir.Get("isv_token.config"), stale);

    // The credentials survived: the next process signs in with them.
    Host later;
    later.GetToken(64);
    const auto again = later.Run();
    EXPECT_EQ(again[0].status, 0);
    // TK-2 was never cached, so the next process finds the stale token again and has to ask a
    // third time.
    EXPECT_EQ(again[0].out, "TK-3");
    EXPECT_TRUE(std::regex_search(service.Requests(FakeService::kTokenPath).back().signQuery,
                                  std::regex("^app_id=APP-1&app_secret=s3cret-Value&")));
}

TEST_F(Cloud, WithoutAKeyTheTokenIsKeptInMemoryOnly) {
    // /dev/null is no directory, so no key file can be created below it, whatever rights the test
    // runs with.
    setenv("ORVA_POS_KEY_FILE", "/dev/null/key", 1);
    std::string output;
    Host host;
    SignIn(host).GetToken(64);
    const auto results = host.Run(&output);
    EXPECT_EQ(results[0].status, 0);
    EXPECT_EQ(results[1].status, 0);
    EXPECT_EQ(results[1].out, "TK-1");
    EXPECT_FALSE(std::filesystem::exists(dir.work() / "isv_token.config"));  // neither empty nor in the clear
    ExpectNoSecretsIn(output, {"s3cret-Value", "TK-1"});

    // A later process has nothing to sign in with, and says so.
    Host later;
    later.GetToken(64);
    const auto again = later.Run();
    EXPECT_EQ(again[0].status, 999);
    EXPECT_EQ(again[0].out, std::string(64, 'X'));
    // The one request is the first host's. Without stored credentials the later process sends
    // none.
    EXPECT_EQ(service.Count(FakeService::kTokenPath), 1u);
}

TEST_F(Cloud, ASealedTokenThatDoesNotOpenIsNoToken) {
    struct Case {
        const char* name;
        bool deleteKey;  // else another key in its place
    };
    const Case cases[] = {{"the key file deleted", true}, {"another key in its place", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files go, so each case starts with a cache sealed by a key made in that case.
        std::filesystem::remove(dir.work() / "isv_token.config");
        std::filesystem::remove(keyFile());
        Host first;
        SignIn(first);
        ASSERT_EQ(first.Run()[0].status, 0);
        std::filesystem::remove(keyFile());
        // A file is there again but with other bytes than the key that sealed the cache. The
        // failure must then come from opening the sealed values, not from a missing file.
        if (!c.deleteKey) std::ofstream(keyFile(), std::ios::binary) << std::string(32, '\x5A');
        const size_t requests = service.Count(FakeService::kTokenPath);

        Host later;
        later.GetToken(64);
        const auto results = later.Run();
        EXPECT_EQ(results[0].status, 999);
        EXPECT_EQ(results[0].out, std::string(64, 'X'));
        EXPECT_EQ(service.Count(FakeService::kTokenPath), requests);  // no sign-in with an empty secret
    }
}

TEST_F(Cloud, AnEmptyTokenIsNoToken) {
    Scenario empty = scenario;
    // The reply is a success with a fresh timestamp and a code of 200, so the empty result is the
    // only reason left for the 999.
    empty.tokenReply = R"({"success":true,"code":200,"message":"","result":"","timestamp":)" +
                       std::to_string(NowMs()) + "}";
    Use(empty);
    Host host;
    SignIn(host).GetToken(64);
    const auto results = host.Run();
    EXPECT_EQ(results[0].status, 999);
    EXPECT_EQ(results[1].status, 999);
    EXPECT_EQ(results[1].out, std::string(64, 'X'));
}

TEST_F(Cloud, NewCredentialsWithoutANewTokenGetNoOldToken) {
    // After the first token, the gateway in front of the service fails with an HTML page.
    Scenario gateway = scenario;
    // The first token request is answered normally and the ones after it get the error page. One
    // host thus sees both states in a row, with no change of scenario between its calls.
    gateway.healthyTokens = 1;
    gateway.tokenStatus = 502;
    gateway.tokenReply = "<html><body><h1>502 Bad Gateway</h1></body></html>";
    Use(gateway);
    Host host;
    SignIn(host).GetToken(64).SetAppInfos("APP-2", "other-secret", "client").GetToken(64);
    const auto results = host.Run();
    EXPECT_EQ(results[1].out, "TK-1");
    // The HTTP status 502 is not handed out as a service code: the page is no usable reply, so the
    // status is 999, as for a reply that is not JSON.
    EXPECT_EQ(results[2].status, 999);
    EXPECT_EQ(results[3].status, 999);
    EXPECT_EQ(results[3].out, std::string(64, 'X'));

    // The cache holds the new credentials and no token.
    cJSON* cache = ReadCache();
    EXPECT_EQ(CacheText(cache, "isv", "app_id"), "APP-2");
    // A missing cache would give an empty text here too; the app_id checked above shows that the
    // cache is there.
    EXPECT_EQ(CacheText(cache, "token", "result"), "");
    EXPECT_FALSE(cJSON_IsTrue(cJSON_GetObjectItem(cJSON_GetObjectItem(cache, "token"), "success")));
    cJSON_Delete(cache);

    // A later process asks for the new application's token, and gets none either.
    Host later;
    later.GetToken(64);
    const auto again = later.Run();
    EXPECT_EQ(again[0].status, 999);
    EXPECT_EQ(again[0].out, std::string(64, 'X'));
    // The last request is the later host's. Its query shows credentials read from the cache and
    // opened with the key file, since that process never called set_app_infos.
    EXPECT_TRUE(std::regex_search(service.Requests(FakeService::kTokenPath).back().signQuery,
                                  std::regex("^app_id=APP-2&app_secret=other-secret&")));
}

}  // namespace
