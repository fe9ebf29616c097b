#include "cloud/template_types.h"

#include <string>

#include "cloud/transport.h"
#include "model/json.h"
#include "model/members.h"

namespace orva::cloud {

namespace {

constexpr const char* kTypeListPath = "/pos/third/template/type/list";
constexpr const char* kTypeListRecord = "template_type";

}  // namespace

ServiceText getTemplateType() {
    ReplyBuffer reply;
    serviceGet(ServiceUrl(kTypeListPath), reply);
    const platform::WriteOutcome recorded = recordToFile(kTypeListRecord, reply.data);

    model::Json root = model::Parse(reply.data);
    if (!root) return {ORVA_STATUS_JSON_FORMAT_ERROR, std::nullopt};
    if (const std::optional<int> failed = ReplyFailure(root.get())) return {*failed, std::nullopt};
    const cJSON* result = model::Member(root.get(), "result");
    if (result == nullptr) return {ORVA_STATUS_JSON_FORMAT_ERROR, std::nullopt};
    // A type file begun and not finished (a full disk) fails the call; without
    // a working directory the library works without its files.
    if (!recorded.written && !recorded.noDirectory) return {ORVA_STATUS_UNKNOWN_ERROR, std::nullopt};
    return {ORVA_STATUS_SUCCESS, model::PrintJson(result, /*formatted=*/false)};
}

}  // namespace orva::cloud
