#include "cloud/cloud_client.h"

// The library is not yet connected to a template service: every operation
// behaves as it does when the service never answers.

namespace orva::cloud {

namespace {
constexpr int kStatusJsonFormatError = 1;
constexpr int kStatusMemoryNotEnough = 2;
}  // namespace

bool setAppInfos(const std::string&, const std::string&, const std::string&) { return false; }

std::optional<std::string> ensureToken() { return std::nullopt; }

int getTemplateType(char*, int) { return kStatusJsonFormatError; }

int getTemplateByCondition(const char*, const char*, char* buffer, int size) {
    // No reply: the host still receives an empty list text.
    if (size <= 0) return kStatusMemoryNotEnough;
    buffer[0] = '\0';
    return kStatusJsonFormatError;
}

}  // namespace orva::cloud
