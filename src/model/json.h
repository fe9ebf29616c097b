// Ownership of cJSON trees: the documents of templates and data, the records
// the library stores, and the replies and caches of the template service.
// Builders throw std::bad_alloc when cJSON cannot allocate, so a tree is
// either built whole or not at all.
#pragma once

#include <memory>
#include <string>

#include <cjson/cJSON.h>

namespace orva::model {

struct JsonDeleter {
    void operator()(cJSON* node) const noexcept { cJSON_Delete(node); }
};
// A tree its owner parsed or built.
using Json = std::unique_ptr<cJSON, JsonDeleter>;

// Parses text up to its first NUL; null when it is not JSON.
Json Parse(const std::string& text);

// Where the parse of text (up to its first NUL) stops, for a text that is
// not JSON: "line L, column C", both counted from 1, columns in bytes.
std::string JsonErrorPlace(const std::string& text);

// node itself, a node cJSON just created; throws std::bad_alloc for null
// (cJSON could not allocate it).
cJSON* NewNode(cJSON* node);

// Adds item (taken over, also when this throws) to object under key; throws
// std::bad_alloc when either could not be allocated.
void AddMember(cJSON* object, const char* key, cJSON* item);

// A string node, or a JSON null for a null text.
cJSON* StringOrNull(const char* text);

// The node printed, formatted (one member per line, tabs) or compact; throws
// std::bad_alloc when printing fails.
std::string PrintJson(const cJSON* node, bool formatted);

}  // namespace orva::model
