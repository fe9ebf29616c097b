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

// Whether a part of a record name (a group, a template name, a template id
// or code from the service) keeps the record inside the working directory:
// it is not "." or "..", and holds no path character (kPathCharacters). The
// empty part is safe: a top-level template is stored as "ID#" and asked for
// with an empty name.
bool IsSafeNamePart(const std::string& part);

// Whether text holds a path character: "/" or "\", on Windows ":" too.
bool HoldsPathSeparator(const std::string& text);

// Creates the working directory unless something of that name exists.
// Failures are silent: the library then works without its files.
void CreateWorkDirectory();

}  // namespace orva::platform
