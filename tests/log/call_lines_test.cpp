/*
 * Checks when lines written to a log reach its file while a CallLines object is open: they are
 * held until the outermost one ends, unless a warning or worse, a line for another log, or the end
 * of the log itself brings them out sooner. Scope blocks decide when a call or a log ends, so the
 * place of each declaration is part of what is tested. The fixture matches the whole file, and
 * except in the last test it does so while the log is still alive, before any END banner.
 */
#include "log/call_lines.h"

#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "log/easy_log.h"
#include "support/scratch_dir.h"

namespace {

using orva::CallLines;
using orva::EasyLog;
using orva::testing::ScratchDir;

const std::string kStamp = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )";
const std::string kStart = kStamp + R"(INFO \] ##########ORVA LOG START##########\r\n)";

// The log's file read whole, and whether it is the START banner and then the given lines.
class Gathered : public ::testing::Test {
protected:
    ScratchDir dir;
    std::filesystem::path file = dir.work() / "orva_log.log";

    ::testing::AssertionResult Holds(const std::string& lines) const {
        const std::string text = ScratchDir::ReadFile(file);
        // regex_match takes in the whole file, so a line written too early fails as surely as a
        // missing one; Holds("") means the START banner alone.
        if (std::regex_match(text, std::regex(kStart + lines))) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << text;
    }
};

TEST_F(Gathered, LinesWaitForTheEndOfTheCall) {
    EasyLog log(file);
    {
        const CallLines call;
        log.Write(orva::kLogDebug, "one");
        log.Write(orva::kLogInfo, "two");
        EXPECT_TRUE(Holds(""));
    }
    EXPECT_TRUE(Holds(kStamp + R"(DEBUG\] one\r\n)" + kStamp + R"(INFO \] two\r\n)"));
    // Without a call open, a line is written at once.
    log.Write(orva::kLogInfo, "three");
    EXPECT_TRUE(Holds(kStamp + R"(DEBUG\] one\r\n)" + kStamp + R"(INFO \] two\r\n)" + kStamp + R"(INFO \] three\r\n)"));
}

TEST_F(Gathered, AWarningIsWrittenAtOnceWithTheLinesBeforeIt) {
    const struct Case {
        orva::LogLevel level;
        bool atOnce;
    } cases[] = {{orva::kLogInfo, false}, {orva::kLogWarn, true}, {orva::kLogError, true}, {orva::kLogFatal, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(EasyLog::LevelName(c.level));
        // Lines left by the previous level would stand before this START banner, and Holds would
        // fail.
        std::filesystem::remove(file);
        EasyLog log(file);
        const CallLines call;
        log.Write(orva::kLogDebug, "before");
        log.Write(c.level, "this");
        const std::string both = kStamp + R"(DEBUG\] before\r\n)" + kStamp + EasyLog::LevelName(c.level) + R"(\] this\r\n)";
        EXPECT_TRUE(Holds(c.atOnce ? both : ""));
        // A warning does not end the gathering: this later DEBUG line is held again, so the file
        // stays as it was.
        log.Write(orva::kLogDebug, "after");
        EXPECT_TRUE(Holds(c.atOnce ? both : ""));
    }
}

TEST_F(Gathered, ANestedCallJoinsTheOutermostOne) {
    EasyLog log(file);
    {
        const CallLines outer;
        EXPECT_EQ(CallLines::Current(), &outer);
        {
            const CallLines inner;
            // The inner object does not take over: Current() still gives outer, and the line below
            // stays held when inner is destroyed.
            EXPECT_EQ(CallLines::Current(), &outer);
            log.Write(orva::kLogDebug, "inner");
        }
        EXPECT_TRUE(Holds(""));
        log.Write(orva::kLogDebug, "outer");
    }
    EXPECT_EQ(CallLines::Current(), nullptr);
    EXPECT_TRUE(Holds(kStamp + R"(DEBUG\] inner\r\n)" + kStamp + R"(DEBUG\] outer\r\n)"));
}

TEST_F(Gathered, ACallLeftByAnExceptionWritesItsLines) {
    EasyLog log(file);
    try {
        // Unwinding destroys call before the handler runs, while log, declared outside the try, is
        // still there to take the line.
        const CallLines call;
        log.Write(orva::kLogDebug, "until the failure");
        throw std::runtime_error("rendering failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(Holds(kStamp + R"(DEBUG\] until the failure\r\n)"));
}

TEST_F(Gathered, EachLogKeepsItsOwnLinesInOrder) {
    const std::filesystem::path other = dir.work() / "other.log";
    EasyLog first(file);
    EasyLog second(other);
    {
        const CallLines call;
        first.Write(orva::kLogDebug, "a");
        second.Write(orva::kLogDebug, "b");
        // The first log's line went out when the second one's came.
        EXPECT_TRUE(Holds(kStamp + R"(DEBUG\] a\r\n)"));
        first.Write(orva::kLogDebug, "c");
    }
    EXPECT_TRUE(Holds(kStamp + R"(DEBUG\] a\r\n)" + kStamp + R"(DEBUG\] c\r\n)"));
    EXPECT_TRUE(std::regex_match(ScratchDir::ReadFile(other), std::regex(kStart + kStamp + R"(DEBUG\] b\r\n)")));
}

TEST_F(Gathered, ALogDestroyedDuringACallWritesItsLinesBeforeItsEnd) {
    // The call outlives the log here, so the held line cannot wait for the call's end; the log's
    // destruction has to write it ahead of the END banner.
    const CallLines call;
    {
        EasyLog log(file);
        log.Write(orva::kLogDebug, "last");
    }
    EXPECT_TRUE(Holds(kStamp + R"(DEBUG\] last\r\n)" + kStamp + R"(INFO \] ##########ORVA LOG END##########\r\n)"));
}

}  // namespace
