#include "log/easy_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>

#include "log/call_lines.h"
#include "log/source_location.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/work_dir.h"

namespace orva {

namespace {

constexpr const char* kLevelNames[] = {"TRACE", "DEBUG", "INFO ", "WARN ", "ERROR", "ALARM", "FATAL"};
constexpr int kLevelCount = int(sizeof kLevelNames / sizeof kLevelNames[0]);

constexpr const char* kStartBanner = "##########ORVA LOG START##########";
constexpr const char* kEndBanner = "##########ORVA LOG END##########";

// The control bytes with an escape of their own; the others are written \xHH.
constexpr struct {
    char byte;
    const char* escape;
} kShortEscapes[] = {{'\t', "\\t"}, {'\n', "\\n"}, {'\r', "\\r"}};

constexpr char kHexDigits[] = "0123456789abcdef";

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Appends text with its control bytes escaped, so that it stays on one line.
void AppendEscaped(std::string& to, std::string_view text) {
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (!IsControl(byte)) continue;
        to.append(text.substr(plain, i - plain));
        plain = i + 1;
        const char* shortEscape = nullptr;
        for (const auto& e : kShortEscapes)
            if (e.byte == char(byte)) shortEscape = e.escape;
        if (shortEscape != nullptr) {
            to.append(shortEscape);
        } else {
            const char hex[] = {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
            to.append(hex, sizeof hex);
        }
    }
    to.append(text.substr(plain));
}

// "YYYY-mm-dd HH:MM:SS" of the given second in local time, formatted again
// only when the second differs from this thread's last one.
std::string_view Stamp(std::time_t second) {
    thread_local std::time_t cachedSecond = 0;
    thread_local char text[32];
    thread_local size_t length = 0;
    if (length == 0 || second != cachedSecond) {
        const std::tm local = platform::LocalTime(second);
        length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        cachedSecond = second;
    }
    return std::string_view(text, length);
}

}  // namespace

const char* EasyLog::LevelName(int level) {
    // Levels outside the table are clamped to its ends.
    if (level < 0) level = 0;
    if (level >= kLevelCount) level = kLevelCount - 1;
    return kLevelNames[level];
}

EasyLog* EasyLog::GetInstance() {
    // Deliberately never destroyed: entries may come until the process ends,
    // and every line is flushed when written.
    static EasyLog* const instance = [] {
        EasyLog* log = std::make_unique<EasyLog>(platform::WorkFile("orva_log.log")).release();
        // Its lines go to standard output then, this one first.
        const std::string refusal = platform::WorkDirectoryRefusal();
        if (!refusal.empty()) log->Write(kLogError, refusal);
        return log;
    }();
    return instance;
}

EasyLog::EasyLog(const std::filesystem::path& file, Clock clock)
    : clock_(clock ? std::move(clock) : Clock(platform::NowSeconds)) {
    platform::RemoveIfAtLeast(file, kSizeLimit);
    file_.Open(file);
    Write(kLogInfo, kStartBanner);
}

EasyLog::~EasyLog() {
    if (CallLines* gathering = CallLines::Current()) gathering->FlushFor(*this);
    // Written at once: a gathering open on this thread must not keep a line for a log that is gone.
    std::string banner;
    AppendLine(banner, kLogInfo, kEndBanner);
    WriteWhole(banner);
}

void EasyLog::Log(LogLevel level, const char* format, ...) {
    char buffer[kMaxMessage + 1];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0) buffer[0] = '\0';
    // The message ends at its first NUL, as a C string does.
    WriteLine(level, std::string_view(buffer));
}

void EasyLog::LogAt(LogLevel level, const char* unit, const char* function, int line, const char* text) {
    Log(level, ("%s" + SourceLocation(unit, function, line)).c_str(), text);
}

void EasyLog::Write(LogLevel level, const std::string& message) { WriteLine(level, message); }

void EasyLog::WriteLine(LogLevel level, std::string_view message) {
    CallLines* const gathering = CallLines::Current();
    if (gathering == nullptr) {
        std::string line;
        AppendLine(line, level, message);
        WriteWhole(line);
        return;
    }
    std::string& lines = gathering->LinesFor(*this);
    const size_t before = lines.size();
    try {
        AppendLine(lines, level, message);
    } catch (...) {
        // No part of a line is left to be written with the next ones.
        lines.resize(before);
        throw;
    }
    if (level >= kLogWarn) gathering->Flush();
}

void EasyLog::AppendLine(std::string& text, LogLevel level, std::string_view message) {
    const std::string_view stamp = Stamp(clock_());
    text.reserve(text.size() + message.size() + stamp.size() + 12);
    text.append("[").append(stamp).append(" ").append(LevelName(level)).append("] ");
    AppendEscaped(text, message);
    text.append("\r\n");
}

void EasyLog::WriteWhole(std::string_view lines) noexcept {
    if (file_.IsOpen() && platform::AppendFile::WritesStayWhole()) {
        file_.Write(lines);
        return;
    }
    try {
        std::lock_guard<std::mutex> lock(mutex_);
        if (file_.IsOpen()) {
            file_.Write(lines);
        } else {
            std::fwrite(lines.data(), 1, lines.size(), stdout);
            std::fflush(stdout);
        }
    } catch (...) {
        // The lock could not be taken: the lines are dropped rather than mixed.
    }
}

}  // namespace orva
