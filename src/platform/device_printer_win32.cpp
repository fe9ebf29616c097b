// DevicePrinter on Windows: a serial port COMn through CreateFile and the
// communications calls, its writes and reads bounded by the port's own
// time-outs (SetCommTimeouts). A USB printer and a file are printed to
// through the spooler on Windows: usb:// and file:// names are refused.
// The end of a job does not wait for the port's output queue (FlushFileBuffers
// has no time-out): the bytes written are with the port's driver.
#include "platform/device_printer.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

namespace orva::platform {

struct DevicePrinter::Handle {
    explicit Handle(HANDLE opened) : port(opened) {}
    ~Handle() { CloseHandle(port); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE port;
};

namespace {

// The speeds a COM port is set to (DCB's BaudRate takes the number itself).
constexpr int kSpeeds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800};

int Milliseconds(long seconds) {
    return int(std::clamp<long>(seconds, 1, std::numeric_limits<int>::max() / 1000) * 1000);
}

std::string OpenErrorText(DWORD error, const std::string& port) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return "no such serial port " + port + " (is the adapter plugged in?)";
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: return "device busy: another program has " + port + " open";
        default: return "cannot open " + port + ": system error " + std::to_string(error);
    }
}

}  // namespace

const std::vector<int>& SerialSpeeds() {
    static const std::vector<int> speeds(std::begin(kSpeeds), std::end(kSpeeds));
    return speeds;
}

DevicePrinter::DevicePrinter(const DeviceTarget& target, long transferTimeoutSeconds, JobDeadline deadline)
    : where_(target.path), transferTimeoutMs_(Milliseconds(transferTimeoutSeconds)), deadline_(deadline) {
    if (target.kind != DeviceKind::kSerial) {
        error_ = "not on Windows: print to a USB printer or a file through its spooler queue (a serial port is COMn:)";
        return;
    }
    // The device namespace reaches COM10 and above as well as COM1-9.
    const std::string device = "\\\\.\\" + target.path;
    HANDLE port = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        error_ = OpenErrorText(GetLastError(), target.path);
        return;
    }
    auto handle = std::make_unique<Handle>(port);
    DCB line{};
    line.DCBlength = sizeof line;
    if (!GetCommState(port, &line)) {
        error_ = "not a printer: " + target.path + " is not a serial port";
        return;
    }
    line.BaudRate = DWORD(target.baud);
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;
    line.fBinary = TRUE;
    line.fParity = FALSE;
    const bool hardware = target.flow == SerialFlow::kRtsCts;
    const bool software = target.flow == SerialFlow::kXonXoff;
    line.fOutxCtsFlow = hardware ? TRUE : FALSE;
    line.fRtsControl = hardware ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    line.fOutxDsrFlow = FALSE;
    line.fDtrControl = DTR_CONTROL_ENABLE;
    line.fOutX = software ? TRUE : FALSE;
    line.fInX = software ? TRUE : FALSE;
    if (!SetCommState(port, &line)) {
        error_ = target.path + ": the serial port could not be set up (system error " +
                 std::to_string(GetLastError()) + ")";
        return;
    }
    PurgeComm(port, PURGE_RXCLEAR);
    handle_ = std::move(handle);
}

DevicePrinter::~DevicePrinter() = default;

bool DevicePrinter::Open() const { return handle_ != nullptr; }

bool DevicePrinter::Send(const std::uint8_t* data, std::size_t size) {
    if (!handle_) return false;
    std::size_t written = 0;
    while (written < size) {
        const int waitMs = WaitWithin(transferTimeoutMs_, deadline_);
        if (waitMs <= 0) break;
        COMMTIMEOUTS timeouts{};
        timeouts.WriteTotalTimeoutConstant = DWORD(waitMs);
        timeouts.ReadIntervalTimeout = MAXDWORD;
        SetCommTimeouts(handle_->port, &timeouts);
        const DWORD chunk = DWORD(std::min<std::size_t>(size - written, 1u << 20));
        DWORD count = 0;
        if (!WriteFile(handle_->port, data + written, chunk, &count, nullptr)) {
            error_ = "the printer at " + where_ + " went away after " + std::to_string(sent_) +
                     " bytes (system error " + std::to_string(GetLastError()) + ")";
            return false;
        }
        written += count;
        sent_ += count;
        if (count == 0) break;
    }
    if (written == size) return true;
    error_ = "the printer at " + where_ + " took " + std::to_string(sent_) + " bytes: " +
             (WaitWithin(1, deadline_) == 0 ? "the job's time-out passed" : "no more within the time-out");
    return false;
}

bool DevicePrinter::Finish() { return handle_ != nullptr; }

bool DevicePrinter::ReceiveByte(std::uint8_t& out) {
    if (!handle_) return false;
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = DWORD(std::max(WaitWithin(transferTimeoutMs_, deadline_), 1));
    SetCommTimeouts(handle_->port, &timeouts);
    DWORD count = 0;
    if (ReadFile(handle_->port, &out, 1, &count, nullptr) && count == 1) return true;
    error_ = "no answer from " + where_ + " within the time-out (a printer that does not send status back, or no "
             "printer on the line)";
    return false;
}

void DevicePrinter::DropPendingInput() {
    if (handle_) PurgeComm(handle_->port, PURGE_RXCLEAR);
}

const std::string& DevicePrinter::ErrorText() const { return error_; }

std::vector<CableDevice> CableDevices(const std::string& /*root*/) {
    // The ports the system has, as QueryDosDevice names them: COM1 to COM256 looked up one by one.
    std::vector<CableDevice> devices;
    char target[512];
    for (int n = 1; n <= 256; ++n) {
        const std::string port = "COM" + std::to_string(n);
        if (QueryDosDeviceA(port.c_str(), target, sizeof target) == 0) continue;
        CableDevice device;
        device.name = port + ":";
        devices.push_back(std::move(device));
    }
    return devices;
}

}  // namespace orva::platform
