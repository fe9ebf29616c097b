/*
 * Wraps cJSON's parsing, building and printing so that ownership is clear and a failed allocation
 * surfaces as std::bad_alloc.
 */
#include "model/json.h"

#include <new>

namespace orva::model {

Json Parse(const std::string& text) { return Json(cJSON_Parse(text.c_str())); }

std::string JsonErrorPlace(const std::string& text) {
    const char* end = nullptr;
    const Json parsed(cJSON_ParseWithOpts(text.c_str(), &end, false));
    size_t stop = text.size();
    // The end pointer is used only when it lies within text; otherwise the place reported is the
    // end of the text.
    if (!parsed && end != nullptr && end >= text.c_str() && end <= text.c_str() + text.size())
        stop = size_t(end - text.c_str());
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < stop && text[i] != '\0'; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

cJSON* NewNode(cJSON* node) {
    if (node == nullptr) throw std::bad_alloc();
    return node;
}

void AddMember(cJSON* object, const char* key, cJSON* item) {
    NewNode(item);
    if (!cJSON_AddItemToObject(object, key, item)) {
        // A refused item still belongs to this function, so it is freed before the throw.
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
    // Frees cJSON's buffer even when building the string throws.
    const std::unique_ptr<char, decltype(&cJSON_free)> owner(printed, cJSON_free);
    return std::string(printed);
}

}  // namespace orva::model
