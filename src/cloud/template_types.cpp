#include "cloud/template_types.h"

#include <cstring>
#include <string>

#include "cloud/transport.h"
#include "model/json.h"
#include "model/members.h"

namespace orva::cloud {

namespace {

constexpr const char* kTypeListPath = "/pos/third/template/type/list";
constexpr const char* kTypeListRecord = "template_type";

}  // namespace

int getTemplateType(char* buffer, int size) {
    ReplyBuffer reply;
    serviceGet(serviceUrl(kTypeListPath), reply);
    recordToFile(kTypeListRecord, reply.data);

    model::Json root = model::Parse(reply.data);
    if (!root) return kJsonFormatError;
    if (const std::optional<int> failed = replyFailure(root.get())) return *failed;
    const cJSON* result = model::Member(root.get(), "result");
    if (result == nullptr) return kJsonFormatError;

    const std::string text = model::PrintJson(result, /*formatted=*/false);
    // The buffer must hold the text, its NUL and at least one byte more.
    if (size <= 0 || text.size() >= size_t(size) - 1) return kMemoryNotEnough;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

}  // namespace orva::cloud
