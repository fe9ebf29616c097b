// The run-time log's lines of a call, each case in a process of its own (the
// probes) started in a fresh directory: every line of a call is in the file
// once the call has returned, whatever the process does next, also when the
// rendering fails; and a template's texts cannot forge lines.
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

using orva::testing::CommandOutput;
using orva::testing::ScratchDir;

const std::string kStamp = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )";
const std::string kStart = kStamp + R"(INFO \] ##########ORVA LOG START##########\r\n)";

// A receipt of one text element that lacks its title: it renders (to ESC @
// and a line end) with one error finding, so that its call ends in a WARN line.
constexpr const char* kUntitled =
    R"({"command":"ESC","innerJson":"[{\"id\":1,\"key\":\"k\",\"type\":\"Text\",\"action\":\"placeholder\"}]","innerStyleJson":"{\"k\":{}}"})";

// The lines of one rendering of kUntitled as G#N: the dispatcher's trace
// line, the receipt renderer's six, and the finding.
std::string UntitledLines() {
    std::string lines = kStamp + R"(DEBUG\]  \(token : parse_template : \d+ \)\r\n)";
    for (int i = 0; i < 6; ++i) lines += kStamp + R"(DEBUG\]  \(parse : parseEsc : \d+ \)\r\n)";
    return lines + kStamp +
           R"(WARN \] get_command G#N: error element\.member_missing key k at innerJson\[0\]: the element is left out: )"
           R"(it lacks the member "title"; add it\r\n)";
}

::testing::AssertionResult LogIs(const ScratchDir& dir, const std::string& expected) {
    const std::string log = dir.Get("orva_log.log");
    if (std::regex_match(log, std::regex(expected))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << log;
}

TEST(RunTimeLog, AProcessThatEndsRightAfterACallKeepsItsLines) {
    ScratchDir dir;
    dir.Put("G#N", kUntitled);
    // _exit at once: no exit handler and no destructor of the library runs.
    const int status = std::system((std::string(ORVA_PROBE_PATH) + " command-exit G N '{}'").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(LogIs(dir, kStart + UntitledLines()));
}

TEST(RunTimeLog, UnloadingTheLibraryKeepsTheLinesOfItsCall) {
    ScratchDir dir;
    dir.Put("G#N", kUntitled);
    const std::string out =
        CommandOutput(std::string(ORVA_UNLOAD_PROBE_PATH) + " " + ORVA_SDK_LIBRARY_PATH + " G N '{}'");
    EXPECT_EQ(out, "status=0\nunloaded=1\n");
    EXPECT_TRUE(LogIs(dir, kStart + UntitledLines()));
}

TEST(RunTimeLog, AFailingCallWritesItsLines) {
    ScratchDir dir;
    dir.Put("G#N", kUntitled);
    // Rendered, then refused: the host's buffer is too small for the bytes.
    EXPECT_EQ(CommandOutput(std::string(ORVA_PROBE_PATH) + " command G N '{}' 2"), "status=2\nout=\n");
    // Refused before rendering: the data is not JSON.
    EXPECT_EQ(CommandOutput(std::string(ORVA_PROBE_PATH) + " command G N 'not json' 64"), "status=1\nout=\n");
    EXPECT_TRUE(LogIs(dir, kStart + UntitledLines() + kStart + kStamp +
                               R"(WARN \] get_command G#N: error json\.data at data: the data is not JSON )"
                               R"(\(line 1, column 1\), so nothing is rendered\r\n)"));
}

// A key that holds CR, LF and ESC, as a hostile template writes it to forge
// an error line and clear the screen of whoever reads the log.
TEST(RunTimeLog, AKeyWithCrLfAndEscIsOneLineWithItsEscapes) {
    ScratchDir dir;
    dir.Put("G#N", R"({"command":"ESC","innerJson":"[{\"id\":1,\"key\":\"k\\r\\n[2027-01-01 00:00:00 ERROR] FAKE\\u001b[2J\",)"
                   R"(\"type\":\"Text\",\"action\":\"placeholder\"}]","innerStyleJson":"{}"})");
    EXPECT_EQ(CommandOutput(std::string(ORVA_PROBE_PATH) + " command G N '{}' 64"), "status=0\nout=1B 40 0D \n");
    std::string trace = kStamp + R"(DEBUG\]  \(token : parse_template : \d+ \)\r\n)";
    for (int i = 0; i < 6; ++i) trace += kStamp + R"(DEBUG\]  \(parse : parseEsc : \d+ \)\r\n)";
    EXPECT_TRUE(LogIs(dir, kStart + trace + kStamp +
                               R"(WARN \] get_command G#N: error element\.member_missing )"
                               R"(key k\\r\\n\[2027-01-01 00:00:00 ERROR\] FAKE\\x1b\[2J at innerJson\[0\]: )"
                               R"(the element is left out: it lacks the member "title"; add it\r\n)"));
}

}  // namespace
