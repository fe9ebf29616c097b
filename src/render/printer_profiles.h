// The printer profiles: the built-in table, profile files, and the choice of
// one by id or path. A profile is read from JSON (the built-in table is in
// the same format as a file) into a PrinterProfile whose tables hold the
// characters of their code pages, decoded by a reader the caller passes in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command/printer_profile.h"

namespace orva {

// The characters of a code page beyond ASCII, as the system decodes it: for
// a single-byte page each byte 0x80-0xFF that is one character; for a
// double-byte encoding each lead and trail pair that is one character
// (lead << 8 | trail). Empty when the code page is unknown to the system.
using CodePageCharacters = std::vector<std::pair<char32_t, uint16_t>>;
using CodePageReader = std::function<CodePageCharacters(const std::string& codePage, bool doubleByte)>;

// Reads a path's whole text; nullopt when it cannot be read.
using ProfileFileReader = std::function<std::optional<std::string>(const std::string& path)>;

// A profile, or why there is none (profile null, error naming the id or the
// file and what is wrong with it).
struct ProfileChoice {
    ProfilePtr profile;
    std::string error;
};

// The id of the profile whose bytes are the library's own.
inline constexpr const char* kClassicProfileId = "classic";

// The ids of the built-in profiles, in the table's order (classic first).
std::vector<std::string> BuiltInProfileIds();

// Reads a profile from the JSON text of a profile file (origin names it in
// errors: the path). Its "inherits" names a built-in profile. Errors: text
// that is not JSON (with its line and column), a member missing or of the
// wrong type, a table number outside 0-255, a code page the library does not
// know, an unknown inherited id.
ProfileChoice ReadProfile(const std::string& json, const std::string& origin, const CodePageReader& codePages);

// The built-in profile id, or the profile file at a path (anything that is
// not a built-in id is a path). Profiles are kept for the process once read:
// the built-in ones by id, files by their text, so an edited file is read
// again. readFile is used for paths only.
ProfileChoice ChoosePrinter(const std::string& idOrPath, const ProfileFileReader& readFile,
                            const CodePageReader& codePages);

// The profile in the format of a profile file, inheritance resolved (no
// "inherits"), with "id", "vendor", "model", "classic" and every other fact;
// the tables' characters are not listed.
std::string ProfileJson(const PrinterProfile& profile);

}  // namespace orva
