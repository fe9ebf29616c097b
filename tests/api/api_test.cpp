// The exports of the built library, through the public header only. Each test
// runs in a fresh current directory holding an empty pos_sdk_temp.
#include "orva_pos_sdk.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace {

using orva::testing::ScratchDir;

constexpr const char* kEscRecord = R"({"command":"ESC","width":"80","innerJson":"[]","innerStyleJson":"{}"})";

int Command(const std::string& group, const std::string& data, const std::string& name, char* out, int size) {
    return get_command(group.c_str(), data.data(), int(data.size()), name.c_str(), out, size);
}

class ApiTest : public ::testing::Test {
protected:
    ScratchDir dir;
};

TEST(StatusMessages, TableOfCodes) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {0, "success!!!"},
        {1, "json format error."},
        {2, "memory not enough."},
        {3, "template not exist."},
        {4, "driver maybe not exist or other error..."},
        {999, "unknown error."},
        {-1, "unknown error No."},
        {5, "unknown error No."},
        {200, "unknown error No."},
        {998, "unknown error No."},
        {1000, "unknown error No."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(get_error_msg(c.code), c.text);
    }
    // Service codes hand out the message buffer, empty while no service message was taken over.
    for (int code : {201, 401, 402, 404, 500}) EXPECT_STREQ(get_error_msg(code), "");
}

TEST(Version, DescribesThisBuild) {
    const std::string first = get_pos_sdk_version();
    const std::string bits = sizeof(void*) == 4 ? " (32-bit)." : " (64-bit).";
    EXPECT_EQ(first.rfind("TarvexPosSdk V1.4.0" + bits + "\r\n", 0), 0u) << first;
    EXPECT_LT(first.size(), 200u);
    // The maker's notice is two lines, each begun by CR LF, before the build stamp.
    EXPECT_NE(first.find("\r\nLatest compiled date : "), std::string::npos);
    size_t lines = 0;
    for (size_t at = first.find("\r\n"); at != std::string::npos; at = first.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 3u);
    // Ends with the build date as __DATE__ writes it ("Aug 30 2023") and the time.
    EXPECT_THAT(first.substr(first.find("\r\nLatest") + 2),
                ::testing::MatchesRegex(
                    "Latest compiled date : [A-Z][a-z][a-z] [ 123][0-9] [0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-6][0-9]"));
    EXPECT_EQ(std::string(get_pos_sdk_version()), first);
}

