/*
 * Checks how a text reaches a caller's char buffer: whole with its NUL, or not at all, with status
 * 2 when the size given is too small. The first tests call CopyOut and CopyOutHex directly. The
 * later ones go through HandOver, which feeds a query reply and a document fetcher to
 * HandOverConditionReply and copies out what it returns. The last test runs this same binary again
 * with an environment variable set; a static initializer in that child raises the exception and
 * exits, and the parent then reads the exit code and the log.
 */
#include "sdk/copy_out.h"

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "cloud/template_retrieval.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

using orva::cloud::HandOverConditionReply;
using orva::cloud::ServiceText;
using orva::cloud::TemplateDocuments;
using orva::sdk::BufferRoom;
using orva::sdk::CopyOut;
using orva::sdk::CopyOutHex;
using orva::testing::ScratchDir;

TEST(CopyOut, WholeOrNotAtAllUnderEachRoom) {
    struct Case {
        const char* name;
        ServiceText result;
        int size;
        BufferRoom room;
        int status;
        const char* buffer;
    };
    // kTextAndNul asks for L + 1 bytes and kTextNulAndSpareByte for L + 2, so "abc" fits a size of
    // 4 under the first but needs 5 under the second. A text that does not fit gives 2 even when
    // the result carries a failure of its own. Without a text the size plays no part and the
    // status is passed on.
    const Case cases[] = {
        {"L + 1 with its NUL", {0, "abc"}, 4, BufferRoom::kTextAndNul, 0, "abc"},
        {"L with its NUL", {0, "abc"}, 3, BufferRoom::kTextAndNul, 2, "#########"},
        {"L + 2 with a spare byte", {0, "abc"}, 5, BufferRoom::kTextNulAndSpareByte, 0, "abc"},
        {"L + 1 with a spare byte", {0, "abc"}, 4, BufferRoom::kTextNulAndSpareByte, 2, "#########"},
        {"empty text, one byte", {0, ""}, 1, BufferRoom::kTextAndNul, 0, ""},
        {"empty text, one byte and a spare", {0, ""}, 1, BufferRoom::kTextNulAndSpareByte, 2, "#########"},
        {"size 0", {0, ""}, 0, BufferRoom::kTextAndNul, 2, "#########"},
        {"negative size", {0, ""}, -1, BufferRoom::kTextAndNul, 2, "#########"},
        {"a failure with its text", {1, "[]"}, 3, BufferRoom::kTextAndNul, 1, "[]"},
        {"a failure with a text too long", {1, "[]"}, 2, BufferRoom::kTextAndNul, 2, "#########"},
        {"no text", {402, std::nullopt}, 0, BufferRoom::kTextAndNul, 402, "#########"},
        {"no text, room enough", {999, std::nullopt}, 10, BufferRoom::kTextAndNul, 999, "#########"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nine marks and a NUL fill the array, so even a partial copy would show as a changed
        // mark.
        char buffer[10] = "#########";
        EXPECT_EQ(CopyOut(c.result, buffer, c.size, c.room), c.status);
        EXPECT_STREQ(buffer, c.buffer);
    }
}

// A status other than 0 comes back as it is and the buffer keeps its marks, even where 10 bytes
// would hold the 7 needed.
TEST(CopyOut, CommandsAsHexTextOnlyOnSuccess) {
    const orva::Bytes commands = {0x1B, 0x40};
    struct Case {
        int status;
        int size;
        int result;
        const char* buffer;
    };
    // Two bytes need 2 * 3 + 1 = 7.
    const Case cases[] = {
        {0, 7, 0, "1B 40 "}, {0, 6, 2, "#########"}, {3, 10, 3, "#########"}, {999, 10, 999, "#########"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[10] = "#########";
        EXPECT_EQ(CopyOutHex(c.status, commands, buffer, c.size), c.result);
        EXPECT_STREQ(buffer, c.buffer);
    }
}

// The list of a query reply reaches the host as get_template_by_condition
// hands it over.
int HandOver(const std::string& reply, char* buffer, int size, const orva::cloud::DocumentFetcher& fetch) {
    // An exception from the fetcher arrives here as a result without text, so the buffer stays as
    // it was and 999 is returned.
    return CopyOut(HandOverConditionReply(reply, fetch), buffer, size, BufferRoom::kTextAndNul);
}

TemplateDocuments NoDocuments(const char*, const char*, const char*) { return {}; }

TEST(HandOverConditionReply, ListOfLBytesNeedsLPlusOne) {
    ScratchDir dir;
    const std::string reply = R"({"code":200,"result":[{"id":"A","items":[]}]})";
    const std::string listed = R"([{"id":"A","items":[]}])";
    const int length = int(listed.size());
    struct Case {
        int size;
        int status;
        std::string buffer;
    };
    const Case cases[] = {
        {length + 1, 0, listed}, {length, 2, "untouched"}, {0, 2, "untouched"}, {-1, 2, "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The size passed sets the limit, not the array: the list has 23 bytes, so 24 succeeds and
        // 23 gives 2, although 64 bytes are there.
        char buffer[64] = "untouched";
        EXPECT_EQ(HandOver(reply, buffer, c.size, NoDocuments), c.status);
        EXPECT_EQ(std::string(buffer), c.buffer);
    }
    // A reply without a list still hands over its empty text.
    char buffer[4] = "abc";
    // The failure 1 comes with an empty text, not with no text: one byte holds its NUL, so "abc"
    // is overwritten.
    EXPECT_EQ(HandOver("", buffer, 1, NoDocuments), 1);
    EXPECT_EQ(std::string(buffer), "");
}

// The run-time log lives once per process: the exception is raised in a
// fresh process of this binary, in the test's directory.
constexpr const char* kRaiseInChild = "ORVA_TEST_RAISE_WHILE_WALKING";

// Does nothing in an ordinary run. In the child it does not return: it exits with 0 only if the
// status was 999 and the buffer was left alone. Without that exit the child would go on to run the
// tests and start children of its own.
int RaiseWhileWalkingIfAsked() {
    if (std::getenv(kRaiseInChild) == nullptr) return 0;
    char buffer[16] = "untouched";
    const int status = HandOver(
        R"({"code":200,"result":[{"id":"A","command":"ESC","innerJson":"l","innerStyleJson":"s","outerJson":"o"}]})",
        buffer, sizeof buffer,
        [](const char*, const char*, const char*) -> TemplateDocuments { throw std::runtime_error("no thread left"); });
    std::exit(status == 999 && std::string(buffer) == "untouched" ? 0 : 1);
}
// Exists for the side effect of its initializer; the value is not read.
[[maybe_unused]] const int kRaiseHook = RaiseWhileWalkingIfAsked();

TEST(HandOverConditionReply, ExceptionIsLoggedAndGives999) {
    ScratchDir dir;
    {
        // In the child /proc/self/exe still names this binary until the exec, so no path to it has
        // to be known.
        orva::testing::ChildProcess child({"/proc/self/exe"},
                                          orva::testing::EnvironmentWith({std::string(kRaiseInChild) + "=1"}),
                                          (dir.path() / "output").string());
        // exitStatus stays -1 until Wait has seen the child end, so the wait has to come first.
        ASSERT_TRUE(child.Wait(std::chrono::seconds(60)));
        EXPECT_EQ(child.exitStatus(), 0) << ScratchDir::ReadFile(dir.path() / "output");
    }
    const std::string log = dir.Get("orva_log.log");
    // The time and the number near the end differ between runs and are matched by their shape
    // only.
    EXPECT_TRUE(std::regex_search(
        log, std::regex(R"(\r\n\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d ERROR\] no thread left \(token : getTemplateByCondition : \d+ \)\r\n$)")))
        << log;
    EXPECT_FALSE(std::filesystem::exists(dir.work() / "A#"));
}

}  // namespace
