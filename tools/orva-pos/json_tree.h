// The tool's one way of owning a cJSON tree: freed with cJSON_Delete when it
// goes.
#pragma once

#include <memory>

#include <cjson/cJSON.h>

namespace orva::cli {

struct JsonDelete {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using JsonTree = std::unique_ptr<cJSON, JsonDelete>;

}  // namespace orva::cli
