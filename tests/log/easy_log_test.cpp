/*
 * Runs an EasyLog against scratch files and compares what it leaves there, exactly or by pattern:
 * banners, stamps, cut and escaped messages, the size at which a file is started over, standard
 * output in place of a file, and writing from several threads. A test that reads a log first ends
 * it by leaving a block, since the END banner is written when the log is destroyed. Where the
 * stamps have to be known beforehand, the test hands the log a clock of its own.
 */
#include "log/easy_log.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "log/source_location.h"
#include "support/scratch_dir.h"

namespace {

using orva::EasyLog;
using orva::testing::ScratchDir;

// The pattern ends inside the bracket: the level's five characters and "] " follow it, as in
// [1970-01-01 00:16:39 INFO ] a.
const std::string kStamp = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )";
const std::string kStart = kStamp + R"(INFO \] ##########ORVA LOG START##########\r\n)";
const std::string kEnd = kStamp + R"(INFO \] ##########ORVA LOG END##########\r\n)";

TEST(EasyLog, LevelNamesAreFiveCharacters) {
    const char* const expected[] = {"TRACE", "DEBUG", "INFO ", "WARN ", "ERROR", "ALARM", "FATAL"};
    for (int level = 0; level < 7; ++level) EXPECT_STREQ(EasyLog::LevelName(level), expected[level]);
}

TEST(EasyLog, LinesBetweenTheBanners) {
    ScratchDir dir;
    const auto file = dir.work() / "orva_log.log";
    {
        EasyLog log(file);
        log.Log(orva::kLogWarn, "value %d", 42);
        // The location's text begins with a space of its own, hence the two spaces after the
        // bracket in the pattern below. The temporary lives until the statement ends, so c_str()
        // stays valid during the call.
        log.Log(orva::kLogDebug, "%s", orva::SourceLocation("token", "parse_template", 77).c_str());
        log.Write(orva::kLogError, "abc");
    }
    const std::regex expected(kStart + kStamp + R"(WARN \] value 42\r\n)" + kStamp +
                              R"(DEBUG\]  \(token : parse_template : 77 \)\r\n)" + kStamp + R"(ERROR\] abc\r\n)" + kEnd);
    const std::string text = ScratchDir::ReadFile(file);
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(EasyLog, TextWithItsSourceLocationTakenAsItIs) {
    ScratchDir dir;
    const auto file = dir.work() / "orva_log.log";
    {
        EasyLog log(file);
        // LogAt takes its text as data, not as a format: the percent signs come out unchanged,
        // with the location added behind them.
        log.LogAt(orva::kLogWarn, "token", "serviceUrl", 12, "50% off %s");
    }
    const std::regex expected(kStart + kStamp + R"(WARN \] 50% off %s \(token : serviceUrl : 12 \)\r\n)" + kEnd);
    const std::string text = ScratchDir::ReadFile(file);
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(EasyLog, LongMessagesAreCut) {
    ScratchDir dir;
    const auto file = dir.work() / "orva_log.log";
    {
        EasyLog log(file);
        log.Log(orva::kLogInfo, "%s", std::string(2000, 'x').c_str());
    }
    const std::string text = ScratchDir::ReadFile(file);
    // Of the 2000 characters 1023 are kept. This search pins both ends of the message, from the
    // bracket to the line end; the next shows that no longer run was written.
    EXPECT_NE(text.find("] " + std::string(1023, 'x') + "\r\n"), std::string::npos);
    EXPECT_EQ(text.find(std::string(1024, 'x')), std::string::npos);
}

TEST(EasyLog, AnOversizedFileIsStartedAfresh) {
    ScratchDir dir;
    const auto file = dir.work() / "orva_log.log";
    struct Case {
        std::uintmax_t size;
        bool kept;
    };
    // The limit itself counts as oversized: a file of 102399999 bytes is appended to, one of
    // 102400000 is dropped.
    for (const Case& c : {Case{102399999, true}, Case{102400000, false}}) {
        SCOPED_TRACE(c.size);
        std::filesystem::remove(file);
        std::ofstream(file).close();
        std::filesystem::resize_file(file, c.size);
        { EasyLog log(file); }
        const auto size = std::filesystem::file_size(file);
        if (c.kept) {
            // A kept file is only measured, which spares reading and matching about 100 MB; the
            // new banners make it larger.
            EXPECT_GT(size, c.size);
        } else {
            EXPECT_TRUE(std::regex_match(ScratchDir::ReadFile(file), std::regex(kStart + kEnd)));
        }
    }
}

TEST(EasyLog, FallsBackToStandardOutput) {
    ScratchDir dir(/*withWorkDir=*/false);
    ::testing::internal::CaptureStdout();
    {
        // The directory was not made, so the file cannot be opened and the lines go to standard
        // output. The capture spans the log's whole life, so that both banners are in it.
        EasyLog log(dir.work() / "orva_log.log");
        log.Write(orva::kLogInfo, "one");
        log.Write(orva::kLogInfo, "two");
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_match(out, std::regex(kStart + kStamp + R"(INFO \] one\r\n)" + kStamp +
                                                 R"(INFO \] two\r\n)" + kEnd)))
        << out;
}

TEST(EasyLog, LinesFromManyThreadsStayWhole) {
    ScratchDir dir;
    const auto file = dir.work() / "orva_log.log";
    {
        EasyLog log(file);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&log, t] {
                // Each thread repeats one letter 200 times, so a line into which two threads wrote
                // would mix letters and match none of the alternatives below.
                for (int i = 0; i < 500; ++i) log.Log(orva::kLogInfo, "%s", std::string(200, char('a' + t)).c_str());
            });
        for (auto& thread : threads) thread.join();
    }
    const std::string text = ScratchDir::ReadFile(file);
    const std::regex line(kStamp + R"(INFO \] (a{200}|b{200}|c{200}|d{200}|#+ORVA LOG (START|END)#+)\r)");
    size_t lines = 0;
    // substr leaves out the line feed, which is why the pattern ends at the carriage return. Four
    // threads with 500 lines each and the two banners make 2002.
    for (size_t begin = 0, end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1, ++lines)
        ASSERT_TRUE(std::regex_match(text.substr(begin, end - begin), line)) << text.substr(begin, end - begin);
    EXPECT_EQ(lines, 2002u);
}

}  // namespace

