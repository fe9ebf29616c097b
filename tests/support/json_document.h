// A JSON text parsed for one test and freed with it: the documents that
// tests hand to the renderers, read the way the library reads stored ones.
#pragma once

#include <memory>
#include <string>

#include <cjson/cJSON.h>

namespace orva::testing {

struct JsonDeleter {
    void operator()(cJSON* node) const noexcept { cJSON_Delete(node); }
};
using JsonDocument = std::unique_ptr<cJSON, JsonDeleter>;

// The tree of text; null when text is not JSON.
inline JsonDocument ParseJson(const std::string& text) { return JsonDocument(cJSON_Parse(text.c_str())); }

}  // namespace orva::testing
