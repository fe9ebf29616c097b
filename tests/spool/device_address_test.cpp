// Printer names of printers on a cable: usb://, serial:// with its settings,
// file:// and COMn:, strictly, with the reason for each malformed one.
#include "spool/device_address.h"

#include <gtest/gtest.h>

namespace {

using orva::platform::DeviceKind;
using orva::platform::SerialFlow;
using orva::spool::IsDeviceName;
using orva::spool::ParseDeviceName;

// The speed and flow are checked for USB and file devices too, where no settings can be given:
// they must hold the defaults, 9600 and no flow control.
TEST(ParseDeviceName, WellFormedNamesGiveTheirDevice) {
    struct Case {
        const char* name;
        DeviceKind kind;
        const char* path;
        int baud;
        SerialFlow flow;
    };
    const Case cases[] = {
        {"usb:///dev/usb/lp0", DeviceKind::kUsb, "/dev/usb/lp0", 9600, SerialFlow::kNone},
        {"serial:///dev/ttyUSB0", DeviceKind::kSerial, "/dev/ttyUSB0", 9600, SerialFlow::kNone},
        {"serial:///dev/ttyS0?baud=19200", DeviceKind::kSerial, "/dev/ttyS0", 19200, SerialFlow::kNone},
        {"serial:///dev/ttyS0?flow=rtscts", DeviceKind::kSerial, "/dev/ttyS0", 9600, SerialFlow::kRtsCts},
        {"serial:///dev/ttyACM0?baud=115200&flow=xonxoff", DeviceKind::kSerial, "/dev/ttyACM0", 115200,
         SerialFlow::kXonXoff},
        {"serial:///dev/serial/by-id/usb-FTDI-if00?flow=none&baud=1200", DeviceKind::kSerial,
         "/dev/serial/by-id/usb-FTDI-if00", 1200, SerialFlow::kNone},
        {"file:///var/spool/till/capture.bin", DeviceKind::kFile, "/var/spool/till/capture.bin", 9600,
         SerialFlow::kNone},
        {"file:///dev/usb/lp1", DeviceKind::kFile, "/dev/usb/lp1", 9600, SerialFlow::kNone},
        {"COM3:", DeviceKind::kSerial, "COM3", 9600, SerialFlow::kNone},
        {"com12:?baud=38400&flow=rtscts", DeviceKind::kSerial, "COM12", 38400, SerialFlow::kRtsCts},
        {"COM256:", DeviceKind::kSerial, "COM256", 9600, SerialFlow::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(IsDeviceName(c.name));
        const auto device = ParseDeviceName(c.name);
        // Stops this test before the target is read, and prints the parser's reason if there is
        // none.
        ASSERT_TRUE(device.target.has_value()) << device.malformed;
        EXPECT_EQ(device.target->kind, c.kind);
        EXPECT_EQ(device.target->path, c.path);
        EXPECT_EQ(device.target->baud, c.baud);
        EXPECT_EQ(device.target->flow, c.flow);
    }
}

// The reasons are compared word for word, so a changed message in the parser must be changed here
// as well.
TEST(ParseDeviceName, MalformedNamesSayWhatIsWrong) {
    struct Case {
        const char* name;
        const char* reason;
    };
    // Each setting is split off at "&" and must be known and not yet used. An empty piece counts
    // as a wrong setting, which is why a bare "?" and a trailing "&" are refused with the name ""
    // in the message. Flow values match with their case, unlike COM names.
    const Case cases[] = {
        {"usb://", "the device's path must be absolute (usb:///dev/usb/lp0)"},
        {"usb://dev/usb/lp0", "the device's path must be absolute (usb:///dev/usb/lp0)"},
        {"usb:///dev/usb/../sda", "the device's path may not hold \"..\""},
        {"file:///tmp/..", "the device's path may not hold \"..\""},
        {"file:///tmp/a\tb", "the device's path holds a control character"},
        {"usb:///dev/usb/lp0?baud=9600", "only a serial line takes settings after \"?\""},
        {"file:///tmp/x?flow=none", "only a serial line takes settings after \"?\""},
        {"serial:///dev/ttyS0?baud=9601",
         "baud \"9601\" is not a serial speed (1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800)"},
        {"serial:///dev/ttyS0?baud=",
         "baud \"\" is not a serial speed (1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800)"},
        {"serial:///dev/ttyS0?baud=-9600",
         "baud \"-9600\" is not a serial speed (1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800)"},
        {"serial:///dev/ttyS0?flow=dtrdsr", "flow \"dtrdsr\" is not rtscts, xonxoff or none"},
        {"serial:///dev/ttyS0?flow=RTSCTS", "flow \"RTSCTS\" is not rtscts, xonxoff or none"},
        {"serial:///dev/ttyS0?parity=even",
         "\"parity=even\" is not a setting of a serial line (baud=N and flow=F, each once)"},
        {"serial:///dev/ttyS0?baud=9600&baud=19200",
         "\"baud=19200\" is not a setting of a serial line (baud=N and flow=F, each once)"},
        {"serial:///dev/ttyS0?", "\"\" is not a setting of a serial line (baud=N and flow=F, each once)"},
        {"serial:///dev/ttyS0?baud=9600&", "\"\" is not a setting of a serial line (baud=N and flow=F, each once)"},
        {"COM0:", "a serial port is COM1: to COM256:"},
        {"COM257:", "a serial port is COM1: to COM256:"},
        {"COM1:9600,n,8,1", "after COMn: only ?baud=N&flow=F may follow"},
        {"COM1:?baud=12", "baud \"12\" is not a serial speed (1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, "
                          "230400, 460800)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A malformed name still counts as a device name. The caller can therefore report the
        // reason instead of taking the name for a print queue.
        EXPECT_TRUE(IsDeviceName(c.name));
        const auto device = ParseDeviceName(c.name);
        // Exactly one side is filled: no target, and a reason that says why.
        EXPECT_FALSE(device.target.has_value());
        EXPECT_EQ(device.malformed, c.reason);
    }
}

TEST(IsDeviceName, QueueNamesAndNetworkPrintersAreNotDevices) {
    // Near misses of the device forms. "usb:" lacks the slashes, "COM1" lacks the colon, and
    // "Kitchen COM1:" does not begin with the port. "COM1234:" has four digits and is no device
    // name at all, whereas "COM257:" above is one with a number out of range.
    for (const char* name : {"RECEIPT", "socket://192.168.1.50", "usb:", "COM", "COM1", "COMX:", "COM1234:",
                             "Kitchen COM1:", "lp0", "/dev/usb/lp0", "ipp://host/printers/x"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsDeviceName(name));
    }
}

}  // namespace
