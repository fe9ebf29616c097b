#include "platform/settings.h"

#include <cstdlib>

namespace orva::settings {

std::string Get(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return fallback;
    return value;
}

std::string CodePage() { return Get("ORVA_POS_CODEPAGE", kDefaultCodePage); }

}  // namespace orva::settings
