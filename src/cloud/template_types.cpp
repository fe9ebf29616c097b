#include "cloud/template_types.h"

#include <cstring>
#include <string>

#include "cloud/json_tree.h"
#include "cloud/transport.h"

namespace orva::cloud {

namespace {

constexpr const char* kTypeListPath = "/pos/third/template/type/list";
constexpr const char* kTypeListRecord = "template_type";

}  // namespace

int getTemplateType(char* buffer, int size) {
    ReplyBuffer reply;
    serviceGet(serviceUrl(kTypeListPath), reply);
    recordToFile(kTypeListRecord, reply.data);

    JsonTree root = ParseJson(reply.data);
    if (!root) return ORVA_STATUS_JSON_FORMAT_ERROR;
    if (const std::optional<int> failed = replyFailure(root.get())) return *failed;
    const cJSON* result = cJSON_GetObjectItem(root.get(), "result");
    if (result == nullptr) return ORVA_STATUS_JSON_FORMAT_ERROR;

    const std::string text = PrintJson(result, /*formatted=*/false);
    // The buffer must hold the text, its NUL and at least one byte more.
    if (size <= 0 || text.size() >= size_t(size) - 1) return ORVA_STATUS_MEMORY_NOT_ENOUGH;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return ORVA_STATUS_SUCCESS;
}

}  // namespace orva::cloud
