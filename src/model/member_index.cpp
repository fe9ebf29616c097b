#include "model/member_index.h"

#include <cctype>

namespace orva::model {

namespace {

// Up to this many members a search in place is as quick as the table.
constexpr int kIndexedFrom = 32;

std::string Folded(const char* name) {
    std::string folded(name);
    for (char& c : folded) c = char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

}  // namespace

MemberIndex::MemberIndex(const cJSON* object) : object_(object) {
    if (object == nullptr) return;
    int members = 0;
    for (const cJSON* member = object->child; member != nullptr && members < kIndexedFrom; member = member->next)
        ++members;
    if (members < kIndexedFrom) return;
    indexed_ = true;
    for (const cJSON* member = object->child; member != nullptr; member = member->next)
        if (member->string != nullptr) byName_.emplace(Folded(member->string), member);  // the first one stays
}

const cJSON* MemberIndex::Find(const char* key) const {
    if (key == nullptr || object_ == nullptr) return nullptr;
    if (!indexed_) return cJSON_GetObjectItem(object_, key);
    const auto found = byName_.find(Folded(key));
    return found != byName_.end() ? found->second : nullptr;
}

}  // namespace orva::model
