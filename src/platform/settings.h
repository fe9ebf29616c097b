// The library's settings: environment variables, read at the moment of use so
// a host can change them between calls. Every setting and its default is
// listed in the README.
#pragma once

#include <string>

namespace orva::settings {

// ORVA_POS_CODEPAGE: the ICU converter that printer text is encoded with.
// Default "windows-936-2000" (GBK as Windows converts it).
inline constexpr const char* kDefaultCodePage = "windows-936-2000";
std::string CodePage();

// The value of an environment variable, or fallback when it is unset or empty.
std::string Get(const char* name, const std::string& fallback = std::string());

}  // namespace orva::settings
