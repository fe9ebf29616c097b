// Files, standard streams and directories as the subcommands use them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orva::cli {

// The bytes of a file, or of standard input for "-". Throws ToolError
// (kExitNoInput) when it cannot be read.
std::string ReadInput(const std::string& path);

// Writes bytes to a file, replacing it, or to standard output for "-".
// Throws ToolError (kExitCannotWrite) when that fails.
void WriteOutput(const std::string& path, std::string_view bytes);

// True when the file descriptor is a terminal.
bool IsTerminal(int fd);

}  // namespace orva::cli
