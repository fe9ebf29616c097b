// What the fuzz targets share: a working directory that a long run cannot
// fill, and the split of one input into its parts.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace orva::fuzz {

// Parts of one input are separated by this line; without it the whole input
// is the first part and the second is empty.
inline constexpr std::string_view kSeparator = "\n####\n";

inline std::pair<std::string, std::string> SplitInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t at = input.find(kSeparator);
    if (at == std::string_view::npos) return {std::string(input), std::string()};
    return {std::string(input.substr(0, at)), std::string(input.substr(at + kSeparator.size()))};
}

// The input cut at every separator line: one part more than it has separators.
inline std::vector<std::string> SplitParts(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    for (size_t at = input.find(kSeparator); at != std::string_view::npos; at = input.find(kSeparator)) {
        parts.emplace_back(input.substr(0, at));
        input.remove_prefix(at + kSeparator.size());
    }
    parts.emplace_back(input);
    return parts;
}

// Stops the run with a finding the sanitizers cannot see: a broken contract.
[[noreturn]] inline void Broken(const char* what) {
    std::fprintf(stderr, "contract broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

inline void Expect(bool holds, const char* what) {
    if (!holds) Broken(what);
}

// The files the library keeps in the current directory's pos_sdk_temp,
// private to the user as the library requires. The run-time log and the
// parse log are links to /dev/null, which the library refuses to follow: the
// parse log is skipped and the run-time log goes to standard output, which is
// sent to /dev/null too (libFuzzer reports on standard error). Millions of
// renderings would otherwise write gigabytes of them.
inline std::filesystem::path PrepareWorkDirectory() {
    namespace fs = std::filesystem;
    const fs::path work = fs::current_path() / "pos_sdk_temp";
    std::error_code ec;
    fs::create_directories(work, ec);
    fs::permissions(work, fs::perms::owner_all, ec);
    for (const char* log : {"orva_log.log", "orva_template_parse.log"}) {
        const fs::path path = work / log;
        if (fs::is_symlink(fs::symlink_status(path, ec))) continue;
        fs::remove(path, ec);
        fs::create_symlink("/dev/null", path, ec);
    }
    if (std::freopen("/dev/null", "w", stdout) == nullptr) Broken("standard output cannot go to /dev/null");
    return work;
}

// Removes every file of the working directory but the two logs.
inline void ClearWorkDirectory(const std::filesystem::path& work) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator entry(work, ec), end; !ec && entry != end; entry.increment(ec)) {
        const std::string name = entry->path().filename().string();
        if (name == "orva_log.log" || name == "orva_template_parse.log") continue;
        fs::remove_all(entry->path(), ec);
    }
}

}  // namespace orva::fuzz
