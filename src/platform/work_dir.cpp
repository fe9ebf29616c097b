/*
 * Finds the working directory afresh on each call and keeps no state between calls. Paths and
 * writes go through DirectoryRefusal first; a refused directory gives an empty path, or a
 * WriteOutcome that carries the reason.
 */
#include "platform/work_dir.h"

#include <system_error>

#include "platform/file_io.h"

namespace orva::platform {

namespace fs = std::filesystem;

namespace {

fs::path NamedWorkDirectory() {
    std::error_code ec;
    fs::path current = fs::current_path(ec);
    if (ec) return {};
    return current / kWorkDirName;
}

}  // namespace

fs::path WorkDirectory() {
    fs::path dir = NamedWorkDirectory();
    // The two empties mean opposite things: an empty dir is a failure, an empty refusal lets the
    // directory be used.
    if (dir.empty() || !DirectoryRefusal(dir).empty()) return {};
    return dir;
}

fs::path WorkFile(const std::string& name) {
    fs::path dir = WorkDirectory();
    if (dir.empty()) return {};
    return dir / FileNamePath(name);
}

std::string WorkDirectoryRefusal() {
    const fs::path dir = NamedWorkDirectory();
    if (dir.empty()) return {};
    const std::string refusal = DirectoryRefusal(dir);
    return refusal.empty() ? refusal : dir.string() + " is not used: " + refusal;
}

WriteOutcome WriteWorkFile(const std::string& name, const std::string& bytes) {
    const std::string refusal = WorkDirectoryRefusal();
    if (refusal.empty()) return WriteFileAtomically(WorkFile(name), bytes);
    WriteOutcome refused;
    refused.reason = refusal;
    return refused;
}

bool IsSafeNamePart(const std::string& part) {
    // Only a whole part is compared with the dots, so "..a" passes, while "a/.." fails on its
    // separator.
    return part != "." && part != ".." && !HoldsPathSeparator(part);
}

bool HoldsPathSeparator(const std::string& text) { return text.find_first_of(kPathCharacters) != std::string::npos; }

void CreateWorkDirectory() {
    fs::path dir = NamedWorkDirectory();
    if (dir.empty()) return;
    std::error_code ec;
    // Links are not followed, so a dangling one counts as existing. The type is tested rather than
    // ec, because a missing path may set ec too; a failed query gives another type and creates
    // nothing.
    fs::file_status status = fs::symlink_status(dir, ec);
    // Any existing entry, even a plain file, is left alone; only a path that
    // is known to be absent is created (a single level, never its parents).
    if (status.type() != fs::file_type::not_found) return;
    CreatePrivateDirectory(dir);
}

}  // namespace orva::platform
