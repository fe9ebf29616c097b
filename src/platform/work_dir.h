// The working directory "pos_sdk_temp" and the paths of the files kept in it.
#pragma once

#include <filesystem>
#include <string>

namespace orva::platform {

// Name of the working directory inside the process's current directory.
inline constexpr const char* kWorkDirName = "pos_sdk_temp";

// The process's current directory / pos_sdk_temp, asked afresh on every call,
// so a host that changes its current directory moves all later file activity.
// Empty when the current directory cannot be determined.
std::filesystem::path WorkDirectory();

// WorkDirectory() / name, where name is an 8-bit file name (not a path).
// Empty when the current directory cannot be determined.
std::filesystem::path WorkFile(const std::string& name);

// Creates the working directory unless something of that name exists.
// Failures are silent: the library then works without its files.
void CreateWorkDirectory();

}  // namespace orva::platform
