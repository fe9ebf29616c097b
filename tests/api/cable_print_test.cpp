// Printers on a cable through the public exports: print_to_driver and
// orva_pos_print to a serial line (a pseudo-terminal) and a capture file,
// orva_pos_printer_status over the line, orva_pos_cable_printers' lines.
#include "orva_pos.h"
#include "orva_pos_sdk.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "support/network_printers.h"
#include "support/pseudo_terminal.h"
#include "support/scratch_dir.h"

namespace {

using orva::testing::PseudoTerminal;
using orva::testing::ScratchDir;
using orva::testing::StatusPrinterOnLine;

// ESC @, "Ab", NUL, 0xFF, LF, GS V 66 0.
const std::string kJobHex = "1B 40 41 62 00 FF 0A 1D 56 42 00";
// The length is given because the fifth byte is NUL: without it the string would end after 1B 40
// 41 62.
const std::string kJobBytes("\x1B\x40\x41\x62\x00\xFF\x0A\x1D\x56\x42\x00", 11);

class CablePrintTest : public ::testing::Test {
protected:
    orva::testing::ShortTimeouts timeouts_;
};

TEST_F(CablePrintTest, PrintToDriverWritesTheJobToASerialLineAndACaptureFile) {
    PseudoTerminal line;
    // print_to_driver takes the job as hexadecimal text, while the line must receive the 11 bytes
    // it stands for.
    EXPECT_EQ(print_to_driver(("serial://" + line.path() + "?baud=115200").c_str(), kJobHex.c_str()),
              ORVA_STATUS_SUCCESS);
    EXPECT_EQ(line.Received(), kJobBytes);
    const ScratchDir scratch(false);
    const std::string capture = (scratch.path() / "till.bin").string();
    EXPECT_EQ(print_to_driver(("file://" + capture).c_str(), kJobHex.c_str()), ORVA_STATUS_SUCCESS);
    EXPECT_EQ(ScratchDir::ReadFile(capture), kJobBytes);
    EXPECT_EQ(print_to_driver("serial:///dev/ttyS0?flow=on", kJobHex.c_str()), ORVA_STATUS_DRIVER_ERROR);
}

TEST_F(CablePrintTest, EnginePrintGivesTheDevicesReason) {
    char reason[ORVA_POS_REASON_SIZE] = "unset";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(kJobBytes.data());
    PseudoTerminal device(true);
    EXPECT_EQ(orva_pos_print(("usb://" + device.path()).c_str(), bytes, kJobBytes.size(), reason, sizeof reason),
              ORVA_STATUS_SUCCESS);
    // The buffer began as "unset", so an empty text shows that success clears the reason.
    EXPECT_STREQ(reason, "");
    EXPECT_EQ(device.Received(), kJobBytes);
    EXPECT_EQ(orva_pos_print("usb:///nonexistent/lp0", bytes, kJobBytes.size(), reason, sizeof reason),
              ORVA_STATUS_DRIVER_ERROR);
    // The words "refused the job" belong to a failed start: the name is well formed and yields a
    // queue, and the missing device is noticed only when the document starts.
    EXPECT_STREQ(reason, "the printer queue \"usb:///nonexistent/lp0\" refused the job: no such device "
                         "/nonexistent/lp0 (is the printer plugged in and switched on?)");
}

TEST_F(CablePrintTest, StatusIsAskedOverTheLine) {
    PseudoTerminal line;
    // The second answer differs from the others by the bit 0x04 alone, and it is the one checked
    // as answers[1] below.
    StatusPrinterOnLine printer(line, {0x12, 0x16, 0x12, 0x12});  // cover open
    orva_pos_printer_state state;
    char reason[ORVA_POS_REASON_SIZE] = "unset";
    EXPECT_EQ(orva_pos_printer_status(("serial://" + line.path()).c_str(), &state, reason, sizeof reason),
              ORVA_STATUS_SUCCESS)
        << reason;
    EXPECT_EQ(state.reached, 1);
    EXPECT_EQ(state.answered, 1);
    EXPECT_EQ(state.online, 1);
    EXPECT_EQ(state.cover_open, 1);
    EXPECT_EQ(state.paper_out, 0);
    EXPECT_EQ(state.answers[1], 0x16);
}

TEST_F(CablePrintTest, CablePrinterListIsWrittenWholeOrNotAtAll) {
    // A null buffer of size 0 asks for the size needed. It counts the closing NUL, so even an
    // empty list needs 1.
    const size_t needed = orva_pos_cable_printers(nullptr, 0);
    ASSERT_GE(needed, 1u);
    // Filled with a byte the list should not contain, so that a partial write into a buffer one
    // byte short would show.
    std::string list(needed, '\x7F');
    // With an empty list, one byte less would be a size of 0, leaving no short buffer to try.
    if (needed > 1) {
        EXPECT_EQ(orva_pos_cable_printers(list.data(), needed - 1), needed);
        EXPECT_EQ(list, std::string(needed, '\x7F'));
    }
    EXPECT_EQ(orva_pos_cable_printers(list.data(), needed), needed);
    EXPECT_EQ(list.back(), '\0');
    // Each line: a name of a printer on a cable and three fields, tab-separated.
    list.pop_back();
    // Each line must end in a newline to be seen: for "a\n" the first pass takes "a" and moves
    // start to 2, where no newline is found and the loop ends. An empty list runs no pass.
    for (size_t start = 0, end; (end = list.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = list.substr(start, end - start);
        SCOPED_TRACE(line);
        EXPECT_TRUE(line.rfind("usb:///dev/", 0) == 0 || line.rfind("serial:///dev/", 0) == 0);
        size_t tabs = 0;
        for (char c : line) tabs += c == '\t' ? 1 : 0;
        // Three tabs separate the name from its three fields, so a missing field or a tab inside
        // one changes the count.
        EXPECT_EQ(tabs, 3u);
    }
}

}  // namespace
