// get_command's parse log, "orva_template_parse.log" of the working directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace orva::sdk {

// Appends one record per call: the name, LF, the name again, LF, the data,
// LF, with one write. The file is kept open between calls; before each
// record it is checked that the path still names it, and it is opened again
// when it does not (removed, renamed or replaced by someone else, or another
// working directory), so the record goes to the file at the path as if it
// were opened for every record. A file that has reached kSizeLimit is deleted
// and started afresh. Safe to call from several threads: records stay whole.
// Nothing is written when the file cannot be opened (a symbolic link, a FIFO,
// no working directory).
void AppendParseLog(const std::filesystem::path& workDir, const std::string& name, const std::string& data);

// The parse log is started afresh once it reaches this size.
inline constexpr std::uintmax_t kParseLogLimit = 102400000;

}  // namespace orva::sdk
