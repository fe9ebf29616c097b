// orva-pos print and status with printers on a cable: a serial line and a
// USB stand-in on pseudo-terminals, a capture file, and the exit codes and
// reasons of a malformed name and a missing device.
#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "support/pseudo_terminal.h"
#include "tools/tool_process.h"
#include "tools/tool_support.h"

namespace {

using namespace orva::testing;

// Passed to every tool run here, so the status request to a silent device ends in its time-out
// result soon instead of holding up the test.
const std::vector<std::string> kShortTimeOuts = {"ORVA_POS_CONNECT_TIMEOUT=1", "ORVA_POS_TIMEOUT=1"};

// ESC @, a line, a partial cut (GS V 1).
const std::string kJob("\x1B@Table 9\n\x1DV\x01", 14);

TEST(ToolCablePrinter, PrintReachesASerialLineAndACaptureFileWhole) {
    ScratchDir dir;
    // The relative name lands in the scratch directory, which dir has already made current. The
    // temporary stream closes at the end of this statement, so the job is fully on disk before the
    // tool starts.
    std::ofstream("job.bin", std::ios::binary) << kJob;
    PseudoTerminal line;
    const ToolRun serial = RunTool({"print", "serial://" + line.path() + "?baud=57600&flow=rtscts", "job.bin"}, "",
                                   kShortTimeOuts);
    EXPECT_EQ(serial.exitCode, 0) << serial.err;
    // The job can be read after the tool has exited because line still holds the terminal side
    // open. Its "\n" would arrive as "\r\n" if the terminal's output processing were left on, so
    // equality also covers the line settings.
    EXPECT_EQ(line.Received(), kJob);

    const std::string capture = (dir.path() / "capture.bin").string();
    const ToolRun file = RunTool({"print", "file://" + capture, "job.bin"}, "", kShortTimeOuts);
    EXPECT_EQ(file.exitCode, 0) << file.err;
    EXPECT_EQ(ScratchDir::ReadFile(capture), kJob);
}

TEST(ToolCablePrinter, MalformedOrMissingPrintersExitWithTheirReasons) {
    ScratchDir dir;
    std::ofstream("job.bin", std::ios::binary) << kJob;
    const ToolRun malformed = RunTool({"print", "serial:///dev/ttyS0?baud=1234", "job.bin"}, "", kShortTimeOuts);
    EXPECT_EQ(malformed.exitCode, 4);
    EXPECT_NE(malformed.err.find("no printer \"serial:///dev/ttyS0?baud=1234\" could be opened: baud \"1234\" is not "
                                 "a serial speed (1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, "
                                 "460800)"),
              std::string::npos)
        << malformed.err;
    const std::string missing = (dir.path() / "lp3").string();
    // A malformed name and a missing device share exit code 4, so only the reason text tells them
    // apart.
    const ToolRun absent = RunTool({"print", "usb://" + missing, "job.bin"}, "", kShortTimeOuts);
    EXPECT_EQ(absent.exitCode, 4);
    EXPECT_NE(absent.err.find("no such device " + missing + " (is the printer plugged in and switched on?)"),
              std::string::npos)
        << absent.err;
}

TEST(ToolCablePrinter, StatusOverASerialLineAndASilentUsbDevice) {
    ScratchDir dir;
    PseudoTerminal line;
    // Declared after line so that it is destroyed first: its thread is joined before the
    // descriptor it polls is closed.
    StatusPrinterOnLine printer(line, {0x12, 0x12, 0x12, 0x12});
    const std::string name = "serial://" + line.path() + "?baud=19200";
    const ToolRun asked = RunTool({"status", name}, "", kShortTimeOuts);
    EXPECT_EQ(asked.exitCode, 0) << asked.err;
    // 0x12 sets just bits 1 and 4, which are fixed in DLE EOT answers, so no condition is
    // reported.
    EXPECT_EQ(asked.out, name +
                             ": ready\n"
                             "  online          yes\n"
                             "  cover           closed\n"
                             "  paper           in\n"
                             "  drawer          closed\n"
                             "  error           no\n"
                             "  status bytes    12 12 12 12 (DLE EOT 1-4)\n");

    // Nothing serves the printer's end, so the device opens but never answers: exit code 6, not
    // the 4 of a printer that cannot be opened.
    PseudoTerminal device(true);
    const ToolRun silent = RunTool({"status", "usb://" + device.path()}, "", kShortTimeOuts);
    EXPECT_EQ(silent.exitCode, 6);
    EXPECT_EQ(silent.err, "orva-pos: orva_pos_printer_status: status 4: the printer \"usb://" + device.path() +
                              "\" is not answering: no answer from " + device.path() +
                              " within the time-out (a printer that does not send status back, or no printer on "
                              "the line)\n");
}

}  // namespace
