// orva_pos_printer_status through the built engine, against fake receipt
// printers on 127.0.0.1 that answer DLE EOT 1-4 with given bytes, or not at all.
#include "orva_pos.h"
#include "orva_pos_sdk.h"

#include <stdlib.h>

#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "support/network_printers.h"
#include "support/zebra_printer.h"

namespace {

using orva::testing::RefusingPort;
using orva::testing::StatusPrinter;

class PrinterStatusTest : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so this lasts for exactly one test. The
    // silent printer's test has to wait for a time-out to run out.
    orva::testing::ShortTimeouts timeouts_;

    struct Asked {
        int status;
        orva_pos_printer_state state;
        std::string reason;
    };
    // Asks once and keeps everything the call gave. The state starts zeroed and the reason as
    // "unset", so an empty reason shows that the call cleared it and did not merely leave it
    // alone.
    static Asked Ask(const std::string& name) {
        Asked asked{};
        char reason[ORVA_POS_REASON_SIZE] = "unset";
        asked.status = orva_pos_printer_status(name.c_str(), &asked.state, reason, sizeof reason);
        asked.reason = reason;
        return asked;
    }
};

// The flags in the header's order: online, cover, near end, paper out, drawer, error.
using Flags = std::array<int, 6>;
// The order has to stay that of the expected values in the table below. All six are plain ints, so
// a swapped pair would still compile.
Flags FlagsOf(const orva_pos_printer_state& s) {
    return {s.online, s.cover_open, s.paper_near_end, s.paper_out, s.drawer_open, s.error};
}

