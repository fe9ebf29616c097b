// Conversion of UTF-8 text (templates, data, service replies) to the 8-bit
// code page that printers print and hosts read.
#pragma once

#include <string>

namespace orva::platform {

// Converts UTF-8 to the code page named by the ORVA_POS_CODEPAGE setting.
std::string Utf8ToAnsi(const std::string& utf8);

// Converts UTF-8 to the given code page (an ICU converter name), the way the
// Windows system conversion does it:
// - the text ends at its first NUL;
// - malformed UTF-8 becomes one "?" per maximal ill-formed subsequence;
// - best-fit mappings apply ("¥" becomes the full-width A3 A4 in GBK);
// - a character the code page lacks becomes "?", one per UTF-16 unit, so a
//   character outside the Basic Multilingual Plane becomes "??".
// An unknown converter name falls back to the default code page.
std::string Utf8ToAnsi(const std::string& utf8, const std::string& codePage);

}  // namespace orva::platform
