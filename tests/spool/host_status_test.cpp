// The ~HS host status of ZPL label printers: the answer's flags, one case a
// flag, answers that are no host status, and a fake Zebra on 127.0.0.1.
#include "spool/host_status.h"

#include <string>

#include <gtest/gtest.h>

#include "support/network_printers.h"
#include "support/zebra_printer.h"

namespace {

using orva::spool::HostStatus;
using orva::spool::ParseHostStatus;
using orva::spool::QueryHostStatus;

struct Flags {
    bool paperOut, paused, headOpen, ribbonOut;
};
// The order must be that of the members of Flags and of the expected values in the tables. The
// members are all bool, so a swap would compile and show only as a failing case.
Flags FlagsOf(const HostStatus& s) { return {s.paperOut, s.paused, s.headOpen, s.ribbonOut}; }
// A flag added to Flags has to be compared here as well, or a wrong value of it would pass
// unnoticed.
bool operator==(const Flags& a, const Flags& b) {
    return a.paperOut == b.paperOut && a.paused == b.paused && a.headOpen == b.headOpen && a.ribbonOut == b.ribbonOut;
}

TEST(HostStatus, EachFlagIsReported) {
    struct Case {
        const char* name;
        std::string answer;
        Flags expected;  // paper out, paused, head open, ribbon out
    };
    // The arguments of HostStatusAnswer stand in the same order as the flags. Raising one at a
    // time catches fields read from each other's place, which "all at once" could not show. The
    // last case puts a line break before the answer and still expects paused.
    const Case cases[] = {
        {"ready", orva::testing::HostStatusAnswer("0", "0", "0", "0"), {false, false, false, false}},
        {"paper out", orva::testing::HostStatusAnswer("1", "0", "0", "0"), {true, false, false, false}},
        {"paused", orva::testing::HostStatusAnswer("0", "1", "0", "0"), {false, true, false, false}},
        {"head open", orva::testing::HostStatusAnswer("0", "0", "1", "0"), {false, false, true, false}},
        {"ribbon out", orva::testing::HostStatusAnswer("0", "0", "0", "1"), {false, false, false, true}},
        {"all at once", orva::testing::HostStatusAnswer("1", "1", "1", "1"), {true, true, true, true}},
        {"bytes before the answer", "\r\n" + orva::testing::HostStatusAnswer("0", "1", "0", "0"),
         {false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto status = ParseHostStatus(c.answer);
        // ASSERT leaves the test here, so an empty result is not dereferenced below.
        ASSERT_TRUE(status);
        EXPECT_TRUE(FlagsOf(*status) == c.expected);
    }
}

TEST(HostStatus, AnswersThatAreNoHostStatus) {
    // The same answer as the "ready" case above, which parses, so a case built from it fails for
    // the part that was changed.
    const std::string whole = orva::testing::HostStatusAnswer("0", "0", "0", "0");
    // Searching for 0x02 from index 1 skips the one that opens the first line, so substr keeps the
    // later lines unchanged behind a replaced first one. In the last two cases that line has its
    // 12 fields, but the second, paper out, is "x" or empty. "\x02" is a literal of its own
    // because the digits after it would otherwise join the hex escape.
    const std::string cases[] = {
        "",
        std::string(1, '\x12'),                                  // a receipt printer's status byte
        whole.substr(0, whole.size() - 10),                      // the third line cut
        "\x02" "030,0,0\x03\r\n" + whole.substr(whole.find("\x02", 1)),  // a first line of 3 fields
        std::string("\x02" "030,x,0,1245,000,0,0,0,000,0,0,0\x03\r\n") + whole.substr(whole.find("\x02", 1)),
        std::string("\x02" "030,,0,1245,000,0,0,0,000,0,0,0\x03\r\n") + whole.substr(whole.find("\x02", 1)),
    };
    for (const std::string& answer : cases) {
        SCOPED_TRACE(answer);
        EXPECT_FALSE(ParseHostStatus(answer));
    }
}

TEST(HostStatus, AFakeZebraOnLoopbackOneCaseAFlag) {
    orva::testing::ShortTimeouts timeouts;
    struct Case {
        const char* name;
        std::string answer;
        Flags expected;
    };
    const Case cases[] = {
        {"ready", orva::testing::HostStatusAnswer("0", "0", "0", "0"), {false, false, false, false}},
        {"paper out", orva::testing::HostStatusAnswer("1", "0", "0", "0"), {true, false, false, false}},
        {"paused", orva::testing::HostStatusAnswer("0", "1", "0", "0"), {false, true, false, false}},
        {"head open", orva::testing::HostStatusAnswer("0", "0", "1", "0"), {false, false, true, false}},
        {"ribbon out", orva::testing::HostStatusAnswer("0", "0", "0", "1"), {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new printer for each case, gone before the next one starts, so an answer cannot come
        // from the case before.
        orva::testing::HostStatusPrinter printer(c.answer);
        const orva::spool::HostStatusOutcome outcome = QueryHostStatus(printer.Name());
        EXPECT_EQ(outcome.status, 0) << outcome.reason;
        EXPECT_TRUE(outcome.reached);
        ASSERT_TRUE(outcome.answered);
        EXPECT_TRUE(FlagsOf(outcome.state) == c.expected);
        EXPECT_EQ(outcome.reason, "");
    }
}

TEST(HostStatus, SilenceAndRefusalAreReasons) {
    orva::testing::ShortTimeouts timeouts;
    {
        orva::testing::HostStatusPrinter silent("");
        const orva::spool::HostStatusOutcome outcome = QueryHostStatus(silent.Name());
        EXPECT_NE(outcome.status, 0);
        EXPECT_TRUE(outcome.reached);
        EXPECT_FALSE(outcome.answered);
        // Only the beginning is compared, up to the colon; the cause after it is left open.
        EXPECT_EQ(outcome.reason.rfind("the printer \"" + silent.Name() + "\" is not answering: ", 0), 0u)
            << outcome.reason;
    }
    {
        orva::testing::RefusingPort refusing;
        const orva::spool::HostStatusOutcome outcome = QueryHostStatus(refusing.Name());
        EXPECT_FALSE(outcome.reached);
        EXPECT_EQ(outcome.reason.rfind("the printer \"" + refusing.Name() + "\" cannot be reached: ", 0), 0u)
            << outcome.reason;
    }
    // A plain queue name gives no host to connect to, so it is turned down for its form and the
    // case needs no printer.
    const orva::spool::HostStatusOutcome queue = QueryHostStatus("Zebra_ZD421");
    EXPECT_FALSE(queue.reached);
    EXPECT_EQ(queue.reason, "the status of \"Zebra_ZD421\" cannot be asked: not a network printer address "
                            "socket://HOST[:PORT] (port 1-65535)");
}

}  // namespace
