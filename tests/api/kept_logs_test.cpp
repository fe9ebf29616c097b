// The logs that get_command keeps open between calls: the parse log follows
// its path (a log removed, rotated or grown too far by someone else), and
// the run-time log's lines from many threads arrive whole, each call's
// together and in their order.
#include "orva_pos_sdk.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using orva::testing::ScratchDir;

constexpr const char* kParseLog = "orva_template_parse.log";

// One get_command call of G#N with data; the parse log gets "N\nN\n" data "\n".
void Render(const std::string& data) {
    std::vector<char> out(256);
    EXPECT_EQ(get_command("G", data.data(), int(data.size()), "N", out.data(), int(out.size())), 0);
}

TEST(KeptParseLog, FollowsItsPathWhenSomeoneElseMovesTheFile) {
    ScratchDir dir;
    dir.Put("G#N", R"({"command":"ESC","innerJson":"[]","innerStyleJson":"{}"})");
    const fs::path log = dir.work() / kParseLog;
    const fs::path rotated = dir.work() / "orva_template_parse.log.1";
    struct Case {
        const char* name;
        void (*change)(const fs::path& log, const fs::path& rotated);
        // What the path holds before the new records.
        const char* before;
        // The earlier record where it is after the change; empty: nowhere.
        const char* rotatedText;
    };
    const Case cases[] = {
        {"removed", [](const fs::path& log, const fs::path&) { fs::remove(log); }, "", ""},
        {"renamed", [](const fs::path& log, const fs::path& rotated) { fs::rename(log, rotated); }, "",
         "N\nN\n{\"a\":1}\n"},
        {"renamed, another file put in its place",
         [](const fs::path& log, const fs::path& rotated) {
             fs::rename(log, rotated);
             std::ofstream(log, std::ios::binary) << "old\n";
         },
         "old\n", "N\nN\n{\"a\":1}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(log);
        fs::remove(rotated);
        Render("{\"a\":1}");
        c.change(log, rotated);
        Render("{\"b\":2}");
        Render("{\"c\":3}");
        const std::string expected = std::string(c.before) + "N\nN\n{\"b\":2}\nN\nN\n{\"c\":3}\n";
        EXPECT_EQ(dir.Get(kParseLog), expected);
        EXPECT_EQ(fs::exists(rotated) ? dir.Get("orva_template_parse.log.1") : "", c.rotatedText);
        EXPECT_EQ(fs::status(log).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST(KeptParseLog, AFileThatReachedTheLimitIsStartedAfresh) {
    ScratchDir dir;
    dir.Put("G#N", R"({"command":"ESC","innerJson":"[]","innerStyleJson":"{}"})");
    const fs::path log = dir.work() / kParseLog;
    Render("{\"a\":1}");
    // Grown while the library holds it: one byte below the limit is kept...
    fs::resize_file(log, 102399999);
    Render("{\"b\":2}");
    EXPECT_EQ(fs::file_size(log), 102399999u + 12u);
    // ...and a file at the limit or beyond is deleted before the next record.
    Render("{\"c\":3}");
    EXPECT_EQ(dir.Get(kParseLog), "N\nN\n{\"c\":3}\n");
}

TEST(KeptParseLog, ALinkPutAtThePathIsNotFollowed) {
    ScratchDir dir;
    dir.Put("G#N", R"({"command":"ESC","innerJson":"[]","innerStyleJson":"{}"})");
    const fs::path log = dir.work() / kParseLog;
    Render("{\"a\":1}");
    fs::remove(log);
    dir.Put("target", "target\n");
    fs::create_symlink(dir.work() / "target", log);
    Render("{\"b\":2}");
    EXPECT_EQ(dir.Get("target"), "target\n");
}

TEST(KeptRunTimeLog, LinesFromSixteenThreadsArriveWhole) {
    ScratchDir dir;
    dir.Put("G#N", R"({"command":"ESC","innerJson":"[{\"id\":1,\"key\":\"k\",\"type\":\"Text\",\"action\":\"placeholder\"}]","innerStyleJson":"{\"k\":{}}"})");
    constexpr int kThreads = 16;
    constexpr int kCalls = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            const std::string data = "{\"k\":\"thread " + std::to_string(t) + "\"}";
            for (int i = 0; i < kCalls; ++i) Render(data);
        });
    for (auto& thread : threads) thread.join();

    const std::string text = dir.Get("orva_log.log");
    const std::regex stamp(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d (TRACE|DEBUG|INFO |WARN |ERROR|ALARM|FATAL)\] )");
    size_t lines = 0;
    size_t begin = 0;
    for (size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2, ++lines) {
        const std::string line = text.substr(begin, end - begin);
        // Exactly one stamp, at the start: a line cut into by another has two or none.
        std::smatch match;
        ASSERT_TRUE(std::regex_search(line, match, stamp)) << line;
        ASSERT_EQ(match.position(0), 0) << line;
        ASSERT_FALSE(std::regex_search(line.substr(1), stamp)) << line;
        ASSERT_EQ(line.find('\n'), std::string::npos) << line;
        ASSERT_EQ(line.find('\r'), std::string::npos) << line;
    }
    EXPECT_EQ(begin, text.size()) << "a line without its CR LF at the end";
    EXPECT_GE(lines, size_t(kThreads * kCalls));
    // Every record of every thread in the parse log, each whole.
    const std::string records = dir.Get(kParseLog);
    size_t total = 0;
    for (int t = 0; t < kThreads; ++t) {
        const std::string record = "N\nN\n{\"k\":\"thread " + std::to_string(t) + "\"}\n";
        size_t count = 0;
        for (size_t at = 0; (at = records.find(record, at)) != std::string::npos; at += record.size()) ++count;
        EXPECT_EQ(count, size_t(kCalls)) << t;
        total += record.size() * kCalls;
    }
    EXPECT_EQ(records.size(), total);
}

// Sixteen threads render at once, each its own name G#N0 .. G#N15 of one
// receipt whose call writes eight lines: the dispatcher's trace line, the
// receipt renderer's six and a WARN line that names the record. The log is
// those eight lines again and again, never a line of another call between
// them, and every call of every thread is there.
TEST(KeptRunTimeLog, EachCallsLinesStayTogetherAcrossSixteenThreads) {
    ScratchDir dir;
    constexpr int kThreads = 16;
    constexpr int kCalls = 100;
    const std::string record =
        R"({"command":"ESC","innerJson":"[{\"id\":1,\"key\":\"k\",\"type\":\"Text\",\"action\":\"placeholder\"}]","innerStyleJson":"{\"k\":{}}"})";
    for (int t = 0; t < kThreads; ++t) dir.Put("G#N" + std::to_string(t), record);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            const std::string name = "N" + std::to_string(t);
            std::vector<char> out(256);
            for (int i = 0; i < kCalls; ++i)
                EXPECT_EQ(get_command("G", "{}", 2, name.c_str(), out.data(), int(out.size())), 0);
        });
    for (auto& thread : threads) thread.join();

    const std::string stamp = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )";
    const std::regex banner(stamp + R"(INFO \] ##########ORVA LOG START##########)");
    std::array<std::regex, 8> call;
    call[0] = std::regex(stamp + R"(DEBUG\]  \(token : parse_template : \d+ \))");
    for (size_t i = 1; i < 7; ++i) call[i] = std::regex(stamp + R"(DEBUG\]  \(parse : parseEsc : \d+ \))");
    call[7] = std::regex(stamp + R"(WARN \] get_command G#N(\d+): error element\.member_missing key k at innerJson\[0\]: )"
                                 R"(the element is left out: it lacks the member "title"; add it)");

    const std::string text = dir.Get("orva_log.log");
    std::vector<int> calls(kThreads, 0);
    size_t next = 0;  // the line of a call that comes next
    size_t begin = 0;
    for (size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
        const std::string line = text.substr(begin, end - begin);
        if (next == 0 && std::regex_match(line, banner)) continue;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, call[next])) << "line " << next << " of a call: " << line;
        if (++next < call.size()) continue;
        next = 0;
        const int thread = std::stoi(match[1]);
        ASSERT_LT(thread, kThreads) << line;
        ++calls[size_t(thread)];
    }
    EXPECT_EQ(begin, text.size()) << "a line without its CR LF at the end";
    EXPECT_EQ(next, 0u) << "a call's lines cut short at the end";
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(calls[size_t(t)], kCalls) << "thread " << t;
}

}  // namespace
