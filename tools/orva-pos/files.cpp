/*
 * Moves whole byte strings between the subcommands and files or standard streams, and builds the
 * paths of stored records. Failures leave as ToolError with an exit code that tells input from
 * output trouble. Content is handled as binary, so printer commands pass through unchanged.
 */
#include "files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "errors.h"

namespace orva::cli {

namespace {

// Reads errno, which later calls may overwrite, so use it directly after the failing call.
std::string Reason() { return std::strerror(errno); }

void WriteToStdout(std::string_view bytes) {
    // Text still waiting in std::cout must go out first to keep the output in order.
    std::cout.flush();
    // The flush makes a full disk or closed pipe show up here as an error instead of at exit.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
        throw ToolError(kExitCannotWrite, "cannot write to standard output: " + Reason());
}

}  // namespace

std::string ReadInput(const std::string& path) {
    if (path == "-") {
        std::string bytes((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        if (std::cin.bad()) throw ToolError(kExitNoInput, "cannot read standard input");
        return bytes;
    }
    std::error_code ec;
    // Opening a directory for reading can succeed on Linux, so it is refused by name. With ec a
    // missing path just gives false and the open below reports it.
    if (std::filesystem::is_directory(path, ec)) throw ToolError(kExitNoInput, "cannot read " + path + ": a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError(kExitNoInput, "cannot read " + path + ": " + Reason());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ToolError(kExitNoInput, "cannot read " + path);
    return bytes;
}

void WriteOutput(const std::string& path, std::string_view bytes) {
    if (path == "-") return WriteToStdout(bytes);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw ToolError(kExitCannotWrite, "cannot write " + path + ": " + Reason());
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing writes out what is still buffered, so the check after it also covers the last bytes.
    out.close();
    if (!out) throw ToolError(kExitCannotWrite, "cannot write " + path);
}

std::filesystem::path StoredRecordPath(const std::string& group, const std::string& name) {
    return std::filesystem::absolute(std::filesystem::path("pos_sdk_temp") / (group + "#" + name)).lexically_normal();
}

std::string MissingRecordText(const std::string& group, const std::string& name) {
    return "no stored record " + group + "#" + name + ": " + StoredRecordPath(group, name).string() +
           " cannot be read";
}

bool IsTerminal(int fd) { return isatty(fd) == 1; }

}  // namespace orva::cli
