// The stored template records in a working directory, and what changed among them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace orva::cli {

// A record file's identity at one moment: its modification time and size.
struct RecordStamp {
    int64_t modified;
    uintmax_t size;
    bool operator==(const RecordStamp& other) const { return modified == other.modified && size == other.size; }
};

// The template records in dir ("GROUP#NAME" files) by name; empty when dir is missing.
using RecordSnapshot = std::map<std::string, RecordStamp>;
RecordSnapshot SnapshotRecords(const std::filesystem::path& dir);

// The records of after that are new since before or were written again, by name.
std::vector<std::string> ChangedRecords(const RecordSnapshot& before, const RecordSnapshot& after);

// Reports each record as it is stored in dir, one line on out, while a long
// library call runs on the calling thread: a thread of its own looks at the
// directory a few times a second. When the object goes, the thread is stopped
// and joined, and a last look reports what was stored since, so every record
// changed during the object's life is reported exactly once.
class RecordWatcher {
public:
    RecordWatcher(std::filesystem::path dir, RecordSnapshot before, std::ostream& out);
    ~RecordWatcher();
    RecordWatcher(const RecordWatcher&) = delete;
    RecordWatcher& operator=(const RecordWatcher&) = delete;

private:
    void Watch();
    void ReportNew();

    const std::filesystem::path dir_;
    const RecordSnapshot before_;
    std::ostream& out_;
    std::vector<std::string> reported_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace orva::cli
