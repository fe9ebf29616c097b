/*
 * Remembers the log's size at construction and later reads what was appended, keeping the messages
 * of lines whose level reports trouble. The log path is relative, so the current directory must
 * stay the same between the two steps.
 */
#include "run_log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace orva::cli {

namespace fs = std::filesystem;

namespace {

const fs::path kLogFile = fs::path("pos_sdk_temp") / "orva_log.log";

std::uintmax_t LogSize() {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(kLogFile, ec);
    return ec ? 0 : size;
}

// The message of a log line "[YYYY-mm-dd HH:MM:SS LEVEL] MESSAGE (unit : function : line )"
// when its level says something went wrong; empty otherwise.
std::string CauseOf(std::string line) {
    // getline leaves the '\r' of a CRLF ending, which would hide the closing " )" tested below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t close = line.find("] ");
    if (line.empty() || line[0] != '[' || close == std::string::npos || close < 5) return {};
    // Levels fill five characters, hence the space in "WARN ".
    const std::string level = line.substr(close - 5, 5);
    if (level != "WARN " && level != "ERROR" && level != "ALARM" && level != "FATAL") return {};
    std::string message = line.substr(close + 2);
    // The source location is for the library's developers.
    const size_t location = message.rfind(" (");
    // Both the " )" ending and a " : " are required, so "bad value (x)" stays whole while "bad
    // value (a : b : 7 )" becomes "bad value".
    if (location != std::string::npos && message.size() >= 2 && message.compare(message.size() - 2, 2, " )") == 0 &&
        message.find(" : ", location) != std::string::npos)
        message.erase(location);
    return message;
}

}  // namespace

RunLogTail::RunLogTail() : start_(LogSize()) {}

std::string RunLogTail::Causes() const {
    const std::uintmax_t size = LogSize();
    // A log smaller than at the start was begun anew: with start_ 900 and size 200, reading starts
    // at 0.
    const std::uintmax_t from = size >= start_ ? start_ : 0;
    if (size <= from) return {};
    std::ifstream in(kLogFile, std::ios::binary);
    in.seekg(std::streamoff(from));
    std::string added(size_t(std::min(size - from, kMostRead)), '\0');
    in.read(added.data(), std::streamsize(added.size()));
    // Drops the unfilled tail when fewer bytes could be read; a failed open leaves nothing.
    added.resize(size_t(in.gcount()));

    std::string causes;
    std::istringstream lines(added);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string cause = CauseOf(line);
        if (cause.empty()) continue;
        if (!causes.empty()) causes += "; ";
        causes += cause;
    }
    return causes;
}

}  // namespace orva::cli
