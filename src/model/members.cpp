#include "model/members.h"

namespace orva::model {

std::string StringMember(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItem(object, key);
    return cJSON_IsString(item) ? item->valuestring : std::string();
}

int IntMember(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItem(object, key);
    return item != nullptr ? item->valueint : 0;
}

std::uint64_t Unsigned64Member(const cJSON* object, const char* key) {
    const cJSON* item = cJSON_GetObjectItem(object, key);
    if (!cJSON_IsNumber(item) || !(item->valuedouble >= 0)) return 0;
    if (item->valuedouble >= 18446744073709551616.0) return UINT64_MAX;
    return std::uint64_t(item->valuedouble);
}

}  // namespace orva::model
