// DevicePrinter on POSIX descriptors: open without waiting, flock for the one
// user of a device, termios for a serial line, writes and reads bounded by
// poll. The listing reads Linux's /dev and sysfs.
#include "platform/device_printer.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "platform/descriptor_posix.h"

namespace orva::platform {

struct DevicePrinter::Handle {
    Handle(int fd, DeviceKind named, bool isTerminal, bool isRegular)
        : device(fd), kind(named), terminal(isTerminal), regular(isRegular) {}
    Descriptor device;
    DeviceKind kind;
    bool terminal;  // a serial line (or what stands in for one): termios applies
    bool regular;   // a capture file: nothing answers, the job is flushed to disk at the end
};

namespace {

// The speeds a serial line is set to, each with its termios code.
struct Speed {
    int baud;
    speed_t code;
};
constexpr Speed kSpeeds[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},
    {38400, B38400},   {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800},
};

// How often the end of a job on a serial line looks whether its output queue
// has emptied: the system signals no event for that.
constexpr int kDrainLookMs = 20;

// The most bytes of a device id or a sysfs text read: ids are short (the
// length field is 16 bits, the kernel keeps 1 KiB).
constexpr std::size_t kMostIdBytes = 1024;

// The request LPIOC_GET_DEVICE_ID(len) of the kernel's usblp driver (not in
// the exported headers): the id with its two-byte big-endian length first.
unsigned long DeviceIdRequest(std::size_t length) { return _IOC(_IOC_READ, 'P', 1, length); }

int Milliseconds(long seconds) {
    return int(std::clamp<long>(seconds, 1, std::numeric_limits<int>::max() / 1000) * 1000);
}

int MillisecondsSince(JobClock::time_point since) {
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(JobClock::now() - since).count();
    return int(std::clamp<long long>(passed, 0, std::numeric_limits<int>::max()));
}

// Waits for events on fd at most timeoutMs; the poll result (0 for a
// time-out), revents set to what came.
int WaitFor(int fd, short events, int timeoutMs, short& revents) {
    pollfd entry = {fd, events, 0};
    for (;;) {
        const int ready = poll(&entry, 1, timeoutMs);
        revents = entry.revents;
        if (ready >= 0 || errno != EINTR) return ready;
    }
}

std::string GroupName(gid_t gid) {
    std::vector<char> room(4096);
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(gid, &entry, room.data(), room.size(), &found) == 0 && found != nullptr) return found->gr_name;
    return std::to_string(gid);
}

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", unsigned(mode & 07777));
    return text;
}

// Why path could not be opened, in words a till's user can act on.
std::string OpenErrorText(int error, const std::string& path, DeviceKind kind) {
    switch (error) {
        case ENOENT:
            return kind == DeviceKind::kFile
                       ? "no such file or directory " + path + " (the capture file's directory must exist)"
                       : "no such device " + path + " (is the printer plugged in and switched on?)";
        case ENXIO:
        case ENODEV: return "no such device " + path + ": nothing answers behind it (unplugged or switched off?)";
        case EACCES:
        case EPERM: {
            struct stat info {};
            if (stat(path.c_str(), &info) != 0) return "permission denied: " + path;
            const std::string groupName = GroupName(info.st_gid);
            if ((info.st_mode & S_IWGRP) != 0)
                return "permission denied: " + path + " belongs to the group " + groupName +
                       "; add the till's user to it (sudo usermod -aG " + groupName +
                       " USER) and log in again";
            return "permission denied: " + path + " (mode " + ModeText(info.st_mode) + ") lets not even its group " +
                   groupName + " write to it";
        }
        case EBUSY: return "device busy: another program has " + path + " open";
        case EISDIR: return "not a printer: " + path + " is a directory";
        case ELOOP:
            return "not opened: " + path + " is a symbolic link, which file:// does not follow (name its target)";
        default: return "cannot open " + path + ": " + std::strerror(error);
    }
}

