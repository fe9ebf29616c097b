// The arena reader of documents against cJSON_Parse: every input is JSON for
// both or for neither, and when it is, the two trees are alike node for node
// (types, names, texts, both numbers, the order and links of children).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <cjson/cJSON.h>

#include "fuzz_support.h"
#include "model/json_document.h"

namespace {

bool SameText(const char* a, const char* b) {
    return (a == nullptr) == (b == nullptr) && (a == nullptr || std::strcmp(a, b) == 0);
}

bool Alike(const cJSON* a, const cJSON* b) {
    std::vector<std::pair<const cJSON*, const cJSON*>> pending{{a, b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if ((x == nullptr) != (y == nullptr)) return false;
        if (x == nullptr) continue;
        if (x->type != y->type || !SameText(x->string, y->string) || !SameText(x->valuestring, y->valuestring) ||
            x->valueint != y->valueint || std::memcmp(&x->valuedouble, &y->valuedouble, sizeof(double)) != 0)
            return false;
        const cJSON* p = x->child;
        const cJSON* q = y->child;
        for (; p != nullptr && q != nullptr; p = p->next, q = q->next) pending.emplace_back(p, q);
        if (p != nullptr || q != nullptr) return false;
        if (x->child != nullptr && (x->child->prev == nullptr || x->child->prev->next != nullptr)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const orva::model::JsonDocument document = orva::model::JsonDocument::Read(text);
    cJSON* parsed = cJSON_Parse(text.c_str());
    const bool alike = Alike(document.get(), parsed);
    cJSON_Delete(parsed);
    orva::fuzz::Expect(alike, "the reader's tree differs from cJSON_Parse's");
    return 0;
}