TEST_F(ApiTest, HostTokenAndItsBufferRule) {
    ASSERT_EQ(set_token("ABC"), 0);
    struct Case {
        int size;
        int status;
        const char* text;
    };
    // The buffer must hold the token, its NUL and one byte more.
    const Case cases[] = {
        {0, 2, "########"}, {3, 2, "########"}, {4, 2, "########"}, {5, 0, "ABC"}, {8, 0, "ABC"}, {-1, 2, "########"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[9] = "########";
        EXPECT_EQ(get_token(buffer, c.size), c.status);
        EXPECT_STREQ(buffer, c.text);
    }
}

TEST_F(ApiTest, NullArgumentsAreRefusedAndChangeNothing) {
    ASSERT_EQ(set_token("KEEP"), 0);
    EXPECT_EQ(set_token(nullptr), 999);
    EXPECT_EQ(set_app_infos(nullptr, "secret", "grant"), 999);
    EXPECT_EQ(set_app_infos("id", nullptr, "grant"), 999);
    EXPECT_EQ(set_app_infos("id", "secret", nullptr), 999);
    EXPECT_EQ(get_token(nullptr, 10), 999);
    char buffer[16];
    ASSERT_EQ(get_token(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "KEEP");  // the host token stayed in force

    EXPECT_EQ(get_template_type(nullptr, 10), 999);
    EXPECT_EQ(get_template_by_condition(nullptr, nullptr, nullptr, 10), 999);
    EXPECT_EQ(print_to_driver(nullptr, "1B 40"), 4);
    EXPECT_EQ(print_to_driver("queue", nullptr), 4);

    const std::string data = "{}";
    char out[8] = "XXXXXXX";
    EXPECT_EQ(get_command(nullptr, data.data(), 2, "N", out, sizeof out), 999);
    EXPECT_EQ(get_command("G", nullptr, 2, "N", out, sizeof out), 999);
    EXPECT_EQ(get_command("G", data.data(), 2, nullptr, out, sizeof out), 999);
    EXPECT_EQ(get_command("G", data.data(), 2, "N", nullptr, 8), 999);
    EXPECT_EQ(get_command("G", data.data(), -1, "N", out, sizeof out), 999);
    EXPECT_STREQ(out, "XXXXXXX");
    // Refused before any file is touched: no parse log was started.
    EXPECT_FALSE(std::filesystem::exists(dir.work() / "orva_template_parse.log"));
}

TEST_F(ApiTest, SetAppInfosEndsTheHostToken) {
    ASSERT_EQ(set_token("HOST"), 0);
    // No template service answers: no token, and the failure is not reported as success.
    EXPECT_EQ(set_app_infos("id", "secret", "grant"), 999);
    char buffer[16] = "unchanged";
    EXPECT_EQ(get_token(buffer, sizeof buffer), 999);
    EXPECT_STREQ(buffer, "unchanged");
}

TEST_F(ApiTest, CloudFramesWithoutAService) {
    char buffer[8] = "XXXXXXX";
    EXPECT_EQ(get_template_type(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "XXXXXXX");
    EXPECT_EQ(get_template_by_condition(nullptr, "[\"A\"]", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(get_template_by_condition(nullptr, nullptr, buffer, 0), 2);
}

TEST_F(ApiTest, RecordLookup) {
    dir.Put("EMPTY#N", "");
    dir.Put("NOTJSON#N", "{\"command\": ");
    dir.Put("CRLF#N", "{\r\n\"command\":\"ESC\",\r\n\"innerJson\":\"[]\",\r\n\"innerStyleJson\":\"{}\"\r\n}\r\n");
    dir.Put("LOWER#N", R"({"command":"esc","innerJson":"[]","innerStyleJson":"{}"})");
    dir.Put("WIDTHNUM#N", R"({"command":"ESC","width":58,"innerJson":"[]","innerStyleJson":"{}"})");
    dir.Put("TOP#", kEscRecord);
    dir.Put("BADDOC#N", R"({"command":"ESC","innerJson":[],"innerStyleJson":"{}"})");
    dir.Put("NUL#N", std::string("{\"command\":\"ESC\"}\0garbage", 26));
    dir.Put("NODOCS#N", R"({"command":"ESC","innerJson":"[]"})");
    struct Case {
        const char* group;
        const char* name;
        int status;
        const char* text;
    };
    const Case cases[] = {
        {"MISSING", "N", 3, "XXXXXXXXXXXXXXX"},   // no such record
        {"EMPTY", "N", 3, "XXXXXXXXXXXXXXX"},     // an empty record is no record
        {"NOTJSON", "N", 999, "XXXXXXXXXXXXXXX"},
        {"CRLF", "N", 0, "1B 40 0D "},
        {"LOWER", "N", 0, ""},                    // unknown command kind: nothing rendered
        {"WIDTHNUM", "N", 0, "1B 40 0D "},
        {"TOP", "", 0, "1B 40 0D "},              // a top-level template has nothing after the "#"
        {"BADDOC", "N", 999, "XXXXXXXXXXXXXXX"},  // documents must be JSON texts
        {"NUL", "N", 1, "XXXXXXXXXXXXXXX"},       // cut at its NUL: no documents, which is no JSON
        {"NODOCS", "N", 1, "XXXXXXXXXXXXXXX"},    // documents only as a pair: both empty, not JSON
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        char out[16] = "XXXXXXXXXXXXXXX";
        EXPECT_EQ(Command(c.group, "{}", c.name, out, sizeof out), c.status);
        EXPECT_STREQ(out, c.text);
    }
}

// The warnings and errors of a rendering are WARN lines of the run-time log,
// at most twenty, then one line counting the rest; the bytes stay.
TEST_F(ApiTest, FindingsAreWarnLinesOfTheLogBoundedPerRendering) {
    const std::string style = R"(\"bold\":0,\"row_height\":0,\"scale\":0,\"color\":0,\"backgroundColor\":0,)"
                              R"(\"align\":\"left\",\"fontFamily\":\"\",\"width\":100,\"reverse\":0)";
    dir.Put("F#N", R"({"command":"ESC","innerJson":"[{\"id\":1,\"key\":\"a\",\"title\":\"t\",\"action\":\"x\"}]",)"
                   R"("innerStyleJson":"{\"a\":{)" + style + R"(}}"})");
    char out[64] = "";
    EXPECT_EQ(Command("F", "{}", "N", out, sizeof out), 0);
    EXPECT_STREQ(out, "1B 40 0D ");
    EXPECT_NE(dir.Get("orva_log.log").find("WARN ] get_command F#N: error element.member_missing key a at "
                                           "innerJson[0]: the element is left out: it lacks the member \"type\"; "
                                           "add it\r\n"),
              std::string::npos)
        << dir.Get("orva_log.log");

    // Data that is not JSON: the JSON status, the buffer as it was, and where the text breaks.
    char kept[8] = "XXXXXXX";
    EXPECT_EQ(Command("F", "{\"qty\" 2}", "N", kept, sizeof kept), 1);
    EXPECT_STREQ(kept, "XXXXXXX");
    EXPECT_NE(dir.Get("orva_log.log").find("WARN ] get_command F#N: error json.data at data: the data is not JSON "
                                           "(line 1, column 8), so nothing is rendered\r\n"),
              std::string::npos)
        << dir.Get("orva_log.log");

    // Twenty-five elements without a type: twenty lines and a count of the other five.
    std::string layout = "[";
    for (int i = 0; i < 25; ++i) layout += std::string(i > 0 ? "," : "") + R"({\"id\":1,\"key\":\"a\"})";
    dir.Put("MANY#N", R"({"command":"ESC","innerJson":")" + layout + R"(]","innerStyleJson":"{}"})");
    EXPECT_EQ(Command("MANY", "{}", "N", out, sizeof out), 0);
    EXPECT_STREQ(out, "1B 40 0D ");
    const std::string log = dir.Get("orva_log.log");
    size_t lines = 0;
    for (size_t at = log.find("get_command MANY#N: error"); at != std::string::npos;
         at = log.find("get_command MANY#N: error", at + 1))
        ++lines;
    EXPECT_EQ(lines, 20u);
    EXPECT_NE(log.find("WARN ] get_command MANY#N: 5 more findings not logged\r\n"), std::string::npos) << log;
}

// A data text that a formula reads as a number only in part is a WARN line too.
TEST_F(ApiTest, AnAmountReadOnlyInPartIsAWarnLine) {
    dir.Put("NUM#N", ScratchDir::ReadFile(std::string(ORVA_EXAMPLES_DIR) + "/receipt_80mm.record.json"));
    std::string data = ScratchDir::ReadFile(std::string(ORVA_EXAMPLES_DIR) + "/receipt_80mm.data.json");
    const std::string amount = R"("amount": "42.50")";
    ASSERT_NE(data.find(amount), std::string::npos);
    data.replace(data.find(amount), amount.size(), R"("amount": "42,50")");
    std::vector<char> out(1 << 16);
    EXPECT_EQ(Command("NUM", data, "N", out.data(), int(out.size())), 0);
    EXPECT_NE(dir.Get("orva_log.log").find("WARN ] get_command NUM#N: warning data.number_read_as key totalLine at "
                                           "innerJson[12]: the text \"42,50\" of the field \"amount\", which the "
                                           "formula \"sum(#{amount})\" reads, is read as the number 42 "),
              std::string::npos)
        << dir.Get("orva_log.log");
}

// An unknown ORVA_POS_CODEPAGE keeps its fall-back to GBK, byte for byte, and
// says so in a WARN line of the run-time log at each rendering.
TEST_F(ApiTest, AnUnknownCodePageSettingIsAWarnLineAndTheBytesStay) {
    dir.Put("C#N", R"({"command":"ESC","innerJson":"[{\"id\":1,\"key\":\"a\",\"title\":\"t\",\"type\":\"Text\",)"
                   R"(\"action\":\"default\",\"value\":\"\u00e9\"}]","innerStyleJson":"{\"a\":{\"bold\":0,)"
                   R"(\"row_height\":0,\"scale\":0,\"color\":0,\"backgroundColor\":0,\"align\":\"left\",)"
                   R"(\"fontFamily\":\"\",\"width\":100,\"reverse\":0}}"})");
    char usual[128] = "";
    ASSERT_EQ(Command("C", "{}", "N", usual, sizeof usual), 0);
    ASSERT_NE(std::string(usual).find(" A8 A6 "), std::string::npos) << usual;  // é in GBK
    EXPECT_EQ(dir.Get("orva_log.log").find("code_page.unknown"), std::string::npos);

    setenv("ORVA_POS_CODEPAGE", "nosuch", 1);
    char fallen[128] = "";
    const int status = Command("C", "{}", "N", fallen, sizeof fallen);
    unsetenv("ORVA_POS_CODEPAGE");
    EXPECT_EQ(status, 0);
    EXPECT_STREQ(fallen, usual);
    EXPECT_NE(dir.Get("orva_log.log").find("WARN ] get_command C#N: error code_page.unknown at ORVA_POS_CODEPAGE: the "
                                           "code page \"nosuch\" is not one the library knows"),
              std::string::npos)
        << dir.Get("orva_log.log");
}

TEST_F(ApiTest, EmptyResultNeedsRoomForItsNul) {
    dir.Put("G#N", R"({"command":"none"})");
    char out[2] = {'X', 'Y'};
    EXPECT_EQ(Command("G", "{}", "N", out, 0), 2);
    EXPECT_EQ(out[0], 'X');
    EXPECT_EQ(Command("G", "{}", "N", out, 1), 0);
    EXPECT_EQ(out[0], '\0');
    EXPECT_EQ(out[1], 'Y');
}

TEST_F(ApiTest, NamesThatWouldLeaveTheWorkingDirectory) {
    // A valid record beside pos_sdk_temp must not be reachable from a name.
    std::ofstream(dir.path() / "evil#N") << kEscRecord;
    std::filesystem::create_directory(dir.work() / "a");
    std::ofstream(dir.work() / "a" / "b#N") << kEscRecord;
    dir.Put(".#N", kEscRecord);
    dir.Put("..#N", kEscRecord);
    dir.Put("G#..", kEscRecord);
    struct Case {
        const char* group;
        const char* name;
    };
    const Case cases[] = {{"../evil", "N"}, {"a/b", "N"}, {"a\\b", "N"}, {"..", "N"},
                          {".", "N"},       {"G", ".."},  {"G", "../../evil#N"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + "#" + c.name);
        char out[4] = "XXX";
        EXPECT_EQ(Command(c.group, "{}", c.name, out, sizeof out), 3);
        EXPECT_STREQ(out, "XXX");
    }
    // Each call still left its parse-log record.
    std::string expected;
    for (const Case& c : cases) expected += std::string(c.name) + "\n" + c.name + "\n{}\n";
    EXPECT_EQ(dir.Get("orva_template_parse.log"), expected);
}

TEST_F(ApiTest, ParseLogRecordsEveryCall) {
    const std::string data("{\"a\":\"\0\xE4\xB8\xAD\"}", 12);
    char out[8];
    EXPECT_EQ(Command("G", data, "NAME", out, sizeof out), 3);  // logged although the record is missing
    EXPECT_EQ(get_command("G", "{\"a\":1}tail", 7, "", out, sizeof out), 3);  // only the given length
    EXPECT_EQ(dir.Get("orva_template_parse.log"), "NAME\nNAME\n" + data + "\n" + "\n\n{\"a\":1}\n");
}

TEST_F(ApiTest, ParseLogStartsAfreshAtItsLimit) {
    const auto log = dir.work() / "orva_template_parse.log";
    char out[8];
    struct Case {
        std::uintmax_t size;
        std::uintmax_t after;
    };
    // Sparse files: the size alone decides. One record ("N\nN\n{}\n") is 7 bytes.
    const Case cases[] = {{102399999, 102399999 + 7}, {102400000, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::filesystem::remove(log);
        std::ofstream(log).close();
        std::filesystem::resize_file(log, c.size);
        EXPECT_EQ(Command("G", "{}", "N", out, sizeof out), 3);
        EXPECT_EQ(std::filesystem::file_size(log), c.after);
    }
}

TEST_F(ApiTest, WorkingDirectoryFollowsTheCurrentDirectory) {
    dir.Put("G#N", kEscRecord);
    char out[16];
    ASSERT_EQ(Command("G", "{}", "N", out, sizeof out), 0);
    ScratchDir elsewhere(/*withWorkDir=*/false);
    EXPECT_EQ(Command("G", "{}", "N", out, sizeof out), 3);
    EXPECT_FALSE(std::filesystem::exists(elsewhere.work()));  // not created later
}

TEST_F(ApiTest, SharedStateHoldsUnderConcurrentCalls) {
    // Tokens of different lengths: a torn copy would be a mix of two of them.
    const std::vector<std::string> tokens = {"A", "BBBBBBBBBBBBBBBBBBBBBBBB", std::string(300, 'C'), "DD"};
    std::atomic<bool> bad{false};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            char buffer[512];
            for (int i = 0; i < 2000; ++i) {
                set_token(tokens[(t + i) % tokens.size()].c_str());
                if (get_token(buffer, sizeof buffer) != 0 ||
                    std::find(tokens.begin(), tokens.end(), std::string(buffer)) == tokens.end())
                    bad = true;
                if (std::strcmp(get_error_msg(3), "template not exist.") != 0) bad = true;
                if (std::strncmp(get_pos_sdk_version(), "TarvexPosSdk V", 14) != 0) bad = true;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_FALSE(bad);
}

}  // namespace
