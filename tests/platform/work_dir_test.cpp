#include "platform/work_dir.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using orva::platform::HoldsPathSeparator;
using orva::platform::IsSafeNamePart;

TEST(RecordNames, PartsThatStayInTheWorkingDirectory) {
    struct Case {
        const char* part;
        bool storable;
    };
    const Case cases[] = {
        {"T1", true},   {"", true},       {"...", true},  {".a", true},  {"\xE5\xB0\x8F", true},
        {".", false},   {"..", false},    {"../x", false}, {"a/b", false}, {"a\\b", false},
        {"/abs", false}, {"x\\", false},
        {"C:", true},  // a plain file name here; Windows refuses it as a drive (the Wine tests)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        EXPECT_EQ(IsSafeNamePart(c.part), c.storable);
    }
}

TEST(RecordNames, PathSeparatorsAnywhereInAConvertedName) {
    struct Case {
        std::string text;
        bool separator;
    };
    const Case cases[] = {
        {"A#B", false}, {"", false},      {"..", false},  {"A#\x81\x5C", true},  // a GBK trail byte 0x5C is "\"
        {"/", true},    {"A#B/", true},   {"\\A", true},  {std::string("A\0/", 3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HoldsPathSeparator(c.text), c.separator);
    }
}

}  // namespace
