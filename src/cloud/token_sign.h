// The signature of a token request: the query text encrypted with the
// service's shared AES-128 key and vector.
#pragma once

#include <optional>
#include <string>

namespace orva::cloud {

// The query text padded with blanks (0x20) to a multiple of 16 bytes (no
// block is added to a text that is one already), encrypted with AES-128 in
// CBC mode without further padding, starting from a fresh copy of iv, and
// written as two upper-case hexadecimal digits per byte: 64 query bytes give
// 128 digits, 65 give 160. None when key or iv is not 16 bytes long or the
// cipher fails.
std::optional<std::string> makeSign(const std::string& query, const std::string& key, const std::string& iv);

}  // namespace orva::cloud
