#include "cloud/template_types.h"

#include <string>

#include "cloud/json_tree.h"
#include "cloud/transport.h"

namespace orva::cloud {

namespace {

constexpr const char* kTypeListPath = "/pos/third/template/type/list";
constexpr const char* kTypeListRecord = "template_type";

}  // namespace

ServiceText getTemplateType() {
    ReplyBuffer reply;
    serviceGet(ServiceUrl(kTypeListPath), reply);
    recordToFile(kTypeListRecord, reply.data);

    JsonTree root = ParseJson(reply.data);
    if (!root) return {ORVA_STATUS_JSON_FORMAT_ERROR, std::nullopt};
    if (const std::optional<int> failed = ReplyFailure(root.get())) return {*failed, std::nullopt};
    const cJSON* result = cJSON_GetObjectItem(root.get(), "result");
    if (result == nullptr) return {ORVA_STATUS_JSON_FORMAT_ERROR, std::nullopt};
    return {ORVA_STATUS_SUCCESS, PrintJson(result, /*formatted=*/false)};
}

}  // namespace orva::cloud
