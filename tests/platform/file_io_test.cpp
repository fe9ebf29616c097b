#include "platform/file_io.h"

#include <string>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"

namespace {

using orva::platform::ReadWholeFile;
using orva::testing::ScratchDir;

TEST(ReadWholeFile, ReadsAsText) {
    ScratchDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"crlf", "{\r\n\"a\":1\r\n}\r\n", "{\n\"a\":1\n}\n"},
        {"lone cr", "a\rb", "a\rb"},
        {"nul", std::string("ab\0cd", 5), "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Put(c.name, c.bytes);
        EXPECT_EQ(ReadWholeFile(dir.work() / c.name), c.text);
    }
    EXPECT_EQ(ReadWholeFile(dir.work() / "missing"), "");
    EXPECT_EQ(ReadWholeFile(dir.work()), "");  // a directory
}

}  // namespace
