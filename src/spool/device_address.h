// Printer names that stand for a printer on a cable: usb:///dev/usb/lpN,
// serial:///dev/ttyXXX?baud=9600&flow=none, file:///path, and Windows's
// serial port COMn: (with the same settings after it).
#pragma once

#include <optional>
#include <string>

#include "platform/device_printer.h"

namespace orva::spool {

// True for every name that begins with "usb://", "serial://" or "file://",
// or is "COM" and digits and a colon, well formed or not: such a name never
// stands for a queue of the print system.
bool IsDeviceName(const std::string& printerName);

// A device name read: the device, or why the name is malformed.
struct DeviceName {
    std::optional<platform::DeviceTarget> target;
    std::string malformed;  // the reason in words when target is empty
};

// Reads a device name. The path is absolute, holds no ".." part, no
// character below space and no "?" but the one before the settings; only
// serial names (serial:// and COMn:) take settings: baud (a speed of
// platform::SerialSpeeds(), 9600 when left out) and flow (rtscts, xonxoff
// or none, none when left out), each once, joined by "&". COMn: takes a
// port number from 1 to 256. Any other text gives the reason, naming what is
// wrong (unknown setting, a speed not in the table, an unknown flow).
DeviceName ParseDeviceName(const std::string& printerName);

}  // namespace orva::spool
