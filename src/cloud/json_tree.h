// Ownership of the cJSON trees and printed texts of service replies, token
// caches and template records.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include <cjson/cJSON.h>

namespace orva::cloud {

struct JsonDelete {
    void operator()(cJSON* node) const noexcept { cJSON_Delete(node); }
};
// A tree that its owner parsed or built.
using JsonTree = std::unique_ptr<cJSON, JsonDelete>;

// Parses text up to its first NUL; null when it is not JSON.
inline JsonTree ParseJson(const std::string& text) { return JsonTree(cJSON_Parse(text.c_str())); }

// A new node; throws std::bad_alloc when cJSON could not allocate it.
inline cJSON* NewNode(cJSON* node) {
    if (node == nullptr) throw std::bad_alloc();
    return node;
}

// Adds item (taken over) to object under key; throws std::bad_alloc when
// either could not be allocated.
inline void AddMember(cJSON* object, const char* key, cJSON* item) {
    NewNode(item);
    if (!cJSON_AddItemToObject(object, key, item)) {
        cJSON_Delete(item);
        throw std::bad_alloc();
    }
}

// A string node, or a JSON null for a null text.
inline cJSON* StringOrNull(const char* text) {
    return NewNode(text != nullptr ? cJSON_CreateString(text) : cJSON_CreateNull());
}

// The node printed, formatted (one member per line, tabs) or compact; throws
// std::bad_alloc when printing fails.
inline std::string PrintJson(const cJSON* node, bool formatted) {
    char* printed = formatted ? cJSON_Print(node) : cJSON_PrintUnformatted(node);
    if (printed == nullptr) throw std::bad_alloc();
    std::unique_ptr<char, decltype(&cJSON_free)> owner(printed, cJSON_free);
    return std::string(printed);
}

// A member's string value, or empty text when absent or not a string.
inline std::string StringMember(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItem(object, key);
    return cJSON_IsString(item) ? item->valuestring : std::string();
}

// A member's integer value as cJSON keeps it (true is 1, a text is 0); 0 when absent.
inline int IntMember(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItem(object, key);
    return item != nullptr ? item->valueint : 0;
}

// A member's number value as an unsigned 64-bit integer, the fraction
// dropped; 0 for a negative value or no number, the largest value above range.
inline std::uint64_t Unsigned64Member(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItem(object, key);
    if (!cJSON_IsNumber(item) || !(item->valuedouble >= 0)) return 0;
    if (item->valuedouble >= 18446744073709551616.0) return UINT64_MAX;
    return std::uint64_t(item->valuedouble);
}

}  // namespace orva::cloud
