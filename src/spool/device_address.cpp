/*
 * Reads a printer name into a device kind, path and serial settings, or into a sentence saying why
 * it cannot be read. IsDeviceName looks only at how the name begins, so a malformed name is still
 * claimed as a device and ParseDeviceName then gives the reason. Parsing tries the COM form first,
 * then the scheme table with a path check, and passes text after "?" to ReadSettings. The
 * outcome's target is filled last, so a caller that finds one knows that each check passed.
 * Nothing is opened here.
 */
#include "spool/device_address.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace orva::spool {

namespace {

struct Scheme {
    const char* prefix;
    platform::DeviceKind kind;
};
constexpr Scheme kSchemes[] = {
    {"usb://", platform::DeviceKind::kUsb},
    {"serial://", platform::DeviceKind::kSerial},
    {"file://", platform::DeviceKind::kFile},
};

struct Flow {
    const char* word;
    platform::SerialFlow flow;
};
constexpr Flow kFlows[] = {
    {"none", platform::SerialFlow::kNone},
    {"rtscts", platform::SerialFlow::kRtsCts},
    {"xonxoff", platform::SerialFlow::kXonXoff},
};

constexpr int kMostComPort = 256;  // Windows's highest COM port number

bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

// "COM" (any case) and 1-3 digits, then ':'; the length of that part, or 0.
std::size_t ComPrefixLength(const std::string& name) {
    // Five characters is the shortest match, "COM1:"; the check also keeps the three letter reads
    // below in range.
    if (name.size() < 5) return 0;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
    // The walk stops at index 6, after three digits. "COM12:" ends at 5 and gives 6; "COM1234:"
    // stops on the 4, which is no colon, and gives 0.
    std::size_t end = 3;
    while (end < name.size() && end < 6 && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
    if (end == 3 || end >= name.size() || name[end] != ':') return 0;
    return end + 1;
}

std::string SpeedList() {
    std::string list;
    for (int baud : platform::SerialSpeeds()) list += (list.empty() ? "" : ", ") + std::to_string(baud);
    return list;
}

std::optional<int> Number(const std::string& text) {
    // Seven digits at most keep std::stoi within int, so it cannot throw. Signs and spaces are
    // refused, while leading zeros pass: "007" is 7.
    if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(text);
}

// Reads "baud=N&flow=F" into target; the reason when it is malformed.
std::string ReadSettings(const std::string& settings, platform::DeviceTarget& target) {
    // A key seen before fails its branch's condition and falls through to the last one, so a
    // repeated setting is refused instead of overriding the first.
    bool baudSeen = false;
    bool flowSeen = false;
    std::size_t start = 0;
    for (;;) {
        // Without a further "&", find gives npos and min turns it into the text's end. In
        // "baud=9600&flow=none" the first pair ends at 9 and the next starts at 10.
        const std::size_t end = std::min(settings.find('&', start), settings.size());
        const std::string pair = settings.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        // A pair without "=" becomes the key as a whole with an empty value, so a bare "baud" is
        // refused as a speed.
        const std::string key = pair.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
        if (key == "baud" && !baudSeen) {
            baudSeen = true;
            const std::optional<int> baud = Number(value);
            const std::vector<int>& speeds = platform::SerialSpeeds();
            if (!baud || std::find(speeds.begin(), speeds.end(), *baud) == speeds.end())
                return "baud \"" + value + "\" is not a serial speed (" + SpeedList() + ")";
            target.baud = *baud;
        } else if (key == "flow" && !flowSeen) {
            flowSeen = true;
            const Flow* flow = std::find_if(std::begin(kFlows), std::end(kFlows),
                                            [&value](const Flow& entry) { return value == entry.word; });
            if (flow == std::end(kFlows)) return "flow \"" + value + "\" is not rtscts, xonxoff or none";
            target.flow = flow->flow;
        } else {
            return "\"" + pair + "\" is not a setting of a serial line (baud=N and flow=F, each once)";
        }
        // Only a pair that reaches the end finishes the loop. After a trailing "&" one more round
        // reads an empty pair and refuses it, as it does for a lone "?".
        if (end == settings.size()) return {};
        start = end + 1;
    }
}

std::string CheckPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return "the device's path must be absolute (usb:///dev/usb/lp0)";
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20) return "the device's path holds a control character";
    // The added slash lets one search also find ".." as the last part: "/dev/.." becomes
    // "/dev/../". A name such as "/dev/a..b" still passes.
    const std::string bounded = path + "/";
    if (bounded.find("/../") != std::string::npos) return "the device's path may not hold \"..\"";
    return {};
}

}  // namespace

bool IsDeviceName(const std::string& printerName) {
    for (const Scheme& scheme : kSchemes)
        if (StartsWith(printerName, scheme.prefix)) return true;
    return ComPrefixLength(printerName) != 0;
}

DeviceName ParseDeviceName(const std::string& printerName) {
    DeviceName name;
    platform::DeviceTarget target;
    std::string rest;
    const std::size_t comLength = ComPrefixLength(printerName);
    if (comLength != 0) {
        // Takes the digits between "COM" and the colon: "COM12:" has length 6, so two characters
        // are read from index 3.
        const std::optional<int> port = Number(printerName.substr(3, comLength - 4));
        if (!port || *port < 1 || *port > kMostComPort) {
            name.malformed = "a serial port is COM1: to COM256:";
            return name;
        }
        target.kind = platform::DeviceKind::kSerial;
        // Rebuilt from the number, so "com007:" and "COM7:" give the same path, "COM7".
        target.path = "COM" + std::to_string(*port);
        rest = printerName.substr(comLength);
        if (!rest.empty() && rest[0] != '?') {
            name.malformed = "after COMn: only ?baud=N&flow=F may follow";
            return name;
        }
    } else {
        const Scheme* scheme = std::find_if(std::begin(kSchemes), std::end(kSchemes),
                                            [&](const Scheme& entry) { return StartsWith(printerName, entry.prefix); });
        if (scheme == std::end(kSchemes)) {
            name.malformed = "not a printer on a cable (usb://, serial://, file:// or COMn:)";
            return name;
        }
        target.kind = scheme->kind;
        const std::string whole = printerName.substr(std::strlen(scheme->prefix));
        const std::size_t question = whole.find('?');
        target.path = whole.substr(0, question);
        // The "?" stays at the front of rest, as in the COM branch, so the shared code below can
        // drop one character in both cases.
        rest = question == std::string::npos ? std::string() : whole.substr(question);
        name.malformed = CheckPath(target.path);
        if (!name.malformed.empty()) return name;
    }
    if (!rest.empty()) {
        if (target.kind != platform::DeviceKind::kSerial) {
            name.malformed = "only a serial line takes settings after \"?\"";
            return name;
        }
        name.malformed = ReadSettings(rest.substr(1), target);
        if (!name.malformed.empty()) return name;
    }
    name.target = target;
    return name;
}

}  // namespace orva::spool
