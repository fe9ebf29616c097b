// The guard of the C entry points: what is thrown never leaves it, and its
// reason is kept for the frame to log or hand back.
#include "frame/guard.h"

#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

using orva::Guarded;

TEST(Guard, KeepsTheReasonOfWhatIsThrown) {
    struct Case {
        const char* name;
        void (*work)();
        std::string reason;
    };
    const Case cases[] = {
        {"a runtime error", [] { throw std::runtime_error("the command would exceed 16777216 bytes"); },
         "the command would exceed 16777216 bytes"},
        {"no memory", [] { throw std::bad_alloc(); }, std::bad_alloc().what()},
        {"no std::exception", [] { throw 42; }, orva::kUnknownThrow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason = "untouched";
        EXPECT_EQ(Guarded<int>(999, [&] {
                      c.work();
                      return 0;
                  }, &reason),
                  999);
        EXPECT_EQ(reason, c.reason);
        // Without a place for the reason the failure is all there is.
        EXPECT_EQ(Guarded<int>(999, [&] {
                      c.work();
                      return 0;
                  }),
                  999);
    }
}

TEST(Guard, WorkThatReturnsLeavesTheReasonAlone) {
    std::string reason = "untouched";
    EXPECT_EQ(Guarded<int>(999, [] { return 7; }, &reason), 7);
    EXPECT_EQ(reason, "untouched");
    const char* text = Guarded<const char*>("", [] { return "version"; });
    EXPECT_STREQ(text, "version");
}

}  // namespace
