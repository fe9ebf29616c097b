// The members of one JSON object found by name in constant time, as
// cJSON_GetObjectItem finds them: without regard to case, the first of
// several equal names. A style document of many entries, looked up once per
// element and cell, would otherwise make a rendering quadratic in its size.
#pragma once

#include <string>
#include <unordered_map>

#include <cjson/cJSON.h>

namespace orva::model {

class MemberIndex {
public:
    // object (null allowed) must outlive the index and not change while it is used.
    explicit MemberIndex(const cJSON* object);

    // The member named key, or null (also for a null key).
    const cJSON* Find(const char* key) const;
    const cJSON* Find(const std::string& key) const { return Find(key.c_str()); }

    const cJSON* object() const { return object_; }

private:
    const cJSON* object_;
    bool indexed_ = false;
    // Members by name with every byte mapped through tolower, which is how
    // cJSON compares names; not made for a small object, which is searched in
    // place.
    std::unordered_map<std::string, const cJSON*> byName_;
};

}  // namespace orva::model
