// Printers on a cable: serial lines and USB devices stood in for by
// pseudo-terminals, capture files, the refusals in words, and the listing
// read from a directory standing in for the machine's /dev and /sys.
#include "platform/device_printer.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/pseudo_terminal.h"
#include "support/scratch_dir.h"

namespace {

using orva::platform::CableDevice;
using orva::platform::CableDevices;
using orva::platform::DeviceKind;
using orva::platform::DevicePrinter;
using orva::platform::DeviceTarget;
using orva::platform::SerialFlow;
using orva::testing::PseudoTerminal;
using orva::testing::ScratchDir;

// Every byte value a job can hold, those a terminal would otherwise act on
// (LF, CR, XON, XOFF, DEL, the interrupt and end-of-file keys) among them.
std::string AllByteValues() {
    std::string bytes;
    // The counter is an int because one byte could never reach 256 and the loop would not end.
    for (int value = 0; value < 256; ++value) bytes += char(value);
    return bytes;
}

// Hands over the length with the bytes, so a NUL inside a job is sent like any other byte instead
// of ending it.
bool Send(DevicePrinter& printer, const std::string& bytes) {
    return printer.Send(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The speed and flow defaults serve the tests that do not look at line settings, including those
// for USB devices and capture files.
DeviceTarget Target(DeviceKind kind, const std::string& path, int baud = 9600, SerialFlow flow = SerialFlow::kNone) {
    DeviceTarget target;
    target.kind = kind;
    target.path = path;
    target.baud = baud;
    target.flow = flow;
    return target;
}

// Makes missing parent directories first, since the stream does not create them. The stream is a
// temporary, so the file is written and closed by the end of its statement and can be read on the
// next line.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Opens a serial printer on a pseudo-terminal, reads back the settings the open has made, then
// sends a job and compares what arrives at the other end. A terminal in its usual mode would
// translate or act on some of these bytes, so both the flags and the transfer are checked.
TEST(DevicePrinter, SerialLineCarriesEveryByteAtEachSpeedAndFlow) {
    struct Case {
        int baud;
        SerialFlow flow;
        speed_t speed;      // what the line is set to
        bool hardwareFlow;  // CRTSCTS
        bool softwareFlow;  // IXON and IXOFF
    };
    // Each flow kind appears with the flags it must set and those it must leave clear: kRtsCts
    // sets only CRTSCTS, kXonXoff sets IXON and IXOFF together, and kNone sets none of them.
    const Case cases[] = {
        {1200, SerialFlow::kNone, B1200, false, false},
        {9600, SerialFlow::kRtsCts, B9600, true, false},
        {19200, SerialFlow::kXonXoff, B19200, false, true},
        {115200, SerialFlow::kNone, B115200, false, false},
        {460800, SerialFlow::kRtsCts, B460800, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        PseudoTerminal line;
        DevicePrinter printer(Target(DeviceKind::kSerial, line.path(), c.baud, c.flow), 5);
        // The open has to come before tcgetattr, because it is what puts the speed and flow on the
        // line.
        ASSERT_TRUE(printer.Open()) << printer.ErrorText();
        termios settings{};
        ASSERT_EQ(tcgetattr(line.terminal(), &settings), 0);
        EXPECT_EQ(cfgetospeed(&settings), c.speed);
        EXPECT_EQ(cfgetispeed(&settings), c.speed);
        EXPECT_EQ(settings.c_cflag & CSIZE, tcflag_t(CS8));
        // No parity bit and, with CSTOPB clear, one stop bit; with CS8 above this is the 8N1
        // framing.
        EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB), tcflag_t(0));
        EXPECT_EQ((settings.c_cflag & CRTSCTS) != 0, c.hardwareFlow);
        EXPECT_EQ((settings.c_iflag & IXON) != 0, c.softwareFlow);
        EXPECT_EQ((settings.c_iflag & IXOFF) != 0, c.softwareFlow);
        EXPECT_EQ(settings.c_oflag & OPOST, tcflag_t(0));  // no LF to CR LF
        // A receipt's start and end (ESC @, a line, GS V 0) and every other byte value.
        const std::string job = std::string("\x1B@Total 12.50\n\x1DV\x00", 17) + AllByteValues();
        // The job is 273 bytes: 17 with their length given, as the string would otherwise end
        // before its closing NUL, and the 256 of AllByteValues.
        ASSERT_TRUE(Send(printer, job)) << printer.ErrorText();
        ASSERT_TRUE(printer.Finish()) << printer.ErrorText();
        // Compared only after Finish has succeeded, so that the job is complete when it is read
        // back.
        EXPECT_EQ(line.Received(), job);
    }
}

// The USB path has no speed or flow to check, so only the transfer counts: all 256 byte values
// must arrive in order and unchanged.
TEST(DevicePrinter, UsbDeviceStandInGetsTheJobAsItIs) {
    PseudoTerminal device(true);
    DevicePrinter printer(Target(DeviceKind::kUsb, device.path()), 5);
    ASSERT_TRUE(printer.Open()) << printer.ErrorText();
    const std::string job = AllByteValues();
    ASSERT_TRUE(Send(printer, job)) << printer.ErrorText();
    ASSERT_TRUE(printer.Finish()) << printer.ErrorText();
    EXPECT_EQ(device.Received(), job);
}

TEST(DevicePrinter, StatusAnswerIsReadBackOverTheLine) {
    PseudoTerminal line;
    DevicePrinter printer(Target(DeviceKind::kSerial, line.path()), 5);
    ASSERT_TRUE(printer.Open()) << printer.ErrorText();
    // The answer is put on the line before it is asked for, so ReceiveByte finds it waiting and
    // the test does not depend on timing.
    ASSERT_EQ(write(line.printer(), "\x16", 1), 1);
    std::uint8_t answer = 0;
    ASSERT_TRUE(printer.ReceiveByte(answer)) << printer.ErrorText();
    EXPECT_EQ(answer, 0x16);
}

// Nothing is written at the printer's end, so ReceiveByte has to give up by itself and say so. The
// time-out is 1 here rather than 5 to keep the wait short.
TEST(DevicePrinter, SilentLineIsNoAnswerWithinTheTimeOut) {
    PseudoTerminal line;
    DevicePrinter printer(Target(DeviceKind::kSerial, line.path()), 1);
    ASSERT_TRUE(printer.Open()) << printer.ErrorText();
    std::uint8_t answer = 0;
    EXPECT_FALSE(printer.ReceiveByte(answer));
    EXPECT_EQ(printer.ErrorText(), "no answer from " + line.path() +
                                       " within the time-out (a printer that does not send status back, or no "
                                       "printer on the line)");
}

TEST(DevicePrinter, PrinterThatStopsReadingFailsWithinTheTimeOut) {
    PseudoTerminal line;  // its printer's end is never read
    DevicePrinter printer(Target(DeviceKind::kSerial, line.path()), 1);
    ASSERT_TRUE(printer.Open()) << printer.ErrorText();
    // 1,048,576 bytes are far more than a pseudo-terminal buffers, so the writes must stall once
    // the buffer is full, whatever its exact size.
    const std::string job(1 << 20, 'x');
    EXPECT_FALSE(Send(printer, job));
    const std::string& reason = printer.ErrorText();
    // The reason is checked by its start and a later part, because the number of bytes taken
    // between them depends on the system's buffer. A match of rfind at position 0 means the text
    // starts with this.
    EXPECT_EQ(reason.rfind("the printer at " + line.path() + " took ", 0), 0u) << reason;
    EXPECT_NE(reason.find(" bytes: no more within the time-out (paper out, cover open, or flow control holding?)"),
              std::string::npos)
        << reason;
}

// Each job uses a printer object of its own, so the second open must add to the file instead of
// emptying it. A capture file can be written but not asked, which is why ReceiveByte fails with
// words of its own and not with the time-out's.
TEST(DevicePrinter, JobsAreAppendedToACaptureFileMadeForItsOwnerAlone) {
    const ScratchDir scratch(false);
    const std::string capture = (scratch.path() / "capture.bin").string();
    for (const char* job : {"\x1B@first\n", "\x1B@second\n"}) {
        DevicePrinter printer(Target(DeviceKind::kFile, capture), 5);
        ASSERT_TRUE(printer.Open()) << printer.ErrorText();
        ASSERT_TRUE(Send(printer, job)) << printer.ErrorText();
        ASSERT_TRUE(printer.Finish()) << printer.ErrorText();
        std::uint8_t answer = 0;
        EXPECT_FALSE(printer.ReceiveByte(answer));
        EXPECT_EQ(printer.ErrorText(), "a capture file " + capture + " gives no answer");
    }
    EXPECT_EQ(ScratchDir::ReadFile(capture), "\x1B@first\n\x1B@second\n");
    struct stat info {};
    ASSERT_EQ(stat(capture.c_str(), &info), 0);
    // Owner may read and write, nobody else anything: receipts can hold customers' data.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Each refused open is compared with its full text, since the wording is what tells the user of
// the till what to do.
TEST(DevicePrinter, RefusalsSayWhy) {
    const ScratchDir scratch(false);
    const std::string directory = scratch.path().string();
    const std::string plain = directory + "/plain.bin";
    WriteText(plain, "x");
    const std::string link = directory + "/link.bin";
    std::filesystem::create_symlink(plain, link);
    struct Case {
        DeviceKind kind;
        std::string path;
        std::string reason;
    };
    // The kind of target shapes the reason. A missing device suggests checking plug and switch, a
    // missing file points at its directory. A plain file is refused as a device with a hint that
    // differs for USB and serial. /dev/null is a device but not a terminal, so it gets past that
    // check and fails the next.
    const Case cases[] = {
        {DeviceKind::kUsb, directory + "/lp9", "no such device " + directory + "/lp9 (is the printer plugged in and switched on?)"},
        {DeviceKind::kSerial, directory + "/ttyUSB9",
         "no such device " + directory + "/ttyUSB9 (is the printer plugged in and switched on?)"},
        {DeviceKind::kFile, directory + "/none/capture.bin",
         "no such file or directory " + directory + "/none/capture.bin (the capture file's directory must exist)"},
        {DeviceKind::kUsb, directory, "not a printer: " + directory + " is a directory"},
        {DeviceKind::kFile, directory, "not a printer: " + directory + " is a directory"},
        {DeviceKind::kUsb, plain, "not a printer: " + plain + " is not a device (name a USB printer /dev/usb/lpN)"},
        {DeviceKind::kSerial, plain, "not a printer: " + plain + " is not a device (name a serial port /dev/tty...)"},
        {DeviceKind::kSerial, "/dev/null", "not a printer: /dev/null is not a serial line"},
        {DeviceKind::kFile, link,
         "not opened: " + link + " is a symbolic link, which file:// does not follow (name its target)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DevicePrinter printer(Target(c.kind, c.path), 1);
        EXPECT_FALSE(printer.Open());
        EXPECT_EQ(printer.ErrorText(), c.reason);
    }
    // The link to this file was refused and so was the file itself as a device, so its one byte
    // must still be there.
    EXPECT_EQ(ScratchDir::ReadFile(plain), "x");
}

TEST(DevicePrinter, PermissionDeniedNamesTheGroup) {
    // Root passes the permission checks, so the opens below would succeed and prove nothing.
    if (geteuid() == 0) GTEST_SKIP() << "running as root: no permission is ever denied";
    const ScratchDir scratch(false);
    const std::string locked = (scratch.path() / "locked.bin").string();
    WriteText(locked, "");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // With mode 0000 joining the file's group would not help, so the reason must not advise it.
    DevicePrinter closed(Target(DeviceKind::kFile, locked), 1);
    EXPECT_FALSE(closed.Open());
    const std::string& reason = closed.ErrorText();
    EXPECT_EQ(reason.rfind("permission denied: " + locked + " (mode 0000) lets not even its group ", 0), 0u) << reason;
    // Writable by its group: the group is the one to join.
    std::filesystem::permissions(locked, std::filesystem::perms::group_read | std::filesystem::perms::group_write);
    // The mode is now 0060. The system looks at the owner's bits first and stops there, so the
    // test's own user is still denied although the group may write.
    DevicePrinter grouped(Target(DeviceKind::kFile, locked), 1);
    EXPECT_FALSE(grouped.Open());
    // Only fixed pieces are looked for, because the group's name differs from machine to machine.
    EXPECT_NE(grouped.ErrorText().find(" belongs to the group "), std::string::npos) << grouped.ErrorText();
    EXPECT_NE(grouped.ErrorText().find("; add the till's user to it (sudo usermod -aG "), std::string::npos);
}

// The first printer stays in scope and holds the line while the second tries. Both belong to one
// process, so the refusal has to work between two opens and not merely between two processes.
TEST(DevicePrinter, SecondUserOfALineIsTurnedAwayAsBusy) {
    PseudoTerminal line;
    DevicePrinter first(Target(DeviceKind::kSerial, line.path()), 1);
    ASSERT_TRUE(first.Open()) << first.ErrorText();
    DevicePrinter second(Target(DeviceKind::kSerial, line.path()), 1);
    EXPECT_FALSE(second.Open());
    EXPECT_EQ(second.ErrorText(), "device busy: another program has " + line.path() + " open");
}

TEST(ReadDeviceId, MakerAndModelFromEitherKey) {
    struct Case {
        const char* id;
        const char* maker;
        const char* model;
    };
    // The keys come in a short and a long form, in either case and with blanks around key and
    // value. Other fields are passed over.
    const Case cases[] = {
        {"MFG:EPSON;CMD:ESC/POS;MDL:TM-T20II;CLS:PRINTER;", "EPSON", "TM-T20II"},
        {"MANUFACTURER:Star Micronics;COMMAND SET:STAR;MODEL:TSP143IV;", "Star Micronics", "TSP143IV"},
        {" mfg : Xprinter ; mdl : XP-58 ", "Xprinter", "XP-58"},
        {"CLS:PRINTER;", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Starts from old values to show that a missing key empties its result instead of leaving
        // what was there.
        std::string maker = "stale";
        std::string model = "stale";
        orva::platform::ReadDeviceId(c.id, maker, model);
        EXPECT_EQ(maker, c.maker);
        EXPECT_EQ(model, c.model);
    }
}

// Builds a small copy of /dev and /sys under a scratch directory and lists it by passing that
// directory as the root. Names, makers, models and raw ids are compared, and so is the order.
TEST(CableDevices, ListsUsbPrintersWithTheirIdsAndSerialPorts) {
    const ScratchDir scratch(false);
    const std::filesystem::path root = scratch.path();
    // Device nodes stand in as plain files; sysfs as the kernel lays it out, links and all.
    WriteText(root / "dev/usb/lp0", "");
    WriteText(root / "dev/usb/lp10", "");
    WriteText(root / "dev/usb/lp1", "");
    // Lies in the same directory as the printers but is not one, so it must not be listed.
    WriteText(root / "dev/usb/hiddev0", "");
    // The closing newline is part of the file but must be missing from the deviceId expected
    // below.
    WriteText(root / "sys/class/usbmisc/lp0/device/ieee1284_id", "MFG:EPSON;CMD:ESC/POS;MDL:TM-T20II;CLS:PRINTER;\n");
    WriteText(root / "sys/class/usbmisc/lp1/device/ieee1284_id", "MFG:Star Micronics;MDL:TSP143IV;");
    WriteText(root / "dev/ttyUSB0", "");
    WriteText(root / "dev/ttyACM0", "");
    WriteText(root / "dev/ttyS0", "");  // no UART behind it: not listed
    WriteText(root / "dev/tty0", "");
    // A serial adapter's maker and product lie in the directory of the USB device, two levels
    // above the one that the port's device link leads to.
    const std::filesystem::path adapter = root / "sys/devices/usb1/1-2";
    WriteText(adapter / "manufacturer", "FTDI\n");
    WriteText(adapter / "product", "FT232R USB UART\n");
    std::filesystem::create_directories(adapter / "1-2:1.0/ttyUSB0");
    std::filesystem::create_directories(root / "sys/class/tty/ttyUSB0");
    // The link has to be resolved before going up: from 1-2:1.0/ttyUSB0 two steps lead to 1-2,
    // while two steps up from the link's own path would stay inside sys/class/tty.
    std::filesystem::create_directory_symlink(adapter / "1-2:1.0/ttyUSB0", root / "sys/class/tty/ttyUSB0/device");

    const std::vector<CableDevice> devices = CableDevices(root.string());
    const std::string dev = (root / "dev").string();
    struct Expected {
        std::string name, maker, model, deviceId;
    };
    // USB printers come first, then ttyUSB ports before ttyACM ports. A device without details in
    // sysfs, such as lp10, is still listed, with its texts empty.
    const Expected expected[] = {
        {"usb://" + dev + "/usb/lp0", "EPSON", "TM-T20II", "MFG:EPSON;CMD:ESC/POS;MDL:TM-T20II;CLS:PRINTER;"},
        {"usb://" + dev + "/usb/lp1", "Star Micronics", "TSP143IV", "MFG:Star Micronics;MDL:TSP143IV;"},
        {"usb://" + dev + "/usb/lp10", "", "", ""},
        {"serial://" + dev + "/ttyUSB0", "FTDI", "FT232R USB UART", ""},
        {"serial://" + dev + "/ttyACM0", "", "", ""},
    };
    // The loop uses one index for both lists, so their lengths must agree before it runs.
    ASSERT_EQ(devices.size(), std::size(expected));
    for (std::size_t i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(devices[i].name, expected[i].name);
        EXPECT_EQ(devices[i].maker, expected[i].maker);
        EXPECT_EQ(devices[i].model, expected[i].model);
        EXPECT_EQ(devices[i].deviceId, expected[i].deviceId);
    }
}

// With neither dev nor sys below the root the result is an empty list, not an error.
TEST(CableDevices, NothingUnderAnEmptyRoot) {
    const ScratchDir scratch(false);
    EXPECT_TRUE(CableDevices(scratch.path().string()).empty());
}

}  // namespace
