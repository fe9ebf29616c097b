// The text form of a sealed secret, shared by every platform's secret store:
// kProtectedPrefix and the strict base64 of the sealed bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orva::platform {

// kProtectedPrefix followed by the base64 of size sealed bytes.
std::string ProtectedText(const unsigned char* sealed, size_t size);

// The sealed bytes of a protected text; none when the prefix is missing or
// the rest is not whole base64 groups.
std::optional<std::vector<unsigned char>> SealedBytes(const std::string& stored);

}  // namespace orva::platform
