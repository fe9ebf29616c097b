#include "model/json.h"

#include <new>

namespace orva::model {

Json Parse(const std::string& text) { return Json(cJSON_Parse(text.c_str())); }

cJSON* NewNode(cJSON* node) {
    if (node == nullptr) throw std::bad_alloc();
    return node;
}

void AddMember(cJSON* object, const char* key, cJSON* item) {
    NewNode(item);
    if (!cJSON_AddItemToObject(object, key, item)) {
        cJSON_Delete(item);
        throw std::bad_alloc();
    }
}

cJSON* StringOrNull(const char* text) {
    return NewNode(text != nullptr ? cJSON_CreateString(text) : cJSON_CreateNull());
}

std::string PrintJson(const cJSON* node, bool formatted) {
    char* printed = formatted ? cJSON_Print(node) : cJSON_PrintUnformatted(node);
    if (printed == nullptr) throw std::bad_alloc();
    const std::unique_ptr<char, decltype(&cJSON_free)> owner(printed, cJSON_free);
    return std::string(printed);
}

}  // namespace orva::model