// Sets a serial line to baud, 8 data bits, no parity, 1 stop bit, the flow
// control given, no translation of any byte; the empty text on success.
std::string SetUpSerialLine(int fd, int baud, SerialFlow flow) {
    const Speed* speed = std::find_if(std::begin(kSpeeds), std::end(kSpeeds),
                                      [baud](const Speed& entry) { return entry.baud == baud; });
    if (speed == std::end(kSpeeds)) return std::to_string(baud) + " is not a serial speed this system sets";
    termios line{};
    if (tcgetattr(fd, &line) != 0) return std::string("not a serial line: ") + std::strerror(errno);
    cfmakeraw(&line);
    line.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    line.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    if (flow == SerialFlow::kRtsCts) line.c_cflag |= CRTSCTS;
    if (flow == SerialFlow::kXonXoff) line.c_iflag |= IXON | IXOFF;
    // Reads return what is there: the waits are poll's.
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    if (cfsetispeed(&line, speed->code) != 0 || cfsetospeed(&line, speed->code) != 0 ||
        tcsetattr(fd, TCSANOW, &line) != 0)
        return std::string("the serial line could not be set up: ") + std::strerror(errno);
    // What the printer sent before the job (a power-on status) answers nothing of ours.
    tcflush(fd, TCIFLUSH);
    return {};
}

// Whether the opened device suits the kind it was named as; the reason when not.
std::string Unsuitable(int fd, const std::string& path, DeviceKind kind, bool& terminal, bool& regular) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return "cannot look at " + path + ": " + std::strerror(errno);
    terminal = isatty(fd) == 1;
    regular = S_ISREG(info.st_mode);
    if (S_ISDIR(info.st_mode)) return "not a printer: " + path + " is a directory";
    if (kind == DeviceKind::kFile && (regular || S_ISCHR(info.st_mode))) return {};
    if (!S_ISCHR(info.st_mode))
        return "not a printer: " + path + " is not a device" +
               (kind == DeviceKind::kUsb ? " (name a USB printer /dev/usb/lpN)" : " (name a serial port /dev/tty...)");
    if (kind == DeviceKind::kSerial && !terminal) return "not a printer: " + path + " is not a serial line";
    return {};
}

// A device's bytes that the system has not sent yet (a serial line's output queue).
std::size_t Unsent(int fd) {
    int count = 0;
    if (ioctl(fd, TIOCOUTQ, &count) != 0 || count < 0) return 0;
    return std::size_t(count);
}

}  // namespace

const std::vector<int>& SerialSpeeds() {
    static const std::vector<int> speeds = [] {
        std::vector<int> bauds;
        for (const Speed& speed : kSpeeds) bauds.push_back(speed.baud);
        return bauds;
    }();
    return speeds;
}

DevicePrinter::DevicePrinter(const DeviceTarget& target, long transferTimeoutSeconds, JobDeadline deadline)
    : where_(target.path), transferTimeoutMs_(Milliseconds(transferTimeoutSeconds)), deadline_(deadline) {
    // COMn: names no path here, and a relative one would open a file of the working directory.
    if (target.path.empty() || target.path[0] != '/') {
        error_ = target.path + " is a serial port of Windows: here a serial line is named serial:///dev/ttyS0, "
                               "serial:///dev/ttyUSB0 and the like";
        return;
    }
    // O_NONBLOCK: a serial line opens without waiting for its carrier, and every wait is poll's.
    int flags = O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    if (target.kind == DeviceKind::kFile) {
        flags |= O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW;
    } else {
        flags |= O_RDWR;
    }
    Descriptor device(open(target.path.c_str(), flags, S_IRUSR | S_IWUSR));
    if (!device.ok()) {
        error_ = OpenErrorText(errno, target.path, target.kind);
        return;
    }
    bool terminal = false;
    bool regular = false;
    error_ = Unsuitable(device.get(), target.path, target.kind, terminal, regular);
    if (!error_.empty()) return;
    // Two tills' programs on one printer would interleave their jobs: one at a time, as serial programs lock.
    if (!regular && flock(device.get(), LOCK_EX | LOCK_NB) != 0) {
        error_ = errno == EWOULDBLOCK ? OpenErrorText(EBUSY, target.path, target.kind)
                                      : "cannot lock " + target.path + ": " + std::strerror(errno);
        return;
    }
    if (target.kind == DeviceKind::kSerial) {
        error_ = SetUpSerialLine(device.get(), target.baud, target.flow);
        if (!error_.empty()) {
            error_ = target.path + ": " + error_;
            return;
        }
    }
    handle_ = std::make_unique<Handle>(device.release(), target.kind, terminal, regular);
}

