/*
 * Checks Base64Decode by comparing the bytes it returns with hand-written ones, first over a table
 * of texts and then over one text read to different lengths. Pointer and length are passed
 * separately, so a zero byte within the text does not end it. The tests share no state and can run
 * in any order.
 */
#include "command/base64.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

using orva::Base64Decode;
using orva::Bytes;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(Base64Decode, Groups) {
    struct Case {
        const char* name;
        std::string text;
        Bytes expected;
    };
    const Case cases[] = {
        /* 0 */ {"empty", "", {}},
        /* 1 */ {"three bytes", "TWFu", Text("Man")},
        /* 2 */ {"= fourth: two bytes", "TWE=", Text("Ma")},
        /* 3 */ {"= third: one byte", "TQ==", Text("M")},
        /* 4 */ {"top symbols", "+/8=", {0xFB, 0xFF}},
        /* 5 */ {"all bits", "AP8A/w==", {0x00, 0xFF, 0x00, 0xFF}},
        /* 6 */ {"two groups", "TWFuTWFu", Text("ManMan")},
        /* 7 */ {"padded groups in a row", "TQ==TWE=", Text("MMa")},
        /* 8 */ {"CR LF between groups", "TWFu\r\nTWFu\n", Text("ManMan")},
        /* 9 */ {"blank inside a group", "TW Fu", Text("Man")},
        /* 10 */ {"last group of three symbols", "TWFuTWE", Text("ManMa")},
        /* 11 */ {"last group of two symbols", "TWFuTQ", Text("ManM")},
        /* 12 */ {"last group of one symbol", "TWFuT", Text("Man")},
        /* 13 */ {"= in a group's second place", "T===", {}},
        /* 14 */ {"a zero byte inside", std::string("TW\0Fu", 5), Text("Man")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Base64Decode(c.text.data(), c.text.size()), c.expected);
    }
}

TEST(Base64Decode, StopsAtTheGivenLength) {
    const char* text = "TWFuTWFu";
    EXPECT_EQ(Base64Decode(text, 4), Text("Man"));
    // The cut leaves the symbols TW, 010011 010110: the first eight bits, 01001101, are M, and the
    // last four are dropped.
    EXPECT_EQ(Base64Decode(text, 6), Text("ManM"));
    EXPECT_EQ(Base64Decode(text, 0), Bytes{});
    // A null pointer gives an empty result even with a nonzero length.
    EXPECT_EQ(Base64Decode(nullptr, 8), Bytes{});
}

}  // namespace
