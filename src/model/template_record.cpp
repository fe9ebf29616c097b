#include "model/template_record.h"

#include <cjson/cJSON.h>

#include "model/json.h"
#include "model/members.h"
#include "model/text_number.h"

namespace orva {

namespace {

// The member's text, or fallback when it is absent or not a string.
std::string TextOr(const cJSON* object, const char* key, const char* fallback) {
    const char* text = model::TextOrNull(object, key);
    return text != nullptr ? text : fallback;
}

}  // namespace

RecordParse ParseTemplateRecord(const std::string& text, TemplateRecord& record) {
    const model::Json root = model::Parse(text);
    if (!root) return RecordParse::kNotJson;

    record.command = TextOr(root.get(), "command", "");
    record.width = DecimalPrefix(TextOr(root.get(), "width", "80"));
    record.height = DecimalPrefix(TextOr(root.get(), "height", "30"));

    const cJSON* layout = model::Member(root.get(), "innerJson");
    const cJSON* style = model::Member(root.get(), "innerStyleJson");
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
    const model::Json root(model::NewNode(cJSON_CreateObject()));
    model::AddMember(root.get(), "innerJson", cJSON_CreateString(layout.c_str()));
    model::AddMember(root.get(), "innerStyleJson", cJSON_CreateString(style.c_str()));
    model::AddMember(root.get(), "outerJson", cJSON_CreateString(outer.c_str()));
    model::AddMember(root.get(), "command", model::StringOrNull(command));
    model::AddMember(root.get(), "width", model::StringOrNull(width));
    model::AddMember(root.get(), "height", model::StringOrNull(height));
    return model::PrintJson(root.get(), /*formatted=*/true);
}

}  // namespace orva