namespace {

// A clock that gives the seconds of a list in turn, one per line.
EasyLog::Clock Seconds(std::vector<std::time_t> seconds) {
    // The position is shared, so copies of the clock go on through the same list. Past its end the
    // last second is repeated; the list must not be empty, as size() - 1 would wrap around.
    auto next = std::make_shared<size_t>(0);
    return [seconds = std::move(seconds), next] { return seconds[std::min((*next)++, seconds.size() - 1)]; };
}

TEST(EasyLog, TheStampReadsTheSecondOfEachLine) {
    ScratchDir dir;
    const auto file = dir.work() / "orva_log.log";
    const std::string zone = getenv("TZ") != nullptr ? getenv("TZ") : "";
    setenv("TZ", "UTC", 1);
    tzset();
    {
        // START, six lines, END: the same second twice, the next ones across
        // a minute, an hour and a day, and a clock set back.
        EasyLog log(file, Seconds({999, 999, 999, 1000, 3600, 86399, 86400, 1000, 1000}));
        for (const char* text : {"a", "b", "c", "d", "e", "f"}) log.Log(orva::kLogInfo, "%s", text);
        log.Write(orva::kLogWarn, "g");
    }
    // The zone is put back after the log is gone, so the END banner is still stamped in UTC.
    if (zone.empty()) unsetenv("TZ");
    else setenv("TZ", zone.c_str(), 1);
    tzset();
    // 999 seconds are 16 minutes 39 seconds, and 86400 is the first second of the next day. The
    // step back to 1000 must show the earlier date again.
    EXPECT_EQ(ScratchDir::ReadFile(file),
              "[1970-01-01 00:16:39 INFO ] ##########ORVA LOG START##########\r\n"
              "[1970-01-01 00:16:39 INFO ] a\r\n"
              "[1970-01-01 00:16:39 INFO ] b\r\n"
              "[1970-01-01 00:16:40 INFO ] c\r\n"
              "[1970-01-01 01:00:00 INFO ] d\r\n"
              "[1970-01-01 23:59:59 INFO ] e\r\n"
              "[1970-01-02 00:00:00 INFO ] f\r\n"
              "[1970-01-01 00:16:40 WARN ] g\r\n"
              "[1970-01-01 00:16:40 INFO ] ##########ORVA LOG END##########\r\n");
}

}  // namespace

namespace {

// Control bytes of a message, as a template's key or a reply may hold them,
// never start a line of their own: each is written as its escape.
TEST(EasyLog, ControlBytesAreWrittenAsEscapes) {
    // The last case shows that a backslash is not doubled: a \n in the log may stand for a line
    // feed or for these two characters in the message.
    const struct Case {
        const char* name;
        std::string message;
        std::string written;
    } cases[] = {
        {"CR LF and a forged line", "key\r\n[2027-01-01 00:00:00 ERROR] FAKE", R"(key\r\n[2027-01-01 00:00:00 ERROR] FAKE)"},
        {"ESC of a terminal sequence", "a\x1b[2Jb", R"(a\x1b[2Jb)"},
        {"TAB", "a\tb", R"(a\tb)"},
        {"the other control bytes and DEL", std::string("\x01\x1f\x7f", 3), R"(\x01\x1f\x7f)"},
        {"a control byte alone", "\n", R"(\n)"},
        {"UTF-8 and a backslash kept", "Caf\xC3\xA9 \\n", "Caf\xC3\xA9 \\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const auto file = dir.work() / "orva_log.log";
        {
            EasyLog log(file, [] { return std::time_t(0); });
            // Both ways in are tried, Write with the text itself and Log through a format, hence
            // the second search below for the same line.
            log.Write(orva::kLogWarn, c.message);
            log.Log(orva::kLogWarn, "%s", c.message.c_str());
        }
        const std::string text = ScratchDir::ReadFile(file);
        const std::string line = "WARN ] " + c.written + "\r\n";
        const size_t first = text.find(line);
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_NE(text.find(line, first + line.size()), std::string::npos) << text;
        // The banners and the two lines: four line ends, no other CR or LF.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 4) << text;
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    }
}

}  // namespace
