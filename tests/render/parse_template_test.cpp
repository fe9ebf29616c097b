/*
 * Runs stored record texts through ParseRecord and parse_template and compares the returned
 * status, the output bytes and the logged messages. A Recorder supplies the context's callbacks
 * and collects each message in call order, so a case can tell whether rendering began at all. Its
 * log callback can also throw, which drives the failure path from inside a rendering. The context
 * holds a pointer to its Recorder, so the Recorder must outlive every call made with it.
 * ExpandTabs is checked by itself at the end.
 */
#include "render/parse_template.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/expand_tabs.h"

namespace {

using orva::Bytes;
using orva::parse_template;
using orva::ParseRecord;
using orva::RenderContext;

struct Recorder {
    std::vector<std::pair<int, std::string>> entries;
    bool throwOnTrace = false;

    RenderContext Context() {
        RenderContext context;
        context.utf8ToAnsi = [](const std::string& text) { return text; };
        context.log = [this](int level, const std::string& message) {
            entries.emplace_back(level, message);
            // The entry is stored before the throw, so the trace that triggers the failure still
            // counts among the entries.
            if (throwOnTrace && level == 1) throw std::runtime_error("renderer failed");
        };
        context.epochSeconds = [] { return int64_t(0); };
        return context;
    }
};

TEST(ParseTemplate, DispatchByCommandKind) {
    struct Case {
        const char* name;
        const char* record;
        int status;
        size_t traces;
        Bytes result;
    };
    const Case cases[] = {
        // The dispatcher's trace, then the receipt renderer's six.
        {"receipt", R"({"command":"ESC","innerJson":"[]","innerStyleJson":"{}"})", 0, 7, {0x1B, 0x40, 0x0D}},
        // Documents that are not JSON (here: absent) are the JSON status, before any trace.
        {"receipt without documents", R"({"command":"ESC"})", 1, 0, {}},
        {"lower case", R"({"command":"esc"})", 0, 0, {}},
        {"no kind", "{}", 0, 0, {}},
        {"empty record", "", 3, 0, {}},
        {"not json", "{", 999, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        // The leftover byte shows that the result is replaced, not appended to: the cases that
        // render nothing must come back empty, whatever their status.
        Bytes result{0x01};
        EXPECT_EQ(parse_template(*ParseRecord(c.record), "{}", recorder.Context(), result), c.status);
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(recorder.entries.size(), c.traces);
        if (c.traces > 0) {
            EXPECT_EQ(recorder.entries[0].first, 1);
            EXPECT_THAT(recorder.entries[0].second, ::testing::MatchesRegex(R"( \(token : parse_template : [0-9]+ \))"));
        }
    }
}

TEST(ParseTemplate, AFailedRenderingIsLoggedAndNotASuccess) {
    Recorder recorder;
    recorder.throwOnTrace = true;
    Bytes result;
    EXPECT_EQ(parse_template(*ParseRecord(R"({"command":"ESC","innerJson":"[]","innerStyleJson":"{}"})"), "{}",
                             recorder.Context(), result),
              999);
    // One trace, then the exception's text at level 2: the first throw ends the rendering, so none
    // of the receipt's further traces follow.
    ASSERT_EQ(recorder.entries.size(), 2u);
    EXPECT_EQ(recorder.entries[1], std::make_pair(2, std::string("renderer failed")));
}

// The replacement ignores columns: two tabs after "a" give four blanks, not a jump to a tab stop.
TEST(ExpandTabs, EveryTabBecomesTwoBlanks) {
    EXPECT_EQ(orva::model::ExpandTabs("a\t\tb"), "a    b");
    EXPECT_EQ(orva::model::ExpandTabs("\t"), "  ");
    EXPECT_EQ(orva::model::ExpandTabs("none"), "none");
    EXPECT_EQ(orva::model::ExpandTabs(""), "");
}

}  // namespace
