#include "model/members.h"

namespace orva::model {

bool HasAll(const cJSON* object, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (!Has(object, key)) return false;
    return true;
}

std::vector<const char*> Lacking(const cJSON* object, std::initializer_list<const char*> keys) {
    std::vector<const char*> lacking;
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
    return cJSON_IsNumber(item) && item->valuedouble == 1.0;
}

std::uint64_t Unsigned64(const cJSON* object, const char* key) {
    const cJSON* item = Member(object, key);
    if (!cJSON_IsNumber(item) || !(item->valuedouble >= 0)) return 0;
    if (item->valuedouble >= 18446744073709551616.0) return UINT64_MAX;
    return std::uint64_t(item->valuedouble);
}

std::string StringValue(const cJSON* item) { return cJSON_IsString(item) ? item->valuestring : std::string(); }

double NumberValue(const cJSON* item) { return cJSON_IsNumber(item) ? item->valuedouble : 0.0; }

}  // namespace orva::model
