#include "platform/font_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/file_io.h"

namespace orva::platform {

namespace {

// The number of faces of a TrueType collection ("ttcf", version, count),
// 1 for any other font file.
int FacesIn(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "ttcf") != 0) return 1;
    const auto byte = [&](size_t i) { return uint32_t(static_cast<unsigned char>(bytes[i])); };
    const uint32_t count = byte(8) << 24 | byte(9) << 16 | byte(10) << 8 | byte(11);
    // A count the table of offsets cannot hold is a damaged file: its first face only.
    return count >= 1 && count <= (bytes.size() - 12) / 4 ? int(count) : 1;
}

bool IsFontName(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".ttf" || extension == ".otf" || extension == ".ttc";
}

}  // namespace

std::vector<FoundFont> ReadFontFile(const std::string& path) {
    // Font packages and font directories link files to one another: the
    // file read is the one a link names.
    std::error_code error;
    std::filesystem::path file = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
    if (error) file = path;
    const std::optional<std::string> bytes = ReadBytesUpTo(file, kMostFontBytes);
    if (!bytes || bytes->empty()) return {};
    auto shared = std::make_shared<const std::string>(*bytes);
    std::vector<FoundFont> faces;
    const int count = FacesIn(*shared);
    for (int face = 0; face < count; ++face) faces.push_back({path, shared, face});
    return faces;
}

FontSearch FontsOfDirectory(const std::string& fontDir) {
    FontSearch search;
    search.lookedIn = "ORVA_POS_FONT_DIR=" + fontDir;
    std::error_code error;
    const std::filesystem::path dir(fontDir);
    if (!std::filesystem::is_directory(dir, error)) {
        search.lookedIn += " (no such directory)";
        return search;
    }
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator entry(dir, error), end; !error && entry != end; entry.increment(error))
        if (IsFontName(entry->path()) && entry->is_regular_file(error)) files.push_back(entry->path());
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files)
        for (FoundFont& face : ReadFontFile(file.string())) search.fonts.push_back(std::move(face));
    if (search.fonts.empty()) search.lookedIn += " (no font files)";
    return search;
}

}  // namespace orva::platform
