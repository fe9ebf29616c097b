#include "model/members.h"

#include <cctype>
#include <cstring>

namespace orva::model {

namespace {

// The most keys FindMembers measures on the stack; more are looked up one by one.
constexpr size_t kMostKeysAtOnce = 16;

// Whether name (of length nameLength) equals key without regard to case,
// compared byte by byte through tolower as cJSON compares member names.
bool SameName(const char* name, size_t nameLength, const char* key, size_t keyLength) {
    if (nameLength != keyLength) return false;
    // Two ASCII letters that differ as lower case differ through tolower in
    // every locale too: the first letters part most names of one length.
    const auto first = static_cast<unsigned char>(name[0] | 0x20);
    const auto keyFirst = static_cast<unsigned char>(key[0] | 0x20);
    if (nameLength > 0 && first != keyFirst && first >= 'a' && first <= 'z' && keyFirst >= 'a' && keyFirst <= 'z')
        return false;
    if (std::memcmp(name, key, nameLength) == 0) return true;  // spelled alike, as names mostly are
    for (size_t i = 0; i < nameLength; ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(key[i])))
            return false;
    return true;
}

}  // namespace

void FindMembers(const cJSON* object, const char* const* keys, size_t count, const cJSON** found) {
    for (size_t i = 0; i < count; ++i) found[i] = nullptr;
    if (object == nullptr || count == 0) return;
    // The length array has room for 16 keys; a larger set takes one look-up per key, with the same
    // result.
    if (count > kMostKeysAtOnce) {
        for (size_t i = 0; i < count; ++i) found[i] = Member(object, keys[i]);
        return;
    }
    size_t keyLengths[kMostKeysAtOnce];
    for (size_t i = 0; i < count; ++i) keyLengths[i] = std::strlen(keys[i]);
    // Lets the walk stop early. With keys "a" and "b" and members "A", "a", "b", the first member
    // fills found[0], the second is skipped, and the third brings missing to 0.
    size_t missing = count;
    // Members without a name (those of an array) match no key, as in cJSON_GetObjectItem.
    for (const cJSON* member = object->child; member != nullptr && missing > 0; member = member->next) {
        if (member->string == nullptr) continue;
        const size_t length = std::strlen(member->string);
        for (size_t i = 0; i < count; ++i) {
            if (found[i] != nullptr || !SameName(member->string, length, keys[i], keyLengths[i])) continue;
            found[i] = member;
            --missing;
        }
    }
}

bool HasAll(const cJSON* object, std::initializer_list<const char*> keys) {
    if (keys.size() > kMostKeysAtOnce) {
        for (const char* key : keys)
            if (!Has(object, key)) return false;
        return true;
    }
    const cJSON* found[kMostKeysAtOnce];
    // FindMembers sets every slot it is given, also for a null object, so found needs no initial
    // values. An empty key list yields true.
    FindMembers(object, keys.begin(), keys.size(), found);
    for (size_t i = 0; i < keys.size(); ++i)
        if (found[i] == nullptr) return false;
    return true;
}

std::vector<const char*> Lacking(const cJSON* object, std::initializer_list<const char*> keys) {
    std::vector<const char*> lacking;
    // A member whose value is JSON null still counts as present, since Has looks at the node and
    // not its value.
    for (const char* key : keys)
        if (!Has(object, key)) lacking.push_back(key);
    return lacking;
}

const char* TextOrNull(const cJSON* object, const char* key) {
    const cJSON* item = Member(object, key);
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

std::string Text(const cJSON* object, const char* key) { return StringValue(Member(object, key)); }

int Int(const cJSON* object, const char* key) {
    const cJSON* item = Member(object, key);
    return item != nullptr ? item->valueint : 0;
}

double Number(const cJSON* object, const char* key) { return NumberValue(Member(object, key)); }

bool IsNumberOne(const cJSON* object, const char* key) {
    const cJSON* item = Member(object, key);
    // Compares the double, because 1.5 has a valueint of 1 and would pass an integer test.
    return cJSON_IsNumber(item) && item->valuedouble == 1.0;
}

std::uint64_t Unsigned64(const cJSON* object, const char* key) {
    const cJSON* item = Member(object, key);
    // The negated comparison also catches NaN, which a test for less than 0 would let through.
    if (!cJSON_IsNumber(item) || !(item->valuedouble >= 0)) return 0;
    // The bound is 2 to the 64th, the first double out of range; converting it or anything larger
    // would be undefined.
    if (item->valuedouble >= 18446744073709551616.0) return UINT64_MAX;
    return std::uint64_t(item->valuedouble);
}

std::string StringValue(const cJSON* item) { return cJSON_IsString(item) ? item->valuestring : std::string(); }

double NumberValue(const cJSON* item) { return cJSON_IsNumber(item) ? item->valuedouble : 0.0; }

}  // namespace orva::model
