// Raw jobs and status requests to printers on a cable, through the names
// every printing call takes: a serial line and a USB stand-in on
// pseudo-terminals, a capture file, and the reasons of the failures.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "orva_pos_sdk.h"
#include "spool/printer_status.h"
#include "spool/raw_job.h"
#include "support/network_printers.h"
#include "support/pseudo_terminal.h"
#include "support/scratch_dir.h"

namespace {

using orva::spool::QueryPrinterStatus;
using orva::spool::RawJobOutcome;
using orva::spool::SendRawJob;
using orva::spool::SystemQueues;
using orva::testing::PseudoTerminal;
using orva::testing::ScratchDir;
using orva::testing::ShortTimeouts;
using orva::testing::StatusPrinterOnLine;

// The length comes from size(), not from a terminator, so the zero byte of the cut command in kJob
// travels like the rest, and an empty string becomes a job of 0 bytes.
RawJobOutcome Print(const std::string& name, const std::string& bytes) {
    return SendRawJob(SystemQueues(), name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// ESC @, a line, a full cut (GS V 0).
const std::string kJob("\x1B@Table 4\n\x1DV\x00", 14);

TEST(DeviceJob, ReachesASerialLineWhole) {
    // The first case leaves speed and flow control at their defaults; the others set both. kJob
    // holds neither 0x11 nor 0x13, the XON and XOFF bytes, so xonxoff finds nothing in it to act
    // on.
    for (const char* settings : {"", "?baud=19200&flow=rtscts", "?baud=115200&flow=xonxoff"}) {
        SCOPED_TRACE(settings);
        PseudoTerminal line;
        const RawJobOutcome outcome = Print("serial://" + line.path() + settings, kJob);
        EXPECT_EQ(outcome.status, ORVA_STATUS_SUCCESS) << outcome.reason;
        EXPECT_EQ(outcome.reason, "");
        EXPECT_EQ(line.Received(), kJob);
    }
}

TEST(DeviceJob, ReachesAUsbStandInAndACaptureFileWhole) {
    PseudoTerminal device(true);
    const RawJobOutcome usb = Print("usb://" + device.path(), kJob);
    EXPECT_EQ(usb.status, ORVA_STATUS_SUCCESS) << usb.reason;
    EXPECT_EQ(device.Received(), kJob);

    const ScratchDir scratch(false);
    const std::string capture = (scratch.path() / "till.bin").string();
    EXPECT_EQ(Print("file://" + capture, kJob).status, ORVA_STATUS_SUCCESS);
    // A second job to the same file has to land after the first: the expected content is kJob
    // followed by these two bytes, so a capture truncated on opening would fail here.
    EXPECT_EQ(Print("file://" + capture, "\x1B@").status, ORVA_STATUS_SUCCESS);
    EXPECT_EQ(ScratchDir::ReadFile(capture), kJob + "\x1B@");
}

TEST(DeviceJob, NoBytesOpenNothing) {
    const ScratchDir scratch(false);
    const std::string capture = (scratch.path() / "none.bin").string();
    EXPECT_EQ(Print("file://" + capture, "").status, ORVA_STATUS_SUCCESS);
    // Opening a capture for writing would create it, so its absence shows that an empty job
    // succeeds without touching its target.
    EXPECT_FALSE(std::filesystem::exists(capture));
}

TEST(DeviceJob, FailuresGiveTheirReasons) {
    const ShortTimeouts timeouts;
    const ScratchDir scratch(false);
    const std::string missing = (scratch.path() / "lp7").string();
    struct Case {
        std::string name;
        std::string reason;
    };
    const Case cases[] = {
        {"serial:///dev/ttyS0?baud=9601",
         "no printer \"serial:///dev/ttyS0?baud=9601\" could be opened: baud \"9601\" is not a serial speed (1200, "
         "2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800)"},
        {"serial:///dev/ttyS0?flow=hardware",
         "no printer \"serial:///dev/ttyS0?flow=hardware\" could be opened: flow \"hardware\" is not rtscts, xonxoff "
         "or none"},
        {"usb://lp0", "no printer \"usb://lp0\" could be opened: the device's path must be absolute "
                      "(usb:///dev/usb/lp0)"},
        {"usb://" + missing, "the printer queue \"usb://" + missing + "\" refused the job: no such device " + missing +
                                 " (is the printer plugged in and switched on?)"},
        {"COM1:", "the printer queue \"COM1:\" refused the job: COM1 is a serial port of Windows: here a serial line is "
                  "named serial:///dev/ttyS0, serial:///dev/ttyUSB0 and the like"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RawJobOutcome outcome = Print(c.name, kJob);
        EXPECT_EQ(outcome.status, ORVA_STATUS_DRIVER_ERROR);
        // The status is the same in each case, so only the full text tells one cause from another.
        EXPECT_EQ(outcome.reason, c.reason);
    }
}

TEST(DeviceJob, PrinterThatStopsReadingFailsWithHowMuchItTook) {
    const ShortTimeouts timeouts;
    PseudoTerminal line;  // never read
    const std::string name = "serial://" + line.path();
    // 1 << 20 is 1,048,576 bytes, far more than a pseudo-terminal buffers. With nobody reading,
    // the writes stall after the first part and the job has to end by a time-out.
    const RawJobOutcome outcome = Print(name, std::string(1 << 20, 'x'));
    EXPECT_EQ(outcome.status, ORVA_STATUS_DRIVER_ERROR);
    // rfind with position 0 tests for a prefix. The comparison stops after "took " because the
    // count that follows depends on how much the terminal buffered.
    EXPECT_EQ(outcome.reason.rfind("the printer queue \"" + name + "\" did not take all the bytes: the printer at " +
                                       line.path() + " took ",
                                   0),
              0u)
        << outcome.reason;
}

TEST(DeviceJob, JobTimeOutEndsTheWholeJob) {
    const ShortTimeouts timeouts;
    // Set after ShortTimeouts is constructed, so nothing its constructor does can replace them.
    // With 60 against 1 the job's own limit runs out first, and the reason checked below has to
    // name it.
    setenv("ORVA_POS_TIMEOUT", "60", 1);
    setenv("ORVA_POS_JOB_TIMEOUT", "1", 1);
    PseudoTerminal line;  // never read
    const RawJobOutcome outcome = Print("serial://" + line.path(), std::string(1 << 20, 'x'));
    EXPECT_EQ(outcome.status, ORVA_STATUS_DRIVER_ERROR);
    EXPECT_NE(outcome.reason.find(" bytes: the job's time-out passed"), std::string::npos) << outcome.reason;
}

TEST(DeviceStatus, FakePrinterOnASerialLineAnswersDleEot) {
    const ShortTimeouts timeouts;
    PseudoTerminal line;
    // Online with the drawer open; cover closed; no error; paper near its end.
    StatusPrinterOnLine printer(line, {0x16, 0x12, 0x12, 0x1E});
    const orva::spool::StatusOutcome outcome = QueryPrinterStatus("serial://" + line.path() + "?baud=38400");
    EXPECT_EQ(outcome.status, ORVA_STATUS_SUCCESS) << outcome.reason;
    EXPECT_TRUE(outcome.reached);
    EXPECT_TRUE(outcome.answered);
    // The answers stand in the order of DLE EOT 1 to 4. 0x12 has no condition set. 0x16 adds bit 2
    // (0x04), the drawer, and leaves bit 3 (0x08) clear, which means online. 0x1E in the fourth
    // adds bits 2 and 3, paper near its end, with bits 5 and 6, paper out, still clear.
    EXPECT_EQ(outcome.answers, (orva::spool::StatusBytes{0x16, 0x12, 0x12, 0x1E}));
    EXPECT_TRUE(outcome.state.online);
    EXPECT_TRUE(outcome.state.drawerOpen);
    EXPECT_TRUE(outcome.state.paperNearEnd);
    EXPECT_FALSE(outcome.state.coverOpen || outcome.state.paperOut || outcome.state.error);
}

TEST(DeviceStatus, SilentOrMissingOrFileIsAClearNoAnswer) {
    const ShortTimeouts timeouts;
    PseudoTerminal silent(true);
    const std::string usb = "usb://" + silent.path();
    const orva::spool::StatusOutcome quiet = QueryPrinterStatus(usb);
    EXPECT_EQ(quiet.status, ORVA_STATUS_DRIVER_ERROR);
    // The device could be opened, so reached is true although no byte came back; answered is what
    // tells the silence.
    EXPECT_TRUE(quiet.reached);
    EXPECT_FALSE(quiet.answered);
    EXPECT_EQ(quiet.reason, "the printer \"" + usb + "\" is not answering: no answer from " + silent.path() +
                                " within the time-out (a printer that does not send status back, or no printer on "
                                "the line)");
    // Request DLE EOT 1 went out before the wait.
    EXPECT_EQ(silent.Received(), std::string("\x10\x04\x01", 3));

    const orva::spool::StatusOutcome capture = QueryPrinterStatus("file:///tmp/capture.bin");
    EXPECT_FALSE(capture.reached);
    EXPECT_EQ(capture.reason,
              "the status of \"file:///tmp/capture.bin\" cannot be asked: a file:// printer gives no answer");

    const orva::spool::StatusOutcome missing = QueryPrinterStatus("usb:///nonexistent/lp0");
    EXPECT_FALSE(missing.reached);
    EXPECT_EQ(missing.reason, "the printer \"usb:///nonexistent/lp0\" cannot be reached: no such device "
                              "/nonexistent/lp0 (is the printer plugged in and switched on?)");

    const orva::spool::StatusOutcome malformed = QueryPrinterStatus("serial:///dev/ttyS0?flow=yes");
    EXPECT_FALSE(malformed.reached);
    EXPECT_EQ(malformed.reason, "the status of \"serial:///dev/ttyS0?flow=yes\" cannot be asked: flow \"yes\" is "
                                "not rtscts, xonxoff or none");
}

TEST(DeviceStatus, AnswerThatIsNoStatusByteIsSaid) {
    const ShortTimeouts timeouts;
    PseudoTerminal line;
    // 0x41 is 0100 0001: bit 0 is set and bits 1 and 4 are clear, the reverse of what a status
    // byte needs. The valid bytes after it do not rescue the query, and the reason names the
    // request that got it.
    StatusPrinterOnLine printer(line, {0x41, 0x12, 0x12, 0x12});
    const orva::spool::StatusOutcome outcome = QueryPrinterStatus("serial://" + line.path());
    EXPECT_EQ(outcome.status, ORVA_STATUS_DRIVER_ERROR);
    EXPECT_EQ(outcome.reason, "the printer \"serial://" + line.path() +
                                  "\" is not answering as a receipt printer: DLE EOT 1 got 0x41");
}

}  // namespace
