/*
 * Finds record files that are new or rewritten in a directory by comparing snapshots of times and
 * sizes, and prints a line for each. The watcher's baseline stays fixed, so a changed record
 * differs at every later look; the list of reported names keeps it from being printed twice.
 */
#include "record_watch.h"

#include <algorithm>
#include <chrono>

namespace orva::cli {

namespace fs = std::filesystem;

namespace {

// How often the watcher looks: often enough for progress, rare enough to cost nothing.
constexpr std::chrono::milliseconds kLookInterval(150);

}  // namespace

RecordSnapshot SnapshotRecords(const fs::path& dir) {
    RecordSnapshot records;
    std::error_code ec;
    // The increment sets ec anew, so a file skipped below for an error does not end the scan.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find('#') == std::string::npos || !it->is_regular_file(ec)) continue;
        const auto modified = fs::last_write_time(it->path(), ec).time_since_epoch();
        const uintmax_t size = fs::file_size(it->path(), ec);
        if (ec) continue;  // gone or replaced while we looked: the next look sees it
        records[name] = {int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(modified).count()), size};
    }
    return records;
}

std::vector<std::string> ChangedRecords(const RecordSnapshot& before, const RecordSnapshot& after) {
    std::vector<std::string> changed;
    // Names found only in before are passed over, so a deleted record is not a change.
    for (const auto& [name, stamp] : after) {
        auto previous = before.find(name);
        if (previous == before.end() || !(previous->second == stamp)) changed.push_back(name);
    }
    return changed;
}

// thread_ is declared last and so starts after the members that Watch uses exist.
RecordWatcher::RecordWatcher(fs::path dir, RecordSnapshot before, std::ostream& out)
    : dir_(std::move(dir)), before_(std::move(before)), out_(out), thread_([this] { Watch(); }) {}

RecordWatcher::~RecordWatcher() {
    {
        // Watch holds this mutex except while waiting, so a look in progress finishes first.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
    // Needs no lock, since the joined thread can no longer touch reported_.
    ReportNew();  // what was stored since the last look
}

void RecordWatcher::Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_.wait_for(lock, kLookInterval, [this] { return stopping_; })) ReportNew();
}

void RecordWatcher::ReportNew() {
    for (const std::string& name : ChangedRecords(before_, SnapshotRecords(dir_))) {
        if (std::find(reported_.begin(), reported_.end(), name) != reported_.end()) continue;
        reported_.push_back(name);
        out_ << "  [" << reported_.size() << "] stored " << name << std::endl;
    }
}

}  // namespace orva::cli
