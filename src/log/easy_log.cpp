#include "log/easy_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <memory>

#include "log/source_location.h"
#include "platform/clock.h"
#include "platform/work_dir.h"

namespace orva {

namespace {

constexpr const char* kLevelNames[] = {"TRACE", "DEBUG", "INFO ", "WARN ", "ERROR", "ALARM", "FATAL"};
constexpr int kLevelCount = int(sizeof kLevelNames / sizeof kLevelNames[0]);

constexpr const char* kStartBanner = "##########ORVA LOG START##########";
constexpr const char* kEndBanner = "##########ORVA LOG END##########";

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

EasyLog::EasyLog(const std::filesystem::path& file) {
    platform::RemoveIfAtLeast(file, kSizeLimit);
    file_ = platform::OpenFile(file, "ab");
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
    Write(level, buffer);
}

void EasyLog::LogAt(LogLevel level, const char* unit, const char* function, int line, const char* text) {
    Log(level, ("%s" + SourceLocation(unit, function, line)).c_str(), text);
}

void EasyLog::Write(LogLevel level, const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::tm local = platform::LocalNow();
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);

    std::string line;
    line.reserve(message.size() + 32);
    line.append("[").append(stamp).append(" ").append(LevelName(level)).append("] ");
    line.append(message).append("\r\n");

    std::FILE* out = file_ ? file_.get() : stdout;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
}

}  // namespace orva
