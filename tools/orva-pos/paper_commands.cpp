#include "paper_commands.h"

#include <cstdlib>

#include "errors.h"

namespace orva::cli {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kGs = 0x1D;

const std::string kCut = {kGs, 0x56, 0x42, 0x00};                  // GS V 66 0
const std::string kDrawer = {kEsc, 0x70, 0x00, 0x32, char(0xFA)};  // ESC p 0 50 250

// What the end of a job already holds.
struct Ending {
    bool feed = false;
    bool cut = false;
    bool drawer = false;
};

bool EndsWith(const std::string& bytes, size_t end, const std::string& head, size_t length) {
    return end >= length && bytes.compare(end - length, head.size(), head) == 0;
}

bool OneOf(char byte, std::initializer_list<int> values) {
    for (int value : values)
        if (static_cast<unsigned char>(byte) == value) return true;
    return false;
}

// Walks back from the end over line ends and the commands that feed, cut
// or kick the drawer, noting each kind it passes.
Ending EndingOf(const std::string& bytes) {
    Ending ending;
    size_t end = bytes.size();
    for (;;) {
        if (end > 0 && (bytes[end - 1] == '\r' || bytes[end - 1] == '\n')) {
            --end;
        } else if (EndsWith(bytes, end, {kEsc, 0x70}, 5) && OneOf(bytes[end - 3], {0, 1, '0', '1'})) {
            ending.drawer = true;  // ESC p m t1 t2
            end -= 5;
        } else if (EndsWith(bytes, end, {kGs, 0x56}, 4) && OneOf(bytes[end - 2], {65, 66, 97, 98, 103, 104})) {
            ending.cut = true;  // GS V m n: feed, then cut
            end -= 4;
        } else if (EndsWith(bytes, end, {kGs, 0x56}, 3) && OneOf(bytes[end - 1], {0, 1, '0', '1'})) {
            ending.cut = true;  // GS V m
            end -= 3;
        } else if (EndsWith(bytes, end, {kEsc, 0x64}, 3)) {
            ending.feed = true;  // ESC d n
            end -= 3;
        } else {
            return ending;
        }
    }
}

}  // namespace

PaperCommands PaperCommandsOf(const Arguments& args) {
    PaperCommands wanted;
    wanted.cut = args.Has("--cut");
    wanted.drawer = args.Has("--drawer");
    if (const std::optional<std::string> lines = args.Value("--feed")) {
        char* end = nullptr;
        const long value = std::strtol(lines->c_str(), &end, 10);
        if (lines->empty() || *end != '\0' || value < 0 || value > 255)
            throw UsageError("--feed takes a number of lines from 0 to 255, not \"" + *lines + "\"");
        wanted.feedLines = int(value);
    }
    return wanted;
}

std::string AppendPaperCommands(const std::string& bytes, const PaperCommands& wanted) {
    if (bytes.empty() || !wanted.any()) return bytes;
    if (bytes.rfind("SIZE", 0) == 0)
        throw UsageError("--cut, --feed and --drawer are receipt commands; the file holds a label program");
    const Ending ending = EndingOf(bytes);
    std::string out = bytes;
    if (wanted.feedLines >= 0 && !ending.feed && !ending.cut) out += {kEsc, 0x64, char(wanted.feedLines)};
    if (wanted.cut && !ending.cut) out += kCut;
    if (wanted.drawer && !ending.drawer) out += kDrawer;
    return out;
}

}  // namespace orva::cli
