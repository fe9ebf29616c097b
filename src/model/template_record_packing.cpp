#include "model/template_record_packing.h"

#include <iterator>
#include <new>

#include <cjson/cJSON.h>

#include "model/json.h"
#include "model/members.h"

namespace orva::model {

namespace {

// A style member whose value changes nothing a printer prints, with the value
// the designer (tools/studio/page/elements.js) gives a new element.
struct NeutralMember {
    const char* name;
    const char* json;  // the value as JSON text
};

// Receipts: every member a style entry needs (template_model.cpp) is neutral.
// A Time's row_height is in dots, every other element's a factor.
constexpr NeutralMember kReceiptNeutral[] = {
    {"bold", "0"},       {"row_height", "\"1.2\""},  {"scale", "1"},
    {"color", "0"},      {"backgroundColor", "\"#ffffff\""}, {"align", "0"},
    {"fontFamily", "\"SimSun\""}, {"width", "1"},    {"reverse", "0"},
};
constexpr const char* kTimeRowHeight = "60";

// Labels: the neutral members of label_model.cpp's list; the place and the
// size of an element (x, y, width, height) are never guessed.
constexpr NeutralMember kLabelNeutral[] = {
    {"bold", "0"},  {"scale", "1"},    {"backgroundColor", "\"#ffffff\""}, {"fontFamily", "\"SimHei\""},
    {"fontSize", "0"}, {"color", "0"}, {"reverse", "0"},
};

constexpr const char* kLayoutMember = "innerJson";
constexpr const char* kStyleMember = "innerStyleJson";

// Puts replacement (taken over) in the place of the member old of object, under old's key.
void Replace(cJSON* object, cJSON* old, cJSON* replacement) {
    NewNode(replacement);
    if (!cJSON_ReplaceItemInObjectCaseSensitive(object, old->string, replacement)) {
        cJSON_Delete(replacement);
        throw std::bad_alloc();
    }
}

// Adds the neutral members entry lacks, for an element of type; returns their names and values.
std::vector<std::string> FillEntry(cJSON* entry, const NeutralMember* first, const NeutralMember* last,
                                   const std::string& type) {
    std::vector<std::string> filled;
    for (const NeutralMember* member = first; member != last; ++member) {
        if (Has(entry, member->name)) continue;
        const char* json = type == "Time" && std::string(member->name) == "row_height" ? kTimeRowHeight : member->json;
        AddMember(entry, member->name, NewNode(cJSON_Parse(json)));
        filled.push_back(std::string(member->name) + " " + json);
    }
    return filled;
}

// Fills the neutral members of the style entries of layout's elements.
std::vector<FilledStyle> FillStyle(const cJSON* layout, cJSON* style, const std::string& command) {
    std::vector<FilledStyle> filled;
    const bool receipt = command == "ESC";
    if (!receipt && command != "TSC") return filled;
    const NeutralMember* first = receipt ? std::begin(kReceiptNeutral) : std::begin(kLabelNeutral);
    const NeutralMember* last = receipt ? std::end(kReceiptNeutral) : std::end(kLabelNeutral);
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, layout) {
        const char* key = TextOrNull(element, "key");
        if (key == nullptr) continue;
        cJSON* entry = Member(style, key);
        FilledStyle made{key, false, {}};
        if (entry == nullptr) {
            // A label element's entry holds its place: without one the element is left out, as it always was.
            if (!receipt) continue;
            entry = cJSON_CreateObject();
            AddMember(style, key, NewNode(entry));
            made.madeEntry = true;
        }
        if (!cJSON_IsObject(entry)) continue;
        made.members = FillEntry(entry, first, last, Text(element, "type"));
        if (!made.members.empty()) filled.push_back(std::move(made));
    }
    return filled;
}

// The document member as a tree: itself when it is an array or an object, the
// tree of its text when that is JSON; null otherwise.
Json DocumentTree(const cJSON* member) {
    if (cJSON_IsArray(member) || cJSON_IsObject(member)) return Json(NewNode(cJSON_Duplicate(member, true)));
    if (cJSON_IsString(member)) {
        Json tree = Parse(member->valuestring);
        if (cJSON_IsArray(tree.get()) || cJSON_IsObject(tree.get())) return tree;
    }
    return nullptr;
}

// The record's root object, or the status that says why there is none; a
// document member that is neither a text nor an array or object is kBadMember.
RecordParse ReadRoot(const std::string& text, Json& root) {
    if (text.empty()) return RecordParse::kEmpty;
    root = Parse(text);
    if (!cJSON_IsObject(root.get())) return RecordParse::kNotJson;
    for (const char* name : {kLayoutMember, kStyleMember}) {
        const cJSON* member = Member(root.get(), name);
        if (member != nullptr && !cJSON_IsString(member) && !cJSON_IsArray(member) && !cJSON_IsObject(member))
            return RecordParse::kBadMember;
    }
    return RecordParse::kOk;
}

}  // namespace

PackedRecord PackRecord(const std::string& text) {
    PackedRecord packed;
    Json root;
    packed.status = ReadRoot(text, root);
    if (packed.status != RecordParse::kOk) return packed;

    cJSON* layoutMember = Member(root.get(), kLayoutMember);
    cJSON* styleMember = Member(root.get(), kStyleMember);
    Json layout = DocumentTree(layoutMember);
    Json style = DocumentTree(styleMember);
    if (cJSON_IsArray(layout.get()) && cJSON_IsObject(style.get()))
        packed.filled = FillStyle(layout.get(), style.get(), Text(root.get(), "command"));
    if (layout) Replace(root.get(), layoutMember, cJSON_CreateString(PrintJson(layout.get(), false).c_str()));
    if (style) Replace(root.get(), styleMember, cJSON_CreateString(PrintJson(style.get(), false).c_str()));
    // The stored record reads its sizes from texts only.
    for (const char* name : {"width", "height"}) {
        cJSON* size = Member(root.get(), name);
        if (cJSON_IsNumber(size)) Replace(root.get(), size, cJSON_CreateString(PrintJson(size, false).c_str()));
    }
    packed.text = PrintJson(root.get(), true);
    return packed;
}

PackedRecord UnpackRecord(const std::string& text) {
    PackedRecord unpacked;
    Json root;
    unpacked.status = ReadRoot(text, root);
    if (unpacked.status != RecordParse::kOk) return unpacked;
    for (const char* name : {kLayoutMember, kStyleMember}) {
        cJSON* member = Member(root.get(), name);
        if (!cJSON_IsString(member)) continue;
        Json tree = DocumentTree(member);
        if (tree) Replace(root.get(), member, tree.release());
    }
    unpacked.text = PrintJson(root.get(), true);
    return unpacked;
}

std::string FilledStyleMessage(const FilledStyle& filled) {
    std::string values;
    for (const std::string& member : filled.members) values += (values.empty() ? "" : ", ") + member;
    return (filled.madeEntry ? "the element has no style entry: made with the designer's values ("
                             : "the style entry leaves out members of neutral value: filled in with the designer's "
                               "values (") +
           values + ")";
}

}  // namespace orva::model