DevicePrinter::~DevicePrinter() = default;

bool DevicePrinter::Open() const { return handle_ != nullptr; }

bool DevicePrinter::Send(const std::uint8_t* data, std::size_t size) {
    if (!handle_) return false;
    const int fd = handle_->device.get();
    std::size_t written = 0;
    JobClock::time_point lastTaken = JobClock::now();
    while (written < size) {
        const ssize_t count = write(fd, data + written, size - written);
        if (count > 0) {
            written += std::size_t(count);
            sent_ += std::size_t(count);
            lastTaken = JobClock::now();
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int waitMs = WaitWithin(transferTimeoutMs_ - MillisecondsSince(lastTaken), deadline_);
            short revents = 0;
            const int ready = waitMs > 0 ? WaitFor(fd, POLLOUT, waitMs, revents) : 0;
            if (ready > 0 && (revents & (POLLHUP | POLLERR)) == 0) continue;
            if (ready == 0) {
                error_ = "the printer at " + where_ + " took " + std::to_string(sent_) + " bytes: " +
                         (WaitWithin(1, deadline_) == 0 ? "the job's time-out passed"
                                                        : "no more within the time-out (paper out, cover open, "
                                                          "or flow control holding?)");
                return false;
            }
            if (ready > 0) errno = EIO;
        }
        break;
    }
    if (written == size) return true;
    error_ = "the printer at " + where_ + " went away after " + std::to_string(sent_) + " bytes (" +
             std::strerror(errno) + ")";
    return false;
}

bool DevicePrinter::Finish() {
    if (!handle_) return false;
    const int fd = handle_->device.get();
    if (handle_->regular) {
        if (fsync(fd) == 0) return true;
        error_ = "the capture file " + where_ + " could not be written to its disk: " + std::strerror(errno);
        return false;
    }
    if (!handle_->terminal) return true;
    // tcdrain waits without a bound for a line the flow control holds: look at the queue instead.
    std::size_t unsent = Unsent(fd);
    JobClock::time_point lastTaken = JobClock::now();
    while (unsent > 0) {
        const int waitMs = WaitWithin(transferTimeoutMs_ - MillisecondsSince(lastTaken), deadline_);
        if (waitMs <= 0) {
            error_ = "the printer at " + where_ + " took " + std::to_string(sent_ - std::min(sent_, unsent)) +
                     " of " + std::to_string(sent_) + " bytes: " +
                     (WaitWithin(1, deadline_) == 0 ? "the job's time-out passed" : "no more within the time-out");
            return false;
        }
        poll(nullptr, 0, std::min(waitMs, kDrainLookMs));
        const std::size_t left = Unsent(fd);
        if (left < unsent) lastTaken = JobClock::now();
        unsent = left;
    }
    return true;
}

bool DevicePrinter::ReceiveByte(std::uint8_t& out) {
    if (!handle_) return false;
    if (handle_->regular) {
        error_ = "a capture file " + where_ + " gives no answer";
        return false;
    }
    const int fd = handle_->device.get();
    // One time-out for the answer, however often the device wakes the wait with nothing to read.
    const JobClock::time_point started = JobClock::now();
    for (;;) {
        const ssize_t count = read(fd, &out, 1);
        if (count == 1) return true;
        if (count < 0 && errno == EINTR) continue;
        if (count == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
            short revents = 0;
            const int waitMs = WaitWithin(transferTimeoutMs_ - MillisecondsSince(started), deadline_);
            const int ready = waitMs > 0 ? WaitFor(fd, POLLIN, waitMs, revents) : 0;
            if (ready > 0 && (revents & POLLIN) != 0) continue;
            if (ready == 0) {
                error_ = "no answer from " + where_ + " within the time-out (a printer that does not send status "
                         "back, or no printer on the line)";
                return false;
            }
            if (ready > 0) errno = EIO;
        }
        // usblp refuses to read from a printer whose interface is one-way.
        if (errno == EINVAL && handle_->kind == DeviceKind::kUsb) {
            error_ = "no answer from " + where_ + ": the printer's USB interface sends nothing back (one-way)";
            return false;
        }
        error_ = "reading from " + where_ + " failed: " + std::strerror(errno);
        return false;
    }
}