TEST_F(PrinterStatusTest, EachStatusBitIsReported) {
    struct Case {
        const char* name;
        std::array<std::uint8_t, 4> answers;  // to DLE EOT 1, 2, 3, 4
        Flags expected;                       // online, cover open, near end, paper out, drawer open, error
    };
    // 0x12 (bits 1 and 4) is a status byte with nothing to report, and each case adds bits to it:
    // 0x12 + 0x08 = 0x1A is offline, 0x12 + 0x20 = 0x32 a stop at paper end. Some flags have more
    // than one source: case 4 reports paper out from answer 2 alone, and errors come from answer 2
    // or 3. Cases 7 to 9 show that an error does not by itself make the printer offline.
    const Case cases[] = {
        /* 0 */ {"ready", {0x12, 0x12, 0x12, 0x12}, {1, 0, 0, 0, 0, 0}},
        /* 1 */ {"offline (1: bit 3)", {0x1A, 0x12, 0x12, 0x12}, {0, 0, 0, 0, 0, 0}},
        /* 2 */ {"drawer open (1: bit 2)", {0x16, 0x12, 0x12, 0x12}, {1, 0, 0, 0, 1, 0}},
        /* 3 */ {"cover open (2: bit 2)", {0x1A, 0x16, 0x12, 0x12}, {0, 1, 0, 0, 0, 0}},
        /* 4 */ {"stopped at paper end (2: bit 5)", {0x1A, 0x32, 0x12, 0x12}, {0, 0, 0, 1, 0, 0}},
        /* 5 */ {"error (2: bit 6)", {0x1A, 0x52, 0x12, 0x12}, {0, 0, 0, 0, 0, 1}},
        /* 6 */ {"recoverable error (3: bit 2)", {0x1A, 0x52, 0x16, 0x12}, {0, 0, 0, 0, 0, 1}},
        /* 7 */ {"cutter error (3: bit 3)", {0x12, 0x12, 0x1A, 0x12}, {1, 0, 0, 0, 0, 1}},
        /* 8 */ {"unrecoverable error (3: bit 5)", {0x12, 0x12, 0x32, 0x12}, {1, 0, 0, 0, 0, 1}},
        /* 9 */ {"auto-recoverable error (3: bit 6)", {0x12, 0x12, 0x52, 0x12}, {1, 0, 0, 0, 0, 1}},
        /* 10 */ {"paper near end (4: bits 2-3)", {0x12, 0x12, 0x12, 0x1E}, {1, 0, 1, 0, 0, 0}},
        /* 11 */ {"paper out (4: bits 5-6)", {0x1A, 0x32, 0x12, 0x72}, {0, 0, 0, 1, 0, 0}},
        /* 12 */ {"near end and out", {0x1A, 0x32, 0x12, 0x7E}, {0, 0, 1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatusPrinter printer(c.answers);
        const Asked asked = Ask(printer.Name());
        EXPECT_EQ(asked.status, ORVA_STATUS_SUCCESS);
        EXPECT_EQ(asked.reason, "");
        EXPECT_EQ(asked.state.reached, 1);
        EXPECT_EQ(asked.state.answered, 1);
        EXPECT_EQ(FlagsOf(asked.state), c.expected);
        // The raw bytes are handed on as well, with the answer to DLE EOT 1 at index 0.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(asked.state.answers[i], c.answers[i]) << "DLE EOT " << i + 1;
    }
}

TEST_F(PrinterStatusTest, ASilentPrinterIsNotAnswering) {
    // With no answers given, the printer accepts the connection but never replies, hence reached 1
    // and answered 0.
    StatusPrinter silent(std::nullopt);
    const Asked asked = Ask(silent.Name());
    EXPECT_EQ(asked.status, ORVA_STATUS_DRIVER_ERROR);
    EXPECT_EQ(asked.state.reached, 1);
    EXPECT_EQ(asked.state.answered, 0);
    // All flags are 0 here, though nothing is known of the cover or the paper. A caller has to
    // look at answered before it trusts a 0.
    EXPECT_EQ(FlagsOf(asked.state), (Flags{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(asked.reason, "the printer \"" + silent.Name() + "\" is not answering: the printer at 127.0.0.1 port " +
                                std::to_string(silent.port()) + " did not answer within the time-out");
}

TEST_F(PrinterStatusTest, AnAnswerThatIsNoStatusByteIsNotAnAnswer) {
    // One bad byte among four is enough to reject the whole answer. 0x41 has bit 6 set, which in
    // answer 2 would otherwise be read as an error (case 5 above).
    StatusPrinter odd(std::array<std::uint8_t, 4>{0x12, 0x41, 0x12, 0x12});  // 'A': bits 1 and 4 clear
    const Asked asked = Ask(odd.Name());
    EXPECT_EQ(asked.status, ORVA_STATUS_DRIVER_ERROR);
    EXPECT_EQ(asked.state.reached, 1);
    EXPECT_EQ(asked.state.answered, 0);
    EXPECT_EQ(asked.reason,
              "the printer \"" + odd.Name() + "\" is not answering as a receipt printer: DLE EOT 2 got 0x41");
}

TEST_F(PrinterStatusTest, AnUnreachablePrinterOrAQueueNameFails) {
    RefusingPort closed;
    // The same status as for a silent printer; only reached, now 0, and the reason tell the two
    // apart.
    const Asked refused = Ask(closed.Name());
    EXPECT_EQ(refused.status, ORVA_STATUS_DRIVER_ERROR);
    EXPECT_EQ(refused.state.reached, 0);
    EXPECT_EQ(refused.reason, "the printer \"" + closed.Name() +
                                  "\" cannot be reached: cannot connect to 127.0.0.1 port " +
                                  std::to_string(closed.port()) +
                                  ": the connection was refused (nothing listens on that port)");
    // A plain name is no socket address, so there is nowhere to send the question, and the reason
    // says which form is expected.
    const Asked queue = Ask("RECEIPT");
    EXPECT_EQ(queue.status, ORVA_STATUS_DRIVER_ERROR);
    EXPECT_EQ(queue.reason,
              "the status of \"RECEIPT\" cannot be asked: not a network printer address socket://HOST[:PORT] "
              "(port 1-65535)");
}

TEST_F(PrinterStatusTest, NullArgumentsAreAnUnknownError) {
    orva_pos_printer_state state;
    char reason[ORVA_POS_REASON_SIZE];
    EXPECT_EQ(orva_pos_printer_status(nullptr, &state, reason, sizeof reason), ORVA_STATUS_UNKNOWN_ERROR);
    // The address is well formed, as the port may be left out, so the null state is the only cause
    // of the failure. One reason text serves both null arguments.
    EXPECT_EQ(orva_pos_printer_status("socket://127.0.0.1", nullptr, reason, sizeof reason),
              ORVA_STATUS_UNKNOWN_ERROR);
    EXPECT_EQ(std::string(reason), "no printer name, or no state to fill");
}

// orva_pos_label_printer_status: a Zebra's ~HS answer through the built engine.
TEST_F(PrinterStatusTest, ALabelPrintersHostStatus) {
    // Two conditions are raised and two are not, so flags that were all set or all clear would
    // fail.
    orva::testing::HostStatusPrinter zebra(orva::testing::HostStatusAnswer("1", "0", "0", "1"));
    orva_pos_label_printer_state state;
    char reason[ORVA_POS_REASON_SIZE] = "unset";
    EXPECT_EQ(orva_pos_label_printer_status(zebra.Name().c_str(), &state, reason, sizeof reason), ORVA_STATUS_SUCCESS);
    EXPECT_EQ(std::string(reason), "");
    EXPECT_EQ(state.reached, 1);
    EXPECT_EQ(state.answered, 1);
    EXPECT_EQ(state.paper_out, 1);
    EXPECT_EQ(state.paused, 0);
    EXPECT_EQ(state.head_open, 0);
    EXPECT_EQ(state.ribbon_out, 1);

    // The state still holds reached 1 from the call before, so the 0 below shows that a failing
    // call resets it.
    EXPECT_EQ(orva_pos_label_printer_status("ZEBRA", &state, reason, sizeof reason), ORVA_STATUS_DRIVER_ERROR);
    EXPECT_EQ(state.reached, 0);
    EXPECT_EQ(std::string(reason), "the status of \"ZEBRA\" cannot be asked: not a network printer address "
                                   "socket://HOST[:PORT] (port 1-65535)");
    // Null arguments give the unknown error here too, while a name of the wrong form gives the
    // driver error.
    EXPECT_EQ(orva_pos_label_printer_status(nullptr, &state, reason, sizeof reason), ORVA_STATUS_UNKNOWN_ERROR);
    EXPECT_EQ(orva_pos_label_printer_status("socket://127.0.0.1", nullptr, reason, sizeof reason),
              ORVA_STATUS_UNKNOWN_ERROR);
}

}  // namespace
