#include "log/call_lines.h"

#include "log/easy_log.h"

namespace orva {

namespace {

// The outermost gathering of this thread. A plain pointer: nothing to destroy
// at thread exit, so the library's unloading never waits for a thread.
thread_local CallLines* current = nullptr;

// Room taken at the first line: a receipt's trace lines and a few findings
// fit without growing the text again.
constexpr size_t kFirstRoom = 1024;

}  // namespace

CallLines::CallLines() noexcept : outermost_(current == nullptr) {
    if (outermost_) current = this;
}

CallLines::~CallLines() {
    if (!outermost_) return;
    Flush();
    current = nullptr;
}

CallLines* CallLines::Current() noexcept { return current; }

std::string& CallLines::LinesFor(EasyLog& log) {
    if (log_ != &log) {
        Flush();
        log_ = &log;
    }
    if (lines_.capacity() < kFirstRoom) lines_.reserve(kFirstRoom);
    return lines_;
}

void CallLines::Flush() noexcept {
    if (log_ != nullptr && !lines_.empty()) log_->WriteWhole(lines_);
    lines_.clear();
    log_ = nullptr;
}

void CallLines::FlushFor(const EasyLog& log) noexcept {
    if (log_ == &log) Flush();
}

}  // namespace orva
