// EasyLog: the run-time log "orva_log.log" in the working directory.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "log/log_level.h"
#include "platform/append_file.h"

namespace orva {

// One line per entry: "[YYYY-mm-dd HH:MM:SS LEVEL] message" and CR LF, in
// local time. A message is one line whatever it holds: its control bytes are
// written as escapes (CR as \r, LF as \n, TAB as \t, the others as \xHH, ESC
// as \x1b), so no text from a template, its data or a reply can start a line
// of its own or reach a terminal that shows the log. Bytes from 0x80 up are
// kept as they are (UTF-8).
// Lines are written whole, with one system call each, or, while a call into
// the library has its CallLines open on the thread, gathered there and
// written together with one system call (see CallLines), so lines from
// several threads never mix: without a lock where the system keeps appended
// writes whole (POSIX), under one lock elsewhere and on standard output. The
// time stamp is formatted once a second per thread.
// Every level is written; there is no threshold. The file is appended to,
// never followed through a symbolic link, and kept 0600. When it cannot be
// opened (also when it is a link, a FIFO or a device, or the working
// directory is refused), lines go to standard output instead.
class EasyLog {
public:
    // A log file that has reached this size is deleted when a log is opened on it.
    static constexpr std::uintmax_t kSizeLimit = 102400000;
    // Longest message that Log keeps; the rest is cut.
    static constexpr size_t kMaxMessage = 1023;

    // The process's one log, on pos_sdk_temp/orva_log.log of the current
    // directory at the first call. Never destroyed while the process runs.
    static EasyLog* GetInstance();

    // The time of a line in whole seconds since the epoch.
    using Clock = std::function<std::time_t()>;

    // Opens a log on the given file and writes the START banner; its lines
    // carry the time of clock (the system's clock by default).
    explicit EasyLog(const std::filesystem::path& file, Clock clock = Clock());
    // Writes this thread's gathered lines for this log, then the END banner.
    // Lines that other threads are still gathering for it must not outlive
    // it: the process's log is never destroyed.
    virtual ~EasyLog();

    EasyLog(const EasyLog&) = delete;
    EasyLog& operator=(const EasyLog&) = delete;

    // printf-style entry, cut to kMaxMessage characters.
    void Log(LogLevel level, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
        ;

    // text as it is (no format), followed by the source location
    // " (unit : function : line )", cut as Log cuts.
    void LogAt(LogLevel level, const char* unit, const char* function, int line, const char* text);

    // Writes message as one line at the given level.
    void Write(LogLevel level, const std::string& message);

    // Name written for a level: five characters ("INFO " and "WARN " end in a
    // blank). A number outside the levels is taken as the nearest one.
    static const char* LevelName(int level);

private:
    friend class CallLines;

    // Writes message as one line: its time stamp, the level's name, its
    // escaped text, CR LF; gathered when a CallLines is open on the thread,
    // and then written with the lines before it when level is WARN or graver.
    void WriteLine(LogLevel level, std::string_view message);
    // Appends that line to text.
    void AppendLine(std::string& text, LogLevel level, std::string_view message);
    // Writes whole lines with one system call (standard output when the file
    // is not open). Failures are not reported: a log never fails its caller.
    void WriteWhole(std::string_view lines) noexcept;

    Clock clock_;
    platform::AppendFile file_;
    std::mutex mutex_;
};

}  // namespace orva
