/*
 * Turns a stored record's JSON text into its fields and builds such a text from its parts. One
 * pass does the reading and leaves the two document texts inside the parsed tree; the copying
 * reader runs that same pass and then copies them out, so both accept the same input. Writing also
 * emits the outer document, which reading does not look at.
 */
#include "model/template_record.h"

#include <utility>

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

RecordInPlace ReadTemplateRecord(const std::string& text) {
    RecordInPlace read;
    if (text.empty()) {
        read.status = RecordParse::kEmpty;
        return read;
    }
    read.root = JsonDocument::Read(text);
    const cJSON* root = read.root.get();
    if (root == nullptr) return read;  // kNotJson

    TemplateRecord& record = read.record;
    record.command = TextOr(root, "command", "");
    // Only a string member counts: "58" in quotes gives 58, while a bare number 58 falls back to
    // 80.
    record.width = DecimalPrefix(TextOr(root, "width", "80"));
    record.height = DecimalPrefix(TextOr(root, "height", "30"));

    const cJSON* layout = Member(root, "innerJson");
    const cJSON* style = Member(root, "innerStyleJson");
    if (layout != nullptr && style != nullptr) {
        if (!cJSON_IsString(layout) || !cJSON_IsString(style)) {
            read.status = RecordParse::kBadMember;
            return read;
        }
        // Borrowed from the tree that read.root owns, so both pointers are usable only while it
        // lives.
        read.layout = layout->valuestring;
        read.style = style->valuestring;
    }
    read.status = RecordParse::kOk;
    return read;
}

RecordParse ParseTemplateRecord(const std::string& text, TemplateRecord& record) {
    RecordInPlace read = ReadTemplateRecord(text);
    if (read.status == RecordParse::kEmpty || read.status == RecordParse::kNotJson) return read.status;
    // Replaces the whole record, also for kBadMember, so earlier layout and style texts are
    // cleared even when no pair follows; the two statuses returned above leave the caller's record
    // untouched.
    record = std::move(read.record);
    if (read.layout != nullptr) record.layout = read.layout;
    if (read.style != nullptr) record.style = read.style;
    return read.status;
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
