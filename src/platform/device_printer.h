// Printers on a cable: a USB printer class device, a serial line or a file
// (a device node or a capture file), written to directly with no spooler
// between, and the devices of that kind the machine has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/job_deadline.h"

namespace orva::platform {

// How a device is reached: what is checked on opening and how it is set up.
enum class DeviceKind {
    kUsb,     // a character device taking the job as it is (the kernel's usblp: /dev/usb/lpN)
    kSerial,  // a serial line (a character device that is a terminal), set to its speed, 8N1 and flow control
    kFile,    // a character device, or a regular file the job is appended to (a capture)
};

// Flow control of a serial line.
enum class SerialFlow {
    kNone,
    kRtsCts,   // hardware: the printer holds CTS low while its buffer is full
    kXonXoff,  // software: the printer sends XOFF (0x13) and XON (0x11)
};

// The speeds in bits a second a serial line is set to here, from the running
// system's table, lowest first; a speed not in it is refused by name.
const std::vector<int>& SerialSpeeds();

// A device to print to: its path (on Windows, the port's name "COM3"), its
// kind and, for a serial line, its speed and flow control.
struct DeviceTarget {
    DeviceKind kind = DeviceKind::kUsb;
    std::string path;
    int baud = 9600;
    SerialFlow flow = SerialFlow::kNone;
};

// One open device, through which raw bytes go out and status bytes come
// back. Every wait is bounded: each write and each read by the transfer
// time-out, and all of them by the job's deadline when one is given, so a
// printer that stops reading (paper out with the flow control holding, a
// cable pulled) makes the step fail instead of holding the till.
//
// Opening never waits for the device: a serial line is opened without
// waiting for its carrier, and a device another program holds (usblp's one
// opener, a serial line locked with flock as serial programs do) is busy.
// The reasons are words for a till's user: no such device, permission denied
// with the group to join (the device's group, lp or dialout as a rule),
// device busy, not a printer (a directory, a FIFO, a serial name that is not
// a terminal). A capture file is created for its owner alone (0600) when it
// does not exist, and the job appended; file:// opens no symbolic link as
// its last part, and no path holding "..". usb:// and serial:// follow links
// (udev's names for a printer, /dev/serial/by-id) to a character device.
// Destroying the object closes the device.
class DevicePrinter {
public:
    DevicePrinter(const DeviceTarget& target, long transferTimeoutSeconds, JobDeadline deadline = kNoJobDeadline);
    ~DevicePrinter();
    DevicePrinter(const DevicePrinter&) = delete;
    DevicePrinter& operator=(const DevicePrinter&) = delete;

    // Whether the device is open; when not, ErrorText() says why.
    bool Open() const;

    // Writes all size bytes. False when the device is not open, fails (it
    // went away), or takes no byte for the transfer time-out or the deadline
    // passes; ErrorText() then says which and how many bytes it took.
    bool Send(const std::uint8_t* data, std::size_t size);

    // Ends a job: a serial line waits until its output queue is empty (every
    // byte on the wire), a capture file is flushed to its disk. False when
    // that does not happen within the transfer time-out or the deadline,
    // ErrorText() then giving how many of the bytes went out.
    bool Finish();

    // Reads one byte into out (a status answer). False when the device is
    // not open, cannot answer (a capture file) or no byte came within the
    // transfer time-out; ErrorText() then says which.
    bool ReceiveByte(std::uint8_t& out);

    // Drops whatever the device sent that was not read yet, so that the next
    // byte read answers the next request. Nothing for a file.
    void DropPendingInput();

    // The reason of the last failure in words; empty when nothing failed.
    const std::string& ErrorText() const;

private:
    struct Handle;  // the system's handle and what it is, defined by each system's source
    std::unique_ptr<Handle> handle_;
    std::string where_;  // the device's path, for the reasons
    std::string error_;
    int transferTimeoutMs_;
    JobDeadline deadline_;
    std::size_t sent_ = 0;  // bytes the device took, over all Send calls
};

// A printer or port found on the machine, as `orva-pos printers` lists it.
struct CableDevice {
    std::string name;      // the printer name that reaches it: usb:///dev/usb/lp0, serial:///dev/ttyUSB0
    std::string maker;     // from the IEEE 1284 device id (MFG) or the USB device; empty when unknown
    std::string model;     // from the IEEE 1284 device id (MDL) or the USB device; empty when unknown
    std::string deviceId;  // the IEEE 1284 device id as the printer reports it; empty for a serial port
};

// The USB printer class devices (/dev/usb/lp*, with the device id the
// kernel read from the printer: sysfs's ieee1284_id, else the
// LPIOC_GET_DEVICE_ID request) and the serial ports (/dev/ttyUSB*,
// /dev/ttyACM*, and /dev/ttyS* that the driver says have a UART) under root
// ("/" on a running system; another directory holding dev/ and sys/ stands
// in for it), in order of their names. Nothing is written to any device.
// Windows: the COM ports the system lists, with no maker or model.
std::vector<CableDevice> CableDevices(const std::string& root = "/");

// The maker and model in an IEEE 1284 device id ("MFG:EPSON;CMD:ESC/POS;
// MDL:TM-T20II;CLS:PRINTER;"): the MFG or MANUFACTURER and the MDL or MODEL
// fields, spaces around them trimmed; empty for a field that is not there.
void ReadDeviceId(const std::string& deviceId, std::string& maker, std::string& model);

}  // namespace orva::platform
