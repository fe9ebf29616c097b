// CallLines: the run-time log lines of one call into the library, gathered on
// the calling thread and written with one system call.
#pragma once

#include <string>
#include <string_view>

namespace orva {

class EasyLog;

// Opened by the frame of a C entry point for the length of one call. While it
// is open, the lines that the call's thread gives an EasyLog are appended
// here instead of written one by one; they go to the file with one write
// (whole, together and in their order, as one append) when:
//   - the frame closes it, on return, on failure, or as an exception leaves;
//   - a WARN line or a graver one comes: it is written at once with the
//     lines before it, so a warning or an error is never held back;
//   - a line for another EasyLog comes (the lines of each log stay in order);
//   - the EasyLog the lines are for is destroyed.
// So nothing is held once a call has returned: a process that exits or
// unloads the library right after a call keeps every line, and a crash
// loses at most the lines of the calls still running. No thread of its own.
//
// Nested openings on one thread (an entry point that calls another, a
// callback that re-enters the library) join the outermost one, which alone
// writes. The gathered text lives in the outermost object, on the caller's
// stack; the thread keeps only a pointer to it, so there is nothing per
// thread to free at thread exit or when the library is unloaded.
// Not copyable or movable: the thread points at it.
class CallLines {
public:
    CallLines() noexcept;
    ~CallLines();
    CallLines(const CallLines&) = delete;
    CallLines& operator=(const CallLines&) = delete;

    // The outermost CallLines open on this thread, or null when none is.
    static CallLines* Current() noexcept;

    // The text to which a line for log is appended. The lines gathered for
    // another log are written first.
    std::string& LinesFor(EasyLog& log);

    // Writes what is gathered, if anything, to its log with one write.
    void Flush() noexcept;
    // Flush when the gathered lines are for log (which is going away).
    void FlushFor(const EasyLog& log) noexcept;

private:
    // True for the object that opened the thread's gathering.
    bool outermost_;
    // The log of the gathered lines; null while nothing is gathered.
    EasyLog* log_ = nullptr;
    std::string lines_;
};

}  // namespace orva
