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

// The stored record GROUP#NAME: its path in pos_sdk_temp of the current
// directory, made absolute, as messages name it.
std::filesystem::path StoredRecordPath(const std::string& group, const std::string& name);

// "no stored record GROUP#NAME: PATH cannot be read".
std::string MissingRecordText(const std::string& group, const std::string& name);

// True when the file descriptor is a terminal.
bool IsTerminal(int fd);

}  // namespace orva::cli
