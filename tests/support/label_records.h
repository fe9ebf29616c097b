// Building label documents and records for tests, and reading a label
// program's frame.
#pragma once

#include <initializer_list>
#include <string>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include "support/receipt_records.h"

namespace orva::testing {

// The frame around every label of 80 x 30 mm.
inline const std::string kLabelHead = "SIZE 80 mm,30 mm\r\nGAP 2 mm,2 mm\r\nCLS\r\n";
inline const std::string kLabelTail = "PRINT 1\r\n";

// A stored "TSC" record; a null width or height leaves that member out.
inline std::string LabelRecord(const char* width, const char* height, const std::string& layout,
                               const std::string& styles) {
    cJSON* root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "command", "TSC");
    if (width != nullptr) cJSON_AddStringToObject(root, "width", width);
    if (height != nullptr) cJSON_AddStringToObject(root, "height", height);
    cJSON_AddStringToObject(root, "innerJson", layout.c_str());
    cJSON_AddStringToObject(root, "innerStyleJson", styles.c_str());
    cJSON_AddStringToObject(root, "outerJson", "{}");
    return PrintedAndFreed(root);
}

// The object text base with the members named in without left out, then the
// members of the object text members replacing or adding to the rest.
inline std::string Merged(const std::string& base, const std::string& members,
                          std::initializer_list<const char*> without) {
    cJSON* object = cJSON_Parse(base.c_str());
    for (const char* key : without) cJSON_DeleteItemFromObjectCaseSensitive(object, key);
    cJSON* extra = cJSON_Parse(members.c_str());
    for (cJSON* member = extra != nullptr ? extra->child : nullptr; member != nullptr; member = member->next) {
        cJSON_DeleteItemFromObjectCaseSensitive(object, member->string);
        cJSON_AddItemToObject(object, member->string, cJSON_Duplicate(member, true));
    }
    cJSON_Delete(extra);
    return PrintedAndFreed(object);
}

// A label element keyed "k" with the six required members and "isField" 0 (visible).
inline std::string LabelElement(const std::string& type, const std::string& action, const std::string& members = "{}",
                                std::initializer_list<const char*> without = {}) {
    return Merged(R"({"id":1,"key":"k","title":"t","type":")" + type + R"(","action":")" + action +
                      R"(","value":"","isField":0})",
                  members, without);
}

// A label style entry with every required member and "fontColor".
inline std::string LabelStyle(const std::string& members = "{}", std::initializer_list<const char*> without = {}) {
    return Merged(R"({"bold":0,"scale":1,"fontColor":"#000","backgroundColor":"#fff","fontFamily":"SimHei",
                      "fontSize":0,"color":0,"width":0,"height":0,"reverse":0,"x":0,"y":0})",
                  members, without);
}

inline std::string Layout(std::initializer_list<std::string> elements) {
    std::string layout = "[";
    for (const std::string& element : elements) layout += (layout.size() > 1 ? "," : "") + element;
    return layout + "]";
}

// Style documents with the one entry "k".
inline std::string Styles(const std::string& style) { return "{\"k\":" + style + "}"; }

// The commands of an 80 x 30 mm label program between its frame's head and
// tail, which must be there.
inline std::string LabelBody(const std::string& label) {
    EXPECT_EQ(label.rfind(kLabelHead, 0), 0u) << label;
    EXPECT_GE(label.size(), kLabelHead.size() + kLabelTail.size());
    if (label.size() < kLabelHead.size() + kLabelTail.size()) return "(no frame) " + label;
    EXPECT_EQ(label.substr(label.size() - kLabelTail.size()), kLabelTail) << label;
    return label.substr(kLabelHead.size(), label.size() - kLabelHead.size() - kLabelTail.size());
}

}  // namespace orva::testing
