// orva-pos status against fake receipt printers on 127.0.0.1: the words, the
// JSON and the exit code for a ready printer, one that is not ready, a silent
// one and a refused port.
#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "support/network_printers.h"
#include "support/zebra_printer.h"
#include "tools/tool_process.h"
#include "tools/tool_support.h"

namespace {

using namespace orva::testing;

// Asks fake printers for their status through the tool and compares the answer, mostly as whole
// strings, so the wording, member order and spacing are all part of what is fixed here. Each fake
// is set up before the run, and its Name() serves both as the argument and in the expected text.
// The exit code tells the outcomes apart: 0 ready, 5 not ready, 6 reached but silent, 4 not
// reached and 64 for a missing argument. These settings go to the tool's environment to keep the
// wait for a silent printer short.
const std::vector<std::string> kShortTimeOuts = {"ORVA_POS_CONNECT_TIMEOUT=1", "ORVA_POS_TIMEOUT=1"};

TEST(ToolPrinterStatus, AReadyPrinterInWords) {
    ScratchDir dir;
    // The bytes answer DLE EOT 1 to 4 in that order. 0x12 is the resting value; the fourth, 0x1E,
    // adds 0x0C, the near-end bits of the paper sensor. Paper near its end still counts as ready,
    // so the exit code is 0.
    StatusPrinter printer(std::array<std::uint8_t, 4>{0x12, 0x12, 0x12, 0x1E});  // paper near its end
    const ToolRun run = RunTool({"status", printer.Name()}, "", kShortTimeOuts);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, printer.Name() +
                           ": ready\n"
                           "  online          yes\n"
                           "  cover           closed\n"
                           "  paper           near end\n"
                           "  drawer          closed\n"
                           "  error           no\n"
                           "  status bytes    12 12 12 1E (DLE EOT 1-4)\n");
    EXPECT_EQ(run.err, "");
}

TEST(ToolPrinterStatus, APrinterThatIsNotReadyAsJson) {
    ScratchDir dir;
    // Offline with the cover open and the drawer open, paper out.
    StatusPrinter printer(std::array<std::uint8_t, 4>{0x1E, 0x36, 0x12, 0x72});
    const ToolRun run = RunTool({"status", printer.Name(), "--json"}, "", kShortTimeOuts);
    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_EQ(run.out, "{\"printer\":\"" + printer.Name() +
                           "\",\"reached\":true,\"answered\":true,\"ready\":false,\"online\":false,"
                           "\"cover_open\":true,\"paper_near_end\":false,\"paper_out\":true,\"drawer_open\":true,"
                           "\"error\":false,\"status_bytes\":\"1E 36 12 72\"}\n");
}

TEST(ToolPrinterStatus, SilentAndUnreachablePrintersHaveTheirExitCodes) {
    ScratchDir dir;
    // With no bytes to give, the fake can be reached but does not answer, which is why the JSON
    // below has "reached" true and "answered" false.
    StatusPrinter silent(std::nullopt);
    const ToolRun quiet = RunTool({"status", silent.Name()}, "", kShortTimeOuts);
    EXPECT_EQ(quiet.exitCode, 6);
    EXPECT_EQ(quiet.out, "");
    // The status 4 in this text is the library's; the tool's own exit code for the same failure is
    // 6.
    EXPECT_EQ(quiet.err, "orva-pos: orva_pos_printer_status: status 4: the printer \"" + silent.Name() +
                             "\" is not answering: the printer at 127.0.0.1 port " + std::to_string(silent.port()) +
                             " did not answer within the time-out\n");
    const ToolRun quietJson = RunTool({"status", silent.Name(), "--json"}, "", kShortTimeOuts);
    EXPECT_EQ(quietJson.exitCode, 6);
    // With --json the failure is reported on standard output, unlike the run in words. The
    // comparison is a starts-with test that stops before the detail of the reason; the quotes
    // around the name are escaped inside the JSON text.
    EXPECT_EQ(quietJson.out.rfind("{\"printer\":\"" + silent.Name() + "\",\"reached\":true,\"answered\":false,"
                                  "\"reason\":\"the printer \\\"" + silent.Name() + "\\\" is not answering: ", 0),
              0u)
        << quietJson.out;

    RefusingPort closed;
    const ToolRun refused = RunTool({"status", closed.Name()}, "", kShortTimeOuts);
    EXPECT_EQ(refused.exitCode, 4);
    EXPECT_EQ(refused.out, "");
    // A bare name instead of a network address ends with the same exit code as the refused port.
    const ToolRun queue = RunTool({"status", "RECEIPT"}, "", kShortTimeOuts);
    EXPECT_EQ(queue.exitCode, 4);
    EXPECT_EQ(RunTool({"status"}).exitCode, 64);
}

// With a ZPL profile the printer is asked with ~HS: a Zebra whose head is open.
TEST(ToolPrinterStatus, AZebraWithItsHeadOpen) {
    ScratchDir dir;
    // The third flag is the open head; with the other three at "0" it alone makes the printer not
    // ready.
    HostStatusPrinter printer(HostStatusAnswer("0", "0", "1", "0"));
    const ToolRun run = RunTool({"status", printer.Name(), "--printer", "zebra-203"}, "", kShortTimeOuts);
    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_EQ(run.out, printer.Name() +
                           ": not ready\n"
                           "  paper           in\n"
                           "  ribbon          in\n"
                           "  head            open\n"
                           "  paused          no\n"
                           "  asked with      ~HS (ZPL host status)\n");
}

TEST(ToolPrinterStatus, AReadyZebraAsJson) {
    ScratchDir dir;
    HostStatusPrinter printer(HostStatusAnswer("0", "0", "0", "0"));
    const ToolRun run = RunTool({"status", printer.Name(), "--printer", "zebra-300", "--json"}, "", kShortTimeOuts);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The members differ from those of a receipt printer: ribbon, head and pause take the place of
    // cover, drawer and status bytes.
    EXPECT_EQ(run.out, "{\"printer\":\"" + printer.Name() +
                           "\",\"reached\":true,\"answered\":true,\"ready\":true,\"paper_out\":false,"
                           "\"ribbon_out\":false,\"head_open\":false,\"paused\":false}\n");
}

}  // namespace