void DevicePrinter::DropPendingInput() {
    if (!handle_ || handle_->regular) return;
    const int fd = handle_->device.get();
    if (handle_->terminal) {
        tcflush(fd, TCIFLUSH);
        return;
    }
    std::uint8_t scratch[256];
    while (read(fd, scratch, sizeof scratch) > 0) {
    }
}

const std::string& DevicePrinter::ErrorText() const { return error_; }

namespace {

std::string Joined(const std::string& root, const std::string& relative) {
    return root.empty() || root.back() == '/' ? root + relative : root + "/" + relative;
}

// The names in directory that are prefix and a number (lp0, ttyUSB12), in
// the order of their numbers.
std::vector<std::string> NumberedNames(const std::string& directory, const std::string& prefix) {
    std::vector<std::pair<unsigned long, std::string>> found;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(directory.c_str()), closedir);
    if (!listing) return {};
    while (const dirent* entry = readdir(listing.get())) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        found.emplace_back(std::stoul(digits), name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& entry : found) names.push_back(std::move(entry.second));
    return names;
}

// The start of a small text file (sysfs's), its last line end dropped;
// empty when it cannot be read.
std::string SmallText(const std::string& path) {
    Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.ok()) return {};
    struct stat info {};
    if (fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    std::string text(kMostIdBytes, '\0');
    const ssize_t count = read(file.get(), text.data(), text.size());
    text.resize(count > 0 ? std::size_t(count) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
    return text;
}

// The device id a USB printer gives through usblp's request; empty when it
// gives none. Opening usblp prints nothing.
std::string AskedDeviceId(const std::string& path) {
    Descriptor device(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!device.ok()) return {};
    struct stat info {};
    if (fstat(device.get(), &info) != 0 || !S_ISCHR(info.st_mode)) return {};
    std::string id(kMostIdBytes, '\0');
    if (ioctl(device.get(), DeviceIdRequest(id.size()), id.data()) < 0) return {};
    const std::size_t length = (std::size_t(std::uint8_t(id[0])) << 8) | std::uint8_t(id[1]);
    if (length < 2) return {};
    return id.substr(2, std::min(length, id.size()) - 2);
}

// Whether the serial driver has a UART behind /dev/ttySn (most of ttyS0-31
// are places for ports a machine does not have).
bool HasUart(const std::string& path) {
    Descriptor port(open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!port.ok()) return false;
    serial_struct serial{};
    return ioctl(port.get(), TIOCGSERIAL, &serial) == 0 && serial.type != PORT_UNKNOWN;
}

// The maker and product a USB serial adapter's device gives: the tty's
// device is the interface (ttyACM) or a port under it (ttyUSB).
void UsbSerialNames(const std::string& root, const std::string& tty, CableDevice& device) {
    const std::string base = Joined(root, "sys/class/tty/" + tty + "/device/");
    for (const char* up : {"../", "../../"}) {
        device.maker = SmallText(base + up + "manufacturer");
        device.model = SmallText(base + up + "product");
        if (!device.maker.empty() || !device.model.empty()) return;
    }
}

}  // namespace

std::vector<CableDevice> CableDevices(const std::string& root) {
    std::vector<CableDevice> devices;
    const std::string usbDirectory = Joined(root, "dev/usb");
    for (const std::string& lp : NumberedNames(usbDirectory, "lp")) {
        CableDevice device;
        const std::string path = usbDirectory + "/" + lp;
        device.name = "usb://" + path;
        device.deviceId = SmallText(Joined(root, "sys/class/usbmisc/" + lp + "/device/ieee1284_id"));
        if (device.deviceId.empty()) device.deviceId = AskedDeviceId(path);
        ReadDeviceId(device.deviceId, device.maker, device.model);
        devices.push_back(std::move(device));
    }
    const std::string devDirectory = Joined(root, "dev");
    for (const char* prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
        for (const std::string& tty : NumberedNames(devDirectory, prefix)) {
            const std::string path = devDirectory + "/" + tty;
            if (std::string(prefix) == "ttyS" && !HasUart(path)) continue;
            CableDevice device;
            device.name = "serial://" + path;
            UsbSerialNames(root, tty, device);
            devices.push_back(std::move(device));
        }
    }
    return devices;
}

}  // namespace orva::platform
