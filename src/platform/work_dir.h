// The working directory "pos_sdk_temp" and the paths of the files kept in it.
//
// It holds customer data (tickets, templates, the token cache), so the
// library makes it private to the user (0700 on POSIX systems, whatever the
// umask) and does not use one that another user could have planted or can
// write into.
#pragma once

#include <filesystem>
#include <string>

#include "platform/file_io.h"

namespace orva::platform {

// Name of the working directory inside the process's current directory.
inline constexpr const char* kWorkDirName = "pos_sdk_temp";

// The process's current directory / pos_sdk_temp, asked afresh on every call,
// so a host that changes its current directory moves all later file activity.
// Empty when the current directory cannot be determined, and when an existing
// pos_sdk_temp is refused (WorkDirectoryRefusal); a missing one is named all
// the same (its files then fail to open).
std::filesystem::path WorkDirectory();

// WorkDirectory() / name, where name is an 8-bit file name (not a path).
// Empty when WorkDirectory() is.
std::filesystem::path WorkFile(const std::string& name);

// Why the current directory's pos_sdk_temp is not used, for the log: it is a
// symbolic link, it belongs to another user, or others (not only the user's
// group) may write into it. Empty when it is used, or is missing or not a directory (there is
// no working directory then, and its files fail to open).
std::string WorkDirectoryRefusal();

// The same test of any directory (the platform's part of WorkDirectoryRefusal).
std::string DirectoryRefusal(const std::filesystem::path& dir);

// Whether a part of a record name (a group, a template name, a template id
// or code from the service) keeps the record inside the working directory:
// it is not "." or "..", and holds no path character (kPathCharacters). The
// empty part is safe: a top-level template is stored as "ID#" and asked for
// with an empty name.
bool IsSafeNamePart(const std::string& part);

// Whether text holds a path character: "/" or "\", on Windows ":" too.
bool HoldsPathSeparator(const std::string& text);

// WriteFileAtomically of WorkFile(name): the one way the library writes a
// file of its own into the working directory (owner-only, 0600). Nothing is
// written into a refused working directory; the reason is then
// WorkDirectoryRefusal's (noDirectory stays false: there is one, not used).
// A missing working directory is not created (noDirectory).
WriteOutcome WriteWorkFile(const std::string& name, const std::string& bytes);

// Creates the working directory, for the current user alone, unless
// something of that name exists. Failures are silent: the library then works
// without its files.
void CreateWorkDirectory();

// Creates the single directory dir (not its parents), private to the current
// user whatever the umask; false when it cannot be created.
bool CreatePrivateDirectory(const std::filesystem::path& dir);

}  // namespace orva::platform
