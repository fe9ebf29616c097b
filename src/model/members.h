// Readers of the members of a JSON object, the one set the template model,
// the rules, the record format and the service replies read with. Member
// names match without regard to case, the first of several equal names
// (cJSON_GetObjectItem); a null object, and any value that is not an object,
// has no members.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <cjson/cJSON.h>

namespace orva::model {

// The member of object named key, or null.
inline const cJSON* Member(const cJSON* object, const char* key) { return cJSON_GetObjectItem(object, key); }
// The same in a tree its owner changes.
inline cJSON* Member(cJSON* object, const char* key) { return cJSON_GetObjectItem(object, key); }
inline bool Has(const cJSON* object, const char* key) { return Member(object, key) != nullptr; }
// Member(object, keys[i]) for each of count keys, read in one pass over the
// object's members: found[i] is the first member named keys[i] without
// regard to case, or null. Cheaper than a look-up per key once there are a
// few keys.
void FindMembers(const cJSON* object, const char* const* keys, size_t count, const cJSON** found);
// Whether object has every one of keys.
bool HasAll(const cJSON* object, std::initializer_list<const char*> keys);
// The keys, in the order given, that object lacks.
std::vector<const char*> Lacking(const cJSON* object, std::initializer_list<const char*> keys);

// A member's string value, owned by the tree; null when absent or not a
// string (so that an absent text and an empty one stay apart).
const char* TextOrNull(const cJSON* object, const char* key);
// A member's string value; empty when absent or not a string.
std::string Text(const cJSON* object, const char* key);
// A member's integer value as cJSON keeps it (true counts 1, a text 0); 0 when absent.
int Int(const cJSON* object, const char* key);
// A member's fractional value; 0 when absent or not a number.
double Number(const cJSON* object, const char* key);
// True only for the JSON number 1 (flags that JSON true or the text "1" do not set).
bool IsNumberOne(const cJSON* object, const char* key);
// A member's number value as an unsigned 64-bit integer, the fraction
// dropped; 0 for a negative value or no number, the largest value above range.
std::uint64_t Unsigned64(const cJSON* object, const char* key);

// The string value of a node itself; empty when it is null or not a string.
std::string StringValue(const cJSON* item);
// The number value of a node itself; 0 when it is null or not a number.
double NumberValue(const cJSON* item);

}  // namespace orva::model
