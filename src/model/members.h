// Readers of the members of a JSON object. Member names match without regard
// to case, the first of several equal names (cJSON_GetObjectItem); a null
// object has no members.
#pragma once

#include <cstdint>
#include <string>

#include <cjson/cJSON.h>

namespace orva::model {

// A member's string value, or empty text when absent or not a string.
std::string StringMember(const cJSON* object, const char* key);

// A member's integer value as cJSON keeps it (true is 1, a text is 0); 0 when absent.
int IntMember(const cJSON* object, const char* key);

// A member's number value as an unsigned 64-bit integer, the fraction
// dropped; 0 for a negative value or no number, the largest value above range.
std::uint64_t Unsigned64Member(const cJSON* object, const char* key);

}  // namespace orva::model
