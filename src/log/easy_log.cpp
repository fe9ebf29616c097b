#include "log/easy_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>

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

EasyLog::~EasyLog() { Write(kLogInfo, kEndBanner); }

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
    const std::string_view stamp = Stamp(clock_());
    std::string line;
    line.reserve(message.size() + stamp.size() + 12);
    line.append("[").append(stamp).append(" ").append(LevelName(level)).append("] ");
    line.append(message).append("\r\n");

    if (file_.IsOpen() && platform::AppendFile::WritesStayWhole()) {
        file_.Write(line);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_.IsOpen()) {
        file_.Write(line);
    } else {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
}

}  // namespace orva
