#include "sdk/parse_log.h"

#include <memory>
#include <mutex>
#include <shared_mutex>

#include "platform/append_file.h"
#include "platform/file_io.h"

namespace orva::sdk {

namespace {

constexpr const char* kParseLogName = "orva_template_parse.log";

// The one kept parse log of the process. Writers share the lock where the
// system keeps each appended record whole; elsewhere, and for reopening,
// a writer takes it alone.
struct KeptLog {
    std::shared_mutex mutex;
    std::filesystem::path path;
    platform::AppendFile file;
};

KeptLog& Kept() {
    // Deliberately never destroyed: records may come until the process ends.
    static KeptLog* const kept = std::make_unique<KeptLog>().release();
    return *kept;
}

// The kept file is the one at path and below the limit: the record can go to it.
bool Fits(const KeptLog& kept, const std::filesystem::path& path) {
    std::uintmax_t size = 0;
    return kept.file.IsOpen() && kept.path == path && kept.file.StillAt(path, size) && size < kParseLogLimit;
}

}  // namespace

void AppendParseLog(const std::filesystem::path& workDir, const std::string& name, const std::string& data) {
    if (workDir.empty()) return;
    const std::filesystem::path path = workDir / kParseLogName;
    std::string record;
    record.reserve(name.size() * 2 + data.size() + 3);
    record.append(name).append("\n").append(name).append("\n").append(data).append("\n");

    KeptLog& kept = Kept();
    if (platform::AppendFile::WritesStayWhole()) {
        std::shared_lock<std::shared_mutex> shared(kept.mutex);
        if (Fits(kept, path)) {
            kept.file.Write(record);
            return;
        }
    }
    std::unique_lock<std::shared_mutex> alone(kept.mutex);
    // Another thread may have opened it again meanwhile.
    if (!Fits(kept, path)) {
        kept.file.Close();
        kept.path.clear();
        platform::RemoveIfAtLeast(path, kParseLogLimit);
        if (!kept.file.Open(path)) return;
        kept.path = path;
    }
    kept.file.Write(record);
}

}  // namespace orva::sdk
