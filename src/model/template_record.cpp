/*
 * Turns a stored record's JSON text into its fields and back. Reading parses the text into a tree,
 * copies the strings out and drops the tree on return, so the record keeps no pointers into it.
 * The two directions are not mirror images: writing stores "outerJson", which reading ignores.
 */
#include "model/template_record.h"

#include <cjson/cJSON.h>

#include "model/json.h"
#include "model/members.h"
#include "model/text_number.h"

namespace orva::model {

namespace {

// The member's text, or fallback when it is absent or not a string.
std::string TextOr(const cJSON* object, const char* key, const char* fallback) {
    const char* text = TextOrNull(object, key);
    return text != nullptr ? text : fallback;
}

}  // namespace

RecordParse ParseTemplateRecord(const std::string& text, TemplateRecord& record) {
    if (text.empty()) return RecordParse::kEmpty;
    const Json root = Parse(text);
    if (!root) return RecordParse::kNotJson;

    // From here on the record changes even if the result is kBadMember; the two earlier returns
    // leave it untouched.
    record.command = TextOr(root.get(), "command", "");
    // "58mm" gives 58, but a text without digits gives 0, not the default.
    record.width = DecimalPrefix(TextOr(root.get(), "width", "80"));
    record.height = DecimalPrefix(TextOr(root.get(), "height", "30"));

    const cJSON* layout = Member(root.get(), "innerJson");
    const cJSON* style = Member(root.get(), "innerStyleJson");
    // Cleared first so that a reused record keeps no old documents; with either member missing
    // both stay empty and the result is still kOk.
    record.layout.clear();
    record.style.clear();
    if (layout != nullptr && style != nullptr) {
        if (!cJSON_IsString(layout) || !cJSON_IsString(style)) return RecordParse::kBadMember;
        record.layout = layout->valuestring;
        record.style = style->valuestring;
    }
    return RecordParse::kOk;
}

std::string RecordText(const std::string& layout, const std::string& style, const std::string& outer,
                       const char* command, const char* width, const char* height) {
    const Json root(NewNode(cJSON_CreateObject()));
    AddMember(root.get(), "innerJson", cJSON_CreateString(layout.c_str()));
    AddMember(root.get(), "innerStyleJson", cJSON_CreateString(style.c_str()));
    AddMember(root.get(), "outerJson", cJSON_CreateString(outer.c_str()));
    AddMember(root.get(), "command", StringOrNull(command));
    AddMember(root.get(), "width", StringOrNull(width));
    AddMember(root.get(), "height", StringOrNull(height));
    return PrintJson(root.get(), /*formatted=*/true);
}

}  // namespace orva::model
